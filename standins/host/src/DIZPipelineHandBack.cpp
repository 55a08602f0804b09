// The preview pipeline's late hand-back calls, recorded in order.
#include <utility>

#include "DIZAlgoPipeline.h"
#include "DIZMemTrace.h"
#include "HostCoreLog.h"

namespace android {

// Copies the frame's fields into the entry, so the record stays readable once the frame is gone.
// The frame pointer is stored too, but dataCallBack deletes its frame, so treat that pointer as an
// address to compare.
int DIZAlgoPipeline::record(const char* call, AlgoPreviewProcessData* frame, std::string nodeName, int flag) {
    if (frame == nullptr) {
        HOST_LOGE("%s: null frame (node %s)", call, nodeName.c_str());
        return -1;
    }
    HandBack h{call, frame, frame->frameNumber, frame->identity, frame->isVideoLastFrame, frame->carryWord,
               std::move(nodeName), flag};
    h.timestamp = frame->outputTimeStamp;
    h.passedMarker = frame->passedFrameMarker;
    h.queuedMarker = frame->queuedFrameMarker;
    // A frame without output images is recorded with a null buffer, as element 0 would not exist.
    h.outputBuffer = frame->outputImages.empty() ? nullptr : frame->outputImages[0].imageBuffer;
    h.extraImages = frame->extraImages.size();
    std::lock_guard<std::mutex> lock(mLock);
    // Recording under the lock gives calls from several threads one definite order.
    mHandBacks.push_back(std::move(h));
    HOST_LOGD("%s: frame %d flag %d", call, frame->frameNumber, flag);
    return 0;
}

int DIZAlgoPipeline::notifyNodeFinish(AlgoPreviewProcessData* frame, std::string nodeName, int flag) {
    const int rc = record("notifyNodeFinish", frame, std::move(nodeName), flag);
    // A record the node made itself to end a video (no frame number) belongs to the host now.
    if (rc == 0 && frame->frameNumber == -1 && frame->isVideoLastFrame != 0 &&
        DIZMemTrace::isAllocated(frame, DIZMemTrace::Kind::Object))
        dizrec::deleteTracked(frame, 0);
    return rc;
}

int DIZAlgoPipeline::returnSurfaceOutBuffer(AlgoPreviewProcessData* frame, bool filled, std::string nodeName) {
    return record("returnSurfaceOutBuffer", frame, std::move(nodeName), filled ? 1 : 0);
}

int DIZAlgoPipeline::dataCallBack(AlgoPreviewProcessData* frame, int kind, bool wait) {
    // This call has no node name, so an empty one is stored, and kind takes the flag's place.
    const int rc = record("dataCallBack", frame, std::string(), kind);
    (void)wait;
    // Must follow record, which reads the frame. A nonzero result means the frame was null, so
    // there is nothing to delete.
    if (rc == 0) dizrec::deleteTracked(frame, 0);
    return rc;
}

std::vector<DIZAlgoPipeline::HandBack> DIZAlgoPipeline::handBacks() const {
    std::lock_guard<std::mutex> lock(mLock);
    // Returns a copy, which the caller can walk without the lock.
    return mHandBacks;
}

void DIZAlgoPipeline::clearHandBacks() {
    std::lock_guard<std::mutex> lock(mLock);
    mHandBacks.clear();
}

}  // namespace android
