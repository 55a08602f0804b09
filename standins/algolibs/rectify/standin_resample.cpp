/*
 * Walks the output frame sample by sample, asks the position function where each one comes from,
 * and writes the bilinear reading of the input at that spot. Luma goes first at full size, then
 * the chroma pairs at half size, both through the same read and store helpers. A plane shared by
 * input and output is copied beforehand, since rows already written would otherwise be read again
 * as source.
 */
#include "standin_resample.h"

#include <cstring>
#include <vector>

namespace standin_rectify {

namespace {

// One channel of a plane (samples `step` apart in a row).
double sample(const uint8_t* plane, int stride, int width, int height, int step, int offset, bool wide, double x,
              double y) {
    auto at = [&](int xx, int yy) -> double {
        const uint8_t* row = plane + static_cast<size_t>(yy) * stride;
        const size_t i = static_cast<size_t>(xx) * step + offset;
        if (!wide) return row[i];
        uint16_t v;
        std::memcpy(&v, row + 2 * i, 2);
        return v;
    };
    return bilinear(at, width, height, x, y);
}

void store(uint8_t* row, size_t i, bool wide, double v) {
    const double max = wide ? 65535.0 : 255.0;
    v = v < 0 ? 0 : (v > max ? max : v);
    // The clamp keeps the sum in range for the cast, and adding 0.5 rounds to nearest: 99.5 stores
    // 100.
    const auto q = static_cast<uint16_t>(v + 0.5);
    if (wide)
        std::memcpy(row + 2 * i, &q, 2);
    else
        row[i] = static_cast<uint8_t>(q);
}

}  // namespace

bool resample(const Frame& in, const Frame& out, const Source& source) {
    const int w = in.width, h = in.height;
    if (w < 2 || h < 2 || out.width != w || out.height != h || in.wide != out.wide) return false;
    for (int p = 0; p < 2; ++p)
        if (in.planes[p] == nullptr || out.planes[p] == nullptr) return false;
    const int bytes = in.wide ? 2 : 1;
    // In place: read from a copy.
    std::vector<uint8_t> copy[2];
    const uint8_t* src[2] = {in.planes[0], in.planes[1]};
    const int rows[2] = {h, h / 2};
    for (int p = 0; p < 2; ++p) {
        if (in.planes[p] != out.planes[p]) continue;
        // The copy ends at the last pixel of the last row, so that row needs no padding behind it.
        copy[p].assign(src[p], src[p] + static_cast<size_t>(in.strides[p]) * (rows[p] - 1) + static_cast<size_t>(w) * bytes);
        src[p] = copy[p].data();
    }
    for (int y = 0; y < h; ++y) {
        uint8_t* row = out.planes[0] + static_cast<size_t>(y) * out.strides[0];
        for (int x = 0; x < w; ++x) {
            double sx, sy;
            source(x, y, &sx, &sy);
            store(row, x, in.wide, sample(src[0], in.strides[0], w, h, 1, 0, in.wide, sx, sy));
        }
    }
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* row = out.planes[1] + static_cast<size_t>(y) * out.strides[1];
        for (int x = 0; x < w / 2; ++x) {
            double sx, sy;
            // Chroma column x covers luma columns 2x and 2x + 1, centred on 2x + 0.5. The way back
            // is (sx - 0.5) / 2, so an identity source takes column 3 to 6.5 and back to 3.
            source(2 * x + 0.5, 2 * y + 0.5, &sx, &sy);
            for (int c = 0; c < 2; ++c)
                store(row, 2 * x + c, in.wide,
                      sample(src[1], in.strides[1], w / 2, h / 2, 2, c, in.wide, (sx - 0.5) / 2, (sy - 0.5) / 2));
        }
    }
    return true;
}

}  // namespace standin_rectify
