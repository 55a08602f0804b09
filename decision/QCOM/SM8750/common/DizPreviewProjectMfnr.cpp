// The MFNR rules of the project preview decisions: the target scenes, the rewrite of the coming
// capture into a four-frame RAW10 MFNR capture, switchToMFNR and the memory-peak quick-shot rule.
#include <algorithm>
#include <cstring>
#include <string>

#include "DIZInterfaceLog.h"
#include "DIZPreviewHost.h"
#include "DizAlgoNames.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecision.h"
#include "DizPreviewProject.h"
#include "dizcommon/DIZAlgoTypes.h"

namespace dizproject {

namespace {

using Tree = DizPreviewDecisionTree;
using Input = android::decisionInput_info_t;

// The switches of one project, filled by position from the .def, so the field order must match the
// macro's parameters. targetRule 2 selects masterTargetFrames and other values targetFrames.
// switchToMfnr reads switchEdof and memoryPeakRule reads peakEdof, so a project can treat edof
// differently on the two paths. A negative yuvCaptureMode means no such mode.
struct MfnrRow {
    int code;
    int targetRule;
    bool byType79;
    bool rawVeto;
    int sensorOtherwise;
    bool marksToMfnr;
    bool hdrTransform;
    bool peakLineOnTry;
    bool peakEdof;
    bool switchEdof;
    bool byBurstType;
    int yuvCaptureMode;
};
const MfnrRow kMfnrRows[] = {
#define DIZ_PREVIEW_MFNR(code, target, t79, veto, sensor, marks, hdr, peakLine, peakEdof, switchEdof, burst, yuv) \
    {code, target, t79, veto, sensor, marks, hdr, peakLine, peakEdof, switchEdof, burst, yuv},
#include "DizPreviewMfnrSwitch.def"
#undef DIZ_PREVIEW_MFNR
};

// An unknown code silently gets the first row, so the first entry of the .def doubles as the
// default and the table must not be empty.
const MfnrRow& mfnrRow(int code) {
    for (const MfnrRow& r : kMfnrRows)
        if (r.code == code) return r;
    return kMfnrRows[0];
}

constexpr long long kPeakBytes = 4609540096LL;  // 4396 MB
constexpr long long kMB = 1LL << 20;

bool debugMode1() { return g_debugPreviewDecisionJsonTreeMode == 1; }

bool anyOf(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

int propertyOr(const char* name, int unset) {
    int v = unset;
    // The unset value is returned whenever the lookup reports false, whatever it may have left in
    // v.
    return dizpd::debugProperty(name, v) ? v : unset;
}

// A null holder gives an empty string, which equals neither "none" nor the raw names, so it fails
// the tests that need "none" and passes those that exclude a raw capture.
std::string rawValue(android::DIZParamsHolder* h) { return h != nullptr ? h->getValue("raw_value") : std::string(); }

// "exposure_time_from_app" absent (-1) or at most 1/15 s.
bool shortExposure(android::DIZParamsHolder* h) {
    const long long e = dizpd::param<long long>(h, "exposure_time_from_app", -1LL);
    return e == -1 || e <= 66666666;
}

// The pre-collect of a target scene: 4 or 6 frames, 0 for no target.
int targetFrames(int code, const Input& input, const decisionResult_info_t& result) {
    // The four-frame tests come first, so type 56 gives 4 when it is in PeakExposure with a short
    // exposure and raw "none", and falls through to 6 when the exposure is long and the scene test
    // fails too.
    const int ft = result.mDizDecisionFeatureType;
    android::DIZParamsHolder* h = input.mParamsHolder;
    if (inSet(code, ProjectSet::PeakExposure, ft) && shortExposure(h) && rawValue(h) == "none") return 4;
    if (result.mDizDecisionSceneMode == 34 && (result.mTurboRwScene == 4 || result.mTurboRwScene == 1)) return 4;
    return anyOf(ft, {56, 64, 72}) ? 6 : 0;
}

void appendParam(decisionResult_info_t& result, const char* key, std::string value) {
    result.resultVector.push_back({key, std::move(value)});
}

// Six frames go into the result as 6 but into the parameter as "0"; only a count of 4 is passed on
// as itself.
void notePrecollect(decisionResult_info_t& result, int frames) {
    result.mMFSRFrameCount = frames;
    appendParam(result, "previewdecision_precollect_frame_count", frames == 4 ? "4" : "0");
}

}  // namespace

// Writes the process-wide common parameters and returns them, so the caller can add to the same
// record. Pass the type the capture had before the remap, since it is kept as the original type.
CommonParam& markRemappedToMfnr(int originalType) {
    CommonParam& c = Tree::mCommonParam;
    c[kCpRemapType] = 3;
    c[kCpOriginalType] = originalType;
    c[kCpIsRemapped] = 1;
    c[kCpRemapCause] = 2;
    c[kCpMotionScene] = 0;
    c[kCpIsHdrFusion] = 0;
    return c;
}

namespace {

// The coming capture as a four-frame RAW10 MFNR capture; sensorMode -1 keeps the sensor mode.
void rewrite(bool edofToMfnr, int sensorMode, decisionResult_info_t& result) {
    // Must come before the feature type becomes 3 below. For type 56 the original type is then
    // reported as "56" and the remap type as "3".
    CommonParam& c = markRemappedToMfnr(result.mDizDecisionFeatureType);
    if (sensorMode >= 0) c[kCpSensorMode] = sensorMode;
    appendParam(result, "algo_remapping_is_remapped", "1");
    // The strings are built from the words just stored, so the parameters sent with the result
    // cannot differ from the common record.
    appendParam(result, "algo_remapping_remap_cause", std::to_string(c[kCpRemapCause]));
    appendParam(result, "algo_remapping_original_type", std::to_string(c[kCpOriginalType]));
    appendParam(result, "algo_remapping_remap_type", std::to_string(c[kCpRemapType]));
    appendParam(result, "algo_remapping_is_hdr_fusion", std::to_string(c[kCpIsHdrFusion]));
    appendParam(result, "algo_remapping_motion_scene", std::to_string(c[kCpMotionScene]));
    appendParam(result, "previewdecision_ais_state", "0");
    appendParam(result, "previewdecision_zsl_frame_cnt", "0");
    result.mDizDecisionSceneMode = 9;
    result.mDizDecisionFeatureType = 3;
    result.mRequestFormat = 37;
    result.mMultiFrameCount = 4;
    result.mDizBracketMode = 0;
    result.mMFSRFrameCount = 4;
    result.mSupportCaptureZoomFeature = 0;
    result.mPreCollectFrameCount = 0;
    result.mTurboRwScene = 0;
    result.mMetaIndex = 1;
    // Names are replaced in place, so the list keeps its length and order. Mask refinement becomes
    // the "none" name instead of being erased.
    for (std::string& name : result.mDizAlgoFlag) {
        if (name == dizAlgoName(DIZ_ALGO_TURBO_HDR) || name == dizAlgoName(DIZ_ALGO_HYBRIDRAW) ||
            (edofToMfnr && name == "diz_algo_edof"))
            name = dizAlgoName(DIZ_ALGO_MFNR);
        else if (name == dizAlgoName(DIZ_ALGO_MASK_REFINE))
            name = dizAlgoName(DIZ_ALGO_NONE);
    }
    // sizeof covers the whole list only because the member is an array; with a pointer it would
    // clear just a few bytes. No EV offset of the former bracket survives.
    std::memset(result.mCaptureEVList, 0, sizeof result.mCaptureEVList);
}

// The master-pipeline test goes first, then the lowest set that holds the type wins: a type in
// both Sensor1 and Sensor3 gives 1. If no set holds it, the row's own value is returned, where a
// negative one makes rewrite keep the present sensor mode.
int switchSensorMode(int code, int ft, int masterPipeline, int otherwise) {
    if (masterPipeline == 1 && inSet(code, ProjectSet::MasterSensor0, ft)) return 0;
    const ProjectSet sets[] = {ProjectSet::Sensor0, ProjectSet::Sensor1, ProjectSet::Sensor2, ProjectSet::Sensor3};
    for (int mode = 0; mode < 4; ++mode)
        if (inSet(code, sets[mode], ft)) return mode;
    return otherwise;
}

// "diz_algo_hdr_transform" after the first upscale (at the end without one), once.
void addHdrTransform(decisionResult_info_t& result) {
    std::vector<std::string>& list = result.mDizAlgoFlag;
    const std::string hdr = dizAlgoName(DIZ_ALGO_HDR_TRANSFORM);
    if (std::find(list.begin(), list.end(), hdr) != list.end()) return;
    auto at = std::find(list.begin(), list.end(), std::string(dizAlgoName(DIZ_ALGO_UPSCALE)));
    // A list of A, upscale, B becomes A, upscale, transform, B. The end is tested first because
    // stepping past it is undefined.
    list.insert(at == list.end() ? at : at + 1, hdr);
}

// The master-mode, full-size and scene-39 targets; the two mode flags for the debug line.
int masterTargetFrames(const Input& input, const decisionResult_info_t& result, int capMode, bool& master,
                       bool& fullSize) {
    android::DIZParamsHolder* h = input.mParamsHolder;
    const int ft = result.mDizDecisionFeatureType;
    const std::string raw = rawValue(h);
    master = anyOf(ft, {61, 63, 78}) && shortExposure(h) && raw == "none" && capMode == 33 &&
             result.mDizBracketMode != 38;
    // Type 56 with raw "none" gives 4 frames in capMode 33. In capMode 2, or with raw "hq_raw", it
    // is not full-size and normally drops to the 6 of the last line.
    fullSize = anyOf(ft, {56, 60}) && raw != "hq_raw" && anyOf(capMode, {28, 33, 34});
    if (master || fullSize) return 4;
    if (result.mDizDecisionSceneMode == 39 && anyOf(result.mDizBracketMode, {0, 25, 32, 34, 37}) &&
        raw != "hq_raw" && raw != "raw")
        return 4;
    return anyOf(ft, {56, 64, 72}) ? 6 : 0;
}

}  // namespace

PeakSum peakSum(const Input& input, long long reqMem, long long algoMaxMem, long long lowLine) {
    android::DIZParamsHolder* h = input.mParamsHolder;
    PeakSum s;
    const long long read = dizpd::param<long long>(h, "runtime_hal_memory_size", -2147483648LL);
    if (debugMode1()) DIZ_LOGI(ALGO_PREVIEWDECISION, "[halMemsize %lld]", read >> 20);
    // Only a reading of exactly -1 falls back to the last kept figure. Other readings are used as
    // they are and become the figure kept for later calls.
    s.halMem = read == -1 ? DizPreviewDecision::sHalMemory.load() : read;
    DizPreviewDecision::sHalMemory.store(s.halMem);
    s.cacheMem = dizpd::param<long long>(h, "diz_cache_memory", 0LL);
    s.algoMaxMem = algoMaxMem;
    s.reqMem = reqMem;
    // 900 MB are reserved when available memory is under the caller's line, otherwise 600 MB.
    s.reserveMem = input.mAvailableMemory < lowLine ? 943718400LL : 629145600LL;
    // Host figures may be anything: the sum wraps as the 64-bit word it is.
    s.total = static_cast<long long>(static_cast<unsigned long long>(s.halMem) + s.reqMem + s.cacheMem + s.algoMaxMem +
                                     s.reserveMem);
    return s;
}

// Each term is cut to whole megabytes before the sum, so the printed total can be up to 4 MB below
// the byte total that the rule compares. Two terms of 1.5 MB, for example, print as 1 + 1 = 2.
void logPeakSum(const PeakSum& s, int quickShot, int force, int isTarget) {
    const long long terms[] = {s.halMem >> 20, s.cacheMem >> 20, s.algoMaxMem >> 20, s.reqMem >> 20, s.reserveMem >> 20};
    unsigned long long sum = 0;
    for (long long t : terms) sum += static_cast<unsigned long long>(t);
    DIZ_LOGI(ALGO_PREVIEWDECISION,
             "[halMem %lld] + [dizCacheMem %lld] + [algoMaxMem %lld] + [reqMem %lld] +[reserveMem %lld] = %lld MB, "
             "isQuickShot:%d, forceQucikMFNR:%d, isTargetScene:%d",
             terms[0], terms[1], terms[2], terms[3], terms[4], static_cast<long long>(sum), quickShot, force, isTarget);
}

// Returns true when the capture was rewritten. On false the type, format and algorithm list are
// unchanged, but a pre-collect count may already have been noted.
bool switchToMfnr(int code, const Input& input, decisionResult_info_t& result) {
    const MfnrRow& row = mfnrRow(code);
    int captureMode = 0;
    if (row.yuvCaptureMode >= 0) Tree::findValueByKeyInKeyValuePairTable<int32_t>("captureMode", captureMode);
    android::DIZParamsHolder* h = input.mParamsHolder;
    const int ft = result.mDizDecisionFeatureType;
    int capMode = 0;
    bool master = false;
    bool fullSize = false;
    int frames;
    if (row.targetRule == 2) {
        // A null mode name becomes an empty string first, because building a std::string from a
        // null pointer is undefined.
        capMode = android::getDIZCapMode(std::string(input.mCaptureMode != nullptr ? input.mCaptureMode : ""),
                                         input.mCameraId);
        frames = masterTargetFrames(input, result, capMode, master, fullSize);
    } else {
        frames = targetFrames(code, input, result);
    }
    // Done before the veto, so a vetoed capture keeps this count. For a selected one, rewrite then
    // sets the result's count to 4, while the parameter appended here stays.
    if (frames != 0) notePrecollect(result, frames);
    const int burstType = row.byBurstType ? dizpd::param<int>(h, "current_burst_capture_type", -1) : -1;
    // Burst type 2 and type 79 select the capture even with no target frames, and then no
    // pre-collect parameter is appended.
    bool selected = frames != 0 || burstType == 2 || (row.byType79 && ft == 79);
    // The raw veto comes last, so it overrides all three reasons for selection.
    if (row.rawVeto) {
        const std::string raw = rawValue(h);
        if (raw == "hq_raw" || raw == "raw") selected = false;
        DIZ_LOGD(ALGO_PREVIEWDECISION,
                 "dizCapMode: %d, isSupportMasterModeMFNR: %d, isSupportFullSizeModeMFNR: %d, isTargetScene: %d",
                 capMode, master ? 1 : 0, fullSize ? 1 : 0, selected ? 1 : 0);
    }
    if (!selected) return false;
    if (row.marksToMfnr) DIZ_LOGI(ALGO_PREVIEWDECISION, "E");
    rewrite(row.switchEdof, switchSensorMode(code, ft, result.mMasterPipeline, row.sensorOtherwise), result);
    // Must follow rewrite, which sets the format to 37 in each case.
    if (row.yuvCaptureMode >= 0 && captureMode == row.yuvCaptureMode) result.mRequestFormat = 35;
    if (row.hdrTransform && dizpd::param<bool>(h, "ultra_hdr_enable", false)) addHdrTransform(result);
    if (row.marksToMfnr) {
        Tree::mCommonParam.prevToMFNR() = 1;
        DIZ_LOGI(ALGO_PREVIEWDECISION, "X");
    }
    return true;
}

// Estimates the memory peak of the coming capture and, when it is too high or a switch forces it,
// rewrites a target scene to MFNR. Scenes that are no target are only logged.
void memoryPeakRule(int code, const Input& input, decisionResult_info_t& result, const void* metadata) {
    android::DIZParamsHolder* h = input.mParamsHolder;
    int totalMemory = 0;
    Tree::findValueByKeyInKeyValuePairTable<int32_t>("totalMemory", totalMemory);
    int captureMode = 0;
    Tree::findValueByKeyInKeyValuePairTable<int32_t>("captureMode", captureMode, input, metadata);
    const int burstNum = propertyOr("persist.camera.turboraw.fastmode.burstnum", -1);
    const int force = propertyOr("persist.camera.offline.mfnr.force", 0);
    const int quickShot = dizpd::param<int>(h, "quick_shot_mode", -1);

    const int ft = result.mDizDecisionFeatureType;
    const int scene = result.mDizDecisionSceneMode;
    // With both counts set, one frame is shared: 8 and 4 give 11, and a PeakDouble type makes that
    // 22. The 1LL widens the sum before it can overflow an int.
    long long frames = result.mMFSRFrameCount == 0 ? result.mMultiFrameCount
                                                   : 1LL * result.mMultiFrameCount + result.mMFSRFrameCount - 1;
    if (inSet(code, ProjectSet::PeakDouble, ft)) frames *= 2;
    // frames x 24 MB, or x 18 MB as frames x 36 half-megabytes, the product a 32-bit word.
    const bool big = scene == 34 || scene == 39;
    // For 11 frames, scene 34 gives 11 x 24 = 264 MB. Other scenes give 11 x 36 = 396
    // half-megabytes, which is 198 MB.
    const auto word = static_cast<int32_t>(static_cast<uint32_t>(frames * (big ? 24 : 36)));
    const long long reqMem = static_cast<long long>(word) * (big ? kMB : kMB / 2);

    const long long algoMaxMem = inSet(code, ProjectSet::PeakModes, captureMode) ? 838860800LL : 524288000LL;
    // The last argument only picks the reserve: 2600 MB for a total below 14000, else 4096 MB.
    // With 3000 MB available, a total of 12000 reserves 600 MB and one of 16000 reserves 900 MB.
    const PeakSum sum = peakSum(input, reqMem, algoMaxMem, totalMemory < 14000 ? 2726297600LL : 4294967296LL);

    int isTarget = 0;
    const MfnrRow& row = mfnrRow(code);
    // The total must be above 4396 MB, not equal to it: 2800 HAL + 0 cache + 500 algorithm + 198
    // request + 900 reserve = 4398 triggers. A burstnum property other than -1 switches off all
    // three triggers, the forced one included.
    if ((force != 0 || sum.total > kPeakBytes || quickShot == 1) && burstNum == -1) {
        // This path always uses targetFrames, even for a row whose targetRule is 2.
        const int target = targetFrames(code, input, result);
        if (target != 0) {
            notePrecollect(result, target);
            // Types 56, 64 and 65 move to sensor mode 1. The others, 72 among them, keep the mode
            // they have.
            rewrite(row.peakEdof, anyOf(ft, {56, 64, 65}) ? 1 : -1, result);
            isTarget = 1;
        }
        if (debugMode1() && (isTarget != 0 || row.peakLineOnTry))
            DIZ_LOGI(ALGO_PREVIEWDECISION, "reach the peek of memory, switch MFNR, bigger than [maxAvailableMem %lld]",
                     kPeakBytes >> 20);
    }
    logPeakSum(sum, quickShot, force, isTarget);
}

}  // namespace dizproject
