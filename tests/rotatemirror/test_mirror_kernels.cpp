// The four in-place mirror kernels against the plain maps.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "NeonImageMirror.h"
#include "kernel_fixture.h"

using namespace rmtest;

namespace {

// Runs in-place mirror kernels on small and wide images and compares the whole block with a copy
// mirrored by plain reference code. The copy has to be made before the kernel runs, because the
// kernel overwrites its own input. One table of kernels drives the size sweep and the stride
// refusal, with sample choosing the layout and leftRight the reference map. The other tests pin
// pair order, odd widths, log messages and a null chroma plane.
struct Kernel {
    const char* name;
    void (*fn)(DizBufferPlanes&);
    int sample;
    bool leftRight;
};
const Kernel kKernels[] = {
    {"horMirror_neon", horMirror_neon, 1, true},
    {"horMirror_neon_p010", horMirror_neon_p010, 2, true},
    {"verMirror_neon", verMirror_neon, 1, false},
    {"verMirror_neon_p010", verMirror_neon_p010, 2, false},
};

std::vector<uint8_t> expectedMirror(const Image& img, bool leftRight) {
    std::vector<uint8_t> out = img.block.bytes();
    const Geometry& g = img.geo;
    // The plane offset measured in the image is applied to the copy, which starts with the luma.
    uint8_t* chroma = out.data() + (img.chroma() - img.luma());
    if (leftRight) {
        refMirrorRows(out.data(), g.s(), g.width, g.height, g.sample);
        // Chroma moves in units of a whole pair, 2 bytes for 8-bit and 4 for P010, so the two
        // components keep their order.
        refMirrorRows(chroma, g.s(), g.pairs(), g.chromaRows(), 2 * g.sample);
    } else {
        refFlipRows(out.data(), g.s(), g.rowBytes(), g.height);
        refFlipRows(chroma, g.s(), g.pairs() * g.pairBytes(), g.chromaRows());
    }
    return out;
}

class MirrorTable : public ::testing::TestWithParam<Geometry> {};

// Tight strides that are not multiples of 16 end the image at the guard page: a kernel that
// moves whole 16-byte blocks past a row faults or changes the next row. 8-bit rows of up to
// 16 KiB are reversed through a stage, longer ones by exchanging their halves.
TEST_P(MirrorTable, EachKernelMatchesTheMapAndTouchesOnlyImageBytes) {
    for (const Kernel& k : kKernels) {
        SCOPED_TRACE(k.name);
        Geometry g = GetParam();
        g.sample = k.sample;
        // The table gives strides for 1-byte samples: 80 becomes 160 bytes for P010, enough for 70
        // samples of 2 bytes.
        if (g.stride != 0) g.stride *= k.sample;
        Image img(g, k.sample == 2 ? 0x36 : 0x11);
        img.fill(uint32_t(g.width * 31 + g.height));
        const std::vector<uint8_t> expected = expectedMirror(img, k.leftRight);
        k.fn(img.view);
        EXPECT_EQ(firstDiff(img.block.bytes(), expected), -1);
    }
}

// 16384 and 16390 lie on either side of the 16 KiB limit for 8-bit rows. Odd heights leave a
// middle luma row that a top-bottom mirror must not change. gtest needs the generated names to be
// unique.
INSTANTIATE_TEST_SUITE_P(Sizes, MirrorTable,
                         ::testing::Values(Geometry{8, 2}, Geometry{6, 4}, Geometry{4, 2}, Geometry{14, 10},
                                           Geometry{30, 18}, Geometry{1080, 6}, Geometry{33, 5}, Geometry{40, 1},
                                           Geometry{10, 3}, Geometry{70, 24, 80, 26}, Geometry{62, 9, 64, 9},
                                           Geometry{16384, 2}, Geometry{16390, 3}),
                         [](const ::testing::TestParamInfo<Geometry>& i) { return i.param.name(); });

TEST(MirrorKernels, PairsKeepTheirComponentOrder) {
    // One NV21 chroma row of 4 pairs (V, U): reversed as pairs.
    Image img({8, 2}, 0x11);
    const uint8_t pairs[8] = {'v', '0', 'v', '1', 'v', '2', 'v', '3'};
    std::memcpy(img.chroma(), pairs, 8);
    horMirror_neon(img.view);
    // A plain byte reversal would give 3v2v1v0v instead.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(img.chroma()), 8), "v3v2v1v0");
    // P010 4 pixels wide: two 4-byte pairs exchange, sample bytes stay together.
    Image p({4, 2, 0, 0, 2}, 0x36);
    const uint8_t c[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(p.chroma(), c, 8);
    const uint8_t y[8] = {10, 11, 12, 13, 14, 15, 16, 17};
    std::memcpy(p.luma(), y, 8);
    horMirror_neon_p010(p.view);
    EXPECT_EQ(std::vector<uint8_t>(p.chroma(), p.chroma() + 8), (std::vector<uint8_t>{5, 6, 7, 8, 1, 2, 3, 4}));
    EXPECT_EQ(std::vector<uint8_t>(p.luma(), p.luma() + 8), (std::vector<uint8_t>{16, 17, 14, 15, 12, 13, 10, 11}));
}

TEST(MirrorKernels, OddWidthIsLoggedAndAStrideShorterThanARowIsRefused) {
    enableRotateMirrorLogs();
    {
        LogCapture log;
        Image img({7, 4}, 0x11);
        img.fill(1);
        const std::vector<uint8_t> expected = expectedMirror(img, true);
        horMirror_neon(img.view);
        // An odd width is reported but not refused: the mirror still runs.
        EXPECT_EQ(img.block.bytes(), expected);
        bool logged = false;
        for (const LogLine& l : log.take()) logged |= l.text.find("odd width 7") != std::string::npos;
        EXPECT_TRUE(logged);
    }
    for (const Kernel& k : kKernels) {
        LogCapture log;
        Image img({16, 4, 0, 0, k.sample}, 0x11);
        img.fill(2);
        // One sample less than a row: 15 bytes against 16, or 30 against 32. Only the record
        // changes; the image memory keeps its size.
        img.view.planes[0].rowStride = uint32_t(15 * k.sample);
        const std::vector<uint8_t> before = img.block.bytes();
        k.fn(img.view);
        EXPECT_EQ(img.block.bytes(), before) << k.name;
        bool logged = false;
        for (const LogLine& l : log.take()) logged |= l.text.find("below the row") != std::string::npos;
        EXPECT_TRUE(logged) << k.name;
    }
}

TEST(MirrorKernels, NoChromaPlaneMirrorsTheLumaOnly) {
    Image img({30, 18}, 0x11);
    img.fill(6);
    std::vector<uint8_t> expected = img.block.bytes();
    refMirrorRows(expected.data(), 30, 30, 18, 1);
    // The chroma bytes stay in the block and unchanged in expected, so a write to them still
    // shows.
    img.view.planes[1].data = nullptr;
    horMirror_neon(img.view);
    EXPECT_EQ(img.block.bytes(), expected);
}

}  // namespace
