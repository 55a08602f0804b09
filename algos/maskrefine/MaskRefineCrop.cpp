// The mask's crop rectangle: one crop source chosen by precedence (upscale, ISP crop, AIDL
// snapshot, offline IPE margins), then the Qpan area without its watermark band.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "glue/DIZGlueCommon.h"
#include "maskrefine/MaskRefineMeta.h"
#include "maskrefine/VimoMaskRefine.h"

namespace android {

namespace {

using maskrefine::even;
using maskrefine::toInt;
using maskrefine::kHybridRaw;
using maskrefine::MetaInts;
using maskrefine::metaInts;

// Rounds to the nearest integer with halves away from zero, for a positive d: 7 / 2 gives 4 and -7
// / 2 gives -4, where plain division would give 3 and -3.
int64_t roundDiv(int64_t n, int64_t d) { return (n + (n >= 0 ? d / 2 : -d / 2)) / d; }

// Centres the picture's aspect inside the mask and writes one axis only; the other pair of edges
// keeps the values the caller put in info. A 2000x1500 mask and a 4000x2000 picture give h = 1000,
// top 250 and bottom 1250.
void upscaleSource(MaskInfo* info, const MaskCropInputs& in) {
    const double W = info->width, H = info->height, cW = in.cropWidth, cH = in.cropHeight;
    // The cross products compare W / H with cW / cH without dividing. A mask narrower in aspect
    // than the picture loses rows, otherwise columns.
    if (W * cH < H * cW) {
        const double h = cH * W / cW;
        info->top = toInt((H - h) * 0.5);
        // Counted from the converted top rather than from H, so rounding of the top does not also
        // change the height.
        info->bottom = toInt(h + info->top);
    } else {
        const double w = cW * H / cH;
        info->left = toInt((W - w) * 0.5);
        info->right = toInt(w + info->left);
    }
    DIZ_LOGI(ALGO_MASKREFINE, "crop by upscale, skip first crop for turboraw. Current region: [%d, %d, %d, %d]",
             info->left, info->top, info->right, info->bottom);
}

// Fits the ISP crop to the picture's aspect at full scale, then divides it down to mask scale. The
// rear cameras also get an output size here and may lose further rows for the upscale.
void ispCropSource(AlgoProcessData* data, MaskInfo* info, const MaskCropInputs& in) {
    const LocalHDRData& h = *data->pLocalHDRMeta;
    int32_t small = 0;
    const bool smallFront = glue::jsonFirstInt("com.tavro.diz.localhdr.smallfrontsize.support", &small) && small == 1;
    // Rear pictures use 2. Front pictures use 1, except in capMode 3 with the small-front setting
    // present and equal to 1, which use 2.
    const int ratio = maskrefine::isFront(data) ? (data->capMode == 3 && smallFront ? 2 : 1) : 2;
    // downScale is written for ratio 1 alone; with ratio 2 it keeps the value info came in with.
    if (ratio == 1) info->downScale = 1;
    // Held in 64 bits because sides are multiplied with each other below, and such products can
    // exceed 32 bits.
    int64_t x = h.ispCropLeft, y = h.ispCropTop, w = h.ispCropRight - h.ispCropLeft, hh = h.ispCropBottom - h.ispCropTop;
    const int64_t cW = in.cropWidth, cH = in.cropHeight;
    // A zero side would become a divisor in the fit, so the fit is skipped; the unfitted crop is
    // still brought to mask scale below.
    if (cW == 0 || cH == 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "unexpected cropWidth: %d, cropHeight: %d", in.cropWidth, in.cropHeight);
    } else {
        DIZ_LOGI(ALGO_MASKREFINE, "ispCropEvaluate: srcCrop: (%d, %d)(%d x %d)", int(x), int(y), int(w), int(hh));
        // Keeps the side that is relatively short and trims the other around its centre. A
        // 4000x3000 crop for a 1600x900 picture: 3600000 <= 4800000, so nh = 2250, y moves by 375
        // and the width stays.
        if (uint64_t(w) * uint64_t(cH) <= uint64_t(hh) * uint64_t(cW)) {
            const int64_t nh = roundDiv(w * cH, cW);
            // The origin moves before hh is overwritten, since the shift needs the old height.
            y += (hh - nh) / 2;
            hh = nh;
        } else {
            const int64_t nw = roundDiv(hh * cW, cH);
            x += (w - nw) / 2;
            w = nw;
        }
        // The sizes go through even after centring, so the origin is based on the size from the
        // fit.
        w = even(int(w));
        hh = even(int(hh));
        DIZ_LOGI(ALGO_MASKREFINE, "ispCropEvaluate: evaluated srcCrop: (%d, %d)(%d x %d)", int(x), int(y), int(w),
                 int(hh));
    }
    const uint32_t r = uint32_t(ratio);
    info->left = int32_t(uint32_t(x) / r);
    info->top = int32_t(uint32_t(y) / r);
    // Taken from x + w, not from the divided left. An even w halves exactly even at an odd x: x =
    // 101, w = 200 and ratio 2 give edges 50 and 150.
    info->right = int32_t(uint32_t(x + w) / r);
    info->bottom = int32_t(uint32_t(y + hh) / r);
    if (!maskrefine::isFront(data)) {
        int uw = 0, uh = 0;
        if (DIZCropUtils::getUWOutputBySizeMode(data, uw, uh) && uw >= 1) {
            info->outWidth = uw / 2;
            info->outHeight = uh / 2;
            // The default of -1 keeps a missing size_mode out of this step. The tests on uh and on
            // bottom > top guard the divisions below.
            if (glue::param<int>(data, "size_mode", -1) == 0 && uw != in.cropWidth && uh != 0 && info->bottom > info->top) {
                // Rows the picture loses at its top when cut to the output aspect, brought to the
                // rectangle's scale. A 4000x2750 picture with an 8000x4000 output gives cropTop
                // 375; a rectangle 1375 high makes scale 2, so 187.5 + 0.5 = 188 rows go at top
                // and bottom.
                const int cropTop = toInt((cH - cW / (double(uw) / uh)) * 0.5);
                const double scale = double(cH) / (info->bottom - info->top);
                const int scaled = toInt(cropTop / scale + 0.5);
                info->top += scaled;
                info->bottom -= scaled;
                DIZ_LOGI(ALGO_MASKREFINE, "updatePictureSize: Adjust cropregion for upscale, cropTop: %d, scaledCropTop: %d",
                         cropTop, scaled);
            }
        }
    }
    DIZ_LOGI(ALGO_MASKREFINE,
             "cropWidth: %d, cropHeight: %d, outWidth: %d, outHeight: %d, left: %d, top: %d, right: %d, bottom: %d, "
             "downScale: %d",
             in.cropWidth, in.cropHeight, info->outWidth, info->outHeight, info->left, info->top, info->right,
             info->bottom, info->downScale);
}

// Fits the rectangle to the aspect; the AIDL source's rule.
int aidlSource(AlgoProcessData* data, MaskInfo* info, const MaskCropInputs& in) {
    LocalHDRData& h = *data->pLocalHDRMeta;
    // A status other than 0 ends this source before info is touched; deriveMaskCrop passes the 22
    // on.
    if (h.maskStatus != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "invalid param");
        return 22;
    }
    // Set first because the four edges below are divided by it.
    info->downScale = maskrefine::isFront(data) ? 1 : 2;
    // A zero picture height gives 0 instead of a division by zero, and the test aspect > 0 below
    // then keeps it from becoming a divisor itself.
    const double aspect = in.cropHeight != 0 ? double(in.cropWidth) / in.cropHeight : 0;
    info->left = h.ispCropLeft / info->downScale;
    info->top = h.ispCropTop / info->downScale;
    info->right = h.ispCropRight / info->downScale;
    info->bottom = h.ispCropBottom / info->downScale;
    const int w = info->right - info->left, hh = info->bottom - info->top;
    const double cropAspect = hh != 0 ? double(w) / hh : 0;
    // The crop is narrower in aspect than the picture, so the width is kept and rows are trimmed.
    // A 1600x1200 crop at aspect 2 gives adj = 800: top moves down 200, bottom is top + 800 and
    // right is left + 1600.
    if (aspect > cropAspect && aspect > 0) {
        const int adj = toInt(w / aspect);
        DIZ_LOGI(LOGIC, "before adjust Crop left/top - right/bottom: (%d/%d,%d/%d), adjHeight: %d", info->left,
                 info->top, info->right, info->bottom, adj);
        if (hh > adj) info->top += (hh - adj) / 2;
        // Done before right and bottom are computed, so that these follow the moved origin and the
        // fitted size is kept.
        if (info->downScale == 1) {
            info->left = even(info->left);
            info->top = even(info->top);
        }
        info->right = toInt(aspect * adj + info->left);
        info->bottom = info->top + adj;
        DIZ_LOGI(LOGIC, "after adjust Crop left/top - right/bottom: (%d/%d,%d/%d), adjHeight: %d", info->left,
                 info->top, info->right, info->bottom, adj);
    } else {
        // The mirror case keeps the rows and trims columns: a 1600x800 crop at aspect 1.5 gives
        // adj = 1200, left moves by 200 and right is left + 1200.
        const double p = aspect * hh;
        const int adj = toInt(p);
        DIZ_LOGI(LOGIC, "before adjust Crop left/top - right/bottom: (%d/%d,%d/%d), adjWidth: %d", info->left,
                 info->top, info->right, info->bottom, adj);
        if (w > adj) info->left += (w - adj) / 2;
        if (info->downScale == 1) {
            info->left = even(info->left);
            info->top = even(info->top);
        }
        info->right = toInt(p + info->left);
        DIZ_LOGI(LOGIC, "after adjust Crop left/top - right/bottom: (%d/%d,%d/%d), adjWidth: %d", info->left,
                 info->top, info->right, info->bottom, adj);
    }
    DIZ_LOGI(LOGIC, "aspectRatio:%6f, cropAspectRatio: %6f, out width/height: %d/%d", aspect, cropAspect,
             info->right - info->left, info->bottom - info->top);
    DIZ_LOGI(ALGO_MASKREFINE, "crop size: (%d/%d,%d/%d), originalRatio: %d", info->left, info->top, info->right,
             info->bottom, info->downScale);
    return 0;
}

// Common failure exit for offlineIpeSource, which returns the 22 directly. A status of 0 means
// that maskStatus keeps what it held.
int invalid(LocalHDRData& h, int status) {
    if (status != 0) h.maskStatus = status;
    DIZ_LOGE(ALGO_MASKREFINE, "invalid param");
    return 22;
}

// Takes the margins of the ISP crop within the snapshot, applies them to the sensor crop region
// after its shift, scales the result to the IPE input, halves it for rear cameras and fits the
// aspect. info is written from the crop_regions step on, so a later failure returns 22 with a
// partly derived rectangle in it.
int offlineIpeSource(AlgoProcessData* data, MaskInfo* info, const MaskCropInputs& in) {
    LocalHDRData& h = *data->pLocalHDRMeta;
    camera_metadata* first = maskrefine::firstMeta(data);
    const MetaInts infos = metaInts(data, maskrefine::currentMeta(data), "com.tavro.offline.buffer.infos");
    // Nine values are required because the last log reads up to index 8.
    if (!infos.has(9)) {
        DIZ_LOGE(ALGO_MASKREFINE, "offlineIPEUpscaleCropMargin: meta com.tavro.offline.buffer.infos is invalid!");
        h.maskStatus = 1;
        return 22;
    }
    int q = 2;
    void* sensor = nullptr;
    size_t sensorLen = 0;
    if (first != nullptr && data->vendorTagMap != nullptr &&
        DIZMetadata::getMetadata(first, data->vendorTagMap, "com.tavro.SensorName", &sensor, &sensorLen) == 0 &&
        sensor != nullptr && sensorLen > 0) {
        // strnlen stops at the blob's length, so a name without a terminator is not read past its
        // end.
        const std::string name(static_cast<const char*>(sensor), strnlen(static_cast<const char*>(sensor), sensorLen));
        const void* v = nullptr;
        size_t n = 0;
        // The override for this sensor name counts when it holds exactly one value; otherwise q
        // stays 2.
        if (DIZJsonParser::getJsonMetadata("com.tavro.qcfafactor.override", &v, &n, name.c_str()) == 0 && n == 1) {
            std::memcpy(&q, v, sizeof(int32_t));
            DIZ_LOGI(ALGO_TURBO_HDR, "sensorName_const: %s, qcfaFactor: %d", name.c_str(), q);
        }
    }
    // In capMode 1 and 5 the snapshot is taken to have the mask's size, otherwise double: a
    // 2048x1536 mask stands for 4096x3072.
    const bool half = data->capMode == 1 || data->capMode == 5;
    int sw = half ? info->width : 2 * info->width, sh = half ? info->height : 2 * info->height;
    const MetaInts snap = metaInts(data, first, "com.tavro.ainight.snapshot.size");
    // The metadata can only reduce the size. If either side is below 1 or above the estimate, both
    // values are ignored.
    if (snap.has(2) && snap.v[0] >= 1 && snap.v[0] <= sw && snap.v[1] >= 1 && snap.v[1] <= sh) {
        sw = snap.v[0];
        sh = snap.v[1];
    }
    DIZ_LOGI(ALGO_MASKREFINE, "snapshotSize: %dx%d", sw, sh);
    // An ISP crop reaching past the snapshot would make the right or bottom margin negative.
    if (sw < h.ispCropRight || sh < h.ispCropBottom) {
        DIZ_LOGE(ALGO_MASKREFINE, "no need to crop!");
        return invalid(h, 3);
    }
    // Margins of the ISP crop, multiplied by q to match the sensor region. Snapshot 4096x3072,
    // crop edges (96, 72, 4000, 3000) and q = 2 give 192, 144, 192 and 144.
    const int mL = h.ispCropLeft * q, mT = h.ispCropTop * q, mR = (sw - h.ispCropRight) * q,
              mB = (sh - h.ispCropBottom) * q;
    // The largest margin serves all four sides when adjustCrop is 0, so that cut is symmetric: 192
    // in the example above.
    const int margin = std::max({mL, mT, mR, mB, 0});
    const MetaInts regions = metaInts(data, first, "com.qti.cropregions.crop_regions");
    // Sixteen values are needed: the crop is read at indices 4 to 7 and the sensor size at 12 to
    // 15.
    if (!regions.has(16)) {
        DIZ_LOGE(ALGO_MASKREFINE, "cropregions.crop_regions is invalid!");
        return invalid(h, 2);
    }
    // Indices 4 to 7 are used as left, top, width and height.
    info->left = regions.v[4];
    info->top = regions.v[5];
    info->right = regions.v[4] + regions.v[6];
    info->bottom = regions.v[5] + regions.v[7];
    DIZ_LOGI(ALGO_MASKREFINE, "crop_regions Crop left/top - width/height: (%d/%d,%d/%d)", regions.v[4], regions.v[5],
             regions.v[6], regions.v[7]);
    const MetaInts shift = metaInts(data, first, "com.tavro.snapshot.outputshift");
    const MetaInts multi = metaInts(data, first, "com.tavro.InputMetadataOpticalZoomDIZ");
    if (shift.has(2)) {
        DIZ_LOGI(ALGO_MASKREFINE, "outputshift: %d, %d", shift.v[0], shift.v[1]);
        // The origin is held at 0, and the far edges move by the distance really covered, which
        // keeps the size. With left 10 and shift -30, nl is 0 and right moves by -10, not -30. The
        // far edges must be updated before left and top are overwritten.
        const int nl = std::max(info->left + shift.v[0], 0), nt = std::max(info->top + shift.v[1], 0);
        info->right += nl - info->left;
        info->bottom += nt - info->top;
        info->left = nl;
        info->top = nt;
    } else if (multi.has(4)) {
        DIZ_LOGI(ALGO_MASKREFINE, "isMulticamera, shift: %d, %d", multi.v[2], multi.v[3]);
        // Unlike the output shift, this one is dropped for an axis that would land at 0 or below:
        // with left 10 and shift -30 both side edges stay put.
        if (info->left + multi.v[2] > 0) {
            info->left += multi.v[2];
            info->right += multi.v[2];
        }
        if (info->top + multi.v[3] > 0) {
            info->top += multi.v[3];
            info->bottom += multi.v[3];
        }
    } else if (!maskrefine::isFront(data)) {
        DIZ_LOGE(ALGO_MASKREFINE, "shift info not found!");
    }
    const int cw = info->right - info->left, ch = info->bottom - info->top;
    if (in.adjustCrop != 0) {
        // Inner size plus the offset on both sides, as for a centred region: an offset of 64 and a
        // width of 8064 give 8192.
        const int sensorW = regions.v[14] + 2 * regions.v[12], sensorH = regions.v[15] + 2 * regions.v[13];
        // The rectangle must outlast the cut, and the sensor must hold the scaled snapshot so that
        // zx and zy are not negative.
        if (cw > mL + mR && ch > mT + mB && sensorW >= sw * q && sensorH >= sh * q) {
            // Offset of the centred snapshot in the sensor: for a sensor 8192 wide, sw = 4000 and
            // q = 2, zx is 96. z then tells how far the rectangle already lies inside the snapshot
            // on each side.
            const int zx = (sensorW - sw * q) / 2, zy = (sensorH - sh * q) / 2;
            const int z[4] = {std::max(info->left - zx, 0), std::max(info->top - zy, 0),
                              std::max(zx + sw * q - info->right, 0), std::max(zy + sh * q - info->bottom, 0)};
            DIZ_LOGI(ALGO_MASKREFINE, "ZoomToSensorMargin: [%d, %d, %d, %d], cropMargin: [%d, %d, %d, %d]", z[0], z[1],
                     z[2], z[3], mL, mT, mR, mB);
            // One side short of its margin is enough to cut all four by their full margins. With
            // left 150, zx 96 and mL 192, z[0] is 54 and the cut is made; if each side has its
            // margin already, nothing changes.
            if (z[0] < mL || z[1] < mT || z[2] < mR || z[3] < mB) {
                info->left += mL;
                info->top += mT;
                info->right -= mR;
                info->bottom -= mB;
            }
        }
    } else if (regions.v[6] > 2 * margin && regions.v[7] > 2 * margin) {
        info->left += margin;
        info->top += margin;
        info->right -= margin;
        info->bottom -= margin;
    }
    DIZ_LOGI(ALGO_LAO, "Margin:%d Crop left/top - right/bottom: (%d/%d,%d/%d), width/height: (%d/%d)", margin,
             info->left, info->top, info->right, info->bottom, info->right - info->left, info->bottom - info->top);
    const MetaInts ref = metaInts(data, first, "org.quic.camera2.ref.cropsize.RefCropSize");
    // A zero reference size counts as missing: the crop is divided by it.
    if (!ref.has(2) || ref.v[0] == 0 || ref.v[1] == 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "qcom crop extras not found");
        return invalid(h, 2);
    }
    // The default of 0 marks a missing width, which would otherwise scale the crop to nothing.
    const int ipeWidth = glue::param<int>(data, "ipe_input_width", 0);
    if (ipeWidth == 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "invalid input width!");
        return invalid(h, 0);
    }
    // Full-scale height for the vertical scaling: rear masks count double here and are halved
    // again further down.
    const int fullH = maskrefine::isFront(data) ? info->height : 2 * info->height;
    // The size is saved before left and top are overwritten, and in 64 bits for the products
    // below.
    const int64_t ow = info->right - info->left, oh = info->bottom - info->top;
    // Position and size are scaled separately: left 1000, ow 6000, ipeWidth 4096 and a reference
    // of 8192 give left 500 and right 500 + 3000 = 3500.
    info->left = int(int64_t(info->left) * ipeWidth / ref.v[0]);
    info->top = int(int64_t(info->top) * fullH / ref.v[1]);
    info->right = info->left + int(ow * ipeWidth / ref.v[0]);
    info->bottom = info->top + int(oh * fullH / ref.v[1]);
    DIZ_LOGI(ALGO_MASKREFINE,
             "inputStride: %d, fullInputWidth: %d, fullInputHeight: %d, RefCropWindowSize: [%d, %d], cropWindow: [%d, "
             "%d, %d, %d], width/height: (%d/%d)",
             infos.v[3], ipeWidth, fullH, ref.v[0], ref.v[1], info->left, info->top, info->right, info->bottom,
             info->right - info->left, info->bottom - info->top);
    if (maskrefine::isFront(data)) {
        info->downScale = 1;
    } else {
        info->left /= 2;
        info->top /= 2;
        info->right /= 2;
        info->bottom /= 2;
        info->downScale = 2;
        DIZ_LOGI(ALGO_MASKREFINE, "shrink crop region at half [%d, %d, %d, %d]", info->left, info->top,
                 info->right - info->left, info->bottom - info->top);
    }
    // Besides refusing a negative origin, this ensures a non-zero height, by which the aspect
    // below is divided.
    if (info->right - info->left <= 0 || info->bottom - info->top <= 0 || info->left < 0 || info->top < 0)
        return invalid(h, 0);
    // A negative IPE size has no aspect to fit: the crop stays as it is.
    if (in.cropWidth != 0 && in.cropHeight != 0 && infos.v[7] != 0 && double(infos.v[6]) / infos.v[7] >= 0) {
        const double ipeAspect = double(infos.v[6]) / infos.v[7];
        const double w = info->right - info->left, hh = info->bottom - info->top;
        const double cropAspect = w / hh, aspect = double(in.cropWidth) / in.cropHeight;
        // The IPE aspect sets the rows, the picture's aspect then sets the width. For 1600x1200,
        // IPE aspect 2 and picture aspect 1.5: newH = 800, top moves by 200 and right becomes left
        // + 1200.
        if (ipeAspect > cropAspect) {
            const int newH = toInt(w / ipeAspect);
            DIZ_LOGI(ALGO_MASKREFINE, "before adjust Crop left/top - right/bottom: (%d/%d,%d/%d), adjWidth: %d",
                     info->left, info->top, info->right, info->bottom, int(w));
            if (hh > newH) {
                info->top += (int(hh) - newH) / 2;
                info->bottom = info->top + newH;
            }
            info->right = toInt(aspect * newH + info->left);
        } else {
            // Here the rows stay. For 2000x1000, IPE aspect 1.5 and picture aspect 1.25: newW =
            // 1500 moves left by 250, and right becomes left + 1250.
            const int newW = toInt(ipeAspect * hh);
            DIZ_LOGI(ALGO_MASKREFINE, "before adjust Crop left/top - right/bottom: (%d/%d,%d/%d), adjWidth: %d",
                     info->left, info->top, info->right, info->bottom, newW);
            if (w > newW) {
                info->left += (int(w) - newW) / 2;
                info->right = toInt(aspect * hh + info->left);
            }
        }
        DIZ_LOGI(ALGO_MASKREFINE, "after adjust Crop left/top - right/bottom: (%d/%d,%d/%d)", info->left, info->top,
                 info->right, info->bottom);
        DIZ_LOGI(ALGO_MASKREFINE,
                 "aspectRatio:%6f, cropAspectRatio: %6f, out width/height: %d/%d, IPE IPEOutAspectRatio: %6f, "
                 "stride/width/height: %d/%d/%d",
                 aspect, cropAspect, info->outWidth, info->outHeight, ipeAspect, infos.v[8], infos.v[6], infos.v[7]);
    }
    return 0;
}

}  // namespace

// The first source that applies decides, and its result is returned even when it is an error. If
// none applies, the result is 0 and the rectangle stays as the caller set it.
int deriveMaskCrop(AlgoProcessData* data, MaskInfo* info, const MaskCropInputs& in) {
    const bool scene48 =
        glue::param<int>(data, "capture_feature_type", 0) == 48 && glue::param<int>(data, "capture_scene", 0) == 43;
    // Shuts off the ISP, AIDL and offline IPE sources, but not the upscale one, which is tested
    // first.
    const bool blocked = scene48 || isAlgoEnabled(data, kHybridRaw);
    if (needCropByUpscale(data)) {
        upscaleSource(info, in);
        return 0;
    }
    if (getPlatform() == 2 && !blocked) {
        ispCropSource(data, info, in);
        return 0;
    }
    const MetaInts aidl = metaInts(data, maskrefine::currentMeta(data), "com.tavro.isAIDLsnapshot");
    // A missing tag is logged but is no failure: platform 1 then goes on to the offline IPE
    // source.
    if (!aidl.has(1)) DIZ_LOGI(ALGO_MASKREFINE, "isAIDLsnapshot: meta com.tavro.isAIDLsnapshot is invalid!");
    if (aidl.has(1) && aidl.v[0] != 0 && !blocked) return aidlSource(data, info, in);
    if (getPlatform() == 1 && !blocked) return offlineIpeSource(data, info, in);
    return 0;
}

// Overwrites all four edges for a Qpan area, so it has to come after deriveMaskCrop to take
// effect. An empty area, another capture mode or a rotation not listed leaves the rectangle alone.
void qpanWatermarkCrop(AlgoProcessData* data, MaskInfo* info, const MaskCropInputs& in) {
    const int32_t qL = in.qpan[0], qT = in.qpan[1], qW = in.qpan[2], qH = in.qpan[3];
    if (qW == 0 || qH == 0 || (data->capMode != 29 && data->capMode != 34) ||
        glue::param<bool>(data, "quick_jpeg_watermark_process_in_diz", false))
        return;
    // Each term is halved before it is added, which can differ from halving the sum: 101 and 201
    // give 50 + 100 = 150, not 151. Keep the same form in all cases.
    auto h = [](int v) { return v / 2; };
    // The rows left once the watermark at the area's lower end is taken off: 1500 less 100 leaves
    // 1400.
    const int band = qH - in.qpanWatermark;
    switch (info->rotation) {
        case 0:
            info->left = h(qL);
            info->top = h(qT);
            info->right = h(qL) + h(qW);
            info->bottom = h(qT) + h(band);
            break;
        // The axes swap, so the area's width runs down the mask's rows. Area (100, 40, 2000,
        // 1500), watermark 100 and cropHeight 3000 give left 20, top 1500 - 50 - 1000 = 450, right
        // 720 and bottom 1450.
        case 90:
            info->left = h(qT);
            info->top = h(in.cropHeight) - h(qL) - h(qW);
            info->right = h(qT) + h(band);
            info->bottom = info->top + h(qW);
            break;
        // Both axes count from the far edges, so the watermark band falls away above top instead
        // of below bottom.
        case 180:
            info->left = h(in.cropWidth) - h(qW) - h(qL);
            info->top = h(in.cropHeight) - h(band) - h(qT);
            info->right = info->left + h(qW);
            info->bottom = info->top + h(band);
            break;
        // The axes swap as for 90, but the band counts from the right edge, so the watermark falls
        // away to the left.
        case 270:
            info->left = h(in.cropWidth) - h(band) - h(qT);
            info->top = h(qL);
            info->right = info->left + h(band);
            info->bottom = h(qL) + h(qW);
            break;
        default: return;
    }
    // A Qpan area outside the crop area gives edges outside the mask: they are held to it.
    const int l = std::clamp(info->left, 0, info->width), t = std::clamp(info->top, 0, info->height);
    // The lower bound is the clamped left or top, so edges never cross: left 2100 and right 2300
    // on a mask 2000 wide both become 2000, an empty crop.
    const int r = std::clamp(info->right, l, info->width), b = std::clamp(info->bottom, t, info->height);
    if (l != info->left || t != info->top || r != info->right || b != info->bottom)
        DIZ_LOGE(ALGO_MASKREFINE, "Qpan crop (%d, %d, %d, %d) outside the %dx%d mask: held to (%d, %d, %d, %d)",
                 info->left, info->top, info->right, info->bottom, info->width, info->height, l, t, r, b);
    info->left = l;
    info->top = t;
    info->right = r;
    info->bottom = b;
}

}  // namespace android
