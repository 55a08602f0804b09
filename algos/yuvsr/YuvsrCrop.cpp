// The YUV super resolution's crop rectangle: the in-sensor-zoom state and the camera id of the
// run, then the rectangle and zoom from the MediaTek or the Qualcomm zoom record, or from the
// scaler crop region.
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZSaturate.h"
#include "FusionRecords.h"
#include "yuvsr/VimoYuvsr.h"
#include "yuvsr/YuvsrMeta.h"

namespace android {

namespace {

using fusion::InputMetadataOpticalZoom;
using fusion::OpticalZoomCamera;
using yuvsr::globalFirst;
using yuvsr::state;

// The element count is optional because most look-ups here only check the byte size before they
// copy.
const void* vendor(AlgoProcessData* data, camera_metadata* meta, const char* name, size_t* bytes,
                   size_t* count = nullptr) {
    return yuvsr::vendorTag(data, meta, name, bytes, count);
}
bool region(camera_metadata* meta, uint32_t id, int32_t out[4]) { return yuvsr::regionTag(meta, id, out); }

// With entries of 13896 bytes the checked words of entries 0 to 3 lie at bytes 16, 13912, 27808
// and 41704.
constexpr size_t kEntryValidAt = 16;  // from the record's start, entry j at j x 13896

// Converting an out-of-range floating value to an integer is undefined in C++, so the floating
// rectangle edges below go through this helper instead of a plain cast.
int32_t trunc32(double v) { return dizcommon::saturatedInt32(v); }
// Integer sums wrap as 32-bit values instead of overflowing.
int32_t wrap32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// Returns false only when the tag is absent, and then leaves *out as it was. Callers rely on this:
// they preload a default and may ignore the result.
bool vendorInt(AlgoProcessData* data, camera_metadata* meta, const char* name, int32_t* out) {
    size_t bytes = 0;
    const void* v = vendor(data, meta, name, &bytes);
    if (v == nullptr) return false;
    // A value shorter than four bytes is read as one unsigned byte, so a single byte 0xFF gives
    // 255, not -1.
    if (bytes < 4) {
        *out = *static_cast<const uint8_t*>(v);
        return true;
    }
    std::memcpy(out, v, 4);
    return true;
}

// Gives null for an index outside the run's frames or the array, so the -1 that stands for a
// missing reference frame can be passed in directly.
camera_metadata* frameMeta(AlgoProcessData* data, int i) {
    return i >= 0 && i < data->frameNum && i < AlgoProcessData::kMaxBuffers ? data->logicMeta[i] : nullptr;
}

// The basic ratio and the second in-sensor-zoom step: double support and its threshold.
struct InSensorTuning {
    bool twice = false;
    float threshold = 0.0f;
};
// Reads the basic ratio into the shared state, not into the returned record. Callers that replace
// the ratio by the threshold must therefore do so after this call, or it would be overwritten.
InSensorTuning inSensorTuning() {
    if (!globalFirst("com.tavro.yuvsr.insensorzoombasicratio", &state().inSensorZoomBasicRatio))
        DIZ_LOGE(ALGO_YUVSR, "get insensorzoombasicratio failed!");
    InSensorTuning t;
    int32_t twice = 0;
    t.twice = globalFirst("com.tavro.double.insensorzoom.support", &twice) && twice != 0;
    globalFirst("com.tavro.secend.insensorzoom.threshold", &t.threshold);
    return t;
}

// Takes the crop of the input that is its own master camera, moves it from full-size coordinates
// to image pixels, and widens it when in-sensor zoom is on. It needs inSensorZoomEnable and
// eisShiftValid already set for this run.
void mtkPath(vd_yuvsr_param_t* crop, AlgoProcessData* data, const void* bytes, size_t size, int32_t shiftX,
             int32_t shiftY, int32_t isp6s) {
    yuvsr::State& s = state();
    InputMetadataOpticalZoomMTK zoom;
    // The result can be ignored because the record is reset before its size is checked: a short
    // one leaves count 0 and zeroed inputs, so the scaled branch below yields just the shifts.
    readZoomRecordMTK(bytes, size, &zoom);
    int i = 0;
    APSRECT rect{};
    bool found = false;
    for (; i < zoom.count; ++i) {
        const auto& in = zoom.inputs[i];
        // The role is applied before the master test, so the master's own role has the last word.
        // If its role is not 1 to 3, the id set by an earlier input stays.
        if (in.role == 1) s.params.cameraId = 6;
        if (in.role == 2) s.params.cameraId = 2;
        if (in.role == 3) s.params.cameraId = 4;
        if (in.cameraId == in.masterCameraId) {
            getSrCropRegion(&zoom, rect, i);
            found = true;
            break;
        }
    }
    // Without a master, i equals count, which can be one past the array's end. Input 0 then
    // supplies the full size while rect stays zero.
    if (!found) i = 0;
    const uint32_t imgW = uint32_t(crop->width), imgH = uint32_t(crop->height);
    const uint32_t fullW = zoom.inputs[i].fullWidth, fullH = zoom.inputs[i].fullHeight;
    if (isp6s != 0) {
        // Here the image counts as the centred part of the full size, so half the margin is taken
        // off and nothing is scaled. Full width 4096, image 4000, left 148 and width 3800 give a
        // margin of 48, left 100 and right 3900. The right edge builds on the clamped left, so the
        // order matters.
        crop->crop[0] = std::max(wrap32(int64_t(int32_t(rect.left)) - int32_t((fullW - imgW) >> 1)), 0);
        crop->crop[1] = std::max(wrap32(int64_t(int32_t(rect.top)) - int32_t((fullH - imgH) >> 1)), 0);
        crop->crop[2] = std::min(wrap32(int64_t(int32_t(rect.width)) + crop->crop[0]), int32_t(imgW));
        crop->crop[3] = std::min(wrap32(int64_t(int32_t(rect.height)) + crop->crop[1]), int32_t(imgH));
    } else {
        // A zero full size names no crop.
        auto scaled = [](uint32_t a, uint32_t b, uint32_t c) { return c == 0 ? 0u : a * b / c; };
        // The product is formed in unsigned 32 bits before the division, which keeps precision and
        // holds for sizes up to 65535. Image 4000, full 8192, left 512 and width 4096 give left
        // 250 and right 2250 with no shift. The shift is added after scaling, so it counts in
        // image pixels.
        crop->crop[0] = int32_t(scaled(imgW, rect.left, fullW) + uint32_t(shiftX));
        crop->crop[1] = int32_t(scaled(imgH, rect.top, fullH) + uint32_t(shiftY));
        crop->crop[2] = int32_t(uint32_t(crop->crop[0]) + scaled(rect.width, imgW, fullW));
        crop->crop[3] = int32_t(uint32_t(crop->crop[1]) + scaled(rect.height, imgH, fullH));
    }
    DIZ_LOGI(ALGO_YUVSR, "mtk cropRegion: left:%d,top:%d,width:%d,height:%d pInputMetaOpticalzoom->numInputs: %d",
             crop->crop[0], crop->crop[1], wrap32(int64_t(crop->crop[2]) - crop->crop[0]),
             wrap32(int64_t(crop->crop[3]) - crop->crop[1]), int(zoom.numInputs));
    if (s.params.inSensorZoomEnable != 0) {
        DIZ_LOGI(ALGO_YUVSR, "reset insensor zoom crop region");
        const InSensorTuning t = inSensorTuning();
        const float zoomRatio = static_cast<float>(data->pParamsHolder->get<double>("zoom_ratio", 1.0));
        DIZ_LOGI(ALGO_YUVSR, "current zoom Ratio is %f", static_cast<double>(zoomRatio));
        // From the threshold on, the second step's ratio replaces the basic one: threshold 4 at
        // zoom 5 widens by 4. The value stays in the shared state after the run.
        if (t.twice && t.threshold <= zoomRatio) s.inSensorZoomBasicRatio = t.threshold;
        yuvsr::widen(crop->crop, s.inSensorZoomBasicRatio);
    }
}

// Uses the first of the four entries whose camera and master form a known pair, then returns. With
// no such pair the rectangle is left alone and the zoom is 1.
void qcomEntries(vd_yuvsr_param_t* crop, AlgoProcessData* data, const InputMetadataOpticalZoom& z, int index,
                 camera_metadata* refMeta) {
    yuvsr::State& s = state();
    const float imgW = float(crop->width), imgH = float(crop->height);
    size_t bytes = 0;
    const void* dim = vendor(data, refMeta, "com.tavro.diz.sat.snapshot.frameDimension", &bytes);
    if (bytes < 8) dim = nullptr;
    for (int j = 0; j < 4; ++j) {
        const OpticalZoomCamera& e = z.cameraMetadata[j];
        DIZ_LOGI(ALGO_YUVSR, "i:%d, cameraId:%d role:%d, masterCameraId:%d, activeArraySize:%dx%d", j, e.cameraId,
                 e.cameraId, e.masterCameraId, int(e.activeWidth), int(e.activeHeight));
        DIZ_LOGI(ALGO_YUVSR,
                 "userCropRegion(%d, %d, %d, %d), pipelineCropRegion(%d, %d, %d, %d), "
                 "snapshotCropRegion(%d, %d, %d, %d)",
                 e.userCropRegion.left, e.userCropRegion.top, e.userCropRegion.width, e.userCropRegion.height,
                 e.pipelineCropRegion.left, e.pipelineCropRegion.top, e.pipelineCropRegion.width,
                 e.pipelineCropRegion.height, e.snapshotCrop.left, e.snapshotCrop.top, e.snapshotCrop.width,
                 e.snapshotCrop.height);
        const int32_t c = e.cameraId, m = e.masterCameraId;
        // The accepted pairs are 3 under 3, 2 under 3 or 2, and 0 under 0. The last branch of the
        // chain below depends on this, since it takes whatever remains to be camera 0.
        const bool known = (c == 3 && m == 3) || (c == 2 && (m == 3 || m == 2)) || (c == 0 && m == 0);
        if (!known) continue;
        const float aW = float(e.activeWidth), aH = float(e.activeHeight);
        const fusion::APSRECT& S = e.snapshotCrop;
        const fusion::APSRECT& P = e.pipelineCropRegion;
        // The zoom ratio is the active width over this width: camera 2 uses the pipeline crop, the
        // others the snapshot crop. It is picked early so that zero is caught before any division.
        const uint32_t divisor = c == 2 ? uint32_t(P.width) : uint32_t(S.width);
        // Sizes of zero would divide by zero: no crop, zoom 1.
        if (e.activeWidth == 0 || e.activeHeight == 0 || divisor == 0) {
            DIZ_LOGE(ALGO_YUVSR, "zoom entry %d has a zero size, no crop", j);
            crop->zoomRatio = 1.0f;
            return;
        }
        // These sizes only rescale the record's own shift. Without the frame dimension they equal
        // the active array, the factor is 1 and the shift stays unchanged.
        float dW = aW, dH = aH;
        if (dim != nullptr) {
            int32_t d[2];
            std::memcpy(d, dim, 8);
            dW = float(d[0]);
            dH = float(d[1]);
        }
        float shiftH = 0, shiftV = 0;
        int f = 0;
        size_t lb = 0;
        // The shift list is read from the run's last frame, while the single shift comes from the
        // frame that supplied the record.
        const int last = std::min(data->frameNum, AlgoProcessData::kMaxBuffers) - 1;
        const void* list = vendor(data, frameMeta(data, last), "com.tavro.snapshot.outputshift.list", &lb);
        size_t ob = 0;
        const void* one = vendor(data, frameMeta(data, index), "com.tavro.snapshot.outputshift", &ob);
        // The list wins if it reaches this frame's pair of 8 bytes: index 2 needs 24 bytes and
        // reads from byte 16. Next comes the frame's own tag, then the shift inside the record.
        if (list != nullptr && lb >= size_t(index + 1) * 8) {
            int32_t pair[2];
            std::memcpy(pair, static_cast<const uint8_t*>(list) + size_t(index) * 8, 8);
            shiftH = float(pair[0]);
            shiftV = float(pair[1]);
            f = 1;
        } else if (one != nullptr && ob >= 8) {
            int32_t pair[2];
            std::memcpy(pair, one, 8);
            shiftH = float(pair[0]);
            shiftV = float(pair[1]);
            f = 1;
        } else {
            shiftH = float(z.outputShiftSnapshot[0]) * dW / aW;
            shiftV = float(z.outputShiftSnapshot[1]) * dH / aH;
        }
        DIZ_LOGI(ALGO_YUVSR, "[outputshiftEnable:%d][verticalShift=%f][horizonalShift=%f] ", f, static_cast<double>(shiftV),
                 static_cast<double>(shiftH));
        const float sx = imgW / aW, sy = imgH / aH;
        // A shift from a tag is scaled to image pixels like the crop. The record's shift was
        // already scaled by the frame dimension, so its factor is 1.
        const float fx = f == 1 ? sx : 1.0f, fy = f == 1 ? sy : 1.0f;
        int32_t* r = crop->crop;
        // Treats the image as the centred half of the active array, hence the quarter taken off
        // and the doubled scale. Active width 8000, image 4000, crop left 2500 and width 3000 give
        // a scale of 1, left 500 and right 3500. It takes the record's shift even when a tag
        // supplied another.
        auto izoomRect = [&]() {
            const float x2 = float(2.0 * double(imgW) / double(aW)), y2 = float(2.0 * double(imgH) / double(aH));
            r[0] = trunc32((double(S.left) - double(aW) / 4.0 + double(z.outputShiftSnapshot[0])) * double(x2));
            r[1] = trunc32((double(S.top) - double(aH) / 4.0 + double(z.outputShiftSnapshot[1])) * double(y2));
            r[2] = trunc32(double(r[0]) + double(float(S.width) * x2));
            r[3] = trunc32(double(r[1]) + double(float(S.height) * y2));
        };
        // Scales the whole active array onto the image. With scale 0.5, crop left 1000, width 6000
        // and a tag shift of 20, the left edge is 500 + 10 = 510 and the right edge 3510.
        auto plainRect = [&]() {
            r[0] = trunc32(double(float(S.left) * sx + fx * shiftH));
            r[1] = trunc32(double(float(S.top) * sy + fy * shiftV));
            r[2] = trunc32(double(float(r[0]) + float(S.width) * sx));
            r[3] = trunc32(double(float(r[1]) + float(S.height) * sy));
        };
        // Holds the rectangle inside the input image. Only the camera 3 branch calls it; the other
        // branches keep their edges as computed.
        auto clamp = [&]() {
            r[0] = std::max(r[0], 0);
            r[1] = std::max(r[1], 0);
            r[2] = std::min(r[2], crop->width);
            r[3] = std::min(r[3], crop->height);
        };
        if (c == 3) {
            s.params.cameraId = 4;
            if (s.telTwosetingIzoom == 1 && crop->izoomSnapshot != 0) {
                izoomRect();
                // The half matches the halved field of izoomRect: active 8000 and crop width 3000
                // give 1.33, the same as image 4000 over 3000.
                crop->zoomRatio = aW / float(S.width) * 0.5f;
            } else {
                plainRect();
                crop->zoomRatio = aW / float(S.width);
            }
            clamp();
        } else if (c == 2 && m == 3) {
            // Only the zoom changes here. The rectangle keeps what the caller passed in, and the
            // camera id stays at the 2 set by getCropRect.
            crop->zoomRatio = aW / float(P.width);
        } else if (c == 2) {
            s.params.cameraId = 6;
            // This case mixes two crops: the position comes from the snapshot crop, the size from
            // the pipeline crop.
            r[0] = trunc32(double(fx * shiftH + sx * float(S.left)));
            r[1] = trunc32(double(fy * shiftV + sy * float(S.top)));
            r[2] = trunc32(double(float(r[0]) + sx * float(P.width)));
            r[3] = trunc32(double(float(r[1]) + sy * float(P.height)));
            crop->zoomRatio = aW / float(P.width);
        } else {
            s.params.cameraId = 2;
            if (crop->izoomSnapshot != 0)
                izoomRect();
            else
                plainRect();
            crop->zoomRatio = aW / float(S.width);
        }
        DIZ_LOGI(ALGO_YUVSR,
                 "input: width_%d, height_%d. rectify snapshotCropRegion or pipelineCropRegion: left_%d, top_%d, "
                 "right_%d, bottom_%d. zoomRation:%f",
                 crop->width, crop->height, r[0], r[1], r[2], r[3], static_cast<double>(crop->zoomRatio));
        return;
    }
    crop->zoomRatio = 1.0f;
}

// Stands in when no frame has a usable zoom record: it scales a scaler crop region from the active
// array to the image, then widens it if in-sensor zoom or the izoom snapshot is on.
void qcomScaler(vd_yuvsr_param_t* crop, AlgoProcessData* data, camera_metadata* refMeta, uint32_t activeW,
                uint32_t activeH) {
    yuvsr::State& s = state();
    DIZ_LOGE(ALGO_YUVSR, "GetMetaData 'com.tavro.InputMetadataOpticalZoomDIZ' failed");
    // Set before the look-ups so that the early return below leaves a defined zoom and an
    // unchanged rectangle.
    crop->zoomRatio = 1.0f;
    int32_t r[4];
    size_t bytes = 0;
    const void* mtk = vendor(data, refMeta, "com.mediatek.control.capture.scalerCropRegion", &bytes);
    if (mtk != nullptr && bytes >= 16) {
        std::memcpy(r, mtk, 16);
    } else {
        DIZ_LOGI(ALGO_YUVSR, "get metadata scalerCropRegion: fail");
        // Android defines this region as left, top, width and height, so the right and bottom
        // edges have to be summed below.
        if (!region(refMeta, ANDROID_SCALER_CROP_REGION, r)) {
            DIZ_LOGE(ALGO_YUVSR, "GetMetaData ANDROID_SCALER_CROP_REGION failed");
            return;
        }
        DIZ_LOGI(ALGO_YUVSR, "rectify crop region(%d, %d, %d, %d)", r[0], r[1], r[2], r[3]);
    }
    const uint32_t W = uint32_t(crop->width), H = uint32_t(crop->height);
    auto scaled = [](uint32_t size, int32_t v, uint32_t a) { return a == 0 ? 0u : size * uint32_t(v) / a; };
    // Image 4000 on an active width of 8000 turns left 1000 and width 6000 into 500 and 3500. A
    // zero active size gives an empty rectangle.
    crop->crop[0] = int32_t(scaled(W, r[0], activeW));
    crop->crop[1] = int32_t(scaled(H, r[1], activeH));
    crop->crop[2] = int32_t(uint32_t(crop->crop[0]) + scaled(W, r[2], activeW));
    crop->crop[3] = int32_t(uint32_t(crop->crop[1]) + scaled(H, r[3], activeH));
    if (s.params.inSensorZoomEnable != 0 || crop->izoomSnapshot != 0) {
        DIZ_LOGI(ALGO_YUVSR, "reset insensor zoom crop region");
        const InSensorTuning t = inSensorTuning();
        int32_t type = 0;  // absent, the type counts as 0: no camera-id or ratio change
        if (vendorInt(data, refMeta, "com.tavro.remosaic.type", &type))
            DIZ_LOGI(ALGO_YUVSR, "remosaicType=%d", type);
        else
            DIZ_LOGE(ALGO_YUVSR, "com.tavro.remosaic.type vendorTAG is null");
        // A remosaic type other than 0 selects camera 2, provided double zoom is supported with a
        // threshold above 1. Type 5 also switches to the threshold ratio and camera 6, before the
        // widening below uses the ratio.
        if (type != 0 && t.twice && t.threshold > 1.0f) {
            s.params.cameraId = 2;
            if (type == 5) {
                s.inSensorZoomBasicRatio = t.threshold;
                s.params.cameraId = 6;
            }
        }
        DIZ_LOGI(ALGO_YUVSR, "g_InSensorZoomBasicRatio %f", static_cast<double>(s.inSensorZoomBasicRatio));
        yuvsr::widen(crop->crop, s.inSensorZoomBasicRatio);
    }
    // Measured after the widening, so the zoom describes the final rectangle: 1500 to 2500 in a
    // 4000 image, widened by 2, becomes 1000 to 3000 and gives zoom 2 instead of 4.
    const int64_t width = int64_t(crop->crop[2]) - crop->crop[0];
    // An empty rectangle gives zoom 1, not an infinite ratio.
    crop->zoomRatio = width != 0 ? float(crop->width) / float(width) : 1.0f;
}

}  // namespace

// Clears *out before checking the bytes, so a failed read leaves an empty record. It also returns
// true when the bytes hold fewer inputs than the header names; callers must loop to count, not to
// numInputs.
bool readZoomRecordMTK(const void* bytes, size_t size, InputMetadataOpticalZoomMTK* out) {
    if (out == nullptr) return false;
    *out = InputMetadataOpticalZoomMTK{};
    if (bytes == nullptr || size < InputMetadataOpticalZoomMTK::kHeader) return false;
    const auto* b = static_cast<const uint8_t*>(bytes);
    std::memcpy(&out->frameId, b, 4);
    out->numInputs = b[4];
    // Inputs only as far as the bytes hold them.
    const size_t fit = (size - InputMetadataOpticalZoomMTK::kHeader) / InputMetadataOpticalZoomMTK::kInputBytes;
    static_assert(InputMetadataOpticalZoomMTK::kMaxInputs >= UINT8_MAX, "numInputs is a byte");
    // For 420 bytes and a header naming 5 inputs, (420 - 12) / 136 = 3 inputs are read.
    out->count = int(std::min<size_t>(fit, out->numInputs));
    for (int i = 0; i < out->count; ++i) {
        // Fields are copied one by one because their offsets follow the tag's layout, not that of
        // Input: the crop is at byte 28 and the full sizes at 88 and 92. Input 2 starts at byte
        // 284.
        const uint8_t* in = b + 12 + InputMetadataOpticalZoomMTK::kInputBytes * size_t(i);
        auto& e = out->inputs[i];
        std::memcpy(&e.cameraId, in, 4);
        std::memcpy(&e.role, in + 4, 4);
        std::memcpy(&e.masterCameraId, in + 8, 4);
        std::memcpy(e.crop, in + 28, 16);
        std::memcpy(&e.fullWidth, in + 88, 4);
        std::memcpy(&e.fullHeight, in + 92, 4);
    }
    return true;
}

// Ratio 2 doubles the size: 100 to 300 moves out by 100 on each side, to 0 to 400. A ratio below 1
// shrinks it. The edges are not held to the image and may turn negative.
void yuvsr::widen(int32_t r[4], float ratio) {
    // Both distances are taken before an edge moves, so opposite sides shift equally. The 64-bit
    // difference cannot overflow for extreme edges.
    const int32_t d = trunc32(double(float(int64_t(r[2]) - r[0]) * (ratio - 1.0f) * 0.5f));
    const int32_t e = trunc32(double(float(int64_t(r[3]) - r[1]) * (ratio - 1.0f) * 0.5f));
    r[0] = wrap32(int64_t(r[0]) - d);
    r[1] = wrap32(int64_t(r[1]) - e);
    r[2] = wrap32(int64_t(r[2]) + d);
    r[3] = wrap32(int64_t(r[3]) + e);
}

// Leaves rect untouched for an index outside the inputs read. Otherwise it copies the crop and may
// centre it, which depends on the eisShiftValid flag of the current run.
void getSrCropRegion(InputMetadataOpticalZoomMTK* zoom, APSRECT& rect, int i) {
    if (zoom == nullptr || i < 0 || i >= zoom->count) return;
    const auto& in = zoom->inputs[i];
    rect.left = uint32_t(in.crop[0]);
    rect.top = uint32_t(in.crop[1]);
    rect.width = uint32_t(in.crop[2]);
    rect.height = uint32_t(in.crop[3]);
    int32_t center = 0;
    if (globalFirst("com.tavro.yuvsr.center.crop", &center) && center != 0 && state().eisShiftValid != 0) {
        // Centring changes the position but keeps the size: full width 4000 and crop width 3000
        // put the left edge at 500.
        rect.left = (in.fullWidth - rect.width) >> 1;
        rect.top = (in.fullHeight - rect.height) >> 1;
    }
}

// Fills the crop record in stages: image sizes, in-sensor-zoom state, reference frame and display
// shift, then one of three crop sources. The order matters because the crop helpers read the state
// set here. Early returns leave the rectangle and zoom as the caller had them, so the caller
// should initialise the record.
void getCropRect(vd_yuvsr_param_t* crop, AlgoProcessData* data, DizBufferPlanes& image) {
    if (crop == nullptr || data == nullptr) return;
    yuvsr::State& s = state();
    crop->width = crop->outputWidth = int32_t(image.width);
    crop->height = crop->outputHeight = int32_t(image.height);
    crop->stride = crop->outputStride = int32_t(image.planes[0].rowStride);
    crop->scanline = crop->outputScanline = int32_t(image.planes[0].scanline);
    if (data->staticMetadata == nullptr) {
        DIZ_LOGE(ALGO_YUVSR, "staticMetadata is nullptr!!!");
        return;
    }
    int32_t active[4];
    if (!region(data->staticMetadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active)) {
        DIZ_LOGE(ALGO_YUVSR, "GetMetaData 'android.sensor.info.activeArraySize' failed");
        return;
    }
    camera_metadata* meta = data->logicMeta[0];
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_YUVSR, "meta is nullptr, return");
        return;
    }
    int32_t e = 0;
    // The second tag is read only when the first is absent; a first tag holding 0 still counts as
    // an answer.
    if (!vendorInt(data, meta, "com.mediatek.control.capture.inSensorZoom.mode", &e) &&
        !vendorInt(data, meta, "com.tavro.capture.insensorzoom.en", &e))
        e = 0;
    int32_t remosaic = 0;
    if (vendorInt(data, meta, "com.mediatek.control.capture.seamless.remosaicenable", &remosaic)) {
        // Remosaic can only switch the mode on; a zero leaves the value found above.
        if (remosaic != 0) e = 1;
    } else {
        DIZ_LOGE(ALGO_YUVSR, "com.mediatek.control.capture.seamless.remosaicenable vendorTAG is null");
    }
    int32_t pipeline = 0;
    int cameraIndex = 0;
    if (vendorInt(data, meta, "com.tavro.diz.sat.snapshot.master.pipeline", &pipeline)) {
        // Maps the master pipeline to a position in the sensor mode list: 0 to 2, 1 to 0 and 2 to
        // 3. Any other value gives -1, which skips the list.
        cameraIndex = pipeline == 0 ? 2 : pipeline == 1 ? 0 : pipeline == 2 ? 3 : -1;
    } else {
        DIZ_LOGE(ALGO_YUVSR, "com.tavro.diz.sat.snapshot.master.pipeline is null");
        cameraIndex = data->logicCameraId;  // bounded by the list's own count below
    }
    int32_t sensorMode = e;
    size_t bytes = 0, count = 0;
    const void* list = vendor(data, meta, "com.tavro.sensor.mode.list", &bytes, &count);
    // A 16-byte list serves indexes 0 to 3. Beyond that, the mode derived from the tags above
    // stays in force.
    if (list != nullptr && cameraIndex >= 0 && size_t(cameraIndex) < bytes / 4) {
        std::memcpy(&sensorMode, static_cast<const uint8_t*>(list) + 4 * size_t(cameraIndex), 4);
        if (sensorMode == -1) sensorMode = 0;
        DIZ_LOGI(ALGO_YUVSR, "izoom from sensormodelist %d", sensorMode);
    } else {
        DIZ_LOGE(ALGO_YUVSR, "com.tavro.sensor.mode.list is null or cameraId is -1");
    }
    // Comes last so that the preview tag, when present, overrides both the list and the earlier
    // mode. When it is absent, sensorMode is unchanged.
    vendorInt(data, meta, "com.tavro.preview.inSensorZoom.en", &sensorMode);
    s.params.inSensorZoomEnable = sensorMode;
    DIZ_LOGI(ALGO_YUVSR, "superphoto: inSensorZoomEnable=%d", sensorMode);
    // When the tag is missing, izoomSnapshot keeps the caller's value, and the support flag comes
    // from the global setting together with bracket mode 12.
    if (vendorInt(data, meta, "com.tavro.IZOOMsnapshot", &crop->izoomSnapshot)) {
        s.isSupportIzoom = crop->izoomSnapshot != 0;
    } else {
        int32_t support = 0;
        const int bracket = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("decision_bracket_mode", 0) : 0;
        s.isSupportIzoom = globalFirst("com.tavro.diz.yuvsr.izoom.support", &support) && support != 0 && bracket == 12;
        DIZ_LOGE(ALGO_YUVSR, "state_izoom_snapshot vendorTAG is null, g_isSupportIzoom is %d", s.isSupportIzoom ? 1 : 0);
    }
    int32_t isp6s = 0;
    if (!globalFirst("com.tavro.diz.yuvsr.mtk.isp6s.crop", &isp6s))
        DIZ_LOGI(ALGO_YUVSR, "If the ISP version is greater than 6s, it is not required");
    const int ref = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("ref_frame_index", -1) : -1;
    camera_metadata* refMeta = frameMeta(data, ref);
    if (refMeta != nullptr) {
        DIZ_LOGI(ALGO_YUVSR, "get ref Frame, Frame %d", ref);
    } else {
        DIZ_LOGI(ALGO_YUVSR, "get ref Frame fail");
        // Frame 0 replaces a missing reference frame, so the look-ups below have metadata in
        // either case.
        refMeta = meta;
    }
    int32_t shift[2] = {0, 0};
    const void* eis = vendor(data, refMeta, "com.tavro.display.eis.shift", &bytes);
    if (eis != nullptr && bytes >= 8) {
        std::memcpy(shift, eis, 8);
        s.eisShiftValid = 1;
    } else {
        // Cleared explicitly because the state outlives the run: a flag left from an earlier one
        // would let getSrCropRegion centre the crop.
        s.eisShiftValid = 0;
        DIZ_LOGI(ALGO_YUVSR, "com.tavro.display.eis.shift is NULL");
    }
    const void* mtk = vendor(data, refMeta, "com.tavro.diz.optical.zoom.param", &bytes);
    if (getPlatform() == 2 && mtk != nullptr) {
        mtkPath(crop, data, mtk, bytes, shift[0], shift[1], isp6s);
        return;
    }
    // The Qualcomm record: the first frame with a valid entry, or the SR reference frame.
    const int frames = std::min(data->frameNum, AlgoProcessData::kMaxBuffers);
    const int srRef = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("sr_ref_frame_index", -1) : -1;
    int index = -1;
    const void* record = nullptr;
    size_t recordBytes = 0;
    // A record counts as valid if it has the full size and at least one of its four entries has a
    // nonzero word at the checked offset.
    auto valid = [](const void* v, size_t n) {
        if (v == nullptr || n < sizeof(InputMetadataOpticalZoom)) return false;
        for (int j = 0; j < 4; ++j) {
            int32_t w;
            std::memcpy(&w, static_cast<const uint8_t*>(v) + kEntryValidAt + size_t(j) * sizeof(OpticalZoomCamera), 4);
            if (w != 0) return true;
        }
        return false;
    };
    // A given SR reference frame is final: only its record size is checked, and a short record
    // leads to the scaler fallback rather than a search of the other frames.
    if (srRef >= 0 && srRef < frames) {
        index = srRef;
        record = vendor(data, data->logicMeta[srRef], fusion::kOpticalZoomTag, &recordBytes);
        if (recordBytes < sizeof(InputMetadataOpticalZoom)) record = nullptr;
    } else {
        for (int k = 0; k < frames && record == nullptr; ++k) {
            const void* v = vendor(data, data->logicMeta[k], fusion::kOpticalZoomTag, &recordBytes);
            DIZ_LOGI(ALGO_YUVSR, "pData: %p, size: %zu, dataVaild: %d, index: %d", v, recordBytes,
                     valid(v, recordBytes) ? 1 : 0, k);
            if (valid(v, recordBytes)) {
                record = v;
                index = k;
            }
        }
    }
    // The default for both remaining paths, which may replace it by 4 or 6. It has to be set
    // before they run.
    s.params.cameraId = 2;
    if (record == nullptr) {
        // No valid record: frame 0 stands for the look-ups, the record counts as absent.
        qcomScaler(crop, data, refMeta, uint32_t(active[2]), uint32_t(active[3]));
        return;
    }
    // Four entries of 13896 bytes come to over 55 KB, so the copy lives on the heap rather than
    // the stack. Copying also gives the fields proper alignment whatever the tag's address.
    auto z = std::make_unique<InputMetadataOpticalZoom>();
    std::memcpy(z.get(), record, sizeof(*z));
    qcomEntries(crop, data, *z, index, refMeta);
}

}  // namespace android
