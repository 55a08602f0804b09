// The lip colour and the scene overlay both face-beauty generations draw, over their own
// configuration records (iso, colorTemperature, faceLumaRatio, faceLuma, lip_HSV).
#pragma once

#include <cstdint>
#include <cstdio>

#include "dizcommon/DIZBufferPlanes.h"
#include "facebeauty/v0/Utils/FbDebugHelpers.h"

namespace facebeauty {

// Hue, saturation and value of the lips of faces 0..faceCount-1 (6188-byte face records) into
// lipHSV[3 i ..]: 0, or -22 for a null argument or plane.
int lipColours(DizBufferPlanes& planes, void* faceLandmarks, int faceCount, int* lipHSV);

// Five lines of the configuration's scene values, mirrored, at the right edge of the luma plane:
// 0, or -22 for a null record or plane.
template <class Config>
int sceneOverlay(DizBufferPlanes& planes, const Config* cfg) {
    if (cfg == nullptr || planes.planes[0].data == nullptr) return -22;
    auto* luma = static_cast<uint8_t*>(planes.planes[0].data);
    const int32_t stride = static_cast<int32_t>(planes.planes[0].rowStride);
    const int32_t rows = static_cast<int32_t>(planes.planes[0].scanline);
    char text[5][64];
    std::snprintf(text[0], sizeof(text[0]), "iso: %d", cfg->iso);
    std::snprintf(text[1], sizeof(text[1]), "colorTemperature: %d", cfg->colorTemperature);
    std::snprintf(text[2], sizeof(text[2]), "faceLumaRatio: %.2f", static_cast<double>(cfg->faceLumaRatio));
    std::snprintf(text[3], sizeof(text[3]), "faceLuma: %d", cfg->faceLuma[0]);
    std::snprintf(text[4], sizeof(text[4]), "lip_HSV: [%d, %d, %d]", cfg->lip_HSV[0][0], cfg->lip_HSV[0][1],
                  cfg->lip_HSV[0][2]);
    for (int k = 1; k <= 5; ++k)
        printStringMirror_Fb(text[k - 1], 0, 255, luma, static_cast<int32_t>(0.9 * stride), k * (rows / 50), stride, rows);
    return 0;
}

}  // namespace facebeauty
