// Runs a node over a stream on its command thread and records each frame's fate.
#include "DIZNodeDriver.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "HostCoreLog.h"

namespace android {

namespace {

void* firstBuffer(const std::vector<image_info_t>& list) { return list.empty() ? nullptr : list[0].imageBuffer; }

}  // namespace

const char* frameFateName(DIZFrameFate fate) {
    switch (fate) {
        case DIZFrameFate::Skipped: return "skipped";
        case DIZFrameFate::Refused: return "refused";
        case DIZFrameFate::Forwarded: return "forwarded";
        case DIZFrameFate::Delivered: return "delivered";
        case DIZFrameFate::Exchanged: return "exchanged";
        case DIZFrameFate::Dropped: return "dropped";
    }
    return "?";
}

DIZNodeDriver::DIZNodeDriver(DIZAlgoNode* node, DIZAlgoPipeline* pipeline, int32_t streamWord)
    : mNode(node), mPipeline(pipeline) {
    if (mNode != nullptr) mNode->setStreamWord(streamWord);
}

int DIZNodeDriver::startStream(AlgoPreviewProcessData* frame) {
    if (mNode == nullptr) return -1;
    int rc = 0;
    mNode->getCmdThread().run([&] { rc = mNode->doInit(frame); });
    return rc;
}

DIZNodeFrameRecord DIZNodeDriver::runFrame(AlgoPreviewProcessData* frame) {
    DIZNodeFrameRecord r;
    if (frame != nullptr) r.frameNumber = frame->frameNumber;
    if (mNode == nullptr) return r;
    if (mPipeline != nullptr) mPipeline->forget(frame);
    mNode->setQueueState(1, false);
    mNode->getCmdThread().run([&] {
        r.enabled = mNode->getEnable(frame);
        if (!r.enabled) return;
        r.accepted = mNode->tryProcess(frame);
        if (!r.accepted) return;
        void* in = frame != nullptr ? firstBuffer(frame->inputImages) : nullptr;
        void* out = frame != nullptr ? firstBuffer(frame->outputImages) : nullptr;
        mNode->setQueueState(0, true);
        r.processed = true;
        r.threadId = static_cast<int>(syscall(SYS_gettid));
        r.status = mNode->doProcess(frame);
        mNode->setQueueState(0, false);
        r.exchanged = frame != nullptr && in != out && firstBuffer(frame->inputImages) == out &&
                      firstBuffer(frame->outputImages) == in;
    });
    mNode->setQueueState(0, false);
    if (mPipeline != nullptr) {
        r.deliveries = mPipeline->deliveries(frame);
        r.deliveryFlag = mPipeline->deliveryFlag(frame);
        r.dropped = mPipeline->wasDropped(frame);
    }
    if (!r.enabled) {
        r.fate = DIZFrameFate::Skipped;
    } else if (!r.accepted) {
        r.fate = DIZFrameFate::Refused;
    } else if (r.dropped) {
        r.fate = DIZFrameFate::Dropped;
    } else if (r.deliveries > 0) {
        r.fate = DIZFrameFate::Delivered;
    } else if (r.exchanged) {
        r.fate = DIZFrameFate::Exchanged;
    } else {
        r.fate = DIZFrameFate::Forwarded;
    }
    if (r.deliveries > 1) HOST_LOGE("frame %d delivered %d times", r.frameNumber, r.deliveries);
    mRecords.push_back(r);
    return r;
}

int DIZNodeDriver::cancel(AlgoPreviewProcessData* frame) {
    if (mNode == nullptr) return -1;
    int rc = 0;
    mNode->getCmdThread().run([&] { rc = mNode->doCancel(frame); });
    return rc;
}

int DIZNodeDriver::stopStream(AlgoPreviewProcessData* frame) {
    if (mNode == nullptr) return -1;
    int rc = 0;
    mNode->getCmdThread().run([&] { rc = mNode->doUninit(frame); });
    return rc;
}

}  // namespace android
