// Super night, seventh generation: run parameters, colour record, faces, the EV0 and per-frame
// raw information, the black level by ISO and the lens-shading tables.
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "glue/DIZGlueCommon.h"
#include "hdr/VimoHdrMeta.h"
#include "supernight/SuperNightFrames.h"
#include "supernight/TurboFusionRaw.h"
#include "supernight/v7/SuperNightV7SensorKeys.h"
#include "supernight/v7/VimoSuperNightV7.h"

namespace android {
namespace snv7 {

namespace {

// Gathers what the engine needs for a capture from frame metadata, per-sensor JSON and buffer
// descriptors, and stores it in the shared State. prepareParaInfo comes first: it sets size,
// formats, curves, colour matrix and faces, and decides where the black level comes from. The
// raw-information functions build on that, taking the pixel format and the black-level switch from
// the State. Gains, exposure and shading are then read per frame through frameMeta, which picks
// logical or physical metadata. The pointers in the parameter record refer to arrays in the same
// State.
HdrMetaSource source(AlgoProcessData* data, camera_metadata* meta) {
    HdrMetaSource src(nullptr);
    src.meta = meta;
    src.tags = data->vendorTagMap;
    return src;
}

// The values of a per-sensor JSON key, at most max, as T; the key's count (0 when absent).
template <typename T>
size_t jsonList(const char* key, const char* sensor, T* out, size_t max) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, &count, sensor);
    if (value == nullptr || count == 0) return 0;
    // Copies no more than max values but returns the key's full count, so callers clamp again
    // before using it as a length. A key of 12 values read with max 9 fills 9 and returns 12.
    std::memcpy(out, value, sizeof(T) * std::min(count, max));
    return count;
}

// Converts toward zero, as 99.9 to 99. Values that are not finite give 0, and the rest are held
// within the largest float below 2^31, because converting an out-of-range value to int is
// undefined.
int32_t truncToInt(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int32_t>(std::max(std::min(v, 2147483520.0), -2147483520.0));
}

// Fractions are dropped and large values saturate: 12.9 gives 12 and 70000 gives 65535. Zero,
// negative, NaN and infinite values, positive infinity included, give 0.
uint16_t toU16(float v) {
    if (!std::isfinite(v) || v <= 0) return 0;
    return v >= 65535.0f ? 65535 : static_cast<uint16_t>(v);
}

// True for codes outside 3337 to 3340, such as the 3345 to 3348 that bayerCode hands out for
// patterns 4 to 7. It selects the bright level and the black-level scale.
bool wideCode(int32_t code) { return code < 3337 || code > 3340; }

// Scales with the State's width and height, so the size must be known before. A missing block is
// logged and still passed on as null. The status is written only on a nonzero result, so the
// caller presets it to 0.
void readFaces(AlgoProcessData* data, int faceFrame, int* status) {
    State& s = state();
    const void* block = source(data, frameMeta(data, faceFrame)).named("com.tavro.PlatformFaceROIInfoDIZ", sizeof(PlatformFaceROIInfo));
    DIZ_LOGI(ALGO_SUPER_NIGHT, "super night %p %lu ", block, static_cast<unsigned long>(sizeof(PlatformFaceROIInfo)));
    if (block == nullptr) DIZ_LOGE(ALGO_SUPER_NIGHT, "com.tavro.PlatformFaceROIInfoDIZ is null");
    const int read = supernight::readFaceRects(block, s.global.width, s.global.height, kMaxFaces, &s.faceInfo);
    if (read != 0) *status = read;
}

void readGamma(AlgoProcessData* data, const char* sensor, const HdrMetaSource& m0) {
    State& s = state();
    GlobalParams& g = s.global;
    // Clears the previous run's pointers, pCCM among them, so this function has to run before
    // readColour sets that pointer.
    s.para = SNParaInfo{};
    const size_t xCount = jsonList("SUPER_NIGHT_GAMMA", sensor, g.gammaX, kGammaValues);
    if (xCount > 0) {
        // The X curve sets the length first; without one it stays 0, and the Y curve cannot raise
        // it.
        s.para.i32GammaLen = static_cast<int32_t>(std::min<size_t>(xCount, kGammaValues));
        s.para.pGammaX = g.gammaX;
    } else {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "TAG SUPER_NIGHT_GAMMA is null");
    }
    // The two sources of the Y curve warn in texts of their own.
    auto takeY = [&](size_t yCount, bool fromTag) {
        const int32_t y = static_cast<int32_t>(std::min<size_t>(yCount, kGammaValues));
        s.para.pGammaY = g.gammaY;
        if (s.para.i32GammaLen != 0 && s.para.i32GammaLen != y) {
            if (fromTag) {
                DIZ_LOGW(ALGO_SUPER_NIGHT, "The size of gamma table is different, X: %u, Y: %u", s.para.i32GammaLen, y);
            } else {
                DIZ_LOGW(ALGO_SUPER_NIGHT, "The size of gamma table is different, X:%u, Y:%d", s.para.i32GammaLen, y);
            }
        }
        // The engine gets one length for both curves, so the shorter one decides: 33 X values with
        // 17 Y values give 17.
        s.para.i32GammaLen = std::min(s.para.i32GammaLen, y);
    };
    // The Y curve is looked for in the JSON, then in the frame's vendor tag; failing both, the X
    // values serve as Y.
    const size_t yCount = jsonList("SUPER_NIGHT_GAMMA_Y", sensor, g.gammaY, kGammaValues);
    if (yCount > 0) {
        takeY(yCount, false);
        return;
    }
    DIZ_LOGE(ALGO_SUPER_NIGHT, "TAG SUPER_NIGHT_GAMMA_Y is null");
    size_t tagCount = 0;
    if (const void* tag = m0.named("com.tavro.gamma.info", 1, &tagCount)) {
        // The tag's count comes from the metadata and may exceed the array, so the copy is
        // clamped; takeY clamps the same count for the length.
        const size_t n = std::min<size_t>(tagCount, kGammaValues);
        std::memcpy(g.gammaY, tag, sizeof(float) * n);
        DIZ_LOGI(ALGO_SUPER_NIGHT, "prepareParaInfo get gamma count: %d, gamma16[0]: %.2f", static_cast<int>(tagCount),
                 static_cast<double>(g.gammaY[0]));
        takeY(tagCount, true);
        return;
    }
    DIZ_LOGE(ALGO_SUPER_NIGHT, "fail to get gamma from vendor tag!");
    // The length still belongs to the X curve here, since no Y source has shortened it.
    if (s.para.pGammaX != nullptr) {
        std::memcpy(g.gammaY, g.gammaX, sizeof(float) * static_cast<size_t>(s.para.i32GammaLen));
        s.para.pGammaY = g.gammaY;
    }
    (void)data;
}

void readColour(const char* sensor, const HdrMetaSource& m0) {
    State& s = state();
    GlobalParams& g = s.global;
    // The frame's matrix is stored first and a complete JSON matrix overwrites it below. If
    // neither exists, pCCM stays null from the reset in readGamma.
    if (const void* ccm = m0.named("com.tavro.custom.ccm.sync.result", 9)) {
        std::memcpy(g.ccm, ccm, sizeof(g.ccm));
        s.para.pCCM = g.ccm;
        for (int i = 0; i < 9; ++i) DIZ_LOGD(ALGO_SUPER_NIGHT, "get CCM[%d]: %f", i, static_cast<double>(g.ccm[i]));
    } else {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "getRawSRAlgoMetaData ccm is null");
    }
    float json[9] = {};
    const size_t n = jsonList("SUPER_NIGHT_CCM", sensor, json, 9);
    if (n >= 9) {
        // The tuning's matrix takes precedence; a shorter list is not a matrix.
        std::memcpy(g.ccm, json, sizeof(g.ccm));
        s.para.pCCM = g.ccm;
        for (int i = 0; i < 9; ++i) DIZ_LOGD(ALGO_SUPER_NIGHT, "get CCM[%d]: %f from json config", i, static_cast<double>(g.ccm[i]));
    } else if (n > 0) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "SUPER_NIGHT_CCM holds %zu values, 9 needed: not used", n);
    } else {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "TAG SUPER_NIGHT_CCM is null");
    }
}

void readIpeGamma(AlgoProcessData* data, const char* sensor, bool faces) {
    State& s = state();
    // Both curves are emptied first, so entries that no source supplies read as 0 rather than as
    // the previous capture's values.
    std::memset(s.ipeGammaX, 0, sizeof(s.ipeGammaX));
    std::memset(s.ipeGammaY, 0, sizeof(s.ipeGammaY));
    float values[kGammaValues] = {};
    const size_t x = jsonList("TURBO_RAW_IPE_GAMMAX", sensor, values, kGammaValues);
    if (x == 0) DIZ_LOGE(ALGO_SUPER_NIGHT, "TAG TURBO_RAW_IPE_GAMMAX is null");
    for (size_t i = 0; i < std::min<size_t>(x, kGammaValues); ++i) s.ipeGammaX[i] = toU16(values[i]);
    // Index of the last frame, held inside the metadata arrays: 8 frames give 7, and 0 frames give
    // 0.
    const int last = std::max(std::min(data->frameNum, AlgoProcessData::kMaxBuffers) - 1, 0);
    size_t tagCount = 0;
    if (const void* tag = source(data, frameMeta(data, last)).named("com.tavro.ipe.gamma.info", 1, &tagCount)) {
        const size_t n = std::min<size_t>(tagCount, kGammaValues);
        std::memcpy(values, tag, sizeof(float) * n);
        // The tag's values go in first and the JSON curve is written over them. If the tag has 20
        // values and the JSON 10, entries 10 to 19 keep the tag's.
        for (size_t i = 0; i < n; ++i) s.ipeGammaY[i] = toU16(values[i]);
        DIZ_LOGI(ALGO_SUPER_NIGHT, "prepareParaInfo get gamma: %f", static_cast<double>(n > 50 ? values[50] : 0.0f));
    }
    // The choice of key rests on the face count, so the faces must have been read before this
    // call.
    const size_t y = jsonList(faces ? "TURBO_RAW_IPE_GAMMAY_PORTRAIT" : "TURBO_RAW_IPE_GAMMAY", sensor, values, kGammaValues);
    if (y == 0) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "TAG TURBO_RAW_IPE_GAMMAY is null");
        return;
    }
    for (size_t i = 0; i < std::min<size_t>(y, kGammaValues); ++i) s.ipeGammaY[i] = toU16(values[i]);
}

}  // namespace

int32_t bayerCode(bool present, int32_t value) {
    // A negative pattern has no code of its own: it counts as absent.
    if (!present || value < 0) return 3337;
    // Indexed by the JSON value: 0 gives 3337, 1 gives 3340 and 5 gives 3346. Values of 8 and
    // above give 3339, while an absent one gives 3337.
    static const int32_t kCodes[8] = {3337, 3340, 3338, 3339, 3347, 3346, 3345, 3348};
    return value < 8 ? kCodes[value] : 3339;
}

camera_metadata* frameMeta(AlgoProcessData* data, int index) {
    // The bound is the array size, not the number of frames in the request, so a valid index can
    // still return a null entry.
    if (data == nullptr || index < 0 || index >= AlgoProcessData::kMaxBuffers) return nullptr;
    return state().usePhysicalMeta != 0 ? data->physicMeta[index] : data->logicMeta[index];
}

void releaseFaces() { supernight::releaseFaceRects(&state().faceInfo); }

// Without metadata on frame 0 it returns -1 before changing the State. Otherwise it works through
// to the end, logging absent tags and keys, and returns the result of the face reading.
int prepareParaInfo(AlgoProcessData* data) {
    State& s = state();
    GlobalParams& g = s.global;
    const HdrMetaSource m0 = source(data, frameMeta(data, 0));
    if (m0.meta == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "metaAddr _%p, meta is NULL, return", static_cast<void*>(m0.meta));
        return -1;
    }
    DizBufferDesc desc;
    // A failed query may leave the descriptor partly written, so a default one replaces it before
    // the fall-back size is taken from it.
    if (camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &desc) != 0) desc = DizBufferDesc();
    int32_t wh[2] = {};
    const void* size = m0.named("com.tavro.ainight.snapshot.size", 2);
    if (size != nullptr) std::memcpy(wh, size, sizeof(wh));
    // The size tag counts only when its width is at least 1; otherwise width, height and pitch all
    // come from the buffer descriptor.
    if (size != nullptr && wh[0] >= 1) {
        g.width = wh[0];
        g.height = wh[1];
        // Two bytes a pixel, so a width of 4000 gives a pitch of 8000. A width whose double would
        // overflow int32 gives 0 instead.
        g.pitch = wh[0] > INT32_MAX / 2 ? 0 : wh[0] * 2;
        DIZ_LOGI(ALGO_SUPER_NIGHT, "iWidth = %d iHeight = %d", g.width, g.height);
    } else {
        g.width = static_cast<int32_t>(desc.width);
        g.height = static_cast<int32_t>(desc.height);
        g.pitch = static_cast<int32_t>(desc.rowStride);
        if (size != nullptr) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "do not get right size, use the size of input image");
        } else {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "getHDRAlgoMetaData supernight.snapshot.size is null, use the size of input image");
        }
    }
    char sensor[128] = "imx586";  // no length is set for the tag's text; longer names are cut
    if (!hdrReadText(m0, "com.tavro.SensorName", sensor, sizeof(sensor)))
        DIZ_LOGE(ALGO_SUPER_NIGHT, "getAiNightAlgoMetaData SensorName is null");
    DIZ_LOGI(ALGO_SUPER_NIGHT, "sensorName_const = %s", sensor);
    if (glue::jsonText("com.tavro.diz.params.sn.skelname", g.skelName, sizeof(g.skelName))) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "skelname %s ", g.skelName);
    } else {
        std::strcpy(g.skelName, "null");
        DIZ_LOGI(ALGO_SUPER_NIGHT, "com.tavro.diz.params.sn.skelname not config");
    }
    if (!sensorInt(SensorKey::CameraMode, sensor, g.cameraMode))
        DIZ_LOGW(ALGO_SUPER_NIGHT, "sensor %s : camera mode not config !!!", sensor);
    if (sensorInt(SensorKey::PureRawLsc, sensor, s.lscEnable)) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "sensor %s : use pure raw", sensor);
    } else {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "sensor %s : use idle raw", sensor);
    }
    if (!sensorInt(SensorKey::DynamicBlackLevel, sensor, s.dynamicObEnable))
        DIZ_LOGI(ALGO_SUPER_NIGHT, "sensor %s : SENSOR_BLACK_LEVEL is DynamicObEnable From The HAL !!!", sensor);
    // Only the value 1 selects the frame's dynamic black level. A failed read or any other value
    // is turned into 0, because getEv0RawInfoMetaData tests merely for nonzero and would otherwise
    // use levels that were not read.
    if (s.dynamicObEnable == 1) {
        size_t count = 0;
        if (tfusion::readDynamicBlackLevel(m0.meta, s.dynamicBlack, &count)) {
            DIZ_LOGI(ALGO_SUPER_NIGHT, "superNight dynamicBlackLevel is %f, %f, %f, %f, count is %d, gDynamicObEnable is %d",
                     static_cast<double>(s.dynamicBlack[0]), static_cast<double>(s.dynamicBlack[1]),
                     static_cast<double>(s.dynamicBlack[2]), static_cast<double>(s.dynamicBlack[3]), static_cast<int>(count),
                     s.dynamicObEnable);
        } else {
            s.dynamicObEnable = 0;
            DIZ_LOGE(ALGO_SUPER_NIGHT, "superNight get android.sensor.dynamicBlackLevel error");
        }
    } else {
        s.dynamicObEnable = 0;
        DIZ_LOGI(ALGO_SUPER_NIGHT, "superNight ob is fixed by json");
    }
    int32_t bayer = 0;
    const bool bayerPresent = sensorInt(SensorKey::BayerPattern, sensor, bayer);
    if (!bayerPresent) DIZ_LOGW(ALGO_SUPER_NIGHT, "sensor %s : bayer pattern not config !!!", sensor);
    g.rawFormat = bayerCode(bayerPresent, bayer);
    if (sensorInt(SensorKey::PhysicalId, sensor, g.cameraId)) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "sensor %s :   physical id :%d", sensor, g.cameraId);
    } else {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "sensor %s :   physical id not config !!!", sensor);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "camera id : %d, camera mode : %d, src format : %d", g.cameraId, g.cameraMode, g.rawFormat);
    g.frameNum = data->frameNum;
    g.inputMode = 0;
    if (!sensorInt(SensorKey::SceneMode, sensor, g.sceneMode))
        DIZ_LOGW(ALGO_SUPER_NIGHT, "sensor %s : scene mode not config,use default !!!", sensor);
    if (!sensorInt(SensorKey::CameraState, sensor, g.cameraState))
        DIZ_LOGW(ALGO_SUPER_NIGHT, "sensor %s : camera state not config,use default !!!", sensor);
    DIZ_LOGI(ALGO_SUPER_NIGHT,
             "setGlobalInputParams, input_num:%d,src_w:%d src_h:%d  camera_mode:%d camera_state:%d scene_mode:%d", g.frameNum,
             g.width, g.height, g.cameraMode, g.cameraState, g.sceneMode);
    if (data->pParamsHolder != nullptr) data->pParamsHolder->getArray<int>("input_ev_list:", s.rawInfo.i32EV, kMaxEngineFrames);
    // Held between 0 and the size of the EV array, so a negative or very large frame count cannot
    // carry the loops outside it.
    const int evCount = std::min(std::max(g.frameNum, 0), kMaxEngineFrames);
    for (int i = 0; i < evCount; ++i) DIZ_LOGI(ALGO_SUPER_NIGHT, "get g_SNRAWInfo.i32EV[%d]: %d", i, s.rawInfo.i32EV[i]);
    int faceFrame = 0;
    // Camera state 1 takes the faces from the last frame, other states from the frame with the
    // highest EV. The strict comparison keeps the earliest on a tie: 0, 12, 12, -24 selects index
    // 1.
    if (g.cameraState == 1) {
        faceFrame = std::max(std::min(g.frameNum, AlgoProcessData::kMaxBuffers) - 1, 0);
    } else {
        for (int i = 1; i < evCount; ++i)
            if (s.rawInfo.i32EV[i] > s.rawInfo.i32EV[faceFrame]) faceFrame = i;
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "maxEvIndex:%d", faceFrame);
    readGamma(data, sensor, m0);
    readColour(sensor, m0);
    if (hdrReadFirst(m0, "com.tavro.pf.colortemperature", g.cct)) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get cct: %d", g.cct);
    } else {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "get com.tavro.pf.colortemperature is null");
    }
    if (const void* p = m0.standard(ANDROID_JPEG_ORIENTATION)) {
        std::memcpy(&g.orientation, p, sizeof(g.orientation));
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get device  orientation:%d ", g.orientation);
    } else {
        // Orientation is reset when the tag is missing, so the previous capture's angle does not
        // carry over.
        g.orientation = 0;
        DIZ_LOGE(ALGO_SUPER_NIGHT, "get device  orientation is null!");
    }
    int status = 0;
    readFaces(data, faceFrame, &status);
    // Runs after readFaces because the face count picks the portrait curve, and runs even when the
    // face reading reported an error.
    readIpeGamma(data, sensor, s.faceInfo.i32FaceNum > 0);
    return status;
}

// Looks up the black level for the ISO of the given frame. The raw record must already hold its
// pixel format, which decides the level passed along with the table.
void getBlackLevelByIso(AlgoProcessData* data, _tag_ARC_TFRSN_RawInfo* raw, int frameIndex) {
    State& s = state();
    const HdrMetaSource f = source(data, frameMeta(data, frameIndex));
    char sensor[128] = "imx766";
    if (hdrReadText(f, "com.tavro.SensorName", sensor, sizeof(sensor))) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "sensorNameConst = %s", sensor);
    } else {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "getAiNightAlgoMetaData SensorName is null");
    }
    const tfusion::FrameValues v = tfusion::readFrameValues(f);
    // A missing gain counts as 1, so a frame with neither gain is treated as ISO 100.
    const float sensorG = v.hasSensorGain ? v.sensorGain : 1.0f;
    const float ispG = v.hasIspGain ? v.ispGain : 1.0f;
    // Sensor gain times ISP gain times 100: 8.0 and 1.5 give ISO 1200. The product is formed in
    // double and goes through truncToInt, so an extreme gain cannot overflow the integer.
    const int32_t iso = truncToInt(static_cast<double>(sensorG) * static_cast<double>(ispG) * 100.0);
    tfusion::staticBlackLevel(diztag::ALGO_SUPER_NIGHT, sensor, iso, wideCode(raw->i32RawFormat) ? 256 : 1024, s.obTable,
                              raw->i32BlackLevel);
}

// Fills the shared raw record from the last frame of the burst. It relies on prepareParaInfo for
// the frame count, the pixel format and the black-level choice.
void getEv0RawInfoMetaData(AlgoProcessData* data) {
    State& s = state();
    _tag_ARC_TFRSN_RawInfo& raw = s.rawInfo;
    const int last = std::max(std::min(s.global.frameNum, AlgoProcessData::kMaxBuffers) - 1, 0);
    // Set before anything else, since the bright level, the black level and the order of the gains
    // below all depend on it.
    raw.i32RawFormat = s.global.rawFormat;
    for (int k = 0; k < 4; ++k) {
        raw.i32BrightLevel[k] = wideCode(raw.i32RawFormat) ? 4095 : 1023;
        DIZ_LOGD(ALGO_SUPER_NIGHT, "get i32BrightLevel[%d]: %d", k, raw.i32BrightLevel[k]);
    }
    if (s.dynamicObEnable != 0) {
        for (int k = 0; k < 4; ++k) {
            // Codes 3337 to 3340 have the dynamic level multiplied by 16, so 64.0 becomes 1024;
            // wide codes take it unscaled, so 256.5 becomes 256.
            const double v = wideCode(raw.i32RawFormat) ? s.dynamicBlack[k] : s.dynamicBlack[k] * 16.0;
            raw.i32BlackLevel[k] = truncToInt(v);
            DIZ_LOGI(ALGO_SUPER_NIGHT, "DynamicOb get blacklevel[%d]: %d", k, raw.i32BlackLevel[k]);
        }
    } else {
        getBlackLevelByIso(data, &raw, last);
    }
    const HdrMetaSource e = source(data, frameMeta(data, last));
    if (const void* gains = e.standard(ANDROID_COLOR_CORRECTION_GAINS, 4)) {
        float g[4];
        std::memcpy(g, gains, sizeof(g));
        // The tag holds the gains as R, Ge, Go, B; they are rearranged to match the pixel format's
        // colour order.
        orderGains(raw.i32RawFormat, g, raw.fWBGain);
        for (int k = 0; k < 4; ++k) DIZ_LOGD(ALGO_SUPER_NIGHT, "get EV 0 WBGain[%d]: %f", k, static_cast<double>(raw.fWBGain[k]));
    } else {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "getEv0RawInfoMetaData ANDROID_COLOR_CORRECTION_GAINS is null");
    }
    raw.fADRCGain = 1.0f;
    DIZ_LOGD(ALGO_SUPER_NIGHT, "get EV 0 fADRCGain: %f", static_cast<double>(raw.fADRCGain));
    raw.i32ExpIndex = 100;
}

// Writes one frame's gains, lux index and shutter into the caller's record. An absent sensor gain,
// lux index or shutter leaves the field as the caller had it, whereas an absent ISP gain becomes
// 1.
void getRawInfoMetaData(AlgoProcessData* data, _tag_ARC_TFRSN_RawInfo* raw, int frameIndex) {
    State& s = state();
    const tfusion::FrameValues v = tfusion::readFrameValues(source(data, frameMeta(data, frameIndex)));
    if (v.hasSensorGain) {
        raw->fSensorGain = v.sensorGain;
    } else {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "getRawInfoMetaData  ANDROID_SENSOR_SENSITIVITY null");
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "get sensor gain: %f", static_cast<double>(raw->fSensorGain));
    if (v.hasIspGain) {
        raw->fISPGain = v.ispGain;
        // The boost is remembered for the request's chosen metadata frame alone, and only if the
        // ISP gain was derived from it.
        if (v.ispFromBoost && frameIndex == data->metaIndex) s.savedBoost = v.boost;
    } else {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "prepareInputInfo ISP digital gain is null, use default value");
        raw->fISPGain = 1.0f;
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "get fISPGain: %f", static_cast<double>(raw->fISPGain));
    if (!v.luxFromVendor) DIZ_LOGI(ALGO_SUPER_NIGHT, "com.tavro.rawhdr.isp.luxindex is NULL");
    if (v.hasLux) {
        raw->i32LuxIndex = v.lux;
    } else {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "com.qti.chi.statsaec.AecLux is NULL");
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "get LuxIndex: %d", raw->i32LuxIndex);
    if (v.hasShutter) {
        raw->iShutter = v.shutterMs;
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get iShutter: %f", static_cast<double>(raw->iShutter));
    } else {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "rawhdr.sensor.exposure.time is null");
    }
}

void getSuperNightShadingTable(AlgoProcessData* data, int frameIndex) {
    State& s = state();
    _tag_ARC_TFRSN_RawInfo& raw = s.rawInfo;
    // The switch is copied even when it is 0, so the engine sees shading turned off; the tables
    // are then left as they were.
    raw.bEnableLSC = s.lscEnable;
    if (s.lscEnable == 0) return;
    DIZ_LOGD(ALGO_BLOCK, "bEnableLSC:%d, frameIndex: %d", s.lscEnable, frameIndex);
    // The metadata arrays are indexed directly below, without the bounds check in frameMeta.
    if (frameIndex < 0 || frameIndex >= AlgoProcessData::kMaxBuffers) return;
    void* map = nullptr;
    size_t count = 0;
    // Logical metadata is tried first and physical metadata second, whatever usePhysicalMeta says.
    // When neither has a map, the function returns with the table lengths unchanged.
    camera_metadata* logic = data->logicMeta[frameIndex];
    if (logic == nullptr || DIZMetadata::getMetadata(logic, ANDROID_STATISTICS_LENS_SHADING_MAP, &map, &count) != 0 ||
        map == nullptr || count == 0) {
        // Cleared so that nothing from the first lookup can be mistaken for a result of the
        // second.
        map = nullptr;
        count = 0;
        camera_metadata* physic = data->physicMeta[frameIndex];
        if (physic != nullptr && DIZMetadata::getMetadata(physic, ANDROID_STATISTICS_LENS_SHADING_MAP, &map, &count) == 0 &&
            map != nullptr && count > 0) {
            DIZ_LOGI(ALGO_SUPER_NIGHT, "ANDROID_STATISTICS_LENS_SHADING_MAP count: %d, logicMeta lack the tags, use physicMeta",
                     static_cast<int>(count));
        } else {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "ANDROID_STATISTICS_LENS_SHADING_MAP get error");
            return;
        }
    } else {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "ANDROID_STATISTICS_LENS_SHADING_MAP count: %u", static_cast<unsigned>(count));
    }
    // At most 1024 values per channel.
    if (count > kShadingValues)
        DIZ_LOGE(ALGO_SUPER_NIGHT, "ANDROID_STATISTICS_LENS_SHADING_MAP holds %zu values, %d used", count, kShadingValues);
    const int n = tfusion::fillShading(static_cast<const float*>(map), count, raw.fLscTable);
    // The table has 17 columns, so 221 values per channel make 13 rows. 225 values also give 13,
    // and the remainder of 4 triggers the error line below while the table stays in use.
    const int rows = n / 17;
    // The four channels share one length, the value fillShading returned.
    for (int32_t& c : raw.i32LSChannelLength) c = n;
    s.lscRows = rows;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "i32LSChannelLength: [%d %d %d %d]", n, n, n, n);
    if (n != rows * 17) DIZ_LOGE(ALGO_SUPER_NIGHT, "the length of each row is not integral multiple of column!");
}

}  // namespace snv7
}  // namespace android
