// The turbo raw engine's initialisation: the key of the last initialisation, the predicted or the
// capture's snapshot size, the SDK's Init variant by the symbols it offers, and its ending.
#include <system/camera_metadata.h>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "turbohdr/TurboBokehLink.h"
#include "turbohdr/TurboHdrAssembly.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

namespace android {

using turbohdr::jsonInts;
using turbohdr::param;
using turbohdr2::state;

namespace {

// Clears each slot, not just the current camera's: the flags describe engines behind the one
// mTRHandle, so once that handle is ended no camera may still count as initialised.
void clearInited() {
    for (bool& f : state().engineInited) f = false;
}

// Guards the index into engineInited. A negative id or one at kCameraSlots or above is refused
// before the array is touched.
bool validCamera(int index) { return index >= 0 && index < turbohdr::kCameraSlots; }

// binning starts at 0, so the case holds on platform 1 with feature 48 and mode 32816 unless the
// configuration supplies another value. prepareInitParam then treats the capture as in-sensor
// zoom, like feature 49.
bool binningCase(AlgoProcessData* data, int feature) {
    if (getPlatform() != 1 || feature != 48) return false;
    if (param<int>(data, "operation_mode", 32785) != 32816) return false;
    int32_t binning = 0;
    jsonInts("com.tavro.diz.support.bokeh2x.binning", &binning, 1);
    return binning == 0;
}

// A sensor key of exactly two values into (w, h); false otherwise.
bool sizePair(const char* key, const char* sensor, int& w, int& h) {
    int32_t v[2] = {};
    if (jsonInts(key, v, 2, sensor) != 2) return false;
    w = v[0];
    h = v[1];
    return true;
}

}  // namespace

// The flag alone is not enough: it lives in the shared state, while the handle belongs to this
// object. Both must hold, and the range check has to come before the index.
bool TurboRaw::isInitedFor(AlgoProcessData* data) const {
    return data != nullptr && mTRHandle != nullptr && validCamera(data->cameraId) && state().engineInited[data->cameraId];
}

// Without an engine or the SetParam symbol the value is dropped and -1 returned. The bokeh crop
// code ignores that result, so parameters sent before an init have no effect.
int TurboRaw::setTRParam(int id, void* value) {
    if (mTRBokehOps.SetParam == nullptr || mTRHandle == nullptr) return -1;
    return mTRBokehOps.SetParam(mTRHandle, id, value);
}

// Fills the mode fields from the request's parameters and leaves width and height to the caller.
// It also keeps the algorithm and camera mode in lastAlgoMode and lastCameraMode.
void TurboRaw::prepareInitParam(AlgoProcessData* data, TRInitParam& p) {
    const int scene = param<int>(data, "turbo_raw_sence", 0);
    const int feature = param<int>(data, "capture_feature_type", 0);
    const int bracket = param<int>(data, "decision_bracket_mode", 0);
    p.isIZoomMode = false;
    p.isHDRMode = 1;
    p.algoMode = 0;
    if (feature == 73 || feature == 75) {
        p.algoMode = 5;
    } else if (isTurboMoonScene(data)) {
        p.algoMode = 7;
    }
    const bool nightScene = scene == 2 || scene == 3;
    // Scenes 2 and 3 leave HDR mode 1: rear bokeh gets 2 and any other capture mode 0. Scene 3 in
    // rear bokeh therefore gives 2, while scene 0 stays at 1.
    if (nightScene) p.isHDRMode = data->capMode == DIZ_CAPMODE_REAR_BOKEH ? 2 : 0;
    // Comes last, so it replaces the feature and moon choices: feature 73 with bracket 39 and
    // scene 2 ends at 13, not 5.
    if (bracket == 39) p.algoMode = nightScene ? 13 : 12;
    lastAlgoMode = p.algoMode;
    const bool binning = binningCase(data, feature);
    if (feature == 49 || feature == 65 || feature == 66 || feature == 74 || binning) p.isIZoomMode = true;
    const char* sensor = turbohdr::sensorNameAt(sensorNames, data->cameraId);
    int32_t mode = 0;
    p.cameraMode = 0;
    if (jsonInts("NIGHT_SCENE_CAMERA_MODE_V7", &mode, 1, sensor) > 0) {
        p.cameraMode = mode;
    } else {
        DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s : camera mode not config !!!", sensor);
    }
    // A zoom key replaces the night camera mode only when the sensor configures it. If it is
    // missing, the value from NIGHT_SCENE_CAMERA_MODE_V7, or 0, stays in place.
    if (feature == 49 || feature == 66 || binning) {
        if (jsonInts("IZOOM_CAMERA_MODE_V7", &mode, 1, sensor) > 0) p.cameraMode = mode;
        else DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s : izoom camera mode not config !!!", sensor);
    } else if (feature == 74 || feature == 65) {
        if (jsonInts("IZOOM_QBC_CAMERA_MODE_V7", &mode, 1, sensor) > 0) p.cameraMode = mode;
        else DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s : izoom qbc camera mode not config !!!", sensor);
    }
    lastCameraMode = p.cameraMode;
    DIZ_LOGI(ALGO_TURBO_HDR, "prepareInitParam hdrInitParam.cameraMode: %d, isIZoomMode: %d, captureFeatureType: %d, isHDRMode: %d",
             p.cameraMode, p.isIZoomMode ? 1 : 0, feature, p.isHDRMode);
}

// Works out the size before a capture exists. Later sources replace earlier ones: single values or
// 4096x3072, the high-picture pair, the bokeh pair, then the 3x fallback pair. sizePair writes
// nothing unless it finds two values, so an unconfigured step keeps the size before it.
void TurboRaw::predictSnapshotSize(AlgoProcessData* data, int& width, int& height) {
    const char* sensor = turbohdr::sensorNameAt(sensorNames, data->cameraId);
    const int highPic = param<int>(data, "high_pic_size_enable", 0);
    int32_t v = 0;
    width = jsonInts("TURBO_HDR_RAW_WIDTH", &v, 1, sensor) > 0 ? v : 4096;
    height = jsonInts("TURBO_HDR_RAW_HEIGHT", &v, 1, sensor) > 0 ? v : 3072;
    int w = 0, h = 0;
    if (!sizePair("TURBO_HDR_RAW_SINGLE_50M_SENSOR_SIZE", sensor, w, h)) w = h = 0;
    // Stored even when high-picture mode is off, because checkAndInitBeforeProcess falls back to
    // this pair when a capture has no size tag. A missing pair is stored as 0x0, which both users
    // reject.
    highPicSize[0] = w;
    highPicSize[1] = h;
    if (w >= 1 && h >= 1 && highPic != 0) {
        width = w;
        height = h;
    }
    if (data->capMode == DIZ_CAPMODE_REAR_BOKEH) {
        sizePair("TURBO_HDR_RAW_BOKEH_SENSOR_SIZE", sensor, width, height);
        if (isPortrait3xFallback(data->pParamsHolder)) sizePair("PORTRAIT_FALLBACK_TURBO_HDR_SIZE", sensor, width, height);
    }
}

// Starts the engine early with the predicted size. If the capture later yields the same key,
// checkAndInitBeforeProcess finds the engine ready and keeps it.
int TurboRaw::turboHdrPreProcess(AlgoProcessData* data) {
    if (data == nullptr) return -1;
    DIZTraceScope trace("turboHdrPreProcess");
    DIZ_LOGI(ALGO_TURBO_HDR, "turboHdrPreProcess begin");
    TRInitParam p;
    prepareInitParam(data, p);
    predictSnapshotSize(data, p.width, p.height);
    const int r = checkAndInitTurboRaw(data, p);
    DIZ_LOGI(ALGO_TURBO_HDR, "turboHdrPreProcess end");
    return r;
}

// Repeats the check with the capture's real size, so a wrong prediction costs a new init here. The
// result of checkAndInitTurboRaw is not passed on to the caller.
void TurboRaw::checkAndInitBeforeProcess(AlgoProcessData* data) {
    if (data == nullptr) return;
    const int highPic = param<int>(data, "high_pic_size_enable", 0);
    const int first = getFirstValidIdx(data);
    DizBufferDesc desc;
    camDizBufferDesc(data->dizInputBuff[first].imageBuffer, &desc);
    int w = static_cast<int>(desc.width), h = static_cast<int>(desc.height);
    camera_metadata* meta = turbohdr::frameMeta(data, data->baseFrameIndex);
    const int32_t* tag = turbohdr::metaValues<int32_t>(data, meta, "com.tavro.ainight.snapshot.size", 2);
    // Both dimensions must lie between 1 and the input image's. For a 4096x3072 image a tag of
    // 4080x3060 is taken and one of 8192x6144 refused. A refused tag leads to the image size, not
    // to the high-picture size.
    if (tag != nullptr && tag[0] >= 1 && tag[0] <= w && tag[1] >= 1 && tag[1] <= h) {
        w = tag[0];
        h = tag[1];
        DIZ_LOGI(ALGO_TURBO_HDR, "iWidth = %d iHeight = %d", snapshotWidth, snapshotHeight);
    } else if (tag != nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "do not get right size, use the size of input image");
    } else if (highPic != 0 && highPicSize[0] >= 1 && highPicSize[1] >= 1) {
        w = highPicSize[0];
        h = highPicSize[1];
        DIZ_LOGE(ALGO_TURBO_HDR, "High Picture Mode, ainight.snapshot.size is null, use the configured sensorSize");
    } else {
        DIZ_LOGE(ALGO_TURBO_HDR, "get ainight.snapshot.size is null, use the size of input image");
    }
    TRInitParam p;
    prepareInitParam(data, p);
    p.width = w;
    p.height = h;
    checkAndInitTurboRaw(data, p);
}

// Compares the request with the key of the last successful init in the shared state and rebuilds
// the engine on a difference. The caller must pass a non-null data and a fully filled p. A camera
// id out of range returns -1 before any state changes.
int TurboRaw::checkAndInitTurboRaw(AlgoProcessData* data, TRInitParam& p) {
    DIZ_LOGI(ALGO_TURBO_HDR, "Befor checkAndInitTurboRaw mTRHandle:%p", mTRHandle);
    turbohdr2::State& s = state();
    const int camera = data->cameraId;
    const int mode = static_cast<int>(data->capMode);
    if (!validCamera(camera)) {
        DIZ_LOGE(ALGO_TURBO_HDR, "camera index %d outside 0..%d, no engine", camera, turbohdr::kCameraSlots - 1);
        return -1;
    }
    int32_t master = getBokehInitMasterType(data);
    const int sizeMode = param<int>(data, "size_mode", 0);
    const bool zoomCrop = param<bool>(data, "portrait_support_zoom_crop", false);
    // With zoom crop in rear bokeh a new size mode forces an init and a new master does not; in
    // other cases it is the reverse. The master still reaches a kept engine through parameter 33
    // below.
    const bool masterChanged =
        (zoomCrop && mode == DIZ_CAPMODE_REAR_BOKEH) ? sizeMode != s.lastSizeMode : master != s.lastMasterType;
    // Slot 0 answers for HDR mode 1 and slot 1 for modes 0 and 2. This must be set before
    // turboRawInit, which picks the Init variant by it.
    enableTRBokeh = turboBokehSupport[p.isHDRMode == 1 ? 0 : 1] != 0;
    mOwner.cancel(data, false);
    s.cancelSeen.store(false);
    DIZ_LOGI(ALGO_TURBO_HDR,
             "enableTRBokeh: %d, isHDRMode: [cur %d, last %d], isIZoomMode: [cur %d, last %d], cameraIndex: [cur %d, last %d], "
             "CurSnapshotSize: [%d, %d], LastCapInitSize: [%d, %d], CapMode: [cur %d, last %d], algoMode: [cur %d, last %d], "
             "sizeMode: [cur %d, last %d]",
             enableTRBokeh ? 1 : 0, p.isHDRMode, s.lastHdrMode, p.isIZoomMode ? 1 : 0, s.lastIZoomMode ? 1 : 0, camera,
             s.lastCameraIndex, p.width, p.height, s.lastSnapshot[0], s.lastSnapshot[1], mode, s.lastCaptureMode.load(),
             p.algoMode, s.lastAlgoMode.load(), sizeMode, s.lastSizeMode);
    const bool sizeDiff = isSnapshotSizeDiff(data, p.width, p.height);
    if (p.isHDRMode != s.lastHdrMode || p.isIZoomMode != s.lastIZoomMode || camera != s.lastCameraIndex ||
        mode != s.lastCaptureMode || p.algoMode != s.lastAlgoMode || sizeDiff || masterChanged) {
        s.engineInited[camera] = false;
        DIZ_LOGI(ALGO_TURBO_HDR, "switch scene, need to init again");
    }
    // The handle is tested too, because the shared flag can be set while this object holds no
    // engine.
    if (s.engineInited[camera] && mTRHandle != nullptr) {
        DIZ_LOGI(ALGO_TURBO_HDR, "same sensor, no need to init again");
    } else {
        const int r = turboRawInit(data, p);
        if (r != 0) {
            DIZ_LOGI(ALGO_TURBO_HDR, "After checkAndInitTurboRaw mTRHandle:%p", mTRHandle);
            return r;
        }
        // The key is recorded only after a successful init, so a failed attempt is not taken for
        // the last engine's settings.
        s.engineInited[camera] = true;
        s.lastSnapshot[0] = p.width;
        s.lastSnapshot[1] = p.height;
        s.lastHdrMode = p.isHDRMode;
        s.lastIZoomMode = p.isIZoomMode;
        s.lastCameraIndex = camera;
        s.lastCaptureMode = mode;
        s.lastAlgoMode = p.algoMode;
        s.lastSizeMode = sizeMode;
    }
    // Sent on reuse as well as after an init, and lastMasterType follows it so that the next
    // comparison is against what the engine was given.
    if (mTRBokehOps.SetParam != nullptr && mTRHandle != nullptr) {
        s.lastMasterType = master;
        mTRBokehOps.SetParam(mTRHandle, 33, &master);
    }
    DIZ_LOGI(ALGO_TURBO_HDR, "After checkAndInitTurboRaw mTRHandle:%p", mTRHandle);
    return 0;
}

// Ends any engine still held, creates a new one and runs the SDK's PreProcess on it. A non-zero
// return means the caller must not mark the camera as initialised.
int TurboRaw::turboRawInit(AlgoProcessData* data, TRInitParam& p) {
    const TRBokehOps& ops = mTRBokehOps;
    if (mLib.sdkHandle == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "ARC_Turbo_HDR_Init fail, nRet = %d", -1);
        return -1;
    }
    // PostProcess has to precede UnInit, the same order as in turboRawUnInit. All flags fall with
    // the handle.
    if (mTRHandle != nullptr) {
        const int ret = ops.PostProcess(mTRHandle);
        DIZ_LOGI(ALGO_TURBO_HDR, "ARC_Turbo_HDR_PostProcess ret = %d", ret);
        ops.UnInit(&mTRHandle);
        mTRHandle = nullptr;
        clearInited();
        DIZ_LOGI(ALGO_TURBO_HDR, "switch to another sensor, need to unit first");
    }
    const bool bokeh = enableTRBokeh && data->capMode == DIZ_CAPMODE_REAR_BOKEH;
    int ret = 0;
    // The first variant present wins. V4 takes both the bokeh switch and the algorithm mode;
    // Bokeh_Init lacks the algorithm mode, V3 lacks bokeh, and InitV2 lacks both. Bokeh_Init and
    // the plain Init accept only 0 or 1 for HDR, so mode 2 is passed to them as 0.
    if (ops.Init_V4 != nullptr) {
        DIZ_LOGI(ALGO_TURBO_HDR, "doTRInitV4 %s", bokeh ? "bokeh enable" : "normal");
        ret = ops.Init_V4(&mTRHandle, p.cameraMode, p.isHDRMode, p.width, p.height, bokeh ? 1 : 0, p.algoMode, 0,
                          sdkLogLevel);
    } else if (bokeh && ops.Bokeh_Init != nullptr) {
        DIZ_LOGI(ALGO_TURBO_HDR, "doTRBokehInit");
        ret = ops.Bokeh_Init(&mTRHandle, p.cameraMode, p.isHDRMode == 1 ? 1 : 0, p.width, p.height, 1, 0, sdkLogLevel);
    } else if (ops.Init_V3 != nullptr) {
        ret = ops.Init_V3(&mTRHandle, p.cameraMode, p.isHDRMode, p.width, p.height, p.algoMode, 0, sdkLogLevel);
    } else if (ops.InitV2 != nullptr) {
        ret = ops.InitV2(&mTRHandle, p.cameraMode, p.isHDRMode, p.width, p.height, 0, sdkLogLevel);
    } else {
        ret = ops.Init(&mTRHandle, p.cameraMode, p.isHDRMode == 1 ? 1 : 0, p.width, p.height, 0, sdkLogLevel);
    }
    if (ret != 0 || mTRHandle == nullptr) {
        DIZ_LOGI(ALGO_TURBO_HDR, "ARC_Turbo_HDR_Init fail, nRet = %d", ret);
        // An Init that answers success without a handle has made no engine.
        mTRHandle = nullptr;
        return ret != 0 ? ret : -1;
    }
    ret = ops.PreProcess(mTRHandle);
    if (ret != 0) {
        ops.PostProcess(mTRHandle);
        DIZ_LOGE(ALGO_TURBO_HDR, "ARC_Turbo_HDR_PreProcess fail, nRet = %d", ret);
        return ret;
    }
    if (const char* text = turbohdr::versionText(ops.GetAlgVersion(mTRHandle))) {
        DIZ_LOGI(ALGO_TURBO_HDR, "ARC_Turbo_RAW_GetAlgVersion Version = %s", text);
    }
    return 0;
}

// Does nothing without a handle, so a repeated call is harmless. A failing PostProcess is logged,
// but UnInit still runs and 0 is returned.
int TurboRaw::turboRawUnInit(AlgoProcessData* /*data*/) {
    if (mTRHandle != nullptr && mLib.sdkHandle != nullptr) {
        DIZ_LOGI(ALGO_BLOCK, "%s start", "ARC_Turbo_HDR_PostProcess");
        int64_t t0 = getPresentTime();
        const int ret = mTRBokehOps.PostProcess(mTRHandle);
        DIZ_LOGI(ALGO_BLOCK, "%s process_time %ld ms", "ARC_Turbo_HDR_PostProcess", static_cast<long>(getPresentTime() - t0));
        DIZ_LOGI(ALGO_TURBO_HDR, "ARC_Turbo_HDR_PostProcess nRet = %d", ret);
        if (ret != 0) DIZ_LOGE(ALGO_TURBO_HDR, "ARC_Turbo_HDR_PostProcess fail, nRet = %d", ret);
        DIZ_LOGI(ALGO_BLOCK, "%s start", "ARC_Turbo_HDR_Uninit");
        t0 = getPresentTime();
        mTRBokehOps.UnInit(&mTRHandle);
        DIZ_LOGI(ALGO_BLOCK, "%s process_time %ld ms", "ARC_Turbo_HDR_Uninit", static_cast<long>(getPresentTime() - t0));
        mTRHandle = nullptr;
        // Without this the next check could take the ended engine for a ready one.
        clearInited();
    }
    return 0;
}

// An exact comparison: going from 4096x3072 to 4096x3070 is enough to force a new init.
bool TurboRaw::isSnapshotSizeDiff(AlgoProcessData* /*data*/, int width, int height) {
    return width != state().lastSnapshot[0] || height != state().lastSnapshot[1];
}

}  // namespace android
