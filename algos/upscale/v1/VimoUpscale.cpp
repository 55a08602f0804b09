// Crop and upscale, first generation.
#include "VimoUpscale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "UpscaleCommon.h"

namespace android {

// Scales a camera frame through two entry points bound from a shared library, either from the
// whole image or from a crop window. upScaleRegisterV1 binds the library and loads the tuning into
// the globals here, which the process and get-info calls read later, so it has to run first.
// upScaleProcessV1 settles the crop stage and output size, leaves early when there is nothing to
// scale, and otherwise locks the input, creates an output, runs one scaling route and passes both
// buffers to endRun. Without a bound library that run ends with status 1.
UpScaleLib* g_diz_upscale_lib = nullptr;
// Elements 2 and 3 feed the library call as thread count and sharpening in thousandths. Elements 5
// and 6 are the output sides that switch sharpening on. These defaults stay in force when the
// configured list is missing or does not hold seven values.
int32_t g_upscale_params[7] = {250, 50, 4, 1600, 16777216, 8000, 6000};
int32_t g_upscale_frontzoomsupport = 0;
int32_t g_upscale_preventdownscale = 0;
int32_t g_upscale_outputWidthHpic = 0;
int32_t g_upscale_estimate_time = 250;
int64_t g_upscale_last_time = 250;

namespace {

using namespace upscale;

// Returns 0 for a format the library path cannot take. upScaleProcessV1 then ends with 0 before it
// locks or creates a buffer, so the frame stays as it was.
int32_t libraryFormat(uint32_t hostFormat) {
    switch (hostFormat) {
        case kFmtNV21: return 8;
        case kFmtYCbCr420: return 9;
        case kFmtP010:
        case kFmtP010Vendor: return 17;
        default: return 0;
    }
}

// Face count of the platform face record (32-bit at byte 8), 0 when the tag is missing or short.
int32_t faceCount(AlgoProcessData* data) {
    void* blob = nullptr;
    size_t count = 0;
    // Twelve bytes is the least that holds a 32-bit value at byte 8 (8 + 4).
    if (DIZMetadata::getMetadata(data->logicMeta[0], data->vendorTagMap, "com.tavro.PlatformFaceROIInfoDIZ", &blob,
                                 &count) != 0 ||
        blob == nullptr || count < 12) {
        return 0;
    }
    int32_t n = 0;
    // The record arrives as untyped bytes, so it is copied rather than read through an int32_t
    // pointer that might be misaligned.
    std::memcpy(&n, static_cast<uint8_t*>(blob) + 8, sizeof(n));
    return n;
}

// Sharpening applies when at least one output side equals a listed size. With the defaults,
// 8000x6000 gives 1600 / 1000 = 1.6, while 4000x3000 gives 0 unless the Hpic width matches a side.
float sharpenFor(AlgoProcessData* data, uint32_t outW, uint32_t outH) {
    auto listed = [](uint32_t v) {
        const int32_t s = int32_t(v);
        return s == g_upscale_params[5] || s == g_upscale_params[6] || s == g_upscale_outputWidthHpic;
    };
    if (!listed(outW) && !listed(outH)) return 0.0f;
    float sharpen = float(g_upscale_params[3]) / 1000.0f;
    size_t count = 0;
    // Faces only replace a strength that is already switched on; an unlisted size has returned 0
    // above. If the face setting is absent, the general strength stays.
    if (faceCount(data) != 0) {
        if (const int32_t* v = jsonInts("com.tavro.diz.upscale.facesharpen", &count)) {
            sharpen = float(double(v[0]) / 1000.0);
            DIZ_LOGI(ALGO_UPSCALE, "facesharpen %f", double(sharpen));
        }
    }
    return sharpen;
}

}  // namespace

int upScaleLoadlibV1() {
    UpScaleLib* lib = g_diz_upscale_lib;
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_UPSCALE, "g_diz_upscale_lib is null !");
        return 0;
    }
    // The arrays and slots go by position: slot 0 is cast to the whole-image call, slot 1 to the
    // window call. Reordering one without the others would call a function through the wrong
    // signature.
    static const char* const kNames[] = {"VDUpScale_ScaleImage", "VDUpScale_ScaleImageFromROI"};
    static const char* const kLogNames[] = {"VDUpScale_ScaleImage", "UpScale_ScaleImageFromROI"};
    void* slots[2] = {};
    lib->handle = bindLibrary("/odm/lib64/libVDUpScale.so", "open libVDUpScale.so fail!", kNames, kLogNames, slots, 2);
    lib->scaleImage = reinterpret_cast<VDScaleImageV1Fn>(slots[0]);
    lib->scaleImageFromROI = reinterpret_cast<VDScaleImageFromROIV1Fn>(slots[1]);
    // The result reflects the handle alone. upScaleProcessV1 tests both function pointers again
    // before it calls either.
    if (lib->handle == nullptr) return 1;
    DIZ_LOGI(ALGO_UPSCALE, "X");
    return 0;
}

int upScaleUnLoadlibV1() {
    unloadLibrary(g_diz_upscale_lib);
    return 0;
}

// Gives -1 for a null request and 1 when the library cannot be made ready. Missing tuning is only
// logged and still gives 0, as the defaults are usable.
int upScaleRegisterV1(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_UPSCALE, "E");
    if (data == nullptr) return -1;
    AutoMemCalculator mem("upscale");
    DIZTraceScope trace("upScaleRegisterV1");
    if (ensureLibrary(g_diz_upscale_lib, " g_diz_upscale_lib malloc fail!", upScaleLoadlibV1) != 0) return 1;
    size_t count = 0;
    const int32_t* v = jsonInts("com.tavro.diz.params.upscale", &count);
    // The count must match exactly, because the copy below reads seven values and fills the whole
    // array.
    if (v != nullptr && count == 7) {
        std::copy(v, v + 7, g_upscale_params);
        DIZ_LOGI(ALGO_UPSCALE, "estimateTime: %d, runTimeMemSize: %d", v[0], v[1]);
        // Get-info reports from these two variables, not from element 0 of the array, so they have
        // to be updated along with it.
        g_upscale_estimate_time = v[0];
        g_upscale_last_time = v[0];
    } else {
        DIZ_LOGE(ALGO_UPSCALE, "get %s failed", "com.tavro.diz.params.upscale");
    }
    jsonSwitch("com.tavro.diz.upscale.frontzoomsupport", &g_upscale_frontzoomsupport, "frontzoomsupport");
    jsonSwitch("com.tavro.diz.upscale.preventdownscale", &g_upscale_preventdownscale, "preventdownscale");
    jsonSwitch("com.tavro.diz.upscale.outputWidthHpic", &g_upscale_outputWidthHpic, "OutputWidthHpic");
    DIZ_LOGI(ALGO_UPSCALE, "X");
    return 0;
}

int upScaleUnregisterV1(AlgoProcessData*) { return unregisterWith("upScaleUnregisterV1", upScaleUnLoadlibV1); }

int upScaleGetInfoFuncV1(AlgoInfoData* info) {
    return fillInfo(info, &g_upscale_estimate_time, g_upscale_last_time, g_upscale_params[4],
                    double(g_upscale_params[1]));
}

// Leaves rect unwritten when the request or its holder is null. Otherwise rect holds edges, so
// right and bottom are positions and not a width and height.
void getCropInfo(void* request, DizBufferPlanes planes, _VDRect& rect) {
    auto* data = static_cast<AlgoProcessData*>(request);
    if (data == nullptr || data->pParamsHolder == nullptr) return;
    DIZParamsHolder& p = *data->pParamsHolder;
    const uint32_t W = planes.width, H = planes.height;
    const double zoom = zoomRatio(p);
    const int cw = p.get<int>("crop_width", 0), ch = p.get<int>("crop_height", 0);
    if (cw >= 1 && ch >= 1 && H != 0) {
        const float rCrop = float(cw) / float(ch), rImg = float(W) / float(H);
        // The crop ratio is tested both as given and turned by 90 degrees. On a 4000x3000 image
        // (1.333) a 3000x4000 crop matches when turned and the zoom window is used; 1920x1080
        // gives 1.778 and 0.5625, both off by more than 0.01, so cropRect is used.
        if (std::fabs(double(rImg - rCrop)) > 0.01 && std::fabs(double(rImg - float(ch) / float(cw))) > 0.01) {
            DIZ_LOGI(ALGO_UPSCALE, "The ratio is different: %f to %f, use crop size", double(rCrop), double(rImg));
            rect = {data->cropRect.left, data->cropRect.top, data->cropRect.right, data->cropRect.bottom};
            return;
        }
    }
    const float z = float(zoom);
    const int32_t ww = int32_t(float(W) / z), wh = int32_t(float(H) / z);
    // Left and top are rounded down to even so that the window starts on a whole chroma sample of
    // 4:2:0 data. For 4000x3000 at zoom 3 the width is 1333, left goes from 1333 to 1332 and right
    // becomes 2665.
    rect.left = int32_t(((W - uint32_t(ww)) >> 1) & ~1u);
    rect.top = int32_t(((H - uint32_t(wh)) >> 1) & ~1u);
    rect.right = rect.left + ww;
    rect.bottom = rect.top + wh;
    DIZ_LOGI(ALGO_UPSCALE, "input: width_%d, height_%d. CropRegion: left_%d, top_%d, right_%d, bottom_%d. zoomRation:%f",
             int(W), int(H), rect.left, rect.top, rect.right, rect.bottom, double(z));
}

int upScaleProcessV1(AlgoProcessData* data) {
    DIZTraceScope trace("upScaleProcess");
    RunStart begun;
    if (!startRun(data, true, &begun)) return 1;
    DIZParamsHolder& p = *data->pParamsHolder;
    const DizBufferDesc& desc = begun.desc;
    void* const input = begun.input;
    const uint32_t W = begun.width, H = begun.height;
    uint32_t outW = begun.outWidth, outH = begun.outHeight;
    const bool chdr = begun.chdr, extension = begun.extension;
    DIZ_LOGI(ALGO_LAO, "input img WxH: %ux%u, Stride: %u outputWidth %d x outputHeight %d", W, H, desc.rowStride,
             int(outW), int(outH));
    const Ratios ratios = readRatios(p);
    int stage = 0, type = 0;
    cropStageAndType(data, ratios, &stage, &type, true);
    bool frontZoom = frontZoomOn(data, g_upscale_frontzoomsupport);
    if (extension && data->capMode == 1) {
        stage = 1;
        frontZoom = false;
    } else if (p.get<bool>("is_capture_bypass_crop", false)) {
        DIZ_LOGI(ALGO_UPSCALE, "do not need crop");
        stage = 0;
    } else if (stage == 16 && !frontZoom) {
        if (data->capMode == 1) {
            DIZ_LOGI(ALGO_UPSCALE, "unsupported crop stage");
            // Aspect ratios compared as ratios (an integer quotient only sees flips).
            const float qIn = W != 0 ? float(H) / float(W) : 0.0f;
            // The test is one-sided: the crop survives only if the input is taller in proportion
            // than the output. 4000x3000 to 4000x2250 gives 0.75 - 0.5625 = 0.1875 and keeps stage
            // 16; 8000x6000 gives 0 and drops to stage 0.
            const float qOut = outW != 0 ? float(outH) / float(outW) : 0.0f;
            if (qIn - qOut > 0.1f) {
                DIZ_LOGI(ALGO_UPSCALE, "ratio is different, need crop");
            } else {
                stage = 0;
            }
        }
    } else if (frontZoom && stage != 1 && data->capMode == 1) {
        stage = 16;
    }
    const bool needCrop = chdr || stage == 16;
    const bool extensionDownscale = extension && (outW < W || outH < H);
    bool skip = false;
    if (needCrop) {
        // A crop without a requested size is scaled back up to the input size.
        if (outW == 0 || outH == 0) {
            outW = W;
            outH = H;
        }
    } else if (outW == 0 || outH == 0 || (outW == W && outH == H && !frontZoom)) {
        skip = true;
    } else if (g_upscale_preventdownscale != 0) {
        // Both sides must grow: 4000x3000 to 8000x3000 is skipped, as the height does not. An
        // extension downscale is exempt.
        skip = !((outW > W && outH > H) || extensionDownscale);
    }
    if (skip) {
        DIZ_LOGI(ALGO_UPSCALE, "Process do not need upscale");
        // This return bypasses endRun, which is otherwise handed this variable, so the time of a
        // skipped run is set here.
        g_upscale_last_time = 1;
        return 0;
    }
    const int32_t libFormat = libraryFormat(desc.format);
    if (libFormat == 0) {
        DIZ_LOGI(ALGO_UPSCALE, "Format not support: %d", int(desc.format));
        return 0;
    }
    DIZ_LOGI(ALGO_UPSCALE, "Upscale process img inputFormat: %d", libFormat);
    DizBufferPlanes in;
    if (!lockInput(input, &in)) return 1;
    void* output = nullptr;
    DizBufferPlanes out;
    if (!makeOutput(outW, outH, in.format, &output, &out)) {
        // endRun is not reached from here, so the input lock has to be released on the spot.
        camDizBufferUnlock(input, 0, oneEmptyEntry());
        return 1;
    }
    _VDYUVMultiPlaneImage inImg, outImg;
    fillPlaneImage(inImg, in, libFormat);
    fillPlaneImage(outImg, out, libFormat);
    _VDUpScaleRuntimeParamsV1 params;
    params.sharpen = sharpenFor(data, outW, outH);
    params.numberOfProcessingThreads = g_upscale_params[2];
    DIZ_LOGI(ALGO_UPSCALE,
             "scaleRuntimeParam: noiseReductionStrength %f,colorNoiseReductionStrength %f,sharpen %3.2f,"
             "numberOfProcessingThreads %d,activeCPUMask %d",
             double(params.noiseReductionStrength), double(params.colorNoiseReductionStrength), double(params.sharpen),
             params.numberOfProcessingThreads, params.activeCPUMask);
    const bool dump = propertyInt("persist.camera.swmf.debug", 0) >= 1;

    const UpScaleLib* lib = g_diz_upscale_lib;
    int status = 0;
    bool scaled = true;  // the output was written, so it may be dumped
    if (lib == nullptr || lib->handle == nullptr || lib->scaleImage == nullptr || lib->scaleImageFromROI == nullptr) {
        DIZ_LOGE(ALGO_UPSCALE, "g_diz_upscale_lib is NULL, cannot process upscale");
        // Only the status is set, with no return, because the locked input and the new output
        // still have to go through endRun.
        status = 1;
        scaled = false;
    } else if (extensionDownscale) {
        status = downscaleForExtension(in, out);
    } else if (!needCrop) {
        status = lib->scaleImage(&inImg, &outImg, params);
    } else {
        _VDRect w;
        // The zoom window serves stage 16 except for type 4. The other crops, including one
        // requested by chdr alone, start from cropRect, which ratios from the holder may replace.
        if (stage == 16 && type != 4) {
            getCropInfo(data, in, w);
        } else {
            w = {data->cropRect.left, data->cropRect.top, data->cropRect.right, data->cropRect.bottom};
            DIZ_LOGI(ALGO_UPSCALE, "cropRect in upscale(%d, %d, %d, %d)", w.left, w.right, w.top, w.bottom);
            if (ratios.any()) {
                ratioWindow(ratios, in.width, in.height, &w.left, &w.top, &w.right, &w.bottom);
                DIZ_LOGI(ALGO_UPSCALE, "cropRect in upscale(%d, %d, %d, %d) by ParamsHolder. ", w.left, w.right, w.top,
                         w.bottom);
            }
        }
        // Clamped to the picture before the library sees it: (-10, 0, 4100, 3000) on a 4000x3000
        // input becomes (0, 0, 4000, 3000).
        const _VDRect c = {std::max(0, w.left), std::max(0, w.top), std::min(int32_t(in.width), w.right),
                           std::min(int32_t(in.height), w.bottom)};
        if (windowInside(c.left, c.top, c.right, c.bottom, int32_t(in.width), int32_t(in.height))) {
            status = lib->scaleImageFromROI(&inImg, &outImg, c, params);
        } else {
            DIZ_LOGE(ALGO_UPSCALE, "window (%d, %d, %d, %d) is empty on the %ux%u input, the whole image is scaled",
                     w.left, w.top, w.right, w.bottom, in.width, in.height);
            status = lib->scaleImage(&inImg, &outImg, params);
        }
    }
    // The dump reads the output planes, so it comes before endRun receives the buffer.
    if (dump && scaled) dumpImage(out, "upscale_after", false);
    return endRun(data, input, output, status, begun.start, &g_upscale_last_time);
}

}  // namespace android
