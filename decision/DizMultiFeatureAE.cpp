// Multi-frame AE exposure lists: one exposure offset per capture frame. Integer conversions
// truncate toward zero; clamped record values are written back for the rules that follow.
// Frame counts are taken at most 20 (the list) and tables are read only within their entries;
// entries past a table keep 0 (plus the exposure compensation where a rule adds it).
#include <algorithm>
#include <cstdlib>

#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecisionByCode.h"
#include "DizPreviewStatics.h"

namespace {

constexpr int kListSize = 20;

// These tables hold one offset per frame and are added to the exposure compensation by fromTable
// or lastOfTable, or copied by setList. A frame past the end of a table read by the first two gets
// the compensation alone.
constexpr int SUPER_RAW_EV_LIST[6] = {6, 6, 0, 0, -6, -6};
constexpr int NIGHT_EXP_EV_LIST_TH[10] = {-24, -12, -12, -12, -12, 0, 0, 0, 0, 0};
constexpr int NIGHT_TRAINING_EV_LIST_TH[10] = {};
constexpr float NIGHT_TRIPOD_EV_LIST[9] = {-36, -30, -24, -18, -12, -6, 0, 6, 12};
constexpr int FRONT_NIGHT_EV_LIST_NORMAL_TH[8] = {-24, -12, 0, 0, 0, 0, 0, 0};
constexpr int FRONT_NIGHT_EV_LIST_LOWLIGHT_TH[8] = {-24, -12, 0, 0, 0, 0, 0, 0};
constexpr int AINIGHT_EV_LIST6[6] = {0, 0, 0, 0, -12, -24};
constexpr int AINIGHT_EV_LIST8[8] = {0, 0, 0, 0, 0, 0, -12, -24};
constexpr int AINIGHT_EV_LIST10[10] = {0, 0, 0, 0, 0, 0, 0, 0, -12, -24};
// This pair is stored as low, high, while HDR_ULTRA_EV_RANGE below is stored as high, low. The
// index order in ultraClamp and ultraClampList depends on this.
constexpr int HDR_ULTRA_EVPLUS_VALUE_RANGE[2] = {1, 9};
constexpr int HDR_ULTRA_EV_RANGE[2] = {18, -42};

// A negative count becomes 0, so loops bounded by the result do nothing instead of running on a
// bad value.
int clampCount(int n, int limit = kListSize) { return n < 0 ? 0 : (n > limit ? limit : n); }

// The number of entries that belong to real capture frames: the smallest of the record's frame
// count, the caller's count and 20. A record of 8 frames with a count of 5 gives 5, and a negative
// record count gives 0.
int frames(const DizMetadataDecision& md, int count) {
    return clampCount(md.finalResult.multiFrameCount, clampCount(count));
}

int ecOf(const DizMetadataDecision& md) { return md.parserMetadata.exposureCompensation; }

void addEc(int* ev, int n, int ec) {
    for (int i = 0; i < n; ++i) ev[i] += ec;
}

// Copies only as many values as fit both the source and count. Entries beyond the shorter of the
// two keep what they held, so a five-entry list with a count of 3 changes three entries.
template <size_t N>
void setList(int* ev, int count, const int (&values)[N]) {
    for (size_t i = 0; i < N && static_cast<int>(i) < count; ++i) ev[i] = values[i];
}

// The HDR list of 3, 5, 6 or 8 frames (other counts: unchanged) from hdrEVMinus. Type 30 drops the
// second zero of the 8-frame list; chdr6 moves the under-exposure forward in the 6-frame list.
void hdrFrameList(int* ev, int n, float evMinus, bool type30, bool chdr6) {
    // Two under-exposure depths come from one input: two thirds of it and the whole of it. For
    // evMinus -18, h is -12 and m is -18, so the 3-frame list becomes -12, 0, -18.
    const int h = dizpd::toInt((2.0f * evMinus) / 3.0f);
    const int m = dizpd::toInt(evMinus);
    const int l3[3] = {h, 0, m};
    // The 5-frame and 8-frame lists are fixed and do not follow evMinus. Only the 3-frame and
    // 6-frame lists do.
    const int l5[5] = {-3, 0, -18, -27, -36};
    const int l6a[6] = {h, m, 0, 0, 0, 0};
    const int l6b[6] = {h, 0, m, 0, 0, 0};
    const int l8a[8] = {-3, -18, -27, -36, 0, 0, 0, 0};
    const int l8b[8] = {-3, 0, -18, -27, -36, 0, 0, 0};
    if (n == 3) setList(ev, n, l3);
    if (n == 5) setList(ev, n, l5);
    if (n == 6) setList(ev, n, chdr6 ? l6a : l6b);
    if (n == 8) setList(ev, n, type30 ? l8a : l8b);
}

// Entries 0 to n-1 from table entry i (0 past the table) plus ec.
template <size_t N>
void fromTable(int* ev, int n, const int (&table)[N], int ec) {
    for (int i = 0; i < n; ++i) ev[i] = (i < static_cast<int>(N) ? table[i] : 0) + ec;
}

// The last n entries of a table, plus ec (n taken at most the table's size).
template <size_t N>
void lastOfTable(int* ev, int n, const int (&table)[N], int ec) {
    // Reading from the tail keeps the end of the table when there are fewer frames. With three
    // frames and AINIGHT_EV_LIST6, m is 3 and entries 3 to 5 are read, giving 0, -12, -24 before
    // ec.
    const int m = n < static_cast<int>(N) ? n : static_cast<int>(N);
    for (int i = 0; i < n; ++i) ev[i] = (i < m ? table[static_cast<int>(N) - m + i] : 0) + ec;
}

// A debug property's integer; 0 when unset or while properties may not be read.
int debugInt(const char* name) {
    int v = 0;
    dizpd::debugProperty(name, v);
    return v;
}

// The five-frame low-light list of the bokeh and front rules: 0, the first under-exposed
// entry (lowev0, else by the night EV: deep below -18, else e + 6 below -8, else half of it),
// 0, the second (lowev1, else the night EV), 0. In the narrow dynamic range of the HDR scene
// mode the list is 0, -3, 0, -6, 0.
void lowLightList(int* ev, int count, const DizMetadataDecision::ParserMetadata& pm, int deep, int lowev0, int lowev1) {
    const float e = pm.nightEVMinus;
    int list[5] = {};
    bool forced = false;
    // A non-zero lowev0 is tested first, so it also bypasses the forced narrow-range list below.
    // Zero means not set, so an override of exactly 0 cannot be expressed.
    if (lowev0 != 0) {
        list[1] = lowev0;
    } else if (e <= -18.0f) {
        // The caller supplies deep: the front rule passes a fixed -12, the bokeh rule 0.67 of the
        // night EV. At -18 both give -12, which meets the e + 6 branch at its edge.
        list[1] = deep;
    } else if (e < -8.0f) {
        // For e = -12 this gives -6, and the second entry becomes -12. The test above is strict,
        // so -8 itself goes on to the later branches and is halved to -4 unless the narrow-range
        // mode applies.
        list[1] = dizpd::toInt(e + 6.0f);
    } else if (pm.isHDRmode == 2) {
        DIZ_LOGV(ALGO_PREVIEWDECISION, "[LLHDR] Force HDR in narrow dynamic range scene, force using [0, -3, 0, -6, 0] EV");
        forced = true;
        list[1] = -3;
        list[3] = -6;
    } else {
        list[1] = dizpd::toInt(e * 0.5f);
    }
    // The forced list keeps its -6 even when lowev1 is set; otherwise lowev1 wins over the night
    // EV.
    if (!forced) list[3] = lowev1 != 0 ? lowev1 : dizpd::toInt(e);
    const int n = count < 5 ? count : 5;
    for (int i = 0; i < n; ++i) ev[i] = list[i];
}
float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The debug switch can force either answer: scene 0 gives true and scene 1 gives false. Any other
// debug scene, or a disabled switch, falls back to the parsed night limiter flag.
bool turboLimiter() {
    const DizTurboRawDecisionDebug& dbg = sDizTurboRawDecisionDebug;
    if (dbg.enable != 0 && dbg.sceneDebug == 0) return true;
    if (dbg.enable != 0 && dbg.sceneDebug == 1) return false;
    return gDizPd.parse.sTurboRawNightLimiter;
}

// The dynamic turbo-raw list: ZSL zeros, then by the frames after them. Returns whether it
// is an HDR list.
bool turboDynamicList(int* ev, int n, const DizMetadataDecision& md) {
    // Limiting the ZSL count to n keeps n - z from going negative and keeps the zero loop inside
    // the list.
    const int z = clampCount(md.finalResult.turboRawZslFrameCount, n);
    const int hm = dizpd::toInt(md.parserMetadata.hdrEVMinus);
    const int hh = dizpd::toInt(md.parserMetadata.hdrEVMinus * 0.5f);
    for (int i = 0; i < z; ++i) ev[i] = 0;
    // The remaining frames start right after the ZSL ones. With n = 8, five ZSL frames and
    // hdrEVMinus -15, the list is five zeros followed by -15, -7, 0.
    int* rest = ev + z;
    switch (n - z) {
        case 3: rest[0] = hm; rest[1] = hh; rest[2] = 0; return true;
        case 2: rest[0] = hm; rest[1] = 0; return true;
        case 1: rest[0] = 0; return false;
        // With no frames left, or more than three, nothing after the ZSL zeros is written and
        // those entries keep their earlier values.
        default: return false;
    }
}

// The ultra-HDR clamps of the record, and x (the middle frames' offset).
void ultraClamp(DizMetadataDecision& md, int& p, int& m, int& y) {
    DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const DizPreviewTuning& t = gDizPd.tuning;
    // The clamp is stored in the record, so p, m and y below, and rules that read the record
    // later, work from the limited value.
    pm.hdrEVPlus = clampf(pm.hdrEVPlus, static_cast<float>(HDR_ULTRA_EVPLUS_VALUE_RANGE[0]),
                          static_cast<float>(HDR_ULTRA_EVPLUS_VALUE_RANGE[1]));
    // Only the lower bound is applied here. The second entry of the same range is not an upper
    // bound but the threshold that picks the formula for x.
    pm.hdrEVMinus = std::max(pm.hdrEVMinus, static_cast<float>(t.HDR_ULTRA_EVMINUS_VALUE_RANGE[0]));
    // At or below the threshold the middle frames lie two tuning steps above the deepest frame;
    // above it they lie halfway to zero. For hdrEVMinus -10 above the threshold, y is -5.
    const float x = pm.hdrEVMinus <= static_cast<float>(t.HDR_ULTRA_EVMINUS_VALUE_RANGE[1])
                        ? pm.hdrEVMinus + 2.0f * static_cast<float>(t.HDR_ULTRA_EV_STEP)
                        : pm.hdrEVMinus * 0.5f;
    p = dizpd::toInt(pm.hdrEVPlus);
    m = dizpd::toInt(pm.hdrEVMinus);
    y = dizpd::toInt(x);
}

// Limits each entry to -42 through 18. Callers run it after the compensation is added, so an entry
// of -40 with compensation -6 becomes -46 and is then raised to -42.
void ultraClampList(int* ev, int n) {
    for (int i = 0; i < n; ++i) ev[i] = std::min(HDR_ULTRA_EV_RANGE[0], std::max(HDR_ULTRA_EV_RANGE[1], ev[i]));
}

}  // namespace

// The base rule shifts the values already in the list and does not set them. It covers the
// caller's count, not the record's frame count.
void DizMultiFeature::aeConfigDecision(int* evList, int count, DizMetadataDecision& md) {
    addEc(evList, clampCount(count), ecOf(md));
}

// ---- Common ----

void DizMultiFeatureCommon::aeConfigDecision(int* evList, int count, DizMetadataDecision& md) {
    const int c = clampCount(count);
    // This case returns before the scene switch, so the zeros get no exposure compensation and no
    // scene rule can replace them.
    if (md.inputParam.rawSREnable != 0) {
        for (int i = 0; i < c; ++i) evList[i] = 0;
        return;
    }
    switch (md.tempResult.decisionSceneMode) {
        case 25: superRAWAEDecision(evList, count, md); break;
        case 26: groupShotAEDecision(evList, count, md); break;
        case 39: hybridRawAEDecision(evList, count, md); break;
        // Scenes without their own rule keep the incoming offsets and only have the compensation
        // added.
        default:
            for (int i = 0; i < c; ++i) {
                evList[i] += ecOf(md);
                DIZ_LOGD(ALGO_PREVIEWDECISION, "[COMMON] Still EV[%d] = %d", i, evList[i]);
            }
            break;
    }
}

// Replaces the offsets of the capture frames. With compensation 3 and six frames the result is 9,
// 9, 3, 3, -3, -3, and frames after the sixth get 3.
void DizMultiFeatureCommon::superRAWAEDecision(int* evList, int count, DizMetadataDecision& md) {
    const int n = frames(md, count);
    fromTable(evList, n, SUPER_RAW_EV_LIST, ecOf(md));
    for (int i = 0; i < n; ++i) DIZ_LOGI(ALGO_PREVIEWDECISION, "[SUPERRAW] Still EV[%d] = %d", i, evList[i]);
}

// Gives all frames offset 0 except the fourth, which takes the HDR under-exposure. Lists of three
// entries or fewer stay all zero, and the exposure compensation is not added in this rule.
void DizMultiFeatureCommon::groupShotAEDecision(int* evList, int count, DizMetadataDecision& md) {
    const int c = clampCount(count);
    for (int i = 0; i < c; ++i) evList[i] = 0;
    if (c > 3) {
        evList[3] = dizpd::toInt(md.parserMetadata.hdrEVMinus);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "[groupShot] Still EV[%d] = %d", 3, evList[3]);
    }
}

void DizMultiFeatureCommon::hybridRawAEDecision(int* evList, int count, DizMetadataDecision& md) {
    // The class name in the call is required. An unqualified call would find this class's own
    // aeConfigDecision, whose switch leads back here for scene 39 and would recurse.
    DizMultiFeature::aeConfigDecision(evList, count, md);
}

// ---- HDR ----

void DizMultiFeatureHdr::aeConfigDecision(int* evList, int count, DizMetadataDecision& md) {
    // Camera 1 goes to the front rule before the scene is looked at; that rule does its own scene
    // selection.
    if (md.inputParam.cameraId == 1) {
        frontHdrQCFAAEDecision(evList, count, md);
        return;
    }
    switch (md.tempResult.decisionSceneMode) {
        case 1: case 24: case 33: case 34: rearHdrAEDecision(evList, count, md); break;
        case 11: rearLLHdrAEDecision(evList, count, md); break;
        case 12: case 13: case 30: rearBokehHdrAEDecision(evList, count, md); break;
        case 22: rearMFNRCHDRAEDecision(evList, count, md); break;
        case 23: rearMFNRHDRAEDecision(evList, count, md); break;
        default: break;  // 14, 27, 28, 35, 38: the list stays
    }
}

// This hook leaves the list alone. It runs once the base list is chosen but before compensation
// and the ultra-HDR limits, so anything written here would still pass through both.
void DizMultiFeatureHdr::rearHdrAEDecisionExt(int*, int, DizMetadataDecision&) {}

// Chooses a list by feature type 30 first, then by scene 34, 33 or 1. The fixed-length lists are
// written only for the frame counts they match; with other counts the incoming offsets stay and
// only the closing steps apply.
void DizMultiFeatureHdr::rearHdrAEDecision(int* ev, int count, DizMetadataDecision& md) {
    DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const DizPreviewTuning& t = gDizPd.tuning;
    const int n = frames(md, count);
    const int s = md.tempResult.decisionSceneMode;
    const int ft = md.finalResult.decisionFeatureType;
    const int step = t.HDR_ULTRA_EV_STEP;
    if (ft == 30) {
        // Without an HDR mode the depth is fixed at -8; otherwise the night EV is held between -20
        // and -8. The result goes back into the record, so later readers of nightEVMinus see the
        // same depth as the first frame.
        const float e = pm.isHDRmode == 0 ? -8.0f : clampf(pm.nightEVMinus, -20.0f, -8.0f);
        pm.nightEVMinus = e;
        const int list[5] = {dizpd::toInt(e), 0, 0, 0, 0};
        // The list is bounded by the caller's count and can fill five entries even when the record
        // has fewer frames. The compensation further down reaches only the record's frames.
        setList(ev, clampCount(count), list);
    } else if (s == 34) {
        // A reference into shared rule state that outlives this call. It is cleared on each scene
        // 34 pass, so a result from an earlier capture does not linger, and is set again only by
        // the branches that report an HDR list.
        int& flag = gDizPd.rules.sIsTurboRawHDRScene;
        flag = 0;
        const int hm = dizpd::toInt(pm.hdrEVMinus);
        const int hh = dizpd::toInt(pm.hdrEVMinus * 0.5f);
        const bool stagger = gDizPd.parse.g_DolIsStaggerState == 1;
        // Feature type 49 follows the same path as 48 while the sensor state is stagger, and has
        // its own lists otherwise.
        if (ft == 48 || (ft == 49 && stagger)) {
            // The dynamic list adapts to the ZSL count and the metered under-exposure. Without the
            // limiter or the portrait condition, a fixed list is used, and only for exactly eight
            // frames.
            if (turboLimiter() || (md.inputParam.captureMode == 2 && t.sIsPortraitModeTurboNightEnable == 0)) {
                if (turboDynamicList(ev, n, md)) flag = 1;
            } else if (n == 8) {
                const int list[8] = {0, 0, 0, -38, -19, 0, 0, 0};
                setList(ev, n, list);
            }
        } else if (ft == 49) {
            if (n == 8) {
                // The two under-exposed frames sit in the middle, full depth first and half depth
                // next. For hdrEVMinus -15 the list is 0, 0, 0, -15, -7, 0, 0, 0.
                const int list[8] = {0, 0, 0, hm, hh, 0, 0, 0};
                setList(ev, n, list);
            } else if (n == 6) {
                const int list[6] = {0, 0, hm, hh, 0, 0};
                setList(ev, n, list);
            }
            flag = 1;
        } else if (ft == 50) {
            const int z = clampCount(md.finalResult.turboRawZslFrameCount, n);
            const bool hdr = md.tempResult.aisState == 7;
            // Only the frames after the ZSL ones are under-exposed, all to the same depth, and
            // only when aisState is 7. In other states each frame gets 0.
            for (int i = 0; i < n; ++i) ev[i] = (i >= z && hdr) ? hm : 0;
            if (hdr) flag = 1;
        }
        for (int i = 0; i < n; ++i) DIZ_LOGI(ALGO_PREVIEWDECISION, "[TURBO HDR] Still HDR EV[%d] = %d", i, ev[i]);
    } else if (s == 33) {
        int p, m, y;
        // Must come before the lists, because it limits the record and fills p, m and y, which
        // have no value until then.
        ultraClamp(md, p, m, y);
        if (ft == 45) {
            // Types 45 and 47 use the same offsets but differ in order: 45 puts the four zero
            // frames first and 47 puts them last. The nine-frame variants insert an extra frame at
            // minus two steps just before the over-exposed one.
            const int l8[8] = {0, 0, 0, 0, y, y, m, p};
            const int l9[9] = {0, 0, 0, 0, y, y, m, dizpd::toInt(-2.0 * step), p};
            if (n == 8) setList(ev, n, l8);
            if (n == 9) setList(ev, n, l9);
        } else if (ft == 47) {
            const int l8[8] = {y, y, m, p, 0, 0, 0, 0};
            const int l9[9] = {y, y, m, dizpd::toInt(-2.0 * step), p, 0, 0, 0, 0};
            if (n == 8) setList(ev, n, l8);
            if (n == 9) setList(ev, n, l9);
        } else {
            const int l5[5] = {0, y, y, m, p};
            const int l6[6] = {0, y, y, m, dizpd::toInt(-2.0 * step), p};
            if (n == 5) setList(ev, n, l5);
            if (n == 6) setList(ev, n, l6);
        }
        if (n == 5) {
            DIZ_LOGD(ALGO_PREVIEWDECISION, "[HDRv5.0] Still HDR EV[%d, %d, %d, %d, %d, %d, %d, %d, %d], hdrscope:%d", ev[0],
                     ev[1], ev[2], ev[3], ev[4], ev[5], ev[6], ev[7], ev[8], pm.hdrScope);
        } else {
            DIZ_LOGI(ALGO_PREVIEWDECISION, "[HDRv5.0] Still HDR EV[%d, %d, %d, %d, %d, %d, %d, %d, %d], hdrscope:%d", ev[0],
                     ev[1], ev[2], ev[3], ev[4], ev[5], ev[6], ev[7], ev[8], pm.hdrScope);
        }
    } else if (s == 1) {
        // When the AEC decision is valid, the computed lists below are not tried, even if its HDR
        // flag is off and the control scene is not 18. In that case the incoming offsets stay.
        if (pm.aecHdrDecisionValid != 0) {
            if (pm.aecHdrEnable != 0 || pm.controlSceneMode == 18) {
                const int k = std::min(n, 5);  // the AEC gives five entries
                for (int i = 0; i < k; ++i) {
                    ev[i] = pm.aecHdrEvList[i];
                    DIZ_LOGI(ALGO_PREVIEWDECISION, "[HDR] Still HDR EV[%d] = %d", i, ev[i]);
                }
            }
        } else if (n == 3) {
            const int list[3] = {0, dizpd::toInt(pm.hdrEVMinus), dizpd::toInt(pm.hdrEVPlus)};
            setList(ev, n, list);
            DIZ_LOGI(ALGO_PREVIEWDECISION, "[HDR] Still HDR EV[%d, %d, %d], hdrscope:%d", ev[0], ev[1], ev[2], pm.hdrScope);
        } else if (n == 4) {
            // HDREVvalue is stored high first, so index 1 is the lower bound and index 0 the
            // upper. Unlike the three-frame case, this one limits both depths and stores them in
            // the record.
            pm.hdrEVPlus = clampf(pm.hdrEVPlus, static_cast<float>(t.HDREVvalue[1]), static_cast<float>(t.HDREVvalue[0]));
            pm.hdrEVMinus = std::max(pm.hdrEVMinus, -30.0f);
            const int m = dizpd::toInt(pm.hdrEVMinus), p = dizpd::toInt(pm.hdrEVPlus);
            // The under-exposed offset is used twice, before and after the over-exposed frame.
            // With m = -18 and p = 6 the list is 0, -18, 6, -18.
            const int list[4] = {0, m, p, m};
            setList(ev, n, list);
            DIZ_LOGI(ALGO_PREVIEWDECISION, "[HDRv4.0] Still HDR EV[%d, %d, %d, %d], hdrscope:%d", ev[0], ev[1], ev[2], ev[3],
                     pm.hdrScope);
        }
    }
    rearHdrAEDecisionExt(ev, count, md);
    // Scene 34 gets no compensation in its frame offsets, though entry 19 below still carries it.
    addEc(ev, n, s == 34 ? 0 : ecOf(md));
    if (s == 33) ultraClampList(ev, n);
    // Entry 19 holds the bare compensation whatever the frame count, so the array must have 20
    // entries even for a short capture. With 20 frames this replaces the last frame's offset.
    ev[19] = ecOf(md);
}

void DizMultiFeatureHdr::rearLLHdrAEDecision(int* ev, int count, DizMetadataDecision& md) {
    DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const int n = frames(md, count);
    const int c = clampCount(count);
    int list[5] = {};
    if (gDizPd.tuning.sEnableLlHdrAdrc != 0) {
        const bool face = pm.faceCnt != 0;
        // Limits how deep the night EV can go and stores the result before it is scaled below.
        pm.nightEVMinus = std::max(pm.nightEVMinus, -26.0f);
        // With a face the scope thresholds are lower and the ratios higher, so the under-exposure
        // reaches its full depth at a scope of 24 instead of 36.
        const float t0 = face ? 6 : 12, t1 = face ? 12 : 24, t2 = face ? 24 : 36;
        const float low = face ? 0.75f : 0.5f, high = face ? 0.9f : 0.75f;
        const float scope = static_cast<float>(pm.hdrScope);
        float r;
        if (scope < t0) {
            r = low;
        } else if (scope < t1) {
            // The ratio r rises in straight lines from low at t0 to high at t1 and to 1 at t2,
            // without jumps. Without a face, scope 18 gives w = 0.5 and r = 0.625, so a night EV
            // of -24 becomes -15.
            const float w = (t1 - scope) / (t1 - t0);
            r = low * w + high * (1 - w);
        } else if (scope < t2) {
            const float w = (t2 - scope) / (t2 - t1);
            r = high * w + (1 - w);
        } else {
            r = 1.0f;
        }
        // The three remaining frames are lifted slightly. With a face, a lower luma ratio gives a
        // larger lift of 2, 1 or 0; without one, a lux index under 240 gives 3 and others 2.
        const int b = face ? (pm.faceLumaRatio < 0.7f ? 2 : (pm.faceLumaRatio < 0.95f ? 1 : 0))
                           : (gDizPd.parse.sFwkLuxIdx < 240 ? 3 : 2);
        list[0] = list[2] = list[4] = b;
        // The deeper frame is held at -8 or lower, even if the night EV is shallow or positive.
        list[3] = std::min(dizpd::toInt(r * pm.nightEVMinus), -8);
        // Takes half the depth of the deeper frame, truncated toward zero: -15 gives -7, and the
        // -8 limit gives -4. It depends on entry 3 having been set first.
        list[1] = -(std::abs(list[3]) / 2);
        DIZ_LOGV(ALGO_PREVIEWDECISION, "[LLHDR] clampRatio:%f, hdr scope :%d, ev:[%d, %d, %d, %d, %d]",
                 static_cast<double>(r), pm.hdrScope, list[0], list[1], list[2], list[3], list[4]);
    } else {
        const float e = pm.nightEVMinus;
        if (e <= -18.0f) {
            // A night EV of -20 gives -13 here. Unlike in lowLightList, the next test includes -8
            // itself, which gives -2.
            list[1] = dizpd::toInt(static_cast<double>(e) * 0.67);
        } else if (e <= -8.0f) {
            list[1] = dizpd::toInt(e + 6.0f);
        } else if (pm.isHDRmode == 2) {
            DIZ_LOGV(ALGO_PREVIEWDECISION, "[LLHDR] Force HDR in narrow dynamic range scene, force using [0, -3, 0, -6, 0] EV");
            list[1] = -3;
            list[3] = -6;
        } else {
            list[1] = dizpd::toInt(e * 0.5f);
        }
        // Repeats the condition of the forced branch so that its -6 is not overwritten by the
        // night EV.
        if (!(e > -8.0f && pm.isHDRmode == 2)) list[3] = dizpd::toInt(e);
    }
    setList(ev, c, list);
    addEc(ev, n, ecOf(md));
    const int lowev0 = debugInt("persist.vendor.camera.lowev0");
    const int lowev1 = debugInt("persist.vendor.camera.lowev1");
    // These overrides come after the compensation and are therefore final offsets. In lowLightList
    // the same properties are applied earlier and the compensation is added on top.
    if (lowev0 != 0) ev[1] = lowev0;
    if (lowev1 != 0) ev[3] = lowev1;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "[LLHDR] Still HDR night EV[%d, %d, %d, %d, %d], hdrscope:%d", ev[0], ev[1], ev[2],
             ev[3], ev[4], pm.hdrScope);
}

void DizMultiFeatureHdr::rearBokehHdrAEDecisionExt(int*, int, DizMetadataDecision&) {}

void DizMultiFeatureHdr::rearBokehHdrAEDecision(int* ev, int count, DizMetadataDecision& md) {
    DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const int lowev0 = debugInt("persist.vendor.camera.lowev0");
    const int lowev1 = debugInt("persist.vendor.camera.lowev1");
    const int n = frames(md, count);
    const int c = clampCount(count);
    const int s = md.tempResult.decisionSceneMode;
    const int neon = md.inputParam.neonEnable;
    if (s == 30) {
        // The list for scene 30 comes without compensation; the shared step at the end of this
        // function adds it.
        mdHdrAEDecision(ev, count, md);
    } else if (s == 13 && neon == 1) {
        if (pm.aecHdrDecisionValid == 0) {
            const int list[5] = {0, -12, 0, -18, 0};
            setList(ev, c, list);
        } else {
            for (int i = 0; i < 5 && i < c; ++i) {
                ev[i] = pm.aecHdrEvList[i] + ecOf(md) / 2;
                DIZ_LOGI(ALGO_PREVIEWDECISION, "exp_table[%d]: %d", i, ev[i]);
            }
            if (c > 3) {
                // The limits act before the closing compensation, which can move an offset out of
                // them again: -3 with compensation 6 ends at 3. Lists shorter than four entries
                // skip both limits.
                ev[1] = std::min(-3, std::max(-20, ev[1]));
                ev[3] = std::min(-6, std::max(-27, ev[3]));
            }
        }
    } else if (s == 13 && neon == 0) {
        lowLightList(ev, c, pm, dizpd::toInt(static_cast<double>(pm.nightEVMinus) * 0.67), lowev0, lowev1);
        for (int i = 0; i < 5 && i < c; ++i) DIZ_LOGI(ALGO_PREVIEWDECISION, "[BokehLLHDR] Still HDR night EV[%d] = %d", i, ev[i]);
    } else if (c > 0) {
        ev[0] = 0;  // also in a list of one entry
        if (c > 1) {
            // Reached by scene 12, and by scene 13 when neonEnable is neither 0 nor 1. Mode 2
            // makes the second frame at least 6 below zero: -4 becomes -6, while -10 becomes -11.
            if (pm.isHDRmode == 2) {
                ev[1] = pm.hdrEVMinus >= -6.0f ? -6 : dizpd::toInt(pm.hdrEVMinus - 1.0f);
            } else {
                ev[1] = dizpd::toInt(pm.hdrEVMinus);
            }
            DIZ_LOGV(ALGO_PREVIEWDECISION, "[BokehHDR] Still HDR EV[%d] = %d", 1, ev[1]);
        }
    }
    rearBokehHdrAEDecisionExt(ev, count, md);
    addEc(ev, n, ecOf(md));
    for (int i = 0; i < n; ++i) DIZ_LOGD(ALGO_PREVIEWDECISION, "[BokehHDR] Still HDR EV FINAL[%d] = %d", i, ev[i]);
}

// The result is ignored by mdHdrAEDecision, so returning a value has no effect on the list there.
int DizMultiFeatureHdr::mdHdrAEDecisionExt(int*, int, DizMetadataDecision&) { return 0; }

void DizMultiFeatureHdr::mdHdrAEDecision(int* ev, int count, DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    int e;
    // A face takes precedence over scope and luma and gives the deepest offset. Without one, scope
    // 2 with luma index 300 gives -12, while a scope of 4 or more gives -14.
    if (pm.faceCnt > 0) {
        e = -24;
    } else if (pm.hdrScope < 4) {
        e = pm.lumaIndex < 280.0f ? -8 : (pm.lumaIndex < 325.0f ? -12 : -10);
    } else {
        e = -14;
    }
    // Refers to the shared rule table, so writing entry 0 changes it beyond this call. Entries 1
    // to 4 are copied as they stand in that table.
    int* list = gDizPd.rules.BOKEH_MDHDR_EV_LIST;
    list[0] = e;
    for (int i = 0; i < 5 && i < clampCount(count); ++i) ev[i] = list[i];
    mdHdrAEDecisionExt(ev, count, md);
}

// Uses the coupled HDR under-exposure when it is negative and falls back to the night EV when it
// is zero or positive.
void DizMultiFeatureHdr::rearMFNRCHDRAEDecision(int* ev, int count, DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    // Entry 0 is written also in a list of one entry.
    const int list[2] = {0, pm.couple_hdr_EV_Minus < 0 ? dizpd::toInt(pm.couple_hdr_EV_Minus)
                                                      : dizpd::toInt(pm.nightEVMinus)};
    setList(ev, clampCount(count), list);
    const int n = frames(md, count);
    addEc(ev, n, ecOf(md));
    for (int i = 0; i < n; ++i) DIZ_LOGD(ALGO_PREVIEWDECISION, "[MFNRCHDR] Still HDR EV FINAL[%d] = %d", i, ev[i]);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "[MFNRCHDR] Still HDR EV[%d, %d]", ev[0], ev[1]);
}

void DizMultiFeatureHdr::rearMFNRHDRAEDecision(int* ev, int count, DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    // Both depths are used as metered, without the limits that the rear four-frame list applies.
    const int list[3] = {0, dizpd::toInt(pm.hdrEVMinus), dizpd::toInt(pm.hdrEVPlus)};
    setList(ev, clampCount(count), list);
    const int n = frames(md, count);
    addEc(ev, n, ecOf(md));
    for (int i = 0; i < n; ++i) DIZ_LOGI(ALGO_PREVIEWDECISION, "[MFNRHDR] Still HDR EV FINAL[%d] = %d", i, ev[i]);
    DIZ_LOGD(ALGO_PREVIEWDECISION, "[MFNRHDR] Still HDR EV[%d, %d, %d]", ev[0], ev[1], ev[2]);
}

void DizMultiFeatureHdr::frontHdrQCFAAEDecisionExt(int*, int, DizMetadataDecision&) {}

void DizMultiFeatureHdr::frontHdrQCFAAEDecision(int* ev, int count, DizMetadataDecision& md) {
    DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const DizPreviewTuning& t = gDizPd.tuning;
    const int lowev0 = debugInt("persist.vendor.camera.lowev0");
    const int lowev1 = debugInt("persist.vendor.camera.lowev1");
    const int n = frames(md, count);
    const int c = clampCount(count);
    const int s = md.tempResult.decisionSceneMode;
    const int step = t.HDR_ULTRA_EV_STEP;
    // Scene 28 comes here only when its tuning switch is on; otherwise it takes the low-light list
    // in the next branch.
    if (s == 27 || (s == 28 && t.sChdrForNeonEnable)) {
        const float e = pm.isHDRmode == 0 ? -24.0f : clampf(pm.nightEVMinus, -32.0f, -24.0f);
        pm.nightEVMinus = e;
        // The under-exposed frame is first of five but last of two. Other frame counts keep their
        // offsets, though the limited night EV is stored in the record either way.
        if (n == 5) {
            const int list[5] = {dizpd::toInt(e), 0, 0, 0, 0};
            setList(ev, n, list);
        } else if (n == 2) {
            const int list[2] = {0, dizpd::toInt(e)};
            setList(ev, n, list);
        }
        for (int i = 0; i < n; ++i) DIZ_LOGV(ALGO_PREVIEWDECISION, "[SINGLE PORTRAIT HDR] Still HDR EV[%d] = %d", i, ev[i]);
    } else if (s == 11 || s == 28) {
        lowLightList(ev, c, pm, -12, lowev0, lowev1);
        for (int i = 0; i < 5 && i < c; ++i) DIZ_LOGV(ALGO_PREVIEWDECISION, "[LLHDR] Still HDR night EV[%d] = %d", i, ev[i]);
    } else if (s == 34) {
        if (turboLimiter() || md.inputParam.captureMode == 3) {
            // The returned HDR indication is dropped here, so the front rule does not change the
            // shared turbo HDR flag that the rear rule maintains.
            turboDynamicList(ev, n, md);
        } else if (n == 8) {
            const int list[8] = {0, 0, 0, -32, -16, 0, 0, 0};
            setList(ev, n, list);
        }
        for (int i = 0; i < n; ++i) DIZ_LOGI(ALGO_PREVIEWDECISION, "[TURBO HDR] Still HDR EV[%d] = %d", i, ev[i]);
    } else if (s == 33) {
        int p, m, y;
        ultraClamp(md, p, m, y);
        const int l5[5] = {0, y, y, m, p};
        const int l6[6] = {0, y, y, m, dizpd::toInt(-2.0 * step), p};
        if (n == 5) setList(ev, n, l5);
        if (n == 6) setList(ev, n, l6);
    } else if (!gDizPd.rules.sIsNeedPicBest) {
        // Reached only when sIsNeedPicBest is off; when it is on, the incoming offsets stay and
        // just receive the compensation. The last argument keeps the 6-frame order with a zero
        // between the two under-exposed frames.
        hdrFrameList(ev, n, pm.hdrEVMinus, md.finalResult.decisionFeatureType == 30, false);
        for (int i = 0; i < n; ++i) DIZ_LOGV(ALGO_PREVIEWDECISION, "[HDR] Still HDR EV[%d] = %d", i, ev[i]);
    }
    frontHdrQCFAAEDecisionExt(ev, count, md);
    addEc(ev, n, s == 34 ? 0 : ecOf(md));
    // Must follow the compensation, so that the limits hold for the final offsets.
    if (s == 33) ultraClampList(ev, n);
    ev[19] = ecOf(md);
}

// ---- Night ----

void DizMultiFeatureNight::aeConfigDecision(int* evList, int count, DizMetadataDecision& md) {
    DIZ_LOGD(ALGO_PREVIEWDECISION, "E.");
    const int s = md.tempResult.decisionSceneMode;
    if (md.inputParam.cameraId == 1) {
        const int m = md.inputParam.captureMode;
        // On camera 1 the list is left untouched, without compensation, unless super night is
        // active or the capture mode is 4 or 5.
        if (md.superNight.superNightMode > 0 || m == 4 || m == 5) superNightAEDecision(evList, count, md);
        return;
    }
    switch (s) {
        case 15: case 16: case 18: case 31: superNightAEDecision(evList, count, md); break;
        case 29: starModeAEDecision(evList, count, md); break;
        default: addEc(evList, clampCount(count), ecOf(md)); break;
    }
}

void DizMultiFeatureNight::starModeAEDecision(int* ev, int count, DizMetadataDecision& md) {
    const int n = frames(md, count);
    for (int i = 0; i < n; ++i) {
        // Assigns instead of adding, so any incoming offset is discarded and all frames share the
        // compensation value.
        ev[i] = ecOf(md);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "[SM] Still star mode EV[%d] = %d", i, ev[i]);
    }
}

// Here the hook runs after the branches have added their compensation, so values written in it
// would not receive any. In scene 18 the AI night list then replaces the frames it covers.
void DizMultiFeatureNight::superNightAEDecisionExt(int*, int, DizMetadataDecision&) {}

// The first matching branch sets the offsets, so the order of the tests decides between
// overlapping conditions. Scene 18 then overwrites them from a table chosen by ISO; if no branch
// matches and the scene is not 18, the list stays as it came.
void DizMultiFeatureNight::superNightAEDecision(int* ev, int count, DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const int ec = ecOf(md);
    const int ft = md.finalResult.decisionFeatureType;
    const int s = md.tempResult.decisionSceneMode;
    int n = frames(md, count);
    const int dbg = debugInt("persist.vendor.camera.supernight.debug");
    const bool hand = ft == 10 || ft == 11;
    if (ft == 13) {
        for (int i = 0; i < n; ++i) ev[i] = ec;
    } else if (ft == 9) {
        for (int i = 0; i < n; ++i) {
            ev[i] = dizpd::toInt((i < 9 ? NIGHT_TRIPOD_EV_LIST[i] : 0.0f) + static_cast<float>(ec));
            DIZ_LOGV(ALGO_PREVIEWDECISION, "[SN] Still super night tripod EV[%d] = %d", i, ev[i]);
        }
    } else if (pm.isNightProMode != 0 && s == 15) {
        fromTable(ev, n, NIGHT_EXP_EV_LIST_TH, ec);
        for (int i = 0; i < n; ++i)
            DIZ_LOGV(ALGO_PREVIEWDECISION, "[SN] Still super night v3.0 professional mode EV[%d] = %d", i, ev[i]);
    } else if (hand && dbg == 0) {
        // Taking the tail means that fewer frames drop entries from the start of the tuning table.
        lastOfTable(ev, n, gDizPd.tuning.NIGHT_HAND_EV_LIST_TH, ec);
        for (int i = 0; i < n; ++i) DIZ_LOGV(ALGO_PREVIEWDECISION, "[SN] Still super night hand EV[%d] = %d", i, ev[i]);
    } else if (hand && dbg == 1) {
        fromTable(ev, n, NIGHT_EXP_EV_LIST_TH, ec);
        for (int i = 0; i < n; ++i) DIZ_LOGV(ALGO_PREVIEWDECISION, "[SN] Still super night v3.0 EV[%d] = %d", i, ev[i]);
    } else if (hand && dbg == 2) {
        fromTable(ev, n, NIGHT_TRAINING_EV_LIST_TH, ec);
        for (int i = 0; i < n; ++i)
            DIZ_LOGV(ALGO_PREVIEWDECISION, "[SN] Still super night v3.0 training mode EV[%d] = %d", i, ev[i]);
    } else if (ft == 35) {
        // Equal minus and zero values give no spread to work with, so fixed steps of -24 and -12
        // are used, with the other frames at the compensation alone.
        if (pm.nightEVMinus == pm.nightEVZero) {
            for (int i = 0; i < n; ++i) ev[i] = ec;
            if (n > 0) ev[0] = ec - 24;
            if (n > 1) ev[1] = ec - 12;
        } else {
            const int e = pm.nightEVMinus < -30.0f ? -30 : (pm.nightEVMinus > -4.0f ? -4 : dizpd::toInt(pm.nightEVMinus));
            const int zero = dizpd::toInt(pm.nightEVZero);
            for (int i = 2; i < n; ++i) ev[i] = ec + zero;
            if (n > 0) ev[0] = e + ec;
            // The second frame lies midway between the deepest frame and the zero level. With e =
            // -20, zero = -3 and ec = 2, the offsets are -18, -9, and -1 for the rest.
            if (n > 1) ev[1] = ec + (e + zero) / 2;
        }
        for (int i = 0; i < n; ++i) DIZ_LOGV(ALGO_PREVIEWDECISION, "[SN] Still super night se EV[%d] = %d", i, ev[i]);
    } else if (ft == 21) {
        // Both tables must keep the same length: with different lengths the conditional would
        // yield a pointer and setList could not deduce the size. The values are written without
        // compensation.
        setList(ev, clampCount(count), pm.aecLux <= 350.0f ? FRONT_NIGHT_EV_LIST_NORMAL_TH : FRONT_NIGHT_EV_LIST_LOWLIGHT_TH);
        for (int i = 0; i < 8; ++i)
            DIZ_LOGV(ALGO_PREVIEWDECISION, "[SN] Still portrait night EV[%d] = %d, aecLux:%f", i, ev[i],
                     static_cast<double>(pm.aecLux));
    } else if (md.superNight.superNightMode == 1 && md.superNight.superNightLowLightHdr == 1) {
        // Feature type 30 switches both variants at once: the 8-frame list without its second zero
        // and the 6-frame list with both under-exposed frames in front.
        hdrFrameList(ev, n, pm.hdrEVMinus, ft == 30, ft == 30);
        for (int i = 0; i < n; ++i) {
            ev[i] += ec;
            DIZ_LOGV(ALGO_PREVIEWDECISION, "[HDR] Still HDR EV[%d] = %d", i, ev[i]);
        }
    }
    superNightAEDecisionExt(ev, count, md);
    if (s == 18) {
        const int iso = pm.currentIso;
        DIZ_LOGD(ALGO_PREVIEWDECISION, "SuperNight ainight frmCnt currentIso:%d", iso);
        // Higher ISO selects a longer table, with more zero frames ahead of the closing -12 and
        // -24. Since lastOfTable reads the tail, four frames give 0, 0, -12, -24 before
        // compensation with any of the three.
        if (iso < 6400) {
            if (n >= 7) {
                DIZ_LOGE(ALGO_PREVIEWDECISION, "[SN] array_size error: %d", n);
                // Cuts the fill to the table's six entries, so later frames keep the offsets set
                // before this block. The other two tables allow more frames and give the extra
                // ones the compensation.
                n = 6;
            }
            lastOfTable(ev, n, AINIGHT_EV_LIST6, ec);
        } else if (iso < 11520) {
            lastOfTable(ev, n, AINIGHT_EV_LIST8, ec);
        } else {
            lastOfTable(ev, n, AINIGHT_EV_LIST10, ec);
        }
        for (int i = 0; i < n; ++i) DIZ_LOGV(ALGO_PREVIEWDECISION, "[SN] Still ai night  EV[%d] = %d", i, ev[i]);
    }
}
