// The application's algorithm switches, the scene queries of the flag step and the debug
// overrides of a frame's plan.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "DIZParamsAccess.h"
#include "DizAlgoNames.h"
#include "DizPreviewDecision.h"

bool DizPreviewDecision::isSkipDIZ(bool wanted) {
    const DizMetadataDecision& md = mDizDecision;
    if (md.inputParam.recordingCapture != 0 || md.inputParam.captureMode == 9) return true;
    return wanted && md.superNight.superNightScene == 0;
}

bool DizPreviewDecision::isHdrScene() {
    const int s = mDizDecision.tempResult.decisionSceneMode;
    if (s == 1 || s == 11 || s == 22 || s == 23 || s == 24 || s == 33) return true;
    return s == 34 && gDizPd.rules.sIsTurboRawHDRScene != 0;
}

bool DizPreviewDecision::isCFRScene() {
    bool dbg = false;
    char value[PROPERTY_VALUE_MAX] = {};
    if (g_PropEnableFlag && property_get("tavro.vendor.camera.setCfrDebugMode", value, nullptr) > 0) {
        dbg = std::strtol(value, nullptr, 10) != 0;
    }
    const DizMetadataDecision::ParserMetadata& pm = mDizDecision.parserMetadata;
    const DizPreviewTuning& t = gDizPd.tuning;
    bool cfr;
    if (pm.currentIso < t.sCfrIsoTrrigger && pm.currentdrcGain > t.sCfrDrcGainTrrigger) {
        cfr = true;
    } else if (pm.hdrScope > t.sCfrHdrScopeTrrigger) {
        cfr = true;
    } else {
        cfr = dbg;
    }
    switch (mDizDecision.tempResult.decisionSceneMode) {
        case 1: case 33: return true;
        case 15: case 17: return false;
        default: return cfr;
    }
}

namespace {

// Whether a face asks for face rectification (the face-coordinate space is W x H).
bool needsFaceRectify(const DizMetadataDecision& md) {
    const DizFaceBlock& f = md.parserMetadata.faceInfo;
    const int faces = md.parserMetadata.faceNum();
    if (faces == 0) return false;
    const int W = f.spaceWidth(), H = f.spaceHeight();
    const float focal = gDizPd.parse.g_focusLenth35mm;
    const float ratio = gDizPd.settings.g_sensorScaleRatio;
    bool need = false;
    for (int i = 0; i < faces; ++i) {
        const int l = f.left(i), t = f.top(i), r = l + f.width(i), b = t + f.height(i);
        if (focal != 0.0f) {
            float D;
            if (H != 0 && static_cast<float>(W) / static_cast<float>(H) <= ratio) {
                D = (ratio * H) * (ratio * H) + static_cast<float>(H) * H;
            } else {
                const float wr = ratio != 0.0f ? W / ratio : 0.0f;
                D = static_cast<float>(W) * W + wr * wr;
            }
            const float limit = (focal / 38.0f) * (0.5f * std::sqrt(D));
            const int cx = W / 2, cy = H / 2;
            const int dx = std::max(std::abs(l - cx), std::abs(r - cx));
            const int dy = std::max(std::abs(t - cy), std::abs(b - cy));
            const float distance = std::sqrt(static_cast<float>(dx) * dx + static_cast<float>(dy) * dy);
            if (limit < distance) need = true;
            DIZ_LOGI(ALGO_PREVIEWDECISION,
                     "FaceRectify faceRect:[%d, %d, %d, %d], maxDistance: %f, limit: %f, isNeedFaceRectify %d", l, t, r, b,
                     static_cast<double>(distance), static_cast<double>(limit), need);
        } else {
            auto inside = [](int v, int size) { return size / 5 < v && v < (4 * size) / 5; };
            const bool central = inside(l, W) && inside(r, W) && inside(t, H) && inside(b, H);
            if (!central) need = true;
            DIZ_LOGI(ALGO_PREVIEWDECISION, "FaceRectify faceRect:[%d, %d, %d, %d], fullsize: [%d, %d], isNeedFaceRectify %d",
                     l, t, r, b, W, H, need);
        }
    }
    return need;
}

}  // namespace

void DizPreviewDecision::appAlgoflagDecision(std::vector<std::string>& algoList, std::vector<std::string>& burstAlgoList) {
    DIZ_LOGD(ALGO_PREVIEWDECISION, "appAlgoFlagDecision start!");
    const DizMetadataDecision& md = mDizDecision;
    android::DIZParamsHolder* h = md.inputParam.paramsHolder;
    auto on = [h](const char* key) { return h != nullptr && h->get<int>(key, 0) != 0; };
    auto flag = [h](const char* key) { return h != nullptr && h->get<bool>(key, false); };
    auto text = [h](const char* key) { return h != nullptr ? h->getValue(key) : std::string(); };

    const bool rectifyNeed = needsFaceRectify(md);
    const std::string makeup = text("makeup_type");
    const bool makeupOn = makeup != "none";
    const bool cameraIdOn = on("camera_id");
    const int rearSelf = h != nullptr ? h->get<int>("rearSelfMode", 0) : 0;
    const bool restore = on("face_restore_enable") && md.finalResult.decisionFeatureType != 5 && (cameraIdOn || rearSelf != 0);
    const bool faceBeautyOn = on("face_beauty_enable");
    const bool faceInfoWish = faceBeautyOn || on("dered_eys") || makeupOn || restore || flag("fbre_need_faceinfo");

    // Room for every row the table can yield (24): none is dropped.
    int ids[32];
    int n = 0;
    auto add = [&](int id) {
        if (n < 32) ids[n++] = id;
    };
    if (on("facerectify_open") && rectifyNeed && md.inputParam.recordingCapture == 0 && !on("livephoto_enable")) add(26);
    const std::string blur = text("singlebluralgo_name");
    if (blur == "diz_algo_single_blur") add(18);
    else if (blur == "diz_algo_single_bokeh") add(43);
    else if (blur == "diz_algo_single_portrait") add(48);
    if (on("support_raw2yuv")) add(22);
    if (on("support_faceinfo") && faceInfoWish) add(31);
    if (flag("facebaseretouch_enable")) add(68);
    if ((faceBeautyOn || makeupOn) && (md.parserMetadata.faceNum() != 0 || cameraIdOn || rearSelf == 1)) add(15);
    if (restore) add(67);
    if (on("dered_eys")) add(33);
    if (on("videoblur_open") || on("videoneon_open")) add(20);
    if (on("videoretention_open")) add(34);
    if (on("filter_open")) {
        const std::string mode = text("capture_mode");
        add(mode == "microscope" || mode == "microscopeVideo" ? 39 : 17);
    }
    if (on("ai_de_hazy_enable")) add(93);
    if (on("ai_rectify_enable")) add(94);
    if (on("enhance_eys")) add(50);
    if (on("open_supertext")) {
        add(28);
        if (supportTextEnhance()) add(62);
    }
    if (on("starburst_enable") && on("capture_reprocess")) add(51);
    if (on("fisheye_enable")) add(54);
    if (on("tiltshift_open") && on("blur_value")) add(47);
    if (on("3dphoto_open")) add(56);
    if (on("mirror_open") || on("video_capture")) add(16);
    if (on("upscale_open")) add(19);
    if (on("watermark_enable")) add(14);
    if (on("ai_cut_enable")) add(73);

    for (int i = 0; i < n; ++i) {
        bool enabled = false;
        for (AlgoType a : mAlgoFlagList) enabled = enabled || a == ids[i];
        if (!enabled) continue;
        pushName(algoList, dizAlgoName(ids[i]));
        if (ids[i] == 14 || ids[i] == 16 || ids[i] == 19) pushName(burstAlgoList, dizAlgoName(ids[i]));
    }
    for (size_t i = 0; i < algoList.size(); ++i) {
        if (algoList[i] != "diz_algo_mask_refine") continue;
        std::string moved = std::move(algoList[i]);
        algoList.erase(algoList.begin() + static_cast<long>(i));
        algoList.push_back(std::move(moved));
        DIZ_LOGI(LOGIC, "Adjust maskrefine sequence");
        break;
    }
    android::vectorAbandon(algoList, text("capture_process_disable_algo_list"));
    android::vectorAbandon(burstAlgoList, text("capture_process_disable_algo_list"));
}

namespace {

// A debug property as a bracket list of integers ("[a, b]"): the number read, none for a text
// shorter than 2 characters or without a separator; -1 when unset or empty.
int debugList(const char* name, int* out, int max) {
    char value[PROPERTY_VALUE_MAX] = {};
    const int len = property_get(name, value, nullptr);
    if (len <= 0) return -1;
    if (len < 2 || std::strchr(value, ',') == nullptr) return 0;
    return android::DIZParamsHolder::Converter<int>::str2array(value, out, max);
}

}  // namespace

void DizPreviewDecision::debugDizAlgoFlag(decisionResult_info_t& result) {
    int values[20];
    int n = debugList("tavro.diz.decision.algolist", values, 16);
    if (n >= 0) {
        clearNames(result.mDizAlgoFlag);
        for (int i = 0; i < n; ++i) {
            if (values[i] < 0 || values[i] >= kAlgoTypeCount) break;
            pushName(result.mDizAlgoFlag, dizAlgoName(values[i]));
        }
    }
    n = debugList("tavro.diz.decision.evlist", values, 20);
    if (n >= 0) {
        for (int i = 0; i < n; ++i) result.mCaptureEVList[i] = values[i];
        mDizDecision.finalResult.multiFrameCount = n;
    }
    int others[8] = {};
    if (debugList("tavro.diz.decision.others", others, 8) >= 0) {
        DizMetadataDecision& md = mDizDecision;
        auto within = [](int v, unsigned max) { return static_cast<unsigned>(v) <= max; };
        if (within(others[0], 81)) md.finalResult.decisionFeatureType = others[0];
        if (within(others[1], 46)) md.tempResult.decisionSceneMode = others[1];
        if (within(others[2], 13)) md.superNight.superNightScene = others[2];
        if (within(others[3], 40)) md.tempResult.bracketMode = others[3];
        md.finalResult.mfsrFrameCount = others[4];
    }
}
