// Front night, third generation: the capture parameters, the EV0 ZSL rotation and the frames
// handed to the engine with their levels, lens-shading tables and parameter text.
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZSaturate.h"
#include "frontnight/FrontNightCommon.h"
#include "frontnight/v3/VimoFrontNightV3.h"
#include "glue/DIZGlueCommon.h"
#include "hdr/VimoHdrMeta.h"
#include "hdr/VimoHdrSupport.h"
#include "supernight/TurboFusionEngine.h"
#include "supernight/v1/VimoSuperNightV1.h"

namespace android {
namespace fnv3 {

namespace {

constexpr int32_t kEv0ZslFeature = 41;

using frontnight::frameMeta;

int32_t sensorInt(const char* key, const char* sensor, int32_t fallback, bool* found) {
    int32_t v = fallback;
    *found = hdrJsonFirstInt(key, sensor, v);
    return v;
}

void lscTables(const HdrMetaSource& m0, State& s, _tag_ARC_PSN_RawInfoV3& raw) {
    size_t n = 0;
    const void* p = m0.standard(ANDROID_STATISTICS_LENS_SHADING_MAP);
    if (p == nullptr) return;
    camera_metadata_ro_entry_t entry{};
    if (find_camera_metadata_ro_entry(m0.meta, ANDROID_STATISTICS_LENS_SHADING_MAP, &entry) == 0) n = entry.count;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "ANDROID_STATISTICS_LENS_SHADING_MAP count: %lu", static_cast<unsigned long>(n));
    // A map of more than 4 x 1024 values is cut to what the tables hold.
    const int length = static_cast<int>(std::min<size_t>(n / 4, kLscValues));
    if (n / 4 > static_cast<size_t>(kLscValues))
        DIZ_LOGE(ALGO_SUPER_NIGHT, "lens shading map of %lu values cut to %d per channel", static_cast<unsigned long>(n),
                 kLscValues);
    s.lscRows = length / kLscColumns;
    for (int c = 0; c < 4; ++c) {
        raw.i32LSChannelLength[c] = length;
        DIZ_LOGI(ALGO_SUPER_NIGHT, "i32LSChannelLength[%d]:%d", c, length);
    }
    if (length != s.lscRows * kLscColumns)
        DIZ_LOGE(ALGO_SUPER_NIGHT, "the length of each row is not integral multiple of column!");
    const auto* m = static_cast<const float*>(p);
    for (int j = 0; j < length; ++j)
        for (int c = 0; c < 4; ++c) raw.fLscTable[c][j] = m[4 * j + c];
}

void saveParametes(int frameIndex, const _tag_ARC_PSN_RawInfoV3& raw) {
    const State& s = state();
    const ParamsV3& g = s.params;
    char time[128] = {};
    getFormatTime(time, sizeof(time));
    char name[512];
    std::snprintf(name, sizeof(name), "%srawhdr/%s_%dx%d_PSN.txt", DIZDump::getDumpPath().c_str(), time, g.width,
                  g.height);
    frontnight::ParamText text(name);
    if (!text.open()) return;
    if (frameIndex == 0) text.header(s.lib != nullptr && s.lib->getVersion != nullptr ? s.lib->getVersion() : nullptr);
    text.gains(frameIndex, static_cast<int32_t>(raw.u32RawFormat), raw.fWBGain, raw.fSensorGain, raw.fISPGain,
               frameIndex < kEvs ? raw.i32EV[frameIndex] : 0);
    text.put("shutter:%f\nluxIndex:%d\nexpIndex:%d\n", double(raw.fShutter), raw.i32LuxIndex, raw.i32ExpIndex);
    for (int k = 0; k < 4; ++k) text.put("blackLevel[%d]:%d\n", k, raw.i32BlackLevel[k]);
    text.put("adrc_gain:%f\n", double(raw.fADRCGain));
    text.put("scene_mode:%d\ncamera_state:%d\ncamera_mode:%d\nraw_format:%d\n", g.sceneMode, g.cameraState, g.cameraMode,
             static_cast<int32_t>(raw.u32RawFormat));
    text.faces(s.faceInfo);
    if (frameIndex == g.frameNum - 1) text.lsc(raw.bEnableLSC, s.lscRows, raw.fLscTable);
}

}  // namespace

int32_t bayerCode(bool present, int32_t value) {
    if (!present) return 3337;
    const auto v = static_cast<uint32_t>(value);
    if (v == 6) return 3347;
    return v < 6 ? fnv1::bayerCode(true, value) : 3339;
}

void rotateEv0Zsl(AlgoProcessData* data) {
    const int n = std::min(data->frameNum, AlgoProcessData::kMaxBuffers);
    if (n < 2) return;
    const HdrMetaSource last = frameMeta(data, n - 1);
    if (last.meta == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "meta is NULL, return");
        return;
    }
    int32_t feature = 0;
    if (!hdrReadFirst(last, "com.tavro.diz.feature.type", feature) || feature != kEv0ZslFeature) return;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "swap buffers for ev0 zsl");
    int32_t evs[AlgoProcessData::kMaxBuffers] = {};
    if (data->pParamsHolder != nullptr) data->pParamsHolder->getArray<int>("input_ev_list:", evs, kEvs);
    const int32_t e = evs[n - 1];
    if (e < 0) return;
    int start = n - 1;
    while (start > 0 && evs[start - 1] >= 0 && evs[start - 1] == e) --start;
    if (start == 0) return;
    const int k = n - start;
    // Frames k to n - 1 move to the front, the first k after them.
    std::rotate(data->dizInputBuff, data->dizInputBuff + k, data->dizInputBuff + n);
    std::rotate(data->logicMeta, data->logicMeta + k, data->logicMeta + n);
    std::rotate(data->physicMeta, data->physicMeta + k, data->physicMeta + n);
    // The EVs move with their frames, so the engine and the backup rule see each frame's own.
    std::rotate(evs, evs + k, evs + n);
    std::string list = "[";
    for (int i = 0; i < std::min(n, kEvs); ++i) list += (i ? ", " : "") + std::to_string(evs[i]);
    list += "]";
    if (data->pParamsHolder != nullptr) data->pParamsHolder->setValue("input_ev_list:", list);
    DIZ_LOGI(ALGO_SUPER_NIGHT, "ev0 zsl: %d frames moved to the front, input_ev_list: %s", k, list.c_str());
}

bool gatherParams(AlgoProcessData* data) {
    State& s = state();
    const HdrMetaSource m0 = frameMeta(data, 0);
    if (m0.meta == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "meta is NULL, return");
        return false;
    }
    ParamsV3& g = s.params;
    g = ParamsV3{};
    frontnight::readRunSize(data, m0, &g.width, &g.height, &g.pitch, &g.cameraId, "ainight.snapshot.size is null");
    char sensor[128] = "s5kgh1";
    hdrReadText(m0, "com.tavro.SensorName", sensor, sizeof(sensor));
    frontnight::readSkelName(g.skelName, sizeof(g.skelName));
    int32_t keep = 0;
    if (hdrJsonFirstInt("com.tavro.diz.params.isneeddelete", "", keep)) {
        s.isNeedDelete = keep != 0 ? 1 : 0;
    } else {
        s.isNeedDelete = 0;
        DIZ_LOGE(ALGO_SUPER_NIGHT, "gIsNeedDelete not config");
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "gIsNeedDelete %d ", s.isNeedDelete);
    bool found = false;
    g.cameraMode = sensorInt("NIGHT_SCENE_CAMERA_MODE", sensor, 0, &found);
    if (!found) DIZ_LOGW(ALGO_SUPER_NIGHT, "sensor %s : camera mode not config !!!", sensor);
    s.pureRawLsc = sensorInt("NIGHT_AI_PURERAW_ENABLE_LSC", sensor, 0, &found);
    if (!found) DIZ_LOGW(ALGO_SUPER_NIGHT, "sensor %s : pureraw enable not config, use default set: disable", sensor);
    g.brightLevel = sensorInt("SENSOR_BRIGHT_LEVEL", sensor, s.pureRawLsc != 0 ? 4095 : 1023, &found);
    if (!found) DIZ_LOGW(ALGO_SUPER_NIGHT, "sensor %s : SENSOR_BRIGHT_LEVEL not config !!!", sensor);
    s.dynamicObEnable = sensorInt("SENSOR_BLACK_LEVEL_ISDYNAMIC", sensor, 1, &found);
    if (!found) DIZ_LOGI(ALGO_SUPER_NIGHT, "sensor %s : SENSOR_BLACK_LEVEL is DynamicObEnable From The HAL !!!", sensor);
    g.blackLevel = sensorInt("SENSOR_BLACK_LEVEL", sensor, s.pureRawLsc != 0 ? 256 : 64, &found);
    if (!found) DIZ_LOGW(ALGO_SUPER_NIGHT, "sensor %s : SENSOR_BLACK_LEVEL not config !!!", sensor);
    if (s.dynamicObEnable == 1) {
        camera_metadata_ro_entry_t entry{};
        if (find_camera_metadata_ro_entry(m0.meta, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, &entry) == 0 && entry.count == 4) {
            std::memcpy(s.dynamicBlack, entry.data.f, sizeof(s.dynamicBlack));
            DIZ_LOGI(ALGO_SUPER_NIGHT, "frontNight dynamicBlackLevel is %f, %f, %f, %f, count is %lu, gDynamicObEnable is %d",
                     double(s.dynamicBlack[0]), double(s.dynamicBlack[1]), double(s.dynamicBlack[2]),
                     double(s.dynamicBlack[3]), static_cast<unsigned long>(entry.count), s.dynamicObEnable);
        } else {
            s.dynamicObEnable = 0;
        }
    } else {
        s.dynamicObEnable = 0;
        DIZ_LOGI(ALGO_SUPER_NIGHT, "frontNight BlackLevel is fixed from jason");
    }
    int32_t bayer = 0;
    const bool present = hdrJsonFirstInt("NIGHT_SCENE_SENSOR_BAYER_PATTERN", sensor, bayer);
    if (!present) DIZ_LOGW(ALGO_SUPER_NIGHT, "sensor %s : bayer pattern not config !!!", sensor);
    g.srcFormat = bayerCode(present, bayer);
    DIZ_LOGI(ALGO_SUPER_NIGHT, "camera id : %d, camera mode : %d, src format : %d", g.cameraId, g.cameraMode,
             g.srcFormat);
    g.sceneMode = 3;
    g.frameNum = data->frameNum;
    g.cameraState = 2;
    DIZ_LOGI(ALGO_SUPER_NIGHT,
             "setGlobalInputParams, inputNum:%d, srcWidth:%d srcHeight:%d, cameraMode:%d, camera_state:%d sceneMode:%d",
             g.frameNum, g.width, g.height, g.cameraMode, g.cameraState, g.sceneMode);
    if (data->pParamsHolder != nullptr) data->pParamsHolder->getArray<int>("input_ev_list:", s.rawInfo.i32EV, kEvs);
    const int evCount = std::clamp(g.frameNum, 0, kEvs);
    const int maxEvIndex = frontnight::brightestEv(s.rawInfo.i32EV, evCount);
    const void* block = frameMeta(data, maxEvIndex).named("com.tavro.PlatformFaceROIInfoDIZ", sizeof(PlatformFaceROIInfo));
    supernight::releaseFaceRects(&s.faceInfo);
    if (block == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "com.tavro.PlatformFaceROIInfoDIZ is null");
    } else {
        uint32_t count = 0;
        std::memcpy(&count, static_cast<const uint8_t*>(block) + offsetof(PlatformFaceROIInfo, faceNum), sizeof(count));
        // A refused count leaves the run without faces, as a failed allocation does.
        if (count > 0 && !frontnight::faceArrayRefused(block))
            supernight::readFaceRects(diztag::ALGO_SUPER_NIGHT, "front night", block, g.width, g.height,
                                      PlatformFaceROIInfo::kFaceSlots, &s.faceInfo);
    }
    return true;
}

int handOver(AlgoProcessData* data, const supernight::LockedFrames& frames) {
    State& s = state();
    const ParamsV3& g = s.params;
    _tag_ARC_PSN_RawInfoV3& raw = s.rawInfo;
    const char* label = "ARC_PSN::prepare rawInfo & add one input";
    DIZ_LOGI(ALGO_SUPER_NIGHT, "%s start", label);
    const int64_t start = getPresentTime();
    const HdrMetaSource m0 = frameMeta(data, 0);
    const int count = std::min({g.frameNum, fnv1::kMaxFrames, static_cast<int>(frames.planes.size())});
    for (int i = 0; i < count; ++i) {
        if (i >= kEvs) DIZ_LOGW(ALGO_SUPER_NIGHT, "frame %d has no EV entry, EV 0", i);
        PSNImages& image = s.inputImages;
        tfusion::fillImage(image, g.cameraState, i, g.frameNum, g.srcFormat, g.width, g.height,
                           frames.planes[static_cast<size_t>(i)].planes[0].data, g.pitch, static_cast<float>(i < kEvs ? raw.i32EV[i] : 0),
                           camDizBufferGetFd(data->dizInputBuff[i].imageBuffer));
        raw.u32RawFormat = static_cast<uint32_t>(g.srcFormat);
        for (int k = 0; k < 4; ++k) {
            raw.i32BrightLevel[k] = g.brightLevel;
            raw.i32BlackLevel[k] = s.dynamicObEnable != 0 ? dizcommon::saturatedInt32(s.dynamicBlack[k]) : g.blackLevel;
        }
        raw.bEnableLSC = s.pureRawLsc;
        DIZ_LOGI(ALGO_SUPER_NIGHT, "bEnableLSC:%d", s.pureRawLsc);
        lscTables(m0, s, raw);
        snv1::readWbGains(m0, g.srcFormat, raw.fWBGain);
        const HdrMetaSource mi = frameMeta(data, i);
        frontnight::readFrameGains(mi, &raw.fSensorGain, &raw.fISPGain, &raw.i32LuxIndex);
        if (const void* p = mi.standard(ANDROID_SENSOR_EXPOSURE_TIME)) {
            int64_t ns = 0;
            std::memcpy(&ns, p, sizeof(ns));
            raw.fShutter = getPlatform() == 2 ? static_cast<float>(ns) : static_cast<float>(ns / 1000000);
        } else {
            DIZ_LOGI(ALGO_SUPER_NIGHT, "rawhdr.sensor.exposure.time is null");
        }
        raw.i32ExpIndex = 100;
        raw.fADRCGain = 1.0f;
        if (supernight::propertyInt("vendor.tavro.rawhdr.dump", 0) == 1) saveParametes(i, raw);
        const long ret = frontnight::addOneInput(s.lib->addOneInputInfo, s.hHandle, &raw, &image, i, getPresentTime);
        if (ret != 0) return static_cast<int>(ret);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "%s process_time %ld ms", label, static_cast<long>(getPresentTime() - start));
    return 0;
}

}  // namespace fnv3
}  // namespace android
