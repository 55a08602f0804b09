#include "TzFaceInfo.h"

#include <cstring>

#include "DIZMemTrace.h"
#include "faceinfo/v0/utils/FaceDebugLog.h"

namespace {

template <typename T>
T* zeroed(size_t bytes) {
    void* p = DIZMemTrace::Native::malloc(bytes, __FILE__, __LINE__);
    if (p != nullptr) std::memset(p, 0, bytes);
    return static_cast<T*>(p);
}

template <typename T>
void release(T*& p) {
    if (p == nullptr) return;
    DIZMemTrace::Native::free(p, __FILE__, __LINE__);
    p = nullptr;
}

constexpr int kMaskWidth = 640;
constexpr int kMaskHeight = 480;

}  // namespace

TzFaceInfo::TzFaceInfo(FaceInfoParam_t* param) {
    if (param == nullptr) {
        FD_LOGE(LOG_LEVEL_ERROR, "TzFaceInfo Create failed!!!");
        return;
    }
    mDebugLevel = param->debugLevel;
    mFaceInfoParamPtr = param;
    mARttrResultSize = kFaceInfoMaxFaces * kFaceAttrSlots * static_cast<int32_t>(sizeof(int32_t));
    mAttrResult = zeroed<int32_t>(mARttrResultSize);
    mFfdResultSize = kFaceInfoMaxFaces * static_cast<int32_t>(sizeof(FfdFace));
    mFfdResult = zeroed<FfdFace>(mFfdResultSize);
    mFfdResultWithFaceNum = zeroed<FfdResultWithFaceNum>(sizeof(FfdResultWithFaceNum));
    if (mFfdResultWithFaceNum != nullptr) mFfdResultWithFaceNum->faces = mFfdResult;
    mExifDataSize = static_cast<int32_t>(sizeof(FaceExifData));
    mExifData = zeroed<FaceExifData>(mExifDataSize);
    mSkinMask = zeroed<SkinMaskData>(sizeof(SkinMaskData));
    if (mSkinMask != nullptr) {
        mSkinMask->Y = zeroed<uint8_t>(static_cast<size_t>(kMaskWidth) * kMaskHeight);
        mSkinMask->stride = mSkinMask->width = kMaskWidth;
        mSkinMask->scanline = mSkinMask->height = kMaskHeight;
    }
    mIsGroupPhoto = param->isGroupPhoto;
    mIsGallery = param->isGallery;
    mIsParallel = param->isParallel;
}

TzFaceInfo::~TzFaceInfo() {
    release(mAttrResult);
    release(mFfdResult);
    release(mFfdResultWithFaceNum);
    release(mExifData);
    release(fbSimulateBuffer);
    if (mSkinMask != nullptr) release(mSkinMask->Y);
    release(mSkinMask);
}

bool TzFaceInfo::valid() const {
    return mAttrResult != nullptr && mFfdResult != nullptr && mFfdResultWithFaceNum != nullptr &&
           mExifData != nullptr && mSkinMask != nullptr && mSkinMask->Y != nullptr;
}

void TzFaceInfo::updateImageDataAndParameter(img_info* image, FaceInfoParam_t* param, FaceInfoDebug_t* debug) {
    if (image == nullptr || param == nullptr || debug == nullptr) {
        FD_LOGE(mDebugLevel, "The faceInfoDebugPtr or imageData or faceInfoParamPtr is NULL,failed!!!");
        return;
    }
    mImageData = image;
    mFaceInfoParamPtr = param;
    mFaceInfoDebugPtr = debug;
    int mode = 0;
    if (debug->fbdumpMode == 1 || debug->dumpFlag == 1) mode = 1;
    else if (debug->fbdumpMode == 2) mode = 2;
    FD_LOGD(mDebugLevel, "fbdump:%d, mFaceInfoParamPtr->stride:%d, mFaceInfoParamPtr->scanline:%d", mode,
            param->stride, param->scanline);
    // The input dump (1) and the simulation input (2) are debug tools this build does not carry.
    if (mode != 0) FD_LOGI(mDebugLevel, "fbdump mode %d: no input dump or simulation input in this build", mode);
}

void TzFaceInfo::doProcess() {}

FaceExifData* TzFaceInfo::getExifData() {
    if (mExifData == nullptr) return nullptr;
    if (mFfdResultWithFaceNum == nullptr || mAttrResult == nullptr) return mExifData;
    int32_t n = mFfdResultWithFaceNum->faceNum;
    if (n < 0) n = 0;
    if (n > kFaceInfoMaxFaces) n = kFaceInfoMaxFaces;
    mExifData->faceNum = n;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t* a = mAttrResult + i * kFaceAttrSlots;
        mExifData->faces[i] = {a[kAttrAge],    a[kAttrGender], a[kAttrSkinLuma], a[kAttrSkinType],
                               a[kAttrYellow], a[kAttrBlack],  a[kAttrWhite],    a[kAttrBrown]};
    }
    return mExifData;
}
