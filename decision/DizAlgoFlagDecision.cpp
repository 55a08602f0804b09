// The algorithm-flag step (the scene and bokeh tables are data) and the scene-detection text.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZParamsAccess.h"
#include "DizAlgoNames.h"
#include "DizPreviewDecision.h"
#include "DizPreviewLog.h"
#include "DizPreviewText.h"

namespace {

// When a table item applies; `alt` is taken instead of `id` when the test fails, if given.
enum class When : uint8_t {
    Always,
    MergeHdr,        // sMergeHdrSupport
    MdHdrBlurless,   // sMDHdrParse[0] and (type 45 or 47, or 6 or 8 frames)
    PicBest,         // sIsNeedPicBest and aisState 0
    NotFrontBokeh,   // capture mode is not 3
    IceAinr,         // capture mode is not 3 and aisState 3 or 6
    RectifySP,       // sRectifySuperphotoEnable
    Aisr,            // the AI super-resolution condition (also sets bracket 23)
    RawSR,           // rawSREnable
    OfflineMfnr,     // offlineMfnr
    ForceYuvNight,   // sForceYuvNight
    ParallelBokeh,   // parallel mode and bokehDecision 1 or 4
    ParallelBokeh4,  // parallel mode and bokehDecision 4
};

constexpr int kNoAlt = -1;

struct Item {
    int id;
    When when;
    int alt;
};

constexpr int kAnyScene = -1;
enum class Motion : uint8_t { Any, Yes, No };

struct SceneRow {
    int scenes[5];  // terminated by 0 after the first entry, or kAnyScene
    Motion motion;
    Item items[4];
    int itemCount;
};

#define I(id) Item{id, When::Always, kNoAlt}
#define IF(id, when) Item{id, When::when, kNoAlt}
#define OR(id, when, alt) Item{id, When::when, alt}

// Capture modes other than rear bokeh, by decision scene mode.
const SceneRow kSceneTable[] = {
    {{1, 33}, Motion::Any, {IF(1, MdHdrBlurless), OR(59, MergeHdr, 4)}, 2},
    {{2}, Motion::Any, {IF(41, PicBest), IF(1, NotFrontBokeh), IF(55, IceAinr)}, 3},
    {{3}, Motion::Any, {IF(10, RectifySP), I(12), IF(52, Aisr)}, 3},
    {{7}, Motion::Any, {OR(57, RawSR, 0)}, 1},
    {{9}, Motion::Any, {OR(74, OfflineMfnr, 0)}, 1},
    {{11}, Motion::Any, {OR(59, MergeHdr, 5)}, 1},
    {{15}, Motion::Any, {OR(42, ForceYuvNight, 11)}, 1},
    {{16}, Motion::Any, {I(21)}, 1},
    {{17}, Motion::Any, {I(24)}, 1},
    {{18}, Motion::Any, {I(9)}, 1},
    {{19}, Motion::Any, {I(25)}, 1},
    {{20}, Motion::Any, {I(8)}, 1},
    {{22}, Motion::Any, {OR(59, MergeHdr, 37)}, 1},
    {{23}, Motion::Any, {OR(59, MergeHdr, 4)}, 1},
    {{24}, Motion::Any, {I(1), OR(59, MergeHdr, 37)}, 2},
    {{25}, Motion::Any, {I(40)}, 1},
    {{29}, Motion::Any, {I(49), I(22)}, 2},
    {{31}, Motion::Any, {I(53)}, 1},
    {{34}, Motion::Any, {I(65)}, 1},
    {{39}, Motion::Any, {I(69)}, 1},
    {{44}, Motion::Any, {I(85)}, 1},
    {{kAnyScene}, Motion::Any, {I(0)}, 1},
};

// Rear bokeh (capture mode 2), by decision scene mode and the motion-blur switch.
const SceneRow kBokehTable[] = {
    {{34}, Motion::Any, {I(65), I(22), I(2)}, 3},
    {{35}, Motion::Any, {I(23), I(2), I(37)}, 3},
    {{36}, Motion::Any, {I(23), I(2)}, 2},
    {{37}, Motion::Any, {I(29), I(2)}, 2},
    {{38}, Motion::Any, {I(29), I(2), I(37)}, 3},
    {{1}, Motion::Yes, {OR(59, MergeHdr, 4), I(36)}, 2},
    {{2}, Motion::Yes, {I(1), I(36)}, 2},
    {{11}, Motion::Yes, {OR(59, MergeHdr, 5), I(36)}, 2},
    {{kAnyScene}, Motion::Yes, {I(36)}, 1},
    {{4, 12, 13, 30}, Motion::No, {I(2), IF(1, ParallelBokeh), IF(37, ParallelBokeh4)}, 3},
    {{kAnyScene}, Motion::Any, {I(0)}, 1},
};

#undef I
#undef IF
#undef OR

bool rowMatches(const SceneRow& r, int scene, bool motionBlur) {
    if (r.motion == Motion::Yes && !motionBlur) return false;
    if (r.motion == Motion::No && motionBlur) return false;
    for (int i = 0; i < 5; ++i) {
        if (i > 0 && r.scenes[i] == 0) break;  // the end of the row's list, before scene 0 could match it
        if (r.scenes[i] == kAnyScene || r.scenes[i] == scene) return true;
    }
    return false;
}

struct Candidates {
    static constexpr int kMax = 32;  // every rule of the step can add at once
    int ids[kMax];
    int count = 0;
    void add(int id) {
        if (count < kMax) ids[count++] = id;
    }
};

}  // namespace

void DizPreviewDecision::dizAlgoflagDecision(std::vector<std::string>& algoList, std::vector<std::string>& burstAlgoList,
                                             bool isParallel) {
    DizMetadataDecision& md = mDizDecision;
    const DizPreviewTuning& t = gDizPd.tuning;
    const DizPreviewSettings& st = gDizPd.settings;
    const DizMetadataDecision::InputParam& in = md.inputParam;
    DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    DizMetadataDecision::TempResult& tr = md.tempResult;
    const int s = tr.decisionSceneMode;
    const int m = in.captureMode;
    const bool aisr = st.sIsAISRSupport && gDizPd.rules.sIsAISRScene && in.tenBitsEnable == 0 && pm.pipeline == 2 &&
                      st.sAISRRatioRange[0] <= in.zoomRatio && in.zoomRatio < st.sAISRRatioRange[1] &&
                      pm.aecLux < static_cast<float>(st.sAISRLuxTrigger);

    DIZ_LOGI(ALGO_PREVIEWDECISION, "mDizDecision.tempResult.decisionSceneMode: %d, isParaMode: %d", s, isParallel);
    Candidates c;
    auto holds = [&](When w) {
        switch (w) {
            case When::Always: return true;
            case When::MergeHdr: return t.sMergeHdrSupport;
            case When::MdHdrBlurless: {
                const int ft = md.finalResult.decisionFeatureType, n = md.finalResult.multiFrameCount;
                return t.sMDHdrParse[0] != 0 && (ft == 45 || ft == 47 || n == 6 || n == 8);
            }
            case When::PicBest: return gDizPd.rules.sIsNeedPicBest && tr.aisState == 0;
            case When::NotFrontBokeh: return m != 3;
            case When::IceAinr: return m != 3 && (tr.aisState == 3 || tr.aisState == 6);
            case When::RectifySP: return t.sRectifySuperphotoEnable;
            case When::Aisr: return aisr;
            case When::RawSR: return in.rawSREnable != 0;
            case When::OfflineMfnr: return in.offlineMfnr != 0;
            case When::ForceYuvNight: return st.sForceYuvNight != 0;
            case When::ParallelBokeh: return isParallel && (tr.bokehDecision == 1 || tr.bokehDecision == 4);
            case When::ParallelBokeh4: return isParallel && tr.bokehDecision == 4;
        }
        return false;
    };
    auto addRow = [&](const SceneRow* table, size_t rows) {
        for (size_t r = 0; r < rows; ++r) {
            if (!rowMatches(table[r], s, in.motionBlurEnable != 0)) continue;
            for (int i = 0; i < table[r].itemCount; ++i) {
                const Item& it = table[r].items[i];
                if (holds(it.when)) {
                    c.add(it.id);
                    if (it.when == When::Aisr) tr.bracketMode = 23;
                } else if (it.alt != kNoAlt) {
                    c.add(it.alt);
                }
            }
            return;
        }
    };

    const bool fusion = pm.multiCameraCount >= 2 && tr.zoomFeature == 2;
    if (m == 9 || in.recordingCapture != 0) {
        c.add(0);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "algoFlag:[%d, %d, %d, %d, %d]", 0, 0, 0, 0, 0);
    } else if (fusion) {
        c.add(8);
    } else if (m == 2) {
        addRow(kBokehTable, sizeof kBokehTable / sizeof kBokehTable[0]);
    } else {
        addRow(kSceneTable, sizeof kSceneTable / sizeof kSceneTable[0]);
    }

    // Rectify.
    if (fusion) {
        DIZ_LOGI(LOGIC, "do fusion, skip rectify algo");
    } else if (in.recordingCapture == 1) {
        DIZ_LOGD(LOGIC, "fastVideo, skip rectify algo");
    } else {
        const float* uw = DIZJsonParser::satUltraWideZoomRange;
        const bool notUw = s != 19 && s != 20;
        if ((m == 4 || m == 12 || (m == 9 && pm.videoRectifyFlag == 1)) && uw[0] <= in.zoomRatio &&
            in.zoomRatio < uw[1] && notUw) {
            c.add(10);
        } else if (in.multiCameraMode == 2) {
            if (pm.pipeline == 0 && s != 3 && s != 20 && m != 9) c.add(10);
        } else if ((m == 0 || m == 4 || m == 7 || m == 12 || m == 13 || m == 23 || m == 33 || m == 35) &&
                   in.physicCameraId == 2 && notUw) {
            c.add(10);
        }
    }

    // Colour map.
    const int icon = pm.aiSceneValue;
    if (pm.isPfEnable == 1 ||
        (st.sSupportedForceColorMap[0] != 0 && (icon == 2 || icon == 7 || icon == 8 || icon == 15))) {
        c.add(27);
    }

    // Ultra-high resolution.
    if (in.ultraHighResEnable == 1 && (m == 33 || m == 7)) {
        c.add(12);
        tr.decisionSceneMode = 3;
        md.finalResult.decisionFeatureType = 6;
        if (aisr) c.add(52);
    }

    // Super-clear portrait: the narrowest face.
    int facemin = 4032;
    const int faces = pm.faceNum();
    for (int i = 0; i < faces; ++i) {
        const int w = pm.faceInfo.width(i);
        DIZ_LOGI(LOGIC, "SCP: w_%d ", w);
        if (w < facemin) facemin = w;
    }
    if (faces == 0 || facemin == 4032) facemin = 0;
    DIZ_LOGI(LOGIC, "SCP: facemin=%d ", facemin);
    if (in.scpEnable == 1) {
        if (m == 1 && facemin >= 26) {
            c.add(32);
        } else if (m == 0 && pm.currentIso <= 29999 &&
                   ((facemin >= 11 && in.zoomRatio < 1.5f) ||
                    (facemin >= 21 && in.zoomRatio >= 1.5f && in.zoomRatio < 20.0f))) {
            c.add(32);
        }
    }

    DIZ_LOGD(LOGIC,
             "currentIso: %d, CFR Iso Trrigger: %d, hdrScope: %d, CFR HdrScope Trrigger: %d, drcGain: %f, CFR DrcGain "
             "Trrigger: %f",
             pm.currentIso, t.sCfrIsoTrrigger, pm.hdrScope, t.sCfrHdrScopeTrrigger, static_cast<double>(pm.currentdrcGain),
             static_cast<double>(t.sCfrDrcGainTrrigger));
    if (isCFRScene()) c.add(45);
    const int sNow = tr.decisionSceneMode;
    if (m == 1 && sNow != 7 && sNow != 17) c.add(44);
    const bool hdrLike = sNow == 1 || sNow == 7 || sNow == 11 || sNow == 22 || sNow == 23 || sNow == 24 || sNow == 33 ||
                         (sNow == 34 && gDizPd.rules.sIsTurboRawHDRScene != 0);
    if (supportTextEnhance() && icon == 4 && m == 0 && !hdrLike &&
        (in.paramsHolder == nullptr || in.paramsHolder->get<int>("rearSelfMode", 0) == 0)) {
        c.add(62);
    }
    if (st.g_isSupportAIMoon && icon == 29) c.add(63);

    dizAlgoflagDecisionExt(c.ids, c.count, md);
    if (c.count < 0) c.count = 0;
    if (c.count > Candidates::kMax) c.count = Candidates::kMax;

    if (dizLogEnabled(DIZ_LOG_INFO, diztag::LOGIC.id)) {
        char names[1024];
        size_t used = 0;
        names[0] = '\0';
        for (int i = 0; i < c.count && used + 1 < sizeof names; ++i) {
            used += static_cast<size_t>(std::snprintf(names + used, sizeof names - used, "%s ", dizAlgoName(c.ids[i])));
        }
        DIZ_LOGI(LOGIC, "[dizAlgoFlagTestAssist]: [count:%d] [algo: %s]", c.count, names);
    }
    for (int i = 0; i < c.count; ++i) {
        bool enabled = false;
        for (AlgoType a : mAlgoFlagList) enabled = enabled || a == c.ids[i];
        if (!enabled) continue;
        pushName(algoList, dizAlgoName(c.ids[i]));
        if (c.ids[i] == DIZ_ALGO_RECTIFY) pushName(burstAlgoList, dizAlgoName(c.ids[i]));
    }
    if (isParallel) appAlgoflagDecision(algoList, burstAlgoList);
}

std::string_view DizPreviewDecision::getStringValueView(std::string_view text, std::string_view key) {
    const size_t at = text.find(key);
    if (at == std::string_view::npos) return {};
    const size_t p1 = text.find(';', at);
    if (p1 == std::string_view::npos) return {};
    const size_t p2 = text.find(';', p1 + 1);
    if (p2 == std::string_view::npos) return {};
    const size_t p3 = text.find(';', p2 + 1);
    if (p3 != std::string_view::npos && p3 > p2 + 1) return text.substr(p2 + 1, p3 - p2 - 1);
    mDizDecision.tempResult.bracketMode = 17;
    return {};
}

std::string DizPreviewDecision::getStringValue(std::string text, std::string key) {
    return std::string(getStringValueView(text, key));
}

namespace {

// The text parse's lines name the step, not its string-view worker.
constexpr const char* kParseFunc = "dizResultDataParse";

}  // namespace

void DizPreviewDecision::dizResultDataParseView(std::string_view text) {
    DizMetadataDecision::ParserMetadata& pm = mDizDecision.parserMetadata;
    const DizMetadataDecision::InputParam& in = mDizDecision.inputParam;
    android::DIZParamsHolder* h = in.paramsHolder;
    // The value of a key from the text, else from the holder; false when neither has it.
    auto read = [&](const char* key, int holderDefault, int& out, std::string_view& value) {
        value = getStringValueView(text, key);
        if (!value.empty()) {
            out = dizpdtext::decimalInt(value);
            return true;
        }
        if (h != nullptr && h->hasValue(key)) {
            out = h->get<int>(key, holderDefault);
            return true;
        }
        return false;
    };
    std::string_view value;
    int v = 0;
    if (read("ASD_scene_icon", 0, v, value)) {
        pm.aiSceneValue = v;
        const int icon = v;
        const bool excluded = icon == 4 || icon == 16 || icon == 17 || icon == 19 || icon == 26 || icon == 27 ||
                              icon == 28 || icon == 29;
        pm.isPfEnable = (in.cameraId != 1 && icon != 12 && in.piEnable == 1 && !excluded) ? 1 : 0;
        bool aisrScene = icon == 8 || icon == 11 || icon == 22 || icon == 23 || icon == 25;
        char prop[PROPERTY_VALUE_MAX] = {};
        if (g_PropEnableFlag && property_get("tavro.diz.AISRScene.enable", prop, nullptr) > 0) {
            aisrScene = std::strtol(prop, nullptr, 10) != 0;
        }
        gDizPd.rules.sIsAISRScene = aisrScene;
    } else {
        DIZPD_LOG_TABLE(DIZ_LOG_INFO, ALGO_PREVIEWDECISION, kParseFunc, "get ASD_scene_icon(%.*s) fail!",
                        static_cast<int>(value.size()), value.data());
    }
    if (read("ASD_hdr_scope", 0, v, value)) {
        pm.hdrScope = v;
        DIZPD_LOG_TABLE(DIZ_LOG_DEBUG, ALGO_PREVIEWDECISION, kParseFunc, "get HDR scope from preview asd result : %d ",
                        pm.hdrScope);
    } else {
        DIZPD_LOG_TABLE(DIZ_LOG_INFO, ALGO_PREVIEWDECISION, kParseFunc, "get ASD_hdr_scope(%.*s) fail!",
                        static_cast<int>(value.size()), value.data());
    }
    if (read("ASD_hdr_scene", 2, v, value)) {
        pm.hdrScene = v;
        pm.isHdrDetected = (in.cameraId == 1 && pm.hdrScene == 0) ? 1 : 0;
        DIZPD_LOG_TABLE(DIZ_LOG_DEBUG, ALGO_PREVIEWDECISION, kParseFunc,
                        "get current HDR scene from preview asd result : %d ", pm.hdrScene);
    } else {
        pm.hdrScene = 2;
        DIZPD_LOG_TABLE(DIZ_LOG_INFO, ALGO_PREVIEWDECISION, kParseFunc,
                        "get ASD_hdr_scene(%.*s) fail!set defaut value : %d", static_cast<int>(value.size()),
                        value.data(), pm.hdrScene);
    }
    if (read("ASD_capture_scene", 0, v, value)) {
        pm.aiSceneOut = v;
    } else {
        DIZPD_LOG_TABLE(DIZ_LOG_INFO, ALGO_PREVIEWDECISION, kParseFunc, "get ASD_capture_scene(%.*s) fail!",
                        static_cast<int>(value.size()), value.data());
    }
    if (read("star_video_enable", 0, v, value)) {
        pm.starVideoEnable = v;
        DIZPD_LOG_TABLE(DIZ_LOG_DEBUG, ALGO_PREVIEWDECISION, kParseFunc, "get starVideoEnable from app setting : %d ",
                        pm.starVideoEnable);
    } else {
        DIZPD_LOG_TABLE(DIZ_LOG_INFO, ALGO_PREVIEWDECISION, kParseFunc, "get star_video_enable(%.*s) fail!",
                        static_cast<int>(value.size()), value.data());
    }
}

void DizPreviewDecision::dizResultDataParse(std::string text) { dizResultDataParseView(text); }
