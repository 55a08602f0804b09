// The auto composition node ("preview_auto_composition"): when the application taps the preview,
// the node copies the frame for its worker thread, which runs the auto-focus-crop library and
// leaves a crop rectangle; a later frame publishes it as "composition_app_rect". Frames are never
// held: the frame path only try-locks the worker's data. The library loads on an init thread
// while frames pass unprocessed. Every node has its own worker and hand-over state.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "DIZAlgoNode.h"
#include "DIZRectUtils.h"

namespace android {

struct AutoFocusCropLib;

class DIZAutoCompositionNode : public DIZAlgoNode {
public:
    static DIZAutoCompositionNode* create(DIZNodeCreateInfo* info);
    DIZAutoCompositionNode();
    ~DIZAutoCompositionNode() override;

    bool getEnable(AlgoPreviewProcessData* frame) override;
    bool tryProcess(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override;

    // The worker's routine (one pass per handed-over tap); 0.
    static int doProcessing(DIZAutoCompositionNode* node);

private:
    void initLibrary();
    bool loadLibrary();
    void processingLoop();
    void processPass();
    void handOver(AlgoPreviewProcessData* frame);
    void releaseImage();

    int32_t mInitThreadPriority = 0;
    std::mutex mNodeMutex;
    std::thread mInitThread;
    std::atomic<bool> mInitDone{false};
    bool mSynchronous = false;  // set with the library's load, under mNodeMutex
    bool mInitTried = false;    // a synchronous load ran (once per init)

    AutoFocusCropLib* mLib = nullptr;
    std::atomic<bool> mReady{false};
    std::thread mProcessThread;
    std::atomic<bool> mCompositionOpen{false};
    // Guarded by mDataMutex from here on.
    RectCoordinate_t mResult;
    bool mResultValid = true;
    int32_t mTapX = 0;
    int32_t mTapY = 0;
    int32_t mOrientation = 0;
    uint8_t* mYuvData = nullptr;
    int32_t mYuvWidth = 0;
    int32_t mYuvHeight = 0;
    int64_t mYuvSize = 0;
    int64_t mStartTime = 0;
    int64_t mEndTime = 0;
    std::mutex mDataMutex;
    // The worker's counting wake-up.
    std::mutex mSignalMutex;
    std::condition_variable mSignal;
    int32_t mPending = 0;
};

// The exported creation entry; the same as DIZAutoCompositionNode::create.
DIZAlgoNode* DIZAutoCompositionNodeCreate(DIZNodeCreateInfo* info);

}  // namespace android
