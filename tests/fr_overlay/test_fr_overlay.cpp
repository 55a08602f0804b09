// Debug text and face boxes: cell geometry, turned and mirrored text, clipping at every edge and
// the box border in NV21 and P010 pictures.
#include <gtest/gtest.h>

#include <vector>

#include <functional>

#include "LogCapture.h"
#include "LogMasks.h"
#include "faceinfo/v0/utils/FaceFont.h"
#include "facerestore/common/FrDebugOverlay.h"

namespace {

using android::facerestorev2::Rect;

// A substring match on the message text alone, so a longer line that contains the text also counts
// and the log level is ignored.
bool has(const std::vector<LogLine>& lines, const char* text) {
    for (const LogLine& l : lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

// A plane with a guard band of marker samples around it, so writes outside show.
template <typename T>
struct GuardedPlane {
    // One extra row sits above the picture and one below: a 60 x 40 plane is stored as 42 rows of
    // 60. There are no guard columns, so a write past the right edge lands in the next row and
    // shows only through the sample checks or the counts.
    GuardedPlane(int w, int h, T fill) : width(w), height(h), store(static_cast<size_t>(w) * (h + 2), fill) {}
    T* plane() { return store.data() + width; }
    // Row -1 is the upper guard and row `height` the lower one; the + 1 skips the upper guard just
    // as plane() does.
    T at(int x, int y) const { return store[static_cast<size_t>(y + 1) * width + x]; }
    // One loop checks both guards: index i walks the top row from the front while size - 1 - i
    // walks the bottom row from the back.
    bool guardsIntact(T fill) const {
        for (int i = 0; i < width; ++i)
            if (store[i] != fill || store[store.size() - 1 - i] != fill) return false;
        return true;
    }
    // Counts picture rows only. The guards hold the fill value too, so including them would break
    // comparisons against width * height.
    size_t count(T value) const {
        size_t n = 0;
        for (int i = width; i < width * (height + 1); ++i) n += store[i] == value ? 1 : 0;
        return n;
    }
    int width, height;
    std::vector<T> store;
};

TEST(FrOverlay, UprightTextCellsAtThicknessTwo) {
    GuardedPlane<uint8_t> p(64, 40, 77);
    android::facerestorev2::printStringFD("AB", p.plane(), 2, 3, 64, 40, 0, 2, false);
    // Two cells of 16 x 32: every sample inside is ink or cell, everything else untouched.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x) {
            // A glyph is 8 columns by 16 rows, so two glyphs at thickness 2 take 2 * 8 * 2 = 32
            // columns from x 2 and 16 * 2 = 32 rows from y 3.
            const bool inCell = x >= 2 && x < 34 && y >= 3 && y < 35;
            const uint8_t v = p.at(x, y);
            EXPECT_EQ(inCell ? (v == 0 || v == 255) : v == 77, true) << x << "," << y;
        }
    // The second cell starts 16 samples on: its glyph matches 'B' scaled by 2.
    const uint8_t* b = faceinfo::fontGlyph('B');
    // Bit j of glyph byte i is column j, lowest bit leftmost, and a set bit is ink (0). The second
    // cell begins at 2 + 16 = 18, and the + 1 reads the last sample of each 2 x 2 block, which
    // fails if a bit was drawn only one sample wide.
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 8; ++j) EXPECT_EQ(p.at(18 + 2 * j + 1, 3 + 2 * i + 1), ((b[i] >> j) & 1) ? 0 : 255);
}

TEST(FrOverlay, TextStaysInsideThePlaneInEveryDirection) {
    struct Row {
        const char* name;
        int x, y, orientation;
        size_t skippedLines;
    };
    // Characters advance 8 samples at thickness 1, and one whose start lies off the plane is
    // skipped. Upright starts are x 50, 58, 66, 74, 82 on a width of 60, so three are skipped. At
    // 90 the starts are y 10, 2, -6, -14, -22, again three; 180 does the same in x. At 270 they
    // are y 20, 28, 36, 44, 52 on a height of 40, so two are skipped.
    const Row rows[] = {
        {"upright past the right edge", 50, 2, 0, 3},
        {"90 from near the top: characters above row 0 skipped", 4, 10, 90, 3},
        {"180 past the left edge", 10, 4, 180, 3},
        {"270 past the bottom", 4, 20, 270, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GuardedPlane<uint16_t> p(60, 40, 7);
        LogCapture log;
        android::facerestorev2::printStringFD("ABCDE", p.plane(), row.x, row.y, 60, 40, row.orientation, 1, true);
        EXPECT_TRUE(p.guardsIntact(7));
        // 1020 is the 8-bit cell value 255 times 4, the background of a character in a 16-bit
        // plane. Finding some proves the run was cut and not dropped as a whole.
        EXPECT_GT(p.count(1020), 0u);
        // Ink, background and untouched fill must add up to the whole plane. A write of single
        // bytes into the 16-bit samples would leave other values and make the sum fall short.
        EXPECT_EQ(p.count(0) + p.count(1020) + p.count(7), 60u * 40u) << "16-bit values only";
        size_t lines = 0;
        // Each skipped character logs one line with this word, so the number of lines is the
        // number of characters skipped.
        for (const auto& l : log.take())
            if (l.text.find("coordinate") != std::string::npos) ++lines;
        EXPECT_EQ(lines, row.skippedLines);
    }
    // Three calls that must draw nothing: an angle that is no quarter turn, thickness 0 and a null
    // string. All 16 * 16 = 256 samples keep their fill.
    LogCapture log;
    GuardedPlane<uint8_t> p(16, 16, 7);
    android::facerestorev2::printStringFD("A", p.plane(), 0, 0, 16, 16, 45, 1, false);
    android::facerestorev2::printStringFD("A", p.plane(), 0, 0, 16, 16, 0, 0, false);
    android::facerestorev2::printStringFD(nullptr, p.plane(), 0, 0, 16, 16, 0, 1, false);
    EXPECT_EQ(p.count(7), 256u);
    const auto lines = log.take();
    for (const char* line : {"Invalid orientation!", "str is null!"}) EXPECT_TRUE(has(lines, line)) << line;
}

// Turned text: where the block of bit (i, j) of the n-th glyph starts for each quarter turn; each
// block fills t x t samples from there.
TEST(FrOverlay, TurnedTextPlacesEveryBit) {
    struct Row {
        int orientation, t, x, y;
    };
    // Traced for 90 degrees at (4, 40) with t 1: bit (0, 0) of the first glyph is at row 40 + 8 -
    // 1 = 47 and bit (0, 7) at row 40, so glyph columns run upwards and glyph rows run to the
    // right. The second glyph takes rows 32..39. With t 2 the first glyph's blocks start at rows
    // 55 down to 41 and cover 41..56.
    const auto blockAt = [](const Row& r, int n, int i, int j) {
        const int t = r.t;
        switch (r.orientation) {
            case 90: return std::make_pair(r.x + i * t, r.y - 8 * t * n + 8 * t - 1 - j * t);
            case 180: return std::make_pair(r.x - 8 * t * n + 8 * t - 1 - j * t, r.y + 16 * t - 1 - i * t);
            default: return std::make_pair(r.x + 16 * t - 1 - i * t, r.y + 8 * t * n + j * t);
        }
    };
    // The start points leave room for both glyphs at either thickness, so no block is clipped and
    // every bit can be checked. The turns of 90 and 180 start at 40 because their second character
    // goes towards 0.
    const Row rows[] = {{90, 1, 4, 40}, {180, 1, 40, 4}, {270, 1, 4, 4}, {90, 2, 4, 40}, {180, 2, 40, 4}, {270, 2, 4, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.orientation << " at thickness " << row.t);
        GuardedPlane<uint8_t> p(64, 64, 7);
        android::facerestorev2::printStringFD("AB", p.plane(), row.x, row.y, 64, 64, row.orientation, row.t, false);
        for (int n = 0; n < 2; ++n) {
            const uint8_t* glyph = faceinfo::fontGlyph(n == 0 ? 'A' : 'B');
            for (int i = 0; i < 16; ++i)
                for (int j = 0; j < 8; ++j) {
                    // This gives the block's top-left sample. All t * t samples from there must
                    // carry the bit's value, and the first mismatch ends the test.
                    const auto [bx, by] = blockAt(row, n, i, j);
                    for (int dy = 0; dy < row.t; ++dy)
                        for (int dx = 0; dx < row.t; ++dx)
                            ASSERT_EQ(p.at(bx + dx, by + dy), ((glyph[i] >> j) & 1) ? 0 : 255) << n << " " << i << " " << j;
                }
        }
        // Two glyphs of 128 bits, each t * t samples: 4096 - 256 = 3840 untouched at t 1, 4096 -
        // 1024 = 3072 at t 2. The exact count also shows that no two blocks overlap.
        EXPECT_EQ(p.count(7), 64u * 64u - 2u * 128u * unsigned(row.t * row.t)) << "nothing but the blocks";
    }
}

TEST(FrOverlay, MirroredRunsGoLeftAndAreClipped) {
    // Face restore V1 and super-clear: a leftward run reaching past column 0 writes nothing
    // outside the plane.
    GuardedPlane<uint8_t> v1(20, 20, 7), scp(20, 20, 7), v2(20, 20, 7);
    // The same text and start go through three separate implementations. Cells step 8 columns to
    // the left from 10, so the next ones start at 2, -6 and -14.
    android::facerestorev1::printTextMirrorFD("ABCD", v1.plane(), 10, 2, 20, 20);
    android::printString_mirror("ABCD", 9, 99, scp.plane(), 10, 2, 20, 20);
    android::facerestorev2::printStringMirrorFD("ABCD", v2.plane(), 10, 2, 20, 20, false);
    // Both face restore versions still draw the visible part of a cell that crosses column 0. The
    // super-clear one drops such a cell entirely, so it is checked apart, by count.
    for (auto* p : {&v1, &v2}) {
        EXPECT_TRUE(p->guardsIntact(7));
        EXPECT_EQ(p->at(18, 2) == 0 || p->at(18, 2) == 255, false) << "first cell is 10..17";
        EXPECT_NE(p->at(10, 2), 7);
        EXPECT_NE(p->at(0, 2), 7) << "the second cell, cut at column 0";
    }
    EXPECT_TRUE(scp.guardsIntact(7));
    // Only the cells starting at 10 and 2 remain, 2 * 8 * 16 = 256 samples.
    EXPECT_EQ(scp.count(9) + scp.count(99), 2u * 8u * 16u) << "characters starting left of 0 are not drawn";
    // The mirrored glyph is the normal one flipped.
    GuardedPlane<uint8_t> normal(8, 16, 7), flipped(8, 16, 7);
    android::facerestorev1::printTextFD("F", normal.plane(), 0, 0, 8, 16);
    android::facerestorev1::printTextMirrorFD("F", flipped.plane(), 0, 0, 8, 16);
    // The planes are exactly one cell in size, so column x of the normal glyph must equal column 7
    // - x of the mirrored one.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(normal.at(x, y), flipped.at(7 - x, y));
    EXPECT_EQ(normal.count(7), 0u) << "a glyph at row 0 fills its whole cell";
    // A glyph near the bottom-right corner is cut there.
    GuardedPlane<uint8_t> corner(12, 10, 7);
    android::facerestorev1::showCharFD(corner.plane(), faceinfo::fontGlyph('W'), 8, 4, 12, 10);
    EXPECT_TRUE(corner.guardsIntact(7));
    // From (8, 4) in a 12 x 10 plane only 4 columns and 6 rows of the 8 x 16 cell remain.
    EXPECT_EQ(corner.count(0) + corner.count(255), 4u * 6u);
}

// Super-clear text: the caller's glyph value on set bits and cell value on clear bits, 8 columns
// per character, cut at the plane's right edge.
TEST(FrOverlay, SuperClearTextTakesTheCallersValues) {
    // The fill 7 differs from both the glyph value 9 and the cell value 99, so each sample tells
    // whether it was written and as what.
    GuardedPlane<uint8_t> p(20, 20, 7);
    android::printString("ABC", 9, 99, p.plane(), 2, 1, 20, 20);
    EXPECT_TRUE(p.guardsIntact(7));
    for (int n = 0; n < 3; ++n) {
        const uint8_t* glyph = faceinfo::fontGlyph("ABC"[n]);
        // Characters start at columns 2, 10 and 18, so the loop stops after two columns of the
        // third, at the plane's edge of 20.
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 8 && 2 + 8 * n + j < 20; ++j)
                ASSERT_EQ(p.at(2 + 8 * n + j, 1 + i), ((glyph[i] >> j) & 1) ? 9 : 99) << n << " " << i << " " << j;
    }
    EXPECT_EQ(p.count(9) + p.count(99), (8u + 8u + 2u) * 16u);
    EXPECT_EQ(p.at(2, 17), 7) << "16 rows per cell";
    EXPECT_EQ(p.at(1, 1), 7);
}

TEST(FrOverlay, BoxBordersAlignToFourAndStayInThePicture) {
    struct Row {
        const char* name;
        bool p010;
        Rect rect;
        bool drawn;
    };
    constexpr int W = 32, H = 32;
    // Edges are rounded down to a multiple of 4, so 5..21 becomes 4..20 with the right end
    // exclusive. A bottom equal to the 32 rows is accepted and 33 is refused. The last row's right
    // edge of 40 lies under the 64 bytes of a P010 row but over its 32 samples, so the limit must
    // be taken in samples.
    const Row rows[] = {
        {"NV21 box 5..21 covers 4..19", false, {5, 8, 21, 28}, true},
        {"NV21 bottom at the scanline", false, {4, 8, 20, 32}, true},
        {"NV21 one row more", false, {4, 8, 20, 33}, false},
        {"P010 box in samples", true, {5, 8, 21, 28}, true},
        {"P010 right past the samples, inside the bytes", true, {4, 8, 40, 28}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int bytes = row.p010 ? 2 : 1;
        std::vector<uint8_t> luma(static_cast<size_t>(W) * H * bytes, 0), chroma(static_cast<size_t>(W) * H / 2 * bytes, 0);
        Image image{};
        image.format = row.p010 ? 9 : 5;
        image.planes[0] = {W, H, W * bytes, H, 0, 0, luma.data()};
        image.planes[1] = {W, H / 2, W * bytes, H / 2, 0, 0, chroma.data()};
        Rect r = row.rect;
        LogCapture log;
        // The colour packs luma in the low byte (200), V in the middle byte (0x20) and U in the
        // top byte (0x40). The border is 4 samples thick.
        android::facerestorev2::drawRect(image, r, 4, 0x402000 | 200);
        EXPECT_EQ(has(log.take(), "rect out of image!"), !row.drawn);
        auto lumaAt = [&](int x, int y) {
            return row.p010 ? reinterpret_cast<uint16_t*>(luma.data())[y * W + x] : luma[static_cast<size_t>(y) * W + x];
        };
        // P010 samples are expected to hold the 8-bit value times 4, so 200 becomes 800.
        const int paint = row.p010 ? 800 : 200;
        // For a refused box one sample is enough: (8, 8) lies on the top border that a drawn box
        // would have painted.
        if (!row.drawn) {
            EXPECT_EQ(lumaAt(8, 8), 0);
            continue;
        }
        EXPECT_EQ(lumaAt(4, 12), paint) << "left edge aligned to 4";
        EXPECT_EQ(lumaAt(3, 12), 0);
        EXPECT_EQ(lumaAt(19, 12), paint) << "right edge from 20";
        EXPECT_EQ(lumaAt(20, 12), 0);
        EXPECT_EQ(lumaAt(10, 16), 0) << "the middle is untouched";
        // Border of 4 from the aligned box 4..20 x 8..28: cells below column 8 or above 16, below
        // row 12 or above 24.
        const struct {
            int x, y;
            bool painted;
        } border[] = {{7, 12, true}, {8, 12, false}, {16, 12, false}, {18, 12, true},
                      {10, 11, true}, {10, 12, false}, {10, 24, false}, {10, 26, true}};
        // The sample points are worked out for boxes ending at row 28. The box ending at 32 has
        // its lower border elsewhere, so it is left out.
        if (row.rect.bottom == 28)
            for (const auto& b : border) EXPECT_EQ(lumaAt(b.x, b.y), b.painted ? paint : 0) << b.x << "," << b.y;
        if (row.p010) {
            const auto* c = reinterpret_cast<uint16_t*>(chroma.data());
            // Chroma row 4 belongs to luma row 8, on the top border, and column 4 begins a pair.
            // P010 stores U before V while NV21 stores V before U, hence the swapped values in the
            // other branch.
            EXPECT_EQ(c[4 * W + 4], 0x40 * 4);
            EXPECT_EQ(c[4 * W + 5], 0x20 * 4);
        } else {
            EXPECT_EQ(chroma[4 * W + 4], 0x20);
            EXPECT_EQ(chroma[4 * W + 5], 0x40);
        }
    }
}

// Each refusal draws nothing and says why, once.
TEST(FrOverlay, RefusalsAndTheirLines) {
    GuardedPlane<uint8_t> p(60, 40, 7);
    uint8_t* plane = p.plane();
    // A real glyph, so the rows about position are refused for their position and not for missing
    // data.
    const uint8_t* glyph = faceinfo::fontGlyph('A');
    std::vector<uint8_t> luma(32 * 32, 0);
    struct Row {
        const char* name;
        std::function<void()> call;
        const char* level;
        const char* line;
    };
    const Row rows[] = {
        {"V2 text without a plane", [] { android::facerestorev2::printStringFD("A", nullptr, 0, 0, 60, 40, 0, 1, false); },
         "ERROR", "buffer is null!"},
        {"V2 mirrored text without a plane",
         [] { android::facerestorev2::printStringMirrorFD("A", nullptr, 10, 0, 60, 40, false); }, "ERROR",
         "buffer is null!"},
        {"V1 text without a plane", [] { android::facerestorev1::printTextFD("A", nullptr, 0, 0, 60, 40); }, "ERROR",
         "buffer is null!"},
        {"V1 mirrored text without a plane", [] { android::facerestorev1::printTextMirrorFD("A", nullptr, 10, 0, 60, 40); },
         "ERROR", "buffer is null!"},
        {"V1 glyph missing", [&] { android::facerestorev1::showCharFD(plane, nullptr, 0, 0, 60, 40); }, "ERROR",
         "data is null!"},
        {"V1 glyph at the width", [&] { android::facerestorev1::showCharFD(plane, glyph, 60, 0, 60, 40); }, "ERROR",
         "coordinate x >= imageWidth!"},
        // Off the plane's rows: any error line ("").
        {"V1 glyph above the plane", [&] { android::facerestorev1::showCharFD(plane, glyph, 0, -1, 60, 40); }, "ERROR", ""},
        {"V1 glyph at the height", [&] { android::facerestorev1::showCharFD(plane, glyph, 0, 40, 60, 40); }, "ERROR", ""},
        {"V2 glyph at the height",
         [&] { android::facerestorev2::showCharFDIn0(plane, glyph, 0, 40, 60, 40, 1, false); }, "ERROR", ""},
        {"V2 glyph missing", [&] { android::facerestorev2::showCharFDIn0(plane, nullptr, 0, 0, 60, 40, 1, false); },
         "ERROR", "data is null!"},
        {"V2 glyph left of the plane", [&] { android::facerestorev2::showCharFDIn0(plane, glyph, -1, 0, 60, 40, 1, false); },
         "ERROR", "coordinate x < 0 or x >= imageWidth!"},
        {"V2 thickness 0", [&] { android::facerestorev2::printStringFD("A", plane, 0, 0, 60, 40, 0, 0, false); }, "INFO",
         "thickness <= 0"},
        {"V2 turned text starting past the width",
         [&] { android::facerestorev2::printStringFD("A", plane, 60, 4, 60, 40, 180, 1, false); }, "ERROR",
         "coordinate x < 0 or x >= imageWidth!"},
        {"box without its chroma plane",
         [&] {
             // Value initialisation leaves the second plane's pointer null; only the luma plane is
             // filled in, so the refusal must come from the chroma check.
             Image image{};
             image.format = 5;
             image.planes[0] = {32, 32, 32, 32, 0, 0, luma.data()};
             Rect r{4, 4, 20, 20};
             android::facerestorev2::drawRect(image, r, 4, 200);
         },
         "ERROR", "pBufferY or pBufferUV is null!"},
    };
    LogMasksOn masks;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        row.call();
        const std::vector<LogLine> lines = log.take();
        // Together the two checks demand that the expected line is the only one logged. An empty
        // text accepts any line of that level.
        EXPECT_EQ(linesAt(lines, row.level, row.line, *row.line != '\0'), 1u);
        EXPECT_EQ(lines.size(), 1u);
    }
    // All calls share this plane and the luma buffer, so one look after the loop catches a stray
    // write by any of them.
    EXPECT_EQ(p.count(7), 60u * 40u);
    EXPECT_EQ(luma, std::vector<uint8_t>(32 * 32, 0));
}

}  // namespace
