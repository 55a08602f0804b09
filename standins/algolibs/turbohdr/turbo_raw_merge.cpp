// The stand-in Turbo RAW merge.
#include "turbo_raw_merge.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace trstandin {

namespace {

// Merges raw frames of different exposures into one picture by a weighted mean of linear light,
// then writes it as P010 or as raw samples. keepFrame copies a frame out of the caller's buffers,
// Merger::add accumulates weighted light per pixel, and Merger::write divides the sums and renders
// them. The first frame added fixes the size and supplies the Bayer order, white balance and
// output levels. write leaves the sums unchanged, so it can be repeated or followed by further
// frames.
constexpr float kMinWeight = 1e-4f;

float black(const MetaInfo& m, int k) { return m.i32BlackLevel[k] / 16.0f; }
// Black levels are stored at 16 times the sample scale and bright levels at 4 times, so 1024 means
// 64 and 4092 means 1023. Keeping white at least 1 above black stops linear from dividing by zero.
float white(const MetaInfo& m, int k) { return std::max(static_cast<float>(m.i32BrightLevel[k] / 4), black(m, k) + 1.0f); }

// Bayer position of pixel (x, y).
int cell(int x, int y) { return (y & 1) * 2 + (x & 1); }

float linear(const MetaInfo& m, int k, uint16_t v) {
    const float l = (v - black(m, k)) / (white(m, k) - black(m, k));
    return std::min(1.0f, std::max(0.0f, l));
}

// Mid-tones count most: 0.5 weighs 1, 0.25 weighs 0.5, and both ends fall to kMinWeight. That
// floor keeps the weight sum above zero, so write can divide even where every frame is clipped.
float weightOf(float l) { return std::max(kMinWeight, 2.0f * std::min(l, 1.0f - l)); }

// Six ev units double the exposure: 6 gives 2 and -12 gives 0.25. A result that overflows or
// vanishes is replaced by 1.
float gain(float ev) {
    const float g = std::exp2(ev / 6.0f);
    return std::isfinite(g) && g > 0.0f ? g : 1.0f;
}

uint16_t clampTo(float v, float hi) { return static_cast<uint16_t>(std::lround(std::min(hi, std::max(0.0f, v)))); }

// The pitch is in bytes, so the row offset is added before the cast to 16-bit samples.
uint16_t* row16(const ImgDesc& d, int plane, int y) {
    return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(d.planes[plane]) + static_cast<size_t>(y) * d.pitch[plane]);
}

bool fits(const ImgDesc& d, int planes, int bytesPerRow) {
    if (d.width <= 0 || d.height <= 0) return false;
    for (int p = 0; p < planes; ++p)
        if (d.planes[p] == nullptr || d.pitch[p] < bytesPerRow) return false;
    return true;
}

// Both axes are normalised by the curve's last point. With points (0, 0), (50, 80) and (100, 100),
// v = 0.25 becomes x = 25, halfway to 80, so the result is 40 / 100 = 0.4. Without a usable curve
// v comes back unchanged.
float gammaOf(const ColourParam* c, float v) {
    if (c == nullptr || c->gammaCount < 2 || c->pGammaX == nullptr || c->pGammaY == nullptr) return v;
    const int n = std::min(c->gammaCount, 257);
    const float xMax = c->pGammaX[n - 1], yMax = c->pGammaY[n - 1];
    if (!(xMax > 0.0f) || !(yMax > 0.0f)) return v;
    const float x = v * xMax;
    for (int i = 1; i < n; ++i) {
        if (x <= c->pGammaX[i] || i == n - 1) {
            const float x0 = c->pGammaX[i - 1], x1 = c->pGammaX[i];
            // Two points with the same x would divide by zero; t = 1 takes the later one.
            const float t = x1 > x0 ? std::min(1.0f, std::max(0.0f, (x - x0) / (x1 - x0))) : 1.0f;
            return std::min(1.0f, std::max(0.0f, (c->pGammaY[i - 1] + t * (c->pGammaY[i] - c->pGammaY[i - 1])) / yMax));
        }
    }
    return v;
}

}  // namespace

// Fills pos with the 2x2 cell numbers of red, the two greens and blue, in the order write reads
// them. Order 1, for example, has red in cell 1, the top right. Unlisted types use order 3.
void bayerPositions(int32_t rawType, int pos[4]) {
    static const int kOrders[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 3, 0, 1}, {3, 2, 1, 0}};
    int order = 3;
    switch (rawType) {
        case 3337: case 3345: case 4373: case 4389: order = 0; break;
        case 3338: case 3346: case 4374: case 4390: order = 1; break;
        case 3339: case 3347: case 4375: case 4391: order = 2; break;
        default: break;
    }
    std::memcpy(pos, kOrders[order], sizeof(kOrders[order]));
}

// Copies row by row without padding, so the frame no longer depends on the caller's buffer. A
// false result leaves out untouched, and a non-finite ev is kept as 0, which means gain 1.
bool keepFrame(const MetaInfo& meta, const ImgInputInfo& input, Frame& out) {
    const ImgDesc& d = input.images[0];
    if (!fits(d, 1, 2 * d.width)) return false;
    out.meta = meta;
    out.index = input.index;
    out.width = d.width;
    out.height = d.height;
    out.ev = std::isfinite(input.ev) ? input.ev : 0.0f;
    out.samples.resize(static_cast<size_t>(d.width) * d.height);
    for (int y = 0; y < d.height; ++y)
        std::memcpy(&out.samples[static_cast<size_t>(y) * d.width], row16(d, 0, y), static_cast<size_t>(d.width) * 2);
    return true;
}

bool Merger::add(const Frame& f) {
    if (mFrames == 0) {
        mWidth = f.width;
        mHeight = f.height;
        mFirst = f.meta;
        const size_t n = static_cast<size_t>(mWidth) * mHeight;
        mSum.assign(n, 0.0f);
        mWeight.assign(n, 0.0f);
        mShortWeight.assign(n, 0.0f);
    } else if (f.width != mWidth || f.height != mHeight) {
        // A frame of another size is refused before any sum changes.
        return false;
    }
    // The comparison is strict, so among equal exposures the earliest frame keeps its weights in
    // mShortWeight.
    const bool shortest = mFrames == 0 || f.ev < mShortestEv;
    if (shortest) mShortestEv = f.ev;
    const float g = gain(f.ev);
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x) {
            const size_t i = static_cast<size_t>(y) * mWidth + x;
            const float l = linear(f.meta, cell(x, y), f.samples[i]);
            const float w = weightOf(l);
            // Dividing by the gain brings frames to a common exposure: 0.8 at ev 6 counts as 0.4,
            // the same as 0.4 at ev 0.
            mSum[i] += w * l / g;
            mWeight[i] += w;
            if (shortest) mShortWeight[i] = w;
        }
    ++mFrames;
    return true;
}

bool Merger::write(const ColourParam* colour, const ImgInputInfo& output) const {
    const ImgDesc& out = output.images[0];
    if (mFrames == 0 || out.width != mWidth || out.height != mHeight) return false;
    const bool p010 = out.format == kFormatP010;
    if (!fits(out, p010 ? 2 : 1, 2 * mWidth)) return false;
    std::vector<float> rad(mSum.size());
    // Starting at 1 means the picture is only ever scaled down. A value of 0.9 at ev -6 becomes
    // 1.8 and pulls everything down by that factor, while a dark picture is not brightened.
    float top = 1.0f;
    for (size_t i = 0; i < rad.size(); ++i) {
        rad[i] = mSum[i] / mWeight[i];
        top = std::max(top, rad[i]);
    }
    for (float& r : rad) r /= top;
    // Luma of every pixel, for the spotlight image.
    std::vector<uint16_t> luma(rad.size());
    int pos[4];
    bayerPositions(mFirst.i32RawType, pos);
    const float* m = colour != nullptr ? colour->pCcm : nullptr;
    for (int y = 0; y < mHeight; y += 2)
        for (int x = 0; x < mWidth; x += 2) {
            float v[4];
            for (int k = 0; k < 4; ++k) {
                const int px = std::min(x + (k & 1), mWidth - 1), py = std::min(y + k / 2, mHeight - 1);
                const float wb = mFirst.fWBGain[k] > 0.0f && std::isfinite(mFirst.fWBGain[k]) ? mFirst.fWBGain[k] : 1.0f;
                v[k] = rad[static_cast<size_t>(py) * mWidth + px] * wb;
            }
            float rgb[3] = {v[pos[0]], (v[pos[1]] + v[pos[2]]) / 2.0f, v[pos[3]]};
            if (m != nullptr) {
                const float in[3] = {rgb[0], rgb[1], rgb[2]};
                for (int c = 0; c < 3; ++c) rgb[c] = m[3 * c] * in[0] + m[3 * c + 1] * in[1] + m[3 * c + 2] * in[2];
            }
            for (float& c : rgb) c = gammaOf(colour, std::min(1.0f, std::max(0.0f, c)));
            const float yv = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
            const uint16_t y10 = clampTo(yv * 1023.0f, 1023.0f);
            for (int k = 0; k < 4; ++k) {
                const int px = x + (k & 1), py = y + k / 2;
                if (px >= mWidth || py >= mHeight) continue;
                // P010 keeps its 10 bits at the top of the word, so 1023 is stored as 65472. The
                // pixels of a 2x2 block share one luma value.
                luma[static_cast<size_t>(py) * mWidth + px] = static_cast<uint16_t>(y10 << 6);
                if (p010) row16(out, 0, py)[px] = static_cast<uint16_t>(y10 << 6);
            }
            if (p010) {
                // x is even here, so the offset lands on the first sample of a chroma pair. A grey
                // block has no colour difference and gives 512.
                uint16_t* uv = row16(out, 1, y / 2) + x;
                uv[0] = static_cast<uint16_t>(clampTo(512.0f + (rgb[2] - yv) * 0.564f * 1023.0f, 1023.0f) << 6);
                if (x + 1 < mWidth)
                    uv[1] = static_cast<uint16_t>(clampTo(512.0f + (rgb[0] - yv) * 0.713f * 1023.0f, 1023.0f) << 6);
            }
        }
    if (!p010) {
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x) {
                const int k = cell(x, y);
                const float b = black(mFirst, k), w = white(mFirst, k);
                // Reverses linear with the first frame's levels: 0 returns to black and 1 to
                // white.
                row16(out, 0, y)[x] = clampTo(b + rad[static_cast<size_t>(y) * mWidth + x] * (w - b), w);
            }
    }
    // Side images, each where the record describes one.
    const int sides = std::min(output.imgNum, 3);
    // Image 0 is the main output. Image 1 receives the shortest exposure's weights and image 2 the
    // luma, both by nearest sample; one that does not fit is skipped without failing the call.
    for (int s = 1; s < sides; ++s) {
        const ImgDesc& d = output.images[s];
        if (!fits(d, 1, 2 * d.width)) continue;
        for (int y = 0; y < d.height; ++y) {
            const int sy = static_cast<int>(static_cast<int64_t>(y) * mHeight / d.height);
            for (int x = 0; x < d.width; ++x) {
                const size_t i = static_cast<size_t>(sy) * mWidth + static_cast<int64_t>(x) * mWidth / d.width;
                row16(d, 0, y)[x] = s == 1 ? clampTo(mShortWeight[i] * 65535.0f, 65535.0f) : luma[i];
            }
        }
    }
    return true;
}

}  // namespace trstandin
