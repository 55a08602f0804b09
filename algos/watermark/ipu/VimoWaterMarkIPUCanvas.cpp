// Gallery-edit frame canvas: the background or colour card around the photo, the canvas handed to
// the host in place of the output buffer, and the gain map extended to the canvas and handed back
// as an application bitmap.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "DIZDataUtils.h"
#include "DIZHostPasses.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "VimoColorMarkSelector.h"
#include "VimoWaterMarkIPU.h"
#include "WaterMarkCommon.h"
#include "WaterMarkFrames.h"
#include "WaterMarkGainMap.h"

namespace android {

namespace {

// Largest side of a gain map received or handed back.
constexpr int64_t kMaxGainMapSide = 16384;
constexpr uint32_t kGainMapPixel = 4;
// 0xFF000000 as the bytes of one pixel.
constexpr uint8_t kGainMapFill[kGainMapPixel] = {0, 0, 0, 255};

void logCard(const watermarkColorCardParam_t& c) {
    DIZ_LOGI(ALGO_WATERMARK,
             "colorParam: Enable:%d, useBlackBackground:%d, (x,y):(%d,%d), type:%d, distance:%d, count:%d, radius:%d, "
             "blur_scope:%d",
             int(c.enable), int(c.useBlackBackground), int(c.x), int(c.y), c.type, int(c.distance), c.count,
             int(c.radius), int(c.blurScope));
}

// The received map, extended to the canvas when it grows there, handed back. -1 for a map that
// cannot be extended.
int handBackGainMap(const std::shared_ptr<DIZParamsHolder>& holder, const DizBufferPlanes& canvas,
                    const DizBufferPlanes& photo, const WaterMarkIpuContext& c) {
    DIZParamsHolder& h = *holder;
    const long addr = h.get<long>("input_gainmap_data", 0);
    const int gw = h.get<int>("input_gainmap_width", 0), gh = h.get<int>("input_gainmap_height", 0);
    if (addr == 0 || gw < 1 || gh < 1) return 0;
    if (gw > kMaxGainMapSide || gh > kMaxGainMapSide || photo.width == 0) {
        DIZ_LOGE(ALGO_WATERMARK, "gain map %dx%d of a %u wide photo refused", gw, gh, photo.width);
        return -1;
    }
    const float s = static_cast<float>(gw) / static_cast<float>(photo.width);
    const auto mw = static_cast<int64_t>(s * static_cast<float>(canvas.width));
    const auto mh = static_cast<int64_t>(s * static_cast<float>(canvas.height));
    const auto ox = static_cast<int64_t>(s * static_cast<float>(c.makeupX));
    const auto oy = static_cast<int64_t>(s * static_cast<float>(c.makeupY));
    auto* received = reinterpret_cast<uint8_t*>(addr);
    if (!wmGainMapExtends(mw, mh, ox, oy, gw, gh)) {
        DIZ_LOGI(ALGO_WATERMARK, "No Need to DIZ_MEM_MALLOC a New Gainmap !");
        setOutputGaimMap(holder, received, gw, gh);
        return 0;
    }
    if (mw > kMaxGainMapSide || mh > kMaxGainMapSide) {
        DIZ_LOGE(ALGO_WATERMARK, "extended gain map %lldx%lld refused", static_cast<long long>(mw),
                 static_cast<long long>(mh));
        return -1;
    }
    auto* map = static_cast<uint8_t*>(
        DIZMemTrace::Native::malloc(size_t(mw) * size_t(mh) * kGainMapPixel, dizBaseName(__FILE__), __LINE__));
    if (map == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "DIZ_MEM_MALLOC extended gainmap failed!");
        return -1;
    }
    wmPlaceMapRows(map, uint32_t(mw), uint32_t(mh), received, uint64_t(gw) * kGainMapPixel, uint32_t(gw), uint32_t(gh),
                   uint32_t(ox), uint32_t(oy), kGainMapPixel, kGainMapFill);
    setOutputGaimMap(holder, map, int(mw), int(mh));
    DIZMemTrace::Native::free(map, dizBaseName(__FILE__), __LINE__);
    return 0;
}

}  // namespace

int ipuWaterMarkBackgroundProcess(DizBufferPlanes& canvas, DizBufferPlanes& photo,
                                  std::shared_ptr<DIZParamsHolder> holder) {
    AutoTimeCalculater timer("waterMarkBackgroundProcess", 0, 0);
    if (!wmPhotoFits(photo, canvas, 0, 0, "bgBufferPlanes")) return -1;
    WaterMarkIpuContext* c = wmipu::context(holder.get());
    if (c == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "pWaterMark is nullptr");
        return -1;
    }
    DIZParamsHolder& h = *holder;
    c->backgroundType = h.get<int>("watermark_background_type", -1);
    c->backgroundColor = h.getValue("watermark_background_color");
    c->backgroundPath = h.getValue("watermark_background_path");
    c->makeupWidth = h.get<int>("watermark_makeup_width", 0);
    c->makeupHeight = h.get<int>("watermark_makeup_height", 0);
    c->makeupX = h.get<int>("watermark_makeup_x", 0);
    c->makeupY = h.get<int>("watermark_makeup_y", 0);
    const bool black = h.get<bool>("watermark_color_use_black_background", false);
    // The photo must lie inside the canvas at its place: nothing is drawn otherwise.
    if (!wmPhotoFits(photo, canvas, c->makeupX, c->makeupY, "bgBufferPlanes")) return -1;
    wmFillBackground(canvas, photo, c->backgroundType, c->backgroundColor, c->backgroundPath, black, false);
    // P010 strides of the plane views are bytes here, as for the capture paste (rows stride bytes apart).
    if (photo.height > 0) wmPastePhoto(photo, canvas, uint32_t(c->makeupX), uint32_t(c->makeupY));
    return handBackGainMap(holder, canvas, photo, *c);
}

void setOutputGaimMap(std::shared_ptr<DIZParamsHolder> holder, void* pixels, int width, int height) {
    DIZParamsHolder& h = *holder;
    const std::string env = h.getValue("jni_callback_env");
    const long id = DIZDataUtils::createAppBitmap(width, height, env, "ARGB_8888");
    if (id == 0) {
        DIZ_LOGE(ALGO_WATERMARK, "createAppBitmap failed!");
        return;
    }
    buffer_info_t info;
    if (!DIZDataUtils::getAppBitmap(id, info, env)) {
        DIZ_LOGE(ALGO_WATERMARK, "get result bitmap info failed!");
        return;
    }
    if (pixels != nullptr && info.data != nullptr && info.stride >= uint64_t{info.width} * kGainMapPixel) {
        // Only what both maps hold: rows of the given width, at the bitmap's stride.
        const uint32_t rows = std::min<uint32_t>(info.height, uint32_t(height));
        const uint64_t bytes = uint64_t{std::min<uint32_t>(info.width, uint32_t(width))} * kGainMapPixel;
        for (uint32_t r = 0; r < rows; ++r)
            std::memcpy(static_cast<uint8_t*>(info.data) + uint64_t{r} * info.stride,
                        static_cast<const uint8_t*>(pixels) + uint64_t{r} * uint32_t(width) * kGainMapPixel, bytes);
    }
    h.setValue("output_gainmap_obj", std::to_string(id));
    if (wmipu::dumping(h)) {
        char name[128];
        std::snprintf(name, sizeof name, "%swatermark_extend_gainmap_%ux%u_%s.rgba", h.getValue("dump_path").c_str(),
                      info.width, info.height, wmipu::timeText().c_str());
        // The bitmap's rows at its stride: width x 4 bytes each for a packed bitmap.
        wmipu::dumpTo(h, name, info.data, size_t(info.stride) * info.height);
    }
}

namespace wmipu {

long canvasStep(const std::shared_ptr<DIZParamsHolder>& holder, long output) {
    DIZParamsHolder& h = *holder;
    watermarkColorCardParam_t card = wmReadColorCard(h, h.get<bool>("watermark_color_enable", false),
                                                     h.get<bool>("watermark_color_use_black_background", false));
    if (card.enable) logCard(card);
    const bool wanted = h.get<int>("watermark_makeup_enable", 0) != 0 ||
                        (h.get<bool>("ai_master_watermark_enable", false) &&
                         h.get<int>("watermark_background_type", 0) != -1);
    if (!wanted) return output;
    DizBufferPlanes photo;
    if (!viewOf(output, &photo)) return output;
    const int W = h.get<int>("watermark_makeup_width", 0), H = h.get<int>("watermark_makeup_height", 0);
    // Only a canvas the frame steps can draw, of a size near the photo's, replaces the output.
    if (!wmIs8bit(photo.format) && !wmIsP010(photo.format)) {
        DIZ_LOGE(ALGO_WATERMARK, "canvas of format %d not supported, the output is kept", int(photo.format));
        return output;
    }
    if (!wmCanvasSizeAllowed(W, H, photo.width, photo.height)) return output;
    void* canvas = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(uint32_t(W), uint32_t(H), photo.format, &canvas, 0x20003,
                                            "watermark_canvas", dizBaseName(__FILE__), __LINE__) != 0 ||
        canvas == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "canvas %dx%d cannot be allocated, the output is kept", W, H);
        return output;
    }
    DizBufferPlanes view;
    const int drawn = !viewOf(reinterpret_cast<long>(canvas), &view) ? -1
                      : card.enable                                  ? colorMarkProcess(card, view, photo, holder)
                                                                     : ipuWaterMarkBackgroundProcess(view, photo, holder);
    if (drawn != 0) {
        // A canvas without its photo is never handed on.
        DIZ_LOGE(ALGO_WATERMARK, "canvas not drawn (ret %d), the output is kept", drawn);
        DIZMemTrace::HardwareBuff::release(canvas, dizBaseName(__FILE__), __LINE__);
        return output;
    }
    DIZMemTrace::HardwareBuff::release(reinterpret_cast<void*>(output), dizBaseName(__FILE__), __LINE__);
    const long handle = reinterpret_cast<long>(canvas);
    h.setValue("output_image_addr", std::to_string(handle));
    h.setValue("output_image_update", "1");
    h.setValue("output_image_width", std::to_string(W));
    h.setValue("output_image_height", std::to_string(H));
    return handle;
}

}  // namespace wmipu

}  // namespace android
