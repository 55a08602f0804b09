#include "FaceResultBuffers.h"

#include <cstring>

#include "DIZMemTrace.h"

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

void FaceResultBuffers::allocateResults() {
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
}

FaceResultBuffers::~FaceResultBuffers() {
    release(mAttrResult);
    release(mFfdResult);
    release(mFfdResultWithFaceNum);
    release(mExifData);
    if (mSkinMask != nullptr) release(mSkinMask->Y);
    release(mSkinMask);
}

bool FaceResultBuffers::valid() const {
    return mAttrResult != nullptr && mFfdResult != nullptr && mFfdResultWithFaceNum != nullptr &&
           mExifData != nullptr && mSkinMask != nullptr && mSkinMask->Y != nullptr;
}

void FaceResultBuffers::clearFaces() {
    if (mFfdResult != nullptr) std::memset(mFfdResult, 0, static_cast<size_t>(mFfdResultSize));
    if (mFfdResultWithFaceNum != nullptr) *mFfdResultWithFaceNum = {0, 0, mFfdResult};
}

FaceExifData* FaceResultBuffers::getExifData() {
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

int32_t FaceResultsView::getFaceNum() const {
    const FaceResultBuffers* r = results();
    return r != nullptr && r->mFfdResultWithFaceNum != nullptr ? r->mFfdResultWithFaceNum->faceNum : 0;
}

FfdFace* FaceResultsView::getFfdResult() const { return results() != nullptr ? results()->mFfdResult : nullptr; }

int32_t FaceResultsView::getFfdResultSize() const { return results() != nullptr ? results()->mFfdResultSize : 0; }

int32_t* FaceResultsView::getAttrResult() const { return results() != nullptr ? results()->mAttrResult : nullptr; }

int32_t FaceResultsView::getAttrResultSize() const { return results() != nullptr ? results()->mARttrResultSize : 0; }

FaceExifData* FaceResultsView::getExifData() const {
    return results() != nullptr ? results()->getExifData() : nullptr;
}

int32_t FaceResultsView::getExifDataSize() const { return results() != nullptr ? results()->getExifDataSize() : 0; }

SkinMaskData* FaceResultsView::getSkinMask() const { return results() != nullptr ? results()->mSkinMask : nullptr; }
