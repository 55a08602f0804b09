// The mask's working record: its geometry from the local-HDR record and the request, the face
// data, and the result written back (with the watermark band below the mask).
#include <algorithm>
#include <atomic>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "glue/DIZGlueCommon.h"
#include "maskrefine/MaskRefineMeta.h"
#include "maskrefine/VimoMaskRefine.h"

namespace android {

namespace maskrefine {

// The current frame is the one whose metadata describes the request (dehaze reads frameIndex).
camera_metadata* currentMeta(AlgoProcessData* data) {
    const int i = data->metaIndex;
    return i >= 0 && i < AlgoProcessData::kMaxBuffers ? data->logicMeta[i] : nullptr;
}

camera_metadata* firstMeta(AlgoProcessData* data) { return data->logicMeta[0]; }

MetaInts metaInts(AlgoProcessData* data, camera_metadata* meta, const char* name) {
    MetaInts out;
    void* v = nullptr;
    size_t n = 0;
    if (meta == nullptr || data->vendorTagMap == nullptr ||
        DIZMetadata::getMetadata(meta, data->vendorTagMap, name, &v, &n) != 0 || v == nullptr)
        return out;
    out.v = static_cast<const int32_t*>(v);
    out.n = n;
    return out;
}

bool isFront(AlgoProcessData* data) { return data->cameraId == 1; }

}  // namespace maskrefine

namespace {

using maskrefine::MetaInts;

constexpr int kCameraSlots = 6;
// Written by every request that brings the JSON list, read by others: one atomic word each.
std::atomic<int32_t> gHalfFinalImg[kCameraSlots] = {};

int32_t halfFinal(int camera) { return camera >= 0 && camera < kCameraSlots ? gHalfFinalImg[camera].load() : 0; }

void refreshHalfFinalImg() {
    const void* v = nullptr;
    size_t n = 0;
    if (DIZJsonParser::getJsonMetadata("com.tavro.localhdr.outsize.halfFinalImg", &v, &n, "") != 0 || n < 1 ||
        n > size_t(kCameraSlots))
        return;
    for (size_t i = 0; i < n; ++i) {
        int32_t value = 0;
        std::memcpy(&value, static_cast<const int32_t*>(v) + i, sizeof(value));
        gHalfFinalImg[i].store(value);
    }
}

}  // namespace

void resetHalfFinalImg() {
    for (auto& v : gHalfFinalImg) v.store(0);
}

int32_t halfFinalImgOf(int camera) { return halfFinal(camera); }

int getMaskBasicParams(AlgoProcessData* data, MaskInfo* info, DizBufferPlanes* maskPlanes) {
    LocalHDRData& h = *data->pLocalHDRMeta;
    info->left = info->top = 0;
    info->right = info->width = h.linearMaskWidth;
    info->bottom = info->height = h.linearMaskHeight;
    info->bitDepth = h.linearMaskBitDepth;
    info->outBitDepth = 8;
    info->downScale = 2;
    info->maskBuffer = maskPlanes->planes[0].data;
    info->stride = int32_t(maskPlanes->planes[0].rowStride) / (info->bitDepth > 8 ? 2 : 1);
    info->maskBytes = int64_t(maskPlanes->planes[0].rowStride) * maskPlanes->planes[0].scanline;
    info->rotation = h.rotation;
    info->mirror = h.mirror;
    // Every step walks width x height samples of the locked plane: a record naming more is held to it.
    const int rows = int(maskPlanes->planes[0].scanline);
    if (info->maskBuffer == nullptr || info->width > info->stride || info->height > rows || info->width < 0 ||
        info->height < 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "linear mask %dx%d does not fit its %dx%d buffer: held to it", info->width,
                 info->height, info->stride, rows);
        info->right = info->width = std::clamp(info->width, 0, info->stride);
        info->bottom = info->height = std::clamp(info->height, 0, rows);
    }
    MaskCropInputs in;
    int32_t adjust = 0;
    size_t count = 0;
    if (glue::jsonFirstIntCount("com.tavro.ipe.need.adjust.crop", &adjust, &count) && count == 1) in.adjustCrop = adjust;
    DizBufferDesc desc;
    desc.reset();
    if (data->dizInputBuff[0].imageBuffer != nullptr) camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &desc);
    uint32_t ow = glue::param<uint32_t>(data, "output_width", desc.width);
    uint32_t oh = glue::param<uint32_t>(data, "output_height", desc.height);
    if (ow == 0 || oh == 0) {
        ow = desc.width;
        oh = desc.height;
    }
    const uint32_t longSide = std::max(ow, oh), shortSide = std::min(ow, oh);
    if (info->mirror != 0 && (info->rotation == 90 || info->rotation == 270)) {
        info->mirror = 0;
        info->flip = 1;
    }
    if (h.skipRotate == 1) info->rotation = 0;
    in.cropWidth = glue::param<int>(data, "crop_width", 0);
    in.cropHeight = glue::param<int>(data, "crop_height", 0);
    if (in.cropWidth == 0 || in.cropHeight == 0) {
        in.cropWidth = info->width;
        in.cropHeight = info->height;
    }
    int32_t small = 0;
    const bool smallFront = glue::jsonFirstInt("com.tavro.diz.localhdr.smallfrontsize.support", &small) && small == 1;
    in.ratio = smallFront ? 2 : maskrefine::isFront(data) ? 1 : 2;
    refreshHalfFinalImg();
    in.qpanWatermark = glue::param<int>(data, "qpan_qswatermark_height", 0);
    const MetaInts qpan = maskrefine::metaInts(data, maskrefine::currentMeta(data), "com.tavro.tzx.CropInfo");
    const uint32_t ratio = uint32_t(in.ratio);
    if (qpan.has(4) && (data->capMode == 29 || data->capMode == 34)) {
        std::copy(qpan.v, qpan.v + 4, in.qpan);
        DIZ_LOGI(LOGIC, "Qpan cropInfo: left: %d, top: %d, width: %d, height: %d", in.qpan[0], in.qpan[1], in.qpan[2],
                 in.qpan[3]);
        info->outWidth = int32_t(uint32_t(in.qpan[2]) / ratio);
        info->outHeight = int32_t(uint32_t(in.qpan[3] - in.qpanWatermark) / ratio);
        if (info->rotation == 90 || info->rotation == 270) std::swap(info->outWidth, info->outHeight);
    } else if (halfFinal(data->physicCameraId) != 0 && data->capMode != 2 && data->capMode != 3) {
        info->outWidth = glue::param<int>(data, "original_output_width", 0) >> 1;
        info->outHeight = glue::param<int>(data, "original_output_height", 0) >> 1;
        DIZ_LOGI(LOGIC, "use config reset outWidth: %d, outHeight: %d", info->outWidth, info->outHeight);
    } else {
        info->outWidth = int32_t(longSide / ratio);
        info->outHeight = int32_t(shortSide / ratio);
        if (int64_t(info->outWidth) * info->outHeight > int64_t(maskPlanes->size)) {
            info->outWidth = in.cropWidth / in.ratio;
            info->outHeight = in.cropHeight / in.ratio;
        }
    }
    if (deriveMaskCrop(data, info, in) != 0) return 22;
    qpanWatermarkCrop(data, info, in);
    DIZ_LOGI(LOGIC, "qsWatermarkHeight:%d, linearMaskWidth: %d, linearMaskHeight: %d", in.qpanWatermark,
             h.linearMaskWidth, h.linearMaskHeight);
    info->right = std::min({info->right, h.linearMaskWidth, info->width});
    info->bottom = std::min({info->bottom, h.linearMaskHeight, info->height});
    // The crop reads inside the mask only: edges from the record's crop data are held to it.
    if (info->left < 0 || info->top < 0 || info->left > info->right || info->top > info->bottom) {
        DIZ_LOGE(ALGO_MASKREFINE, "crop (%d, %d, %d, %d) outside the %dx%d mask: held to it", info->left, info->top,
                 info->right, info->bottom, h.linearMaskWidth, h.linearMaskHeight);
        info->right = std::max(info->right, 0);
        info->bottom = std::max(info->bottom, 0);
        info->left = std::clamp(info->left, 0, info->right);
        info->top = std::clamp(info->top, 0, info->bottom);
    }
    info->rotation = h.rotation;
    DIZ_LOGI(ALGO_MASKREFINE,
             "Crop L/T:R/B-( %d/%d:%d/%d ) rotation/mir/fli:( %d/%d/%d) width/stride/height: %d/%d/%d outBitDepth:%d",
             info->left, info->top, info->right, info->bottom, info->rotation, info->mirror, info->flip, info->width,
             info->stride, info->height, h.linearMaskBitDepth);
    return 0;
}

void getMaskFaceParams(AlgoProcessData* data, MaskInfo* info) {
    void* face = nullptr;
    size_t n = 0;
    camera_metadata* meta = maskrefine::currentMeta(data);
    info->previewFaceNum = 0;
    if (meta != nullptr && data->vendorTagMap != nullptr &&
        DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.tavro.PlatformFaceROIInfoDIZ", &face, &n) == 0 &&
        face != nullptr && n >= 12 && n <= 12072) {
        std::memcpy(&info->previewFaceNum, static_cast<const uint8_t*>(face) + 8, sizeof(int32_t));
        DIZ_LOGI(ALGO_MASKREFINE, "FaceRectify previewFaceNum: %d", info->previewFaceNum);
    }
    const LocalHDRData& h = *data->pLocalHDRMeta;
    info->faceGrid = h.faceGrid;
    info->fdcMode = h.fdcMode;
    info->fdcPictureWidth = h.fdcPictureWidth;
    info->fdcPictureHeight = h.fdcPictureHeight;
    info->fdcCropSensor = h.fdcCropSensor;
    info->morphGrid = h.morphGrid;
    info->faceNum = float(h.morphFaceNum);
    info->gridCount = h.gridCount;
    DIZMemTrace::Native::free(info->workBuffer, dizBaseName(__FILE__), __LINE__);
    info->workBuffer = DIZMemTrace::Native::malloc(
        size_t(std::max(info->height, 0)) * size_t(std::max(info->stride, 0)) * 2, dizBaseName(__FILE__), __LINE__);
}

void putMaskParams(AlgoProcessData* data, MaskInfo* info, DizBufferPlanes* /*maskPlanes*/) {
    LocalHDRData& h = *data->pLocalHDRMeta;
    h.linearMaskBitDepth = info->outBitDepth;
    if (info->outWidth != 0 && info->outHeight != 0) {
        h.linearMaskWidth = info->outWidth;
        h.linearMaskHeight = info->outHeight;
    }
    const int makeup = glue::param<int>(data, "watermark_makeup_enable", 0);
    const int ow = glue::param<int>(data, "output_width", 0);
    const int oh = glue::param<int>(data, "output_height", 0);
    const int outputHeight = (info->rotation == 90 || info->rotation == 270) ? std::max(ow, oh) : std::min(ow, oh);
    if (makeup != 0 && glue::param<int>(data, "ai_master_watermark_enable", 0) == 0) {
        const int makeupHeight = glue::param<int>(data, "watermark_makeup_height", 0);
        int band = 0;
        if (data->capMode == 29 || data->capMode == 34)
            band = glue::param<int>(data, "qpan_qswatermark_height", 0) / 2;
        else if (outputHeight != 0)
            band = int(int64_t(info->outHeight) * (makeupHeight - outputHeight) / outputHeight);
        DIZ_LOGI(ALGO_LAO, "makeup enable: %d, makeupHeight: %d, watermarkHeight: %d, outputHeight:%d, rotation:%d",
                 makeup, makeupHeight, band, outputHeight, info->rotation);
        // The band stays inside the locked mask.
        const int64_t room = info->outWidth > 0 ? info->maskBytes / info->outWidth - info->outHeight : 0;
        if (band > room) {
            DIZ_LOGE(ALGO_MASKREFINE, "watermark band of %d rows cut to the %lld rows the mask holds", band,
                     static_cast<long long>(std::max<int64_t>(room, 0)));
            band = int(std::max<int64_t>(room, 0));
        }
        if (band >= 1 && info->maskBuffer != nullptr) {
            std::memset(static_cast<uint8_t*>(info->maskBuffer) + size_t(info->outHeight) * info->outWidth, 0,
                        size_t(band) * info->outWidth);
            h.linearMaskHeight = info->outHeight + band;
        }
    }
    DIZ_LOGI(ALGO_LAO, "BD/W/H: %d/%d/%d \n", h.linearMaskBitDepth, h.linearMaskWidth, h.linearMaskHeight);
}

}  // namespace android
