/*
 * Builds and runs the detection graph of one function mask. For each capture the factory calls its
 * strategy, which loads the frame into its TzFaceInfoV1 and then runs the decorators; these pass
 * that shared image object to their handles, so the update has to come first. Constructors show
 * failure through null members, which ready() checks before the factory keeps a strategy. In the
 * parallel strategy the skin thread may still be reading the frame after detection, so drawing
 * waits for the join.
 */
#include "FaceInfoFactoryV1.h"

#include <new>

#include "DIZMemTrace.h"
#include "faceinfo/v0/ffd/FaceTracked.h"
#include "faceinfo/v0/utils/FaceDebugLog.h"
#include "faceinfo/v1/ffd/FaceDumpV1.h"

namespace {

using faceinfo::track;
using faceinfo::untrackAndDelete;

}  // namespace

// ---- Decorators ----

FaceInfoDecoratorV1::FaceInfoDecoratorV1(TzFaceInfoV1* wrapped, bool face, const char* failed) : mFaceInfo(wrapped) {
    if (wrapped == nullptr) {
        FD_LOGE(LOG_LEVEL_ERROR, "%s", failed);
        return;
    }
    logLevel = wrapped->logLevel;
    faceinfov1::FaceHandleInfo_t info{};
    info.logLevel = logLevel;
    info.isParallelMode = static_cast<uint8_t>(wrapped->isParallelMode);
    info.isGroupPhoto = wrapped->isGroupPhoto ? 1 : 0;
    // This choice fixes the concrete handle type, and the static_casts in the subclasses and the
    // destructor rely on it: true makes a FaceDetectHandleV1, false a SkinDetectHandleV1.
    if (face) {
        info.detectMode = 2;
        info.detectThreshold = 0.8f;
        mFaceHandle = track(new (std::nothrow) FaceDetectHandleV1(&info));
    } else {
        info.modelPath = wrapped->mFaceInfoParamPtr != nullptr ? wrapped->mFaceInfoParamPtr->modelPath : nullptr;
        mFaceHandle = track(new (std::nothrow) SkinDetectHandleV1(&info));
    }
    // An invalid handle is dropped before initHandle can run on it; the next test and ready()
    // count on the pointer being null afterwards.
    if (mFaceHandle != nullptr && !mFaceHandle->valid()) untrackAndDelete(mFaceHandle);
    if (mFaceHandle != nullptr) mFaceHandle->initHandle();
}

FaceInfoDecoratorV1::~FaceInfoDecoratorV1() {
    if (mFaceHandle == nullptr) return;
    // The subclass part is already destroyed here, so a virtual call could not choose the parallel
    // teardown; the flag in the base class does.
    if (mParallel)
        static_cast<SkinDetectHandleV1*>(mFaceHandle)->destroyHandleParallel();
    else
        mFaceHandle->destroyHandle();
    untrackAndDelete(mFaceHandle);
}

FaceInfoDecratorFDFA::FaceInfoDecratorFDFA(TzFaceInfoV1* w)
    : FaceInfoDecoratorV1(w, true, "FaceInfoDecratorFDFA Create failed!!!") {}

void FaceInfoDecratorFDFA::doProcess() {
    if (mFaceHandle != nullptr) mFaceHandle->detect(mFaceInfo);
}

void FaceInfoDecratorFDFA::detectFaces() {
    // A result of 0 means success. The flag is set anew for each capture, so drawResults draws
    // nothing after a failed detection, even if an earlier one succeeded.
    mDetected = mFaceHandle != nullptr && static_cast<FaceDetectHandleV1*>(mFaceHandle)->detectFaces(mFaceInfo) == 0;
}

void FaceInfoDecratorFDFA::drawResults() {
    if (mDetected) faceinfo::drawDetectionV1(mFaceInfo, logLevel);
}

void FaceInfoDecratorFDFA::joinInit() {
    if (mFaceHandle != nullptr) mFaceHandle->joinThread();
}

FaceInfoDecratorSD::FaceInfoDecratorSD(TzFaceInfoV1* w)
    : FaceInfoDecoratorV1(w, false, "FaceInfoDecratorSD Create failed!!!") {}

void FaceInfoDecratorSD::doProcess() {
    if (mFaceHandle != nullptr) mFaceHandle->detect(mFaceInfo);
}

FaceInfoDecratorSDParalel::FaceInfoDecratorSDParalel(TzFaceInfoV1* w)
    : FaceInfoDecoratorV1(w, false, "FaceInfoDecratorSDParalel Create failed!!!") {
    mParallel = true;
}

void FaceInfoDecratorSDParalel::doProcess() {
    if (mFaceHandle != nullptr) static_cast<SkinDetectHandleV1*>(mFaceHandle)->detectParallel(mFaceInfo);
}

bool FaceInfoDecratorSDParalel::join() { return mFaceHandle != nullptr && mFaceHandle->joinThread(); }

// ---- Strategies ----

FaceInfoStrateryV1::FaceInfoStrateryV1(faceinfov1::FaceInfoParam_t* param, uint32_t mask, const char* name)
    : mMask(mask) {
    if (param == nullptr) {
        FD_LOGE(LOG_LEVEL_ERROR, "%s Create failed!!!", name);
        return;
    }
    logLevel = param->debugLevel;
    // Made before the stages, because each of them takes this pointer and keeps it without owning
    // it.
    mFaceInfo = track(new (std::nothrow) TzFaceInfoV1(param));
    FD_LOGE(logLevel, "mFaceInfo:%p", static_cast<void*>(mFaceInfo));
    // Missing result buffers would be cleared and written through null: no stage then.
    if (mFaceInfo == nullptr || !mFaceInfo->valid()) {
        FD_LOGE(logLevel, "mFaceInfo Create failed!!!");
        return;
    }
    mFaceInfoDecratorFDFA = track(new (std::nothrow) FaceInfoDecratorFDFA(mFaceInfo));
    FD_LOGE(logLevel, "mFaceInfoDecratorFDFA:%p", static_cast<void*>(mFaceInfoDecratorFDFA));
    if (mFaceInfoDecratorFDFA == nullptr) {
        FD_LOGE(logLevel, "mFaceInfoDecratorFDFA Create failed!!!");
        return;
    }
    // Mask 3 matches neither this test nor the next and gets no skin stage. A stage that cannot be
    // made is only logged here; ready() then reports the strategy as incomplete.
    if (mask == 7) {
        mFaceInfoDecratorSd = track(new (std::nothrow) FaceInfoDecratorSD(mFaceInfo));
        FD_LOGE(logLevel, "mFaceInfoDecratorSd:%p", static_cast<void*>(mFaceInfoDecratorSd));
        if (mFaceInfoDecratorSd == nullptr) FD_LOGE(logLevel, "mFaceInfoDecratorSd Create failed!!!");
    }
    if (mask == 11) {
        mFaceInfoDecratorSd_parallel = track(new (std::nothrow) FaceInfoDecratorSDParalel(mFaceInfo));
        FD_LOGE(logLevel, "mFaceInfoDecratorSd_parallel:%p", static_cast<void*>(mFaceInfoDecratorSd_parallel));
        if (mFaceInfoDecratorSd_parallel == nullptr) FD_LOGE(logLevel, "mFaceInfoDecratorSd_parallel Create failed!!!");
    }
}

FaceInfoStrateryFdAndAttrAndSdParallelV1::FaceInfoStrateryFdAndAttrAndSdParallelV1(faceinfov1::FaceInfoParam_t* p)
    : FaceInfoStrateryV1(p, 11, "FaceInfoStrateryFdAndAttrAndSdParallelV1") {
    // Ready to detect on return; the skin registration keeps running.
    if (mFaceInfoDecratorFDFA != nullptr) mFaceInfoDecratorFDFA->joinInit();
}

FaceInfoStrateryV1::~FaceInfoStrateryV1() {
    // The stages go before mFaceInfo: they point to it, and their destructors shut down handles
    // whose threads may still be using it.
    untrackAndDelete(mFaceInfoDecratorFDFA);
    untrackAndDelete(mFaceInfoDecratorSd);
    untrackAndDelete(mFaceInfoDecratorSd_parallel);
    untrackAndDelete(mFaceInfo);
}

bool FaceInfoStrateryV1::ready() const {
    if (mFaceInfo == nullptr || !mFaceInfo->valid()) return false;
    // A decorator can exist without a handle, when that was invalid or could not be allocated, so
    // both are checked.
    if (mFaceInfoDecratorFDFA == nullptr || mFaceInfoDecratorFDFA->handle() == nullptr) return false;
    if (mMask == 7 && (mFaceInfoDecratorSd == nullptr || mFaceInfoDecratorSd->handle() == nullptr)) return false;
    if (mMask == 11 && (mFaceInfoDecratorSd_parallel == nullptr || mFaceInfoDecratorSd_parallel->handle() == nullptr))
        return false;
    return true;
}

void FaceInfoStrateryFdAndAttrV1::doProcess(faceinfov1::img_info* image, faceinfov1::FaceInfoParam_t* param,
                                            faceinfov1::FaceInfoDebug_t* debug) {
    if (mFaceInfo == nullptr) return;
    mFaceInfo->updateImageDataAndParameter(image, param, debug);
    FD_LOGD(logLevel, "mFaceInfoDecratorFDFA process:%p", static_cast<void*>(mFaceInfoDecratorFDFA));
    if (mFaceInfoDecratorFDFA != nullptr) mFaceInfoDecratorFDFA->doProcess();
}

void FaceInfoStrateryFdAndAttrAndSdV1::doProcess(faceinfov1::img_info* image, faceinfov1::FaceInfoParam_t* param,
                                                 faceinfov1::FaceInfoDebug_t* debug) {
    if (mFaceInfo == nullptr) return;
    mFaceInfo->updateImageDataAndParameter(image, param, debug);
    if (mFaceInfoDecratorFDFA != nullptr) mFaceInfoDecratorFDFA->doProcess();
    FD_LOGD(logLevel, "mUseHybridrawSkinMask %d", mUseHybridrawSkinMask ? 1 : 0);
    // Skin runs on the calling thread once detection has returned. The flag leaves out this stage
    // alone; faces and attributes are still processed.
    if (!mUseHybridrawSkinMask && mFaceInfoDecratorSd != nullptr) mFaceInfoDecratorSd->doProcess();
}

void FaceInfoStrateryFdAndAttrAndSdParallelV1::doProcess(faceinfov1::img_info* image,
                                                         faceinfov1::FaceInfoParam_t* param,
                                                         faceinfov1::FaceInfoDebug_t* debug) {
    if (mFaceInfo == nullptr) return;
    mFaceInfo->updateImageDataAndParameter(image, param, debug);
    FD_LOGD(logLevel, "mUseHybridrawSkinMask %d", mUseHybridrawSkinMask ? 1 : 0);
    const bool skin = !mUseHybridrawSkinMask && mFaceInfoDecratorSd_parallel != nullptr;
    if (skin) mFaceInfoDecratorSd_parallel->doProcess();
    // The skin thread reads the frame: detection only reads it too, the drawings wait for the join.
    if (mFaceInfoDecratorFDFA != nullptr) mFaceInfoDecratorFDFA->detectFaces();
    // Called even when skin was left out: the set-up thread from construction may still be
    // running, and none may outlive this call.
    if (mFaceInfoDecratorSd_parallel != nullptr) mFaceInfoDecratorSd_parallel->join();
    if (mFaceInfoDecratorFDFA != nullptr) mFaceInfoDecratorFDFA->drawResults();
}

// ---- Factory ----

FaceInfoFactoryV1::FaceInfoFactoryV1(faceinfov1::FaceInfoParam_t* param) {
    if (param == nullptr) return;
    FaceInfoStrateryV1* s = nullptr;
    // Each strategy passes its mask to the base class as a constant that must match the case label
    // here, since the base picks its stages and the tests in ready() by it.
    switch (param->faceInfoMode) {
        case 11: s = new (std::nothrow) FaceInfoStrateryFdAndAttrAndSdParallelV1(param); break;
        case 7: s = new (std::nothrow) FaceInfoStrateryFdAndAttrAndSdV1(param); break;
        case 3: s = new (std::nothrow) FaceInfoStrateryFdAndAttrV1(param); break;
        default: return;
    }
    if (s == nullptr) return;
    track(s);
    // The strategy stays in a local until it passes, so mStrategy is either null or complete,
    // which is what hasStrategy() tells.
    if (!s->ready()) {
        FD_LOGE(param->debugLevel, "strategy of functionMask %u is incomplete, none kept", param->faceInfoMode);
        untrackAndDelete(s);
        return;
    }
    mStrategy = s;
}

// The result buffers that results() exposes belong to the strategy and go with it, so they must
// not be used after the factory is gone.
FaceInfoFactoryV1::~FaceInfoFactoryV1() { untrackAndDelete(mStrategy); }

void FaceInfoFactoryV1::doProcess(faceinfov1::img_info* image, faceinfov1::FaceInfoParam_t* param,
                                  faceinfov1::FaceInfoDebug_t* debug) {
    if (image == nullptr || param == nullptr || debug == nullptr || mStrategy == nullptr) return;
    mStrategy->doProcess(image, param, debug);
}

// The value holds until it is set again and takes effect in the next doProcess. Mask 3 does not
// read it, and without a strategy it is dropped.
void FaceInfoFactoryV1::setSkinMaskFlag(bool useHybridrawSkinMask) {
    if (mStrategy != nullptr) mStrategy->mUseHybridrawSkinMask = useHybridrawSkinMask;
}
