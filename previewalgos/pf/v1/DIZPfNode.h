// The tonemap PF node (version 1 of "preview_pf"): the local-contrast tonemap library, loaded on
// an init thread, runs in place on preview frames with a strength chosen by the AI scene.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "DIZAlgoNode.h"
#include "DIZPfRecords.h"

namespace android {

// The tonemap library: its handle, its three entry points and its context.
struct DIZPfLibHandle {
    void* libHandle;
    void* (*PF_Preview_Init)(int width, int height);
    int (*PF_Preview_Process)(void* context, void* src, DIZPfSize srcSize, DIZPfSize srcPitch, void* dst,
                              DIZPfSize dstSize, DIZPfSize dstPitch, int mode, int flag, void* params);
    int (*PF_Preview_Release)(void* context);
    void* context;
};

class DIZPfNode : public DIZAlgoNode {
public:
    static DIZPfNode* create(DIZNodeCreateInfo* info);
    static void destroy() {}
    ~DIZPfNode() override;

    bool isProcessOnInputMem() override { return true; }
    int getPriority() override { return -2; }
    bool getEnable(AlgoPreviewProcessData* frame) override;
    bool tryProcess(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override;

    // AI scene ids 0 to 31 have a tonemap entry; the tonemap id of a scene (-1: none).
    static bool isDoSceneTonemap(uint32_t aiSceneId);
    static int32_t getTonemapID(uint32_t aiSceneId);
    // The strength of a tonemap id (0 to 10) for the scene.
    static int32_t tonemapStrength(int32_t tonemapId, uint32_t aiSceneId);

    bool initialised() const { return m_init.load(); }
    const int32_t* pfParams() const { return m_pfParams; }
    int32_t skipFrames() const { return gFrameNeedToSkip; }

private:
    void initThread();
    void getPfMetaData();
    bool tonemapRegister();
    bool tonemapLoadLib();
    void tonemapRelease();
    int tonemapProcess(AlgoPreviewProcessData* frame);

    DIZPfLibHandle* m_pLibHandle = nullptr;
    std::atomic<bool> m_init{false};
    int32_t m_pfParams[9] = {0, 0, 0, 0, 0, 50, 0, 0, 0};
    std::thread m_initThread;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t gFrameNeedToSkip = 0;
    int32_t m_skipCount = 0;
};

}  // namespace android
