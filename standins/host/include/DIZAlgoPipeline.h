// The host's preview pipeline as the nodes see it: a node hands a frame on with deliverBuffer or
// discards its parameters with dropParams. The pipeline records both per frame for the driver.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "DIZCommon.h"

namespace android {

class DIZAlgoNode;

class DIZAlgoPipeline {
public:
    explicit DIZAlgoPipeline(std::string name = "pipeline_preview");
    virtual ~DIZAlgoPipeline();

    // The node hands the frame on itself (before or after its own work on it). 0, or -1 for a
    // null frame.
    virtual int deliverBuffer(DIZAlgoNode* node, AlgoPreviewProcessData* frame, int flag);
    // Discards the frame's parameters: the frame goes no further. 0, or -1 for a null frame.
    virtual int dropParams(AlgoPreviewProcessData* frame);
    // "pipeline_capture" for the capture pipeline.
    virtual std::string getName();
    // A node hands back a record it held (its output ran late). 0, or -1 for a null frame.
    virtual int notifyNodeFinish(AlgoPreviewProcessData* frame, std::string nodeName, int flag);

    // ---- Host side ----
    int deliveries(const AlgoPreviewProcessData* frame) const;
    bool wasDropped(const AlgoPreviewProcessData* frame) const;
    int totalDeliveries() const;
    // Forgets what was recorded for the frame (before the record is reused).
    void forget(const AlgoPreviewProcessData* frame);
    // Late hand-backs in call order, with the record's words as they were at the call.
    struct HandBack {
        std::string call;  // "notifyNodeFinish"
        const AlgoPreviewProcessData* frame;
        int32_t frameNumber;
        int64_t identity;
        uint8_t lastFrame;   // isVideoLastFrame
        int64_t carryWord;
        std::string node;
        int flag;
    };
    std::vector<HandBack> handBacks() const;
    void clearHandBacks();

private:
    struct FrameMarks {
        int deliveries = 0;
        bool dropped = false;
    };
    std::string mName;
    mutable std::mutex mLock;
    std::map<const AlgoPreviewProcessData*, FrameMarks> mMarks;
    int mTotalDeliveries = 0;
    std::vector<HandBack> mHandBacks;
};

}  // namespace android
