// What the night captures' simulator tests share: the platform face block as metadata values and
// the statistics of a 16-bit raw file.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace simtest {

// The values of a platform face block (12072 bytes) holding one face [left, top, width, height]
// found on a 1000 x 750 frame.
inline std::string faceBlockValues(uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
    std::vector<uint8_t> b(12072, 0);
    const uint32_t count = 1, rect[4] = {left, top, width, height};
    const int32_t space[2] = {1000, 750};
    std::memcpy(&b[8], &count, 4);
    std::memcpy(&b[11468], rect, sizeof(rect));
    std::memcpy(&b[11740], space, sizeof(space));
    std::string out;
    for (uint8_t v : b) out += (out.empty() ? "" : ",") + std::to_string(v);
    return out;
}

// Mean and deviation of the little-endian 16-bit samples of a file's bytes.
inline void rawStats(const std::string& bytes, double* mean, double* sigma) {
    const size_t n = bytes.size() / 2;
    double sum = 0, squares = 0;
    for (size_t i = 0; i < n; ++i) {
        const double v = static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8;
        sum += v;
        squares += v * v;
    }
    *mean = sum / static_cast<double>(n);
    *sigma = std::sqrt(squares / static_cast<double>(n) - *mean * *mean);
}

}  // namespace simtest
