// rotateP010, rotateNV21NV12, rotateYV12I420 and the plane templates behind them.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "NeonImageRotate.h"
#include "kernel_fixture.h"

using namespace rmtest;

namespace {

using RotateFn = void (*)(DizBufferPlanes&, DizBufferPlanes&, int);

// Lets the two-plane entry points share their checks: a test loops over both instances, builds its
// images from sample (bytes) and format, works out the expected bytes before the call and compares
// whole blocks after it. rotateYV12I420 works on three planes and is tested through ThreePlanes
// instead.
struct Family {
    const char* name;
    RotateFn fn;
    int sample;
    uint32_t format;
};
const Family kP010{"rotateP010", rotateP010, 2, 0x36};
const Family kNV{"rotateNV21NV12", rotateNV21NV12, 1, 0x11};

// Luma and chroma turned through each record's own plane addresses and strides.
std::vector<uint8_t> expectedPlanes(const Image& src, const Image& dst, int code) {
    // Starting from the current bytes of dst means everything outside the turned image is expected
    // to stay, padding included. So this has to be called before the kernel writes to dst.
    std::vector<uint8_t> out = dst.block.bytes();
    const Geometry& s = src.geo;
    const Geometry& d = dst.geo;
    const int u = s.sample;
    refTurn(turnOf(code), src.luma(), s.s(), out.data(), d.s(), s.width, s.height, u, d.width, d.height);
    // Chroma is turned only when both widths are even. For a quarter turn the destination width is
    // the source height, so an odd height leaves it alone too.
    if (s.width % 2 == 0 && d.width % 2 == 0) {
        refTurn(turnOf(code), src.chroma(), s.s(), out.data() + (dst.chroma() - dst.luma()), d.s(), s.pairs(),
                s.chromaRows(), 2 * u, d.pairs(), d.chromaRows());
    }
    return out;
}

// Each size runs with both sample sizes and its stride as given, in bytes, so a nonzero stride has
// to hold a row of 2-byte samples: 34 samples take 68 of 80.
class PlaneRotationTable : public ::testing::TestWithParam<Geometry> {};

TEST_P(PlaneRotationTable, BetweenBuffersMatchesTheMapAndInPlaceEqualsIt) {
    for (const Family& f : {kP010, kNV}) {
        for (int code : {1, 2, 3}) {
            SCOPED_TRACE(std::string(f.name) + " code " + std::to_string(code));
            Geometry g = GetParam();
            g.sample = f.sample;
            Image src(g, f.format);
            src.fill(uint32_t(code) + 11);
            Image dst(turned(g, code, 6, 2), f.format);
            const std::vector<uint8_t> expected = expectedPlanes(src, dst, code);
            f.fn(src.view, dst.view, code);
            ASSERT_EQ(firstDiff(dst.block.bytes(), expected), -1);

            // In place: the same planes, described with the turned sizes and tight strides.
            Geometry tight = g;
            // In place, the turned image must fill the same plane bytes, which padding would
            // upset. Tight P010 luma of 34 x 20 has 20 rows of 68 bytes, and 34 rows of 40 after a
            // quarter turn, 1360 both times.
            tight.stride = 0;
            tight.scanline = 0;
            Image inPlace(tight, f.format);
            inPlace.fill(uint32_t(code) + 11);
            Image between(turned(tight, code), f.format);
            DizBufferPlanes src2 = inPlace.view;
            // The reference turn comes first, while inPlace still holds the source.
            f.fn(src2, between.view, code);
            DizBufferPlanes target = between.view;
            // target keeps the turned sizes and strides of between but now addresses the planes of
            // inPlace, which makes the next call a turn in place.
            target.planes[0].data = inPlace.luma();
            target.planes[1].data = inPlace.chroma();
            target.size = inPlace.view.size;
            target.allocSize = inPlace.view.allocSize;
            f.fn(inPlace.view, target, code);
            const std::vector<uint8_t> a = inPlace.block.bytes(), b = between.block.bytes();
            ASSERT_EQ(a.size(), b.size());
            ASSERT_EQ(firstDiff(a, b), -1) << "in place differs";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlaneRotationTable,
                         ::testing::Values(Geometry{4, 2}, Geometry{8, 2}, Geometry{6, 4}, Geometry{6, 6},
                                           Geometry{14, 10}, Geometry{30, 18}, Geometry{34, 20, 80, 22},
                                           Geometry{1046, 1030, 2112, 1032}, Geometry{1030, 1040, 2112, 1042},
                                           Geometry{70, 300, 2048, 302}, Geometry{6, 20, 16, 22}),
                         [](const ::testing::TestParamInfo<Geometry>& i) { return i.param.name(); });

// One column: the luma still turns; the chroma has no pair to move.
TEST(PlaneRotation, OneColumnImagesTurnTheirLuma) {
    for (const Family& f : {kP010, kNV}) {
        for (int code : {1, 2, 3}) {
            SCOPED_TRACE(std::string(f.name) + " code " + std::to_string(code));
            const Geometry g{1, 4, 8, 6, f.sample};
            Image src(g, f.format);
            src.fill(uint32_t(code) + 3);
            Image dst(turned(g, code, 6, 2), f.format);
            const std::vector<uint8_t> expected = expectedPlanes(src, dst, code);
            f.fn(src.view, dst.view, code);
            EXPECT_EQ(firstDiff(dst.block.bytes(), expected), -1);
            // Checks the reference itself: a fresh destination must differ from it, or the
            // comparison above would pass without any turn.
            EXPECT_NE(expected, Image(turned(g, code, 6, 2), f.format).block.bytes());
        }
    }
}

TEST(PlaneRotation, RoundTripsRestoreP010AndNV12) {
    for (const Family& f : {kP010, kNV}) {
        const Geometry g{38, 22, 0, 0, f.sample};
        // Each second code undoes the first: 1 and 3 are opposite quarter turns, and a half turn
        // undoes itself.
        for (auto [first, second] : {std::pair{1, 3}, std::pair{3, 1}, std::pair{2, 2}}) {
            Image src(g, f.format);
            src.fill(uint32_t(first));
            // The middle image has padded rows, so the second turn reads through a stride longer
            // than its row.
            Image mid(turned(g, first, 8, 0), f.format);
            Image back(g, f.format);
            f.fn(src.view, mid.view, first);
            f.fn(mid.view, back.view, second);
            EXPECT_EQ(firstDiff(back.block.bytes(), src.block.bytes()), -1) << f.name << " " << first;
        }
    }
}

// Planes of a megabyte and more leave through streaming stores, a destination row in pieces
// that carry a partial line over to the next block of source rows: destination rows at
// every alignment (a byte of padding, two for 16-bit samples), more rows than one block and
// more units than two block columns, neither a multiple of a tile. The wider plane has a chroma
// plane of a megabyte too, whose odd stride ends every other row off a two-byte unit boundary.
TEST(PlaneRotation, StreamedPlanesMatchTheMapAtEveryRowAlignment) {
    for (const Family& f : {kP010, kNV}) {
        for (int code : {1, 2, 3}) {
            // With 1-byte samples the luma takes 1077380 and 2111500 bytes; only 2050 x 1030 also
            // brings the chroma past 1048576, with 515 rows of 2050 bytes, 1055750.
            for (const auto& [w, h] : {std::pair{1030, 1046}, std::pair{2050, 1030}}) {
                SCOPED_TRACE(std::string(f.name) + " code " + std::to_string(code) + " width " + std::to_string(w));
                const Geometry g{w, h, 0, 0, f.sample};
                Image src(g, f.format);
                src.fill(uint32_t(code) + 40);
                // One sample of padding makes the stride odd in samples. A 1046-sample row becomes
                // 1047, and since an odd step shares no factor with a power of two, the row starts
                // run through every alignment a sample can have.
                Image dst(turned(g, code, f.sample, 1), f.format);
                const std::vector<uint8_t> expected = expectedPlanes(src, dst, code);
                f.fn(src.view, dst.view, code);
                ASSERT_EQ(firstDiff(dst.block.bytes(), expected), -1);
            }
        }
    }
}

TEST(PlaneRotation, OddWidthOrMissingChromaTurnsOnlyTheLuma) {
    enableRotateMirrorLogs();
    for (const Family& f : {kP010, kNV}) {
        for (bool nullChroma : {false, true}) {
            SCOPED_TRACE(std::string(f.name) + (nullChroma ? " null plane 1" : " odd width"));
            LogCapture log;
            // Width 7 fails on parity alone; 8 is even, so there the null plane is the only reason
            // to skip the chroma.
            const Geometry g{nullChroma ? 8 : 7, 6, 0, 0, f.sample};
            Image src(g, f.format);
            src.fill(2);
            Image dst(turned(g, 1), f.format);
            std::vector<uint8_t> expected = dst.block.bytes();
            refTurn(Turn::CW, src.luma(), g.s(), expected.data(), dst.geo.s(), g.width, g.height, f.sample,
                    dst.geo.width, dst.geo.height);
            // Only the destination record loses its plane; the bytes stay in the block and are
            // still compared.
            if (nullChroma) dst.view.planes[1].data = nullptr;
            f.fn(src.view, dst.view, 1);
            EXPECT_EQ(firstDiff(dst.block.bytes(), expected), -1);
            bool logged = false;
            for (const LogLine& l : log.take()) logged |= l.text.find("chroma left as it was") != std::string::npos;
            EXPECT_TRUE(logged);
        }
    }
}

TEST(PlaneRotation, ZeroStrideIsTheDefaultStrideAndCodeZeroOnlyLogs) {
    enableRotateMirrorLogs();
    const Geometry g{14, 10, 0, 0, 2};
    Image src(g, 0x36), a(turned(g, 3), 0x36), b(turned(g, 3), 0x36);
    src.fill(4);
    rotateP010(src.view, a.view, 3);
    DizBufferPlanes s0 = src.view, d0 = b.view;
    // Both images are tight, so 0 must act as 28 bytes for the source and 20 for the destination.
    s0.planes[0].rowStride = s0.planes[1].rowStride = 0;
    d0.planes[0].rowStride = d0.planes[1].rowStride = 0;
    rotateP010(s0, d0, 3);
    EXPECT_EQ(a.block.bytes(), b.block.bytes());

    // Opened after the two turns, so their messages do not count towards the single line expected.
    LogCapture log;
    const std::vector<uint8_t> before = b.block.bytes();
    rotateP010(src.view, b.view, 0);
    EXPECT_EQ(b.block.bytes(), before);
    const std::vector<LogLine> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("orientation 0 inw 14 inh 10 outw 10 outh 14"), std::string::npos) << lines[0].text;
}

// The first line gives each record's own sizes and strides; four different strides show a swap.
TEST(PlaneRotation, FirstLineTellsBothRecords) {
    enableRotateMirrorLogs();
    DizBufferPlanes src, dst;
    src.width = 14;
    src.height = 10;
    dst.width = 12;
    dst.height = 16;
    const uint32_t strides[2][3] = {{32, 36, 40}, {48, 52, 56}};
    for (int i = 0; i < 3; ++i) {
        src.planes[i].rowStride = strides[0][i];
        dst.planes[i].rowStride = strides[1][i];
    }
    const struct {
        RotateFn fn;
        const char* line;
    } cases[] = {
        {rotateP010, "orientation 0 inw 14 inh 10 outw 12 outh 16 istride 32 ostride 48 inuvstride 36 outuvstride 52"},
        {rotateNV21NV12, "orientation 0 inw 14 inh 10 outw 12 outh 16 istride 32 ostride 48 inuvstride 36 outuvstride 52"},
        {rotateYV12I420, "orientation 0 inw 14 inh 10 outw 12 outh 16 istride 32 ostride 48"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LogCapture log;
        c.fn(src, dst, 0);  // code 0 turns nothing: the line only
        const std::vector<LogLine> lines = log.take();
        ASSERT_EQ(lines.size(), 1u);
        const std::string& t = lines[0].text;
        const std::string want = c.line;
        // The subtraction below is unsigned: a shorter text would wrap it, and substr would throw.
        ASSERT_GE(t.size(), want.size());
        EXPECT_EQ(t.substr(t.size() - want.size()), want);
        // The text may carry a prefix, but that has to end in a space so that the match starts at
        // a whole word.
        EXPECT_TRUE(t.size() == want.size() || t[t.size() - want.size() - 1] == ' ') << t;
    }
}

TEST(PlaneRotation, RefusesADestinationTooSmallForTheTurn) {
    enableRotateMirrorLogs();
    LogCapture log;
    const Geometry g{14, 10, 0, 0, 2};
    Image src(g, 0x36);
    src.fill(4);
    // Both shapes take 280 bytes of luma, so comparing byte counts would not reveal the misfit; it
    // is the 14 rows that do not fit in 10.
    Image dst(g, 0x36);  // not turned: 14 x 10 cannot hold 10 x 14
    const std::vector<uint8_t> before = dst.block.bytes();
    rotateP010(src.view, dst.view, 1);
    EXPECT_EQ(dst.block.bytes(), before);
    bool logged = false;
    for (const LogLine& l : log.take()) logged |= l.text.find("cannot hold") != std::string::npos;
    EXPECT_TRUE(logged);
}

// Three separate 8-bit planes: w x h, then two of w/2 x h/2.
struct ThreePlanes {
    // Fills the record with addresses into bytes, so the vectors must keep their storage, and a
    // copied object would not get a record of its own planes.
    ThreePlanes(int w, int h, int pad) {
        for (int i = 0; i < 3; ++i) {
            // Halves round down: 9 x 7 gives chroma planes of 4 x 3.
            const int pw = i == 0 ? w : w / 2, ph = i == 0 ? h : h / 2;
            stride[i] = pw + pad;
            // One canary byte follows the last row to show a write past the end: 14 x 10 with pad
            // 3 gives 17 * 10 + 1 = 171 bytes.
            bytes[i].assign(size_t(stride[i]) * ph + 1, kCanary);
            view.planes[i].data = bytes[i].data();
            view.planes[i].rowStride = uint32_t(stride[i]);
        }
        view.width = uint32_t(w);
        view.height = uint32_t(h);
    }
    std::vector<uint8_t> bytes[3];
    int stride[3];
    DizBufferPlanes view;
};

// A zero stride in a record stands for the plane's own width.
TEST(PlaneRotation, ThreePlaneImagesKeepTheirPlaneOrder) {
    for (auto [w, h] : {std::pair{14, 10}, std::pair{9, 7}, std::pair{32, 18}}) {
        for (int code : {1, 2, 3}) {
            for (bool zero : {false, true}) {
                ThreePlanes src(w, h, zero ? 0 : 3);
                for (int i = 0; i < 3; ++i) {
                    // The plane index shifts the values by 50, so planes delivered in the wrong
                    // order do not match.
                    for (size_t k = 0; k < src.bytes[i].size(); ++k) src.bytes[i][k] = uint8_t(k * 7 + i * 50 + code);
                }
                const int dw = code == 2 ? w : h, dh = code == 2 ? h : w;
                ThreePlanes dst(dw, dh, zero ? 0 : 5);
                ThreePlanes expected(dw, dh, zero ? 0 : 5);
                for (int i = 0; i < 3; ++i) {
                    const int d = i == 0 ? 1 : 2;
                    refTurn(turnOf(code), src.bytes[i].data(), src.stride[i], expected.bytes[i].data(),
                            expected.stride[i], w / d, h / d, 1, dw / d, dh / d);
                }
                // Only the records get 0. The stride arrays keep the real widths for refTurn, and
                // with pad 0 the planes are tight, as a zero stride demands.
                for (int i = 0; zero && i < 3; ++i) src.view.planes[i].rowStride = dst.view.planes[i].rowStride = 0;
                rotateYV12I420(src.view, dst.view, code);
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(dst.bytes[i], expected.bytes[i])
                        << w << "x" << h << " code " << code << " plane " << i << " zero stride " << zero;
            }
        }
    }
}

namespace zi = zoz::neon::imgproc;

TEST(PlaneTemplates, ClockwiseWithALargerExtentFillsTheRightmostColumns) {
    // 4 x 3 source into an 8-wide destination: columns 5..7 hold the turned image, 0..4 keep
    // their bytes.
    std::vector<uint8_t> src(12);
    for (int i = 0; i < 12; ++i) src[i] = uint8_t(i + 1);
    std::vector<uint8_t> dst(8 * 4, kCanary);
    zi::rotate_v00<unsigned char, zoz::kRotateCW90, 1, 1>(src.data(), dst.data(), 4, 3, 8, 4, 0, 0);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 8; ++c) {
            // Column 7 takes source row 0 and column 5 takes row 2, since the turned image is as
            // wide as the source is high. In destination row 0 that puts 1 in column 7 and 9 in
            // column 5.
            const uint8_t want = c < 5 ? kCanary : src[size_t(7 - c) * 4 + r];
            EXPECT_EQ(dst[size_t(r) * 8 + c], want) << r << "," << c;
        }
    }
}

TEST(PlaneTemplates, TwoChannelOddWidthLeavesTheLastSampleAndNullOrEmptyWritesNothing) {
    // 5 samples = 2 pairs per row; the half turn moves the pairs, sample 4 stays.
    std::vector<uint16_t> src = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<uint16_t> dst(10, 0xEEEE);
    zi::rotate_v00<unsigned short, zoz::kRotate180, 2, 1>(src.data(), dst.data(), 5, 2, 5, 2, 0, 0);
    // Row 0 takes the pairs of source row 1 in reverse, 8 9 then 6 7; the fifth element of each
    // row keeps 0xEEEE.
    EXPECT_EQ(dst, (std::vector<uint16_t>{8, 9, 6, 7, 0xEEEE, 3, 4, 1, 2, 0xEEEE}));

    std::vector<uint16_t> untouched(10, 0xEEEE);
    std::vector<uint16_t> d2 = untouched;
    // A null source, a source width of 0 and, with source and destination the same buffer, a
    // destination height of 0: each call must return without a write.
    zi::rotate_v00<unsigned short, zoz::kRotateCW90, 1, 1>(nullptr, d2.data(), 5, 2, 2, 5, 0, 0);
    zi::rotate_v00<unsigned short, zoz::kRotateCW90, 1, 1>(src.data(), d2.data(), 0, 2, 2, 5, 0, 0);
    zi::rotate_v00<unsigned short, zoz::kRotateCCW90, 1, 1>(d2.data(), d2.data(), 5, 2, 2, 0, 4, 0);
    EXPECT_EQ(d2, untouched);
}

TEST(PlaneTemplates, HalfTurnInPlaceReversesTheMiddleRowOfAnOddHeight) {
    std::vector<uint8_t> p = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Exchanging opposite rows leaves 4 5 6 over, which has no partner and must be reversed within
    // itself.
    zi::rotate_v00<unsigned char, zoz::kRotate180, 1, 1>(p.data(), p.data(), 3, 3, 3, 3, 0, 0);
    EXPECT_EQ(p, (std::vector<uint8_t>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
    std::vector<uint8_t> one = {1, 2, 3, 4, 5};
    zi::rotate_v00<unsigned char, zoz::kRotate180, 1, 1>(one.data(), one.data(), 5, 1, 5, 1, 0, 0);
    EXPECT_EQ(one, (std::vector<uint8_t>{5, 4, 3, 2, 1}));
}

}  // namespace

namespace {

// The quarter-turn kernel called directly with a padded source of 11 x 9 pixels (more than one
// block each way, with strips), a larger extent and padded destination rows; the last argument
// is not read.
template <typename T, int N>
void kernelMatchesTheMap() {
    // E exceeds both sides, so part of the destination stays: 4 columns for the clockwise turn (13
    // - 9) and 2 rows for the other (13 - 11).
    constexpr int U = 11, H = 9, E = 13;
    // Strides are in bytes, widths in samples. For two channels the width is 23, one sample more
    // than 11 pairs; that sample belongs to no pair and must not be moved.
    const int srcStride = (N * U + 3) * int(sizeof(T)), srcWidth = N * U + (N == 2 ? 1 : 0);
    std::vector<T> src(size_t(srcStride / int(sizeof(T))) * H);
    for (size_t i = 0; i < src.size(); ++i) src[i] = T(i * 37 + 5);
    const auto at = [&](int y, int x, int c) { return src[size_t(y) * size_t(srcStride / int(sizeof(T))) + size_t(N * x + c)]; };
    for (int o : {2, 3}) {
        SCOPED_TRACE("orientation " + std::to_string(o) + " sample " + std::to_string(sizeof(T)) + " channels " +
                     std::to_string(N));
        // O = 2: U rows of E pixels; O = 3: E rows of H pixels.
        const int rows = o == 2 ? U : E, pixels = o == 2 ? E : H;
        const int dstStride = (N * pixels + 5) * int(sizeof(T));
        const size_t perRow = size_t(dstStride / int(sizeof(T)));
        std::vector<T> dst(perRow * size_t(rows), T(0xA5));
        std::vector<T> expected = dst;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < U; ++x)
                for (int c = 0; c < N; ++c) {
                    // Clockwise, source row 0 lands in column 12 and row 8 in column 4; the other
                    // way, source column 0 lands in row 12 and column 10 in row 2.
                    const int row = o == 2 ? x : E - 1 - x, pos = o == 2 ? E - 1 - y : y;
                    expected[size_t(row) * perRow + size_t(N * pos + c)] = at(y, x, c);
                }
        // The extent counts samples along a destination row for the clockwise turn, 26 with two
        // channels, but rows for the other turn, 13 for either channel count.
        const int extent = o == 2 ? N * E : E;
        // The turn is a template argument and must be a compile-time constant, so the loop
        // variable can only choose between two calls.
        if (o == 2) {
            zi::detail20200728::rotate_diffIO_v00<T, zoz::kRotateCW90, N, 1>(src.data(), dst.data(), srcWidth, H, extent,
                                                                              srcStride, dstStride, -7);
        } else {
            zi::detail20200728::rotate_diffIO_v00<T, zoz::kRotateCCW90, N, 1>(src.data(), dst.data(), srcWidth, H,
                                                                               extent, srcStride, dstStride, -7);
        }
        EXPECT_EQ(dst, expected);
    }
}

}  // namespace

// The four instances of each quarter-turn kernel the library provides.
TEST(PlaneTemplates, QuarterTurnKernelsMatchTheMap) {
    kernelMatchesTheMap<unsigned char, 1>();
    kernelMatchesTheMap<unsigned char, 2>();
    kernelMatchesTheMap<unsigned short, 1>();
    kernelMatchesTheMap<unsigned short, 2>();
}
