/*
 * Loads, runs and releases the face, attribute and skin detectors behind the FaceHandle interface.
 * initHandle starts a static thread entry that gets the handle back from its void pointer and
 * calls the virtual initFaceHandleThread; gallery face detection does this on the calling thread
 * instead. The single mSlot of a handle serves both loading and parallel skin processing, so it is
 * joined before the detector is used, restarted or released. Results travel through the shared
 * TzFaceInfo: face detection fills the face array and count that attribute and serial skin
 * detection read afterwards.
 */
#include "FaceHandles.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "VeridFaceDetect.h"
#include "faceinfo/v0/skindetect/SkinDetect.h"
#include "faceinfo/v0/utils/FaceDebugLog.h"
#include "faceinfo/v0/utils/FaceDumpV0.h"

namespace {

constexpr int32_t kDefaultCallbackLevel = 3;
// Kept outside the handles because a thread entry that receives a null pointer has no object to
// take a level from. It is atomic since constructors and destructors write it while init threads
// may read it.
std::atomic<int32_t> gCallbackLevel{kDefaultCallbackLevel};

constexpr const char* kAttrModel = "gasryuv_1.2_wp.model";

int64_t nowMs() { return android::getPresentTime(); }

// Directory and file name are joined without a separator, so modelPath must end in a slash: "/a/"
// gives "/a/gasryuv_1.2_wp.model". A null directory leaves the bare file name, and a result over
// 255 characters is cut and still terminated. Taking the array by reference keeps sizeof at 256
// instead of the size of a pointer.
void modelPathOf(const FaceHandleInfo_t* info, char (&out)[256]) {
    std::snprintf(out, sizeof(out), "%s%s", info != nullptr && info->modelPath != nullptr ? info->modelPath : "",
                  kAttrModel);
}

}  // namespace

int32_t faceHandleCallbackLevel() { return gCallbackLevel.load(); }

// ---- FaceHandle ----

FaceHandle::FaceHandle(FaceHandleInfo_t* info) : mDebugLevel(info != nullptr ? info->debugLevel : 0) {
    // The derived constructors fill in the fields their detector needs. If the allocation fails,
    // the face and skin init methods receive null and return -1, while the attribute one works
    // from mModelPath and does not need the record.
    mFaceHandleInfo = new (std::nothrow) FaceHandleInfo_t();
    if (mFaceHandleInfo != nullptr)
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(mFaceHandleInfo, sizeof(FaceHandleInfo_t), __FILE__, __LINE__));
}

FaceHandle::~FaceHandle() {
    // The init thread is handed mFaceHandleInfo, so it has to end before the record is freed. The
    // SDK detector is not released here; the owner calls destroyHandle first, while the derived
    // object still exists.
    joinThread();
    if (mFaceHandleInfo != nullptr) {
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mFaceHandleInfo, __FILE__, __LINE__));
        delete mFaceHandleInfo;
        mFaceHandleInfo = nullptr;
    }
}

void FaceHandle::joinThread() { mSlot.join(); }

FaceHandle* FaceHandle::threadStart(void* data, const char* name) {
    faceinfo::nameFaceThread(name);
    if (data == nullptr) FD_LOGE(faceHandleCallbackLevel(), "face detect handle is null, data:%p", data);
    // startThread passes its this pointer as a FaceHandle*, so the void pointer must be cast back
    // to that same type before any downcast.
    return static_cast<FaceHandle*>(data);
}

bool FaceHandle::startThread(void* (*entry)(void*)) { return mSlot.start(entry, this); }

// ---- FaceDetectHandle ----

FaceDetectHandle::FaceDetectHandle(FaceHandleInfo_t* info) : FaceHandle(info) {
    if (info != nullptr && mFaceHandleInfo != nullptr) {
        mFaceHandleInfo->FdSelect = info->FdSelect;
        mFaceHandleInfo->fdConfidence = info->fdConfidence;
        mFaceHandleInfo->isGroupPhoto = info->isGroupPhoto;
        mFaceHandleInfo->isGallery = info->isGallery;
    }
    // This level is shared by the whole process: the handle built last sets it, and destroying a
    // face-detect handle puts it back to 3.
    gCallbackLevel = mDebugLevel;
}

FaceDetectHandle::~FaceDetectHandle() { gCallbackLevel = kDefaultCallbackLevel; }

void* FaceDetectHandle::initFdHandleThreadCallBack(void* data) {
    // The virtual call in initWithOwnRecord lets FaceDetectNewHandle share this entry and still
    // run its own initFaceHandleThread.
    if (FaceHandle* h = threadStart(data, "StSnapShotFaceDetactInit")) h->initWithOwnRecord();
    return nullptr;
}

int FaceDetectHandle::initHandle() {
    // The gallery path leaves the slot empty, so detect has no thread to wait for. Its 0 says that
    // the attempt has ended; hasDetector() tells whether a detector came out of it.
    if (mFaceHandleInfo != nullptr && mFaceHandleInfo->isGallery == 1) {
        FD_LOG(faceHandleCallbackLevel(), LOG_LEVEL_DEBUG, "initFdHandleThreadCallBack E, data = %p",
               static_cast<void*>(this));
        initFaceHandleThread(mFaceHandleInfo);
        FD_LOG(faceHandleCallbackLevel(), LOG_LEVEL_DEBUG, "initFdHandleThreadCallBack X");
        return 0;
    }
    if (!startThread(&FaceDetectHandle::initFdHandleThreadCallBack)) {
        FD_LOGE(mDebugLevel, "St fd init thread create failed!!!");
        return -1;
    }
    return 0;
}

int FaceDetectHandle::initDetector(FaceHandleInfo_t* info, bool logAsNew) {
    if (info == nullptr) return -1;
    const int64_t start = nowMs();
    // An existing detector is kept, so a repeated init creates no second one and returns 0. The
    // return value follows the pointer, and logAsNew changes nothing but the log line.
    if (mFaceHandle == nullptr) {
        const int status = VERID_face_create_detector(&mFaceHandle, info);
        if (status != 0 || mFaceHandle == nullptr)
            FD_LOGE(mDebugLevel, "failed to init VERID_face_create_detector!!!, %d, %p\n", status, mFaceHandle);
    }
    if (logAsNew)
        FD_LOGE(mDebugLevel, "Face detect init time = %lld ms", static_cast<long long>(nowMs() - start));
    else
        FD_LOGD(mDebugLevel, "initFaceHandleThread X, Face detect init time = %lld ms",
                static_cast<long long>(nowMs() - start));
    return mFaceHandle != nullptr ? 0 : -1;
}

int FaceDetectHandle::initFaceHandleThread(FaceHandleInfo_t* info) { return initDetector(info, false); }

void FaceDetectHandle::destroyHandle() {
    joinThread();
    if (mFaceHandle != nullptr) {
        VERID_face_destroy_detector(mFaceHandle, nullptr);
        // Clearing the pointer makes a second destroyHandle do nothing, and hasDetector() then
        // reports false.
        mFaceHandle = nullptr;
    }
}

int FaceDetectHandle::detect(TzFaceInfo* f) {
    if (f == nullptr || f->mFfdResult == nullptr || f->mFfdResultWithFaceNum == nullptr) return -1;
    // Faces of the previous capture must not survive into this one. The size is in bytes, and the
    // count is reset together with the array so that a failed detection leaves no stale faces to
    // the later stages.
    std::memset(f->mFfdResult, 0, static_cast<size_t>(f->mFfdResultSize));
    *f->mFfdResultWithFaceNum = {0, 0, f->mFfdResult};
    // mFaceHandle is written by the init thread, so it may be read only after this join. Clearing
    // the results above can come earlier because loading does not touch them.
    joinThread();
    fd_config_t config{};
    config.detectSetting = 3;
    config.minFaceSizePercent = 5;
    return runDetection(f, &config, false);
}

int FaceDetectHandle::runDetection(TzFaceInfo* f, fd_config_t* config, bool withPreviewFaces) {
    const int64_t start = nowMs();
    int status;
    {
        // The inner block ends the trace right after the SDK call, which keeps the text output
        // below out of the measured section.
        DIZTraceScope trace(withPreviewFaces ? "veridFaceDetectNew" : "face_detect");
        status = faceinfo::veridFaceDetect(mFaceHandle, f->mImageData, config, f->mFfdResultWithFaceNum,
                                           kFaceInfoMaxFaces, withPreviewFaces);
    }
    // On failure the status goes back to the caller and no detection text is written.
    if (status != 0) {
        FD_LOGE(mDebugLevel, "failed to run VERID_face_detect !!!\n");
        return status;
    }
    FD_LOGD(mDebugLevel, "Face Detect process time = %lld ms", static_cast<long long>(nowMs() - start));
    faceinfo::writeDetectionTextV0(f);
    return 0;
}

// ---- FaceDetectNewHandle ----

FaceDetectNewHandle::FaceDetectNewHandle(FaceHandleInfo_t* info) : FaceDetectHandle(info) {}

int FaceDetectNewHandle::initFaceHandleThread(FaceHandleInfo_t* info) {
    // The trace object lives until the return expression has been evaluated, so it covers the
    // whole detector creation.
    DIZTraceScope trace("FaceDetctInit");
    return initDetector(info, true);
}

int FaceDetectNewHandle::detect(TzFaceInfo* f) {
    if (f == nullptr || f->mFfdResult == nullptr || f->mFfdResultWithFaceNum == nullptr) return -1;
    // Waits for loading to finish, since the mode and main-face calls below already use
    // mFaceHandle.
    joinThread();
    const FaceInfoParam_t* param = f->mFaceInfoParamPtr;
    mPreFaceNum = param != nullptr ? param->preFaceNum : 0;
    mPreFaceArray = param != nullptr ? param->preFaceArray : nullptr;
    // The block is a member and config points to it, so it stays valid throughout the detection
    // call. The face array inside is borrowed from the parameters and must remain alive until
    // detect returns. Without parameters the block holds a count of 0 and a null array.
    mPreFaceBlock = {mPreFaceNum, 0, mPreFaceArray};
    fd_config_t config{};
    // Group photos use the pair 30 and 1; other frames use 3 and 5, the same values as the older
    // detector.
    const bool group = f->mIsGroupPhoto != 0;
    config.detectSetting = group ? 30 : 3;
    config.minFaceSizePercent = group ? 1 : 5;
    config.preFaceBlock = &mPreFaceBlock;
    config.groupPhotoFlag = group ? 1 : 0;
    FD_LOGD(mDebugLevel, "mPreFaceNum: %d, mPreFaceArray:%p \n", mPreFaceNum, static_cast<void*>(mPreFaceArray));

    // A missing debug record gives -1. Values 0 to 2 pass unchanged and others become 1, so -1 and
    // 3 both end as mode 1, while the log shows the raw value beside the one used.
    const int32_t raw = f->mFaceInfoDebugPtr != nullptr ? f->mFaceInfoDebugPtr->detectExMode : -1;
    const int32_t mode = raw >= 0 && raw <= 2 ? raw : 1;
    int status = VERID_face_detect_ex_set_mode(mFaceHandle, mode);
    FD_LOGI(mDebugLevel, "Set face_detect_ex mode: %d, Debug: %d, Result: %d!!!", mode, raw, status);
    // The three weights add up to 1 (0.1 + 0.8 + 0.1).
    FaceMainfaceConfig mainface{1, 0.1f, 0.8f, 0.1f};
    // Like the mode call above, a failure here is logged and detection goes on; status is reused,
    // so neither result reaches the caller.
    status = VERID_face_detect_set_mainface_config(mFaceHandle, &mainface);
    FD_LOGI(mDebugLevel,
            "Set mainface_config: %d, rect_area_weight: %f, center_distance_weight %f, detect_score_weight: %f, "
            "Result: %d ",
            mainface.enabled, static_cast<double>(mainface.rect_area_weight),
            static_cast<double>(mainface.center_distance_weight), static_cast<double>(mainface.detect_score_weight),
            status);

    // Old faces are cleared just before the run, after the detector has been configured.
    std::memset(f->mFfdResult, 0, static_cast<size_t>(f->mFfdResultSize));
    FD_LOGE(mDebugLevel, "faceInfo->mFfdResultSize = %d", f->mFfdResultSize);
    *f->mFfdResultWithFaceNum = {0, 0, f->mFfdResult};
    return runDetection(f, &config, true);
}

// ---- FaceAttrHandle ----

FaceAttrHandle::FaceAttrHandle(FaceHandleInfo_t* info) : FaceHandle(info) {
    modelPathOf(info, mModelPath);
    // The record points into this object's own array, so the caller's path string need not outlive
    // the constructor. The array must keep its address, which is one reason the handle cannot be
    // copied.
    if (mFaceHandleInfo != nullptr) mFaceHandleInfo->modelPath = mModelPath;
}

void* FaceAttrHandle::initAttrHandleThreadCallBack(void* data) {
    if (FaceHandle* h = threadStart(data, "StSnapShotFaceAttrInitThread")) h->initWithOwnRecord();
    return nullptr;
}

int FaceAttrHandle::initHandle() {
    if (!startThread(&FaceAttrHandle::initAttrHandleThreadCallBack)) {
        FD_LOGE(mDebugLevel, "St attr init thread create failed!!!");
        return -1;
    }
    return 0;
}

int FaceAttrHandle::initFaceHandleThread(FaceHandleInfo_t* info) {
    (void)info;
    DIZTraceScope trace("FaceAttrInit");
    const int64_t start = nowMs();
    FD_LOGD(mDebugLevel, "mModelPath:%s", mModelPath);
    if (mFaceHandle == nullptr) {
        const int status = VERID_face_create_attribute_detector(&mFaceHandle, mModelPath);
        if (status != 0 || mFaceHandle == nullptr)
            FD_LOGE(mDebugLevel, "failed to init VERID_face_create_attribute_detector!!!, %d, %p\n", status,
                    mFaceHandle);
    }
    FD_LOGE(mDebugLevel, "Face Attr init time = %lld ms", static_cast<long long>(nowMs() - start));
    return mFaceHandle != nullptr ? 0 : -1;
}

void FaceAttrHandle::destroyHandle() {
    joinThread();
    if (mFaceHandle != nullptr) {
        VERID_face_destroy_attribute_detector(mFaceHandle);
        mFaceHandle = nullptr;
    }
}

int FaceAttrHandle::detect(TzFaceInfo* f) {
    const int64_t start = nowMs();
    // The join must precede the null test; otherwise a detector that is still loading would be
    // taken for one that failed.
    joinThread();
    if (mFaceHandle == nullptr) {
        FD_LOGE(mDebugLevel, "attr_handle create failed!!!");
        return -1;
    }
    if (f == nullptr || f->mAttrResult == nullptr || f->mFfdResultWithFaceNum == nullptr || f->mFfdResult == nullptr)
        return -1;
    // The whole buffer is cleared, so records past the last detected face read as zeros.
    std::memset(f->mAttrResult, 0, static_cast<size_t>(f->mARttrResultSize));
    FD_LOGE(mDebugLevel, "faceInfo->mARttrResultSize = %d", f->mARttrResultSize);
    int32_t out[kFaceAttrSlots];
    int32_t faces = f->mFfdResultWithFaceNum->faceNum;
    // The count is limited to the maximum that was given to the detection call, which bounds the
    // index into both the face and the attribute arrays.
    if (faces > kFaceInfoMaxFaces) faces = kFaceInfoMaxFaces;
    const img_info* frame = f->mImageData;
    for (int32_t i = 0; i < faces; ++i) {
        const FfdFace& face = f->mFfdResult[i];
        const int32_t w = face.right - face.left;
        const int32_t h = face.bottom - face.top;
        // Logs how many times the face fits into the frame: a 4000 wide frame and a 400 wide face
        // give 10. A zero width or height or a missing frame gives 0 instead of a division by
        // zero.
        FD_LOGD(mDebugLevel, "Face[%d] scale = [%d %d]", i, w != 0 && frame != nullptr ? frame->width / w : 0,
                h != 0 && frame != nullptr ? frame->height / h : 0);
        // Each face starts from a cleared record: a failing face gets zeros, not its neighbour's values.
        std::memset(out, 0, sizeof(out));
        {
            DIZTraceScope trace("attribute_detect");
            VERID_face_attribute_detect(mFaceHandle, f->mImageData, &f->mFfdResult[i], out);
        }
        FD_LOGD(mDebugLevel, "[%d]G%dA%dL%dT%dY%dB%dW%dB%d", i, out[kAttrGender], out[kAttrAge], out[kAttrSkinLuma],
                out[kAttrSkinType], out[kAttrYellow], out[kAttrBlack], out[kAttrWhite], out[kAttrBrown]);
        // Records lie back to back, kFaceAttrSlots integers apiece, so face 2 starts at 2 *
        // kFaceAttrSlots.
        int32_t* record = f->mAttrResult + i * kFaceAttrSlots;
        // Ten slots are copied at the same index they have in out. Whatever else the SDK writes to
        // out is dropped, and those slots of the record stay zero.
        for (int slot : {kAttrAge, kAttrGender, kAttrSkinLuma, kAttrSkinType, kAttrSkinU, kAttrSkinV, kAttrYellow,
                         kAttrBlack, kAttrWhite, kAttrBrown})
            record[slot] = out[slot];
    }
    // Runs once after the loop, also when there were no faces; that case still returns 0.
    faceinfo::writeAttributeTextV0(f);
    FD_LOGD(mDebugLevel, "faceAttrResult:%p", static_cast<void*>(f->mAttrResult));
    FD_LOGD(mDebugLevel, "Attribute detect process time = %lld ms", static_cast<long long>(nowMs() - start));
    return 0;
}

// ---- SkinDetectHandle ----

SkinDetectHandle::SkinDetectHandle(FaceHandleInfo_t* info) : FaceHandle(info) {
    modelPathOf(info, mModelPath);
    // As in FaceAttrHandle, the record refers to the member array and not to the caller's string.
    if (mFaceHandleInfo != nullptr) mFaceHandleInfo->modelPath = mModelPath;
}

void* SkinDetectHandle::initSdHandleThreadCallBack(void* data) {
    FaceHandle* h = threadStart(data, "SdInitThread");
    if (h == nullptr) return nullptr;
    DIZTraceScope trace("SdHandleInit");
    h->initWithOwnRecord();
    return nullptr;
}

void* SkinDetectHandle::processSdHandleThreadCallBack(void* data) {
    // The downcast is valid because detect_parallel, which starts this entry, runs on a
    // SkinDetectHandle.
    auto* handle = static_cast<SkinDetectHandle*>(threadStart(data, "SdProcessThread"));
    if (handle == nullptr) return nullptr;
    DIZTraceScope trace("SdProcess");
    const int64_t start = nowMs();
    // The status is not passed on: the thread returns null, so the caller learns that processing
    // has ended but not how.
    android::skinDetectProcess(handle->mRunning);
    FD_LOGD(handle->mDebugLevel, "skin detect process time = %lld ms", static_cast<long long>(nowMs() - start));
    return nullptr;
}

int SkinDetectHandle::initHandle() {
    if (!startThread(&SkinDetectHandle::initSdHandleThreadCallBack)) {
        FD_LOGE(mDebugLevel, "skin detect init thread create failed!!!");
        return -1;
    }
    return 0;
}

int SkinDetectHandle::initFaceHandleThread(FaceHandleInfo_t* info) {
    if (info == nullptr) {
        FD_LOGE(mDebugLevel, "faceHandleInfo is NULL!");
        return -1;
    }
    const int64_t start = nowMs();
    // The skin detector is reached through functions that take no handle, so mFaceHandle stays
    // null and hasDetector() is false for this class even after a successful registration.
    const int status = android::skinDetectRegister(info);
    FD_LOGE(mDebugLevel, "skin detect init time = %lld ms", static_cast<long long>(nowMs() - start));
    return status;
}

int SkinDetectHandle::detect(TzFaceInfo* f) {
    if (f == nullptr) {
        FD_LOGE(mDebugLevel, "faceInfo is NULL!");
        return -1;
    }
    if (f->mFfdResultWithFaceNum == nullptr) {
        FD_LOGE(mDebugLevel, "mFfdResultWithFaceNum is NULL!");
        return -1;
    }
    // Without faces this returns success before the join, so the init thread may still be running;
    // a later detect or destroyHandle waits for it.
    if (f->mFfdResultWithFaceNum->faceNum == 0) {
        FD_LOGI(mDebugLevel, "faceNum is 0, return");
        return 0;
    }
    const int64_t start = nowMs();
    joinThread();
    const int status = android::skinDetectProcess(f);
    FD_LOGD(mDebugLevel, "skin detect process time = %lld ms", static_cast<long long>(nowMs() - start));
    return status;
}

int SkinDetectHandle::detect_parallel(TzFaceInfo* f) {
    // The slot may still hold the init thread or the previous processing thread. Waiting here,
    // ahead of the argument checks, makes sure that registration has finished and that the slot is
    // free again.
    joinThread();
    if (f == nullptr) {
        FD_LOGE(mDebugLevel, "faceInfo is NULL!");
        return -1;
    }
    // Only the pointer is checked, not the face count: in the parallel strategy face detection
    // runs after this call, so the count does not yet describe the current frame.
    if (f->mFfdResultWithFaceNum == nullptr) {
        FD_LOGE(mDebugLevel, "mFfdResultWithFaceNum is NULL!");
        return -1;
    }
    // Must be set before the thread starts, because the thread takes its object from here. That
    // object has to stay alive until the slot is joined.
    mRunning = f;
    if (!startThread(&SkinDetectHandle::processSdHandleThreadCallBack)) {
        FD_LOGE(mDebugLevel, "skin detect process thread create failed!!!");
        return -1;
    }
    return 0;
}

void SkinDetectHandle::joinAndUnregister() {
    FD_LOGI(mDebugLevel, "E");
    // Unregistering must wait for the slot, since the pending thread may be inside
    // skinDetectRegister or skinDetectProcess.
    if (mSlot.join()) FD_LOGI(mDebugLevel, "pthread_join finish");
    android::skinDetectUnregister();
    FD_LOGI(mDebugLevel, "X");
}

void SkinDetectHandle::destroyHandle() { joinAndUnregister(); }

void SkinDetectHandle::destroyHandle_parallel() { joinAndUnregister(); }
