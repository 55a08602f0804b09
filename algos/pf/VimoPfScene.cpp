// Scene preset, luma spread, neutral-chroma fraction, the automatic-strength and avoid rules and
// the face border, shared by the automatic-correction generations.
#include <cmath>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "pf/VimoPf.h"

namespace android {
namespace pf {

namespace {

// The first match wins, so the order is the priority: hdrScope 15 with lux 400 gives 2, not 5. The
// brightLux test is reached only by lux up to 340, so it matters only for a limit below that.
int32_t noFaceRule(int32_t hdrScope, float lux, int32_t cct, const SceneLimits& l) {
    if (hdrScope > 12) return 2;
    if (lux > 340.0f) return 5;
    if (cct < l.colorTemperature) return 11;
    if (lux > l.brightLux) return 1;
    return 0;
}

// Same priority idea as noFaceRule with higher thresholds (20 and 380) and no brightLux step. The
// caller picks the fallback: sceneDetect passes 6 for scenes 1 and 11, and 3 for the others.
int32_t faceRule(int32_t hdrScope, float lux, int32_t cct, const SceneLimits& l, int32_t last) {
    if (hdrScope > 20) return 7;
    if (lux > 380.0f) return 6;
    if (cct < l.colorTemperature) return 11;
    return last;
}

int32_t darkFace(float lux) { return lux > 380.0f ? 6 : 3; }

}  // namespace

// Maps an AI scene to a preset number, which is also the index into presetName's table. Any
// nonzero faceArea counts as a face, negative ones included, so callers have to turn a "none"
// marker into 0. Scene 2 gives 12 without a face; with one it gives 6 at lux 400 and 3 at lux 300.
int32_t sceneDetect(int32_t scene, int32_t faceArea, int32_t hdrScope, float lux, int32_t cct,
                    const SceneLimits& limits) {
    const bool face = faceArea != 0;
    switch (scene) {
        case 1:
        case 11:
            return face ? faceRule(hdrScope, lux, cct, limits, 6) : noFaceRule(hdrScope, lux, cct, limits);
        case 2: return face ? darkFace(lux) : 12;
        case 7: return face ? darkFace(lux) : 10;
        case 8:
        case 23: return face ? darkFace(lux) : 9;
        case 12: return face ? darkFace(lux) : 5;
        case 15: return face ? faceRule(hdrScope, lux, cct, limits, 3) : 4;
        case 19: return face ? faceRule(hdrScope, lux, cct, limits, 3) : 2;
        // Unlike the other face cases, this one does not look at lux or the limits.
        case 22: return face ? 6 : 8;
        default: return face ? faceRule(hdrScope, lux, cct, limits, 3) : noFaceRule(hdrScope, lux, cct, limits);
    }
}

const char* presetName(int32_t preset) {
    // The position is the preset number that sceneDetect returns and the rules below switch on, so
    // entries can't be reordered alone.
    static const char* const kNames[kPfPresets] = {"normal",
                                                   "lowlight",
                                                   "backlight",
                                                   "portrait",
                                                   "sunset",
                                                   "night",
                                                   "lowlight_portrait",
                                                   "backlight_portrait",
                                                   "flower",
                                                   "plant",
                                                   "gourmet",
                                                   "low_colortemperature",
                                                   "bluesky"};
    return preset >= 0 && preset < kPfPresets ? kNames[preset] : "normal";
}

// Takes every fourth pixel of every fourth row into a histogram and reads percentiles from it:
// delta is the 90 % level minus the 10 % level, dark is the 5 % level. With no luma plane the
// total is 0, each percentile resolves to level 0, and both results are 0.
void lumaSpread(const PFCIMAGE& image, int32_t* delta, int32_t* dark) {
    uint32_t hist[256] = {};
    const int w = image.width, h = image.height;
    if (image.luma != nullptr)
        for (int y = 0; y < h; y += 4)
            for (int x = 0; x < w; x += 4) ++hist[image.luma[size_t(y) * size_t(w) + size_t(x)]];
    // Turns counts into running totals: hist[i] becomes the number of samples at level i or below,
    // and hist[255] the number of all samples.
    for (int i = 1; i < 256; ++i) hist[i] += hist[i - 1];
    const double total = hist[255];
    // Lowest level that at least the fraction f of the samples does not exceed. With 1000 samples,
    // first(0.1) is the first level whose running total reaches 100.
    auto first = [&](double f) {
        for (int i = 0; i < 256; ++i)
            if (double(hist[i]) >= f * total) return i;
        return 255;
    };
    const int p5 = first(0.05), p10 = first(0.1), p90 = first(0.9);
    *delta = p90 - p10;
    *dark = p5;
}

// Share of sampled chroma bytes in 128..132. Without samples (null plane, width or height below 4)
// the result is NaN, which fails the comparisons in avoid, so its two chroma conditions do not
// hold then.
float neutralChroma(const PFCIMAGE& image) {
    const int w = image.width;
    if (w < 4) return NAN;
    const int rows = image.height / 4;
    uint32_t hist[256] = {};
    uint32_t samples = 0;
    if (image.chroma != nullptr && rows > 0)
        for (int k = 0; k < w; k += 4)
            for (int r = 0; r < rows; ++r, ++samples)
                ++hist[image.chroma[size_t(k) + size_t(r) * 2u * size_t(image.stride)]];
    // k moves in steps of four, so only even offsets are read, which is one component of an
    // interleaved chroma pair. Rows advance two chroma rows at a time, which is why height / 4
    // rows cover the plane.
    uint32_t neutral = 0;
    for (int i = 128; i <= 132; ++i) neutral += hist[i];
    return float(neutral) / float(samples);
}

// Decides whether the spread may set the strengths. Spreads above 89 never qualify. Presets 1, 5
// and 11 also need the 5 % level at 31 or more, and the portrait presets 3, 6 and 7 fall to the
// default and are refused.
bool autoEligible(int32_t preset, const Stats& s) {
    if (s.delta > 89) return false;
    switch (preset) {
        case 0:
        case 2:
        case 4:
        case 8:
        case 9:
        case 10:
        case 12: return true;
        case 1:
        case 5:
        case 11: return s.dark >= 31;
        default: return false;
    }
}

// Linear in the spread above 40 and truncated. Delta 60 gives d = 20, so 3.8, 11 and 2.2 become 3,
// 11 and 2. Below 40 the floor values apply, the same ones the formulas give at exactly 40, so
// there is no jump.
AutoValues autoValues(int32_t delta) {
    const int32_t d = delta - 40;
    if (d < 0) return {1, 5, 1};
    const float f = float(d);
    return {int32_t(0.14f * f + 1.0f), int32_t(0.3f * f + 5.0f), int32_t(0.06f * f + 1.0f)};
}

// True when the spread, darkness or chroma speaks against correcting. Preset 5 above lux 455 is
// decided before the darkness test, so it holds even for a very dark image.
bool avoid(int32_t preset, float lux, const Stats& s) {
    const double u = s.percentu;
    if (preset == 5 && lux > 455.0f) return true;
    // From here on the 5 % level is at least 31, so the flat and near-neutral tests below apply
    // only to images without deep shadows.
    if (s.dark < 31) return false;
    return (s.delta >= 51 && s.delta <= 119 && u > 0.95) || s.delta < 50 ||
           (s.delta >= 121 && s.delta <= 134 && u > 0.99);
}

// Draws a frame of about t pixels into the luma plane. Edges are rounded down to multiples of four
// (left 10 becomes 8, right 103 becomes 100), and the walk goes in steps of two, writing a 2x2
// block each time. A thickness of 0 draws nothing.
void drawBorder(uint8_t* luma, int w, int h, const PFCRECT& r, int t, uint8_t color) {
    if (luma == nullptr) return;
    // The sums are 64-bit so that a huge left plus width can't wrap and slip through the bounds
    // test, which rejects the whole rectangle instead of clipping it.
    const int64_t right = int64_t(r.left) + r.width, bottom = int64_t(r.top) + r.height;
    if (bottom > h || right > w || r.left < 0 || r.top < 0 || r.width < 0 || r.height < 0) return;
    const int l4 = r.left & ~3, t4 = r.top & ~3, r4 = int(right) & ~3, b4 = int(bottom) & ~3;
    if (t4 >= b4) return;
    const size_t limit = size_t(w) * size_t(h);
    // Guards each write separately, since a block also touches the next row and column. Writes
    // past w * h are dropped.
    auto put = [&](size_t at) {
        if (at < limit) luma[at] = color;
    };
    for (int y = t4; y < b4; y += 2)
        for (int x = l4; x < r4; x += 2) {
            if (!(y < t4 + t || y > b4 - t || x < l4 + t || x > r4 - t)) continue;
            const size_t at = size_t(y) * size_t(w) + size_t(x);
            put(at);
            // y and x are both even here, so at is even and setting its low bit is the same as
            // adding one.
            put(at | 1u);
            put(at + size_t(w));
            put(at + size_t(w) + 1);
        }
}

}  // namespace pf
}  // namespace android

// Entry point with C types, fixed to generation 0's limits; generation 1 calls sceneDetect with
// its own.
int pf_scene_detect(int scene, int faceArea, int hdrScope, float lux, int cct) {
    return android::pf::sceneDetect(scene, faceArea, hdrScope, lux, cct, android::pf::kV0Limits);
}

// Returns 1 for a spread below 50. With a null argument it returns 0 and leaves delta and dark
// unwritten, so that 0 does not mean they can be read.
int detectPureScene(android::PFCIMAGE* image, int* delta, int* dark) {
    if (image == nullptr || delta == nullptr || dark == nullptr) return 0;
    android::pf::lumaSpread(*image, delta, dark);
    DIZ_LOGI(ALGO_PF, "delta_threash :%d", *delta);
    if (*delta <= 49) DIZ_LOGE(ALGO_PF, "The scene is pure, not do PerfectClear!!!");
    return *delta < 50 ? 1 : 0;
}

// Leaves *percentu alone on a null argument; otherwise it may store the NaN that neutralChroma
// gives for an image without samples.
void detectColor(android::PFCIMAGE* image, float* percentu) {
    if (image != nullptr && percentu != nullptr) *percentu = android::pf::neutralChroma(*image);
}

// Only the luma part of the buffer changes, because drawBorder stops at width * height. Just the
// low byte of *color is used, so 0x1FF draws as 255.
void drawRect(unsigned char* nv21, int width, int height, android::PFCRECT rect, int thickness, int* color) {
    if (nv21 == nullptr || color == nullptr) return;
    android::pf::drawBorder(nv21, width, height, rect, thickness, uint8_t(*color & 0xff));
}
