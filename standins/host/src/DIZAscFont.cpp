// The stand-in host's glyphs: a checkable code font rather than letter shapes. The blank (32)
// is empty; every other glyph is a one-pixel frame (rows 1 and 14, columns 0 and 7) whose rows
// 3..9 carry the code's bits 0..6 as a bar in columns 2..5 (bit set) or nothing (bit clear), so
// a drawn cell can be read back as its code.
#include "DIZAscFont.h"

namespace android {

namespace {

constexpr std::array<unsigned char, kAscNormalSize> buildTable() {
    std::array<unsigned char, kAscNormalSize> t{};
    for (int c = kAscNormalFirst + 1; c <= kAscNormalLast; ++c) {
        const size_t at = static_cast<size_t>(c - kAscNormalFirst) * kAscNormalGlyphBytes;
        t[at + 1] = 0xFF;
        t[at + 14] = 0xFF;
        for (size_t r = 2; r < 14; ++r) t[at + r] = 0x81;
        for (int bit = 0; bit < 7; ++bit) {
            if ((c >> bit) & 1) t[at + 3 + static_cast<size_t>(bit)] |= 0x3C;
        }
    }
    return t;
}

}  // namespace

const std::array<unsigned char, kAscNormalSize> gAscNormal = buildTable();

}  // namespace android
