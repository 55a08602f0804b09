// The generation-1 image object: the frame, parameters and debug switches of the current call,
// and the result buffers the detection stages fill. With the debug switches it dumps the input
// (parameters in the file name) or replaces it by a file of "/data/fbdump/" (simulation).
#pragma once

#include <cstdint>

#include "faceinfo/v0/ffd/FaceResultBuffers.h"
#include "faceinfo/v1/FaceInfoV1Types.h"

class TzFaceInfoV1 : public FaceResultBuffers {
public:
    // Allocates the result buffers (tracked, zeroed). A null argument creates nothing.
    explicit TzFaceInfoV1(faceinfov1::FaceInfoParam_t* param);
    virtual void updateImageDataAndParameter(faceinfov1::img_info* image, faceinfov1::FaceInfoParam_t* param,
                                             faceinfov1::FaceInfoDebug_t* debug);
    virtual void doProcess() {}
    virtual ~TzFaceInfoV1();
    TzFaceInfoV1(const TzFaceInfoV1&) = delete;
    TzFaceInfoV1& operator=(const TzFaceInfoV1&) = delete;

    const char* modelPath = nullptr;
    int32_t logLevel = 0;
    faceinfov1::FaceInfoDebug_t* mFaceInfoDebugPtr = nullptr;
    faceinfov1::FaceInfoParam_t* mFaceInfoParamPtr = nullptr;
    faceinfov1::img_info* mImageData = nullptr;
    bool isGroupPhoto = false;
    uint8_t* mSimulateBuffer = nullptr;
    uint32_t isParallelMode = 0;
};
