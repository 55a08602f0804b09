// Drawing, text, the pure-scene test and the country region of FbDebugHelpers.h.
#include <android/log.h>

#include "FbDebugHelpers.h"
#include "faceinfo/v0/utils/CountryRegion.h"
#include "faceinfo/v0/utils/FaceDebugDraw.h"

extern "C" {

// Copies the view into the shared drawing code's own target type and splits the colour into its
// three values; the rectangle test and the painting happen in drawRectAt.
void drawRect(DebugImageView* view, DebugRect rect, int32_t lineWidth, DebugColor c) {
    if (view == nullptr) return;
    fd_image_t t = faceinfo::drawTargetOf(view);
    faceinfo::drawRectAt({"drawRect", 120, 121}, &t, {rect.left, rect.top, rect.right, rect.bottom}, lineWidth, c.y,
                         c.c0, c.c1);
}

void drawPoint(DebugImageView* view, DebugPoint point, int32_t size, DebugColor c) {
    if (view == nullptr) return;
    fd_image_t t = faceinfo::drawTargetOf(view);
    faceinfo::drawPointAt({"drawPoint", 156, 157}, &t, {point.x, point.y}, size, c.y, c.c0, c.c1);
}

// Takes bare planes instead of a view, so it builds its own target and paints 2 x 2 blocks through
// paintBlock. The centre is tested once against the image, then each block against the plane
// sizes.
void drawPoint_YUV(uint8_t* luma, uint8_t* chroma, DebugPoint p, int32_t stride, int32_t scanline, DebugColor c) {
    if (luma == nullptr || chroma == nullptr) {
        __android_log_print(ANDROID_LOG_DEBUG, "debug_info", "[%s][%d]: buffer is NULL!", __func__, __LINE__);
        return;
    }
    constexpr int32_t kRadius = 3;
    // With stride 640, x may run from 3 to 637. A centre at the upper limit still reaches one row
    // or column past the image, which is why the loop below tests blocks again.
    if (p.y < kRadius || p.x < kRadius || p.y > scanline - kRadius || p.x > stride - kRadius) {
        __android_log_print(ANDROID_LOG_DEBUG, "debug_info",
                            "[%s][%d]: point out of image! point.y = %d, point.x = %d, stride = %d, scanline = %d",
                            __func__, __LINE__, p.y, p.x, stride, scanline);
        return;
    }
    fd_image_t t{};
    t.stride = stride;
    t.scanline = scanline;
    t.luma = luma;
    t.chroma = chroma;
    // Widened before multiplying, so a large stride x scanline can't overflow 32 bits.
    const int64_t lumaSize = static_cast<int64_t>(stride) * scanline;
    // Rounding down to a multiple of 4 and stepping by 2 keeps each block on an even row and
    // column, where its chroma pair starts. For p.y = 10 the rows are 4, 6, 8, 10 and 12, so the
    // square may begin up to 3 pixels before the radius.
    for (int32_t row = (p.y - kRadius) & ~3; row <= p.y + kRadius; row += 2) {
        for (int32_t col = (p.x - kRadius) & ~3; col <= p.x + kRadius; col += 2) {
            // Blocks whose last luma row or whose chroma pair would pass the planes are skipped
            // (the chroma plane holds half the luma bytes).
            const bool lumaIn = static_cast<int64_t>(row + 1) * stride + col < lumaSize;
            // For 640 x 480 the chroma plane has 153600 bytes: row 478 starts at 152960, so column
            // 638 is the last one that fits.
            const bool chromaIn = static_cast<int64_t>(row / 2) * stride + col + 1 < lumaSize / 2;
            if (lumaIn && chromaIn) faceinfo::paintBlock(&t, col, row, c.y, c.c0, c.c1);
        }
    }
}

void show_char(uint8_t ink, uint8_t background, uint8_t* plane, const uint8_t* glyph, int32_t x, int32_t y,
               int32_t stride, int32_t height) {
    show_char_FD(ink, background, plane, glyph, x, y, stride, height);
}

void printString_Fb(const char* text, uint8_t ink, uint8_t background, uint8_t* plane, int32_t x, int32_t y,
                    int32_t stride, int32_t height) {
    printString_FD(text, ink, background, plane, x, y, stride, height);
}

void printStringMirror_Fb(const char* text, uint8_t ink, uint8_t background, uint8_t* plane, int32_t x, int32_t y,
                          int32_t stride, int32_t height) {
    printStringMirror_FD(text, ink, background, plane, x, y, stride, height);
}

// Builds a histogram of the sampled luma and walks it upwards to find the values where 10 % and 90
// % of the samples are reached. Rows are taken as packed, width bytes apart, so a padded plane
// needs its stride passed as width. A null plane gives 0, the same answer as a scene that is not
// pure.
int32_t detectPureScene(const uint8_t* luma, int32_t width, int32_t height) {
    if (luma == nullptr) {
        __android_log_print(ANDROID_LOG_ERROR, "debug_info", "[%s][%d]: imageY is NULL, return", __func__, __LINE__);
        return 0;
    }
    int64_t histogram[256] = {};
    int64_t samples = 0;
    for (int32_t row = 0; row < height; row += 4) {
        for (int32_t col = 0; col < width; col += 4) {
            ++histogram[luma[static_cast<int64_t>(row) * width + col]];
            ++samples;
        }
    }
    // A 640 x 480 image gives 160 x 120 = 19200 samples, so the limits are 1920 and 17280. With no
    // samples both limits are 0, lo and hi become 0 at the first step, and the result is 1.
    const double low = 0.1 * static_cast<double>(samples);
    const double high = 0.9 * static_cast<double>(samples);
    int lo = -1;
    int hi = -1;
    int64_t sum = 0;
    // The running sum ends at the full sample count, so hi is found by 255 at the latest, and lo
    // never after hi. The spread is therefore never negative.
    for (int v = 0; v < 256 && hi < 0; ++v) {
        sum += histogram[v];
        if (lo < 0 && static_cast<double>(sum) >= low) lo = v;
        if (static_cast<double>(sum) >= high) hi = v;
    }
    const int delta = hi - lo;
    // lo = 60 and hi = 109 differ by 49 and count as pure; hi = 110 does not.
    if (delta < 50) {
        __android_log_print(ANDROID_LOG_DEBUG, "debug_info", "[%s][%d]: The scene is pure, delta_threshold = %d",
                            __func__, __LINE__, delta);
        return 1;
    }
    return 0;
}

int32_t getCountryRegion(const char* version, const char* region, const char* language) {
    return faceinfo::countryRegion("debug_info", "getCountryRegion", version, region, language);
}

}  // extern "C"
