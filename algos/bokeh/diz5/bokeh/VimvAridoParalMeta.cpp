// Request metadata of the parallel bokeh: the input metadata blocks, picture sizes, focus,
// names, ISO, lux and crop of the base frame; the image records; faces and base frames.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DIZCodecs.h"
#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "bokeh/VimvAridoCapture.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/diz5/bokeh/VimvAridoParalRecordLog.h"

namespace android {
namespace paral {

namespace {

// Turns a request's metadata into the BokehMetaData that the bokeh works from, and fills image and
// face records. bokehInitMetaDataParal copies the input block and settles which camera block is
// the master before it derives crops, focus, names, ISO and lux, since the crop steps rely on that
// choice. Tags of one frame are looked up by name through bokehGetFrameMetaParal, which bounds the
// frame index. getFaceROI needs the crops and the orientation to be in place already. The sensor
// crop step also changes the geometry held by the current context, g_pBokeh.
constexpr const char* kInputMetaTag = "com.tavro.InputMetadataBokehDIZ";
constexpr const char* kFocusTag = "com.tavro.af.focus.roi";

// A float value as an int, saturated (0 for NaN).
int32_t toInt(double v) {
    // NaN is the one value that differs from itself. The clamp has to come before the cast,
    // because converting a double outside the int range is undefined: 3e9 becomes 2147483647.
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

int param(AlgoProcessData* r, const char* key, int def) {
    return r->pParamsHolder != nullptr ? r->pParamsHolder->get<int>(key, def) : def;
}

// The 1.5x and 3.7x tests come before the operation mode, so they win whatever mode the request
// carries. Null means that no tag fits; mode 32818 has one just when the caller allows the 4x
// izoom size.
const char* pictureSizeTag(AlgoProcessData* r, bool izoom4x) {
    if (DIZUtils::isRearBokeh_1_5X(r)) return "com.tavro.bokeh.picture.size.1_5x";
    if (DIZUtils::isRearBokeh_3_7X(r)) return "com.tavro.bokeh.picture.size.3_7x";
    switch (param(r, "operation_mode", 32785)) {
        case 32785: return "com.tavro.bokeh.picture.size.1x";
        case 32784: return "com.tavro.bokeh.picture.size.2x";
        case 32816: return "com.tavro.bokeh.picture.size.2xizoom";
        case 32818: return izoom4x ? "com.tavro.bokeh.picture.size.4xizoom" : nullptr;
        case 32817: return "com.tavro.bokeh.picture.size.6x";
        default: return nullptr;
    }
}

}  // namespace

void bokehPictureSizesParal(AlgoProcessData* r, BokehMetaData* meta, bool izoom4x) {
    // A width already present in block 0 came with the input metadata and is kept; the picture
    // size tags are a fallback for a block without one.
    if (meta->inputMetadata.cameraMetadata[0].ifeAppliedCrop.width != 0) return;
    const void* v = nullptr;
    size_t n = 0;
    const bool crop12m = DIZJsonParser::getJsonMetadata("com.tavro.diz.sensor16m.crop12m", &v, &n, "") == 0 &&
                         v != nullptr && *static_cast<const int32_t*>(v) != 0;
    // The general tag is tried first, and the tag for the zoom or mode is read just when it is
    // absent.
    const int32_t* size = static_cast<const int32_t*>(bokehGetMetaData(r, "com.tavro.bokeh.picture.size", &n));
    if (size == nullptr) {
        const char* tag = pictureSizeTag(r, izoom4x);
        if (tag == nullptr) return;
        DIZ_LOGI(ALGO_BOKEH, "com.tavro.bokeh.picture.size no data, use meta %s", tag);
        size = static_cast<const int32_t*>(bokehGetMetaData(r, tag, &n));
    }
    // Four ints are needed: master width and height, then slave width and height.
    if (size == nullptr || n < 4) return;
    CameraMetadataDIZ& master = meta->inputMetadata.cameraMetadata[meta->masterMetaIndex == 1 ? 1 : 0];
    CameraMetadataDIZ& slave = meta->inputMetadata.cameraMetadata[meta->slaveMetaIndex == 1 ? 1 : 0];
    master.ifeAppliedCrop.width = size[0];
    master.ifeAppliedCrop.height = size[1];
    slave.ifeAppliedCrop.width = size[2];
    slave.ifeAppliedCrop.height = size[3];
    const CameraMetadataDIZ& c0 = meta->inputMetadata.cameraMetadata[0];
    const CameraMetadataDIZ& c1 = meta->inputMetadata.cameraMetadata[1];
    // With crop12m on, the width and height taken from block 0 are doubled, so 2000x1500 gives
    // 4000x3000. The size taken from block 1 is used as it is.
    master.fovRectIFE.width = crop12m ? c0.ifeAppliedCrop.width * 2 : c0.ifeAppliedCrop.width;
    master.fovRectIFE.height = crop12m ? c0.ifeAppliedCrop.height * 2 : c0.ifeAppliedCrop.height;
    slave.fovRectIFE.width = c1.ifeAppliedCrop.width;
    slave.fovRectIFE.height = c1.ifeAppliedCrop.height;
}

// Must run after bokehPictureSizesParal, as it replaces the master crop found there. That happens
// just on platform 1, in the portrait 3x fallback and with both dimensions nonzero; otherwise the
// dimension is merely logged.
void bokehFrameDimensionParal(AlgoProcessData* r, int frame, BokehMetaData* meta) {
    size_t n = 0;
    const auto* dim = static_cast<const int32_t*>(
        bokehGetFrameMetaParal(r, frame, "com.tavro.diz.sat.snapshot.frameDimension", &n));
    if (dim == nullptr || n < 2) return;
    DIZ_LOGI(ALGO_BOKEH, "frameDimension (%d, %d)", dim[0], dim[1]);
    if (getPlatform() == 1 && dim[0] != 0 && dim[1] != 0 && isPortrait3xFallback(r->pParamsHolder))
        meta->inputMetadata.cameraMetadata[meta->masterMetaIndex == 1 ? 1 : 0].ifeAppliedCrop = {0, 0, dim[0], dim[1]};
}

// The 33 bytes are cleared first and at most 32 are copied, so the name ends in a zero even if the
// tag carries none: a 40-byte name is cut to 32. A missing tag leaves an empty name and gives
// false.
bool bokehCopyNameParal(AlgoProcessData* r, int frame, const char* tag, char (&out)[33]) {
    size_t n = 0;
    const auto* text = static_cast<const char*>(bokehGetFrameMetaParal(r, frame, tag, &n));
    std::memset(out, 0, sizeof(out));
    if (text == nullptr) return false;
    std::memcpy(out, text, std::min<size_t>(n, 32));
    return true;
}

namespace {

void updateSensorCropParams(AlgoProcessData* r, Vbokeh* ctx, const BokehCropInfo& crop, BokehCameraImageInfo& info) {
    // Just the crop width and height are replaced. Elements 0 and 1 keep the image size, which the
    // slave margin below is computed from.
    info.master[2] = crop.master[2];
    info.master[3] = crop.master[3];
    info.slave[2] = crop.slave[2];
    info.slave[3] = crop.slave[3];
    DIZ_LOGI(ALGO_BOKEH, "master cropRegion: [%d, %d, %d, %d], slave cropRegion: [%d, %d, %d, %d]", crop.master[0],
             crop.master[1], crop.master[2], crop.master[3], crop.slave[0], crop.slave[1], crop.slave[2], crop.slave[3]);
    const int b = param(r, "copied_base_frame_index", -1);
    APSRECT mainActive{};
    DIZCropUtils::getActiveArray(r, mainActive, b);
    BokehCaliCrop cali{};
    // The crop is moved into sensor coordinates by the origin of the active array, and elements 2
    // and 3 change from a size into the far corner. A crop of (100, 50) sized 2000x1500 in an
    // array starting at (8, 4) becomes 108, 54, 2108, 1554.
    cali.mainCrop[0] = static_cast<float>(static_cast<uint32_t>(crop.master[0]) + mainActive.left);
    cali.mainCrop[1] = static_cast<float>(static_cast<uint32_t>(crop.master[1]) + mainActive.top);
    cali.mainCrop[2] = cali.mainCrop[0] + static_cast<float>(crop.master[2]);
    cali.mainCrop[3] = cali.mainCrop[1] + static_cast<float>(crop.master[3]);
    DIZ_LOGI(ALGO_BOKEH, "recMainCaliCrop: [%f, %f, %f, %f]", static_cast<double>(cali.mainCrop[0]),
             static_cast<double>(cali.mainCrop[1]), static_cast<double>(cali.mainCrop[2]),
             static_cast<double>(cali.mainCrop[3]));
    // The slave crop is centred by the margin of the slave image round its active array.
    APSRECT subActive{};
    DIZCropUtils::getActiveArray(r, subActive, b + 1);
    // Half the difference between the image and the active array is the margin on one side: an
    // image 4000 wide over an array of 3900 adds 50, so a crop starting at 100 starts at 150.
    cali.subCrop[0] = static_cast<float>(static_cast<uint32_t>(crop.slave[0]) +
                                         (static_cast<uint32_t>(info.slave[0]) - subActive.width) / 2);
    cali.subCrop[1] = static_cast<float>(static_cast<uint32_t>(crop.slave[1]) +
                                         (static_cast<uint32_t>(info.slave[1]) - subActive.height) / 2);
    cali.subCrop[2] = cali.subCrop[0] + static_cast<float>(crop.slave[2]);
    cali.subCrop[3] = cali.subCrop[1] + static_cast<float>(crop.slave[3]);
    DIZ_LOGI(ALGO_BOKEH, "recSubCaliCrop: [%f, %f, %f, %f]", static_cast<double>(cali.subCrop[0]),
             static_cast<double>(cali.subCrop[1]), static_cast<double>(cali.subCrop[2]),
             static_cast<double>(cali.subCrop[3]));
    // The entry is optional, and the instance may not exist yet when the metadata is read. The
    // crop sizes written to info above stay in force either way, and configure hands them to the
    // library later.
    if (ctx->funcs.bokehSetGetExtraParam == nullptr || ctx->pAlgoHandle == nullptr) return;
    cali.fallback = isPortrait3xFallback(r->pParamsHolder) ? 1 : 0;
    ctx->funcs.bokehSetGetExtraParam(ctx->pAlgoHandle, 9, &cali);
}

}  // namespace

// An unknown format is logged and then treated like 17.
int formatVimoTvAridocParal(int androidFormat) {
    if (androidFormat == 17) return 0;
    if (androidFormat == 35) return 1;
    DIZ_LOGW(ALGO_BOKEH, "unknown format:%d", androidFormat);
    return 0;
}

void bokehInitImageDataParal(image_data_t* image, DizBufferPlanes& planes) {
    bokehInitImageRecord(image, planes);
    // Written after the shared fill, so this mapping is the value that stays.
    image->imageFormat = formatVimoTvAridocParal(static_cast<int>(planes.format));
}

// Gives an index that can be used on the frame arrays. A missing, negative or too large base index
// falls back to 0: with 6 frames, 5 is kept and 6 becomes 0.
int bokehMetaFrameParal(AlgoProcessData* r) {
    const int b = param(r, "copied_base_frame_index", -1);
    return b >= 0 && b < std::min(r->frameNum, AlgoProcessData::kMaxBuffers) ? b : 0;
}

void* bokehGetFrameMetaParal(AlgoProcessData* r, int frame, const char* name, size_t* count) {
    void* data = nullptr;
    size_t n = 0;
    if (r != nullptr && frame >= 0 && frame < AlgoProcessData::kMaxBuffers && r->logicMeta[frame] != nullptr)
        DIZMetadata::getMetadata(r->logicMeta[frame], r->vendorTagMap, name, &data, &n);
    // The count is forced to 0 when there is no data, so a caller can go by either the pointer or
    // the count.
    if (count != nullptr) *count = data != nullptr ? n : 0;
    return data;
}

// Gives -1 when the input block is unusable, or when a rear capture has neither focus tag. Other
// missing tags are logged and leave a default or the earlier value. After -1 the record may be
// partly filled.
int bokehInitMetaDataParal(AlgoProcessData* r, BokehMetaData* meta) {
    const int b = bokehMetaFrameParal(r);
    DIZ_LOGI(ALGO_BOKEH, "E");
    size_t count = 0;
    const void* input = bokehGetFrameMetaParal(r, b, kInputMetaTag, &count);
    DIZ_LOGI(ALGO_BOKEH, "get meta data [%s] entryCount:%zu, sizeof(InputMetadataBokehDIZ) / sizeof(int8): %lu ",
             kInputMetaTag, count, static_cast<unsigned long>(sizeof(InputMetadataBokehDIZ)));
    // The block is copied whole into a struct, so its size must match exactly; a shorter or longer
    // one is refused.
    if (input == nullptr || count != sizeof(InputMetadataBokehDIZ)) {
        DIZ_LOGE(ALGO_BOKEH, "get meta data [%s] entryCount:%zu fail", kInputMetaTag, count);
        return -1;
    }
    std::memcpy(&meta->inputMetadata, input, sizeof(meta->inputMetadata));
    bokehDumpQInputMetadataParal(&meta->inputMetadata);
    const CameraMetadataDIZ& block0 = meta->inputMetadata.cameraMetadata[0];
    // Block 0 is the master when its own camera id is the master id it names. With cameraId 2 and
    // masterCameraId 3 the master index becomes 1 and the slave index 0.
    const bool first = block0.cameraId == block0.masterCameraId;
    meta->masterMetaIndex = first ? 0 : 1;
    meta->slaveMetaIndex = first ? 1 : 0;
    const void* v = nullptr;
    size_t n = 0;
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.params.bokeh.tele.downsize", &v, &n, "") == 0 && v != nullptr) {
        // At most three ints are copied; a shorter list leaves the remaining elements as they
        // were.
        std::memcpy(meta->teleDownsize, v, std::min<size_t>(n, 3) * sizeof(int32_t));
    } else {
        DIZ_LOGI(ALGO_BOKEH, "get com.tavro.diz.params.bokeh.tele.downsize fail");
    }
    // These three steps need the master and slave indexes set above, and the frame dimension goes
    // last because it may replace the crop.
    bokehPictureSizesParal(r, meta, true);
    bokehCheckCalibRangeParal(r, meta);
    bokehFrameDimensionParal(r, b, meta);
    const void* roi = bokehGetFrameMetaParal(r, b, kFocusTag, &n);
    if (roi != nullptr && n == 6) {
        std::memcpy(&meta->focusRoi, roi, sizeof(meta->focusRoi));
    } else {
        DIZ_LOGI(ALGO_BOKEH, "get meta data [%s] entryCount:%zu fail", kFocusTag, n);
        // For a rear capture the MediaTek tag is tried just when the first tag is absent; one
        // present with another count leaves focusRoi as it was.
        if (r->capMode != DIZ_CAPMODE_FRONT_BOKEH) {
            if (roi == nullptr) {
                size_t m = 0;
                const auto* mtk = static_cast<const int32_t*>(
                    bokehGetFrameMetaParal(r, b, "com.mediatek.3afeature.afroi", &m));
                if (mtk == nullptr || m < 6) {
                    DIZ_LOGE(ALGO_BOKEH, "get meta data [%s] entryCount:%zu fail", "com.mediatek.3afeature.afroi", m);
                    return -1;
                }
                meta->focusRoi.roiType = 0;
                // Elements 2 to 5 are taken as the box, which is why at least 6 entries are
                // required above.
                meta->focusRoi.region = {mtk[2], mtk[3], mtk[4], mtk[5], 0};
                DIZ_LOGI(ALGO_BOKEH, "MTK replace af roi info: (%d, %d, %d, %d)", mtk[2], mtk[3], mtk[4], mtk[5]);
            }
        } else {
            // A 100 x 100 box round the centre of the first kind-1 frame, in signed arithmetic.
            int32_t w = 0, h = 0;
            for (int i = 0; i < std::min(r->frameNum, AlgoProcessData::kMaxBuffers); ++i) {
                if (r->dizInputBuff[i].imageBuffer == nullptr || r->dizInputBuff[i].role != 1) continue;
                DizBufferDesc desc;
                if (camDizBufferDesc(r->dizInputBuff[i].imageBuffer, &desc) == 0) {
                    w = static_cast<int32_t>(desc.width);
                    h = static_cast<int32_t>(desc.height);
                }
                // The search ends at the first such frame, even if its description could not be
                // read and the size is still 0.
                break;
            }
            meta->focusRoi.roiType = 0;
            // A 4000x3000 frame gives 1950, 1450, 2050, 1550. Without a frame size the box runs
            // from -50 to 50, which is why the type has to be signed.
            meta->focusRoi.region = {(w - 100) / 2, (h - 100) / 2, (w + 100) / 2, (h + 100) / 2, 0};
        }
    }
    bokehDumpQFocusRoiInfoParal(&meta->focusRoi);
    int32_t* orientation = static_cast<int32_t*>(nullptr);
    if (r->logicMeta[b] != nullptr) {
        void* o = nullptr;
        size_t c = 0;
        if (DIZMetadata::getMetadata(r->logicMeta[b], ANDROID_JPEG_ORIENTATION, &o, &c) == 0) orientation = static_cast<int32_t*>(o);
    }
    // A missing orientation is no failure, and meta->orientation keeps its earlier value.
    if (orientation == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "get meta data ANDROID_JPEG_ORIENTATION fail");
    } else {
        meta->orientation = *orientation;
        DIZ_LOGI(ALGO_BOKEH, "orientation: %d", meta->orientation);
    }
    if (bokehCopyNameParal(r, b, "com.tavro.SensorName", meta->sensorName)) {
        DIZ_LOGI(ALGO_BOKEH, "sensor name:%s", meta->sensorName);
    } else {
        DIZ_LOGE(ALGO_BOKEH, "get meta data [%s] fail", "com.tavro.SensorName");
    }
    if (bokehCopyNameParal(r, b, "com.tavro.ChromatixName", meta->chromatixName)) {
        DIZ_LOGI(ALGO_BOKEH, "chromatix name:%s", meta->chromatixName);
    } else {
        DIZ_LOGI(ALGO_BOKEH, "get meta data [%s] fail", "com.tavro.ChromatixName");
    }
    const auto* gain = static_cast<const float*>(bokehGetFrameMetaParal(r, b, "com.qti.stats_control.aec_long_gain", &n));
    if (gain != nullptr) {
        // A gain of 1.0 stands for ISO 100. The added half makes the truncating conversion round
        // to nearest: 2.347 gives 235.2 and so 235.
        meta->iso = toInt(static_cast<double>(*gain * 100.0f + 0.5f));
        DIZ_LOGI(ALGO_BOKEH, "debug_bokeh_ISO:%d", meta->iso);
    } else {
        meta->iso = 100;
        DIZ_LOGE(ALGO_BOKEH, "debug_bokeh_ISO get meta data [%s] fail\n", "com.qti.stats_control.aec_long_gain");
    }
    const auto* lux = static_cast<const float*>(bokehGetFrameMetaParal(r, b, "com.qti.chi.statsaec.AecLux", &n));
    if (lux != nullptr) {
        meta->lux = *lux;
        DIZ_LOGI(ALGO_BOKEH, "com.qti.chi.statsaec.AecLux is %f", static_cast<double>(meta->lux));
    } else {
        meta->lux = 0.0f;
        DIZ_LOGI(ALGO_BOKEH, "com.qti.chi.statsaec.AecLux is null");
    }
    BokehCropInfo crop{};
    const auto* c = static_cast<const int32_t*>(bokehGetFrameMetaParal(r, b, "com.tavro.bokeh.crop.size", &n));
    // Fewer than 9 entries leave the crop all zero, as it was initialised.
    if (c != nullptr && n >= 9) {
        std::memcpy(&crop, c, sizeof(crop));
    } else {
        DIZ_LOGD(ALGO_BOKEH, "meta 'com.tavro.bokeh.crop.size' is null");
    }
    const bool zoomCrop = r->pParamsHolder != nullptr && r->pParamsHolder->get<bool>("portrait_support_zoom_crop", false);
    // One of the three conditions is enough, but a current context is required, because the result
    // goes into its parameters and not into meta.
    if ((zoomCrop || DIZUtils::isBokehNeedCrop(r, b) || isPortrait3xFallback(r->pParamsHolder)) && g_pBokeh != nullptr) {
        updateSensorCropParams(r, g_pBokeh, crop, g_pBokeh->bokehParam.cameraImageInfo);
    } else {
        DIZ_LOGI(ALGO_BOKEH, "not need to update caminfo");
    }
    DIZ_LOGI(ALGO_BOKEH, "X");
    return 0;
}

// Fills the master's faces from the first record that fits, then derives the slave's from them.
// The HAL record is preferred and its boxes are taken unscaled; those of the platform record refer
// to a detection size and have to be scaled to the master crop.
void getFaceROI(AlgoProcessData* r, BokehMetaData* meta, image_metadata_t* master, image_metadata_t* aux,
                int frameIndex) {
    size_t n = 0;
    const void* hal = bokehGetFrameMetaParal(r, frameIndex, "com.tavro.diz.capture.HalInputFaceROI", &n);
    ::PlatformFaceROIInfo& rec = meta->faceRoi;
    const CameraMetadataDIZ& mb = meta->inputMetadata.cameraMetadata[meta->masterMetaIndex == 1 ? 1 : 0];
    const CameraMetadataDIZ& sb = meta->inputMetadata.cameraMetadata[meta->slaveMetaIndex == 1 ? 1 : 0];
    const int faces = [&] {
        if (hal != nullptr && n == sizeof(::PlatformFaceROIInfo)) {
            std::memcpy(&rec, hal, sizeof(rec));
            // The unsigned minimum keeps the count within the arrays whatever the record says.
            const int count = static_cast<int>(std::min<uint32_t>(rec.faceNum, kBokehMaxFaces));
            for (int i = 0; i < count; ++i) {
                const auto& f = rec.captureFaces[i];
                master->faces[i][0] = static_cast<int32_t>(f.left);
                master->faces[i][1] = static_cast<int32_t>(f.top);
                master->faces[i][2] = static_cast<int32_t>(f.width);
                master->faces[i][3] = static_cast<int32_t>(f.height);
            }
            return count;
        }
        DIZ_LOGE(ALGO_BOKEH, "get meta com.tavro.diz.capture.HalInputFaceROI fail, entryCount:%zu", n);
        const void* platform = bokehGetFrameMetaParal(r, frameIndex, "com.tavro.PlatformFaceROIInfoDIZ", &n);
        const bool found = platform != nullptr && n == sizeof(::PlatformFaceROIInfo);
        if (found) {
            std::memcpy(&rec, platform, sizeof(rec));
        } else {
            DIZ_LOGE(ALGO_BOKEH, "get meta com.tavro.PlatformFaceROIInfoDIZ fail, entryCount:%zu", n);
            // A cleared record has faceNum 0, so the code below runs on and reports no faces.
            std::memset(&rec, 0, sizeof(rec));
        }
        const int count = static_cast<int>(std::min<uint32_t>(rec.faceNum, kBokehMaxFaces));
        // A record without its reference size scales nothing usable: its faces land at 0 (no division by 0).
        const float sx = rec.fdDimensionW > 0 ? static_cast<float>(mb.ifeAppliedCrop.width) / rec.fdDimensionW : 0.0f;
        const float sy = rec.fdDimensionH > 0 ? static_cast<float>(mb.ifeAppliedCrop.height) / rec.fdDimensionH : 0.0f;
        for (int i = 0; i < count; ++i) {
            auto& f = rec.faces[i];
            // Square round the centre: the longer side cut to the shorter.
            int64_t x = static_cast<int32_t>(f.left), y = static_cast<int32_t>(f.top);
            int64_t w = static_cast<int32_t>(f.width), h = static_cast<int32_t>(f.height);
            // A box at x 100 that is 300 wide and 200 high moves to x 150 and becomes 200x200. The
            // 64-bit values keep the differences of two 32-bit numbers from overflowing.
            if (w > h) {
                x += (w - h) / 2;
                w = h;
            } else if (h > w) {
                y += (h - w) / 2;
                h = w;
            }
            DIZ_LOGD(ALGO_BOKEH, "bokeh get face[%d] --> angle:%d, rect:[%d, %d, %d, %d]", i, meta->orientation,
                     static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
            // Each axis has its own scale: with a detection width of 1000 and a crop width of
            // 4000, an x of 150 lands at 600. toInt saturates results outside the int range.
            master->faces[i][0] = toInt(static_cast<double>(x) * sx);
            master->faces[i][1] = toInt(static_cast<double>(y) * sy);
            master->faces[i][2] = toInt(static_cast<double>(w) * sx);
            master->faces[i][3] = toInt(static_cast<double>(h) * sy);
        }
        if (found) bokehDumpPlatformFaceROIInfoParal(&rec);
        return count;
    }();
    master->face_num = faces;
    aux->face_num = faces;
    // 64 bits, because a coordinate times a width can exceed 32 bits before the division brings it
    // back down.
    const int64_t mw = mb.ifeAppliedCrop.width, mh = mb.ifeAppliedCrop.height;
    const int64_t sw = sb.ifeAppliedCrop.width, shh = sb.ifeAppliedCrop.height;
    for (int i = 0; i < faces; ++i) {
        master->faceAngles[i] = meta->orientation;
        // The slave box is the master box scaled by the ratio of the two crops: x 600 in a master
        // 4000 wide becomes 300 in a slave 2000 wide. A master size of 0 gives 0 instead of a
        // division by zero.
        aux->faces[i][0] = mw != 0 ? static_cast<int32_t>(master->faces[i][0] * sw / mw) : 0;
        aux->faces[i][1] = mh != 0 ? static_cast<int32_t>(master->faces[i][1] * shh / mh) : 0;
        aux->faces[i][2] = mw != 0 ? static_cast<int32_t>(master->faces[i][2] * sw / mw) : 0;
        aux->faces[i][3] = mh != 0 ? static_cast<int32_t>(master->faces[i][3] * shh / mh) : 0;
        aux->faceAngles[i] = master->faceAngles[i];
        DIZ_LOGD(ALGO_BOKEH, "bokeh master face[%d] --> angle:%d, rect:[%d, %d, %d, %d]", i, master->faceAngles[i],
                 master->faces[i][0], master->faces[i][1], master->faces[i][2], master->faces[i][3]);
        DIZ_LOGD(ALGO_BOKEH, "bokeh slave face[%d] --> angle:%d, rect:[%d, %d, %d, %d]", i, aux->faceAngles[i],
                 aux->faces[i][0], aux->faces[i][1], aux->faces[i][2], aux->faces[i][3]);
    }
}

// Just the first half of the frames is compared, so 6 frames put 0 to 2 in the running. The test
// is strict and a tie keeps the earlier frame: sharpness 3, 5, 5 gives 1.
int getMDBaseFrameIndex(AlgoProcessData* r) {
    const int n = std::min(r->frameNum, AlgoProcessData::kMaxBuffers);
    if (n < 2) return 0;
    int base = 0;
    for (int i = 0; i < n / 2; ++i) {
        DIZ_LOGI(ALGO_BOKEH, "frameindex : %d, sharpness: %f", i, static_cast<double>(r->dizInputBuff[i].sharpness));
        if (r->dizInputBuff[i].sharpness > r->dizInputBuff[base].sharpness) base = i;
    }
    DIZ_LOGI(ALGO_BOKEH, "baseindex : %d", base);
    return base;
}

int getBaseFramIndex(void* context, AlgoProcessData* r) {
    const BokehParam& p = static_cast<Vbokeh*>(context)->bokehParam;
    const int n = std::min(r->frameNum, AlgoProcessData::kMaxBuffers);
    int base;
    // The switches are tested in this order, so mdhdrEnable wins over the others. It counts back
    // two from the middle: 8 frames give 2, and 3 frames would give -1, which is raised to 0.
    if (p.mdhdrEnable) base = std::max(0, n / 2 - 2);
    else if (p.mdEnable) base = std::max(0, getMDBaseFrameIndex(r));
    else if (p.hdrEnable) base = 0;
    else base = p.llhdrEnable ? 2 : 0;
    DIZ_LOGI(ALGO_BOKEH, "baseFrameIndex : %d", base);
    return base;
}

// The setting is a table of ints indexed by capture mode, of which at most the first 64 are
// considered. A missing table or a mode beyond its end means no support.
bool isSupportLocalHdr(AlgoProcessData* r) {
    const void* v = nullptr;
    size_t n = 0;
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.localhdr.enable", &v, &n, "") != 0 || v == nullptr) return false;
    const int mode = static_cast<int>(r->capMode);
    if (mode < 0 || static_cast<size_t>(mode) >= std::min<size_t>(n, 64)) return false;
    // Both have to agree: the algorithm enabled for this request and a nonzero table entry for its
    // mode.
    return isAlgoEnabled(r, static_cast<AlgoType>(65)) && static_cast<const int32_t*>(v)[mode] != 0;
}

}  // namespace paral
}  // namespace android
