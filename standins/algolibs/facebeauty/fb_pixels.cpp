/*
 * Turns face landmarks into rectangles on an 8-bit plane and rewrites the plane's bytes inside
 * such a rectangle in place. A caller first gets a Rect from the whole image, from explicit edges
 * or from a run of points, then hands it to one or more effects, each working on what the previous
 * one left. Effects that read neighbouring or displaced bytes take a copy of the plane first,
 * while the purely additive ones go through add. No state is kept between calls, and the caller
 * owns the plane's memory.
 */
#include "fb_pixels.h"

#include <algorithm>
#include <vector>

namespace standin_fb {

namespace {
// Rounds up, so any positive level has an effect: with b = 20, level 1 gives 1 and level 41 gives
// 3. Zero and negative levels give 0.
int ceilDiv(int a, int b) { return a <= 0 ? 0 : a / b + (a % b != 0); }
}  // namespace

Rect wholeImage(const Plane& p) { return Rect{0, 0, p.width, p.height}; }

// A box wholly outside the plane comes back with its edges crossed, which empty() reports and a
// row or column loop skips.
Rect clampRect(const Plane& p, int left, int top, int right, int bottom) {
    return Rect{std::max(0, left), std::max(0, top), std::min(p.width, right), std::min(p.height, bottom)};
}

// Points at the origin are empty landmark slots and do not count.
template <typename Pt>
static Rect boxOf(const Plane& p, const Pt* points, int first, int last) {
    // The start values lie outside any valid box, so r still being -1 after the loop means that no
    // usable point was found.
    int l = p.width, t = p.height, r = -1, b = -1;
    for (int k = first; k <= last; ++k) {
        if (points[k].x == 0 && points[k].y == 0) continue;
        l = std::min(l, points[k].x);
        t = std::min(t, points[k].y);
        r = std::max(r, points[k].x);
        b = std::max(b, points[k].y);
    }
    if (r < 0) return Rect{0, 0, 0, 0};
    // The right and bottom edges are exclusive; points past the plane stop at its edge.
    return clampRect(p, l, t, std::min(r, p.width - 1) + 1, std::min(b, p.height - 1) + 1);
}

Rect pointBox(const Plane& p, const StandinFbPoint* points, int first, int last) {
    return boxOf(p, points, first, last);
}

Rect pointBox3D(const Plane& p, const Standin3DPoint* points, int first, int last) {
    return boxOf(p, points, first, last);
}

void soften(const Plane& p, Rect r, int level) {
    const int radius = ceilDiv(level, 20);
    if (radius <= 0 || r.empty()) return;
    // Windows must read unblurred bytes. Without this copy, pixels already written would feed into
    // the windows of later ones.
    std::vector<uint8_t> src(static_cast<size_t>(p.stride) * static_cast<size_t>(p.height));
    for (int y = 0; y < p.height; ++y)
        std::copy(p.data + static_cast<size_t>(y) * p.stride, p.data + static_cast<size_t>(y) * p.stride + p.width,
                  src.begin() + static_cast<long>(y) * p.stride);
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            int sum = 0, n = 0;
            for (int yy = std::max(0, y - radius); yy <= std::min(p.height - 1, y + radius); ++yy)
                for (int xx = std::max(0, x - radius); xx <= std::min(p.width - 1, x + radius); ++xx) {
                    sum += src[static_cast<size_t>(yy) * p.stride + xx];
                    ++n;
                }
            // Adding n / 2 rounds to nearest: sum 14 over 4 samples gives 16 / 4 = 4. At the
            // plane's edges n shrinks, so borders are not darkened.
            p.data[static_cast<size_t>(y) * p.stride + x] = static_cast<uint8_t>((sum + n / 2) / n);
        }
    }
}

// The rectangle is used as given, so it must already lie within the plane. Negative values darken
// and stop at 0.
void add(const Plane& p, Rect r, int value) {
    if (value == 0) return;
    value = std::clamp(value, -255, 255);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            uint8_t& v = p.data[static_cast<size_t>(y) * p.stride + x];
            v = static_cast<uint8_t>(std::clamp(v + value, 0, 255));
        }
}

// The division drops the remainder: level 37 adds 7, and level 4 adds nothing.
void brighten(const Plane& p, Rect r, int level) { add(p, r, level / 5); }

void deblemish(const Plane& p, Rect r) {
    if (r.empty()) return;
    std::vector<uint8_t> src(static_cast<size_t>(p.stride) * static_cast<size_t>(p.height));
    for (int y = 0; y < p.height; ++y)
        std::copy(p.data + static_cast<size_t>(y) * p.stride, p.data + static_cast<size_t>(y) * p.stride + p.width,
                  src.begin() + static_cast<long>(y) * p.stride);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            int sum = 0, n = 0;
            for (int yy = std::max(0, y - 1); yy <= std::min(p.height - 1, y + 1); ++yy)
                for (int xx = std::max(0, x - 1); xx <= std::min(p.width - 1, x + 1); ++xx) {
                    sum += src[static_cast<size_t>(yy) * p.stride + xx];
                    ++n;
                }
            const int mean = sum / n;
            const int v = src[static_cast<size_t>(y) * p.stride + x];
            // Only dark spots change. A byte of 10 among eight of 100 has mean 810 / 9 = 90 and
            // becomes 90; a byte of 60 there has mean 95, a gap of 35, and stays.
            if (mean - v >= 40) p.data[static_cast<size_t>(y) * p.stride + x] = static_cast<uint8_t>(mean);
        }
}

void depouch(const Plane& p, Rect r, int level) {
    const int h = r.bottom - r.top;
    // For a height of 50 this selects rows 22 to 29 below the top. A height of 1 selects none.
    Rect rows{r.left, r.top + h * 45 / 100, r.right, r.top + h * 60 / 100};
    add(p, rows, ceilDiv(level, 10));
}

void enlarge(const Plane& p, Rect r, int enlarge) {
    // At -100 or below the scale would be zero or negative, and the mapping below divides by it.
    if (enlarge == 0 || r.empty() || enlarge <= -100) return;
    const long long scale = 100LL + enlarge;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    std::vector<uint8_t> src(static_cast<size_t>(p.stride) * static_cast<size_t>(p.height));
    for (int y = 0; y < p.height; ++y)
        std::copy(p.data + static_cast<size_t>(y) * p.stride, p.data + static_cast<size_t>(y) * p.stride + p.width,
                  src.begin() + static_cast<long>(y) * p.stride);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            // Maps each target back to its source, which leaves no holes. At enlarge 50 a pixel 30
            // right of the centre reads the one 20 right; at -50 it reads 60 right, held at the
            // rectangle's edge.
            const int sx = std::clamp(static_cast<int>(cx + (x - cx) * 100LL / scale), r.left, r.right - 1);
            const int sy = std::clamp(static_cast<int>(cy + (y - cy) * 100LL / scale), r.top, r.bottom - 1);
            p.data[static_cast<size_t>(y) * p.stride + x] = src[static_cast<size_t>(sy) * p.stride + sx];
        }
}

// A null pointer or a size of zero or less gives 0, so callers may pass an absent buffer.
unsigned long long checksum(const uint8_t* data, long long size) {
    unsigned long long sum = 0;
    for (long long i = 0; data != nullptr && i < size; ++i) sum += data[i];
    return sum;
}

}  // namespace standin_fb
