/*
 * Runs the single portrait effect on the reference image: a segmentation library makes a person
 * mask, and a render library draws from one request texture into the other with it. Register fixes
 * the reference size, then initialises segmentation and render in that order, because the render
 * takes its mask side from the segmentation. Process picks the blur or the colour retention path
 * by effect mode, and both end in renderInto, which swaps the request's texture names on success.
 * Bindings, handles, size and mask texture are file-wide state without a lock, so one register
 * serves one stream of calls at a time.
 */
#include "singleportrait/ref/VimoSinglePortraitRef.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZPreviewHost.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "faceinfo/FaceGroupPhoto.h"
#include "glue/DIZGlueCommon.h"
#include "singleportrait/SinglePortraitParams.h"
#include "singleportrait/ref/BlurPreviewLibrary.h"
#include "singleportrait/ref/SinglePortraitRefGles.h"
#include "singleportrait/ref/TavroBlurPreviewRenderDIZ.h"
#include "singleportrait/ref/TavroBlurPreviewSegDIZ.h"

namespace android {

namespace {

constexpr const char* kSegModel = "/odm/etc/camera/singleblur/personseg.bin";
constexpr const char* kSegConfig = "/odm/etc/camera/singleblur/preview_seg.json";
constexpr const char* kDumpSwitch = "persist.camera.diz.ref.blur.preview.dumpenable";
// Filled with title, width, height and suffix: title "a" at 4000x3000 with "_ref_in" gives a file
// name of a_4000x3000_ref_in.bmp.
constexpr const char* kDumpFormat = "/sdcard/Android/data/com.tavro.camera/files/spdebug/selfbokeh/%s_%dx%d%s.bmp";
constexpr int32_t kDefaultMaskSide = 192;
constexpr int kRenderFailed = -1;

struct RefSize {
    int32_t width = 0;
    int32_t height = 0;
};

// Set at register and read by everything after it: the library inits, the frame copy, the texture
// sizes and the face scaling.
RefSize gRefBufferSize;
// The gate for the later steps: any value but 0 keeps the render binding from being created and
// makes process return early.
int32_t gSegInitResult = 0;
BlurPreviewRender* gBlurPreviewRender = nullptr;
void* g_bokehPreviewRenderHandle = nullptr;
BlurPreviewSeg* gBlurPreviewSeg = nullptr;
void* g_bokehPreviewSegHandle = nullptr;
// Mask texture of the latest segmentation, 0 when there is none yet. Both inits and onSegment
// reset it, so a texture made from an older mask is not reused.
int32_t gMaskTexture = 0;
// One side of the square mask. The segmentation init gets its address, so the value can change at
// register; buffers and textures must be sized after that.
int32_t g_makeSize = kDefaultMaskSide;

// A request without the parameter counts as version 1, for which register and process do nothing.
bool quickJpegV2(AlgoProcessData* r) { return glue::param<int>(r, "quick_jpeg_version", 1) == 2; }

template <typename T>
T* newBinding() {
    // Allocation failure gives null and adds nothing to the memory trace, so callers test the
    // pointer before using it.
    T* b = new (std::nothrow) T();
    if (b != nullptr) DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(b, sizeof(T), dizBaseName(__FILE__), __LINE__));
    return b;
}

template <typename T>
void deleteBinding(T*& b) {
    // Takes the pointer by reference and nulls it, which makes a second call harmless. The trace
    // entry is removed before the object is deleted.
    if (b == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(b, dizBaseName(__FILE__), __LINE__));
    delete b;
    b = nullptr;
}

// The block comes zeroed from calloc, so a mask that nothing writes to reads as zeros. The line is
// passed in so that the trace names the allocating place, not this helper.
uint8_t* trackedAlloc(size_t bytes, int line) {
    return static_cast<uint8_t*>(DIZMemTrace::Native::calloc(bytes, 1, dizBaseName(__FILE__), line));
}

void trackedFree(void* p) { DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__); }

// Both libraries' handles released and both bindings deleted.
void releaseBindings() {
    // Handles go first, because ending them needs the binding's loaded library; the bindings are
    // deleted after that. A handle without its binding cannot be ended and is only cleared at the
    // bottom.
    if (gBlurPreviewRender != nullptr && g_bokehPreviewRenderHandle != nullptr) {
        gBlurPreviewRender->bokehPreviewRenderDestory(g_bokehPreviewRenderHandle);
        g_bokehPreviewRenderHandle = nullptr;
    }
    if (gBlurPreviewSeg != nullptr && g_bokehPreviewSegHandle != nullptr) {
        gBlurPreviewSeg->bokehPreviewSegUnInit(g_bokehPreviewSegHandle);
        g_bokehPreviewSegHandle = nullptr;
    }
    deleteBinding(gBlurPreviewSeg);
    deleteBinding(gBlurPreviewRender);
    g_bokehPreviewRenderHandle = nullptr;
    g_bokehPreviewSegHandle = nullptr;
}

// Needs gRefBufferSize. The outcome goes into gSegInitResult instead of a return value, and
// doBlurPreviewInit and singlePortraitRefProcess read it from there.
void doBlurPreviewSegInit() {
    AutoTimeCalculater timer("doBlurPreviewSegInit");
    DIZTraceScope trace("doBlurPreviewSegInit");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "doBlurPreviewSegInit E");
    deleteBinding(gBlurPreviewSeg);
    gBlurPreviewSeg = newBinding<BlurPreviewSeg>();
    seg_param_init_ params;
    params.modelPath = kSegModel;
    params.width = gRefBufferSize.width;
    params.height = gRefBufferSize.height;
    params.configPath = kSegConfig;
    params.maskSize = &g_makeSize;
    // A failed allocation of the binding is recorded like a failed library init, so the later
    // steps need to check only one value.
    gSegInitResult = gBlurPreviewSeg != nullptr ? gBlurPreviewSeg->bokehPreviewSegInit(&params, g_bokehPreviewSegHandle)
                                                : blurpreview::kInvalid;
    gMaskTexture = 0;
    // A side below 1 would size the mask buffers by a wrapped product.
    if (g_makeSize < 1) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "mask side %d below 1, held at 1", g_makeSize);
        g_makeSize = 1;
    }
    // Asked after a failed init too; the binding then answers null when no library is open, and
    // the log line prints an empty string instead.
    const char* version = gBlurPreviewSeg != nullptr ? gBlurPreviewSeg->bokehPreviewSegGetVersion() : nullptr;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "doBlurPreviewSegInit X, result: %d, segVersion: %s, g_makeSize: %d, g_bokehPreviewSegHandle: %p",
             gSegInitResult, version != nullptr ? version : "", g_makeSize, g_bokehPreviewSegHandle);
}

// Must follow doBlurPreviewSegInit: it relies on that step's result and on the mask side it may
// have changed. After a failed segmentation init no render binding is left, which the process
// functions test for.
void doBlurPreviewInit() {
    AutoTimeCalculater timer("doBlurPreviewInit");
    DIZTraceScope trace("doBlurPreviewInit");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "doBlurPreviewInit E");
    deleteBinding(gBlurPreviewRender);
    if (gSegInitResult != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "doBlurPreviewInit X, Bokeh preview seg init faild!!!");
        return;
    }
    gBlurPreviewRender = newBinding<BlurPreviewRender>();
    gMaskTexture = 0;
    if (gBlurPreviewRender == nullptr) return;
    g_bokehPreviewRenderHandle =
        gBlurPreviewRender->bokehPreviewRenderInit(gRefBufferSize.width, gRefBufferSize.height, g_makeSize, g_makeSize);
    const char* version = gBlurPreviewRender->bokehPreviewRenderGetVersion(g_bokehPreviewRenderHandle);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "doBlurPreviewInit, g_bokehPreviewRenderHandle: %p, blurPreviewVersion: %s",
             g_bokehPreviewRenderHandle, version != nullptr ? version : "");
}

// Sends the capture's settings to the render library before each run. Retention is switched
// explicitly to 1 or 0, so a value from an earlier capture does not stay on. The blur amount is
// sent only without retention, as a fraction: blur_value 45 becomes 0.45.
void setBlurPreviewParam(AlgoProcessData* request, int effectMode) {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "setBlurPreviewParam E");
    const bool retention = effectMode == 1;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "init, retentionOpen: %d", retention ? 1 : 0);
    if (gBlurPreviewRender == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "malloc pFuncHandle faild!!!");
    } else {
        gBlurPreviewRender->bokehPreviewRenderSetParam(g_bokehPreviewRenderHandle, 6, retention ? 1.0f : 0.0f);
        if (!retention)
            gBlurPreviewRender->bokehPreviewRenderSetParam(
                g_bokehPreviewRenderHandle, 0, static_cast<float>(glue::param<int>(request, "blur_value", 0)) / 100.0f);
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "setBlurPreviewParam X");
}

// Input frame 0 as one NV21 block of the reference size, or null (nothing to segment).
uint8_t* singlePortraitCopyBaseFrame(AlgoProcessData* request) {
    // The caller owns the returned block and gives it back with trackedFree. Every exit after a
    // successful lock unlocks the buffer.
    void* buffer = request->frameNum > 0 ? request->dizInputBuff[0].imageBuffer : nullptr;
    DizBufferPlanes planes;
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, &planes, 51, -1) != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitCopyBaseFrame: input frame 0 cannot be locked");
        return nullptr;
    }
    const int w = static_cast<int>(planes.width), h = static_cast<int>(planes.height);
    // The segmenter is told the reference size, not the frame's, so a frame of another size would
    // make it read the copy with wrong rows or past its end.
    if (w != gRefBufferSize.width || h != gRefBufferSize.height) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitCopyBaseFrame: frame %dx%d is not the reference size %dx%d", w, h,
                 gRefBufferSize.width, gRefBufferSize.height);
        camDizBufferUnlock(buffer, 0);
        return nullptr;
    }
    const DizBufferPlane& y = planes.planes[0];
    const DizBufferPlane& uv = planes.planes[1];
    // NV21 takes one byte of luma per pixel and half as much again for chroma: 4000x3000 gives
    // 18,000,000 bytes. The cast comes first so that the product is computed in size_t.
    uint8_t* copy = w > 0 && h > 0 ? trackedAlloc(static_cast<size_t>(w) * h * 3 / 2, __LINE__) : nullptr;
    if (copy == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "Allocate memory for copy base frame fail!");
        camDizBufferUnlock(buffer, 0);
        return nullptr;
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT,
             "buffer addr0: %p, addr1: %p, format: %d, rowStride: %d, colStride: %d, srcPlanes.size: %d, "
             "srcPlanes.allocSize: %d",
             y.data, uv.data, static_cast<int>(planes.format), static_cast<int>(y.rowStride),
             static_cast<int>(y.colStride), static_cast<int>(planes.size), static_cast<int>(planes.allocSize));
    const auto* src = static_cast<const uint8_t*>(y.data);
    const size_t width = static_cast<size_t>(w);
    // These two formats go through the P010 converter, which reduces the samples to 8-bit NV21 and
    // takes stride and scanline itself, so no row copy follows.
    if (planes.format == 0x7FA30C0A || planes.format == 54) {
        DIZFormatConverter::p010MSB2NV21(y.data, copy, w, h, static_cast<int>(y.rowStride), static_cast<int>(y.scanline),
                                         w, h);
    } else if (y.rowStride == width && y.scanline == static_cast<uint32_t>(h) && uv.data == src + width * h) {
        // One piece only when plane 1 follows plane 0: a separate chroma plane would be lost.
        std::memcpy(copy, src, width * h * 3 / 2);
    } else {
        // Copies only the visible bytes of each row: with width 4000 and stride 4096 the 96
        // padding bytes are left out and the rows become adjacent.
        for (int r = 0; r < h; ++r) std::memcpy(copy + r * width, src + static_cast<size_t>(r) * y.rowStride, width);
        const auto* chroma = static_cast<const uint8_t*>(uv.data);
        // Chroma has half the rows but the full row width in bytes, since its two components are
        // interleaved. It starts at row h of the copy; without a chroma plane that part stays zero
        // from the allocation.
        for (int r = 0; r < h / 2 && chroma != nullptr; ++r)
            std::memcpy(copy + (h + r) * width, chroma + static_cast<size_t>(r) * uv.rowStride, width);
    }
    camDizBufferUnlock(buffer, 0);
    return copy;
}

// The global flag is tested first, so the property is not read while dumps are off altogether.
bool dumpEnabled() { return g_PropEnableFlag && stepinput::propertyInt(kDumpSwitch, 0) != 0; }

void dumpTexture(AlgoProcessData* request, int texture, const char* suffix) {
    if (!dumpEnabled()) return;
    std::string title = request->pParamsHolder != nullptr ? request->pParamsHolder->getValue("picture_title") : "";
    // A title with a path in it would write outside the dump folder.
    if (!title.empty() && !faceinfo::safeDumpName(title)) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "picture_title names no file, time text used");
        title.clear();
    }
    if (title.empty()) {
        char text[128] = {};
        getFormatTime(text, sizeof text);
        title = text;
    }
    char path[512];
    // Output that does not fit is cut at the buffer's end and still terminated. The size in the
    // name is the one the texture is saved with.
    std::snprintf(path, sizeof path, kDumpFormat, title.c_str(), gRefBufferSize.width, gRefBufferSize.height, suffix);
    refgles::saveSinglePortraitTexture(texture, gRefBufferSize.width, gRefBufferSize.height, path);
}

// Renders from input into the spare texture; only a status of -1 keeps the names where they are.
int renderInto(AlgoProcessData* request, int input, uint8_t* mask, int faceNum) {
    // The caller must have checked gBlurPreviewRender. The mask has to stay allocated during this
    // call, as it is turned into a texture here; without a mask or a face the library gets -1 as
    // the mask texture.
    dumpTexture(request, input, "_ref_in");
    int out = request->refTextureOut;
    const int status = gBlurPreviewRender->bokehPreviewRenderProcess(
        g_bokehPreviewRenderHandle, input, getMaskTextureBySegment(mask, faceNum), -1, -1, &out);
    dumpTexture(request, out, "_ref_out");
    if (status == kRenderFailed) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "nativeBokehPreviewProcess faild!!! result = %d", status);
    } else {
        // Afterwards refTextureIn names the rendered image: names 5 and 9 become 9 and 5. The
        // colour path renders from its own copy, but the request's two names are swapped just the
        // same.
        std::swap(request->refTextureIn, request->refTextureOut);
    }
    return status;
}

// Blur path: segments a full-size CPU copy of input frame 0, with face rectangles in the same
// coordinates, and renders straight from refTextureIn.
void doBlurPreviewSegmentProcess(AlgoProcessData* request) {
    AutoTimeCalculater timer("doBlurPreviewSegmentProcess");
    DIZTraceScope trace("doBlurPreviewSegmentProcess");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "doBlurPreviewSegmentProcess E");
    if (gBlurPreviewRender == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "malloc pFuncHandle faild!!!");
        return;
    }
    // One byte per mask pixel: a side of 192 needs 36,864 bytes. The side is at least 1 after
    // register.
    const size_t side = static_cast<size_t>(g_makeSize);
    uint8_t* mask = trackedAlloc(side * side, __LINE__);
    if (mask == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "malloc segMask faild!!!");
        return;
    }
    uint8_t* copy = singlePortraitCopyBaseFrame(request);
    TZ_BLUR_PREVIEW_FACEINFO faces;
    prepareBlurPreviewFaceInfo(request, &faces);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "face_num: %d, orientation: %d", static_cast<int>(faces.faceNum), faces.orientation);
    const int faceNum = static_cast<int>(faces.faceNum);
    // Without a frame copy the mask is withheld from renderInto, but the render still runs, with
    // mask texture -1.
    if (copy != nullptr)
        onSegment(request, copy, gRefBufferSize.width, gRefBufferSize.height, mask, faceNum, faces.orientation,
                  faces.faceRects);
    else
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "no frame copy, segmentation skipped");
    const int result = renderInto(request, request->refTextureIn, copy != nullptr ? mask : nullptr, faceNum);
    trackedFree(copy);
    trackedFree(mask);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "doBlurPreviewSegmentProcess X, result: %d", result);
}

// Colour retention path: segments a small image read back from the GPU instead of the input frame.
// The input texture is copied, the copy is scaled to the mask side, and the scaled pixels are read
// into memory for the segmenter.
void doAIColorPortraitSegmentProcess(AlgoProcessData* request) {
    AutoTimeCalculater timer("doAIColorPortraitSegmentProcess");
    DIZTraceScope trace("doAIColorPortraitSegmentProcess");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "doAIColorPortraitSegmentProcess E");
    // Without a render binding (no register yet) the library calls below would dereference null.
    if (gBlurPreviewRender == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "malloc pFuncHandle faild!!!");
        return;
    }
    const int side = g_makeSize;
    int copyTex = refgles::createTexture(gRefBufferSize.width, gRefBufferSize.height);
    const int smallTex = refgles::createTexture(side, side);
    // Four bytes per pixel for the texture read: a side of 192 gives 147,456 bytes. The mask of
    // this path is allocated with the same size.
    const size_t bytes = static_cast<size_t>(side) * static_cast<size_t>(side) * 4;
    uint8_t* pixels = trackedAlloc(bytes, __LINE__);
    // The copy's name goes in by address, so the library may replace it; the later render and the
    // delete use whatever name stands in copyTex then.
    gBlurPreviewRender->bokehPreviewRenderTextureCopy(g_bokehPreviewRenderHandle, request->refTextureIn, &copyTex, false);
    gBlurPreviewRender->bokehPreviewRenderTextureResize(g_bokehPreviewRenderHandle, copyTex, smallTex, side, side, false);
    // Fails only with no GLES library; the line is a diagnostic of that case, which has no other outcome to report.
    if (pixels != nullptr && !refgles::readTexture(smallTex, side, side, pixels)) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "no GLES library loaded, texture %d not read", smallTex);
        trackedFree(pixels);
        pixels = nullptr;
    }
    TZ_BLUR_PREVIEW_FACEINFO faces;
    prepareBlurPreviewFaceInfo(request, &faces);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "face_num: %d, orientation: %d", static_cast<int>(faces.faceNum), faces.orientation);
    const int faceNum = static_cast<int>(faces.faceNum);
    uint8_t* mask = nullptr;
    // Face 0 decides: with no face, or one whose width or height is 0 after scaling, no mask is
    // made and the render runs without one.
    if (faces.faceRects[0][2] != 0 && faces.faceRects[0][3] != 0) {
        mask = trackedAlloc(bytes, __LINE__);
        if (pixels != nullptr && mask != nullptr) {
            // The rectangles are in reference image coordinates while these pixels are side by
            // side, so null is passed. The face count and the orientation still reach the
            // segmenter.
            onSegment(request, pixels, side, side, mask, faceNum, faces.orientation, nullptr);
        } else {
            // A mask nothing was segmented into is not rendered with.
            trackedFree(mask);
            mask = nullptr;
        }
    }
    const int result = renderInto(request, copyTex, mask, faceNum);
    // Released only after the render, which reads both the mask and copyTex.
    trackedFree(pixels);
    trackedFree(mask);
    refgles::deleteTexture(copyTex);
    refgles::deleteTexture(smallTex);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "doAIColorPortraitSegmentProcess X, result: %d", result);
}

}  // namespace

int32_t singlePortraitRefMaskSide() { return g_makeSize; }

// The return value is 0 even when a library fails to start; the failure is kept in gSegInitResult
// and shows at process.
int singlePortraitRefRegister(AlgoProcessData* request) {
    DIZTraceScope trace("singlePortraitRefRegister");
    if (!quickJpegV2(request)) return 0;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitRefRegister E");
    // A register over a live one releases what the earlier one holds: deleting the bindings
    // without un-initialising them would leak both libraries' handles.
    releaseBindings();
    void* frame0 = request->frameNum > 0 ? request->dizInputBuff[0].imageBuffer : nullptr;
    const int64_t size = DIZCropUtils::getRefBufferSize(request, frame0);
    // Two sizes in one 64-bit value, width in the low half and height in the high half:
    // 0x00000BB800000FA0 is 4000x3000. The unsigned cast keeps the shift from extending a sign
    // bit.
    gRefBufferSize.width = static_cast<int32_t>(size & 0xffffffff);
    gRefBufferSize.height = static_cast<int32_t>(static_cast<uint64_t>(size) >> 32);
    doBlurPreviewSegInit();
    doBlurPreviewInit();
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitRefRegister X");
    return 0;
}

// A failed segmentation init leaves the request's textures as they are and still returns 0, so the
// caller cannot tell from the status whether an effect was drawn.
int singlePortraitRefProcess(AlgoProcessData* request) {
    AutoTimeCalculater timer("singlePortraitRefProcess");
    DIZTraceScope trace("singlePortraitRefProcess");
    if (!quickJpegV2(request)) return 0;
    if (gSegInitResult != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "Bokeh preview seg init faild!!!");
        return 0;
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitRefProcess E");
    const int effectMode = glue::param<int>(request, "single_portrait_effect_mode", 0);
    // Parameters go to the library before the path is chosen, because the render reads them when
    // it runs. Mode 1 is retention, any other value takes the blur path.
    setBlurPreviewParam(request, effectMode);
    if (effectMode != 1)
        doBlurPreviewSegmentProcess(request);
    else
        doAIColorPortraitSegmentProcess(request);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitRefProcess X");
    return 0;
}

// Not tied to the request's version parameter: whatever an earlier register created is released,
// and with nothing registered the call has no effect.
int singlePortraitRefUnregister(AlgoProcessData*) {
    DIZTraceScope trace("singlePortraitRefUnregister");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitRefUnregister E");
    releaseBindings();
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitRefUnregister X");
    return 0;
}

void prepareBlurPreviewFaceInfo(AlgoProcessData* request, TZ_BLUR_PREVIEW_FACEINFO* info) {
    // Zeroed before anything can fail, so a caller that gets no faces finds a count of 0 and empty
    // rectangles.
    std::memset(info, 0, sizeof *info);
    // Owned here: the record goes back on every path.
    const std::unique_ptr<PlatformFaceROIInfo> roi(new (std::nothrow) PlatformFaceROIInfo());
    if (roi == nullptr) return;
    // The reference image's faces are those of the base frame (baseFrameIndex), not of metaIndex.
    camera_metadata* base = portrait::baseFrameMeta(request);
    portrait::readFaceBlock(request, base, roi.get());
    if (roi->ROICount != 0) {
        // Held to the number of rows in faceRects; further faces are dropped.
        info->faceNum = std::min<uint32_t>(roi->ROICount, kBlurPreviewMaxFaces);
        info->orientation = static_cast<int32_t>(roi->orientation);
        // Rectangles move from the detector's dimensions to the reference size. With 2000x1500
        // detected and a 4000x3000 reference both scales are 2, so left 100 and width 300 become
        // 200 and 600. Without valid dimensions the scale stays 1; fractions are cut off.
        float scaleX = 1.0f, scaleY = 1.0f;
        if (roi->fdDimensionW >= 1 && roi->fdDimensionH >= 1) {
            scaleX = static_cast<float>(gRefBufferSize.width) / static_cast<float>(roi->fdDimensionW);
            scaleY = static_cast<float>(gRefBufferSize.height) / static_cast<float>(roi->fdDimensionH);
        }
        for (uint32_t i = 0; i < info->faceNum; ++i) {
            const FaceROIData& f = roi->faces[i];
            uint32_t* r = info->faceRects[i];
            r[0] = static_cast<uint32_t>(static_cast<float>(f.left) * scaleX);
            r[1] = static_cast<uint32_t>(static_cast<float>(f.top) * scaleY);
            r[2] = static_cast<uint32_t>(static_cast<float>(f.width) * scaleX);
            r[3] = static_cast<uint32_t>(static_cast<float>(f.height) * scaleY);
            DIZ_LOGI(ALGO_SINGLEPORTRAIT,
                     "face[%d/%d]: [%d %d %d %d], imageSize: [%d, %d], fdDimensionW: %d fdDimensionH: %d, scaleX: %f, "
                     "scaleY: %f, oritation: %d",
                     static_cast<int>(i), static_cast<int>(info->faceNum), static_cast<int>(r[0]),
                     static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3]), gRefBufferSize.width,
                     gRefBufferSize.height, static_cast<int>(roi->fdDimensionW), static_cast<int>(roi->fdDimensionH),
                     static_cast<double>(scaleX), static_cast<double>(scaleY), info->orientation);
        }
    }
    // On this platform the JPEG orientation replaces the face record's value, also when there are
    // no faces.
    if (isMTKPlatform()) {
        void* v = nullptr;
        int32_t jpeg = 0;
        // The orientation's frame is not named: read from the face record's frame.
        if (DIZMetadata::getMetadata(base, ANDROID_JPEG_ORIENTATION, &v) == 0 && v != nullptr)
            std::memcpy(&jpeg, v, sizeof jpeg);
        // Degrees become one bit each: 90 gives 2, 180 gives 4, 270 gives 8. Zero, a missing tag
        // and any other angle give 1.
        info->orientation = jpeg == 90 ? 2 : jpeg == 180 ? 4 : jpeg == 270 ? 8 : 1;
    }
}

void onSegment(AlgoProcessData* request, void* pixels, int width, int height, uint8_t* mask, int faceNum,
               int orientation, const uint32_t (*faceRects)[4]) {
    AutoTimeCalculater timer("onSegment");
    DIZTraceScope trace("onSegment");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "onSegment E");
    // The mode is read from the request again, not passed in, and is handed over both as pixel
    // format and as switch mode, so pixels must be prepared for the path that this mode selects.
    const int mode = glue::param<int>(request, "single_portrait_effect_mode", 0) == 1 ? 1 : 0;
    // The block's arrays are filled up to this count, so it is limited here even though
    // prepareBlurPreviewFaceInfo already limits its own.
    const int count = std::clamp(faceNum, 0, kBlurPreviewMaxFaces);
    SegFaceBlock block;
    std::memset(&block, 0, sizeof block);
    if (faceRects != nullptr) {
        for (int i = 0; i < count; ++i) {
            block.marker[i] = -1;
            block.left[i] = static_cast<int32_t>(faceRects[i][0]);
            block.top[i] = static_cast<int32_t>(faceRects[i][1]);
            block.width[i] = static_cast<int32_t>(faceRects[i][2]);
            block.height[i] = static_cast<int32_t>(faceRects[i][3]);
            DIZ_LOGI(ALGO_SINGLEPORTRAIT, "snapshot_width:%d snapshot_hight:%d face l:%d t:%d w:%d h:%d", width, height,
                     block.left[i], block.top[i], block.width[i], block.height[i]);
        }
    }
    // Set outside the branch: a call without rectangles still reports its faces, with zeroed
    // entries.
    block.count = count;
    seg_param_process_ params;
    params.data = pixels;
    params.format = mode;
    params.snapshot_width = width;
    params.snapshot_height = height;
    params.faceOrientation = orientation;
    params.switchMode = mode;
    // Both the block and the record are locals, so the pointers handed to the library are good
    // only until this function returns.
    params.faces = &block;
    params.maskData = mask;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT,
             "data: %p, maskData: %p, snapshot_width: %d, snapshot_height: %d, format: %d, switchMode: %d, "
             "faceOrientation: %d",
             pixels, static_cast<void*>(mask), width, height, mode, mode, orientation);
    if (gBlurPreviewSeg != nullptr && g_bokehPreviewSegHandle != nullptr)
        gBlurPreviewSeg->bokehPreviewSegExecute(&params, g_bokehPreviewSegHandle);
    // The mask's content may have changed, so the next getMaskTextureBySegment has to build a new
    // texture.
    gMaskTexture = 0;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "onSegment X");
}

// Returns the cached texture or makes one from the mask. The result is -1 without a render
// binding, a face or a mask, which renderInto passes on as the mask texture.
int getMaskTextureBySegment(uint8_t* mask, int faceNum) {
    AutoTimeCalculater timer("getMaskTextureBySegment");
    DIZTraceScope trace("getMaskTextureBySegment");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "getMaskTextureBySegment E");
    if (gBlurPreviewRender == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "malloc pFuncHandle faild!!!");
        return -1;
    }
    if (faceNum <= 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "no face!!!");
        return -1;
    }
    if (mask == nullptr) return -1;
    int tex = gMaskTexture;
    // Only a status of 0 is remembered. After a failure the cache stays 0, so the next call tries
    // again.
    if (gMaskTexture == 0) {
        tex = 0;
        if (gBlurPreviewRender->bokehPreviewRenderGetMaskTexture(g_bokehPreviewRenderHandle, mask, g_makeSize,
                                                                 g_makeSize, true, &tex) == 0)
            gMaskTexture = tex;
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "getMaskTextureBySegment X, result: %d, maskTexture: %d", tex, gMaskTexture);
    return tex;
}

}  // namespace android
