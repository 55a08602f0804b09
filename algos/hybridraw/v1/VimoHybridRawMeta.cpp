// First version's gathering into its capture values.
#include <cstring>

#include "DIZInterfaceLog.h"
#include "hybridraw/HybridRawCrop.h"
#include "hybridraw/HybridRawGather.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawTuning.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "system/camera_metadata_tags.h"

namespace android {

using namespace hybridraw;

namespace hybridraw1 {
int32_t gLscRows = 0;
PlatformFaceROIInfo gFaceBlock{};
}  // namespace hybridraw1

using hybridraw1::gSensorInfo;

namespace {

void readFaces(AlgoProcessData* data, camera_metadata* meta) {
    PlatformFaceROIInfo& block = hybridraw1::gFaceBlock;
    // Cleared before the read, so faces of an earlier capture cannot linger in the shared block.
    std::memset(&block, 0, sizeof(block));
    // This look-up only feeds the log line; the block itself is filled by readFaceBlock below.
    const TagValue v = vendorTag(data, meta, "com.tavro.PlatformFaceROIInfoDIZ");
    DIZ_LOGI(ALGO_HYBRIDRAW, "face info %p %d ", static_cast<const void*>(v.data), static_cast<int>(v.count));
    if (!readFaceBlock(data, meta, "com.tavro.PlatformFaceROIInfoDIZ", &block)) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.PlatformFaceROIInfoDIZ is null");
        return;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "face_num _%u", block.faceNum);
    uint32_t w = 0;
    uint32_t h = 0;
    // Faces are scaled to the size of input slot 0, the same size the process record gets as width
    // and height.
    inputSize(data, 0, &w, &h);
    gSensorInfo.faceCount = scaledFaces(block, w, h, gSensorInfo.faceRect, &gSensorInfo.rotation);
}

// Combines two sources. The frame's tag fills both axes with the same 256 values, then the JSON x
// points, when present, replace the x axis alone, so y keeps the frame's curve. The order matters:
// read the other way round, the tag would overwrite the JSON points.
void readGamma(AlgoProcessData* data, camera_metadata* meta) {
    const TagValue g = exactTag(data, meta, "com.tavro.gamma.info", 256, sizeof(int32_t));
    if (g) {
        for (size_t i = 0; i < 256; ++i) gSensorInfo.gammaX[i] = gSensorInfo.gammaY[i] = static_cast<float>(g.at<int32_t>(i));
        DIZ_LOGI(ALGO_HYBRIDRAW, "prepareParaInfo get gamma: %d", g.at<int32_t>(50));
    } else {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.gamma.info is null");
    }
    size_t n = 0;
    const void* x = sensorJson("HYBRIDRAW_SR_GAMMA_X", &n);
    if (x == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "TAG HYBRIDRAW_SR_GAMMA_X is null");
        return;
    }
    // The length is held to the table's 257 entries: the library reads that many.
    const size_t used = n < static_cast<size_t>(kHybridRawGammaEntries) ? n : kHybridRawGammaEntries;
    // Points beyond the JSON length become 0: 100 values leave entries 100 to 255 at 0 and a
    // length of 100. With 300 values the length is 257, though only 256 are copied here;
    // fillTables supplies the last point.
    for (size_t i = 0; i < 256; ++i) {
        float v = 0.0f;
        // The JSON words come as untyped memory; copying the bytes reads them as float without
        // alignment or aliasing trouble.
        if (i < used) std::memcpy(&v, static_cast<const uint8_t*>(x) + i * sizeof(float), sizeof(float));
        gSensorInfo.gammaX[i] = v;
    }
    gSensorInfo.gammaXLength = static_cast<int32_t>(used);
    DIZ_LOGI(ALGO_HYBRIDRAW, "TAG HYBRIDRAW_SR_GAMMA_X gammaTableLength :%d", gSensorInfo.gammaXLength);
}

void readGtmCurve(AlgoProcessData* data, camera_metadata* meta) {
    const TagValue g = exactTag(data, meta, "com.tavro.gtmcurve.info", 256, sizeof(uint32_t));
    if (!g) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.gtmcurve.info is null");
        return;
    }
    std::memcpy(gSensorInfo.gtmCurve, g.data, sizeof(gSensorInfo.gtmCurve));
    // In this scale 4096 means 1.0; fillTables divides the curve by the same number, so the two
    // have to change together.
    gSensorInfo.gtmCurveScale = 4096;
    DIZ_LOGI(ALGO_HYBRIDRAW, "prepareParaInfo get gtmcurve: %d", static_cast<int>(gSensorInfo.gtmCurve[50]));
}

// The static metadata's active array and the frame's crop region, logged; -1 without either
// the static metadata or its active array.
int checkStaticMetadata(AlgoProcessData* data, camera_metadata* meta) {
    if (data->staticMetadata == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "staticMetadata is NULL!!!");
        return -1;
    }
    const TagValue active = standardTag(data->staticMetadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE);
    // The array is four integers; a shorter one counts as missing, because the log below reads up
    // to index 3.
    if (active.countOf<int32_t>() < 4) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "GetMetaData 'android.sensor.info.activeArraySize' failed");
        return -1;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "rectify sensorArray(%d, %d, %d, %d)", active.at<int32_t>(0), active.at<int32_t>(1),
             active.at<int32_t>(2), active.at<int32_t>(3));
    // Read for the log only, so its absence is no failure; the rectangle a run uses comes from
    // readCropInto.
    const TagValue crop = standardTag(meta, ANDROID_SCALER_CROP_REGION);
    if (crop.countOf<int32_t>() >= 4)
        DIZ_LOGI(ALGO_HYBRIDRAW, "rectify crop region(%d, %d, %d, %d)", crop.at<int32_t>(0), crop.at<int32_t>(1),
                 crop.at<int32_t>(2), crop.at<int32_t>(3));
    else
        DIZ_LOGE(ALGO_HYBRIDRAW, "GetMetaData 'android.scaler.cropRegion' failed");
    return 0;
}

}  // namespace

// Each call overwrites the same capture values, so the caller must copy a frame's gains and
// exposure into its record block before gathering the next frame.
int hybridRawGetMetadata(AlgoProcessData* data, int frameIndex, int baseIndex) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is nullptr");
        return -1;
    }
    camera_metadata* meta = frameMeta(data, frameIndex);
    readColorGains(data, meta, gSensorInfo.colorGains);
    readSensorGain(data, meta, &gSensorInfo.sensorGain);
    readIspGain(data, meta, &gSensorInfo.ispGain);
    // Total gain in hundredths: a sensor gain of 2.0 and an ISP gain of 1.5 give 300, which
    // fillFrame uses as the frame's ISO.
    gSensorInfo.totalGain = toInt32(gSensorInfo.sensorGain * gSensorInfo.ispGain * 100.0f);
    readShutter(meta, &gSensorInfo.shutter);
    gSensorInfo.drcGain = readDrcGain(data, meta);
    readLuxIndex(data, meta, &gSensorInfo.luxIndex, "get LuxIndex: ");
    // The rectangle is complete only once the base frame has been gathered; with base 2 that is
    // the third call, so crop correction has to wait until the frame loop is over.
    if (frameIndex == baseIndex) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "crop base idx:%d crop meta data", baseIndex);
        readCropInto(gSensorInfo.cropRect, data, frameIndex, false);
    }
    if (frameIndex != 0) return 0;
    // Comes before readGamma because per-sensor JSON look-ups go by the current sensor name, which
    // this call sets.
    takeSensorName(data, meta, gSensorInfo.sensorName);
    readDynamicBlackLevel(meta, gSensorInfo.dynamicBlackLevel);
    readLensShading(meta, nullptr, gSensorInfo.lscMap, &gSensorInfo.lscPointCount, &hybridraw1::gLscRows);
    readFaces(data, meta);
    readGamma(data, meta);
    readGtmCurve(data, meta);
    if (!readCustomCcm(data, meta, gSensorInfo.CCM)) DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.custom.ccm.sync.result is null");
    if (readCct(data, meta, &gSensorInfo.CCT))
        DIZ_LOGI(ALGO_HYBRIDRAW, "get cct: %d", gSensorInfo.CCT);
    else
        DIZ_LOGE(ALGO_HYBRIDRAW, "get com.tavro.pf.colortemperature is null");
    gSensorInfo.deviceOrientation = readOrientation(meta);
    // Checked last, so a missing active array is reported only after the frame's other values have
    // been gathered.
    return checkStaticMetadata(data, meta);
}

}  // namespace android
