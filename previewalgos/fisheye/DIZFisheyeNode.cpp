// The fisheye preview node: the algorithm object for the preview size and the sensor's active
// array, the warp of NV21 frames in place and the hand-on of every frame.
#include "DIZFisheyeNode.h"

#include <system/camera_metadata.h>

#include <cstring>
#include <new>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"
#include "fisheye/AlgoFisheye.h"

namespace android {

namespace {

constexpr const char* kFisheyeFile = "DIZFisheyeNode.cpp";

}  // namespace

DIZFisheyeNode* DIZFisheyeNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZFisheyeNode>(info, kFisheyeFile, __LINE__, [](DIZFisheyeNode* node, DIZNodeCreateInfo* record) {
        node->initialize(record);
        return 0;
    });
}

DIZFisheyeNode::~DIZFisheyeNode() { releaseAlgorithm(); }

void DIZFisheyeNode::releaseAlgorithm() {
    if (mFisheye == nullptr) return;
    mFisheye->uninit();
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mFisheye, kFisheyeFile, __LINE__));
    delete mFisheye;
    mFisheye = nullptr;
}

bool DIZFisheyeNode::getEnable(AlgoPreviewProcessData* frame) {
    return DIZAlgoNode::getEnable(frame) && param<int>(frame, "fisheye_enable", 0) != 0;
}

int DIZFisheyeNode::doInit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_FISHEYE, "fisheye doInit E");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_FISHEYE, "input pParams is NULL");
        return -22;
    }
    DIZTraceScope trace("DIZ Fisheye doInit");
    void* data = nullptr;
    size_t count = 0;
    if (frame->metadata == nullptr ||
        DIZMetadata::getMetadata(frame->metadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, &data, &count) != 0 ||
        data == nullptr || count < 4) {
        DIZ_LOGE(ALGO_FISHEYE, "GetMetaData 'android.sensor.info.activeArraySize' failed");
        return -1;
    }
    int32_t array[4];
    std::memcpy(array, data, sizeof(array));
    DIZ_LOGI(ALGO_FISHEYE, "sensorWidth,sensorHeight(%d, %d)", array[2], array[3]);
    AutoMemCalculator memory("fishEyeNode");
    releaseAlgorithm();  // a second doInit replaces the object
    mFisheye = new (std::nothrow) AlgoFisheye(PROCESS_ALGO_PREVIEW);
    if (mFisheye != nullptr) {
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(mFisheye, sizeof(AlgoFisheye), kFisheyeFile, __LINE__));
        APSRECT rect;
        rect.left = uint32_t(array[0]);
        rect.top = uint32_t(array[1]);
        rect.width = uint32_t(array[2]);
        rect.height = uint32_t(array[3]);
        mFisheye->init(frame->streamGeometry[0], frame->streamGeometry[1], rect);
    }
    DIZ_LOGI(ALGO_FISHEYE, "fisheye doInit X");
    return 0;
}

int DIZFisheyeNode::doProcess(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("DIZ Fisheye doProcess");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_FISHEYE, "input pParams in NULL");
        return -22;
    }
    AutoTimeCalculater timing("DIZFisheye::doProcess()", 20, 0);
    int status = -1;
    if (!frame->inputImages.empty()) {
        void* buffer = frame->inputImages[0].imageBuffer;
        NodeBufferLock lock(buffer, 0x33);
        if (lock.ok() && lock.planes().format == 17) {
            if (mFisheye != nullptr) {
                AlgoFisheyeProcessParam zero;
                std::memset(&zero, 0, sizeof(zero));
                status = mFisheye->process(&lock.planes(), camDizBufferGetFd(buffer), &zero);
                if (status == -1) DIZ_LOGE(ALGO_FISHEYE, "fisheyeAlgo runProcess failed!");
            }
        } else if (lock.ok()) {
            DIZ_LOGE(ALGO_FISHEYE, "image format need DIZ_BUFFER_FORMAT_NV21");
            status = -22;
        }
    }
    if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
    return status;
}

int DIZFisheyeNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_FISHEYE, "fisheye doUninit E");
    DIZTraceScope trace("DIZ fisheye doUninit");
    DIZAlgoNode::doUninit(frame);
    releaseAlgorithm();
    DIZ_LOGI(ALGO_FISHEYE, "fisheye doUninit X");
    return 0;
}

int DIZFisheyeNode::doCancel(AlgoPreviewProcessData*) { return 0; }

}  // namespace android
