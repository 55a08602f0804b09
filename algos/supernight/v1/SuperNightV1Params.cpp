// Super night, first generation: capture parameters, per-frame raw information, faces and the
// text dump of the engine arguments.
#include <cutils/properties.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZAlgoBaseParams.h"
#include "hdr/VimoHdrMeta.h"
#include "hdr/VimoHdrSupport.h"
#include "supernight/SuperNightFrames.h"
#include "supernight/v1/SuperNightV1Keys.h"
#include "supernight/v1/VimoSuperNightV1.h"

namespace android {
namespace snv1 {

namespace {

constexpr int32_t kBrightLevel = 1023;
constexpr int32_t kBlackLevel = 64;

HdrMetaSource frameMeta(AlgoProcessData* data, int index) {
    HdrMetaSource src(nullptr);
    src.meta = index >= 0 && index < AlgoProcessData::kMaxBuffers ? data->logicMeta[index] : nullptr;
    src.tags = data->vendorTagMap;
    return src;
}

// Colour-filter order of a code: index k of the stored gains takes input gain order[k]
// (input order R, Ge, Go, B).
const int* gainOrder(int32_t code) {
    static const int kRGGB[4] = {0, 1, 2, 3}, kGRBG[4] = {1, 0, 3, 2}, kGBRG[4] = {2, 3, 0, 1}, kBGGR[4] = {3, 2, 1, 0};
    switch (code) {
        case 3337:
        case 3345:
            return kRGGB;
        case 3338:
        case 3346:
            return kGRBG;
        case 3339:
        case 3347:
            return kGBRG;
        default:
            return kBGGR;
    }
}

// Positions of the red and the blue gain the text dump takes for a code (a code outside the
// bayer table: the first and the last).
void redBluePositions(int32_t code, int* red, int* blue) {
    switch (code) {
        case 3338:
        case 3346:
            *red = 1, *blue = 2;
            return;
        case 3339:
        case 3347:
            *red = 2, *blue = 1;
            return;
        case 3340:
        case 3348:
            *red = 3, *blue = 0;
            return;
        default:
            *red = 0, *blue = 3;
            return;
    }
}

void readFaces(AlgoProcessData* data, int baseFrame, State& s, int* status) {
    const void* block = frameMeta(data, baseFrame).named("com.tavro.PlatformFaceROIInfoDIZ", sizeof(PlatformFaceROIInfo));
    if (block == nullptr) DIZ_LOGE(ALGO_SUPER_NIGHT, "com.tavro.PlatformFaceROIInfoDIZ is null");
    *status = supernight::readFaceRectsSigned(block, s.global.width, s.global.height, kMaxFaces, &s.faceInfo);
}

bool rawDumpSwitch() {
    if (DIZDump::isDumpPropEnable()) return true;
    char value[PROPERTY_VALUE_MAX] = {};
    return g_PropEnableFlag && property_get("vendor.tavro.rawhdr.dump", value, "") > 0 && std::atoi(value) == 1;
}

}  // namespace

int32_t bayerCode(bool present, int32_t value) {
    if (!present) return 3337;
    static const int32_t kCodes[8] = {3337, 3340, 3338, 3345, 3347, 3346, 3345, 3348};
    return value >= 0 && value < 8 ? kCodes[value] : 3339;
}

void orderGains(int32_t code, const float rggb[4], float out[4]) {
    const int* order = gainOrder(code);
    for (int k = 0; k < 4; ++k) out[k] = rggb[order[k]];
}

bool readWbGains(const HdrMetaSource& frame, int32_t code, float out[4]) {
    const void* gains = frame.standard(ANDROID_COLOR_CORRECTION_GAINS, 4);
    if (gains == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "prepareInputInfo ANDROID_COLOR_CORRECTION_GAINS null");
        return false;
    }
    float rggb[4];
    std::memcpy(rggb, gains, sizeof(rggb));
    orderGains(code, rggb, out);
    return true;
}

void releaseFaces() { supernight::releaseFaceRects(&state().faceInfo); }

int prepareParaInfo(AlgoProcessData* data) {
    State& s = state();
    s.global = GlobalParams{};
    GlobalParams& g = s.global;
    const HdrMetaSource m0 = frameMeta(data, 0);
    if (m0.meta == nullptr || data->staticMetadata == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "metaAddr _%p staticMetadata:%p, meta is NULL, return", static_cast<void*>(m0.meta),
                 static_cast<void*>(data->staticMetadata));
        return -1;
    }
    switch (supernight::readRunSize(m0, data->dizInputBuff[0].imageBuffer, &g.width, &g.height, &g.pitch)) {
        case supernight::RunSize::Snapshot:
            DIZ_LOGI(ALGO_SUPER_NIGHT, "iWidth = %d iHeight = %d", g.width, g.height);
            break;
        case supernight::RunSize::BadSnapshot:
            DIZ_LOGE(ALGO_SUPER_NIGHT, "do not get right size");
            break;
        case supernight::RunSize::Buffer:
            DIZ_LOGE(ALGO_SUPER_NIGHT, "getHDRAlgoMetaData ainight.snapshot.size is null, use the size of input image");
            break;
    }
    char sensor[128] = "imx586";
    hdrReadText(m0, "com.tavro.SensorName", sensor, sizeof(sensor));
    DIZ_LOGI(ALGO_SUPER_NIGHT, "sensorName_const = %s", sensor);
    if (!sensorInt(Key::CameraMode, sensor, g.cameraMode))
        DIZ_LOGW(ALGO_SUPER_NIGHT, "sensor %s : camera mode not config !!!", sensor);
    int32_t bayer = 0;
    const bool bayerPresent = sensorInt(Key::BayerPattern, sensor, bayer);
    if (!bayerPresent) DIZ_LOGW(ALGO_SUPER_NIGHT, "sensor %s : bayer pattern not config !!!", sensor);
    g.srcFormat = bayerCode(bayerPresent, bayer);
    if (!sensorInt(Key::PhysicalId, sensor, g.cameraId))
        DIZ_LOGW(ALGO_SUPER_NIGHT, "sensor %s :   physical id not config !!!", sensor);
    DIZ_LOGI(ALGO_SUPER_NIGHT, "camera id : %d, camera mode : %d, src format : %d", g.cameraId, g.cameraMode, g.srcFormat);

    g.sceneMode = 3;
    g.frameNum = data->frameNum;
    DIZParamsHolder* holder = data->pParamsHolder;
    const supernight::KeyRow& scene = keyRow(Key::SuperNightScene);
    g.cameraState = holder != nullptr && holder->get<int>(scene.key, scene.def) == 1 ? 1 : 2;
    DIZ_LOGI(ALGO_SUPER_NIGHT,
             "setGlobalInputParams, input_num:%d,src_w:%d src_h:%d  camera_mode:%d camera_state:%d scene_mode:%d",
             g.frameNum, g.width, g.height, g.cameraMode, g.cameraState, g.sceneMode);
    if (holder != nullptr) holder->getArray<int>("input_ev_list:", s.rawInfo.i32EV, kMaxEngineFrames);
    const int evCount = std::min(std::max(g.frameNum, 0), kMaxEngineFrames);
    for (int i = 0; i < evCount; ++i) DIZ_LOGI(ALGO_SUPER_NIGHT, "get g_SNRAWInfo.i32EV[%d]: %d", i, s.rawInfo.i32EV[i]);

    int base = 0;
    if (g.cameraState == 1) {
        base = std::max(g.frameNum - 1, 0);
    } else {
        int32_t best = 0;
        for (int i = 0; i < evCount; ++i) {
            if (s.rawInfo.i32EV[i] > best) {
                best = s.rawInfo.i32EV[i];
                base = i;
            }
        }
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "maxEvIndex:%d", base);
    int status = 0;
    readFaces(data, base, s, &status);
    return status;
}

int prepareInputInfo(AlgoProcessData* data, std::vector<DizBufferPlanes>& frames) {
    State& s = state();
    const GlobalParams& g = s.global;
    _tag_ARC_SN_RawInfo& raw = s.rawInfo;
    const char* label = "ARC_SN::prepare rawInfo & add one input";
    DIZ_LOGI(ALGO_SUPER_NIGHT, "%s start", label);
    const int64_t start = GetCurrentTime();
    const HdrMetaSource m0 = frameMeta(data, 0);
    const int count = std::min({g.frameNum, kMaxEngineFrames, static_cast<int>(frames.size())});
    for (int i = 0; i < count; ++i) {
        SNImageInfo& image = s.inputImages;
        image = SNImageInfo{};
        image.i32CameraState = g.cameraState;
        image.i32FrameIndex = i;
        image.i32FrameNum = g.frameNum;
        image.i32Format = g.srcFormat;
        image.i32Width = g.width;
        image.i32Height = g.height;
        image.i32Pitch[0] = g.pitch;
        image.pPlane[0] = frames[static_cast<size_t>(i)].planes[0].data;
        image.i32Fd = camDizBufferGetFd(data->dizInputBuff[i].imageBuffer);
        image.fEV = static_cast<float>(raw.i32EV[i]);

        raw.i32SrcFormat = g.srcFormat;
        for (int k = 0; k < 4; ++k) {
            raw.i32BrightLevel[k] = kBrightLevel;
            raw.i32BlackLevel[k] = kBlackLevel;
            DIZ_LOGD(ALGO_SUPER_NIGHT, "get tavro i32BrightLevel[%d]: %d", k, raw.i32BrightLevel[k]);
            DIZ_LOGD(ALGO_SUPER_NIGHT, "get tavro blacklevel[%d]: %d", k, raw.i32BlackLevel[k]);
        }
        if (readWbGains(m0, g.srcFormat, raw.fWBGain))
            for (int k = 0; k < 4; ++k)
                DIZ_LOGD(ALGO_SUPER_NIGHT, "get EV 0 WBGain[%d]: %f", k, static_cast<double>(raw.fWBGain[k]));
        int32_t iso = 0;
        if (!hdrReadFirst(m0, "com.tavro.rawhdr.sensor.gain", raw.fSensorGain)) {
            if (const void* p = m0.standard(ANDROID_SENSOR_SENSITIVITY)) {
                std::memcpy(&iso, p, sizeof(iso));
                raw.fSensorGain = static_cast<float>(iso) / 100.0f;
            } else {
                DIZ_LOGE(ALGO_SUPER_NIGHT, "prepareInputInfo  ANDROID_SENSOR_SENSITIVITY null");
            }
        }
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get tavro sensor gain: %f", static_cast<double>(raw.fSensorGain));
        if (!hdrReadFirst(m0, "com.tavro.rawhdr.isp.digital.gain", raw.fISPGain)) {
            if (const void* p = m0.standard(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST)) {
                int32_t boost = 0;
                std::memcpy(&boost, p, sizeof(boost));
                raw.fISPGain = static_cast<float>(boost) / 100.0f;
            } else {
                raw.fISPGain = 1.0f;
                DIZ_LOGE(ALGO_SUPER_NIGHT, "prepareInputInfo ISP digital gain is null, use default value");
            }
        }
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get tavro fISPGain: %f", static_cast<double>(raw.fISPGain));
        const HdrMetaSource mi = frameMeta(data, i);
        float lux = 0;
        if (hdrReadFirst(mi, "com.tavro.rawhdr.isp.luxindex", lux)) {
            raw.i32LuxIndex = static_cast<int32_t>(std::isfinite(lux) ? std::max(std::min(lux, 2.0e9f), -2.0e9f) : 0.0f);
        } else {
            DIZ_LOGI(ALGO_SUPER_NIGHT, "com.tavro.rawhdr.isp.luxindex is NULL");
            if (hdrReadFirst(mi, "com.qti.chi.statsaec.AecLux", lux)) {
                const float v = lux + 0.5f;
                raw.i32LuxIndex = static_cast<int32_t>(std::isfinite(v) ? std::max(std::min(v, 2.0e9f), -2.0e9f) : 0.0f);
            } else {
                DIZ_LOGI(ALGO_SUPER_NIGHT, "com.qti.chi.statsaec.AecLux is NULL");
            }
        }
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get tavro LuxIndex: %d", raw.i32LuxIndex);
        raw.fADRCGain = 1.0f;
        DIZ_LOGD(ALGO_SUPER_NIGHT, "get tavro fADRCGain: %f", static_cast<double>(raw.fADRCGain));
        if (const void* p = mi.standard(ANDROID_SENSOR_EXPOSURE_TIME)) {
            int64_t ns = 0;
            std::memcpy(&ns, p, sizeof(ns));
            raw.iShutter = static_cast<float>(ns);
        } else {
            DIZ_LOGI(ALGO_SUPER_NIGHT, "rawhdr.sensor.exposure.time is null");
        }
        DIZ_LOGI(ALGO_SUPER_NIGHT, "get tavro iShutter: %f", static_cast<double>(raw.iShutter));
        raw.i32ExpIndex = 100;
        if (rawDumpSwitch()) saveParametes(i, raw);

        long ret = 0;
        {
            DIZ_LOGI(ALGO_SUPER_NIGHT, "%s start", "ARC_SN_addOneInputInfo");
            const int64_t t0 = GetCurrentTime();
            ret = s.lib->ARC_SN_AddOneInputInfo(s.hHandle, &raw, &image, nullptr);
            DIZ_LOGI(ALGO_SUPER_NIGHT, "%s cost time %ld ms", "ARC_SN_addOneInputInfo", static_cast<long>(GetCurrentTime() - t0));
        }
        DIZ_LOGI(ALGO_SUPER_NIGHT, "ARC_SN_AddOneInputInfo nRet:%d", static_cast<int>(ret));
        if (ret != 0) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "ARC_SN_AddOneInputInfo error::index = %d, nRet = %ld \n", i, ret);
            return static_cast<int>(ret);
        }
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "%s cost time %ld ms", label, static_cast<long>(GetCurrentTime() - start));
    return 0;
}

int saveParametes(int frameIndex, _tag_ARC_SN_RawInfo& raw) {
    State& s = state();
    char formatTime[128] = {};
    getFormatTime(formatTime, sizeof(formatTime));
    char name[512];
    std::snprintf(name, sizeof(name), "%srawhdr/SN_args_%s.txt", DIZDump::getDumpPath().c_str(), formatTime);
    DIZ_LOGI(ALGO_SUPER_NIGHT, "saveParametes buf:%s", name);
    FILE* f = dizfs::fopen(name, "a+");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "open file fail :%s", name);
        return 0;
    }
    // Each line is cut to the line buffer: a long version text cannot overrun it.
    char line[200];
    auto put = [&](const char* fmt, auto... args) {
        const int n = std::snprintf(line, sizeof(line), fmt, args...);
        if (n > 0) std::fwrite(line, 1, std::min(static_cast<size_t>(n), sizeof(line) - 1), f);
    };
    if (frameIndex == 0) {
        if (s.lib != nullptr && s.lib->ARC_SN_GetVersion != nullptr) {
            if (const void* record = s.lib->ARC_SN_GetVersion()) put("SN Version:%s\n", hdrVersionText(record));
        }
        put("%s", "ArcsoftArgs SuperNight Algorithm\n");
    }
    int red = 0, blue = 3;
    redBluePositions(raw.i32SrcFormat, &red, &blue);
    put("\n[InputFrameIndex:%d]\n", frameIndex);
    put("redGain:%f\nblueGain:%f\nsensorGain:%f\nispGain:%f\ntotalGain:%f\n", static_cast<double>(raw.fWBGain[red]),
        static_cast<double>(raw.fWBGain[blue]), static_cast<double>(raw.fSensorGain), static_cast<double>(raw.fISPGain),
        static_cast<double>(raw.fSensorGain * raw.fISPGain));
    const int evIndex = std::min(std::max(frameIndex, 0), kMaxEngineFrames - 1);
    put("EV[%d]:%d\n", frameIndex, raw.i32EV[evIndex]);
    put("shutter:%f\nluxIndex:%d\nexpIndex:%d\nlumIntensity:%d\nlDnIntensity:%d\nlSharpenIntensity:%d\nlCSInensity:%d\n",
        static_cast<double>(raw.iShutter), raw.i32LuxIndex, raw.i32ExpIndex, 0, 20, 0, 0);
    const bool wide = raw.i32SrcFormat >= 3345 && raw.i32SrcFormat <= 3348;
    put("blackLevel[0]:%d\nblackLevel[1]:%d\nblackLevel[2]:%d\nblackLevel[3]:%d\n", wide ? 256 : raw.i32BlackLevel[0],
        wide ? 256 : raw.i32BlackLevel[1], wide ? 256 : raw.i32BlackLevel[2], wide ? 256 : raw.i32BlackLevel[3]);
    put("face_cnt:%d\n", s.faceInfo.i32FaceNum);
    for (int k = 0; k < s.faceInfo.i32FaceNum && s.faceInfo.pFaceRects != nullptr; ++k) {
        const SNFaceRect& r = s.faceInfo.pFaceRects[k];
        put("left:%d\ntop:%d\nright:%d\nbottom:%d\nrotation:%d\n", r.left, r.top, r.right, r.bottom,
            s.faceInfo.i32Orientation);
    }
    put("adrc_gain:%f\nscene_mode:%d\ncamera_state:%d\ncamera_mode:%d\n", static_cast<double>(raw.fADRCGain),
        s.global.sceneMode, s.global.cameraState, s.global.cameraMode);
    std::fclose(f);
    return 0;
}

}  // namespace snv1
}  // namespace android
