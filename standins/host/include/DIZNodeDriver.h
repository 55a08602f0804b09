// The host's node driver: how the preview pipeline runs one node over a stream. Per stream
// doInit; per frame getEnable, tryProcess and doProcess, each on the node's command thread; then
// the host forwards the frame unless the node delivered it, exchanged its first input and output
// entries or dropped it; doUninit at the stream's end. A second stream may follow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DIZAlgoNode.h"
#include "DIZAlgoPipeline.h"

namespace android {

enum class DIZFrameFate {
    Skipped,    // getEnable answered false: the frame passed the node
    Refused,    // tryProcess answered false: the frame passed the node
    Forwarded,  // doProcess returned; the host forwarded the frame
    Delivered,  // the node called deliverBuffer
    Exchanged,  // the node exchanged the first input and output entries; the input went on
    Dropped,    // the node dropped the frame's parameters
};
const char* frameFateName(DIZFrameFate fate);

struct DIZNodeFrameRecord {
    int32_t frameNumber = 0;
    bool enabled = false;
    bool accepted = false;
    bool processed = false;
    int status = 0;      // doProcess's answer (0 when it did not run)
    int deliveries = 0;  // deliverBuffer calls for the frame
    int deliveryFlag = 0;  // the last call's flag
    bool dropped = false;
    bool exchanged = false;
    DIZFrameFate fate = DIZFrameFate::Skipped;
    int threadId = 0;    // the thread doProcess ran on
};

class DIZNodeDriver {
public:
    // The node must have been made with this pipeline. streamWord is the base's stream word.
    DIZNodeDriver(DIZAlgoNode* node, DIZAlgoPipeline* pipeline, int32_t streamWord = 1);

    // doInit on the node's thread; its answer.
    int startStream(AlgoPreviewProcessData* frame);
    // One frame through the node; the record is also kept in records().
    DIZNodeFrameRecord runFrame(AlgoPreviewProcessData* frame);
    // doCancel / doUninit on the node's thread; their answers.
    int cancel(AlgoPreviewProcessData* frame);
    int stopStream(AlgoPreviewProcessData* frame);

    const std::vector<DIZNodeFrameRecord>& records() const { return mRecords; }

private:
    DIZAlgoNode* mNode;
    DIZAlgoPipeline* mPipeline;
    std::vector<DIZNodeFrameRecord> mRecords;
};

}  // namespace android
