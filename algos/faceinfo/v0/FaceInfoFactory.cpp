/*
 * Builds the face pipeline for one function mask and runs it on a frame. FaceInfoFactory maps
 * faceInfoMode to a strategy, whose base constructor creates a shared TzFaceInfo and the stages
 * its mask asks for; a strategy that ready() rejects is dropped. In doProcess the frame and
 * parameters go into the TzFaceInfo first, then the stages run in a fixed order and pass results
 * through its buffers, with detection ahead of attributes. The parallel skin stage runs on its own
 * thread beside them and is joined before the call returns.
 */
#include "FaceInfoFactory.h"

#include <new>

#include "DIZMemTrace.h"
#include "faceinfo/v0/ffd/FaceTracked.h"
#include "faceinfo/v0/utils/FaceDebugLog.h"
#include "faceinfo/v0/utils/FaceDumpV0.h"

namespace {

using faceinfo::track;
using faceinfo::untrackAndDelete;

// The kind decides three things in FaceInfoDecorator: the fields put in the record, the handle
// class, and the teardown call. kSd and kSdParallel share SkinDetectHandle and differ in how it is
// run and destroyed.
enum StageKind { kFfd, kFfdNew, kAttr, kSd, kSdParallel };

}  // namespace

// ---- Decorators ----

FaceInfoDecorator::FaceInfoDecorator(TzFaceInfo* wrapped, int kind) : mFaceInfo(wrapped), mKind(kind) {
    // Without a TzFaceInfo mHandle stays null, which the destructor, join() and the doProcess
    // methods accept as nothing to do.
    if (wrapped == nullptr) {
        FD_LOGE(LOG_LEVEL_ERROR, "wrapped faceInfo is NULL, no handle");
        return;
    }
    mDebugLevel = wrapped->mDebugLevel;
    const FaceInfoParam_t* param = wrapped->mFaceInfoParamPtr;
    // This record lives on the stack and ends with the constructor. The handles therefore copy the
    // fields they need and build their own model path string instead of keeping a pointer to it.
    FaceHandleInfo_t info{};
    info.debugLevel = mDebugLevel;
    info.isParallel = wrapped->mIsParallel;
    info.isGroupPhoto = wrapped->mIsGroupPhoto;
    switch (kind) {
        case kFfd:
        case kFfdNew:
            info.FdSelect = 2;
            info.fdConfidence = 0.8f;
            info.isGallery = wrapped->mIsGallery;
            break;
        case kAttr:
            info.modelPath = param != nullptr ? param->modelPath : nullptr;
            info.isGallery = wrapped->mIsGallery;
            break;
        default:
            info.modelPath = param != nullptr ? param->modelPath : nullptr;
            break;
    }
    switch (kind) {
        case kFfd: mHandle = track(new (std::nothrow) FaceDetectHandle(&info)); break;
        case kFfdNew: mHandle = track(new (std::nothrow) FaceDetectNewHandle(&info)); break;
        case kAttr: mHandle = track(new (std::nothrow) FaceAttrHandle(&info)); break;
        default: mHandle = track(new (std::nothrow) SkinDetectHandle(&info)); break;
    }
    // initHandle is virtual and may start a thread on the handle, so it runs here, once the object
    // is complete. Its result is not kept: a non-null handle() means the handle object exists, not
    // that its detector has loaded.
    if (mHandle != nullptr) mHandle->initHandle();
}

FaceInfoDecorator::~FaceInfoDecorator() {
    // destroyHandle has to come before delete, because ~FaceHandle joins the thread and frees the
    // record but does not release the SDK detector.
    if (mHandle == nullptr) return;
    // The cast holds because the constructor's default branch made a SkinDetectHandle for this
    // kind.
    if (mKind == kSdParallel)
        static_cast<SkinDetectHandle*>(mHandle)->destroyHandle_parallel();
    else
        mHandle->destroyHandle();
    FaceHandle* handle = mHandle;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(handle, __FILE__, __LINE__));
    delete handle;
    mHandle = nullptr;
}

void FaceInfoDecorator::join() {
    if (mHandle != nullptr) mHandle->joinThread();
}

FaceInfoDecratorFFD::FaceInfoDecratorFFD(TzFaceInfo* w) : FaceInfoDecorator(w, kFfd) {}
FaceInfoDecratorFFDNew::FaceInfoDecratorFFDNew(TzFaceInfo* w) : FaceInfoDecorator(w, kFfdNew) {}
FaceInfoDecratorAttr::FaceInfoDecratorAttr(TzFaceInfo* w) : FaceInfoDecorator(w, kAttr) {}
FaceInfoDecratorSd::FaceInfoDecratorSd(TzFaceInfo* w) : FaceInfoDecorator(w, kSd) {}
FaceInfoDecratorSd_paralel::FaceInfoDecratorSd_paralel(TzFaceInfo* w) : FaceInfoDecorator(w, kSdParallel) {}

void FaceInfoDecratorFFD::doProcess() {
    if (mHandle != nullptr) mHandle->detect(mFaceInfo);
}
void FaceInfoDecratorFFDNew::doProcess() {
    if (mHandle != nullptr) mHandle->detect(mFaceInfo);
}
void FaceInfoDecratorAttr::doProcess() {
    if (mHandle != nullptr) mHandle->detect(mFaceInfo);
}
void FaceInfoDecratorSd::doProcess() {
    if (mHandle != nullptr) mHandle->detect(mFaceInfo);
}
void FaceInfoDecratorSd_paralel::doProcess() {
    if (mHandle != nullptr) static_cast<SkinDetectHandle*>(mHandle)->detect_parallel(mFaceInfo);
}

// ---- Strategies ----

FaceInfoStratery::FaceInfoStratery(FaceInfoParam_t* param, int32_t mask) : mMask(mask) {
    if (param == nullptr) return;
    mDebugLevel = param->debugLevel;
    mFaceInfo = track(new (std::nothrow) TzFaceInfo(param));
    FD_LOGE(mDebugLevel, "mFaceInfo:%p", static_cast<void*>(mFaceInfo));
    // Leaving here keeps the stage pointers null; ready() then returns false and the factory
    // discards the strategy.
    if (mFaceInfo == nullptr || !mFaceInfo->valid()) return;
    // Bit 16 alone picks the detector, and bit 1 is not tested. Mask 22 (16 + 4 + 2) gives the new
    // detector, attributes and serial skin; mask 7 (4 + 2 + 1) gives the older detector with the
    // same two other stages.
    const bool newDetector = (mask & 16) != 0;
    if (newDetector) {
        mFaceInfoDecratorFFDNew = track(new (std::nothrow) FaceInfoDecratorFFDNew(mFaceInfo));
        FD_LOGE(mDebugLevel, "mFaceInfoDecratorFFDNew:%p", static_cast<void*>(mFaceInfoDecratorFFDNew));
    } else {
        mFaceInfoDecratorFFD = track(new (std::nothrow) FaceInfoDecratorFFD(mFaceInfo));
        FD_LOGE(mDebugLevel, "mFaceInfoDecratorFFD:%p", static_cast<void*>(mFaceInfoDecratorFFD));
    }
    if (mask & 8) {
        mFaceInfoDecratorSd_parallel = track(new (std::nothrow) FaceInfoDecratorSd_paralel(mFaceInfo));
        FD_LOGE(mDebugLevel, "mFaceInfoDecratorSd_parallel:%p", static_cast<void*>(mFaceInfoDecratorSd_parallel));
    }
    if (mask & 2) {
        mFaceInfoDecratorAttr = track(new (std::nothrow) FaceInfoDecratorAttr(mFaceInfo));
        FD_LOGE(mDebugLevel, "mFaceInfoDecratorAttr:%p", static_cast<void*>(mFaceInfoDecratorAttr));
    }
    // Bit 8 takes precedence over bit 4, so a strategy has at most one skin stage.
    if ((mask & 4) && !(mask & 8)) {
        mFaceInfoDecratorSd = track(new (std::nothrow) FaceInfoDecratorSd(mFaceInfo));
        FD_LOGE(mDebugLevel, "mFaceInfoDecratorSd:%p", static_cast<void*>(mFaceInfoDecratorSd));
    }
    // Mask 26 does not wait for its skin stage here; detect_parallel joins that init thread before
    // it starts the processing thread.
    if (newDetector) {
        // The new detector's strategies wait here for their detectors (and, for 22, the skin one).
        if (mFaceInfoDecratorFFDNew != nullptr) mFaceInfoDecratorFFDNew->join();
        if (mFaceInfoDecratorAttr != nullptr) mFaceInfoDecratorAttr->join();
        if (mask == 22 && mFaceInfoDecratorSd != nullptr) mFaceInfoDecratorSd->join();
    }
}

FaceInfoStratery::~FaceInfoStratery() {
    // The stages go before mFaceInfo because a skin thread may still be working on it, and
    // destroying its stage joins that thread. Freeing mFaceInfo first would leave the thread on
    // released memory.
    untrackAndDelete(mFaceInfoDecratorAttr);
    untrackAndDelete(mFaceInfoDecratorFFD);
    untrackAndDelete(mFaceInfoDecratorFFDNew);
    untrackAndDelete(mFaceInfoDecratorSd);
    untrackAndDelete(mFaceInfoDecratorSd_parallel);
    untrackAndDelete(mFaceInfo);
}

bool FaceInfoStratery::ready() const {
    if (mFaceInfo == nullptr || !mFaceInfo->valid()) return false;
    // The two arrays are matched by index, so a new stage needs an entry at the same position in
    // both and a larger loop bound. For mask 26 wanted is {false, true, true, false, true}: new
    // detector, attributes and parallel skin.
    const FaceInfoDecorator* stages[] = {mFaceInfoDecratorFFD, mFaceInfoDecratorFFDNew, mFaceInfoDecratorAttr,
                                         mFaceInfoDecratorSd, mFaceInfoDecratorSd_parallel};
    const bool wanted[] = {(mMask & 16) == 0, (mMask & 16) != 0, (mMask & 2) != 0,
                           (mMask & 4) != 0 && (mMask & 8) == 0, (mMask & 8) != 0};
    for (int i = 0; i < 5; ++i) {
        if (wanted[i] && (stages[i] == nullptr || stages[i]->handle() == nullptr)) return false;
    }
    return true;
}

void FaceInfoStratery::doProcess(img_info* image, FaceInfoParam_t* param, FaceInfoDebug_t* debug) {
    if (mFaceInfo == nullptr) return;
    // This comes first because the stages take the image and parameters from mFaceInfo, not from
    // arguments.
    mFaceInfo->updateImageDataAndParameter(image, param, debug);
    // Serial and parallel skin stages alike say whether they will run.
    const bool skin = (mMask & 12) != 0;
    if (skin) FD_LOGD(mDebugLevel, "mUseHybridrawSkinMask %d", mUseHybridrawSkinMask);
    // With the hybrid mask flag set neither skin stage runs. Mask 26 then has no thread to wait
    // for and draws its overlay at the earlier of the two places.
    const bool parallelSkin = mFaceInfoDecratorSd_parallel != nullptr && mUseHybridrawSkinMask == 0;
    if (parallelSkin) mFaceInfoDecratorSd_parallel->doProcess();
    // Detection precedes attributes and serial skin because both read the face count it stores in
    // mFfdResultWithFaceNum.
    if (mFaceInfoDecratorFFD != nullptr) mFaceInfoDecratorFFD->doProcess();
    if (mFaceInfoDecratorFFDNew != nullptr) mFaceInfoDecratorFFDNew->doProcess();
    if (mFaceInfoDecratorAttr != nullptr) mFaceInfoDecratorAttr->doProcess();
    // The overlays write into the frame: in the parallel strategy only once the skin thread ends.
    if (mFaceInfoDecratorAttr != nullptr && !parallelSkin) faceinfo::drawDetectionV0(mFaceInfo);
    if (mFaceInfoDecratorSd != nullptr && mUseHybridrawSkinMask == 0) mFaceInfoDecratorSd->doProcess();
    // The skin thread reads the frame and writes the mask: it ends before the caller sees either.
    if (parallelSkin) mFaceInfoDecratorSd_parallel->join();
    if (mFaceInfoDecratorAttr != nullptr && parallelSkin) faceinfo::drawDetectionV0(mFaceInfo);
}

// ---- Factory ----

FaceInfoFactory::FaceInfoFactory(FaceInfoParam_t* param) {
    if (param == nullptr) return;
    FaceInfoStratery* s = nullptr;
    // The whole value must match, not single bits: mode 19, for example, leaves mStratery null,
    // and doProcess then returns without touching the frame.
    switch (param->faceInfoMode) {
        case 1: s = new (std::nothrow) FaceInfoStrateryFFD(param); break;
        case 3: s = new (std::nothrow) FaceInfoStrateryFdAndAttr(param); break;
        case 7: s = new (std::nothrow) FaceInfoStrateryFdAndAttrAndSd(param); break;
        case 18: s = new (std::nothrow) FaceInfoStrateryFdNewAndAttr(param); break;
        case 22: s = new (std::nothrow) FaceInfoStrateryFdNewAndAttrAndSd(param); break;
        case 26: s = new (std::nothrow) FaceInfoStrateryFdNewAndAttrAndSd_parallel(param); break;
        default: return;
    }
    if (s == nullptr) return;
    // Tracking comes before the ready() test so that the rejecting path can use untrackAndDelete
    // like the destructor does.
    track(s);
    if (!s->ready()) {
        // Missing buffers or stages would be written through null later: no strategy instead.
        FD_LOGE(param->debugLevel, "strategy of faceInfoMode %d is incomplete, none kept", param->faceInfoMode);
        untrackAndDelete(s);
        return;
    }
    mStratery = s;
}

FaceInfoFactory::~FaceInfoFactory() { untrackAndDelete(mStratery); }

void FaceInfoFactory::doProcess(img_info* image, FaceInfoParam_t* param, FaceInfoDebug_t* debug) {
    if (image == nullptr || param == nullptr || debug == nullptr || mStratery == nullptr) return;
    mStratery->doProcess(image, param, debug);
}

// The flag stays set until changed and is read in doProcess, so it must be set before the frame it
// is meant for. Without a strategy the call has no effect.
void FaceInfoFactory::setSkinMaskFlag(bool useHybridrawSkinMask) {
    if (mStratery != nullptr) mStratery->mUseHybridrawSkinMask = useHybridrawSkinMask ? 1 : 0;
}
