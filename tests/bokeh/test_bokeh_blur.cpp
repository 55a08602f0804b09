// The AI-colour table bitmaps and the blur strength rules: faces, table lookups, the capture's
// level, curve values, the night and HDR tests and the JSON blur rows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "BokehTuningFixture.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoBitmap.h"
#include "bokeh/v0/bokeh/VimvAridoBlur.h"

namespace {

using namespace android;
using bokehtest::TuningTest;

// A bitmap file: 54 header bytes, then rows (bottom row first); file row i holds byte i + 1,
// the last file row 0xFF.
std::string bitmap(size_t rows = 512) {
    // The header is plain filler, yet the loads below are expected to return 0, so these tests
    // hold the loader to the pixel rows and not to header fields.
    std::string bytes(54, 'H');
    // A row is 512 pixels of 3 bytes, 1536 in all. The mask makes the values repeat after 128
    // rows, and row 511 would come out as 512 & 0x7F = 0, the same as the padding of a short file,
    // so it gets 0xFF instead.
    for (size_t i = 0; i < rows; ++i) bytes += std::string(1536, static_cast<char>(i == 511 ? 0xFF : (i + 1) & 0x7F));
    return bytes;
}

using Table = std::vector<unsigned char>;
// The table must hold at least (r + 1) * 1536 bytes; the row comes back as a copy.
Table row(const Table& t, size_t r) { return Table(t.begin() + r * 1536, t.begin() + (r + 1) * 1536); }

using BokehTables = TuningTest;

TEST_F(BokehTables, BitmapRowsAreFlippedAndShortFilesPadded) {
    struct Case {
        const char* what;
        size_t fileRows;
    };
    // A file that ends early still counts as a successful load, down to one with no pixel rows at
    // all. Each pass rewrites the same path.
    for (const Case& c : {Case{"whole", 512}, Case{"one row", 1}, Case{"header only", 0}}) {
        SCOPED_TRACE(c.what);
        writeFile("/odm/etc/camera/aicolor/t.bmp", bitmap(c.fileRows));
        // 0xAA is neither a file byte nor the padding value, so a table byte the loader skipped
        // would show up in the row comparison.
        Table t(kBokehLutBytes, 0xAA);
        // Counted after the table exists, so a work buffer the loader kept would be the difference
        // seen after the call.
        const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        ASSERT_EQ(loadBitmap(t.data(), "/odm/etc/camera/aicolor/t.bmp"), 0);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before);
        for (size_t r = 0; r < 512; ++r) {
            // Table row 511 comes from file row 0. With a one-row file that row holds 1 and table
            // rows 0 to 510, whose file rows 511 to 1 are absent, must be 0.
            const size_t fileRow = 511 - r;
            const unsigned char want = fileRow >= c.fileRows ? 0 : (fileRow == 511 ? 0xFF : (fileRow + 1) & 0x7F);
            ASSERT_EQ(row(t, r), Table(1536, want)) << "table row " << r;
        }
    }
    // Captured lines add up over the three passes because nothing calls clearLog between them.
    EXPECT_EQ(logged("loadBitmap end"), 3u);
}

TEST_F(BokehTables, BitmapFailures) {
    Table t(kBokehLutBytes, 7);  // a failed load leaves it as it was
    EXPECT_EQ(loadBitmap(nullptr, "/odm/etc/camera/aicolor/t.bmp"), -1);
    EXPECT_EQ(loadBitmap(t.data(), nullptr), -1);
    EXPECT_EQ(logged("loadBitmap param null!"), 2u);
    EXPECT_EQ(loadBitmap(t.data(), "/odm/etc/camera/aicolor/none.bmp"), -1);
    EXPECT_EQ(logged("fopen failed!!!"), 1u);
    writeFile("/odm/etc/camera/aicolor/t.bmp", bitmap());  // makes the folders too
    ::mkdir(hostPath("/odm/etc/camera/aicolor/dir.bmp").c_str(), 0755);
    EXPECT_EQ(loadBitmap(t.data(), "/odm/etc/camera/aicolor/dir.bmp"), -1);  // opens, cannot be read
    // The whole message is compared here, so the reported length of 0 is part of the check.
    EXPECT_EQ(loggedLine("fread failed! length : 0"), 1u);
    // A pipe opens (a writer holds it) but cannot be positioned at the pixel rows.
    const std::string pipe = hostPath("/odm/etc/camera/aicolor/pipe.bmp");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0) << pipe << ": " << std::strerror(errno);
    // Opening the pipe for both reading and writing returns at once on Linux. Without this open
    // end, the loader's own open for reading would wait for a writer and the test would hang.
    const int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(loadBitmap(t.data(), "/odm/etc/camera/aicolor/pipe.bmp"), -1);
    ::close(writer);
    ::unlink(pipe.c_str());
    EXPECT_EQ(loggedLine("fseek failed!!!"), 1u);
    // One comparison covers the failures so far: a missing, unreadable or unseekable file must not
    // leave a half-written table.
    EXPECT_EQ(t, Table(kBokehLutBytes, 7));
    // A whole file whose work buffer cannot be had leaves the table as it was.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    // The file itself loads fine, so the injected allocation failure is the one reason for the -1.
    EXPECT_EQ(loadBitmap(t.data(), "/odm/etc/camera/aicolor/t.bmp"), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(logged("malloc failed!!!"), 1u);
    EXPECT_EQ(t, Table(kBokehLutBytes, 7));
    EXPECT_EQ(logged("loadBitmap end"), 0u);
}

TEST_F(BokehTables, PortraitTableFirstThenBackground) {
    Table fg(kBokehLutBytes, 0), bg(kBokehLutBytes, 0);
    // With the background in place and the portrait missing, the -1 can come from the portrait
    // alone.
    writeFile(kBokehBackgroundLut, bitmap());
    EXPECT_EQ(loadLUPTable(fg.data(), bg.data()), -1);
    EXPECT_EQ(logged("load duallut_portrait.bmp fail"), 1u);
    EXPECT_EQ(logged("loadBitmap begin"), 1u);  // the background file is not opened
    EXPECT_EQ(bg, Table(kBokehLutBytes, 0));

    // Drops the lines collected so far; otherwise the counts below would include those of the
    // first call.
    clearLog();
    writeFile(kBokehPortraitLut, bitmap(1));
    EXPECT_EQ(loadLUPTable(fg.data(), bg.data()), 0);
    // The two tables are told apart by content: the one-row portrait puts its byte 1 in the bottom
    // table row, while the full background puts its last file row, 0xFF, in table row 0.
    EXPECT_EQ(row(fg, 511), Table(1536, 1));
    EXPECT_EQ(row(bg, 0), Table(1536, 0xFF));
    EXPECT_EQ(logged("loadLUPTable end"), 1u);

    std::remove(hostPath(kBokehBackgroundLut).c_str());
    EXPECT_EQ(loadLUPTable(fg.data(), bg.data()), -1);
    EXPECT_EQ(logged("load duallut_background.bmp fail"), 1u);

    image_data_t image;
    // Filled with a non-zero pattern so that the null planes and the zero face count below must
    // have been written by the function, not left over from a cleared struct.
    std::memset(&image, 0x5A, sizeof(image));
    bokehFillLutImage(&image, bg.data());
    EXPECT_EQ(image.imageFormat, 5);
    EXPECT_EQ(image.width, 512);
    EXPECT_EQ(image.height, 512);
    EXPECT_EQ(image.stride, 1536);
    EXPECT_EQ(image.scanline, 1536);
    // The image points at the caller's table instead of a copy, so the table has to outlive the
    // image.
    EXPECT_EQ(image.Y, bg.data());
    EXPECT_EQ(image.U, nullptr);
    EXPECT_EQ(image.V, nullptr);
    EXPECT_EQ(image.meta.face_num, 0);
}

// Each pair is a width and a height. The default count of -100 means "as many as given"; another
// value is stored as it is, which lets a case claim a negative count or more faces than the record
// holds.
image_metadata_t faces(std::vector<std::pair<int, int>> sizes, int count = -100) {
    image_metadata_t m{};
    m.face_num = count == -100 ? static_cast<int>(sizes.size()) : count;
    for (size_t i = 0; i < sizes.size() && i < 10; ++i) {
        m.faces[i][2] = sizes[i].first;
        m.faces[i][3] = sizes[i].second;
    }
    return m;
}

// Faces are compared in turn with the one kept so far, and a face that is wider or taller takes
// its place. The result is therefore not the largest area or width: after {200, 100}, {100, 300}
// wins on height and the answer is 100.
TEST(BokehBlur, BiggestFace) {
    struct Case {
        const char* what;
        image_metadata_t meta;
        int width;
    };
    std::vector<std::pair<int, int>> twelve(12, {10, 10});
    twelve[11] = {500, 500};  // beyond the ten held
    const Case cases[] = {
        {"no faces", faces({}), 0},
        {"wider or taller replaces", faces({{100, 50}, {80, 60}}), 80},
        {"wider", faces({{100, 300}, {200, 100}}), 200},
        {"taller after wider", faces({{200, 100}, {100, 300}}), 100},
        {"an equal width does not replace", faces({{100, 60}, {100, 40}, {90, 50}}), 100},
        {"negative count: face 0", faces({{70, 10}, {500, 500}}, -1), 70},
        {"ten faces at most", faces(twelve, 12), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image_metadata_t m = c.meta;
        EXPECT_EQ(findBiggestFaceWidth(&m), c.width);
    }
    EXPECT_EQ(findBiggestFaceWidth(nullptr), 0);
}

TEST(BokehBlur, TableIntensityOfTheLibraryRecord) {
    const BokehLib* lib = bokehLibRow(1);
    const BokehBlurParam* full = getBlurParam(kFullPortrait, lib);
    const BokehBlurParam* half = getBlurParam(kHalfPortrait, lib);
    const BokehBlurParam* half2 = getBlurParam(kHalfPortrait, bokehLibRow(2));
    EXPECT_EQ(full, &lib->fullPortraitBlur);
    // A mode value outside the known ones falls back to the full portrait table.
    EXPECT_EQ(getBlurParam(static_cast<PortraitMode>(3), lib), full);
    BokehBlurParam objectsOnly{};
    // Rows get a scene type that no case asks for, then row 0 becomes a copy of the library's row
    // 1. Its first intensity is changed to 77 so that the fallback to row 0 can be recognised.
    for (auto& r : objectsOnly) r.sceneType = static_cast<BokehSceneType>(9);
    objectsOnly[0] = (*full)[1];
    objectsOnly[0].param[0].blurIntensity = 77;
    // Object row whose points step by 100 cm, intensity k + 1 at point k.
    BokehBlurParam steps{};
    steps[0].sceneType = static_cast<BokehSceneType>(1);
    for (int k = 0; k < 9; ++k) {
        steps[0].param[k].objectDistance = 100 * (k + 1);
        steps[0].param[k].blurIntensity = k + 1;
    }
    struct Case {
        const char* what;
        int type, width, distance;
        const BokehBlurParam* table;
        int intensity;
    };
    // Face widths are matched downwards, taking the first point not above the face, and distances
    // upwards, taking the first point not below the object. A distance past the last point goes
    // back to point 0, as 600 does with 45.
    const Case cases[] = {
        {"face 260: first width <= 260 is 250", 0, 260, 0, full, 30},
        {"face exactly 250", 0, 250, 0, full, 30},
        {"face 10: the 0 point", 0, 10, 0, full, 10},
        {"no face at 100: first distance >= 100 is 120", 1, 0, 100, full, 35},
        {"distance exactly 120", 1, 0, 120, full, 35},
        {"beyond the last distance: point 0", 1, 0, 600, full, 45},
        {"half table", 0, 420, 0, half, 46},
        {"record 2 half, no face at 150: first distance >= 150 is 160", 1, 0, 150, half2, 35},
        {"no row of the type: row 0", 0, 400, 0, &objectsOnly, 77},
        {"another type: point 0", 5, 0, 0, full, 40},
        {"a distance equal to a point's takes it", 1, 0, 200, &steps, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(getBlurIntensity(static_cast<BokehSceneType>(c.type), c.width, c.distance, c.table), c.intensity);
    }
}

// The chosen row and point are logged with the intensity and both inputs.
TEST(BokehBlur, TableIntensityLine) {
    BokehBlurParam t{};
    // Type 7 is never asked for, so the lookup has to find rows 3 and 5 by their scene type and
    // not by position.
    for (auto& r : t) r.sceneType = static_cast<BokehSceneType>(7);
    t[3].sceneType = kBokehFaceScene;
    t[5].sceneType = kBokehObjectScene;
    for (int k = 0; k < 9; ++k) {
        // A face of 350 passes over 500 and 400 and stops at 300, point 2, giving 12. A distance
        // of 230 passes 100, 150 and 200 and stops at 250, point 3, giving 43.
        t[3].param[k] = {500 - 100 * k, 0, 10 + k};      // widths 500, 400, 300, ...
        t[5].param[k] = {0, 100 + 50 * k, 40 + k};       // distances 100, 150, 200, ...
    }
    struct Case {
        int type, width, distance, intensity;
        const char* line;
    } cases[] = {
        {0, 350, 20, 12, "blur_scene_index:3, blur_param_index:2, blur_intensity:12, face_width:350, object_distance:20"},
        {1, 90, 230, 43, "blur_scene_index:5, blur_param_index:3, blur_intensity:43, face_width:90, object_distance:230"},
    };
    LogMasksOn masks;
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(getBlurIntensity(static_cast<BokehSceneType>(c.type), c.width, c.distance, &t), c.intensity);
        EXPECT_EQ(bodiesAt(log.take(), "INFO", "blur_scene_index:"), std::vector<std::string>{c.line});
    }
}

TEST(BokehBlur, CaptureLevel) {
    const BokehLib* lib = bokehLibRow(1);
    // The 100 is the object distance used when there is no face; it gives 35, the same answer as
    // the table lookup at distance 100 above.
    VimoAfFocusPos af{0, 100, 0, 0};
    struct Case {
        const char* what;
        image_metadata_t meta;
        PortraitMode mode;
        int level;
    };
    // A negative face count is not treated as "no face": the level is 30 from face 0, not the 35
    // that the distance would give.
    const Case cases[] = {
        {"no face: by distance", faces({}), kFullPortrait, 35},
        {"negative face count", faces({{300, 300}}, -2), kFullPortrait, 30},
        {"biggest face", faces({{100, 100}, {260, 10}}), kFullPortrait, 30},
        {"half portrait", faces({{420, 420}}), kHalfPortrait, 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image_metadata_t m = c.meta;
        EXPECT_EQ(adjustBlurLevel(&m, &af, c.mode, lib), c.level);
    }
}

using BokehScene = TuningTest;

TEST_F(BokehScene, NightHdrAndCurve) {
    // Both values are stored for imx999 alone, so the other sensors show the built-in numbers. The
    // fixture empties the JSON store around each test.
    DIZJsonParser::setJsonValue("diz.params.bokeh.night.scene.threshold", "[1000]", "imx999");
    DIZJsonParser::setJsonValue("diz.params.bokeh.curve_val", "[2.5]", "imx999");
    struct Case {
        const char* sensor;
        int iso;
        bool night;
    };
    // The threshold itself is not yet night: 800 fails and 801 passes for imx362, and the JSON
    // threshold of 1000 behaves the same way.
    const Case cases[] = {{"imx362", 800, false}, {"imx362", 801, true}, {"imx586", 601, true}, {"imx689", 600, false},
                          {"ov64b", 601, true},   {"s5k3m5", 1600, false}, {"s5k3m5", 1601, true},
                          {"imx999", 1000, false}, {"imx999", 1001, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sensor) + " " + std::to_string(c.iso));
        char name[33];
        std::snprintf(name, sizeof(name), "%s", c.sensor);
        EXPECT_EQ(isNightSceneType(name, c.iso), c.night);
        // With 3 as the last argument, night turns the result from 1 into 2. The calls with 0, 1,
        // 4 and 5 further down are made at a low ISO.
        EXPECT_EQ(getCurrentSceneType(name, c.iso, 3), c.night ? 2 : 1);
    }
    // There are two imx999 cases, and both functions look up the threshold in each, which makes
    // four lines.
    EXPECT_EQ(logged("sensor imx999 : bokeh night scene threshold is 1000 "), 2u * 2);
    char other[] = "s5k3m5";
    EXPECT_EQ(getCurrentSceneType(other, 100, 5), 0);
    EXPECT_EQ(getCurrentSceneType(other, 100, 0), 0);
    EXPECT_EQ(getCurrentSceneType(other, 100, 1), 1);
    EXPECT_EQ(getCurrentSceneType(other, 100, 4), 1);

    struct Curve {
        const char* sensor;
        float value;
    };
    image_metadata_t m = faces({{200, 200}});
    for (const Curve& c : {Curve{"imx362", 1.8f}, Curve{"imx586", 1.2f}, Curve{"s5k3m5", 1.5f}, Curve{"imx999", 2.5f}}) {
        char name[33];
        std::snprintf(name, sizeof(name), "%s", c.sensor);
        EXPECT_FLOAT_EQ(getCurveValue(name, &m, kFullPortrait), c.value) << c.sensor;
    }
    // imx999 is missing from this count because its value comes from JSON and is logged by a
    // different line.
    EXPECT_EQ(logged("bokeh curve_val use defalut !!!"), 3u);
    for (const char* sensor : {"imx362", "imx586", "s5k3m5"})
        EXPECT_EQ(logged(std::string("sensor ") + sensor + " : bokeh curve_val use defalut !!!"), 1u) << sensor;
    EXPECT_EQ(logged("sensor imx999 : bokeh curve_val is 2.500000 "), 1u);
}

TEST(BokehBlur, JsonRows) {
    auto values = [](size_t n) {
        // Each value is 1000 plus its index, so a field read back tells which input position it
        // came from.
        std::vector<int32_t> v(n);
        for (size_t i = 0; i < n; ++i) v[i] = static_cast<int32_t>(1000 + i);
        return v;
    };
    BokehBlurParam table;
    // Negative marks in every field make an untouched row distinguishable from a parsed one.
    auto reset = [&] {
        for (auto& r : table) {
            r.sceneType = static_cast<BokehSceneType>(-7);
            for (auto& p : r.param) p = {-1, -2, -3};
        }
    };
    reset();
    ParseJsonParamForBlurParam(values(27).data(), table, 27);
    EXPECT_EQ(table[0].sceneType, -7);  // a partial row is ignored

    reset();
    {
        LogMasksOn masks;
        LogCapture log;
        ParseJsonParamForBlurParam(values(56).data(), table, 56);
        // Every point of the two rows (28 values each: the scene, then nine triples).
        std::vector<std::string> expected;
        for (int row = 0; row < 2; ++row)
            for (int k = 0; k < 9; ++k) {
                // The first 1 skips the row's scene value. Row 1, point 8 starts at 1000 + 28 + 1
                // + 24 = 1053, so its intensity is 1055, as checked in the table below.
                const int at = 1000 + 28 * row + 1 + 3 * k;
                expected.push_back("face:" + std::to_string(at) + ", objectdistance:" + std::to_string(at + 1) +
                                   ", blur intensity:" + std::to_string(at + 2));
            }
        EXPECT_EQ(bodiesAt(log.take(), "DEBUG", "face:"), expected);
    }
    EXPECT_EQ(table[0].sceneType, 1000);
    EXPECT_EQ(table[0].param[0].faceWidth, 1001);
    EXPECT_EQ(table[0].param[8].blurIntensity, 1027);
    EXPECT_EQ(table[1].sceneType, 1028);
    EXPECT_EQ(table[1].param[8].blurIntensity, 1055);
    EXPECT_EQ(table[2].sceneType, -7);
    EXPECT_EQ(table[2].param[0].objectDistance, -2);

    reset();
    // 400 values would make 14 full rows, but the table takes 13. The last intensity sits at index
    // 12 * 28 + 1 + 24 + 2 = 363.
    ParseJsonParamForBlurParam(values(400).data(), table, 400);  // 13 rows at most
    EXPECT_EQ(table[12].param[8].blurIntensity, 1000 + 363);
    // A null list with a non-zero count must leave the earlier values in place.
    ParseJsonParamForBlurParam(nullptr, table, 400);
    EXPECT_EQ(table[12].param[8].blurIntensity, 1000 + 363);
}

}  // namespace
