// The exposure and colour summary of the base frame that the HDR conversion reads after a staged
// hybrid raw capture (76 bytes, nineteen 4-byte fields), published under "hybridRawMetadata".
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZCommon.h"
#include "hybridraw/HybridRawRecords.h"

namespace android {

struct HdrTransformMetadataHDR {
    int32_t FrameIdx;
    int32_t EV;
    int32_t LuxIndex;
    int32_t ExpIndex;
    int32_t HRCameraMode;
    int32_t SceneMode;
    int32_t IsZoomMode;
    float TotoalGain;
    float SensorGain;
    float ISPGain;
    float ISO;
    float Shutter;
    float AdrcGain;
    float DarkBoostGain;
    float ZoomFactor;
    float FaceLightRatio;
    float IRRatio;
    float CCT;
    int32_t faceNum;
};
static_assert(sizeof(HdrTransformMetadataHDR) == 76 && offsetof(HdrTransformMetadataHDR, TotoalGain) == 28 &&
                  offsetof(HdrTransformMetadataHDR, CCT) == 68 && offsetof(HdrTransformMetadataHDR, faceNum) == 72,
              "HdrTransformMetadataHDR");

// Copies the summary's fields from source into record; returns source. Nothing is copied (error
// line of the HDR transform) when either is null.
HybridRawMetadata* getHdrTransformMetadata(HybridRawMetadata* source, HdrTransformMetadataHDR* record);

// A new summary of the record's base frame (all zero without one) under "hybridRawMetadata"; a
// summary an earlier pass of the request left there is freed first. -1 when it cannot be made.
int publishHdrTransformMetadata(AlgoProcessData* data, const HybridRawProcess_InputParamsV3& params);

}  // namespace android
