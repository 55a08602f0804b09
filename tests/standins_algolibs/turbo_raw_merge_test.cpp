// The stand-in Turbo RAW merge: frame copies, the exposure merge, its RAW16 and P010 images
// and the side images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "turbo_raw_merge.h"

using namespace trstandin;

namespace {

// Feeds synthetic raw frames to the merger and compares its images with the same arithmetic done
// here in double precision. A scene function gives radiance per pixel, shot() turns it into a
// Frame at a chosen EV, Merger::add collects the frames, and Merger::write fills the buffers that
// Image owns and outputOf describes. At least one frame must be added before write, and all frames
// must share one size. Padding and unused areas hold 0xEEEE, so stray writes show up.
constexpr int kW = 8, kH = 6;

// Equal levels in all four channels and unit gains keep the colour ratios of the scene, so the
// expected values need no white balance step.
MetaInfo levels(int32_t rawType = 3337) {
    MetaInfo m{};
    m.i32RawType = rawType;
    for (int k = 0; k < 4; ++k) {
        m.i32BrightLevel[k] = 4095;
        m.i32BlackLevel[k] = 1024;
        m.fWBGain[k] = 1.0f;
    }
    return m;
}

// A frame of scene radiance r(x, y) taken at EV ev: 64 + clamp(r 2^(ev/6)) x 959, rounded.
Frame shot(float ev, float (*scene)(int, int), int32_t rawType = 3337) {
    Frame f;
    f.meta = levels(rawType);
    f.width = kW;
    f.height = kH;
    f.ev = ev;
    f.samples.resize(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Six EV units double the signal: at EV -6 a radiance of 1.5 becomes 0.75 and is
            // stored as 64 + 719 = 783, while at EV 0 it clips to 64 + 959 = 1023.
            const double l = std::min(1.0, scene(x, y) * std::exp2(ev / 6.0));
            f.samples[y * kW + x] = static_cast<uint16_t>(std::lround(64 + l * 959));
        }
    return f;
}

// Radiance from 0.1 to 2.4 along the row: the right part clips at EV 0.
float ramp(int x, int y) { return 0.1f + 0.3f * x + 0.01f * y; }
float grey(int, int) { return 0.5f; }

// Owns the sample memory that desc points into, so an Image must outlive each descriptor taken
// from it, and a copied Image would still describe the first one's memory. The constructor takes
// at most two planes.
struct Image {
    Image(int w, int h, int32_t format, int planes) : rows(h), pitch(2 * w + 6) {
        desc = ImgDesc{};
        desc.format = format;
        desc.width = w;
        desc.height = h;
        for (int p = 0; p < planes; ++p) {
            // Each row has w + 6 or more spare samples, which catches code that assumes the pitch
            // equals the width. A chroma plane also gets all h rows, though half of them would do.
            data[p].assign(static_cast<size_t>(pitch) * h, 0xEEEE);
            desc.planes[p] = data[p].data();
            // Descriptors carry the pitch in bytes, twice the count of 16-bit samples.
            desc.pitch[p] = pitch * 2;
        }
    }
    uint16_t at(int p, int x, int y) const { return data[p][static_cast<size_t>(y) * pitch + x]; }
    int rows, pitch;  // pitch in samples
    std::vector<uint16_t> data[2];
    ImgDesc desc;
};

ImgInputInfo outputOf(std::initializer_list<const Image*> images) {
    ImgInputInfo o{};
    int i = 0;
    // A null image becomes a zeroed descriptor but keeps its place, so later images stay at their
    // index and imgNum still counts it.
    for (const Image* im : images) o.images[i++] = im != nullptr ? im->desc : ImgDesc{};
    o.imgNum = i;
    return o;
}

TEST(TurboRawMerge, KeepsTheFrameRowsAcrossThePitch) {
    Image in(kW, kH, 3337, 1);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) in.data[0][y * in.pitch + x] = static_cast<uint16_t>(100 * y + x);
    ImgInputInfo rec{};
    rec.index = 3;
    rec.ev = -6.0f;
    rec.images[0] = in.desc;
    Frame f;
    ASSERT_TRUE(keepFrame(levels(), rec, f));
    // Assigning the same size reuses the storage, so in.desc still points to valid memory for the
    // checks below.
    in.data[0].assign(in.data[0].size(), 0);  // the copy outlives the caller's buffer
    EXPECT_EQ(f.index, 3);
    EXPECT_EQ(f.ev, -6.0f);
    ASSERT_EQ(f.samples.size(), size_t{kW * kH});
    // Row 5, column 7 was written as 100 x 5 + 7. Frame samples are packed at the width, without
    // the source's pitch of 22 samples.
    EXPECT_EQ(f.samples[5 * kW + 7], 507);
    // 14 bytes cannot hold a row of 8 samples, which needs 16.
    rec.images[0].pitch[0] = 2 * kW - 2;
    EXPECT_FALSE(keepFrame(levels(), rec, f));
    rec.images[0] = in.desc;
    rec.images[0].planes[0] = nullptr;
    EXPECT_FALSE(keepFrame(levels(), rec, f));
}

TEST(TurboRawMerge, MergedRawKeepsHighlightsTheReferenceClips) {
    Merger m;
    // Radiance reaches about 2.25 at the right edge, so only the EV -12 frame, at a quarter of the
    // signal, sees it unclipped (about 0.56).
    const float evs[] = {0, 0, -6, -12, 6};
    for (float ev : evs) ASSERT_TRUE(m.add(shot(ev, ramp)));
    Image out(kW, kH, 3337, 1);
    ASSERT_TRUE(m.write(nullptr, outputOf({&out})));
    // Reference merge in double precision.
    std::vector<double> rad(kW * kH);
    // Starting at 1 means that a scene which never exceeds white is not brightened.
    double top = 1.0;
    for (int i = 0; i < kW * kH; ++i) {
        double sum = 0, wsum = 0;
        for (float ev : evs) {
            const Frame f = shot(ev, ramp);
            const double l = std::min(1.0, std::max(0.0, (f.samples[i] - 64.0) / 959.0));
            // The weight peaks at 1 for mid-grey and falls towards black and white. The floor of
            // 1e-4 keeps the weight sum above zero where every frame is clipped.
            const double w = std::max(1e-4, 2 * std::min(l, 1 - l));
            sum += w * l / std::exp2(ev / 6.0);
            wsum += w;
        }
        rad[i] = sum / wsum;
        top = std::max(top, rad[i]);
    }
    const Frame ev0 = shot(0, ramp);
    int clippedIn = 0, clippedOut = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int i = y * kW + x;
            // The brightest radiance lands on 1023 and the rest scales with it: with a top of
            // 2.25, radiance 1 gives 64 + 959 / 2.25, about 490.
            EXPECT_NEAR(out.at(0, x, y), 64 + rad[i] / top * 959, 1.0) << x << "," << y;
            clippedIn += ev0.samples[i] >= 1023;
            clippedOut += out.at(0, x, y) >= 1023;
            // The scene's own ratios come back where any frame saw them unclipped.
            EXPECT_NEAR((out.at(0, x, y) - 64) / 959.0 * top, ramp(x, y), 0.01) << x << "," << y;
        }
    EXPECT_GT(clippedIn, 10);
    // Only the brightest pixel may reach white, since it defines the scale.
    EXPECT_LE(clippedOut, 1);
    // A frame whose size differs from the first is refused. So are an output smaller than the
    // frames and a write with no frame added.
    EXPECT_FALSE(m.add(Frame{levels(), 0, kW + 2, kH, 0.0f, std::vector<uint16_t>((kW + 2) * kH)}));
    Image small(kW - 2, kH, 3337, 1);
    EXPECT_FALSE(m.write(nullptr, outputOf({&small})));
    EXPECT_FALSE(Merger().write(nullptr, outputOf({&out})));
}

TEST(TurboRawMerge, BayerOrdersFollowTheRawCode) {
    struct Case {
        int32_t code;
        int pos[4];
    };
    // The last code, 1234, gives the same order as 3340.
    const Case cases[] = {{3337, {0, 1, 2, 3}}, {4390, {1, 0, 3, 2}}, {3347, {2, 3, 0, 1}},
                          {3340, {3, 2, 1, 0}}, {1234, {3, 2, 1, 0}}};
    for (const Case& c : cases) {
        int pos[4];
        bayerPositions(c.code, pos);
        EXPECT_EQ(std::vector<int>(pos, pos + 4), std::vector<int>(c.pos, c.pos + 4)) << c.code;
    }
}

TEST(TurboRawMerge, P010CellsCarryGainsMatrixAndGamma) {
    // A red-heavy cell pattern: R at 0.8 of white, greens 0.4, blue 0.2 (RGGB).
    auto cells = [](int x, int y) { return (x & 1) == 0 && (y & 1) == 0 ? 0.8f : ((x & 1) && (y & 1) ? 0.2f : 0.4f); };
    float swapRB[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float gx[3] = {0, 512, 1024}, gy[3] = {0, 768, 1024};  // lifts the middle: 0.5 -> 0.75
    struct Case {
        const char* name;
        ColourParam colour;
        bool redder;  // V above U
    };
    const Case cases[] = {{"plain", {nullptr, 0, nullptr, nullptr}, true},
                          {"swapped", {swapRB, 0, nullptr, nullptr}, false},
                          {"gamma", {nullptr, 3, gx, gy}, true}};
    for (const Case& c : cases) {
        Merger m;
        ASSERT_TRUE(m.add(shot(0, cells)));
        Image out(kW, kH, kFormatP010, 2);
        ASSERT_TRUE(m.write(&c.colour, outputOf({&out})));
        const double r = 0.8, g = 0.4, b = 0.2;
        double rgb[3] = {r, g, b};
        if (c.colour.pCcm != nullptr) std::swap(rgb[0], rgb[2]);
        // The curve has slope 1.5 up to 0.5 and slope 0.5 above, so 0.8, 0.4 and 0.2 become 0.9,
        // 0.6 and 0.3. It applies after the matrix.
        if (c.colour.gammaCount == 3)
            for (double& v : rgb) v = v <= 0.5 ? v * 1.5 : 0.75 + (v - 0.5) * 0.5;
        const double y = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
        // P010 keeps its 10 bits at the top of each 16-bit sample, hence the shift by 6. In the
        // plain case luma is 0.4968, so about 508.
        for (int yy = 0; yy < kH; ++yy)
            for (int x = 0; x < kW; ++x) EXPECT_NEAR(out.at(0, x, yy) >> 6, y * 1023, 1.0) << c.name;
        // Plane 1 interleaves U and V at half resolution, so samples 2 and 3 of a row are one
        // pair. The plain case gives about 341 and 733.
        const int u = out.at(1, 2, 1) >> 6, v = out.at(1, 3, 1) >> 6;
        EXPECT_NEAR(u, 512 + (rgb[2] - y) * 0.564 * 1023, 1.0) << c.name;
        EXPECT_NEAR(v, 512 + (rgb[0] - y) * 0.713 * 1023, 1.0) << c.name;
        EXPECT_EQ(v > u, c.redder) << c.name;
        EXPECT_EQ(out.at(0, kW, 0), 0xEEEE) << "padding untouched";
    }
}

TEST(TurboRawMerge, SideImagesHoldTheShortFrameWeightAndTheLuma) {
    Merger m;
    ASSERT_TRUE(m.add(shot(0, ramp)));
    ASSERT_TRUE(m.add(shot(-12, ramp)));
    Image out(kW, kH, kFormatP010, 2), mask(kW / 2, kH / 2, kFormatMask, 1), spot(kW, kH, kFormatSpotlight, 1);
    ASSERT_TRUE(m.write(nullptr, outputOf({&out, &mask, &spot})));
    const Frame shortest = shot(-12, ramp);
    for (int y = 0; y < kH / 2; ++y)
        for (int x = 0; x < kW / 2; ++x) {
            // Each mask sample takes the top left sample of a 2x2 cell in the EV -12 frame and
            // stores its merge weight scaled to 65535.
            const double l = (shortest.samples[2 * y * kW + 2 * x] - 64) / 959.0;
            EXPECT_NEAR(mask.at(0, x, y), std::max(1e-4, 2 * std::min(l, 1 - l)) * 65535, 40.0) << x << "," << y;
        }
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) EXPECT_EQ(spot.at(0, x, y), out.at(0, x, y));
    // A record without the mask plane (rear spotlight without local HDR) leaves image 1 alone.
    Image spot2(kW, kH, kFormatSpotlight, 1);
    // The empty second entry keeps the spotlight image at index 2, where write() looks for it.
    ImgInputInfo rec = outputOf({&out, nullptr, &spot2});
    ASSERT_TRUE(m.write(nullptr, rec));
    EXPECT_EQ(spot2.at(0, 3, 3), out.at(0, 3, 3));
}

}  // namespace
