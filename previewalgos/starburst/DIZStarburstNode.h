// The starburst node ("preview_starburst"): rays around bright point lights from an outside
// library, in place on the first input buffer; the library's per-frame result is published as
// "com.tavro.tzx.StarburstInfo".
#pragma once

#include <cstdint>

#include "DIZAlgoNode.h"

namespace android {

// The node's dump description of a frame.
struct FrameInfo {
    FrameInfo(void* data, int32_t width, int32_t height, int32_t stride, int32_t scanline, int32_t frameId,
              int format, bool isOutput)
        : data(data), width(width), height(height), stride(stride), scanline(scanline), frameId(frameId),
          isNv12(format != 0), isOutput(isOutput) {}
    void* data;
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t frameId;
    bool isNv12;
    bool isOutput;
};

// The parameter record of the library's create, process and destroy (112 bytes).
struct StarburstParams {
    uint8_t reserved0[4];
    uint16_t width;
    uint16_t height;
    uint8_t reserved8[80];
    int32_t effectEnable;
    uint8_t reserved92[4];
    uint8_t spotlightThreshold;
    uint8_t reserved97[7];
    int32_t* result;
};
static_assert(sizeof(StarburstParams) == 112, "StarburstParams");

class DIZStarburstNode : public DIZAlgoNode {
public:
    static constexpr int kResultValues = 3006;  // "com.tavro.tzx.StarburstInfo", 12024 bytes

    static DIZStarburstNode* create(DIZNodeCreateInfo* info);
    ~DIZStarburstNode() override;

    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData*) override { return 0; }

    // Writes one dump of the frame; the file name comes from the description.
    void dumpFrame(FrameInfo* info);
    const StarburstParams& params() const { return m_params; }
    bool hasHandle() const { return m_handle != nullptr; }

private:
    using VersionFn = const char* (*)(int value);
    using LogStatusFn = int (*)(int status);
    using CreateFn = int (*)(void** handle, void* params);
    using ProcessFn = int (*)(void* handle, void* in, void* out, void* params);
    using DestroyFn = int (*)(void* handle, void* params);

    void closeLibrary();
    void releaseResult();

    int (*get_algo_api)(void* table) = nullptr;
    void* m_table[16] = {};
    void* m_handle = nullptr;
    StarburstParams m_params{};
    int32_t* m_result = nullptr;
    void* m_DlPtr = nullptr;
    bool m_dump = false;
    int32_t m_logStatus = 0;
    int32_t m_threshold = 230;
    int32_t m_frameWidth = 0;
    int32_t m_frameHeight = 0;
};

DIZAlgoNode* DIZStarburstNodeCreate(DIZNodeCreateInfo* info);

}  // namespace android
