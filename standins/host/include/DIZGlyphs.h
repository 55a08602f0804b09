// The host's glyph table of the debug overlays: 8 x 16 glyphs (16 bytes each, one a row from
// the top, bit 0 the leftmost column) for the codes 32 to 126.
#pragma once

namespace android {

constexpr int kAscNormalGlyphs = 95;
extern const unsigned char gAscNormal[kAscNormalGlyphs * 16];

}  // namespace android
