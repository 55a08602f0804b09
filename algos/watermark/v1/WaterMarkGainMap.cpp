/*
 * Keeps the Ultra HDR gain map or the local-HDR mask aligned with a picture pasted onto a larger
 * canvas. watermarkMaskProcess picks one path, Ultra HDR first. There getUHDRGainmapInfo may swap
 * the request's map record for an extended one and describes its pixels without owning them;
 * doWatermarkMaskProcess then has the adapter draw at most one slogan into those same pixels, so
 * it must run second. On the other path getGainmapInfo replaces the hardware buffer and its
 * recorded size. Both paths share the size arithmetic and the fit test, and a map that fails the
 * test keeps its old size.
 */
#include "WaterMarkGainMap.h"

#include <cstring>
#include <vector>

#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "WaterMarkCommon.h"

namespace android {

namespace {

// A non-zero value turns on the dumps of both paths: the map before and after extension, and the
// extended local-HDR mask.
constexpr const char* kMaskDumpProperty = "persist.vendor.tavro.watermark.mask.dump";

// Extended size and offset of a map of w x h for the request's canvas.
struct Extension {
    // All four are in map pixels, not canvas pixels. They are signed 64-bit so that a negative
    // offset survives until the fit test can refuse it.
    int64_t mw, mh, ox, oy;
    // Map pixels per picture pixel in each direction, for example 0.25 for a map 1000 wide and a
    // picture 4000 wide.
    float sx, sy;
};

// Divides by the picture size, so callers must rule out zero first. Results are cut toward zero.
// Example: a 1000x750 map of a 4000x3000 picture on a 4400x3600 canvas with the photo at (200,
// 200) has both scales 0.25, so it grows to 1100x900 with the old rows at (50, 50).
Extension extensionOf(const slogan_info_v& block, uint32_t w, uint32_t h, int picOutW, int picOutH) {
    Extension e;
    e.sx = static_cast<float>(w) / static_cast<float>(picOutW);
    e.sy = static_cast<float>(h) / static_cast<float>(picOutH);
    e.mw = static_cast<int64_t>(e.sx * static_cast<float>(block.bgWidth));
    e.mh = static_cast<int64_t>(e.sy * static_cast<float>(block.bgHeight));
    e.ox = static_cast<int64_t>(e.sx * static_cast<float>(block.makeupX));
    e.oy = static_cast<int64_t>(e.sy * static_cast<float>(block.makeupY));
    return e;
}

// Must be true before the sizes and offsets are cast to unsigned or used to address pixels; it is
// what rules out negative or overhanging values.
bool extends(const Extension& e, int64_t w, int64_t h) { return wmGainMapExtends(e.mw, e.mh, e.ox, e.oy, w, h); }

void logSizes(bool lao, const Extension& e, int picOutW, int picOutH, const slogan_info_v& b) {
    if (lao)
        DIZ_LOGI(ALGO_LAO, "maskWidth: %d, maskHeight: %d, picOutWidth: %d, picOutHeight: %d, bgWidth: %d, bgHeight: %d, coordX:%d, coordY:%d",
                 int(e.mw), int(e.mh), picOutW, picOutH, int(b.bgWidth), int(b.bgHeight), int(e.ox), int(e.oy));
    else
        DIZ_LOGI(ALGO_WATERMARK, "maskWidth: %d, maskHeight: %d, picOutWidth: %d, picOutHeight: %d, bgWidth: %d, bgHeight: %d, coordX:%d, coordY:%d",
                 int(e.mw), int(e.mh), picOutW, picOutH, int(b.bgWidth), int(b.bgHeight), int(e.ox), int(e.oy));
}

// The JPEG dump folder (made when missing).
std::string jpegDumpDir() {
    const std::string dir = DIZDump::getDumpPath() + "JPEG/";
    DIZDump::createDumpDirectory(dir);
    return dir;
}

// The request's gain-map record replaced by a zero-filled one of the extended size holding the
// old rows at the offset. False (the old record kept) when memory runs out.
bool extendGainMap(UltraHDRGainMap* block, const Extension& e, bool dump, int callerType) {
    buffer_info_t* old = block->pGainMapImage;
    // Widened to size_t before multiplying, so the product is not formed in 32 bits. The new map
    // is packed, three bytes a pixel.
    const size_t bytes = size_t(e.mw) * 3 * size_t(e.mh);
    // The zeroing matters: the rows are placed below with a null fill, which leaves the border
    // exactly as allocated.
    auto* pixels = static_cast<uint8_t*>(DIZMemTrace::Native::calloc(1, bytes, __FILE__, __LINE__));
    if (pixels == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "mask extended buffer malloc fail!");
        return false;
    }
    auto* map = new buffer_info_t();
    // The record comes from plain new, so it is entered in the memory trace by hand; the old
    // record is taken out the same way before its delete.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(map, sizeof(buffer_info_t), __FILE__, __LINE__));
    map->data = pixels;
    map->format = old->format;
    map->width = uint32_t(e.mw);
    map->height = uint32_t(e.mh);
    map->stride = uint32_t(e.mw) * 3;
    // The old rows are read at the record's stride (width x 3 for a packed map).
    wmPlaceMapRows(pixels, map->width, map->height, static_cast<const uint8_t*>(old->data), old->stride, old->width,
                   old->height, uint32_t(e.ox), uint32_t(e.oy), 3, nullptr);
    // The dumps have to come before the old pixels are freed, because the first one reads them.
    if (dump) {
        const std::string stamp = wmTimeStamp(), tag = getCallerTag(callerType);
        const std::string dir = jpegDumpDir();
        // width x height x 3 bytes: a padded map is dumped without its row padding.
        std::vector<uint8_t> packed(size_t(old->width) * 3 * old->height);
        wmPlaceMapRows(packed.data(), old->width, old->height, static_cast<const uint8_t*>(old->data), old->stride,
                       old->width, old->height, 0, 0, 3, nullptr);
        wmDump(dir + stamp + "_DIZ_Gain_beforeWaterMark_dump_" + std::to_string(old->width) + "x" +
                   std::to_string(old->height) + "_" + tag + ".rgb",
               packed.data(), packed.size());
        // "after" shows the extended map, the one the slogans are drawn into next.
        wmDump(dir + stamp + "_DIZ_Gain_afterWaterMark_dump_" + std::to_string(map->width) + "x" +
                   std::to_string(map->height) + ".rgb",
               map->data, bytes);
    }
    // Nothing of the old record is touched until the new one is complete, which is why a failed
    // allocation can leave the request unchanged. From here on, pointers to the old record or its
    // pixels are dead, and callers must fetch the map again.
    DIZMemTrace::Native::free(old->data, __FILE__, __LINE__);
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(old, __FILE__, __LINE__));
    delete old;
    block->pGainMapImage = map;
    DIZ_LOGI(ALGO_WATERMARK, "getUHDRGainmapInfo sucessed");
    return true;
}

}  // namespace

// A negative offset (the photo placed left of or above the canvas) places no rows.
bool wmGainMapExtends(int64_t mw, int64_t mh, int64_t ox, int64_t oy, int64_t w, int64_t h) {
    // Growth in one direction is enough, but the old map must fit in both. A 1000x750 map at (50,
    // 50) in 1100x900 passes, since 1050 <= 1100 and 800 <= 900; at ox 150 it fails, since 1150 >
    // 1100. An unchanged size gives false, so no copy is made.
    return mw >= 1 && mh >= 1 && (mw > w || mh > h) && ox >= 0 && oy >= 0 && mw >= w + ox && mh >= h + oy;
}

void wmPlaceMapRows(uint8_t* dst, uint32_t mw, uint32_t mh, const uint8_t* src, uint64_t srcStride, uint32_t w,
                    uint32_t h, uint32_t ox, uint32_t oy, uint32_t bpp, const uint8_t* fill) {
    const uint64_t stride = uint64_t{mw} * bpp;
    // Repeats the fill pixel count times; reached only when fill is not null.
    auto fillPixels = [&](uint8_t* at, uint64_t count) {
        for (uint64_t i = 0; i < count; ++i) std::memcpy(at + i * bpp, fill, bpp);
    };
    for (uint32_t r = 0; r < mh; ++r) {
        uint8_t* row = dst + r * stride;
        // The test r >= oy comes first because r - oy is unsigned and would wrap for rows above
        // the photo. With oy 2 and h 3, rows 2 to 4 are placed.
        const bool placed = r >= oy && r - oy < h;
        if (fill != nullptr) {
            // With mh 6, oy 2 and h 2, row 0 is filled pixel by pixel and row 1 copies it. Row 4
            // follows a placed row, so it is filled afresh, and row 5 copies row 4.
            if (!placed) {
                // Each filled row after the first is a copy of it.
                if (r > 0 && !(r - 1 >= oy && r - 1 - oy < h))
                    std::memcpy(row, row - stride, stride);
                else
                    fillPixels(row, mw);
                continue;
            }
            // Only the margins beside the photo are filled. With mw 10, ox 3 and w 4 that is
            // pixels 0 to 2 and 7 to 9. The right-hand count is unsigned and would wrap if the
            // rows did not fit.
            fillPixels(row, ox);
            fillPixels(row + uint64_t{ox + w} * bpp, mw - ox - w);
        }
        // Copies only the w pixels of each source row, so padding at the end of a source row never
        // reaches the packed destination.
        if (placed) std::memcpy(row + uint64_t{ox} * bpp, src + uint64_t{r - oy} * srcStride, uint64_t{w} * bpp);
    }
}

int getUHDRGainmapInfo(AlgoProcessData* data, VimoWaterMark* adapter, WaterMarkImage& out, int picOutW, int picOutH,
                       int callerType, GainMapScale* scale) {
    buffer_info_t* map = wmGainMap(data);
    // The size checks protect the divisions in extensionOf, and the stride check ensures that each
    // row really holds width x 3 bytes before rows are copied.
    if (map == nullptr || adapter == nullptr || picOutW <= 0 || picOutH <= 0 || map->width == 0 || map->height == 0 ||
        map->stride < uint64_t{map->width} * 3) {
        DIZ_LOGE(ALGO_WATERMARK, "gain map of %dx%d picture cannot be described", picOutW, picOutH);
        return -1;
    }
    const bool dump = wmDebugProperty(kMaskDumpProperty) != 0;
    const Extension e = extensionOf(data->sloganInfo, map->width, map->height, picOutW, picOutH);
    // Handed out before the extension, because afterwards the map's width and height no longer
    // give its ratio to the picture.
    if (scale != nullptr) *scale = GainMapScale{e.sx, e.sy};
    logSizes(true, e, picOutW, picOutH, data->sloganInfo);
    // Refuses only when both sides of the map exceed the computed size.
    if (map->width > e.mw && map->height > e.mh) {
        DIZ_LOGE(ALGO_WATERMARK, "maskBgSize is smaller than original size, should not happen!");
        return -1;
    }
    // When the fit test says no, the map is still described, at its present size, and the call
    // succeeds.
    if (extends(e, map->width, map->height)) {
        if (!extendGainMap(data->pUltraHDRInfo->pGainMap, e, dump, callerType)) return -1;
        // Fetched again because extendGainMap has deleted the record that map pointed to.
        map = data->pUltraHDRInfo->pGainMap->pGainMapImage;
    }
    out = WaterMarkImage{};
    int32_t orientation = 0;
    adapter->getOrientation(data, orientation);
    out.orientation = orientation;
    out.imageWidth = int32_t(map->width);
    out.imageHeight = int32_t(map->height);
    out.numPlane = 1;
    out.bufferType = 1;
    out.imageSize = int32_t(map->width * map->height);
    // Counts packed pixels, while plane_size below counts whole rows with their padding. The two
    // differ when an unextended map has a stride above width x 3.
    out.imageBufferSize = int32_t(map->width * map->height * 3);
    out.format = kWmImageRgb;
    out.planes[0].width = int32_t(map->width);
    out.planes[0].height = int32_t(map->height);
    out.planes[0].stride = int32_t(map->stride);
    out.planes[0].scanline = int32_t(map->height);
    out.planes[0].plane_size = int32_t(map->height * map->stride);
    // Borrowed from the request's record, so the description is valid only while that record keeps
    // these pixels.
    out.planes[0].data = static_cast<uint8_t*>(map->data);
    return 0;
}

void doWatermarkMaskProcess(AlgoProcessData* data, VimoWaterMark* adapter, WaterMarkImage& gainmap, int picOutW,
                            int picOutH, int callerType, const GainMapScale& scale) {
    if (data == nullptr || adapter == nullptr || gainmap.planes[0].data == nullptr) return;
    const slogan_info_v& block = data->sloganInfo;
    for (size_t i = 0; i < block.slogans.size(); ++i) {
        const slogan_info_t& s = block.slogans[i];
        // These two lines name the slogan's own index, not 0 for every slogan.
        if (!wmSloganUsable(s)) {
            DIZ_LOGI(ALGO_WATERMARK, "slgogan %d is not valid, callerType: %d", int(i), callerType);
            continue;
        }
        // Slogans without this text are skipped, and the search goes on with the next one.
        const std::string* composite = wmFind(s.KV, "watermark_overlay_composite_info");
        if (composite == nullptr || composite->empty()) {
            DIZ_LOGI(ALGO_WATERMARK, "slgogan %d is not overlay, callerType: %d", int(i), callerType);
            continue;
        }
        // The vertical border is measured up from the canvas bottom. With bgHeight 3600, by 100
        // and a slogan 200 high, bottom is 3500 and top is 3300.
        const int64_t bx = wmBorderX(s), by = wmBorderY(s);
        const int64_t left = bx, right = bx + s.sloganWidth, bottom = int64_t(block.bgHeight) - by,
                      top = bottom - s.sloganHeight;
        // Edges that merely touch do not count as overlap. A 3000-high photo at makeupY 200 ends
        // at 3200, so a slogan whose top is 3300 lies wholly in the frame and is skipped.
        if (right <= block.makeupX || block.makeupX + picOutW <= left || bottom <= block.makeupY ||
            top >= block.makeupY + picOutH) {
            DIZ_LOGI(ALGO_WATERMARK, "watermark (%d,%d,%d,%d) not overlap with image", int(left), int(top), int(right),
                     int(bottom));
            continue;
        }
        // A bitmap the host did not convert has no pixels: the library is not handed address 0.
        if (s.sloganAddr == 0) {
            DIZ_LOGE(ALGO_WATERMARK, "slogan %d has no pixels for the gain map", int(i));
            // Ends the whole step; later slogans are not tried.
            return;
        }
        const int debugLevel = wmDebugLevel();
        const int32_t w = int32_t(s.sloganWidth), h = int32_t(s.sloganHeight);
        auto* base = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(s.sloganAddr));
        WaterMarkImage slogan{};
        slogan.imageWidth = w;
        slogan.imageHeight = h;
        slogan.numPlane = 3;
        slogan.bufferType = 1;
        slogan.format = kWmImageNv21;
        slogan.imageSize = w * h;
        // Three planes lie back to back: w x h, then w x h/2, then w x h again. For 100x40 that is
        // 4000 + 2000 + 4000 = 10000 bytes, with planes starting at 0, 4000 and 6000.
        slogan.imageBufferSize = (h / 2 + h) * w + w * h;
        const int32_t heights[3] = {h, h / 2, h};
        uint8_t* at = base;
        for (int k = 0; k < 3; ++k) {
            slogan.planes[k] = {w, heights[k], w, heights[k], 0, 0, at};
            at += int64_t(w) * heights[k];
        }
        if (debugLevel == 2) dumpWaterMarkImage(&slogan, 0, callerType);
        watermarkParam_t param;
        param.imageWidth = uint32_t(gainmap.imageWidth);
        param.imageHeight = uint32_t(gainmap.imageHeight);
        // Without display metrics in the request, the map's own size stands in for the display's.
        param.displayWidth = data->pParamsHolder->get<unsigned int>("display_metrics_width", param.imageWidth);
        param.displayHeight = data->pParamsHolder->get<unsigned int>("display_metrics_height", param.imageHeight);
        // Scaled by the map's ratio to the picture before any extension: the extended map's size
        // over the picture's would move the slogan in a canvas taller or wider than the picture.
        param.borderX = static_cast<int32_t>(static_cast<float>(bx) * scale.sx);
        // A border of 100 canvas pixels at scale 0.25 becomes 25 map pixels.
        param.borderY = static_cast<int32_t>(static_cast<float>(by) * scale.sy);
        param.refWidth = s.refWidth;
        // Points at a local of this loop pass, so param must not outlive it.
        param.sloganImage = &slogan;
        adapter->setParameters(nullptr, 1);
        const int status = adapter->processImage(&gainmap, &slogan, &param, nullptr, TIME_PROCESS_NONE);
        DIZ_LOGI(ALGO_WATERMARK, "doWatermarkMaskProcess ret %d", status);
        if (status == 0 && debugLevel == 2)
            wmDump(wmDumpName("IMG%s_%ux%u_mask_%d_%s.rgb", wmTimeStamp().c_str(), unsigned(gainmap.imageWidth),
                              unsigned(gainmap.imageHeight), 0, getCallerTag(callerType).c_str()),
                   gainmap.planes[0].data, size_t(gainmap.imageBufferSize));
        // The first slogan to reach the adapter ends the loop, even when drawing it failed.
        return;
    }
}

int getGainmapInfo(AlgoProcessData* data, VimoWaterMark* /*adapter*/, WaterMarkImage& /*out*/, int picOutW,
                   int picOutH) {
    LocalHDRData* hdr = data->pLocalHDRMeta;
    // A reference to the field itself, so that the assignment further down replaces the buffer in
    // the request.
    void*& slot = hdr->hwBuffer64 != nullptr ? hdr->hwBuffer64 : hdr->hwBuffer56;
    WmBuffer mask;
    // Each early exit returns 0 and leaves the request's mask as it was. The size test runs first,
    // ahead of the lock and the divisions.
    if (picOutW <= 0 || picOutH <= 0 || mask.lock(slot) != 0) return 0;
    const DizBufferPlanes& m = mask.planes();
    const Extension e = extensionOf(data->sloganInfo, m.width, m.height, picOutW, picOutH);
    logSizes(false, e, picOutW, picOutH, data->sloganInfo);
    if (!extends(e, m.width, m.height)) return 0;
    WmBuffer bigger;
    if (bigger.allocate(uint32_t(e.mw), uint32_t(e.mh), 0x20203859, 0x20003, "BgGainMap") != 0) return 0;
    const DizBufferPlanes& b = bigger.planes();
    auto* dst = static_cast<uint8_t*>(b.planes[0].data);
    // Clears whole rows, padding included, so everything outside the old mask is 0.
    std::memset(dst, 0, uint64_t{b.planes[0].rowStride} * b.planes[0].scanline);
    const auto* src = static_cast<const uint8_t*>(m.planes[0].data);
    // One byte a pixel here, so ox is also a byte offset. Source and destination each advance by
    // their own row stride, which may exceed the width.
    for (uint32_t k = 0; k < m.height; ++k)
        std::memcpy(dst + uint64_t(e.oy + k) * b.planes[0].rowStride + uint64_t(e.ox), src + uint64_t{k} * m.planes[0].rowStride,
                    m.width);
    if (wmDebugProperty(kMaskDumpProperty) != 0)
        wmDump(wmDumpName("IMG%s_%ux%u_watermark_mask.gray", wmTimeStamp().c_str(), unsigned(e.mw), unsigned(e.mh)), dst,
               uint64_t{b.planes[0].rowStride} * b.planes[0].scanline);
    // The order matters: the lock on the old buffer goes first, then the buffer itself, and only
    // then does the slot take the new one. The planes in m must not be used after this.
    mask.reset();
    DIZMemTrace::HardwareBuff::release(slot, __FILE__, __LINE__);
    slot = bigger.handOver();
    // Kept equal to the new buffer's size; handGainMapToApp compares the two and builds another
    // buffer when they differ.
    hdr->maskWidth = int32_t(e.mw);
    hdr->maskHeight = int32_t(e.mh);
    return 0;
}

void watermarkMaskProcess(AlgoProcessData* data, VimoWaterMark* adapter, int picOutW, int picOutH, int callerType) {
    if (data == nullptr || data->pParamsHolder == nullptr) return;
    // Ultra HDR needs both the request's switch and a map; with either missing, the local-HDR mask
    // is considered instead.
    const bool uhdr = data->pParamsHolder->get<bool>("ultra_hdr_enable", false) && wmGainMap(data) != nullptr;
    LocalHDRData* hdr = data->pLocalHDRMeta;
    const bool localHdr = hdr != nullptr && hdr->valid != 0 && (hdr->hwBuffer64 != nullptr || hdr->hwBuffer56 != nullptr);
    if (!uhdr && !localHdr) {
        DIZ_LOGW(ALGO_WATERMARK, "invalid uhdr/local-hdr info");
        return;
    }
    WaterMarkImage image{};
    if (!uhdr) {
        // This path leaves image unfilled and draws no slogan, so it ends here.
        getGainmapInfo(data, adapter, image, picOutW, picOutH);
        return;
    }
    // Filled by the next call and passed on to the drawing step, which could not recover it from
    // an extended map.
    GainMapScale scale;
    if (getUHDRGainmapInfo(data, adapter, image, picOutW, picOutH, callerType, &scale) != 0) {
        // No description of the map: the library gets nothing to draw into.
        DIZ_LOGE(ALGO_WATERMARK, "gain map not described, slogans are not drawn into it");
        return;
    }
    doWatermarkMaskProcess(data, adapter, image, picOutW, picOutH, callerType, scale);
}

}  // namespace android
