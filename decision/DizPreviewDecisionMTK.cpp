// The second platform's decision: construction, statics, init, the per-sensor tuning, the
// platform's metadata and the couple-HDR trigger.
#include "DizPreviewDecisionMTK.h"

#include <cstring>

#include <system/camera_metadata_tags.h>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DizPreviewAccess.h"
#include "DizPreviewRegistry.h"
#include "DizPreviewTags.h"
#include "dizcommon/AlgoProcessData.h"

DizMtkStatics gDizMtk;
std::atomic<int32_t> DizPreviewDecisionMTK::turboRawTimes{0};

void resetDizMtkStatics() {
    gDizMtk = DizMtkStatics{};
    DizPreviewDecisionMTK::turboRawTimes.store(0, std::memory_order_relaxed);
}

namespace {

constexpr const char* kMtkTagNames[] = {
    "com.qti.stats_control.couple_hdr_detected",
    "com.tavro.control.dr.b2d",
    "com.tavro.control.bv",
    "com.tavro.aishutter.enable",
    "com.qti.stats_control.is_flash_snapshot",
    "com.mediatek.3afeature.aishutISO",
    "com.mediatek.3afeature.aeCaptureSelectionShutter",
    "com.mediatek.3afeature.aishutExistMotion",
    "com.tavro.control.dr.oeratio",
};

// A JSON key's values (int32 elements) and their count; null when absent.
const int32_t* jsonInts(const char* key, const char* sensor, size_t& count) {
    const void* v = nullptr;
    count = 0;
    size_t bytes = 0;
    DIZJsonParser::getJsonMetadata(key, &v, &count, &bytes, sensor);
    if (v == nullptr || count == 0) return nullptr;
    if (bytes / 4 < count) count = bytes / 4;
    return static_cast<const int32_t*>(v);
}

bool firstInt(const char* key, const char* sensor, int& out) {
    size_t n = 0;
    const int32_t* v = jsonInts(key, sensor, n);
    if (v == nullptr || n == 0) return false;
    out = v[0];
    return true;
}

// The values present, at most max; the rest keep what they hold.
void copyInts(const char* key, const char* sensor, int* dst, size_t max) {
    size_t n = 0;
    const int32_t* v = jsonInts(key, sensor, n);
    if (v == nullptr) return;
    for (size_t i = 0; i < n && i < max; ++i) dst[i] = v[i];
}

// An integer entry: a one-byte enumeration or a 32-bit value.
bool entryInt(camera_metadata* meta, uint32_t tag, int& out) {
    size_t bytes = 0, elem = 0;
    const uint8_t* p = dizpdtags::entryBytes(meta, tag, &bytes, &elem);
    if (p == nullptr) return false;
    if (elem == 1 && bytes >= 1) {
        out = p[0];
        return true;
    }
    if (bytes < 4) return false;
    int32_t v;
    std::memcpy(&v, p, 4);
    out = v;
    return true;
}

struct FrontList {
    const char* five;     // key with five-frame HDR on
    const char* normal;   // key without
    int* fiveList;
    size_t fiveCount;
    int* list;            // the three-entry list of the base tuning
};

}  // namespace

DizPreviewDecisionMTK::DizPreviewDecisionMTK() {
    for (uint32_t& t : mMtkTags) t = kNoTag;
    registerPreviewRulesMTK();
}

bool DizPreviewDecisionMTK::algoEnabled(int type) const {
    for (AlgoType a : mAlgoFlagList)
        if (a == type) return true;
    return false;
}

int DizPreviewDecisionMTK::onStartCapture(android::AlgoProcessData*) { return 0; }

int DizPreviewDecisionMTK::updateAlgoRefs(android::DIZParamsHolder*) { return -1; }

void DizPreviewDecisionMTK::initExt(android::AlgoProcessData* data, android::DIZCapMode mode,
                                    std::map<std::string, unsigned>& vendorTags) {
    for (int i = 0; i < kMtkTagCount; ++i) {
        auto it = vendorTags.find(kMtkTagNames[i]);
        mMtkTags[i] = it != vendorTags.end() ? it->second : kNoTag;
    }
    DizMtkStatics& s = gDizMtk;
    android::DIZParamsHolder* h = data != nullptr ? data->pParamsHolder : nullptr;
    const long long memory = dizpd::param<long long>(h, "total_memory", 0);
    if (memory != 0) s.sQuickSnapAinrThreshold = memory <= 10000000000LL ? 1 : 2;
    int v = 0;
    s.sBokehHdrScopeThreshold = firstInt("com.tavro.bokeh.hdr.scope.threshold", "", v) ? v : 40;
    s.sArcsoftSuperNightSupport = firstInt("com.tavro.feature.supernight.arcsoft.support", "", v) && v != 0;
    s.sTurboRawPrecollectNum = firstInt("com.tavro.feature.turboraw.precollect.num", "", v) ? v : 0;
    s.gCapMixedFormatRequestSupport = firstInt("com.tavro.mixedformat.featuresupport", "", v) && v != 0;
    s.gIsCustomAeAlgoEnable = firstInt("com.tavro.custom.ae.support", "", v) && v != 0;
    if (firstInt("com.tavro.turborawProcess.timesLimit", "", v)) s.sTurboRawProcessTimesLimit = v;
    const bool bokeh = data != nullptr && mode == 2;
    s.g_IsSupportBokehMFLL = bokeh && android::isAlgoEnabled(data, DIZ_ALGO_MFLL);
    s.g_IsSupportBokehAINR = bokeh && android::isAlgoEnabled(data, DIZ_ALGO_AINR);
}

void DizPreviewDecisionMTK::handlerPreviewMetaArrivedExt(decisionResult_info_t& result, const void*,
                                                         android::decisionInput_info_t&) {
    if (!result.mDizAlgoFlag.empty()) {
        const std::string& first = result.mDizAlgoFlag.front();
        if (first == "diz_algo_portrait_supernight" || first == "diz_algo_supernight") result.mRequestFormat = 36;
    }
    result.mAiShutterEnable = mDizDecision.tempResult.decisionAiShutterEnable;
    result.mIsNeedFlash = mDizDecision.tempResult.flashNeed;
}

void DizPreviewDecisionMTK::dizSeneorJsondataParseExt(const void* metadata) {
    auto* meta = const_cast<camera_metadata*>(static_cast<const camera_metadata*>(metadata));
    char name[32] = {};
    if (!dizpdtags::readText(meta, mTagIds[dizpdtags::kSensorNameSlot], name, sizeof name)) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "sensorName is null metadataPtr:%p", metadata);
        return;
    }
    char* current = mDizDecision.parserMetadata.sensorName;
    if (std::strncmp(current, name, 31) != 0) {
        std::memcpy(current, name, 31);
        current[31] = '\0';
    }
    const char* sensor = current;
    DizMtkStatics& s = gDizMtk;
    DizPreviewTuning& t = gDizPd.tuning;
    size_t n = 0;
    if (jsonInts("TRIGGER_QUADCFA_ISO", sensor, n) == nullptr) firstInt("FACE_QUADCFA_ISO_TRRIGGER", sensor, t.sTriggerQuadcfaIso);
    if (jsonInts("TRIGGER_QUADCFA_ISO_NOFACE", sensor, n) == nullptr) {
        firstInt("NORMAL_QUADCFA_ISO_TRRIGGER", sensor, t.sTriggerQuadcfaIsoNoface);
    }
    firstInt("TRIGGER_QUADCFA_DRC", sensor, s.g_TriggerQuadcfaDrc);
    copyInts("HDR_TRIGGER_REGION", sensor, s.sMtkHdrTriggerRegion, 6);
    firstInt("AISHUTTER_SCENE_ISO_AINR_TRRIGGER", sensor, s.sAishutterSceneIsoAinrTrrigger);
    firstInt("NORMAL_AINR_AIS_ISO", sensor, s.sRearNormalAinrAisIso);
    firstInt("FRONT_FIVE_HDR_ENABLE", sensor, s.sEnableFiveHDR);
    int v = 0;
    if (firstInt("CUSTOM_AE_ALGO_ENABLE", sensor, v)) s.sIsCustomAeAlgoEnable = v != 0;
    if (firstInt("USE_OE_TRIGGER_HDR", sensor, v)) s.sUseOeTriggerHdr = v != 0;
    firstInt("REAR_BOKEH_ISO_AINR_TRRIGGER", sensor, s.g_RearBokehIsoAinrTrrigger);

    const FrontList lists[] = {
        {"FRONT_FIVE_AUTO_HDR_OUTDOOR_LUX_HIGH_EV", "FRONT_AUTO_HDR_OUTDOOR_LUX_HIGH_EV", nullptr, 0, t.sFrontAutoHdrOutDoorLuxHighEv},
        {"FRONT_FIVE_AUTO_HDR_OUTDOOR_LUX_LOW_EV", "FRONT_AUTO_HDR_OUTDOOR_LUX_LOW_EV", s.sFrontAutoHdrFiveOutDoorLuxLowEv, 5,
         t.sFrontAutoHdrOutDoorLuxLowEv},
        {"FRONT_FIVE_AUTO_HDR_OUTDOOR_LUX_OTHER_EV", "FRONT_AUTO_HDR_OUTDOOR_LUX_OTHER_EV", nullptr, 0, t.sFrontAutoHdrOutDoorLuxOtherEv},
        {"FRONT_FIVE_OPEN_HDR_OUTDOOR_LUX_HIGH_EV", "FRONT_OPEN_HDR_OUTDOOR_LUX_HIGH_EV", nullptr, 0, t.sFrontOpenHdrOutDoorLuxHighEv},
        {"FRONT_FIVE_OPEN_HDR_OUTDOOR_LUX_LOW_EV", "FRONT_OPEN_HDR_OUTDOOR_LUX_LOW_EV", s.sFrontOpenHdrFiveOutDoorLuxLowEv, 5,
         t.sFrontOpenHdrOutDoorLuxLowEv},
        {"FRONT_FIVE_OPEN_HDR_OUTDOOR_LUX_OTHER_EV", "FRONT_OPEN_HDR_OUTDOOR_LUX_OTHER_EV", nullptr, 0, t.sFrontOpenHdrOutDoorLuxOtherEv},
    };
    for (const FrontList& l : lists) {
        if (s.sEnableFiveHDR == 0) {
            copyInts(l.normal, sensor, l.list, 3);
        } else if (l.fiveList != nullptr) {
            copyInts(l.five, sensor, l.fiveList, l.fiveCount);
        } else {
            copyInts(l.five, sensor, l.list, 3);
        }
    }
    copyInts("COUPLEHDR_TRIGGER_REGION", sensor, s.sCoupleHdrOeTrigger, 15);
}

void DizPreviewDecisionMTK::dizPreviewMetadataParseExt(camera_metadata* meta) {
    DizMetadataDecision::ParserMetadata& pm = mDizDecision.parserMetadata;
    DizMetadataDecision::TempResult& tr = mDizDecision.tempResult;
    int* fields[kMtkTagCount] = {&pm.isCoupleHDRDetected, &pm.currentdrb2d,    &pm.currentbv,
                                 &pm.aishutterEnable,     &pm.isFlashSnapshot, &pm.aishutterIso,
                                 &pm.aishutter,           &pm.aishutExistMotion, &mCurrentOeRatio};
    for (int i = 0; i < kMtkTagCount; ++i) {
        if (!entryInt(meta, mMtkTags[i], *fields[i])) DIZ_LOGD(ALGO_PREVIEWDECISION, "%s is null", kMtkTagNames[i]);
    }
    int flash = 0;
    if (entryInt(meta, ANDROID_FLASH_MODE, flash)) {
        mFlashMode = flash;
    } else {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "ANDROID_FLASH_MODE is null");
    }

    tr.fwkDrcIso = pm.currentIso;
    tr.fwkShortIso = dizpd::toInt(static_cast<double>(pm.currentAecShortGain) * 100.0 + 0.5);
    int on = 0;
    if (dizpd::debugProperty("tavro.camera.debug.fwkparams", on) && on != 0) {
        const struct {
            const char* name;
            int* field;
        } overrides[] = {{"tavro.camera.debug.fwkparams.drc", &tr.fwkDrc},
                         {"tavro.camera.debug.fwkparams.drciso", &tr.fwkDrcIso},
                         {"tavro.camera.debug.fwkparams.shortiso", &tr.fwkShortIso},
                         {"tavro.camera.debug.fwkparams.luxidx", &tr.fwkLuxIdx}};
        for (const auto& o : overrides) {
            int v = 0;
            if (dizpd::intProperty(o.name, v) && v != 0) *o.field = v;
        }
    }

    DizMtkStatics& s = gDizMtk;
    s.sCoupleHdrSupported = algoEnabled(DIZ_ALGO_COUPLE_HDR);
    if (s.sUseOeTriggerHdr) {
        const bool r = isCoupleHdrNeeded();
        pm.isCoupleHDRDetected = r ? 1 : 0;
        s.sCoupleHdrNeeded = r && s.sCoupleHdrSupported;
    } else {
        s.sCoupleHdrNeeded = s.sCoupleHdrSupported && isCoupleHdrNeeded();
    }
    if (!s.sIsCustomAeAlgoEnable && !s.sUseOeTriggerHdr) {
        pm.isHdrDetected = pm.hdrScene == 0 ? 1 : 0;
    } else if (pm.isHdrDetected > 0 || pm.isCoupleHDRDetected > 0) {
        pm.isHdrDetected = 1;
    }
    DIZ_LOGI(ALGO_PREVIEWDECISION, "sIsCustomAeAlgoEnable:%d, isHdrDetected:%d, sUseOeTriggerHdr:%d, isCoupleHDRDetected:%d",
             s.sIsCustomAeAlgoEnable, pm.isHdrDetected, s.sUseOeTriggerHdr, pm.isCoupleHDRDetected);
}

int DizPreviewDecisionMTK::coupleHdrOeThreshold() const {
    const DizMetadataDecision::ParserMetadata& pm = mDizDecision.parserMetadata;
    const int* T = gDizMtk.sCoupleHdrOeTrigger;
    constexpr int kAnchors[5] = {0, 30, 60, 90, 120};
    const int o = pm.faceCnt >= 1 ? 5 : 0;
    const int bv = pm.currentbv;
    int thr;
    if (bv < 1) {
        thr = T[o];
    } else if (bv >= 120) {
        thr = T[o + 4];
    } else {
        int i = 1;
        while (kAnchors[i] <= bv) ++i;
        const float lo = static_cast<float>(kAnchors[i - 1]);
        const float hi = static_cast<float>(kAnchors[i]);
        const float w = (hi - static_cast<float>(bv)) / (hi - lo);
        thr = dizpd::toInt(w * static_cast<float>(T[o + i - 1]) + (1.0f - w) * static_cast<float>(T[o + i]));
    }
    if (bv >= 101 && pm.isHDRmode == 0) {
        if (thr < T[10]) thr = T[10];
    } else if (pm.isHDRmode == 2) {
        if (thr > T[11]) thr = T[11];
    }
    const int ai = pm.aiSceneValue;
    if (ai == 8 || ai == 15 || ai == 18 || ai == 22 || ai == 23) thr = T[12];
    return thr;
}

bool DizPreviewDecisionMTK::isCoupleHdrNeeded() {
    const DizMetadataDecision::ParserMetadata& pm = mDizDecision.parserMetadata;
    const int* T = gDizMtk.sCoupleHdrOeTrigger;
    const int thr = coupleHdrOeThreshold();
    const bool over = mCurrentOeRatio > thr || (mCurrentOeRatio > T[13] && pm.hdrScope > T[14]);
    const bool needed = over && (gDizMtk.sUseOeTriggerHdr ||
                                 (pm.currentIso < gDizPd.tuning.sNormalSceneIsoAinrTrrigger && pm.aishutExistMotion == 0));
    DIZ_LOGI(ALGO_PREVIEWDECISION,
             "curIso:%d, mCurrentOeRatio:%d, oeRatioThd:%d, curBv:%d, aiSceneValue:%d, aishutExistMotion:%d, isNeeded:%d",
             pm.currentIso, mCurrentOeRatio, thr, pm.currentbv, pm.aiSceneValue, pm.aishutExistMotion, needed);
    return needed;
}

int DizPreviewDecisionMTK::getMfnrNumInput() {
    DizMetadataDecision& md = mDizDecision;
    const DizMetadataDecision::ParserMetadata& pm = md.parserMetadata;
    md.tempResult.flashNeed = 2;
    if (pm.autoFlashTrigger == 2 || pm.autoFlashTrigger == 4) mAutoFlashFired = pm.autoFlashTrigger == 4;
    if ((pm.flashMode == 3 || (pm.flashMode == 2 && mAutoFlashFired)) && md.inputParam.cameraId != 1) {
        md.finalResult.thumbnailIndex = 2;
        md.tempResult.flashNeed = 1;
        return 3;
    }
    const int s = md.tempResult.decisionSceneMode;
    return (s == 22 || s == 23 || s == 27) ? 4 : 6;
}
