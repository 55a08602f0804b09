// The generation-1 face-information factory as its entry points use it. This build holds the
// strategy of modes 3, 7 and 11 with its 30-face result buffers and the zeroed 640 x 480 skin
// mask; its detection finds no face (the Vega detection objects are not part of it).
#pragma once

#include <cstdint>

#include "FaceInfoV1Types.h"
#include "dizcommon/DIZFaceRecords.h"

class FaceInfoStrateryV1;

class FaceInfoFactoryV1 {
public:
    // A strategy (tracked) for faceInfoMode 3, 7 or 11; none for any other mode or when its
    // buffers cannot be made.
    explicit FaceInfoFactoryV1(faceinfov1::FaceInfoParam_t* param);
    ~FaceInfoFactoryV1();
    FaceInfoFactoryV1(const FaceInfoFactoryV1&) = delete;
    FaceInfoFactoryV1& operator=(const FaceInfoFactoryV1&) = delete;

    void setSkinMaskFlag(bool useHybridrawSkinMask);
    // Nothing without a strategy or with a null argument.
    void doProcess(faceinfov1::img_info* image, faceinfov1::FaceInfoParam_t* param, faceinfov1::FaceInfoDebug_t* debug);
    int32_t getFaceNum() const;
    FfdFace* getFfdResult() const;
    int32_t* getAttrResult() const;
    SkinMaskData* getSkinMask() const;
    bool hasStrategy() const { return mStratery != nullptr; }

private:
    FaceInfoStrateryV1* mStratery = nullptr;
};
