// The four Sobel kernels against the plain formula, over sizes and strides (NEON blocks and their
// scalar tails), extreme samples, and the samples no kernel may write; the kernel object gives its
// gradient buffer back, also when a frame geometry has no area.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "EdgeReference.h"
#include "edgefilter/inc/feature_edge.h"

namespace {

constexpr uint8_t kUntouched = 0xA5;

struct KernelCase {
    int width, height, strideSamples, scanline;
};

const KernelCase kKernelCases[] = {
    {4, 4, 4, 4},     {8, 6, 8, 6},     {10, 8, 16, 10}, {11, 6, 11, 6},   {12, 4, 12, 8},
    {16, 16, 24, 18}, {18, 10, 18, 10}, {33, 9, 40, 12}, {64, 32, 64, 32}, {3, 8, 8, 8},
    {8, 3, 8, 3},     {100, 14, 128, 16},
};

template <typename T>
std::vector<T> edgeImage(const KernelCase& c, std::mt19937& rng, bool extreme) {
    std::vector<T> image(size_t(c.strideSamples) * size_t(c.scanline));
    const uint32_t max = sizeof(T) == 1 ? 0xFF : 0xFFFF;
    for (T& v : image) v = T(extreme ? ((rng() & 1) ? max : 0) : rng() % (max + 1));
    return image;
}

// Compares a kernel's gradient with the formula on the area it covers (rows x cols) and checks
// that nothing else was written.
template <typename T>
void edgeExpectMatches(const std::vector<T>& image, const std::vector<T>& gradient, const KernelCase& c, int rows,
                       int cols, const std::string& what) {
    const T untouched = T(sizeof(T) == 1 ? kUntouched : 0xA5A5);
    for (int y = 0; y < c.scanline; ++y) {
        for (int x = 0; x < c.strideSamples; ++x) {
            const T got = gradient[size_t(y) * size_t(c.strideSamples) + size_t(x)];
            if (edgeRefComputed(y, x, rows, cols)) {
                ASSERT_EQ(int32_t(got), edgeRefGradient(image.data(), size_t(c.strideSamples), y, x))
                    << what << " at " << y << "," << x;
            } else {
                ASSERT_EQ(got, untouched) << what << " wrote " << y << "," << x;
            }
        }
    }
}

TEST(EdgeKernels, EightBitKernelsMatchTheFormula) {
    std::mt19937 rng(7);
    for (const KernelCase& c : kKernelCases) {
        for (bool extreme : {false, true}) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " stride " +
                         std::to_string(c.strideSamples) + (extreme ? " extreme" : ""));
            const std::vector<uint8_t> image = edgeImage<uint8_t>(c, rng, extreme);
            std::vector<uint8_t> plain(image.size(), kUntouched);
            std::vector<uint8_t> neon(image.size(), kUntouched);
            android::sobel_C<uint8_t>(plain.data(), image.data(), c.width, c.height, c.strideSamples);
            android::sobel_Neon_8(neon.data(), image.data(), c.scanline, c.strideSamples);
            edgeExpectMatches(image, plain, c, c.height, c.width, "sobel_C<uint8_t>");
            // The NEON kernel covers the whole stride x scanline area.
            edgeExpectMatches(image, neon, c, c.scanline, c.strideSamples, "sobel_Neon_8");
        }
    }
}

TEST(EdgeKernels, SixteenBitKernelsMatchTheFormula) {
    std::mt19937 rng(11);
    for (const KernelCase& c : kKernelCases) {
        for (bool extreme : {false, true}) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " stride " +
                         std::to_string(c.strideSamples) + (extreme ? " extreme" : ""));
            const std::vector<uint16_t> image = edgeImage<uint16_t>(c, rng, extreme);
            std::vector<uint16_t> plain(image.size(), 0xA5A5);
            std::vector<uint16_t> neon(image.size(), 0xA5A5);
            const int strideBytes = c.strideSamples * 2;
            android::sobel_C<uint16_t>(plain.data(), image.data(), c.width, c.height, strideBytes);
            android::sobel_Neon_16(neon.data(), image.data(), c.width, c.height, strideBytes);
            edgeExpectMatches(image, plain, c, c.height, c.width, "sobel_C<uint16_t>");
            edgeExpectMatches(image, neon, c, c.height, c.width, "sobel_Neon_16");
        }
    }
}

// A kernel takes a stride x scanline gradient buffer for each new frame geometry, frees the old
// one when the geometry changes and the last with itself: after eight kernels of three geometries
// each the process's heap in use is back where it was.
TEST(EdgeKernels, GradientBufferGoesWithTheKernel) {
    constexpr int32_t kScanline = 1000;
    constexpr int32_t kStrides[] = {1024, 1152, 1024};
    const auto inUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    const size_t before = inUse();
    for (int i = 0; i < 8; ++i) {
        auto* kernel = new android::feature_Edge();
        for (const int32_t stride : kStrides) {
            android::tz_camera_frame_yvu420_t frame{};
            frame.luma.stride = stride;
            frame.luma.scanline = kScanline;
            android::preview_edge_module_param_t param{&frame, 0};
            EXPECT_EQ(kernel->process_EDGE(&param), 0);
            ASSERT_TRUE(kernel->hasGradient());
        }
        delete kernel;
    }
    const size_t after = inUse();
    EXPECT_LT(after, before + size_t(kStrides[0]) * kScanline) << "before " << before << ", after " << after;
}

// A missing record or a record without its frame is answered with 0 and configures nothing.
TEST(EdgeKernels, RecordWithoutAFrameIsIgnored) {
    android::feature_Edge kernel;
    EXPECT_EQ(kernel.process_EDGE(nullptr), 0);
    android::preview_edge_module_param_t param{nullptr, 40};
    EXPECT_EQ(kernel.process_EDGE(&param), 0);
    EXPECT_FALSE(kernel.hasGradient());
}

// A frame geometry without area (stride x scanline below 1, as a failed lock leaves it) takes no
// gradient buffer and gives back the one of the geometry before; the call answers 0 and leaves the
// frame and the frame count as they were.
TEST(EdgeKernels, GeometryWithoutAreaPassesUntouched) {
    constexpr int kWidth = 10, kHeight = 6, kStride = 12, kScanline = 8;
    struct Case {
        int32_t stride, scanline;
        bool configuredBefore;  // a marked frame of a real geometry first
    } const cases[] = {
        {0, kScanline, false},
        {kStride, 0, true},
        {-kStride, kScanline, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        // A vertical edge between columns 4 and 5, well inside the image.
        std::vector<uint8_t> luma(size_t(kStride) * kScanline, 0);
        for (int y = 0; y < kScanline; ++y)
            for (int x = 5; x < kStride; ++x) luma[size_t(y) * kStride + size_t(x)] = 255;
        std::vector<uint8_t> chroma(size_t(kStride) * kScanline / 2, 0x80);
        android::tz_camera_frame_yvu420_t frame{};
        frame.luma = {luma.data(), 0, kStride, kScanline, kWidth, kHeight, 0};
        frame.chroma = {chroma.data(), 0, kStride, kScanline / 2, kWidth, kHeight / 2, 0};
        android::preview_edge_module_param_t param{&frame, 40};
        android::feature_Edge kernel;
        uint32_t frames = 0;
        if (c.configuredBefore) {
            ASSERT_EQ(kernel.process_EDGE(&param), 0);
            ASSERT_TRUE(kernel.hasGradient());
            frames = 1;
            ASSERT_EQ(kernel.frameCount(), frames);
            ASSERT_NE(chroma, std::vector<uint8_t>(chroma.size(), 0x80)) << "the edge is marked";
        }
        const std::vector<uint8_t> lumaBefore = luma, chromaBefore = chroma;
        frame.luma.stride = c.stride;
        frame.luma.scanline = c.scanline;
        EXPECT_EQ(kernel.process_EDGE(&param), 0);
        EXPECT_FALSE(kernel.hasGradient());
        EXPECT_EQ(kernel.frameCount(), frames);
        EXPECT_EQ(luma, lumaBefore);
        EXPECT_EQ(chroma, chromaBefore);
    }
}

}  // namespace
