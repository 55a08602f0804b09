// The host's 8 x 16 text font for debug overlays: the printable codes 32..126, 16 bytes per
// glyph; the glyph of code c starts at byte (c - 32) * 16. Byte r is pixel row r from the top,
// bit k of it (bit 0 first) pixel column k from the left.
#pragma once

#include <array>
#include <cstddef>

namespace android {

constexpr int kAscNormalFirst = 32;
constexpr int kAscNormalLast = 126;
constexpr int kAscNormalGlyphBytes = 16;
constexpr size_t kAscNormalSize =
    static_cast<size_t>(kAscNormalLast - kAscNormalFirst + 1) * static_cast<size_t>(kAscNormalGlyphBytes);

extern const std::array<unsigned char, kAscNormalSize> gAscNormal;

}  // namespace android
