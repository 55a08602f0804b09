// The distortion rectify node: configuration, the enable rule per input entry, the init thread
// that registers the correction engine, the first frame's wait for it, and teardown.
#include "DIZRectifyNode.h"

#include "DIZCmdThread.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZNodeCreate.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"

namespace android {

namespace {
constexpr const char* kRectifyNodeFile = "DIZRectifyNode.cpp";
}

DIZRectifyNode* DIZRectifyNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZRectifyNode>(info, kRectifyNodeFile, __LINE__);
}

DIZRectifyNode::~DIZRectifyNode() {
    // A node torn down without doUninit still joins its thread and releases the libraries.
    if (mInitThread.joinable() || mRectifyLibHandle != nullptr || mDCLibHandle != nullptr || mFrameCopy != nullptr) {
        AlgoPreviewProcessData empty;
        if (mInitThread.joinable()) mInitThread.join();
        rectifyUnregister(&empty);
        releaseInitThread();
    }
}

int32_t DIZRectifyNode::convertToArcsoftOrientation(int32_t degrees) {
    if (degrees >= 46 && degrees <= 135) return 2;
    if (degrees >= 136 && degrees <= 225) return 4;
    if (degrees >= 226 && degrees <= 315) return 3;
    return 1;
}

bool DIZRectifyNode::isNeedRectify(AlgoPreviewProcessData* frame, size_t entryIndex) {
    if (frame == nullptr || entryIndex >= frame->inputImages.size() ||
        mRegisterResult.load(std::memory_order_acquire) == -22)
        return false;
    const int32_t id = frame->logicCameraId;
    switch (frame->inputImages[entryIndex].role) {
        case 0:
            return id != mConfig.satCameraId ||
                   (mSatRectifyEnable != 0 && frame->physicCameraId == mConfig.ultraWideCameraId);
        case 1: return id == mConfig.frontUltraWideCameraId;
        case 2: return id == mConfig.ultraWideCameraId || id == mConfig.satCameraId;
        default: return false;
    }
}

bool DIZRectifyNode::getEnable(AlgoPreviewProcessData* frame) {
    const bool base = DIZAlgoNode::getEnable(frame);
    if (frame == nullptr || frame->inputImages.empty()) return false;
    const int32_t id = frame->logicCameraId;
    if (id != mConfig.ultraWideCameraId && id != mConfig.satCameraId && id != mConfig.frontUltraWideCameraId)
        return false;
    bool candidate = false;
    for (size_t i = 0; i < frame->inputImages.size() && !candidate; ++i) candidate = isNeedRectify(frame, i);
    return candidate && base && mRectifyEnable != 0;
}

int DIZRectifyNode::doInit(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("DIZ Rectify doInit");
    if (!readRectifyConfig(mConfig)) DIZ_LOGE(ALGO_RECTIFY, "get com.tavro.diz.params.rectify failed");
    DIZ_LOGI(ALGO_RECTIFY,
             "rectify satCameraId: %d, ultraWideCameraId: %d, frontUltraWideCameraId:%d caliDataLen: %d, "
             "estimateTime: %d, runTimeMemSize: %d, useArcForPreview: %d",
             mConfig.satCameraId, mConfig.ultraWideCameraId, mConfig.frontUltraWideCameraId, mConfig.caliDataLen,
             mConfig.estimateTime, mConfig.runTimeMemSize, mConfig.useArcForPreview);
    int32_t cores = 0;
    if (glue::jsonFirstInt("com.tavro.diz.rectify.bindCpuCores", &cores) && cores != 255) {
        DIZCmdThread::bindCpuCores(cores);
        DIZ_LOGD(ALGO_RECTIFY, "DIZ rectify bindCpuMask: %d", cores);
    }
    mSatRectifyEnable = 0;
    if (glue::jsonFirstInt("com.tavro.diz.satrectify.enable", &mSatRectifyEnable))
        DIZ_LOGI(ALGO_RECTIFY, "satrectify enable: %d", mSatRectifyEnable);
    else
        DIZ_LOGI(ALGO_RECTIFY, "satrectify enable not set");
    mRectifyEnable = nodeDebugProperty("vendor.diz.rectify.enable", 1);
    if (frame != nullptr && !mInitThread.joinable()) {
        const int32_t id = frame->logicCameraId;
        if (id == mConfig.ultraWideCameraId || id == mConfig.satCameraId || id == mConfig.frontUltraWideCameraId) {
            releaseInitThread();
            mFrameCopy = new AlgoPreviewProcessData(frame);
            DIZMemTrace::nativeMemAdd(
                DIZMemTrace::mapInsert(mFrameCopy, sizeof(AlgoPreviewProcessData), kRectifyNodeFile, __LINE__));
            mInitWaitPending = true;
            mInitThread = std::thread([this] { initThreadRun(); });
        }
    }
    setProcessQueueMaxLength(8);
    return 0;
}

void DIZRectifyNode::initThreadRun() {
    AutoMemCalculator memory("rectifyNode");
    mRegisterResult.store(rectifyRegister(mFrameCopy), std::memory_order_release);
    std::lock_guard<std::mutex> lock(mInitMutex);
    ++mInitDoneCount;
    mInitCond.notify_one();
}

int DIZRectifyNode::doProcess(AlgoPreviewProcessData* frame) {
    DIZ_LOGD(ALGO_RECTIFY, "rectify doprocess");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "input param is NULL");
        return -22;
    }
    if (mInitWaitPending) {
        std::unique_lock<std::mutex> lock(mInitMutex);
        if (mInitDoneCount == 0) DIZ_LOGI(ALGO_RECTIFY, "wait until rectifyRegister done");
        mInitCond.wait(lock, [this] { return mInitDoneCount != 0; });
        --mInitDoneCount;
        mInitWaitPending = false;
    }
    rectifyProcess(frame);
    return 0;
}

void DIZRectifyNode::releaseInitThread() {
    if (mFrameCopy == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mFrameCopy, kRectifyNodeFile, __LINE__));
    delete mFrameCopy;
    mFrameCopy = nullptr;
}

int DIZRectifyNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZAlgoNode::doUninit(frame);
    DIZ_LOGD(ALGO_RECTIFY, "rectify douninit");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "input param is NULL");
        return -22;
    }
    DIZTraceScope trace("DIZ Rectify doUninit");
    if (mInitThread.joinable()) mInitThread.join();
    {
        // A thread that signalled without a frame waiting leaves no count for the next one.
        std::lock_guard<std::mutex> lock(mInitMutex);
        mInitDoneCount = 0;
        mInitWaitPending = false;
    }
    rectifyUnregister(frame);
    releaseInitThread();
    mRegisterResult.store(-1, std::memory_order_release);
    return 0;
}

int DIZRectifyNode::doCancel(AlgoPreviewProcessData*) {
    DIZ_LOGD(ALGO_RECTIFY, "rectify docancel");
    return 0;
}

}  // namespace android
