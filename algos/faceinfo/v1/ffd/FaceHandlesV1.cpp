/*
 * Runs face detection and skin detection, with each library's set-up moved to a background thread.
 * A handle keeps its own settings record, because the set-up thread reads it after the constructor
 * has returned. initHandle starts the thread, work on the library first joins it through the
 * single slot, and destroyHandle joins it before releasing the library side. Face detection fills
 * the shared TzFaceInfoV1 object, and skin detection reads the face count from it, so faces have
 * to be detected first.
 */
#include "FaceHandlesV1.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "FaceDumpV1.h"
#include "VegaFaceDetect.h"
#include "faceinfo/v0/utils/FaceDebugLog.h"
#include "faceinfo/v1/skindetect/SkinDetectV3.h"

namespace {

constexpr int32_t kDefaultLogLevel = 3;
// Atomic because thread entries can read it while another thread builds or destroys a face handle.
std::atomic<int32_t> sFaceInfoLogLevel{kDefaultLogLevel};

int64_t nowMs() { return android::getPresentTime(); }

// Gives null instead of throwing when memory runs out. The memory-trace entry made here is removed
// again in the base destructor, so the two must stay paired.
faceinfov1::FaceHandleInfo_t* newInfo() {
    auto* info = new (std::nothrow) faceinfov1::FaceHandleInfo_t();
    if (info != nullptr)
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(info, sizeof(*info), __FILE__, __LINE__));
    return info;
}

}  // namespace

int32_t faceInfoLogLevelV1() { return sFaceInfoLogLevel.load(); }

// ---- FaceHandleV1 ----

FaceHandleV1::FaceHandleV1(faceinfov1::FaceHandleInfo_t* info) {
    if (info == nullptr) return;
    logLevel = info->logLevel;
    isParallelMode = info->isParallelMode;
    // A fresh record, not a copy of info: the derived constructors fill in the settings they need.
    // If the allocation fails the pointer stays null and valid() returns false.
    mFaceHandleInfo = newInfo();
}

FaceHandleV1::~FaceHandleV1() {
    // The join comes before the delete because the thread may still be reading the record. The
    // library side is not released here; that is the task of destroyHandle, to be called
    // beforehand.
    mInitThread.join();
    if (mFaceHandleInfo != nullptr) {
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mFaceHandleInfo, __FILE__, __LINE__));
        delete mFaceHandleInfo;
        mFaceHandleInfo = nullptr;
    }
}

FaceHandleV1* FaceHandleV1::threadStart(void* data, const char* name) {
    faceinfo::nameFaceThread(name);
    // Without an object there is no level of its own to log with, hence the shared one.
    if (data == nullptr) FD_LOGE(faceInfoLogLevelV1(), "face detect handle is null, data:%p", data);
    return static_cast<FaceHandleV1*>(data);
}

// ---- FaceDetectHandleV1 ----

FaceDetectHandleV1::FaceDetectHandleV1(faceinfov1::FaceHandleInfo_t* info) : FaceHandleV1(info) {
    if (info == nullptr) {
        FD_LOGE(LOG_LEVEL_ERROR, "faceHandleInfo is NULL, FaceDetectHandleV1 create failed!!!");
        return;
    }
    if (mFaceHandleInfo == nullptr) {
        FD_LOGE(LOG_LEVEL_ERROR, "mFaceHandleInfo is NULL, FaceDetectHandleV1 create failed!!!");
        return;
    }
    mFaceHandleInfo->detectMode = info->detectMode;
    mFaceHandleInfo->detectThreshold = info->detectThreshold;
    mFaceHandleInfo->isGroupPhoto = info->isGroupPhoto;
    sFaceInfoLogLevel = logLevel;
}

FaceDetectHandleV1::~FaceDetectHandleV1() { sFaceInfoLogLevel = kDefaultLogLevel; }

void* FaceDetectHandleV1::initFdHandleThreadCallBack(void* data) {
    FaceHandleV1* h = threadStart(data, "StSnapShotFaceDetactInit");
    // startInitThread passes a FaceHandleV1 pointer, and threadStart casts back to that same type
    // before the downcast here. The set-up status is dropped; after a failed creation,
    // initFaceHandleThread has already logged it.
    if (h != nullptr) h->initFaceHandleThread(static_cast<FaceDetectHandleV1*>(h)->mFaceHandleInfo);
    return nullptr;
}

// A result of 0 says only that the thread was started, not that the library is ready or that its
// set-up succeeded.
int FaceHandleV1::startInitThread(void* (*entry)(void*), const char* failed) {
    FD_LOGD(logLevel, "E");
    if (!mInitThread.start(entry, this)) {
        FD_LOGE(logLevel, "%s", failed);
        return -1;
    }
    FD_LOGD(logLevel, "X");
    return 0;
}

int FaceDetectHandleV1::initHandle() {
    return startInitThread(&FaceDetectHandleV1::initFdHandleThreadCallBack, "St fd init thread create failed!!!");
}

int FaceDetectHandleV1::initFaceHandleThread(faceinfov1::FaceHandleInfo_t* info) {
    if (info == nullptr) {
        FD_LOGE(logLevel, "faceHandleInfo handle is null");
        return -1;
    }
    DIZTraceScope trace("FaceDetctInit");
    const int64_t start = nowMs();
    int status = -1;
    // Creation runs only with both handles at 0, so a live detector is not overwritten and lost; a
    // repeated call then returns -1 and keeps it. A reported success without a detector handle
    // also counts as -1.
    if (mDetectHandle == 0 && mAttributeHandle == 0) {
        status = VEGA_face_create_detector(&mDetectHandle, &mAttributeHandle, info);
        if (status == 0 && mDetectHandle == 0) status = -1;
    }
    // The line tells whether a detector exists: the 64-bit handle under %d would show only its low half.
    if (status != 0)
        FD_LOGE(logLevel, "failed to init VEGA_face_create_detector! ret: %d, FaceDetectHandleV1: %d", status,
                static_cast<int>(mDetectHandle != 0));
    FD_LOGD(logLevel, "Face detect init time = %lld ms", static_cast<long long>(nowMs() - start));
    return status;
}

void FaceDetectHandleV1::destroyHandle() {
    // The set-up thread writes both handles, so they are read only after the join. Zeroing them
    // keeps a second call from destroying the detector twice and lets a new set-up run.
    mInitThread.join();
    if (mDetectHandle != 0) {
        VEGA_face_destroy_detector(mDetectHandle, mAttributeHandle, nullptr);
        mDetectHandle = 0;
        mAttributeHandle = 0;
    }
}

int FaceDetectHandleV1::detect(TzFaceInfoV1* f) {
    // Drawing changes the frame's pixels, so it waits for a successful detection. Callers that
    // need the frame unchanged use detectFaces instead.
    const int status = detectFaces(f);
    if (status == 0) faceinfo::drawDetectionV1(f, logLevel);
    return status;
}

int FaceDetectHandleV1::detectFaces(TzFaceInfoV1* f) {
    if (f == nullptr || !f->valid()) {
        FD_LOGE(logLevel, "faceInfo or its result buffers are missing");
        return -1;
    }
    char version[100] = {};
    VEGA_face_get_version(version);
    FD_LOGD(logLevel, "FFD version :%s", version);
    const faceinfov1::FaceInfoParam_t* param = f->mFaceInfoParamPtr;
    const faceinfov1::FaceInfoDebug_t* debug = f->mFaceInfoDebugPtr;
    faceinfov1::FdConfig config;
    std::memset(&config, 0, sizeof(config));
    // The preview array is borrowed, not copied, and must stay valid during the detection. Without
    // parameters the library gets a count of 0 and a null array.
    mPreFaceInfo = {param != nullptr ? param->preFaceNum : 0, param != nullptr ? param->preFaceArray : nullptr};
    config.mPreFaceInfo = &mPreFaceInfo;
    config.isGroupPhoto = f->isGroupPhoto ? 1 : 0;
    config.forcedDetection = debug != nullptr ? debug->detectExMode : -1;
    FD_LOGD(logLevel, "mPreFaceNum: %d, isGroupPhoto %d, isForcedDetection %d", mPreFaceInfo.mPreFaceNum,
            config.isGroupPhoto, config.forcedDetection);
    // Clearing comes before the detection so that faces from an earlier call are not taken for
    // results of this one if it fails.
    f->clearFaces();
    // The first detection waits for the detector's creation.
    mInitThread.join();
    const int64_t start = nowMs();
    std::memset(f->mAttrResult, 0, static_cast<size_t>(f->mARttrResultSize));
    int status;
    {
        DIZTraceScope trace("face_detect");
        // The int32 attribute slots are handed over as FaceAttrResult records, so the two layouts
        // must agree; the log and drawing code reads them back by slot index.
        status = VEGA_face_detect(mDetectHandle, mAttributeHandle, f->mImageData, &config, f->mFfdResultWithFaceNum,
                                  reinterpret_cast<FaceAttrResult*>(f->mAttrResult));
    }
    if (status != 0) {
        FD_LOGE(logLevel, "failed to run VEGA_face_detect !!!");
        return status;
    }
    FD_LOGD(logLevel, "Face Detect process time = %lld ms", static_cast<long long>(nowMs() - start));
    // config also brings a result back; it was zeroed above, so a field the library leaves alone
    // arrives as 0.
    if (f->mFaceInfoParamPtr != nullptr) f->mFaceInfoParamPtr->detectIndependent = config.isDetectIndependent;
    faceinfo::logAndWriteResultsV1(f, logLevel);
    return 0;
}

// ---- SkinDetectHandleV1 ----

SkinDetectHandleV1::SkinDetectHandleV1(faceinfov1::FaceHandleInfo_t* info) : FaceHandleV1(info) {
    if (info == nullptr) {
        FD_LOGE(LOG_LEVEL_ERROR, "faceHandleInfo is NULL, SkinDetectHandleV1 create failed!!!");
        return;
    }
    // The path is copied into the handle so that the set-up thread does not depend on the caller's
    // string. Null becomes an empty path, and anything beyond 255 characters is cut.
    std::snprintf(mModelPath, sizeof(mModelPath), "%s", info->modelPath != nullptr ? info->modelPath : "");
    if (mFaceHandleInfo != nullptr) mFaceHandleInfo->modelPath = mModelPath;
}

void* SkinDetectHandleV1::initSdHandleThreadCallBack(void* data) {
    FaceHandleV1* h = threadStart(data, "SdInitThread");
    if (h == nullptr) return nullptr;
    DIZTraceScope trace("SdHandleInit");
    h->initFaceHandleThread(static_cast<SkinDetectHandleV1*>(h)->mFaceHandleInfo);
    return nullptr;
}

void* SkinDetectHandleV1::processSdHandleThreadCallBack(void* data) {
    auto* h = static_cast<SkinDetectHandleV1*>(threadStart(data, "SdProcessThread"));
    if (h == nullptr) return nullptr;
    DIZTraceScope trace("SdProcess");
    if (h->mProcessFaceInfo != nullptr) {
        const int64_t start = nowMs();
        android::skinDetectProcessV3(h->mProcessFaceInfo);
        FD_LOGD(h->logLevel, "skin detect process time = %lld ms", static_cast<long long>(nowMs() - start));
    }
    return nullptr;
}

int SkinDetectHandleV1::initHandle() {
    return startInitThread(&SkinDetectHandleV1::initSdHandleThreadCallBack, "skin detect init thread create failed!!!");
}

int SkinDetectHandleV1::initFaceHandleThread(faceinfov1::FaceHandleInfo_t* info) {
    if (info == nullptr) {
        FD_LOGE(logLevel, "faceHandleInfo is NULL!");
        return -1;
    }
    const int64_t start = nowMs();
    const int status = android::skinDetectRegisterV3(info);
    FD_LOGE(logLevel, "skin detect init time = %lld ms", static_cast<long long>(nowMs() - start));
    return status;
}

int SkinDetectHandleV1::detect(TzFaceInfoV1* f) {
    if (f == nullptr) {
        FD_LOGE(logLevel, "faceInfo is NULL!");
        return -1;
    }
    if (f->mFfdResultWithFaceNum == nullptr) {
        FD_LOGE(logLevel, "mFfdResultWithFaceNum is NULL!");
        return -1;
    }
    if (f->mFfdResultWithFaceNum->faceNum == 0) {
        FD_LOGI(logLevel, "faceNum is 0, return");
        // The previous capture's mask must not be published with this one.
        if (f->mSkinMask != nullptr && f->mSkinMask->Y != nullptr)
            std::memset(f->mSkinMask->Y, 0, static_cast<size_t>(640 * 480));
        return 0;
    }
    // Taken before the join, so the logged time includes waiting for registration; detectFaces
    // starts its clock after the join.
    const int64_t start = nowMs();
    mInitThread.join();
    const int status = android::skinDetectProcessV3(f);
    FD_LOGD(logLevel, "skin detect process time = %lld ms", static_cast<long long>(nowMs() - start));
    return status;
}

int SkinDetectHandleV1::detectParallel(TzFaceInfoV1* f) {
    FD_LOGD(logLevel, "E");
    // The join waits for registration and also for an earlier process thread, which may still be
    // reading mProcessFaceInfo.
    mInitThread.join();
    if (f == nullptr) {
        FD_LOGE(logLevel, "faceInfo is NULL!");
        return -1;
    }
    if (f->mFfdResultWithFaceNum == nullptr) {
        FD_LOGE(logLevel, "mFfdResultWithFaceNum is NULL!");
        return -1;
    }
    // Set before the start because the thread reads it at once. The thread goes on using f after
    // this call returns, so f must stay alive until joinThread; the processing status is not
    // passed back.
    mProcessFaceInfo = f;
    if (!mInitThread.start(&SkinDetectHandleV1::processSdHandleThreadCallBack, this)) {
        FD_LOGE(logLevel, "skin detect process thread create failed!!!");
        return -1;
    }
    FD_LOGD(logLevel, "X");
    return 0;
}

void SkinDetectHandleV1::joinAndUnregister() {
    FD_LOGI(logLevel, "E");
    // Joining first keeps the library registered while a thread is still registering or
    // processing. Unregistering follows even when the slot was empty.
    if (mInitThread.join()) FD_LOGI(logLevel, "pthread_join finish");
    android::skinDetectUnregisterV3();
    FD_LOGI(logLevel, "X");
}

void SkinDetectHandleV1::destroyHandle() { joinAndUnregister(); }

void SkinDetectHandleV1::destroyHandleParallel() { joinAndUnregister(); }
