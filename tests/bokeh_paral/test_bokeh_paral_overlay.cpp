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

// The lines of the capture at `priority` that hold `text`.
size_t linesWith(LogCapture& log, const std::string& text, int priority) {
    size_t n = 0;
    for (const LogLine& l : log.take()) n += l.priority == priority && l.text.find(text) != std::string::npos;
    return n;
}

TEST(BokehParalOverlay, GlyphBitsBecomePixels) {
    {
        // Bit 0 of a glyph row is its left column: a cell of one pixel per row, stepping right,
        // at (3, 2).
        unsigned char stairs[16];
        for (int r = 0; r < 16; ++r) stairs[r] = static_cast<unsigned char>(1u << (r % 8));
        Plane p(16, 20);
        debugDrawCharParal(&p.img, 3, 2, stairs);
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 8; ++c) EXPECT_EQ(p.at(3 + c, 2 + r), c == r % 8 ? 0 : 255) << r << "," << c;
    }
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
    // The record comes back; the image takes its plane, stride and scanline.
    EXPECT_EQ(bokehFillDebugImageParal(&image, &p.img), &image);
    EXPECT_EQ(p.img.data, p.bytes.data());
    EXPECT_EQ(p.img.width, 16);
    EXPECT_EQ(p.img.height, 20);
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
        {0, 20, "A", 1, 0, false},  // at the height: accepted, nothing drawn
        {0, 21, "A", 1, 0, true},
        {0, 0, "~", 1, 8 * 16, false},  // the table's last glyph
        {0, 0, "\x7f", 1, 0, false},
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
        LogMasksOn masks;
        LogCapture log;
        Plane p(20, 20);
        const bokeh_rect_t focus{2, 2, 5, 8};
        drawDebugAfRoiParal(&p.img, &focus, 7);
        EXPECT_EQ(linesWith(log, "draw_rect pRect->width = 5, pRect->height = 8", ANDROID_LOG_INFO), 1u);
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
    {
        // Refusals: a plane of width 0, and a face list without faces.
        LogMasksOn masks;
        LogCapture log;
        std::vector<uint8_t> none(4, 100);
        DebugImage empty{};
        initDebugImageParal(&empty, 0, 20, none.data());
        const bokeh_rect_t focus{1, 1, 2, 2};
        image_metadata_t faces{};
        faces.face_num = 1;
        drawDebugAfRoiParal(&empty, &focus, 9);
        drawDebugFaceRoiParal(&empty, &faces, 9);
        EXPECT_EQ(linesWith(log, "failed to draw af roi", ANDROID_LOG_ERROR), 2u);
        Plane p(20, 20);
        faces.face_num = 0;
        drawDebugFaceRoiParal(&p.img, &faces, 9);
        EXPECT_EQ(linesWith(log, "No face detected!", ANDROID_LOG_ERROR), 1u);
        faces.face_num = 1;
        drawDebugFaceRoiParal(&p.img, &faces, 9);
        EXPECT_EQ(linesWith(log, "pFaceData->ROICount:1", ANDROID_LOG_DEBUG), 1u);
    }
}

TEST(BokehParalOverlay, InformationBlockHasTheDenoiseLineOnlyWithDenoise) {
    auto ctx = std::make_unique<paral::Vbokeh>();
    paral::BokehParam& param = ctx->bokehParam;
    const int master = paral::masterTypeVimoTvAridoParal(0);
    struct Case {
        int mode;
        const char* modeLine;
        bool denoise;
        int masterType;
        int result;
        const char* from;     // the picture line
        const char* outcome;  // the result line
    } cases[] = {
        {0, "BOKEH_DEBUG_MODE: no", false, master, 0, "BOKEH_PICTURE_FROM: MASTER", "BOKEH_PROCESS_RESULT: success"},
        {10, "BOKEH_DEBUG_MODE: invalid", true, master + 1, -1, "BOKEH_PICTURE_FROM: SLAVE", "BOKEH_PROCESS_RESULT: failed"},
        {42, "BOKEH_DEBUG_MODE: invalid", false, master, 0, "BOKEH_PICTURE_FROM: MASTER", "BOKEH_PROCESS_RESULT: success"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        param.debugMode = c.mode;
        param.masterType = c.masterType;
        Plane p(400, 220);
        drawDebugInfoParal(&p.img, ctx.get(), &param, c.denoise, c.result);
        auto rowsWritten = [&p](int y0) {
            int n = 0;
            for (int y = y0; y < y0 + 16; ++y)
                for (int x = 0; x < p.w; ++x) n += p.at(x, y) != 100;
            return n;
        };
        auto cells = [](const char* text) { return 8 * 16 * static_cast<int>(std::strlen(text)); };
        EXPECT_EQ(rowsWritten(100), cells(c.modeLine));
        EXPECT_EQ(rowsWritten(148), cells(c.from));
        EXPECT_EQ(rowsWritten(164), cells(c.outcome));
        EXPECT_EQ(rowsWritten(180), cells(c.denoise ? "BOKEH_DENOISE: enabled" : "BOKEH_DENOISE: disabled"));
        EXPECT_EQ(rowsWritten(196) > 0, c.denoise);
        EXPECT_EQ(p.at(49, 100), 100);
    }
    // A plane of no rows draws no line.
    LogMasksOn masks;
    LogCapture log;
    Plane flat(400, 0);
    drawDebugInfoParal(&flat.img, ctx.get(), &param, false, 0);
    EXPECT_EQ(linesWith(log, "invalid debug image", ANDROID_LOG_ERROR), 1u);
    EXPECT_EQ(linesWith(log, "debuginfo invalid str or coordinate!", ANDROID_LOG_ERROR), 0u);
}

}  // namespace
