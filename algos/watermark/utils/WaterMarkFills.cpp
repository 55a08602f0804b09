// Colour text, solid fills, colour-card conversions, the blurred background and ResizeImage.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFormatConverter.h"
#include "DIZInterfaceLog.h"
#include "WaterMarkCommon.h"
#include "WaterMarkUtils.h"

namespace android {

namespace {

// Turns colours into YUV and paints or scales planes with them, all on plain memory apart from the
// blur, which needs two small hardware buffers. The triple that convertRGBString2YUV makes has the
// form fillYUVBufferColor takes, always on an 8-bit scale, and the fill widens it for P010. The
// blur runs as shrink, filter and enlarge: gaussianSmallSize gives the working size and
// gaussianUpscaleCrop the part of it that is enlarged. The colour-card conversions work on rows of
// four values, of which the fourth is the sort key of sortByLightness. No state is kept here
// between calls.
int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A float sample limited to 0..hi (NaN gives 0), truncated toward zero.
int sampleOf(float v, float hi) {
    // The negated test is what catches NaN, which fails every comparison; v <= 0.0f would let it
    // through to an undefined cast.
    if (!(v > 0.0f)) return 0;
    return static_cast<int>(v > hi ? hi : v);
}

// A float sample limited to 0..hi (NaN gives 0), kept whole: the weighted sums are truncated.
float heldSample(float v, float hi) { return !(v > 0.0f) ? 0.0f : (v > hi ? hi : v); }

// One weighted sum of a colour, truncated toward zero.
int weighted(float wr, float wg, float wb, float add, const float* rgb) {
    return static_cast<int>(wr * rgb[0] + wg * rgb[1] + wb * rgb[2] + add);
}

// One hexadecimal pair of a colour text, read as strtol reads base 16 (leading digits only).
bool hexPair(const std::string& text, size_t at, int* out) {
    // substr throws when at lies past the end, so the caller checks the length first.
    const std::string pair = text.substr(at, 2);
    const char* begin = pair.c_str();
    char* end = nullptr;
    // strtol may set errno, so the caller's value is put back.
    const int saved = errno;
    const long v = std::strtol(begin, &end, 16);
    errno = saved;
    // Only a pair with no leading digit fails: "G1" is refused while "1G" reads as 1.
    if (end == begin) return false;
    *out = static_cast<int>(v);
    return true;
}

// Weights for r, g and b on a 0..255 scale. The chroma offset of 128 is the same for each colour
// space and is added by the caller, so only the luma offset is kept.
struct Matrix {
    double y[3];
    double u[3];
    double v[3];
    double yOffset;
};

// Derives all nine weights from the red and blue luma shares. Green takes the remainder, so the
// luma row sums to 1 and white stays 255, while each chroma row sums to 0 and greys land on 128.
// With 0.299 and 0.114, green is 0.587 and the red weight of U is -0.5 * 0.299 / 0.886, about
// -0.169.
Matrix fullRange(double kr, double kb) {
    const double kg = 1.0 - kr - kb;
    return {{kr, kg, kb},
            {-0.5 * kr / (1.0 - kb), -0.5 * kg / (1.0 - kb), 0.5},
            {0.5, -0.5 * kg / (1.0 - kr), -0.5 * kb / (1.0 - kr)},
            0.0};
}

Matrix matrixOf(DizColorSpace space) {
    switch (space) {
        case DIZ_COLOR_SPACE_BT601_FULL: return fullRange(0.299, 0.114);
        case DIZ_COLOR_SPACE_BT709_FULL: return fullRange(0.2126, 0.0722);
        case DIZ_COLOR_SPACE_BT2020_FULL: return fullRange(0.2627, 0.0593);
        default:
            // Limited BT.601 is the expected case of this branch; other spaces get the same
            // matrix, with a warning.
            if (space != DIZ_COLOR_SPACE_BT601_LIMITED)
                DIZ_LOGW(ALGO_WATERMARK, "unexpected dataspace %d!", static_cast<int>(space));
            // The luma weights sum to 0.859, so white gives 0.859 * 255 + 16, rounded to 235, and
            // black gives 16.
            return {{0.257, 0.504, 0.098}, {-0.148, -0.291, 0.439}, {0.439, -0.368, -0.071}, 16.0};
    }
}


}  // namespace

// Expects seven characters, a leading mark that is not checked and three hexadecimal pairs.
// "#FF0000" in full-range BT.601 gives y 76.2, u 85.0 and v 255.5, returned as (76, 85, 255).
YuvColor convertRGBString2YUV(std::string text, DizColorSpace space) {
    int rgb[3] = {};
    if (text.size() != 7 || !hexPair(text, 1, &rgb[0]) || !hexPair(text, 3, &rgb[1]) || !hexPair(text, 5, &rgb[2])) {
        DIZ_LOGE(ALGO_WATERMARK, "invalid rgb string %s!", text.c_str());
        // Full luma with neutral chroma, so a bad text paints white. Only the log tells the caller
        // of it.
        return YuvColor(255, 128, 128);
    }
    const Matrix m = matrixOf(space);
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    const double y = m.y[0] * r + m.y[1] * g + m.y[2] * b + m.yOffset;
    const double u = m.u[0] * r + m.u[1] * g + m.u[2] * b + 128.0;
    const double v = m.v[0] * r + m.v[1] * g + m.v[2] * b + 128.0;
    DIZ_LOGI(ALGO_WATERMARK, "rgb (%d,%d,%d), yuv (%f,%f,%f)", rgb[0], rgb[1], rgb[2], y, u - 128.0, v - 128.0);
    // Held to a byte: a full-range chroma of 255.5 rounds to 256, which the plane would wrap to 0.
    return YuvColor(clampInt(int(std::lround(y)), 0, 255), clampInt(int(std::lround(u)), 0, 255),
                    clampInt(int(std::lround(v)), 0, 255));
}

// Paints a whole image in one colour. Luma and chroma are checked separately, so a buffer without
// usable chroma still gets its luma.
void fillYUVBufferColor(DizBufferPlanes planes, YuvColor color) {
    const int Y = clampInt(std::get<0>(color), 0, 255);
    const int U = clampInt(std::get<1>(color), 0, 255);
    const int V = clampInt(std::get<2>(color), 0, 255);
    auto* luma = static_cast<uint8_t*>(planes.planes[0].data);
    auto* chroma = static_cast<uint8_t*>(planes.planes[1].data);
    const uint32_t w = planes.width, h = planes.height;
    // A missing plane, or one whose stride is narrower than its rows, is left unwritten.
    if (luma == nullptr) return;
    if (wmIsP010(planes.format)) {
        const uint32_t stride = planes.planes[0].rowStride & ~1u;
        const uint32_t cstride = planes.planes[1].rowStride & ~1u;
        if (stride < 2 * w) return;
        // Luma is stretched so that 255 reaches 1023; 128 becomes 513 after truncation.
        const uint16_t y10 = static_cast<uint16_t>(static_cast<float>(Y) * 1023.0f / 255.0f);
        wmFillRows16(luma, stride, h, w, &y10, 1);
        if (chroma == nullptr || h < 2 || cstride < 2 * (w / 2 * 2)) return;
        // Chroma is multiplied by 4 instead, so the neutral 128 lands exactly on the ten-bit
        // neutral 512. The luma scale would give 513 and tint greys.
        const uint16_t pair[2] = {static_cast<uint16_t>(U * 4), static_cast<uint16_t>(V * 4)};
        wmFillRows16(chroma, cstride, h / 2, w / 2 * 2, pair, 2);
        return;
    }
    // Covers the row padding and the rows down to scanline, not just the visible width and height,
    // so the mapping must be that large.
    std::memset(luma, Y, uint64_t{planes.planes[0].rowStride} * planes.planes[0].scanline);
    if (chroma == nullptr || h < 2 || planes.planes[1].rowStride < w / 2 * 2) return;
    // The two chroma bytes are U then V for format 35 and V then U for the other 8-bit formats. A
    // wrong order would swap blue and red tints.
    const uint8_t first = static_cast<uint8_t>(planes.format == 35 ? U : V);
    const uint8_t second = static_cast<uint8_t>(planes.format == 35 ? V : U);
    for (uint32_t r = 0; r < h / 2; ++r) {
        uint8_t* row = chroma + uint64_t{r} * planes.planes[1].rowStride;
        for (uint32_t x = 0; x < w / 2; ++x) {
            row[2 * x] = first;
            row[2 * x + 1] = second;
        }
    }
}

// Aims at a long side of 100 with the short side in proportion, but never lets the short side fall
// below 26; the long side grows instead. 3000x4000 gives 76x100, while 500x4000 would give 12 and
// so becomes 26x208. An empty source gives 0x0, which the caller must test.
void gaussianSmallSize(uint32_t w, uint32_t h, uint32_t* sw, uint32_t* sh) {
    // Rounds up to even, 75 to 76, since one chroma pair covers two columns and two rows. The
    // products are taken in 64 bits so that large sides cannot overflow.
    auto even = [](uint64_t v) { return static_cast<uint32_t>((v + 1) & ~uint64_t{1}); };
    if (w == 0 || h == 0) {
        *sw = *sh = 0;
        return;
    }
    if (w <= h) {
        const uint32_t a = even(uint64_t{w} * 100 / h);
        if (a > 25) {
            *sw = a;
            *sh = 100;
        } else {
            *sw = 26;
            *sh = even(uint64_t{h} * 26 / w);
        }
    } else {
        const uint32_t a = even(uint64_t{h} * 100 / w);
        if (a > 25) {
            *sw = 100;
            *sh = a;
        } else {
            *sw = even(uint64_t{w} * 26 / h);
            *sh = 26;
        }
    }
}

// Picks the part of the small image that has the destination's proportions, so that enlarging it
// does not stretch the picture. For 100x50 onto 400x400, sx is 0.25 and sy 0.125, so the width is
// 50 - 2 = 48, the height 48 and the left edge (100 - 50) / 2 = 25. The offset uses the width
// before the 2 is taken off, so the trimmed columns are at the right.
APSRECT gaussianUpscaleCrop(uint32_t sw, uint32_t sh, uint32_t W, uint32_t H) {
    APSRECT crop;
    if (W == 0 || H == 0) return crop;
    const float sx = static_cast<float>(sw) / static_cast<float>(W);
    const float sy = static_cast<float>(sh) / static_cast<float>(H);
    // Held to a pixel and to the image: a destination far wider than the small image gives a
    // negative width or offset otherwise.
    if (sx > sy) {
        crop.width = static_cast<uint32_t>(std::max(1.0f, sy * static_cast<float>(W) - 2.0f));
        crop.height = static_cast<uint32_t>(uint64_t{H} * crop.width / W);
        crop.left = static_cast<uint32_t>(std::max(0.0f, (static_cast<float>(sw) - sy * static_cast<float>(W)) * 0.5f));
    } else {
        // The destination is relatively wider here, or of equal shape: rows are cut and the crop
        // is centred vertically.
        crop.height = static_cast<uint32_t>(std::max(1.0f, sx * static_cast<float>(H) - 2.0f));
        crop.width = static_cast<uint32_t>(uint64_t{W} * crop.height / H);
        crop.top = static_cast<uint32_t>(std::max(0.0f, (static_cast<float>(sh) - sx * static_cast<float>(H)) * 0.5f));
    }
    return crop;
}

// Blurring the small copy costs little and the enlargement spreads the blur over the canvas.
// Nothing is returned: when the buffers cannot be had, dst keeps its old content.
void gaussianFilterProcess(DizBufferPlanes& src, DizBufferPlanes& dst, bool downscaleInRgb) {
    DIZTraceScope scope("gaussianFilterProcess");
    if (downscaleInRgb) DIZ_LOGI(ALGO_WATERMARK, "downscale in rgb");
    uint32_t sw = 0, sh = 0;
    gaussianSmallSize(src.width, src.height, &sw, &sh);
    WmBuffer down, gauss;
    if (sw == 0 || down.allocate(sw, sh, dst.format, 0x20003, "DOWNSCALE1") != 0 ||
        gauss.allocate(sw, sh, dst.format, 0x20003, "GAUSSIAN") != 0) {
        DIZ_LOGE(ALGO_WATERMARK, "no buffers for the blurred background %ux%u", sw, sh);
        return;
    }
    APSRECT whole;
    whole.width = src.width;
    whole.height = src.height;
    DIZ_LOGI(ALGO_WATERMARK, "downscale rect (%d,%d,%d,%d)", 0, 0, int(src.width), int(src.height));
    if (downscaleInRgb) {
        WmBuffer rgb;
        if (rgb.allocate(sw, sh, 3, 0x20003, "RGB_DOWNSCALE") == 0) {
            DIZFormatConverter::zozNV21Resize2RGB(src, rgb.planes());
            DIZFormatConverter::rgb2yuv420spNeon(rgb.planes(), down.planes());
        }
    } else {
        DIZFormatConverter::scale(src, down.planes(), whole, false);
    }
    DIZFormatConverter::zozGaussFilterProcess(down.planes(), gauss.planes(), 10.0);
    // Uses the size of dst, not of src, because the canvas may have other proportions than the
    // photo.
    const APSRECT crop = gaussianUpscaleCrop(sw, sh, dst.width, dst.height);
    DIZ_LOGI(ALGO_WATERMARK, "upscale rect (%d,%d,%d,%d)", int(crop.left), int(crop.top), int(crop.width),
             int(crop.height));
    DIZFormatConverter::scale(gauss.planes(), dst, crop, false);
    if (wmDebugProperty("vendor.tavro.debug.watermark.gauss") != 0) {
        DIZDump::dumpImage(&down.planes(), 0, 0, "downscale", "");
        DIZDump::dumpImage(&gauss.planes(), 1, 0, "guassian", "");
        DIZDump::dumpImage(&dst, 2, 0, "upscale", "");
    }
}

// Fixed-point limited-range conversion with weights scaled by 256; the 128 inside each sum rounds
// before the shift. White gives (220 * 255 + 128) >> 8 = 219, plus 16 is 235, and its chroma sums
// cancel to 128.
void rgbColor2yuv(float (*colors)[4], int (*yuv)[4], int count) {
    for (int i = 0; i < count; ++i) {
        const float c[3] = {heldSample(colors[i][0], 255.0f), heldSample(colors[i][1], 255.0f),
                            heldSample(colors[i][2], 255.0f)};
        yuv[i][0] = (weighted(66, 129, 25, 128, c) >> 8) + 16;
        yuv[i][1] = (weighted(-38, -74, 112, 128, c) >> 8) + 128;
        yuv[i][2] = (weighted(112, -94, -18, 128, c) >> 8) + 128;
        // The fourth value is carried along, not converted, and is held to 1023 even for 8-bit
        // colours.
        yuv[i][3] = sampleOf(colors[i][3], 1023.0f);
    }
}

// The ten-bit counterpart takes samples of 0..1023 and uses full range. The luma weights sum to
// 256, so white stays 1023.
void rgbColor2P010yuv(float (*colors)[4], int (*yuv)[4], int count) {
    for (int i = 0; i < count; ++i) {
        const float c[3] = {heldSample(colors[i][0], 1023.0f), heldSample(colors[i][1], 1023.0f),
                            heldSample(colors[i][2], 1023.0f)};
        // Held to 10 bits: V's -112 green weight takes a saturated green below 0.
        yuv[i][0] = clampInt(weighted(77, 150, 29, 0, c) >> 8, 0, 1023);
        // 512 is the ten-bit chroma midpoint. Pure blue gives (128 * 1023) >> 8 = 511, plus 512 is
        // 1023.
        yuv[i][1] = clampInt((weighted(-43, -85, 128, 0, c) >> 8) + 512, 0, 1023);
        yuv[i][2] = clampInt((weighted(128, -112, -21, 0, c) >> 8) + 512, 0, 1023);
        yuv[i][3] = sampleOf(colors[i][3], 1023.0f);
    }
}

// Bubble sort, lightest first, moving whole rows of four. The strict comparison leaves equal keys
// in their order, and a count of 0 or 1 does nothing.
void sortByLightness(float (*colors)[4], int count) {
    for (int i = 0; i < count; ++i)
        for (int j = 0; j + 1 < count - i; ++j)
            if (colors[j][3] < colors[j + 1][3])
                for (int k = 0; k < 4; ++k) std::swap(colors[j][k], colors[j + 1][k]);
}

// Gives the byte for one position of an interleaved chroma row, where even marks the first of a
// pair. Unlike the fill above, a format other than 35 and 17 gets 0 here.
int choseUVbyFormat(unsigned int format, int u, int v, bool even) {
    if (format == 35) return even ? u : v;
    if (format == 17) return even ? v : u;
    return 0;
}

// The digit must be 0..15, which is not checked: 9 gives '9' and 15 gives 'F'.
char rgbToChar(int digit) { return static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10); }

}  // namespace android

// Scales luma bilinearly and takes chroma from a nearby pair without blending. Chroma rows use the
// luma stride. Returns 1 when done and -1 when refused.
int ResizeImage(GT_IMAGE src, GT_IMAGE dst) {
    // An empty source or a stride shorter than a row is refused too: rows would be read or written past their planes.
    if (src.luma == nullptr || src.chroma == nullptr || dst.luma == nullptr || dst.chroma == nullptr || dst.width < 4 ||
        dst.height < 4 || src.width < 1 || src.height < 1 || src.stride < src.width || dst.stride < dst.width)
        return -1;
    // Maps the first and last pixels onto each other: from 9 to 5 columns the step is 2 and column
    // 4 reads column 8. The minimum side of 4 keeps the divisor above zero.
    const float sx = static_cast<float>(src.width - 1) / static_cast<float>(dst.width - 1);
    const float sy = static_cast<float>(src.height - 1) / static_cast<float>(dst.height - 1);
    for (int y = 0; y < dst.height; ++y) {
        const float fy = sy * static_cast<float>(y);
        const int y0 = static_cast<int>(fy);
        // On the last row y0 + 1 would lie outside the image, so that row is blended with itself.
        const int y1 = std::min(y0 + 1, src.height - 1);
        const float wy = fy - static_cast<float>(y0);
        const uint8_t* r0 = src.luma + int64_t{y0} * src.stride;
        const uint8_t* r1 = src.luma + int64_t{y1} * src.stride;
        uint8_t* out = dst.luma + int64_t{y} * dst.stride;
        for (int x = 0; x < dst.width; ++x) {
            const float fx = sx * static_cast<float>(x);
            const int x0 = static_cast<int>(fx);
            const int x1 = std::min(x0 + 1, src.width - 1);
            const float wx = fx - static_cast<float>(x0);
            // The four weights sum to 1, so the blend stays within a byte; the cast truncates.
            const float v = (1.0f - wy) * ((1.0f - wx) * r0[x0] + wx * r0[x1]) + wy * ((1.0f - wx) * r1[x0] + wx * r1[x1]);
            out[x] = static_cast<uint8_t>(v);
        }
    }
    for (int r = 0; r < dst.height / 2; ++r) {
        // A source one row high has no chroma row, which makes this -1 and ends the loop with the
        // chroma unwritten.
        const int srow = std::min(static_cast<int>(sy * static_cast<float>(r)), src.height / 2 - 1);
        if (srow < 0) break;
        const uint8_t* in = src.chroma + int64_t{srow} * src.stride;
        uint8_t* out = dst.chroma + int64_t{r} * dst.stride;
        for (int k = 0; k < dst.width / 2; ++k) {
            // Doubling after the truncation keeps the offset even, so a whole pair is copied in
            // its own order. With a step of 1.5, k = 3 gives 4.5, cut to 4, and offset 8.
            const int off = std::min(2 * static_cast<int>(sx * static_cast<float>(k)), (src.width / 2 - 1) * 2);
            if (off < 0) break;
            out[2 * k] = in[off];
            out[2 * k + 1] = in[off + 1];
        }
    }
    return 1;
}
