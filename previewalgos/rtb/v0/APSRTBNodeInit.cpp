// The library instance's initialisation: tuning rows of the mode, thresholds, log level, frame
// ratio, calibration hand-over, camera information, rotation and picture size.
#include <algorithm>
#include <cstring>
#include <string>

#include "DIZCmdThread.h"
#include "DIZCodecs.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZJsonValue.h"
#include "DIZMetadata.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "rtb/v0/APSRTBNode.h"

namespace android {

int32_t g_rtbParams[21] = {};
int32_t g_rtbImageOverride[11] = {};
int32_t g_maxframenumber = 0;
uint8_t g_rtbFallbackChanged = 0;

namespace {

constexpr int kTuningSize = 326;
constexpr int32_t kMode2x = 32784;
constexpr int32_t kModeDefault = 32785;
constexpr int32_t kMode6x = 32817;
constexpr int32_t kMode4xIzoom = 32818;

enum class When { Mode2x, Front, Izoom, Mode4xIzoom, Mode6x, Always };

// Mode rows of the tuning copy, first match wins.
struct ModeRow {
    When when;
    int rtbStart;       // 21 entries into the process row
    int overrideStart;  // 11 entries into the camera-image override block
    bool izoomBlurTable;
};
constexpr ModeRow kModeRows[] = {
    {When::Mode2x, 42, 91, false},      {When::Front, 21, 80, false},  {When::Izoom, 102, 123, true},
    {When::Mode4xIzoom, 166, 187, true}, {When::Mode6x, 134, 155, false}, {When::Always, 0, 69, false},
};
// Overrides applied after the mode row.
constexpr int kRear1_5x[2] = {198, 219};
constexpr int kRear3_7x[2] = {230, 251};
constexpr int kFallback3x[2] = {294, 315};

bool holds(When when, const RTBModeFacts& f) {
    switch (when) {
        case When::Mode2x: return f.operationMode == kMode2x;
        case When::Front: return f.cameraId == 1;
        case When::Izoom: return f.izoom;
        case When::Mode4xIzoom: return f.operationMode == kMode4xIzoom;
        case When::Mode6x: return f.operationMode == kMode6x;
        case When::Always: return true;
    }
    return false;
}

void copyRows(const int32_t (&tuning)[kTuningSize], int rtbStart, int overrideStart, RTBTuningRows* rows) {
    std::copy_n(tuning + rtbStart, 21, rows->rtbParams);
    std::copy_n(tuning + overrideStart, 11, rows->overrideBlock);
}

// Copies a JSON int array of at most 326 values over the start of the tuning copy.
bool copyTuning(const char* key, int32_t (&tuning)[kTuningSize]) {
    size_t count = 0;
    const void* v = rtbJsonValues(key, &count);
    if (v == nullptr || count > size_t(kTuningSize)) return false;
    std::memcpy(tuning, v, count * sizeof(int32_t));
    return true;
}

// Bounded text of one of the version record's 256-byte fields.
std::string versionText(const char* field) { return std::string(field, strnlen(field, 256)); }

}  // namespace

int rtbLibraryLogLevel() {
    int level = nodeDebugProperty("com.tavro.rtb.log.level", 0);
    constexpr uint64_t kAllTags = 0x7FFFFFFFFFFFFFFFull;
    if (level == 0 && ((g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] & kAllTags) == kAllTags ||
                       (g_dizInterfaceLogInfo.mask[1][DIZ_LOG_INFO] & kAllTags) == kAllTags))
        level = 2;
    return level;
}

RTBTuningRows rtbPickRows(const int32_t (&tuning)[kTuningSize], const RTBModeFacts& facts, bool* izoomBlurTable) {
    RTBTuningRows rows{};
    for (const ModeRow& row : kModeRows) {
        if (!holds(row.when, facts)) continue;
        copyRows(tuning, row.rtbStart, row.overrideStart, &rows);
        if (izoomBlurTable != nullptr && row.izoomBlurTable) *izoomBlurTable = true;
        break;
    }
    if (facts.rear1_5x) {
        copyRows(tuning, kRear1_5x[0], kRear1_5x[1], &rows);
    } else if (facts.rear3_7x) {
        copyRows(tuning, kRear3_7x[0], kRear3_7x[1], &rows);
    }
    if (facts.fallback3x) copyRows(tuning, kFallback3x[0], kFallback3x[1], &rows);
    return rows;
}

int APSRTBNode::doRTBInit(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("DIZ RTB doInit");
    DIZ_LOGI(ALGO_RTB, "E");
    RTBFuncTable* f = m_funcRTBHandle;
    if (f == nullptr || frame == nullptr) return -1;
    std::memset(&m_params, 0, sizeof(m_params));
    const bool izoom = isPortrait2xIZOOM(frame);
    size_t count = 0;
    if (const void* v = rtbJsonValues("com.tavro.diz.rtb.bindCpuCores", &count); v != nullptr && count > 0) {
        const int mask = *static_cast<const int32_t*>(v);
        if (mask != 255) DIZCmdThread::bindCpuCores(mask);
        DIZ_LOGD(LOGIC, "DIZ RTB doProcess bindCpuMask: %d", mask);
    }
    const void* v = rtbJsonValues("com.tavro.rtb.support.arcsoft.depth", &count);
    m_arcsoftDepth = v != nullptr && count > 0 ? *static_cast<const int32_t*>(v) : 0;
    DIZ_LOGD(LOGIC, "DIZ RTB doProcess support arcsoft depth: %d", m_arcsoftDepth);
    if ((v = rtbJsonValues("com.tavro.diz.rtb.moving.acce.threshold", &count)) != nullptr && count > 0) {
        m_acceThreshold = *static_cast<const int32_t*>(v);
        DIZ_LOGI(ALGO_RTB, "DIZ RTB acce threshold: %d", m_acceThreshold);
    }
    v = rtbJsonValues("com.tavro.rtb.msg.luxindex.trigger.enable", &count);
    m_supportMsgLuxTrigger = v != nullptr && count > 0 && *static_cast<const int32_t*>(v) != 0;
    DIZ_LOGD(ALGO_RTB, "m_supportMsgLuxTrigger is %d ", m_supportMsgLuxTrigger);
    v = rtbJsonValues("com.tavro.devicerotation.flip.enable", &count);
    m_supportRTBDeviceRotation = v != nullptr && count > 0 && *static_cast<const int32_t*>(v) != 0;
    DIZ_LOGD(ALGO_RTB, "m_supportRTBDeviceRotation is %d ", m_supportRTBDeviceRotation);
    if ((v = rtbJsonValues("com.tavro.diz.params.rtb.lowlight.filter.portrait", &count)) != nullptr && count == 1) {
        m_lowLightFilterPortrait = *static_cast<const int32_t*>(v);
    } else {
        DIZ_LOGW(ALGO_RTB, "lowlight.filter.portrait get failed !!!");
    }
    const int32_t mode = param<int>(frame, "operation_mode", kModeDefault);
    if ((v = rtbJsonValues("com.tavro.diz.params.rtb.lowlight.rtbmsg.thresh", &count)) != nullptr && count >= 8) {
        const auto* t = static_cast<const int32_t*>(v);
        m_lowLightRtbMsgThresh = mode == kMode2x ? t[2] : frame->cameraId == 1 ? t[1] : t[0];
        DIZ_LOGI(ALGO_RTB, "m_lowLightRtbMsgThresh: %d", m_lowLightRtbMsgThresh);
    } else {
        DIZ_LOGW(ALGO_RTB, "lowlight.rtbmsg.thresh get failed !!!");
    }

    int rc = f->rtbInitialize(&m_algoHandle, &m_streamInfo[0], &m_streamInfo[1], &m_streamInfo[2]);
    if (rc != 0 || m_algoHandle == nullptr) {
        DIZ_LOGE(ALGO_RTB, "algo init failed, m_algoHandle: %p, rc = %d", m_algoHandle, rc);
        return rc;
    }
    char version[768] = {};
    f->rtbGetVersion(m_algoHandle, version);
    DIZ_LOGI(ALGO_RTB, "RTB version:%s BuildDate:%s", versionText(version + 512).c_str(),
             versionText(version + 256).c_str());

    if ((rc = f->rtbSetLogLevel(m_algoHandle, rtbLibraryLogLevel())) != 0) {
        DIZ_LOGE(ALGO_RTB, "bokehSetLogLevel failed, rc = %d", rc);
        return rc;
    }
    const int fps = DIZJsonParser::getJsonValue<int>("com.tavro.diz.preview_rtb.slave.frame.fps", 0);
    if (fps >= 1 && f->rtbSetFrameRatio != nullptr && (rc = f->rtbSetFrameRatio(m_algoHandle, 0, fps)) != 0) {
        DIZ_LOGE(ALGO_RTB, "rtbSetFrameRatio failed, rc = %d", rc);
        return rc;
    }

    int32_t tuning[kTuningSize] = {};
    if (!copyTuning("com.tavro.diz.params.rtb", tuning)) DIZ_LOGE(ALGO_RTB, "rtb json para get failed !!!");
    if (param<int64_t>(frame, "total_memory", 0) <= 4294967296LL && !copyTuning("com.tavro.diz.params.rtb.4G", tuning))
        DIZ_LOGE(ALGO_RTB, "rtb json para get failed !!!");

    RTBModeFacts facts{mode, frame->cameraId, izoom, DIZUtils::isRearBokeh_1_5X(nullptr, frame),
                       DIZUtils::isRearBokeh_3_7X(nullptr, frame), isPortrait3xFallback(frame->pParamsHolder)};
    bool izoomBlur = false;
    const RTBTuningRows rows = rtbPickRows(tuning, facts, &izoomBlur);
    if (izoomBlur) m_izoomBlurTable = 1;
    if (mode == kMode2x) {
        if ((v = rtbJsonValues("com.tavro.diz.params.rtb.2xblurslope", &count)) != nullptr && count == 1) {
            tuning[67] = *static_cast<const int32_t*>(v);
        } else {
            DIZ_LOGD(ALGO_RTB, "rtb json para get  2xblurslope failed !!!");
        }
    }
    std::copy_n(rows.rtbParams, 21, g_rtbParams);
    std::copy_n(rows.overrideBlock, 11, g_rtbImageOverride);

    // Face-size pairs: 0 default, 1 izoom, 2 mode 2x, 3 mode 6x, 4 mode 4x izoom.
    int32_t pairs[10] = {76, 80, 76, 80, 76, 80, 76, 80, 76, 80};
    int32_t falling = tuning[65], rising = tuning[66];
    if ((v = rtbJsonValues("com.tavro.rtb.facesize.distance.threshold", &count)) != nullptr && count <= 10) {
        std::memcpy(pairs, v, count * sizeof(int32_t));
        const int pair = mode == kMode2x ? 2 : izoom ? 1 : mode == kMode6x ? 3 : mode != kMode4xIzoom ? 0 : 4;
        falling = pairs[2 * pair];
        rising = pairs[2 * pair + 1];
        DIZ_LOGD(ALGO_RTB, "focusDistanceThresholdFallingFace:%d. focusDistanceThresholdRisingFace:%d", falling, rising);
    } else {
        DIZ_LOGI(ALGO_RTB, "'com.tavro.rtb.facesize.distance.threshold' json para get failed !!!");
    }
    m_quickJpeg = param<bool>(frame, "quick_jpeg", false) ? 1 : 0;
    m_zoomFocalLength = param<int>(frame, "zoom_focal_length", 0);
    const int32_t* p = g_rtbParams;
    DIZ_LOGD(ALGO_RTB, "rtbParams: %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d, quickJpeg: %d", p[0], p[1], p[2],
             p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15], p[16], m_quickJpeg);
    v = rtbJsonValues("com.tavro.diz.params.bokeh.izoom", &count);
    m_izoomSupport = v != nullptr && count > 0 && *static_cast<const uint8_t*>(v) != 0;

    m_blurSlope = tuning[67];
    m_blurIntercept = tuning[68];
    focusDistanceThresholdFallingFace = falling;
    focusDistanceThresholdRisingFace = rising;
    rtbDistanceThres[0] = p[6];
    rtbDistanceThres[1] = p[7];
    rtbLowLightTriggerIso[0] = p[8];
    rtbLowLightTriggerIso[1] = p[9];
    m_params.flag1 = p[1] != 0;
    m_params.flag2 = p[2] != 0;
    m_params.value3 = p[3];
    m_params.value4 = p[4];
    m_params.value5 = float(p[5]) / 10.0f;
    m_coveredLuxThresh = float(tuning[63]) / 100.0f;
    DIZ_LOGD(ALGO_RTB,
             "rtbDistanceThres: [%d, %d], rtbLowLightTriggerIso: [%d, %d], m_blurSlope: %d. m_blurIntercept: %d",
             rtbDistanceThres[0], rtbDistanceThres[1], rtbLowLightTriggerIso[0], rtbLowLightTriggerIso[1], m_blurSlope,
             m_blurIntercept);
    DIZ_LOGD(ALGO_RTB, "focusDistanceThresholdFallingFace:%d. focusDistanceThresholdRisingFace:%d",
             focusDistanceThresholdFallingFace, focusDistanceThresholdRisingFace);

    rc = 0;
    void* depthSizes = nullptr;
    const bool platformDepth =
        frame->metadata != nullptr && frame->vendorTagMap != nullptr &&
        DIZMetadata::getMetadata(frame->metadata, frame->vendorTagMap,
                                 "com.mediatek.vsdoffeature.vsdofFeatureSupportedDepthMapSizes", &depthSizes) == 0 &&
        depthSizes != nullptr;
    if (platformDepth && m_arcsoftDepth == 0) {
        DIZ_LOGI(ALGO_RTB, "MTK hw-depth support");
    } else {
        calibData_t calib{};
        if (getCalibData(frame, &calib, tuning[64]) != 0) {
            DIZ_LOGE(ALGO_RTB, "getCalibData failed, rc = %d", -1);
            freeCalibdata(&calib);
            DIZ_LOGI(ALGO_RTB, "X");
            return -1;
        }
        printCalibdata(&calib, "default");
        f->rtbSetCalibDataType(m_algoHandle, tuning[64]);
        rc = f->rtbSetCalibData(m_algoHandle, &calib);
        freeCalibdata(&calib);
        if (rc != 0) {
            DIZ_LOGE(ALGO_RTB, "algo set calibration failed, rc = %d", rc);
            DIZ_LOGI(ALGO_RTB, "X");
            return -1;
        }
        getCameraImageInfo(frame);
        rc = f->rtbSetCameraImageInfo(m_algoHandle, &m_params.cameraImageInfo);
        if (rc != 0) DIZ_LOGE(ALGO_RTB, "rtbSetCameraImageInfo failed, rc = %d", rc);
        const int rotation = g_rtbParams[0];
        if (rotation == 0 || rotation == 90 || rotation == 180 || rotation == 270) {
            const int r = f->rtbSetInputRotation(m_algoHandle, rotation);
            if (r != 0) DIZ_LOGE(ALGO_RTB, "rtbSetInputRotation failed, rc = %d", r);
        } else if (f->rtbSetInputRotationDegree != nullptr) {
            f->rtbSetInputRotationDegree(m_algoHandle, rotation);
        }
    }

    // Picture size: the frame's tag, else the mode's JSON key (1.5x and 3.7x replace it).
    const int32_t* size = nullptr;
    void* sizeTag = nullptr;
    size_t sizeCount = 0;
    if (frame->metadata != nullptr && frame->vendorTagMap != nullptr &&
        DIZMetadata::getMetadata(frame->metadata, frame->vendorTagMap, "com.tavro.bokeh.picture.size", &sizeTag,
                                 &sizeCount) == 0 && sizeTag != nullptr) {
        // A tag without both values counts as absent (its second value would be read past it).
        if (sizeCount >= 2)
            size = static_cast<const int32_t*>(sizeTag);
        else
            DIZ_LOGE(ALGO_RTB, "get meta data [%s] entryCount:%zu fail", "com.tavro.bokeh.picture.size", sizeCount);
    }
    if (size == nullptr) {
        const char* keys[2] = {mode == kMode2x        ? "com.tavro.bokeh.picture.size.2x"
                               : izoom                ? "com.tavro.bokeh.picture.size.2xizoom"
                               : mode == kMode4xIzoom ? "com.tavro.bokeh.picture.size.4xizoom"
                               : mode == kMode6x      ? "com.tavro.bokeh.picture.size.6x"
                               : mode == kModeDefault ? "com.tavro.bokeh.picture.size.1x"
                                                      : nullptr,
                               facts.rear1_5x   ? "com.tavro.bokeh.picture.size.1.5x"
                               : facts.rear3_7x ? "com.tavro.bokeh.picture.size.3.7x"
                                                : nullptr};
        // A key with fewer than two values is passed over like the short tag.
        for (const char* key : keys) {
            if (key == nullptr) continue;
            if (const void* s = rtbJsonValues(key, &count); s != nullptr && count >= 2) size = static_cast<const int32_t*>(s);
        }
    }
    if (size != nullptr) {
        m_pictureSize[0] = size[0];
        m_pictureSize[1] = size[1];
    }
    m_rtbInitialized = 1;
    DIZ_LOGI(ALGO_RTB, "X");
    return rc;
}

bool APSRTBNode::isPortrait2xIZOOM(AlgoPreviewProcessData* frame) {
    const int32_t mode = param<int>(frame, "operation_mode", kModeDefault);
    const double zoom = param<double>(frame, "zoom_ratio", 1.0);
    const bool init = frame->inputImages.empty();
    int sensorMode = -1;
    if (!init && frame->inputImages[0].metadata != nullptr && frame->vendorTagMap != nullptr) {
        for (const char* name : {"com.tavro.sensor.mode.list.result", "com.tavro.sensor.mode.list"}) {
            void* data = nullptr;
            size_t n = 0;
            if (DIZMetadata::getMetadata(frame->inputImages[0].metadata, frame->vendorTagMap, name, &data, &n) != 0 ||
                data == nullptr)
                continue;
            // The physical camera id outside the list gives no mode.
            const int32_t id = frame->physicCameraId;
            if (id >= 0 && size_t(id) < n) sensorMode = static_cast<const int32_t*>(data)[id];
            break;
        }
    }
    const bool sensorFlag = sensorMode == 1 || sensorMode == 5 || sensorMode == 7;
    DIZ_LOGI(ALGO_RTB, "operationMode: %d, curSensorMode: %d, physicCameraId: %d, isInit: %d, zoomRatio: %f", mode,
             sensorMode, frame->physicCameraId, init ? 1 : 0, zoom);
    if (mode == 32816) return true;
    if (mode != kModeDefault) return false;
    if (init) return float(zoom) > 1.9999f;
    return sensorFlag;
}

}  // namespace android
