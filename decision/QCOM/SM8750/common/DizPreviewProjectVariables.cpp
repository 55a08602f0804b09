// The computing functions of the project preview decisions: face rectify, turbo-raw night
// limiter and burst thresholds, HDR, sensor mode, hybrid-raw debug mode and HQ-raw limiters.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DizPreviewAccess.h"
#include "DizPreviewLog.h"
#include "DizPreviewProject.h"
#include "DizPreviewText.h"
#include "dizcommon/DIZPreviewFaceRecords.h"

namespace dizproject {

namespace {

using Tree = DizPreviewDecisionTree;
using Input = android::decisionInput_info_t;

// Each row of the .def file becomes one ProjectRules entry, with the macro arguments put into the
// struct by position. A new rule therefore needs the same place in the struct, in this macro's
// parameter list and in the .def rows. Two neighbouring arguments of the same type that are
// swapped still compile and silently change a project's behaviour.
const ProjectRules kRules[] = {
#define DIZ_PREVIEW_PROJECT(code, night, motion, motionReq, live, qbc, face, hqraw, logs, vtest, rawMax, hints, \
                            remap, resetMain, bokehAction, mfnrEvent, event218, presetLate, camera3)   \
    {code,  night, motion,    motionReq,   live,      qbc,      face,      hqraw, logs, vtest, rawMax,          \
     hints, remap, resetMain, bokehAction, mfnrEvent, event218, presetLate, camera3},
#include "DizPreviewProjects.def"
#undef DIZ_PREVIEW_PROJECT
};

// Ties a project and a scene preset to the config key of its night pair. afterMotion picks the
// pass of nightPair that applies the row: false before the live and motion pairs, true after them,
// where it has the last word.
struct ScenePair {
    int code;
    int preset;
    const char* key;
    bool afterMotion;
};
const ScenePair kScenePairs[] = {
#define DIZ_PREVIEW_SCENE_PAIR(code, preset, key, after) {code, preset, key, after},
#include "DizPreviewScenePairs.def"
#undef DIZ_PREVIEW_SCENE_PAIR
};

// Only the exact value 1 turns on the extra logs; other non-zero debug modes do not.
bool debugMode1() { return g_debugPreviewDecisionJsonTreeMode == 1; }

template <typename T>
T lookup(const char* name, const Input& input, const void* metadata) {
    // The result of the find call is ignored, so the value starts as zero or false and that is
    // what callers get when the call writes nothing.
    T v{};
    Tree::findValueByKeyInKeyValuePairTable<T>(name, v, input, metadata);
    return v;
}

// A delay switch: the first value applies while the flag was off, the second while it was on.
bool atOrBelow(int value, const int (&pair)[2], bool wasOn) { return value <= pair[wasOn ? 1 : 0]; }

// The pair of the scene preset of the frame at the given place of the night-pair rule.
void scenePair(const ProjectRules& rules, int preset, bool afterMotion, int (&pair)[2]) {
    // The scan does not stop at a match, so if two rows fit, the later one is read last. With no
    // fitting row the pair keeps what the caller put there.
    for (const ScenePair& s : kScenePairs)
        if (s.code == rules.code && s.preset == preset && s.afterMotion == afterMotion)
            Tree::getSensorConfigData<int>(s.key, pair);
}

// The 2x QBC switch from the lux index and the short-exposure sensitivity, with hysteresis.
bool qbc2xSwitch(int captureMode, int lux, bool wasOn, const void* metadata) {
    const float drc = Tree::getTavroMetaDataFloat(metadata, "com.qti.stats_control.drc_gain");
    const float shortGain = Tree::getTavroMetaDataFloat(metadata, "com.qti.stats_control.aec_short_gain");
    // Six float gains, then the long, middle and short exposure times (ns).
    int32_t words[12] = {};
    // The copied count is not looked at. The zeroed array stands in for it: words that were not
    // delivered read as zero gains and zero times.
    int copied = 0;
    Tree::getTavroMetaData(metadata, "com.tavro.DolExposureInfo", words, 12, &copied);
    uint64_t longNs = 0;
    uint64_t shortNs = 0;
    // Each time is 64 bits wide and so takes two words: long at 6, middle at 8, short at 10.
    // memcpy is used because an int32_t array may not be read through a uint64_t pointer.
    std::memcpy(&longNs, &words[6], sizeof longNs);
    std::memcpy(&shortNs, &words[10], sizeof shortNs);
    // Nanoseconds become milliseconds, so 20000000 gives 20.0.
    float exposure = static_cast<float>(shortNs) / 1000000.0f;
    // A short exposure of zero means the long one is used instead; otherwise the product below
    // would be zero and pass any positive sensitivity bound.
    if (static_cast<double>(exposure) < 0.00001) exposure = static_cast<float>(longNs) / 1000000.0f;
    // Other capture modes force the switch off. The caller stores that result, so on return to
    // mode 0 the stricter first bounds apply again.
    if (captureMode != 0) return false;
    // With 340/350, an index of 345 does not turn the switch on but keeps it on once it is. The
    // gap stops flicker when the light hovers around one value.
    int luxPair[2] = {340, 350};
    bool luxOk = false;
    // When this call returns false, luxOk stays false and the switch ends up off, whatever the
    // sensitivity is.
    if (Tree::getSensorConfigData<int>("2XLBMF_QBC_LUX_SWITCH", luxPair)) {
        luxOk = atOrBelow(lux, luxPair, wasOn);
        DIZ_LOGD(LOGIC, "qbc2xEnbale: %d, lux: %d, switch: [%d/%d]", luxOk ? 1 : 0, lux, luxPair[0], luxPair[1]);
    }
    int isoPair[2] = {200000, 300000};
    if (!Tree::getSensorConfigData<int>("2XLBMF_QBC_SENSITIVITY_SWITCH", isoPair)) return false;
    // Example: a DRC gain of 4, a short gain of 500 and 120 ms give 240000. That is above 200000,
    // so an off switch stays off, but below 300000, so an on switch stays on if the lux test also
    // passes.
    const float sensitivity = drc * shortGain * exposure;
    const bool on = luxOk && sensitivity <= static_cast<float>(isoPair[wasOn ? 1 : 0]);
    DIZ_LOGD(LOGIC, "qbc2xEnbale: %d, iso: %f, switch: [%d/%d]", on ? 1 : 0, static_cast<double>(sensitivity),
             isoPair[0], isoPair[1]);
    return on;
}

// The night-motion lux limit of the project.
int nightMotionLuxLimit(const ProjectRules& rules, int captureMode, const Input& input) {
    int limit = 0;
    Tree::getSensorConfigData<int>("MOTION_CAPMODE_NIGHT_LUX_LIMIT", limit);
    // Only rule value 2 in capture mode 0 looks for the second limit, and only for scene icons 29
    // and 30 below 10x zoom. At exactly 10x the general limit stays.
    if (rules.nightMotionLimiter == 2 && captureMode == 0) {
        const int icon = dizpd::param<int>(input.mParamsHolder, "ASD_scene_icon", 0);
        if ((icon == 29 || icon == 30) && input.mZoomRatio < 10.0f)
            Tree::getSensorConfigData<int>("MOON_MOTION_CAPMODE_NIGHT_LUX_LIMIT", limit);
    }
    return limit;
}

// The night delay pair of the frame.
void nightPair(const ProjectRules& rules, const Input& input, const void* metadata, bool motion, int (&pair)[2]) {
    // The order of the reads below is the priority: each later read writes over the same pair, so
    // moving one changes which setting wins.
    android::DIZParamsHolder* h = input.mParamsHolder;
    // The default is 1, so the live pair needs night_se_enable to be explicitly 0 as well as live
    // photo on.
    const bool nightSe = dizpd::param<int>(h, "night_se_enable", 1) != 0;
    const bool live = dizpd::param<long long>(h, "livephoto_enable", 0) != 0;
    const int preset = Tree::getTavroMetaDataInt(metadata, "com.tavro.asd.ui.value");
    // With this rule the normal pair is laid down first and the scene and live pairs go over it.
    // Without it, one key is picked up front and scene rows with afterMotion false are not
    // consulted at all.
    if (rules.liveAfterNormal) {
        Tree::getSensorConfigData<int>("NORMAL_SCENE_NIGHT_DELAY_SWITCH", pair);
        scenePair(rules, preset, false, pair);
        // Logs the preset only for projects that own such a scene row. Projects with
        // presetAfterPortrait are left out because turbohdrParameters logs their preset later,
        // next to the final pair.
        if (!rules.presetAfterPortrait &&
            std::any_of(std::begin(kScenePairs), std::end(kScenePairs),
                        [&](const ScenePair& s) { return s.code == rules.code && !s.afterMotion; }))
            DIZ_LOGI(ALGO_PREVIEWDECISION, " preSet:%d", preset);
        if (!nightSe && live) Tree::getSensorConfigData<int>("NORMAL_SCENE_NIGHT_DELAY_SWITCH_LIVE", pair);
    } else {
        Tree::getSensorConfigData<int>(!nightSe && live ? "NORMAL_SCENE_NIGHT_DELAY_SWITCH_LIVE"
                                                        : "NORMAL_SCENE_NIGHT_DELAY_SWITCH",
                                       pair);
    }
    if (motion) Tree::getSensorConfigData<int>("MOTION_CAPMODE_NIGHT_DELAY_SWITCH", pair);
    // This pass runs even without motion, and its rows override the motion pair when both apply.
    scenePair(rules, preset, true, pair);
}

}  // namespace

// Returns the first row with the code, or null for an unknown code, which callers have to check.
// The pointer goes into a static table and so stays valid for the life of the program.
const ProjectRules* rulesOf(int code) {
    for (const ProjectRules& r : kRules)
        if (r.code == code) return &r;
    return nullptr;
}

// Entry 0 belongs to level -1, so level 0 reads entry 1. Levels below -1 use entry 0 and levels
// past the end use the last entry, so no level can index outside the table.
int32_t thermalEntry(const ThermalTable& table, int thermalLevel) {
    return table[std::clamp(thermalLevel, -1, kThermalEntries - 2) + 1];
}

// Decides whether any face reaches out of the middle of the frame, and publishes that with the
// face count. A missing or short record reads as zeros, which means no faces and no rectification.
void faceRectifyParameters(const ProjectRules& rules, const Input& input, const void* metadata) {
    using Faces = android::PlatformFaceROIInfo;
    // The record's fields read in place, as its whole words give them (zero past them).
    const std::string_view record = Tree::getTavroMetaDataBytes(metadata, "com.tavro.PlatformFaceROIInfoDIZ");
    // Rounds down to whole 4-byte words, so 10 bytes count as 8, and caps at the struct size so
    // that extra bytes are ignored.
    const size_t have = std::min(record.size() / 4 * 4, sizeof(Faces));
    auto word = [&](size_t offset) {
        uint32_t v = 0;
        if (offset + sizeof v <= have) std::memcpy(&v, record.data() + offset, sizeof v);
        return v;
    };
    const int count = static_cast<int>(word(offsetof(Faces, ROICount)));
    const int w = static_cast<int>(word(offsetof(Faces, fdDimensionW)));
    const int h = static_cast<int>(word(offsetof(Faces, fdDimensionH)));
    // The inner area runs from one fifth to four fifths of each side: 4000 x 3000 gives 800 to
    // 3200 and 600 to 2400. The 4LL makes the product 64-bit, since 4 * w could overflow an int
    // for a corrupt width.
    const int xLow = w / 5, xHigh = static_cast<int>(4LL * w / 5), yLow = h / 5, yHigh = static_cast<int>(4LL * h / 5);
    bool need = false;
    // Projects with this rule skip all faces from thermal level 10 up, which leaves the result
    // false. The level is not looked up for the others.
    const bool gated = rules.faceThermalGate && lookup<int32_t>("thermalLevel", input, metadata) > 9;
    // The record holds at most 10 faces, whatever the count says.
    const int examined = gated ? 0 : std::clamp(count, 0, android::PlatformFaceROIInfo::kMaxFaces);
    for (int i = 0; i < examined; ++i) {
        const size_t face = offsetof(Faces, faces) + static_cast<size_t>(i) * sizeof(android::FaceROIData);
        // The cast to int32_t brings back the sign of a negative coordinate. The 64-bit type then
        // keeps left + width and top + height from overflowing, whatever the record holds.
        const int64_t left = static_cast<int32_t>(word(face + offsetof(android::FaceROIData, left)));
        const int64_t top = static_cast<int32_t>(word(face + offsetof(android::FaceROIData, top)));
        const int64_t right = left + static_cast<int32_t>(word(face + offsetof(android::FaceROIData, width)));
        const int64_t bottom = top + static_cast<int32_t>(word(face + offsetof(android::FaceROIData, height)));
        // Both bounds are exclusive, so an edge exactly on 800 in the example above counts as
        // outside.
        auto inside = [](int64_t v, int lo, int hi) { return v > lo && v < hi; };
        // All four edges must lie inside. One failing face is enough, and later faces cannot set
        // the flag back.
        if (!(inside(left, xLow, xHigh) && inside(right, xLow, xHigh) && inside(top, yLow, yHigh) &&
              inside(bottom, yLow, yHigh)))
            need = true;
        if (debugMode1())
            DIZ_LOGI(ALGO_PREVIEWDECISION, "FaceRectify faceRect:[%d, %d, %d, %d], fullsize: [%d, %d], isNeedFaceRectify %d",
                     static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom), w,
                     h, need ? 1 : 0);
    }
    // The count is published as the record gave it, not clamped: a record claiming 12 faces
    // publishes 12 although 10 were examined.
    Tree::mInt32Var.set("ROICount", count, 0);
    Tree::mBoolVar.set("isNeedFaceRectify", need, 0);
}

// Works out the turbo-raw night limiter, the burst threshold and the counter resets of a frame.
// Earlier results come from the shared mCommonParam, are used for hysteresis, and are replaced
// only near the end.
void turbohdrParameters(const ProjectRules& rules, ThermalTable& table, const Input& input, const void* metadata) {
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.turboraw.thermallevel", &data, &count, "");
    // Absent or oversized data leaves the table as it was, defaults or the last good values. A
    // shorter list overwrites only the leading entries, and the size test is what keeps the memcpy
    // inside the table.
    if (data == nullptr || count > kThermalEntries)
        DIZ_LOGI(ALGO_PREVIEWDECISION, "com.tavro.diz.params.turboraw.thermallevel not found or invalied");
    else
        std::memcpy(table, data, count * sizeof(int32_t));
    CommonParam& common = Tree::mCommonParam;
    const int captureMode = lookup<int32_t>("captureMode", input, metadata);
    const int thermal = lookup<int32_t>("thermalLevel", input, metadata);
    const int lux = lookup<int32_t>("fwkLuxIdx", input, metadata);
    const bool motion = rules.motionFromRequest
                            ? dizpd::param<int>(input.mParamsHolder, "motion_capture_enable", 0) != 0
                            : lookup<int32_t>("motionCaptureEnable", input, metadata) != 0;
    const bool wasLimiter = common.prevTurboRawNightLimiter;
    // The flag carries over from the last frame. This function only ever raises it to 1 and does
    // not clear it.
    int reset = common.prevTurboRawCntCounterReset;
    // True above the limit, while turboRawNightLimiter below is true at or under its bound.
    // Projects with rule 0 do not write the variable.
    if (rules.nightMotionLimiter != 0)
        Tree::mBoolVar.set("isNightMotionLimiter", lux > nightMotionLuxLimit(rules, captureMode, input), 0);
    const bool qbc = rules.qbc2x && qbc2xSwitch(captureMode, lux, common.prevQbc2xEnable, metadata);
    int pair[2] = {340, 350};
    nightPair(rules, input, metadata, motion, pair);
    // Three values: the enable flag, then the lux bounds for off and on.
    int portrait[3] = {0, 340, 350};
    bool portraitOn = false;
    // The config is read in every capture mode, but used only in modes 2 and 3. There the bounds
    // replace the night pair even when the enable flag is 0; the flag only affects
    // portraitTurboNightEnable.
    if (Tree::getSensorConfigData<int>("PORTRAIT_TURBO_NIGHT_ENABLE", portrait) &&
        (captureMode == 2 || captureMode == 3)) {
        portraitOn = portrait[0] != 0;
        pair[0] = portrait[1];
        pair[1] = portrait[2];
    }
    if (rules.turboLogs >= 2)
        DIZ_LOGD(ALGO_PREVIEWDECISION, "fwkLuxIdx: %d, normalNightLuxIndex: [%d, %d]", lux, pair[0], pair[1]);
    if (rules.presetAfterPortrait)
        DIZ_LOGD(ALGO_PREVIEWDECISION, "normalNightLuxIndex: [%d, %d], preSet:%d", pair[0], pair[1],
                 Tree::getTavroMetaDataInt(metadata, "com.tavro.asd.ui.value"));
    // Here the final pair meets the previous result. With 340/350 and a lux of 345, the limiter
    // stays as it was on the last frame.
    const bool limiter = atOrBelow(lux, pair, wasLimiter);
    int threshold = -1;
    int fast = -1;
    // A property value of 0 or more replaces the thermal table, and 0 itself counts as an
    // override. A negative value falls through to the table.
    if (dizpd::debugProperty("persist.camera.turboraw.fastmode.burstnum", fast) && fast >= 0) {
        threshold = fast;
    } else {
        threshold = thermalEntry(table, thermal);
        if (rules.turboLogs >= 1)
            DIZ_LOGI(ALGO_PREVIEWDECISION, "set turbohdrthreshold :%d thermalLevel: %d", threshold, thermal);
    }
    // Loaded once, so that all tests below compare against the same level even if another thread
    // changes it meanwhile.
    const int lastThermal = Tree::mLastThermalLevel.load();
    // Below level 4 the turbo count is cleared on every frame, so bursts add up only from level 4
    // on.
    if (thermal < 4) {
        Tree::mTurboRawBurstCaptureNums.store(0);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "reset sBurstCaptureNums while thermalLevel:%d < 4", thermal);
        reset = 1;
    }
    // Each test and the reset after it are two steps: capture threads count between them.
    if (Tree::mTurboRawBurstCaptureNums.load() >= threshold && thermal > lastThermal &&
        dizpd::thermalRise(thermal, lastThermal) <= 1) {
        // Reached when the count has hit the threshold and the level has just gone up by a small
        // step: the hotter level starts with a fresh count. At an unchanged or falling level the
        // count stays.
        Tree::mTurboRawBurstCaptureNums.store(0);
        reset = 1;
        if (debugMode1())
            DIZ_LOGI(ALGO_PREVIEWDECISION, "reset TurboRawBurstCaptureNums while 'thermalLevel:%d - sLastThermalLevel:%d <= 1",
                     thermal, lastThermal);
    }
    int superNight = 50;
    dizpd::debugProperty("persist.camera.rearnormal.superNightThreshold", superNight);
    if (Tree::mTurboRawBurstCaptureNums.load() > superNight && dizpd::thermalRise(thermal, lastThermal) <= 1) {
        Tree::mBurstCaptureNums.store(0);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "reset mBurstCaptureNums while 'thermalLevel - sLastThermalLevel <= 1");
    }
    // Both counters are read after the resets, so the published values show their effect.
    const int bursts = Tree::mBurstCaptureNums.load();
    const int turboBursts = Tree::mTurboRawBurstCaptureNums.load();
    // Stored only now, because the tests above needed the previous frame's values.
    common.prevTurboRawNightLimiter = limiter;
    common.prevTurboRawCntCounterReset = reset;
    if (rules.qbc2x) common.prevQbc2xEnable = qbc;
    Tree::mInt32Var.set("turboRawCntCounterReset", reset, 0);
    Tree::mBoolVar.set("turboRawNightLimiter", limiter, 0);
    if (rules.qbc2x) Tree::mBoolVar.set("qbc2xEnable", qbc, 0);
    Tree::mInt32Var.set("turbohdrthreshold", threshold, 0);
    Tree::mInt32Var.set("burstCaptureNums", bursts, 0);
    Tree::mInt32Var.set("turboRawBurstCaptureNums", turboBursts, 0);
    Tree::mBoolVar.set("portraitTurboNightEnable", portraitOn, 0);
}

void hdrParameters(const Input& input, const void* metadata) {
    const int state = lookup<int32_t>("hdrSceneState", input, metadata);
    // Only camera id 1 can report true, and state 0 is the detected one. A state that the lookup
    // leaves at zero therefore counts as detected too.
    Tree::mBoolVar.set("isHdrDetected", input.mCameraId == 1 && state == 0, 0);
    float thresh = -30.0f;
    Tree::getSensorConfigData<float>("TURBORAW_SUB_LOW_EXP_EV_THRESH", thresh);
    Tree::mFloatVar.set("sTurboRawSubLowExpEVThresh", thresh, 0);
}

// Picks the sensor mode from the pipeline, the zoom ratio and the night limiter published by
// turbohdrParameters. The lux index, the binning thresholds and the trigger range are read for the
// log line alone.
void sensorModeParameters(const Input& input, const void* metadata) {
    const bool limiter = lookup<bool>("turboRawNightLimiter", input, metadata);
    const int lux = lookup<int32_t>("fwkLuxIdx", input, metadata);
    const int pipeline = lookup<int32_t>("currentPipeline", input, metadata);
    const bool dol = lookup<bool>("isSupportTurboRaw2Dol", input, metadata);
    const int binLow = lookup<int32_t>("iZoomBinningLuxLowThresh", input, metadata);
    const int binHigh = lookup<int32_t>("iZoomBinningLuxHighThresh", input, metadata);
    const float range0 = lookup<float>("iZoomTriggerRatioRange00", input, metadata);
    const float range1 = lookup<float>("iZoomTriggerRatioRange01", input, metadata);
    const int zoomState = Tree::getTavroMetaDataInt(metadata, "com.tavro.zoom.state");
    DIZPD_LOG_TEXT(DIZ_LOG_ERROR, ALGO_PREVIEWDECISION,
                   limiter ? "turboRawNightLimiter: 1" : "turboRawNightLimiter: 0");
    const float r = input.mZoomRatio;
    // Widening a float keeps its rounding error, which decides the edges: 2.6f becomes slightly
    // less than 2.6 and passes the upper bound, while 5.9f becomes slightly more than 5.9 and does
    // not. Float literals here would shift these edges.
    const double rd = static_cast<double>(r);  // 0.6, 1.9, 2.6, 2.7 and 5.9 are double bounds
    const bool both = dol && limiter;
    int mode = 0;
    switch (pipeline) {
        case 0: mode = both && rd >= 0.6 && rd <= 2.6 ? 3 : 0; break;
        // Zoom state 1 beats every ratio test and gives -1. Otherwise, with the limiter on, 1.5x
        // gives mode 3 if DOL is supported, 2.0x gives 5 with or without DOL, and 2.65x falls
        // between the ranges and stays 0.
        case 1:
            if (zoomState == 1)
                mode = -1;
            else if (both && ((r >= 1.0f && rd <= 1.9) || (rd >= 2.7 && rd <= 5.9)))
                mode = 3;
            else if (limiter && r >= 2.0f && rd <= 2.6)
                mode = 5;
            break;
        // Both ends are included, so 10x still gives mode 3.
        case 2: mode = both && rd >= 2.7 && r <= 10.0f ? 3 : 0; break;
        // An unknown pipeline is logged and keeps mode 0, which is still published.
        default: DIZ_LOGE(ALGO_PREVIEWDECISION, "undefined pipeline!"); break;
    }
    // Logged on every frame: the numbers are put in without the printf engine.
    if (dizLogEnabled(DIZ_LOG_ERROR, diztag::ALGO_PREVIEWDECISION.id)) {
        // Built inside the level check, so a frame with this log level off pays nothing for the
        // text.
        dizpdtext::LineText line;
        line.add("curSensorMode: ").add(mode).add(", currentPipeline: ").add(pipeline).add(", currRatio: ").fixed(rd);
        line.add(", currLux: ").add(lux).add(",iZoomTriggerRatioRange00:").fixed(static_cast<double>(range0));
        line.add(", iZoomTriggerRatioRange01: ").fixed(static_cast<double>(range1));
        line.add(", iZoomBinningLuxHighThresh: ").add(binHigh).add(", iZoomBinningLuxLowThresh: ").add(binLow);
        DIZPD_LOG_TEXT(DIZ_LOG_ERROR, ALGO_PREVIEWDECISION, line.c_str());
    }
    Tree::mInt32Var.set("curSensorMode", mode, 0);
}

void hrDebugModeParameters(const Input&, const void*) {
    int mode = 0;
    dizpd::debugProperty("vendor.camera.hybridraw.debug.mode", mode);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "hrDebugMode = %d", mode);
    Tree::mInt32Var.set("hrDebugMode", mode, 0);
}

// Publishes the HQ-raw limiters, each with its own previous state in mCommonParam. Every project
// gets the ISO and lux limiters; the night and DRC ones need hqRawFromShortGain.
void hqRawParameters(const ProjectRules& rules, const Input& input, const void* metadata) {
    CommonParam& common = Tree::mCommonParam;
    const int lux = lookup<int32_t>("fwkLuxIdx", input, metadata);
    int iso = 0;
    float drc = 0.0f;
    if (rules.hqRawFromShortGain) {
        const float shortGain = lookup<float>("currentAecShortGain", input, metadata);
        drc = lookup<float>("currentdrcGain", input, metadata);
        // The ISO is taken as gain times 100, without the DRC gain: 15.5 gives 1550, just low
        // enough to turn the limiter on with the starting bounds.
        iso = dizpd::toInt(static_cast<double>(shortGain * 100.0f));
    } else {
        iso = lookup<int32_t>("currentIso", input, metadata);
    }
    int isoPair[2] = {1550, 1650};
    int luxPair[2] = {400, 420};
    Tree::getSensorConfigData<int>("HQRAW_ISO_DELAY_SWITCH", isoPair);
    Tree::getSensorConfigData<int>("HQRAW_LUX_DELAY_SWITCH", luxPair);
    // With 1550/1650, an ISO of 1600 keeps the previous state. The stored flag must be overwritten
    // after this line, not before it.
    const bool isoLimiter = atOrBelow(iso, isoPair, common.prevHqRawIsoLimiter);
    const bool luxLimiter = atOrBelow(lux, luxPair, common.prevHqRawLuxLimiter);
    common.prevHqRawIsoLimiter = isoLimiter;
    common.prevHqRawLuxLimiter = luxLimiter;
    Tree::mBoolVar.set("hqRawIsoLimiter", isoLimiter, 0);
    Tree::mBoolVar.set("hqRawLuxLimiter", luxLimiter, 0);
    // Other projects stop here, so their night and DRC variables are not written and the stored
    // night flag stays untouched.
    if (!rules.hqRawFromShortGain) return;
    int nightPairs[2] = {360, 380};
    Tree::getSensorConfigData<int>("HQRAW_NIGHT_LUX_DELAY_SWITCH", nightPairs);
    // Uses the same lux index as the limiter above but with a lower pair: from off, 390 passes the
    // 400 bound yet fails the 360 one.
    const bool nightLimiter = atOrBelow(lux, nightPairs, common.prevHqRawNightLuxLimiter);
    common.prevHqRawNightLuxLimiter = nightLimiter;
    Tree::mBoolVar.set("hqRawNightLuxLimiter", nightLimiter, 0);
    float trigger = 1.5f;
    Tree::getSensorConfigData<float>("HQRAW_DRCGAIN_TRRIGGER", trigger);
    // Has no hysteresis, unlike the other limiters: a gain of exactly 1.5 already gives false at
    // the starting trigger, and noise around it can flip the result from frame to frame.
    Tree::mBoolVar.set("hqRawDrcGainLimiter", drc < trigger, 0);
    DIZ_LOGI(ALGO_PREVIEWDECISION,
             "currentIsoWithoutDrc: %d, fwkLuxIdx: %d, currentdrcGain: %f, hqRawIsoThr: [%d, %d], hqRawLuxThr: [%d, %d], "
             "hqRawNightLuxThr: [%d, %d], hqRawDrcGainTrrigger: %f",
             iso, lux, static_cast<double>(drc), isoPair[0], isoPair[1], luxPair[0], luxPair[1], nightPairs[0],
             nightPairs[1], static_cast<double>(trigger));
}

}  // namespace dizproject
