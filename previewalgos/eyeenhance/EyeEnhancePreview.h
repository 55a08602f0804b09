// The preview eye enhancement library ("EyeTunePreview", first-generation adapter) on one frame,
// in place, with the 296-point landmarks of up to four faces.
#pragma once

#include <cstdint>

namespace android {

class DIZAlgoBase;

// One face of a frame: a header the wrapper does not read, then 512 landmark entries
// (x, y, flag) of which the first 296 are filled.
struct EyeTuneFaceSlot {
    static constexpr int kEntries = 512;
    uint8_t header[16];
    int32_t points[kEntries][3];
};
static_assert(sizeof(EyeTuneFaceSlot) == 6160, "EyeTuneFaceSlot");

struct eyeTunePreviewParams {
    static constexpr int kMaxFaces = 4;
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t nv21;        // 1 for buffer format 17
    int32_t faceNum;     // at most kMaxFaces
    int32_t frameIndex;
    EyeTuneFaceSlot* faces;  // kMaxFaces slots
};

class EyeEnhancePreview {
public:
    EyeEnhancePreview();
    ~EyeEnhancePreview();
    EyeEnhancePreview(const EyeEnhancePreview&) = delete;
    EyeEnhancePreview& operator=(const EyeEnhancePreview&) = delete;

    int init();
    // The library's answer, or -1 without face slots or landmark memory.
    int process(uint8_t* luma, eyeTunePreviewParams* params);
    void uninit();
    bool isInited() const { return m_isInited; }

private:
    DIZAlgoBase* m_pAlgo = nullptr;
    int32_t m_faceNum = 0;
    bool m_isInited = false;
};

}  // namespace android
