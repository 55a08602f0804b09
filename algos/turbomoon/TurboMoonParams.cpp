// Turbo moon parameter assembly: snapshot size, sensor switches and codes, black-level mode, zoom
// rectangle, raw format, camera id, scene and state, EV list, colour temperature and orientation;
// the colour and face inputs are TurboMoonColour.cpp's.
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "hdr/VimoHdrMeta.h"
#include "turbomoon/TurboMoonInputs.h"
#include "turbomoon/VimoTurboMoon.h"

namespace android {
namespace tmoon {

namespace {

// The snapshot size and raw pitch: the tag's when its width is at least 1, else the buffer's.
void snapshotSize(AlgoProcessData* data, const HdrMetaSource& m0, Params& p) {
    DizBufferDesc desc;
    if (camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &desc) != 0) desc = DizBufferDesc();
    const void* size = m0.named("com.tavro.ainight.snapshot.size", 2);
    int32_t wh[2] = {};
    if (size != nullptr) std::memcpy(wh, size, sizeof(wh));
    if (size != nullptr && wh[0] >= 1) {
        p.srcWidth = wh[0];
        p.srcHeight = wh[1];
        p.srcStride = wh[0] > INT32_MAX / 2 ? INT32_MAX : 2 * wh[0];
        DIZ_LOGI(ALGO_TURBO_MOON, "iWidth = %d iHeight = %d", p.srcWidth, p.srcHeight);
        return;
    }
    p.srcWidth = static_cast<int32_t>(std::min<uint32_t>(desc.width, INT32_MAX));
    p.srcHeight = static_cast<int32_t>(std::min<uint32_t>(desc.height, INT32_MAX));
    p.srcStride = static_cast<int32_t>(std::min<uint32_t>(desc.rowStride, INT32_MAX));
    if (size != nullptr) {
        DIZ_LOGI(ALGO_TURBO_MOON, "do not get right size, use the size of input image");
    } else {
        DIZ_LOGI(ALGO_TURBO_MOON, "getHDRAlgoMetaData turbomoon.snapshot.size is null, use the size of input image");
    }
}

// The sensor's switches and codes of steps 4, 7, 9 and 10.
void sensorKeys(const char* sensor, State& s) {
    Params& p = s.param;
    if (!hdrJsonFirstInt("NIGHT_SCENE_CAMERA_MODE_V7", sensor, p.cameraMode))
        DIZ_LOGE(ALGO_TURBO_MOON, "sensor %s : camera mode not config !!!", sensor);
    if (!hdrJsonFirstInt("TURBO_MOON_DATA_TYPE", sensor, p.dataType))
        DIZ_LOGE(ALGO_TURBO_MOON, "sensor %s : data type not config !!!", sensor);
    if (hdrJsonFirstInt("NIGHT_AI_PURERAW_ENABLE_LSC", sensor, s.pureRawLsc)) {
        DIZ_LOGI(ALGO_TURBO_MOON, "sensor %s : use pure raw", sensor);
    } else {
        s.pureRawLsc = 0;
        DIZ_LOGI(ALGO_TURBO_MOON, "sensor %s : use idle raw", sensor);
    }
    if (!hdrJsonFirstInt("SENSOR_BLACK_LEVEL_ISDYNAMIC", sensor, s.dynamicObEnable)) {
        s.dynamicObEnable = 1;
        DIZ_LOGI(ALGO_TURBO_MOON, "sensor %s : SENSOR_BLACK_LEVEL is DynamicObEnable From The HAL !!!", sensor);
    }
    int32_t ipeGamma = 0;
    if (hdrJsonFirstInt("TR_SUPPORT_SET_IPEGAMMA_PARAMS", sensor, ipeGamma)) {
        p.supportSetIpeGamma = ipeGamma != 0;
        DIZ_LOGI(ALGO_TURBO_MOON, "TR_SUPPORT_SET_IPEGAMMA_PARAMS:%d", ipeGamma);
    } else {
        p.supportSetIpeGamma = false;
        DIZ_LOGW(ALGO_TURBO_MOON, "TR_SUPPORT_SET_IPEGAMMA_PARAMS is null");
    }
}

// Dynamic black levels stay on only when the sensor asks for them and frame 0 holds four values.
void dynamicBlackCheck(const HdrMetaSource& m0, State& s) {
    if (s.dynamicObEnable != 1) {
        s.dynamicObEnable = 0;
        DIZ_LOGI(ALGO_TURBO_MOON, "turboMoon ob is fixed by json");
        return;
    }
    size_t count = 0;
    if (!tfusion::readDynamicBlackLevel(m0.meta, s.dynamicBlack, &count)) {
        s.dynamicObEnable = 0;
        DIZ_LOGI(ALGO_TURBO_MOON, "turboMoon get android.sensor.dynamicBlackLevel error");
        return;
    }
    DIZ_LOGI(ALGO_TURBO_MOON, "turboMoon dynamicBlackLevel is %f, %f, %f, %f, count is %d, gDynamicObEnable is %d",
             static_cast<double>(s.dynamicBlack[0]), static_cast<double>(s.dynamicBlack[1]),
             static_cast<double>(s.dynamicBlack[2]), static_cast<double>(s.dynamicBlack[3]), static_cast<int>(count),
             s.dynamicObEnable);
}

int32_t held(int64_t v) { return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(v, INT32_MAX), INT32_MIN)); }

// The crop of the input image the output shows (left, top, right, bottom).
void zoomRect(AlgoProcessData* data, const HdrMetaSource& m0, Params& p) {
    const int index = data->baseFrameIndex;
    APSRECT crop{}, input{};
    int64_t r[4] = {};
    bool found = false;
    if (DIZCropUtils::getCropRegion(data, crop, index, true) == 0 &&
        DIZCropUtils::getInputCropRegion(data, crop, input, index) == 0) {
        r[0] = input.left;
        r[1] = input.top;
        r[2] = int64_t{input.left} + input.width;
        r[3] = int64_t{input.top} + input.height;
        found = true;
    } else if (const void* region = m0.standard(ANDROID_SCALER_CROP_REGION, 4)) {
        int32_t v[4];
        std::memcpy(v, region, sizeof(v));
        r[0] = v[0];
        r[1] = v[1];
        r[2] = int64_t{v[0]} + v[2];
        r[3] = int64_t{v[1]} + v[3];
        found = true;
    }
    if (!found) {
        DIZ_LOGI(ALGO_TURBO_MOON, "turboMoon get ANDROID_SCALER_CROP_REGION error");
        return;
    }
    for (int k = 0; k < 4; ++k) p.zoomRect[k] = held(r[k]);
    DIZ_LOGI(ALGO_TURBO_MOON, "input image crop rect (%d,%d,%d,%d)", p.zoomRect[0], p.zoomRect[1], p.zoomRect[2],
             p.zoomRect[3]);
}

// The EV list of the burst and its brightest frame (the first of equals).
int evList(AlgoProcessData* data, State& s) {
    if (data->pParamsHolder != nullptr) data->pParamsHolder->getArray<int>("input_ev_list:", s.raw.i32EV, kMaxEngineFrames);
    const int frames = std::min(std::max(s.param.inputNum, 0), kMaxEngineFrames);
    for (int i = 0; i < frames; ++i) DIZ_LOGI(ALGO_TURBO_MOON, "get gTurboMoonRAWInfo.i32EV[%d]: %d", i, s.raw.i32EV[i]);
    int brightest = 0;
    for (int i = 0; i < frames; ++i)
        if (s.raw.i32EV[i] > s.raw.i32EV[brightest]) brightest = i;
    DIZ_LOGI(ALGO_TURBO_MOON, "maxEvIndex:%d", brightest);
    return brightest;
}

}  // namespace

int32_t bayerCode(bool present, int32_t value) {
    static const int32_t kCodes[8] = {3337, 3340, 3338, 3339, 3347, 3346, 3345, 3348};
    if (!present) return 3337;
    // Compared unsigned: a negative value is past the table.
    return static_cast<uint32_t>(value) < 8 ? kCodes[value] : 3339;
}

camera_metadata* frameMeta(AlgoProcessData* data, int index) {
    if (data == nullptr || index < 0 || index >= AlgoProcessData::kMaxBuffers) return nullptr;
    return data->logicMeta[index];
}

HdrMetaSource metaSource(AlgoProcessData* data, int index) {
    HdrMetaSource src(nullptr);
    src.meta = frameMeta(data, index);
    src.tags = data != nullptr ? data->vendorTagMap : nullptr;
    return src;
}

int prepareParaInfo(AlgoProcessData* data) {
    State& s = state();
    Params& p = s.param;
    const HdrMetaSource m0 = metaSource(data, 0);
    if (m0.meta == nullptr) {
        DIZ_LOGE(ALGO_TURBO_MOON, "metaAddr _%p, meta is NULL, return", static_cast<void*>(m0.meta));
        return -1;
    }
    snapshotSize(data, m0, p);
    char sensor[128] = "imx586";
    if (hdrReadText(m0, "com.tavro.SensorName", sensor, sizeof(sensor))) {
        DIZ_LOGI(ALGO_TURBO_MOON, "sensorName = %s", sensor);
    } else {
        DIZ_LOGI(ALGO_TURBO_MOON, "get SensorName is null");
    }
    sensorKeys(sensor, s);
    dynamicBlackCheck(m0, s);
    zoomRect(data, m0, p);
    if (hdrJsonFirstInt("SENSOR_EV_BLACK_LEVEL_SUPPORT", sensor, s.evBlackLevelSupport)) {
        DIZ_LOGI(ALGO_TURBO_HDR, "sensor %s : SENSOR_EV_BLACK_LEVEL_SUPPORT is %d", sensor, s.evBlackLevelSupport);
    } else {
        s.evBlackLevelSupport = 0;
    }
    int32_t bayer = 0;
    const bool bayerPresent = hdrJsonFirstInt("NIGHT_SCENE_SENSOR_BAYER_PATTERN", sensor, bayer);
    if (!bayerPresent) DIZ_LOGE(ALGO_TURBO_MOON, "sensor %s : bayer pattern not config !!!", sensor);
    p.srcFormat = bayerCode(bayerPresent, bayer);
    if (hdrJsonFirstInt("SENSOR_PHYSICAL_ID", sensor, p.cameraId)) {
        DIZ_LOGI(ALGO_TURBO_MOON, "sensor %s :   physical id :%d", sensor, p.cameraId);
    } else {
        p.cameraId = 0;
        DIZ_LOGI(ALGO_TURBO_MOON, "sensor %s :   physical id not config !!!", sensor);
    }
    DIZ_LOGI(ALGO_TURBO_MOON, "camera id : %d, camera mode : %d, src format : %d", p.cameraId, p.cameraMode, p.srcFormat);
    p.inputNum = data->frameNum;
    p.sceneMode = 3;
    if (!hdrJsonFirstInt("TURBO_MOON_SCENE_MODE", sensor, p.sceneMode))
        DIZ_LOGE(ALGO_TURBO_MOON, "sensor %s : scene mode not config,use default !!!", sensor);
    p.cameraState = 2;
    if (!hdrJsonFirstInt("TURBO_MOON_CAMERA_STATE", sensor, p.cameraState))
        DIZ_LOGE(ALGO_TURBO_MOON, "sensor %s : camera state not config,use default !!!", sensor);
    DIZ_LOGI(ALGO_TURBO_MOON,
             "inputParams, inputNum:%d,srcWidth:%d srcHeight:%d  cameraMode:%d cameraState:%d sceneMode:%d dataType:%d",
             p.inputNum, p.srcWidth, p.srcHeight, p.cameraMode, p.cameraState, p.sceneMode, p.dataType);
    const int brightest = evList(data, s);
    ipeGammaTable(data, sensor, s);
    gammaCurve(m0, sensor, s);
    colourMatrix(m0, sensor, s);
    if (hdrReadFirst(m0, "com.tavro.pf.colortemperature", p.cct)) {
        DIZ_LOGI(ALGO_TURBO_MOON, "get cct: %d", p.cct);
    } else {
        DIZ_LOGE(ALGO_TURBO_MOON, "get com.tavro.pf.colortemperature is null");
    }
    if (const void* o = m0.standard(ANDROID_JPEG_ORIENTATION)) {
        std::memcpy(&p.deviceOrientation, o, sizeof(p.deviceOrientation));
        DIZ_LOGI(ALGO_TURBO_MOON, "get device  orientation:%d", p.deviceOrientation);
    } else {
        p.deviceOrientation = 0;
        DIZ_LOGE(ALGO_TURBO_MOON, "get device  orientation is null!");
    }
    return faceSet(data, brightest, s);
}

}  // namespace tmoon
}  // namespace android
