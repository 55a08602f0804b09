/*
 * Fills the HLG and sRGB gamma tables of a transform run from the best source at hand.
 * fillGammaTables tries a published pair, then a cached pair, and returns at once if either is
 * complete. Otherwise it takes the HLG table from the capture metadata where possible and has
 * presetTable interpolate whatever is left, which always includes the sRGB table. The caller owns
 * both destination tables, and each must hold kHdrGammaTableSize entries.
 */
#include "hdrtransform/HdrTransformGamma.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZPresetGamma.h"
#include "fbhdrconvert/gamma_config/GetPresetGamma.h"
#include "system/camera_metadata.h"
#include "dizcommon/DIZRecordRelease.h"
#include "dizcommon/DIZSaturate.h"
#include "turbohdr/TurboHdrAssembly.h"

namespace android {
namespace hdrtrans {

namespace {

constexpr size_t kTableBytes = sizeof(int32_t) * kHdrGammaTableSize;
constexpr int kToneCurvePoints = 256;

void logRequest(const HdrTransformMetadataHDR& s, int processMode) {
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "faceNum: %d, faceLightRatio: %f, lux: %d, cameraMode: %d, processMode: %d",
             s.FaceInfos.faceNum, static_cast<double>(s.FaceLightRatio), s.LuxIndex, s.HRCameraMode, processMode);
}

// Logs four sample points, enough to tell curves apart; the table must reach at least index 255.
void check(const char* head, const int32_t* t) {
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "%s: gam[1] = %d, gam[50] = %d, gam[100] = %d, gam[255] = %d", head, t[1], t[50],
             t[100], t[255]);
}

}  // namespace

// The address comes out of the request's parameters, so its allocation size is looked up before
// anything is read through it. A block smaller than a full table counts as absent. The result is
// borrowed and must not be freed by the caller.
const int32_t* publishedTable(AlgoProcessData* request, const char* key) {
    void* table = dizrec::readAddress(request->pParamsHolder, key);
    if (table == nullptr) return nullptr;
    if (DIZMemTrace::allocationSize(table) < kTableBytes) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "%s names %p, which is no gamma table of this request: ignored", key, table);
        return nullptr;
    }
    return static_cast<const int32_t*>(table);
}

void presetTable(const HdrTransformMetadataHDR& s, int processMode, int32_t* table, bool own) {
    // Marks every entry as unwritten, so that the check after the interpolation can tell whether a
    // preset was applied. One written entry is enough to keep the result.
    std::fill(table, table + kHdrGammaTableSize, INT32_MIN);
    PresetGammaInputParams request{s.FaceInfos.faceNum, s.LuxIndex, s.FaceLightRatio, s.HRCameraMode, processMode};
    PresetGammaOutputParams result{nullptr, nullptr, table};
    // The two classes share a name but live in different namespaces; own selects the fbhdrconvert
    // one.
    if (own) {
        fbhdrconvert::GetPresetGammaFP32 interpolator;
        interpolator.process(&result, &request);
    } else {
        GetPresetGammaFP32 interpolator;
        interpolator.process(&result, &request);
    }
    if (std::all_of(table, table + kHdrGammaTableSize, [](int32_t v) { return v == INT32_MIN; })) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "no preset selected for processMode %d, ramp gamma used", processMode);
        // The fallback is a straight line: entry 100 becomes 400 and entry 256 becomes 1024.
        for (int i = 0; i < kHdrGammaTableSize; ++i) table[i] = 4 * i;
    }
}

GammaSource fillGammaTables(AlgoProcessData* request, camera_metadata* meta, const HdrTransformMetadataHDR& summary,
                            const GammaRules& rules, int32_t* hlg, int32_t* srgb) {
    const int32_t* pubHlg = rules.usePublished ? publishedTable(request, "hdrTransformHLGGamma") : nullptr;
    const int32_t* pubSrgb = rules.usePublished ? publishedTable(request, "hdrTransformSRGBGamma") : nullptr;
    // Both tables must be present; a single published one is ignored so that the pair never mixes
    // sources.
    if (pubHlg != nullptr && pubSrgb != nullptr) {
        std::memcpy(hlg, rules.swapPublished ? pubSrgb : pubHlg, kTableBytes);
        std::memcpy(srgb, rules.swapPublished ? pubHlg : pubSrgb, kTableBytes);
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "get Gamma from KEY_HDRTRANSFORM_HLG_GAMMA & KEY_HDRTRANSFORM_SRGB_GAMMA!");
        check("GammaCheck_hlg interpolation", hlg);
        check("GammaCheck_srgb interpolation", srgb);
        return GammaSource::Published;
    }
    // A zero in entry 256 of either cached table marks the pair as not filled.
    if (rules.cachedHlg != nullptr && rules.cachedSrgb != nullptr && rules.cachedHlg[256] != 0 &&
        rules.cachedSrgb[256] != 0) {
        std::memcpy(hlg, rules.cachedHlg, kTableBytes);
        std::memcpy(srgb, rules.cachedSrgb, kTableBytes);
        check("GammaCheck_hlg interpolation", hlg);
        check("GammaCheck_srgb interpolation", srgb);
        return GammaSource::Cached;
    }
    GammaSource source = GammaSource::Preset;
    bool hlgTaken = false;
    // Tags shorter than their tables count as absent.
    const float* isp = turbohdr::metaValues<float>(request, meta, "com.tavro.ipe.gamma.info", kHdrGammaTableSize);
    // The tone curve is looked up only when the gamma tag is absent. It holds 256 pairs of input
    // and output, hence 512 floats.
    const float* curve = isp == nullptr ? turbohdr::tagValues<float>(meta, ANDROID_TONEMAP_CURVE_GREEN,
                                                                      2 * kToneCurvePoints)
                                        : nullptr;
    if (isp != nullptr) {
        source = GammaSource::Isp;
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "prepareParaInfo get gamma: %.3f", static_cast<double>(isp[50]));
        // A value near zero at entry 50 is taken as an empty table. The source still reads Isp in
        // that case and with ignoreIsp, although the HLG table then comes from a preset.
        if (std::fabs(isp[50]) >= 0.00001f && !rules.ignoreIsp) {
            for (int i = 0; i < kHdrGammaTableSize; ++i) hlg[i] = dizcommon::saturatedInt32(isp[i]);
            hlgTaken = true;
        }
    } else if (curve != nullptr) {
        source = GammaSource::ToneCurve;
        // Odd indices hold the outputs, scaled from 0..1 to 10 bits: 0.5 gives 511.5, rounded to
        // 512.
        for (int i = 0; i < kToneCurvePoints; ++i)
            hlg[i] = dizcommon::saturatedInt32(std::round(static_cast<double>(curve[2 * i + 1]) * 1023.0));
        // The curve has 256 points, so entry 256 continues the last step, capped at 1023: 996 and
        // 1000 give 1004, while 1014 and 1020 would give 1026 and end at 1023.
        hlg[256] = dizcommon::saturatedInt32(std::min(1023.0, 2.0 * hlg[255] - static_cast<double>(hlg[254])));
        hlgTaken = true;
    } else {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "%s", rules.noMetaLine);
    }
    // A separate sRGB preset mode applies only if the HLG table came from metadata; a negative
    // value means there is none.
    const int srgbMode = hlgTaken && rules.srgbModeWithMetaHlg >= 0 ? rules.srgbModeWithMetaHlg : rules.srgbMode;
    if (!hlgTaken) {
        logRequest(summary, rules.hlgMode);
        presetTable(summary, rules.hlgMode, hlg, rules.ownInterpolator);
    } else {
        logRequest(summary, srgbMode);
    }
    presetTable(summary, srgbMode, srgb, rules.ownInterpolator);
    const char* hlgCheck = source == GammaSource::ToneCurve ? rules.toneCurveCheck : "GammaCheck_hlg from IPE";
    check(hlgTaken ? hlgCheck : "GammaCheck_hlg interpolation", hlg);
    check(hlgTaken ? "GammaCheck_srgb from interpolation" : "GammaCheck_srgb interpolation", srgb);
    return source;
}

}  // namespace hdrtrans
}  // namespace android
