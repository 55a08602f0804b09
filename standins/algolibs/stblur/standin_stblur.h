// Records and kernels of the capture-blur stand-ins (libstblur_capture_api.so, libstblur_api.so).
#pragma once

#include <cstdint>

#include "StBlurRecords.h"

using StandinFaceEffectSettings = android::FaceEffectSettings;

namespace standin_stblur {

// Box radius of the background blur for a strength: 1 + round(strength x 4), 1 to 5.
inline int blurRadius(float strength) {
    float s = strength < 0 ? 0 : (strength > 1 ? 1 : strength);
    return 1 + int(s * 4 + 0.5f);
}

// Whether (x, y) lies in one of the count rectangles.
inline bool inFace(int x, int y, int count, const int* l, const int* t, const int* w, const int* h) {
    for (int i = 0; i < count; ++i)
        if (x >= l[i] && x < l[i] + w[i] && y >= t[i] && y < t[i] + h[i]) return true;
    return false;
}

// The luma a blurred background pixel takes: the rounded mean of the (2r+1)^2 box about it,
// the box clipped to the image. src is the untouched luma (stride bytes a row).
inline uint8_t boxMean(const uint8_t* src, int stride, int width, int height, int x, int y, int r) {
    long sum = 0, n = 0;
    for (int yy = y - r; yy <= y + r; ++yy) {
        if (yy < 0 || yy >= height) continue;
        for (int xx = x - r; xx <= x + r; ++xx) {
            if (xx < 0 || xx >= width) continue;
            sum += src[long(yy) * stride + xx];
            ++n;
        }
    }
    return uint8_t((sum + n / 2) / n);
}

}  // namespace standin_stblur
