// The preview pipeline's hand-back calls, recorded per frame.
#include "DIZAlgoPipeline.h"

#include <utility>

#include "HostCoreLog.h"

namespace android {

DIZAlgoPipeline::DIZAlgoPipeline(std::string name) : mName(std::move(name)) {}

DIZAlgoPipeline::~DIZAlgoPipeline() = default;

int DIZAlgoPipeline::deliverBuffer(DIZAlgoNode* node, AlgoPreviewProcessData* frame, int flag) {
    if (frame == nullptr) {
        HOST_LOGE("deliverBuffer: null frame (node %p)", static_cast<void*>(node));
        return -1;
    }
    std::lock_guard<std::mutex> lock(mLock);
    ++mMarks[frame].deliveries;
    mMarks[frame].flag = flag;
    ++mTotalDeliveries;
    HOST_LOGD("deliverBuffer: frame %d node %p flag %d", frame->frameNumber, static_cast<void*>(node), flag);
    return 0;
}

int DIZAlgoPipeline::dropParams(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        HOST_LOGE("dropParams: null frame");
        return -1;
    }
    std::lock_guard<std::mutex> lock(mLock);
    mMarks[frame].dropped = true;
    HOST_LOGD("dropParams: frame %d", frame->frameNumber);
    return 0;
}

std::string DIZAlgoPipeline::getName() { return mName; }

DIZAlgoPipeline::FrameMarks DIZAlgoPipeline::marksOf(const AlgoPreviewProcessData* frame) const {
    std::lock_guard<std::mutex> lock(mLock);
    auto it = mMarks.find(frame);
    return it == mMarks.end() ? FrameMarks{} : it->second;
}

int DIZAlgoPipeline::deliveries(const AlgoPreviewProcessData* frame) const { return marksOf(frame).deliveries; }

int DIZAlgoPipeline::deliveryFlag(const AlgoPreviewProcessData* frame) const { return marksOf(frame).flag; }

bool DIZAlgoPipeline::wasDropped(const AlgoPreviewProcessData* frame) const { return marksOf(frame).dropped; }

int DIZAlgoPipeline::totalDeliveries() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mTotalDeliveries;
}

void DIZAlgoPipeline::forget(const AlgoPreviewProcessData* frame) {
    std::lock_guard<std::mutex> lock(mLock);
    mMarks.erase(frame);
}

}  // namespace android
