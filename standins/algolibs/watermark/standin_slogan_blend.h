// The stand-in watermark rule: a slogan (luma, chroma pairs V,U and alpha planes, 8-bit) is
// alpha-blended into an image with its top-left corner at (x, y), clipped to the image.
//   luma, per pixel:     out = (a * s + (255 - a) * d + 127) / 255
//   chroma, per 2x2 block of the image whose top-left pixel lies on the slogan: the same mix of
//                        the slogan's V and U at that pixel, with that pixel's alpha
//   P010 images:         s is the 8-bit value x 4 (10-bit samples in the low bits)
//   RGB images (3 bytes per pixel, gain maps): the luma mix into all three bytes
// Header only: the stand-in watermark library and the stand-in host's application fake share it.
#pragma once

#include <cstdint>
#include <cstring>

namespace standin_wm {

enum class MainKind { Nv21, Nv12, P010, Rgb };

struct Slogan {
    int width = 0;
    int height = 0;
    const uint8_t* luma = nullptr;    // width x height, stride lumaStride
    int lumaStride = 0;
    const uint8_t* chroma = nullptr;  // V,U pairs, height / 2 rows, stride chromaStride
    int chromaStride = 0;
    const uint8_t* alpha = nullptr;   // width x height, stride alphaStride
    int alphaStride = 0;
};

struct Main {
    MainKind kind = MainKind::Nv21;
    int width = 0;
    int height = 0;
    uint8_t* luma = nullptr;    // RGB: the pixels
    int lumaStride = 0;         // bytes
    uint8_t* chroma = nullptr;  // unused for RGB
    int chromaStride = 0;       // bytes
};

inline int mix(int s, int d, int a) { return (a * s + (255 - a) * d + 127) / 255; }

inline uint16_t load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void store16(uint8_t* p, int v) {
    const uint16_t x = static_cast<uint16_t>(v);
    std::memcpy(p, &x, 2);
}

// Blends one slogan; nothing outside the image is touched.
inline void blend(const Main& m, const Slogan& s, int x, int y) {
    if (s.width <= 0 || s.height <= 0 || s.luma == nullptr || s.alpha == nullptr || m.luma == nullptr) return;
    if (x >= m.width || y >= m.height) return;  // wholly outside
    const int x0 = x < 0 ? 0 : x;
    const int y0 = y < 0 ? 0 : y;
    const long long xEnd = static_cast<long long>(x) + s.width, yEnd = static_cast<long long>(y) + s.height;
    const int x1 = xEnd < m.width ? static_cast<int>(xEnd) : m.width;
    const int y1 = yEnd < m.height ? static_cast<int>(yEnd) : m.height;
    for (int r = y0; r < y1; ++r) {
        const uint8_t* sl = s.luma + static_cast<long>(r - y) * s.lumaStride;
        const uint8_t* sa = s.alpha + static_cast<long>(r - y) * s.alphaStride;
        uint8_t* row = m.luma + static_cast<long>(r) * m.lumaStride;
        for (int c = x0; c < x1; ++c) {
            const int a = sa[c - x];
            const int v = sl[c - x];
            switch (m.kind) {
                case MainKind::P010: store16(row + 2 * c, mix(v * 4, load16(row + 2 * c), a)); break;
                case MainKind::Rgb:
                    for (int k = 0; k < 3; ++k) row[3 * c + k] = static_cast<uint8_t>(mix(v, row[3 * c + k], a));
                    break;
                default: row[c] = static_cast<uint8_t>(mix(v, row[c], a)); break;
            }
        }
    }
    if (m.kind == MainKind::Rgb || m.chroma == nullptr || s.chroma == nullptr) return;
    for (int r = (y0 + 1) / 2 * 2; r < y1 && r / 2 < m.height / 2; r += 2) {
        const int sy = r - y;
        const uint8_t* sc = s.chroma + static_cast<long>(sy / 2) * s.chromaStride;
        const uint8_t* sa = s.alpha + static_cast<long>(sy) * s.alphaStride;
        uint8_t* row = m.chroma + static_cast<long>(r / 2) * m.chromaStride;
        for (int c = (x0 + 1) / 2 * 2; c < x1 && c / 2 < m.width / 2; c += 2) {
            const int sx = c - x;
            const int pair = sx / 2 * 2;
            if (pair + 1 >= s.width) continue;  // the lone byte of an odd-width slogan row
            const int a = sa[sx];
            const int sv = sc[pair];
            const int su = sc[pair + 1];
            switch (m.kind) {
                case MainKind::Nv21:
                    row[c] = static_cast<uint8_t>(mix(sv, row[c], a));
                    row[c + 1] = static_cast<uint8_t>(mix(su, row[c + 1], a));
                    break;
                case MainKind::Nv12:
                    row[c] = static_cast<uint8_t>(mix(su, row[c], a));
                    row[c + 1] = static_cast<uint8_t>(mix(sv, row[c + 1], a));
                    break;
                case MainKind::P010:
                    store16(row + 2 * c, mix(su * 4, load16(row + 2 * c), a));
                    store16(row + 2 * c + 2, mix(sv * 4, load16(row + 2 * c + 2), a));
                    break;
                case MainKind::Rgb: break;
            }
        }
    }
}

}  // namespace standin_wm
