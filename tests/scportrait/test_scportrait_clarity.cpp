// Clarity statistics: the Gaussian kernels, the blur's borders and refusals, and the gradient
// sums on planes whose energies are known by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "scportrait/clarity_opt/ClarityOpt.h"

namespace {

constexpr float kTol = 1e-5f;

std::vector<unsigned char> plane(int w, int h, const std::function<unsigned char(int, int)>& f) {
    std::vector<unsigned char> p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[static_cast<size_t>(y) * w + x] = f(x, y);
    return p;
}

STAT_RESULT stats(std::vector<unsigned char>& src, int w, int h, int border = 9) {
    std::vector<float> blurred(src.size());
    EXPECT_EQ(GaussianBlur_in_8U1_out_float(src.data(), blurred.data(), 9, 9, 1.5f, 1.5f, w, h, BORDER_REPLICATE_EDGE,
                                            0, 0, 0),
              0);
    STAT_RESULT r{};
    EXPECT_EQ(CalculateResult(&r, blurred.data(), src.data(), w, h, 0, border), 0);
    return r;
}

TEST(ScpClarity, GaussianKernels) {
    float k[9];
    getGaussianKernel1D(k, 9, 1.5f);
    float sum = 0;
    for (int i = 0; i < 9; ++i) {
        sum += k[i];
        EXPECT_NEAR(k[i], k[8 - i], kTol);
        if (i != 4) EXPECT_LT(k[i], k[4]);
    }
    EXPECT_NEAR(sum, 1.0f, kTol);

    float half[9] = {};
    getGaussianKernel1D_Half(half, 9, 1.5f);
    EXPECT_NEAR(2 * (half[0] + half[1] + half[2] + half[3]) + half[4], 1.0f, kTol);
    EXPECT_NEAR(half[3] / half[4], k[3] / k[4], kTol) << "same shape as the full kernel";
    EXPECT_EQ(half[5], 0.0f) << "only five taps written";
}

TEST(ScpClarity, BlurBordersAndRefusals) {
    const int w = 24, h = 20;
    auto flat = plane(w, h, [](int, int) { return 200; });
    std::vector<float> out(flat.size(), -1.0f);
    ASSERT_EQ(GaussianBlur_in_8U1_out_float(flat.data(), out.data(), 9, 9, 1.5f, 1.5f, w, h, BORDER_REPLICATE_EDGE, 0,
                                            0, 0),
              0);
    for (float v : out) ASSERT_NEAR(v, 200.0f / 255.0f, kTol);

    ASSERT_EQ(GaussianBlur_in_8U1_out_float(flat.data(), out.data(), 9, 9, 1.5f, 1.5f, w, h, BORDER_CONSTANT_VALUE, 0,
                                            0, 0),
              0);
    EXPECT_NEAR(out[10 * w + 12], 200.0f / 255.0f, kTol) << "the centre keeps its value";
    EXPECT_LT(out[0], out[w + 1]);
    EXPECT_LT(out[w + 1], out[4 * w + 4]);
    EXPECT_LT(out[0], 0.4f) << "the corner falls towards the zero padding";

    // Strides in bytes: a padded source row and a padded destination row.
    auto wide = plane(w + 8, h, [](int x, int) { return x < 24 ? 90 : 7; });
    std::vector<float> pitched(static_cast<size_t>(w + 4) * h, -1.0f);
    ASSERT_EQ(GaussianBlur_in_8U1_out_float(wide.data(), pitched.data(), 3, 5, 1.0f, 1.0f, w, h, BORDER_REPLICATE_EDGE,
                                            0, w + 8, (w + 4) * 4),
              0);
    EXPECT_NEAR(pitched[5 * (w + 4) + w - 1], 90.0f / 255.0f, kTol) << "columns past the width are not read";
    EXPECT_EQ(pitched[5 * (w + 4) + w], -1.0f) << "the row's padding is not written";

    // The refusal line; after the two addresses when the kernel size passed.
    struct Bad {
        int kx, ky;
        float sigmaX, sigmaY;
        bool nullSrc;
        const char* line;
        int width = w, height = h;
    };
    const Bad bad[] = {
        {8, 9, 1.5f, 1.5f, false, "error:bad kernel size 8 9"},
        {9, 1, 1.5f, 1.5f, false, "error:bad kernel size 9 1"},
        {9, 9, 1.5f, -1.0f, false, " imgw:24 imgh:20 sigmax:1.500000 sigmay:-1.000000"},
        {9, 9, 2.0f, 1.5f, true, " imgw:24 imgh:20 sigmax:2.000000 sigmay:1.500000"},
        {9, 9, 1.5f, 1.5f, false, " imgw:24 imgh:0 sigmax:1.500000 sigmay:1.500000", w, 0},
    };
    LogMasksOn masks;
    LogCapture log;
    for (const Bad& b : bad) {
        std::vector<float> untouched(flat.size(), -1.0f);
        log.take();
        EXPECT_EQ(GaussianBlur_in_8U1_out_float(b.nullSrc ? nullptr : flat.data(), untouched.data(), b.kx, b.ky,
                                                b.sigmaX, b.sigmaY, b.width, b.height, BORDER_REPLICATE_EDGE, 0, 0, 0),
                  -1);
        EXPECT_EQ(untouched[0], -1.0f);
        const std::vector<std::string> lines = bodiesAt(log.take(), "INFO", "error");
        ASSERT_EQ(lines.size(), 1u) << b.line;
        if (b.line[0] == ' ')
            EXPECT_TRUE(framedBy(lines[0], "error: src:", b.line) && lines[0].find(" dst:") != std::string::npos)
                << lines[0];
        else
            EXPECT_EQ(lines[0], b.line);
    }
    float k[9];
    EXPECT_EQ(GaussianBlur_8U1_1D_H(4, flat.data(), out.data(), k, w, 1, BORDER_REPLICATE_EDGE, 0, 0, 0), -1);
    EXPECT_EQ(bodiesAt(log.take(), "INFO", "error"), (std::vector<std::string>{"error: bad kernel size. 4"}));
}

// Either work array refused: both go back, and only the blurred sum is set.
TEST(ScpClarity, WorkArraysThatCannotBeHadGiveNoStatistics) {
    const int w = 40, h = 36, border = 9;
    auto step = plane(w, h, [](int x, int) { return x < 20 ? 0 : 255; });
    const float blurSum = stats(step, w, h).grad_blur_sum;
    LogMasksOn masks;
    for (int nth : {1, 2}) {
        SCOPED_TRACE(nth);
        std::vector<float> blurred(step.size());  // the gradient is written over it
        ASSERT_EQ(GaussianBlur_in_8U1_out_float(step.data(), blurred.data(), 9, 9, 1.5f, 1.5f, w, h,
                                                BORDER_REPLICATE_EDGE, 0, 0, 0),
                  0);
        const size_t held = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        LogCapture log;
        STAT_RESULT r{};
        DIZMemTrace::failNthAllocation(nth, DIZMemTrace::Kind::Native);
        EXPECT_EQ(CalculateResult(&r, blurred.data(), step.data(), w, h, 0, border), -1);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(bodiesAt(log.take(), "INFO", "CalculateResult"), (std::vector<std::string>{"CalculateResult calloc failed"}));
        EXPECT_EQ(r.grad_blur_sum, blurSum);
        EXPECT_EQ(r.grad_ground_sum, 0.0f);
        EXPECT_EQ(r.highGrad_sum, 0.0f);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, held);
    }
}

TEST(ScpClarity, GradientSumsOnPlanesWithKnownEnergy) {
    const int w = 40, h = 36, border = 9;
    const int interiorRows = h - 2 * border - 1;

    auto step = plane(w, h, [](int x, int) { return x < 20 ? 0 : 255; });
    LogMasksOn masks;
    LogCapture log;
    STAT_RESULT r = stats(step, w, h);
    // One interior pixel of energy 65025 per row, all of it strong.
    char line[256];
    std::snprintf(line, sizeof(line),
                  "CalculateResult res:grad_ground_sum:%4f,grad_blur_sum:%4f,grad_ground_sum_filt:%4f,highGrad_sum:%4f,"
                  "highGrad_ratio:%4f, highGrad_per:%4f, filtGrad_ratio:%4f",
                  double(interiorRows), double(r.grad_blur_sum), double(interiorRows), double(r.highGrad_sum),
                  double(r.highGrad_ratio), double(r.highGrad_per), 1.0);
    EXPECT_EQ(bodiesAt(log.take(), "INFO", "CalculateResult"), (std::vector<std::string>{line}));
    EXPECT_NEAR(r.grad_ground_sum, float(interiorRows), 1e-4f);
    EXPECT_NEAR(r.grad_ground_sum_filt, float(interiorRows), 1e-4f);
    EXPECT_GT(r.grad_blur_sum, 0.0f);
    EXPECT_LT(r.grad_blur_sum, r.grad_ground_sum) << "the blur removes energy";
    EXPECT_NEAR(r.highGrad_sum, r.grad_ground_sum - r.grad_blur_sum, kTol);
    EXPECT_NEAR(r.highGrad_ratio, r.highGrad_sum / r.grad_blur_sum, 1e-3f);
    EXPECT_NEAR(r.highGrad_per, r.highGrad_sum / std::sqrt(float((h - 1) * (w - 1))), kTol);
    EXPECT_NEAR(r.filtGrad_ratio, 1.0f, kTol);

    for (int size : {30, 41}) {
        auto dot = plane(size, size, [](int x, int y) { return x == 15 && y == 15 ? 10 : 0; });
        r = stats(dot, size, size);
        EXPECT_NEAR(r.grad_ground_sum, 400.0f / 65025.0f, 1e-7f) << size;
        EXPECT_EQ(r.grad_ground_sum_filt, 0.0f) << "no energy above 650";
    }

    auto flat = plane(w, h, [](int, int) { return 77; });
    r = stats(flat, w, h);
    EXPECT_EQ(r.grad_ground_sum, 0.0f);
    EXPECT_NEAR(r.grad_blur_sum, 0.0f, 1e-9f);
    EXPECT_NEAR(r.highGrad_per, 0.0f, 1e-9f);
    EXPECT_TRUE(std::isnan(r.filtGrad_ratio));
}

// A 7 x 5 image, border 1: the interior is columns 1 to 4 and rows 1 to 2. One pixel at (3, 1)
// gives two squares there and one at each of its right and lower neighbours; what is written
// (values or partial sums) adds up to their total.
TEST(ScpClarity, GradientsOfAWideInteriorAddUp) {
    std::vector<float> img(7 * 5, 0.0f);
    img[1 * 7 + 3] = 1.0f;
    const int n = Diffxy_float(img.data(), 7, 5, 1);
    ASSERT_TRUE(n >= 1 && n <= 8) << n;
    EXPECT_EQ(std::accumulate(img.begin(), img.begin() + n, 0.0f), 4.0f);
    // The 8-bit form over rows of 9 bytes: 26 squared is 676; the three energies (1352, 676, 676)
    // are all above 650.
    std::vector<unsigned char> src(9 * 5, 0);
    src[1 * 9 + 3] = 26;
    std::vector<unsigned> all(8, 0), above(8, 0);
    const std::vector<int> counts = Diffxy_uchar(all.data(), above.data(), src.data(), 7, 5, 9, 1);
    ASSERT_EQ(counts.size(), 2u);
    ASSERT_TRUE(counts[0] >= 1 && counts[0] <= 8 && counts[1] >= 1 && counts[1] <= 3);
    EXPECT_EQ(std::accumulate(all.begin(), all.begin() + counts[0], 0u), 4u * 676u);
    EXPECT_EQ(std::accumulate(above.begin(), above.begin() + counts[1], 0u), 4u * 676u);
}

TEST(ScpClarity, GradientsWithoutAnInteriorWriteNothing) {
    std::vector<unsigned char> src(16, 5);
    std::vector<unsigned> all(16, 7), above(16, 7);
    EXPECT_EQ(Diffxy_uchar(all.data(), above.data(), src.data(), 4, 4, 0, 0), (std::vector<int>{0, 0}));
    EXPECT_EQ(Diffxy_uchar(all.data(), above.data(), src.data(), 4, 4, 0, 2), (std::vector<int>{0, 0}));
    EXPECT_EQ(all[0], 7u);
    std::vector<float> img(16, 1.0f);
    EXPECT_EQ(Diffxy_float(img.data(), 4, 4, 0), 0);
    EXPECT_EQ(Diffxy_float(img.data(), 4, 4, 1), 1) << "rows and columns 1 .. 1";

    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    std::vector<unsigned> values(100);
    for (unsigned i = 0; i < values.size(); ++i) values[i] = i * 650;
    EXPECT_NEAR(Sum_uint(values.data(), 100), Sum_uint_cpu(values.data(), 100), 1e-3f);
    EXPECT_EQ(Sum_uint(values.data(), 0), 0.0f);  // as Sum_uint_cpu of no value
    EXPECT_EQ(Sum_uint(nullptr, 100), 0.0f);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before);
}

}  // namespace
