// The frame's variables: the reset of the result record, the input record's members, the
// metadata, request parameters and counters the conditions read, and the computed variables.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecisionTables.h"
#include "DizPreviewDecisionTree.h"

using dizpd::param;
using T = DizPreviewDecisionTree;

// Physical camera of the latest frame, -1 until initCommonParams has run once. That method first
// takes the input's id and may then replace it by the one belonging to the preview pipeline.
int g_physicalId = -1;

namespace {

bool debugMode1() { return g_debugPreviewDecisionJsonTreeMode == 1; }

// Memory across frames: the last pipeline reported by metadata and, below, the last sensor mask
// that was not all zero. Both stand in when a frame's metadata lacks a usable value.
int gLastPipeline = 0;
int gLastSensorMask[4] = {};

constexpr uint32_t kTagFocusDistance = ANDROID_LENS_FOCUS_DISTANCE;
constexpr uint32_t kTagCaptureIntent = ANDROID_CONTROL_CAPTURE_INTENT;
constexpr uint32_t kTagAeCompensation = ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION;
constexpr uint32_t kTagTestPattern = ANDROID_SENSOR_TEST_PATTERN_MODE;
constexpr uint32_t kTagRawBoost = ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST;
constexpr uint32_t kTagExposureTime = ANDROID_SENSOR_EXPOSURE_TIME;
constexpr uint32_t kTagSensitivity = ANDROID_SENSOR_SENSITIVITY;

int roundHalfAway(float v) { return dizpd::toInt(v < 0 ? v - 0.5f : v + 0.5f); }

// Uses the lookup that also gets the input and metadata, unlike var below, which passes only the
// name and starts from a default of the caller's choice.
int intVar(const char* name, const android::decisionInput_info_t& input, const void* meta) {
    int v = 0;
    T::findValueByKeyInKeyValuePairTable<int32_t>(name, v, input, meta);
    return v;
}

template <typename V>
V var(const std::string& name, V def) {
    V v = def;
    T::findValueByKeyInKeyValuePairTable<V>(name, v);
    return v;
}

}  // namespace

// The order is fixed: the first step clears the frame variables and refills them from the input
// record, and the second looks up variables such as captureMode, so it must find them refilled.
// The extension step comes last and can build on both.
void DizPreviewDecisionTree::initParams(android::decisionInput_info_t& input, decisionResult_info_t& result,
                                        const void* metadata) {
    initInputResultParams(input, result, metadata);
    initCommonParams(input, result, metadata);
    initParamsExt(input, result, metadata);
}

// Prepares the record and the variable tables for a new frame. Only the listed members of result
// are reset; the others keep what the caller left in them until a later step writes them.
void DizPreviewDecisionTree::initInputResultParams(android::decisionInput_info_t& input, decisionResult_info_t& result,
                                                   const void* metadata) {
    // publishLevels goes through the whole level lists, so levels left over from the previous
    // frame would be published again.
    mAllDecisionResult.clear();
    result.mMetaIndex = 1;
    result.mThumbnailIndex = 1;
    result.mTurboFusionNightTotalExpTime = 0;
    result.mIsMfnrSelected = false;
    result.mDizAlgoFlag.clear();
    result.mDizBurstAlgoFlag.clear();
    std::memset(result.mCaptureEVList, 0, sizeof result.mCaptureEVList);
    std::memset(result.mRequestSensorModeList, 0, sizeof result.mRequestSensorModeList);
    std::memset(result.mCaptureETList, 0, sizeof result.mCaptureETList);
    std::memset(result.mRequestFormatList, 0, sizeof result.mRequestFormatList);
    std::memset(result.mSensorMask, 0, sizeof result.mSensorMask);
    std::memset(result.mSensorMaskExt, 0, sizeof result.mSensorMaskExt);
    std::memset(result.mFlashTypeList, 0, sizeof result.mFlashTypeList);
    // These two values belong to the previous frame and must be copied before the clearing below
    // removes that frame's variables.
    bool limiter = false;
    findValueByKeyInKeyValuePairTable<bool>("turboRawNightLimiter", limiter, input, metadata);
    mCommonParam.prevTurboRawNightLimiter = limiter;
    mCommonParam.prevTurboRawCntCounterReset = intVar("turboRawCntCounterReset", input, metadata);
    if (debugMode1()) debugAllKeyValuePairTable("before clear variables flag");
    // Clears the group with flag 0. Variables stored with another flag stay, such as
    // gyroValuesIndex with flag 1, which has to carry on from frame to frame.
    clearValueInKeyValuePairTableFlag(0);
    clearValueInKeyValuePairTableFlag(&mComplexParams);
    if (debugMode1()) debugAllKeyValuePairTable("after clear variables flag");
    // Has to follow the clearing, or the fresh input variables would be wiped together with the
    // old ones.
    insertInputResParams(input);
}

namespace {

// The rows of the input variables with their members found once (both tables are constant).
struct InputRow {
    // The rows point into the two tables instead of copying, so the tables must stay alive and
    // unchanged for as long as the rows are used.
    const std::string* variable;
    const std::string* memberName;
    const DizInputMember* member;  // null: not a member of the input record
};

const std::vector<InputRow>& inputRows() {
    // Built once, on the first call. A variable whose member is not found still gets a row, so
    // that insertInputResParams can report it on each frame.
    static const std::vector<InputRow> rows = [] {
        std::vector<InputRow> out;
        const auto& members = dizpdtables::inputInfoMemberMap();
        for (const auto& row : dizpdtables::inputVarMemberMap()) {
            auto it = members.find(row.second);
            out.push_back(InputRow{&row.first, &row.second, it != members.end() ? &it->second : nullptr});
        }
        return out;
    }();
    return rows;
}

}  // namespace

// Reads members of the input record by byte offset. The type code in the table must match the
// member's real type, since nothing here can check it: a wrong code would read the wrong width or
// treat a number as a pointer.
void DizPreviewDecisionTree::insertInputResParams(android::decisionInput_info_t& input) {
    const char* base = reinterpret_cast<const char*>(&input);
    for (const InputRow& row : inputRows()) {
        if (row.member == nullptr) {
            DIZ_LOGW(ALGO_PREVIEWDECISION, "can't find jsonKey:%s, memberName:%s", row.variable->c_str(),
                     row.memberName->c_str());
            continue;
        }
        // The names stay where the table keeps them: entered by address.
        const char* name = row.variable->c_str();
        const char* at = base + row.member->offset;
        switch (row.member->type) {
            case 0: mInt32Var.set(name, *reinterpret_cast<const int32_t*>(at), 0); break;
            case 1: mInt64Var.set(name, *reinterpret_cast<const int64_t*>(at), 0); break;
            case 2: mFloatVar.set(name, *reinterpret_cast<const float*>(at), 0); break;
            case 3: mDoubleVar.set(name, *reinterpret_cast<const double*>(at), 0); break;
            // Read as a byte and compared with 0, so that every nonzero byte counts as true.
            // Loading a byte other than 0 or 1 directly as bool would be undefined.
            case 4: mBoolVar.set(name, *reinterpret_cast<const uint8_t*>(at) != 0, 0); break;
            case 5: {
                // The member holds a pointer to the text, hence the extra indirection. A null
                // pointer becomes an empty string, because std::string must not be built from
                // null.
                const char* text = *reinterpret_cast<const char* const*>(at);
                mStringVar.set(name, text != nullptr ? std::string(text) : std::string(), 0);
                break;
            }
            default:
                DIZ_LOGW(ALGO_PREVIEWDECISION, "not support memberName:%s DizDecisionValType: %d", row.variable->c_str(),
                         row.member->type);
                break;
        }
    }
}

// Gathers the frame's values from metadata, request parameters and counters into locals and enters
// them as variables at the end. The pipeline, the physical camera and the sensor mask depend on
// each other, so their steps have to stay in this order.
void DizPreviewDecisionTree::initCommonParams(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                                              const void* metadata) {
    android::DIZParamsHolder* h = input.mParamsHolder;
    const int captureMode = intVar("captureMode", input, metadata);
    sCaptureModeCopy.store(captureMode);
    const int bokehMode = intVar("bokehOperationMode", input, metadata);

    // Sensor name: at most 32 bytes of the tag, cut at its NUL. Read as bytes, so a miss logs this
    // step's line "get %s from metadata failed", not the text reader's "get %s failed".
    const std::string_view tag = getTavroMetaDataBytes(metadata, "com.tavro.SensorName");
    const size_t cut = tag.empty() ? 0 : strnlen(tag.data(), std::min<size_t>(tag.size(), 32));
    const std::string sensor(tag.substr(0, cut));
    // The sensor's configuration is loaded again only when the name changes, after the variables
    // with flag 2 are cleared. An empty name, as when the tag is missing, keeps the previous
    // sensor's configuration.
    if (!sensor.empty() && sensor != mCommonParam.sensorName) {
        mCommonParam.sensorName = sensor;
        clearValueInKeyValuePairTableFlag(2);
        initSensorConfigParams();
    }

    int aiScene = 0;
    int hdrScope = 0;
    int hdrScene = 2;
    float textProportion = 0.0f;
    // The scene values come from one source or the other, not a mixture. Only the request
    // parameters supply the text proportion; on the metadata path it stays 0. If that text is
    // empty too, the defaults above remain.
    if (param<bool>(h, "result_using_string", false)) {
        aiScene = param<int>(h, "ASD_scene_icon", 0);
        hdrScope = param<int>(h, "ASD_hdr_scope", 0);
        hdrScene = param<int>(h, "ASD_hdr_scene", 2);
        textProportion = static_cast<float>(param<double>(h, "ASD_scene_text_seg_proportion", 0.0));
    } else {
        const std::string_view text = getTavroStringMetaDataView(metadata, "com.tavro.diz.result.data");
        if (!text.empty()) {
            aiScene = getStringValue(text, "ASD_scene_icon");
            hdrScope = getStringValue(text, "ASD_hdr_scope");
            hdrScene = getStringValue(text, "ASD_hdr_scene");
        }
    }
    const int faceCnt = getTavroMetaDataInt(metadata, "com.qti.stats_control.aec_face_num");
    const int motion = getTavroMetaDataInt(metadata, "com.qti.stats_control.motion_detected");
    float focus = 0.0f;
    const bool hasFocus = getMetaData(metadata, kTagFocusDistance, focus);
    // Focus distance is in diopters, so 100 divided by it gives centimetres: 2.0 gives 50. A
    // missing value or one below 0.1 gives 1000, which also avoids dividing by 0.
    const int focusDistCM = !hasFocus || focus < 0.1f ? 1000 : dizpd::toInt(100.0f / focus);
    // Starts as 1, the preview intent, so a frame without the tag is treated as preview and its
    // exposure compensation counts. For other intents totalEv is 0.
    int captureIntent = 1;
    getMetaData(metadata, kTagCaptureIntent, captureIntent);
    int aeComp = 0;
    getMetaData(metadata, kTagAeCompensation, aeComp);
    const int totalEv = captureIntent == 1 ? roundHalfAway(android::adjustEvValue(static_cast<float>(aeComp))) : 0;
    const bool globalEvEnable = param<bool>(h, "global_ev_enable", false);
    const int globalEv = param<int>(h, "global_ev_value", 0);
    const int touchEv = param<int>(h, "touch_ev_value", 0);
    // Touch exposure counts as active if the request names one, or if the total differs from the
    // global part. With a total of 2 and a global value of 1, the remaining 1 is taken as the
    // touch share.
    const bool touchActive = touchEv != 0 || totalEv != globalEv;
    if (debugMode1())
        DIZ_LOGI(ALGO_PREVIEWDECISION, "totalevval,gloableEvVal,touchEvVal: [%d %d %d], active: [%d %d], touchValue:%d",
                 totalEv, globalEv, totalEv - globalEv, globalEvEnable ? 1 : 0, touchActive ? 1 : 0, touchEv);
    const int thermal = param<int>(h, "thermal_level", -1);
    // Divided while still wide, since the raw size may not fit an int: 8000000000 becomes 8000.
    const int runtimeMem = static_cast<int>(param<long long>(h, "runtime_memory_size", 0) / 1000000);

    // Pipeline and physical camera.
    g_physicalId = input.mPhysicCameraId;
    int current = -1;
    int p = 0;
    if (getTavroMetaData(metadata, "com.tavro.diz.sat.preview.master.pipeline", p)) {
        current = p;
        gLastPipeline = p;
        // Pipeline to physical camera: 0 gives 2, 1 gives 0, 2 gives 3 and 3 gives 4. For a number
        // outside the table the id from the input stays, while current still takes the reported
        // number.
        static const int ids[] = {2, 0, 3, 4};
        if (p >= 0 && p <= 3)
            g_physicalId = ids[p];
        else
            DIZ_LOGE(ALGO_PREVIEWDECISION, "currentPipeline %d mismatch", p);
    } else if (getTavroMetaData(metadata, "com.tavro.diz.sat.snapshot.master.pipeline", p)) {
        // The snapshot tag is consulted only when the preview tag is missing. It sets the pipeline
        // but leaves the physical camera as the input gave it.
        current = p;
        gLastPipeline = p;
    } else if (captureMode == 2) {
        // Without either tag, capture mode 2 derives the pipeline from the bokeh mode and falls
        // back to the last reported one for other modes. In the remaining capture modes current
        // stays -1.
        current = bokehMode == 32784 ? 2 : bokehMode == 32785 ? 1 : bokehMode == 32817 ? 3 : gLastPipeline;
    }
    const int motionCapture = param<int>(h, "motion_capture_enable", 0);
    int twoExp = 0;
    // Needs the motion capture request, a successful configuration read and a nonzero value. The
    // request is tested first, so the configuration is not read without it.
    const bool twoExpOn = motionCapture != 0 && getDizConfigData("com.tavro.motioncapture.2exp.support", 1, &twoExp) &&
                          twoExp != 0;
    if (twoExpOn) {
        int flicker = 0;
        if (getTavroMetaData(metadata, "com.tavro.aec.flickermode", flicker)) {
            result.resultVector.push_back({"preview_is_flicker", flicker > 0 ? "1" : "0"});
            DIZ_LOGI(LOGIC, "flickermode: %d, isFlicker: %d", flicker, flicker > 0 ? 1 : 0);
        }
    }
    const int macro = param<int>(h, "macro_closeup_enable", 0);
    if (twoExpOn || param<bool>(h, "under_water_status", false) || macro == 1) {
        // The inverse of the table above: camera 0 gives pipeline 1, 2 gives 0, 3 gives 2 and 4
        // gives 3. It makes current follow the physical camera even where it came from the
        // snapshot tag or the bokeh mode. An unknown id leaves current unchanged.
        switch (g_physicalId) {
            case 0: current = 1; break;
            case 2: current = 0; break;
            case 3: current = 2; break;
            case 4: current = 3; break;
            default: DIZ_LOGE(ALGO_PREVIEWDECISION, "g_physicalId %d mismatch", g_physicalId); break;
        }
    }
    int mask[4] = {};
    int maskCount = 0;
    if (getTavroMetaData(metadata, "com.tavro.diz.sat.preview.sensors.mask", mask, 4, &maskCount)) {
        std::memcpy(mCommonParam.sensorMask, mask, sizeof mask);
        // An all-zero mask is replaced by the last nonzero one and is not remembered itself, so
        // gLastSensorMask keeps its use as a fallback.
        if (mask[0] != 0 || mask[1] != 0 || mask[2] != 0 || mask[3] != 0)
            std::memcpy(gLastSensorMask, mask, sizeof mask);
        else
            std::memcpy(mCommonParam.sensorMask, gLastSensorMask, sizeof mask);
    } else {
        std::memcpy(mCommonParam.sensorMask, gLastSensorMask, sizeof gLastSensorMask);
        // Without the tag, the last mask is used and the current pipeline's sensor is added to it.
        // The range test matters because current can be -1 or a number beyond the four entries.
        if (current >= 0 && current < 4) mCommonParam.sensorMask[current] = 1;
    }
    if (debugMode1()) {
        const int* l = gLastSensorMask;
        const int* c = mCommonParam.sensorMask;
        DIZ_LOGI(ALGO_PREVIEWDECISION, "pipeline: [%d %d], sensorMask: [%d %d %d %d, %d %d %d %d]", gLastPipeline,
                 current, l[0], l[1], l[2], l[3], c[0], c[1], c[2], c[3]);
    }
    int colorMap[2] = {0, 0};
    getDizConfigData("com.tavro.diz.params.pf.force.colormap", 2, colorMap);
    uint8_t privacy = 0;
    getMetaData(metadata, kTagTestPattern, privacy);
    // Looked up only now, since g_physicalId may have changed in the pipeline steps. The result
    // can be null, and lastSensorMode is then published as -1.
    const int32_t* last = mCommonParam.lastSensorMode(g_physicalId);
    // The call also moves the gyro ring and the averaging window on by one sample, so a second
    // call in the same frame would count that sample twice.
    mCommonParam[kCpIsStable] = gyroscopeParameters(input, metadata) ? 1 : 0;
    mCommonParam[kCpCameraMode] = cameraModeParameters(input);

    struct IntVar {
        const char* name;
        int value;
    };
    // The names are lookup keys and must keep their exact spelling. The atomic counters are read
    // one by one while the array is built, so they are not a snapshot of a single moment.
    const IntVar ints[] = {
        {"capForceColorMap", colorMap[0]},
        {"aiSceneValue", aiScene},
        {"hdrScope", hdrScope},
        {"hdrSceneState", hdrScene},
        {"faceCnt", faceCnt},
        {"curMotionStatusQcom", motion},
        {"focusDistCM", focusDistCM},
        {"captureIntent", captureIntent},
        {"lastExposureCompenstation", totalEv},
        {"exposureCompenstation", totalEv},
        {"thermalLevel", thermal},
        {"runtime_memory_size", runtimeMem},
        {"burstCaptureNums", mBurstCaptureNums.load()},
        {"turboRawBurstCaptureNums", mTurboRawBurstCaptureNums.load()},
        {"mfnrBurstCaptureNums", mMFNRBurstCaptureNums.load()},
        {"turbohdrFlagCnt", mAlgoFlagCnt[65].load()},
        {"ainrFlagCnt", mAlgoFlagCnt[29].load()},
        {"mergeHdrFlagCnt", mAlgoFlagCnt[59].load()},
        {"coupleHdrFlagCnt", mAlgoFlagCnt[37].load()},
        {"frontNightFlagCnt", mAlgoFlagCnt[24].load()},
        {"superNightFlagCnt", mAlgoFlagCnt[11].load()},
        {"mfnrFlagCnt", mAlgoFlagCnt[74].load() + mAlgoFlagCnt[23].load()},
        {"hybridrawFlagCnt", mAlgoFlagCnt[69].load()},
        {"yuvsrFlagCnt", mAlgoFlagCnt[13].load()},
        {"currentPipeline", current},
        {"physicalId", g_physicalId},
        {"forceMacroMode", macro},
        {"lastSensorMode", last != nullptr ? *last : -1},
        {"gloableEvVal", globalEv},
        {"quickShotNumWithFullQBC", mQuickShotNumWithFullQBC.load()},
    };
    // The names are literals: a warm frame finds their entries by address.
    for (const IntVar& v : ints) mInt32Var.set(v.name, v.value, 0);
    mBoolVar.set("isSensorPrivacyEnabled", privacy != 0, 0);
    mFloatVar.set("textProportion", textProportion, 0);
    mStringVar.set("sensorName", mCommonParam.sensorName, 0);
    mBoolVar.set("gloableEvEnable", globalEvEnable, 0);
    mBoolVar.set("isTouchActive", touchActive, 0);
}

// Begins with the night scene mode and lets a matching feature type overwrite it. The two
// overwriting conditions exclude each other, since the first needs type 49, 66 or 48 and the
// second 65.
int DizPreviewDecisionTree::cameraModeParameters(const android::decisionInput_info_t& input) {
    int value = 0;
    getSensorConfigData<int>("NIGHT_SCENE_CAMERA_MODE_V7", value);
    int binning = 0;
    getDizConfigData("com.tavro.diz.support.bokeh2x.binning", 1, &binning);
    const int featureType = param<int>(input.mParamsHolder, "capture_feature_type", 0);
    // The bokeh case needs platform 1, feature type 48, operation mode 32816 and a binning value
    // of 0, all together. The default for a missing operation mode is 32785, so a request without
    // it does not match.
    const bool bokehBinning = android::getPlatform() == 1 && featureType == 48 &&
                              param<int>(input.mParamsHolder, "operation_mode", 32785) == 32816 && binning == 0;
    if (featureType == 49 || featureType == 66 || bokehBinning) getSensorConfigData<int>("IZOOM_CAMERA_MODE_V7", value);
    if (featureType == 65) getSensorConfigData<int>("IZOOM_QBC_CAMERA_MODE_V7", value);
    return value;
}

// Computed variables.

void DizPreviewDecisionTree::isPfEnable(const android::decisionInput_info_t& input, const void*) {
    // Without a scene the value is 0, which is not in the excluded set. Scene 18 is allowed
    // although 16, 17 and 19 are not.
    const int scene = var<int32_t>("aiSceneValue", 0);
    const bool excluded = scene == 4 || scene == 12 || scene == 16 || scene == 17 || scene == 19 ||
                          (scene >= 26 && scene <= 29);
    mBoolVar.set("isPfEnable", input.mPiEnable != 0 && !excluded, 0);
}

// The estimates arrive in nanoseconds and are published in milliseconds: 2500000000 becomes 2500
// for both the total and the tripod value. Without the first tag the total is 0 but the tripod
// value is 1000. The night mode value starts from the tripod value and changes only if its own tag
// is present.
void DizPreviewDecisionTree::nightParameters(const android::decisionInput_info_t&, const void* metadata) {
    int64_t ns = 0;
    int total = 0;
    int tripod = 1000;
    if (getTavroMetaData(metadata, "com.tavro.count.down.estimator", ns)) {
        total = static_cast<int>(ns / 1000000);
        tripod = total;
    }
    int night = tripod;
    if (getTavroMetaData(metadata, "com.tavro.count.down.estimator.nightmode", ns)) night = static_cast<int>(ns / 1000000);
    mInt32Var.set("nightTotalExpTime", total, 0);
    mInt32Var.set("nightTripodModeTotalExpTime", tripod, 0);
    mInt32Var.set("nightModeTotalExpTime", night, 0);
}

// Decides whether a face lies outside the middle of the frame. The record is read as 32-bit words
// at fixed byte offsets, so each offset must be a multiple of 4. Ten rectangles of 24 bytes from
// 11468 end at 11708, before the frame size at 11740.
void DizPreviewDecisionTree::faceRectifyParameters(const android::decisionInput_info_t&, const void* metadata) {
    constexpr size_t kRecord = 12072;
    constexpr size_t kRects = 11468;
    constexpr size_t kMaxFaces = 10;  // the rectangles the record holds; larger counts examine these
    // Zeroed so that, if neither tag can be read, the face count is 0, the loop does not run and
    // no rectification is asked for.
    int32_t words[kRecord / 4] = {};
    int count = 0;
    if (!getTavroMetaData(metadata, "org.quic.camera2.oemfdresults.OEMFDResults", words, kRecord / 4, &count))
        getTavroMetaData(metadata, "com.tavro.PlatformFaceROIInfoDIZ", words, kRecord / 4, &count);
    auto at = [&](size_t byte) { return words[byte / 4]; };
    // Limits the loop only; ROICount below is published as the record gives it. A negative count
    // leads to no iteration.
    const int faces = std::min<int>(at(8), static_cast<int>(kMaxFaces));
    const int w = at(11740);
    const int hgt = at(11744);
    bool need = false;
    for (int i = 0; i < faces; ++i) {
        const size_t b = kRects + static_cast<size_t>(i) * 24;
        // Sums and products are done in 64 bits, because left plus width, or 4 times the frame
        // width, could exceed an int.
        const int64_t left = at(b), top = at(b + 4), right = left + at(b + 8), bottom = top + at(b + 12);
        const int64_t h5 = hgt / 5, h45 = 4 * static_cast<int64_t>(hgt) / 5;
        // The bounds are one fifth and four fifths of the frame, exclusive. For a width of 5000, a
        // face from 1200 to 2000 lies inside 1000 to 4000, while one starting at 900 does not. One
        // face outside is enough, as need is never set back.
        const int64_t w5 = w / 5, w45 = 4 * static_cast<int64_t>(w) / 5;
        // Every edge on its own side of the bounds, so a negative width or height is not central.
        const bool central = top > h5 && top < h45 && bottom > h5 && bottom < h45 && left > w5 && left < w45 &&
                             right > w5 && right < w45;
        if (!central) need = true;
        if (debugMode1())
            DIZ_LOGI(ALGO_PREVIEWDECISION, "FaceRectify faceRect:[%d, %d, %d, %d], fullsize: [%d, %d], isNeedFaceRectify %d",
                     static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom), w,
                     hgt, need ? 1 : 0);
    }
    mInt32Var.set("ROICount", at(8), 0);
    mBoolVar.set("isNeedFaceRectify", need, 0);
}

// Derives the gain and ISO variables that conditions and getMfsrFrameCount use. With sensor ISO
// 400, boost 250, drc gain 1.5 and dark boost 2.0, currentIso is 800, fwkDrc 300, fwkLongIso 2400
// and fwkDrcIso 1200.
void DizPreviewDecisionTree::isoRelatedParameters(const android::decisionInput_info_t&, const void* metadata) {
    int boost = 0;
    getMetaData(metadata, kTagRawBoost, boost);
    // A boost of 100 stands for a gain of 1; integer division drops the rest, so 250 gives 2.
    const int ispGain = boost / 100;
    const float drc = getTavroMetaDataFloat(metadata, "com.qti.stats_control.drc_gain");
    const float darkBoost = getTavroMetaDataFloat(metadata, "com.qti.stats_control.dark_boost_gain");
    const float shortGain = getTavroMetaDataFloat(metadata, "com.qti.stats_control.aec_short_gain");
    int64_t exposureNs = 0;
    getMetaData(metadata, kTagExposureTime, exposureNs);
    const float exposure = static_cast<float>(static_cast<double>(exposureNs) / 1e9);
    const float aecLux = getTavroMetaDataFloat(metadata, "com.qti.chi.statsaec.AecLux");
    const float lumaIndex = getTavroMetaDataFloat(metadata, "com.tavro.rawhdr.isp.luxindex");
    int sensorIso = 0;
    getMetaData(metadata, kTagSensitivity, sensorIso);
    // A missing or small boost gives ispGain 0, which would make the ISO 0, so at least 1 is used
    // here. currentIspGain is still published without that lower limit. The product is formed in
    // double, so it cannot overflow an int before the conversion.
    const int currentIso = dizpd::toInt(static_cast<double>(sensorIso) * std::max(ispGain, 1));
    const int fwkLuxIdx = dizpd::toInt(aecLux + 0.5);
    const int fwkDrc = dizpd::toInt(static_cast<double>(drc) * darkBoost * 100 + 0.5);
    const int fwkLongIso = dizpd::toInt(static_cast<double>(drc) * darkBoost * currentIso + 0.5);
    const int fwkDrcIso = dizpd::toInt(static_cast<double>(drc) * currentIso + 0.5);
    if (debugMode1())
        DIZ_LOGI(ALGO_PREVIEWDECISION,
                 "currentIso: %d, fwkLongIso: %d, fwkDrc: %d, fwkDrcIso: %d, aecLux: %f, lumaIndex: %f, fwkLuxIdx: %d, "
                 "currentexposuretime: %f",
                 currentIso, fwkLongIso, fwkDrc, fwkDrcIso, static_cast<double>(aecLux), static_cast<double>(lumaIndex),
                 fwkLuxIdx, static_cast<double>(exposure));
    mInt32Var.set("currentIspGain", ispGain, 0);
    mFloatVar.set("currentdrcGain", drc, 0);
    mFloatVar.set("currentdarkBoostGain", darkBoost, 0);
    mFloatVar.set("currentAecShortGain", shortGain, 0);
    mFloatVar.set("currentexposuretime", exposure, 0);
    mFloatVar.set("aecLux", aecLux, 0);
    mFloatVar.set("lumaIndex", lumaIndex, 0);
    mInt32Var.set("sensorIso", sensorIso, 0);
    mInt32Var.set("currentIso", currentIso, 0);
    mInt32Var.set("fwkLuxIdx", fwkLuxIdx, 0);
    mInt32Var.set("fwkShortIso", currentIso, 0);
    mInt32Var.set("fwkLongIso", fwkLongIso, 0);
    mInt32Var.set("fwkDrc", fwkDrc, 0);
    mInt32Var.set("fwkDrcIso", fwkDrcIso, 0);
}

void DizPreviewDecisionTree::isRemosaicMFNR(const android::decisionInput_info_t&, const void*) {
    float f = 0.0f;
    int i = 0;
    // The argument resets the shared local to 0 before each read, so a threshold missing from the
    // sensor's configuration does not inherit the value of the one read before it.
    getSensorConfigData<float>("RMSC_MFNR_GAIN_THRESH", f = 0.0f);
    mFloatVar.set("remosaicMFNRGainThresh", f, 0);
    getSensorConfigData<float>("RMSC_MFNR_DRC_THRESH", f = 0.0f);
    mFloatVar.set("remosaicMFNRDrcThresh", f, 0);
    getSensorConfigData<int>("RMSC_MFNR_LUX_THRESH", i = 0);
    mInt32Var.set("remosaicMFNRLuxIdxThresh", i, 0);
    getSensorConfigData<float>("RMSC_MFNR_DRAK_BOOST_THRESH", f = 0.0f);
    mFloatVar.set("remosaicMFNRdarkBoostThresh", f, 0);
    getSensorConfigData<int>("RMSC_MFNR_DRC_ISO_THRESH", i = 0);
    mInt32Var.set("remosaicMFNRDrcIsoThresh", i, 0);
}

namespace {
// Starts with ones, which count as movement, so the camera is not taken as stable until at least
// five calm samples have replaced them.
float gGyroRing[20] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
float gGyroWindow[10] = {};
}  // namespace

float DizPreviewDecisionTree::getGyroValueAvg(float value) {
    // Shifts from the oldest slot downwards; the other direction would copy the newest value over
    // the whole window. The window starts with zeros and the divisor is always 10, so a first
    // value of 5 gives an average of 0.5.
    for (int i = 9; i > 0; --i) gGyroWindow[i] = gGyroWindow[i - 1];
    gGyroWindow[0] = value;
    double sum = 0.0;
    for (float v : gGyroWindow) sum += v;
    return static_cast<float>(sum / 10);
}

// Keeps the strongest axis of the last 20 samples and calls the camera stable when at most 15 of
// them exceed 0.01. The index lives in the variable table, the samples in the ring above.
bool DizPreviewDecisionTree::gyroscopeParameters(const android::decisionInput_info_t&, const void* metadata) {
    static const std::string kIndex = "gyroValuesIndex";
    // A negative stored index wraps into the ring instead of writing before it.
    const int index = ((var<int32_t>(kIndex, 0) % 20) + 20) % 20;
    float gyro[3] = {};
    float maxGyro = 0.0f;
    if (getTavroMetaData(metadata, "com.tavro.gyro.data", 3, gyro)) {
        for (float g : gyro) maxGyro = std::max(maxGyro, std::fabs(g));
        gGyroRing[index] = maxGyro;
    } else {
        // A frame without gyro data is entered as movement, so missing data cannot make the camera
        // look stable. The published maxGyro is 0 in that case.
        gGyroRing[index] = 1.0f;
    }
    int moving = 0;
    for (float v : gGyroRing)
        if (static_cast<double>(v) > 0.01) ++moving;
    const bool stable = moving <= 15;
    const float avg = getGyroValueAvg(getTavroMetaDataFloat(metadata, "com.tavro.gyroSqrCutom"));
    if (debugMode1())
        DIZ_LOGI(ALGO_PREVIEWDECISION, "isStable: %d, maxGyro: %f, currGyroValueAvg: %f", stable ? 1 : 0,
                 static_cast<double>(maxGyro), static_cast<double>(avg));
    static const std::string kStable = "isStable";
    static const std::string kMax = "maxGyro";
    static const std::string kAvg = "currGyroValueAvg";
    // Flag 1 keeps the index through the clearing at the start of each frame. It is stored
    // unwrapped, so after slot 19 it holds 20, which the next call reads as 0.
    mInt32Var.set(kIndex, index + 1, 1);
    mBoolVar.set(kStable, stable, 0);
    mFloatVar.set(kMax, maxGyro, 0);
    mFloatVar.set(kAvg, avg, 0);
    return stable;
}

// Reads a frame count from a flat grid. Entry 0 is the number of entries in use, the rest of the
// first row holds ISO thresholds, and each later row starts with a DRC threshold followed by
// counts. ISO and DRC come from the variables isoRelatedParameters writes, so that must run first.
// A return of 0 means no count.
int DizPreviewDecisionTree::getMfsrFrameCount(const android::decisionInput_info_t&, const void*,
                                              const std::array<int, 100>& table) {
    const int iso = var<int32_t>("fwkShortIso", 0);
    const int drc = var<int32_t>("fwkDrc", 0);
    const int n = table[0];
    if (debugMode1()) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "[previewAlgoParamsDecision] size:%d", n);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "[previewAlgoParamsDecision] Iso:%d, fwkDrc: %d", iso, drc);
    }
    if (n < 2 || n > 100) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "mfsr table size %d outside 2..100, no frame count", n);
        return 0;
    }
    int column = 0;
    int rowLength = 0;
    // Finds the ISO column and the row length in one pass; the row ends where the values first
    // drop. So the entry count must not exceed the first ISO threshold, the thresholds must not
    // decrease, and the first DRC threshold must be below the last ISO threshold. An ISO below the
    // first threshold uses column 2, the first with counts.
    for (int i = 0; i < n && i + 1 < 100; ++i) {
        if (iso < table[1])
            column = 2;
        else if (iso >= table[i])
            column = i + 1;
        if (table[i] > table[i + 1]) {
            rowLength = i + 1;
            break;
        }
    }
    if (rowLength == 0) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "mfsr table has no row end, no frame count");
        return 0;
    }
    // Only complete rows count. A DRC value below the first threshold uses row 2, the first row
    // with counts; otherwise the last row whose threshold is reached wins.
    const int rows = n / rowLength;
    int row = 0;
    for (int r = 1; r < rows; ++r) {
        if (drc < table[rowLength])
            row = 2;
        else if (drc >= table[r * rowLength])
            row = r + 1;
        if (r * rowLength + 1 >= n) break;
    }
    // Turns the row and column, both counted from 1, into an index. For the table 9, 100, 400,
    // 150, 5, 6, 300, 7, 8 the row length is 3. ISO 500 gives column 3 and DRC 320 row 3, so the
    // index is 8 and the count 8. ISO 50 with DRC 100 gives column 2 and row 2, index 4 and count
    // 5.
    const int index = (row - 1) * rowLength + column - 1;
    // Row or column 0 (no threshold passed) or a cell past the n entries in use is no count, even
    // where the index names an entry.
    if (row < 1 || column < 1 || index < 0 || index >= n) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "mfsr table cell [%d, %d] outside the table, no frame count", row, column);
        return 0;
    }
    const int count = table[static_cast<size_t>(index)];
    if (debugMode1() || g_debugPreviewDecisionJsonTreeMode == 2)
        DIZ_LOGI(ALGO_PREVIEWDECISION, "[previewAlgoParamsDecision] row:%d,col:%d,MfsrFrameCount:%d", row, column,
                 count);
    return count;
}
