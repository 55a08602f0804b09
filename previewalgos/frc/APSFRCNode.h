// The frame-rate conversion node ("preview_video_frc"): while a video records it keeps the newest
// frames and watches the newest one on a motion-check thread; at video stop a conversion thread
// writes the kept frames to the encoder, the ones around the moment of motion four times over.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "APSFRCEngine.h"
#include "DIZAlgoNode.h"

namespace android {

class DIZTunelo;

class APSFRCNode : public DIZAlgoNode {
public:
    static APSFRCNode* create(DIZNodeCreateInfo* info);
    APSFRCNode();
    ~APSFRCNode() override;

    bool mayHoldInput() override;
    int doInit(AlgoPreviewProcessData* data) override;
    int doProcess(AlgoPreviewProcessData* data) override;
    int doUninit(AlgoPreviewProcessData* data) override;
    int doCancel(AlgoPreviewProcessData* data) override;

    int initialize(DIZNodeCreateInfo* info);
    void destroy(int) {}

    // Copies frame `index` of the record's first input buffer into an encoder buffer obtained for
    // the record; true on success.
    bool fillEncodeBuffer(AlgoPreviewProcessData* record, int index);
    // Interpolates frame `index` of records[0] into the first input buffers of records[1..3].
    int doFRCProcess(AlgoPreviewProcessData* const records[4], int index);
    // A copy of the record whose first input image has a new buffer of the same geometry.
    AlgoPreviewProcessData* doFRCAllocateFrame(AlgoPreviewProcessData* record);
    // Dumps frame `index` of each record's first input image (debugging aid).
    void dumpArrayBuffer(AlgoPreviewProcessData* const* records, int count, int type);
    // Fills an image from frame `index` of locked planes.
    static void createFrcFrame(const DizBufferPlanes& planes, FrcOffscreen* image, int index);

    // The wait of the motion check between passes (30 ms; the simulator and tests shorten it).
    static void setMotionCheckIntervalMs(int ms);

    bool isVideo() const { return m_video; }
    bool running() const { return m_running.load(); }
    bool movingObject() const { return m_isMovingObj.load(); }
    uint32_t motionState() const { return m_motionState.load(); }
    int32_t actionLevel() const { return m_actionLevel; }
    size_t frontSize() const { return m_afrcVideoFrontDataQueue.size(); }
    size_t backSize() const { return m_backQueue.size(); }
    uint64_t frontLimit() const { return m_frontLimit; }
    uint64_t backLimit() const { return m_backLimit; }
    // Blocks until the conversion thread has ended (tests and the simulator).
    void waitConversion();

private:
    int doFRCInit();
    int doLoadLibrary();
    void doUnloadLibrary();
    void doFRCDeInit();
    void endEngine();
    void initEngine(AlgoPreviewProcessData* frame, bool logFrameNum);
    int checkCameraStatus(int32_t* status, AlgoPreviewProcessData* frame);
    int detectMovingObject(AlgoPreviewProcessData* frame, int32_t* result);
    void fillDetectParams(AlgoPreviewProcessData* frame, int sensitivity);
    void motionDetectThreadCreate();
    void doFRCMotionCheck();
    bool motionWait();
    void checkToDropDetectFrame();
    void requestDetectThreadExit();
    void frcThreadCreate();
    void joinConversion();
    void doFRCVideoStop();
    void stopFailed();
    void writeFrame(AlgoPreviewProcessData* record, int index, int64_t start, int64_t step);
    void dropRecord(AlgoPreviewProcessData* record, bool withCarry);
    void sendLastFrame();
    void raisePriority();
    int processVideoFrame(AlgoPreviewProcessData* data);
    int processRing(AlgoPreviewProcessData* data);
    void sendMarker(bool queued);
    uint32_t batchOf(AlgoPreviewProcessData* data) const;
    bool dumpEnabled() const;

    FrcLibrary* m_library = nullptr;
    void* m_algoHandle = nullptr;
    FrcInitRecord m_initRecord = {};
    FrcVersion m_version = {};
    std::atomic<int32_t> m_cameraStatus{-1};
    bool m_video = false;
    std::atomic<bool> m_running{false};
    std::atomic<uint32_t> m_motionState{0};
    std::atomic<bool> m_isMovingObj{false};
    std::atomic<int32_t> m_motionResult{0};
    uint32_t m_frameCounter = 0;
    int32_t m_dropDivisor = 0;
    uint32_t m_batch = 0;
    float m_accelerometer[3] = {};
    int64_t m_carry = 0;
    FrcDetectParams m_detectParams = {};
    std::deque<AlgoPreviewProcessData*> m_afrcVideoFrontDataQueue;
    std::deque<AlgoPreviewProcessData*> m_backQueue;
    AlgoPreviewProcessData* m_detectFrame = nullptr;  // guarded by m_nodeLock
    uint64_t m_emitted = 0;
    uint64_t m_frontLimit = 30;
    uint64_t m_backLimit = 30;
    std::thread m_frcThread;
    std::thread m_motionThread;
    std::mutex m_nodeLock;
    std::condition_variable m_motionWake;
    std::atomic<bool> m_engineInit{false};
    DIZTunelo* m_tunelo = nullptr;
    int32_t m_actionLevel = 0;
};

}  // namespace android
