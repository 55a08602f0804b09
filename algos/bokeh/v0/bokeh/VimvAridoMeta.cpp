// Reads the capture's bokeh metadata from the request's camera metadata.
#include "bokeh/v0/bokeh/VimvAridoMeta.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "bokeh/v0/bokeh/VimvAridoRecordLog.h"
#include "glue/DIZGlueCommon.h"

namespace android {

namespace {

constexpr const char* kInputMetaTag = "com.tavro.InputMetadataBokehDIZ";
constexpr const char* kFocusRoiTag = "com.tavro.af.focus.roi";
constexpr const char* kMtkRoiTag = "com.mediatek.3afeature.afroi";
constexpr const char* kFaceTag = "com.tavro.PlatformFaceROIInfoDIZ";
constexpr int kDefaultOperationMode = 0x8011;
constexpr int kBoxSize = 100;

camera_metadata* requestMeta(AlgoProcessData* request) { return request->logicMeta[0]; }

// The first int32 of a JSON value, 0 when absent; first byte for the switch keys.
int32_t jsonFirstInt(const char* key) {
    int32_t v = 0;
    return glue::jsonFirstInt(key, &v) ? v : 0;
}

bool jsonFirstByte(const char* key) {
    const void* value = nullptr;
    size_t count = 0;
    return DIZJsonParser::getJsonMetadata(key, &value, &count, "") == 0 && value != nullptr && count > 0 &&
           *static_cast<const uint8_t*>(value) != 0;
}

// Twice a host value, held within int32.
int32_t twice(int32_t v) {
    const int64_t d = static_cast<int64_t>(v) * 2;
    return static_cast<int32_t>(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
}

void doubleSize(BokehRegion& r) {
    r.width = twice(r.width);
    r.height = twice(r.height);
}

// ISO of the long gain, rounded; a gain past the int32 range is held to it, a NaN gives 100.
int32_t isoOfGain(float gain) {
    const double iso = static_cast<double>(gain * 100.0f) + 0.5;
    if (std::isnan(iso)) return 100;
    return static_cast<int32_t>(std::clamp(iso, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// The picture-size correction of the two camera records; generation 1 reads only the plain
// picture-size tag and not the field-of-view JSON switch.
void correctPictureSize(AlgoProcessData* request, BokehMetaData* meta, bool generation1) {
    const bool crop12m = jsonFirstInt("com.tavro.diz.sensor16m.crop12m") != 0;
    size_t count = 0;
    auto* size = static_cast<const int32_t*>(bokehGetMetaData(request, "com.tavro.bokeh.picture.size", &count));
    if (size == nullptr && !generation1) {
        const int mode = request->pParamsHolder != nullptr
                             ? request->pParamsHolder->get<int>("operation_mode", kDefaultOperationMode)
                             : kDefaultOperationMode;
        const char* variant = mode == 0x8011 ? "com.tavro.bokeh.picture.size.1x"
                              : mode == 0x8010 ? "com.tavro.bokeh.picture.size.2x"
                                               : nullptr;
        if (variant != nullptr) size = static_cast<const int32_t*>(bokehGetMetaData(request, variant, &count));
    }
    CameraMetadataDIZ& master = meta->inputMeta.cameraMetadata[meta->masterIndex];
    CameraMetadataDIZ& slave = meta->inputMeta.cameraMetadata[meta->slaveIndex];
    // Four values or nothing.
    if (size != nullptr && count >= 4 && (master.ifeAppliedCrop.width == 0 || master.ifeAppliedCrop.width != size[0])) {
        const int32_t old = master.ifeAppliedCrop.width;
        master.ifeAppliedCrop.width = size[0];
        master.ifeAppliedCrop.height = size[1];
        slave.ifeAppliedCrop.width = size[2];
        slave.ifeAppliedCrop.height = size[3];
        master.fovRectIFE.width = crop12m ? twice(size[0]) : size[0];
        master.fovRectIFE.height = crop12m ? twice(size[1]) : size[1];
        slave.fovRectIFE.width = size[2];
        slave.fovRectIFE.height = size[3];
        DIZ_LOGI(ALGO_BOKEH, "masterIFEAppliedCropWidth: %d -> %d", old, size[0]);
    }
    if (!generation1 && jsonFirstByte("com.tavro.diz.params.bokeh.updateFovRectIFE")) doubleSize(master.fovRectIFE);
    if (jsonFirstByte("com.tavro.diz.params.bokeh.izoom")) {
        const double zoom = request->pParamsHolder != nullptr ? request->pParamsHolder->get<double>("zoom_ratio", 1.0)
                                                              : 1.0;
        if (zoom >= 2.0) {
            doubleSize(master.fovRectIFE);
            DIZ_LOGI(ALGO_BOKEH, "IZoom case, modify fovRectIFE size");
        }
    }
}

// The 100-pixel box around the centre of the first frame of role 1, held inside the frame.
void frontCentreBox(AlgoProcessData* request, QFocusRoiInfo& roi) {
    uint32_t w = 0;
    uint32_t h = 0;
    for (int i = 0; i < request->frameNum && i < AlgoProcessData::kMaxBuffers; ++i) {
        if (request->dizInputBuff[i].role != 1) continue;
        DizBufferDesc desc;
        if (request->dizInputBuff[i].imageBuffer != nullptr &&
            camDizBufferDesc(request->dizInputBuff[i].imageBuffer, &desc) == 0) {
            w = desc.width;
            h = desc.height;
        }
        break;
    }
    auto low = [](uint32_t v) { return static_cast<int32_t>(v >= kBoxSize ? (v - kBoxSize) / 2 : 0); };
    roi.roiType = 0;
    roi.region.xmin = low(w);
    roi.region.ymin = low(h);
    roi.region.xmax = static_cast<int32_t>((w + kBoxSize) / 2);
    roi.region.ymax = static_cast<int32_t>((h + kBoxSize) / 2);
}

int readFocusRoi(AlgoProcessData* request, BokehMetaData* meta) {
    size_t count = 0;
    void* roi = bokehGetMetaData(request, kFocusRoiTag, &count);
    if (roi != nullptr && count == 6) {
        std::memcpy(&meta->focusRoi, roi, sizeof(meta->focusRoi));
        bokehDumpQFocusRoiInfo(&meta->focusRoi);
        return 0;
    }
    DIZ_LOGI(ALGO_BOKEH, "get meta data [%s] entryCount:%zu fail", kFocusRoiTag, count);
    if (request->capMode == DIZ_CAPMODE_FRONT_BOKEH) {
        frontCentreBox(request, meta->focusRoi);
        bokehDumpQFocusRoiInfo(&meta->focusRoi);
        return 0;
    }
    if (roi != nullptr) return 0;  // present with another count: no focus region
    size_t mtkCount = 0;
    auto* mtk = static_cast<const int32_t*>(bokehGetMetaData(request, kMtkRoiTag, &mtkCount));
    if (mtk == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "get meta data [%s] entryCount:%zu fail", kMtkRoiTag, mtkCount);
        return -1;
    }
    meta->focusRoi.roiType = 0;
    if (mtkCount >= 6) meta->focusRoi.region = {mtk[2], mtk[3], mtk[4], mtk[5], 0};
    DIZ_LOGI(ALGO_BOKEH, "MTK replace af roi info: (%d, %d, %d, %d)", meta->focusRoi.region.xmin,
             meta->focusRoi.region.ymin, meta->focusRoi.region.xmax, meta->focusRoi.region.ymax);
    return 0;
}

void readFaces(AlgoProcessData* request, BokehMetaData* meta) {
    size_t count = 0;
    void* faces = bokehGetMetaData(request, kFaceTag, &count);
    if (faces == nullptr || count != sizeof(PlatformFaceROIInfo)) {
        DIZ_LOGE(ALGO_BOKEH, "get meta data [%s] entryCount:%zu fail", kFaceTag, count);
        std::memset(&meta->faceInfo, 0, sizeof(meta->faceInfo));
        return;
    }
    PlatformFaceROIInfo& f = meta->faceInfo;
    std::memcpy(&f, faces, sizeof(f));
    if (f.faceNum > static_cast<uint32_t>(PlatformFaceROIInfo::kMaxFaces)) f.faceNum = PlatformFaceROIInfo::kMaxFaces;
    for (uint32_t i = 0; i < f.faceNum; ++i) {
        PlatformFaceROIInfo::Face& r = f.faces[i];
        if (r.width > r.height) {
            r.left += (r.width - r.height) / 2;
            r.width = r.height;
        } else {
            r.top += (r.height - r.width) / 2;
            r.height = r.width;
        }
    }
    bokehDumpPlatformFaceROIInfo(&f);
}

void readName(AlgoProcessData* request, const char* tag, char (&out)[33], const char* line, bool errorWhenAbsent) {
    size_t count = 0;
    auto* text = static_cast<const char*>(bokehGetMetaData(request, tag, &count));
    std::memset(out, 0, sizeof(out));
    if (text == nullptr) {
        if (errorWhenAbsent) {
            DIZ_LOGE(ALGO_BOKEH, "get meta data [%s] fail", tag);
        } else {
            DIZ_LOGI(ALGO_BOKEH, "get meta data [%s] fail", tag);
        }
        return;
    }
    std::memcpy(out, text, std::min<size_t>(count, sizeof(out) - 1));
    out[sizeof(out) - 1] = '\0';
    DIZ_LOGI(ALGO_BOKEH, "%s%s", line, out);
}

}  // namespace

void* bokehGetMetaData(AlgoProcessData* request, const char* name, size_t* count) {
    size_t n = 0;
    void* data = nullptr;
    if (request != nullptr && requestMeta(request) != nullptr && name != nullptr) {
        DIZMetadata::getMetadata(requestMeta(request), request->vendorTagMap, name, &data, &n);
    }
    if (count != nullptr) *count = data != nullptr ? n : 0;
    return data;
}

namespace {

int initMetaData(AlgoProcessData* request, BokehMetaData* meta, bool generation1) {
    if (request == nullptr || meta == nullptr) return -1;
    std::memset(static_cast<void*>(meta), 0, sizeof(*meta));
    DIZ_LOGI(ALGO_BOKEH, "E");
    size_t count = 0;
    void* input = bokehGetMetaData(request, kInputMetaTag, &count);
    DIZ_LOGI(ALGO_BOKEH, "get meta data [%s] entryCount:%zu, sizeof(InputMetadataBokehDIZ) / sizeof(int8): %lu ",
             kInputMetaTag, count, static_cast<unsigned long>(sizeof(InputMetadataBokehDIZ)));
    if (input == nullptr || count != sizeof(InputMetadataBokehDIZ)) {
        DIZ_LOGE(ALGO_BOKEH, "get meta data [%s] entryCount:%zu fail", kInputMetaTag, count);
        return -1;
    }
    DIZ_LOGI(ALGO_BOKEH, "vendorTagName:%s", kInputMetaTag);
    std::memcpy(&meta->inputMeta, input, sizeof(meta->inputMeta));
    const CameraMetadataDIZ& first = meta->inputMeta.cameraMetadata[0];
    meta->masterIndex = first.cameraId != first.masterCameraId ? 1 : 0;
    meta->slaveIndex = 1 - meta->masterIndex;
    correctPictureSize(request, meta, generation1);
    bokehDumpQInputMetadata(&meta->inputMeta);
    if (readFocusRoi(request, meta) != 0) return -1;
    readFaces(request, meta);

    void* orientation = nullptr;
    if (requestMeta(request) != nullptr &&
        DIZMetadata::getMetadata(requestMeta(request), ANDROID_JPEG_ORIENTATION, &orientation) == 0 &&
        orientation != nullptr) {
        std::memcpy(&meta->orientation, orientation, sizeof(int32_t));
        DIZ_LOGI(ALGO_BOKEH, "orientation: %d", meta->orientation);
    } else {
        DIZ_LOGE(ALGO_BOKEH, "get meta data ANDROID_JPEG_ORIENTATION fail");
    }
    readName(request, "com.tavro.SensorName", meta->sensorName, "sensor name:", true);
    readName(request, "com.tavro.ChromatixName", meta->chromatixName, "chromatix name:", false);

    constexpr const char* kGain = "com.qti.stats_control.aec_long_gain";
    if (auto* gain = static_cast<const float*>(bokehGetMetaData(request, kGain)); gain != nullptr) {
        meta->iso = isoOfGain(*gain);
        DIZ_LOGI(ALGO_BOKEH, "debug_bokeh_ISO:%d", meta->iso);
    } else {
        meta->iso = 100;
        DIZ_LOGE(ALGO_BOKEH, "debug_bokeh_ISO get meta data [%s] fail\n", kGain);
    }
    if (auto* lux = static_cast<const float*>(bokehGetMetaData(request, "com.qti.chi.statsaec.AecLux"));
        lux != nullptr) {
        meta->lux = *lux;
        DIZ_LOGI(ALGO_BOKEH, "com.qti.chi.statsaec.AecLux is %f", static_cast<double>(meta->lux));
    } else {
        DIZ_LOGI(ALGO_BOKEH, "com.qti.chi.statsaec.AecLux is null");
    }
    DIZ_LOGI(ALGO_BOKEH, "X");
    return 0;
}

}  // namespace

int bokehInitMetaData(AlgoProcessData* request, BokehMetaData* meta) { return initMetaData(request, meta, false); }
int bokehInitMetaDataV1(AlgoProcessData* request, BokehMetaData* meta) { return initMetaData(request, meta, true); }

}  // namespace android
