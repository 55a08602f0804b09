// The portrait mask box filter: border rule, argument checks, the wrapper's radius rule, and the
// filter against a plain double loop over reflected borders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "faceinfo/v0/skindetect/PortraitMaskFilter.h"

namespace {

// The reference: mean of the (2r + 1)^2 window over reflected indices, then (mean + 0.5) / 255.
std::vector<double> reference(const std::vector<uint8_t>& src, int w, int h, int r) {
    // Sums are kept in double, so the reference's own rounding stays far below the tolerance of
    // the comparison.
    std::vector<double> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            // Indices outside the image are reflected rather than left out, so a corner window
            // also has (2r + 1)^2 samples and the divisor is the same for all pixels.
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    sum += src[static_cast<size_t>(borderInterpolate(y + dy, h)) * w + borderInterpolate(x + dx, w)];
            // The half is added before the scaling: a flat 7 gives 7.5 / 255, about 0.0294, and a
            // flat 255 gives slightly more than 1.
            out[static_cast<size_t>(y) * w + x] = (sum / ((2.0 * r + 1) * (2.0 * r + 1)) + 0.5) / 255.0;
        }
    return out;
}

TEST(BoxFilter, BorderRule) {
    // The edge pixel is repeated, so -1 maps to 0 and -2 to 1, and the pattern has period 2 * len:
    // for length 5, -11 falls on 9 within the period of 10, and 10 - 9 - 1 = 0. Lengths of 1 or
    // less give 0. The two huge values rule out stepwise reflection, and INT32_MIN cannot be
    // negated in 32 bits.
    struct Row {
        int p, len, want;
    } rows[] = {{-1, 5, 0}, {-2, 5, 1}, {5, 5, 4}, {6, 5, 3}, {3, 5, 3}, {0, 1, 0}, {7, 1, 0},
                {-3, 0, 0}, {4, -2, 0}, {-11, 5, 0}, {21, 5, 1}, {2000000000, 3, 2}, {INT32_MIN, 2, 0}};
    for (const Row& r : rows) EXPECT_EQ(borderInterpolate(r.p, r.len), r.want) << r.p << " in " << r.len;
    // The reflection applied step by step.
    for (int len = 2; len < 8; ++len)
        for (int p = -40; p < 40; ++p) {
            // For p = -11 and len = 5, q goes from -11 to 10, then -1, then 0.
            int q = p;
            while (q < 0 || q >= len) q = q < 0 ? -q - 1 : 2 * len - q - 1;
            ASSERT_EQ(borderInterpolate(p, len), q) << p << " in " << len;
        }
}

TEST(BoxFilter, ArgumentChecks) {
    // The image has to be larger than the radius here, or the size check would answer -1 before
    // the radius limit could answer -2. 127 is the largest radius accepted.
    std::vector<uint8_t> big(200 * 200, 7);
    std::vector<float> bigOut(200 * 200);
    EXPECT_EQ(boxFilterNEON(big.data(), bigOut.data(), 200, 200, 0, 0, 128, 0), -2);
    EXPECT_EQ(boxFilterNEON(big.data(), bigOut.data(), 200, 200, 0, 0, 127, 0), 0);
    std::vector<uint8_t> src(100, 7);
    std::vector<float> dst(100, -1.0f);
    EXPECT_EQ(boxFilterNEON(src.data(), dst.data(), 10, 10, 0, 0, 128, 0), -1);  // size checks come first
    EXPECT_EQ(boxFilterNEON(src.data(), dst.data(), 10, 10, 0, 0, 0, 0), -1);
    EXPECT_EQ(boxFilterNEON(nullptr, dst.data(), 10, 10, 0, 0, 1, 0), -1);
    EXPECT_EQ(boxFilterNEON(src.data(), nullptr, 10, 10, 0, 0, 1, 0), -1);
    EXPECT_EQ(boxFilterNEON(src.data(), dst.data(), 3, 10, 0, 0, 4, 0), -1);
    EXPECT_EQ(boxFilterNEON(src.data(), dst.data(), 10, 3, 0, 0, 4, 0), -1);
    // None of the refused calls above may have touched the output.
    for (float v : dst) EXPECT_EQ(v, -1.0f);
    EXPECT_EQ(boxFilterNEON(src.data(), dst.data(), 10, 10, 0, 0, 1, 0), 0);
    EXPECT_NEAR(dst[55], (7 + 0.5) / 255, 1e-6);
}

TEST(BoxFilter, PortraitMaskRadiusRule) {
    // No filtered pixel can be negative, so this value marks an output that was not written.
    constexpr float kUntouched = -5.0f;
    // The radii noted beside the rows fit (w + h) / 200 in whole numbers: 200 gives 1, 199 gives 0
    // and 26000 gives 130. A radius of 0 or above 127 still returns status 0, so the status alone
    // does not tell a caller whether the output was filled.
    struct Row {
        int w, h, stride;
        uint8_t fill;
        int status;
        bool written;
        double value;
    } rows[] = {
        {100, 100, 0, 255, 0, true, (255 + 0.5) / 255},  // radius 1
        {100, 100, 0, 0, 0, true, 0.5 / 255},
        {100, 99, 0, 255, 0, false, 0},                  // 199: too small
        {20000, 6000, 0, 255, 0, false, 0},              // radius 130
    };
    for (const Row& r : rows) {
        // The 20000 x 6000 row would need 120 million pixels. Sixteen are enough, because that
        // size is turned down before a pixel is read.
        const size_t n = r.w * static_cast<size_t>(r.h) <= 1u << 20 ? static_cast<size_t>(r.w) * r.h : 16;
        std::vector<uint8_t> mask(n, r.fill);
        std::vector<float> out(n, kUntouched);
        const RoiInfo src{r.w, r.h, r.stride, r.h};
        // Output strides are in bytes, four for each float.
        const RoiInfo dst{r.w, r.h, 4 * r.w, r.h};
        EXPECT_EQ(portraitMaskTrans(mask.data(), src, out.data(), dst), r.status) << r.w << "x" << r.h;
        if (r.written) {
            // Steps of 37 move through different columns of the 100-wide image. They end at 9990,
            // so the last pixel is checked separately.
            for (size_t i = 0; i < n; i += 37) ASSERT_NEAR(out[i], r.value, 1e-6) << i;
            EXPECT_NEAR(out[n - 1], r.value, 1e-6);
        } else {
            for (float v : out) ASSERT_EQ(v, kUntouched);
        }
    }
    std::vector<uint8_t> mask(10000, 1);
    std::vector<float> out(10000);
    EXPECT_EQ(portraitMaskTrans(nullptr, {100, 100, 0, 100}, out.data(), {100, 100, 400, 100}), -1);
    EXPECT_EQ(portraitMaskTrans(mask.data(), {100, 100, 0, 100}, nullptr, {100, 100, 400, 100}), -1);
    // An output region smaller than the rows the filter writes is refused.
    EXPECT_EQ(portraitMaskTrans(mask.data(), {100, 100, 0, 100}, out.data(), {100, 99, 400, 99}), -1);
    // 396 bytes hold 99 floats, one short of the 100 that a row needs.
    EXPECT_EQ(portraitMaskTrans(mask.data(), {100, 100, 0, 100}, out.data(), {100, 100, 396, 100}), -1);
    EXPECT_EQ(portraitMaskTrans(mask.data(), {100, 100, 0, 100}, out.data(), {99, 100, 400, 100}), -1);
}

TEST(BoxFilter, MatchesPlainLoopWithMirroredBorders) {
    // A fixed seed repeats the same pixels on each run, so a failing index can be reproduced.
    std::mt19937 rng(7);
    struct Case {
        int w, h, r;
    } cases[] = {{17, 13, 1}, {40, 30, 3}, {9, 9, 4}, {9, 9, 8}, {12, 5, 5}, {33, 21, 16}, {64, 48, 31}, {7, 130, 127}};
    for (const Case& c : cases) {
        std::vector<uint8_t> src(static_cast<size_t>(c.w) * c.h);
        for (uint8_t& v : src) v = static_cast<uint8_t>(rng() & 0xff);
        std::vector<float> dst(src.size(), -1.0f);
        // Strides of 0 stand for packed rows, as both vectors are laid out here.
        const int status = boxFilterNEON(src.data(), dst.data(), c.w, c.h, 0, 0, c.r, 0);
        // A side equal to the radius is still allowed: 12x5 with radius 5 is filtered, while 7x130
        // with radius 127 is refused for its width.
        if (c.h < c.r || c.w < c.r) {
            EXPECT_EQ(status, -1);
            continue;
        }
        ASSERT_EQ(status, 0);
        const std::vector<double> want = reference(src, c.w, c.h, c.r);
        // The tolerance is relative to the expected value, which is at least 0.5 / 255 and so
        // leaves some room even for black pixels.
        for (size_t i = 0; i < src.size(); ++i)
            ASSERT_NEAR(dst[i], want[i], 2e-4 * want[i]) << c.w << "x" << c.h << " r " << c.r << " at " << i;
    }
    // Mirror-symmetric input gives mirror-symmetric output: a bright last column like a bright first.
    const int w = 20, h = 10;
    // With radius 2 the window at column 0 reads columns 1, 0, 0, 1, 2, so the bright column
    // counts twice: (2 * 250 + 3 * 10) / 5 = 106. The right edge must give the same for its last
    // column.
    std::vector<uint8_t> left(w * h, 10), right(w * h, 10);
    for (int y = 0; y < h; ++y) {
        left[y * w] = 250;
        right[y * w + w - 1] = 250;
    }
    std::vector<float> a(w * h), b(w * h);
    ASSERT_EQ(boxFilterNEON(left.data(), a.data(), w, h, 0, 0, 2, 0), 0);
    ASSERT_EQ(boxFilterNEON(right.data(), b.data(), w, h, 0, 0, 2, 0), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_FLOAT_EQ(a[y * w + x], b[y * w + (w - 1 - x)]);
}

TEST(BoxFilter, NegativeStridesReadAndWriteBottomUp) {
    const int w = 30, h = 20, pad = 6;
    std::mt19937 rng(3);
    std::vector<uint8_t> topDown(static_cast<size_t>(w) * h);
    for (uint8_t& v : topDown) v = static_cast<uint8_t>(rng() & 0xff);
    // The same rows stored bottom-up with a padded step.
    const int step = w + pad;
    // The padding is zero, so a filter that read it as pixels would give other means than the
    // packed image.
    std::vector<uint8_t> bottomUp(static_cast<size_t>(step) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bottomUp[static_cast<size_t>(h - 1 - y) * step + x] = topDown[y * w + x];
    std::vector<float> a(static_cast<size_t>(w) * h), b(static_cast<size_t>(w) * h);
    ASSERT_EQ(boxFilterNEON(topDown.data(), a.data(), w, h, 0, 0, 3, 0), 0);
    // Pointer at the first row in memory (the last image row), negative steps for both buffers.
    ASSERT_EQ(boxFilterNEON(bottomUp.data() + static_cast<size_t>(h - 1) * step, b.data() + static_cast<size_t>(h - 1) * w,
                            w, h, -step, -4 * w, 3, 0),
              0);
    // Image row y of the bottom-up output lies at memory row h - 1 - y.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(a[y * w + x], b[static_cast<size_t>(h - 1 - y) * w + x]);
    // portraitMaskTrans flips both buffers with the mask's negative stride.
    const int pw = 150, ph = 60;  // radius 1
    std::vector<uint8_t> m(static_cast<size_t>(pw) * ph), mUp(m.size());
    for (uint8_t& v : m) v = static_cast<uint8_t>(rng() & 0xff);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) mUp[static_cast<size_t>(ph - 1 - y) * pw + x] = m[y * pw + x];
    std::vector<float> o1(m.size()), o2(m.size());
    ASSERT_EQ(portraitMaskTrans(m.data(), {pw, ph, pw, ph}, o1.data(), {pw, ph, 4 * pw, ph}), 0);
    // The output region keeps its positive stride of 600 bytes although its pointer is at the last
    // row; the sign of the mask's stride alone decides the direction for both.
    ASSERT_EQ(portraitMaskTrans(mUp.data() + static_cast<size_t>(ph - 1) * pw, {pw, ph, -pw, ph},
                                o2.data() + static_cast<size_t>(ph - 1) * pw, {pw, ph, 4 * pw, ph}),
              0);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) ASSERT_EQ(o1[y * pw + x], o2[static_cast<size_t>(ph - 1 - y) * pw + x]);
}

}  // namespace
