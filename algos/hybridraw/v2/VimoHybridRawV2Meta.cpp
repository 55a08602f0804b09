// Second version's gathering of one frame into its HybridRawMetadata record.
#include <cmath>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "hybridraw/HybridRawCrop.h"
#include "hybridraw/HybridRawGather.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawTuning.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace android {

using namespace hybridraw;

namespace hybridraw2 {
int32_t gIsHR2Dol = 0;
int32_t gInputEV[kHybridRawMaxFrames] = {};
int32_t gLscRows = 0;
int32_t gP010Width = 0;
int32_t gP010Height = 0;
}  // namespace hybridraw2

using namespace hybridraw2;

namespace {

constexpr int kBackgroundRows = 512;

float isoOf(const HybridRawMetadata& m) { return std::trunc(m.sensorGain * m.ispGain * 100.0f); }

void shortExposure(HybridRawMetadata& m, const HybridRawDolExposureInfo& dol) {
    m.sensorGain = dol.shortSensorGain;
    m.ispGain = dol.shortIspGain;
    m.shutter = static_cast<float>(static_cast<double>(dol.shortExposureTime) / 1e6);
}

void longExposure(HybridRawMetadata& m, const HybridRawDolExposureInfo& dol) {
    m.sensorGain = dol.sensorGain;
    m.ispGain = dol.ispGain;
    m.EV = 0;
    m.shutter = static_cast<float>(static_cast<double>(dol.exposureTime) / 1e6);
}

void twoDolExposure(AlgoProcessData* data, camera_metadata* meta, int frameIndex, HybridRawMetadata& m) {
    if (gIsHR2Dol != 1) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "is not 2dol: %d", gIsHR2Dol);
        return;
    }
    const TagValue v = exactTag(data, meta, "com.tavro.DolExposureInfo", 1, sizeof(HybridRawDolExposureInfo));
    if (!v) return;
    HybridRawDolExposureInfo dol;
    std::memcpy(&dol, v.data, sizeof(dol));
    const bool odd = frameIndex % 2 != 0;
    if (m.EV == 0) {
        if (odd) {
            shortExposure(m, dol);
            const float ev = -6.0f * std::log2(m.adrc_gain);
            m.EV = toInt32(ev);
            DIZ_LOGI(ALGO_HYBRIDRAW, "fAdrcGain %f, EVValue %f, rawInfo->i32EV[frameIndex] %d",
                     static_cast<double>(m.adrc_gain), static_cast<double>(ev), m.EV);
            m.adrc_gain = m.adrc_gain * std::exp2(static_cast<float>(m.EV) / 6.0f);
        } else {
            longExposure(m, dol);
            const double longer = static_cast<double>(dol.sensorGain) * dol.ispGain * static_cast<double>(dol.exposureTime);
            const double shorter =
                static_cast<double>(dol.shortSensorGain) * dol.shortIspGain * static_cast<double>(dol.shortExposureTime);
            const double ratio = longer / shorter;
            // Only a ratio that is a number: the short exposure may be empty.
            if (std::isfinite(ratio) && ratio > 0.0) m.adrc_gain = static_cast<float>(m.adrc_gain / ratio);
        }
    } else if (m.EV < 0) {
        if (odd && frameIndex > 0) {
            shortExposure(m, dol);
            m.EV = frameIndex < kHybridRawMaxFrames ? gInputEV[frameIndex] : 0;
        } else {
            longExposure(m, dol);
        }
        m.adrc_gain = 1.0f;
    }
    m.ISO = isoOf(m);
}

void readFaces(AlgoProcessData* data, camera_metadata* meta, uint32_t refW, uint32_t refH, HybridRawMetadata& m) {
    HybridRawFaceInfo& f = m.faceInfo;
    const TagValue hal = vendorTag(data, meta, "com.tavro.diz.capture.HalInputFaceROI");
    DIZ_LOGI(ALGO_HYBRIDRAW, "com.tavro.diz.capture.HalInputFaceROI %p %d ", static_cast<const void*>(hal.data),
             static_cast<int>(hal.count));
    if (readFaceBlock(data, meta, "com.tavro.diz.capture.HalInputFaceROI", &gFaceBlock)) {
        f.face_cnt = gFaceBlock.faceNum > static_cast<uint32_t>(kHybridRawMaxFaces) ? kHybridRawMaxFaces
                                                                                     : static_cast<int32_t>(gFaceBlock.faceNum);
        f.rotation = gFaceBlock.orientation;
        for (int32_t i = 0; i < f.face_cnt; ++i) {
            const PlatformFaceROIInfo::Face& face = gFaceBlock.captureFaces[i];
            int32_t* r = f.faceRect[i];
            r[0] = static_cast<int32_t>(face.left);
            r[1] = static_cast<int32_t>(face.top);
            r[2] = static_cast<int32_t>(face.left + face.width);
            r[3] = static_cast<int32_t>(face.top + face.height);
            DIZ_LOGI(ALGO_HYBRIDRAW,
                     "faceInfo.resultROI[%d].faceRect.left=%d top=%d right=%d bottom=%d fdDimensionW=%d fdDimensionH=%d "
                     "oritation=%d",
                     i, r[0], r[1], r[2], r[3], gFaceBlock.fdDimensionW, gFaceBlock.fdDimensionH, f.rotation);
        }
        return;
    }
    DIZ_LOGE(ALGO_HYBRIDRAW, "get meta 'capture.HalInputFaceROI' fail");
    std::memset(&gFaceBlock, 0, sizeof(gFaceBlock));
    const TagValue platform = vendorTag(data, meta, "com.tavro.PlatformFaceROIInfoDIZ");
    DIZ_LOGI(ALGO_HYBRIDRAW, "face info %p %lu ", static_cast<const void*>(platform.data),
             static_cast<unsigned long>(platform.count));
    if (!readFaceBlock(data, meta, "com.tavro.PlatformFaceROIInfoDIZ", &gFaceBlock)) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.PlatformFaceROIInfoDIZ is null");
        return;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "face_num _%d", static_cast<int>(gFaceBlock.faceNum));
    f.face_cnt = scaledFaces(gFaceBlock, refW, refH, f.faceRect, &f.rotation);
}

void readBackground(AlgoProcessData* data, camera_metadata* meta, HybridRawMetadata& m) {
    int32_t previewLux = 0;
    readLuxIndex(data, meta, &previewLux, "previewLuxIndex ", "previewLuxIndex: ");
    size_t n = 0;
    const void* v = sensorJson("TURBO_HDR_RAW_BACKGROUND_INFO", &n);
    if (v == nullptr || data->capMode != 2 || gFaceBlock.faceNum == 0) return;
    float table[kBackgroundRows][3] = {};
    // Values past the 512 rows have no place.
    const size_t values = n < sizeof(table) / sizeof(float) ? n : sizeof(table) / sizeof(float);
    std::memcpy(table, v, values * sizeof(float));
    for (int i = 0; i < kBackgroundRows; ++i) {
        if (table[i][2] > static_cast<float>(previewLux)) {
            m.fBackgroundFixAE = table[i][1];
            m.bEnableBackgroundEV = toInt32(table[i][0]);
            DIZ_LOGI(ALGO_HYBRIDRAW, "arcBackGroundParam:previewLuxIndex:%d, fBackBroundFixAE:%f, index:%d", previewLux,
                     static_cast<double>(m.fBackgroundFixAE), i);
            return;
        }
    }
}

void readColorLux(AlgoProcessData* data, camera_metadata* meta, int frameIndex) {
    float lux = 0.0f;
    if (!firstValue(vendorTag(data, meta, "com.tavro.color.sensor.lux"), &lux)) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "get 'com.tavro.color.sensor.lux' is null");
        return;
    }
    // The array holds 20 entries.
    if (gProcessParams.colorLux != nullptr && frameIndex < kHybridRawMaxFrames) {
        gProcessParams.colorLux[frameIndex] = lux;
        DIZ_LOGI(ALGO_HYBRIDRAW, "color lux index:%d, value:%f", frameIndex, static_cast<double>(lux));
    }
}

}  // namespace

int hybridRawGetMetadataV2(AlgoProcessData* data, int frameIndex, HybridRawMetadata* record) {
    if (data == nullptr || record == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam :%p is nullptr, or mataData:%p is nullptr!", static_cast<void*>(data),
                 static_cast<void*>(record));
        return -1;
    }
    camera_metadata* meta = frameMeta(data, frameIndex);
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pMetadata:%p is nullptr!", static_cast<void*>(meta));
        return -1;
    }
    const int ref = refFrameClamped(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridraw ref frame index: %d", ref);
    uint32_t refW = 0;
    uint32_t refH = 0;
    inputSize(data, ref, &refW, &refH);

    HybridRawMetadata& m = *record;
    std::memset(&m, 0, sizeof(m));
    m.InputFrameIndex = frameIndex;
    float gains[4] = {};
    readColorGains(data, meta, gains);
    m.redGain = gains[0];
    m.blueGain = gains[3];
    readSensorGain(data, meta, &m.sensorGain);
    readIspGain(data, meta, &m.ispGain);
    m.ISO = isoOf(m);
    readShutter(meta, &m.shutter);
    int32_t compensation = 0;
    if (firstValue(standardTag(meta, ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION), &compensation))
        m.MetaEV = static_cast<int32_t>(std::lround(adjustEvValue(static_cast<float>(compensation))));
    else
        DIZ_LOGE(ALGO_HYBRIDRAW, "ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION is null");
    m.adrc_gain = readDrcGain(data, meta);
    readLuxIndex(data, meta, &m.luxIndex, "get LuxIndex: ");
    // The EV list holds 20 frames.
    m.EV = frameIndex < kHybridRawMaxFrames ? gInputEV[frameIndex] : 0;
    DIZ_LOGI(ALGO_HYBRIDRAW, "gIsHR2Dol: %d", gIsHR2Dol);
    twoDolExposure(data, meta, frameIndex, m);

    float evPlus = 0.0f;
    if (firstValue(vendorTag(data, meta, "com.qti.stats_control.hdr_EV_Plus"), &evPlus)) {
        m.darkBoostGain = std::exp2(adjustEvValue(evPlus) / 6.0f);
        DIZ_LOGI(ALGO_HYBRIDRAW, "get HDR EV_Plus: %f, darkBoostGain: %f", static_cast<double>(evPlus),
                 static_cast<double>(m.darkBoostGain));
    } else {
        m.darkBoostGain = 1.0f;
        DIZ_LOGI(ALGO_HYBRIDRAW, "get 'com.qti.stats_control.hdr_EV_Plus' is null !");
    }
    float ratio = 0.0f;
    if (firstValue(vendorTag(data, meta, "com.tavro.aec.faceLumaRatio"), &ratio)) {
        m.faceLightRatio = ratio < 0.0f ? 0.0f : ratio;
        DIZ_LOGI(ALGO_HYBRIDRAW, "get faceLumaRatio:%f ", static_cast<double>(m.faceLightRatio));
    } else {
        m.faceLightRatio = -1.0f;
    }
    if (firstValue(vendorTag(data, meta, "com.tavro.rawhdr.isp.irratio"), &m.IRRatio))
        DIZ_LOGI(ALGO_HYBRIDRAW, "get irratio %f", static_cast<double>(m.IRRatio));

    readCropInto(gSensorInfo.cropRect, data, frameIndex, true);

    readDynamicBlackLevel(meta, gSensorInfo.dynamicBlackLevel);
    readLensShading(meta, data->physicMeta[frameIndex], gSensorInfo.lscMap, &gSensorInfo.lscPointCount, &gLscRows);
    readFaces(data, meta, refW, refH, m);
    if (readToneAndOrientation(data, meta, m) != 0) return -1;
    readBackground(data, meta, m);
    readFaceCurves(data, meta, gSensorInfo);
    readBpsGamma(data, meta, m);
    readColorLux(data, meta, frameIndex);
    return 0;
}

}  // namespace android
