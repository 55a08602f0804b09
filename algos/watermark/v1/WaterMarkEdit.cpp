/*
 * Fills the request's edit fields with each slogan's picture, its place and the photo pixels under
 * it. waterMarkExtender handles slogan 0, or passes the whole request to
 * waterMarkAIMasterExtender, which adds one element per usable slogan. Both get the covered pixels
 * from waterMarkWriteOverlapImage, which works in the photo's own orientation: placeSlogan turns
 * the rectangles, cropSide cuts them along each axis, and the finished crop is turned to display
 * orientation. The rectangle it reports is what cropGainMap scales, so the overlap crop has to run
 * before the gain-map crop.
 */
#include "WaterMarkEdit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "DIZCropUtils.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonValue.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "WaterMarkCommon.h"

namespace android {

namespace {

// The slogan and photo rectangles of the overlap crop, in the photo's own orientation.
struct Placement {
    int64_t L, T, w, h;   // slogan
    int64_t ox, oy;       // photo corner in the canvas
};

// Turns the display layout into the photo's orientation. In display the slogan sits bx from the
// left and by from the bottom, so its top is H - sh - by. With a canvas of 1000 x 1400, a slogan
// of 200 x 100 and borders 50 and 30, orientation 0 gives left 50, top 1270; orientation 90 gives
// left 1270, top 1000 - 50 - 200 = 750 and size 100 x 200.
Placement placeSlogan(const slogan_info_t& s, const slogan_info_v& block, int orientation, int64_t pW, int64_t pH) {
    const int64_t bx = wmBorderX(s), by = wmBorderY(s), sw = s.sloganWidth, sh = s.sloganHeight;
    const int64_t W = block.bgWidth, H = block.bgHeight, mx = block.makeupX, my = block.makeupY;
    switch (orientation) {
        case 90: return {H - sh - by, W - bx - sw, sh, sw, my, W - pH - mx};
        case 180: return {W - bx - sw, by, sw, sh, W - pW - mx, H - pH - my};
        case 270: return {by, bx, sh, sw, H - my - pW, mx};
        default: return {bx, H - sh - by, sw, sh, mx, my};
    }
}

// One side of the crop: the part of [L, L + n) inside [o, o + extent).
void cropSide(int64_t L, int64_t n, int64_t o, int64_t extent, int64_t* at, int64_t* len) {
    *at = std::max<int64_t>(L - o, 0);
    // Needs ranges that overlap, which the caller tests first. For a photo side at 100 of length
    // 1000, a slogan at 1000 of length 200 gives at 900, len 1100 - 1000 = 100; one at 50 of the
    // same length gives at 0, len 50 + 200 - 100 = 150.
    if (L >= o)
        *len = L + n > o + extent ? o + extent - L : n;
    else
        *len = std::min(L + n - o, n);
    // Held to the photo: a slogan wider than the photo would otherwise crop past its edge.
    *len = std::min(*len, extent - *at);
}

// PNG of an RGBA bitmap (rows 4 x width bytes).
int encodeBitmap(uint64_t bitmap, uint32_t w, uint32_t h, DIZBuffer* png) {
    buffer_info_t info;
    info.data = reinterpret_cast<void*>(static_cast<uintptr_t>(bitmap));
    info.format = 3;
    info.width = w;
    info.height = h;
    info.stride = 4 * w;  // in bytes, as the host's encoder reads the record
    return DIZFormatConverter::rgba2png(info, 8, 6, png);
}

// Format 35 lets the configuration choose the usage bits; a 0 from the lookup keeps the fixed
// value the other formats get.
uint32_t cropUsage(uint32_t format) {
    if (format != 35) return 0x20003;
    const int usage = DIZJsonParser::getJsonValue<int>("com.tavro.diz.watermark.convertusage", 0, "");
    return usage != 0 ? static_cast<uint32_t>(usage) : 0x20003;
}

// Held to 16 bits rather than wrapped: an oversized number keeps its sign.
int16_t toShort(int64_t v) { return static_cast<int16_t>(std::min<int64_t>(std::max<int64_t>(v, INT16_MIN), INT16_MAX)); }

// Copy of the gain map under a crop of the photo, scaled by map width / photo width.
buffer_info_t* cropGainMap(const buffer_info_t& map, const RectangleCoordinate& rect, uint32_t photoWidth,
                           int debugLevel) {
    // No crop of a map whose rows are shorter than its width says, nor for a photo of no width.
    if (photoWidth == 0 || map.stride < uint64_t{map.width} * 3) return nullptr;
    // The products are cut to whole map pixels. With a map 1000 wide and a photo 4000 wide the
    // scale is 0.25, and a rectangle at (400, 800) of 600 x 200 becomes (100, 200) of 150 x 50. A
    // strip that scales to less than one map pixel becomes 0 and yields no crop.
    const float s = static_cast<float>(map.width) / static_cast<float>(photoWidth);
    uint32_t gx = static_cast<uint32_t>(rect.x * s), gy = static_cast<uint32_t>(rect.y * s);
    uint32_t gw = static_cast<uint32_t>(rect.width * s), gh = static_cast<uint32_t>(rect.height * s);
    DIZ_LOGI(ALGO_WATERMARK, "scale: %f gainmapCropInfo (%d %d %d %d)", s, int(gx), int(gy), int(gw), int(gh));
    // The rectangle is scaled by the width ratio both ways: keep it on the map.
    gx = std::min(gx, map.width);
    gy = std::min(gy, map.height);
    // Corner first, size second: with gx no greater than map.width the unsigned difference cannot
    // wrap, and a corner on the edge gives size 0, caught just below.
    gw = std::min(gw, map.width - gx);
    gh = std::min(gh, map.height - gy);
    if (gw == 0 || gh == 0) return nullptr;
    // Rows are packed without padding, three bytes a pixel. The pixels pass to the returned
    // record, and nothing here releases either of them once the crop is made.
    auto* pixels = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size_t(gw) * 3 * gh, __FILE__, __LINE__));
    if (pixels == nullptr) return nullptr;
    auto* crop = new buffer_info_t();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(crop, sizeof(buffer_info_t), __FILE__, __LINE__));
    const auto* src = static_cast<const uint8_t*>(map.data);
    for (uint32_t k = 0; k < gh; ++k)
        std::memcpy(pixels + size_t(k) * gw * 3, src + uint64_t{gy + k} * map.stride + uint64_t{gx} * 3, size_t(gw) * 3);
    crop->data = pixels;
    crop->format = 3;
    crop->width = gw;
    crop->height = gh;
    crop->stride = gw * 3;
    if (debugLevel == 2)
        wmDump(wmDumpName("%s_croped_GainMAP_%ux%u.rgb", wmTimeStamp().c_str(), gw, gh), pixels, size_t(gw) * 3 * gh);
    return crop;
}

}  // namespace

// Splits "[3,7]" into "3" and "7]": substr drops the first character, and the closing bracket
// stays with the second part. The empty test comes first because substr(1) on an empty string
// throws. Both numbers go to locals, so a bad second part cannot leave a half-written pair.
bool wmParseComposite(const std::string& text, int16_t* a, int16_t* b) {
    if (text.empty()) return false;
    std::vector<std::string> parts;
    splitString(text.substr(1), parts, ",");
    int64_t x = 0, y = 0;
    if (parts.size() != 2 || !wmParseInt64(parts[0], &x) || !wmParseInt64(parts[1], &y)) return false;
    *a = toShort(x);
    *b = toShort(y);
    return true;
}

// A part that is no number makes the text no rectangle (the caller falls back), not a throw.
bool wmParseRect(const std::string& text, float out[4]) {
    // The brackets alone take two characters; with fewer, size() - 2 would wrap to a huge length.
    if (text.size() < 2) return false;
    std::vector<std::string> parts;
    splitString(text.substr(1, text.size() - 2), parts, ",");
    if (parts.size() != 4) return false;
    float v[4];
    for (int i = 0; i < 4; ++i)
        if (!wmParseFloat(parts[size_t(i)], &v[i])) return false;
    std::copy(v, v + 4, out);
    return true;
}

// Works in three steps: place the slogan and cut it to the photo, copy that part into a buffer of
// the photo's format, then rotate it if needed. An index outside the list returns with out and
// rect unchanged.
void waterMarkWriteOverlapImage(const DizBufferPlanes& photo, void*& out, int orientation, const slogan_info_v& block,
                                int debugLevel, int index, RectangleCoordinate& rect) {
    if (index < 0 || size_t(index) >= block.slogans.size()) return;
    const int64_t pW = photo.width, pH = photo.height;
    const Placement p = placeSlogan(block.slogans[size_t(index)], block, orientation, pW, pH);
    const uint32_t usage = cropUsage(photo.format);
    DIZ_LOGI(ALGO_WATERMARK, "orientation: %d, bgSize: [%d, %d], crop size: [%d, %d, %d, %d] usage:0x%x", orientation,
             int(block.bgWidth), int(block.bgHeight), int(p.L), int(p.T), int(p.w), int(p.h), usage);
    // Half-open ranges: a slogan that starts exactly where the photo ends does not overlap.
    // Passing this test is also what makes both lengths from cropSide positive, so the casts to
    // unsigned below keep their values.
    if (!(p.L + p.w > p.ox && p.L < p.ox + pW && p.T + p.h > p.oy && p.T < p.oy + pH)) {
        DIZ_LOGI(ALGO_WATERMARK, "watermark region %d does not overlap with image thus does not need crop", index);
        return;
    }
    int64_t x, y, w, h;
    cropSide(p.L, p.w, p.ox, pW, &x, &w);
    cropSide(p.T, p.h, p.oy, pH, &y, &h);
    rect = RectangleCoordinate{uint32_t(x), uint32_t(y), uint32_t(w), uint32_t(h)};
    DIZ_LOGI(ALGO_WATERMARK, "crop rect in src img (%d, %d, %d, %d)", int(x), int(y), int(w), int(h));
    // rect is already set at this point, so a caller can see the overlap although no image is
    // stored.
    if (w < 16 || h < 16) {
        DIZ_LOGE(ALGO_WATERMARK, "overlay size less than 16, something may be wrong!");
        return;
    }
    // A crop the field still holds from an earlier call goes before a new one takes its place.
    if (out != nullptr) {
        DIZMemTrace::HardwareBuff::release(out, __FILE__, __LINE__);
        // Cleared at once, so a failure in a later step leaves a null handle instead of a released
        // one.
        out = nullptr;
    }
    WmBuffer crop;
    if (crop.allocate(uint32_t(w), uint32_t(h), photo.format, usage, "watermark_crop") != 0) return;
    const int rc = doYuvCrop(photo, crop.planes(), rect);
    if (rc != 0) {
        DIZ_LOGE(ALGO_WATERMARK, "crop failed, rc = %d", rc);
        return;
    }
    if (debugLevel == 2)
        wmDump(wmDumpName("%s_watermark_%d_crop_%ux%u.yuv", wmTimeStamp().c_str(), index, crop.planes().planes[0].rowStride,
                          crop.planes().planes[0].scanline),
               crop.planes().planes[0].data, crop.planes().size);
    if (orientation != 90 && orientation != 180 && orientation != 270) {
        out = crop.handOver();
        return;
    }
    // A quarter turn swaps the sides: a 400 x 100 crop needs a 100 x 400 target, while 180 keeps
    // the size.
    const bool turn = orientation != 180;
    WmBuffer rotated;
    if (rotated.allocate(turn ? uint32_t(h) : uint32_t(w), turn ? uint32_t(w) : uint32_t(h), photo.format, 0x20003,
                         "watermark_crop_rotated", 0x30) != 0)
        return;
    if (DIZFormatConverter::rotateMirror(crop.planes(), rotated.planes(), orientation, false) != 0) {
        DIZ_LOGE(ALGO_WATERMARK, "rotate of the crop by %d failed", orientation);
        return;
    }
    out = rotated.handOver();
}

void waterMarkExtender(AlgoProcessData* data, const DizBufferPlanes& photo, int debugLevel, int orientation) {
    if (data == nullptr || data->pParamsHolder == nullptr) return;
    if (data->pParamsHolder->get<bool>("ai_master_watermark_enable", false)) {
        waterMarkAIMasterExtender(data, photo, debugLevel, orientation);
        return;
    }
    DIZ_LOGI(ALGO_WATERMARK, "E");
    slogan_info_v& block = data->sloganInfo;
    // An empty list gives address 0 and takes the same early return as a slogan without the bitmap
    // entry, so slogans[0] exists below.
    const uint64_t bitmap =
        block.slogans.empty() ? 0 : reinterpret_cast<uintptr_t>(wmListAddress(block.slogans[0].KV, "waterwarkbmpobj"));
    if (bitmap == 0) {
        DIZ_LOGE(ALGO_WATERMARK, "can't find in slogon strct:%s", "waterwarkbmpobj");
        DIZ_LOGI(ALGO_WATERMARK, "X");
        return;
    }
    const slogan_info_t& s = block.slogans[0];
    data->watermarkSloganScale = 1.0f;
    data->watermarkSloganWidth = s.sloganWidth;
    data->watermarkSloganHeight = s.sloganHeight;
    data->watermarkBorderX = wmBorderX(s);
    data->watermarkBorderY = wmBorderY(s);
    // A failed encoding does not end the call; the covered pixels are still collected below.
    if (encodeBitmap(bitmap, s.sloganWidth, s.sloganHeight, &data->watermarkSloganPng) == 0 && debugLevel == 2)
        wmDump(wmDumpName("%s_watermark_%ux%u.png", wmTimeStamp().c_str(), s.sloganWidth, s.sloganHeight),
               data->watermarkSloganPng.bytes.data(), data->watermarkSloganPng.size());
    if (!data->pParamsHolder->get<bool>("watermark_brennick_enable", false)) {
        DIZ_LOGI(ALGO_WATERMARK, "need to get crop jpg");
        RectangleCoordinate rect;
        waterMarkWriteOverlapImage(photo, data->watermarkOverlapImage, orientation, block, debugLevel, 0, rect);
    }
    DIZ_LOGI(ALGO_WATERMARK, "X");
}

void waterMarkAIMasterExtender(AlgoProcessData* data, const DizBufferPlanes& photo, int debugLevel, int orientation) {
    DIZTraceScope trace("waterMarkAIMasterExtender");
    if (data == nullptr || data->pParamsHolder == nullptr) return;
    DIZParamsHolder* h = data->pParamsHolder;
    slogan_info_v& block = data->sloganInfo;
    AiMasterWatermarkInfo& info = data->aiMasterWatermarkInfo;
    info.scale = 1.0f;
    info.styleId = h->getValue("watermark_style_id");
    info.backgroundColor = h->getValue("watermark_background_color");
    info.backgroundPath = h->getValue("watermark_background_path");
    info.backgroundType = static_cast<int16_t>(block.bgType);
    // Without a readable rectangle the photo's own place on the canvas serves: makeup (100, 200)
    // and a photo of 4000 x 3000 give 100, 200, 4100, 3200.
    if (!wmParseRect(h->getValue("watermark_image_display_rect"), info.imageDisplayRect)) {
        const float r[4] = {float(block.makeupX), float(block.makeupY), float(block.makeupX + int64_t(photo.width)),
                            float(block.makeupY + int64_t(photo.height))};
        std::copy(r, r + 4, info.imageDisplayRect);
    }
    if (!wmParseRect(h->getValue("watermark_video_display_rect"), info.videoDisplayRect))
        std::fill(info.videoDisplayRect, info.videoDisplayRect + 4, 0.0f);
    // A null map, as when the HDR switch is off, merely skips the gain-map crops in the loop.
    buffer_info_t* map = h->get<bool>("ultra_hdr_enable", false) ? wmGainMap(data) : nullptr;
    const float* img = info.imageDisplayRect;
    for (size_t i = 0; i < block.slogans.size(); ++i) {
        const slogan_info_t& s = block.slogans[i];
        // Skipped slogans get no element, so positions in elementList can differ from those in the
        // slogan list; the crop below therefore takes i.
        if (!wmSloganUsable(s)) continue;
        AiMasterWatermarkElement e;
        e.elements = uint64_t(wmListInt(s.KV, "watermark_elements"));
        e.elementsLen = static_cast<int32_t>(wmListInt(s.KV, "watermark_elements_len"));
        e.elementsNum = static_cast<int32_t>(wmListInt(s.KV, "watermark_elements_num"));
        const int64_t bx = wmBorderX(s), by = wmBorderY(s);
        e.left = float(bx);
        // The border is measured from the bottom: canvas height 1400, border 30 and slogan height
        // 100 give top 1270 and bottom 1370.
        e.top = float(int64_t(block.bgHeight) - by - s.sloganHeight);
        e.right = float(bx + s.sloganWidth);
        e.bottom = float(int64_t(block.bgHeight) - by);
        // Compared in display coordinates, with touching edges counted as no overlap. An element
        // without overlap still joins the list, just without a PNG.
        if (img[2] > e.left && img[3] > e.top && img[0] < e.right && img[1] < e.bottom) {
            const uint64_t bitmap = reinterpret_cast<uintptr_t>(wmListAddress(s.KV, "waterwarkbmpobj"));
            if (bitmap == 0)
                DIZ_LOGE(ALGO_WATERMARK, "watermark bitmap is null!");
            else
                encodeBitmap(bitmap, s.sloganWidth, s.sloganHeight, &e.png);
        } else {
            DIZ_LOGI(ALGO_WATERMARK, "watermark not overlay with image");
        }
        const std::string* composite = wmFind(s.KV, "watermark_overlay_composite_info");
        // The presence of the text asks for the crop; whether its two numbers could be read makes
        // no difference to it.
        if (composite != nullptr && !composite->empty()) {
            wmParseComposite(*composite, &e.compositeA, &e.compositeB);
            RectangleCoordinate rect;
            waterMarkWriteOverlapImage(photo, e.overlapImage, orientation, block, debugLevel, int(i), rect);
            if (map != nullptr && rect.width > 0 && rect.height > 0)
                e.gainmapCrop = cropGainMap(*map, rect, photo.width, debugLevel);
        }
        info.elementList.push_back(e);
    }
}

void waterMarkBorderColorExtender(AlgoProcessData* data, bool blackBorder) {
    if (data == nullptr) return;
    data->watermarkBorderColorScale = 1.0f;
    data->watermarkUseBlackBorder = blackBorder;
}

}  // namespace android
