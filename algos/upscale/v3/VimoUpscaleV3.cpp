// Crop and upscale, third generation: library binding, tuning, get-info and the process.
#include "VimoUpscaleV3.h"

#include <algorithm>
#include <cstring>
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

UpScaleV3Lib* g_diz_upscalev3_lib = nullptr;
int32_t g_upscalev3_params[9] = {250, 50, 4, 1600, 16777216, 8000, 6000, 1, 0};
int32_t g_upscalev3_ultrawide_params[10] = {-1, 250, 50, 4, 1600, 16777216, 8000, 6000, -1, -1};
int32_t g_upscalev3_front_params[8] = {-1, 250, 50, 4, 1600, 16777216, 8000, 6000};
int32_t g_upscalev3_tele_params[8] = {-1, 250, 50, 4, 1600, 16777216, 8000, 6000};
int32_t g_upscalev3_frontzoomsupport = 0;
int32_t g_upscalev3_portraitratiosupport = 0;
int32_t g_upscalev3_estimate_time = 250;
int64_t g_upscalev3_last_time = 250;

namespace {

using namespace upscale;

constexpr const char* kEntriesV3[] = {"UpScaleImage", "UpScaleImageFromROI", "UpScale_GetVersion"};
constexpr LibraryRow kLibraryV3 = {"g_diz_upscalev3_lib is null !", 1, "/odm/lib64/libUpScale.so",
                                   "open libUpScale.so fail!", kEntriesV3, kEntriesV3};
constexpr TuningBlocks kBlocksV3 = {g_upscalev3_params, g_upscalev3_ultrawide_params, g_upscalev3_front_params,
                                   g_upscalev3_tele_params, false};
constexpr GenerationRow kGenerationV3 = {
    "upScaleRegisterV3",
    "upscaleV3",
    " g_diz_upscalev3_lib malloc fail!",
    false,
    {{"com.tavro.diz.params.upscale", g_upscalev3_params, std::size(g_upscalev3_params), 0, 0},
     {"com.tavro.diz.params.ultrawide.upscale", g_upscalev3_ultrawide_params, std::size(g_upscalev3_ultrawide_params), 0, 1},
     {"com.tavro.diz.params.front.upscale", g_upscalev3_front_params, std::size(g_upscalev3_front_params), 8, 1},
     {"com.tavro.diz.params.tele.upscale", g_upscalev3_tele_params, std::size(g_upscalev3_tele_params), 8, 1}},
    {{"com.tavro.diz.upscale.frontzoomsupport", &g_upscalev3_frontzoomsupport, "frontzoomsupport"},
     {"com.tavro.portrait.frame.ratio.support", &g_upscalev3_portraitratiosupport, "portriatRatioSupport"}},
    2,
    &g_upscalev3_estimate_time,
    &g_upscalev3_last_time,
};

void fillImage(_YUVMultiPlaneImage& img, const DizBufferPlanes& p, void* handle, int32_t format, bool p010) {
    img = _YUVMultiPlaneImage();
    img.format = format;
    img.planeCount = 2;
    img.width = int32_t(p.width);
    img.height = int32_t(p.height);
    img.bitDepth = p010 ? 10 : 8;
    for (int i = 0; i < (p010 ? 2 : 3); ++i) {
        img.rowStride[i] = int32_t(p.planes[i].rowStride);
        img.columnStride[i] = int32_t(p.planes[i].scanline);
        img.plane[i] = static_cast<uint8_t*>(p.planes[i].data);
    }
    img.fd = camDizBufferGetFd(handle, oneEmptyEntry());
}

void scaleBackground(AlgoProcessData* data, uint32_t outW, uint32_t outH, uint32_t W, uint32_t H) {
    if (W == 0 || H == 0) return;
    slogan_info_v& s = data->sloganInfo;
    s.bgWidth = ((s.bgWidth * outW / W) + 1) & ~1u;
    s.bgHeight = ((s.bgHeight * outH / H) + 1) & ~1u;
}

// A window the library can take: cut to the image; an empty one means no window.
bool usableWindow(_Rect& w, int32_t width, int32_t height) {
    _Rect c = {std::max(0, w.left), std::max(0, w.top), std::min(width, w.right), std::min(height, w.bottom)};
    if (c.left != w.left || c.top != w.top || c.right != w.right || c.bottom != w.bottom) {
        DIZ_LOGE(ALGO_UPSCALE, "window (%d, %d, %d, %d) leaves the %dx%d input, cut to (%d, %d, %d, %d)", w.left, w.top,
                 w.right, w.bottom, width, height, c.left, c.top, c.right, c.bottom);
    }
    w = c;
    if (!checkCropRectValid(w, width, height)) {
        DIZ_LOGE(ALGO_UPSCALE, "window (%d, %d, %d, %d) is empty, the whole image is scaled", w.left, w.top, w.right,
                 w.bottom);
        return false;
    }
    return true;
}

// One run of either path.
int processV3(AlgoProcessData* data, bool p010) {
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
        DIZ_LOGI(ALGO_UPSCALE, "input img WxH: %ux%u, Stride: %u outputWidth %d x outputHeight %d", W, H,
                 desc.rowStride, int(outW), int(outH));
    } else {
        DIZ_LOGI(ALGO_UPSCALE, "input img WxH: %ux%u, Stride: %u outputWidth %d x outputHeight %d,cHDRCropEnable:%d", W,
                 H, desc.rowStride, int(outW), int(outH), int(chdr));
    }
    const Framing<_Rect> framing = frameRun<_Rect>(data, begun, &outW, &outH);
    const _Rect pictureRoi = framing.pictureRoi;
    const bool sizeChanged = framing.sizeChanged;
    const Ratios ratios = framing.ratios;
    const double zoom = framing.zoom;
    int stage = framing.stage;
    const int type = framing.type;
    DIZ_LOGI(ALGO_UPSCALE, "zoomRatio = %f, cropStage = %d", zoom, stage);

    const bool frontZoom = frontZoomOn(data, g_upscalev3_frontzoomsupport);
    if (p010) {
        if (frontZoom && data->capMode == 1 && stage != 1) {
            DIZ_LOGI(ALGO_UPSCALE, "crop stage in upscale");
            stage = 16;
        } else if (!frontZoom && data->capMode == 1 && stage == 16) {
            DIZ_LOGI(ALGO_UPSCALE, "unsupported crop stage");
            stage = 0;
        } else if (sizeChanged) {
            DIZ_LOGI(ALGO_UPSCALE, "uw output need upscale");
            stage = 16;
        }
    } else {
        if (extension && data->capMode == 1) {
            stage = 1;
        } else if (p.get<bool>("is_capture_bypass_crop", false)) {
            DIZ_LOGI(ALGO_UPSCALE, "APP do not need crop");
            stage = 0;
        } else if (stage == 16 && !frontZoom && data->capMode == 1) {
            DIZ_LOGI(ALGO_UPSCALE, "unsupported crop stage");
            stage = 0;
        } else if (stage == 1 && frontZoom && data->capMode == 1) {
            stage = 16;
        } else if (sizeChanged) {
            DIZ_LOGI(ALGO_UPSCALE, "uw output need upscale");
            stage = 16;
        }
        DIZ_LOGI(ALGO_UPSCALE, "final crop stage %d", stage);
    }

    const bool extensionAgain = p010 ? p.get<bool>("is_from_camera_extension", false) : extension;
    const bool needDownScale = extensionAgain && (outW < W || outH < H);
    bool forceUpscale = false;
    if (!p010) {
        const int outputFormat = p.get<int>("output_format", -1);
        forceUpscale = extension && outputFormat == 35 && (outW > W || outH > H);
        DIZ_LOGI(ALGO_UPSCALE,
                 "KEY_OUTPUT_FORMAT %d, needDownScaleForExtension %d, forceExtensionUpscale %d, isFromExtension %d",
                 outputFormat, int(needDownScale), int(forceUpscale), int(extension));
    }
    const bool doCrop = chdr || stage == 16;
    bool run = true;
    if (doCrop || forceUpscale) {
        if (forceUpscale && !doCrop) DIZ_LOGI(ALGO_UPSCALE, "extension force upscale");
        if (outW == 0 || outH == 0) {
            outW = W;
            outH = H;
        }
    } else if (outW == 0 || outH == 0) {
        run = false;
    } else {
        run = (outW > W && outH > H) || needDownScale;
    }
    if (!run) {
        DIZ_LOGI(ALGO_UPSCALE, "Process do not need upscale");
        g_upscalev3_last_time = 1;
        return 0;
    }
    int32_t libFormat = 18;
    if (!p010 && !eightBitFormat(desc.format, &libFormat)) return 0;

    DizBufferPlanes in;
    if (!lockInput(input, &in)) return 1;
    if (p010) DIZ_LOGI(ALGO_UPSCALE, "origin inputBufferPlanes size[%d,  %d]", int(in.width), int(in.height));
    _YUVMultiPlaneImage inImg, outImg;
    fillImage(inImg, in, input, libFormat, p010);
    void* output = nullptr;
    DizBufferPlanes out;
    if (!makeOutput(outW, outH, in.format, &output, &out)) {
        camDizBufferUnlock(input, 0, oneEmptyEntry());
        return 1;
    }
    fillImage(outImg, out, output, libFormat, p010);
    _UpScaleRuntimeParams params = upScaleRuntimeParamsV3(data, int32_t(outW), p010);
    if (p010) {
        DIZ_LOGI(ALGO_UPSCALE, "scaleRuntimeParam: numThreads %d,scaleMethod %d,sharpen %d", params.numThreads,
                 params.scaleMethod, params.sharpen);
    } else {
        DIZ_LOGI(ALGO_UPSCALE, "scaleRuntimeParam: Numthread %d,scaleMethod %d,sharpen %d", params.numThreads,
                 params.scaleMethod, params.sharpen);
    }
    const bool dump = propertyInt("persist.camera.swmf.debug", 0) >= 1;
    if (dump) dumpImage(in, "upscale_before", p010);

    const UpScaleV3Lib* lib = g_diz_upscalev3_lib;
    const bool bound = lib != nullptr && lib->handle != nullptr && lib->upScaleImage != nullptr &&
                       lib->upScaleImageFromROI != nullptr;
    auto fromRoi = [&](_Rect& w) -> int {
        if (!bound) {
            DIZ_LOGE(ALGO_UPSCALE, "g_diz_upscalev3_lib is NULL, cannot process upscale");
            return 1;
        }
        if (!usableWindow(w, int32_t(in.width), int32_t(in.height))) return lib->upScaleImage(&inImg, &outImg, &params);
        return lib->upScaleImageFromROI(&inImg, &outImg, &w, &params);
    };
    int status = 0;
    bool windowed = false;
    _Rect window;
    if (needDownScale && !p010) {
        status = downscaleForExtension(in, out);
        window = pictureRoi;
        windowed = true;
    } else if (sizeChanged) {
        window = pictureRoi;
        DIZ_LOGI(ALGO_UPSCALE, "cropRect in upscale(%d, %d, %d, %d)", window.left, window.right, window.top, window.bottom);
        status = fromRoi(window);
        windowed = true;
    } else if (!doCrop) {
        status = bound ? lib->upScaleImage(&inImg, &outImg, &params) : 1;
        if (!bound) DIZ_LOGE(ALGO_UPSCALE, "g_diz_upscalev3_lib is NULL, cannot process upscale");
    } else if (type == 4 || stage != 16) {
        window = {data->cropRect.left, data->cropRect.top, data->cropRect.right, data->cropRect.bottom};
        DIZ_LOGI(ALGO_UPSCALE, "cropRect in upscale(%d, %d, %d, %d)", window.left, window.right, window.top, window.bottom);
        if (ratios.any()) {
            ratioWindow(ratios, in.width, in.height, &window.left, &window.top, &window.right, &window.bottom);
            DIZ_LOGI(ALGO_UPSCALE, "cropRect in upscale(%d, %d, %d, %d) by ParamsHolder. ", window.left, window.right,
                     window.top, window.bottom);
        }
        status = fromRoi(window);
        windowed = true;
    } else {
        const bool fromRequest = (data->capMode == 2 && p.get<bool>("bokeh_crop_by_upscale", false)) ||
                                 (p010 && data->capMode == 1 && p.get<bool>("use_crop_from_hr_ref_lib", false));
        if (fromRequest) {
            window = {data->cropRect.left, data->cropRect.top, data->cropRect.right, data->cropRect.bottom};
        } else {
            getCropInfoV3(data, in, window);
        }
        if (!p010 && DIZCropUtils::isSupportTurboRawEgdeCropByUpscale(data)) {
            adjustCropRect(data, int(in.width), int(in.height), window, params);
        }
        if (p010) {
            DIZ_LOGI(ALGO_UPSCALE, "final upscale crop rect(%d, %d, %d, %d)", window.left, window.top, window.right,
                     window.bottom);
        } else {
            DIZ_LOGI(ALGO_UPSCALE, "cropRect in upscale(%d, %d, %d, %d)", window.left, window.right, window.top,
                     window.bottom);
        }
        status = fromRoi(window);
        windowed = true;
    }

    // Where the window lies on the unrotated source, only once the library has made the image: a
    // failed run keeps the uncropped input, so no crop of it is recorded.
    if (windowed && status == 0 && data->pSourceImage != nullptr && data->pSourceImage->imageBuffer != nullptr &&
        checkCropRectValid(window, int(W), int(H))) {
        DizBufferDesc srcDesc;
        if (camDizBufferDesc(data->pSourceImage->imageBuffer, &srcDesc, oneEmptyEntry()) == 0) {
            int angle = 0, mirror = 0;
            getRotateMirrorInfo(data, angle, mirror);
            const _Rect src = rect2SrcRectV3(angle, mirror, window, int(srcDesc.width), int(srcDesc.height));
            data->srcCropRect.left = src.left;
            data->srcCropRect.top = src.top;
            data->srcCropRect.right = src.right;
            data->srcCropRect.bottom = src.bottom;
            p.setValue("upscale_cropped", "1");
        }
    }
    // Only for a picture that was scaled: a failed run keeps the input and its size.
    if (g_upscalev3_portraitratiosupport != 0 && status == 0) {
        data->srcCropRect.pictureWidth = int32_t(std::max(outW, outH));
        data->srcCropRect.pictureHeight = int32_t(std::min(outW, outH));
    }
    if (!p010 && windowed && sizeChanged) scaleBackground(data, outW, outH, W, H);
    if (dump) {
        dumpImage(out, "upscale_after", p010);
        dumpUpScaleProcessParameters(&inImg, &outImg, &params, chdr, data, status);
    }
    return endRun(data, input, output, status, begun.start, &g_upscalev3_last_time);
}

}  // namespace

int upScaleLoadlibV3() {
    return loadLibraryRow<&UpScaleV3Lib::upScaleImage, &UpScaleV3Lib::upScaleImageFromROI>(g_diz_upscalev3_lib,
                                                                                           kLibraryV3);
}

int upScaleUnLoadlibV3() { return unloadGeneration(g_diz_upscalev3_lib); }

int upScaleRegisterV3(AlgoProcessData* data) {
    return registerGeneration(data, g_diz_upscalev3_lib, kGenerationV3, upScaleLoadlibV3);
}

int upScaleUnregisterV3(AlgoProcessData*) { return unregisterWith("upScaleUnregisterV3", upScaleUnLoadlibV3); }

int upScaleGetInfoFuncV3(AlgoInfoData* info) {
    return fillInfo(info, &g_upscalev3_estimate_time, g_upscalev3_last_time, g_upscalev3_params[4], 19.5);
}

_UpScaleRuntimeParams upScaleRuntimeParamsV3(const AlgoProcessData* data, int32_t outputWidth, bool p010) {
    _UpScaleRuntimeParams r;
    r.scaleMethod = p010 ? g_upscalev3_params[8] : g_upscalev3_params[7];
    const TuningPick t = pickTuning(kBlocksV3, data, outputWidth, p010);
    r.numThreads = t.threads;
    r.sharpen = t.sharpens ? int32_t(float(t.sharpen) / 1000.0f) : 0;
    return r;
}

int upScaleProcessV3(AlgoProcessData* data) { return processByFormat(data, upScaleProcessP010V3, processV3); }

int upScaleProcessP010V3(AlgoProcessData* data) { return processV3(data, true); }

void dumpUpScaleProcessParameters(_YUVMultiPlaneImage* in, _YUVMultiPlaneImage* out, _UpScaleRuntimeParams* params,
                                  bool chdrCropEnable, AlgoProcessData* data, _ErrorType result) {
    if (in == nullptr || out == nullptr || params == nullptr || data == nullptr) return;
    std::string text = "UpScale:\n";
    const int32_t values[] = {result,
                              in->width, in->height, in->rowStride[0], in->columnStride[0],
                              out->width, out->height, out->rowStride[0], out->columnStride[0],
                              params->numThreads, params->scaleMethod, params->sharpen,
                              chdrCropEnable ? 1 : 0,
                              data->cropRect.left, data->cropRect.top, data->cropRect.right, data->cropRect.bottom};
    const char* const names[] = {"Algo Ret", "Inputwidth", "Inputheight", "InputyRowStride", "InputyColumnStride",
                                 "Outputwidth", "Outputheight", "OutputyRowStride", "OutputyColumnStride",
                                 "numThreads", "scaleMethod", "sharpen", "cHDRCropEnable", "cropRectleft",
                                 "cropRecttop", "cropRectright", "cropRectbottom"};
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i) DIZDump::printfParams(text, names[i], &values[i], 1);
    if (DIZDump::dumpParam("_upscale_v3_para_output.txt", text, "") != 0) {
        DIZ_LOGE(ALGO_UPSCALE, "parameter dump failed");
    }
}

}  // namespace android
