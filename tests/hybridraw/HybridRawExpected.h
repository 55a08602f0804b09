// The values of the 4-frame RAW16 capture (HybridRawFourFrames.h, and the simulator's scenario of
// the same capture) and the records both fills must make of it, written from the field tables.
#pragma once

#include <cstdint>

#include "HybridRawBytes.h"

namespace hrtest {

constexpr int kFrames = 4;
constexpr float kSensorGain[kFrames] = {1.6f, 2.0f, 0.5f, 2.0f};
constexpr int64_t kExposureNs[kFrames] = {30000000, 20000000, 0, 25000000};
constexpr float kDrc[kFrames] = {1.2f, 1.0f, 0.5f, 1.0f};
constexpr int32_t kEv[kFrames] = {0, -6, 0, 6};

inline float lsc(int k) { return 1.0f + 0.25f * static_cast<float>(k); }

// Frame i's exposure after the first-frame overrides: sensor gain, ISO, shutter, DRC gain.
inline void exposure(int i, float* sg, float* iso, float* shutter, float* drc) {
    *sg = kSensorGain[i] < 1.0f ? kSensorGain[0] : kSensorGain[i];
    *iso = i == 2 ? 160.0f : (i == 0 ? 160.0f : 200.0f);
    *shutter = kExposureNs[i] == 0 ? 30.0f : static_cast<float>(static_cast<double>(kExposureNs[i]) / 1e6);
    *drc = kDrc[i] < 1.0f ? kDrc[0] : kDrc[i];
}

// Frame i's record as the field table gives it.
inline Bytes expectedV2(int i) {
    Bytes b(42356, 0);
    float sg, iso, shutter, drc;
    exposure(i, &sg, &iso, &shutter, &drc);
    put(b, 0, int32_t(i));
    put(b, 4, kEv[i]);
    put(b, 16, int32_t(321));
    put(b, 20, int32_t(100));
    put(b, 24, int32_t(3));   // the flow's bracket code
    put(b, 28, int32_t(1));   // zoom mode
    put(b, 36, int32_t(9));   // model id
    put(b, 40, int32_t(1));   // capture mode of capture mode 0
    put(b, 44, int32_t(7));   // sensor id
    put(b, 48, int32_t(3));   // camera mode
    put(b, 52, int32_t(4));   // scene 16
    put(b, 60, int32_t(29));  // pattern index 5
    put(b, 64, int32_t(2));
    put(b, 68, int32_t(12));
    put(b, 76, int32_t(1));
    put(b, 80, int32_t(17));
    put(b, 84, int32_t(2));
    put(b, 100, int32_t(5));
    put(b, 108, int32_t(257));
    put(b, 116, 2.0f);
    put(b, 120, 1.5f);
    put(b, 124, sg * 1.0f);
    put(b, 128, sg);
    put(b, 132, 1.0f);
    put(b, 136, iso);
    put(b, 140, shutter);
    put(b, 144, drc);
    put(b, 148, 1.0f);
    put(b, 152, 2.0f);
    put(b, 156, -1.0f);
    put(b, 160, 3.0f);
    put(b, 172, -0.5f);
    put(b, 176, -1.0f);
    const int32_t region[4] = {8, 4, 56, 40};  // top aligned down to 4
    for (int k = 0; k < 4; ++k) put(b, 284 + 4 * k, region[k]);
    for (int k = 0; k < 4; ++k) put(b, 300 + 4 * k, 256.0f);  // dynamic 64 in 12 bits
    for (int p = 0; p < 34; ++p) {
        put(b, 352 + 4 * p, lsc(4 * p));
        put(b, 4448 + 4 * p, lsc(4 * p + 2));  // Gr and Gb swapped
        put(b, 8544 + 4 * p, lsc(4 * p + 1));
        put(b, 12640 + 4 * p, lsc(4 * p + 3));
    }
    put(b, 33120, 100.0f);
    put(b, 33124, 200.0f);
    put(b, 41312, int32_t(5));
    put(b, 41316, int32_t(9));
    put(b, 41320, 0.75f);
    put(b, 41324, 0.25f);
    return b;
}

inline Bytes expectedV1() {
    Bytes b(58576, 0);
    put(b, 0, int32_t(4));
    put(b, 4, int32_t(64));
    put(b, 8, int32_t(48));
    put(b, 12, int32_t(29));
    for (int i = 0; i < kFrames; ++i) put(b, 16 + 4 * i, kEv[i]);
    for (int k = 0; k < 4; ++k) put(b, 112 + 4 * k, 64.0f);  // unscaled
    put(b, 128, int32_t(100));
    put(b, 132, 1.2f);
    put(b, 136, int32_t(1));
    for (int c = 0; c < 4; ++c) {
        put(b, 140 + 4 * c, int32_t(34));
        put(b, 156 + 4 * c, int32_t(17));
        put(b, 172 + 4 * c, int32_t(2));
        for (int p = 0; p < 34; ++p) put(b, 188 + 4096 * c + 4 * p, lsc(4 * p + c));
    }
    for (int i = 0; i < kFrames; ++i) {
        const size_t f = 16572 + 1872 * size_t(i);
        float sg, iso, shutter, drc;
        exposure(i, &sg, &iso, &shutter, &drc);
        if (i == 2) shutter = 20.0f;  // the capture values keep frame 1's exposure time
        put(b, f, int32_t(iso));
        put(b, f + 1776, shutter);
        put(b, f + 1780, sg);
        put(b, f + 1784, 1.0f);
        put(b, f + 1788, 321.0f);
        put(b, f + 1792, drc);
        const float wb[4] = {2.0f, 1.0f, 1.0f, 1.5f};
        for (int k = 0; k < 4; ++k) put(b, f + 1800 + 4 * k, wb[k]);
    }
    put(b, 56108, int32_t(4));
    put(b, 56120, 2.0f);
    put(b, 56128, int32_t(2));  // role type
    const int32_t region[4] = {8, 4, 56, 40};  // top aligned down to 4
    for (int k = 0; k < 4; ++k) put(b, 56220 + 4 * k, region[k]);
    put(b, 56236, int32_t(1));
    put(b, 56240, int32_t(257));
    put(b, 58308, int32_t(12));
    return b;
}

}  // namespace hrtest
