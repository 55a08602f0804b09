// Output self-test: the three checks on small images, the result line and concurrent callers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DIZAlgoVtest.h"
#include "algobase_test_util.h"

using namespace algobase_test;

namespace {

// The default image is 32 x 24: 768 luma bytes followed by 384 chroma bytes. Many offsets in the
// tables below depend on these numbers.
constexpr int kW = 32;
constexpr int kH = 24;

// One image with its own pixel storage: NV21 (luma rows then interleaved chroma in one buffer,
// plane 1 pointing at the chroma rows) or a 16-bit image (plane 1 a buffer of its own).
struct TestImage {
    // img holds raw pointers into these two vectors. Anything that reallocates or copies them must
    // set the plane pointers again. For the shared NV21 layout this vector holds the chroma rows
    // too.
    std::vector<uint8_t> luma;
    std::vector<uint8_t> chroma;
    Image img;

    // A stride past the width fills each row's padding with 0xEE; rows past the height up to the
    // scanline are zero.
    static TestImage nv21(uint8_t y, uint8_t uv, int w = kW, int h = kH, int stride = 0, int scanline = 0) {
        // 0 stands for no padding in either argument.
        if (stride == 0) stride = w;
        if (scanline == 0) scanline = h;
        TestImage t;
        const size_t luma = static_cast<size_t>(stride) * scanline;
        // Everything is filled with the chroma value first, then the luma part is cleared and its
        // rows written. The chroma rows therefore have uv in their padding as well. For 40 x 28,
        // luma takes 1120 of 1680 bytes.
        t.luma.assign(luma * 3 / 2, uv);
        std::memset(t.luma.data(), 0, luma);
        for (int row = 0; row < h; ++row) {
            std::memset(t.luma.data() + static_cast<size_t>(row) * stride, y, static_cast<size_t>(w));
            // The padding differs from both zero and grey, so a check that reads past the width
            // sees a value the image itself does not contain.
            std::memset(t.luma.data() + static_cast<size_t>(row) * stride + w, 0xEE, static_cast<size_t>(stride - w));
        }
        t.img.imageWidth = w;
        t.img.imageHeight = h;
        t.img.format = IMAGE_FORMAT_TYPE_NV21;
        t.img.numPlane = 2;
        t.img.planes[0] = {w, h, stride, scanline, stride * scanline, 0, t.luma.data()};
        // Chroma starts after the padded luma plane, spare rows included, and has half the height
        // and half the scanline, both rounded down.
        t.img.planes[1] = {w, h / 2, stride, scanline / 2, stride * scanline / 2, 0, t.luma.data() + luma};
        return t;
    }
    // NV21 of 30 x 24 in a 40 x 28 buffer whose luma buffer ends with the luma rows; the chroma
    // rows in a buffer of their own.
    static TestImage nv21Apart(uint8_t y, uint8_t uv) {
        TestImage t = nv21(y, uv, 30, 24, 40, 28);
        const size_t luma = static_cast<size_t>(t.img.planes[0].plane_size);
        // The chroma rows must be saved before the luma buffer is cut, as they are its tail: 560
        // bytes from offset 1120.
        t.chroma.assign(t.luma.begin() + static_cast<long>(luma), t.luma.end());
        // Builds a new vector of exactly 1120 bytes instead of shrinking the old one, which could
        // keep its larger allocation and hide a read past the luma rows.
        t.luma = std::vector<uint8_t>(t.luma.begin(), t.luma.begin() + static_cast<long>(luma));
        // Both buffers are new now, so both pointers have to be set again.
        t.img.planes[0].data = t.luma.data();
        t.img.planes[1].data = t.chroma.data();
        return t;
    }
    // Finds the chroma rows behind the luma plane in the shared buffer, so it suits images from
    // nv21() whose plane 0 size is unchanged. In a 40 x 28 buffer, row 11 index 0 is 1120 + 11 x
    // 40 = 1560. The other two layouts keep chroma in a different vector.
    void setChroma(int row, int index, uint8_t v) {
        luma[static_cast<size_t>(img.planes[0].plane_size) + static_cast<size_t>(row) * img.planes[0].stride + index] = v;
    }
    // Strides and sizes are in bytes, so a row of 32 samples takes 64. The tests use 512, or
    // 0x0200, whose low byte is zero: a check that looked at that byte alone would take the image
    // for black.
    static TestImage wide(int32_t format, uint16_t y, uint16_t uv, bool withChroma = true) {
        TestImage t;
        t.luma.resize(kW * kH * 2);
        // memcpy writes each two-byte sample into byte storage without an aliasing cast.
        for (int i = 0; i < kW * kH; ++i) std::memcpy(&t.luma[i * 2], &y, 2);
        t.img.imageWidth = kW;
        t.img.imageHeight = kH;
        t.img.format = format;
        // The count stays 2 even without chroma. Plane 1 then remains as a new record leaves it,
        // which gives the case of a plane that is counted but has no data.
        t.img.numPlane = 2;
        t.img.planes[0] = {kW, kH, kW * 2, kH, kW * kH * 2, 0, t.luma.data()};
        if (withChroma) {
            t.chroma.resize(kW * kH);
            for (int i = 0; i < kW * kH / 2; ++i) std::memcpy(&t.chroma[i * 2], &uv, 2);
            t.img.planes[1] = {kW, kH / 2, kW * 2, kH / 2, kW * kH, 0, t.chroma.data()};
        }
        return t;
    }
    // Grey NV21 with the luma sample at (row, col) set to 7.
    static TestImage greyDot(int row, int col, int w = kW, int h = kH, int stride = 0) {
        TestImage t = nv21(128, 128, w, h, stride);
        t.setLuma(row, col, 7);
        return t;
    }
    // Declaring the copy constructor below removes the implicit default one, which the factories
    // need.
    TestImage() = default;
    TestImage(const TestImage& o) : luma(o.luma), chroma(o.chroma), img(o.img) { rebase(o); }
    // A memberwise assignment would leave img pointing into the other object's vectors, so it is
    // ruled out at compile time.
    TestImage& operator=(const TestImage&) = delete;

    // Addresses a byte by plane 0's stride, so it fits the 8-bit images. Row 1, column 29 at
    // stride 40 is byte 69.
    void setLuma(int row, int col, uint8_t v) { luma[static_cast<size_t>(row) * img.planes[0].stride + col] = v; }

private:
    void rebase(const TestImage& o) {
        img.planes[0].data = luma.data();
        // A source without chroma data yields a copy without it.
        if (o.img.planes[1].data == nullptr) return;
        // An empty chroma vector means that plane 1 points into the luma buffer, so its offset
        // there, 768 for the default image, is carried over to the new buffer. Otherwise the
        // chroma vector is used.
        img.planes[1].data = o.chroma.empty() ? luma.data() + (o.img.planes[1].data - o.luma.data()) : chroma.data();
    }
};

// The result borrows the vector's array, so frames must outlive it and must not grow after this
// call.
InputImage inputOf(std::vector<Image>& frames) {
    InputImage in;
    in.image = frames.data();
    in.imageNum = static_cast<uint32_t>(frames.size());
    return in;
}

// The comparison looks at every tenth byte of plane 0: a change at offset 10, 20 or 30 is found,
// one at 5 is not. 33 means that no sampled byte differed, 0 that one did or that there was
// nothing to compare with.
TEST(VtestNoEffect, SampledBytesDecide) {
    struct Case {
        const char* name;
        // Edits the output and the second frame; the first frame stays as the reference.
        std::function<void(TestImage& out, TestImage& second)> edit;
        int frames;  // input frames (the first equals the output before the edit)
        bool withOutput;
        int expected;
    } cases[] = {
        {"identical", [](TestImage&, TestImage&) {}, 1, true, 33},
        {"sampled byte differs", [](TestImage& o, TestImage&) { o.luma[10] ^= 1; }, 1, true, 0},
        {"unsampled byte differs", [](TestImage& o, TestImage&) { o.luma[5] ^= 1; }, 1, true, 33},
        // A plane size of 0 states none: height x stride bounds the comparison.
        {"sampled byte differs, no plane size",
         [](TestImage& o, TestImage&) {
             // Without a stated size the bound is 24 rows x 32 bytes = 768, so offset 10 is still
             // reached.
             o.img.planes[0].plane_size = 0;
             o.luma[10] ^= 1;
         },
         1, true, 0},
        // Only plane 0's stride and size bound the comparison; the chroma plane's record is not read.
        {"byte past the chroma plane's size differs",
         [](TestImage& o, TestImage&) {
             o.img.planes[1].stride = kW / 2;
             // Offset 500 is a multiple of 10 and lies beyond the chroma plane's 384 bytes but
             // inside the luma plane's 768. Finding it shows which plane sets the bound.
             o.luma[500] ^= 1;
         },
         1, true, 0},
        {"plane of one byte",
         [](TestImage& o, TestImage&) {
             // With a bound of 1 only offset 0 is compared, and it is equal.
             o.img.planes[0].plane_size = 1;
             o.luma[10] ^= 1;
         },
         1, true, 33},
        // The output's 760 bytes bound the comparison: offsets 0 to 750.
        {"byte at the output's plane size differs",
         [](TestImage& o, TestImage&) {
             o.img.planes[0].plane_size = 760;
             // 760 is a multiple of 10 and below 32 x 24 = 768, so it would be sampled if the
             // stated size did not end the comparison just before it.
             o.luma[760] ^= 1;
         },
         1, true, 33},
        {"output of no rows",
         [](TestImage& o, TestImage&) {
             // No rows means no bytes compared, and a comparison without a difference counts as
             // equal, even though byte 0 was changed.
             o.img.imageHeight = 0;
             o.luma[0] ^= 1;
         },
         1, true, 33},
        {"second frame differs", [](TestImage&, TestImage& s) { s.luma[20] ^= 1; }, 2, true, 0},
        {"output plane missing", [](TestImage& o, TestImage&) { o.img.planes[0].data = nullptr; }, 1, true, 33},
        {"no frames", [](TestImage&, TestImage&) {}, 0, true, 0},
        {"no output, one frame", [](TestImage&, TestImage&) {}, 1, false, 0},
        {"no output, equal frames", [](TestImage&, TestImage&) {}, 2, false, 33},
        {"no output, frames differ", [](TestImage&, TestImage& s) { s.luma[30] ^= 1; }, 2, false, 0},
        {"no output, second frame without plane", [](TestImage&, TestImage& s) { s.img.planes[0].data = nullptr; },
         2, false, 33},
    };
    for (const Case& c : cases) {
        TestImage first = TestImage::nv21(90, 128);
        // Both are deep copies with their own bytes, so an edit to one leaves the first frame and
        // the other copy alone.
        TestImage out(first), second(first);
        // The edit has to come before the frames are collected: push_back copies the record, and a
        // plane pointer cleared afterwards would not reach the list.
        c.edit(out, second);
        std::vector<Image> frames;
        if (c.frames >= 1) frames.push_back(first.img);
        if (c.frames >= 2) frames.push_back(second.img);
        InputImage in = inputOf(frames);
        // Without an output the frames are compared with each other, which is why a single frame
        // then gives 0 and two equal ones 33.
        EXPECT_EQ(c.expected, DIZAlgoVtest::noEffectDetection(&in, c.withOutput ? &out.img : nullptr, 0)) << c.name;
    }
    EXPECT_EQ(0, DIZAlgoVtest::noEffectDetection(nullptr, nullptr, 0));
    // A count of one without an array set gives 33, unlike a null input, which gives 0.
    InputImage noArray;
    noArray.imageNum = 1;
    TestImage out = TestImage::nv21(1, 2);
    EXPECT_EQ(33, DIZAlgoVtest::noEffectDetection(&noArray, &out.img, 0));
}

// An output of four rows behind a 24-row input: the comparison stays inside the output
// (the sanitizer tree sees any read past its exact-size buffer).
TEST(VtestNoEffect, SmallerOutputBoundsTheComparison) {
    TestImage input = TestImage::nv21(50, 128);
    // Exactly 32 x 4 = 128 bytes, so any read meant for the 24-row input would leave this
    // allocation.
    std::vector<uint8_t> small(input.luma.begin(), input.luma.begin() + kW * 4);
    Image out = input.img;
    out.imageHeight = 4;
    out.planes[0] = {kW, 4, kW, 4, kW * 4, 0, small.data()};
    std::vector<Image> frames{input.img};
    InputImage in = inputOf(frames);
    EXPECT_EQ(33, DIZAlgoVtest::noEffectDetection(&in, &out, 0));
    // Of the sampled offsets 0, 10, ..., 120 this is the last below 128, so the comparison is
    // shown to run up to the end of the output as well as to stop there.
    small[kW * 4 - 8] ^= 1;  // offset 120, sampled
    EXPECT_EQ(0, DIZAlgoVtest::noEffectDetection(&in, &out, 0));
}

TEST(VtestGreenEdge, FirstGreenEdgeInRightLeftBottomTopOrder) {
    // The result names the first green edge: 19 right, 18 left, 17 bottom, 16 top, 0 none. An edge
    // is green when all its sampled luma is zero or all its sampled chroma is. An edge without any
    // sample positions counts as green too.
    struct Case {
        const char* name;
        std::function<TestImage()> make;
        int expected;
    } cases[] = {
        {"grey with chroma", [] { return TestImage::nv21(128, 128); }, 0},
        {"all zero", [] { return TestImage::nv21(0, 0); }, 19},
        {"chroma zero", [] { return TestImage::nv21(128, 0); }, 19},
        {"right column zero",
         [] {
             TestImage t = TestImage::nv21(128, 128);
             // Chroma stays at 128 here, so zero luma alone is enough to mark the edge.
             for (int y = 0; y < kH; ++y) t.setLuma(y, kW - 1, 0);
             return t;
         },
         19},
        {"left column zero",
         [] {
             TestImage t = TestImage::nv21(128, 128);
             for (int y = 0; y < kH; ++y) t.setLuma(y, 0, 0);
             return t;
         },
         18},
        {"bottom row zero",
         [] {
             TestImage t = TestImage::nv21(128, 128);
             // Row 23 is not among the rows 0 to 16 that the side edges sample, so neither of them
             // turns green before the bottom is reached.
             for (int x = 0; x < kW; ++x) t.setLuma(kH - 1, x, 0);
             return t;
         },
         17},
        {"top row zero",
         [] {
             TestImage t = TestImage::nv21(128, 128);
             // Both side edges sample row 0 too, but their other rows are grey, and one zero
             // sample does not make an edge green.
             for (int x = 0; x < kW; ++x) t.setLuma(0, x, 0);
             return t;
         },
         16},
        // Padded rows: the right edge reads column W - 1 of each sampled row.
        {"right column zero, padded rows",
         [] {
             TestImage t = TestImage::nv21(128, 128, 30, 24, 40, 28);
             // Column 29 is the last visible one. Column 30 starts the 0xEE padding, so reading
             // one byte too far would miss the edge.
             for (int y = 0; y < 24; ++y) t.setLuma(y, 29, 0);
             return t;
         },
         19},
        // Rows 0, 4, ..., 16 are sampled (y < H - 4).
        {"left column zero at every fourth row",
         [] {
             TestImage t = TestImage::nv21(128, 128, 30, 24, 40, 28);
             for (int y = 0; y < 20; y += 4) t.setLuma(y, 0, 0);
             return t;
         },
         18},
        {"25 high: the left edge reaches row 20",
         [] {
             TestImage t = TestImage::nv21(128, 128, 30, 25, 40, 26);
             // Rows below 25 - 4 = 21 are sampled, so row 20 counts. It is left grey here and
             // keeps the edge from being green.
             for (int y = 0; y < 20; y += 4) t.setLuma(y, 0, 0);
             return t;
         },
         0},
        {"29 wide: the top edge reaches column 24",
         [] {
             TestImage t = TestImage::nv21(128, 128, 29, 24, 40, 28);
             // Columns below 29 - 4 = 25 are sampled, so column 24 counts and is still grey.
             for (int x = 0; x < 24; x += 4) t.setLuma(0, x, 0);
             return t;
         },
         0},
        {"left and bottom zero: left comes first",
         [] {
             TestImage t = TestImage::nv21(128, 128);
             for (int y = 0; y < kH; ++y) t.setLuma(y, 0, 0);
             for (int x = 0; x < kW; ++x) t.setLuma(kH - 1, x, 0);
             return t;
         },
         18},
        // 30 wide: the top edge samples columns 0, 4, ..., 24 only.
        {"top row zero at every fourth column",
         [] {
             TestImage t = TestImage::nv21(128, 128, 30, 24, 40, 28);
             for (int x = 0; x < 30; x += 4) t.setLuma(0, x, 0);
             return t;
         },
         16},
        {"narrow: top and bottom have no positions", [] { return TestImage::nv21(128, 128, 4, kH); }, 17},
        {"four rows: left and right have no positions", [] { return TestImage::nv21(128, 128, kW, 4, kW + 8); }, 19},
        {"no luma plane",
         [] {
             TestImage t = TestImage::nv21(128, 128);
             t.img.planes[0].data = nullptr;
             return t;
         },
         19},
        {"P010 grey", [] { return TestImage::wide(IMAGE_FORMAT_TYPE_P010, 512, 512); }, 0},
        {"P010 without chroma plane", [] { return TestImage::wide(IMAGE_FORMAT_TYPE_P010, 512, 512, false); }, 19},
        {"16-bit format without chroma", [] { return TestImage::wide(11, 512, 512); }, 19},
        {"format 10 reads its chroma plane", [] { return TestImage::wide(10, 512, 512); }, 0},
        // 30 x 24 in a 40 x 28 buffer: the bottom edge reads chroma row (H - 1) / 2.
        {"bottom chroma row zero",
         [] {
             TestImage t = TestImage::nv21(128, 128, 30, 24, 40, 28);
             for (int x = 0; x < 30; ++x) t.setChroma(11, x, 0);
             return t;
         },
         17},
        // The top edge reads chroma row 0 at the columns it samples.
        {"top chroma row zero at every fourth index",
         [] {
             TestImage t = TestImage::nv21(128, 128, 30, 24, 40, 28);
             for (int x = 0; x < 30; x += 4) t.setChroma(0, x, 0);
             return t;
         },
         16},
        {"top chroma row zero at its first two indexes only",
         [] {
             TestImage t = TestImage::nv21(128, 128, 30, 24, 40, 28);
             // These two indexes are one interleaved chroma pair. The samples at 4, 8 and onward
             // are still 128.
             t.setChroma(0, 0, 0);
             t.setChroma(0, 1, 0);
             return t;
         },
         0},
        // 30 x 25: the bottom edge reads chroma row (25 - 1) / 2 = 12.
        {"odd height: bottom chroma row 12 zero",
         [] {
             TestImage t = TestImage::nv21(128, 128, 30, 25, 40, 26);
             // The scanline of 26 gives the buffer 13 chroma rows, so row 12 exists although plane
             // 1's height field says 12.
             for (int x = 0; x < 30; ++x) t.setChroma(12, x, 0);
             return t;
         },
         17},
        // The left and right edges read chroma row y / 2 at indexes 0 and W - 1 (spare chroma rows
        // in the buffer stay non-zero).
        {"left chroma index 0 zero on rows y / 2",
         [] {
             TestImage t = TestImage::nv21(128, 128, 30, 24, 40, 56);
             // Zero in rows 0 to 11 only. A check that used y instead of y / 2 would read rows 12
             // and 16, find 128 there and not report the edge.
             for (int r = 0; r < 12; ++r) t.setChroma(r, 0, 0);
             return t;
         },
         18},
        {"right chroma index W - 1 zero on rows y / 2",
         [] {
             TestImage t = TestImage::nv21(128, 128, 30, 24, 40, 56);
             // The same rows at the last visible index, 29, with 0xEE-free chroma padding of 128
             // right after it.
             for (int r = 0; r < 12; ++r) t.setChroma(r, 29, 0);
             return t;
         },
         19},
        // Rows y = 0, 4, ..., 16 read chroma rows 0, 2, ..., 8.
        {"left chroma index 0 zero on the even rows 0 to 8 only",
         [] {
             TestImage t = TestImage::nv21(128, 128, 30, 24, 40, 28);
             for (int r = 0; r <= 8; r += 2) t.setChroma(r, 0, 0);
             return t;
         },
         18},
        {"right chroma index W - 1 zero on the even rows 0 to 8 only",
         [] {
             TestImage t = TestImage::nv21(128, 128, 30, 24, 40, 28);
             for (int r = 0; r <= 8; r += 2) t.setChroma(r, 29, 0);
             return t;
         },
         19},
        {"right chroma index W - 1 zero on row 0 only",
         [] {
             TestImage t = TestImage::nv21(128, 128, 30, 24, 40, 28);
             // The right edge reads five chroma rows, and the other four are still 128.
             t.setChroma(0, 29, 0);
             return t;
         },
         0},
        // A chroma plane of its own, apart from a buffer of luma rows only: plane 1 is read.
        {"chroma plane apart", [] { return TestImage::nv21Apart(128, 128); }, 0},
        {"chroma plane apart, zero", [] { return TestImage::nv21Apart(128, 0); }, 19},
        // Without a chroma plane record the chroma rows follow the padded luma plane.
        {"chroma after the plane's size",
         [] {
             TestImage t = TestImage::nv21(128, 128, 30, 24, 40, 28);
             t.img.numPlane = 1;
             // With no record to follow, chroma is looked for at 40 x 28 = 1120, the end of the
             // padded plane. At 40 x 24 = 960 lie the spare luma rows, which are zero.
             t.img.planes[1] = Image::Plane{};
             return t;
         },
         0},
        // A chroma plane record without data: the chroma rows follow the luma plane.
        {"chroma plane without data",
         [] {
             TestImage t = TestImage::nv21(128, 128, 30, 24, 40, 28);
             // The plane is still counted, so it is the null pointer that leads to the rows behind
             // the luma plane.
             t.img.planes[1].data = nullptr;
             return t;
         },
         0},
        // Plane 1's record kept but not counted: its own size does not place the chroma rows.
        {"chroma after the plane's size, zero",
         [] {
             // Here the chroma bytes are zero, so the result turns to 19. This shows that the
             // bytes behind the luma plane are really read and not just assumed to be present.
             TestImage t = TestImage::nv21(128, 0, 30, 24, 40, 28);
             t.img.numPlane = 1;
             return t;
         },
         19},
    };
    for (const Case& c : cases) {
        // t owns the pixels and must stay alive during the call, as the image record only points
        // at them.
        TestImage t = c.make();
        EXPECT_EQ(c.expected, DIZAlgoVtest::imageGreedEdgeDetection(&t.img)) << c.name;
    }
    // No image at all gives 0, whereas an image without a luma plane gives 19.
    EXPECT_EQ(0, DIZAlgoVtest::imageGreedEdgeDetection(nullptr));
}

// Luma is compared with sample 0 at every tenth row and column. On the default 32 x 24 image these
// are rows 0 and 10 and columns 0, 10 and 20. 37 means that no sample differed, which also holds
// when there is nothing to sample.
TEST(VtestSolidColour, GridSamplesDecide) {
    struct Case {
        const char* name;
        std::function<TestImage()> make;
        int expected;
    } cases[] = {
        {"grey", [] { return TestImage::nv21(128, 128); }, 37},
        {"grid sample differs", [] { return TestImage::greyDot(10, 20); }, 0},
        {"off-grid sample differs", [] { return TestImage::greyDot(5, 5); }, 37},
        {"16-bit grid sample differs",
         [] {
             TestImage t = TestImage::wide(IMAGE_FORMAT_TYPE_P010, 512, 512);
             const uint16_t v = 3;
             // Sample (10, 10) starts at byte (10 x 32 + 10) x 2 = 660.
             std::memcpy(&t.luma[(10 * kW + 10) * 2], &v, 2);
             return t;
         },
         0},
        {"16-bit high byte differs",
         [] {
             TestImage t = TestImage::wide(IMAGE_FORMAT_TYPE_P010, 512, 512);
             // Changes the second byte of sample (10, 20) alone, so the test fails if only the
             // first byte of each sample is compared.
             t.luma[(10 * kW + 20) * 2 + 1] ^= 1;
             return t;
         },
         0},
        {"16-bit grey", [] { return TestImage::wide(IMAGE_FORMAT_TYPE_P010, 512, 512); }, 37},
        {"too small to sample", [] { return TestImage::nv21(0, 0, 10, 10); }, 37},
        // Rows and columns below H - 10 and W - 10: 21 high reaches row 10, 31 wide column 20.
        {"21 high: row 10 is sampled", [] { return TestImage::greyDot(10, 0, 30, 21, 40); }, 0},
        {"31 wide: column 20 is sampled", [] { return TestImage::greyDot(0, 20, 31, 20, 40); }, 0},
        // The row pitch is plane 0's stride, whatever plane 1's record says.
        {"grid sample differs, chroma plane of another stride",
         [] {
             TestImage t = TestImage::nv21(128, 128, 30, 24, 40);
             t.img.planes[1].stride = 20;
             // At stride 40 this is byte 410. With plane 1's stride of 20 the check would look at
             // byte 210, which is grey, and report 37.
             t.setLuma(10, 10, 7);
             return t;
         },
         0},
        // 30 x 20 with padded rows: rows and columns are sampled below H - 10 and W - 10 only.
        {"row H - 10 is not sampled", [] { return TestImage::greyDot(10, 0, 30, 20, 40); }, 37},
        {"column W - 10 is not sampled", [] { return TestImage::greyDot(0, 20, 30, 20, 40); }, 37},
        {"column 10 of row 0 is sampled", [] { return TestImage::greyDot(0, 10, 30, 20, 40); }, 0},
        {"no luma plane",
         [] {
             TestImage t = TestImage::nv21(128, 128);
             t.img.planes[0].data = nullptr;
             return t;
         },
         37},
        // The reference is sample 0; sample 1 is off the grid.
        {"sample 1 differs", [] { return TestImage::greyDot(0, 1, 30, 20, 40); }, 37},
    };
    for (const Case& c : cases) {
        TestImage t = c.make();
        EXPECT_EQ(c.expected, DIZAlgoVtest::solidcolorDetection(&t.img)) << c.name;
    }
    // A null image gives 0, while one without luma data gives 37.
    EXPECT_EQ(0, DIZAlgoVtest::solidcolorDetection(nullptr));
}

class VtestResultFile : public ::testing::Test {
protected:
    // Maps the fixed device path to its place under this test's root folder, where the functions
    // below look for the file.
    std::string resultPath() const { return dizfs::devicePath(DIZAlgoVtest::kResultFile); }
    void makeFolder() {
        std::string dir = resultPath().substr(0, resultPath().rfind('/'));
        // Creates one folder level per slash after the root. The first pass names the root itself,
        // which already exists; results are ignored because existing levels are expected. The last
        // level has no slash behind it and is made after the loop.
        for (size_t p = root.path().size() + 1; p != std::string::npos; p = dir.find('/', p + 1)) {
            ::mkdir(dir.substr(0, p).c_str(), 0755);
        }
        ::mkdir(dir.c_str(), 0755);
    }
    // Reads the whole file unchanged. If it does not exist the result is an empty string, the same
    // as for an empty file.
    std::string contents() const {
        std::ifstream f(resultPath(), std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }

    DeviceRoot root;
    AdapterLog log;
};

// The three checks' codes are ORed. For black, 19 | 37 = 55. For same, 33 | 37 = 37, since the
// bits of 33 are all contained in 37, so this code alone does not tell an unchanged output from
// one that is merely a single colour.
TEST_F(VtestResultFile, OneLinePerCallWithTheOredCode) {
    makeFolder();
    TestImage input = TestImage::nv21(90, 128);
    TestImage grey = TestImage::nv21(128, 128);
    TestImage black = TestImage::nv21(0, 0);
    TestImage same(input);
    std::vector<Image> frames{input.img};
    InputImage in = inputOf(frames);
    DIZAlgoVtest::runVtest(&in, &grey.img, "grey", 0);
    DIZAlgoVtest::runVtest(&in, &black.img, "black", 0);
    DIZAlgoVtest::runVtest(&in, &same.img, "same", 0);  // 33 | 37
    // Without an output, one input frame has nothing to be compared with and the other two checks
    // return 0 for null, yet the line is still written.
    DIZAlgoVtest::runVtest(&in, nullptr, "none", 0);
    TestImage dot = TestImage::greyDot(0, 1, 30, 20, 40);
    DIZAlgoVtest::runVtest(&in, &dot.img, "dot", 0);
    EXPECT_EQ("grey image_detect_type:37\nblack image_detect_type:55\nsame image_detect_type:37\n"
              "none image_detect_type:0\ndot image_detect_type:37\n",
              contents());
    const auto lines = log.take();
    EXPECT_EQ(5, AdapterLog::count(lines, "runVtest start"));
    EXPECT_TRUE(AdapterLog::has(lines, "runVtest end 55"));
    // These are grey, same and dot. The last differs from its neighbours in sample 1, which is off
    // the grid.
    EXPECT_EQ(3, AdapterLog::count(lines, "runVtest end 37"));

    // A long name is cut to 127 characters, without newline.
    const std::string longName(140, 'n');
    DIZAlgoVtest::runVtest(nullptr, nullptr, longName.c_str(), 0);
    const std::string all = contents();
    // The cut applies to the whole line, so the code and the newline are lost along with the end
    // of the name. The text after the last newline is therefore exactly the 127 characters.
    EXPECT_EQ(longName.substr(0, 127), all.substr(all.rfind('\n') + 1));
}

// A service without standard input gets descriptor 0 for the result file: the line is written.
TEST_F(VtestResultFile, WritesThroughDescriptorZero) {
    makeFolder();
    TestImage grey = TestImage::nv21(128, 128, 30, 24, 40);
    // Keeps standard input so it can be put back. Once 0 is closed, the next file opened receives
    // it, as POSIX hands out the lowest free number.
    const int savedStdin = ::dup(0);
    ASSERT_GE(savedStdin, 0);
    ::close(0);
    DIZAlgoVtest::runVtest(nullptr, &grey.img, "nostdin", 0);
    // Must be read before standard input is restored, because dup2 reopens 0 and would hide
    // whether the call had closed it.
    const bool zeroClosed = ::fcntl(0, F_GETFD) < 0;
    ::dup2(savedStdin, 0);
    ::close(savedStdin);
    // Checked after the restore, so a failing expectation does not leave the process without
    // standard input.
    EXPECT_EQ("nostdin image_detect_type:37\n", contents());
    EXPECT_TRUE(zeroClosed) << "the result file stays open";
}

TEST_F(VtestResultFile, MissingFolderWritesNothing) {
    TestImage black = TestImage::nv21(0, 0);
    DIZAlgoVtest::runVtest(nullptr, &black.img, "black", 0);
    struct stat st;
    // makeFolder() was not called: the missing folder is not created by the call and no file
    // appears.
    EXPECT_NE(0, ::stat(resultPath().c_str(), &st));
    // The checks run and the code is logged regardless of whether the line can be stored.
    EXPECT_TRUE(AdapterLog::has(log.take(), "runVtest end 55"));
}

// Many adapters' calls at once: every line arrives whole.
TEST_F(VtestResultFile, ConcurrentCallsKeepLinesWhole) {
    makeFolder();
    constexpr int kThreads = 8;
    constexpr int kCalls = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run. Each
        // thread builds its own image, so the result file is what they share.
        threads.emplace_back([t] {
            TestImage out = TestImage::nv21(static_cast<uint8_t>(t), 128);
            // 65 characters of name plus 22 for the code and newline make 87, below the 127 limit,
            // so a damaged line cannot be the result of cutting.
            const std::string name = "algo" + std::to_string(t) + std::string(60, 'x');
            for (int i = 0; i < kCalls; ++i) DIZAlgoVtest::runVtest(nullptr, &out.img, name.c_str(), 0);
        });
    }
    // All writers must have finished before the file is read, or the count would be too small.
    for (auto& th : threads) th.join();
    std::istringstream lines(contents());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        const std::string tail = std::string(60, 'x') + " image_detect_type:";
        // rfind with position 0 tests for the prefix. Together with the tail check it catches
        // lines broken up by another thread's text.
        EXPECT_EQ(0u, line.rfind("algo", 0)) << line;
        EXPECT_NE(std::string::npos, line.find(tail)) << line;
    }
    // 8 x 40 = 320. Lost or joined lines lower the count, split ones raise it.
    EXPECT_EQ(kThreads * kCalls, count);
}

}  // namespace
