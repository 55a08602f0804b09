// The host's preview-node base. The host's preview pipeline drives every node through these
// virtual operations, one frame at a time, on the node's own command thread (DIZNodeDriver).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "DIZCmdThread.h"
#include "DIZCommon.h"
#include "dizcommon/DIZNodeCreateInfo.h"
#include "dizcommon/DIZPreviewFaceRecords.h"

namespace android {

class DIZAlgoPipeline;

class DIZAlgoNode {
public:
    // Clears the base's state and starts the node's command thread.
    DIZAlgoNode();
    virtual ~DIZAlgoNode();
    DIZAlgoNode(const DIZAlgoNode&) = delete;
    DIZAlgoNode& operator=(const DIZAlgoNode&) = delete;

    // Slots 2 to 10, in this order. Base answers: false, 0, false, the enable switch, true, 0...
    virtual bool isProcessOnInputMem();
    virtual int getPriority();
    virtual bool mayHoldInput();
    virtual bool getEnable(AlgoPreviewProcessData* frame);
    virtual bool tryProcess(AlgoPreviewProcessData* frame);
    virtual int doInit(AlgoPreviewProcessData* frame);
    virtual int doProcess(AlgoPreviewProcessData* frame);
    virtual int doUninit(AlgoPreviewProcessData* frame);
    virtual int doCancel(AlgoPreviewProcessData* frame);

    // Called once after construction: keeps the record's pipeline and name. 0, or -1 (a null
    // record, or a failure injected with failNextInits).
    int init(DIZNodeCreateInfo* info);

    // Data of a vendor tag (by name, through the frame's tag map) of a metadata block, or null.
    void* getMetaData(camera_metadata* meta, DIZVendorTagMap* tags, const char* name);
    void* getMetaData(camera_metadata* meta, DIZVendorTagMap& tags, const char* name);
    void* getMetaData(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, size_t* count);
    void* getMetaData(camera_metadata* meta, DIZVendorTagMap& tags, const char* name, size_t* count);
    // Writes a vendor tag; 0 on success.
    int setMetaData(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, const void* data, int count);
    int setMetaData(camera_metadata* meta, DIZVendorTagMap& tags, const char* name, const void* data, int count);

    // The node's own switch, read by the base getEnable (true after construction).
    void setEnable(bool enable);
    // Frames waiting for the node, and whether it processes one now.
    int getProcessQueueLength();
    bool isProcessing();
    // Frames that may queue for the node: 1 to 8 (other values are clamped).
    void setProcessQueueMaxLength(int length);
    int getProcessQueueMaxLength() const;
    // Rescales the face rectangles and landmarks of faces from its face-detection space to a
    // preview of width x height and makes that the record's space. 0, or -1 for a bad size.
    int scaleFaceData2PreviewSize(int width, int height, PlatformFaceROIInfo& faces);

    // ---- Host side ----
    DIZAlgoPipeline* getPipeline() const { return mPipeline; }
    DIZCmdThread& getCmdThread() { return mCmdThread; }
    const std::string& getNodeName() const { return mNodeName; }
    // The creation record's stream kind (1 preview, 2 video), kept by init.
    uint32_t getStreamKind() const { return mStreamKind; }
    void setStreamWord(int32_t word) { mStreamWord = word; }
    // Host bookkeeping of the driver.
    void setQueueState(int waiting, bool processing);

    // The next n calls of init fail (tests); n <= 0 cancels.
    static void failNextInits(int n);
    // Nodes constructed and not yet destroyed.
    static int liveNodes();
    // Calls of the base's doInit and doUninit so far, by any node.
    static int baseInits();
    static int baseUninits();

protected:
    DIZAlgoPipeline* mPipeline = nullptr;  // set by init
    int32_t mStreamWord = 0;               // set by the host
    uint32_t mStreamKind = 0;              // set by init
    DIZCmdThread mCmdThread;

private:
    std::string mNodeName;
    std::atomic<bool> mEnable{true};
    std::atomic<int> mQueueMaxLength{8};
    std::atomic<int> mQueueLength{0};
    std::atomic<bool> mProcessing{false};
};

// The host's end of a node it owns: out of the memory trace (where its create entered it), then
// destroyed through its virtual destructor. Null is ignored.
void releaseAlgoNode(DIZAlgoNode* node);

}  // namespace android
