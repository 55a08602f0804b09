// Built without floating-point contraction: every blended item is two products and one sum, so
// the tables are the same on every target.
#include "fbhdrconvert/gamma_config/GetPresetGamma.h"

#include <cmath>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "dizcommon/DIZSaturate.h"

namespace fbhdrconvert {

namespace {

// Entries in each gamma table. The memcpy calls below move kTableBytes, 257 * 4 = 1028 bytes, so
// every destination must have room for a whole table.
constexpr int kTable = 257;
constexpr size_t kTableBytes = sizeof(int32_t) * kTable;

// w is the share of a: 1 gives a and 0 gives b. With a = 100, b = 200 and w = 0.75 the products
// are 75 and 50, so the item is 125. The sum is rounded to the nearest whole number and saturated
// before it becomes an integer.
int32_t blendItem(int32_t a, int32_t b, float w) {
    const float pa = w * static_cast<float>(a);
    const float pb = (1.0f - w) * static_cast<float>(b);
    const float v = pa + pb;
    return dizcommon::saturatedInt32(std::round(v));
}

void blend(const int32_t* a, const int32_t* b, int32_t* dst, int n, float w) {
    for (int k = 0; k < n; ++k) dst[k] = blendItem(a[k], b[k], w);
}

// Weight of a for a lux value in the gap from a's upper bound to b's lower bound.
float luxWeight(int32_t lux, int32_t high, int32_t low) {
    const int64_t above = static_cast<int64_t>(lux) - high;  // wide, so extreme bounds cannot overflow
    // Callers have already tested high <= lux < low, so the gap is at least 1 and the division is
    // defined. With high = 100, low = 200 and lux = 125 the weight is 1 - 25/100 = 0.75; at lux =
    // 100 it is 1, so the blend starts exactly at a's table.
    const int64_t gap = static_cast<int64_t>(low) - high;
    return 1.0f - static_cast<float>(above) / static_cast<float>(gap);
}

void noEntries() { DIZ_LOGI(ALGO_HDR_TRANSFORM, "[GetPresetGammaFP32] No gamma exist in gamma.json!!!"); }

// Walks neighbouring pairs in list order and takes the first match. Ranges include their lower
// bound and exclude the upper one, so a range that starts where the previous one ends leaves no
// gap. Gaps are looked for only between neighbours, so the entries have to be in ascending lux
// order.
int nofaceSelection(const std::vector<NofaceGammaParams>& e, int32_t lux, int32_t* dst) {
    if (e.empty()) {
        noEntries();
        return -1;
    }
    // A lone entry forms no pair, so it applies to every lux, even one outside its own range.
    if (e.size() == 1) {
        std::memcpy(dst, e[0].gammaTable, kTableBytes);
        return 0;
    }
    for (size_t i = 0; i + 1 < e.size(); ++i) {
        const NofaceGammaParams& a = e[i];
        const NofaceGammaParams& b = e[i + 1];
        if (a.luxLow <= lux && lux < a.luxHigh) {
            std::memcpy(dst, a.gammaTable, kTableBytes);
            return 0;
        }
        if (a.luxHigh <= lux && lux < b.luxLow) {
            blend(a.gammaTable, b.gammaTable, dst, kTable, luxWeight(lux, a.luxHigh, b.luxLow));
            return 0;
        }
        // The loop stops at the last pair, so the last entry can only be reached as b.
        if (b.luxLow <= lux && lux < b.luxHigh) {
            std::memcpy(dst, b.gammaTable, kTableBytes);
            return 0;
        }
    }
    return 0;
}

}  // namespace

GetPresetGammaFP32::~GetPresetGammaFP32() = default;
int GetPresetGammaFP32::init() { return 0; }
int GetPresetGammaFP32::destroy() { return 0; }

int GetPresetGammaFP32::calWeightedGam(int* a, int* b, int* dst, int n, float weight) {
    blend(a, b, dst, n, weight);
    return 0;
}

// Here low and high are the edges of the transition itself: a below it, b from high on. A count of
// zero or less copies nothing, as a negative n would turn into a huge size_t.
int GetPresetGammaFP32::interGam_L1(int* a, int* b, int* dst, int n, float x, float low, float high) {
    if (x < low) {
        std::memcpy(dst, a, sizeof(int) * static_cast<size_t>(n > 0 ? n : 0));
    } else if (x >= high) {
        std::memcpy(dst, b, sizeof(int) * static_cast<size_t>(n > 0 ? n : 0));
    } else {
        // This branch has low <= x < high, so the divisor is positive. With low = 1, high = 3 and
        // x = 1.5 the weight of a is 0.75.
        blend(a, b, dst, n, 1.0f - (x - low) / (high - low));
    }
    return 0;
}

// Picks or blends by face light ratio inside one lux group, the entries from first up to but not
// including end. Copies use bytes while blends use length, so both must describe the same table
// size.
int GetPresetGammaFP32::getInterGamL1(std::vector<FaceGammaParams>& f, int* dst, int first, int end, int count,
                                      int length, float ratio, int bytes) {
    // A group of one entry is copied without looking at the ratio.
    if (count == 1) {
        std::memcpy(dst, f[static_cast<size_t>(first)].gammaTable, static_cast<size_t>(bytes));
        return 0;
    }
    for (int i = first; i + 1 < end; ++i) {
        const FaceGammaParams& a = f[static_cast<size_t>(i)];
        const FaceGammaParams& b = f[static_cast<size_t>(i) + 1];
        if (a.faceLightRatioLow <= ratio && ratio < a.faceLightRatioHigh) {
            std::memcpy(dst, a.gammaTable, static_cast<size_t>(bytes));
            return 0;
        }
        if (a.faceLightRatioHigh <= ratio && ratio < b.faceLightRatioLow) {
            if (length >= 1)
                blend(a.gammaTable, b.gammaTable, dst, length,
                      1.0f - (ratio - a.faceLightRatioHigh) / (b.faceLightRatioLow - a.faceLightRatioHigh));
            return 0;
        }
        if (b.faceLightRatioLow <= ratio && ratio < b.faceLightRatioHigh) {
            std::memcpy(dst, b.gammaTable, static_cast<size_t>(bytes));
            return 0;
        }
    }
    return 0;
}

int GetPresetGammaFP32::process(void* output, void* input) {
    const auto* in = static_cast<const PresetGammaInputParams*>(input);
    auto* out = static_cast<PresetGammaOutputParams*>(output);
    if (in == nullptr || out == nullptr || out->gammaTable == nullptr) return -1;
    int32_t* dst = out->gammaTable;
    std::vector<NofaceGammaParams> noface;
    std::vector<FaceGammaParams> face;
    // A reader of its own per call: the shared instance holds nothing and other threads may
    // create and release it meanwhile.
    GammaConfigParams reader;
    // The result is not checked: what decides below is whether the list the scene needs received
    // entries.
    reader.parse(in->processMode, in->cameraMode, noface, face);
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "[GetPresetGammaFP32] numNofaceGams=%d, numFaceGams=%d",
             static_cast<int>(noface.size()), static_cast<int>(face.size()));
    if (in->faceNum < 0) return 0;
    if (in->faceNum == 0) return nofaceSelection(noface, in->lux, dst);
    if (face.empty()) {
        noEntries();
        return -1;
    }
    // With a single face entry neither its lux range nor its ratio range is tested.
    if (face.size() == 1) {
        std::memcpy(dst, face[0].gammaTable, kTableBytes);
        return 0;
    }
    // Only neighbours are compared, so entries of one lux range must be adjacent. Ranges (0,100),
    // (0,100), (100,200) give starts {0, 2, 3}, which are two groups: entries 0 to 1 and entry 2.
    std::vector<int> starts;  // first entry of each lux group, then the end
    for (size_t i = 0; i < face.size(); ++i)
        if (i == 0 || face[i].luxLow != face[i - 1].luxLow || face[i].luxHigh != face[i - 1].luxHigh)
            starts.push_back(static_cast<int>(i));
    starts.push_back(static_cast<int>(face.size()));
    // A lux gap needs the tables of two groups at the same time, so each gets a buffer of its own
    // before they are blended into dst.
    auto* scratchA = static_cast<int32_t*>(DIZMemTrace::Native::malloc(kTableBytes, __FILE__, __LINE__));
    auto* scratchB = static_cast<int32_t*>(DIZMemTrace::Native::malloc(kTableBytes, __FILE__, __LINE__));
    const int32_t lux = in->lux;
    const float ratio = in->faceLightRatio;
    auto group = [&](size_t g, int32_t* into) {
        const int first = starts[g], end = starts[g + 1];
        getInterGamL1(face, into, first, end, end - first, kTable, ratio, static_cast<int>(kTableBytes));
    };
    const size_t groups = starts.size() - 1;
    for (size_t g = 0; g + 1 < groups; ++g) {
        const FaceGammaParams& a = face[static_cast<size_t>(starts[g])];
        const FaceGammaParams& b = face[static_cast<size_t>(starts[g + 1])];
        if (a.luxLow <= lux && lux < a.luxHigh) {
            group(g, dst);
            break;
        }
        if (a.luxHigh <= lux && lux < b.luxLow) {
            if (scratchA != nullptr && scratchB != nullptr) {
                group(g, scratchA);
                group(g + 1, scratchB);
                blend(scratchA, scratchB, dst, kTable, luxWeight(lux, a.luxHigh, b.luxLow));
            }
            break;
        }
        if (b.luxLow <= lux && lux < b.luxHigh) {
            group(g + 1, dst);
            break;
        }
    }
    DIZMemTrace::Native::free(scratchA, __FILE__, __LINE__);
    DIZMemTrace::Native::free(scratchB, __FILE__, __LINE__);
    return 0;
}

}  // namespace fbhdrconvert
