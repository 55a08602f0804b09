// The PerfectColor PF node (version 2 of "preview_pf"): the PerfectColor library through the
// first-generation adapter, a "portrait", "normal" or "colormap" set by scene, re-initialised on
// a portrait or size change, initialised on a thread while frames pass through.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "DIZAlgoNode.h"
#include "PfV2Records.h"

namespace android {

class VimoPerfectColorV2;

class DIZPfNodeV2 : public DIZAlgoNode {
public:
    static DIZPfNodeV2* create(DIZNodeCreateInfo* info);
    static void destroy() {}
    ~DIZPfNodeV2() override;

    bool getEnable(AlgoPreviewProcessData* frame) override;
    bool tryProcess(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override;

    // The scene a frame is processed with and whether it is a portrait frame.
    int32_t frameScene(const AlgoPreviewProcessData* frame, bool* portrait) const;
    static bool sceneOk(int32_t scene);

    bool initialised() const { return m_init.load(); }
    bool initRunning() const { return m_initRunning.load(); }
    const char* modeText() const { return m_mode; }
    const PerfectColorInit& block() const { return m_block; }

private:
    void initThread();
    void releaseAdapter();

    VimoPerfectColorV2* m_pAlgo = nullptr;
    bool m_piEnable = false;
    bool m_lastIsPortrait = false;
    int32_t m_forceColorMap[2] = {0, 0};
    int32_t m_lastWidth = 0;
    int32_t m_lastHeight = 0;
    PerfectColorInit m_block;
    int32_t m_pfParams[9] = {0, 0, 0, 0, 0, 50, 0, 0, 0};
    int32_t m_skipCount = 0;
    std::atomic<bool> m_init{false};
    std::thread m_initThread;
    std::atomic<bool> m_initRunning{false};
    char m_folder[200] = {};
    char m_mode[200] = {};
};

}  // namespace android
