// rotateProcess and its semi-planar kernels: exact maps, untouched padding, round trips,
// dispatch and refused geometries.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "NeonImageRotate.h"
#include "kernel_fixture.h"

using namespace rmtest;

namespace {

// What rotateProcess must leave in dst for an 8-bit image: chroma at plane 0 + stride x
// scanline on both sides.
std::vector<uint8_t> expectedSemiPlanar(const Image& src, const Image& dst, int code) {
    std::vector<uint8_t> out = dst.block.bytes();
    const Geometry& s = src.geo;
    const Geometry& d = dst.geo;
    const int dw = code == 2 ? s.width : s.height, dh = code == 2 ? s.height : s.width;
    refTurn(turnOf(code), src.luma(), s.s(), out.data(), d.s(), s.width, s.height, 1, dw, dh);
    refTurn(turnOf(code), src.chroma(), s.s(), out.data() + size_t(d.s()) * d.l(), d.s(), s.pairs(), s.chromaRows(),
            2, dw / 2, dh / 2);
    return out;
}

struct ProcessCase {
    Geometry src;
    int extraStride;  // destination padding
    int extraRows;
};

class RotateProcessTable : public ::testing::TestWithParam<ProcessCase> {};

TEST_P(RotateProcessTable, EveryCodeAndFormatMatchesTheMapAndKeepsPadding) {
    const ProcessCase& c = GetParam();
    for (uint32_t format : {0x11u, 0x23u}) {
        for (int code : {1, 2, 3}) {
            SCOPED_TRACE("format " + std::to_string(format) + " code " + std::to_string(code));
            Image src(c.src, format);
            src.fill(uint32_t(code) * 7 + format);
            const std::vector<uint8_t> before = src.block.bytes();
            Image dst(turned(c.src, code, c.extraStride, c.extraRows), format);
            const std::vector<uint8_t> expected = expectedSemiPlanar(src, dst, code);
            rotateProcess(src.view, dst.view, code);
            EXPECT_EQ(firstDiff(dst.block.bytes(), expected), -1);
            EXPECT_EQ(src.block.bytes(), before);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, RotateProcessTable,
    ::testing::Values(ProcessCase{{8, 2}, 0, 0}, ProcessCase{{6, 4}, 0, 0}, ProcessCase{{14, 10}, 0, 0},
                      ProcessCase{{30, 18}, 0, 0}, ProcessCase{{30, 17}, 0, 0}, ProcessCase{{15, 9}, 2, 1},
                      ProcessCase{{33, 35, 40, 38}, 6, 3}, ProcessCase{{64, 48, 80, 50}, 16, 2},
                      ProcessCase{{3, 1}, 0, 0}, ProcessCase{{530, 1046, 544, 1050}, 8, 2}),
    [](const ::testing::TestParamInfo<ProcessCase>& i) {
        return i.param.src.name() + "_pad" + std::to_string(i.param.extraStride);
    });

TEST(RotateProcess, QuarterTurnsUndoEachOtherAndTwoHalfTurnsRestore) {
    const Geometry g{46, 34, 52, 36};
    for (auto [first, second] : {std::pair{1, 3}, std::pair{3, 1}, std::pair{2, 2}}) {
        Image src(g, 0x11);
        src.fill(uint32_t(first));
        Image mid(turned(g, first, 4, 2), 0x11);
        Image back(g, 0x11);
        rotateProcess(src.view, mid.view, first);
        rotateProcess(mid.view, back.view, second);
        EXPECT_EQ(firstDiff(back.block.bytes(), src.block.bytes()), -1) << first << " then " << second;
    }
}

TEST(RotateProcess, OddHeightClockwiseKeepsEveryPairWhole) {
    // 30 x 17: 8 chroma rows; every destination chroma row holds pairs 0..7 at even offsets.
    const Geometry g{30, 17};
    Image src(g, 0x11);
    for (int r = 0; r < g.chromaRows(); ++r) {
        for (int k = 0; k < g.pairs(); ++k) {
            src.chroma()[r * g.s() + 2 * k] = uint8_t(0x80 | r);  // V carries the row
            src.chroma()[r * g.s() + 2 * k + 1] = uint8_t(k);     // U carries the pair
        }
    }
    Image dst(turned(g, 1), 0x11);
    rotateProcess(src.view, dst.view, 1);
    const uint8_t* c = dst.luma() + size_t(dst.geo.s()) * dst.geo.l();
    for (int row = 0; row < g.pairs(); ++row) {
        for (int p = 0; p < g.chromaRows(); ++p) {
            ASSERT_EQ(c[row * dst.geo.s() + 2 * p], 0x80 | (g.chromaRows() - 1 - p)) << row << "," << p;
            ASSERT_EQ(c[row * dst.geo.s() + 2 * p + 1], row) << row << "," << p;
        }
    }
}

TEST(RotateProcess, DestinationChromaFollowsStrideTimesScanlineNotPlaneOne) {
    const Geometry g{30, 18};
    Image src(g, 0x11);
    src.fill(5);
    Image dst(turned(g, 1, 8, 4), 0x11);
    std::vector<uint8_t> elsewhere(4096, kCanary);
    dst.view.planes[1].data = elsewhere.data();
    src.view.planes[1].data = nullptr;
    const std::vector<uint8_t> expected = expectedSemiPlanar(src, dst, 1);
    rotateProcess(src.view, dst.view, 1);
    EXPECT_EQ(firstDiff(dst.block.bytes(), expected), -1);
    EXPECT_EQ(elsewhere, std::vector<uint8_t>(4096, kCanary));
}

TEST(RotateProcess, CodesOutsideOneToThreeWriteAndLogNothing) {
    enableRotateMirrorLogs();
    LogCapture log;
    for (int code : {0, 4, -1}) {
        Image src({14, 10}, 0x11);
        src.fill(1);
        Image dst(turned({14, 10}, 1), 0x11);
        const std::vector<uint8_t> before = dst.block.bytes();
        rotateProcess(src.view, dst.view, code);
        EXPECT_EQ(dst.block.bytes(), before) << code;
    }
    EXPECT_TRUE(log.take().empty());
}

TEST(RotateProcess, UnknownFormatLogsItsValueAndWritesNothing) {
    enableRotateMirrorLogs();
    LogCapture log;
    Image src({14, 10}, 0x20);
    src.fill(1);
    Image dst(turned({14, 10}, 1), 0x20);
    const std::vector<uint8_t> before = dst.block.bytes();
    rotateProcess(src.view, dst.view, 1);
    EXPECT_EQ(dst.block.bytes(), before);
    const std::vector<LogLine> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("dizRoateMirrorProcess, format eror 32"), std::string::npos) << lines[0].text;
}

TEST(RotateProcess, RefusesDestinationsThatCannotHoldTheTurnedImage) {
    enableRotateMirrorLogs();
    struct Bad {
        const char* what;
        int code;
        int dstStrideCut;    // bytes taken off the needed stride
        int dstScanlineCut;  // rows taken off the needed scanline
        bool sameBuffer;
        uint32_t sizeCut = 0;  // bytes the view's recorded size falls short of its memory
        int height = 18;
    };
    for (const Bad& b : {Bad{"short stride", 1, 2, 0, false}, Bad{"short scanline", 3, 0, 1, false},
                         Bad{"half turn, short stride", 2, 1, 0, false}, Bad{"in place", 2, 0, 0, true},
                         Bad{"recorded size one byte short of the turned image", 1, 0, 0, false, 1},
                         Bad{"one chroma row, recorded size one byte short", 2, 0, 0, false, 1, 3}}) {
        SCOPED_TRACE(b.what);
        LogCapture log;
        const Geometry g{30, b.height};
        Image src(g, 0x11);
        src.fill(3);
        Geometry dg = turned(g, b.code);
        dg.stride -= b.dstStrideCut;
        dg.scanline -= b.dstScanlineCut;
        // The view claims the turned size; the memory is what dg lays out.
        Image dst(dg, 0x11);
        dst.view.size -= b.sizeCut;
        dst.view.allocSize -= b.sizeCut;
        DizBufferPlanes& target = b.sameBuffer ? src.view : dst.view;
        const std::vector<uint8_t> srcBefore = src.block.bytes();
        const std::vector<uint8_t> dstBefore = dst.block.bytes();
        rotateProcess(src.view, target, b.code);
        EXPECT_EQ(src.block.bytes(), srcBefore);
        EXPECT_EQ(dst.block.bytes(), dstBefore);
        bool refused = false;
        for (const LogLine& l : log.take()) refused |= l.text.find("buffer geometry refused") != std::string::npos;
        EXPECT_TRUE(refused);
    }
}

TEST(RotateProcess, P010GoesToThePlaneRotation) {
    const Geometry g{30, 18, 0, 0, 2};
    for (uint32_t format : {0x36u, 0x7FA30C0Au}) {
        SCOPED_TRACE(format);
        Image src(g, format);
        src.fill(9);
        Image dst(turned(g, 3, 4, 2), format);
        std::vector<uint8_t> expected = dst.block.bytes();
        refTurn(Turn::CCW, src.luma(), g.s(), expected.data(), dst.geo.s(), g.width, g.height, 2, 18, 30);
        refTurn(Turn::CCW, src.chroma(), g.s(), expected.data() + (dst.chroma() - dst.luma()), dst.geo.s(),
                g.pairs(), g.chromaRows(), 4, 9, 15);
        rotateProcess(src.view, dst.view, 3);
        EXPECT_EQ(firstDiff(dst.block.bytes(), expected), -1);
    }
}

}  // namespace
