// The preview pipeline's late hand-back calls, recorded in order.
#include <utility>

#include "DIZAlgoPipeline.h"
#include "HostCoreLog.h"

namespace android {

int DIZAlgoPipeline::notifyNodeFinish(AlgoPreviewProcessData* frame, std::string nodeName, int flag) {
    if (frame == nullptr) {
        HOST_LOGE("notifyNodeFinish: null frame (node %s)", nodeName.c_str());
        return -1;
    }
    std::lock_guard<std::mutex> lock(mLock);
    mHandBacks.push_back({"notifyNodeFinish", frame, frame->frameNumber, frame->identity, frame->isVideoLastFrame,
                          frame->carryWord, std::move(nodeName), flag});
    HOST_LOGD("notifyNodeFinish: frame %d flag %d", frame->frameNumber, flag);
    return 0;
}

std::vector<DIZAlgoPipeline::HandBack> DIZAlgoPipeline::handBacks() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mHandBacks;
}

void DIZAlgoPipeline::clearHandBacks() {
    std::lock_guard<std::mutex> lock(mLock);
    mHandBacks.clear();
}

}  // namespace android
