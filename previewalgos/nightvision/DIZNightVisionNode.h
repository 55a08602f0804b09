// The night vision node ("preview_night_vision"): on dark frames a night vision library and a
// dehaze library run one after the other in place on the first input buffer; brighter frames and
// frames without the libraries are handed on untouched.
#pragma once

#include <chrono>
#include <cstdint>

#include "DIZAlgoNode.h"
#include "DIZNightVisionRecords.h"

namespace android {

class DIZNightVisionNode : public DIZAlgoNode {
public:
    static DIZNightVisionNode* create(DIZNodeCreateInfo* info);
    ~DIZNightVisionNode() override;

    int initialize(DIZNodeCreateInfo* info);
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData*) override { return 0; }

    const NightVisionFrame& frameRecord() const { return m_nvFrame; }
    const DehazeLibConfig& dehazeConfig() const { return m_dehaze; }
    bool librariesLoaded() const { return m_loaded; }

private:
    using NvInitFn = int (*)(void* info);
    using NvProcessFn = int (*)(void* frame, void* image);
    using DeinitFn = int (*)();
    using DhInitFn = int (*)(int width, int height, int value, float weight);
    using DhProcessFn = int (*)(void* src, void* dst, void* config);

    bool loadLibraries();
    void getAlgoMetaData(AlgoPreviewProcessData* frame);
    void getDehazeParams();
    void dumpFrame(const void* data, int frameId, int stride, int scanline, const char* stage) const;

    void* m_libHandle = nullptr;
    NvInitFn nvInit = nullptr;
    NvProcessFn nvProcessFrame = nullptr;
    DeinitFn nvDeinit = nullptr;
    DhInitFn dhInit = nullptr;
    DhProcessFn dhProcessFrame = nullptr;
    DeinitFn dhDeinit = nullptr;
    NightVisionFrame m_nvFrame{};
    NightVisionGyro m_gyro;
    DehazeLibConfig m_dehaze{};
    int32_t m_previewWidth = 0;
    int32_t m_previewHeight = 0;
    bool m_loaded = false;
    bool m_enableDH = true;
    bool m_enableNV = true;
    bool m_isReadFromFile = false;
    bool m_dump = false;
    int32_t m_lastFrameIndex = 0;
};

DIZAlgoNode* DIZNightVisionNodeCreate(DIZNodeCreateInfo* info);

}  // namespace android
