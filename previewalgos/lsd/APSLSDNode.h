// The lens stain node ("preview_lsd"): for each physical camera it analyses a limited number of
// preview frames after handing them on, decides whether the lens is dirty, reports the verdict
// in the frame ("LSD_is_dirty" and the lens-stain word) and releases its library until the
// camera changes.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "DIZAlgoNode.h"
#include "LsdRecords.h"

namespace android {

struct LSDOps {
    void* libHandle = nullptr;
    void* engine = nullptr;
    int (*ARC_LSD_Init)(void** engine) = nullptr;
    int (*ARC_LSD_Uninit)(void** engine) = nullptr;
    int (*ARC_LSD_Process)(void* engine, void* image, void* result) = nullptr;
    int (*ARC_LSD_SetLimitationIn)(void* engine, int frameNum, float confidence) = nullptr;
    const void* (*ARC_LSD_GetVersion)() = nullptr;
};

class APSLSDNode : public DIZAlgoNode {
public:
    static APSLSDNode* create(DIZNodeCreateInfo* info);
    ~APSLSDNode() override;

    bool isProcessOnInputMem() override { return true; }
    bool getEnable(AlgoPreviewProcessData* frame) override;
    bool tryProcess(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override;

    static void* initThread(void* node);
    int lsdInit();
    int doLoadLib();

private:
    int32_t m_num = 0;
    int32_t m_dirtyTimes = 0;
    int32_t m_frameSkip = 0;
    int32_t m_physicCameraId = -1;
    std::atomic<bool> m_bypass{false};
    bool m_afIgnore = false;
    LSDOffscreen stImage;
    uint32_t m_front = 0;
    LSDOps* m_pLSDOps = nullptr;
    std::thread m_initThread;
    std::atomic<bool> m_init{false};
    float m_frameNum = 5.0f;
    float m_confidence = 0.8f;
    float m_dirtyThreshold = 10.0f;
    float m_frameThreshold = 60.0f;
    std::mutex m_lock;
};

}  // namespace android
