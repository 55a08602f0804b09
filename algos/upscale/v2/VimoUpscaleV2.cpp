// Crop and upscale, second generation: binding, tuning, get-info, the two process paths and
// the crop geometry.
#include "VimoUpscaleV2.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZDump.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "DIZValueText.h"
#include "UpscaleCommon.h"

namespace android {

// Scales 8-bit and P010 frames through a bound library, with separate tuning blocks for different
// cameras. Registration works from constant tables that point at the mutable globals here, and
// processing reads the tuning back through the same arrays, so registration comes first. Both
// process entries end up in processV2, which fixes the crop stage and output size, decides whether
// to run at all, prepares the plane records and then picks one route: extension downscale, picture
// window, whole image, cropRect or zoom window. Window routes fall back to the whole image when
// the clamped window is empty. The remaining functions supply crop geometry and a text dump of a
// run.
UpScaleV2Lib* g_diz_upscalev2_lib = nullptr;
int32_t g_upscalev2_params[7] = {250, 50, 4, 1600, 16777216, 8000, 6000};
// This block and the two below start with an extra -1, so the values of g_upscalev2_params sit one
// index higher: the 250 at index 0 there is at index 1 here.
int32_t g_upscalev2_ultrawide_params[10] = {-1, 250, 50, 4, 1600, 16777216, 8000, 6000, -1, -1};
int32_t g_upscalev2_front_params[8] = {-1, 250, 50, 4, 1600, 16777216, 8000, 6000};
int32_t g_upscalev2_tele_params[8] = {-1, 250, 50, 4, 1600, 16777216, 8000, 6000};
int32_t g_upscalev2_frontzoomsupport = 0;
int32_t g_upscalev2_estimate_time = 250;
int64_t g_upscalev2_last_time = 250;

namespace {

using namespace upscale;

// Names and log names run in step by position, so a new entry has to be added to both arrays at
// the same index.
constexpr const char* kEntriesV2[] = {"VDUpScale_ScaleImage", "VDUpScale_ScaleImageFromROI", "VDUpScale_GetVersion"};
constexpr const char* kEntryLogNamesV2[] = {"VDUpScale_ScaleImage", "UpScale_ScaleImageFromROI",
                                            "VDUpScale_GetVersion"};
constexpr LibraryRow kLibraryV2 = {"g_diz_upscalev2_lib is null !", 0, "/odm/lib64/libVDUpScale.so",
                                   "open libVDUpScale.so fail!", kEntriesV2, kEntryLogNamesV2};
// A constexpr table can hold the addresses of these mutable arrays but not their contents, so
// pickTuning works with the values current at run time and not with the initial ones.
constexpr TuningBlocks kBlocksV2 = {g_upscalev2_params, g_upscalev2_ultrawide_params, g_upscalev2_front_params,
                                   g_upscalev2_tele_params, true};
// std::size ties each row to the real length of its array, while the two numbers that follow are
// written by hand and need checking when a layout changes.
constexpr GenerationRow kGenerationV2 = {
    "upScaleRegisterV2",
    "upscaleV2",
    "g_diz_upscalev2_lib malloc fail!",
    true,
    {{"com.tavro.diz.params.upscale", g_upscalev2_params, std::size(g_upscalev2_params), 7, 0},
     {"com.tavro.diz.params.ultrawide.upscale", g_upscalev2_ultrawide_params, std::size(g_upscalev2_ultrawide_params), 0, 1},
     {"com.tavro.diz.params.front.upscale", g_upscalev2_front_params, std::size(g_upscalev2_front_params), 8, 1},
     {"com.tavro.diz.params.tele.upscale", g_upscalev2_tele_params, std::size(g_upscalev2_tele_params), 8, 1}},
    {{"com.tavro.diz.upscale.frontzoomsupport", &g_upscalev2_frontzoomsupport, "frontzoomsupport"}, {}},
    1,
    &g_upscalev2_estimate_time,
    &g_upscalev2_last_time,
};

// Fills the library's picture record from locked planes. The pointers are borrowed, so the record
// is valid only as long as the buffer stays locked. Formats 8 and 17 need chroma handling of their
// own; the rest is left to fillPlaneImage.
void fillImage(_VDYUVMultiPlaneImage& img, const DizBufferPlanes& p, int32_t format) {
    auto* c = static_cast<uint8_t*>(p.planes[1].data);
    if (format != 17) {
        fillPlaneImage(img, p, format);
        if (format == 8) {
            // Interleaved chroma with Cr first, as in NV21: Cr starts at the plane address and Cb
            // one byte later. A null plane stays null instead of becoming address 1.
            img.cb = c != nullptr ? c + 1 : nullptr;
            img.cr = c;
        }
        return;
    }
    img = _VDYUVMultiPlaneImage();
    img.format = format;
    img.width = int32_t(p.width);
    img.height = int32_t(p.height);
    img.yColumnStride = int32_t(p.planes[0].scanline);
    img.y = static_cast<uint8_t*>(p.planes[0].data);
    // Samples take two bytes here. Pixel strides are set in bytes (2 for luma, 4 for a Cb/Cr
    // pair), but row strides are halved into samples: a row of 8192 bytes is passed as 4096. Keep
    // the two units apart when editing.
    img.yPixelStride = 2;
    img.yRowStride = int32_t(p.planes[0].rowStride >> 1);
    img.cbPixelStride = img.crPixelStride = 4;
    img.cbRowStride = int32_t(p.planes[1].rowStride >> 1);
    img.crRowStride = int32_t(p.planes[2].rowStride >> 1);
    img.cb = c;
    // Cr follows the 16-bit Cb sample, hence two bytes on a uint8_t pointer.
    img.cr = c != nullptr ? c + 2 : nullptr;
}

// Sharpening is configured in thousandths, so 1600 becomes 1.6, and it is 0 when the picked tuning
// does not sharpen. The noise reduction strengths keep the defaults of the record.
_VDUpScaleRuntimeParams runtimeParams(const AlgoProcessData* data, uint32_t outW, bool p010) {
    _VDUpScaleRuntimeParams r;
    const TuningPick t = pickTuning(kBlocksV2, data, int32_t(outW), p010);
    r.numberOfProcessingThreads = t.threads;
    r.sharpen = t.sharpens ? float(t.sharpen) / 1000.0f : 0.0f;
    return r;
}

// Without a request, holder or first frame the run ends with 1: the contract leaves that unsettled.
int processV2(AlgoProcessData* data, bool p010) {
    DIZTraceScope trace(p010 ? "upScaleProcessP010" : "upScaleProcess");
    RunStart begun;
    if (!startRun(data, !p010, &begun)) return 1;
    DIZParamsHolder& p = *data->pParamsHolder;
    const DizBufferDesc& desc = begun.desc;
    void* const input = begun.input;
    const uint32_t W = begun.width, H = begun.height;
    uint32_t outW = begun.outWidth, outH = begun.outHeight;
    const bool chdr = begun.chdr, extension = begun.extension;
    if (p010) {
        DIZ_LOGI(ALGO_LAO, "input img WxH: %ux%u, Stride: %u outputWidth %d x outputHeight %d", W, H, desc.rowStride,
                 int(outW), int(outH));
    } else {
        DIZ_LOGI(ALGO_UPSCALE, "input img WxH: %ux%u, Stride: %u outputWidth %d x outputHeight %d", W, H,
                 desc.rowStride, int(outW), int(outH));
    }
    // The output size is passed by address and can be rewritten by this call, so the size
    // comparisons have to come after it.
    const Framing<_VDRect> framing = frameRun<_VDRect>(data, begun, &outW, &outH);
    const _VDRect pictureRoi = framing.pictureRoi;
    const bool sizeChanged = framing.sizeChanged;
    const Ratios ratios = framing.ratios;
    const double zoom = framing.zoom;
    int stage = framing.stage;
    const int type = framing.type;
    if (p010) {
        DIZ_LOGI(ALGO_LAO, "zoomRatio = %f, cropStage = %d", zoom, stage);
    } else {
        DIZ_LOGI(ALGO_UPSCALE, "zoomRatio = %f, cropStage = %d", zoom, stage);
    }
    bool frontZoom = frontZoomOn(data, g_upscalev2_frontzoomsupport);
    // The first matching branch wins, so the order matters: an extension capture or a bypass
    // request overrides front zoom and a changed picture size when the stage is chosen.
    if (!p010 && extension && data->capMode == 1) {
        stage = 1;
        frontZoom = false;
    } else if (!p010 && p.get<bool>("is_capture_bypass_crop", false)) {
        DIZ_LOGI(ALGO_UPSCALE, "APP do not need crop");
        stage = 0;
    } else if (stage == 16 && !frontZoom && data->capMode == 1) {
        DIZ_LOGI(ALGO_UPSCALE, "unsupported crop stage");
        stage = 0;
    } else if (frontZoom && stage != 1) {
        // With capMode 1, front zoom alone forces the crop. In other modes it takes a changed size
        // to do so; otherwise the stage stays as framing gave it.
        if (data->capMode == 1) {
            stage = 16;
        } else if (sizeChanged) {
            DIZ_LOGI(ALGO_UPSCALE, "uw output need upscale");
            stage = 16;
        }
    } else if (sizeChanged) {
        DIZ_LOGI(ALGO_UPSCALE, "uw output need upscale");
        stage = 16;
    }
    if (!p010) DIZ_LOGI(ALGO_UPSCALE, "final crop stage %d", stage);
    const bool needDownScale = !p010 && p.get<bool>("is_from_camera_extension", false) && (outW < W || outH < H);
    const bool doCrop = chdr || stage == 16;
    bool run = true;
    if (doCrop) {
        if (outW == 0 || outH == 0) {
            outW = W;
            outH = H;
        }
    } else if (outW == 0 || outH == 0) {
        run = false;
    } else if (p010) {
        // P010 runs on any size difference, even a smaller output, and on front zoom at equal
        // size. 8-bit needs both sides to grow or an extension downscale. So 4000x3000 to
        // 2000x1500 is scaled for P010 but skipped for an ordinary 8-bit request.
        run = outW != W || outH != H || frontZoom;
    } else {
        run = (outW > W && outH > H) || needDownScale;
    }
    if (!run) {
        DIZ_LOGI(ALGO_UPSCALE, "Process do not need upscale");
        if (!p010) g_upscalev2_last_time = 1;
        return 0;
    }
    int32_t libFormat = 17;
    // An unsupported format ends the run before anything is locked or created, so there is nothing
    // to release.
    if (!p010 && !eightBitFormat(desc.format, &libFormat)) return 0;
    DizBufferPlanes in;
    if (!lockInput(input, &in)) return 1;
    _VDYUVMultiPlaneImage inImg, outImg;
    fillImage(inImg, in, libFormat);
    void* output = nullptr;
    DizBufferPlanes out;
    if (!makeOutput(outW, outH, in.format, &output, &out)) {
        // This is the last early exit. After it both buffers exist, and failures travel as a
        // status to endRun instead of returning.
        camDizBufferUnlock(input, 0, oneEmptyEntry());
        return 1;
    }
    fillImage(outImg, out, libFormat);
    DIZ_LOGI(ALGO_UPSCALE,
             "in(w %d *h %d yPixelStride %d yRowStride %d yColumnStride %d cbPixelStride %d cbRowStride %d "
             "crPixelStride %d crRowStride %d y %p, cb %p cr %p)out(w %d *h %d yPixelStride %d yRowStride %d "
             "yColumnStride %d cbPixelStride %d cbRowStride %d crPixelStride %d crRowStride %d  y %p, cb %p cr %p)",
             inImg.width, inImg.height, inImg.yPixelStride, inImg.yRowStride, inImg.yColumnStride, inImg.cbPixelStride,
             inImg.cbRowStride, inImg.crPixelStride, inImg.crRowStride, static_cast<void*>(inImg.y),
             static_cast<void*>(inImg.cb), static_cast<void*>(inImg.cr), outImg.width, outImg.height,
             outImg.yPixelStride, outImg.yRowStride, outImg.yColumnStride, outImg.cbPixelStride, outImg.cbRowStride,
             outImg.crPixelStride, outImg.crRowStride, static_cast<void*>(outImg.y), static_cast<void*>(outImg.cb),
             static_cast<void*>(outImg.cr));
    const _VDUpScaleRuntimeParams params = runtimeParams(data, outW, p010);
    DIZ_LOGI(ALGO_UPSCALE,
             "scaleRuntimeParam: noiseReductionStrength %f,colorNoiseReductionStrength %f,sharpen %3.2f,"
             "numberOfProcessingThreads %d",
             double(params.noiseReductionStrength), double(params.colorNoiseReductionStrength), double(params.sharpen),
             params.numberOfProcessingThreads);
    const bool dump = propertyInt("persist.camera.swmf.debug", 0) >= 1;
    if (dump) dumpImage(in, "upscale_before", p010);

    const UpScaleV2Lib* lib = g_diz_upscalev2_lib;
    // Covers just the two entry points called below; the version entry is not required for
    // scaling.
    const bool bound =
        lib != nullptr && lib->handle != nullptr && lib->scaleImage != nullptr && lib->scaleImageFromROI != nullptr;
    auto whole = [&]() -> int {
        if (!bound) {
            DIZ_LOGE(ALGO_UPSCALE, "g_diz_upscalev2_lib is NULL, cannot process upscale");
            return 1;
        }
        return lib->scaleImage(&inImg, &outImg, params);
    };
    // Clamps the window to the input before use. On a 4000 wide input, a window from 4000 to 5000
    // clamps to 4000..4000, has no width, and the whole image is scaled instead. An unbound
    // library also goes through whole(), which logs it and gives 1.
    auto window = [&](_VDRect w) -> int {
        if (!bound) return whole();
        const _VDRect c = {std::max(0, w.left), std::max(0, w.top), std::min(int32_t(in.width), w.right),
                           std::min(int32_t(in.height), w.bottom)};
        if (!windowInside(c.left, c.top, c.right, c.bottom, int32_t(in.width), int32_t(in.height))) {
            DIZ_LOGE(ALGO_UPSCALE, "window (%d, %d, %d, %d) is empty on the %ux%u input, the whole image is scaled",
                     w.left, w.top, w.right, w.bottom, in.width, in.height);
            return whole();
        }
        return lib->scaleImageFromROI(&inImg, &outImg, c, params);
    };
    int status = 0;
    // Comes first and does not depend on the bound library, so this route works without it.
    if (needDownScale) {
        status = downscaleForExtension(in, out);
    } else if (sizeChanged) {
        DIZ_LOGI(ALGO_UPSCALE, "cropRect in upscale(%d, %d, %d, %d)", pictureRoi.left, pictureRoi.right, pictureRoi.top,
                 pictureRoi.bottom);
        status = window(pictureRoi);
    } else if (!doCrop) {
        status = whole();
    } else if (type == 4 || stage != 16) {
        _VDRect w{data->cropRect.left, data->cropRect.top, data->cropRect.right, data->cropRect.bottom};
        DIZ_LOGI(ALGO_UPSCALE, "cropRect in upscale(%d, %d, %d, %d)", w.left, w.right, w.top, w.bottom);
        if (ratios.any()) {
            ratioWindow(ratios, in.width, in.height, &w.left, &w.top, &w.right, &w.bottom);
            DIZ_LOGI(ALGO_UPSCALE, "cropRect in upscale(%d, %d, %d, %d) by ParamsHolder. ", w.left, w.right, w.top,
                     w.bottom);
        }
        status = window(w);
    } else {
        _VDRect w;
        getCropInfoV2(data, in, w);
        status = window(w);
    }
    // The background size follows the picture's new size. Multiplying before dividing keeps the
    // fraction until the end, and odd results go up to the next even number: 500 * 3000 / 4000 =
    // 375 becomes 376. The zero checks guard the divisions.
    if (!p010 && sizeChanged && W != 0 && H != 0) {
        slogan_info_v& s = data->sloganInfo;
        s.bgWidth = ((s.bgWidth * outW / W) + 1) & ~1u;
        s.bgHeight = ((s.bgHeight * outH / H) + 1) & ~1u;
    }
    if (dump) {
        dumpImage(out, "upscale_after", p010);
        dumpVDUpScaleProcessParameters(&inImg, &outImg, const_cast<_VDUpScaleRuntimeParams*>(&params), chdr, data,
                                       status);
    }
    return endRun(data, input, output, status, begun.start, &g_upscalev2_last_time);
}

}  // namespace

int upScaleLoadlibV2() {
    return loadLibraryRow<&UpScaleV2Lib::scaleImage, &UpScaleV2Lib::scaleImageFromROI>(g_diz_upscalev2_lib,
                                                                                       kLibraryV2);
}

int upScaleUnLoadlibV2() { return unloadGeneration(g_diz_upscalev2_lib); }

int upScaleRegisterV2(AlgoProcessData* data) {
    return registerGeneration(data, g_diz_upscalev2_lib, kGenerationV2, upScaleLoadlibV2);
}

int upScaleUnregisterV2(AlgoProcessData*) { return unregisterWith("upScaleUnregisterV2", upScaleUnLoadlibV2); }

int upScaleGetInfoFuncV2(AlgoInfoData* info) {
    // The last argument is a fixed 19.5, so element 1 of g_upscalev2_params does not affect it.
    return fillInfo(info, &g_upscalev2_estimate_time, g_upscalev2_last_time, g_upscalev2_params[4], 19.5);
}

// The P010 entry passed here already carries its flag, while processV2 still takes it as an
// argument.
int upScaleProcessV2(AlgoProcessData* data) { return processByFormat(data, upScaleProcessP010V2, processV2); }

int upScaleProcessP010V2(AlgoProcessData* data) { return processV2(data, true); }

// Writes edges, and leaves rect alone if the request or holder is null. Right and bottom are added
// to the already rounded left and top, so the window moves rather than grows. For 4000x3000 at
// zoom 1.5, left goes from 666.67 to 666, top is 500, right is 3332 and bottom 2500.
void getCropInfoV2(void* request, DizBufferPlanes planes, _VDRect& rect) {
    auto* data = static_cast<AlgoProcessData*>(request);
    if (data == nullptr || data->pParamsHolder == nullptr) return;
    const float zoom = float(zoomRatio(*data->pParamsHolder));
    const double W = planes.width, H = planes.height;
    const double cw = W / zoom, ch = H / zoom;
    rect.left = int32_t((W - cw) * 0.5) & ~1;
    rect.top = int32_t((H - ch) * 0.5) & ~1;
    rect.right = int32_t(cw + rect.left);
    rect.bottom = int32_t(ch + rect.top);
    // In this mode the region replaces the zoom window completely. It comes as position plus size
    // and is converted to edges here.
    if (data->pParamsHolder->get<int>("rearSelfMode", 0) == 1) {
        APSRECT region;
        DIZCropUtils::getRearSelfCropRegion(data, region);
        rect.left = int32_t(region.left);
        rect.top = int32_t(region.top);
        rect.right = rect.left + int32_t(region.width);
        rect.bottom = rect.top + int32_t(region.height);
    }
    DIZ_LOGI(ALGO_UPSCALE, "input: width_%d, height_%d. CropRegion: left_%d, top_%d, right_%d, bottom_%d. zoomRation:%f",
             int(W), int(H), rect.left, rect.top, rect.right, rect.bottom, double(zoom));
}

void updatePictureSize(void* request, const DizBufferDesc& desc, PictureSize& size, _VDRect& roi) {
    upscale::pictureSizeWindow(request, desc, size, roi);
}

// Finds the largest centred part of source with the aspect of target. Both sizes are read from
// right and bottom, so both rectangles must start at 0, 0. Unlike getCropInfoV2, out receives an
// offset followed by a width and height, not edges. Source 4000x3000 with target 1920x1080 gives
// (0, 375, 4000, 2250).
void evaluateCropSize(const _VDRect& source, const _VDRect& target, _VDRect& out) {
    const int32_t sw = source.right, sh = source.bottom, tw = target.right, th = target.bottom;
    // The aspects are compared by cross-multiplication, which avoids rounding. True means the
    // source is wider in proportion, so its sides are cut: a 1000x1000 target on 4000x3000 gives
    // (500, 0, 3000, 3000).
    if (int64_t(th) * sw > int64_t(tw) * sh) {
        const int32_t w = roundDiv(tw * sh, th);
        out = {(sw - w) >> 1, 0, w, sh};
    } else {
        const int32_t h = roundDiv(th * sw, tw);
        out = {0, (sh - h) >> 1, sw, h};
    }
}

// Does nothing if a pointer is null. The result of the run is only recorded in the text.
void dumpVDUpScaleProcessParameters(_VDYUVMultiPlaneImage* in, _VDYUVMultiPlaneImage* out,
                                    _VDUpScaleRuntimeParams* params, bool chdrCropEnable, AlgoProcessData* data,
                                    _VDErrorType result) {
    if (in == nullptr || out == nullptr || params == nullptr || data == nullptr) return;
    std::string text = "VDUpScale:\nAlgo Ret:" + std::to_string(result) + ",\n";
    // Values and names are paired by index, and the loop bound of 8 has to change along with both
    // arrays.
    const int32_t ints[] = {in->width, in->height, in->yRowStride, in->yColumnStride,
                            out->width, out->height, out->yRowStride, out->yColumnStride};
    const char* const intNames[] = {"Inputwidth", "Inputheight", "InputyRowStride", "InputyColumnStride",
                                    "Outputwidth", "Outputheight", "OutputyRowStride", "OutputyColumnStride"};
    for (size_t i = 0; i < 8; ++i) DIZDump::printfParams(text, intNames[i], &ints[i], 1);
    DIZDump::printfParams(text, "noiseReductionStrength", &params->noiseReductionStrength, 1);
    DIZDump::printfParams(text, "colorNoiseReductionStrength", &params->colorNoiseReductionStrength, 1);
    DIZDump::printfParams(text, "sharpen", &params->sharpen, 1);
    DIZDump::printfParams(text, "cHDRCropEnable", &chdrCropEnable, 1);
    const int32_t crop[] = {data->cropRect.left, data->cropRect.top, data->cropRect.right, data->cropRect.bottom};
    const char* const cropNames[] = {"cropRectleft", "cropRecttop", "cropRectright", "cropRectbottom"};
    for (size_t i = 0; i < 4; ++i) DIZDump::printfParams(text, cropNames[i], &crop[i], 1);
    // A failed write is logged and goes no further, so a dump cannot change the outcome of the
    // run.
    if (DIZDump::dumpParam("_upscale_v2_para_output.txt", text, "") != 0) {
        DIZ_LOGE(ALGO_UPSCALE, "parameter dump failed");
    }
}

}  // namespace android
