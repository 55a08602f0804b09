// The AI horizon rectify node ("preview_ai_rectify"): feeds the gravity reading and the frame to
// the horizon-line correction library and publishes the level crop's corners as
// "ai_rectify_rect". The library is loaded on an init thread; the node is enabled only after it
// registered.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "APSAIRectifyRecords.h"
#include "DIZAlgoNode.h"
#include "ArcRectifyRecords.h"

namespace android {

struct AIRectifyOps {
    void* library;
    void* engine;
    long (*init)(void** engine, int mode);
    long (*uninit)(void** engine);
    long (*process)(void* engine, archlc::Offscreen* src, archlc::Meta* meta, archlc::Offscreen* dst, archlc::Result* crop);
    long (*setSensorData)(void* engine, archlc::SensorData* data);
    void* setCallback;
    const void* (*getVersion)();
};

class APSAIRectifyNode : public DIZAlgoNode {
public:
    static APSAIRectifyNode* create(DIZNodeCreateInfo* info);
    static void destroy(int) {}
    APSAIRectifyNode() = default;
    ~APSAIRectifyNode() override;

    bool getEnable(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override;

    int rectifyRegister(AlgoPreviewProcessData* frame);
    int doLoadLib();
    int rectifyInitArc(AlgoPreviewProcessData* frame, AIRectifyOps* ops);
    int rectifyProcess(AlgoPreviewProcessData* frame);
    int prepareAlgoImage(DizBufferPlanes& planes, archlc::Offscreen& image);
    int rectifyUnregister(AlgoPreviewProcessData* frame);

    bool registered() const { return m_registered.load(); }

private:
    void initThread();
    // The analysis of a frame; the caller hands the frame back after it.
    int analyse(AlgoPreviewProcessData* frame);

    // The ArcSoft off-screen image record.
    archlc::Offscreen m_srcImg{};
    archlc::Offscreen m_dstImg{};
    AIRectifyOps* m_pAIRectifyOps = nullptr;
    AlgoPreviewProcessData* m_frameCopy = nullptr;
    int32_t m_registerResult = -1;
    std::thread m_initThread;
    uint32_t m_initDoneCount = 0;
    bool m_initSignalled = false;  // the current init thread has signalled
    std::mutex m_initMutex;
    std::condition_variable m_initCond;
    std::atomic<bool> m_registered{false};
};

}  // namespace android
