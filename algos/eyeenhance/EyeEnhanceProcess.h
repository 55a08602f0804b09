// Eye enhancement engine: drives the eye-enhancement library ("EyeTune") through the first
// generation algorithm adapter on one NV21 or NV12 image, in place.
#pragma once

#include <cstdint>

#include "dizcommon/DIZFaceRecords.h"
#include "EyeTuneRecords.h"

namespace android {

class DIZAlgoBase;

struct EyeFacePoints {
    int32_t x[kFaceLandmarkSlots];
    int32_t y[kFaceLandmarkSlots];
    uint8_t visible[kFaceLandmarkSlots];
};
struct EyeFaceResult {
    int32_t faceNum;
    EyeFacePoints* faces;
};

struct eyeTuneParams {
    uint32_t width, height, stride, scanline;
    int32_t nv21;
    int32_t faceNum;  // at most 4
    int32_t dumpId;
    int32_t zero;
    EyeFaceResult* faceResult;
};

constexpr int kEyePointBytes = kFaceLandmarkSlots * 3 * 4;  // 3552 per face

class EyeEnhanceAlgo {
public:
    EyeEnhanceAlgo();
    ~EyeEnhanceAlgo();
    EyeEnhanceAlgo(const EyeEnhanceAlgo&) = delete;
    EyeEnhanceAlgo& operator=(const EyeEnhanceAlgo&) = delete;

    int init();
    // chroma: the locked interleaved chroma plane (null: luma + width x height).
    int process(uint8_t* luma, eyeTuneParams* params, uint8_t* chroma = nullptr, uint32_t bufferSize = 0);
    int uninit();

private:
    DIZAlgoBase* mAlgo = nullptr;
    int32_t faceNum = 0;
};

}  // namespace android
