/*
 * Builds the canvas around a photo: background or border first, photo on top.
 * waterMarkBackgroundProcess checks the place with wmPhotoFits, lets wmFillBackground choose the
 * fill by type and then calls wmPastePhoto; the two polaroid functions do the same job with a
 * plain border, one for 8-bit and one for 16-bit samples. The images have luma in plane 0 and
 * interleaved chroma of half height in plane 1. The copying helpers test no bounds, so the place
 * check has to come before them. Two further functions stand apart: a round mask drawn into an
 * image, and card colours written as text.
 */
#include "WaterMarkFrames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DIZFormatConverter.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "WaterMarkCommon.h"
#include "WaterMarkUtils.h"

namespace android {

namespace {

uint8_t* rowOf(const DizBufferPlanes& p, int plane, uint64_t r, uint32_t stride) {
    return static_cast<uint8_t*>(p.planes[plane].data) + r * stride;
}

}  // namespace

bool wmPhotoFits(const DizBufferPlanes& photo, const DizBufferPlanes& canvas, int64_t x, int64_t y, const char* canvasName) {
    if (photo.width > canvas.width || photo.height > canvas.height) {
        DIZ_LOGE(ALGO_WATERMARK, "Buffer Size err, inputBufferPlanes (%d, %d), %s (%d, %d)", int(photo.width),
                 int(photo.height), canvasName, int(canvas.width), int(canvas.height));
        return false;
    }
    // The place is checked too: a photo that fits but sits past an edge would be written outside the canvas.
    if (!wmPlacementFits(x, y, photo.width, photo.height, canvas.width, canvas.height)) {
        DIZ_LOGE(ALGO_WATERMARK, "photo %ux%u at (%lld, %lld) leaves the canvas %ux%u", photo.width, photo.height,
                 static_cast<long long>(x), static_cast<long long>(y), canvas.width, canvas.height);
        return false;
    }
    return true;
}

namespace {

// Copies the photo's image rows into the canvas at (x, y): luma rows of w samples, chroma rows
// (h / 2 of them) from plane 1 at chroma row y / 2. bpp = bytes per sample. Chroma row y / 2,
// not byte stride x y / 2, which lands mid-row for an odd y.
void pastePhoto(const DizBufferPlanes& photo, DizBufferPlanes& canvas, uint32_t x, uint32_t y, uint32_t bpp) {
    // Rows of 16-bit samples have to start at an even address, so an odd stride is rounded down:
    // 8001 becomes 8000.
    const uint32_t ps = bpp == 2 ? photo.planes[0].rowStride & ~1u : photo.planes[0].rowStride;
    const uint32_t cs = bpp == 2 ? canvas.planes[0].rowStride & ~1u : canvas.planes[0].rowStride;
    for (uint32_t k = 0; k < photo.height; ++k)
        std::memcpy(rowOf(canvas, 0, y + k, cs) + x * bpp, rowOf(photo, 0, k, ps), photo.width * bpp);
    const uint32_t pcs = bpp == 2 ? photo.planes[1].rowStride & ~1u : photo.planes[1].rowStride;
    const uint32_t ccs = bpp == 2 ? canvas.planes[1].rowStride & ~1u : canvas.planes[1].rowStride;
    // A chroma row holds half as many pairs of two samples, so it is as long as a luma row and x
    // is not halved: 4000 pixels give 2000 pairs, 4000 samples. An odd photo height rounds down:
    // 3001 rows copy 1500.
    for (uint32_t k = 0; k < photo.height / 2; ++k)
        std::memcpy(rowOf(canvas, 1, y / 2 + k, ccs) + x * bpp, rowOf(photo, 1, k, pcs), photo.width * bpp);
}

// The blurred photo as background of a P010 canvas, through NV21 temporaries.
void blurredP010(DizBufferPlanes& canvas, DizBufferPlanes& photo) {
    WmBuffer in, bg;
    // The converters get the luma address alone and must find chroma from it by stride and
    // scanline, so each buffer has to keep its chroma right behind its luma. If one does not, or
    // an allocation fails, the canvas is left as it was.
    if (in.allocate(photo.width, photo.height, 17, 0x20003, "input_tmp") != 0 ||
        bg.allocate(canvas.width, canvas.height, 17, 0x20003, "bg_tmp") != 0 || !wmChromaFollowsLuma(photo) ||
        !wmChromaFollowsLuma(canvas) || !wmChromaFollowsLuma(in.planes()) || !wmChromaFollowsLuma(bg.planes()))
        return;
    DizBufferPlanes& i = in.planes();
    DizBufferPlanes& b = bg.planes();
    DIZFormatConverter::p010LSB2NV21(photo.planes[0].data, i.planes[0].data, int(photo.width), int(photo.height),
                                     int(photo.planes[0].rowStride), int(photo.planes[0].scanline),
                                     int(i.planes[0].rowStride), int(i.planes[0].scanline));
    gaussianFilterProcess(i, b, true);
    // Target first, source second, the other way round from p010LSB2NV21 above.
    DIZFormatConverter::nv212LSB(canvas.planes[0].data, b.planes[0].data, int(canvas.width), int(canvas.height),
                                 int(canvas.planes[0].rowStride), int(canvas.planes[0].scanline),
                                 int(b.planes[0].rowStride), int(b.planes[0].scanline));
}

}  // namespace

bool wmPlacementFits(int64_t x, int64_t y, uint32_t w, uint32_t h, uint32_t W, uint32_t H) {
    // Touching the far edge is allowed. The sums are 64-bit: x 4294967290 with width 4000 stays
    // beyond W, where a 32-bit sum would wrap to 3994 and could pass.
    return x >= 0 && y >= 0 && x + w <= W && y + h <= H;
}

int watermarkPolaroidProcess(DizBufferPlanes& photo, DizBufferPlanes& canvas, unsigned int x, unsigned int y,
                             bool black) {
    if (!wmPhotoFits(photo, canvas, x, y, "polaroidBufferPlanes")) return -1;
    const uint8_t F = black ? 0 : 255;
    const uint32_t W = canvas.width, pw = photo.width;
    // Runs over scanline rows, so padding rows below the image get the border value too. A photo
    // row is written in three parts: for a canvas of 1000 and a photo of 800 at x 100 that is 100
    // + 800 + 100 bytes. wmPhotoFits has made sure that the last part is not negative.
    for (uint32_t r = 0; r < canvas.planes[0].scanline; ++r) {
        uint8_t* row = rowOf(canvas, 0, r, canvas.planes[0].rowStride);
        if (r >= y && r < y + photo.height) {
            std::memset(row, F, x);
            std::memcpy(row + x, rowOf(photo, 0, r - y, photo.planes[0].rowStride), pw);
            std::memset(row + x + pw, F, W - x - pw);
        } else {
            std::memset(row, F, W);
        }
    }
    // The photo's chroma image rows only, not its plane's padding rows.
    const uint32_t cy = y / 2, rows = photo.height / 2;
    for (uint32_t r = 0; r < canvas.planes[1].scanline; ++r) {
        uint8_t* row = rowOf(canvas, 1, r, canvas.planes[1].rowStride);
        if (r >= cy && r < cy + rows) {
            // 128 is neutral chroma, so the border is pure black or white as set by its luma.
            std::memset(row, 128, x);
            std::memcpy(row + x, rowOf(photo, 1, r - cy, photo.planes[1].rowStride), pw);
            std::memset(row + x + pw, 128, W - x - pw);
        } else {
            std::memset(row, 128, W);
        }
    }
    return 0;
}

int watermarkPolaroidProcessP010(DizBufferPlanes& photo, DizBufferPlanes& canvas, unsigned int x, unsigned int y,
                                 bool black) {
    if (!wmPhotoFits(photo, canvas, x, y, "polaroidBufferPlanes")) {
        DIZ_LOGE(ALGO_WATERMARK, "watermarkPolaroidProcessP010 refused");
        return -1;
    }
    // Chroma at plane 1 as the buffer gives it, with its own stride (for the host's buffers the
    // address after the luma rows); an odd width fills its last whole pair.
    const uint32_t stride = canvas.planes[0].rowStride & ~1u;
    const uint32_t cstride = canvas.planes[1].rowStride & ~1u;
    // The samples use the low ten bits: 1023 is full white and 512 the neutral chroma.
    const uint16_t border = black ? 0 : 1023, neutral = 512;
    wmFillRows16(rowOf(canvas, 0, 0, stride), stride, canvas.height, canvas.width, &border, 1);
    // A canvas of a single row has no chroma row to fill.
    if (canvas.height >= 2) wmFillRows16(rowOf(canvas, 1, 0, cstride), cstride, canvas.height / 2, canvas.width / 2 * 2, &neutral, 1);
    pastePhoto(photo, canvas, x, y, 2);
    return 0;
}

void wmFillBackground(DizBufferPlanes& canvas, DizBufferPlanes& photo, int type, const std::string& color,
                      const std::string& path, bool black, bool whiteOnTextureFailure) {
    switch (type) {
        case 2:
            if (wmIsP010(canvas.format))
                blurredP010(canvas, photo);
            else
                gaussianFilterProcess(photo, canvas, true);
            break;
        case 1:
            // Nothing is returned, so a failed texture shows in the canvas alone: white when the
            // flag asks for it, otherwise whatever the texture step left.
            if (waterMarkBackgroundTextureProcess(canvas, path) != 0 && whiteOnTextureFailure)
                fillYUVBufferColor(canvas, YuvColor(255, 128, 128));
            break;
        case 0: fillYUVBufferColor(canvas, convertRGBString2YUV(color, DIZ_COLOR_SPACE_BT601_FULL)); break;
        default: fillYUVBufferColor(canvas, black ? YuvColor(0, 128, 128) : YuvColor(255, 128, 128)); break;
    }
}

void wmPastePhoto(const DizBufferPlanes& photo, DizBufferPlanes& canvas, uint32_t x, uint32_t y) {
    // Makes no bounds test of its own: the place must have passed wmPhotoFits. A canvas in another
    // format is left unchanged.
    if (wmIs8bit(canvas.format))
        pastePhoto(photo, canvas, x, y, 1);
    else if (wmIsP010(canvas.format))
        pastePhoto(photo, canvas, x, y, 2);
}

bool wmCanvasSizeAllowed(int64_t W, int64_t H, uint32_t photoW, uint32_t photoH) {
    // The longer photo side limits both canvas sides, so a photo of 4000 x 3000 allows
    // kWmMaxCanvasFactor x 4000 each way. The product is formed in 64 bits.
    const int64_t maxSide = int64_t{kWmMaxCanvasFactor} * std::max(photoW, photoH);
    if (W >= 1 && H >= 1 && W <= maxSide && H <= maxSide) return true;
    DIZ_LOGE(ALGO_WATERMARK, "canvas %lldx%lld is more than %u times the photo %ux%u or empty, refused",
             static_cast<long long>(W), static_cast<long long>(H), kWmMaxCanvasFactor, photoW, photoH);
    return false;
}

int waterMarkBackgroundProcess(DizBufferPlanes& canvas, DizBufferPlanes& photo, AlgoProcessData* data, int /*unused*/) {
    AutoTimeCalculater timer("waterMarkBackgroundProcess");
    if (data == nullptr || data->pParamsHolder == nullptr) return -1;
    const slogan_info_v& block = data->sloganInfo;
    if (!wmPhotoFits(photo, canvas, block.makeupX, block.makeupY, "bgBufferPlanes")) return -1;
    DIZParamsHolder* h = data->pParamsHolder;
    // Background before photo: the fill covers the canvas and would overwrite a photo pasted
    // earlier. Negative places were refused above, so the casts to unsigned in the paste keep
    // their value.
    wmFillBackground(canvas, photo, block.bgType, h->getValue("watermark_background_color"),
                     h->getValue("watermark_background_path"),
                     h->get<bool>("watermark_color_use_black_background", false), true);
    wmPastePhoto(photo, canvas, uint32_t(block.makeupX), uint32_t(block.makeupY));
    return 0;
}

void watermarkMicroscopeProcess(DizBufferPlanes& image) {
    DIZ_LOGI(ALGO_BLURLESS, "draw circle start! inputBufferPlanes: width_height_rowStride_colStride=%d_%d_%d_%d",
             int(image.width), int(image.height), int(image.planes[0].rowStride), int(image.planes[0].scanline));
    const int64_t w = image.width, h = image.height;
    auto* luma = static_cast<uint8_t*>(image.planes[0].data);
    auto* chroma = static_cast<uint8_t*>(image.planes[1].data);
    if (luma == nullptr || chroma == nullptr || w < 2 || h < 2) return;
    // Chroma rows step by plane 1's own stride (the luma stride in the host's buffers).
    const int64_t stride = image.planes[0].rowStride, cstride = image.planes[1].rowStride;
    // Squared distances avoid a root per pixel. For 4000 x 3000, r = 1500, r2 = 2250000 and inner
    // = 1497 x 1497 = 2241009, so the ring to be smoothed is three pixels wide, just inside the
    // circle.
    const int64_t r = std::min(h / 2, w / 2), r2 = r * r, inner = (r - 3) * (r - 3);
    auto dist2 = [&](int64_t x, int64_t y) { return (w / 2 - x) * (w / 2 - x) + (h / 2 - y) * (h / 2 - y); };
    for (int64_t y = 0; y < h; ++y) {
        uint8_t* row = luma + y * stride;
        uint8_t* crow = chroma + (y / 2) * cstride;
        for (int64_t x = 0; x < w; ++x) {
            if (dist2(x, y) < r2) continue;
            // The outside is blackened before the smoothing, so that the ring's sums take in black
            // neighbours and the edge fades.
            row[x] = 0;
            crow[x] = 128;
            if (x + 1 < w) crow[x + 1] = 128;
        }
    }
    // Ring smoothing in place; neighbours outside the image are left out of the sum.
    for (int64_t y = 0; y < h; ++y) {
        for (int64_t x = 0; x < w; ++x) {
            const int64_t d = dist2(x, y);
            if (d < inner || d > r2) continue;
            int sum = 0;
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dx = -1; dx <= 1; ++dx) {
                    const int64_t nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    sum += luma[ny * stride + nx];
                }
            // The sum is divided by eight whatever the number of neighbours, so a pixel on the
            // image edge with five neighbours of 200 gets 1000 / 8 = 125, not 200. Working in
            // place, it takes in neighbours above and to the left that may be smoothed already.
            luma[y * stride + x] = static_cast<uint8_t>(sum >> 3);
        }
    }
    DIZ_LOGI(ALGO_BLURLESS, "draw circle end");
}

void prePareColorsInfoForEdit(AlgoProcessData* data, float (*colors)[4], int count, bool p010) {
    if (data == nullptr || data->pParamsHolder == nullptr || colors == nullptr || count < 1 ||
        !data->pParamsHolder->get<bool>("watermark_edit_enable", false))
        return;
    // At most the eight colours a card draws; the field is cleared first so no earlier text
    // trails a shorter one, and a component is held to a byte (two digits). A non-finite
    // component has no rounding given for it; it is written as 0.
    if (count > 8) count = 8;
    char* out = data->watermarkColorsInfo;
    // Clearing also supplies the terminating zero. Eight colours need 8 x 7 characters and 7
    // commas, 63 in all, so the field must hold at least 64 bytes.
    std::memset(out, 0, sizeof(data->watermarkColorsInfo));
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) out[at++] = ',';
        out[at++] = '#';
        for (int k = 0; k < 3; ++k) {
            const float f = colors[i][k];
            long v = std::isfinite(f) ? std::lround(f) : 0;
            // Ten bits are brought to eight before the limit is applied: 1023 becomes 255, and 512
            // becomes 127 as the fraction is cut.
            if (p010) v = static_cast<long>(static_cast<double>(v) * 255.0 / 1023.0);
            v = v < 0 ? 0 : (v > 255 ? 255 : v);
            out[at++] = rgbToChar(int(v / 16));
            out[at++] = rgbToChar(int(v % 16));
        }
    }
}

}  // namespace android
