// The parallel bokeh's debug overlays on small planes: glyph bits as pixels (dark on light or
// light on dark), strings clipped at the right edge, the focus outline with its centre cross,
// rectangles and faces clipped to the plane and held to ten faces, the information block's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZAscFont.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "bokeh/diz5/bokeh/VimvAridoParalOverlay.h"

using namespace android;

namespace {

// A plane of w x h bytes of value 100 with guard bytes after it.
struct Plane {
    int w, h;
    std::vector<uint8_t> bytes;
    DebugImage img{};
    Plane(int width, int height) : w(width), h(height), bytes(static_cast<size_t>(width * height + 64), 100) {
        initDebugImageParal(&img, w, h, bytes.data());
    }
    uint8_t at(int x, int y) const { return bytes[static_cast<size_t>(y * w + x)]; }
    int changed() const {
        return static_cast<int>(std::count_if(bytes.begin(), bytes.begin() + w * h, [](uint8_t v) { return v != 100; }));
    }
    bool guardsKept() const {
        return std::all_of(bytes.begin() + w * h, bytes.end(), [](uint8_t v) { return v == 100; });
    }
};

TEST(BokehParalOverlay, GlyphBitsBecomePixels) {
    // Each glyph bit of 'A' is a dark pixel, each clear bit the light box.
    const unsigned char* a = gAscNormal.data() + (65 - kAscNormalFirst) * kAscNormalGlyphBytes;
    ASSERT_TRUE(std::any_of(a, a + 16, [](unsigned char row) { return row != 0 && row != 0xff; }));
    Plane p(16, 20);
    debugDrawStringParal(&p.img, 0, 0, "A", 1);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_EQ(p.at(c, r), ((a[r] >> c) & 1) != 0 ? 0 : 255) << r << "," << c;
    EXPECT_EQ(p.at(8, 2), 100);  // outside the cell
    EXPECT_EQ(p.changed(), 8 * 16);
    // Light text on dark boxes from an image record.
    image_data_t image{};
    image.Y = p.bytes.data();
    image.stride = 16;
    image.scanline = 20;
    bokehFillDebugImageParal(&image, &p.img);
    debugDrawStringParal(&p.img, 8, 0, "A", 1);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_EQ(p.at(8 + c, r), ((a[r] >> c) & 1) != 0 ? 255 : 0) << r << "," << c;
}

TEST(BokehParalOverlay, StringsClipAtTheEdges) {
    LogMasksOn masks;
    struct Case {
        int x, y;
        const char* text;
        int length;
        int changed;  // pixels written
        bool refused;
    } cases[] = {
        {12, 0, "AA", 2, 4 * 16, false},  // half of the first character, nothing of the second
        {16, 0, "A", 1, 0, false},        // at the width: accepted, nothing drawn
        {17, 0, "A", 1, 0, true},
        {0, 21, "A", 1, 0, true},
        {0, 0, "A", 0, 0, true},
        {0, 10, "\x1f" "A", 2, 8 * 10, false},  // a code outside the table is skipped, its cell kept
        {-4, 0, "A", 1, 4 * 16, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
        Plane p(16, 20);
        LogCapture log;
        debugDrawStringParal(&p.img, k.x, k.y, k.text, k.length);
        EXPECT_EQ(p.changed(), k.changed);
        EXPECT_TRUE(p.guardsKept());
        size_t refused = 0;
        for (const LogLine& l : log.take()) refused += l.text.find("debuginfo invalid str or coordinate!") != std::string::npos;
        EXPECT_EQ(refused, k.refused ? 1u : 0u);
    }
}

TEST(BokehParalOverlay, FocusRectanglesAndFacesStayInsideThePlane) {
    {
        // A focus region of no size: only the 7 + 7 pixel cross (13 pixels) at its corner.
        Plane p(20, 20);
        const bokeh_rect_t focus{5, 5, 0, 0};
        drawDebugAfRoiParal(&p.img, &focus, 7);
        EXPECT_EQ(p.changed(), 13);
        EXPECT_EQ(p.at(2, 5), 7);
        EXPECT_EQ(p.at(5, 8), 7);
    }
    {
        // Width 5: centre at L + 2, right edge in column L + 5.
        Plane p(20, 20);
        const bokeh_rect_t focus{2, 2, 5, 8};
        drawDebugAfRoiParal(&p.img, &focus, 7);
        EXPECT_EQ(p.at(7, 3), 7);
        EXPECT_EQ(p.at(4, 6), 7);
        EXPECT_EQ(p.at(8, 3), 100);
    }
    {
        // Outlines beyond every edge write only the pixels inside.
        Plane p(20, 20);
        const rect_t r{-5, 15, 40, 10};
        drawDebugRectParal(&p.img, &r, 9);
        EXPECT_EQ(p.changed(), 20);  // the top edge's row 15
        EXPECT_TRUE(p.guardsKept());
        const bokeh_rect_t far{30, 30, 4, 4};
        drawDebugAfRoiParal(&p.img, &far, 9);
        EXPECT_EQ(p.changed(), 20);
    }
    {
        // A count beyond ten draws the ten rectangles the record holds.
        Plane p(20, 20);
        image_metadata_t faces{};
        faces.face_num = 12;
        for (int i = 0; i < 10; ++i) {
            faces.faces[i][0] = faces.faces[i][1] = 1;
            faces.faces[i][2] = faces.faces[i][3] = 2;
        }
        for (int i = 0; i < 10; ++i) faces.faceAngles[i] = 10;  // would read as a rectangle at (10, 10)
        drawDebugFaceRoiParal(&p.img, &faces, 9);
        EXPECT_EQ(p.changed(), 7);  // the outline of (1, 1, 2, 2)
        EXPECT_EQ(p.at(10, 10), 100);
    }
}

TEST(BokehParalOverlay, InformationBlockHasTheDenoiseLineOnlyWithDenoise) {
    auto ctx = std::make_unique<paral::Vbokeh>();
    paral::BokehParam& param = ctx->bokehParam;
    param.debugMode = 42;  // shown as "invalid"
    for (bool denoise : {false, true}) {
        SCOPED_TRACE(denoise);
        Plane p(400, 220);
        drawDebugInfoParal(&p.img, ctx.get(), &param, denoise, 0);
        auto rowsWritten = [&p](int y0) {
            int n = 0;
            for (int y = y0; y < y0 + 16; ++y)
                for (int x = 0; x < p.w; ++x) n += p.at(x, y) != 100;
            return n;
        };
        EXPECT_EQ(rowsWritten(100), 8 * 16 * static_cast<int>(std::strlen("BOKEH_DEBUG_MODE: invalid")));
        EXPECT_GT(rowsWritten(180), 0);
        EXPECT_EQ(rowsWritten(196) > 0, denoise);
        EXPECT_EQ(p.at(49, 100), 100);
    }
}

}  // namespace
