// Resampling shared by the stand-in rectify libraries: bilinear reads of a 4:2:0 semi-planar
// frame (8- or 16-bit samples) through a position function, in place or into another frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace standin_rectify {

// Bilinear interpolation of at(x, y) over a width x height grid, edges clamped.
template <typename At>
double bilinear(At at, int width, int height, double x, double y) {
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x > width - 1) x = width - 1;
    if (y > height - 1) y = height - 1;
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = x0 + 1 < width ? x0 + 1 : x0, y1 = y0 + 1 < height ? y0 + 1 : y0;
    const double fx = x - x0, fy = y - y0;
    return (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) + (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
}

// A frame: luma plane and interleaved chroma plane with their row strides.
struct Frame {
    int width = 0, height = 0;
    bool wide = false;  // 16-bit samples
    uint8_t* planes[2] = {};
    int strides[2] = {};
};

// Output luma position (x, y) -> the input luma position whose value it takes.
using Source = std::function<void(double x, double y, double* sx, double* sy)>;

// out(x, y) = in(source(x, y)) for luma, and for chroma at each 2x2 block's centre. in and out
// may be the same frame. False for a frame without planes or a size below 2 x 2.
bool resample(const Frame& in, const Frame& out, const Source& source);

}  // namespace standin_rectify
