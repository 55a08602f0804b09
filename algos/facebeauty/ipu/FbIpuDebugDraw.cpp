/*
 * Paints square marks and rectangle outlines straight into 8-bit interleaved pixels in memory.
 * Each public function checks its pointers and channel count, settles a colour and hands clipped
 * half-open ranges to fill, the one place that writes. Points go through stamp; rectangle edges go
 * through band, which paints a run of overlapping stamps as one block. Nothing is kept between
 * calls, and the int results are 0 on every path.
 */
#include "FbIpuDebugDraw.h"

#include <algorithm>

namespace android {

namespace {

constexpr int kLandmarkColours[5][4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 0, 0},
                                        {0, 255, 255, 0}};
constexpr int kLuma[4] = {250, 0, 0, 0};
constexpr int kRed[4] = {255, 0, 0, 0};
constexpr int kGreen[4] = {0, 255, 0, 0};
constexpr int kDim[4] = {128, 0, 0, 0};

// [max(c - r, 0), min(max(c + r, 0), limit)), as begin and end.
void span(int c, int r, int limit, int* begin, int* end) {
    *begin = std::max(c - r, 0);
    *end = std::min(std::max(c + r, 0), limit);
}

void fill(uint8_t* image, int width, int channels, int x0, int x1, int y0, int y1, const int* colour) {
    // Built-in colours hold four ints, so this bound also keeps the read of colour inside them; a
    // caller's own colour needs min(channels, 4) ints.
    const int used = std::min(channels, 4);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Widening y first keeps the pixel offset from overflowing 32 bits on large images.
            uint8_t* px = image + (int64_t{y} * width + x) * channels;
            for (int k = 0; k < used; ++k) px[k] = static_cast<uint8_t>(colour[k]);
        }
}

void stamp(uint8_t* image, int width, int height, int channels, int cx, int cy, int r, const int* colour) {
    int x0, x1, y0, y1;
    // With width 10 and r 3, cx 1 gives [0, 4) and cx 12 gives [9, 10). cx 20 gives [17, 10),
    // which fill's loop treats as empty, so points far outside need no test of their own.
    span(cx, r, width, &x0, &x1);
    span(cy, r, height, &y0, &y1);
    fill(image, width, channels, x0, x1, y0, y1, colour);
}

// Every pixel of the band [x0, x1) x [y0, y1) stamped with radius r.
void band(uint8_t* image, int width, int height, int channels, int x0, int x1, int y0, int y1, int r,
          const int* colour) {
    // An empty band has to stop here: widening x0 = x1 = 5 by r = 2 would give [3, 6) and paint a
    // mark for no pixel.
    if (x0 >= x1 || y0 >= y1 || r < 1) return;
    // The union of the stamps: the band widened by r to the left and above, r - 1 to the right and below.
    fill(image, width, channels, std::max(x0 - r, 0), std::min(std::max(x1 - 1 + r, 0), width), std::max(y0 - r, 0),
         std::min(std::max(y1 - 1 + r, 0), height), colour);
}

const int* builtIn(int channels, const int* three) { return channels == 1 ? kLuma : channels == 3 ? three : kDim; }

}  // namespace

void drawPoint(uint8_t* image, int width, int height, int channels, int x, int y, int radius, const int* colour) {
    if (image == nullptr || colour == nullptr || channels < 1) return;
    stamp(image, width, height, channels, x, y, radius, colour);
}

int drawLandmark(uint8_t* image, int width, int height, int channels, const int* xs, const int* ys, int count,
                 int radius) {
    if (image == nullptr || xs == nullptr || ys == nullptr || count < 1 || channels < 1) return 0;
    const int* colour = builtIn(channels, kRed);
    for (int i = 0; i < count; ++i) stamp(image, width, height, channels, xs[i], ys[i], radius, colour);
    return 0;
}

int drawLandmark(uint8_t* image, int width, int height, int channels, const float* points, int floatCount,
                 int radius) {
    // A trailing odd float is ignored: 5 floats make 2 points.
    if (image == nullptr || points == nullptr || floatCount < 2 || channels < 1) return 0;
    for (int i = 0; i < floatCount / 2; ++i)
        stamp(image, width, height, channels, static_cast<int>(points[2 * i]), static_cast<int>(points[2 * i + 1]),
              radius, kLandmarkColours[i % 5]);
    return 0;
}

int drawLandmark(uint8_t* image, int width, int height, int channels, const int* xs, const int* ys,
                 const uint8_t* flags, int count, int radius) {
    if (image == nullptr || xs == nullptr || ys == nullptr || flags == nullptr || count < 1 || channels < 1) return 0;
    for (int i = 0; i < count; ++i)
        stamp(image, width, height, channels, xs[i], ys[i], radius, flags[i] != 0 ? kRed : kGreen);
    return 0;
}

int drawRect(uint8_t* image, int width, int height, int channels, const int* rect, int, int brushRadius,
             int halfBand, const int* colour) {
    if (image == nullptr || rect == nullptr || channels < 1) return 0;
    // A null colour is replaced before the edges are drawn, so band and fill never see null.
    if (colour == nullptr) colour = builtIn(channels, kGreen);
    const int left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
    int cx0, cx1, ry0, ry1;
    span(left, 0, width, &cx0, &cx1);
    // Only the begin from span is kept; right is an exclusive end, clipped by the same rule.
    cx1 = std::min(std::max(right, 0), width);
    for (int edge : {top, bottom}) {
        // With edge 10, halfBand 2 and brushRadius 3, span gives [8, 12) and band widens it to [5,
        // 14). A halfBand of 0 makes an empty span, so that edge is not drawn.
        span(edge, halfBand, height, &ry0, &ry1);
        band(image, width, height, channels, cx0, cx1, ry0, ry1, brushRadius, colour);
    }
    // The vertical edges cover the rows from top to bottom; if bottom is not below top, band drops
    // them.
    ry0 = std::max(top, 0);
    ry1 = std::min(std::max(bottom, 0), height);
    for (int edge : {left, right}) {
        span(edge, halfBand, width, &cx0, &cx1);
        band(image, width, height, channels, cx0, cx1, ry0, ry1, brushRadius, colour);
    }
    return 0;
}

}  // namespace android
