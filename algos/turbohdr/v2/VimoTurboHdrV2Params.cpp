/*
 * Reads metadata, request parameters and per-sensor tuning into the engine's members before a run.
 * parseTurboHdrInfo is the entry: it settles the sensor name, the snapshot size, the lux index and
 * the metadata gammas, then calls the tuning readers, which depend on those values. Most missing
 * inputs fall back to a default; only a missing request or missing metadata ends the parse with
 * -1. The last step also derives the 2Dol flag, the EV list and the last ZSL frame index from the
 * request.
 */
#include <system/camera_metadata.h>

#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "turbohdr/TurboHdrAssembly.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

namespace android {

using namespace turbohdr;

// Finds the frame whose metadata goes with the IPE step by looking for a frame of the wanted
// qbcMode. The result can be negative, so callers replace such an index with the base frame.
int TurboRaw::getIpeMetaIdx(AlgoProcessData* data) {
    if (data == nullptr) return 0;
    const int r = param<int>(data, "ref_frame_index", -1);
    // On this path the reference is returned exactly as given, without a range check; an absent
    // one gives -1.
    if (param<int>(data, "process_aidl_bpc", 0) != 0 && is2DolCapture(param<int>(data, "capture_feature_type", 0))) {
        return r;
    }
    // Bounds every index used on dizInputBuff below, even if the request claims more frames than
    // the array holds.
    const int n = data->frameNum < AlgoProcessData::kMaxBuffers ? data->frameNum : AlgoProcessData::kMaxBuffers;
    int target = -1;
    if (param<bool>(data, "turboraw_resolution_enhance", false)) {
        target = 6;
    } else {
        // A reference outside the burst counts as none: the base frame's kind is the target.
        const int ref = r >= 0 && r < n ? r : data->baseFrameIndex;
        if (ref >= 0 && ref < n) target = data->dizInputBuff[ref].qbcMode;
    }
    // The highest matching index wins and frame 0 is not examined, since it is the fallback
    // anyway. With modes 0, 0, 6, 6, 0 a target of 6 gives 3 and a target of 0 gives 4.
    for (int i = n - 1; i >= 1; --i) {
        if (data->dizInputBuff[i].qbcMode == target) return i;
    }
    // An empty burst gives -1 rather than 0, which tells callers that there is no frame to point
    // at.
    return data->frameNum < 1 ? data->frameNum - 1 : 0;
}

bool TurboRaw::isTurboMoonScene(AlgoProcessData* data) {
    return param<int>(data, "capture_feature_type", 0) == 48 && param<int>(data, "capture_scene", 0) == 43;
}

// Fills the members from one request. The lux index and the sensor name must be read before the
// tuning calls at the end, because those use both. A missing sensor name is only logged and does
// not stop the parse.
int TurboRaw::parseTurboHdrInfo(AlgoProcessData* data, void* buffer, void* metadata) {
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "parseTurboHdrInfo: no request");
        return -1;
    }
    const int highPic = param<int>(data, "high_pic_size_enable", 0);
    int ipe = getIpeMetaIdx(data);
    if (ipe < 0) ipe = data->baseFrameIndex;
    // Metadata supplied by the caller takes precedence over that of the base frame.
    camera_metadata* meta =
        metadata != nullptr ? static_cast<camera_metadata*>(metadata) : frameMeta(data, data->baseFrameIndex);
    if (meta == nullptr || data->staticMetadata == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "metaAddr _%p staticMetadata:%p, meta is NULL, return", static_cast<void*>(meta),
                 static_cast<void*>(data->staticMetadata));
        return -1;
    }
    camera_metadata* ipeMeta = frameMeta(data, ipe);
    if (!sensorNameOf(data, meta, sensorName, sizeof(sensorName))) {
        DIZ_LOGI(ALGO_TURBO_HDR, "get MetaData SensorName is null");
    }
    // Without a buffer from the caller, the first frame that has an image supplies the geometry.
    if (buffer == nullptr) {
        for (int i = 0; i < data->frameNum && i < AlgoProcessData::kMaxBuffers && buffer == nullptr; ++i) {
            buffer = data->dizInputBuff[i].imageBuffer;
        }
    }
    const Geometry b = bufferGeometry(buffer);
    const int32_t* tag = metaValues<int32_t>(data, meta, "com.tavro.ainight.snapshot.size", 2);
    // The tagged size counts only if it fits inside the buffer. For a 4096x3072 buffer, 4000x3000
    // is taken with a stride of 8000, while 5000x3000 falls back to the buffer's own size and
    // stride.
    if (tag != nullptr && tag[0] >= 1 && tag[0] <= b.width && tag[1] >= 1 && tag[1] <= b.height) {
        snapshotWidth = tag[0];
        snapshotHeight = tag[1];
        snapshotStride = saturateToInt(2.0 * tag[0]);
        DIZ_LOGI(ALGO_TURBO_HDR, "iWidth = %d iHeight = %d", tag[0], tag[1]);
    } else if (tag != nullptr) {
        snapshotWidth = b.width;
        snapshotHeight = b.height;
        snapshotStride = b.stride;
        DIZ_LOGE(ALGO_TURBO_HDR, "do not get right size, use the size of input image");
    } else if (highPic != 0 && highPicSize[0] >= 1 && highPicSize[1] >= 1) {
        snapshotWidth = highPicSize[0];
        snapshotHeight = highPicSize[1];
        snapshotStride = saturateToInt(2.0 * highPicSize[0]);
        DIZ_LOGE(ALGO_TURBO_HDR, "High Picture Mode, ainight.snapshot.size is null, use the configured sensorSize");
    } else {
        snapshotWidth = b.width;
        snapshotHeight = b.height;
        snapshotStride = b.stride;
        DIZ_LOGE(ALGO_TURBO_HDR, "get MetaData ainight.snapshot.size is null, use the size of input image");
    }
    luxIndex(data, meta, &previewLuxIndex);
    // The count changes only when the curve was read. The tuning curve is handled afterwards, on
    // the same arrays.
    if (metaGamma(data, meta, gammaX, gammaY)) {
        gammaCount = 256;
        for (int k : {64, 63, 62, 0, 1, 2}) {
            DIZ_LOGI(ALGO_TURBO_HDR, "prepareParaInfo gamma value: %.2f", static_cast<double>(gammaY[k]));
        }
    }
    // This curve comes from the metadata of the IPE frame, not from the frame used for the other
    // values.
    if (metaIpeGamma(data, ipeMeta, ipeGammaY)) {
        ipeGammaCount = kGammaEntries;
        for (int k : {64, 63, 62, 0, 1, 2}) DIZ_LOGI(ALGO_TURBO_HDR, "prepareParaInfo gamma value: %d", ipeGammaY[k]);
    }
    if (const int32_t* v = metaValues<int32_t>(data, meta, "com.qti.stats_control.is_flash_snapshot")) {
        isFlashSnapshot = *v;
        DIZ_LOGD(ALGO_TURBO_HDR, "isFlashSnapshot:%d", *v);
    } else {
        isFlashSnapshot = 0;
        DIZ_LOGD(ALGO_TURBO_HDR, "com.qti.stats_control.is_flash_snapshot is null");
    }
    // The tuning readers run after the metadata reads, so tuned gammas can replace the ones found
    // there.
    getGammaJsonParam(sensorName);
    parseImageFormat(data, sensorName);
    parseSensorJsonParam(data, sensorName);
    parseOtherCommonParams(data);
    return 0;
}

void TurboRaw::getGammaJsonParam(const char* sensor) {
    tuningGamma(sensor, gammaX, gammaY, &gammaCount);
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // function.
    turbohdr::ipeGammaX(sensor, this->ipeGammaX);
    // A negative result leaves ipeGammaCount alone, so a count set from the metadata still stands.
    // Whether a face was found selects the curve.
    if (turbohdr::ipeGammaY(sensor, faceCount >= 1, this->ipeGammaY) >= 0) ipeGammaCount = kGammaEntries;
}

void TurboRaw::parseImageFormat(AlgoProcessData* data, const char* sensor) {
    src_format = rawFormat(sensor, data->staticMetadata, param<int>(data, "capture_feature_type", 0), {true, true, 74, 65});
}

// Nearly every field is assigned whether or not its key exists, so a value from an earlier sensor
// does not linger. The colour matrix and the background parameters are the exceptions: they keep
// their contents when nothing is read.
void TurboRaw::parseSensorJsonParam(AlgoProcessData* data, const char* s) {
    int32_t v = 0;
    // v is meaningful only after a successful lookup, which is why the result is tested first; -1
    // marks an absent number.
    forceDaytimeMotionInputModeNumber = sdkSwitch("TR_FORCE_DATTIME_MOTTON_INPUT_MODE_NUMBER", s, &v) ? v : -1;
    supportInputMotionGlobal = sdkSwitch("TR_SUPPORT_INPUT_MOTION_GLOBAL", s, &v) && v != 0;
    supportSetIpeGamma = sdkSwitch("TR_SUPPORT_SET_IPEGAMMA_PARAMS", s, &v) && v != 0;
    if (jsonInts("NIGHT_AI_PURERAW_ENABLE_LSC", &v, 1, s) > 0) {
        pureRawEnableLsc = v != 0;
        DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s : use pure raw", s);
    } else {
        pureRawEnableLsc = false;
        DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s : use idle raw", s);
    }
    if (jsonInts("SENSOR_BLACK_LEVEL_ISDYNAMIC", &v, 1, s) > 0) {
        dynamicObEnable = v != 0;
    } else {
        // Unlike the other switches here, this one defaults to on. The raw-info step can still
        // turn it off for later frames.
        dynamicObEnable = true;
        DIZ_LOGI(ALGO_TURBO_HDR, "sensor %s : SENSOR_BLACK_LEVEL is DynamicObEnable From The HAL !!!", s);
    }
    if (jsonInts("SENSOR_EV_BLACK_LEVEL_SUPPORT", &v, 1, s) > 0) {
        evBlackLevelSupport = v != 0;
        DIZ_LOGI(ALGO_TURBO_HDR, "sensor %s : SENSOR_EV_BLACK_LEVEL_SUPPORT is %d", s, v);
    } else {
        evBlackLevelSupport = false;
    }
    if (jsonInts("TURBO_HDR_CROP_STATUS", &v, 1, s) > 0) {
        cropStatus = v;
    } else {
        cropStatus = 0;
        DIZ_LOGI(ALGO_TURBO_HDR, "sensor %s : TURBO_HDR_ENABLE use defalt.", s);
    }
    // Needs previewLuxIndex from this parse and applies only to rear bokeh with at least one face.
    if (data->capMode == DIZ_CAPMODE_REAR_BOKEH && faceCount >= 1) backgroundRow(s, previewLuxIndex, &arcBackGroundParam);
    const TRTmcParam tmc =
        tmcParam(s, param<int>(data, "exposure_composition_from_app", 0), param<int>(data, "turbo_raw_sence", 0));
    turnONTMC = tmc.turnONTMC;
    turnONTMCEV = tmc.turnONTMCEV;
    eVFixAE = tmc.eVFixAE;
    if (jsonInts("TR_SUPPORT_SET_FACECCM_PARAMS", &v, 1, s) > 0) {
        // Only the low byte decides: 256 counts as off and 257 as on.
        supportSetFaceCcm = (v & 0xFF) != 0;
        DIZ_LOGI(ALGO_TURBO_HDR, "TR_SUPPORT_SET_FACECCM_PARAMS:%d", v);
    } else {
        supportSetFaceCcm = false;
        DIZ_LOGW(ALGO_TURBO_HDR, "TR_SUPPORT_SET_FACECCM_PARAMS is null");
    }
    float m[9] = {};
    const size_t n = jsonFloats("SUPER_NIGHT_CCM", m, 9, s);
    if (n > 0) {
        // A short list replaces just the leading entries: three values change ccm[0] to ccm[2] and
        // leave the rest. The upper limit guards against a reported count above nine.
        std::memcpy(ccm, m, sizeof(float) * (n < 9 ? n : 9));
    } else {
        DIZ_LOGE(ALGO_TURBO_HDR, "TAG SUPER_NIGHT_CCM is null");
    }
    if (jsonInts("com.tavro.send.flickermode.arc.support", &v, 1) > 0) {
        flickerModeArcSupport = static_cast<uint8_t>(v & 0xFF);
    } else {
        flickerModeArcSupport = 0;
        DIZ_LOGW(ALGO_TURBO_HDR, "com.tavro.send.flickermode.arc.support is null");
    }
}

void TurboRaw::parseOtherCommonParams(AlgoProcessData* data) {
    const int streams = param<int>(data, "captureStreamNumber", 1);
    const int scene = param<int>(data, "turbo_raw_sence", 0);
    const int feature = param<int>(data, "capture_feature_type", 0);
    const int bracket = param<int>(data, "decision_bracket_mode", 0);
    const int mode = static_cast<int>(data->capMode);
    int32_t table[64] = {};
    size_t n = jsonInts("com.tavro.diz.daytime.tripod.enable", table, 64);
    // No table means enabled for every mode; a table without a positive entry for the mode
    // disables it.
    daytimeTripodEnable = n > 0 ? modeTableEntry(table, n, mode) != 0 : true;
    disableNightSeInputMode = false;
    n = jsonInts("com.tavro.diz.support.disableNightSeTrigger.inputMode", table, 64);
    if (n > 0) {
        // Clearing the lowest bit makes the scene test true for 2 and 3 only. In addition, night
        // SE must be off in the request or through nightSeDisable.
        disableNightSeInputMode = modeTableEntry(table, n, mode) != 0 && (scene & ~1) == 2 &&
                                  (param<int>(data, "night_se_enable", 1) == 0 || nightSeDisable != 0);
    } else {
        DIZ_LOGD(ALGO_TURBO_HDR, "get json data com.tavro.diz.support.disableNightSeTrigger.inputMode failed");
    }
    n = jsonInts("com.tavro.diz.support.defer.cancel.bypass.correct", table, 64);
    // Without a table, only capture modes 0 and 1 bypass the correction.
    deferCancelBypassCorrect = n > 0 ? modeTableEntry(table, n, mode) != 0 : (mode == 0 || mode == 1);
    int32_t crop = 0;
    portraitSupportCrop = jsonInts("com.tavro.portrait.support.crop", &crop, 1) > 0 && crop != 0;
    is2Dol = feature == 50 || feature == 66 || feature == 73 || feature == 74;
    adrcForced = bracket == 7 || bracket == 28 || bracket == 29 || bracket == 30;
    if (data->capMode == DIZ_CAPMODE_REAR_BOKEH && portraitSupportCrop) {
        data->pParamsHolder->setValue("bokeh_crop_by_upscale", "1");
    }
    data->pParamsHolder->getArray<int>("input_ev_list:", mEvList, kEvEntries);
    const int frames = data->frameNum;
    // is2Dol must be known by now, and the spreading has to precede the search below because both
    // work on mEvList.
    if (streams > 1 && is2Dol && frames >= 1) spreadEvList(mEvList, frames, 2);
    const int first = firstNegativeEv(mEvList, frames, true);
    spotlightEnable = spotlightSwitch != 0 && data->capMode == DIZ_CAPMODE_REAR_BOKEH;
    singlePortraitSpotlightEnable = singlePortraitSpotlightSwitch != 0 && data->capMode == DIZ_CAPMODE_FRONT_BOKEH;
    localHdrEnable = isSupportLocalHDR(data);
    if (first >= 0) {
        // The frame before the first negative EV is the last ZSL frame: a first index of 2 gives
        // 1, and 0 gives -1, meaning none.
        zslLastFrameIndex = first - 1;
    } else if (!is2Dol) {
        // With no negative EV, five ordinary frames give 3. A 2Dol burst of five gives 4, except
        // for feature 73, which ends just before the IPE frame.
        zslLastFrameIndex = frames - 2;
    } else {
        zslLastFrameIndex = feature == 73 ? getIpeMetaIdx(data) - 1 : frames - 1;
    }
    DIZ_LOGI(ALGO_TURBO_HDR, "capture decision evlist zslLastFrameIndex: %d", zslLastFrameIndex);
}

}  // namespace android
