// The scene rule shared by the face stand-ins (see standin_face.h).
#include <pthread.h>

#include <cstdio>

#include "standin_face.h"

namespace standin_face {

namespace {

// Occluder pixels join a region as marker pixels do, so a covered patch neither splits a face nor
// shrinks its box.
bool facePixel(uint8_t v) { return v == kMarkerLuma || v == kOccluderLuma; }

}  // namespace

// Scans row by row and flood-fills each new region with an explicit stack, which keeps large
// regions from exhausting the call stack. A null or empty plane gives no faces.
std::vector<Box> findFaces(const LumaPlane& plane, int minSize) {
    std::vector<Box> faces;
    if (plane.data == nullptr || plane.width <= 0 || plane.height <= 0) return faces;
    const int w = plane.width;
    const int h = plane.height;
    std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
    std::vector<int> stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t start = static_cast<size_t>(y) * w + x;
            if (seen[start] || !facePixel(plane.at(x, y))) continue;
            // Right and bottom are exclusive: a lone pixel at (5, 7) has the box 5, 7, 6, 8.
            Box box{x, y, x + 1, y + 1};
            bool marker = false;
            seen[start] = 1;
            stack.assign(1, static_cast<int>(start));
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                const int px = i % w;
                const int py = i / w;
                marker = marker || plane.at(px, py) == kMarkerLuma;
                if (px < box.left) box.left = px;
                if (py < box.top) box.top = py;
                if (px + 1 > box.right) box.right = px + 1;
                if (py + 1 > box.bottom) box.bottom = py + 1;
                const int nx[4] = {px - 1, px + 1, px, px};
                const int ny[4] = {py, py, py - 1, py + 1};
                for (int k = 0; k < 4; ++k) {
                    // The bounds test must precede the index: for px = 0 the left neighbour's
                    // index would land on the end of the previous row.
                    if (!plane.inside(nx[k], ny[k])) continue;
                    const size_t j = static_cast<size_t>(ny[k]) * w + nx[k];
                    if (seen[j] || !facePixel(plane.at(nx[k], ny[k]))) continue;
                    // Marked when pushed, not when popped, so that no pixel enters the stack twice
                    // through different neighbours.
                    seen[j] = 1;
                    stack.push_back(static_cast<int>(j));
                }
            }
            // Rejected only after the whole region is filled; its pixels stay marked and do not
            // start another fill. A region of occluder pixels alone ends here.
            if (!marker) continue;
            if (box.right - box.left < minSize || box.bottom - box.top < minSize) continue;
            faces.push_back(box);
        }
    }
    return faces;
}

// Multiplying before dividing keeps the grid even: for left 100 and width 180, point 18 has column
// 18 % 17 + 1 = 2 and x = 100 + 2 * 180 / 18 = 120.
void sdkLandmark(const Box& f, int k, int code, float* x, float* y) {
    const int w = f.right - f.left;
    const int h = f.bottom - f.top;
    int px = f.left + (k % 17 + 1) * w / 18;
    int py = f.top + (k / 17 + 1) * h / 18;
    // Point 18 tells the orientation codes apart: with code 1, bottom 300 and height 100 it moves
    // to y = 310. Codes outside the four cases leave it on the grid.
    if (k == 18) {
        const int cx = (f.left + f.right) / 2;
        const int cy = (f.top + f.bottom) / 2;
        switch (code) {
            case 1: px = cx; py = f.bottom + h / 10; break;
            case 2: px = f.right + w / 10; py = cy; break;
            case 4: px = cx; py = f.top - h / 10; break;
            case 8: px = f.left - w / 10; py = cy; break;
            default: break;
        }
    }
    *x = static_cast<float>(px);
    *y = static_cast<float>(py);
}

// Columns run from 1 to 11 and, up to k = 105, rows from 1 to 10 twelfths, so the points stay
// inside the box.
void attrPoint(const Box& f, int k, float* x, float* y) {
    const int w = f.right - f.left;
    const int h = f.bottom - f.top;
    *x = static_cast<float>(f.left + (k % 11 + 1) * w / 12);
    *y = static_cast<float>(f.top + (k / 11 + 1) * h / 12);
}

// A point outside the plane, or a plane without data, counts as visible; only an occluder pixel
// actually read gives 0.
uint8_t visibility(const LumaPlane& plane, float x, float y) {
    const int px = static_cast<int>(x);
    const int py = static_cast<int>(y);
    if (plane.data == nullptr || !plane.inside(px, py)) return 1;
    return plane.at(px, py) == kOccluderLuma ? 0 : 1;
}

// Returns buf so that the call can stand directly among journal arguments. A failed lookup leaves
// an empty string, and a length of 0 leaves buf untouched.
const char* threadName(char* buf, size_t len) {
    if (len == 0) return buf;
    buf[0] = '\0';
    if (pthread_getname_np(pthread_self(), buf, len) != 0) buf[0] = '\0';
    return buf;
}

}  // namespace standin_face
