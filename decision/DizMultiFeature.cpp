// Multi-frame rules: how many frames the next capture takes, and its companion counts.
#include <cstdlib>

#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "DIZParamsAccess.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecisionByCode.h"
#include "DizPreviewStatics.h"

using dizpd::debugProperty;

namespace {

constexpr diz_array_iso_t kBlurlessIso[] = {{8000, 7}, {4000, 6}, {2000, 5}, {1600, 4},
                                            {900, 3},  {500, 2},  {120, 1},  {80, 0}};
constexpr diz_array_iso_t kBlurlessDrc[] = {{500, 5}, {400, 4}, {300, 3}, {200, 2}, {120, 1}, {80, 0}};
constexpr diz_array_iso_t kMfsrIso[] = {{6400, 5}, {2500, 4}, {1550, 3}, {1250, 2}, {550, 1}, {80, 0}};
constexpr diz_array_iso_t kMfsrDrc[] = {{700, 4}, {500, 3}, {300, 2}, {120, 1}, {80, 0}};

template <size_t N>
constexpr int rows(const diz_array_iso_t (&)[N]) {
    return static_cast<int>(N);
}

}  // namespace

DizMultiFeature::~DizMultiFeature() = default;

int DizMultiFeature::getMFSRNumInputExt(int, DizMetadataDecision&) { return 0; }

int DizMultiFeature::getNumInputByIso(const diz_array_iso_t* table, int rows, int value) {
    if (table == nullptr) return 0;
    for (int i = 0; i < rows; ++i) {
        if (table[i].threshold <= value) return table[i].index;
    }
    return 0;
}

void DizMultiFeature::getMFSRNumInput(DizMetadataDecision& md) {
    const DizPreviewParseState& p = gDizPd.parse;
    const int iso = getNumInputByIso(kMfsrIso, rows(kMfsrIso), p.sFwkShortIso);
    const int drc = getNumInputByIso(kMfsrDrc, rows(kMfsrDrc), p.sFwkDrc);
    const int index = iso + 6 * drc;
    int count = getMFSRNumInputExt(index, md);
    if (count == 0) count = gDizPd.tuning.sn_cnt_table_default[index];
    if (md.parserMetadata.isADRCBracketDetected == 1) count += 1;
    const int ft = md.finalResult.decisionFeatureType;
    if (md.tempResult.decisionSceneMode == 33 && (ft == 45 || ft == 47)) count = 4;
    md.finalResult.mfsrFrameCount = count;
    DIZ_LOGD(ALGO_PREVIEWDECISION, "diz debug MFSR frame numbers %d iso:%d Totaldrc:%d", count, p.sFwkShortIso, p.sFwkDrc);
}

void DizMultiFeature::multiframeConfigDecision(DizMetadataDecision&) {}

// ---- Common ----

void DizMultiFeatureCommon::getHybridRawNumInput(DizMetadataDecision& md) { md.finalResult.multiFrameCount = 8; }

void DizMultiFeatureCommon::multiframeConfigDecisionExt(DizMetadataDecision&) {}

void DizMultiFeatureCommon::multiframeConfigDecision(DizMetadataDecision& md) {
    int& n = md.finalResult.multiFrameCount;
    bool singleFrontCheck = false;
    if (md.tempResult.bokehDecision == 1) {
        n = 4;
    } else {
        switch (md.tempResult.decisionSceneMode) {
            case 7:
                if (md.inputParam.rawSREnable != 0) {
                    n = 4;
                } else {
                    getMFSRNumInput(md);
                    n = 1;
                    singleFrontCheck = true;
                }
                break;
            case 9:
                getMFSRNumInput(md);
                n = md.inputParam.offlineMfnr != 0 ? md.finalResult.mfsrFrameCount : 1;
                singleFrontCheck = true;
                break;
            case 19: n = 10; break;
            case 20: n = 8; break;
            case 21: case 25: n = 6; break;
            case 26: n = 9; break;
            case 39: getHybridRawNumInput(md); break;
            default:
                n = 1;
                singleFrontCheck = true;
                break;
        }
    }
    if (singleFrontCheck && n == 1 && md.inputParam.cameraId == 1) md.tempResult.captureSensorMode = 1;
    multiframeConfigDecisionExt(md);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "DizMultiFeature Decision multiframe is %d", n);
}

// ---- Blurless ----

void DizMultiFeatureBlur::multiframeConfigDecisionExt(DizMetadataDecision&) {}

void DizMultiFeatureBlur::multiframeConfigDecision(DizMetadataDecision& md) {
    if (md.tempResult.bokehDecision == 1) {
        md.finalResult.multiFrameCount = 4;
    } else {
        getBlurlessNumInput(md);
    }
    multiframeConfigDecisionExt(md);
}

void DizMultiFeatureBlur::getBlurlessNumInput(DizMetadataDecision& md) {
    const DizPreviewParseState& p = gDizPd.parse;
    const DizPreviewTuning& t = gDizPd.tuning;
    const int iso = getNumInputByIso(kBlurlessIso, rows(kBlurlessIso), p.sFwkShortIso);
    const int drc = getNumInputByIso(kBlurlessDrc, rows(kBlurlessDrc), p.sFwkDrc);
    const int index = iso + 8 * drc;
    int& n = md.finalResult.multiFrameCount;
    n = md.parserMetadata.faceCnt != 0 ? t.swmf_framenum_table_face[index] : t.swmf_framenum_table[index];
    DIZ_LOGD(ALGO_PREVIEWDECISION, "decision multiframe count is %d, index = %d", n, index);
    if (md.inputParam.cameraId == 1) {
        n = 4;
        const int faces = md.parserMetadata.faceNum();
        const int bracket = md.tempResult.bracketMode;
        if (md.inputParam.captureMode == 1 && faces >= 2 && faces <= 4 && md.finalResult.decisionFeatureType == 2 &&
            (bracket == 15 || bracket == 0)) {
            DIZ_LOGI(ALGO_PREVIEWDECISION, "needPicBest is %d", gDizPd.rules.sIsNeedPicBest);
            gDizPd.rules.sIsNeedPicBest = true;
            n = 6;
        }
    }
    android::DIZParamsHolder* h = md.inputParam.paramsHolder;
    const int motion = h != nullptr ? h->get<int>("asd_motion_state", -1) : -1;
    const float* P = t.sAISParameters;
    switch (md.tempResult.aisState) {
        case 4: case 5: n = dizpd::toInt(P[2]); break;
        case 3: n = dizpd::toInt(motion == 1 ? P[0] : P[1]); break;
        case 6:
            n = dizpd::toInt(motion == 1 ? P[0] : P[1]);
            n = n < 7 ? 4 : n - 2;
            break;
        default: break;
    }
}

// ---- Super photo ----

void DizMultiFeatureSuperPhoto::multiframeConfigDecisionExt(DizMetadataDecision&) {}

void DizMultiFeatureSuperPhoto::multiframeConfigDecision(DizMetadataDecision& md) {
    getSuperPhotoNumInput(md);
    multiframeConfigDecisionExt(md);
}

void DizMultiFeatureSuperPhoto::getSuperPhotoNumInput(DizMetadataDecision& md) {
    const DizPreviewSettings& s = gDizPd.settings;
    const float z = md.inputParam.zoomRatio;
    const bool aisr = s.sIsAISRSupport && gDizPd.rules.sIsAISRScene && md.inputParam.tenBitsEnable == 0 &&
                      md.parserMetadata.pipeline == 2 && s.sAISRRatioRange[0] <= z && z < s.sAISRRatioRange[1] &&
                      md.parserMetadata.aecLux < static_cast<float>(s.sAISRLuxTrigger);
    md.finalResult.multiFrameCount = aisr ? 6 : 8;
}

// ---- HDR ----

void DizMultiFeatureHdr::getHdrNumInputExt(DizMetadataDecision&) {}

void DizMultiFeatureHdr::multiframeConfigDecisionExt(DizMetadataDecision&) {}

void DizMultiFeatureHdr::multiframeConfigDecision(DizMetadataDecision& md) {
    int& n = md.finalResult.multiFrameCount;
    switch (md.tempResult.decisionSceneMode) {
        case 1: getHdrNumInput(md); break;
        case 12: n = 2; break;
        case 22:
            getMFSRNumInput(md);
            n = 2;
            break;
        case 23:
            getMFSRNumInput(md);
            n = gDizPd.tuning.sMDHdrParse[2];
            break;
        case 33:
            getMFSRNumInput(md);
            getHdrNumInput(md);
            break;
        case 34: getTurboRawNumInput(md); break;
        default: n = 5; break;
    }
    multiframeConfigDecisionExt(md);
}

void DizMultiFeatureHdr::getHdrNumInput(DizMetadataDecision& md) {
    const DizPreviewTuning& t = gDizPd.tuning;
    const int step = t.HDR_ULTRA_EV_STEP;
    const float minus = md.parserMetadata.hdrEVMinus;
    int n;
    if (md.inputParam.cameraId == 1) {
        const int ft = md.finalResult.decisionFeatureType;
        if (ft == 27 || ft == 4) {
            n = t.sMDHdrParse[2];
        } else if (t.sHdrVersion == 7) {
            const bool deep = minus < -static_cast<float>(step);
            n = deep ? 6 : 5;
            md.tempResult.bracketMode = deep ? 22 : 21;
        } else {
            n = t.sMDHdrParse[3];
        }
    } else if (t.sHdrVersion == 7) {
        // In float: a tuned step of any size must not overflow.
        const bool deep = minus + 2.0f * static_cast<float>(step) <= -3.0f * static_cast<float>(step);
        const bool md0 = t.sMDHdrParse[0] != 0;
        n = deep ? (md0 ? 9 : 6) : (md0 ? 8 : 5);
        md.tempResult.bracketMode = deep ? 22 : 21;
    } else {
        n = t.sMDHdrParse[2];
    }
    md.finalResult.multiFrameCount = n;
    getHdrNumInputExt(md);
}

void DizMultiFeatureHdr::getTurboRawNumInput(DizMetadataDecision& md) {
    const DizPreviewTuning& t = gDizPd.tuning;
    DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    DizMetadataDecision::FinalResult& fr = md.finalResult;
    const int lux = dizpd::toInt(pm.aecLux + 0.5f);
    const int m = md.inputParam.captureMode;
    int hdrEnable = 0;
    if (pm.isHdrDetected != 0) hdrEnable = (pm.isHDRmode == 1 || static_cast<unsigned>(m) > 1) ? 1 : 0;
    const int ec = pm.exposureCompensation;
    const DizTurboRawDecisionDebug& dbg = sDizTurboRawDecisionDebug;
    bool limiter = gDizPd.parse.sTurboRawNightLimiter;
    if (dbg.enable != 0) {
        if (dbg.sceneDebug == 0) limiter = true;
        if (dbg.sceneDebug == 1) limiter = false;
        DIZ_LOGI(ALGO_PREVIEWDECISION, "turboRawSceneDebug: %d, turboRawZSLFrameCntDebug : %d, turboRawPSLFrameCntDebug : %d",
                 dbg.sceneDebug, dbg.zslFrameCntDebug, dbg.pslFrameCntDebug);
    }
    md.remapping.isHdrFusion = hdrEnable;
    fr.turboRawZslFrameCount = 0;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "curr_Lux: %d, isHDREnable:%d, isHdrDetected: %d, hdrEVMinus: %f, mExposureCompenstation: %d",
             lux, hdrEnable, pm.isHdrDetected, static_cast<double>(pm.hdrEVMinus), ec);
    const int ft = fr.decisionFeatureType;
    const bool stagger = gDizPd.parse.g_DolIsStaggerState == 1;
    int count = fr.multiFrameCount;
    if (ft == 48 || (ft == 49 && stagger)) {
        if (!limiter && ((m != 2 && m != 3) || t.sIsPortraitModeTurboNightEnable != 0)) {
            count = 8;
        } else {
            const int b = md.tempResult.bracketMode;
            if (t.sIsTurboRawMotionLowExpEVThreshEnable != 0.0f && (b == 26 || b == 27) &&
                pm.hdrEVMinus < t.sTurboRawMotionLowExpEVThresh) {
                pm.hdrEVMinus = t.sTurboRawMotionLowExpEVThresh;
            }
            const bool debugCounts = dbg.enable != 0 && dbg.sceneDebug == 0;
            int zsl;
            if (debugCounts && dbg.zslFrameCntDebug != -1) {
                zsl = dbg.zslFrameCntDebug;
            } else if (m == 2 || m == 3) {
                zsl = 4;
            } else {
                zsl = lux >= t.sTurboRawLightSceneLuxIndexTrigger ? 6 : 4;
            }
            fr.turboRawZslFrameCount = zsl;
            int psl;
            if (debugCounts && dbg.pslFrameCntDebug != -1) {
                psl = dbg.pslFrameCntDebug;
            } else if (hdrEnable == 0) {
                psl = 1;
            } else {
                psl = pm.hdrEVMinus >= t.sTurboRawSubLowExpEVThresh ? 2 : 3;
            }
            if (ec != 0) psl = 1;
            count = zsl + psl;
        }
    } else if (ft == 49) {
        count = gDizPd.parse.sFwkDrcIso <= t.sTurboRawFwkDrcIso ? 6 : 8;
    } else if (ft == 50) {
        android::DIZParamsHolder* h = md.inputParam.paramsHolder;
        int streams = h != nullptr ? h->get<int>("2dol_capture_stream_number", 1) : 1;
        if (streams < 1) streams = 1;
        const bool debugCounts = dbg.enable != 0 && dbg.dolEnableDebug == 1;
        const int zsl = (debugCounts && dbg.zslFrameCntDebug != -1)
                            ? dbg.zslFrameCntDebug
                            : (lux >= t.sTurboRawLightSceneLuxIndexTrigger ? 12 : 8) / streams;
        fr.turboRawZslFrameCount = zsl;
        int psl = (debugCounts && dbg.pslFrameCntDebug != -1) ? dbg.pslFrameCntDebug : 2 / streams;
        if (ec != 0) psl = 0;
        count = zsl + psl;
    }
    fr.multiFrameCount = count;
    fr.metaIndex = count - 1;
    md.superNight.superNightFrameMode = count - 1;
    fr.preCollectFrameCount = fr.turboRawZslFrameCount;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "turboRawZSLFrameCnt: %d, turboRawMultiFrameCnt: %d, decisionPreCollectFrameCnt %d",
             fr.turboRawZslFrameCount, count, fr.preCollectFrameCount);
}

// ---- Night ----

int DizMultiFeatureNight::getDarkSightFrmNumExt(DizMetadataDecision&) { return 0; }
int DizMultiFeatureNight::getSupernightNumInputExt(DizMetadataDecision&) { return 0; }
void DizMultiFeatureNight::multiframeConfigDecisionExt(DizMetadataDecision&) {}

void DizMultiFeatureNight::multiframeConfigDecision(DizMetadataDecision& md) {
    int n;
    switch (md.tempResult.decisionSceneMode) {
        case 15: case 31: n = getSupernightNumInput(md); break;
        case 16: n = getDarkSightFrmNum(md); break;
        case 17: n = getPSNFrmNum(md); break;
        case 18: n = getAiNightFrmNum(md); break;
        case 29: n = 15; break;
        default: n = 5; break;
    }
    md.finalResult.multiFrameCount = n;
    multiframeConfigDecisionExt(md);
}

int DizMultiFeatureNight::getSupernightNumInput(DizMetadataDecision& md) {
    int debugCount = 8;
    int v = 0;
    if (debugProperty("persist.vendor.camera.supernight.debug", v)) debugCount = v == 1 ? 10 : 8;
    int count;
    if (md.finalResult.decisionFeatureType == 9) {
        count = 9;
    } else {
        count = md.parserMetadata.isNightProMode != 0 ? 10 : debugCount;
    }
    const int ext = getSupernightNumInputExt(md);
    if (ext != 0) count = ext;
    if (debugProperty("persist.vendor.camera.supernight.framecount", v) && v != 0) count = v;
    return count;
}

int DizMultiFeatureNight::getDarkSightFrmNum(DizMetadataDecision& md) {
    getDarkSightFrmNumExt(md);
    int v = 0;
    if (debugProperty("vendor.tavro.framenum.debug", v) && v != 0) {
        char value[PROPERTY_VALUE_MAX] = {};
        return property_get("vendor.tavro.mult.framenum", value, nullptr) > 0
                   ? static_cast<int>(std::strtol(value, nullptr, 10))
                   : 5;
    }
    return 6;
}

int DizMultiFeatureNight::getAiNightFrmNum(DizMetadataDecision& md) {
    const int iso = md.parserMetadata.currentIso;
    DIZ_LOGD(ALGO_PREVIEWDECISION, "SuperNight ainight frmCnt currentIso:%d", iso);
    if (iso < 6400) return 6;
    return (static_cast<unsigned>(iso - 6400) / 1024u) < 5u ? 8 : 10;
}

int DizMultiFeatureNight::getPSNFrmNum(DizMetadataDecision&) { return 8; }
