// The exposure and colour summary of the base frame that the HDR conversion reads after a staged
// hybrid raw capture (the HDR transform's HdrTransformMetadataHDR), published under
// "hybridRawMetadata".
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZCommon.h"
#include "hdrtransform/inc/HDRTransformParam.h"
#include "hybridraw/HybridRawRecords.h"

namespace android {


// Copies the summary's fields from source into record; returns source. Nothing is copied (error
// line of the HDR transform) when either is null.
HybridRawMetadata* getHdrTransformMetadata(HybridRawMetadata* source, HdrTransformMetadataHDR* record);

// A new summary of the record's base frame (all zero without one) under "hybridRawMetadata"; a
// summary an earlier pass of the request left there is freed first. -1 when it cannot be made.
int publishHdrTransformMetadata(AlgoProcessData* data, const HybridRawProcess_InputParamsV3& params);

}  // namespace android
