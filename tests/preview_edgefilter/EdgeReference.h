// The plain Sobel of the edge overlay, straight from its formula: G(y, x) = (|Gx| + |Gy|) >> 3
// on the even rows 2 .. rows - 2 and the columns 2 .. cols - 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

template <typename T>
int32_t edgeRefGradient(const T* luma, size_t pitch, int y, int x) {
    auto p = [&](int r, int c) { return int32_t(luma[size_t(r) * pitch + size_t(c)]); };
    auto s = [&](int r) { return p(r, x - 1) + 2 * p(r, x) + p(r, x + 1); };
    auto v = [&](int c) { return p(y - 1, c) + 2 * p(y, c) + p(y + 1, c); };
    return (std::abs(v(x - 1) - v(x + 1)) + std::abs(s(y - 1) - s(y + 1))) >> 3;
}

// True at the samples the kernels compute.
inline bool edgeRefComputed(int y, int x, int rows, int cols) {
    return rows >= 4 && cols >= 4 && y >= 2 && y % 2 == 0 && y < rows - 1 && x >= 2 && x <= cols - 2;
}
