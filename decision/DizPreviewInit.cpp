// Initialisation of a decision object for one capture mode: request parameters into the
// digest, the enabled algorithms, the global JSON settings and the counters.
#include <algorithm>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DizPreviewAccess.h"
#include "DIZTimeCalculater.h"
#include "DizPreviewDecision.h"
#include "DizPreviewStatics.h"
#include "dizcommon/AlgoProcessData.h"

#include <system/camera_metadata_tags.h>

namespace {

// A borrowed view of one JSON entry. Nothing here frees the array, and a null pointer means the
// key is absent.
struct JsonInts {
    const int32_t* values = nullptr;
    size_t count = 0;
    bool present() const { return values != nullptr; }
};

JsonInts globalInts(const char* key) {
    JsonInts r;
    const void* v = nullptr;
    DIZJsonParser::getJsonMetadata(key, &v, &r.count, "");
    r.values = static_cast<const int32_t*>(v);
    // A missing key must not keep a count, so code that loops on count alone reads nothing.
    if (r.values == nullptr) r.count = 0;
    return r;
}

// Fills the global settings, plus the quick-shot and temperature fields of d. For many keys a
// missing or wrongly sized entry changes nothing, so a value from an earlier init stays in force.
// AISR support, offline MFNR support, the memory triggers and the quick-shot thresholds are the
// exceptions: they get a definite value on each call. The caller must have filled inputParam and
// mAlgoFlagList, because the MFNR decision reads both.
void readGlobalSettings(DizPreviewDecision& d) {
    DizPreviewSettings& s = gDizPd.settings;
    JsonInts v = globalInts("com.tavro.diz.params.pf.force.colormap");
    if (v.present() && v.count == 2) {
        s.sSupportedForceColorMap[0] = v.values[0];
        s.sSupportedForceColorMap[1] = v.values[1];
    } else {
        DIZ_LOGW(ALGO_PREVIEWDECISION, "get 'com.tavro.diz.params.pf.force.colormap' failed");
    }
    v = globalInts("com.tavro.diz.params.supernight.version");
    if (v.present() && v.count == 1) {
        s.sSuperNightVersion = v.values[0];
    } else {
        DIZ_LOGW(ALGO_PREVIEWDECISION, "get 'com.tavro.diz.params.supernight.version' failed");
    }
    v = globalInts("com.tavro.diz.support.TurboRawTripod");
    if (v.present() && v.count == 1) {
        // The low byte alone decides: 1 turns the support on, while 256 (0x100) leaves it off.
        s.g_IsSupportTurboRawTripod = (v.values[0] & 0xFF) != 0;
    } else {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "g_IsSupportTurboRawTripod is not set, use default value: %d",
                 s.g_IsSupportTurboRawTripod);
    }
    v = globalInts("com.tavro.diz.params.supernight.thermallevel");
    if (v.present() && v.count >= 1) {
        // Depends on sSuperNightVersion, which is why the version key is read earlier. With any
        // other version the configured limit is ignored and the log line shows the value already
        // held.
        if (s.sSuperNightVersion == 7) s.sNightThermalLevelUpperLimit = v.values[0];
        DIZ_LOGI(ALGO_PREVIEWDECISION, "sNightThermalLevelUpperLimit %d ", s.sNightThermalLevelUpperLimit);
    } else {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "sNightThermalLevelUpperLimit not config, use default");
    }
    v = globalInts("com.tavro.diz.params.turboraw.movingobject.trigger");
    if (v.present() && v.count >= 2) {
        for (int i = 0; i < 2; ++i) {
            s.sTurboHdrMovingObjectTrigger[i] = v.values[i];
            DIZ_LOGI(ALGO_PREVIEWDECISION, "sTurboHdrMovingObjectTrigger[%d]: %d ", i, v.values[i]);
        }
    } else {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "sTurboHdrMovingObjectTrigger not config, use default");
    }
    v = globalInts("com.tavro.diz.params.supernight.forceyuvnight");
    if (v.present() && v.count == 1) {
        s.sForceYuvNight = v.values[0];
        DIZ_LOGD(ALGO_PREVIEWDECISION, "sForceYuvNight is %d", s.sForceYuvNight);
    }
    v = globalInts("com.tavro.diz.params.turboraw.shutterwait");
    if (v.present() && v.count == 1) {
        s.sTurboShutterWaitTime = v.values[0];
        DIZ_LOGD(ALGO_PREVIEWDECISION, "shutterwait is %d", s.sTurboShutterWaitTime);
    }
    // Switch, (unused), lux trigger, lower zoom x10, ..., upper zoom x10 (the last value).
    v = globalInts("com.tavro.params.aisr");
    // Four values are the minimum because index 3 is read below. For example {1, 0, 330, 10, 20}
    // gives a lux trigger of 330 and a zoom range of 1.0 to 2.0. With exactly four values the last
    // one is also the fourth, so both ends of the range are equal.
    if (v.present() && v.count >= 4) {
        s.sIsAISRSupport = v.values[0] != 0;
        if (s.sIsAISRSupport) {
            s.sAISRLuxTrigger = v.values[2];
            s.sAISRRatioRange[0] = static_cast<float>(v.values[3]) / 10.0f;
            s.sAISRRatioRange[1] = static_cast<float>(v.values[v.count - 1]) / 10.0f;
            DIZ_LOGI(ALGO_PREVIEWDECISION, "AISR Enable, range [%f~%f]", s.sAISRRatioRange[0], s.sAISRRatioRange[1]);
        }
    } else {
        if (v.present()) {
            DIZ_LOGW(ALGO_PREVIEWDECISION, "com.tavro.params.aisr holds %zu values, 4 needed: AISR off", v.count);
        }
        // Support is switched off explicitly, since the settings are global and could still hold
        // true from an earlier init. The trigger and range are left as they were.
        s.sIsAISRSupport = false;
    }
    v = globalInts("com.tavro.diz.params.turboraw.thermallevel");
    // A list of more than 22 values is refused whole, not cut. A shorter one replaces just the
    // leading thresholds and leaves the rest as they were.
    if (v.present() && v.count >= 1 && v.count <= 22) {
        for (size_t i = 0; i < v.count; ++i) s.sBurstThermalThreshold[i] = v.values[i];
    } else if (!v.present() || v.count > 22) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "com.tavro.diz.params.turboraw.thermallevel not found or invalied");
    }
    v = globalInts("com.tavro.diz.params.default.sensor.mode");
    if (v.present() && v.count >= 1) {
        s.mDefaultSensorMode.assign(v.values, v.values + v.count);
        for (size_t i = 0; i < v.count; ++i) {
            DIZ_LOGI(ALGO_PREVIEWDECISION, "default sensor mode [%zu]: %d", i, v.values[i]);
        }
    } else {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "get com.tavro.diz.params.default.sensor.mode fail");
    }
    v = globalInts("com.tavro.diz.params.availmemory.trigger");
    if (v.present() && v.count >= 1) {
        s.sAvailMemSizeTrigger[0] = v.values[0];
        // A single value replaces the first trigger and leaves the second as it was. The fixed
        // pair below applies only when the key gives no value at all.
        if (v.count >= 2) s.sAvailMemSizeTrigger[1] = v.values[1];
    } else {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "get com.tavro.diz.params.availmemory.trigger fail");
        s.sAvailMemSizeTrigger[0] = 4403;
        s.sAvailMemSizeTrigger[1] = 2560;
    }
    v = globalInts("com.tavro.params.offline.mfnr.support");
    const bool mfnrEnabled =
        std::find(d.mAlgoFlagList.begin(), d.mAlgoFlagList.end(), DIZ_ALGO_MFNR) != d.mAlgoFlagList.end();
    // The presence of the key counts here, not its value. It also takes a request from the main
    // menu app and MFNR among the enabled algorithms.
    s.sIsOfflineMFNRSupport = v.present() && v.count >= 1 && d.mDizDecision.inputParam.isFromMainMenuApp == 1 && mfnrEnabled;

    static constexpr int kQuickShotDefaults[5] = {5, 5, 2100, 3800, 3500};
    // The defaults go in first so that a short list overrides just the front: {6, 7} ends as {6,
    // 7, 2100, 3800, 3500}. Values after the fifth are ignored.
    std::copy(std::begin(kQuickShotDefaults), std::end(kQuickShotDefaults), d.quickShotThreshold);
    v = globalInts("com.tavro.diz.params.quickshot.threshold");
    if (v.present() && v.count >= 1) {
        d.switchNewQuickShot = 1;
        for (size_t i = 0; i < v.count && i < 5; ++i) d.quickShotThreshold[i] = v.values[i];
    } else {
        d.switchNewQuickShot = 0;
        // Cleared before the remap key is read, so 0 remains only if that key has fewer than two
        // values too.
        d.thresholdTempHigh = 0;
    }
    v = globalInts("com.tavro.diz.capture.remapThreshold.level");
    if (v.present() && v.count >= 2) {
        // The configured level wins whether or not quick shot is on. Without it, quick shot falls
        // back to 8, and with quick shot off the 0 set above stays.
        d.thresholdTempHigh = v.values[1];
    } else if (d.switchNewQuickShot == 1) {
        d.thresholdTempHigh = 8;
    }
    // The remap reads the same levels: known from init on, before any sensor's tuning loads.
    dizPreviewLoadRemapLevels();
}

// The sensor's pixel-array size from the request: its static metadata, else its first frame's.
void readSensorScale(android::AlgoProcessData* data) {
    // Static metadata is preferred because the pixel-array size belongs to the sensor and not to a
    // frame.
    camera_metadata* meta = data->staticMetadata != nullptr ? data->staticMetadata : data->logicMeta[0];
    void* value = nullptr;
    size_t count = 0;
    if (android::DIZMetadata::getMetadata(meta, ANDROID_SENSOR_INFO_PIXEL_ARRAY_SIZE, &value, &count) == 0 &&
        value != nullptr && count >= 2) {
        // Copied out bytewise, so the entry's address need not be aligned for int32_t. An array of
        // 4000 by 3000 gives a ratio of about 1.333.
        int32_t wh[2];
        std::memcpy(wh, value, sizeof wh);
        // A zero height would make the division yield infinity or NaN, so the previous ratio is
        // kept.
        if (wh[1] != 0) {
            gDizPd.settings.g_sensorScaleRatio = static_cast<float>(wh[0]) / static_cast<float>(wh[1]);
            DIZ_LOGD(ALGO_PREVIEWDECISION, "g_sensorScaleRatio: %f", gDizPd.settings.g_sensorScaleRatio);
        } else {
            DIZ_LOGW(ALGO_PREVIEWDECISION, "pixel array height 0, g_sensorScaleRatio stays %f",
                     gDizPd.settings.g_sensorScaleRatio);
        }
    } else {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "ANDROID_SENSOR_INFO_PIXEL_ARRAY_SIZE get fail");
    }
}

}  // namespace

// Prepares the object and the global state it shares with the parse. The order matters: tags, then
// request parameters, then the algorithm list, then the JSON settings that depend on them, and the
// counters near the end. A null data returns before anything is changed.
void DizPreviewDecision::init(android::AlgoProcessData* data, android::DIZCapMode mode,
                              std::map<std::string, unsigned>& vendorTags) {
    DIZ_LOGI(ALGO_PREVIEWDECISION, " DizPreviewDecision::init");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "DizPreviewDecision::params is null");
        return;
    }
    mTimeCostStatistics->resetStatisticData();
    android::AutoTimeCalculater scope("DizPreviewDecision::init", 20, 0);

    // insert() does not overwrite: a tag name already in the map keeps its earlier id even if this
    // call brings another. The ids are resolved from the merged map, so this must come before
    // resolveTagIds().
    for (const auto& kv : vendorTags) mVendorTagMap.insert(kv);
    if (vendorTags.empty()) DIZ_LOGE(ALGO_PREVIEWDECISION, "input vendorTAG is NULL");
    resolveTagIds();

    DizMetadataDecision::InputParam& in = mDizDecision.inputParam;
    in.captureMode = mode;
    android::DIZParamsHolder* h = data->pParamsHolder;
    in.highPicSizeEnable = dizpd::param<int>(h, "high_pic_size_enable", 0);
    in.motionCaptureEnable = dizpd::param<int>(h, "motion_capture_enable", 0);
    // The fallback matters later: in capture mode 2 without a master pipeline entry, the parse
    // turns operation mode 32785 into pipeline 1.
    in.operationMode = dizpd::param<int>(h, "operation_mode", 32785);
    in.isFromMainMenuApp = dizpd::param<bool>(h, "is_from_main_menu_app", true) ? 1 : 0;
    in.isFromSystemCamera = dizpd::param<bool>(h, "is_from_system_camera", true) ? 1 : 0;
    in.isFromCameraExtension = dizpd::param<bool>(h, "is_from_camera_extension", false) ? 1 : 0;
    in.sizeMode = dizpd::param<int>(h, "size_mode", 0);
    in.tenBitsEnable = dizpd::param<int>(h, "10bits_enable", 0);
    gDizPd.settings.sTotalMemory = dizpd::param<long long>(h, "total_memory", -1);

    // Must precede readGlobalSettings(), which searches this list for DIZ_ALGO_MFNR.
    mAlgoFlagList = data->enabledAlgoList;
    mDizDecision.finalResult.algoFlagList.assign(mAlgoFlagList.begin(), mAlgoFlagList.end());

    readGlobalSettings(*this);
    readSensorScale(data);
    // The name lives in global state and would otherwise carry over from an earlier init.
    std::memset(gDizPd.parse.preSensorName, 0, sizeof(gDizPd.parse.preSensorName));

    DIZ_LOGI(ALGO_PREVIEWDECISION,
             "init mode: %d, vendorTAG size: %d_%d, cameraId: %d, algoFlagSize: %d, highPicSizeEnable: %d, "
             "motionCaptureEnable: %d, projectName: %s, bokehOperationMode: 0x%x, capmode: %d, isFromMainMenu %d, "
             "isFromSystemCamera %d, sizeMode: %d, sTotalMemory: %lld",
             data->frameIndex, static_cast<int>(vendorTags.size()), static_cast<int>(mVendorTagMap.size()),
             data->cameraId, static_cast<int>(data->enabledAlgoList.size()), in.highPicSizeEnable,
             in.motionCaptureEnable, projectName.c_str(), static_cast<unsigned>(in.operationMode),
             static_cast<int>(mode), in.isFromMainMenuApp, in.isFromSystemCamera, in.sizeMode,
             static_cast<long long>(gDizPd.settings.sTotalMemory));
    DIZ_LOGI(ALGO_PREVIEWDECISION, "captureSupportedForceColorMap: %d", gDizPd.settings.sSupportedForceColorMap[0]);

    gDizPd.settings.g_isSupportAIMoon = android::isAlgoEnabled(data, DIZ_ALGO_AIMOON);
    // The algorithm being enabled is not enough: the request must also come from the main menu app
    // or from a camera extension. This reads the flags stored in inputParam above.
    gDizPd.settings.sIsSupportTurboRaw = android::isAlgoEnabled(data, DIZ_ALGO_TURBO_HDR) &&
                                         (in.isFromMainMenuApp == 1 || in.isFromCameraExtension == 1);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "sIsSupportTurboRaw : %d, sIsSupportAIMoon: %d", gDizPd.settings.sIsSupportTurboRaw,
             gDizPd.settings.g_isSupportAIMoon);

    // Only the write position goes back to 0. The next gyro sample then overwrites slot 0 of the
    // window.
    gDizPd.parse.sGyroValuesIndex = 0;
    const int thermal = dizpd::param<int>(h, "thermal_level", -1);
    // Release order makes the plain writes above visible to a thread that reads one of these new
    // values with acquire.
    sMFNRBurstCaptureNums.store(0, std::memory_order_release);
    sBurstCaptureNums.store(0, std::memory_order_release);
    sTotalBurstCaptureNums.store(0, std::memory_order_release);
    sTurboRawBurstCaptureNums.store(0, std::memory_order_release);
    sLastThermalLevel.store(thermal, std::memory_order_release);
    gDizPd.settings.g_turboRawCntCounterReset = 1;

    // Runs last so that the extension finds the tag ids, settings and counters already set.
    initExt(data, mode, vendorTags);
}
