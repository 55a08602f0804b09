// Common header: records shared with the host, algorithm numbering and key/value types.
#pragma once

#include "DIZExport.h"
#include "dizcommon/DIZLayout.h"
#include "dizcommon/DIZAlgoTypes.h"
#include "dizcommon/DIZKeyValue.h"
#include "dizcommon/DIZGeometry.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZBufferInfo.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/ProcPipelineC.h"
#include "dizcommon/DIZResultRecords.h"
#include "dizcommon/DIZExifCallback.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/AlgoPreviewProcessData.h"

// Held by pointer only; defined by the face-information and host headers.
struct SnapFaceInfo;
struct camera_metadata;
namespace android {
struct AlgoProcessData;
struct AlgoPreviewProcessData;
class DIZParamsHolder;
}  // namespace android
