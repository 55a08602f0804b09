// Turbo moon colour and face inputs: the IPE gamma table, the gamma curve, the colour matrix and
// the face set of the parameter assembly.
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "supernight/SuperNightFrames.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"
#include "turbomoon/TurboMoonInputs.h"

namespace android {
namespace tmoon {

namespace {

// Toward zero into a 16-bit entry, held to 0..65535 (NaN gives 0).
uint16_t entry16(float v) {
    // Written as a negated comparison so that NaN takes this exit too. For example, -1 gives 0,
    // 1023.9 gives 1023 and 70000 gives 65535.
    if (!(v > 0.0f)) return 0;
    return v >= 65535.0f ? 65535 : static_cast<uint16_t>(v);
}

void logSix(const uint16_t* table) {
    for (int k : {64, 63, 62, 0, 1, 2}) DIZ_LOGD(ALGO_TURBO_MOON, "prepareParaInfo gIPEGammaTable: %d", table[k]);
}

// The values of a sensor key (at most kGammaValues) into table; the key's count, 0 when absent.
// present, when given, tells a key held with no values from an absent one.
size_t takeCurve(const char* key, const char* sensor, float* table, bool* present = nullptr) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, &count, sensor != nullptr ? sensor : "");
    if (present != nullptr) *present = value != nullptr;
    if (value == nullptr) return 0;
    // The copy is capped, but the returned count is the key's own. Callers must clamp it before
    // using it as an index limit.
    std::memcpy(table, value, sizeof(float) * std::min<size_t>(count, kGammaValues));
    return count;
}

}  // namespace

// Fills the two tables from cleared memory. X comes from the tuning alone; Y is taken from the
// metadata first and then overwritten by the tuning where that holds values. A source that is
// missing leaves its zeros.
void ipeGammaTable(AlgoProcessData* data, const char* sensor, State& s) {
    std::memset(s.ipeGammaX, 0, sizeof(s.ipeGammaX));
    std::memset(s.ipeGammaY, 0, sizeof(s.ipeGammaY));
    std::array<float, kGammaValues> values = {};  // checked indexes: a read past the curve stops
    bool xKey = false;
    const size_t x = takeCurve("TURBO_RAW_IPE_GAMMAX", sensor, values.data(), &xKey);
    if (xKey) {  // a key of no values logs its cleared entries too
        for (size_t k = 0; k < std::min<size_t>(x, kGammaValues); ++k) s.ipeGammaX[k] = entry16(values[k]);
        logSix(s.ipeGammaX);
    } else {
        DIZ_LOGD(ALGO_TURBO_MOON, "TAG TURBO_RAW_IPE_GAMMAX is null");
    }
    // Picks the last input frame within the array: an inputNum of 0 or 1 gives index 0, and a
    // number above kMaxBuffers gives the last slot.
    const int last = std::min(std::max(s.param.inputNum, 1), AlgoProcessData::kMaxBuffers) - 1;
    // The tag has to hold kGammaValues entries because the copy below reads that many without a
    // further check.
    if (const void* tag = metaSource(data, last).named("com.tavro.ipe.gamma.info", kGammaValues)) {
        std::memcpy(values.data(), tag, sizeof(values));
        DIZ_LOGI(ALGO_TURBO_MOON, "prepareParaInfo get gamma: %f", static_cast<double>(values[50]));
        for (int k = 0; k < kGammaValues; ++k) s.ipeGammaY[k] = entry16(values[k]);
        logSix(s.ipeGammaY);
    }
    const size_t y = takeCurve("TURBO_RAW_IPE_GAMMAY", sensor, values.data());
    // Returning here keeps the Y values from the metadata, if there were any.
    if (y == 0) {
        DIZ_LOGD(ALGO_TURBO_MOON, "TAG TURBO_RAW_IPE_GAMMAY is null");
        return;
    }
    // A tuned curve shorter than the table replaces only its first y entries; the metadata values
    // after them remain.
    for (size_t k = 0; k < std::min<size_t>(y, kGammaValues); ++k) s.ipeGammaY[k] = entry16(values[k]);
    logSix(s.ipeGammaY);
}

// Sets the curve pointers and their common length. It starts by resetting s.proc, so it must run
// before colourMatrix, whose pCCM would otherwise be lost. The pointers refer to arrays inside
// s.param and stay valid only as long as s does.
void gammaCurve(const HdrMetaSource& m0, const char* sensor, State& s) {
    Params& p = s.param;
    SNParaInfo& proc = s.proc;
    proc = SNParaInfo{};
    const size_t x = takeCurve("SUPER_NIGHT_GAMMA", sensor, p.gammaX);
    if (x > 0) {
        proc.i32GammaLen = static_cast<int32_t>(std::min<size_t>(x, kGammaValues));
        proc.pGammaX = p.gammaX;
    } else {
        DIZ_LOGE(ALGO_TURBO_MOON, "TAG SUPER_NIGHT_GAMMA is null");
    }
    const int32_t xCount = proc.i32GammaLen;
    if (const size_t y = takeCurve("SUPER_NIGHT_GAMMA_Y", sensor, p.gammaY)) {
        proc.pGammaY = p.gammaY;
        if (xCount != 0 && static_cast<size_t>(xCount) != y)
            DIZ_LOGW(ALGO_TURBO_MOON, "The size of gamma table is different, X:%u, Y:%d", static_cast<unsigned>(xCount),
                     static_cast<int>(y));
        // The length is the shorter of the two curves, so neither is read past its values: X with
        // 200 and Y with 100 give 100. Without X it is 0, even though pGammaY is set.
        proc.i32GammaLen = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(xCount), y));
        return;
    }
    DIZ_LOGE(ALGO_TURBO_MOON, "TAG SUPER_NIGHT_GAMMA_Y is null");
    size_t count = 0;
    // One value is enough for this fallback; the real count comes back separately and limits both
    // the copy and the length.
    const void* tag = m0.named("com.tavro.gamma.info", 1, &count);
    if (tag == nullptr) return;
    std::memcpy(p.gammaY, tag, sizeof(float) * std::min<size_t>(count, kGammaValues));
    DIZ_LOGI(ALGO_TURBO_MOON, "prepareParaInfo get gamma count: %d, pGamma16[0]: %.2f", static_cast<int>(count),
             static_cast<double>(p.gammaY[0]));
    proc.pGammaY = p.gammaY;
    if (xCount != 0 && static_cast<size_t>(xCount) != count)
        DIZ_LOGW(ALGO_TURBO_MOON, "The size of gamma table is different, X: %u, Y: %u", static_cast<unsigned>(xCount),
                 static_cast<unsigned>(count));
    proc.i32GammaLen = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(xCount), count));
}

// Tries three sources in order: the synced matrix in the metadata, the standard colour transform,
// then the tuning. The first usable one sets pCCM and ends the search. If none fits, pCCM keeps
// the value it had on entry.
void colourMatrix(const HdrMetaSource& m0, const char* sensor, State& s) {
    float* ccm = s.param.ccm;
    if (const void* synced = m0.named("com.tavro.custom.ccm.sync.result", 9)) {
        std::memcpy(ccm, synced, 9 * sizeof(float));
        for (int k = 0; k < 9; ++k) DIZ_LOGI(ALGO_TURBO_MOON, "get CCM[%d]: %f", k, static_cast<double>(ccm[k]));
        s.proc.pCCM = ccm;
        return;
    }
    void* transform = nullptr;
    size_t count = 0;
    // The count is tested here so that a refusal further down can be put down to a zero
    // denominator. Such a refusal does not end the search; the tuning is tried next.
    if (m0.meta != nullptr && DIZMetadata::getMetadata(m0.meta, ANDROID_COLOR_CORRECTION_TRANSFORM, &transform, &count) == 0 &&
        transform != nullptr && count == 9) {  // colourTransform refuses other counts too
        int32_t flip = 0;
        // The diagonal flip needs both a key that is present and a non-zero value.
        const bool flipped = hdrJsonFirstInt("com.tavro.ccm.main.diagonal.flip", "", flip) && flip != 0;
        if (turbohdr2::colourTransform(static_cast<const int32_t*>(transform), count, flipped, ccm)) {
            DIZ_LOGI(ALGO_TURBO_MOON, "get CCM: [%f %f %f] [%f %f %f] [%f %f %f]", static_cast<double>(ccm[0]),
                     static_cast<double>(ccm[1]), static_cast<double>(ccm[2]), static_cast<double>(ccm[3]),
                     static_cast<double>(ccm[4]), static_cast<double>(ccm[5]), static_cast<double>(ccm[6]),
                     static_cast<double>(ccm[7]), static_cast<double>(ccm[8]));
            s.proc.pCCM = ccm;
            return;
        }
        DIZ_LOGE(ALGO_TURBO_MOON, "colour transform with a zero denominator: not used");
    }
    size_t n = 0;
    const float* tuned = tfusion::jsonValues<float>("SUPER_NIGHT_CCM", sensor, &n);
    // Fewer than nine values are refused, and extra ones are ignored. On this path nothing is
    // copied into s.param.ccm: pCCM points straight at the tuning values, so they must not be
    // written through it.
    if (tuned != nullptr && n >= 9) {
        // The engine reads nine values where the tuning store keeps them.
        s.proc.pCCM = const_cast<float*>(tuned);
        for (int k = 0; k < 9; ++k) DIZ_LOGI(ALGO_TURBO_MOON, "get CCM[%d]: %f from json config", k, static_cast<double>(tuned[k]));
        return;
    }
    if (tuned != nullptr) DIZ_LOGE(ALGO_TURBO_MOON, "SUPER_NIGHT_CCM holds %zu values, 9 needed: not used", n);
    DIZ_LOGE(ALGO_TURBO_MOON, "getRawSRAlgoMetaData is null");
}

// Reads the faces of the given frame into s.faces. Without a face block it returns 0.
int faceSet(AlgoProcessData* data, int faceFrame, State& s) {
    const void* block = metaSource(data, faceFrame).named("com.tavro.PlatformFaceROIInfoDIZ", kPlatformFaceBlockBytes);
    DIZ_LOGI(ALGO_TURBO_MOON, "turbo moon %p %lu", block, static_cast<unsigned long>(kPlatformFaceBlockBytes));
    if (block == nullptr) {
        DIZ_LOGE(ALGO_TURBO_MOON, "com.tavro.PlatformFaceROIInfoDIZ is null");
        // Drops the faces of an earlier run so that they are not taken for this frame's. The
        // release works on the shared state() rather than on the argument, so s has to be that
        // same object.
        releaseFaces();
        return 0;
    }
    // The source width and height in s.param must be set before this call, since they are passed
    // along with the rectangles; kMaxFaces limits how many are read.
    return supernight::readFaceRects(diztag::ALGO_TURBO_MOON, "turbo moon", block, s.param.srcWidth, s.param.srcHeight,
                                     kMaxFaces, &s.faces);
}

void releaseFaces() { supernight::releaseFaceRects(&state().faces); }

}  // namespace tmoon
}  // namespace android
