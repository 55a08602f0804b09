// Colour cards: the selection library, the three card shapes, clipping and the edit text.
#include <algorithm>
#include <array>

#include "VimoColorMarkSelector.h"
#include "WaterMarkUtils.h"
#include "wm_fixture.h"

using namespace android;
using wmtest::Image;
using wmtest::WaterMarkTest;

namespace {

class ColorCard : public WaterMarkTest {
protected:
    watermarkColorCardParam_t card(int type, uint32_t x, uint32_t y, uint32_t radius, uint32_t distance, int count,
                                   uint32_t blur = 0) {
        watermarkColorCardParam_t c;
        c.enable = true;
        c.type = type;
        c.x = x;
        c.y = y;
        c.radius = radius;
        c.distance = distance;
        c.count = count;
        c.blurScope = blur;
        return c;
    }
    // The YUV of an RGB colour as the card converts it.
    static std::array<int, 3> yuvOf(float r, float g, float b) {
        float c[1][4] = {{r, g, b, 0}};
        int y[1][4] = {};
        rgbColor2yuv(c, y, 1);
        return {y[0][0], y[0][1], y[0][2]};
    }
    static void expectPixel(Image& img, uint32_t x, uint32_t y, const std::array<int, 3>& yuv, const char* what) {
        EXPECT_EQ(yuv[0], img.at(0, x, y)) << what;
        // NV21: V at the even byte of the pair.
        EXPECT_EQ(yuv[2], img.at(1, x & ~1u, y / 2)) << what;
        EXPECT_EQ(yuv[1], img.at(1, (x & ~1u) + 1, y / 2)) << what;
    }
};

TEST_F(ColorCard, LibraryColoursOnDiscsAndAsEditText) {
    root_.writeControl(wmtest::kColorLib, R"({"colors": "16 32 48 100;255 0 128 200"})");
    params().setValue("watermark_edit_enable", "1");
    Image photo(17, 40, 30), canvas(17, 160, 80);
    photo.fillPattern();
    request->sloganInfo.bgType = 7;
    auto c = card(0, 101, 10, 8, 5, 2);
    ASSERT_EQ(0, colorMarkProcess(c, canvas.planes(), photo.planes(), request.get(), 0, 0, 0));
    EXPECT_EQ(102u, c.x) << "rounded up to even";
    EXPECT_EQ(6u, c.distance);
    EXPECT_EQ(70u, c.y) << "the bottom row";
    // Sorted by lightness: pink first. Disc i starts at 102 + (6 + 16) i; centres on row 62.
    expectPixel(canvas, 110, 62, yuvOf(255, 0, 128), "disc 0 centre");
    expectPixel(canvas, 132, 62, yuvOf(16, 32, 48), "disc 1 centre");
    EXPECT_STREQ("#FF0080,#102030", request->watermarkColorsInfo);
    EXPECT_EQ(nullptr, gWaterMarkAlgoWrapper[kWaterMarkSelectorSlot]) << "the selector is gone with its call";
    EXPECT_EQ(0, standin_handle_count(wmtest::kColorLib));
    EXPECT_EQ(1u, journal(wmtest::kColorLib, "select image=40x30 fmt=5 colorNum=8").size());
    const std::vector<std::string> logged = lines();
    for (const char* line : {"bigPlanes.format 17, callerType: 0", "colorMarkAlgoProc E", "colorMarkAlgoProc X, callerType: 0",
                             "Result RGBL: (16.000000 32.000000 48.000000 100.000000)",
                             "Result RGBL: (255.000000 0.000000 128.000000 200.000000)"})
        EXPECT_EQ(1, std::count(logged.begin(), logged.end(), line)) << line;
    EXPECT_FALSE(has(logged, "loadAlgoAPI ERROR")) << "the library loaded";
}

TEST_F(ColorCard, DiscRowsAndRingEdgeBy10BitDepth) {
    float colours[1][4] = {{200, 200, 200, 1}};
    Image tall(17, 200, 1000);
    auto c = card(0, 0, 20, 10, 0, 1);
    drawColorcard(tall.planes(), c, colours);
    EXPECT_NE(0, tall.at(0, 10, 960));
    EXPECT_NE(0, tall.at(0, 10, 980));
    EXPECT_EQ(0, tall.at(0, 10, 959));
    EXPECT_EQ(0, tall.at(0, 10, 981));
    EXPECT_EQ(yuvOf(200, 200, 200)[0], tall.at(0, 10, 970)) << "centred on row 970";
    // A pixel exactly r + a from the centre: smoothed on P010 only.
    for (uint32_t format : {17u, 54u}) {
        Image img(format, 40, 40);
        wmtest::fillFlat(img, 100, 128, 128);
        float white[1][4] = {{255, 255, 255, 1}};
        auto d = card(0, 10, 10, 3, 0, 1, 2);  // bottom row 30, centre (13, 27)
        format == 17 ? drawColorcard(img.planes(), d, white) : drawP010Colorcard(img.planes(), d, white);
        const bool p010 = format != 17;
        if (!p010) EXPECT_EQ(100, img.at(0, 18, 27)) << "r + a away is left alone on 8 bits";
        if (p010) EXPECT_NE(100, img.at(0, 18, 27)) << "and smoothed on 10 bits";
        EXPECT_LT(img.at(0, 16, 27), img.at(0, 13, 27)) << "exactly r away: painted, then smoothed";
    }
    // On a padded 10-bit canvas of the disc's own luma the smoothing (mean of the 8 neighbours)
    // changes nothing.
    float grey[1][4] = {{180, 180, 180, 1}};
    int yuv[1][4] = {};
    rgbColor2P010yuv(grey, yuv, 1);
    Image flat(54, 40, 40, 96, 44);
    wmtest::fillFlat(flat, yuv[0][0], yuv[0][1], yuv[0][2]);
    auto e = card(0, 10, 10, 3, 0, 1, 2);
    ASSERT_EQ(0, drawP010Colorcard(flat.planes(), e, grey));
    for (uint32_t x = 6; x <= 20; ++x)
        for (uint32_t y = 20; y <= 34; ++y) ASSERT_EQ(yuv[0][0], flat.at(0, x, y)) << x << "," << y;
}

TEST_F(ColorCard, BlockCardWithTooFewColoursIsBlackWhereColoursAreMissing) {
    Image img(17, 60, 40);
    wmtest::fillFlat(img, 7, 7, 7);
    float colours[8][4] = {{255, 0, 0, 9}, {9, 9, 9, 9}};
    auto c = card(1, 0, 0, 10, 0, 1);  // 6 x 3 cells of 10, bottom row 40
    drawColorcard(img.planes(), c, colours);
    expectPixel(img, 2, 38, yuvOf(255, 0, 0), "bottom-left cell: colour 0");
    expectPixel(img, 12, 26, yuvOf(255, 0, 0), "middle row, cell 1: colour 0");
    expectPixel(img, 2, 12, yuvOf(0, 0, 0), "top-left cell: colour 1, past count");
    auto zero = card(1, 0, 0, 10, 0, 0);
    drawColorcard(img.planes(), zero, colours);
    expectPixel(img, 2, 38, yuvOf(0, 0, 0), "count 0 still paints the block, black");
}

// Each of the 18 cells takes the colour the layout names (five colours, brightest first), on a
// padded canvas; nothing outside the 6 x 3 cells changes. P010 chroma: U at even samples.
TEST_F(ColorCard, BlockCellsFollowTheLayout) {
    const int layout[3][6] = {{1, 1, 1, 3, 3, 4}, {1, 0, 1, 2, 2, 4}, {0, 0, 2, 2, 4, 4}};
    for (uint32_t format : {17u, 54u}) {
        SCOPED_TRACE(format);
        const bool p010 = wmtest::isP010(format);
        float colours[8][4] = {{250, 10, 10, 5}, {10, 250, 10, 4}, {10, 10, 250, 3}, {200, 200, 0, 2}, {0, 120, 120, 1}};
        float table[8][4] = {};
        std::copy(&colours[0][0], &colours[0][0] + 20, &table[0][0]);
        int yuv[8][4] = {};
        p010 ? rgbColor2P010yuv(table, yuv, 8) : rgbColor2yuv(table, yuv, 8);
        Image img(format, 70, 40, p010 ? 160 : 80, 44);
        wmtest::fillFlat(img, 7, 7, 7);
        auto c = card(1, 3, 4, 10, 0, 5);  // x 3 -> 4; bottom row 40 - 4 = 36; cells of 10
        ASSERT_EQ(0, p010 ? drawP010Colorcard(img.planes(), c, colours) : drawColorcard(img.planes(), c, colours));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 6; ++col) {
                SCOPED_TRACE(std::to_string(row) + "," + std::to_string(col));
                const int* want = yuv[layout[row][col]];
                const uint32_t x = 4 + 10 * col + 5, y = 36 - 10 * (2 - row) - 5;
                EXPECT_EQ(want[0], img.at(0, x, y));
                const int even = p010 ? want[1] : want[2], odd = p010 ? want[2] : want[1];  // NV21: V first
                EXPECT_EQ(even, img.at(1, x & ~1u, y / 2));
                EXPECT_EQ(odd, img.at(1, (x & ~1u) + 1, y / 2));
            }
        EXPECT_EQ(yuv[0][0], img.at(0, 4, 36));
        EXPECT_EQ(yuv[4][0], img.at(0, 63, 36));
        EXPECT_EQ(yuv[1][0], img.at(0, 4, 7));
        for (const auto& [x, y] : {std::pair<uint32_t, uint32_t>{3, 30}, {64, 30}, {30, 37}, {30, 6}})
            EXPECT_EQ(7, img.at(0, x, y)) << x << "," << y;
        // The card's first and last columns own their chroma samples; the samples beside them keep theirs.
        EXPECT_EQ(p010 ? yuv[0][1] : yuv[0][2], img.at(1, 4, 18));
        EXPECT_EQ(p010 ? yuv[4][2] : yuv[4][1], img.at(1, 63, 18));
        EXPECT_EQ(7, img.at(1, 3, 18));
        EXPECT_EQ(7, img.at(1, 64, 18));
    }
}

TEST_F(ColorCard, BarCapsAreRound) {
    Image img(17, 100, 40);
    wmtest::fillFlat(img, 7, 7, 7);
    float colours[3][4] = {{250, 250, 250, 3}, {150, 150, 150, 2}, {50, 50, 50, 1}};
    auto c = card(2, 0, 0, 10, 0, 3);  // segments at 0, 20, 40; bottom row 40
    drawColorcard(img.planes(), c, colours);
    EXPECT_EQ(7, img.at(0, 0, 21)) << "the left cap's corner stays";
    EXPECT_EQ(yuvOf(150, 150, 150)[0], img.at(0, 20, 21)) << "a middle segment is square";
    EXPECT_EQ(7, img.at(0, 60, 21)) << "the right cap's corner stays";
    EXPECT_EQ(yuvOf(250, 250, 250)[0], img.at(0, 10, 30));
}

TEST_F(ColorCard, HostileCardsStayOnTheCanvas) {
    struct Case {
        int type, count;
        uint32_t x, y, radius, distance, blur;
    } cases[] = {
        {0, 12, 0, 10, 3, 1, 2},                   // count above 8
        {0, 2, 0, 5000, 10, 0, 3},                 // bottom row above the canvas
        {0, 2, 90, 0, 30, 0, 4},                   // discs past the right and bottom edges
        {2, 8, 4294967000u, 10, 4, 0, 2},          // x near the top of its range
        {1, 3, 0, 0, 4000000000u, 0, 0},           // a block cell larger than any canvas
        {0, 1, 0, 0, 4000000000u, 4000000000u, 4000000000u},
    };
    for (uint32_t format : {17u, 0x7FA30C0Au})
        for (const Case& k : cases) {
            Image img(format, 100, 40);
            float colours[8][4] = {};
            auto c = card(k.type, k.x, k.y, k.radius, k.distance, k.count, k.blur);
            EXPECT_EQ(0, wmtest::isP010(format) ? drawP010Colorcard(img.planes(), c, colours)
                                                : drawColorcard(img.planes(), c, colours));
            EXPECT_LE(c.count, 8);
        }
}

TEST_F(ColorCard, FailuresKeepTheCanvas) {
    Image photo(17, 40, 30), canvas(17, 60, 40), p010(54, 40, 30);
    canvas.fillPattern(3);
    const std::string before = canvas.rowBytes(0, 39);
    auto c = card(0, 0, 0, 4, 0, 2);
    root_.writeControl(wmtest::kColorLib, R"({"fail_init": -2})");
    EXPECT_EQ(1, colorMarkProcess(c, canvas.planes(), photo.planes(), request.get(), 0, 0, 0));
    std::vector<std::string> logged = lines();
    EXPECT_TRUE(has(logged, "load or init fail, ret 1, callerType: 0"));
    // The selector goes (its uninit timed) before the failure is told.
    const auto first = [&](const std::string& part) {
        return std::find_if(logged.begin(), logged.end(), [&](const std::string& l) { return l.find(part) != l.npos; }) -
               logged.begin();
    };
    EXPECT_LT(first("time: colorMarkAlgoUnInit "), first("load or init fail, ret 1, callerType: 0"));
    EXPECT_EQ(before, canvas.rowBytes(0, 39)) << "no background either";
    EXPECT_EQ(nullptr, gWaterMarkAlgoWrapper[kWaterMarkSelectorSlot]);
    // The library refuses the run: no colours are reported.
    root_.writeControl(wmtest::kColorLib, R"({"status": {"singleProcessImage": -3}})");
    colorMarkProcess(c, canvas.planes(), photo.planes(), request.get(), 0, 0, 0);
    logged = lines();
    EXPECT_EQ(1, std::count(logged.begin(), logged.end(), "selectColor singleProcessImage failed! ret: -3"));
    EXPECT_FALSE(has(logged, "Result RGBL"));
    canvas.fillPattern(3);
    root_.removeControl(wmtest::kColorLib);
    EXPECT_EQ(-1, colorMarkProcess(c, canvas.planes(), photo.planes(), request.get(), 0, 0, 5));
    EXPECT_EQ(-1, colorMarkProcess(c, canvas.planes(), photo.planes(), nullptr, 0, 0, 0)) << "no request";
    Image raw(32, 40, 30);
    EXPECT_EQ(0, colorMarkProcess(c, canvas.planes(), raw.planes(), request.get(), 0, 0, 0));
    EXPECT_TRUE(has(lines(), "error , format: 32 not support"));
    EXPECT_EQ(before, canvas.rowBytes(0, 39));
    // A selector whose library is already unloaded (after a refused init, so nothing is left to
    // uninitialise) refuses the run and leaves the record as given.
    VimoColorMarkSelector::CMInitData init{40, 30, 40, 30, 0, 0};
    int status = 0;
    root_.writeControl(wmtest::kColorLib, R"({"fail_init": -2})");
    {
        VimoColorMarkSelector selector(&init, 17, 1, status);
        EXPECT_NE(0, status);
        selector.unloadLib();
        lines();
        VimoColorMarkSelector::procParam param{};
        param.colorNum = 8;
        param.colors[0][0] = 7;
        selector.selectColor(&photo.planes(), &param);
        EXPECT_EQ(8, param.colorNum);
        EXPECT_EQ(7.0f, param.colors[0][0]);
        logged = lines();
        EXPECT_EQ(1, std::count(logged.begin(), logged.end(), "selectColor NULL == mColorMarkAlgo return"));
        EXPECT_FALSE(has(logged, "Result RGBL"));
    }
    EXPECT_TRUE(has(lines(), "mColorMarkAlgo is null"));
    // The library's table refused; the init record, then the run's record, not had.
    root_.writeControl(wmtest::kColorLib, R"({"status": {"get_algo_api": 4}})");
    EXPECT_NE(0, colorMarkProcess(c, canvas.planes(), photo.planes(), request.get(), 0, 0, 0));
    EXPECT_TRUE(has(lines(), "mColorMarkAlgo loadAlgoAPI ERROR ret = "));
    root_.removeControl(wmtest::kColorLib);
    for (int nth : {1, 2}) {
        DIZMemTrace::failNthAllocation(nth, DIZMemTrace::Kind::Native);
        EXPECT_EQ(-1, colorMarkProcess(c, canvas.planes(), photo.planes(), request.get(), 0, 0, 0));
        DIZMemTrace::clearFaults();
        logged = lines();
        EXPECT_EQ(1, std::count(logged.begin(), logged.end(), nth == 1 ? "pInitData == NULL so return" : "pParam == NULL so return"));
        EXPECT_EQ(before, canvas.rowBytes(0, 39));
    }
}

TEST_F(ColorCard, BandMeansWithoutScriptedColours) {
    Image photo(17, 40, 40), canvas(17, 60, 60);
    // Top half light grey, bottom half dark grey.
    wmtest::fillFlat(photo, 200, 128, 128);
    for (uint32_t y = 20; y < 40; ++y)
        for (uint32_t x = 0; x < 40; ++x) photo.set(0, x, y, 50);
    params().setValue("watermark_edit_enable", "1");
    request->sloganInfo.bgType = 7;
    auto c = card(0, 0, 0, 2, 2, 8);
    ASSERT_EQ(0, colorMarkProcess(c, canvas.planes(), photo.planes(), request.get(), 0, 0, 0));
    // Eight bands of four rows over the first 32: five of the light half, three of the dark one.
    EXPECT_STREQ("#C8C8C8,#C8C8C8,#C8C8C8,#C8C8C8,#C8C8C8,#323232,#323232,#323232", request->watermarkColorsInfo);
}

}  // namespace

// The card's request parameters: each key into its own field, 0 for a key not given, nothing
// read when no card is wanted.
TEST(ColorCardParams, ReadOnlyWhenWantedAndZeroWhenMissing) {
    const char* keys[] = {"watermark_color_x",        "watermark_color_y",     "watermark_color_type",
                          "watermark_color_distance", "watermark_color_count", "watermark_color_radius",
                          "watermark_color_blur_scope"};
    auto fields = [](const watermarkColorCardParam_t& c) {
        return std::vector<int64_t>{c.x, c.y, c.type, c.distance, c.count, c.radius, c.blurScope};
    };
    DIZParamsHolder all;
    for (int i = 0; i < 7; ++i) all.set<int>(keys[i], 11 + i);
    EXPECT_EQ(fields(wmReadColorCard(all, true, true)), (std::vector<int64_t>{11, 12, 13, 14, 15, 16, 17}));
    EXPECT_TRUE(wmReadColorCard(all, true, true).useBlackBackground);
    EXPECT_EQ(fields(wmReadColorCard(all, false, false)), std::vector<int64_t>(7, 0));
    for (int missing = 0; missing < 7; ++missing) {
        SCOPED_TRACE(keys[missing]);
        DIZParamsHolder h;
        std::vector<int64_t> expected;
        for (int i = 0; i < 7; ++i) {
            if (i != missing) h.set<int>(keys[i], 11 + i);
            expected.push_back(i != missing ? 11 + i : 0);
        }
        EXPECT_EQ(fields(wmReadColorCard(h, true, false)), expected);
    }
}
