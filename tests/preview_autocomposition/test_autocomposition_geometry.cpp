// The worker's picture conversion, tap and rectangle rules, recomposition and outline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "NodeLogSwitch.h"

#include "DIZCodecs.h"
#include "autocomposition/DIZAutoCompositionGeometry.h"

namespace {

using android::RectCoordinate_t;

// Checks the picture helpers of the composition worker as pure functions, with no library, thread
// or stream involved. Small tables of inputs and hand-worked results drive the picture turn, the
// mapping of taps and boxes, the recomposed crop, the drawing and the border fit. Rectangles are
// compared as left, top, width, height words, so a failure prints all four numbers.
std::vector<unsigned> rectWords(const RectCoordinate_t& r) { return {r.left, r.top, r.width, r.height}; }

// Luma of source pixel (col, row) is 10 * row + col; chroma neutral, so R = G = B = luma.
std::vector<unsigned char> numberedNv12(unsigned w, unsigned h) {
    // One and a half bytes a pixel: a full luma plane, then interleaved chroma at half size both
    // ways. The 128 stays only in the chroma, as the loop overwrites every luma byte.
    std::vector<unsigned char> img(w * h * 3 / 2, 128);
    for (unsigned row = 0; row < h; ++row)
        for (unsigned col = 0; col < w; ++col) img[row * w + col] = static_cast<unsigned char>(10 * row + col);
    // Luma must fit a byte and stay distinct, so this suits small pictures: at 4 x 2 the last
    // pixel is 10 * 1 + 3 = 13.
    return img;
}

// Orientation 0 turns the picture a quarter clockwise, 90 a half turn, 180 a quarter
// counterclockwise, and 270 leaves it as it is. Two opposite corners pin both the turn and the
// absence of mirroring in the quarter turns. 45 stands for a value outside the four and gives the
// same picture as 270.
TEST(AutoCompositionGeometry, PictureTurnsForTheOrientation) {
    struct Case {
        int orientation;
        int outW, outH;
        // picture position of source pixels (0, 0) and (3, 1) (col, row)
        int x0, y0, x31, y31;
    } const cases[] = {
        {0, 2, 4, 1, 0, 0, 3},
        {90, 4, 2, 3, 1, 0, 0},
        {180, 2, 4, 0, 3, 1, 0},
        {270, 4, 2, 0, 0, 3, 1},
        {45, 4, 2, 0, 0, 3, 1},
    };
    const auto src = numberedNv12(4, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        std::vector<unsigned char> rgb(4 * 2 * 3, 0);
        int w = 4, h = 2;
        android::nv12ToRgbAndRotate(4, 2, src.data(), c.orientation, &w, &h, rgb.data());
        EXPECT_EQ(w, c.outW);
        EXPECT_EQ(h, c.outH);
        // Uses the width the call wrote back: after a quarter turn a row holds 2 pixels, not 4.
        auto at = [&](int x, int y) { return rgb[size_t(3 * (y * w + x))]; };
        EXPECT_EQ(at(c.x0, c.y0), 0);
        EXPECT_EQ(at(c.x31, c.y31), 13);
        EXPECT_EQ(rgb[size_t(3 * (c.y31 * w + c.x31)) + 2], 13);
    }
}

// The first source pixel ends in the top right corner, column 1079 of row 0. The output buffer has
// exactly the picture's size, with no slack for rows of the old width.
TEST(AutoCompositionGeometry, FullHdPortraitPicture) {
    std::vector<unsigned char> src(1920 * 1080 * 3 / 2, 128);
    src[0] = 77;
    std::vector<unsigned char> rgb(1920 * 1080 * 3);
    int w = 1920, h = 1080;
    android::nv12ToRgbAndRotate(1920, 1080, src.data(), 0, &w, &h, rgb.data());
    EXPECT_EQ(w, 1080);
    EXPECT_EQ(h, 1920);
    EXPECT_EQ(rgb[3 * 1079], 77);
}

// Each row's products are scaled by 256: 56261 / 256 is 219.77, cut to 219, so B is 30 + 219 =
// 249. The other rows push channels past 255 or below 0, where they must stop rather than wrap.
TEST(AutoCompositionGeometry, ColourConversionRoundsDownAndClamps) {
    struct Case {
        unsigned char y, u, v, r, g, b;
    } const cases[] = {
        {100, 178, 88, 45, 112, 186},  // negative products shift toward minus infinity
        {250, 255, 255, 255, 119, 255},
        {5, 0, 0, 0, 138, 0},
        {30, 255, 68, 0, 30, 249},  // 443 x 127 = 56261: B takes 219
    };
    for (const Case& c : cases) {
        // The smallest picture with chroma: four equal luma bytes share one U, V pair, so any
        // output pixel would show the same colour.
        std::vector<unsigned char> src = {c.y, c.y, c.y, c.y, c.u, c.v};
        std::vector<unsigned char> rgb(12);
        int w = 2, h = 2;
        android::nv12ToRgbAndRotate(2, 2, src.data(), 270, &w, &h, rgb.data());
        EXPECT_EQ(std::vector<unsigned>(rgb.begin(), rgb.begin() + 3), (std::vector<unsigned>{c.r, c.g, c.b}))
            << int(c.y) << " " << int(c.u) << " " << int(c.v);
    }
}

// The rectangle mapping undoes the tap mapping. At 90 a tap (x, y) becomes (1920 - y, x), so the
// box comes back with left = its top 20, top = 1920 - 10 - 30 = 1880, and width and height
// swapped.
TEST(AutoCompositionGeometry, TapAndRectangleRules) {
    struct Case {
        int orientation;
        int x, y;  // mapped tap of (100, 200)
        std::vector<unsigned> rect;  // (10, 20, 30, 40) mapped back
    } const cases[] = {
        {90, 1720, 100, {20, 1880, 40, 30}},
        {270, 200, 980, {1020, 10, 40, 30}},
        {180, 1820, 880, {1880, 1020, 30, 40}},
        {0, 100, 200, {10, 20, 30, 40}},
    };
    NodeLogSwitch logSwitch;
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        int x = 100, y = 200;
        android::convertClickPosition(c.orientation, 1920, 1080, &x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        RectCoordinate_t r{10, 20, 30, 40};
        // Drops earlier lines so that the count below belongs to this conversion alone;
        // orientation 0 logs its line too.
        log.take();
        android::convertResultRect(c.orientation, 1920, 1080, &r);
        EXPECT_EQ(rectWords(r), c.rect);
        EXPECT_EQ(linesAt(log.take(), "DEBUG",
                          "convert cropBox: left " + std::to_string(c.rect[0]) + ", top " + std::to_string(c.rect[1]) +
                              ", width " + std::to_string(c.rect[2]) + ", height " + std::to_string(c.rect[3]) + ", " +
                              std::to_string(c.orientation)),
                  1u);
    }
}

// The zoom is the smaller of picture width / box width and picture height / box height, held to
// 1.5..3.7. For the first row, min(1080 / 200, 1920 / 300) = 5.4 becomes 3.7, giving 1080 / 3.7 =
// 292 by 1920 / 3.7 = 519 around the old centre. A centre exactly on the tenth border passes; one
// beyond it is refused and the box stays untouched.
TEST(AutoCompositionGeometry, RecompositionZoomAspectAndBorder) {
    struct Case {
        int w, h;
        RectCoordinate_t in;
        bool valid;
        std::vector<unsigned> out;
        const char* refusal = nullptr;  // the border check's line
    } const cases[] = {
        {1080, 1920, {440, 860, 200, 300}, true, {394, 751, 292, 519}},   // zoom 5.4 capped at 3.7
        {1000, 1000, {100, 100, 800, 800}, true, {166, 166, 667, 667}},   // zoom 1.25 raised to 1.5
        {1000, 1000, {80, 480, 40, 40}, true, {0, 365, 270, 270}},        // moved back inside
        // centres on the border's other three edges are inside
        {1000, 1000, {880, 480, 40, 40}, true, {730, 365, 270, 270}},
        {1000, 1000, {480, 80, 40, 40}, true, {365, 0, 270, 270}},
        {1000, 1000, {480, 880, 40, 40}, true, {365, 730, 270, 270}},
        {1000, 1000, {0, 480, 40, 40}, false, {0, 480, 40, 40},  // centre in the left tenth
         "invalid rect: [0, 480, 40, 40], border: (100, 100, 900, 900), centerPoint: [20, 500], rgbImg: [1000, 1000]"},
        {1080, 1920, {400, 1800, 100, 100}, false, {400, 1800, 100, 100},  // bottom tenth
         "invalid rect: [400, 1800, 100, 100], border: (108, 192, 972, 1728), centerPoint: [450, 1850], rgbImg: [1080, "
         "1920]"},
    };
    NodeLogSwitch logSwitch;
    LogCapture log;
    for (const Case& c : cases) {
        RectCoordinate_t r = c.in;
        log.take();
        EXPECT_EQ(android::processCompositionRect(&r, c.w, c.h), c.valid) << c.in.left << "," << c.in.top;
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", c.refusal != nullptr ? c.refusal : "invalid rect: "), c.refusal != nullptr ? 1u : 0u);
        EXPECT_EQ(rectWords(r), c.out) << c.in.left << "," << c.in.top;
    }
}

// The second box starts inside but ends outside: only its top and left edges show, and the cut
// sides are not redrawn along the picture's rim.
TEST(AutoCompositionGeometry, OutlineIsClippedToThePicture) {
    const int red[3] = {255, 0, 0};
    std::vector<unsigned char> rgb(6 * 5 * 3, 0);
    android::drawRect(rgb.data(), {1, 1, 3, 2}, 6, 5, red);
    android::drawRect(rgb.data(), {4, 3, 9, 9}, 6, 5, red);
    android::drawRect(rgb.data(), {-3, -3, 2, 2}, 6, 5, red);  // wholly outside: nothing
    const char* want[5] = {"......", ".###..", ".###..", "....##", "....#."};
    for (int y = 0; y < 5; ++y) {
        std::string row;
        for (int x = 0; x < 6; ++x) row += rgb[size_t(3 * (y * 6 + x))] == 255 ? '#' : '.';
        EXPECT_EQ(row, want[y]) << "row " << y;
    }
}

// The offset is channels * (y * 4 + x), so (3, 2) at 3 channels is 33. Unchecked, x = 4 would land
// on the next row's first pixel, inside the buffer, which is why the whole buffer is compared.
// With 4 channels the fourth byte keeps its value.
TEST(AutoCompositionGeometry, PixelsOnlyInsideTheImage) {
    struct Case {
        int channels, x, y;
        int at;  // first byte written, -1 for none
    } const cases[] = {
        {3, 0, 0, 0}, {3, 3, 2, 33}, {4, 1, 1, 20}, {3, 4, 0, -1}, {3, 0, 3, -1}, {3, -1, 0, -1}, {3, 0, -1, -1},
    };
    const int colour[3] = {7, 8, 9};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // The 16 bytes in front hold the -3 and -12 offsets that x = -1 and y = -1 would give, so
        // a stray write shows up in the comparison.
        std::vector<unsigned char> image(16 + 4 * 4 * 4, 0);  // room before and past the 4 x 3 image
        android::setPixel(image.data() + 16, 4, 3, c.channels, c.x, c.y, colour);
        std::vector<unsigned char> want(image.size(), 0);
        if (c.at >= 0) want[size_t(16 + c.at)] = 7, want[size_t(16 + c.at) + 1] = 8, want[size_t(16 + c.at) + 2] = 9;
        EXPECT_EQ(image, want);
    }
}

// A box that overhangs is moved, not cut: 90 + 20 passes 100, so left becomes 80. Only a side
// longer than the picture is shortened, 300 to 100, which forces left to 0. A zero width is
// refused and the box left as it was.
TEST(AutoCompositionGeometry, HostFitsRectangles) {
    struct Case {
        RectCoordinate_t in;
        bool ok;
        std::vector<unsigned> out;
    } const cases[] = {
        {{10, 10, 20, 20}, true, {10, 10, 20, 20}},
        {{90, 95, 20, 20}, true, {80, 80, 20, 20}},
        {{5, 5, 300, 50}, true, {0, 5, 100, 50}},
        {{5, 5, 0, 50}, false, {5, 5, 0, 50}},
    };
    for (const Case& c : cases) {
        RectCoordinate_t r = c.in;
        EXPECT_EQ(android::DIZUtils::adjustRectByBorder(&r, 100, 100), c.ok);
        EXPECT_EQ(rectWords(r), c.out);
    }
    EXPECT_EQ(android::convertVector2String({"1", "22", "3"}), "1,22,3");
}

}  // namespace
