// The dual-portrait capture bokeh's refocus values (auto-focus rectangle, focus rule, light spots,
// night scene, blur intensity) and its depth-map stage on the stand-in library.
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BokehCaptureFixture.h"
#include "DualPortraitJournal.h"
#include "DIZCodecs.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"
#include "bokeh/dualportrait/TavrvAridoBlur.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "bokeh/dualportrait/TavrvAridoRefocus.h"

using gluetest::Fixture;
using gluetest::Pairs;
using gluetest::Session;

namespace {

using namespace android;

// Gives a context whose bytes are all zero, including any member that a default initialiser would
// have set. The tests below rely on that: a null blur-table pointer or a zero mode flag then means
// "not touched", and a case sets only the fields it needs.
std::unique_ptr<tavrv::Tavrvarido> blankContext() {
    auto context = std::make_unique<tavrv::Tavrvarido>();
    std::memset(static_cast<void*>(context.get()), 0, sizeof(tavrv::Tavrvarido));
    return context;
}

// Folds a rectangle and its valid flag into one string, so that a failed comparison prints the
// whole result at once. The array reference fixes the length at four, and snprintf cuts an
// overlong text instead of running past the buffer.
std::string rectText(const int32_t (&r)[4], int valid) {
    char line[64];
    std::snprintf(line, sizeof(line), "%d,%d,%d,%d valid %d", r[0], r[1], r[2], r[3], valid);
    return line;
}

// Runs the two steps of the refocus rectangle in their order: bokehFillAfInfoParalV2 turns the
// metering region's corners into left, top, width and height, then tavroUpdRefocusParamsV2 weighs
// that rectangle against the faces. The later blocks call the steps apart, to pin down which of
// them reads the scale property and how.
TEST(DualPortraitRefocus, AutoFocusRectangleAndFaceRule) {
    struct Case {
        const char* name;
        WeightedRegion region;
        std::vector<std::vector<int32_t>> faces;
        // Kept apart from faces.size() so that a case can claim more faces than the list holds, as
        // the last one does with 12 claimed and 10 given.
        int faceCount;  // as the metadata claims it
        int isTouch;
        int capMode;
        std::string expect;
        // The default keeps the rows without log expectations short; such a row still gets the
        // region's own line added in the loop.
        std::vector<std::string> lines = {};  // whole lines logged once each (besides the region's)
    };
    // The region is given by its corners: 500 - 100 makes a width of 400 and 400 - 100 a height of
    // 300, the numbers that return in the expected rectangles and log lines.
    const WeightedRegion region{100, 100, 500, 400, 1};
    const std::string kDbg = "[DIZ_REFOCUS_DBG] refocusParam ";
    // Without a face the region shrinks to half about its centre (300, 250): 400 x 300 becomes 200
    // x 150, so left is 300 - 100 = 200 and top is 250 - 75 = 175. A touch whose region misses the
    // face gives a square of the shorter side, 300, at the region's corner. A later face replaces
    // the earlier one only if it is larger both ways: 110 x 110 fails against 100 x 120 on height,
    // 110 x 130 passes. The flag is 1 only in the faceless case.
    const std::vector<Case> cases = {
        {"no face: narrowed by the scale about its centre", region, {}, 0, 0, 0, "200,175,200,150 valid 1",
         {kDbg + "(200, 175, 200, 150), focus_rect_valid: 1"}},
        {"one face without touch: the face, overlap or not", region, {{900, 900, 50, 60}}, 1, 0, 0,
         "900,900,50,60 valid 0",
         {kDbg + "(100, 100, 400, 300), focus_rect_valid: 1",
          kDbg + "(900, 900, 50, 60), focus_rect_valid: 0, focus_face_id: 16"}},
        {"one face with touch that misses: a square at the corner", region, {{900, 900, 50, 60}}, 1, 1, 0,
         "100,100,300,300 valid 0", {kDbg + "(100, 100, 300, 300), focus_rect_valid: 0, focus_face_id: 16"}},
        {"capture mode 3 takes every face", region, {{900, 900, 50, 60}}, 1, 1, 3, "900,900,50,60 valid 0"},
        {"wider but not taller does not replace", region, {{150, 150, 100, 120}, {200, 200, 110, 110}}, 2, 0, 0,
         "150,150,100,120 valid 0"},
        {"wider and taller replaces", region, {{150, 150, 100, 120}, {200, 200, 110, 130}}, 2, 0, 0,
         "200,200,110,130 valid 0"},
        {"an all-zero region is not valid whatever the faces", WeightedRegion{}, {{150, 150, 100, 120}}, 1, 0, 0,
         "0,0,0,0 valid 0",
         {"pWeightedRegion[left 0, top 0, width 0, height 0]", kDbg + "(0, 0, 0, 0), focus_rect_valid: 1",
          "focusRect not valid"}},
        {"a count above the ten entries is bounded by them", region,
         {{150, 150, 10, 10}, {150, 150, 10, 10}, {150, 150, 10, 10}, {150, 150, 10, 10}, {150, 150, 10, 10},
          {150, 150, 10, 10}, {150, 150, 10, 10}, {150, 150, 10, 10}, {150, 150, 10, 10}, {150, 150, 10, 10}},
         12, 0, 0, "150,150,10,10 valid 0"},
    };
    LogMasksOn masks;
    for (const Case& c : cases) {
        // A new capture and a new context for each case, so that the count of exactly one line
        // below covers this case alone.
        LogCapture log;
        auto context = blankContext();
        tavrv::image_metadata_t& m = context->masterImage.mData;
        m.face_num = c.faceCount;
        // Fills as many entries as the case lists, not as many as it claims, so the copy stays
        // inside the ten-entry array even when the count says 12.
        for (size_t i = 0; i < c.faces.size(); ++i) std::copy(c.faces[i].begin(), c.faces[i].end(), m.faceRect[i]);
        // A face angle past the list would read as a face of width 400 and height 400.
        std::fill(std::begin(m.faceAngle), std::end(m.faceAngle), 400);
        context->param.isTouch = c.isTouch;
        context->param.capMode = c.capMode;
        // A copy, because the mapping takes a pointer and the case itself is const.
        WeightedRegion r = c.region;
        tavrv::rect_t af{};
        // The face count goes to both steps: here only zero against non-zero matters, as it
        // decides whether the region is narrowed, while the next call uses it to walk the face
        // list.
        bokehFillAfInfoParalV2(nullptr, &r, &af, static_cast<unsigned>(c.faceCount));
        tavroUpdRefocusParamsV2(&context->param, &m, af, c.faceCount);
        const tavrv::RefocusParam& f = context->param.refocus_param;
        EXPECT_EQ(rectText(f.focus_rect, f.focus_rect_valid), c.expect) << c.name;
        const std::vector<LogLine> lines = log.take();
        std::vector<std::string> want = c.lines;
        // The region's log line is the same for the cases that share the region. The all-zero case
        // has xmax 0 and lists its own line with zeros instead.
        if (c.region.xmax != 0) want.push_back("pWeightedRegion[left 100, top 100, width 400, height 300]");
        // The counts of both levels are added, so a line may come at INFO or at DEBUG but must
        // come exactly once in total; a repeated line fails as well as a lacking one.
        for (const std::string& l : want)
            EXPECT_EQ(linesAt(lines, "INFO", l) + linesAt(lines, "DEBUG", l), 1u) << c.name << ": " << l;
    }
    WeightedRegion r = region;
    tavrv::rect_t af{};
    // With one face the region keeps its full size, where a count of 0 would give 200 x 150.
    bokehFillAfInfoParalV2(nullptr, &r, &af, 1);
    // Two values are packed into one number to compare them together: left 100 and top 100 read as
    // 100100, and width 400 with height 300 as 400300 below.
    EXPECT_EQ(af.left * 1000 + af.top, 100 * 1000 + 100);
    EXPECT_EQ(af.width * 1000 + af.height, 400 * 1000 + 300);
    // "persist.camera.bokeh.scale": 0 divides by 1, 4 narrows the faceless region to a quarter.
    g_PropEnableFlag = true;
    // With scale 4 the size is 400 / 4 = 100 by 300 / 4 = 75. Left is the centre 300 - 50 = 250.
    // Top is 250 - 75 / 2, where the whole-number half is 37, hence 213; halving the difference
    // instead, 100 + 225 / 2, would give 212. Scale 0 must not reach a division, so it counts as 1
    // and leaves the region whole.
    for (const auto& [value, expect] : std::vector<std::pair<const char*, std::string>>{
             {"0", "100,100,400,300 valid 1"}, {"4", "250,213,100,75 valid 1"}}) {
        property_set("persist.camera.bokeh.scale", value);
        tavrv::rect_t scaled{};
        bokehFillAfInfoParalV2(nullptr, &r, &scaled, 0);
        // rect_t is copied into an array for rectText; the 1 passed as the flag is fixed text
        // here, since only the rectangle is under test.
        const int32_t got[4] = {scaled.left, scaled.top, scaled.width, scaled.height};
        EXPECT_EQ(rectText(got, 1), expect) << "scale " << value;
    }
    // A negative scale leaves the region unused, faces or not; read only with the switch on.
    property_set("persist.camera.bokeh.scale", "-1");
    // Two runs with the same property value and the switch turned: with it on, the rectangle
    // passes through as given and is marked not valid; with it off, the property has no effect and
    // the single face 150,150,100,120 wins as in the table above.
    for (const bool on : {true, false}) {
        g_PropEnableFlag = on;
        auto context = blankContext();
        tavrv::image_metadata_t& m = context->masterImage.mData;
        m.face_num = 1;
        const int32_t face[4] = {150, 150, 100, 120};
        std::copy(face, face + 4, m.faceRect[0]);
        // The rectangle is given directly instead of coming from the mapping, so the outcome
        // depends on the face rule's own reading of the scale.
        tavrv::rect_t focus{100, 100, 400, 300};
        tavroUpdRefocusParamsV2(&context->param, &m, focus, 1);
        const tavrv::RefocusParam& f = context->param.refocus_param;
        EXPECT_EQ(rectText(f.focus_rect, f.focus_rect_valid), on ? "100,100,400,300 valid 0" : "150,150,100,120 valid 0")
            << "switch " << on;
    }
    // Property and switch outlive the test, so both are put back here. The checks above are
    // EXPECTs, which do not return early, so a failed one still reaches these lines.
    property_set("persist.camera.bokeh.scale", "");
    g_PropEnableFlag = false;
}

// The refocus configuration hands the count to the mapping as it is, unsigned: a negative count
// does not narrow the region (only 0 does), and the face rule leaves the rectangle valid.
TEST(DualPortraitRefocus, NegativeFaceCountKeepsTheRegionsSize) {
    auto context = blankContext();
    // The region goes in through the request's metadata, since this test enters one level higher
    // than the last and the configuration does the mapping itself.
    context->meta.focusRoi.region = {100, 100, 500, 400, 1};
    // Cast to unsigned, -1 is 4294967295: not 0, so the region stays 400 x 300 rather than 200 x
    // 150. The face rule sees no positive count, so it takes no face and the flag stays 1.
    context->masterImage.mData.face_num = -1;
    LogMasksOn masks;
    LogCapture log;
    tavrv::configRefocusParamsParal(context.get(), &context->meta);
    const tavrv::RefocusParam& f = context->param.refocus_param;
    EXPECT_EQ(rectText(f.focus_rect, f.focus_rect_valid), "100,100,400,300 valid 1");
    const std::vector<LogLine> lines = log.take();
    // The whole line has to be the single letter, and one entry with one exit line shows that the
    // configuration ran through to its end once.
    EXPECT_EQ(linesAt(lines, "INFO", "E"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "X"), 1u) << "the configuration's last line";
}

// The request's blur-table pointer is set once the shared record has both a library id and a
// path (the last of the list); otherwise it stays as it was.
TEST(DualPortraitRefocus, BlurTablePointerNeedsIdAndPath) {
    struct Case {
        const char* name;
        const char* id;
        const char* path;
        // Doubles as the expectation for the pointer: null means that loadBlurTables must leave
        // the context's blurTable as the zeroed context had it.
        const char* set;  // the record's path; null: the pointer stays null
    };
    // The first row proves that the last path of the list is taken, not the first. The
    // one-character path guards the boundary of the emptiness test, and the last two rows leave
    // out one key each, because neither alone is enough.
    const Case cases[] = {
        {"id and path", "7", "[\"/odm/lib64/a.so\", \"/odm/lib64/b.so\"]", "/odm/lib64/b.so"},
        {"a path of one character", "7", "[\"/odm/lib64/a.so\", \"b\"]", "b"},
        {"an id without a path", "7", nullptr, nullptr},
        {"a path without an id", nullptr, "[\"/odm/lib64/a.so\"]", nullptr},
    };
    for (const Case& c : cases) {
        // The values are static state of the parser, so what the case before has set would
        // otherwise supply the id or path that this case leaves out on purpose.
        DIZJsonParser::clearJsonValues();
        if (c.id != nullptr) DIZJsonParser::setJsonValue("diz.params.bokeh.blus.param.id", c.id, "main");
        if (c.path != nullptr) DIZJsonParser::setJsonValue("diz.params.bokeh.blus.param.path", c.path, "main");
        auto context = blankContext();
        // The name has to match the "main" under which the values above are stored, and it is set
        // before the load because the load looks the keys up by sensor.
        std::strcpy(context->param.masterSensorName, "main");
        tavrv::loadBlurTables(context.get());
        EXPECT_EQ(context->blurTable != nullptr, c.set != nullptr) << c.name;
        // The check above does not stop the test, so the pointer is tested again before it is
        // read; a failure is then reported rather than ending in a crash.
        if (c.set != nullptr && context->blurTable != nullptr) {
            EXPECT_EQ(context->blurTable->id, 7) << c.name;
            EXPECT_STREQ(context->blurTable->libPath, c.set) << c.name;
        }
    }
    DIZJsonParser::clearJsonValues();
}

// The blocks' keys: the full block from the ".izoom" key in the izoom mode, the half block from
// the ".rearself" key in the rear self-portrait; the plain keys otherwise. One row of 28 ints,
// whose first face threshold names its key.
TEST(DualPortraitRefocus, BlurBlocksFollowTheIzoomAndRearSelfModes) {
    // Builds a row of 28 ints: the leading 0, the face threshold, and 26 further zeros from index
    // 2 to 27. row(11) is "[0, 11, 0, ... 0]", so a block loaded from it shows 11 as its first
    // faceWidth.
    auto row = [](int face) {
        std::string r = "[0, " + std::to_string(face);
        for (int i = 2; i < 28; ++i) r += ", 0";
        return r + "]";
    };
    struct Case {
        bool izoom, rearSelf;
        int full, half;
    };
    // Each mode moves just one block: izoom changes the full block from 11 to 12 and leaves the
    // half block at 21, the rear self-portrait changes the half block from 21 to 22 and leaves the
    // full block at 11.
    for (const Case& c : {Case{false, false, 11, 21}, Case{true, false, 12, 21}, Case{false, true, 11, 22}}) {
        SCOPED_TRACE(std::to_string(c.izoom) + " " + std::to_string(c.rearSelf));
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonValue("diz.params.bokeh.blus.param.id", "7", "main");
        DIZJsonParser::setJsonValue("diz.params.bokeh.blus.param.path", "[\"/odm/lib64/a.so\"]", "main");
        // The plain and the special keys are present together with different numbers, so taking
        // the wrong key shows up as a wrong threshold and not as an empty block.
        DIZJsonParser::setJsonValue("diz.params.bokeh.blus.param.fullportrait", row(11), "main");
        DIZJsonParser::setJsonValue("diz.params.bokeh.blus.param.fullportrait.izoom", row(12), "main");
        DIZJsonParser::setJsonValue("diz.params.bokeh.blus.param.halfportrait", row(21), "main");
        DIZJsonParser::setJsonValue("diz.params.bokeh.blus.param.rearself.halfportrait", row(22), "main");
        auto context = blankContext();
        std::strcpy(context->param.masterSensorName, "main");
        context->param.isIzoomMode = c.izoom ? 1 : 0;
        context->param.isRearSelf = c.rearSelf ? 1 : 0;
        LogMasksOn masks;
        LogCapture log;
        tavrv::loadBlurTables(context.get());
        const std::vector<LogLine> lines = log.take();
        // An ASSERT, since the lines below read through the pointer and the test cannot go on
        // without it.
        ASSERT_NE(context->blurTable, nullptr);
        EXPECT_EQ(context->blurTable->fullPortraitBlur[0].param[0].faceWidth, c.full);
        EXPECT_EQ(context->blurTable->halfPortraitBlur[0].param[0].faceWidth, c.half);
        // Each copied level logged with its row's scene.
        for (int face : {c.full, c.half}) {
            EXPECT_EQ(linesAt(lines, "DEBUG", "scene_type:0, face:" + std::to_string(face) +
                                                  ", objectdistance:0, blur intensity:0"),
                      1u);
        }
        // A row is one scene number and nine triples of face, distance and blur: 1 + 9 x 3 = 28.
        // Two blocks give 18 levels, and two of these carry the named thresholds, which leaves 16
        // lines of zeros. A change of the row length changes this count.
        EXPECT_EQ(linesAt(lines, "DEBUG", "scene_type:0, face:0, objectdistance:0, blur intensity:0"), 16u);
    }
    DIZJsonParser::clearJsonValues();
}

// Drives configRefocusParamsParal as a whole, one isolated run for each case, and compares the
// values it leaves in the refocus record. The cases overlap on purpose: where two keys could
// apply, both are set and the expected number tells which one was used.
TEST(DualPortraitRefocus, LightSpotsNightAndBlurIntensity) {
    struct Case {
        const char* name;
        float lux;
        int blurValue;
        // Keys and values the parser holds during the run; an empty list means that the built-in
        // defaults apply.
        Pairs json;
        std::string expect;  // scene, saturation, strength, trigger, blur
        // The cases use two modes: 2 reads the full-portrait block and 1 the half-portrait block.
        int portraitMode = 2;
        bool izoom = false;
        // When set, the level tables are left aside and the ratio decides: the same half-portrait
        // row gives 0.48 x 50 = 24 instead of 50 / 100 x 40 = 20.
        int appSetBlur = 0;
        bool rearSelf = false;
        uint32_t masterIndex = 0;  // the master camera's record focuses at 60 cm, the other at 600
    };
    // The two-value lists run in opposite order: saturation holds day then night, the trigger
    // brightness night then day. By day this set therefore gives 2.5 and 5, the first of one pair
    // and the second of the other.
    const Pairs rearSelfSpots = {{"diz.params.bokeh.rearself.LightSpotSaturation", "[2.5, 4.0]"},
                                 {"diz.params.bokeh.rearself.trigerLightSpotBright", "[3, 5]"},
                                 {"diz.params.bokeh.rearself.lightspotstrength", "[50.0, 200.0, 400.0, 600.0, 10.0, 20.0, 40.0, 80.0]"}};
    Pairs izoomSpots = {{"diz.params.bokeh.LightSpotSaturation.izoom", "[1.5, 4.5]"},
                        {"diz.params.bokeh.trigerLightSpotBright.izoom", "[7, 9]"},
                        {"diz.params.bokeh.lightspotstrength.izoom", "[50.0, 200.0, 400.0, 800.0, 12.0, 24.0, 48.0, 96.0]"}};
    // The rear-self keys are added after the izoom ones, so that the last case offers both sets
    // and the izoom values 1.5, 9 and 16 prove which takes precedence; the rear-self set would
    // give 2.5, 5 and 13.
    izoomSpots.insert(izoomSpots.end(), rearSelfSpots.begin(), rearSelfSpots.end());
    // One scene number, then triples of face threshold, distance limit and level: here a single
    // level of 40 for distances up to 500.
    const std::string levelRow = "[1, 0, 500, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]";
    // Level 0 up to 500 cm, level 1 up to 1000 cm.
    const std::string twoLevels =
        "[1, 0, 500, 40, 0, 1000, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]";
    // Four lux thresholds followed by the strength at each. Between two of them the strength is
    // interpolated: lux 300 lies halfway from 200 to 400, so it is 20 + 20 x 100 / 200 = 30. Below
    // the first threshold it stays at 10, past the last at 80.
    const Pairs strength = {{"diz.params.bokeh.lightspotstrength", "[100.0, 200.0, 400.0, 600.0, 10.0, 20.0, 40.0, 80.0]"}};
    // Night starts above the threshold, so 400 is still day and 401 is scene 2. The level table
    // holds pairs of level and ratio, and the first pair whose level is below the blur value
    // counts. The full block's result is then ratio x value x value x level / 100: 1.2 x 90 x 90 x
    // 40 / 100 = 3888, and 0.5 x 50 x 50 x 40 / 100 = 500. Without tables it is ratio x value, as
    // in 0.48 x 50 = 24 or 0.3 x 50 = 15. Comparisons with a NaN are false, which explains
    // strength 0 and day.
    const std::vector<Case> cases = {
        {"defaults by day; no tables and no ratio: 0.48 of the value", 400, 50, {}, "scene 0 sat 2.0 spot 64 trigger 1 blur 24"},
        {"just past the night threshold", 401, 50, {}, "scene 2 sat 3.5 spot 64 trigger 1 blur 24"},
        {"the sensor's own night threshold: 450 below 500 is day", 450, 50,
         {{"diz.params.bokeh.night.scene.luxthreshold", "[500.0]"}}, "scene 0 sat 2.0 spot 64 trigger 1 blur 24"},
        {"strength between the indoor thresholds", 300, 50, strength, "scene 0 sat 2.0 spot 30 trigger 1 blur 24"},
        {"strength past the last threshold", 700, 50, strength, "scene 2 sat 3.5 spot 80 trigger 1 blur 24"},
        {"strength before the first threshold", 50, 50, strength, "scene 0 sat 2.0 spot 10 trigger 1 blur 24"},
        {"a lux index that is not a number: strength 0, and day", std::nanf(""), 50, strength,
         "scene 0 sat 2.0 spot 0 trigger 1 blur 24"},
        {"pairs by night and day; a fixed ratio", 900, 50,
         {{"diz.params.bokeh.LightSpotSaturation", "[1.25, 4.5]"},
          {"diz.params.bokeh.trigerLightSpotBright", "[7, 9]"},
          {"diz.params.bokeh.blurlevel.ratio", "[0.5]"}},
         "scene 2 sat 4.5 spot 64 trigger 7 blur 25"},
        {"values shorter than read keep the defaults", 100, 50,
         {{"diz.params.bokeh.LightSpotSaturation", "[1.25]"}, {"diz.params.bokeh.trigerLightSpotBright", "[7]"},
          {"diz.params.bokeh.lightspotstrength", "[100.0, 200.0, 400.0]"}},
         "scene 0 sat 2.0 spot 64 trigger 1 blur 24"},
        {"a level table scales the adjusted level of the faceless rows", 100, 90,
         {{"com.diz.params.bokehLevel", "[80.0, 1.2, 50.0, 1.0]"},
          {"diz.params.bokeh.blus.param.fullportrait",
           "[1, 0, 500, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]"}},
         "scene 0 sat 2.0 spot 64 trigger 1 blur 3888"},
        // A level equal to the blur value is passed over: 30 is the first below 50, ratio 0.5.
        {"a level equal to the blur value is not below it", 100, 50,
         {{"com.diz.params.bokehLevel", "[50.0, 1.0, 30.0, 0.5]"},
          {"diz.params.bokeh.blus.param.fullportrait",
           "[1, 0, 500, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]"}},
         "scene 0 sat 2.0 spot 64 trigger 1 blur 500"},
        // 0.7 x (10 x 10) / 10 in single precision is 7 (in double it falls short of 7).
        {"the ratio product in single precision", 100, 10,
         {{"com.diz.params.bokehLevel", "[5.0, 0.7]"},
          {"diz.params.bokeh.blus.param.fullportrait",
           "[1, 0, 500, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]"}},
         "scene 0 sat 2.0 spot 64 trigger 1 blur 7"},
        // The level table is pairs only: (-1, 0) is a pair below 60, so the ratio is 0.
        {"a level table of pairs only", 100, 60,
         {{"com.diz.params.bokehLevel", "[80.0, 1.2, -1.0, 0.0, 50.0, 1.0]"},
          {"diz.params.bokeh.blus.param.fullportrait",
           "[1, 0, 500, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]"}},
         "scene 0 sat 2.0 spot 64 trigger 1 blur 0"},
        // Half portrait without a level table: 50 / 100 x 40 of the half block.
        {"half portrait: a hundredth of the value times the level", 100, 50,
         {{"diz.params.bokeh.blus.param.halfportrait", levelRow}}, "scene 0 sat 2.0 spot 64 trigger 1 blur 20", 1},
        // The level follows the master camera's distance (60: level 0, 40), not the other's (600: 7).
        {"the first camera is the master", 100, 50, {{"diz.params.bokeh.blus.param.halfportrait", twoLevels}},
         "scene 0 sat 2.0 spot 64 trigger 1 blur 20", 1, false, 0, false, 0},
        {"the second camera is the master", 100, 50, {{"diz.params.bokeh.blus.param.halfportrait", twoLevels}},
         "scene 0 sat 2.0 spot 64 trigger 1 blur 20", 1, false, 0, false, 1},
        {"half portrait with the application's intensity: the default ratio", 100, 50,
         {{"diz.params.bokeh.blus.param.halfportrait", levelRow}}, "scene 0 sat 2.0 spot 64 trigger 1 blur 24", 1,
         false, 1},
        {"the izoom mode's level table and block", 100, 90,
         {{"com.diz.params.bokehLevel.izoom", "[80.0, 1.2, 50.0, 1.0]"},
          {"diz.params.bokeh.blus.param.fullportrait.izoom", levelRow},
          {"diz.params.bokeh.blurlevel.ratio", "[0.5]"}},
         "scene 0 sat 2.0 spot 64 trigger 1 blur 3888", 2, true},
        {"the izoom mode's fixed ratio", 100, 50,
         {{"diz.params.bokeh.blurlevel.ratio.izoom", "[0.3]"}, {"diz.params.bokeh.blurlevel.ratio", "[0.5]"}},
         "scene 0 sat 2.0 spot 64 trigger 1 blur 15", 2, true},
        // Light spots by day at 100: 10 + 10 x 50 / 150 from the rear-self keys; the izoom keys
        // (12 + 12 x 50 / 150) win over them.
        {"the rear-self light-spot keys", 100, 50, rearSelfSpots, "scene 0 sat 2.5 spot 13 trigger 5 blur 24", 2, false, 0,
         true},
        {"the izoom light-spot keys before the rear-self ones", 100, 50, izoomSpots,
         "scene 0 sat 1.5 spot 16 trigger 9 blur 24", 2, true, 0, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.json = c.json;
        // The lambda hands its results back as notes, which runIsolated returns as lines; the
        // comparison takes place outside, where the case's name can be added.
        const std::vector<std::string> lines = gluetest::runIsolated(f, [&c](Session& s) {
            auto context = blankContext();
            tavrv::BokehParam& p = context->param;
            // Has to come after the context is cleared, and names the sensor whose JSON values the
            // configuration looks up.
            std::strcpy(p.masterSensorName, "main");
            p.portraitMode = c.portraitMode;
            p.isIzoomMode = c.izoom ? 1 : 0;
            p.isRearSelf = c.rearSelf ? 1 : 0;
            p.isAppSetBlurintensity = c.appSetBlur;
            p.aecLuxIdx = c.lux;
            p.blurValue = c.blurValue;
            context->meta.masterIndex = c.masterIndex;
            // The camera at masterIndex focuses at 60 and the other at 600. In the two-level table
            // 60 picks level 40 and blur 20, while 600 would pick level 7 and blur 3, so a mix-up
            // of the cameras is visible.
            context->meta.inputMeta.cameraMetadata[c.masterIndex].focusDistCm = 60.0f;
            context->meta.inputMeta.cameraMetadata[1 - c.masterIndex].focusDistCm = 600.0f;
            // Orientation and ISO have no part in the blur; they are set to see them arrive as
            // cameraRoll and metaIso in the note below.
            context->meta.orientation = 270;
            context->meta.iso = 800;
            tavrv::configRefocusParamsParal(context.get(), &context->meta);
            const tavrv::RefocusParam& r = p.refocus_param;
            char line[128];
            // One decimal is enough to tell the saturations apart, and the casts match the varargs
            // rule that a float travels as a double.
            std::snprintf(line, sizeof(line), "scene %d sat %.1f spot %d trigger %d blur %d", r.scene,
                          static_cast<double>(r.lightSpotSaturation), r.light_spot_strength, r.trigger_light_spot_bright,
                          r.blur_intensity);
            s.note(line);
            // These values do not depend on the case, so one expected text serves for the whole
            // table. The distance is the master camera's 60.0 as a whole number.
            s.note("fixed " + std::to_string(r.refocus_mode) + " " + std::to_string(r.setDepthLowTh1) + " " +
                   std::to_string(r.depthLowTh1BlurStrength) + " " + std::to_string(r.setDepthLowTh2) + " " +
                   std::to_string(r.depthLowTh2BlurStrength) + " " + std::to_string(r.spotSharpenAmount) + " " +
                   std::to_string(r.spotSharpenRadius) + " roll " +
                   std::to_string(p.cameraRoll) + " iso " + std::to_string(p.metaIso) + " distance " +
                   std::to_string(context->masterImage.mData.object_distance));
            // The block's values as the routine found them: a cleared block.
            s.note(std::to_string(s.loggedLine("trigger_light, saturation: 0.000000, bright: 0, strength:0")) +
                   " trigger lines");
        });
        // Compares the complete list, so an additional or lacking note fails too, not just a
        // different value.
        EXPECT_EQ(lines, (std::vector<std::string>{c.expect, "fixed 1 1 0 4 10 150 1 roll 270 iso 800 distance 60",
                                                   "1 trigger lines"}))
            << c.name;
    }
}

// Prepares a stereo request, plants values in the context that the depth stage has to pass on,
// runs the stage once and reads back what the library's journal and the log recorded. The second
// half calls the stages and the preview reader on a request without a bokeh context and checks
// that they refuse.
TEST(DualPortraitDepth, DepthMapStageHandsItsInputsToTheLibrary) {
    struct Case {
        const char* name;
        int depthScene;
        bool gravity;
        // An ordered list and not a map, because one case gives the same key twice and depends on
        // the order.
        Pairs preview;  // the preview depth map's list; empty: no preview map
        Pairs controls;
        // Lines that must be among the notes, in no order; a case names just what it is about, and
        // notes it does not name are not checked.
        std::vector<std::string> expect;
        std::vector<AlgoType> pipeline = {};  // the request's enabled algorithms
        int debugMode = 0;
        bool engineMask = false;  // the engine is loaded and left an 8x4 mask (stride 16, scanline 6)
    };
    // The preview rows place misleading entries first: "depth_quant_scale_x" would win under a
    // prefix match, and the first "depth_quant_scale" of 7 would win if the search stopped there,
    // where 2.5 is expected. The pipeline flags add up, 4 + 1 = 5. A result of -1 with "rc:0"
    // means that no depth was computed, as without a depth scene or in debug mode 5; "rc:7" is the
    // library's own code.
    const std::vector<Case> cases = {
        {"gravity, refocus values and no preview map", 1, true, {}, {},
         {"stage 0",
          "process command=0 depth=900x1200 gravity=0.5,-9.5,1.25 focus=28,21,8,6 valid=1 blur=24 curve=1.1 spot=64 "
          "hybrid=0 preview=0x0 scale=0 mask=0x0 landmarks=1",
          "mask freed", "1 x get GsensorX: 0.500000,GsensorY: -9.500000,GsensorZ: 1.250000",
          "1 x bokehSetDepthmapSize, widthxheight: 900 x 1200",
          "1 x tempblurIntensity , blur_value is 50, blurlevelRatio is, blurIntensity is 24",
          "1 x bokehCalcDepthmap enter", "0 x isCalcDepthmapSucceed:0", "context line, portrait line, no preview line",
          "depth records iso=321 lux=2.5 shutter=12.5 lens=0.25 master=128x96 slave=64x48 roll=90 objects=3 regions=1 "
          "zoom=1,1 mask format=0 stride=0 scanline=0 pixels=0",
          "stale fields cleared yes", "1 x depth timer"}},
        {"the engine's mask goes as the input image", 1, true, {}, {},
         {"stage 0",
          "process command=0 depth=900x1200 gravity=0.5,-9.5,1.25 focus=28,21,8,6 valid=1 blur=24 curve=1.1 spot=64 "
          "hybrid=0 preview=0x0 scale=0 mask=8x4 landmarks=1",
          "depth records iso=321 lux=2.5 shutter=12.5 lens=0.25 master=128x96 slave=64x48 roll=90 objects=3 regions=1 "
          "zoom=1,1 mask format=1 stride=16 scanline=6 pixels=1",
          "mask freed"},
         {}, 0, true},
        {"the preview map with its scale", 1, false,
         {{"depth_quant_scale_x", "9"}, {"depth_quant_scale", "2.5"}, {"depth_quant_offset", "1.5"}}, {},
         {"stage 0",
          "process command=0 depth=900x1200 gravity=0,0,0 focus=28,21,8,6 valid=1 blur=24 curve=1.1 spot=64 hybrid=0 "
          "preview=16x8 scale=2.5 mask=0x0 landmarks=1",
          "logged get meta data [com.tavro.nscdata.gravity] fail", "1 x depthQuantScale 2.500000, depthQuantOffset 1.500000",
          "preview line 16 x 8 of 128"}},
        {"a key given twice: its last entry", 1, false,
         {{"depth_quant_scale", "7"}, {"depth_quant_offset", "1.5"}, {"depth_quant_scale", "2.5"}}, {},
         {"process command=0 depth=900x1200 gravity=0,0,0 focus=28,21,8,6 valid=1 blur=24 curve=1.1 spot=64 hybrid=0 "
          "preview=16x8 scale=2.5 mask=0x0 landmarks=1",
          "1 x depthQuantScale 2.500000, depthQuantOffset 1.500000"}},
        {"a key that only begins with the name does not count", 1, false, {{"depth_quant_scale_x", "9"}}, {},
         {"process command=0 depth=900x1200 gravity=0,0,0 focus=28,21,8,6 valid=1 blur=24 curve=1.1 spot=64 hybrid=0 "
          "preview=16x8 scale=0 mask=0x0 landmarks=1"}},
        {"hybrid raw and segmentation in the pipeline: their flags 4 and 1", 1, true, {}, {},
         {"process command=0 depth=900x1200 gravity=0.5,-9.5,1.25 focus=28,21,8,6 valid=1 blur=24 curve=1.1 spot=64 "
          "hybrid=5 preview=0x0 scale=0 mask=0x0 landmarks=1"},
         {DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_SEGMENT}},
        {"no depth scene: no library call, the mask still freed", 0, true, {}, {},
         {"stage -1", "none", "mask freed", "logged process_fail, rc:0", "1 x isCalcDepthmapSucceed:0",
          "0 x bokehCalcDepthmap enter"}},
        {"debug mode 5: no depth computed", 1, true, {}, {},
         {"stage -1", "none", "1 x bypass bokeh cal depthmap ", "logged process_fail, rc:0",
          "0 x bokehSetDepthmapSize, widthxheight: 900 x 1200"},
         {}, 5},
        {"the library's failure", 1, true, {}, {{dualtest::kDualLibrary, "{\"fail_depth\": 7}"}},
         {"stage -1", "mask freed", "logged process_fail, rc:7", "1 x bokehCalcDepthmap enter",
          "1 x isCalcDepthmapSucceed:0"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.controls = c.controls;
        const std::vector<std::string> lines = gluetest::runIsolated(f, [&c](Session& s) {
            std::vector<bokehtest::Tag> tags;
            const float g[3] = {0.5f, -9.5f, 1.25f};
            // The tag carries the raw bytes of the three floats. Without it the stage logs the
            // failed read and goes on with gravity 0,0,0.
            if (c.gravity) tags.push_back(bokehtest::bytesTag("com.tavro.nscdata.gravity", g, sizeof(g)));
            bokehtest::StereoCapture cap(2, bokehtest::StereoScene{}, tags);
            AlgoProcessData* r = cap.get();
            r->rtBokehOutputMsg = c.depthScene;
            // Appended to the list that the request already has, so the capture's own entries stay
            // in place.
            r->enabledAlgoList.insert(r->enabledAlgoList.end(), c.pipeline.begin(), c.pipeline.end());
            // The value that gives the expected blur of 24, since no ratio or table is set: 0.48 x
            // 50.
            cap.meta().set("blur_value", "50");
            // Declared outside the condition because the request keeps only the raw pointer; the
            // pixels must live until the stage has run. Its 16 x 8 = 128 bytes are the length in
            // the preview line.
            std::vector<uint8_t> depth(16 * 8, 3);
            if (!c.preview.empty()) {
                r->previewDepthWidth = 16;
                r->previewDepthHeight = 8;
                r->previewDepthSize = static_cast<int32_t>(depth.size());
                r->previewDepthBuffer = depth.data();
                for (auto& [k, v] : c.preview) r->previewDepthParams.push_back({k, v});
            }
            // Has to run first: it sets up the object and context which the next call fills.
            // Without a context that call returns -1, as the end of this test shows.
            checkInitProcess(r);
            initTavrvAridoProcessParam(r);
            tavrv::BokehGlobalObject* obj = tavrv::objectOf(r);
            obj->g_pTavrvArido->param.debugMode = c.debugMode;
            // The stage's own lines: counts before it are taken off.
            const std::vector<std::string> stageLines = {
                "get GsensorX: 0.500000,GsensorY: -9.500000,GsensorZ: 1.250000",
                "bokehSetDepthmapSize, widthxheight: 900 x 1200",
                "tempblurIntensity , blur_value is 50, blurlevelRatio is, blurIntensity is 24",
                "bokehCalcDepthmap enter",
                "isCalcDepthmapSucceed:0",
                "bypass bokeh cal depthmap ",
                "depthQuantScale 2.500000, depthQuantOffset 1.500000"};
            // Setting up the request may log some of these lines as well, so the counts are taken
            // now and subtracted after the stage.
            std::vector<size_t> before;
            for (const std::string& l : stageLines) before.push_back(s.loggedLine(l));
            // A mask left by the master stage: the engine's record and its pixels.
            obj->segEngine.mask = static_cast<image_data_t*>(DIZMemTrace::Native::calloc(1, sizeof(image_data_t), "test", 1));
            // Allocated through the tracked native allocator because the stage itself releases
            // these pixels; the record around them stays and is freed by the test further down.
            obj->segEngine.mask->Y = static_cast<uint8_t*>(DIZMemTrace::Native::calloc(1, 64, "test", 2));
            tavrv::Tavrvarido* context = obj->g_pTavrvArido;
            // The planted values differ from one another where they can, so the "depth records"
            // line shows where each one went: ISO 321, lux 2.5, shutter 12.5, lens shift 0.25.
            context->meta.shortIso = 321;
            context->meta.aecLux = 2.5f;
            context->meta.shutter = 12.5f;
            context->meta.orientation = 90;
            context->param.cameraRoll = 90;
            // Byte 8 of the block holds the object count, which comes back as "objects=3".
            context->meta.multiObjects[8] = 3;
            context->masterImage.mData.lens_shift_mm = 0.25f;
            context->masterImage.mData.width = 128;
            context->masterImage.mData.height = 96;
            context->slaveImage.mData.width = 64;
            context->slaveImage.mData.height = 48;
            int engine = 0;  // a handle only tested for presence
            if (c.engineMask) {
                // The address of a local, so it has to be taken out again before the lambda ends.
                // Handle and enable flag are set together for the case in which the mask is
                // expected to reach the library.
                obj->segEngine.sdkHandle = &engine;
                context->param.isMultisemsegEnable = 1;
                // Only this case gives the mask a size. In the others the zeroed record stays 0 x
                // 0, and the library is expected to see "mask=0x0" although pixels exist.
                obj->segEngine.mask->width = 8;
                obj->segEngine.mask->height = 4;
                obj->segEngine.mask->stride = 16;
                obj->segEngine.mask->scanline = 6;
            }
            // Fields an earlier stage left in the stage record (image count, hybrid-raw output).
            std::memset(obj->stageParams.bytes, 0x5a, 4);
            // A pattern that is not zero makes a stage that leaves the bytes alone visible; the
            // note below demands zeros in bytes 0 to 3 and 56 to 63.
            std::memset(obj->stageParams.bytes + 56, 0x5a, 8);
            // The journal's position before the stage, so that the searches below find this run's
            // entries and none from the set-up.
            const size_t from = dualtest::journalSize();
            s.note("stage " + std::to_string(doTavrvAridoCalDepthMap(r)));
            s.note(std::string("stale fields cleared ") +
                   (std::all_of(obj->stageParams.bytes, obj->stageParams.bytes + 4, [](uint8_t b) { return b == 0; }) &&
                            std::all_of(obj->stageParams.bytes + 56, obj->stageParams.bytes + 64,
                                        [](uint8_t b) { return b == 0; })
                        ? "yes"
                        : "no"));
            // Removes the pretended engine as soon as the stage is over, before anything could use
            // the local's address as a real handle.
            obj->segEngine.sdkHandle = nullptr;
            context->param.isMultisemsegEnable = 0;
            const std::string line = dualtest::journalFrom(from, {"process command=0"});
            // An empty result means that the library was not asked to process, which the cases
            // without a depth run expect as "none".
            s.note(line.empty() ? "none" : line);
            const std::string records = dualtest::journalFrom(from, {"depth records"});
            if (!records.empty()) s.note(records);
            // The stage gives back the pixels and clears Y but leaves the record itself in place.
            // The test for the record comes first, so a cleared pointer reads as "mask kept" and
            // is not followed.
            s.note(obj->segEngine.mask != nullptr && obj->segEngine.mask->Y == nullptr ? "mask freed" : "mask kept");
            DIZMemTrace::Native::free(obj->segEngine.mask, "test", 3);  // the engine's, freed as it unloads
            // Cleared after the free, so that the later release of the object does not free the
            // record a second time.
            obj->segEngine.mask = nullptr;
            for (size_t i = 0; i < stageLines.size(); ++i)
                s.note(std::to_string(s.loggedLine(stageLines[i]) - before[i]) + " x " + stageLines[i]);
            // These lines print addresses that change from run to run, hence the patterns; a count
            // of exactly one also catches a stage that logs twice.
            s.note(std::string(s.loggedMatching("pTavrvArido: 0x[0-9a-f]+, pTavrvAridoParam: 0x[0-9a-f]+") == 1 ? "context line"
                                                                                                         : "no context line") +
                   (s.loggedMatching("pTavrvAridoParam->portraitMode:2, rotation:0, nreeEnable: 0, output: 0x[0-9a-f]+") == 1
                        ? ", portrait line"
                        : ", no portrait line") +
                   (s.loggedMatching("depth buffer is nullptr .*") == 1 ? ", no preview line" : ""));
            if (s.loggedMatching("previewdepth info: width 16 height 8, bufferLen 128, buffer 0x[0-9a-f]+") == 1)
                s.note("preview line 16 x 8 of 128");
            // This and the following notes are added only when the line was logged, so a case that
            // expects one fails if it is absent.
            if (s.logged("get meta data [com.tavro.nscdata.gravity] fail") > 0)
                s.note("logged get meta data [com.tavro.nscdata.gravity] fail");
            for (const char* rc : {"process_fail, rc:0", "process_fail, rc:7"})
                if (s.logged(rc) > 0) s.note(std::string("logged ") + rc);
            // The duration varies and is matched as digits, while the two numbers in brackets are
            // fixed.
            s.note(std::to_string(s.loggedMatching("time: bokehCalcDepthmap [0-9]+ ms \\(20, 0\\)")) + " x depth timer");
            // The vector owns the memory, so the request must not hold the pointer when it is torn
            // down.
            r->previewDepthBuffer = nullptr;  // the test's buffer
        });
        for (const std::string& e : c.expect) {
            // On a failure the message lists all notes of the run, because the expected line alone
            // would not show what came instead.
            std::string all;
            for (const std::string& l : lines) all += "\n  " + l;
            EXPECT_NE(std::find(lines.begin(), lines.end(), e), lines.end()) << c.name << ": " << e << all;
        }
    }
    // A request that no bokeh object was set up for; the calls below have to notice that and
    // return without touching it.
    bokehtest::MetaRequest none({}, DIZ_CAPMODE_REAR_BOKEH);
    EXPECT_EQ(doTavrvAridoCalDepthMap(none.get()), -1);
    // The preview map without a record to fill, or without the capture's object.
    LogCapture log;
    tavrv::image_params_ext_t preview{};
    std::vector<uint8_t> depth(8, 1);
    none.get()->previewDepthBuffer = depth.data();
    none.get()->previewDepthSize = 8;
    // The three refusals all return 0, so only the log tells them apart: no record to fill, no
    // bokeh object, and a buffer of size 0. The order of the calls brings out one reason at a
    // time.
    EXPECT_EQ(getPreviewDepth(none.get(), nullptr), 0);
    EXPECT_EQ(getPreviewDepth(none.get(), &preview), 0);
    none.get()->previewDepthSize = 0;  // a buffer of no bytes is no preview map
    EXPECT_EQ(getPreviewDepth(none.get(), &preview), 0);
    // Detaches the test's vector before the remaining stages and the release of the request.
    none.get()->previewDepthBuffer = nullptr;
    EXPECT_EQ(initTavrvAridoProcessParam(none.get()), -1);  // no context to fill
    EXPECT_EQ(doTavrvAridoCalDepthMapSetSlave(none.get()), -1);
    EXPECT_EQ(doTavrvAridoDoeffect(none.get()), -1);
    EXPECT_EQ(doTavrvAridoDoHairRefine(none.get()), -1);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "error pTavrvArido is NULL"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "depthMapData or previewDepthInfo is nullptr"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "BokehGlobalObject is nullptr !"), 1u);
    // The line ends in an address, so the last argument asks for a match of the beginning instead
    // of the whole line.
    EXPECT_EQ(linesAt(lines, "ERROR", "depth buffer is nullptr 0x", false), 1u);
    // The log capture starts after the depth stage's call above, so the three lines belong to the
    // three stage calls made since.
    EXPECT_EQ(linesAt(lines, "ERROR", "input params is NULL"), 3u);  // auxiliary, effect and after-beauty stages
}

}  // namespace

namespace {

// The request's local-HDR record is the parallel bokeh's: the depth stage hangs its copies on it,
// and the effect stage sets the refocus flag, when the local-HDR rule holds (turbo HDR enabled and
// the capture mode's entry of "com.tavro.diz.localhdr.enable" set).
TEST(DualPortraitDepth, LocalHdrHandOffFollowsTheLocalHdrRule) {
    struct Case {
        const char* name;
        bool turboHdr;
        const char* entries;  // "com.tavro.diz.localhdr.enable", null for none
        // Counts the copies on the record, then gives the big-face value, the refocus flag and the
        // number of "set for localhdr" lines. The sizes follow only when both copies are there.
        std::string expect;
        bool refuseCopies = false;  // native allocations fail during the depth stage
        bool earlier = false;       // copies of an earlier capture hang on the record
    };
    // The third entry of the list is the one for the rear bokeh. Two rows hold one condition each
    // without the other, and both must leave the record untouched. In the last row the allocations
    // fail: the flags are still handed over, and the pointers of the earlier capture must not
    // survive, so the count is 0.
    const std::vector<Case> cases = {
        {"turbo HDR and the rear bokeh entry set", true, "[0, 0, 1]",
         "copies 2 big face 1 flag 1, 1 lines, pets 1 sizes 152 216 distance 60", false, true},
        {"turbo HDR without the key", true, nullptr, "copies 0 big face 0 flag 0, 0 lines"},
        {"the entry set without turbo HDR", false, "[0, 0, 1]", "copies 0 big face 0 flag 0, 0 lines"},
        {"refused copies stay null, each logged", true, "[0, 0, 1]",
         "copies 0 big face 1 flag 1, 1 lines, refused 1 1", true, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        if (c.entries != nullptr) f.json = {{"com.tavro.diz.localhdr.enable", c.entries}};
        const std::vector<std::string> lines = gluetest::runIsolated(f, [&c](Session& s) {
            bokehtest::StereoCapture cap(2);
            AlgoProcessData* r = cap.get();
            r->rtBokehOutputMsg = 1;
            if (c.turboHdr) r->enabledAlgoList.push_back(static_cast<AlgoType>(65));
            paral::BokehLocalHdrInfo h{};
            // The record is a local of this lambda and the request only points to it, so the
            // pointer is taken back at the end before the record goes away.
            r->pLocalHdrBokehInfo = &h;
            checkInitProcess(r);
            initTavrvAridoProcessParam(r);
            // Values that the depth stage is expected to copy into the record; they are set after
            // the init so that it cannot overwrite them.
            tavrv::objectOf(r)->g_pTavrvArido->param.isBigfaceEnable = 1;
            tavrv::objectOf(r)->g_pTavrvArido->param.isPetsEnable = 1;
            tavrv::objectOf(r)->g_pTavrvArido->masterImage.mData.object_distance = 60;
            // Remembers the old addresses to check later that they were released. An address that
            // equals a new copy is skipped there, because an allocator may hand out the same place
            // again.
            const void* earlier[2] = {};
            if (c.earlier) {
                // Same allocator and same sizes, 152 and 216, as the copies that the stage makes,
                // so that the stage can release them and the tracker can tell whether it did.
                h.imageExtension =
                    reinterpret_cast<paral::BokehCameraExtension*>(DIZMemTrace::Native::calloc(1, 152, "test", 1));
                h.imageMeta = reinterpret_cast<image_metadata_t*>(DIZMemTrace::Native::calloc(1, 216, "test", 2));
                earlier[0] = h.imageExtension;
                earlier[1] = h.imageMeta;
            }
            // Switched on only now, after the set-up and the earlier copies have been allocated,
            // and cleared right after the depth stage so that the effect stage runs normally.
            if (c.refuseCopies) DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::Native);
            doTavrvAridoCalDepthMap(r);
            DIZMemTrace::clearFaults();
            tavrvAridoCopyBeforeFBBuffer(r);
            doTavrvAridoDoeffect(r);
            const int copies = (h.imageExtension != nullptr) + (h.imageMeta != nullptr);
            std::string sizes;
            // Reading the distance follows imageMeta, so this part runs only when both copies
            // exist.
            if (copies == 2) {
                // Looks the pointer up among the allocations still open and gives its size; 0
                // means that the tracker does not know it.
                auto sizeOf = [](const void* p) {
                    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Native))
                        if (a.ptr == p) return a.size;
                    return size_t{0};
                };
                int32_t distance = 0;
                // The distance sits in the last four of the 216 bytes, at offset 212. A copy that
                // is too short or shifted would not give back the 60 set above.
                std::memcpy(&distance, reinterpret_cast<const uint8_t*>(h.imageMeta) + 212, sizeof(distance));
                sizes = ", pets " + std::to_string(h.isPetsEnable) + " sizes " + std::to_string(sizeOf(h.imageExtension)) +
                        " " + std::to_string(sizeOf(h.imageMeta)) + " distance " + std::to_string(distance);
            }
            // The earlier copies are given back when new ones are hung.
            for (const void* e : earlier)
                if (e != nullptr && e != h.imageExtension && e != h.imageMeta && DIZMemTrace::isAllocated(e))
                    sizes += ", earlier kept";
            s.note("copies " + std::to_string(copies) + " big face " + std::to_string(h.isBigfaceEnable) + " flag " +
                   std::to_string(tavrv::objectOf(r)->g_pTavrvArido->param.refocus_param.localHdr) + ", " +
                   std::to_string(s.loggedLine("set for localhdr", ANDROID_LOG_INFO)) + " lines" + sizes +
                   (c.refuseCopies ? ", refused " +
                                         std::to_string(s.loggedLine("bokehImageExtension DIZ_MEM_MALLOC fail!",
                                                                     ANDROID_LOG_ERROR)) +
                                         " " + std::to_string(s.loggedLine("bokehMeta DIZ_MEM_MALLOC fail!", ANDROID_LOG_ERROR))
                                   : ""));
            // The copies belong to whoever holds the record, here the test, which frees them
            // before it drops the record.
            paral::bokehFreeTracked(h.imageExtension);
            paral::bokehFreeTracked(h.imageMeta);
            r->pLocalHdrBokehInfo = nullptr;
        });
        EXPECT_EQ(lines, (std::vector<std::string>{c.expect})) << c.name;
    }
}

// Runs the after-beauty stage on a request whose frame copy was taken beforehand and checks which
// buffer then sits in slot 0, which pixels changed and that no buffer is lost on success, on
// bypass or on failure.
TEST(DualPortraitDepth, AfterBeautyStageReplacesFrameZero) {
    struct Case {
        const char* name;
        int depthScene;
        Pairs controls;
        std::string expect;
        bool editSource = false;  // the request holds a blur-edit source, marked on row 3
        bool ultraHdr = false;
    };
    // A bypass gives rc 0 but still logs the fall-back line, whereas a library error returns its
    // own 9. In all rows the frame copy must be released and no buffer left locked.
    const std::vector<Case> cases = {
        {"the blurred frame takes slot 0, the face kept", 1, {}, "rc 0 replaced yes face same background blurred copy released, done 1, bypass 0, locks 0, fall-back 0"},
        {"no depth scene: frame 0 stays", 0, {}, "rc 0 replaced no face same background same copy released, done 0, bypass 1, locks 0, fall-back 1"},
        {"the library fails: frame 0 stays, the output is given back", 1,
         {{dualtest::kDualLibrary, "{\"fail_effect\": 9}"}},
         "rc 9 replaced no face same background same copy released, done 0, bypass 0, locks 0, fall-back 1"},
        {"the library fails with a blur-edit source: the source goes back into frame 0", 1,
         {{dualtest::kDualLibrary, "{\"fail_effect\": 9}"}},
         "rc 9 replaced no face same background same copy released, done 0, bypass 0, locks 0, fall-back 1", true},
        {"the library fails under Ultra HDR: the source stays out of frame 0", 1,
         {{dualtest::kDualLibrary, "{\"fail_effect\": 9}"}},
         "rc 9 replaced no face same background same copy released, done 0, bypass 0, locks 0, fall-back 1", true, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.controls = c.controls;
        const std::vector<std::string> lines = gluetest::runIsolated(f, [&c](Session& s) {
            bokehtest::StereoCapture cap(2);
            AlgoProcessData* r = cap.get();
            r->rtBokehOutputMsg = c.depthScene;
            checkInitProcess(r);
            if (c.ultraHdr) cap.meta().set("ultra_hdr_enable", "true");
            tavrv::Tavrvarido* context = tavrv::objectOf(r)->g_pTavrvArido;
            tavrv::image_metadata_t& m = context->masterImage.mData;
            m.face_num = 1;
            // Left, top, width and height: 40 + 88 = 128 and 28 + 68 = 96, so the face reaches the
            // far corner of the 128 x 96 master. The sample point (50, 40) lies inside it and (5,
            // 5) outside.
            const int32_t face[4] = {40, 28, 88, 68};
            std::memcpy(m.faceRect[0], face, sizeof(face));
            // The frame copy has to exist before the stage runs; the note "copy released" checks
            // that the stage gave it back.
            tavrvAridoCopyBeforeFBBuffer(r);
            if (c.editSource) {
                r->blurEditSrcImg = android::DIZUtils::copyHardwareBuffer(r->dizInputBuff[0].imageBuffer, nullptr, false);
                // Marks eight luma bytes, x 20 to 27 on row 3, in the source only. Finding them in
                // frame 0 afterwards shows that the source was written back there.
                std::memset(DizHostBuffers::planeRow(r->blurEditSrcImg, 0, 3) + 20, 7, 8);
            }
            const void* before = r->dizInputBuff[0].imageBuffer;
            const uint8_t inFace = cap.luma(0, 50, 40), outside = cap.luma(0, 5, 5);
            // Two neighbours of the outside point are sampled as well, since a single pixel may
            // come out of the blur with its old value; a change in one of the three counts as
            // blurred.
            const uint8_t right = cap.luma(0, 6, 5), below = cap.luma(0, 5, 6);
            // Counted after the frame copy and the edit source were made, so both are part of the
            // starting number.
            const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
            const int rc = doTavrvAridoDoHairRefine(r);
            const bool replaced = r->dizInputBuff[0].imageBuffer != before;
            const bool blurred = cap.luma(0, 5, 5) != outside || right != cap.luma(0, 6, 5) || below != cap.luma(0, 5, 6);
            s.note("rc " + std::to_string(rc) + " replaced " + (replaced ? "yes" : "no") + " face " +
                   (cap.luma(0, 50, 40) == inFace ? "same" : "changed") + " background " +
                   (blurred ? "blurred" : "same") + " copy " + (context->frameCopy == nullptr ? "released" : "kept") +
                   ", done " + std::to_string(s.loggedLine("doTavrvAridoDoHairRefine proc done", ANDROID_LOG_INFO)) +
                   ", bypass " + std::to_string(s.loggedLine("bypass afterbeauty bokeh effect", ANDROID_LOG_ERROR)) +
                   ", locks " + std::to_string(cap.locks()) + ", fall-back " +
                   std::to_string(s.loggedLine("process_fail, rc:" + std::to_string(rc), ANDROID_LOG_INFO)));
            if (replaced) {
                // The output: a buffer of usage 0x20003, locked by the stage with usage 51.
                DizHostBufferLayout out{};
                DizHostBuffers::layout(r->dizInputBuff[0].imageBuffer, &out);
                s.note("output usage " + std::to_string(out.usage) + ", lock usage " +
                       std::to_string(DizHostBuffers::lastLockUsage(r->dizInputBuff[0].imageBuffer)));
            }
            if (c.editSource) {
                // The mark counts as present only if all eight pixels have the value 7. Frame 1 is
                // asked too, because the source must go back into frame 0 alone.
                auto marked = [&cap](int frame) {
                    for (int x = 20; x < 28; ++x)
                        if (cap.luma(frame, x, 3) != 7) return "no";
                    return "yes";
                };
                s.note(std::string("mark in frame 0 ") + marked(0) + ", frame 1 " + marked(1));
            }
            // The copy went back and the output, when it did not take slot 0, too.
            s.note("buffers " + std::to_string(static_cast<long>(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count) -
                                               static_cast<long>(buffers)));
        });
        // The balance is -1 on each path. When the output takes slot 0 it adds one, while the old
        // frame and the copy go: 1 - 2. On failure the output is given back, and on bypass nothing
        // is added, so only the copy is missing. The difference is taken in signed numbers because
        // it is negative.
        std::vector<std::string> expect = {c.expect, "buffers -1"};
        // 131075 is 0x20003 in decimal. The inserted lines go to position 1, between the result
        // and the buffer balance, in the order in which the lambda notes them.
        if (c.expect.find("replaced yes") != std::string::npos)
            expect.insert(expect.begin() + 1, "output usage 131075, lock usage 51");
        if (c.editSource)
            expect.insert(expect.begin() + 1, std::string("mark in frame 0 ") + (c.ultraHdr ? "no" : "yes") + ", frame 1 no");
        EXPECT_EQ(lines, expect) << c.name;
    }
    bokehtest::MetaRequest none({}, DIZ_CAPMODE_REAR_BOKEH);
    EXPECT_EQ(doTavrvAridoDoHairRefine(none.get()), -1);
}

// Debug mode 12 has the host draw the request's objects onto the stage's output (the stand-in:
// each rectangle's border at 255); the rest of the output is what the stage gives without it.
TEST(DualPortraitDepth, DebugModeTwelveHasTheHostDrawTheObjectsOnTheOutput) {
    // The rectangle spans x 20 to 89 and y 60 to 79, well inside the frame, so its whole border
    // can be checked.
    const int left = 20, top = 60, width = 70, height = 20;  // in the 128 x 96 master
    // Runs the same stage with a given debug mode and returns two notes, the result code and the
    // luma of frame 0, so the two runs differ in the property alone.
    auto output = [&](const char* debugcap) {
        Fixture f;
        // The property is read only while the switch is on; without it both runs would be the
        // same.
        f.propEnable = true;
        f.properties = {{"persist.camera.bokeh.debugcap", debugcap}};
        return gluetest::runIsolated(f, [&](Session& s) {
            bokehtest::StereoCapture cap(2);
            AlgoProcessData* r = cap.get();
            r->rtBokehOutputMsg = 1;
            checkInitProcess(r);
            uint8_t* objects = tavrv::objectOf(r)->g_pTavrvArido->meta.multiObjects;
            // Clears the block first, so that the one object written next is the only one to be
            // drawn.
            std::memset(objects, 0, 336);
            objects[8] = 1;
            const int32_t rect[4] = {left, top, width, height};
            // The first object's record starts at byte 16 and its rectangle another 16 bytes in,
            // as four ints for left, top, width and height.
            std::memcpy(objects + 16 + 16, rect, sizeof(rect));
            s.note("rc " + std::to_string(doTavrvAridoDoHairRefine(r)));
            // Notes are text, so the 128 x 96 = 12288 values are written row by row with a comma
            // after each, including the last.
            std::string luma;
            for (int y = 0; y < 96; ++y)
                for (int x = 0; x < 128; ++x) luma += std::to_string(cap.luma(0, x, y)) + ",";
            s.note(luma);
        });
    };
    const std::vector<std::string> plain = output("0"), drawn = output("12");
    // Both runs must have given two notes before the code below may index them.
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], "rc 0");
    auto values = [](const std::string& text) {
        std::vector<int> v;
        // stoi stops at the comma, and the search moves on to the character behind it. The comma
        // after the last value matters: it brings the position to the text's end and finishes the
        // loop, while without it npos + 1 would wrap to 0 and start over.
        for (size_t at = 0; at < text.size(); at = text.find(',', at) + 1) v.push_back(std::stoi(text.substr(at)));
        return v;
    };
    std::vector<int> expected = values(plain[1]);
    // The border is painted into the plain run's values. The top row starts at index 60 x 128 + 20
    // = 7700, the bottom row is row 79, and the columns of the next loop are 20 and 89; what lies
    // inside the border stays as it was.
    for (int x = left; x < left + width; ++x) expected[size_t(top) * 128 + x] = expected[size_t(top + height - 1) * 128 + x] = 255;
    for (int y = top; y < top + height; ++y) expected[size_t(y) * 128 + left] = expected[size_t(y) * 128 + left + width - 1] = 255;
    EXPECT_EQ(values(drawn[1]), expected);
    // Makes the comparison above meaningful: if the plain output already had this border, the test
    // would pass without anything being drawn.
    EXPECT_NE(values(plain[1]), expected);
}

}  // namespace
