// Super-clear portrait's debug drawing.
#include "scportrait/ScpDebugDraw.h"

#include <cutils/properties.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "facerestore/common/FrDebugOverlay.h"

namespace android {

namespace {

// Draws debug marks into a frame: white borders around the kept faces in the luma plane, and four
// lines of text across luma and chroma. The two enable checks read their properties through
// scpSwitch, which answers 0 when the host's flag is off or the property is missing or empty, and
// otherwise the number atoi finds. The drawing functions don't consult those checks, so the caller
// has to ask first. Boxes are written in place, while the text is drawn in a heap copy of the
// frame.
int scpSwitch(const char* name) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (!g_PropEnableFlag || property_get(name, value, "") <= 0 || value[0] == '\0') return 0;
    return std::atoi(value);
}

}  // namespace

bool scpDrawEnabled() { return scpSwitch("persist.camera.superClearPortrait.draw") != 0; }
bool scpShowEnabled() { return scpSwitch("persist.camera.clarity.show") == 1; }

void scpDrawFaceBoxes(uint8_t* luma, const SCP_param_t& param, const SCP_ffd_result_t& kept) {
    const int64_t stride = param.inputStride;
    for (int i = 0; i < kept.face_num && i < SCP_param_t::kMaxFaces; ++i) {
        const SCP_rect_t& r = kept.rect[i];
        if (luma == nullptr || r.left < 0 || r.top < 0 || r.bottom > param.inputScanline || r.right > param.inputStride)
            continue;
        const int64_t t4 = r.top & ~3, b4 = r.bottom & ~3, l4 = r.left & ~3, r4 = r.right & ~3;
        for (int64_t y = t4; y < b4; y += 2)
            for (int64_t x = l4; x < r4; x += 2) {
                // Keeps only the border of the box, in 2x2 blocks. With top 101 and bottom 203 the
                // rows run from 100 to 199, and the full-width bands are rows 100 to 107 and 194
                // to 199, so the far edges come out 2 samples thinner.
                if (!(y - t4 < 8 || y > b4 - 8 || x - l4 < 8 || x > r4 - 8)) continue;
                for (int64_t dy = 0; dy < 2 && y + dy < param.inputScanline; ++dy)
                    for (int64_t dx = 0; dx < 2 && x + dx < stride; ++dx) luma[(y + dy) * stride + x + dx] = 255;
            }
    }
}

void scpShowOverlay(uint8_t* luma, uint8_t* chroma, int32_t stride, int32_t scanline, int32_t cameraId,
                    int32_t capMode, int32_t validFaceNum, const SCP_ffd_result_t& kept, uint64_t lastRunMicros) {
    if (luma == nullptr || chroma == nullptr || stride <= 0 || scanline <= 0) return;
    const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(scanline);
    // One block takes luma and then chroma, size + size / 2 bytes; if it can't be had, the frame
    // stays as it was.
    auto* copy = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size * 3 / 2, __FILE__, __LINE__));
    if (copy == nullptr) return;
    std::memcpy(copy, luma, size);
    std::memcpy(copy + size, chroma, size / 2);
    const auto x = static_cast<int32_t>(stride * 0.1);
    // A scanline of 3000 gives 60, so the lines go to rows 60, 120, 180 and 240; under 50 rows all
    // four share row 0.
    const int32_t dy = scanline / 50;
    DIZ_LOGI(ALGO_SCPORTRAIT, "scp test:cameraid = %d", cameraId);
    const bool mirror = cameraId == 1 && capMode != 16;
    // With no kept face the first-face line reads "0 0".
    const int32_t firstW = kept.face_num > 0 ? kept.rect[0].right - kept.rect[0].left : 0;
    const int32_t firstH = kept.face_num > 0 ? kept.rect[0].bottom - kept.rect[0].top : 0;
    char lines[4][96];
    std::snprintf(lines[0], sizeof(lines[0]), "face_before: %d", validFaceNum);
    std::snprintf(lines[1], sizeof(lines[1]), "face_after: %d", kept.face_num);
    std::snprintf(lines[2], sizeof(lines[2]), "first face: %d %d", firstW, firstH);
    std::snprintf(lines[3], sizeof(lines[3]), "process_time: %llu", static_cast<unsigned long long>(lastRunMicros / 1000));
    for (int i = 0; i < 4; ++i) {
        if (mirror)
            printString_mirror(lines[i], 0, 255, copy, x, dy * (i + 1), stride, scanline);
        else
            printString(lines[i], 0, 255, copy, x, dy * (i + 1), stride, scanline);
    }
    std::memcpy(luma, copy, size);
    std::memcpy(chroma, copy + size, size / 2);
    DIZMemTrace::Native::free(copy, __FILE__, __LINE__);
}

}  // namespace android
