#include "FaceInfoFactoryV1.h"

#include <cstring>
#include <new>

#include "DIZMemTrace.h"
#include "faceinfo/v0/ffd/TzFaceInfo.h"
#include "faceinfo/v0/utils/FaceDebugLog.h"

// The result buffers of a generation-1 strategy, held in a generation-0 image object.
class FaceInfoStrateryV1 {
public:
    FaceInfoStrateryV1(FaceInfoParam_t* param, uint32_t mode) : mMode(mode), mFaceInfo(param) {}
    uint32_t mMode;
    TzFaceInfo mFaceInfo;
    bool mUseHybridrawSkinMask = false;
};

FaceInfoFactoryV1::FaceInfoFactoryV1(faceinfov1::FaceInfoParam_t* param) {
    if (param == nullptr || (param->faceInfoMode != 3 && param->faceInfoMode != 7 && param->faceInfoMode != 11))
        return;
    FaceInfoParam_t buffers{};
    buffers.debugLevel = param->debugLevel;
    buffers.modelPath = param->modelPath;
    buffers.isGroupPhoto = param->isGroupPhoto;
    buffers.isParallel = param->isParallel;
    auto* s = new (std::nothrow) FaceInfoStrateryV1(&buffers, param->faceInfoMode);
    if (s == nullptr) return;
    if (!s->mFaceInfo.valid()) {
        FD_LOGE(param->debugLevel, "FaceInfoFactoryV1: result buffers of mode %u cannot be made", param->faceInfoMode);
        delete s;
        return;
    }
    s->mFaceInfo.mFaceInfoParamPtr = nullptr;
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(s, sizeof(*s), __FILE__, __LINE__));
    mStratery = s;
}

FaceInfoFactoryV1::~FaceInfoFactoryV1() {
    if (mStratery == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mStratery, __FILE__, __LINE__));
    delete mStratery;
    mStratery = nullptr;
}

void FaceInfoFactoryV1::setSkinMaskFlag(bool useHybridrawSkinMask) {
    if (mStratery != nullptr) mStratery->mUseHybridrawSkinMask = useHybridrawSkinMask;
}

void FaceInfoFactoryV1::doProcess(faceinfov1::img_info* image, faceinfov1::FaceInfoParam_t* param,
                                  faceinfov1::FaceInfoDebug_t* debug) {
    if (image == nullptr || param == nullptr || debug == nullptr || mStratery == nullptr) return;
    TzFaceInfo& f = mStratery->mFaceInfo;
    std::memset(f.mFfdResult, 0, static_cast<size_t>(f.mFfdResultSize));
    std::memset(f.mAttrResult, 0, static_cast<size_t>(f.mARttrResultSize));
    *f.mFfdResultWithFaceNum = {0, 0, f.mFfdResult};
}

int32_t FaceInfoFactoryV1::getFaceNum() const {
    return mStratery != nullptr ? mStratery->mFaceInfo.mFfdResultWithFaceNum->faceNum : 0;
}

FfdFace* FaceInfoFactoryV1::getFfdResult() const {
    return mStratery != nullptr ? mStratery->mFaceInfo.mFfdResult : nullptr;
}

int32_t* FaceInfoFactoryV1::getAttrResult() const {
    return mStratery != nullptr ? mStratery->mFaceInfo.mAttrResult : nullptr;
}

SkinMaskData* FaceInfoFactoryV1::getSkinMask() const {
    return mStratery != nullptr ? mStratery->mFaceInfo.mSkinMask : nullptr;
}
