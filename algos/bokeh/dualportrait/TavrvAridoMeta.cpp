// Dual-portrait capture bokeh: the capture metadata of the copied base frame, its exposure and
// the faces of both cameras.
#include <algorithm>
#include <cstring>

#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "bokeh/diz5/bokeh/VimvAridoParalRecordLog.h"
#include "bokeh/dualportrait/TavrvAridoFrameMeta.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "dizcommon/DIZSaturate.h"

namespace android {
namespace tavrv {

namespace {

constexpr const char* kInputMetaTag = "com.tavro.InputMetadataBokehDIZ";
constexpr const char* kFocusTag = "com.tavro.af.focus.roi";
constexpr const char* kMtkFocusTag = "com.mediatek.3afeature.afroi";
constexpr const char* kHalFaceTag = "com.tavro.diz.capture.HalInputFaceROI";
constexpr const char* kPlatformFaceTag = "com.tavro.PlatformFaceROIInfoDIZ";
constexpr const char* kMultiObjectTag = "com.tavro.multiobjects.objectinfo";
constexpr int kDefaultOperationMode = 0x8011;
constexpr uint32_t kFocusBox = 100;
constexpr int kMaxFaces = 10;

// Byte offsets inside the face ROI record.
constexpr size_t kUnstabilizedAt = 12;
constexpr size_t kLandmarkAt = 492;
constexpr size_t kLandmarkStride = 1096;
constexpr size_t kResultAt = 11460;
constexpr size_t kValuesAt = 11748;
constexpr size_t kEntry = 24;

FrameMeta baseFrame(AlgoProcessData* data) {
    return {data, std::min(getMasterBaseFramIndex(data), AlgoProcessData::kMaxBuffers - 1)};
}

Tavrvarido* contextOf(AlgoProcessData* data) {
    BokehGlobalObject* obj = objectOf(data);
    return obj != nullptr ? obj->g_pTavrvArido : nullptr;
}

int param(AlgoProcessData* data, const char* key, int def) {
    return data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>(key, def) : def;
}

const char* pictureSizeTag(int mode) {
    switch (mode) {
        case 0x8011: return "com.tavro.bokeh.picture.size.1x";
        case 0x8010: return "com.tavro.bokeh.picture.size.2x";
        case 0x8030: return "com.tavro.bokeh.picture.size.2xizoom";
        case 0x8031: return "com.tavro.bokeh.picture.size.6x";
        default: return nullptr;
    }
}

void correctPictureSize(AlgoProcessData* data, BokehMetaData* meta, bool crop12m) {
    CameraMetadataDIZ* cams = meta->inputMeta.cameraMetadata;
    if (cams[0].ifeAppliedCrop.width != 0) {
        DIZ_LOGI(ALGO_BOKEH, "inputMetaData.cameraMetadata[0].ifeAppliedCrop.width :%d", cams[0].ifeAppliedCrop.width);
        return;
    }
    size_t count = 0;
    auto* size = static_cast<const int32_t*>(bokehGetMetaData(data, "com.tavro.bokeh.picture.size", &count));
    if (size == nullptr) {
        const char* tag = pictureSizeTag(param(data, "operation_mode", kDefaultOperationMode));
        if (tag != nullptr) {
            DIZ_LOGI(ALGO_BOKEH, "com.tavro.bokeh.picture.size no data, use meta %s", tag);
            size = static_cast<const int32_t*>(bokehGetMetaData(data, tag, &count));
        }
    }
    if (size == nullptr || count < 4) return;
    CameraMetadataDIZ& master = cams[meta->masterIndex];
    CameraMetadataDIZ& slave = cams[meta->slaveIndex];
    master.ifeAppliedCrop.width = size[0];
    master.ifeAppliedCrop.height = size[1];
    slave.ifeAppliedCrop.width = size[2];
    slave.ifeAppliedCrop.height = size[3];
    const auto twice = [crop12m](int32_t v) { return crop12m ? dizcommon::saturatedInt32(2.0 * v) : v; };
    master.fovRectIFE.width = twice(cams[0].ifeAppliedCrop.width);
    master.fovRectIFE.height = twice(cams[0].ifeAppliedCrop.height);
    slave.fovRectIFE.width = cams[1].ifeAppliedCrop.width;
    slave.fovRectIFE.height = cams[1].ifeAppliedCrop.height;
}

// The first slot of type 1: its buffer's size, 0 x 0 without one.
void frameSize(AlgoProcessData* data, uint32_t* w, uint32_t* h) {
    *w = *h = 0;
    for (int i = 0; i < AlgoProcessData::kMaxBuffers; ++i) {
        if (data->dizInputBuff[i].role != 1) continue;
        DizBufferDesc desc;
        if (data->dizInputBuff[i].imageBuffer != nullptr && camDizBufferDesc(data->dizInputBuff[i].imageBuffer, &desc) == 0) {
            *w = desc.width;
            *h = desc.height;
        }
        return;
    }
}

void logRegion(const QFocusRoiInfo& roi) {
    QFocusRoiInfo copy = roi;
    bokehDumpQFocusRoiInfoParal(&copy);
}

int readFocusRegion(AlgoProcessData* data, const FrameMeta& frame, BokehMetaData* meta) {
    size_t count = 0, bytes = 0;
    const void* roi = frame.find(kFocusTag, &count, &bytes);
    if (roi != nullptr && count == 6 && bytes >= sizeof(meta->focusRoi)) {
        std::memcpy(&meta->focusRoi, roi, sizeof(meta->focusRoi));
        logRegion(meta->focusRoi);
        return 0;
    }
    DIZ_LOGI(ALGO_BOKEH, "get meta data [%s] entryCount:%zu fail", kFocusTag, count);
    if (roi != nullptr) return 0;
    if (data->capMode == DIZ_CAPMODE_FRONT_BOKEH) {
        uint32_t w = 0, h = 0;
        frameSize(data, &w, &h);
        meta->focusRoi.roiType = 0;
        // A side under the box (or no frame) starts it at 0 rather than wrapping.
        auto low = [](uint32_t v) { return static_cast<int32_t>(v >= kFocusBox ? (v - kFocusBox) / 2 : 0); };
        meta->focusRoi.region = {low(w), low(h), static_cast<int32_t>((w + kFocusBox) / 2),
                                 static_cast<int32_t>((h + kFocusBox) / 2), 0};
        logRegion(meta->focusRoi);
        return 0;
    }
    size_t mtkCount = 0;
    auto* mtk = static_cast<const int32_t*>(frame.find(kMtkFocusTag, &mtkCount, &bytes));
    if (mtk == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "get meta data [%s] entryCount:%zu fail", kMtkFocusTag, mtkCount);
        return -1;
    }
    meta->focusRoi.roiType = 0;
    // Values 2 to 5; a shorter tag leaves the missing corners at 0.
    int32_t corners[4] = {};
    for (size_t i = 0; i < 4 && (i + 3) * sizeof(int32_t) <= bytes; ++i) corners[i] = mtk[i + 2];
    meta->focusRoi.region = {corners[0], corners[1], corners[2], corners[3], 0};
    DIZ_LOGI(ALGO_BOKEH, "MTK replace af roi info: (%d, %d, %d, %d)", corners[0], corners[1], corners[2], corners[3]);
    return 0;
}

void scaleFocusRegion(const FrameMeta& frame, BokehMetaData* meta) {
    int32_t dimension[2] = {4096, 3072};
    size_t bytes = 0;
    if (auto* v = static_cast<const int32_t*>(frame.find("com.tavro.diz.sat.snapshot.frameDimension", nullptr, &bytes));
        v != nullptr && bytes >= sizeof(dimension)) {
        dimension[0] = v[0];
        dimension[1] = v[1];
    }
    DIZ_LOGI(ALGO_BOKEH, "frameDimension (%d, %d)", dimension[0], dimension[1]);
    int32_t crop[2] = {8192, 6144};
    if (auto* v = static_cast<const int32_t*>(frame.find("org.quic.camera2.ref.cropsize.RefCropSize", nullptr, &bytes));
        v != nullptr && bytes >= sizeof(crop)) {
        crop[0] = v[0];
        crop[1] = v[1];
    } else {
        DIZ_LOGE(LOGIC, "qcom crop extras not found");
    }
    if (getPlatform() != 1) return;
    const float widthRatio = crop[0] != 0 ? static_cast<float>(dimension[0]) / static_cast<float>(crop[0]) : 0.0f;
    const float heightRatio = crop[1] != 0 ? static_cast<float>(dimension[1]) / static_cast<float>(crop[1]) : 0.0f;
    WeightedRegion& r = meta->focusRoi.region;
    r.xmin = dizcommon::saturatedInt32(static_cast<double>(r.xmin * widthRatio));
    r.xmax = dizcommon::saturatedInt32(static_cast<double>(r.xmax * widthRatio));
    r.ymin = dizcommon::saturatedInt32(static_cast<double>(r.ymin * heightRatio));
    r.ymax = dizcommon::saturatedInt32(static_cast<double>(r.ymax * heightRatio));
    DIZ_LOGI(ALGO_BOKEH, "widthRatio:%f, heightRatio:%f, weightedRegion[xMin %d, yMin %d, xMax %d, yMax %d]",
             static_cast<double>(widthRatio), static_cast<double>(heightRatio), r.xmin, r.ymin, r.xmax, r.ymax);
}

bool copyName(const FrameMeta& frame, const char* tag, char (&out)[33]) {
    size_t bytes = 0;
    auto* text = static_cast<const char*>(frame.find(tag, nullptr, &bytes));
    std::memset(out, 0, sizeof(out));
    if (text == nullptr) return false;
    std::memcpy(out, text, std::min<size_t>(bytes, sizeof(out) - 1));
    return true;
}

void readCrop(const FrameMeta& frame, Tavrvarido* context) {
    size_t count = 0, bytes = 0;
    auto* v = static_cast<const int32_t*>(frame.find("com.tavro.bokeh.crop.size", &count, &bytes));
    int32_t rects[8] = {};
    float zoom = 0.0f;
    if (v != nullptr && count >= 9 && bytes >= 9 * sizeof(int32_t)) {
        std::memcpy(rects, v, sizeof(rects));
        std::memcpy(&zoom, v + 8, sizeof(zoom));
    } else {
        DIZ_LOGD(ALGO_RTB, "meta 'com.tavro.bokeh.crop.size' is null");
    }
    if (context == nullptr) return;
    initCropRegionParams(&context->param.masterZoomRatioParam, zoom, rects);
    initCropRegionParams(&context->param.slaveZoomRatioParam, zoom, rects + 4);
}

float gainOf(const FrameMeta& frame, const char* vendorTag, int tag, const char* missing) {
    float gain = 0.0f;
    if (vendorTag != nullptr && frame.vendor(vendorTag, &gain)) return gain;
    int32_t sensitivity = 0;
    if (frame.standard(tag, &sensitivity)) return static_cast<float>(sensitivity) / 100.0f;
    DIZ_LOGE(ALGO_BOKEH, "%s", missing);
    return 0.0f;
}

int32_t isoOf(float sensorGain, float ispGain) {
    return dizcommon::saturatedInt32(static_cast<double>(sensorGain * ispGain * 100.0f));
}

}  // namespace

void initCropRegionParams(zoom_ratio_t* zoom, float ratio, const int32_t rect[4]) {
    if (zoom == nullptr) return;
    zoom->realZoomRatio = ratio;
    std::memcpy(zoom->crop, rect, sizeof(zoom->crop));
    const float aspect = rect[3] != 0 ? static_cast<float>(rect[2]) / static_cast<float>(rect[3]) : 0.0f;
    DIZ_LOGI(ALGO_BOKEH, "CropInfot: [%d, %d, %d, %d], zoomRatio :%f, ratio:%f", rect[0], rect[1], rect[2], rect[3],
             static_cast<double>(ratio), static_cast<double>(aspect));
}

void updBokehMetaData(AlgoProcessData* data, BokehMetaData* meta) {
    const int ref = param(data, "ref_frame_index", -1);
    const int depthBase = param(data, "depth_base_frame_index", -1);
    const FrameMeta frame = baseFrame(data);
    if (data->logicMeta[frame.frame] == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "pMetaInfo: %p, meta is NULL", static_cast<void*>(data->logicMeta[frame.frame]));
        return;
    }
    int64_t exposure = 0;
    const float shutter = frame.standard(ANDROID_SENSOR_EXPOSURE_TIME, &exposure)
                              ? static_cast<float>(static_cast<double>(exposure) / 1e6)
                              : 0.0f;
    float sensorGain = 0.0f;
    if (frame.vendor("com.tavro.rawhdr.sensor.gain", &sensorGain)) {
        DIZ_LOGI(ALGO_BOKEH, "get sensor gain: %f", static_cast<double>(sensorGain));
    } else {
        sensorGain = gainOf(frame, nullptr, ANDROID_SENSOR_SENSITIVITY,
                            "getRawInfoMetaData  ANDROID_SENSOR_SENSITIVITY null");
    }
    const float ispGain = gainOf(frame, "com.tavro.rawhdr.isp.digital.gain", ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST,
                                 "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST and com.tavro.rawhdr.isp.digital.gain is null");
    meta->shutter = shutter;
    meta->iso = meta->shortIso = isoOf(sensorGain, ispGain);
    size_t bytes = 0;
    const void* dol = frame.find("com.tavro.DolExposureInfo", nullptr, &bytes);
    if (ref != depthBase && dol != nullptr && bytes >= 6 * sizeof(float) + 3 * sizeof(uint64_t)) {
        float gains[6];
        uint64_t times[3];
        std::memcpy(gains, dol, sizeof(gains));
        std::memcpy(times, static_cast<const uint8_t*>(dol) + sizeof(gains), sizeof(times));
        const int e = depthBase % 2 == 0 ? 0 : 2;
        (depthBase % 2 == 0 ? meta->iso : meta->shortIso) = isoOf(gains[e], gains[3 + e]);
        meta->shutter = static_cast<float>(static_cast<double>(times[e]) / 1e6);
        DIZ_LOGI(ALGO_BOKEH, "depthBaseIndex:%d, sensorGain %f ispGain: %f, shutter: %f", depthBase,
                 static_cast<double>(gains[e]), static_cast<double>(gains[3 + e]), static_cast<double>(shutter));
    }
    DIZ_LOGI(ALGO_BOKEH, "shortISO %d, ISO %d, shutter:%f", meta->shortIso, meta->iso,
             static_cast<double>(meta->shutter));
}

int initBokehMetaData(AlgoProcessData* data, BokehMetaData* meta) {
    const FrameMeta frame = baseFrame(data);
    if (data->logicMeta[frame.frame] == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "pMetaInfo: %p, meta is NULL", static_cast<void*>(data->logicMeta[frame.frame]));
        return -1;
    }
    size_t count = 0, bytes = 0;
    const void* input = frame.find(kInputMetaTag, &count, &bytes);
    DIZ_LOGI(ALGO_BOKEH, "get meta data [%s] entryCount:%zu, sizeof(InputMetadataBokehDIZ) / sizeof(int8): %lu ",
             kInputMetaTag, count, static_cast<unsigned long>(sizeof(InputMetadataBokehDIZ)));
    if (input == nullptr || count != sizeof(InputMetadataBokehDIZ) || bytes != count) {
        DIZ_LOGE(ALGO_BOKEH, "get meta data [%s] entryCount:%zu fail", kInputMetaTag, count);
        return -1;
    }
    std::memcpy(&meta->inputMeta, input, sizeof(meta->inputMeta));
    const CameraMetadataDIZ& first = meta->inputMeta.cameraMetadata[0];
    meta->masterIndex = first.cameraId == first.masterCameraId ? 0 : 1;
    meta->slaveIndex = 1 - meta->masterIndex;

    const void* value = nullptr;
    size_t n = 0;
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.params.bokeh.tele.downsize", &value, &n, "") == 0 &&
        value != nullptr) {
        std::memcpy(meta->teleDownSize, value, std::min<size_t>(n, 2) * sizeof(int32_t));
    } else {
        DIZ_LOGI(ALGO_BOKEH, "get com.tavro.diz.params.bokeh.tele.downsize fail");
    }
    const bool crop12m = DIZJsonParser::getJsonMetadata("com.tavro.diz.sensor16m.crop12m", &value, &n, "") == 0 &&
                         value != nullptr && n > 0 && *static_cast<const int32_t*>(value) != 0;
    correctPictureSize(data, meta, crop12m);

    Tavrvarido* context = contextOf(data);
    if (context != nullptr && context->param.izoomSensorModeFlag == 0 && context->param.isIzoomMode != 0) {
        BokehRegion& fov = meta->inputMeta.cameraMetadata[meta->masterIndex].fovRectIFE;
        fov.width = static_cast<int32_t>(static_cast<uint32_t>(fov.width) >> 1);
        fov.height = static_cast<int32_t>(static_cast<uint32_t>(fov.height) >> 1);
        DIZ_LOGI(ALGO_BOKEH, "for 2x binning, modify fovRectIFE size");
    }
    bokehDumpQInputMetadataParal(&meta->inputMeta);

    const void* objects = frame.find(kMultiObjectTag, &count, &bytes);
    if (objects != nullptr && count >= sizeof(meta->multiObjects) && bytes >= sizeof(meta->multiObjects)) {
        std::memcpy(meta->multiObjects, objects, sizeof(meta->multiObjects));
        if (context != nullptr)
            convertMultiObjInfo(reinterpret_cast<CommonMultiObjects*>(meta->multiObjects), nullptr, data,
                                context->param.masterImageInfo.ispOutWidth, context->param.masterImageInfo.ispOutHeight);
    } else {
        DIZ_LOGE(ALGO_BOKEH, "get meta data [%s] entryCount:%zu fail", kMultiObjectTag, count);
    }
    if (readFocusRegion(data, frame, meta) != 0) return -1;
    scaleFocusRegion(frame, meta);

    if (frame.standard(ANDROID_JPEG_ORIENTATION, &meta->orientation)) {
        DIZ_LOGI(ALGO_BOKEH, "orientation: %d", meta->orientation);
    } else {
        DIZ_LOGE(ALGO_BOKEH, "get meta data ANDROID_JPEG_ORIENTATION fail");
    }
    if (copyName(frame, "com.tavro.SensorName", meta->sensorName)) {
        DIZ_LOGI(ALGO_BOKEH, "sensor name:%s", meta->sensorName);
    } else {
        DIZ_LOGE(ALGO_BOKEH, "get meta data [%s] fail", "com.tavro.SensorName");
    }
    if (copyName(frame, "com.tavro.ChromatixName", meta->chromatixName)) {
        DIZ_LOGI(ALGO_BOKEH, "chromatix name:%s", meta->chromatixName);
    } else {
        DIZ_LOGI(ALGO_BOKEH, "get meta data [%s] fail", "com.tavro.ChromatixName");
    }
    meta->aecLux = 0.0f;
    if (frame.vendor("com.qti.chi.statsaec.AecLux", &meta->aecLux)) {
        DIZ_LOGI(ALGO_BOKEH, "com.qti.chi.statsaec.AecLux is %f", static_cast<double>(meta->aecLux));
    } else {
        DIZ_LOGI(ALGO_BOKEH, "com.qti.chi.statsaec.AecLux is null");
    }
    readCrop(frame, context);
    updBokehMetaData(data, meta);
    DIZ_LOGI(ALGO_BOKEH, "X");
    return 0;
}

void initFaceROIInfo(AlgoProcessData* data, BokehMetaData* meta, image_metadata_t* master, image_metadata_t* slave,
                     FaceRoiInfo* faces) {
    const FrameMeta frame = baseFrame(data);
    Tavrvarido* context = contextOf(data);
    PlatformFaceROIInfo& rec = meta->faceRoi;
    const auto* raw = reinterpret_cast<const uint8_t*>(&rec);
    size_t count = 0, bytes = 0;
    const void* hal = frame.find(kHalFaceTag, &count, &bytes);
    const bool halPath = hal != nullptr && bytes == sizeof(PlatformFaceROIInfo);
    if (halPath) {
        std::memcpy(&rec, hal, sizeof(rec));
    } else {
        DIZ_LOGE(ALGO_BOKEH, "get meta com.tavro.diz.capture.HalInputFaceROI fail, entryCount:%zu", count);
        if (context == nullptr) return;
        const void* platform = frame.find(kPlatformFaceTag, &count, &bytes);
        if (platform != nullptr && bytes == sizeof(PlatformFaceROIInfo)) {
            std::memcpy(&rec, platform, sizeof(rec));
        } else {
            DIZ_LOGE(ALGO_BOKEH, "get meta com.tavro.PlatformFaceROIInfoDIZ fail, entryCount:%zu", count);
            std::memset(&rec, 0, sizeof(rec));
        }
        // Square every result rectangle about its centre (sides compared signed).
        for (int i = 0; i < PlatformFaceROIInfo::kFaceSlots; ++i) {
            PlatformFaceROIInfo::Face& f = rec.faces[i];
            const int64_t w = static_cast<int32_t>(f.width), h = static_cast<int32_t>(f.height);
            if (w > h) {
                f.left += static_cast<uint32_t>((w - h) / 2);  // the words wrap as the host's do
                f.width = f.height;
            } else {
                f.top += static_cast<uint32_t>((h - w) / 2);
                f.height = f.width;
            }
        }
    }
    const int n = static_cast<int>(std::min<uint32_t>(rec.faceNum, kMaxFaces));
    master->face_num = slave->face_num = faces->count = n;
    const zoom_ratio_t* masterZoom = context != nullptr ? &context->param.masterZoomRatioParam : nullptr;
    // A zero face-detection side scales by 0 rather than by an infinite ratio.
    const float sx = masterZoom != nullptr && rec.fdDimensionW != 0
                         ? static_cast<float>(masterZoom->crop[2]) / static_cast<float>(rec.fdDimensionW)
                         : 0.0f;
    const float sy = masterZoom != nullptr && rec.fdDimensionH != 0
                         ? static_cast<float>(masterZoom->crop[3]) / static_cast<float>(rec.fdDimensionH)
                         : 0.0f;
    for (int i = 0; i < n; ++i) {
        if (halPath) {
            const PlatformFaceROIInfo::Face& f = rec.captureFaces[i];
            const uint32_t rect[4] = {f.left, f.top, f.width, f.height};
            for (int k = 0; k < 4; ++k) master->faceRect[i][k] = static_cast<int32_t>(rect[k]);
        } else {
            const PlatformFaceROIInfo::Face& f = rec.faces[i];
            const int32_t rect[4] = {static_cast<int32_t>(f.left), static_cast<int32_t>(f.top),
                                     static_cast<int32_t>(f.width), static_cast<int32_t>(f.height)};
            const float scale[4] = {sx, sy, sx, sy};
            for (int k = 0; k < 4; ++k) master->faceRect[i][k] = dizcommon::saturatedInt32(static_cast<double>(rect[k] * scale[k]));
        }
        master->faceAngle[i] = rec.orientation;
    }

    faces->previewScaleRatioW = rec.previewScaleRatioW;
    faces->previewScaleRatioH = rec.previewScaleRatioH;
    faces->fdDimensionW = rec.fdDimensionW;
    faces->fdDimensionH = rec.fdDimensionH;
    faces->angle = rec.orientation;
    for (int i = 0; i < n; ++i) {
        std::memcpy(faces->unstabilized[i], raw + kUnstabilizedAt + kEntry * i, kEntry);
        std::memcpy(faces->result[i], raw + kResultAt + kEntry * i, kEntry);
        for (int a = 0; a < 4; ++a)
            std::memcpy(&faces->values[a][i], raw + kValuesAt + 40 * a + 4 * i, sizeof(int32_t));
        faces->yaw[i] = rec.yaw[i];
        faces->roll[i] = rec.roll[i];
        faces->pitch[i] = rec.pitch[i];
        std::memcpy(faces->landmarks[i].first, raw + kLandmarkAt + kLandmarkStride * i, 548);
        std::memcpy(faces->landmarks[i].second, raw + kLandmarkAt + 548 + kLandmarkStride * i, 548);
    }

    if (context == nullptr) return;
    const int32_t* c1 = context->param.masterZoomRatioParam.crop;
    const int32_t* c2 = context->param.slaveZoomRatioParam.crop;
    for (int i = 0; i < n; ++i) {
        if (c1[2] == 0 || c1[3] == 0) break;
        const int32_t* m = master->faceRect[i];
        const int64_t cw[2] = {c2[2], c1[2]}, ch[2] = {c2[3], c1[3]};
        const int64_t* across[4] = {cw, ch, cw, ch};
        for (int k = 0; k < 4; ++k)
            slave->faceRect[i][k] = static_cast<int32_t>(std::clamp<int64_t>(m[k] * across[k][0] / across[k][1],
                                                                              INT32_MIN, INT32_MAX));
        slave->faceAngle[i] = master->faceAngle[i];
        DIZ_LOGD(ALGO_BOKEH, "bokeh master face[%d] --> angle:%d, rect:[%d, %d, %d, %d]", i, master->faceAngle[i], m[0],
                 m[1], m[2], m[3]);
        DIZ_LOGD(ALGO_BOKEH, "bokeh slave face[%d] --> angle:%d, rect:[%d, %d, %d, %d]", i, slave->faceAngle[i],
                 slave->faceRect[i][0], slave->faceRect[i][1], slave->faceRect[i][2], slave->faceRect[i][3]);
    }
}

}  // namespace tavrv
}  // namespace android
