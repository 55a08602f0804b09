// The refinement steps that move the mask's samples: tone tune and crop, the front-bokeh turn
// and scale, then the capture's rotation, the up-scale crop and the scaling to the output size.
#include <cutils/properties.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "glue/DIZGlueCommon.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "maskrefine/ArcRectify.h"
#include "maskrefine/MaskBokeh.h"
#include "maskrefine/MaskRefineMeta.h"
#include "maskrefine/ProMist.h"
#include "maskrefine/Tonetune.h"
#include "maskrefine/VimoMaskRefine.h"

namespace android {

namespace {

using maskrefine::even;
using maskrefine::toInt;
using maskrefine::kHybridRaw;
using maskrefine::kY8;
constexpr uint64_t kCopyUsage = 0x20003;
constexpr AlgoType kAiRectify = static_cast<AlgoType>(94);

// A Y8 copy of rows x cols bytes of the mask (row stride `stride`) for the bokeh stage. Copied
// row by row at the copy's own stride: one block of rows x stride bytes would overrun a buffer of
// cols columns. A copy kept from an earlier run is released first, so none is lost.
void keepBokehCopy(LocalHDRData& h, const uint8_t* mask, int cols, int rows, int stride) {
    if (h.bokehMaskBuffer != nullptr)
        DIZMemTrace::HardwareBuff::release(h.bokehMaskBuffer, dizBaseName(__FILE__), __LINE__);
    h.bokehMaskBuffer = nullptr;
    if (cols < 1 || rows < 1 ||
        DIZMemTrace::HardwareBuff::allocate(uint32_t(cols), uint32_t(rows), kY8, &h.bokehMaskBuffer, kCopyUsage,
                                            dizBaseName(__FILE__), __LINE__) != 0)
        return;
    DizBufferPlanes planes;
    if (camDizBufferLockPlanes(h.bokehMaskBuffer, &planes, 0x33, -1, params_list_t(1)) != 0) return;
    const size_t bytes = std::min<size_t>(size_t(cols), planes.planes[0].rowStride);
    for (int y = 0; y < rows; ++y)
        std::memcpy(static_cast<uint8_t*>(planes.planes[0].data) + size_t(y) * planes.planes[0].rowStride,
                    mask + size_t(y) * stride, bytes);
    dumpMask("srcLinearMaskBuf", planes.planes[0].data, cols, rows, cols * rows);
    camDizBufferUnlock(h.bokehMaskBuffer, DizUnlockArg(), params_list_t(1));
}

bool fitsMask(const MaskInfo& info, int64_t samples) { return samples >= 0 && samples <= info.maskBytes; }

// The unscaled rows of `work` (input stride) packed into the mask at the output width, as many
// as both sizes hold.
void packRows(const MaskInfo& info, const void* work, const MaskScalerRecord& sp) {
    const int cols = std::min(sp.inWidth, sp.outWidth), rows = std::min(sp.inHeight, sp.outHeight);
    if (cols < 1 || rows < 1 || !fitsMask(info, int64_t(sp.outWidth) * rows)) return;
    const auto* src = static_cast<const uint8_t*>(work);
    auto* dst = static_cast<uint8_t*>(info.maskBuffer);
    for (int y = 0; y < rows; ++y) std::memcpy(dst + size_t(y) * sp.outWidth, src + size_t(y) * sp.inStride, size_t(cols));
}

// The front bokeh's mask: the crop packed, scaled to the output size, kept for the bokeh stage.
void frontBokehMask(AlgoProcessData* data, MaskInfo* info) {
    const int cw = info->right - info->left, ch = info->bottom - info->top;
    void* work =
        DIZMemTrace::Native::malloc(size_t(info->height) * size_t(info->stride) * 2, dizBaseName(__FILE__), __LINE__);
    if (work == nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "OOM");
        return;
    }
    dumpMask("rotation-in", info->maskBuffer, info->stride, info->height, info->stride * info->height);
    MaskRotationRecord rot{cw, ch, info->stride, 0, 0, 0, info->outBitDepth};
    rotation(info->maskBuffer, work, &rot);
    dumpMask("rotation-out", work, rot.stride, rot.height, rot.stride * rot.height);
    MaskScalerRecord sp{cw, ch, cw, info->outWidth, info->outHeight, info->outBitDepth};
    DIZ_LOGI(ALGO_MASKREFINE, "SP.inWidth: %d, SP.outWidth: %d, SP.inHeight: %d, SP.outHeight: %d", sp.inWidth,
             sp.outWidth, sp.inHeight, sp.outHeight);
    // An output larger than the mask's bytes would overrun it: its rows are packed instead.
    if ((cw < info->outWidth || ch < info->outHeight) && fitsMask(*info, int64_t(sp.outWidth) * sp.outHeight)) {
        dumpMask("scaler-in", work, cw, ch, cw * ch);
        scaler(work, info->maskBuffer, &sp);
        dumpMask("scaler-out", info->maskBuffer, sp.outWidth, sp.outHeight, sp.outWidth * sp.outHeight);
    } else {  // packed at the output width the record gives below (a plain copy kept the crop's width)
        packRows(*info, work, sp);
    }
    keepBokehCopy(*data->pLocalHDRMeta, static_cast<const uint8_t*>(info->maskBuffer), info->outWidth,
                  info->outHeight, info->outWidth);
    DIZMemTrace::Native::free(work, dizBaseName(__FILE__), __LINE__);
    info->left = info->top = 0;
    info->right = info->width = info->stride = info->outWidth;
    info->bottom = info->height = info->outHeight;
}

// The crop of the up-scaled edge or zoom in the rotated mask (x, y, w, h); updates the record.
void upscaleCrop(AlgoProcessData* data, MaskInfo* info, int rect[4]) {
    const bool quarter = info->rotation == 90 || info->rotation == 270;
    const int cw = info->right - info->left, ch = info->bottom - info->top;
    const LocalHDRData& h = *data->pLocalHDRMeta;
    if (glue::param<int>(data, "rearSelfMode", 0) == 1) {
        APSRECT r{};
        DIZCropUtils::getRearSelfCropRegion(data, r);
        const int x = even(int(r.left) / 2), y = even(int(r.top) / 2), w = even(int(r.width) / 2),
                  hh = even(int(r.height) / 2);
        info->left += x;
        info->top += y;
        info->right = info->left + w;
        info->bottom = info->top + hh;
        rect[0] = y, rect[1] = x, rect[2] = hh, rect[3] = w;
        DIZ_LOGI(ALGO_MASKREFINE, "getUpscaleCropInfo: rearself upscale crop rect left: %d, top: %d, width: %d, height: %d",
                 rect[0], rect[1], rect[2], rect[3]);
        return;
    }
    if (glue::param<bool>(data, "bokeh_crop_by_upscale", false)) {
        const int d = std::max(info->downScale, 1);
        info->left = h.ispCropLeft / d;
        info->top = h.ispCropTop / d;
        info->right = h.ispCropRight / d;
        info->bottom = h.ispCropBottom / d;
        if (quarter)
            rect[0] = info->top, rect[1] = info->left, rect[2] = info->bottom - info->top,
            rect[3] = info->right - info->left;
        else
            rect[0] = info->left, rect[1] = info->top, rect[2] = info->right - info->left,
            rect[3] = info->bottom - info->top;
        DIZ_LOGI(ALGO_MASKREFINE, "getUpscaleCropInfo: bokeh upscale crop rect left: %d, top: %d, width: %d, height: %d",
                 rect[0], rect[1], rect[2], rect[3]);
        return;
    }
    if (DIZCropUtils::isSupportTurboRawEgdeCropByUpscale(data)) {
        const int l = h.ispCropLeft, t = h.ispCropTop, r = h.ispCropRight, b = h.ispCropBottom;
        const double sx = (l + r) != 0 ? double(cw) / (l + r) : 0, sy = (t + b) != 0 ? double(ch) / (t + b) : 0;
        const int x = even(toInt(sx * l)), y = even(toInt(sy * t)), w = even(toInt(sx * (r - l))), hh = even(toInt(sy * (b - t)));
        info->left = x;
        info->top = y;
        info->right = x + w;
        info->bottom = y + hh;
        if (quarter)
            rect[0] = y, rect[1] = x, rect[2] = hh, rect[3] = w;
        else
            rect[0] = x, rect[1] = y, rect[2] = w, rect[3] = hh;
        DIZ_LOGI(ALGO_MASKREFINE, "adjustMaskCropRect: inputWidth: %d, inputHeight: %d rect:(%d %d %d %d)", cw, ch,
                 rect[0], rect[1], rect[2], rect[3]);
        return;
    }
    const float z = std::max(float(glue::param<double>(data, "zoom_ratio", 1.0)), 1e-6f);
    const int a = quarter ? ch : cw, b = quarter ? cw : ch;
    const int w = toInt(a / z), hh = toInt(b / z);
    const int xo = even((a - w) / 2), yo = even((b - hh) / 2);
    if (quarter) {
        info->left += yo;
        info->top += xo;
        info->right = info->left + hh;
        info->bottom = info->top + w;
    } else {
        info->left += xo;
        info->top += yo;
        info->right = info->left + w;
        info->bottom = info->top + hh;
    }
    rect[0] = xo, rect[1] = yo, rect[2] = w, rect[3] = hh;
}

// The horizon correction on the upright mask, then the capture's turn again. Upright is the
// inverse turn followed by the mirror or flip (the image had the flip first, then the turn).
void landscapeRectify(AlgoProcessData* data, MaskInfo* info, int width, int height) {
    const int inverse = info->rotation == 90 ? 270 : info->rotation == 270 ? 90 : info->rotation == 180 ? 180 : 0;
    MaskRotationRecord up{width, height, width, inverse, 0, 0, info->outBitDepth};
    rotation(info->maskBuffer, info->workBuffer, &up);
    MaskRotationRecord flips{up.width, up.height, up.stride, 0, info->mirror, info->flip, info->outBitDepth};
    if (info->mirror != 0 || info->flip != 0) rotation(info->workBuffer, info->maskBuffer, &flips);
    arcRectifyProcess(data, info, up.width, up.height);
    MaskRotationRecord back{up.width, up.height, up.stride, info->rotation, info->mirror, info->flip, info->outBitDepth};
    rotation(info->maskBuffer, info->workBuffer, &back);
    dumpMask("arcRectify", info->workBuffer, back.stride, back.height, back.stride * back.height);
    std::memcpy(info->maskBuffer, info->workBuffer,
                size_t(std::min<int64_t>(int64_t(back.height) * back.stride, info->maskBytes)));
}

// The bokeh input (gray plane and its chroma) appended to a dump file, under the bokeh switch.
void dumpBokehNv21(const image_data_t& image) {
    if (!g_PropEnableFlag || image.Y == nullptr || image.U == nullptr) return;
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get("tavro.diz.debug.bokeh", value, "") <= 0 || std::atoi(value) == 0) return;
    char time[128] = {};
    getFormatTime(time, sizeof(time));
    char name[256] = {};
    std::snprintf(name, sizeof(name), "%s%s_%s_%dx%d.yuv", DIZDump::getDumpPath().c_str(), "beforBokehInput", time,
                  image.stride, image.height);
    FILE* f = dizfs::fopen(name, "a+");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_DUMP, "fopen %s failed", name);
        return;
    }
    // Plane 0 as 8-bit samples: the refinement's output depth is always 8 here, and a doubled plane 0
    // would make plane 1's half of it read past plane 1's (stride x height) / 2 byte block.
    const size_t luma = size_t(std::max(image.stride, 0)) * size_t(std::max(image.height, 0));
    std::fwrite(image.Y, 1, luma, f);
    std::fwrite(image.U, 1, luma / 2, f);
    std::fflush(f);
    std::fclose(f);
}

// The capture's portrait blur replayed on the mask (front: single portrait; rear: the bokeh).
void bokehReplay(AlgoProcessData* data, MaskInfo* info) {
    if (data->capMode == 3) {
        auto* in = static_cast<Image*>(DIZMemTrace::Native::calloc(1, sizeof(Image), dizBaseName(__FILE__), __LINE__));
        if (in == nullptr) return;
        const int w = info->right - info->left, h = info->bottom - info->top;
        in->imageWidth = w;
        in->imageHeight = h;
        in->numPlane = 1;
        in->imageSize = w * h;
        in->planes[0].width = w;
        in->planes[0].height = h;
        in->planes[0].stride = info->stride;
        in->planes[0].scanline = info->height;
        in->planes[0].plane_size = w * h;
        in->planes[0].data = static_cast<uint8_t*>(info->maskBuffer);
        InputImage input{in, 1, 0};
        Image output = *in;
        dumpMask("obkeh-in", info->maskBuffer, info->width, info->height, info->width * info->height);
        singlePortraitProcess(data, &input, &output);
        DIZMemTrace::Native::free(in, dizBaseName(__FILE__), __LINE__);
        dumpMask("obkeh-out", info->maskBuffer, info->width, info->height, info->width * info->height);
        return;
    }
    const paral::BokehLocalHdrInfo* handOff = data->pLocalHdrBokehInfo;
    if (data->capMode != 2 || handOff == nullptr || handOff->imageMeta == nullptr) return;
    image_data_t image{};
    image.meta = *handOff->imageMeta;
    image.imageFormat = kBokehNV12;
    image.width = info->width;
    image.height = info->height;
    image.stride = info->stride;
    image.scanline = info->height;
    image.Y = static_cast<uint8_t*>(info->maskBuffer);
    fillBokehImageData(data, &image);
    dumpGray("beforeBokeh", image.Y, image.stride, image.height, image.stride * image.height);
    dumpBokehNv21(image);
    bokehProcess(data, &image);
    dumpGray("afterBokeh", info->maskBuffer, image.stride, image.height, image.stride * image.height);
    DIZMemTrace::Native::free(image.U, dizBaseName(__FILE__), __LINE__);
}

}  // namespace

void refineBasicProcess(AlgoProcessData* data, MaskInfo* info) {
    if (info->maskBuffer == nullptr) return;
    DIZ_LOGI(ALGO_MASKREFINE, "refineBasicProcess E ");
    LocalHDRData& h = *data->pLocalHDRMeta;
    ToneTune tune{info->width,  info->height, info->stride, info->bitDepth,
                  info->outBitDepth, 0.1f,    0.6f,         glue::param<bool>(data, "heif_enable", false)};
    h.maxRatio = h.version >= 4.0f ? toneTuneV2(info->maskBuffer, &tune, &h, &h.maskTune)
                                   : toneTune(info->maskBuffer, &tune);
    if (data->capMode == 2)
        keepBokehCopy(h, static_cast<const uint8_t*>(info->maskBuffer), info->width, info->height, info->stride);
    const int sampleBytes = info->outBitDepth > 8 ? 2 : 1;
    dumpMask("toneTune", info->maskBuffer, info->stride, info->height, info->height * info->stride * sampleBytes);
    const bool hybrid = isAlgoEnabled(data, kHybridRaw) && data->capMode != 2 && data->capMode != 29 &&
                        data->capMode != 34;
    if (!hybrid) {
        MaskCropRecord rec{info->left, info->top, info->right, info->bottom, info->outBitDepth,
                           info->width, info->height, info->stride};
        crop(info->maskBuffer, info->maskBuffer, &rec);
    }
    if (data->capMode == 3) frontBokehMask(data, info);
    bokehReplay(data, info);
}

void faceRelatedProcess(AlgoProcessData* data, MaskInfo* info) {
    if (info->maskBuffer == nullptr) return;
    distortionRestoreSteps(data, info);
    if (info->workBuffer == nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "faceRelatedProcess: no work block, mask left as cropped");
        return;
    }
    const int halfFinal = halfFinalImgOf(data->physicCameraId);
    const int proMist = glue::param<int>(data, "blacksoft_enable", 0);
    if (data->capMode == 2 || data->capMode == 3) {
        DIZ_LOGI(ALGO_MASKREFINE, "proMistEnable %d, sRenderInitiated %d", proMist, renderInitiated() ? 1 : 0);
        if (halfFinal != 0) {
            info->outWidth = glue::param<int>(data, "original_output_width", 0) >> 1;
            info->outHeight = glue::param<int>(data, "original_output_height", 0) >> 1;
            DIZ_LOGI(ALGO_MASKREFINE, "mask outsize reset outfinal half, width: %d, height: %d", info->outWidth,
                     info->outHeight);
        }
    }
    if (proMist != 0 && renderInitiated()) {
        proMistProcess(data, info);
        dumpMask("proMist", info->maskBuffer, info->stride, info->height, info->stride * info->height);
    }
    const int cw = info->right - info->left, ch = info->bottom - info->top;
    MaskRotationRecord rot{cw, ch, info->stride, info->rotation, info->mirror, info->flip, info->outBitDepth};
    rotation(info->maskBuffer, info->workBuffer, &rot);
    dumpMask("rotation", info->workBuffer, rot.stride, rot.height, rot.stride * rot.height);
    const bool quarter = info->rotation == 90 || info->rotation == 270;
    bool cropped = false;
    if (needCropByUpscale(data)) {
        int rect[4] = {};
        upscaleCrop(data, info, rect);
        // The crop stays inside the rotated mask.
        const int x = std::clamp(rect[0], 0, rot.width), y = std::clamp(rect[1], 0, rot.height);
        const int w = std::clamp(rect[2], 0, rot.width - x), hh = std::clamp(rect[3], 0, rot.height - y);
        MaskCropRecord rec{x, y, x + w, y + hh, info->outBitDepth, info->width, info->height, rot.stride};
        crop(info->workBuffer, info->workBuffer, &rec);
        dumpMask("crop4upscale", info->workBuffer, rot.stride, hh, rot.stride * hh);
        cropped = true;
    }
    const int ncw = info->right - info->left, nch = info->bottom - info->top;
    MaskScalerRecord sp{};
    if (quarter) {
        sp = {nch, ncw, 0, info->outHeight, info->outWidth, info->outBitDepth};
        const int w = info->outHeight, hh = info->outWidth;
        info->width = info->outWidth = w;
        info->height = info->outHeight = hh;
    } else {
        sp = {ncw, nch, 0, info->outWidth, info->outHeight, info->outBitDepth};
    }
    sp.inStride = cropped ? rot.stride : sp.inWidth;
    if (quarter) info->stride = sp.inStride;
    DIZ_LOGI(ALGO_MASKREFINE, "SP.inWidth: %d, SP.outWidth: %d, SP.inHeight: %d, SP.outHeight: %d", sp.inWidth,
             sp.outWidth, sp.inHeight, sp.outHeight);
    if ((sp.inWidth < sp.outWidth || sp.inHeight < sp.outHeight) && fitsMask(*info, int64_t(sp.outWidth) * sp.outHeight))
        scaler(info->workBuffer, info->maskBuffer, &sp);
    else  // packed at the output width as the readers take it (a plain copy kept a crop's stride)
        packRows(*info, info->workBuffer, sp);
    dumpMask("scaler", info->maskBuffer, sp.outWidth, sp.outHeight, sp.outWidth * sp.outHeight);
    if (isAlgoEnabled(data, kAiRectify)) landscapeRectify(data, info, sp.outWidth, sp.outHeight);
}

}  // namespace android
