// Colour-card painters: discs, a bar with round caps, a 6 x 3 block mosaic; 8-bit and P010.
#include <algorithm>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "VimoColorMarkSelector.h"
#include "WaterMarkCommon.h"
#include "WaterMarkUtils.h"

namespace android {

namespace {

// Colour index of each block cell, rows top to bottom.
// Card geometry beyond any canvas is limited to this, so coordinates and squared distances stay
// far inside 64 bits; such a card lies off the canvas either way.
constexpr uint32_t kMaxCardExtent = 1u << 24;

constexpr int kBlockLayout[3][6] = {{1, 1, 1, 3, 3, 4}, {1, 0, 1, 2, 2, 4}, {0, 0, 2, 2, 4, 4}};

// A canvas the painters write into, clipped to its image area.
class Canvas {
public:
    explicit Canvas(DizBufferPlanes& p)
        : p_(p), p010_(wmIsP010(p.format)), w_(p.width), h_(p.height), luma_(static_cast<uint8_t*>(p.planes[0].data)),
          chroma_(static_cast<uint8_t*>(p.planes[1].data)), stride_(p.planes[0].rowStride), cstride_(p.planes[1].rowStride) {}

    bool usable() const { return luma_ != nullptr && chroma_ != nullptr && w_ > 0 && h_ > 0; }
    bool inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    int64_t width() const { return w_; }
    int64_t height() const { return h_; }

    void paint(int64_t x, int64_t y, const int* yuv) {
        if (!inside(x, y)) return;
        if (p010_) {
            store(luma_, x + (y * (stride_ & ~1)) / 2, yuv[0]);
            const int64_t o = x + ((y / 2) * (cstride_ & ~1)) / 2;
            store(chroma_, o, o % 2 == 0 ? yuv[1] : yuv[2]);
        } else {
            luma_[y * stride_ + x] = static_cast<uint8_t>(yuv[0]);
            const int64_t o = (y / 2) * cstride_ + x;
            chroma_[o] = static_cast<uint8_t>(choseUVbyFormat(p_.format, yuv[1], yuv[2], o % 2 == 0));
        }
    }
    // Luma = sum of the 8 neighbours >> 3; neighbours outside the canvas count as absent.
    void smooth(int64_t x, int64_t y) {
        if (!inside(x, y)) return;
        int sum = 0;
        for (int64_t dy = -1; dy <= 1; ++dy)
            for (int64_t dx = -1; dx <= 1; ++dx)
                if ((dx != 0 || dy != 0) && inside(x + dx, y + dy)) sum += lumaAt(x + dx, y + dy);
        setLuma(x, y, sum >> 3);
    }

private:
    int lumaAt(int64_t x, int64_t y) const {
        if (!p010_) return luma_[y * stride_ + x];
        uint16_t v;
        std::memcpy(&v, luma_ + 2 * (x + (y * (stride_ & ~1)) / 2), 2);
        return v;
    }
    void setLuma(int64_t x, int64_t y, int v) {
        if (p010_)
            store(luma_, x + (y * (stride_ & ~1)) / 2, v);
        else
            luma_[y * stride_ + x] = static_cast<uint8_t>(v);
    }
    static void store(uint8_t* base, int64_t sample, int v) {
        const uint16_t x = static_cast<uint16_t>(v);
        std::memcpy(base + 2 * sample, &x, 2);
    }

    DizBufferPlanes& p_;
    bool p010_;
    int64_t w_, h_;
    uint8_t* luma_;
    uint8_t* chroma_;
    int64_t stride_, cstride_;
};

// Visits the pixels of columns [x0, x1] and rows [y0, y1] that lie on the canvas.
template <class F>
void forClipped(const Canvas& c, int64_t x0, int64_t x1, int64_t y0, int64_t y1, F f) {
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, c.width() - 1);
    y1 = std::min<int64_t>(y1, c.height() - 1);
    for (int64_t y = y0; y <= y1; ++y)
        for (int64_t x = x0; x <= x1; ++x) f(x, y);
}

int64_t sq(int64_t v) { return v * v; }

// Bottom row of the card (canvas height - y, after the record is updated).
int64_t bottomRow(const watermarkColorCardParam_t& card) { return static_cast<int64_t>(static_cast<int32_t>(card.y)); }

void circles(DizBufferPlanes& planes, watermarkColorCardParam_t& card, int (*yuv)[4], bool inclusiveRing) {
    Canvas c(planes);
    if (!c.usable()) return;
    const int64_t r = card.radius, a = card.blurScope, g = card.distance, B = bottomRow(card);
    for (int i = 0; i < card.count; ++i) {
        const int64_t L = int64_t(card.x) + (g + 2 * r) * i, cx = L + r, cy = B - r;
        forClipped(c, L, L + 2 * r, B - 2 * r, B, [&](int64_t x, int64_t y) {
            if (sq(x - cx) + sq(y - cy) <= sq(r)) c.paint(x, y, yuv[i]);
        });
        forClipped(c, L - a, L + 2 * r + a, B - 2 * r - a, B + a, [&](int64_t x, int64_t y) {
            const int64_t d = sq(x - cx) + sq(y - cy);
            if (d >= sq(r) && (inclusiveRing ? d <= sq(r + a) : d < sq(r + a))) c.smooth(x, y);
        });
    }
}

void bar(DizBufferPlanes& planes, watermarkColorCardParam_t& card, int (*yuv)[4]) {
    Canvas c(planes);
    if (!c.usable()) return;
    const int64_t r = card.radius, a = card.blurScope, B = bottomRow(card), cy = B - r;
    const int last = card.count - 1;
    for (int i = 0; i < card.count; ++i) {
        const int64_t L = int64_t(card.x) + 2 * r * i, cx = L + r;
        auto inCap = [&](int64_t x) { return (i == 0 && x <= cx) || (i == last && x >= cx); };
        forClipped(c, L, L + 2 * r, B - 2 * r, B, [&](int64_t x, int64_t y) {
            if (!inCap(x) || sq(x - cx) + sq(y - cy) <= sq(r)) c.paint(x, y, yuv[i]);
        });
        if (i != 0 && i != last) continue;
        forClipped(c, L - a, L + 2 * r + a, B - 2 * r - a, B + a, [&](int64_t x, int64_t y) {
            const int64_t d = sq(x - cx) + sq(y - cy);
            if (inCap(x) && d >= sq(r) && d <= sq(r + a)) c.smooth(x, y);
        });
    }
}

void blocks(DizBufferPlanes& planes, watermarkColorCardParam_t& card, int (*yuv)[4]) {
    Canvas c(planes);
    const int64_t s = card.radius, B = bottomRow(card), x0 = card.x;
    if (!c.usable() || s == 0) return;
    forClipped(c, x0, x0 + 6 * s - 1, B - 3 * s + 1, B, [&](int64_t x, int64_t y) {
        const int64_t kb = (B - y) / s, kc = (x - x0) / s;
        c.paint(x, y, yuv[kBlockLayout[2 - kb][kc]]);
    });
}

int draw(DizBufferPlanes& canvas, watermarkColorCardParam_t& card, float (*colors)[4], bool p010) {
    const char* name = p010 ? "drawP010Colorcard" : "drawColorcard";
    DIZ_LOGI(ALGO_WATERMARK, "%s  start", name);
    // The count (at most the eight colours of the table) and the sizes below are limited in the
    // record itself, so the colour text written after the card sees what was drawn.
    card.count = std::min(std::max(card.count, 0), kMaxCardColors);
    if (card.count >= 1) sortByLightness(colors, card.count);
    // Every entry is converted: those past count are black.
    float table[kMaxCardColors][4] = {};
    std::memcpy(table, colors, sizeof(float) * 4 * size_t(card.count));
    int yuv[kMaxCardColors][4] = {};
    if (p010)
        rgbColor2P010yuv(table, yuv, kMaxCardColors);
    else
        rgbColor2yuv(table, yuv, kMaxCardColors);
    card.x = (std::min(card.x, kMaxCardExtent) + 1) & ~1u;
    card.distance = (std::min(card.distance, kMaxCardExtent) + 1) & ~1u;
    card.radius = std::min(card.radius, kMaxCardExtent);
    card.blurScope = std::min(card.blurScope, kMaxCardExtent);
    card.y = std::min(card.y, kMaxCardExtent);
    // The bottom row, kept signed so that a distance above the canvas height leaves the card off it.
    const int64_t bottom = int64_t(canvas.height) - int64_t(card.y);
    card.y = static_cast<uint32_t>(static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(bottom, INT32_MAX), INT32_MIN)));
    if (card.type == 2)
        p010 ? drawP010StyleColorcard(canvas, card, yuv) : drawStyleColorcard(canvas, card, yuv);
    else if (card.type == 1)
        p010 ? drawP010BlockColorcard(canvas, card, yuv) : drawBlockColorcard(canvas, card, yuv);
    else
        p010 ? drawP010CircleColorcard(canvas, card, yuv) : drawCircleColorcard(canvas, card, yuv);
    DIZ_LOGI(ALGO_WATERMARK, "%s  end", name);
    return 0;
}

}  // namespace

int drawColorcard(DizBufferPlanes& canvas, watermarkColorCardParam_t& card, float (*colors)[4]) {
    return draw(canvas, card, colors, false);
}

int drawP010Colorcard(DizBufferPlanes& canvas, watermarkColorCardParam_t& card, float (*colors)[4]) {
    return draw(canvas, card, colors, true);
}

void drawCircleColorcard(DizBufferPlanes& canvas, watermarkColorCardParam_t& card, int (*yuv)[4]) {
    circles(canvas, card, yuv, false);
}
void drawStyleColorcard(DizBufferPlanes& canvas, watermarkColorCardParam_t& card, int (*yuv)[4]) { bar(canvas, card, yuv); }
void drawBlockColorcard(DizBufferPlanes& canvas, watermarkColorCardParam_t& card, int (*yuv)[4]) {
    blocks(canvas, card, yuv);
}
void drawP010CircleColorcard(DizBufferPlanes& canvas, watermarkColorCardParam_t& card, int (*yuv)[4]) {
    circles(canvas, card, yuv, true);
}
void drawP010StyleColorcard(DizBufferPlanes& canvas, watermarkColorCardParam_t& card, int (*yuv)[4]) {
    bar(canvas, card, yuv);
}
void drawP010BlockColorcard(DizBufferPlanes& canvas, watermarkColorCardParam_t& card, int (*yuv)[4]) {
    blocks(canvas, card, yuv);
}

}  // namespace android
