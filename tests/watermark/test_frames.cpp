// Frames around the photo: plain polaroid frames, backgrounds by type, the microscope vignette
// and the colour-card text for editing.
#include "WaterMarkFrames.h"
#include "WaterMarkUtils.h"
#include "wm_fixture.h"

using namespace android;
using wmtest::Image;
using wmtest::WaterMarkTest;

namespace {

// Checks that a photo lands on a larger canvas sample for sample, with the right border, blur or
// fallback colour around it, and that a placement that does not fit is refused. Frame tests build
// a patterned photo, call the process for its sample depth or background type, and compare the
// canvas. The background tests pass their settings through the shared request and its parameters,
// which keep their values from one case to the next until set again. The vignette and the colour
// text work without a canvas: one changes the image in place, the other writes into the request.
class Frames : public WaterMarkTest {
protected:
    // Every canvas sample outside the photo at (x, y) equals the border values; inside, the photo.
    static void expectFramed(Image& canvas, Image& photo, uint32_t x, uint32_t y, int luma, int c0, int c1) {
        for (uint32_t r = 0; r < canvas.height(); ++r)
            for (uint32_t c = 0; c < canvas.width(); ++c) {
                // The comparisons come before the subtractions c - x and r - y, which would wrap
                // for unsigned values left of or above the photo.
                const bool in = c >= x && c < x + photo.width() && r >= y && r < y + photo.height();
                // A failed ASSERT leaves this helper only; the calling test goes on to its next
                // statement.
                ASSERT_EQ(in ? photo.at(0, c - x, r - y) : luma, canvas.at(0, c, r)) << "luma " << c << "," << r;
            }
        // Chroma has half the rows but as many samples per row, because the two components
        // alternate. The photo therefore starts at row y / 2 but still at column x, and x must be
        // even to keep the pairs in step.
        for (uint32_t r = 0; r < canvas.height() / 2; ++r)
            for (uint32_t c = 0; c < canvas.width(); ++c) {
                const bool in = c >= x && c < x + photo.width() && r >= y / 2 && r < y / 2 + photo.height() / 2;
                const int border = c % 2 == 0 ? c0 : c1;
                ASSERT_EQ(in ? photo.at(1, c - x, r - y / 2) : border, canvas.at(1, c, r)) << "chroma " << c << "," << r;
            }
    }
};

TEST_F(Frames, PolaroidFramesThePhotoExactly) {
    struct Case {
        uint32_t format;
        bool black;
        int luma, chroma;
    } cases[] = {{17, false, 255, 128}, {35, true, 0, 128}, {54, false, 1023, 512}, {0x7FA30C0A, true, 0, 512}};
    for (const Case& c : cases) {
        const bool p010 = wmtest::isP010(c.format);
        // A gap between the planes and chroma rows of their own stride on the canvas: chroma is
        // found through plane 1, not after plane 0.
        Image photo(c.format, 40, 30, p010 ? 96 : 48, 32, 64),
            canvas(c.format, 48, 40, p010 ? 112 : 56, 40, 256, p010 ? 128 : 64);
        photo.fillPattern(c.format);
        const int status = p010 ? watermarkPolaroidProcessP010(photo.planes(), canvas.planes(), 4, 6, c.black)
                                : watermarkPolaroidProcess(photo.planes(), canvas.planes(), 4, 6, c.black);
        ASSERT_EQ(0, status) << c.format;
        // At (4, 6) the photo ends at column 44 of 48 and row 36 of 40, so all four sides have a
        // border to check.
        expectFramed(canvas, photo, 4, 6, c.luma, c.chroma, c.chroma);
    }
}

// The first photo is larger than the canvas by itself. The other two would fit at (0, 0) but pass
// an edge at their offset: 10 + 40 is 50 against 48, and 12 + 30 is 42 against 40.
TEST_F(Frames, PlacementsOutsideTheCanvasAreRefused) {
    struct Case {
        uint32_t pw, ph, x, y;
        const char* line;
    } cases[] = {{50, 30, 0, 0, "Buffer Size err, inputBufferPlanes (50, 30), polaroidBufferPlanes (48, 40)"},
                 {40, 30, 10, 0, "photo 40x30 at (10, 0) leaves the canvas 48x40"},
                 {40, 30, 0, 12, "photo 40x30 at (0, 12) leaves the canvas 48x40"}};
    for (uint32_t format : {17u, 54u})
        for (const Case& c : cases) {
            Image photo(format, c.pw, c.ph), canvas(format, 48, 40);
            canvas.fillPattern(9);
            // The last luma row and the last chroma row stand for the canvas: a border fill that
            // ran before the size check would change them.
            const std::string before = canvas.rowBytes(0, 39) + canvas.rowBytes(1, 19);
            const int status = wmtest::isP010(format)
                                   ? watermarkPolaroidProcessP010(photo.planes(), canvas.planes(), c.x, c.y, false)
                                   : watermarkPolaroidProcess(photo.planes(), canvas.planes(), c.x, c.y, false);
            EXPECT_EQ(-1, status) << c.line;
            EXPECT_TRUE(has(lines(), c.line)) << c.line;
            EXPECT_EQ(before, canvas.rowBytes(0, 39) + canvas.rowBytes(1, 19)) << "canvas untouched";
        }
}

// A texture path that is refused is no failure: the call still returns 0, logs the reason and
// frames the photo in white.
TEST_F(Frames, BackgroundByTypeThenThePhoto) {
    const YuvColor pink = convertRGBString2YUV("#FF0080", DIZ_COLOR_SPACE_BT601_FULL);
    struct Case {
        uint32_t bgType;
        const char* black;
        const char* colour;
        const char* path;
        YuvColor fill;
        const char* line;
    } cases[] = {
        {0, nullptr, "#FF0080", nullptr, pink, nullptr},
        {7, nullptr, nullptr, nullptr, YuvColor(255, 128, 128), nullptr},
        {7, "true", nullptr, nullptr, YuvColor(0, 128, 128), nullptr},
        {1, nullptr, nullptr, "/sdcard/Android/data/com.tavro.camera/missing.jpg", YuvColor(255, 128, 128),
         "is not a file under"},
        {1, nullptr, nullptr, "/etc/passwd", YuvColor(255, 128, 128), "is not a file under"},
        {1, nullptr, nullptr, "", YuvColor(255, 128, 128), "watermark texture file path is empty!"},
    };
    for (const Case& c : cases) {
        Image photo(17, 40, 30), canvas(17, 48, 40);
        photo.fillPattern();
        // Without the removal the "true" of the third case would still be set for the cases after
        // it.
        params().removeValue("watermark_color_use_black_background");
        if (c.black) params().setValue("watermark_color_use_black_background", c.black);
        params().setValue("watermark_background_color", c.colour ? c.colour : "");
        params().setValue("watermark_background_path", c.path ? c.path : "");
        request->sloganInfo.bgType = c.bgType;
        request->sloganInfo.makeupX = 4;
        request->sloganInfo.makeupY = 6;
        // The canvas comes first here, while the polaroid functions take the photo first.
        ASSERT_EQ(0, waterMarkBackgroundProcess(canvas.planes(), photo.planes(), request.get()));
        const int u = std::get<1>(c.fill), v = std::get<2>(c.fill);
        // Format 17 stores V ahead of U, so V is the value expected in even columns.
        expectFramed(canvas, photo, 4, 6, std::get<0>(c.fill), v, u);
        if (c.line) EXPECT_TRUE(has(lines(), c.line)) << c.line;
    }
}

// The photo ends exactly at the canvas edges, 8 + 40 = 48 and 10 + 30 = 40, which must be
// accepted. Its rows are compared byte for byte, since the blur may only show around it.
TEST_F(Frames, BlurredBackgroundOfEveryDepth) {
    for (uint32_t format : {17u, 35u, 54u}) {
        Image photo(format, 40, 30), canvas(format, 48, 40);
        photo.fillPattern();
        canvas.fillPattern(5);
        request->sloganInfo.bgType = 2;
        request->sloganInfo.makeupX = 8;
        request->sloganInfo.makeupY = 10;
        ASSERT_EQ(0, waterMarkBackgroundProcess(canvas.planes(), photo.planes(), request.get())) << format;
        EXPECT_TRUE(has(lines(), "upscale rect ("));
        for (uint32_t r = 0; r < 30; ++r) ASSERT_EQ(photo.rowBytes(0, r), canvas.rowBytes(0, r + 10, 8, 40)) << format;
        for (uint32_t r = 0; r < 15; ++r) ASSERT_EQ(photo.rowBytes(1, r), canvas.rowBytes(1, r + 5, 8, 40)) << format;
    }
    // The type and the row offset of 10 stay from the loop, so only the negative column can cause
    // the refusal, and it must reach the log with its sign.
    request->sloganInfo.makeupX = -2;
    Image photo(17, 40, 30), canvas(17, 48, 40);
    EXPECT_EQ(-1, waterMarkBackgroundProcess(canvas.planes(), photo.planes(), request.get()));
    EXPECT_TRUE(has(lines(), "at (-2, 10) leaves the canvas"));
}

TEST_F(Frames, MicroscopeKeepsTheCentralDisc) {
    Image img(17, 200, 100);
    for (uint32_t y = 0; y < 100; ++y)
        for (uint32_t x = 0; x < 200; ++x) img.set(0, x, y, 200);
    for (uint32_t y = 0; y < 50; ++y)
        for (uint32_t x = 0; x < 200; ++x) img.set(1, x, y, 60);
    img.set(0, 53, 50, 40);  // a dark spot 47 from the centre: on the ring's inner edge
    watermarkMicroscopeProcess(img.planes());
    // The eight neighbours are at most about 48 from the centre, so none is masked and all began
    // at 200. A mean of 183 shows that the ring is smoothed in place, reading neighbours it has
    // already changed.
    EXPECT_EQ(183, img.at(0, 53, 50)) << "the inner edge takes the mean of its neighbours";
    EXPECT_EQ(200, img.at(0, 100, 50));
    EXPECT_EQ(200, img.at(0, 100, 10)) << "40 from the centre";
    EXPECT_EQ(200, img.at(0, 146, 50)) << "46 from the centre, inside the ring";
    EXPECT_EQ(0, img.at(0, 151, 50));
    for (uint32_t x : {0u, 199u})
        for (uint32_t y : {0u, 99u}) {
            EXPECT_EQ(0, img.at(0, x, y)) << x << "," << y;
            // Masked chroma becomes 128, which is neutral grey; 0 would tint the black corners.
            EXPECT_EQ(128, img.at(1, x, y / 2)) << x << "," << y;
        }
    EXPECT_EQ(60, img.at(1, 100, 25));
    // The disc's top pixel, 50 from the centre: masked, then the ring's mean of the five
    // neighbours the first row has (two masked, three below at 200), over 8.
    EXPECT_EQ(75, img.at(0, 100, 0));
    // (130, 10) lies exactly 50 from the centre (30, 40): masked; its row neighbours are inside.
    EXPECT_EQ(128, img.at(1, 130, 5));
    // A masked pixel also greys the chroma byte to its right; a column further keeps its chroma.
    EXPECT_EQ(128, img.at(1, 51, 25));
    // In luma row 50 the pixel at column 50 is the last one masked, exactly 50 from the centre. It
    // greys bytes 50 and 51, and pixel 51, at 49, greys nothing.
    EXPECT_EQ(60, img.at(1, 52, 25));
    const int ring = img.at(0, 148, 50);
    EXPECT_GT(ring, 0) << "the ring is smoothed";
    EXPECT_LT(ring, 200);
    const std::vector<std::string> logged = lines();
    EXPECT_TRUE(has(logged, "draw circle start! inputBufferPlanes: width_height_rowStride_colStride=200_100_200_100"));
    // back() on an empty vector is undefined, so the test must stop here if nothing was logged.
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ("draw circle end", logged.back());
}

TEST_F(Frames, MicroscopeRingMeanIsTheNeighbourSumOverEight) {
    // 90 x 60 in rows of 96: centre (45, 30), r 30. The disc's top pixel (45, 0) is the first
    // smoothed: its left and right are masked to 0, the three below hold 200, 7 and 200.
    Image img(17, 90, 60, 96);
    // Rows take 96 bytes for 90 pixels. A step of 90 to the row below would land at column 39,
    // miss the 7 and give 75.
    for (uint32_t y = 0; y < 60; ++y)
        for (uint32_t x = 0; x < 90; ++x) img.set(0, x, y, 200);
    // The 7 makes the sum 407, which 8 does not divide: 50.875 must be cut to 50, where rounding
    // would give 51 and a division by the five neighbours present 81.
    img.set(0, 45, 1, 7);
    watermarkMicroscopeProcess(img.planes());
    EXPECT_EQ(50, img.at(0, 45, 0)) << "(0 + 0 + 200 + 7 + 200) >> 3";
}

TEST_F(Frames, ColoursForEditing) {
    float colours[3][4] = {{255, 0, 128, 0}, {16, 32, 48, 0}, {1023, 0, 512, 0}};
    prePareColorsInfoForEdit(request.get(), colours, 2, false);
    EXPECT_STREQ("", request->watermarkColorsInfo) << "only with watermark_edit_enable";
    params().setValue("watermark_edit_enable", "true");
    prePareColorsInfoForEdit(request.get(), colours, 2, false);
    EXPECT_STREQ("#FF0080,#102030", request->watermarkColorsInfo);
    prePareColorsInfoForEdit(request.get(), colours + 2, 1, true);
    // 10-bit samples scale by 255/1023: 512 gives 127.6, cut to 127 or 7F, where a shift by two
    // bits would give 80. The new text replaces the earlier one.
    EXPECT_STREQ("#FF007F", request->watermarkColorsInfo);
}

}  // namespace
