// The anti-banding node ("preview_antibanding", "video_antibanding"): removes the row bands of
// mains flicker from short-exposure frames in place with an outside library, loaded on a thread
// of the node's own; frames pass untouched until it is ready.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "AsvlOffscreen.h"
#include "DIZAlgoNode.h"

struct DizBufferPlanes;

namespace android {

// The library's picture of a locked buffer: NV12 for format 35, else NV21; its planes, up to four.
void antibandingImage(const DizBufferPlanes& planes, fusion::ASVLOffscreen* image);

// The library's handle and entry points (64 bytes).
struct AntibandingLib {
    void* handle;
    void* getVersion;
    int (*init)(void** engine);
    int (*process)(void* engine, void* src, void* dst, int flag);
    int (*processTimeStamp)(void* engine, void* src, void* dst, int flag, int64_t* timestamp);
    void* detect;
    int (*reset)(void* engine);
    int (*uninit)(void* engine);
};
static_assert(sizeof(AntibandingLib) == 64, "AntibandingLib");

class DIZAntibandingNode : public DIZAlgoNode {
public:
    static DIZAntibandingNode* create(DIZNodeCreateInfo* info);
    DIZAntibandingNode();
    ~DIZAntibandingNode() override;

    int initialize(DIZNodeCreateInfo* info);
    bool isProcessOnInputMem() override { return true; }
    bool getEnable(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData*) override { return 0; }

    bool initDone() const { return m_initDone.load(std::memory_order_acquire); }
    bool needReset() const { return m_needReset; }
    bool expTimeEnable() const { return m_expTimeEnable; }
    int64_t availableMemory() const { return m_availMem; }

private:
    bool loadLibrary();
    void unloadLibrary();
    void initThread();
    bool inExposureWindow(int64_t expTime) const;

    AntibandingLib* m_lib = nullptr;
    void* m_engine = nullptr;
    int32_t m_isVideo = 0;
    DIZAlgoPipeline* m_pipelineOfCreate = nullptr;
    bool m_needReset = true;
    bool m_abEnable = false;
    int32_t m_forceMode = -1;
    std::thread m_initThread;
    std::atomic<bool> m_initDone{false};
    int32_t minExposureTime = 2000000;
    int32_t maxExposureTime = 9000000;
    int32_t skipFrameNum = 0;
    bool m_expTimeEnable = false;
    int64_t m_availMem = 0;
    int64_t lowMemoryThreshold = 0;
    int32_t mUpdateMemFreq = 100000;
    bool m_halDetectFlicker = false;
    int64_t m_lastProcessTimeMs = 0;
};

}  // namespace android
