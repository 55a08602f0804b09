// The turbo moon raw information record: the burst's EV0 values and each frame's gains, lux,
// exposure compensation and time, black level (dynamic or by ISO) and lens-shading tables.
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "dizcommon/DIZSaturate.h"
#include "turbomoon/TurboMoonInputs.h"

namespace android {
namespace tmoon {

namespace {

bool narrowCode(int32_t code) { return code >= 3337 && code <= 3340; }

// The nearest integer of an adjusted EV, halves away from zero, held to the int32 range.
int32_t nearestEv(float ev) { return dizcommon::saturatedInt32(std::round(static_cast<double>(ev))); }

void dynamicOrFixedBlack(AlgoProcessData* data, RawInfo* raw, int frameIndex, const HdrMetaSource& m) {
    State& s = state();
    if (s.dynamicObEnable == 1) {
        size_t count = 0;
        if (tfusion::readDynamicBlackLevel(m.meta, s.dynamicBlack, &count)) {
            DIZ_LOGI(ALGO_TURBO_MOON, "dynamicBlackLevel is %f, %f, %f, %f, count is %d, gDynamicObEnable is %d",
                     static_cast<double>(s.dynamicBlack[0]), static_cast<double>(s.dynamicBlack[1]),
                     static_cast<double>(s.dynamicBlack[2]), static_cast<double>(s.dynamicBlack[3]),
                     static_cast<int>(count), s.dynamicObEnable);
        } else {
            // Off for the remaining frames of the capture.
            s.dynamicObEnable = 0;
            DIZ_LOGI(ALGO_TURBO_MOON, "get android.sensor.dynamicBlackLevel error");
        }
    } else {
        s.dynamicObEnable = 0;
        DIZ_LOGI(ALGO_TURBO_MOON, "ob is fixed by json");
    }
    if (s.dynamicObEnable == 1) {
        for (int k = 0; k < 4; ++k) raw->i32BlackLevel[k] = dizcommon::saturatedInt32(s.dynamicBlack[k] * 16.0);
        DIZ_LOGI(ALGO_TURBO_MOON, "DynamicOb get blacklevel: [%d %d %d %d]", raw->i32BlackLevel[0], raw->i32BlackLevel[1],
                 raw->i32BlackLevel[2], raw->i32BlackLevel[3]);
        const bool negative = frameIndex >= 0 && frameIndex < kMaxEngineFrames && s.param.MetaEV[frameIndex] < 0;
        if (s.evBlackLevelSupport == 0 || !negative) return;
    } else {
        for (int32_t& b : raw->i32BlackLevel) b = 1024;
    }
    getBlackLevelByIso(data, raw, frameIndex);
}

void lensShading(RawInfo* raw, const HdrMetaSource& m) {
    State& s = state();
    raw->bEnableLSC = s.pureRawLsc;
    if (s.pureRawLsc == 0) return;
    DIZ_LOGI(ALGO_TURBO_MOON, "bEnableLSC:%ld", static_cast<long>(raw->bEnableLSC));
    void* map = nullptr;
    size_t count = 0;
    if (m.meta == nullptr || DIZMetadata::getMetadata(m.meta, ANDROID_STATISTICS_LENS_SHADING_MAP, &map, &count) != 0 ||
        map == nullptr) {
        count = 0;
        map = nullptr;
    }
    DIZ_LOGI(ALGO_TURBO_MOON, "ANDROID_STATISTICS_LENS_SHADING_MAP count: %d", static_cast<int>(std::min<size_t>(count, INT32_MAX)));
    if (map == nullptr) return;
    if (count > 4 * static_cast<size_t>(tfusion::kShadingEntries))
        DIZ_LOGE(ALGO_TURBO_MOON, "ANDROID_STATISTICS_LENS_SHADING_MAP holds %zu values, %d used", count,
                 4 * tfusion::kShadingEntries);
    // The tables hold 1024 entries per channel: the lengths and rows say no more.
    const int length = tfusion::fillShading(static_cast<const float*>(map), count, raw->fLSCTable);
    for (int k = 0; k < 4; ++k) {
        raw->i32LSChannelLength[k] = length;
        DIZ_LOGI(ALGO_TURBO_MOON, "i32LSChannelLength[%d]:%d", k, length);
    }
    s.lscHeight = length / 17;
    if (length != 17 * s.lscHeight) DIZ_LOGE(ALGO_TURBO_MOON, "the length of each row is not integral multiple of column!");
}

}  // namespace

void getBlackLevelByIso(AlgoProcessData* data, RawInfo* raw, int frameIndex) {
    State& s = state();
    const HdrMetaSource m = metaSource(data, frameIndex);
    char sensor[128] = "imx766";
    if (hdrReadText(m, "com.tavro.SensorName", sensor, sizeof(sensor))) {
        DIZ_LOGI(ALGO_TURBO_MOON, "sensorNameConst = %s", sensor);
    } else {
        DIZ_LOGI(ALGO_TURBO_MOON, "get SensorName is null");
    }
    const tfusion::FrameValues v = tfusion::readFrameValues(m);
    const float sensorGain = v.hasSensorGain ? v.sensorGain : 1.0f;
    if (v.hasSensorGain) {
        DIZ_LOGI(ALGO_TURBO_MOON, "get sensor gain: %f", static_cast<double>(sensorGain));
    } else {
        DIZ_LOGE(ALGO_TURBO_MOON, "getRawInfoMetaData  ANDROID_SENSOR_SENSITIVITY null");
    }
    const float ispGain = v.hasIspGain ? v.ispGain : 1.0f;
    if (v.hasIspGain) {
        DIZ_LOGI(ALGO_TURBO_MOON, "get fISPGain: %f", static_cast<double>(ispGain));
    } else {
        DIZ_LOGE(ALGO_TURBO_MOON, "prepareInputInfo ISP digital gain is null, use default value");
    }
    const int32_t iso = dizcommon::saturatedInt32(sensorGain * ispGain * 100.0f);
    tfusion::staticBlackLevel(diztag::ALGO_TURBO_MOON, sensor, iso, narrowCode(s.param.srcFormat) ? 1024 : 256, s.obTable,
                              raw->i32BlackLevel);
}

void getRawInfoMetaData(AlgoProcessData* data, RawInfo* raw, int frameIndex) {
    State& s = state();
    const HdrMetaSource m = metaSource(data, frameIndex);
    const tfusion::FrameValues v = tfusion::readFrameValues(m);
    if (v.hasSensorGain) {
        raw->fSensorGain = v.sensorGain;
        DIZ_LOGI(ALGO_TURBO_MOON, "get sensor gain: %f", static_cast<double>(raw->fSensorGain));
    } else {
        DIZ_LOGE(ALGO_TURBO_MOON, "ANDROID_SENSOR_SENSITIVITY null");
    }
    if (v.hasIspGain) {
        raw->fISPGain = v.ispGain;
        if (v.ispFromBoost && data != nullptr && frameIndex == data->baseFrameIndex) s.refPostRawBoost = v.boost;
    } else {
        DIZ_LOGE(ALGO_TURBO_MOON, "prepareInputInfo ISP digital gain is null, use default value");
        raw->fISPGain = 1.0f;
    }
    if (v.hasIspGain) DIZ_LOGI(ALGO_TURBO_MOON, "get fISPGain: %f", static_cast<double>(raw->fISPGain));
    if (!v.luxFromVendor) DIZ_LOGI(ALGO_TURBO_MOON, "com.tavro.rawhdr.isp.luxindex is NULL");
    if (v.hasLux) {
        raw->i32LuxIndex = v.lux;
        DIZ_LOGI(ALGO_TURBO_MOON, "get LuxIndex: %d", raw->i32LuxIndex);
    } else {
        DIZ_LOGI(ALGO_TURBO_MOON, "com.qti.chi.statsaec.AecLux is NULL");
    }
    if (const void* p = m.standard(ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION)) {
        int32_t compensation = 0;
        std::memcpy(&compensation, p, sizeof(compensation));
        const int32_t ev = nearestEv(adjustEvValue(static_cast<float>(compensation)));
        // The engine's table holds the first 20 frames.
        if (frameIndex >= 0 && frameIndex < kMaxEngineFrames) s.param.MetaEV[frameIndex] = ev;
        DIZ_LOGD(ALGO_TURBO_MOON, "get meta EV[%d]: %d", frameIndex, ev);
    } else {
        DIZ_LOGI(ALGO_TURBO_MOON, "'ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION' is null");
    }
    if (v.hasShutter) {
        raw->fShutter = v.shutterMs;
        DIZ_LOGI(ALGO_TURBO_MOON, "get iShutter: %f", static_cast<double>(raw->fShutter));
    } else {
        DIZ_LOGI(ALGO_TURBO_MOON, "rawhdr.sensor.exposure.time is null");
    }
    dynamicOrFixedBlack(data, raw, frameIndex, m);
    lensShading(raw, m);
}

void getEv0RawInfoMetaData(AlgoProcessData* data) {
    State& s = state();
    RawInfo& raw = s.raw;
    const int last = std::min(std::max(s.param.inputNum, 1), AlgoProcessData::kMaxBuffers) - 1;
    const HdrMetaSource m = metaSource(data, last);
    raw.i32RawType = s.param.srcFormat;
    for (int k = 0; k < 4; ++k) {
        raw.i32BrightLevel[k] = narrowCode(s.param.srcFormat) ? 1023 : 4095;
        DIZ_LOGI(ALGO_TURBO_MOON, "get i32BrightLevel[%d]: %d", k, raw.i32BrightLevel[k]);
    }
    if (const void* gains = m.standard(ANDROID_COLOR_CORRECTION_GAINS, 4)) {
        float g[4];
        std::memcpy(g, gains, sizeof(g));
        tfusion::orderGains(s.param.srcFormat, g, raw.fWBGain);
        for (int k = 0; k < 4; ++k) DIZ_LOGI(ALGO_TURBO_MOON, "get EV 0 WBGain[%d]: %f", k, static_cast<double>(raw.fWBGain[k]));
    } else {
        DIZ_LOGE(ALGO_TURBO_MOON, "roiAdjustRatio is null");
    }
    raw.fADRCGain = 1.0f;
    DIZ_LOGI(ALGO_TURBO_MOON, "get EV 0 fADRCGain: %f", static_cast<double>(raw.fADRCGain));
    raw.i32ExpIndex = 100;
    float plus = 0;
    if (hdrReadFirst(m, "com.qti.stats_control.hdr_EV_Plus", plus)) {
        const double gain = std::exp2(static_cast<double>(adjustEvValue(plus)) / 6.0);
        raw.fDarkBoostGain = static_cast<float>(gain);
        DIZ_LOGI(ALGO_BLOCK, "get HDR EV_Plus: %f, darkBoostGain: %f", static_cast<double>(plus), gain);
    } else {
        raw.fDarkBoostGain = 1.0f;
        DIZ_LOGW(ALGO_TURBO_HDR, "get 'com.qti.stats_control.hdr_EV_Plus' is null !");
    }
}

}  // namespace tmoon
}  // namespace android
