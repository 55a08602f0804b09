// The second platform's multi-frame rules: HDR frame counts and exposure lists interpolated
// from brightness tables, couple-HDR lists, the quick capture's AINR / MFLL choice, and the
// night lists.
#include <cmath>
#include <initializer_list>
#include <iterator>

#include "DizPreviewAccess.h"
#include "DizPreviewDecisionMTK.h"
#include "DizPreviewDecisionMTKRules.h"
#include "DizPreviewStatics.h"

using dizpd::toInt;

namespace {

constexpr int kEvSlots = 20;

int listSize(int count) { return count < 0 ? 0 : (count > kEvSlots ? kEvSlots : count); }

// Multi-frame count of a decision scene when no flash decides it.
int sceneMfnrCount(int s) { return (s == 22 || s == 23 || s == 27) ? 4 : 6; }

// Writes the values from entry 0, never past the list.
void put(int* ev, int count, std::initializer_list<int> values) {
    int i = 0;
    for (int v : values) {
        if (i >= listSize(count)) break;
        ev[i++] = v;
    }
}

// (a x4, b)
void fourAndOne(int* ev, int count, int a, int b) { put(ev, count, {a, a, a, a, b}); }

void clampAll(int* ev, int count, int lo, int hi) {
    for (int i = 0; i < listSize(count); ++i) ev[i] = ev[i] < lo ? lo : (ev[i] > hi ? hi : ev[i]);
}

void clear(int* ev, int count) {
    for (int i = 0; i < listSize(count); ++i) ev[i] = 0;
}

int clampFrames(int n) { return n < 1 ? 1 : (n > 7 ? 7 : n); }

// Six steps per doubling of the DRC gain, truncated; no gain (<= 0, NaN) gives 0.
int gainSteps(float drcGain) {
    if (!(drcGain > 0.0f)) return 0;
    return toInt(std::log(static_cast<double>(drcGain)) * 6.0 / 0.693147);
}

// Axes.
constexpr float kDrcAxis[4] = {1, 2, 3, 4};
constexpr float kLux1[6] = {350, 365, 380, 395, 410, 430};
constexpr float kLux2[6] = {350, 365, 380, 395, 410, 425};
constexpr float kLux3[7] = {350, 365, 380, 395, 410, 425, 465};
constexpr float kScope0[6] = {8, 15, 30, 50, 80, 120};
constexpr float kScope0Face[6] = {10, 20, 40, 70, 110, 140};
constexpr float kScope2[6] = {8, 18, 36, 60, 90, 120};
constexpr float kScope2Face[6] = {12, 25, 40, 80, 120, 150};
constexpr float kRatio0[6] = {0.1f, 0.18f, 0.45f, 0.65f, 0.9f, 1.2f};
constexpr float kRatio2[6] = {0.15f, 0.38f, 0.65f, 0.9f, 1.2f, 1.5f};
constexpr float kCoupleScope[4] = {4, 8, 12, 20};
constexpr float kCoupleScopeFace[4] = {12, 25, 40, 80};

// Tables, rows over lux.
constexpr int kShort0[36] = {-14, -15, -17, -20, -24, -26, -14, -15, -17, -20, -24, -26, -14, -16, -18, -21, -24, -26,
                             -15, -17, -19, -22, -25, -27, -15, -17, -20, -23, -25, -27, -16, -18, -20, -23, -25, -25};
constexpr int kLong0[36] = {7, 8, 8, 9, 9, 10, 7, 8, 8, 9, 9, 10, 7, 8, 8, 9, 9, 10,
                            7, 8, 8, 9, 9, 9,  7, 7, 8, 8, 8, 9,  5, 5, 6, 7, 7, 7};
constexpr int kNormal0Face[36] = {2, 2, 1, 1, 0, 0, 2, 2, 1, 1, 0, 0, 2, 2, 1, 1, 0, 0,
                                  2, 2, 1, 1, 0, 0, 2, 2, 1, 1, 0, 0, 2, 2, 1, 1, 0, 0};
constexpr int kShort0Face[36] = {-14, -16, -18, -20, -24, -28, -14, -16, -18, -20, -24, -28, -14, -16, -18, -21, -24, -28,
                                 -15, -17, -19, -22, -25, -27, -15, -17, -21, -25, -27, -27, -16, -19, -21, -25, -26, -26};
constexpr int kLong0Face[36] = {4, 5, 5, 5, 6, 6, 4, 5, 5, 5, 6, 6, 4, 5, 5, 5, 6, 6,
                                4, 4, 5, 5, 6, 6, 3, 4, 5, 5, 6, 6, 3, 4, 5, 5, 6, 6};
constexpr int kShort2[36] = {-12, -13, -15, -18, -21, -24, -12, -13, -15, -18, -21, -24, -13, -14, -16, -19, -21, -24,
                             -14, -16, -18, -19, -22, -24, -15, -17, -19, -20, -23, -25, -15, -17, -19, -21, -23, -25};
constexpr int kLong2[36] = {7, 8, 8, 9, 9, 10, 7, 8, 8, 9, 9, 10, 7, 8, 8, 9, 9, 10,
                            7, 8, 8, 9, 9, 9,  7, 7, 8, 8, 8, 9,  6, 6, 7, 8, 8, 9};
constexpr int kNormal2Face[36] = {3, 2, 1, 1, 1, 0, 3, 2, 1, 1, 1, 0, 2, 2, 1, 1, 1, 0,
                                  2, 2, 1, 1, 1, 0, 2, 2, 1, 1, 1, 0, 2, 2, 1, 0, 0, 0};
constexpr int kShort2Face[36] = {-14, -15, -19, -22, -24, -26, -14, -15, -19, -22, -24, -27, -14, -16, -20, -23, -24, -27,
                                 -15, -17, -20, -23, -25, -27, -15, -17, -20, -23, -25, -27, -15, -17, -20, -23, -25, -27};
constexpr int kLong2Face[36] = {5, 5, 5, 5, 6, 6, 5, 5, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6,
                                4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6};
constexpr int kNormal0[24] = {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int kCouple[28] = {-8,  -9,  -9,  -11, -9,  -10, -10, -12, -10, -10, -11, -13, -10, -11,
                             -12, -14, -12, -13, -13, -14, -14, -16, -15, -16, -18, -19, -20, -20};
constexpr int kCoupleFace[28] = {-9,  -9,  -10, -12, -9,  -9,  -10, -12, -10, -10, -12, -13, -10, -11,
                                 -13, -14, -12, -13, -14, -15, -14, -16, -17, -17, -20, -20, -21, -21};

// The pair of axis entries around v and the weight of the upper one.
// A NaN value takes the first entry.
void axisPair(const float* axis, int n, float v, int& a, int& b, float& w) {
    int i = std::isnan(v) ? 0 : n;
    for (int k = 0; k < n && i != 0; ++k) {
        if (axis[k] > v) {
            i = k + 1;
            break;
        }
    }
    if (i < 2) {
        a = b = 0;
        w = 0.0f;
        return;
    }
    a = i - 2;
    b = i - 1;
    const float span = axis[b] - axis[a];
    w = span == 0.0f ? 0.0f : (v - axis[a]) / span;
    if (!(w >= 0.0f)) w = 0.0f;  // NaN too
    if (w > 1.0f) w = 1.0f;
}

int frontFlashFired(const DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    return pm.flashMode == 3 || (pm.flashMode == 2 && pm.autoFlashTrigger == 4);
}

}  // namespace

// ---- HDR ----

int DizMultiFeatureHdrMTK::getEvValue(const int* table, int columns, const float* columnAxis, float x, int rows,
                                      const float* rowAxis, float y) {
    if (table == nullptr || columnAxis == nullptr || rowAxis == nullptr || columns < 1 || rows < 1) return 0;
    int c0, c1, r0, r1;
    float w, v;
    axisPair(columnAxis, columns, x, c0, c1, w);
    axisPair(rowAxis, rows, y, r0, r1, v);
    auto at = [&](int r, int c) { return static_cast<double>(table[r * columns + c]); };
    const double top = at(r0, c0) * (1.0 - w) + at(r0, c1) * w;
    const double bottom = at(r1, c0) * (1.0 - w) + at(r1, c1) * w;
    return toInt(std::round(top * (1.0 - v) + bottom * v));
}

int DizMultiFeatureHdrMTK::getCoupleHdrEv(DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const bool faces = pm.faceCnt >= 1;
    constexpr int kColumns = static_cast<int>(std::size(kCoupleScope));
    constexpr int kRows = static_cast<int>(std::size(kLux3));
    static_assert(std::size(kCoupleScopeFace) == kColumns, "one scope axis length");
    static_assert(std::size(kCouple) == kColumns * kRows && std::size(kCoupleFace) == kColumns * kRows,
                  "couple tables span both axes");
    return getEvValue(faces ? kCoupleFace : kCouple, kColumns, faces ? kCoupleScopeFace : kCoupleScope,
                      static_cast<float>(pm.hdrScope), kRows, kLux3, pm.lumaIndex);
}

void DizMultiFeatureHdrMTK::multiframeConfigDecision(DizMetadataDecision& md) {
    DizMetadataDecision::FinalResult& f = md.finalResult;
    const bool five = md.tempResult.frontFiveHdr != 0;
    switch (md.tempResult.decisionSceneMode) {
        case 1: f.multiFrameCount = five ? 5 : 3; break;
        case 11: case 13: case 30: f.multiFrameCount = 5; break;
        case 12: case 14: f.multiFrameCount = 2; break;
        case 22: case 27:
            f.multiFrameCount = 5;
            f.mfsrFrameCount = 4;
            break;
        case 23:
            if (five) {
                f.multiFrameCount = 5;
            } else {
                f.multiFrameCount = 6;
                f.mfsrFrameCount = 4;
            }
            break;
        case 28: case 35:
            f.multiFrameCount = 5;
            if (gDizPd.tuning.sChdrForNeonEnable) f.mfsrFrameCount = 4;
            break;
        case 33: getHdrNumInput(md); break;
        case 36: f.multiFrameCount = 4; break;
        case 38:
            f.multiFrameCount = 7;
            f.mfsrFrameCount = 6;
            break;
        default: f.multiFrameCount = 3; break;
    }
}

void DizMultiFeatureHdrMTK::getHdrNumInput(DizMetadataDecision& md) {
    const int e = md.finalResult.hdrExtendtionType;
    int& n = md.finalResult.multiFrameCount;
    switch (e) {
        case 2: n = 4; break;
        case 3: n = 5; break;
        case 4: case 6: n = 9; break;
        case 5: case 7: n = 10; break;
        default: DIZ_LOGE(ALGO_PREVIEWDECISION, "this hdrExtendtionType is not supported"); break;
    }
    DIZ_LOGI(ALGO_PREVIEWDECISION, "hdrExtendtionType: %d, framecount: %d", e, n);
}

void DizMultiFeatureHdrMTK::aeConfigDecision(int* evList, int count, DizMetadataDecision& md) {
    if (md.inputParam.cameraId == 1) {
        frontHdrQCFAAEDecision(evList, count, md);
        return;
    }
    const int s = md.tempResult.decisionSceneMode;
    switch (s) {
        case 1: case 11: case 22: case 23: case 24: case 33: rearHdrAEDecision(evList, count, md); break;
        case 12: case 13: case 30: case 35: case 38: rearBokehHdrAEDecision(evList, count, md); break;
        default: DIZ_LOGI(ALGO_PREVIEWDECISION, "Unsupport scenemode: %d", s); break;
    }
}

void DizMultiFeatureHdrMTK::rearHdrAEDecision(int* ev, int count, DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const int ec = pm.exposureCompensation;
    const float L = pm.lumaIndex;
    const int scope = pm.hdrScope;
    const float fscope = static_cast<float>(scope);
    const bool faces = pm.faceCnt >= 1;
    const int cam = md.inputParam.logicCameraId;
    const int s = md.tempResult.decisionSceneMode;
    const double g = gainSteps(pm.currentdrcGain);
    const int D = toInt(static_cast<double>(pm.currentdrcGain) * pm.darkBoostGain * 100.0 + 0.5);
    auto triple = [&](double k0, int t0, double k1, int t1, double k2, int t2) {
        put(ev, count, {toInt(k0 * g + t0 + ec), toInt(k1 * g + t1 + ec), toInt(k2 * g + t2 + ec)});
    };
    if (cam == 0) {
        if (s == 23) {
            put(ev, count, {0, 0, 0, 0, 0, 0, -12, 5});
        } else if (s == 22) {
            const int n = clampFrames(md.finalResult.multiFrameCount);
            const int x = getCoupleHdrEv(md) + ec / 2;
            for (int j = 0; j < n && j < listSize(count); ++j) ev[j] = (j == n - 1 ? x : 0) + ec;
        } else if (s == 11 && !faces) {
            int a = ec;
            if (D < 211 || L >= 390.0f) {
                if (L >= 365.0f) {
                    a = ec + 2;
                } else if (L >= 325.0f) {
                    a = ec + 1;
                }
            } else if (L < 325.0f) {
                a = scope >= 111 ? ec - 1 : (scope >= 81 ? ec : ec + 1);
            } else {
                a = L < 365.0f ? ec + 2 : ec + 3;
            }
            const int b = L < 305.0f ? ec - 28 : (L < 315.0f ? ec - 26 : (L < 325.0f ? ec - 24 : ec - 22));
            fourAndOne(ev, count, a, b);
        } else if (s == 11) {
            if (pm.faceLumaRatio > 0.0f && pm.faceLumaRatio < 0.35f && L < 390.0f) {
                if (L < 305.0f) {
                    fourAndOne(ev, count, ec + 1, ec - 28);
                } else if (L < 365.0f) {
                    fourAndOne(ev, count, ec + 1, ec - 27);
                } else {
                    fourAndOne(ev, count, ec + 2, ec - 24);
                }
            } else {
                fourAndOne(ev, count, ec + 1, ec - 26);
            }
        } else if (!faces) {
            triple(0.8, getEvValue(kNormal0, 4, kDrcAxis, pm.currentdrcGain, 6, kLux1, L), 0.512,
                   getEvValue(kShort0, 6, kScope0, fscope, 6, kLux1, L), 0.8, getEvValue(kLong0, 6, kScope0, fscope, 6, kLux1, L));
        } else {
            triple(0.9, getEvValue(kNormal0Face, 6, kRatio0, pm.faceLumaRatio, 6, kLux2, L), 0.729,
                   getEvValue(kShort0Face, 6, kScope0Face, fscope, 6, kLux2, L), 0.9,
                   getEvValue(kLong0Face, 6, kRatio0, pm.faceLumaRatio, 6, kLux2, L));
        }
    } else if (cam == 2) {
        if (s != 11 && !faces) {
            triple(0.7, 0, 0.49, getEvValue(kShort2, 6, kScope2, fscope, 6, kLux2, L), 0.7,
                   getEvValue(kLong2, 6, kScope2, fscope, 6, kLux2, L));
        } else if (s != 11) {
            triple(0.7, getEvValue(kNormal2Face, 6, kRatio2, pm.faceLumaRatio, 6, kLux2, L), 0.49,
                   getEvValue(kShort2Face, 6, kScope2Face, fscope, 6, kLux2, L), 0.7,
                   getEvValue(kLong2Face, 6, kRatio2, pm.faceLumaRatio, 6, kLux2, L));
        } else if (!faces) {
            if (scope <= 55 && L > 315.0f) {
                fourAndOne(ev, count, (scope < 23 && L < 325.0f) ? ec + 2 : ec + 3, ec - 24);
            } else if (L > 295.0f) {
                fourAndOne(ev, count, ec + 2, ec - 25);
            } else if (scope <= 11 && L < 230.0f) {
                fourAndOne(ev, count, ec + 1, ec - 18);
            } else {
                int a = ec + 2;
                if (scope <= 68 && L < 280.0f) a = ec + 1;
                if (scope <= 58 && L <= 274.0f) a = ec;
                fourAndOne(ev, count, a, scope < 14 ? ec - 20 : ec - 24);
            }
        } else {
            fourAndOne(ev, count, ec, ec - 25);
            if (scope >= 32) {
                if (L < 238.0f) {
                    fourAndOne(ev, count, ec - 1, ec - 25);
                } else if (scope >= 50) {
                    if (scope <= 99 && L < 260.0f) {
                        if (listSize(count) > 4) ev[4] = ec - 21;
                    } else if (scope >= 58) {
                        if (L < 285.0f) {
                            fourAndOne(ev, count, ec + 2, ec - 21);
                        } else if (L < 295.0f) {
                            fourAndOne(ev, count, ec + 3, ec - 22);
                        }
                    }
                }
            }
            if (scope <= 32) {
                if (L > 316.0f) {
                    fourAndOne(ev, count, ec + 3, ec - 26);
                } else if (L != 290.0f) {
                    fourAndOne(ev, count, ec + 2, ec - 28);
                }
            }
            if (scope >= 33) {
                if (L > 320.0f) {
                    fourAndOne(ev, count, ec + 2, scope > 58 ? ec - 25 : ec - 22);
                } else if (L > 290.0f) {
                    fourAndOne(ev, count, ec + 2, ec - 28);
                }
            }
        }
    } else if (s == 11) {
        fourAndOne(ev, count, ec, ec - 18);
    } else {
        put(ev, count, {ec, faces ? ec - 24 : ec - 18, ec + 6});
    }
    clampAll(ev, count, -36, 18);
    const int c = listSize(count);
    DIZ_LOGI(ALGO_PREVIEWDECISION,
             "scope %d faceSize:%f, faceLumaRatio:%f, luxIdx:%f, EV(%d %d %d %d %d), shortGain:%d, drcGain:%d, currentb2d:%d",
             scope, static_cast<double>(pm.faceMaxSize), static_cast<double>(pm.faceLumaRatio), static_cast<double>(L),
             c > 0 ? ev[0] : 0, c > 1 ? ev[1] : 0, c > 2 ? ev[2] : 0, c > 3 ? ev[3] : 0, c > 4 ? ev[4] : 0,
             toInt(static_cast<double>(pm.currentAecShortGain) * 100.0 + 0.5), D, pm.currentdrb2d);
}

namespace {

// The short frame of the bokeh HDR scenes 30, 35 and 38.
int bokehShort(const DizMetadataDecision& md) {
    const int bv = md.parserMetadata.currentbv;
    const int scope = md.parserMetadata.hdrScope;
    if (md.parserMetadata.faceCnt < 1) {
        if (scope >= 4) return -14;
        return bv > 79 ? -8 : (bv >= 50 ? -12 : -10);
    }
    if (bv <= 49) return scope >= 14 ? -18 : -16;
    if (bv <= 79) return scope >= 14 ? -18 : -12;
    if (bv <= 119) return scope >= 31 ? -18 : -10;
    return scope >= 31 ? -16 : -10;
}

}  // namespace

void DizMultiFeatureHdrMTK::rearBokehHdrAEDecision(int* ev, int count, DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const DizPreviewTuning& t = gDizPd.tuning;
    const int ec = pm.exposureCompensation;
    const float L = pm.lumaIndex;
    switch (md.tempResult.decisionSceneMode) {
        case 13: put(ev, count, {ec, ec - 12, ec, ec - 18, ec}); break;
        case 12: {
            if (pm.faceCnt < 1) break;
            const int S = toInt(static_cast<double>(pm.currentAecShortGain) * 100.0 + 0.5);
            const int scope = pm.hdrScope;
            const int k = scope < 10 ? 0 : (scope < 24 ? 1 : (scope < 76 ? 2 : (scope < 120 ? 3 : 4)));
            const float r = pm.faceLumaRatio;
            const int bump = ((r < 0.25f && L < 190.0f) || (r < 0.4f && L > 230.0f)) ? 1 : 0;
            static constexpr int kIn0[5] = {2, 1, 1, -2, -1}, kIn1[5] = {-15, -19, -25, -28, -25};
            static constexpr int kMid0[5] = {-1, -1, -1, -3, -1}, kMid1[5] = {-17, -22, -26, -27, -29};
            static constexpr int kOut0[5] = {2, 0, -1, 0, -1}, kOut1[5] = {-14, -16, -19, -20, -23};
            if (S >= t.sNormalRawHdrIndoorFaceIso && S >= t.sNormalRawHdrOutdoorFaceIso) {
                put(ev, count, {ec + kIn0[k], ec + kIn1[k]});
            } else if (S >= t.sNormalRawHdrOutdoorFaceIso) {
                put(ev, count, {ec + bump + kMid0[k], ec + kMid1[k]});
            } else {
                put(ev, count, {ec + bump + kOut0[k], ec + kOut1[k]});
            }
            break;
        }
        case 30: case 35: put(ev, count, {0, 0, 0, 0, bokehShort(md)}); break;
        case 38: put(ev, count, {0, 0, 0, 0, 0, 0, bokehShort(md)}); break;
        default: break;
    }
    clampAll(ev, count, -36, 18);
}

void DizMultiFeatureHdrMTK::frontHdrQCFAAEDecision(int* ev, int count, DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const DizPreviewTuning& t = gDizPd.tuning;
    const int ec = pm.exposureCompensation;
    const float L = pm.lumaIndex;
    const int scope = pm.hdrScope;
    const int s = md.tempResult.decisionSceneMode;
    const bool five = md.tempResult.frontFiveHdr != 0;
    const bool open = pm.isHdrDetected != 0;
    DIZ_LOGD(ALGO_PREVIEWDECISION, "frontHdrQCFAAEDecision, exposureCompenstation: %d, isHighlightScene: %d, lumaIndex: %f, hdrScope: %d",
             ec, pm.isHdrDetected, static_cast<double>(L), scope);
    if (s == 1 || s == 23) {
        const int* high = open ? t.sFrontOpenHdrOutDoorLuxHighEv : t.sFrontAutoHdrOutDoorLuxHighEv;
        const int* low = open ? t.sFrontOpenHdrOutDoorLuxLowEv : t.sFrontAutoHdrOutDoorLuxLowEv;
        const int* other = open ? t.sFrontOpenHdrOutDoorLuxOtherEv : t.sFrontAutoHdrOutDoorLuxOtherEv;
        const int* fiveLow = open ? gDizMtk.sFrontOpenHdrFiveOutDoorLuxLowEv : gDizMtk.sFrontAutoHdrFiveOutDoorLuxLowEv;
        const int* chosen;
        int n = 3;
        int raise = 0;
        if (gDizMtk.sEnableFiveHDR != 0) {
            if (!five) {
                chosen = (L > 430.0f || scope >= 61) ? low : high;
            } else if (open || scope >= 61) {
                chosen = fiveLow;
                n = 5;
            } else {
                chosen = other;
            }
        } else if (L >= 220.0f) {
            chosen = high;
        } else if (L <= 180.0f) {
            chosen = low;
        } else {
            chosen = other;
            raise = toInt((static_cast<double>(L) - 180.0) / 40.0 * 3.0);
        }
        for (int i = 0; i < n && i < listSize(count); ++i) ev[i] = chosen[i] + ec + (i == 1 ? raise : 0);
        for (int i = 0; i < 3 && i < listSize(count); ++i) ev[i] = ev[i] < -27 ? -27 : (ev[i] > 12 ? 12 : ev[i]);
        if (s == 23 && !five && md.inputParam.isFromMainMenuApp != 0 && gDizMtk.sCoupleHdrSupported && listSize(count) >= 6) {
            const int e0 = ev[0], e1 = ev[1], e2 = ev[2];
            put(ev, count, {e0, e0, e0, e0, e1, e2});
        }
    } else if (s == 28 && !t.sChdrForNeonEnable) {
        put(ev, count, {ec, ec - 10, ec, ec - 15, ec});
    } else if (s == 27 || s == 28) {
        const int n = clampFrames(md.finalResult.multiFrameCount);
        for (int i = 0; i < n && i < listSize(count); ++i) ev[i] = i == n - 1 ? ec - 18 : ec;
    }
}

// ---- Blur (quick capture) ----

void DizMultiFeatureBlurMTK::multiframeConfigDecision(DizMetadataDecision& md) {
    md.finalResult.multiFrameCount = 6;
    if (md.tempResult.decisionSceneMode == 36) {
        md.finalResult.multiFrameCount = 4;
        md.finalResult.mfsrFrameCount = 4;
    }
}

int DizMultiFeatureBlurMTK::getMfnrNumInput(DizMetadataDecision& md) {
    md.tempResult.flashNeed = 2;
    if (frontFlashFired(md) && md.inputParam.cameraId != 1) {
        md.finalResult.thumbnailIndex = 2;
        md.tempResult.flashNeed = 1;
        return 3;
    }
    return sceneMfnrCount(md.tempResult.decisionSceneMode);
}

void DizMultiFeatureBlurMTK::aeConfigDecision(int* ev, int count, DizMetadataDecision& md) {
    DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    DizMetadataDecision::FinalResult& f = md.finalResult;
    DizMetadataDecision::TempResult& tr = md.tempResult;
    const DizPreviewTuning& t = gDizPd.tuning;
    const int ec = pm.exposureCompensation;
    const bool front = md.inputParam.cameraId == 1;
    static constexpr int kAinrIso[4] = {8000, 30000, 7000, 12000};
    const int lc = md.inputParam.logicCameraId;
    const int Q = kAinrIso[lc <= 0 ? 0 : (lc >= 3 ? 3 : lc)];
    const int s = tr.decisionSceneMode;
    if (s == 36 || s == 37) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "aeEVList:len:%d, all is 0", count);
        clear(ev, count);
        return;
    }
    auto coupleList = [&]() {
        clear(ev, count);
        const int x = DizMultiFeatureHdrMTK::getCoupleHdrEv(md) + ec / 2;
        put(ev, count, {ec, ec, ec, ec, ec, ec, x});
    };
    auto ainr = [&]() {
        f.multiFrameCount = 6;
        f.decisionFeatureType = pm.currentIso < Q ? 18 : 19;
    };
    auto coupleAinr = [&]() {
        f.mfsrFrameCount = 6;
        f.decisionFeatureType = 37;
        f.multiFrameCount = 7;
        tr.decisionSceneMode = 2;
        coupleList();
    };
    auto frontAinr = [&]() {
        f.mfsrFrameCount = 6;
        f.decisionFeatureType = 36;
        f.multiFrameCount = 8;
        tr.decisionSceneMode = 2;
        clear(ev, count);
        put(ev, count, {0, 0, 0, 0, 0, 0, -18, -10});
    };
    // Count without the flash test.
    auto plainCount = [&]() {
        tr.flashNeed = 2;
        return sceneMfnrCount(s);
    };
    auto mfllEnd = [&](int frames) {
        f.multiFrameCount = frames;
        if (md.inputParam.cameraId != 0 || !gDizMtk.sCoupleHdrNeeded || t.sHdrVersion == 7) {
            f.decisionFeatureType = pm.lumaIndex >= static_cast<float>(t.sNightSceneLuxIndexNightMax) ? 17 : 3;
        } else {
            f.mfsrFrameCount = 6;
            f.decisionFeatureType = 30;
            f.multiFrameCount = 7;
            tr.decisionSceneMode = 22;
            coupleList();
        }
    };
    // The AINR variants once AINR is wanted; false for a rear zoomed capture.
    auto ainrChoice = [&]() {
        if (!front && md.inputParam.zoomRatio >= 1.001f) return false;
        if (!front && md.inputParam.cameraId == 0 && gDizMtk.sCoupleHdrNeeded && t.sHdrVersion != 7) {
            coupleAinr();
        } else if (front && pm.hdrScope >= 19 && md.inputParam.captureMode != 3 && t.sHdrVersion != 7) {
            frontAinr();
        } else {
            ainr();
        }
        return true;
    };
    const bool noFlashAuto = pm.isFlashSnapshot == 0 && pm.flashMode == 1;
    if (pm.aishutterEnable != 0 && pm.aishutExistMotion != 0) {
        bool chosen = false;
        if ((front || noFlashAuto) && pm.aishutterIso >= gDizMtk.sAishutterSceneIsoAinrTrrigger) {
            chosen = ainrChoice();
            if (chosen && pm.currentIso < Q) tr.decisionAiShutterEnable = 1;
        }
        if (!chosen) {
            const int frames = getMfnrNumInput(md);
            tr.decisionAiShutterEnable = 1;
            mfllEnd(frames);
            if (f.decisionFeatureType == 3) DIZ_LOGI(ALGO_PREVIEWDECISION, "mfnr enable aishutter");
        }
        DIZ_LOGD(ALGO_PREVIEWDECISION, "Aishutter Decision, featureType %d, cur iso/aishutterISO: %d/%d, aishutterEnable:%d",
                 f.decisionFeatureType, pm.currentIso, pm.aishutterIso, tr.decisionAiShutterEnable);
        return;
    }
    if (pm.isFlashSnapshot != 0 || pm.flashMode != 1) {
        mfllEnd(getMfnrNumInput(md));
    } else if (pm.currentIso >= t.sNormalSceneIsoAinrTrrigger) {
        if (!ainrChoice()) mfllEnd(plainCount());
    } else {
        mfllEnd(plainCount());
    }
}

// ---- Night ----

int DizMultiFeatureNightMTK::getSupernightNumInputExt(DizMetadataDecision& md) {
    return gDizPd.settings.sSuperNightVersion == 7 && md.finalResult.decisionFeatureType == 9 ? 8 : 0;
}

namespace {

struct Band {
    int lo;
    int hi;
};

// Index + 1 of the band holding v, 0 when none.
template <size_t N>
int bandOf(const Band (&bands)[N], int v) {
    for (size_t i = 0; i < N; ++i)
        if (bands[i].lo <= v && v <= bands[i].hi) return static_cast<int>(i) + 1;
    return 0;
}

constexpr Band kDrcBands[] = {{1551, 1600}, {1601, 1950}, {1951, 2500}, {2501, 3000}, {3001, 3300}, {3301, 3500}, {3501, 4000}};
constexpr Band kTripodBands[] = {{436, 440}, {441, 449}, {450, 460}, {461, 464}, {465, 468},
                                 {469, 471}, {472, 484}, {485, 492}, {493, 500}};
constexpr Band kHandBands[] = {{441, 451}, {452, 465}, {466, 468}, {469, 470}, {471, 478},
                               {479, 482}, {483, 486}, {487, 495}, {496, 500}, {501, 1000}};

}  // namespace

void DizMultiFeatureNightMTK::superNightAEDecision(int* ev, int count, DizMetadataDecision& md) {
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    const int version = gDizPd.settings.sSuperNightVersion;
    const int ec = pm.exposureCompensation;
    const bool faces = pm.faceCnt >= 1;
    const int drcBand = bandOf(kDrcBands, toInt(static_cast<double>(pm.currentdrcGain) * 1000.0));
    static constexpr int kR[8] = {-3, -2, 0, 0, 0, 1, 0, 0};
    const int R = faces ? 0 : kR[drcBand];
    const int Li = toInt(pm.lumaIndex);
    const int scene = md.superNight.superNightScene;
    if (scene == 5) {
        if (listSize(count) > 0) ev[0] = ec;
    } else if (scene == 1) {
        static constexpr int kT[10] = {0, 2, 3, 2, 1, 0, -1, -2, -3, 0};
        int offset = 0;
        dizpd::debugProperty("tavro.debug.night.ev.offset", offset);
        const int base = kT[bandOf(kTripodBands, Li)] + R / 2 + offset;
        if (version != 7) {
            static constexpr int kSteps[9] = {-36, -30, -24, -18, -12, -6, 0, 6, 12};
            for (int i = 0; i < 9 && i < listSize(count); ++i) ev[i] = base + kSteps[i];
        } else {
            put(ev, count, {base, base, base, base - 38, base - 19, base, base, base});
        }
    } else if (scene == 2 || scene == 3 || scene == 4 || scene == 6) {
        const int band = bandOf(kHandBands, Li);
        const bool front = md.inputParam.cameraId == 1;
        const int lc = md.inputParam.logicCameraId;
        int v = 0;
        if (!front && band <= 9) {
            static constexpr int kOther[10] = {2, 1, 1, 1, 0, 0, 0, 0, -1, 0};
            static constexpr int kMain[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
            v = lc != 0 ? kOther[band] : kMain[band];
        } else if (front && frontFlashFired(md) && band <= 9) {
            static constexpr int kFlash[10] = {0, -1, -2, -3, -3, -4, -4, -4, -4, -4};
            v = kFlash[band];
        }
        if (version == 7 && !front) {
            put(ev, count, {0, 0, 0, -38, -19, 0, 0, 0});
        } else if (version == 7) {
            put(ev, count, {v, v, v, v - 32, v - 16, v, v, v});
        } else if (!front && lc != 0) {
            const int e = v + R;
            put(ev, count, {-24, -12, e, e, e, e, e, e});
        } else if (!front) {
            const double h = 0.8 * gainSteps(pm.currentdrcGain);
            const int hi = toInt(h);
            put(ev, count, {-24, toInt(h - 12.0), hi, hi, hi, hi, hi, hi});
        } else {
            put(ev, count, {v - 18, v - 10, v, v, v, v, v, v});
        }
        int flag = 0;
        if (dizpd::debugProperty("tavro.camera.adjexptime.flag", flag) && flag == 1) {
            const int add = dizpd::intPropertyOr("tavro.camera.adjexptime.ev", 0);
            for (int i = 0; i < 8 && i < listSize(count); ++i) ev[i] += add;
        }
    }
    const int c = listSize(count);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "superNightScene: %d, evlist: %d %d %d", scene, c > 0 ? ev[0] : 0, c > 1 ? ev[1] : 0,
             c > 2 ? ev[2] : 0);
}

int DizMultiFeatureNightMTK::getNearestIndexFromArrary(const int* array, int count, int value) {
    if (array == nullptr || count < 2) return 0;
    int found = 0;
    for (int i = 0; i + 1 < count; ++i)
        if (array[i] < value && value <= array[i + 1]) found = i;
    return found;
}
