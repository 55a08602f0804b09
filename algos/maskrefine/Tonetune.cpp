// Mask geometry and tone tune: crop, turn and scale of 8- and 16-bit masks, and the two
// generations of the tone curve that maps the linear gains to the gain map's samples.
#include "maskrefine/Tonetune.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DIZFormatConverter.h"
#include "DIZMemTrace.h"

namespace android {

namespace {

template <typename T>
void cropPlane(const T* s, T* d, const MaskCropRecord& r) {
    // The right and bottom edges are exclusive, and strides count samples, not bytes. The output
    // keeps the source's stride: with stride 8, left 2 and top 1, source index 10 goes to index 0.
    // With left and top not negative, a write never lands on a sample still to be read.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            d[size_t(y - r.top) * r.stride + (x - r.left)] = s[size_t(y) * r.stride + x];
}

template <typename T>
void bilinear(const T* s, T* d, const MaskScalerRecord& r) {
    const double ry = double(r.outHeight) / r.inHeight, rx = double(r.outWidth) / r.inWidth;
    // Taps outside the source count as 0 instead of repeating the edge, so results near the border
    // are pulled towards 0.
    auto tap = [&](int xa, int ya) -> double {
        if (xa < 0 || xa >= r.inWidth || ya < 0 || ya >= r.inHeight) return 0;
        return s[size_t(ya) * r.inStride + xa];
    };
    for (int y = r.outHeight - 1; y >= 0; --y) {
        const double sy = y / ry;
        // The cast truncates towards zero, so the two rows are usually two apart: sy 2.5 picks
        // rows 1 and 3, weighted 0.25 and 0.75. For sy between 0 and 1 they are rows 0 and 1. The
        // distance is at least 1, so the division by it below is always defined.
        const int y0 = int(sy - 1), y1 = int(sy + 1);
        for (int x = r.outWidth - 1; x >= 0; --x) {
            const double sx = x / rx;
            const int x0 = int(sx - 1), x1 = int(sx + 1);
            const double v = ((y1 - sy) * (x1 - sx) * tap(x0, y0) + (y1 - sy) * (sx - x0) * tap(x1, y0) +
                              (sy - y0) * (x1 - sx) * tap(x0, y1) + (sy - y0) * (sx - x0) * tap(x1, y1)) /
                             double((x1 - x0) * (y1 - y0));
            d[size_t(y) * r.outWidth + x] = T(v);
        }
    }
}

// One tone curve in two parts that meet at x = c3: a power (c1 x)^c2 up to there, then c6 + c4
// ln(x / c3 - c5) up to 1. c0 is the height at the joint. In the first row both parts give 0.65 at
// x = 0.25, and the log part reaches 1 at x = 1. Changing one constant alone breaks the curve
// there.
struct CurveRow {
    double c0, c1, c2, c3, c4, c5, c6;
};
// Indexed by curveFor's result. The fourth row has its joint at 1, so over 0 to 1 it is a pure
// power and its log part is not reached.
constexpr CurveRow kCurves[5] = {
    {0.65, 1.550491, 0.454545, 0.25, 0.21351015, 0.27735027, 0.71935464},
    {0.65, 4.015608, 0.625, 0.125, 0.10491839, 0.74173935, 0.79203704},
    {0.6, 3.987239, 0.555556, 0.1, 0.12395724, 0.62812827, 0.72261929},
    {1.0, 1.0, 0.833333, 1.0, 0.53107445, 0.36271065, 1.23926577},
    {0.75, 2.506785, 0.416667, 0.2, 0.09397086, 0.69929323, 0.86291724},
};

// Boost lift y = b + y (1 - b) needs b below 1; a stored boost stays in [0, 0.99].
constexpr double kMaxBoost = 0.99;

// Mean of the samples, visited column by column, each quotient in single precision.
template <typename T>
double maskMean(const T* m, int w, int h, int stride, bool doubleQuotient) {
    // Each sample is divided before it is added, so rounding depends on the quotient's precision
    // and on the visiting order; changing either can shift the last digits of the mean.
    double sum = 0;
    const double n = double(w) * h;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const T v = m[x + size_t(y) * stride];
            sum += doubleQuotient ? v / n : double(float(v) / float(n));
        }
    return sum;
}

template <typename T>
T maskMax(const T* m, int w, int h, int stride) {
    // Starting at 0 suits unsigned samples and is also the result for an empty area.
    T best = 0;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) best = std::max(best, m[x + size_t(y) * stride]);
    return best;
}

// Applies a table to a 16-bit mask: in place as 16-bit samples, or as 8-bit samples at byte
// offset y x stride + x when the wanted depth is 8 or less.
template <typename Entry>
void applyTable16(uint16_t* m, const Entry* table, const ToneTune& t) {
    if (t.outBitDepth <= 8) {
        auto* out = reinterpret_cast<uint8_t*>(m);
        // Rows and columns must run upwards here. Sample 10 occupies bytes 20 and 21 but is
        // written to byte 10, so a write only ever covers samples already read; the reverse order
        // would destroy input.
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) out[size_t(y) * t.stride + x] = uint8_t(table[m[size_t(y) * t.stride + x]]);
        return;
    }
    for (int x = 0; x < t.width; ++x)
        for (int y = 0; y < t.height; ++y) m[x + size_t(y) * t.stride] = uint16_t(table[m[x + size_t(y) * t.stride]]);
}

// Fitted curves per scene, not limited here: calculateMaskParams clamps the result to 1.6..8. For
// scene 1 and x = 6 the value is 0.3546 * 6 + 4.47 = 6.5976.
double headroomOf(int scene, double x) {
    switch (scene) {
        case 1: return 0.3546 * x + 4.47;
        case 2: return 0.204 * x + 5.116;
        case 3: return 0.3319 * x * x - 2.818 * x + 10.92;
        case 4: return 2.15 * x * x - 18.21 * x + 42.39;
        default: return 0.257 * x * x - 1.857 * x + 6.685;
    }
}

// May be negative, which the caller clamps to 0. Scenes 1 and 2 gain boost as e grows, the first
// from about e = 4.65; scenes 3 and 4 start at 0.4417 and lose it.
double boostOf(int scene, double e) {
    switch (scene) {
        case 1: return 0.1068 * e - 0.4971;
        case 2: return 0.1277 * e - 0.5907;
        case 3:
        case 4: return -0.07268 * e + 0.4417;
        default: return 0;
    }
}

// Lower limits belong to the higher band: 210 already falls into the second. There the brightest
// stop decides, so lux 240 is scene 1 with maxStop 15 and scene 2 with maxStop 14.
int sceneOf(double lux, double maxStop) {
    if (lux < 210) return 1;
    if (lux < 260) return maxStop > 14.6 ? 1 : 2;
    if (lux < 340) return 3;
    if (lux < 380) return 4;
    return 5;
}

// True for a span under 6 stops, no face, and camera 3 or 4, all together. Gains from 31 to 1023
// span 10 - 5 = 5 stops. maxStop and minGain must be set beforehand.
bool lowDynamic(const MaskTune& t, const LocalHDRData& d) {
    return t.maxStop - std::log2(double(t.minGain) + 1) < 6.0 && d.faceNum < 1.0f &&
           (d.physicCameraId == 3 || d.physicCameraId == 4);
}

// A face outranks the low-dynamic case: rows 0 and 4 are taken for faces whatever low says.
// Without a face, low picks row 3 in every scene.
int curveFor(int scene, const LocalHDRData& d, bool low) {
    if (scene == 1 || scene == 2) return d.faceNum > 0 ? 0 : low ? 3 : 1;
    return d.faceNum > 0 ? 4 : low ? 3 : 2;
}

}  // namespace

// Depths above 8 are stored as 16-bit samples, so the depth selects the pointer type; the pointers
// themselves are not checked.
int crop(void* src, void* dst, void* record) {
    const auto& r = *static_cast<const MaskCropRecord*>(record);
    if (r.bitDepth > 8)
        cropPlane(static_cast<const uint16_t*>(src), static_cast<uint16_t*>(dst), r);
    else
        cropPlane(static_cast<const uint8_t*>(src), static_cast<uint8_t*>(dst), r);
    return 0;
}

// Flip and mirror change src in place before the turn, so the source is not preserved when either
// is set. The result collects only their return codes, not those of the turn.
int rotation(void* src, void* dst, void* record) {
    auto& r = *static_cast<MaskRotationRecord*>(record);
    int result = 0;
    if (r.flip != 0)
        result |= DIZFormatConverter::zozNeonFlipProcess(src, r.bitDepth, true, r.width, r.height, r.stride, r.stride);
    if (r.mirror != 0)
        result |= DIZFormatConverter::zozNeonFlipProcess(src, r.bitDepth, false, r.width, r.height, r.stride, r.stride);
    // The input geometry is saved first because the record is rewritten to describe the output. A
    // 640 x 480 mask turned by 90 or 270 leaves 480 x 640 with stride 480.
    const int w = r.width, h = r.height, s = r.stride;
    switch (r.rotation) {
        case 90:
        case 270:
            DIZFormatConverter::zozNeonRoateProcess(src, dst, r.bitDepth, r.rotation, w, h, s, h);
            r.width = h;
            r.height = w;
            r.stride = h;
            break;
        case 180:
            DIZFormatConverter::zozNeonRoateProcess(src, dst, r.bitDepth, 180, w, h, s, w);
            r.stride = w;
            break;
        case 0:
            DIZFormatConverter::zozNeonRoateProcess(src, dst, r.bitDepth, 0, w, h, s, r.bitDepth > 8 ? s : w);
            r.stride = w;
            break;
        default:
            DIZFormatConverter::zozNeonRoateProcess(src, dst, r.bitDepth, r.rotation, w, h, s, s);
            break;
    }
    return result;
}

// In both branches the output rows are packed, with outWidth as their stride, whatever the input
// stride was.
int scaler(void* src, void* dst, void* record) {
    auto& r = *static_cast<MaskScalerRecord*>(record);
    if (r.bitDepth < 9)
        DIZFormatConverter::zozNeonResizeProcess(src, dst, r.inWidth, r.inHeight, r.outWidth, r.outHeight, r.inStride,
                                                 r.outWidth);
    else
        bilinearInterpolation(src, dst, record);
    return 0;
}

void bilinearInterpolation(void* src, void* dst, void* record) {
    const auto& r = *static_cast<const MaskScalerRecord*>(record);
    // An empty source would make the scale ratios divide by zero; dst is left untouched.
    if (r.inWidth < 1 || r.inHeight < 1) return;
    if (r.bitDepth > 8)
        bilinear(static_cast<const uint16_t*>(src), static_cast<uint16_t*>(dst), r);
    else
        bilinear(static_cast<const uint8_t*>(src), static_cast<uint8_t*>(dst), r);
}

namespace {

// Runs the body once with pointers typed by depth. The bodies are generic lambdas, so a single
// loop serves both sample sizes.
template <typename F>
void byDepth(void* src, void* dst, const MaskRotationRecord& r, F&& body) {
    if (r.bitDepth > 8)
        body(static_cast<uint16_t*>(src), static_cast<uint16_t*>(dst));
    else
        body(static_cast<uint8_t*>(src), static_cast<uint8_t*>(dst));
}

}  // namespace

// Output row x is input column x read from the bottom up, so the bottom-left sample lands
// top-left. Output rows are packed at the input's height; unlike rotation, the record is not
// updated.
int RotationRight90(void* src, void* dst, void* record) {
    const auto& r = *static_cast<const MaskRotationRecord*>(record);
    byDepth(src, dst, r, [&](auto* s, auto* d) {
        for (int x = 0; x < r.width; ++x)
            for (int k = 0; k < r.height; ++k) d[size_t(x) * r.height + k] = s[size_t(r.height - 1 - k) * r.stride + x];
    });
    return 0;
}

// Output row x is input column x read from the top down, which is a transpose: the top-left sample
// stays in place.
int RotationLeft90(void* src, void* dst, void* record) {
    const auto& r = *static_cast<const MaskRotationRecord*>(record);
    byDepth(src, dst, r, [&](auto* s, auto* d) {
        for (int x = 0; x < r.width; ++x)
            for (int k = 0; k < r.height; ++k) d[size_t(x) * r.height + k] = s[size_t(k) * r.stride + x];
    });
    return 0;
}

int RotationDown(void* src, void* dst, void* record) {
    const auto& r = *static_cast<const MaskRotationRecord*>(record);
    byDepth(src, dst, r, [&](auto* s, auto* d) {
        // Samples are read backwards from the very end of the last stride, so this is an exact
        // half turn when the plane is packed, with stride equal to width.
        const size_t last = size_t(r.height) * r.stride - 1;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) d[size_t(y) * r.width + x] = s[last - size_t(y) * r.stride - x];
    });
    return 0;
}

void mirror(void* src, void* dst, void* record) {
    const auto& r = *static_cast<const MaskRotationRecord*>(record);
    byDepth(src, dst, r, [&](auto* s, auto*) {
        for (int i = 0; i < r.width / 2; ++i)
            for (int k = 0; k < r.height; ++k)
                std::swap(s[size_t(i) * r.stride + k], s[size_t(i + 1) * r.stride - 1 - k]);
    });
}

// Swaps rows in place and ignores dst. With height 5, rows 0 and 4 and rows 1 and 3 change places
// and row 2 stays; padding beyond the width is not touched.
void flip(void* src, void* dst, void* record) {
    const auto& r = *static_cast<const MaskRotationRecord*>(record);
    byDepth(src, dst, r, [&](auto* s, auto*) {
        for (int i = 0; i < r.height / 2; ++i)
            std::swap_ranges(s + size_t(i) * r.stride, s + size_t(i) * r.stride + r.width,
                             s + size_t(r.height - 1 - i) * r.stride);
    });
}

// Builds a lookup table from the mask's own peak and mean, then rewrites the mask through it.
// Returns the peak before tuning divided by 1023, or 0 when the mask is null or empty or the table
// cannot be allocated.
float toneTune(void* mask, void* request) {
    const ToneTune& t = *static_cast<const ToneTune*>(request);
    const bool wide = t.bitDepth >= 9;
    const size_t entries = wide ? 65536 : 512;
    auto* table =
        static_cast<uint16_t*>(DIZMemTrace::Native::calloc(entries, sizeof(uint16_t), dizBaseName(__FILE__), __LINE__));
    if (table == nullptr || mask == nullptr || t.width < 1 || t.height < 1) {
        DIZMemTrace::Native::free(table, dizBaseName(__FILE__), __LINE__);
        return 0;
    }
    uint32_t m = 0;
    double mean = 0;
    if (wide) {
        m = maskMax(static_cast<const uint16_t*>(mask), t.width, t.height, t.stride);
        mean = maskMean(static_cast<const uint16_t*>(mask), t.width, t.height, t.stride, false);
    } else {
        m = maskMax(static_cast<const uint8_t*>(mask), t.width, t.height, t.stride);
        mean = maskMean(static_cast<const uint8_t*>(mask), t.width, t.height, t.stride, true);
    }
    const double full = wide ? 65535.0 : 255.0;
    // Chooses k so that 1 - (1 - mean)^k equals lowThreshold, which sends the mean sample to
    // lowThreshold before the highThreshold power. With a mean of 0.25 and a threshold of 0.5, k =
    // ln 0.5 / ln 0.75, about 2.41.
    const double k = std::log(1.0 - t.lowThreshold) / std::log(1.0 - mean / full);
    auto f = [&](double x) { return std::pow(1.0 - std::pow(1.0 - x, k), double(t.highThreshold)); };
    // Dividing by the curve's value at the peak stretches the result so that the brightest sample
    // reaches full scale. Entries above m are not filled, as no sample exceeds it.
    const double fMax = f(m / full);
    for (uint32_t i = 0; i <= m; ++i) {
        const double v = f(i / full) * full / fMax;
        // An all-zero mask makes fMax 0 and the quotient 0 / 0; the entry becomes 0 instead of the
        // undefined result of converting NaN to an integer.
        if (std::isnan(v)) {
            table[i] = 0;
        } else if (wide) {
            // Scales down to the wanted depth: from 16 to 10 bits the shift is 6 and 65535 becomes
            // 1023. The & 31 keeps the shift count within the range defined for 32 bits.
            table[i] = uint16_t(uint32_t(v) >> (uint32_t(t.bitDepth - t.outBitDepth) & 31u));
        } else {
            table[i] = uint16_t(v);
        }
    }
    if (wide) {
        applyTable16(static_cast<uint16_t*>(mask), table, t);
    } else {
        auto* p = static_cast<uint8_t*>(mask);
        for (int x = 0; x < t.width; ++x)
            for (int y = 0; y < t.height; ++y) p[x + size_t(y) * t.stride] = uint8_t(table[p[x + size_t(y) * t.stride]]);
    }
    DIZMemTrace::Native::free(table, dizBaseName(__FILE__), __LINE__);
    return float(m) / 1023.0f;
}

// Measures the mask, derives the tuning from it and the capture data, then writes 8-bit gain map
// samples through a table. The measurements stay in mt for the caller. With null data, the
// headroom, curve and boost already in mt are used.
float toneTuneV2(void* mask, ToneTune* tune, LocalHDRData* data, MaskTune* mt) {
    if (tune == nullptr || mt == nullptr) return 0;
    const ToneTune& t = *tune;
    // Masks of 8 bits or less are not tuned; a headroom of 1 records that no gain is applied.
    if (t.bitDepth < 9) {
        mt->headroom = 1.0f;
        return 0;
    }
    const auto* m = static_cast<const uint16_t*>(mask);
    // Seeded the wrong way round so that the first sample replaces both. A null or empty mask
    // leaves them like this.
    mt->minGain = 65535;
    mt->maxGain = 0;
    if (m != nullptr && t.width >= 1 && t.height >= 1) {
        for (int x = 0; x < t.width; ++x)
            for (int y = 0; y < t.height; ++y) {
                const uint16_t v = m[x + size_t(y) * t.stride];
                mt->minGain = std::min(mt->minGain, v);
                mt->maxGain = std::max(mt->maxGain, v);
            }
        mt->meanGain = maskMean(m, t.width, t.height, t.stride, false);
    }
    mt->maxStop = std::log2(double(mt->maxGain) + 1);
    // Set before calculateMaskParams, which lowers it for low-dynamic scenes; the table below
    // divides by whichever value remains.
    mt->referenceMaxGray = 65535;
    calculateMaskParams(mt, data);
    // The tuned height of the darkest sample, which curveBoost needs as its reference.
    const double y0 = toneCurveTune(mt->minGain / mt->referenceMaxGray, uint8_t(mt->curve));
    auto* table =
        static_cast<uint8_t*>(DIZMemTrace::Native::calloc(size_t(mt->maxGain) + 1, 1, dizBaseName(__FILE__), __LINE__));
    // A null mask stops here: there are no samples to rewrite.
    if (table == nullptr || m == nullptr) {
        DIZMemTrace::Native::free(table, dizBaseName(__FILE__), __LINE__);
        return 0;
    }
    const float headroom = mt->headroom;
    // Equals headroom^(-1/2.2), so g times the gamma-encoded gain runs from g at gain 1 up to 1 at
    // full headroom.
    const float g = std::pow(1.0f / headroom, 0.45454544f);
    if (t.heifEnable && data != nullptr) data->imForceScale = headroom;
    const float log2Headroom = std::log2(headroom);
    for (uint32_t i = 0; i <= mt->maxGain; ++i) {
        double y = toneCurveTune(i / mt->referenceMaxGray, uint8_t(mt->curve));
        y = curveBoost(y, y0, mt->boost);
        // Maps y from 0..1 to a linear gain from 1 to headroom, so the logarithm below starts at
        // 0.
        const double gain = y * (headroom - 1.0) + 1.0;
        if (!t.heifEnable) {
            // Stores the gain's share of the headroom in stops. With headroom 4, a gain of 2 is 1
            // of 2 stops, so 0.5 * 255 is floored to 127.
            table[i] = uint8_t(std::floor(double(float(std::log2(gain) / log2Headroom)) * 255.0));
            continue;
        }
        double v = g * std::pow(gain, double(0.45454544f)) - g;
        // Subtracting g and dividing by 1 - g stretches the range to exactly 0..1; small negative
        // rounding errors become 0, since a fractional power of a negative number is NaN.
        v = v > 0 ? v / (1.0 - g) : 0;
        const double u = std::pow(v, double(0.45454544f));
        table[i] = u >= 1 ? 255 : uint8_t(std::floor(std::pow(u, double(1.6f)) * 255.0));
    }
    applyTable16(static_cast<uint16_t*>(mask), table, t);
    DIZMemTrace::Native::free(table, dizBaseName(__FILE__), __LINE__);
    return float(mt->maxGain) / 1023.0f;
}

void calculateMaskParams(MaskTune* tune, LocalHDRData* data) {
    if (tune == nullptr || data == nullptr) return;
    const double lux = data->luxindex;
    // Peak stops per 100 units of lux index: a peak of 4096 at lux 200 gives 12 / 200 * 100 = 6.
    // The floor of 1 avoids dividing by zero.
    const double x = std::log2(double(tune->maxGain)) / std::max(lux, 1.0) * 100.0;
    const double e = double(std::log2(std::fabs(data->hdrEVMinus) + 1.0f));
    const int scene = sceneOf(lux, tune->maxStop);
    tune->sceneType = scene;
    tune->headroom = float(std::clamp(headroomOf(scene, x), 1.6, 8.0));
    tune->isLowDynamic = lowDynamic(*tune, *data);
    if (tune->isLowDynamic) {
        // The next power of two above the peak, minus 1: a maxStop of 9.3 gives 1023. The peak
        // then lies close to 1 on the curve without passing it.
        tune->referenceMaxGray = std::pow(2.0, std::ceil(tune->maxStop)) - 1;
        tune->headroom /= 2;
    }
    tune->curve = curveFor(scene, *data, tune->isLowDynamic);
    // Clamped again because the halving can drop below the lower limit: 2.4 becomes 1.2 and is
    // raised to 1.6.
    tune->headroom = std::clamp(tune->headroom, 1.6f, 8.0f);
    tune->boost = std::clamp(boostOf(scene, e), 0.0, kMaxBoost);
}

// Curve numbers above 4 use the last row. The negated comparison sends NaN to 0 along with
// negative input, and anything above 1 is held at 1.
double toneCurveTune(double x, uint8_t curve) {
    const CurveRow& c = kCurves[std::min<uint8_t>(curve, 4)];
    if (!(x >= 0)) return 0;
    if (x <= c.c3) return std::pow(c.c1 * x, c.c2);
    if (x <= 1) return c.c6 + c.c4 * std::log(x / c.c3 - c.c5);
    return 1.0;
}

// Lifts the dark end while keeping 1 at 1. With boost 0.3 and low 0.1, d is 0.2: y 0.1 rises to
// 0.28 and y 1 stays. If the darkest sample already reaches the boost, nothing changes.
double curveBoost(double y, double low, double boost) {
    const double d = boost - low;
    if (d <= 0) return y;
    return std::clamp(d + (1 - d) * y, 0.0, 1.0);
}

// Reads tune->maxStop, so the mask has to be measured first; the stored sceneType is not updated.
SceneType getSceneType(MaskTune* tune, LocalHDRData* data) {
    if (tune == nullptr || data == nullptr) return kSceneNone;
    return static_cast<SceneType>(sceneOf(data->luxindex, tune->maxStop));
}

// The low-dynamic step of calculateMaskParams on its own, without the final clamp. In that case
// every call halves the headroom again, so it must not be repeated on the same tune.
void checkReferenceMaxGray(MaskTune* tune, LocalHDRData* data) {
    if (tune == nullptr || data == nullptr) return;
    tune->isLowDynamic = lowDynamic(*tune, *data);
    if (!tune->isLowDynamic) return;
    tune->referenceMaxGray = std::pow(2.0, std::ceil(tune->maxStop)) - 1;
    tune->headroom /= 2;
}

// Relies on isLowDynamic from an earlier calculateMaskParams or checkReferenceMaxGray; null
// arguments give row 0.
int32_t chooseCurve(MaskTune* tune, LocalHDRData* data, SceneType scene) {
    if (tune == nullptr || data == nullptr) return 0;
    return curveFor(scene, *data, tune->isLowDynamic);
}

}  // namespace android
