// The 8 x 16 bitmap font of the face debug texts: the 95 printable characters 32..126, 16 bytes
// each, one byte per row (top row first, bit 0 the leftmost pixel), and its mirrored copy (every
// row byte bit-reversed) for text that reads correctly after a horizontal flip.
#pragma once

#include <cstdint>

namespace faceinfo {

constexpr int kFontFirst = 32;
constexpr int kFontLast = 126;
constexpr int kFontGlyphBytes = 16;

// The glyph of a byte; bytes outside 32..126 get the blank glyph (space).
const uint8_t* fontGlyph(unsigned char c);
const uint8_t* mirroredFontGlyph(unsigned char c);

}  // namespace faceinfo
