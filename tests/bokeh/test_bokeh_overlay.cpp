// The bokeh debug overlay of both generations on small planes inside a guard band: glyph cells,
// strings, outlines, the focus cross, face outlines and the status block, every write clipped.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DIZAscFont.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "bokeh/v0/bokeh/VimvAridoDebug.h"
#include "bokeh/v1/bokeh/VimvAridoDebugV1.h"

namespace {

using namespace android;

// The guard and paper bytes differ from each other and from the colours these tests draw with (0,
// 7, 9 and 255), so a pixel counts as painted exactly when it no longer holds kPaper, and a stray
// write shows as a changed guard byte.
constexpr unsigned char kGuard = 0xA5;
constexpr unsigned char kPaper = 0x11;

// A width x height plane with a guard band of a full plane before and after it.
struct Plane {
    int width, height;
    std::vector<unsigned char> bytes;
    // The buffer holds three planes' worth of bytes, all guard at first; the body then repaints
    // the middle third as paper. For 40 x 32 that is 3840 bytes with the plane at 1280 to 2559.
    Plane(int w, int h) : width(w), height(h), bytes(static_cast<size_t>(w) * h * 3, kGuard) {
        std::memset(data(), kPaper, static_cast<size_t>(w) * h);
    }
    unsigned char* data() { return bytes.data() + static_cast<size_t>(width) * height; }
    unsigned char at(int x, int y) { return data()[y * width + x]; }
    // Looks at the first and the last third together. A write that lands more than one full plane
    // away from the image lies outside the buffer and is not seen here.
    bool guardsIntact() const {
        const size_t n = static_cast<size_t>(width) * height;
        for (size_t i = 0; i < n; ++i) {
            if (bytes[i] != kGuard || bytes[2 * n + i] != kGuard) return false;
        }
        return true;
    }
    int count(unsigned char v) {
        int n = 0;
        for (int i = 0; i < width * height; ++i) n += data()[i] == v;
        return n;
    }
    // The code drawn in the cell at (x, y) in the host's code font; ' ' for a blank cell.
    char cell(int x, int y, unsigned char fg) {
        // A drawn glyph sets the pixel in column 0, row 1 of its cell, which tells it from a
        // blank. Column 2 carries the character code in rows 3 to 9, lowest bit first: 'A' is 65,
        // so rows 3 and 9 are set. The cell must lie inside the plane, since at() does no bounds
        // check.
        if (at(x, y + 1) != fg) return ' ';
        int code = 0;
        for (int bit = 0; bit < 7; ++bit) code |= (at(x + 2, y + 3 + bit) == fg) << bit;
        return static_cast<char>(code);
    }
    std::string text(int x, int y, int cells, unsigned char fg) {
        std::string s;
        // Cells are 8 pixels wide and reading stops before one that would cross the right edge: at
        // x = 8 in a 64-wide plane at most seven cells are read.
        for (int i = 0; i < cells && x + 8 * i + 8 <= width; ++i) s += cell(x + 8 * i, y, fg);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};

// The image points into the Plane's own buffer, so the Plane has to outlive it.
DebugImage white(Plane& p) {
    DebugImage d{};
    initDebugImage(&d, p.width, p.height, p.data());
    return d;
}

// Counts matching lines, not occurrences. take() empties the capture, so each call sees the lines
// logged since the previous one; a check of two texts over the same lines has to take them once
// and search the result.
int logged(LogCapture& log, const std::string& text) {
    int n = 0;
    for (const LogLine& l : log.take()) n += l.text.find(text) != std::string::npos;
    return n;
}

// The two generations' entries, one table row each.
struct Entries {
    const char* name;
    void (*drawChar)(DebugImage*, int, int, const unsigned char*);
    void (*drawString)(DebugImage*, int, int, const char*, int);
    void (*drawRect)(DebugImage*, const rect_t*, unsigned char);
    void (*drawAf)(DebugImage*, const bokeh_rect_t*, unsigned char);
};
const Entries kGenerations[] = {
    {"generation 0", debugDrawChar, debugDrawString, drawDebugRect, drawDebugAfRoi},
    {"generation 1", bokehv1::debugDrawCharV1, bokehv1::debugDrawStringV1, bokehv1::drawDebugRectV1,
     bokehv1::drawDebugAfRoiV1},
};

// The font table starts at the space, code 32, with 16 bytes per glyph: 'A' starts at (65 - 32) *
// 16 = 528. Codes below 32 would point before the table.
const unsigned char* glyph(char c) { return gAscNormal.data() + (c - 32) * 16; }

TEST(BokehOverlay, GlyphCellsAreClippedToThePlane) {
    struct Case {
        const char* what;
        int x, y;
        // Visible columns times visible rows of an 8 x 16 cell. At x = 37 in a 40-wide plane, 3
        // columns remain, 3 * 16 = 48; at y = -10, 6 rows remain, 8 * 6 = 48; at y = 30 of 32, 2
        // rows remain, 8 * 2 = 16.
        int painted;  // cell pixels inside the plane
    };
    const Case cases[] = {
        {"inside", 4, 4, 128},
        {"three columns at width - 3", 37, 4, 48},
        {"left of the plane", -5, 4, 48},
        {"above the plane", 4, -10, 48},
        {"past the bottom", 4, 30, 16},
        {"far away", -100000, 1 << 30, 0},
    };
    for (const Entries& g : kGenerations) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(g.name) + ": " + c.what);
            Plane p(40, 32);
            DebugImage d = white(p);
            g.drawChar(&d, c.x, c.y, glyph('A'));
            // A glyph paints its background pixels as well as its strokes, so the number of pixels
            // that stopped being paper is the clipped cell area, whatever the letter.
            EXPECT_EQ(p.width * p.height - p.count(kPaper), c.painted);
            EXPECT_TRUE(p.guardsIntact());
        }
    }
}

// The drawing target of an image record: its first plane, scanline rows of stride pixels, white
// on black; a null record or target changes nothing.
TEST(BokehOverlay, DebugImageOfTheImageRecord) {
    // The record's type is deduced from the first argument and fixes the signature of fill, so the
    // same checks run on the image records of both generations.
    auto check = [](auto record, void (*fill)(decltype(record)*, DebugImage*)) {
        std::vector<uint8_t> plane(80 * 50 * 3 / 2);
        record.Y = plane.data();
        // The visible size differs from stride and scanline on purpose: a target built from 64 x
        // 48 instead of 80 x 50 would fail the checks below.
        record.width = 64;
        record.height = 48;
        record.stride = 80;
        record.scanline = 50;
        DebugImage d{};
        fill(&record, &d);
        EXPECT_EQ(d.data, plane.data());
        EXPECT_EQ(d.height, 50);
        EXPECT_EQ(d.width, 80);
        EXPECT_EQ(d.foreground, 255);
        EXPECT_EQ(d.background, 0);
        // The members are data, height, width, foreground and background in that order; the
        // distinct values 7 and 9 reveal a write to either size.
        DebugImage untouched{nullptr, 7, 9, 1, 2};
        fill(nullptr, &untouched);
        EXPECT_EQ(untouched.height, 7);
        EXPECT_EQ(untouched.width, 9);
        // With no target there is nothing to compare: the call passes by returning.
        fill(&record, nullptr);
    };
    {
        SCOPED_TRACE("generation 0");
        check(image_data_t{}, bokehFillDebugImage);
    }
    {
        SCOPED_TRACE("generation 1");
        check(bokehv1::image_data_t{}, bokehv1::bokehFillDebugImageV1);
    }
}

TEST(BokehOverlay, StringsColoursAndRefusals) {
    for (const Entries& g : kGenerations) {
        SCOPED_TRACE(g.name);
        LogMasksOn masks;
        LogCapture log;
        Plane p(64, 40);
        DebugImage d = white(p);  // black on white
        // The four characters take the cells at x = 0, 8, 16 and 24.
        g.drawString(&d, 0, 2, "Hi\n!", 4);
        EXPECT_EQ(p.text(0, 2, 4, 0), "Hi !");  // the newline has no glyph: nothing drawn, one cell taken
        // (17, 3) lies in the newline's cell, 16 to 23. It is still paper, so the skipped
        // character does not paint a background either.
        EXPECT_EQ(p.at(17, 3), kPaper);
        EXPECT_EQ(p.at(1, 5), 255);  // cell background

        Plane q(64, 40);
        DebugImage fill{};
        image_data_t source{};
        source.Y = q.data();
        source.stride = 64;
        source.scanline = 40;
        // The target is the same type for both generations, so generation 0's fill serves for
        // either row; this check is about drawString following the colours it is given.
        bokehFillDebugImage(&source, &fill);  // white on black
        g.drawString(&fill, 8, 20, "ok", 2);
        EXPECT_EQ(q.text(8, 20, 2, 255), "ok");
        EXPECT_EQ(q.at(9, 20), 0);

        Plane r(64, 40);
        DebugImage e = white(r);
        // A start exactly at the width or the height passes the coordinate check and is then
        // clipped away completely; one pixel further, as in the next calls, is refused with a log
        // line.
        g.drawString(&e, 64, 0, "x", 1);  // accepted, nothing visible
        g.drawString(&e, 0, 40, "x", 1);
        EXPECT_EQ(logged(log, "debuginfo invalid str or coordinate!"), 0);
        // One refusal per reason: x past the width, y past the height, a length of zero and a null
        // string, four lines in total.
        g.drawString(&e, 65, 0, "x", 1);
        g.drawString(&e, 0, 41, "x", 1);
        g.drawString(&e, 0, 0, "x", 0);
        g.drawString(&e, 0, 0, nullptr, 1);
        EXPECT_EQ(logged(log, "debuginfo invalid str or coordinate!"), 4);
        // The first letter covers x = -12 to -5 and is wholly outside, the second straddles the
        // left edge, and the last cells end at -12 + 26 * 8 = 196, far past the width of 64.
        g.drawString(&e, -12, 0, "abcdefghijklmnopqrstuvwxyz", 26);  // runs off both edges
        EXPECT_TRUE(r.guardsIntact());
        DebugImage none{};
        g.drawString(&none, 0, 0, "x", 1);
        g.drawChar(nullptr, 0, 0, glyph('x'));
        // One line comes from the image without data and one from the null image.
        EXPECT_EQ(logged(log, "invalid debug image"), 2);
    }
}

TEST(BokehOverlay, OutlinesAndFocusCross) {
    for (const Entries& g : kGenerations) {
        SCOPED_TRACE(g.name);
        LogMasksOn masks;
        LogCapture log;
        Plane p(200, 260);
        DebugImage d = white(p);
        // Left, top, width, height: the right edge falls on x = 150 and the bottom on y = 240, one
        // past the last column and row of a 50 x 40 area.
        const bokeh_rect_t focus{100, 200, 50, 40};
        g.drawAf(&d, &focus, 255);
        for (int x = 100; x < 150; ++x) {
            EXPECT_EQ(p.at(x, 200), 255);
            EXPECT_EQ(p.at(x, 240), 255);
        }
        EXPECT_EQ(p.at(150, 200), 255);     // the right edge's first row
        EXPECT_EQ(p.at(150, 240), kPaper);  // the bottom-right corner is not drawn
        // The bitwise and gives 255 only when both pixels are 255, so one comparison covers the
        // left and the right edge.
        for (int y = 200; y < 240; ++y) EXPECT_EQ(p.at(100, y) & p.at(150, y), 255);
        // The cross is centred at (100 + 50 / 2, 200 + 40 / 2) = (125, 220), with arms of three
        // pixels each way; the two checks after this find paper at the fourth.
        for (int i = -3; i <= 3; ++i) EXPECT_EQ(p.at(125 + i, 220) & p.at(125, 220 + i), 255);
        EXPECT_EQ(p.at(121, 220), kPaper);
        EXPECT_EQ(p.at(125, 224), kPaper);
        // Top 50, bottom 50, left 39 because its first row belongs to the top edge, right 40, and
        // the cross 7 + 7 - 1 = 13 with its centre counted once. An extra or missing pixel
        // anywhere changes the sum.
        EXPECT_EQ(p.count(255), 50 + 50 + 39 + 40 + 13);
        EXPECT_EQ(logged(log, "draw_rect pRect->width =50, pRect->height=40"), 1);

        Plane s(40, 40);
        DebugImage e = white(s);
        const bokeh_rect_t small{20, 30, 10, 6};
        g.drawAf(&e, &small, 7);
        EXPECT_EQ(s.at(25 - 3, 33), 7);
        EXPECT_EQ(s.at(25, 33 + 3), 7);
        // Outlines and crosses reaching outside the plane, or huge.
        const rect_t out[] = {{-5, -5, 20, 20},
                              {30, 30, 100, 100},
                              {-2000000000, 10, 2100000000, 2000000000},
                              {2147483000, 2147483000, 647, 647}};
        // The last rectangle ends at 2147483000 + 647 = 2147483647, the largest int, so its edges
        // still fit while one more pixel would overflow. The third is 2.1 billion pixels wide and
        // crosses the plane at row 10, so the drawing has to clip its range rather than test each
        // pixel.
        for (const rect_t& r : out) {
            g.drawRect(&e, &r, 9);
            const bokeh_rect_t b{r.left, r.top, r.width, r.height};
            g.drawAf(&e, &b, 9);
        }
        EXPECT_TRUE(s.guardsIntact());
        EXPECT_EQ(s.at(0, 15), 9);  // the left rectangle's bottom edge, inside the plane
        EXPECT_EQ(s.at(15, 0), 9);  // its right edge, clipped to start at the top row
        g.drawAf(&e, nullptr, 9);
        DebugImage none{};
        g.drawAf(&none, &small, 9);
        // One line for the null rectangle and one for the image without data. This call also
        // empties the log, so what is taken below belongs to the zero-width image alone.
        EXPECT_EQ(logged(log, "failed to draw af roi"), 2);
        DebugImage narrow = white(s);
        narrow.width = 0;
        g.drawAf(&narrow, &small, 9);
        // Taken once because two checks need the same lines: the refusal must be present, and the
        // outline's own message absent, which shows the refusal comes before any edge is drawn.
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "failed to draw af roi"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "draw_rect pRect->width =", false), 0u);
    }
}

TEST(BokehOverlay, FaceOutlinesStopAtTen) {
    struct Case {
        int count;
        int outlines;
        const char* line;
    };
    const Case cases[] = {
        {0, 0, "No face detected!"}, {3, 3, "pFaceData->ROICount:3"}, {25, 10, "pFaceData->ROICount:25"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        LogMasksOn masks;
        LogCapture log;
        Plane a(120, 40);
        Plane b(120, 40);
        DebugImage da = white(a);
        DebugImage db = white(b);
        image_metadata_t m0{};
        bokehv1::image_metadata_t m1{};
        m0.face_num = m1.face_num = c.count;
        for (int i = 0; i < kBokehMaxFaces; ++i) {
            // Face i spans x = 2 + 11 * i to 10 + 11 * i and the next starts three pixels later,
            // so outlines never share a pixel. The tenth ends at 109, inside the 120-wide plane.
            const int32_t f[4] = {2 + 11 * i, 5, 8, 6};  // wider than high
            std::memcpy(m0.faces[i], f, sizeof(f));
            std::memcpy(m1.faces[i], f, sizeof(f));
        }
        // The angles follow the ten faces: read as an eleventh face they would draw at (100, 20).
        const int32_t past[4] = {100, 20, 8, 8};
        std::memcpy(m0.faceAngles, past, sizeof(past));
        std::memcpy(m1.faceAngles, past, sizeof(past));
        drawDebugFaceRoi(&da, &m0, 0);
        bokehv1::drawDebugFaceRoiV1(&db, &m1, 0);
        int drawn = 0;
        // Counts the faces by their top left corners, which no neighbouring outline can touch.
        for (int i = 0; i < kBokehMaxFaces; ++i) drawn += a.at(2 + 11 * i, 5) == 0;
        EXPECT_EQ(drawn, c.outlines);
        if (c.outlines > 0) {  // face 0's right edge stands at left + width, its bottom at top + height
            // Face 0 is {2, 5, 8, 6}, so its right edge is at 10 and its bottom at 11. With width
            // and height exchanged the right edge would be at 2 + 6 = 8, where the next check
            // expects paper.
            EXPECT_EQ(a.at(10, 8), 0);
            EXPECT_EQ(a.at(8, 8), kPaper);
            EXPECT_EQ(a.at(6, 11), 0);
        }
        EXPECT_EQ(a.at(100, 20), kPaper);
        // Compares the whole buffers, guard bands included, so the generations must agree on every
        // byte.
        EXPECT_EQ(a.bytes, b.bytes);
        // Each generation logs the count as received: with 25 faces the line says 25 although ten
        // outlines are drawn.
        EXPECT_EQ(logged(log, c.line), 2);
    }
    // A plane of width 0 is refused before the count is looked at.
    LogMasksOn masks;
    LogCapture log;
    Plane a(120, 40);
    DebugImage narrow = white(a);
    narrow.width = 0;
    image_metadata_t m0{};
    bokehv1::image_metadata_t m1{};
    m0.face_num = m1.face_num = 3;
    drawDebugFaceRoi(&narrow, &m0, 0);
    bokehv1::drawDebugFaceRoiV1(&narrow, &m1, 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "failed to draw af roi"), 2u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "pFaceData->ROICount:3"), 0u);
}

TEST(BokehOverlay, StatusBlock) {
    struct Case {
        int debugMode;
        bool denoise;
        int result;
        // Expected text from the top row down. A trailing empty string demands that the row stay
        // blank, as the frame count does without denoising; rows a case leaves out are not
        // checked.
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {8,
         false,
         0,
         {"BOKEH_DEBUG_MODE: dump_all", "BOKEH_LIB: /lib/x.so", "BOKEH_VERSION: v1.2", "BOKEH_PICTURE_FROM: MASTER",
          "BOKEH_PROCESS_RESULT: success", "BOKEH_DENOISE: disabled", ""}},
        {10,
         true,
         -3,
         {"BOKEH_DEBUG_MODE: invalid", "BOKEH_LIB: /lib/x.so", "BOKEH_VERSION: v1.2", "BOKEH_PICTURE_FROM: MASTER",
          "BOKEH_PROCESS_RESULT: failed", "BOKEH_DENOISE: enabled", "BOKEH_DENOISE_FRAME_USED_NUM: 4"}},
        {-1, false, 0, {"BOKEH_DEBUG_MODE: invalid"}},
    };
    // Both contexts keep a pointer to this one object, so it is declared outside the loop that
    // creates and deletes them.
    BokehLib lib{};
    lib.libPath = "/lib/x.so";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.debugMode);
        // Generation 0: master type as the library counts it; generation 1: master type 1.
        auto* v0 = new Vbokeh();
        auto* v1 = new bokehv1::Vbokeh();
        // The version text does not start at the beginning of versionInfo; each generation has its
        // own offset constant for it.
        std::strcpy(v0->versionInfo + kBokehVersionTextOffset, "v1.2");
        std::strcpy(v1->versionInfo + bokehv1::kVersionTextOffset, "v1.2");
        v0->bokehLib = v1->bokehLib = &lib;
        v0->mdEngine.framesUsed = v1->mdEngine.framesUsed = 4;
        v0->param.debugMode = v1->param.debugMode = c.debugMode;
        v0->param.masterType = masterTypeVimoTvArido(0);
        v1->param.masterType = 1;
        Plane a(400, 240);
        Plane b(400, 240);
        DebugImage da = white(a);
        DebugImage db = white(b);
        drawDebugInfo(&da, v0, &v0->param, c.denoise, c.result);
        bokehv1::drawDebugInfoV1(&db, v1, &v1->param, c.denoise, c.result);
        // Row i is read at y = 100 + 16 * i, so the seventh ends at 212, inside the 240-high
        // plane.
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(a.text(50, 100 + 16 * static_cast<int>(i), 40, 0), c.lines[i]);
        EXPECT_EQ(a.bytes, b.bytes);
        // Subtracting from 1 picks the opposite camera, which relies on the mapped type being 0 or
        // 1.
        v0->param.masterType = 1 - masterTypeVimoTvArido(0);
        v1->param.masterType = 0;
        // Without fresh paper the last letter of the longer "MASTER" would survive in its cell and
        // the row would read "SLAVER".
        std::memset(a.data(), kPaper, 400 * 240);
        std::memset(b.data(), kPaper, 400 * 240);
        drawDebugInfo(&da, v0, &v0->param, c.denoise, c.result);
        bokehv1::drawDebugInfoV1(&db, v1, &v1->param, c.denoise, c.result);
        // Row 3 of the block: 100 + 3 * 16 = 148.
        EXPECT_EQ(a.text(50, 148, 40, 0), "BOKEH_PICTURE_FROM: SLAVE");
        EXPECT_EQ(b.text(50, 148, 40, 0), "BOKEH_PICTURE_FROM: SLAVE");
        delete v0;
        delete v1;
    }
    // A plane of height 0 is refused as a whole, before any line is drawn.
    LogMasksOn masks;
    LogCapture log;
    auto* v0 = new Vbokeh();
    auto* v1 = new bokehv1::Vbokeh();
    Plane a(400, 240);
    DebugImage flat = white(a);
    flat.height = 0;
    drawDebugInfo(&flat, v0, &v0->param, false, 0);
    bokehv1::drawDebugInfoV1(&flat, v1, &v1->param, false, 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "invalid debug image"), 2u);
    // The first string at y = 100 would be refused on a plane of height 0 with this message, so
    // its absence shows that the image is checked before any string is tried.
    EXPECT_EQ(linesAt(lines, "ERROR", "debuginfo invalid str or coordinate!"), 0u);
    delete v0;
    delete v1;
}

}  // namespace
