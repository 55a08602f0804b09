// The starburst effect object: the capture library opened once per registration, one library
// instance per run, the preview's light-source analysis handed over in the run's configuration.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZAlgoImageV1.h"

namespace android {

constexpr size_t kStarburstInfoBytes = 12024;

struct StarburstConfig {
    uint8_t reserved0[4];
    uint16_t width;
    uint16_t height;
    uint8_t reserved8[80];
    int32_t isSuperNight;
    uint8_t reserved92[4];
    uint8_t spotlightThreshold;
    uint8_t reserved97[7];
    void* starburstInfo;  // kStarburstInfoBytes, a copy for the run
};
static_assert(sizeof(StarburstConfig) == 112, "starburst configuration");
static_assert(offsetof(StarburstConfig, isSuperNight) == 88 && offsetof(StarburstConfig, spotlightThreshold) == 96 &&
                  offsetof(StarburstConfig, starburstInfo) == 104,
              "starburst configuration");

// A frame as the dumps describe it.
struct FrameInfo {
    FrameInfo(unsigned char* pixels, int32_t width, int32_t height, int32_t rowStride, int32_t colStride,
              int32_t format, bool output)
        : pixels(pixels), width(width), height(height), rowStride(rowStride), colStride(colStride),
          nv12(format != 0 ? 1 : 0), output(output) {}
    unsigned char* pixels;
    int32_t width;
    int32_t height;
    int32_t rowStride;
    int32_t colStride;
    int32_t nv12;
    bool output;
};

class StarburstAlgo {
public:
    StarburstAlgo();
    ~StarburstAlgo();
    StarburstAlgo(const StarburstAlgo&) = delete;
    StarburstAlgo& operator=(const StarburstAlgo&) = delete;

    int initialize();
    int runProcess(unsigned char* pixels, int width, int height, void* analysis);
    void dumpFrame(FrameInfo* frame, char* timeText);
    int destroy();

    bool loaded() const { return m_DlPtr != nullptr && mApi.algoInitHandle != nullptr; }
    bool dumpEnabled() const { return mDump; }

private:
    using GetAlgoApi = int (*)(algov1::AlgoApiTable* table);
    int releaseHandle();

    GetAlgoApi mGetAlgoApi = nullptr;
    algov1::AlgoApiTable mApi = {};
    void* mHandle = nullptr;
    StarburstConfig mConfig = {};
    void* m_DlPtr = nullptr;
    bool mDump = false;
    int32_t mLogStatus = 0;
    int32_t mSpotlightThreshold = 230;
};

}  // namespace android
