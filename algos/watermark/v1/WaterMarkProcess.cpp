/*
 * Draws the watermark on the photo of a request, either in place or on a larger canvas that then
 * replaces the photo in the request. The entry points at the end choose a caller type and its
 * adapter, then share doWatermarkProcess. That function checks the photo, picks the target,
 * converts bitmaps and fills one parameter record, which sloganPass reuses for slogan after
 * slogan; the gain map or mask comes last. Results travel in the request: background size, slogan
 * pixel addresses and the input buffer handle are written back into it, so the steps depend on
 * their order. An AI-master rebuild branches off before the drawing starts.
 */
#include "WaterMarkProcess.h"

#include <algorithm>

#include "DIZBufferAccess.h"
#include "DIZDataUtils.h"
#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "VimoColorMarkSelector.h"
#include "WaterMarkCommon.h"
#include "WaterMarkEdit.h"
#include "WaterMarkFrames.h"
#include "WaterMarkGainMap.h"

namespace android {

namespace {

// The vignette is drawn in this mode unless the request sets "microscope_capture_preview_state" to
// 0.
constexpr int kCapModeMicroscope = 19;
// In this mode the edit information is left out, whatever the request's switches say.
constexpr int kCapModeNoEdit = 21;

// 0, 180 and unexpected angles all count as upright, so width and height are swapped for 90 and
// 270 alone.
bool isTurned(int orientation) { return orientation == 90 || orientation == 270; }

// The slogan image over the pixels at sloganAddr: luma, chroma (half height), alpha.
WaterMarkImage sloganImage(const slogan_info_t& s, uint32_t photoFormat) {
    const int32_t w = int32_t(s.sloganWidth), h = int32_t(s.sloganHeight);
    WaterMarkImage img{};
    img.imageWidth = w;
    img.imageHeight = h;
    img.numPlane = 3;
    img.imageSize = w * h;
    // For 200 x 100 this is 20000 bytes of luma, 10000 of chroma and 20000 of alpha, 50000 in all.
    img.imageBufferSize = w * h + w * (h / 2) + w * h;
    img.bufferType = 1;
    img.format = photoFormat == 35 ? kWmImageNv12 : (photoFormat == 0x7FA30C0A ? kWmImageP010 : kWmImageNv21);
    // The image points into the slogan's own pixels and copies nothing, so they must stay
    // allocated until the blend has returned.
    auto* base = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(s.sloganAddr));
    img.planes[0] = {w, h, w, h, 0, 0, base};
    img.planes[1] = {w, h / 2, w, h / 2, 0, 0, base + int64_t(w) * h};
    // Alpha follows the chroma: for 200 x 100 it starts at byte 30000. The offset is multiplied in
    // 64 bits.
    img.planes[2] = {w, h, w, h, 0, 0, base + int64_t(w) * h + int64_t(w) * (h / 2)};
    return img;
}

// Converts the application bitmaps of the block into slogan pixels, once.
void convertBitmaps(slogan_info_v& block) {
    for (slogan_info_t& s : block.slogans) {
        // A slogan that already has pixels is passed over, so a second run over the same block
        // converts nothing twice.
        if (wmSloganEmpty(s) || s.sloganAddr != 0) continue;
        const uint64_t bitmap = reinterpret_cast<uintptr_t>(wmListAddress(s.KV, "waterwarkbmpobj"));
        // Without a bitmap sloganAddr stays 0, and sloganPass later counts a usable slogan in that
        // state as failed.
        if (bitmap == 0) continue;
        buffer_info_t info;
        info.data = reinterpret_cast<void*>(static_cast<uintptr_t>(bitmap));
        info.width = s.sloganWidth;
        info.height = s.sloganHeight;
        // Four bytes per pixel without row padding: a bitmap 200 pixels wide has a stride of 800.
        info.stride = 4 * s.sloganWidth;
        s.sloganAddr = DIZDataUtils::sloganBitmap2YUV(info);
    }
}

// Draws the frame of the canvas around the photo; the drawing's status.
int drawCanvas(AlgoProcessData* data, DizBufferPlanes& canvas, DizBufferPlanes& photo, watermarkColorCardParam_t& card,
               bool aiMaster, int callerType) {
    const slogan_info_v& block = data->sloganInfo;
    // The colour card takes precedence over the AI-master background. With neither, the plain
    // frame is drawn with the photo at makeupX, makeupY, by the function that matches the photo's
    // sample depth.
    if (aiMaster && !card.enable) return waterMarkBackgroundProcess(canvas, photo, data);
    if (card.enable) return colorMarkProcess(card, canvas, photo, data, 0, 0, callerType);
    const unsigned x = static_cast<unsigned>(block.makeupX), y = static_cast<unsigned>(block.makeupY);
    if (wmIsP010(photo.format)) return watermarkPolaroidProcessP010(photo, canvas, x, y, card.useBlackBackground);
    return watermarkPolaroidProcess(photo, canvas, x, y, card.useBlackBackground);
}

// Blends every usable slogan; the first failure is the result (a later success does not hide
// an earlier failure), and a slogan whose bitmap the host did not convert fails without a call.
int sloganPass(AlgoProcessData* data, VimoWaterMark* adapter, WaterMarkImage& main, watermarkParam_t& param,
               uint32_t photoFormat, int debugLevel, int callerType) {
    int status = 0;
    // Advances for dumped slogans only, so a dump's number can be lower than the slogan's index in
    // the block.
    int dumpIndex = 0;
    const std::vector<slogan_info_t>& slogans = data->sloganInfo.slogans;
    for (size_t i = 0; i < slogans.size(); ++i) {
        const slogan_info_t& s = slogans[i];
        if (!wmSloganUsable(s)) continue;
        if (s.sloganAddr == 0) {
            // The host refused the bitmap: nothing to blend.
            DIZ_LOGE(ALGO_WATERMARK, "slogan %d has no pixels (its bitmap was not converted)", int(i));
            // Written only while status is still 0: a blend that returns 7, followed by a slogan
            // without pixels, gives 7 and not -1.
            if (status == 0) status = -1;
            continue;
        }
        WaterMarkImage slogan = sloganImage(s, photoFormat);
        // One parameter record serves all slogans, so each field that differs between them must be
        // set again before the call. The image and display sizes were filled in by
        // doWatermarkProcess.
        param.borderX = wmBorderX(s);
        param.borderY = wmBorderY(s);
        param.refWidth = s.refWidth;
        // Refers to a local of this iteration; the pointer must not be used once the iteration is
        // over.
        param.sloganImage = &slogan;
        const int ret = adapter->processImage(&main, &slogan, &param, nullptr, TIME_PROCESS_NONE);
        if (ret != 0) {
            DIZ_LOGE(ALGO_WATERMARK, "singleTwoProcessImage ret %d!", ret);
            if (status == 0) status = ret;
        }
        if (debugLevel == 1) {
            adapter->printfImage(&slogan);
            DIZ_LOGI(ALGO_WATERMARK, "(%d %d %d %d) ref_width %d", slogan.imageWidth, slogan.imageHeight, param.borderX,
                     param.borderY, int(param.refWidth));
        }
        if (debugLevel == 2) dumpWaterMarkImage(&slogan, dumpIndex++, callerType);
    }
    return status;
}

}  // namespace

// The adapter may be null for an AI-master rebuild, which returns before it is needed. On the
// other path, every early return comes before the canvas swap and leaves the request's photo
// handle unchanged.
int doWatermarkProcess(AlgoProcessData* data, int callerType, VimoWaterMark* adapter) {
    AutoTimeCalculater timer("watermarkProcess");
    if (data == nullptr || data->pParamsHolder == nullptr) return -1;
    DIZParamsHolder* h = data->pParamsHolder;
    void* photoHandle = data->dizInputBuff[0].imageBuffer;
    DizBufferDesc desc;
    if (camDizBufferDesc(photoHandle, &desc) != 0) {
        DIZ_LOGE(ALGO_WATERMARK, "photo %p cannot be described", photoHandle);
        return -1;
    }
    const int debugLevel = wmDebugLevel();
    if (!wmIs8bit(desc.format) && !wmIsP010(desc.format)) {
        DIZ_LOGE(ALGO_WATERMARK, "format: %d not support width %d stride %d height %d", int(desc.format), int(desc.width),
                 int(desc.rowStride), int(desc.height));
        return -1;
    }
    // Placed after the format check, so the rebuild too is limited to the accepted formats, and
    // before the adapter check and the lock, so it needs no adapter and starts with no lock taken
    // here.
    if (h->get<int>("ai_master_watermark_rebuild", 0) != 0) return doWatermarkProcessInAPP(data, callerType);
    if (adapter == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "err: camWaterMark is null, callerType: %d", callerType);
        return -1;
    }
    DIZTraceScope trace("doWatermarkProcess");
    WmBuffer photo;
    if (photo.lock(photoHandle) != 0) return -1;
    // The default of 1 means that a request without the key gets the vignette.
    if (data->capMode == kCapModeMicroscope && h->get<int>("microscope_capture_preview_state", 1) != 0) {
        // The vignette draws 8-bit planes only; a 10-bit photo would be read as bytes.
        if (wmIs8bit(desc.format))
            watermarkMicroscopeProcess(photo.planes());
        else
            DIZ_LOGW(ALGO_WATERMARK, "microscope vignette is for 8-bit photos, format %d left as it is", int(desc.format));
    }
    WaterMarkImage main{};
    adapter->getOrientation(data, main.orientation);
    slogan_info_v& block = data->sloganInfo;
    const bool turned = isTurned(main.orientation);
    // One zero side is enough to replace both. The fallback is the photo's size with its sides
    // swapped when turned: 4000 x 3000 at 90 degrees becomes 3000 x 4000.
    if (block.bgWidth == 0 || block.bgHeight == 0) {
        block.bgWidth = turned ? desc.height : desc.width;
        block.bgHeight = turned ? desc.width : desc.height;
        DIZ_LOGI(ALGO_WATERMARK, "slogan bgSize [%d, %d], orientation: %d", int(block.bgWidth), int(block.bgHeight),
                 main.orientation);
    }
    const bool makeup = h->get<int>("watermark_makeup_enable", 0) != 0;
    setWaterMarkMakeupUsed(makeup);
    const bool aiMaster = h->get<int>("ai_master_watermark_enable", 0) != 0;
    // Being enabled is not enough; a background side must also exceed the photo's. For a 4000 x
    // 3000 photo, a 4000 x 3400 background needs a canvas, while a 4000 x 3000 one is drawn in
    // place.
    const bool canvasNeeded = (makeup || aiMaster) && (block.bgWidth > desc.width || block.bgHeight > desc.height);
    DIZ_LOGI(ALGO_WATERMARK,
             "Watermark makeup params, makeupEnable: %d, makeupWdith: %d, makeupHeight: %d, makeupX: %d, makeupY: %d, callerType: %d",
             int(makeup), int(block.bgWidth), int(block.bgHeight), block.makeupX, block.makeupY, callerType);
    watermarkColorCardParam_t card = wmReadColorCard(*h, h->get<int>("watermark_color_enable", 0) != 0,
                                                     h->get<int>("watermark_color_use_black_background", 0) != 0);
    if (card.enable)
        DIZ_LOGI(ALGO_WATERMARK,
                 "colorParam: Enable:%d, useBlackBackground:%d, (x,y):(%d,%d), type:%d, distance:%d, count:%d, radius:%d, blur_scope:%d, callerType: %d",
                 int(card.enable), int(card.useBlackBackground), int(card.x), int(card.y), card.type, int(card.distance),
                 card.count, int(card.radius), int(card.blurScope), callerType);
    WmBuffer canvas;
    if (canvasNeeded) {
        // A canvas far past the photo is refused before anything is allocated for it.
        if (!wmCanvasSizeAllowed(block.bgWidth, block.bgHeight, desc.width, desc.height)) return -1;
        if (debugLevel == 2) DIZDump::dumpImage(&photo.planes(), 0, 0, "waterMarKIn", "");
        // The canvas takes the photo's format, which lets sloganPass go by desc.format whichever
        // buffer it draws into.
        if (canvas.allocate(block.bgWidth, block.bgHeight, desc.format, 0x20003, "watermark_canvas", 0x30) != 0) {
            DIZ_LOGE(ALGO_WATERMARK, "canvas %ux%u cannot be allocated, the photo is kept", block.bgWidth, block.bgHeight);
            return -1;
        }
        const int drawn = drawCanvas(data, canvas.planes(), photo.planes(), card, aiMaster, callerType);
        if (debugLevel == 2) DIZDump::dumpImage(&canvas.planes(), 0, 0, "polaroidOut", "");
        // Returning here keeps the original photo in the request, since the handle is exchanged
        // further down.
        if (drawn != 0) {
            DIZ_LOGE(ALGO_WATERMARK, "setProcesParameters ret %d!", drawn);
            return drawn;
        }
        adapter->getOrientation(data, main.orientation);
        // From here on main describes the canvas, so slogan borders are measured against the
        // canvas and not the photo.
        adapter->prepareImage(&canvas.planes(), &main, 0);
    } else {
        adapter->getOrientation(data, main.orientation);
        adapter->prepareImage(&photo.planes(), &main, 0);
    }
    // Must come before sloganPass, which treats an address of 0 as a failed conversion.
    convertBitmaps(block);
    watermarkParam_t param;
    // The sizes are those of main, hence of the canvas if there is one, and also stand in for
    // display metrics the request does not give.
    param.imageWidth = uint32_t(main.imageWidth);
    param.imageHeight = uint32_t(main.imageHeight);
    param.displayWidth = h->get<unsigned int>("display_metrics_width", param.imageWidth);
    param.displayHeight = h->get<unsigned int>("display_metrics_height", param.imageHeight);
    const bool edit = h->get<bool>("watermark_edit_enable", false);
    const int pngBypass = wmDebugProperty("persist.vendor.camera.png.bypass");
    // Without the switch (or under the bypass) a blur-edit source copy in the request asks for it.
    // The slot's handle is opaque here: a set handle is taken as holding a buffer.
    const bool blurEditSource = data->blurEditSrcImg != nullptr;
    // The reference-bitmap caller gets no edit information. For the others, the switch counts only
    // while the bypass property is 0, but a blur-edit source works even with the switch off or the
    // bypass set.
    if (callerType != kWaterMarkCallerRefBitmap && ((edit && pngBypass == 0) || blurEditSource) &&
        data->capMode != kCapModeNoEdit) {
        // Runs ahead of the swap below because it takes the photo's planes, and that buffer is
        // released there.
        waterMarkExtender(data, photo.planes(), debugLevel, main.orientation);
        waterMarkBorderColorExtender(data, card.useBlackBackground);
    }
    // The canvas takes the photo's place in the request. The photo's hold is dropped before its
    // buffer is released, and disown passes the canvas handle on to the request. main still
    // describes the canvas planes, which the slogans are drawn into next.
    if (canvas.held()) {
        photo.reset();
        DIZMemTrace::HardwareBuff::release(data->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
        data->dizInputBuff[0].imageBuffer = canvas.disown();
    }
    if (debugLevel == 1) {
        adapter->printfImage(&main);
        DIZ_LOGI(ALGO_WATERMARK, "(%d %d)(%d %d %d) (%d %d), callerType: %d", int(param.displayWidth),
                 int(param.displayHeight), main.imageWidth, main.imageHeight, main.orientation, main.planes[0].stride,
                 main.planes[0].scanline, callerType);
    }
    const std::string dumpDir = DIZDump::getDumpPath() + "watermark/";
    if (debugLevel == 2) adapter->dumpAlgoImage(dumpDir.c_str(), &main, 0, 0);
    // A failed slogan does not end the run: the mask step still follows and the status is returned
    // at the end.
    const int status = sloganPass(data, adapter, main, param, desc.format, debugLevel, callerType);
    if (debugLevel == 2) adapter->dumpAlgoImage(dumpDir.c_str(), &main, 1, 0);
    // Derived from the photo's description, not the canvas: a turned 4000 x 3000 photo gives 3000
    // x 4000 even when a canvas was drawn.
    const int picOutW = int(turned ? desc.height : desc.width), picOutH = int(turned ? desc.width : desc.height);
    // AI master brings in the mask step for the capture caller alone, whereas a gain map does so
    // for every caller type.
    if ((callerType == kWaterMarkCallerCapture && aiMaster) || wmGainMap(data) != nullptr)
        watermarkMaskProcess(data, adapter, picOutW, picOutH, callerType);
    DIZ_LOGI(ALGO_WATERMARK, "doWatermarkProcess finished!, ret=%d, callerType=%d", status, callerType);
    return status;
}

// The caller type is given twice, to steer the steps and to pick the adapter, and both must name
// the same caller.
int watermarkProcess(AlgoProcessData* data) {
    return doWatermarkProcess(data, kWaterMarkCallerCapture, waterMarkAdapter(kWaterMarkCallerCapture));
}

// With this caller type the edit information is skipped, and the mask step runs only if the
// request has a gain map.
int watermarkRefProcess(AlgoProcessData* data) {
    return doWatermarkProcess(data, kWaterMarkCallerRefBitmap, waterMarkAdapter(kWaterMarkCallerRefBitmap));
}

// Unlike the bitmap variant, this caller type can still write the edit information.
int watermarkRefProcess2(AlgoProcessData* data) {
    return doWatermarkProcess(data, kWaterMarkCallerRefJpeg, waterMarkAdapter(kWaterMarkCallerRefJpeg));
}

}  // namespace android
