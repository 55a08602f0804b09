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
    // A node hands back a record it held (its output ran late). 0, or -1 for a null frame. A
    // tracked record with frame number -1 and isVideoLastFrame set (one a node made to end a
    // video) is recorded and then freed.
    virtual int notifyNodeFinish(AlgoPreviewProcessData* frame, std::string nodeName, int flag);
    // A node hands back a record whose output (encoder) buffer it filled. 0, or -1 for a null frame.
    virtual int returnSurfaceOutBuffer(AlgoPreviewProcessData* frame, bool filled, std::string nodeName);
    // A node hands the host a record of its own (a marker standing for a frame). The host keeps
    // it: records it, then frees it through the memory trace. 0, or -1 for a null frame.
    virtual int dataCallBack(AlgoPreviewProcessData* frame, int kind, bool wait);

    // ---- Host side ----
    int deliveries(const AlgoPreviewProcessData* frame) const;
    // The flag of the frame's last deliverBuffer call (0 when none).
    int deliveryFlag(const AlgoPreviewProcessData* frame) const;
    bool wasDropped(const AlgoPreviewProcessData* frame) const;
    int totalDeliveries() const;
    // Forgets what was recorded for the frame (before the record is reused).
    void forget(const AlgoPreviewProcessData* frame);
    // Late hand-backs in call order, with the record's words as they were at the call.
    struct HandBack {
        std::string call;  // "notifyNodeFinish", "returnSurfaceOutBuffer" or "dataCallBack"
        const AlgoPreviewProcessData* frame;
        int32_t frameNumber;
        int64_t identity;
        uint8_t lastFrame;   // isVideoLastFrame
        int64_t carryWord;
        std::string node;
        int flag;            // the flag, the filled word or the kind
        int64_t timestamp = 0;       // outputTimeStamp
        int32_t passedMarker = 0;
        int32_t queuedMarker = 0;
        void* outputBuffer = nullptr;  // of the first output entry
        size_t extraImages = 0;        // entries of the first image vector
    };
    std::vector<HandBack> handBacks() const;
    void clearHandBacks();

private:
    int record(const char* call, AlgoPreviewProcessData* frame, std::string nodeName, int flag);
    struct FrameMarks {
        int deliveries = 0;
        int flag = 0;
        bool dropped = false;
    };
    FrameMarks marksOf(const AlgoPreviewProcessData* frame) const;
    std::string mName;
    mutable std::mutex mLock;
    std::map<const AlgoPreviewProcessData*, FrameMarks> mMarks;
    int mTotalDeliveries = 0;
    std::vector<HandBack> mHandBacks;
};

}  // namespace android
