// Colour texts, solid fills, colour-card conversions, blurred-background geometry, ResizeImage.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <cutils/properties.h>

#include "DirFiles.h"
#include "WaterMarkUtils.h"
#include "wm_fixture.h"

using namespace android;
using wmtest::Image;
using wmtest::WaterMarkTest;

namespace {

// Checks the colour, fill, blur and resize helpers on small tables and images, mostly against
// exact values, so a change in rounding, limiting or sample order shows up as a wrong number.
// Colour text and colour cards become YUV numbers, fills lay such numbers into image planes, and
// the blur tests go from the small size and the crop to the filled canvas and its dumps. Where a
// helper reports through the log, the test reads lines() after the call and searches what it got.
class Fills : public WaterMarkTest {};

// Malformed text still yields a colour, white at (255, 128, 128), along with its log line. An
// unexpected space also converts after its warning, and white then comes out as 235.
TEST_F(Fills, ColourTextToYuv) {
    struct Case {
        const char* text;
        int space;
        YuvColor yuv;
        const char* line;  // an error or warning expected, or null
    } cases[] = {
        {"#FFFFFF", 1, YuvColor(255, 128, 128), nullptr},
        {"#000000", 0, YuvColor(16, 128, 128), nullptr},
        {"FFFFFF", 1, YuvColor(255, 128, 128), "invalid rgb string FFFFFF!"},
        {"#GGGGGG", 1, YuvColor(255, 128, 128), "invalid rgb string #GGGGGG!"},
        {"#12", 1, YuvColor(255, 128, 128), "invalid rgb string #12!"},
        {"#0000FF", 1, YuvColor(29, 255, 107), nullptr},  // U 255.5 rounds to 256: limited to 255
        {"#FF0000", 3, YuvColor(54, 99, 255), nullptr},
        {"#FFFFFF", 2, YuvColor(235, 128, 128), "unexpected dataspace 2!"},
        {"#FFFFFF", 4, YuvColor(235, 128, 128), "unexpected dataspace 4!"},
        {"#00FF00", 5, YuvColor(173, 36, 11), nullptr},
        {"#FFFFFF", 6, YuvColor(235, 128, 128), "unexpected dataspace 6!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.yuv, convertRGBString2YUV(c.text, DizColorSpace(c.space))) << c.text << " " << c.space;
        const auto got = lines();
        if (c.line) EXPECT_TRUE(has(got, c.line)) << c.text;
        // The logged chroma is taken before the offset of 128 is added, hence 0 here and 128 in
        // the result. Counting whole lines also catches a line logged twice.
        if (std::string(c.text) == "#000000")  // black in the limited range: Y 16, no chroma
            EXPECT_EQ(1, std::count(got.begin(), got.end(), "rgb (0,0,0), yuv (16.000000,0.000000,0.000000)"));
        EXPECT_FALSE(has(got, "unexpected dataspace 0")) << "space 0 converts silently";
    }
}

TEST_F(Fills, SolidFillWritesEveryImageSampleInTheFormatsOrder) {
    struct Case {
        uint32_t format;
        YuvColor colour;
        int y, first, second;
        uint32_t width = 6, height = 4;
    } cases[] = {
        {17, YuvColor(200, 10, 20), 200, 20, 10},
        {35, YuvColor(200, 10, 20), 200, 10, 20},
        {54, YuvColor(255, 128, 0), 1023, 512, 0},
        {0x7FA30C0A, YuvColor(100, 300, -4), 401, 1020, 0},  // components limited to 0..255 first
        // Three rows of five: one chroma row of two pairs.
        {54, YuvColor(255, 128, 0), 1023, 512, 0, 5, 3},
    };
    for (const Case& c : cases) {
        Image img(c.format, c.width, c.height, c.format == 17 || c.format == 35 ? 8 : 16, 4);
        // Old content lies in the planes first, so the fill has to overwrite it.
        img.fillPattern(1);
        fillYUVBufferColor(img.planes(), c.colour);
        for (uint32_t y = 0; y < c.height; ++y)
            for (uint32_t x = 0; x < c.width; ++x) ASSERT_EQ(c.y, img.at(0, x, y)) << c.format;
        for (uint32_t y = 0; y < c.height / 2; ++y)
            for (uint32_t x = 0; x + 1 < c.width; x += 2) {
                ASSERT_EQ(c.first, img.at(1, x, y)) << c.format;
                ASSERT_EQ(c.second, img.at(1, x + 1, y)) << c.format;
            }
    }
}

// The small sizes are even: 4000x3000 at its exact ratio would be 100x75, and 76 is expected.
TEST_F(Fills, BlurredBackgroundSizes) {
    struct Case {
        uint32_t w, h, sw, sh;
    } cases[] = {{4000, 3000, 100, 76}, {3000, 4000, 76, 100}, {100, 1000, 26, 260}, {1000, 100, 260, 26}, {0, 5, 0, 0}};
    for (const Case& c : cases) {
        // Starting at 1 shows that the empty picture really has zeros written to its outputs.
        uint32_t sw = 1, sh = 1;
        gaussianSmallSize(c.w, c.h, &sw, &sh);
        EXPECT_EQ(c.sw, sw) << c.w << "x" << c.h;
        EXPECT_EQ(c.sh, sh) << c.w << "x" << c.h;
    }
    // The canvas ratio 4000/3400 applied to height 76 gives a width of 89.4. Less 2 and truncated
    // that is 87, and 87 divided by the ratio gives height 73. The left edge comes from the width
    // before the 2 is taken off: (100 - 89.4) / 2 is 5.3, so 5.
    const APSRECT wide = gaussianUpscaleCrop(100, 76, 4000, 3400);
    EXPECT_EQ(5u, wide.left);
    EXPECT_EQ(0u, wide.top);
    EXPECT_EQ(87u, wide.width);
    EXPECT_EQ(73u, wide.height);
    // Here 100 x 3/4 is 75 and leaves a spare column of 1, whose half truncates to left 0. The
    // width is 75 - 2, and 73 / 0.75 gives 97.
    const APSRECT tall = gaussianUpscaleCrop(76, 100, 3000, 4000);
    EXPECT_EQ(0u, tall.left);
    EXPECT_EQ(0u, tall.top);
    EXPECT_EQ(73u, tall.width);
    EXPECT_EQ(97u, tall.height);
    // A crop side of trunc(3.5 - 2) = 1 pixel, the other side by the ratio: (11, 0, 1, 10) wide,
    // (0, 11, 10, 1) tall.
    const APSRECT thinWide = gaussianUpscaleCrop(26, 35, 100, 1000);
    EXPECT_EQ(std::vector<uint32_t>({11, 0, 1, 10}),
              std::vector<uint32_t>({thinWide.left, thinWide.top, thinWide.width, thinWide.height}));
    const APSRECT thinTall = gaussianUpscaleCrop(35, 26, 1000, 100);
    EXPECT_EQ(std::vector<uint32_t>({0, 11, 10, 1}),
              std::vector<uint32_t>({thinTall.left, thinTall.top, thinTall.width, thinTall.height}));
}

TEST_F(Fills, BlurredBackgroundFillsTheCanvasAndLogsItsCrops) {
    Image photo(17, 400, 300), canvas(17, 400, 340);
    photo.fillPattern();
    gaussianFilterProcess(photo.planes(), canvas.planes(), true);
    const auto got = lines();
    EXPECT_TRUE(has(got, "downscale in rgb"));
    EXPECT_TRUE(has(got, "downscale rect (0,0,400,300)"));
    EXPECT_TRUE(has(got, "upscale rect ("));
    // A blur of a ramp stays within the ramp's range and varies smoothly.
    int lo = 255, hi = 0;
    for (uint32_t x = 0; x < 400; x += 7) {
        lo = std::min(lo, canvas.at(0, x, 170));
        hi = std::max(hi, canvas.at(0, x, 170));
    }
    // The limits start crossed, at 255 and 0, so a row of one flat value ends with both equal and
    // fails.
    EXPECT_LT(lo, hi);
}

// Switched on, the small images and the destination are dumped, each under its index and name.
TEST_F(Fills, BlurredBackgroundDumpsItsImagesWhenSwitchedOn) {
    const std::string dir = root_.root() + "/data/vendor/camera_dump";
    StandinRoot::mkdirs(dir);
    auto tails = [&dir] {
        std::vector<std::string> names;
        for (const std::string& n : testutil::dirFiles(dir)) {
            // "IMG<time>_<name>_<index>_<w>x<h>.yuv": from the third '_' from the end.
            size_t cut = n.size();
            // For "IMG<time>_downscale_0_100x76.yuv" three steps back leave
            // "_downscale_0_100x76.yuv", which drops the changing time. The test for cut > 0 keeps
            // cut - 1 from wrapping round.
            for (int k = 0; k < 3 && cut != std::string::npos && cut > 0; ++k) cut = n.rfind('_', cut - 1);
            if (n.rfind("IMG", 0) == 0 && cut != std::string::npos) names.push_back(n.substr(cut));
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    Image photo(17, 400, 300, 416, 300), canvas(17, 400, 340, 416, 340);
    photo.fillPattern();
    g_PropEnableFlag = true;
    property_set("vendor.tavro.debug.watermark.gauss", "1");
    gaussianFilterProcess(photo.planes(), canvas.planes(), false);
    // The flag is global and would otherwise stay on for tests that run later.
    g_PropEnableFlag = false;
    EXPECT_EQ(tails(), (std::vector<std::string>{"_downscale_0_100x76.yuv", "_guassian_1_100x76.yuv",
                                                 "_upscale_2_400x340.yuv"}));
}

// NaN and negative samples count as 0 and samples above 255 as 255; the fourth value is no colour
// part and is only truncated and kept from going below 0. The first card gives Y as ((66 x 255 +
// 25 x 128 + 128) >> 8) + 16 = 94.
TEST_F(Fills, ColourCardColoursToYuv) {
    float colors[4][4] = {{255, 0, 128, 9.9f}, {0, 0, 0, 0}, {NAN, 300, -5, -1}, {16, 32, 48, 200.5f}};
    int yuv[4][4] = {};
    rgbColor2yuv(colors, yuv, 4);
    const int want8[4][4] = {{94, 146, 231, 9}, {16, 128, 128, 0}, {144, 54, 34, 0}, {41, 137, 120, 200}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(want8[i][k], yuv[i][k]) << i << "," << k;
    float tenBit[2][4] = {{1023, 0, 512, 0}, {0, 1023, 0, 0}};
    rgbColor2P010yuv(tenBit, yuv, 2);
    EXPECT_EQ(365, yuv[0][0]);
    EXPECT_EQ(596, yuv[0][1]);
    EXPECT_EQ(981, yuv[0][2]);
    // 512 - 112 x 1023 / 256 is 64.4, stored as 64.
    EXPECT_EQ(64, yuv[1][2]) << "the G weight of V is -112";
    // A sample past 10 bits counts as 1023.
    float overTen[1][4] = {{0, 0, 2000, 0}};
    rgbColor2P010yuv(overTen, yuv, 1);
    EXPECT_EQ(std::vector<int>(yuv[0], yuv[0] + 3), std::vector<int>({115, 1023, 428}));
    // Fractional colours: each weighted sum is truncated, not each sample.
    float fractional[1][4] = {{200.75f, 10.5f, 60.25f, 0}};
    rgbColor2yuv(fractional, yuv, 1);
    // The sum 66 x 200.75 + 129 x 10.5 + 25 x 60.25 + 128 is 16238.25, and over 256 that is 63,
    // plus 16. Samples truncated first would give 62 and so 78.
    EXPECT_EQ(79, yuv[0][0]);
    EXPECT_EQ(122, yuv[0][1]);
    EXPECT_EQ(208, yuv[0][2]);
    float fractional10[1][4] = {{600.5f, 300.75f, 100.5f, 0}};
    rgbColor2P010yuv(fractional10, yuv, 1);
    EXPECT_EQ(368, yuv[0][0]);
    EXPECT_EQ(361, yuv[0][1]);
    EXPECT_EQ(672, yuv[0][2]);
    int untouched[1][4] = {{7, 7, 7, 7}};
    // A count of 0 must not write even the first row.
    rgbColor2yuv(colors, untouched, 0);
    EXPECT_EQ(7, untouched[0][0]);
}

TEST_F(Fills, LightnessSortIsStableAndDescending) {
    // The fourth value is the sort key and the first only tags the row, so the order of equal keys
    // can be seen: 2 stays ahead of 4, and 1 ahead of 3.
    float c[5][4] = {{1, 0, 0, 10}, {2, 0, 0, 30}, {3, 0, 0, 10}, {4, 0, 0, 30}, {5, 0, 0, 20}};
    sortByLightness(c, 5);
    const float order[5] = {2, 4, 5, 1, 3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(order[i], c[i][0]) << i;
    float one[1][4] = {{9, 9, 9, 9}};
    sortByLightness(one, 1);
    EXPECT_EQ(9, one[0][0]);
}

// With true the helper gives the byte that comes first in a chroma pair, in the same order as the
// solid fill: 17 and 35 are mirror images. For 54 it gives 0.
TEST_F(Fills, ChromaByteAndHexDigit) {
    EXPECT_EQ(11, choseUVbyFormat(35, 11, 22, true));
    EXPECT_EQ(22, choseUVbyFormat(35, 11, 22, false));
    EXPECT_EQ(22, choseUVbyFormat(17, 11, 22, true));
    EXPECT_EQ(11, choseUVbyFormat(17, 11, 22, false));
    EXPECT_EQ(0, choseUVbyFormat(54, 11, 22, true));
    EXPECT_EQ('0', rgbToChar(0));
    EXPECT_EQ('9', rgbToChar(9));
    EXPECT_EQ('A', rgbToChar(10));
    EXPECT_EQ('F', rgbToChar(15));
}

// Both planes step by (8 - 1) / (4 - 1) = 7/3, the luma step. Chroma row 1 therefore comes from
// source row 2; a step worked out from the chroma rows, 3/1, would pick row 3. Success is 1 here,
// not 0.
TEST_F(Fills, ResizeImageBilinearLumaNearestChroma) {
    uint8_t srcY[8 * 8], srcC[8 * 4], dstY[4 * 4], dstC[4 * 2];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) srcY[y * 8 + x] = uint8_t(10 * x + y);
    for (int i = 0; i < 32; ++i) srcC[i] = uint8_t(100 + i);
    GT_IMAGE src{0, 8, 8, 0, 8, 0, srcY, nullptr, srcC};
    GT_IMAGE dst{0, 4, 4, 0, 4, 0, dstY, nullptr, dstC};
    ASSERT_EQ(1, ResizeImage(src, dst));
    EXPECT_EQ(0, dstY[0]);
    EXPECT_EQ(23, dstY[1]) << "x 7/3: 2/3 of 20 and 1/3 of 30";
    EXPECT_EQ(25, dstY[5]) << "22 + 10/3 + 1/3, truncated";
    EXPECT_EQ(100, dstC[0]);
    EXPECT_EQ(101, dstC[1]);
    EXPECT_EQ(104, dstC[2]) << "pair 1 from byte 2 x trunc(7/3)";
    EXPECT_EQ(116, dstC[4]) << "row 1 from row trunc(7/3)";
    uint8_t guard[3 * 4];
    // The marker bytes show that a refused size leaves the start of the target unwritten.
    std::memset(guard, 0xEE, sizeof(guard));
    GT_IMAGE narrow{0, 3, 4, 0, 3, 0, guard, nullptr, guard};
    EXPECT_EQ(-1, ResizeImage(src, narrow));
    EXPECT_EQ(0xEE, guard[0]);
    GT_IMAGE shallow{0, 4, 3, 0, 4, 0, guard, nullptr, guard};
    EXPECT_EQ(-1, ResizeImage(src, shallow)) << "3 rows";
    EXPECT_EQ(0xEE, guard[0]);
    // The target is the one that worked above, so the missing chroma pointer alone causes the
    // refusal.
    GT_IMAGE noChroma = src;
    noChroma.chroma = nullptr;
    EXPECT_EQ(-1, ResizeImage(noChroma, dst));
}

}  // namespace
