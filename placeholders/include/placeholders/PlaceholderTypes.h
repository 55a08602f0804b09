// Types named in the placeholder declarations. Records come from the common header; the
// rest are only passed by pointer or reference and stay incomplete here.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "DIZCommon.h"
#include "DIZExport.h"

struct callback_data_t;
struct Image;
struct InputImage;

namespace android {
class DIZAlgoNode;
struct DIZNodeCreateInfo;
class IAPSDeferJobStatusCallback;
struct AlgoCaptureProcessDataInfo;
namespace pipeline {
class ProcPipeline;
}  // namespace pipeline
}  // namespace android
