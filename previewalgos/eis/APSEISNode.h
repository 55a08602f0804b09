// The EIS node ("preview_eis", "preview_video_eis"): stabilises preview frames at once and video
// frames with the engine's look-ahead, handing each video record on carrying the frame N
// frames older; a null cancel flushes the held frames on a thread of its own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "APSEISEngine.h"
#include "DIZAlgoNode.h"

namespace android {

class APSEISNode : public DIZAlgoNode {
public:
    static APSEISNode* create(DIZNodeCreateInfo* info);
    APSEISNode() = default;
    ~APSEISNode() override;

    int doInit(AlgoPreviewProcessData* data) override;
    int doProcess(AlgoPreviewProcessData* data) override;
    int doUninit(AlgoPreviewProcessData* data) override;
    int doCancel(AlgoPreviewProcessData* data) override;

    int initialize(DIZNodeCreateInfo* info);
    // Starts the flush when frames are held.
    void eisEngineDeferThreadCreate();
    void destroy(bool) {}
    void getEISAlgoMetaData(AlgoPreviewProcessData*) {}

    // Exchanges the members that travel with a frame's content between two records; the first
    // output entries too when swapOutput. False (nothing exchanged) when a record lacks an entry
    // the exchange needs.
    static bool swapAlgoPreviewProcessData(AlgoPreviewProcessData* current, AlgoPreviewProcessData* held,
                                           bool swapOutput);

    bool isVideo() const { return m_video; }
    uint64_t queueCount() const { return m_queueCount; }

private:
    int loadLibrary();
    void releaseLibrary();
    int frameStep(AlgoPreviewProcessData* data);
    // One engine call over the locked input and output buffers (either may be null).
    void engineProcess(const image_info_t* input, int64_t inputFrameId, const image_info_t* output,
                       int64_t frameNumber, bool recording);
    bool askOutputBuffer(AlgoPreviewProcessData* held);
    void startFlush();
    void doProcessVideoStop();

    void* m_libHandle = nullptr;
    std::shared_ptr<SatEisEngine> m_engine;
    bool m_video = false;
    uint64_t m_queueCount = 0;
    uint64_t m_processedFrame = 0;  // guarded by m_queueLock
    std::deque<AlgoPreviewProcessData*> m_held;
    std::mutex m_queueLock;
    SatEisProcessRecord m_record;   // reused for every engine call, under m_queueLock
    uint8_t m_inputSide[kSatEisInputSide] = {};
    uint8_t m_outputSide[kSatEisOutputSide] = {};

    std::thread m_flushThread;
    std::mutex m_flushStartLock;
    std::condition_variable m_flushStarted;
    bool m_flushHasLock = false;
};

}  // namespace android
