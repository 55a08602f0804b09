// The capture side's reference frame of a quick-JPEG capture, rendered through the live preview
// node: the road by node version and retention, the frame swap, the focus taken from the frame.
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BokehMetaFixture.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "PointerText.h"
#include "RtbFixture.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "dizandroid/PropertyTable.h"
#include "rtb/APSRTBNodeInterface.h"

namespace {

using android::AlgoProcessData;

class RtbReference : public RtbNodeTest {};

// The input metadata with the master block first (camera 0 is the master) and a 128 x 96 field of
// view, and the face record with one face of roll 45.5 at (40, 30, 20, 20) of a 640 x 480 frame.
std::vector<bokehtest::Tag> referenceTags() {
    // Both records live on the heap and are zeroed first, so a field not set below reads as 0. For
    // the 64 x 48 buffer these values give a ratio of 0.5: the AF region (10, 20)-(40, 60) is 30 x
    // 40 and becomes [5, 10, 15, 20]. The face is scaled by 64 / 640 instead and becomes (4, 3, 2,
    // 2).
    auto input = std::make_unique<android::InputMetadataBokehDIZ>();
    std::memset(static_cast<void*>(input.get()), 0, sizeof(*input));
    android::CameraMetadataDIZ& m = input->cameraMetadata[0];
    m.isValid = 1;
    m.fovRectIFE.width = 128;
    m.fovRectIFE.height = 96;
    m.focusDistCm = 42.7f;
    auto faces = std::make_unique<PlatformFaceROIInfo>();
    std::memset(static_cast<void*>(faces.get()), 0, sizeof(*faces));
    faces->faceNum = 1;
    faces->fdDimensionW = 640;
    faces->fdDimensionH = 480;
    faces->faces[0] = {40, 30, 20, 20, {}};
    // Half a degree past the 45 that still counts as angle 0, so the expected face angle is 90.
    faces->roll[0] = 45.5f;
    // The two records are freed when this function returns, so the tags have to carry their own
    // copies of the bytes.
    return {bokehtest::inputTag(*input), bokehtest::bytesTag("com.tavro.PlatformFaceROIInfoDIZ", faces.get(), sizeof(*faces)),
            bokehtest::focusTag({1, 10, 20, 40, 60, 1})};
}

// Follows the buffer in slot 0 through each road. A rendered frame is seen by a changed pointer, a
// kept one by the same pointer. The return value is 0 in both outcomes, so a failure shows only in
// the log line with error -1 and in the unchanged slot.
TEST_F(RtbReference, QuickJpegFrameTakesItsRoad) {
    struct Case {
        const char* name;
        const char* quickJpeg;  // nullptr: absent
        int version;
        const char* retention;
        bool rendered;
        std::vector<std::string> lines;  // logged
        bool input = true;               // a frame in slot 0
        bool output = true;              // the output buffer can be allocated
    };
    // Every expected line must be in the log, but further lines are allowed. The failing cases
    // differ in where they stop: without an input frame there is nothing to render, with retention
    // or version 2 the road ends at a library that is not there, and in the last one the output
    // allocation fails after the input was accepted.
    const std::vector<Case> cases = {
        {"quick JPEG version 1: nothing", nullptr, 0, "0", false, {}},
        {"version 0 renders in place of frame 0", "2", 0, "0", true,
         {"master FocusROI = [5, 10, 15, 20]", "faceAngles[0]=90", "bokehRefProcess E", "bokehRefProcess X",
          "FD: w*h: 640*480, IMG: w*h: 64*48", "sensor  : ispGainEnable not config !!!",
          "sensor  : enableDynamicblurIntensity not config !!!"}},
        {"retention without its library keeps the frame", "2", 0, "1", false, {"bokeh ref rtb process error -1"}},
        {"version 2 without its library keeps the frame", "2", 2, "0", false, {"bokeh ref rtb process error -1"}},
        {"no input frame: nothing rendered", "2", 0, "0", false,
         {"bokehRefProcess E", "bokeh ref rtb process error -1", "bokehRefProcess X"}, false},
        // Without an output its record stays zeroed: the format logged is 0.
        {"no output buffer: the frame kept", "2", 0, "0", false,
         {"frame number: 0, master format: 17, width: 64, height: 48, output format: 0, stride: 64, scanline: 48, "
          "timestamp: 77",
          "bokeh ref rtb process error -1"},
         true, false},
    };
    // The version is a global shared with other tests, so its value is kept here and put back
    // after the loop.
    const int32_t keptVersion = g_rtbVersion.load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        android::APSRTBNode* node = make();
        RtbFrame frame(0);
        ASSERT_EQ(node->doInit(&frame.data), 0);
        // Stored after make() and doInit(), so that it is the version in force when
        // bokehRefProcess picks its road.
        g_rtbVersion.store(c.version);
        // Drops what doInit wrote to the journal, so the count of quick calls further down covers
        // bokehRefProcess alone.
        standin_journal_clear(kRtbLib);
        {
            // The inner scope ends the request before release() takes the node down.
            bokehtest::MetaRequest req(referenceTags());
            AlgoProcessData* r = req.get();
            void* buffer = nullptr;
            // Without an input the pointer stays null and slot 0 is handed over empty; the later
            // comparison then expects it to be null still.
            if (c.input) ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, 17, &buffer, 0x20003, "test", 1), 0);
            r->dizInputBuff[0].imageBuffer = buffer;
            // The key is left out altogether for a null value, which is how the first case asks
            // for nothing to be done.
            if (c.quickJpeg != nullptr) req.set("quick_jpeg_version", c.quickJpeg);
            req.set("ref_frame_timestamp", "77");
            req.set("retention_enable", c.retention);
            // Switched on only after the input buffer was allocated, so the allocation that fails
            // is the output's. The fault is limited to hardware buffers and is lifted right after
            // the call, before the checks run.
            if (!c.output) DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::HardwareBuff);
            // Counted with the input already allocated. When the frame is rendered, one output is
            // added and the input given back, so the count must come out the same; when it is
            // kept, an output allocated on the way has to be freed again.
            const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
            // Reading the messages also empties the list, so this call throws away the lines of
            // the setup and the next one returns those of bokehRefProcess only.
            messages();
            EXPECT_EQ(android::bokehRefProcess(r), 0);
            const std::vector<std::string> lines = messages();
            DIZMemTrace::clearFaults();
            // With rendering, the slot holds a new buffer and the local pointer names one that was
            // given back, so from here on the checks go through the slot and not through the local
            // pointer.
            EXPECT_EQ(r->dizInputBuff[0].imageBuffer != buffer, c.rendered);
            // The rendered buffer (usage 0x20003) and the kept frame were both locked with usage 51.
            if (c.input) {
                DizHostBufferLayout l;
                ASSERT_TRUE(DizHostBuffers::layout(r->dizInputBuff[0].imageBuffer, &l));
                if (c.rendered) EXPECT_EQ(l.usage, 0x20003u);
                // Left out for the case without the key, where the frame is never worked on. In
                // the failing cases with an input it still holds: the kept frame had been locked
                // before the road ended.
                if (c.quickJpeg != nullptr) EXPECT_EQ(DizHostBuffers::lastLockUsage(r->dizInputBuff[0].imageBuffer), 51u);
            }
            // The library's quick call is reached only on the rendering road, and once there. The
            // 77 is the text of "ref_frame_timestamp" handed through to it.
            EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "quick timestamp 77"), c.rendered ? 1u : 0u);
            // One frame stays in slot 0: the other was given back.
            EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers);
            for (const std::string& l : c.lines) EXPECT_TRUE(has(lines, l)) << l;
            // The host's timing scope of the work (none when nothing is done).
            size_t timed = 0;
            // The comparison gives 0 or 1, so the sum is the number of lines that begin with the
            // scope's name. A failed run is timed as well: only the case without the key expects
            // none.
            for (const std::string& l : lines) timed += l.rfind("time: bokehRefProcess ", 0) == 0;
            EXPECT_EQ(timed, c.quickJpeg != nullptr ? 1u : 0u);
        }
        // Each case gets a node of its own, so nothing a node holds carries over to the next one.
        release();
    }
    g_rtbVersion.store(keptVersion);
    // The other three entries have nothing to do for the reference frame: they must return 0 even
    // for a null request.
    for (auto* entry : {android::bokehRefRegister, android::bokehRefUnregister, android::bokehRefPreProcess})
        EXPECT_EQ(entry(nullptr), 0);
}

// What the preview library receives for the reference frame: the image record's orientation
// word, face and camera values, and the refocus record's focus, RTB block words and blur level.
// A 100 x 60 frame; the master block's 50 x 30 field of view (ratios 2), focus distance 600.7,
// exposure 0.02 s at ISO 300; faces in a 50 x 30 detection frame; the AF region (10, 5)-(30, 20).
TEST_F(RtbReference, FrameValuesHandedToTheLibrary) {
    // One row of the table. The loop builds default records, lets prepare change them, sends the
    // frame through bokehRefProcess and prints the values found in the library's journal as one
    // text, which must equal expected in full. A case therefore states only its difference from
    // the defaults, and its expected text shows also that the other values stayed as they were.
    struct Case {
        const char* name;
        // Gets the tag list, the input metadata, the face record and a request. When it runs, the
        // list holds the AF region's tag only; the two records become tags afterwards. Clearing
        // the list thus removes just the AF region, and changes to the records still reach the
        // frame.
        std::function<void(std::vector<bokehtest::Tag>&, android::InputMetadataBokehDIZ&, PlatformFaceROIInfo&,
                           bokehtest::MetaRequest&)>
            prepare;
        std::string expected;
        std::vector<std::string> lines = {};  // whole lines logged
        bool qtiInput = false;  // the input metadata two bytes short under the platform's tag name
        size_t faceShort = 0;   // bytes cut from the face record
        // Compared as the beginning of a line, and exactly one line must start with it. Left
        // empty, the check is skipped.
        std::string rtbWords = "";  // start of the "rtbParams: " line (block words 1 to 5 and 10 to 20)
        bool int32Input = false;    // the input metadata as int32 values (the same 111192 bytes)
        // Cutting or padding is done on the finished tag, so the record itself stays whole and
        // only the size the reader sees is wrong.
        size_t inputBytes = 0;      // the input metadata cut or zero-padded to this size (0: whole)
        size_t faceExtra = 0;       // zero bytes after the face record
    };
    // An RTB table: block 0 (default), 21 (front), 42 (0x8010) and 102 (0x8030) with their own
    // words 1, 3, 4, 5 and 20; blur slope and intercept 100 and 0.
    auto rtbTable = [](int slope = 100, int intercept = 0) {
        std::vector<int32_t> t(326, 0);
        // Each argument comes out at one place of the expected text: word 1 as valid, word 3 as
        // the refocus record's word 20, word 4 as its word 48, word 5 divided by 10 as the float
        // at 40, and word 20 as the flag at 36. Block 0 with 1, 7, 8, 25, 1 therefore reads "valid
        // 1, words 7 8 2.5, flag 1".
        auto block = [&t](int start, int w1, int w3, int w4, int w5, int w20) {
            t[start + 1] = w1;
            t[start + 3] = w3;
            t[start + 4] = w4;
            t[start + 5] = w5;
            t[start + 20] = w20;
        };
        // No two blocks have the same words, so the expected text tells which block was chosen.
        block(0, 1, 7, 8, 25, 1);
        block(21, 0, 5, 6, 35, 1);
        block(42, 1, 3, 4, 15, 0);
        block(102, 1, 9, 2, 45, 1);
        // The four rear blocks: 198 for 1.5x, 230 for 3.7x, 262 for the 6x fall-back and 294 for
        // the 3x one. The last word written is 294 + 20 = 314, inside the table's 326.
        block(198, 1, 11, 12, 55, 0);
        block(230, 0, 13, 14, 65, 1);
        block(262, 1, 15, 16, 75, 1);
        block(294, 0, 17, 18, 85, 0);
        // The slope is a percentage applied to the application's blur level, the intercept is
        // added to the result. Both are single words outside the blocks, so they are the same
        // whichever block is chosen.
        t[67] = slope;
        t[68] = intercept;
        return t;
    };
    // Blur rows: scene 0 by face width (300, 30, 15, 0 give 11, 22, 33, 44), scene 1 by distance
    // (100, 500, 700 give 51, 52, 53).
    auto blurTable = [] {
        // Two rows of 28 words: the scene, then nine triples of minimum face width, maximum
        // distance and intensity. The scaled face is 20 wide: it fails 300 and 30 and passes 15,
        // which gives 33. Distance 600 is past 100 and 500 but within 700, which gives 53. None of
        // these results is 100, the built-in table's answer for the same frame, so a case can tell
        // which table was read.
        std::vector<int32_t> t(56, 0);
        const int widths[4] = {300, 30, 15, 0}, distances[3] = {100, 500, 700};
        t[0] = 0;
        for (int i = 0; i < 4; ++i) {
            t[1 + 3 * i] = widths[i];
            t[3 + 3 * i] = 11 * (i + 1);
        }
        t[28] = 1;
        for (int i = 0; i < 3; ++i) {
            // The row starts at word 28 with its scene, so the first triple's distance is word 30
            // and its intensity word 31. The triples left at zero have a maximum distance of 0 and
            // match no real distance.
            t[28 + 2 + 3 * i] = distances[i];
            t[28 + 3 + 3 * i] = 51 + i;
        }
        DIZJsonParser::setJsonInts("diz.params.rtb.blus.param", t);
    };
    using Tags = std::vector<bokehtest::Tag>;
    using Input = android::InputMetadataBokehDIZ;
    using Faces = PlatformFaceROIInfo;
    using Req = bokehtest::MetaRequest;
    auto orientation = [](int v) {
        // The value is captured by copy because the inner lambda outlives this call: it is stored
        // in the case table and runs later in the loop. The same holds for roll and level below.
        return [v](Tags& t, Input&, Faces&, Req&) { t.push_back(bokehtest::intsTag("com.tavro.preview.orientation", {v})); };
    };
    auto roll = [](float v) { return [v](Tags&, Input&, Faces& f, Req&) { f.roll[0] = v; }; };
    auto level = [](float v) {
        return [v](Tags& t, Input&, Faces&, Req&) { t.push_back(bokehtest::floatTag("com.tavro.bokeh.level", v)); };
    };
    auto noFaces = [](Tags&, Input&, Faces& f, Req&) { f.faceNum = 0; };
    // rotation, face angle, faces and face 0, focus source, distance, exposure, gain | focus
    // rectangle, valid, word 20, word 48, word 40, flag 36, blur level.
    const std::string camera = " source 1, distance 600, exposure 0.02, gain 300, af 4";
    const std::string face = "faces 1 (40, 20, 20, 20)";
    const std::string block0 = " valid 1, words 7 8 2.5, flag 1";
    const std::string focus = " | focus (20, 10, 40, 30)";
    // The built-in table's blocks: words 1 to 5 and 10 to 15 alike, 16 to 20 by block.
    auto builtIn = [&](void (*request)(Req&), float appLevel = -1.0f) {
        // The captured request and appLevel are copies, while level is taken by reference and must
        // live as long as the table. A negative appLevel adds no level tag.
        return [&, request, appLevel](Tags& t, Input& i, Faces& f, Req& r) {
            // One word more than the 326 that are accepted, and every word 9: if this table were
            // used after all, the nines would show in the expected words.
            DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", std::vector<int32_t>(327, 9));
            if (appLevel >= 0.0f) level(appLevel)(t, i, f, r);
            request(r);
        };
    };
    const std::string builtInWords = " valid 1, words 2 6 1.2, flag 0";
    const std::string rtbWords = "rtbParams: 1, 1, 2, 6, 12, 1440, 1080, 0, 2, 0, 2, ";
    const std::string wideWords = rtbWords + "4000, 3000, 4000, 3000, 0,";
    // The cases run in this order but do not depend on it, since the loop clears the JSON values,
    // the properties and the node each time. A case that differs in one input from an earlier one
    // proves the effect of that input alone.
    const std::vector<Case> cases = {
        {"orientation absent (0): 180", nullptr, "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 100",
         {"get meta data [com.tavro.preview.orientation] fail", "sensorName is null ",
          "get meta data [com.tavro.bokeh.level] fail", "get pBlurlevel NULL", "adjustBlurLevelDynamic",
          "master fexp_time:0.020000, freal_gain:300.000000, af_state:4,object_distance:600"}},
        {"orientation 90 stays", orientation(90), "rotation 90, angle 90, " + face + camera + focus + block0 + ", blur 100",
         {"get meta data [com.tavro.preview.orientation], orientation: 90"}},
        {"orientation 180 gives 0", orientation(180), "rotation 0, angle 90, " + face + camera + focus + block0 + ", blur 100"},
        {"orientation 360 gives 180", orientation(360),
         "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 100"},
        {"roll 45: angle 0", roll(45.0f), "rotation 180, angle 0, " + face + camera + focus + block0 + ", blur 100"},
        {"roll 315: angle 270", roll(315.0f), "rotation 180, angle 270, " + face + camera + focus + block0 + ", blur 100"},
        {"roll 316: angle 0", roll(316.0f), "rotation 180, angle 0, " + face + camera + focus + block0 + ", blur 100"},
        {"roll 180: angle 180", roll(180.0f), "rotation 180, angle 180, " + face + camera + focus + block0 + ", blur 100"},
        {"roll 135: angle 90", roll(135.0f), "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 100"},
        {"roll 225: angle 180", roll(225.0f), "rotation 180, angle 180, " + face + camera + focus + block0 + ", blur 100"},
        // Blur level from the application's level, dynamic blur off: (50 x 100 - 1) / 100 + 1.
        {"level 0.5, slope 100: 50", level(0.5f), "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 50",
         {"get meta data [com.tavro.bokeh.level], bokehLevel: 50"}},
        // 37 x 73 = 2701: the 1 taken off before the division shows.
        {"level 0.375, slope 73: (37 x 73 - 1) / 100 + 1", [&](Tags& t, Input& i, Faces& f, Req& r) {
             level(0.375f)(t, i, f, r);
             // Replaces the table the loop has already stored under the same key; prepare runs
             // after that store and before the frame is processed.
             DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", rtbTable(73, 0));
         },
         "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 28"},
        {"level 0.5, intercept 60: past 99, the face's table step", [&](Tags& t, Input& i, Faces& f, Req& r) {
             level(0.5f)(t, i, f, r);
             // Level 0.5 gives (50 x 100 - 1) / 100 = 49, and the intercept makes it 109. That is
             // outside 0 to 99, so the level is dropped and the table decides by the face: 33.
             DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", rtbTable(100, 60));
             blurTable();
         },
         "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 33"},
        // The switch is the key's first value.
        {"dynamic blur: 0.5 x 33 x 100 / 100 + 1", [&](Tags& t, Input& i, Faces& f, Req& r) {
             level(0.5f)(t, i, f, r);
             blurTable();
             // The table's 33 becomes the base that the level scales: 0.5 x 33 x 100 / 100 is
             // 16.5, plus 1 is 17.5, cut to 17. The second value, 0, is there to show that it does
             // not switch the feature off.
             DIZJsonParser::setJsonInts("com.diz.params.rtb.enableDynamicblurIntensity", {1, 0});
         },
         "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 17",
         {"tempbokehLevel: 33, appBokehLevel: 0.500000, blurSlope: 100, m_blurIntercept: 0, bokehLevel: 17"}},
        {"no level, no faces, distance 600: scene 1's third step", [&](Tags&, Input&, Faces& f, Req&) {
             f.faceNum = 0;
             blurTable();
         },
         "rotation 180, angle 0, faces 0 (0, 0, 0, 0)" + camera + focus + block0 + ", blur 53"},
        {"no level, no faces, distance 900 past every step: step 0", [&](Tags&, Input& i, Faces& f, Req&) {
             f.faceNum = 0;
             // Past 100, 500 and 700, so no step matches, and the answer is the first step's 51
             // and not the last one's 53.
             i.cameraMetadata[0].focusDistCm = 900.0f;
             blurTable();
         },
         "rotation 180, angle 0, faces 0 (0, 0, 0, 0) source 1, distance 900, exposure 0.02, gain 300, af 4" + focus + block0 +
             ", blur 51"},
        // A step's own bound counts: face width 20 at a minimum of 20, distance 600 at a maximum of 600.
        {"face width on a step's minimum: that step", [](Tags&, Input&, Faces&, Req&) {
             // Two steps with the minimum widths 20 and 0. A face of width 20 must take the first
             // and give 61; with a strict comparison it would fall to the second and give 62. The
             // table may be this short: seven words are accepted.
             DIZJsonParser::setJsonInts("diz.params.rtb.blus.param", {0, 20, 0, 61, 0, 0, 62});
         },
         "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 61"},
        {"distance on a step's maximum: that step", [](Tags&, Input&, Faces& f, Req&) {
             f.faceNum = 0;
             // The distance row is the second one, so the table must reach past word 28; the first
             // row stays zero. Maxima of 600 and 601 around distance 600 tell an inclusive bound
             // (71) from a strict one (72).
             std::vector<int32_t> t(56, 0);
             const int32_t row1[7] = {1, 0, 600, 71, 0, 601, 72};
             std::copy(std::begin(row1), std::end(row1), t.begin() + 28);
             DIZJsonParser::setJsonInts("diz.params.rtb.blus.param", t);
         },
         "rotation 180, angle 0, faces 0 (0, 0, 0, 0)" + camera + focus + block0 + ", blur 71"},
        // A detection frame of another shape: scaled by the larger ratio, then shifted back along
        // the other axis by half the overhang.
        {"detection frame 50 x 20: ratio 3, the left less (150 - 100) / 2",
         [](Tags&, Input&, Faces& f, Req&) { f.fdDimensionH = 20; },
         "rotation 180, angle 90, faces 1 (35, 30, 30, 30)" + camera + focus + block0 + ", blur 100",
         {"FD: w*h: 50*20, IMG: w*h: 100*60"}},
        {"detection frame 25 x 30: ratio 4, the top less (120 - 60) / 2",
         [](Tags&, Input&, Faces& f, Req&) { f.fdDimensionW = 25; },
         "rotation 180, angle 90, faces 1 (80, 10, 40, 40)" + camera + focus + block0 + ", blur 100"},
        {"twelve faces in the record: ten taken", [](Tags&, Input&, Faces& f, Req&) { f.faceNum = 12; },
         "rotation 180, angle 90, faces 10 (40, 20, 20, 20)" + camera + focus + block0 + ", blur 100"},
        // No face-detection width: no scaling, the face keeps the record's rectangle.
        {"face-detection width 0: faces unscaled", [](Tags&, Input&, Faces& f, Req&) { f.fdDimensionW = 0; },
         "rotation 180, angle 90, faces 1 (20, 10, 10, 10)" + camera + focus + block0 + ", blur 100", {"fdDimension is 0!"}},
        {"no faces, distance 600, built-in table: 100", noFaces,
         "rotation 180, angle 0, faces 0 (0, 0, 0, 0)" + camera + focus + block0 + ", blur 100"},
        {"master block invalid: the slave's distance", [](Tags&, Input& i, Faces&, Req&) {
             // Only the distance moves to the second block, 250.2 cut to 250. Exposure, gain and
             // AF state are still expected from the first block although it is marked invalid.
             i.cameraMetadata[0].isValid = 0;
             i.cameraMetadata[1].focusDistCm = 250.2f;
         },
         "rotation 180, angle 90, " + face + " source 1, distance 250, exposure 0.02, gain 300, af 4" + focus + block0 +
             ", blur 100"},
        // RTB blocks: 0x8010 before the front camera, the front camera before 0x8030.
        {"operation mode 0x8010: block 42", [](Tags&, Input&, Faces&, Req& r) { r.set("operation_mode", "32784"); },
         "rotation 180, angle 90, " + face + camera + focus + " valid 1, words 3 4 1.5, flag 0, blur 100"},
        // 0x8030 without the binning key also doubles the AF size: ratios 1.
        {"operation mode 0x8030: block 102", [](Tags&, Input&, Faces&, Req& r) { r.set("operation_mode", "32816"); },
         "rotation 180, angle 90, " + face + camera + " | focus (10, 5, 20, 15) valid 1, words 9 2 4.5, flag 1, blur 100",
         {"IZoom case, modify afWidth and afHeight"}},
        {"front camera: block 21, focus on face 0", [](Tags&, Input&, Faces&, Req& r) { r.get()->cameraId = 1; },
         "rotation 180, angle 90, " + face + camera + " | focus (40, 20, 20, 20) valid 0, words 5 6 3.5, flag 1, blur 100"},
        {"front camera, 0x8010: block 42", [](Tags&, Input&, Faces&, Req& r) {
             // The camera decides the focus and the mode decides the block: the focus goes to face
             // 0 as for every front camera with faces, while the words are those of block 42.
             r.get()->cameraId = 1;
             r.set("operation_mode", "32784");
         },
         "rotation 180, angle 90, " + face + camera + " | focus (40, 20, 20, 20) valid 1, words 3 4 1.5, flag 0, blur 100"},
        // The rear portraits' blocks replace the mode's, the fall-backs' every other (6x before 3x).
        {"rear 1.5x: block 198 over 0x8010", [](Tags&, Input&, Faces&, Req& r) {
             // Both keys are set so that the order shows: block 42 would give the words 3 4 1.5,
             // and 198 must win with 11 12 5.5.
             r.set("operation_mode", "32784");
             r.set("rear_bokeh_1_5x", "true");
         },
         "rotation 180, angle 90, " + face + camera + focus + " valid 1, words 11 12 5.5, flag 0, blur 100"},
        {"rear 3.7x: block 230", [](Tags&, Input&, Faces&, Req& r) { r.set("rear_bokeh_3_7x", "true"); },
         "rotation 180, angle 90, " + face + camera + focus + " valid 0, words 13 14 6.5, flag 1, blur 100"},
        {"6x fall-back over rear 3.7x and 3x: block 262", [](Tags&, Input&, Faces&, Req& r) {
             // Three keys at once, each with a block of its own. The words 15 16 7.5 show that the
             // 6x fall-back comes before the other two.
             r.set("rear_bokeh_3_7x", "true");
             r.set("portrait_6x_fallback", "true");
             r.set("portrait_3x_fallback", "true");
         },
         "rotation 180, angle 90, " + face + camera + focus + " valid 1, words 15 16 7.5, flag 1, blur 100"},
        {"3x fall-back over the front camera: block 294", [](Tags&, Input&, Faces&, Req& r) {
             // The fall-back changes the block only; the focus stays on the face because the
             // camera is still the front one.
             r.get()->cameraId = 1;
             r.set("portrait_3x_fallback", "true");
         },
         "rotation 180, angle 90, " + face + camera + " | focus (40, 20, 20, 20) valid 0, words 17 18 8.5, flag 0, blur 100"},
        // The AF region's fall-backs when "com.tavro.af.focus.roi" is absent, and a tag of five values.
        {"no AF tag: the MediaTek region's values 2 to 5, leading word 0", [](Tags& t, Input&, Faces&, Req&) {
             // The list holds only the AF region's tag at this point, so this drops that tag and
             // nothing else. The two leading nines must be skipped: the four values after them are
             // the default region, and so the focus is the usual one, but the source becomes 0.
             t.clear();
             t.push_back(bokehtest::intsTag("com.mediatek.3afeature.afroi", {9, 9, 10, 5, 30, 20}));
         },
         "rotation 180, angle 90, " + face + " source 0, distance 600, exposure 0.02, gain 300, af 4" + focus + block0 +
             ", blur 100"},
        {"no AF tag, capture mode 3: 200 x 200 about the picture's centre", [](Tags& t, Input&, Faces&, Req& r) {
             t.clear();
             // The picture's centre is (200, 150), so the box starts at (100, 50) and is 200 x
             // 200. The field of view's ratio of 2 then gives (200, 100, 400, 400). The picture
             // size places the box but does not set the ratio.
             t.push_back(bokehtest::intsTag("com.tavro.bokeh.picture.size", {400, 300}));
             r.get()->capMode = static_cast<android::DIZCapMode>(3);
         },
         "rotation 180, angle 90, " + face + " source 0, distance 600, exposure 0.02, gain 300, af 4" +
             " | focus (200, 100, 400, 400)" + block0 + ", blur 100"},
        {"no AF tag at all: no region", [](Tags& t, Input&, Faces&, Req&) { t.clear(); },
         "rotation 180, angle 90, " + face + " source 0, distance 600, exposure 0.02, gain 300, af 4 | focus (0, 0, 0, 0)" +
             block0 + ", blur 100",
         {"get meta data [com.tavro.af.focus.roi] fail"}},
        {"an AF tag of five values: no region", [](Tags& t, Input&, Faces&, Req&) {
             t.clear();
             // A tag that is present with the wrong count ends the search: the MediaTek region
             // beside it is usable and would give the usual focus, yet none is expected.
             t.push_back(bokehtest::focusTag({1, 10, 5, 30, 20}));
             t.push_back(bokehtest::intsTag("com.mediatek.3afeature.afroi", {9, 9, 10, 5, 30, 20}));
         },
         "rotation 180, angle 90, " + face + " source 0, distance 600, exposure 0.02, gain 300, af 4 | focus (0, 0, 0, 0)" +
             block0 + ", blur 100"},
        {"front camera without faces: source 0, no focus", [](Tags&, Input&, Faces& f, Req& r) {
             // The front camera takes its focus from the first face. Without one it does not go
             // back to the AF region, whose tag is still in the request.
             r.get()->cameraId = 1;
             f.faceNum = 0;
         },
         "rotation 180, angle 0, faces 0 (0, 0, 0, 0) source 0, distance 600, exposure 0.02, gain 300, af 4 | focus (0, 0, 0, 0)"
         " valid 0, words 5 6 3.5, flag 1, blur 100"},
        {"sensor name: its own tuning is looked up", [](Tags& t, Input&, Faces&, Req&) {
             // Exactly six bytes, without a closing zero, so the reader must go by the tag's
             // length. The name then appears in the log of the sensor's own switches.
             t.push_back(bokehtest::bytesTag("com.tavro.SensorName", "imx766", 6));
         },
         "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 100",
         {"SensorName sensorName imx766", "sensor imx766 : ispGainEnable not config !!!"}},
        // A JSON table past 326 words is refused: the built-in blocks (words 1, 3, 4, 5, 20 alike,
        // the logged words 16 to 19 by block) and slope 100, intercept 0.
        {"built-in table: block 0", builtIn([](Req&) {}, 0.5f),
         "rotation 180, angle 90, " + face + camera + focus + builtInWords + ", blur 50", {"rtb json para get failed !!!"},
         false, 0, rtbWords + "4000, 3000, 2816, 2112, 0,"},
        {"built-in table: front block 21", builtIn([](Req& r) { r.get()->cameraId = 1; }),
         "rotation 180, angle 90, " + face + camera + " | focus (40, 20, 20, 20)" + builtInWords + ", blur 100", {}, false,
         0, rtbWords + "3280, 2464, 2304, 1728, 0,"},
        {"built-in table: 0x8010 block 42", builtIn([](Req& r) { r.set("operation_mode", "32784"); }),
         "rotation 180, angle 90, " + face + camera + focus + builtInWords + ", blur 100", {}, false, 0, wideWords},
        {"built-in table: 0x8030 block 102", builtIn([](Req& r) { r.set("operation_mode", "32816"); }),
         "rotation 180, angle 90, " + face + camera + " | focus (10, 5, 20, 15)" + builtInWords + ", blur 100", {}, false,
         0, wideWords},
        {"built-in table: rear 1.5x block 198", builtIn([](Req& r) { r.set("rear_bokeh_1_5x", "true"); }),
         "rotation 180, angle 90, " + face + camera + focus + builtInWords + ", blur 100", {}, false, 0, wideWords},
        {"built-in table: rear 3.7x block 230", builtIn([](Req& r) { r.set("rear_bokeh_3_7x", "true"); }),
         "rotation 180, angle 90, " + face + camera + focus + builtInWords + ", blur 100", {}, false, 0, wideWords},
        {"built-in table: 6x fall-back block 262", builtIn([](Req& r) { r.set("portrait_6x_fallback", "true"); }),
         "rotation 180, angle 90, " + face + camera + focus + builtInWords + ", blur 100", {}, false, 0, wideWords},
        {"built-in table: 3x fall-back block 294", builtIn([](Req& r) { r.set("portrait_3x_fallback", "true"); }),
         "rotation 180, angle 90, " + face + camera + focus + builtInWords + ", blur 100", {}, false, 0,
         rtbWords + "4000, 3000, 2816, 2112, 0,"},
        // The application's level at both ends of 0 to 99 (slope 100, intercept 0); past them the table.
        {"level 1.0: v 99, blur 100", [&](Tags& t, Input& i, Faces& f, Req& r) {
             // (100 x 100 - 1) / 100 is 99, the highest value still accepted, and plus 1 it is
             // 100. The blur table is loaded so that a level wrongly refused would show as 33.
             level(1.0f)(t, i, f, r);
             blurTable();
         },
         "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 100"},
        {"level 0.01: v 0, blur 1", [&](Tags& t, Input& i, Faces& f, Req& r) {
             // (1 x 100 - 1) / 100 is 0 in whole numbers, the lowest value accepted, and plus 1 it
             // is 1. A check that took 0 for no level would give the table's 33.
             level(0.01f)(t, i, f, r);
             blurTable();
         },
         "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 1"},
        // A debug blur level stands in for the table's.
        {"debug blur level 42", [&](Tags&, Input&, Faces&, Req&) {
             blurTable();
             // The flag goes with the property; the loop puts both back after every case. The
             // table's own answer would be 33.
             g_PropEnableFlag = true;
             dizandroid::setProperty("cam.diz.bokeh.blur_preview", "42");
         },
         "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 42", {"blurIntensity: 42"}},
        // A JSON table of four values: row 0, step 0 (face width 20 >= 10) gives its last value.
        {"a four-value blur table", [](Tags&, Input&, Faces&, Req&) {
             DIZJsonParser::setJsonInts("diz.params.rtb.blus.param", {0, 10, 0, 77});
         },
         "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 77"},
        // Thirteen rows, none of the face scene: row 0 all the same (face width 20 >= 10).
        {"a full blur table without a face row", [](Tags&, Input&, Faces&, Req&) {
             // Thirteen rows of 1 + 9 x 3 = 28 words, 364 in all, each for scene 1. The lookup
             // with a face asks for scene 0 and finds no row; only row 0 holds 33, so the result
             // shows which row stood in.
             std::vector<int32_t> t;
             for (int row = 0; row < 13; ++row) {
                 t.push_back(1);
                 for (int i = 0; i < 9; ++i) t.insert(t.end(), {10, 0, row == 0 ? 33 : 44});
             }
             DIZJsonParser::setJsonInts("diz.params.rtb.blus.param", t);
         },
         "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 33"},
        // The blur table of 0x8030, rear 1.5x and rear 3.7x under keys of their own.
        {"0x8030 reads the izoom blur table", [](Tags&, Input&, Faces&, Req& r) {
             // The plain key is given as well, with another value: 77 in the result would mean
             // that the special key was passed over. The two cases after this one work the same
             // way.
             DIZJsonParser::setJsonInts("diz.params.rtb.blus.param", {0, 10, 0, 77});
             DIZJsonParser::setJsonInts("diz.params.rtb.blus.param.izoom", {0, 10, 0, 66});
             r.set("operation_mode", "32816");
         },
         "rotation 180, angle 90, " + face + camera + " | focus (10, 5, 20, 15) valid 1, words 9 2 4.5, flag 1, blur 66"},
        {"rear 1.5x reads the 35mm blur table", [](Tags&, Input&, Faces&, Req& r) {
             DIZJsonParser::setJsonInts("diz.params.rtb.blus.param", {0, 10, 0, 77});
             DIZJsonParser::setJsonInts("diz.params.rtb.blus.param.35mm", {0, 10, 0, 65});
             r.set("rear_bokeh_1_5x", "true");
         },
         "rotation 180, angle 90, " + face + camera + focus + " valid 1, words 11 12 5.5, flag 0, blur 65"},
        {"rear 3.7x reads the 85mm blur table", [](Tags&, Input&, Faces&, Req& r) {
             DIZJsonParser::setJsonInts("diz.params.rtb.blus.param", {0, 10, 0, 77});
             DIZJsonParser::setJsonInts("diz.params.rtb.blus.param.85mm", {0, 10, 0, 64});
             r.set("rear_bokeh_3_7x", "true");
         },
         "rotation 180, angle 90, " + face + camera + focus + " valid 0, words 13 14 6.5, flag 1, blur 64"},
        // 0x8030 on a sensor that bins its 2x keeps the AF size.
        {"0x8030 with 2x binning: AF size kept", [](Tags&, Input&, Faces&, Req& r) {
             // The counterpart of the earlier 0x8030 case: there the AF size 50 x 30 is doubled,
             // the ratio falls to 1 and the focus is (10, 5, 20, 15). With this key the ratio
             // stays 2.
             DIZJsonParser::setJsonInts("com.tavro.diz.support.bokeh2x.binning", {1});
             r.set("operation_mode", "32816");
         },
         "rotation 180, angle 90, " + face + camera + focus + " valid 1, words 9 2 4.5, flag 1, blur 100"},
        // The AF rectangle: doubled by the zoom flag from zoom 2.0; a field of view of zero height is
        // still the field of view (ratio 0), only 0 x 0 falls back to the picture size.
        {"zoom flag at zoom 2.0: AF size doubled", [](Tags&, Input&, Faces&, Req& r) {
             // The flag alone is not enough, the zoom must reach 2.0 too. Here it is exactly 2.0,
             // so the bound counts, and the next case leaves the ratio out.
             DIZJsonParser::setJsonInts("com.tavro.diz.params.bokeh.izoom", {1});
             r.set("zoom_ratio", "2.0");
         },
         "rotation 180, angle 90, " + face + camera + " | focus (10, 5, 20, 15)" + block0 + ", blur 100",
         {"IZoom case, modify afWidth and afHeight"}},
        {"zoom flag without a zoom ratio (1.0): AF size kept", [](Tags&, Input&, Faces&, Req&) {
             DIZJsonParser::setJsonInts("com.tavro.diz.params.bokeh.izoom", {1});
         },
         "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 100"},
        {"field of view 50 x 0", [](Tags&, Input& i, Faces&, Req&) { i.cameraMetadata[0].fovRectIFE.height = 0; },
         "rotation 180, angle 90, " + face + camera + " | focus (20, 0, 40, 0)" + block0 + ", blur 100"},
        // Without "operation_mode" (0x8011) the 1x picture size: the capture mode 3 AF box of 800 x 600,
        // scaled as in the 1.5x row below.
        {"1x picture size by the default mode", [](Tags& t, Input&, Faces&, Req& r) {
             t.clear();
             // The two sizes give different boxes. For 800 x 600 the centre is (400, 300), the box
             // starts at (300, 200) and doubled it is (600, 400, 400, 400); the 2x size would have
             // given (200, 100, 400, 400).
             t.push_back(bokehtest::intsTag("com.tavro.bokeh.picture.size.1x", {800, 600}));
             t.push_back(bokehtest::intsTag("com.tavro.bokeh.picture.size.2x", {400, 300}));
             r.get()->capMode = static_cast<android::DIZCapMode>(3);
         },
         "rotation 180, angle 90, " + face + " source 0, distance 600, exposure 0.02, gain 300, af 4" +
             " | focus (600, 400, 400, 400)" + block0 + ", blur 100"},
        // Rear 1.5x reads its own picture size over the mode's (the capture mode 3 AF box).
        {"rear 1.5x picture size", [](Tags& t, Input&, Faces&, Req& r) {
             t.clear();
             t.push_back(bokehtest::intsTag("com.tavro.bokeh.picture.size.1x", {800, 600}));
             // The 1x size beside it would give the focus (600, 400, 400, 400), so (200, 100, 400,
             // 400) shows that the key's own size was read.
             t.push_back(bokehtest::intsTag("com.tavro.bokeh.picture.size.1.5x", {400, 300}));
             r.get()->capMode = static_cast<android::DIZCapMode>(3);
             r.set("rear_bokeh_1_5x", "true");
         },
         "rotation 180, angle 90, " + face + " source 0, distance 600, exposure 0.02, gain 300, af 4" +
             " | focus (200, 100, 400, 400) valid 1, words 11 12 5.5, flag 0, blur 100"},
        // 0x8030 and rear 3.7x read their own picture sizes (the capture mode 3 AF box; 0x8030
        // doubles the AF size: ratio 1).
        {"0x8030 picture size", [](Tags& t, Input&, Faces&, Req& r) {
             t.clear();
             t.push_back(bokehtest::intsTag("com.tavro.bokeh.picture.size.1x", {800, 600}));
             // The same 400 x 300 picture as before, but 0x8030 doubles the AF size and the ratio
             // is 1, so the box (100, 50, 200, 200) stays unscaled.
             t.push_back(bokehtest::intsTag("com.tavro.bokeh.picture.size.2xizoom", {400, 300}));
             r.get()->capMode = static_cast<android::DIZCapMode>(3);
             r.set("operation_mode", "32816");
         },
         "rotation 180, angle 90, " + face + " source 0, distance 600, exposure 0.02, gain 300, af 4" +
             " | focus (100, 50, 200, 200) valid 1, words 9 2 4.5, flag 1, blur 100"},
        {"rear 3.7x picture size", [](Tags& t, Input&, Faces&, Req& r) {
             t.clear();
             t.push_back(bokehtest::intsTag("com.tavro.bokeh.picture.size.1x", {800, 600}));
             t.push_back(bokehtest::intsTag("com.tavro.bokeh.picture.size.3.7x", {400, 300}));
             r.get()->capMode = static_cast<android::DIZCapMode>(3);
             r.set("rear_bokeh_3_7x", "true");
         },
         "rotation 180, angle 90, " + face + " source 0, distance 600, exposure 0.02, gain 300, af 4" +
             " | focus (200, 100, 400, 400) valid 0, words 13 14 6.5, flag 1, blur 100"},
        // The ISP gain by the sensor's switch: the post-raw boost / 100, else 1.0.
        {"ISP gain from the boost tag", [](Tags& t, Input&, Faces&, Req&) {
             DIZJsonParser::setJsonInts("RTB_ISP_GAIN_ENABLE", {1});
             const int32_t boost = 250;
             // The length 4 is given because the value's bytes include zeros, at which a string
             // built from the pointer alone would end. The boost 250 is a gain of 2.5, and 300 x
             // 2.5 is the expected 750.
             t.push_back({"", ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, TYPE_INT32, std::string(reinterpret_cast<const char*>(&boost), 4)});
         },
         "rotation 180, angle 90, " + face + " source 1, distance 600, exposure 0.02, gain 750, af 4" + focus + block0 +
             ", blur 100",
         {"ISPgain is 2.500000"}},
        {"ISP gain switched on without the tag", [](Tags&, Input&, Faces&, Req&) {
             // With the switch on but no boost tag the gain factor is 1.0: the gain stays 300 and
             // only the log line tells the two apart.
             DIZJsonParser::setJsonInts("RTB_ISP_GAIN_ENABLE", {1});
         },
         "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 100", {"getMetadata ISP digital gain is null"}},
        {"sensor name past 31 characters", [](Tags& t, Input&, Faces&, Req&) {
             // 36 characters are given and the logged name ends after 31 of them, at "01234".
             t.push_back(bokehtest::bytesTag("com.tavro.SensorName", "abcdefghijklmnopqrstuvwxyz0123456789", 36));
         },
         "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 100",
         {"SensorName sensorName abcdefghijklmnopqrstuvwxyz01234"}},
        // The camera blocks are still read from a short value.
        {"platform input metadata of the wrong size", nullptr,
         "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 100",
         {"get meta data [InputMetadataBokeh] entryCount:0 fail",
          "get meta data com.qti.chi.multicamerainputmetadata.InputMetadat fail"},
         true},
        // The size in bytes decides, whatever the tag's value type.
        {"input metadata of int32 values", nullptr, "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 100",
         {}, false, 0, "", true},
        // A byte too long is not the record, yet its camera blocks are read.
        {"input metadata a byte too long", nullptr,
         "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 100",
         {"get meta data com.qti.chi.multicamerainputmetadata.InputMetadat fail"}, false, 0, "", false, 111193},
        // Cut to the head and the two camera blocks: still read.
        {"input metadata of the two camera blocks only", nullptr,
         "rotation 180, angle 90, " + face + camera + focus + block0 + ", blur 100",
         {"get meta data com.qti.chi.multicamerainputmetadata.InputMetadat fail"}, false, 0, "", false,
         16 + 2 * sizeof(android::CameraMetadataDIZ)},
        // A face record a byte short is cleared: no faces, scene 1 of the built-in table.
        {"face record of the wrong size", nullptr,
         "rotation 180, angle 0, faces 0 (0, 0, 0, 0)" + camera + focus + block0 + ", blur 100",
         {"get meta data [com.tavro.PlatformFaceROIInfoDIZ] entryCount:12071 fail"}, false, 1},
        {"face record a byte too long", nullptr,
         "rotation 180, angle 0, faces 0 (0, 0, 0, 0)" + camera + focus + block0 + ", blur 100",
         {"get meta data [com.tavro.PlatformFaceROIInfoDIZ] entryCount:12073 fail"}, false, 0, "", false, 0, 1},
    };
    const int32_t keptVersion = g_rtbVersion.load();
    // Version 0 is the road that renders without a further library, so every case reaches the
    // records. It is set once, since no case changes it.
    g_rtbVersion.store(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the keys the previous case stored; they would otherwise outrank the built-in
        // tables in this one.
        DIZJsonParser::clearJsonValues();
        android::APSRTBNode* node = make();
        RtbFrame frame(0);
        ASSERT_EQ(node->doInit(&frame.data), 0);
        // Stored after doInit, and yet the cases expect its words: the reference frame takes the
        // table's values when it is processed. A case's prepare can therefore still replace it.
        DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", rtbTable());
        // The records are looked up by name and the first one found is used, so those of the
        // initialisation have to be gone.
        standin_journal_clear(kRtbLib);
        auto input = std::make_unique<android::InputMetadataBokehDIZ>();
        std::memset(static_cast<void*>(input.get()), 0, sizeof(*input));
        android::CameraMetadataDIZ& m = input->cameraMetadata[0];
        m.isValid = 1;
        m.fovRectIFE = {0, 0, 50, 30};
        m.focusDistCm = 600.7f;
        // In nanoseconds: 20000000 is the 0.02 seconds of the expected text.
        m.exposureTime = 20000000;
        m.isoSensitivity = 300;
        m.afState = 4;
        input->cameraMetadata[1].isValid = 1;
        // The second block is valid as well but differs in its distance, so an 80 in the result
        // would show that the wrong block was read.
        input->cameraMetadata[1].focusDistCm = 80.0f;
        auto faces = std::make_unique<PlatformFaceROIInfo>();
        std::memset(static_cast<void*>(faces.get()), 0, sizeof(*faces));
        faces->faceNum = 1;
        // The detection frame has the shape of the 100 x 60 picture, so both ratios are 2 and
        // there is no shift. The cases that change one side get unequal ratios: at 50 x 20 they
        // are 2 and 3, and the left edge becomes 20 x 3 - (150 - 100) / 2 = 35.
        faces->fdDimensionW = 50;
        faces->fdDimensionH = 30;
        faces->faces[0] = {20, 10, 10, 10, {}};
        faces->roll[0] = 45.5f;
        std::vector<bokehtest::Tag> tags = {bokehtest::focusTag({1, 10, 5, 30, 20, 1})};
        // The request is built after the case's changes; a first request only carries them.
        {
            // The real request takes its tags when it is made, but prepare may still add to them.
            // So prepare works on this empty request, and what it sets there is copied over
            // afterwards.
            bokehtest::MetaRequest scratch({});
            if (c.prepare) c.prepare(tags, *input, *faces, scratch);
            // Made after prepare so that its changes to the record are in the bytes. The next two
            // statements alter this last tag and must come before the face record is added.
            tags.push_back(c.qtiInput ? bokehtest::bytesTag("com.qti.chi.multicamerainputmetadata.InputMetadat",
                                                            input.get(), sizeof(*input) - 2)
                                      : bokehtest::inputTag(*input));
            // The bytes stay the same and only the declared type changes, so the case tests that
            // the size is judged in bytes and not by the number of values.
            if (c.int32Input) tags.back().type = TYPE_INT32;
            if (c.inputBytes != 0) tags.back().bytes.resize(c.inputBytes, '\0');
            tags.push_back(
                bokehtest::bytesTag("com.tavro.PlatformFaceROIInfoDIZ", faces.get(), sizeof(*faces) - c.faceShort));
            tags.back().bytes.append(c.faceExtra, '\0');
            bokehtest::MetaRequest req(tags);
            AlgoProcessData* r = req.get();
            r->cameraId = scratch.get()->cameraId;
            r->capMode = scratch.get()->capMode;
            // Only these keys, the camera and the capture mode are carried over. A case that sets
            // another key in prepare needs it added here, otherwise its setting is lost without an
            // error.
            for (const char* key :
                 {"operation_mode", "rear_bokeh_1_5x", "rear_bokeh_3_7x", "portrait_6x_fallback", "portrait_3x_fallback",
                  "zoom_ratio"}) {
                const std::string v = scratch.get()->pParamsHolder->getValue(key);
                // A key the case did not set reads as empty and is not passed on, so that it stays
                // absent and does not become an empty value.
                if (!v.empty()) req.set(key, v);
            }
            void* buffer = nullptr;
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(100, 60, 17, &buffer, 0x20003, "test", 1), 0);
            r->dizInputBuff[0].imageBuffer = buffer;
            req.set("quick_jpeg_version", "2");
            messages();
            EXPECT_EQ(android::bokehRefProcess(r), 0);
            const std::vector<std::string> lines = messages();
            for (const std::string& l : c.lines) EXPECT_TRUE(has(lines, l)) << l;
            // Without the key the library is handed -1 as the timestamp. The count of one also
            // shows that the frame was rendered exactly once.
            EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "quick timestamp -1"), 1u) << "no \"ref_frame_timestamp\"";
            if (!c.rtbWords.empty()) {
                size_t n = 0;
                for (const std::string& l : lines) n += l.rfind(c.rtbWords, 0) == 0;
                EXPECT_EQ(n, 1u) << c.rtbWords;
            }
        }
        // Turns a journal line back into the bytes the library received: the last word of the line
        // is the record in hexadecimal, two digits a byte. Without such a line the result is
        // empty, and the size checks below stop the test before anything is copied out of it.
        auto record = [](const std::string& name) {
            std::string bytes;
            const auto lines = journalWith("record " + name + " ");
            if (lines.empty()) return bytes;
            const std::string hex = lines.front().substr(lines.front().rfind(' ') + 1);
            for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoul(hex.substr(i, 2), nullptr, 16));
            return bytes;
        };
        const std::string img = record("master"), ref = record("quick_refocus");
        ASSERT_GE(img.size(), sizeof(android::rtb::image_data_t));
        // The offsets used below belong to this size: the rectangle in the first 16 bytes, the
        // valid byte at 16, the blur level at 24, the flag byte at 36 and the words at 20, 40 and
        // 48. If the record's layout changes, they must change with it.
        ASSERT_EQ(ref.size(), 52u);
        android::rtb::image_data_t im;
        std::memcpy(&im, img.data(), sizeof(im));
        int32_t rect[4], word20, blur, word48;
        float word40;
        // Copied rather than read through a cast pointer, since the string's bytes have no
        // promised alignment for these types.
        std::memcpy(rect, ref.data(), 16);
        std::memcpy(&word20, ref.data() + 20, 4);
        std::memcpy(&blur, ref.data() + 24, 4);
        std::memcpy(&word40, ref.data() + 40, 4);
        std::memcpy(&word48, ref.data() + 48, 4);
        char text[400];
        std::snprintf(text, sizeof(text),
                      "rotation %d, angle %d, faces %d (%d, %d, %d, %d) source %d, distance %d, exposure %g, gain %g, af %u | "
                      "focus (%d, %d, %d, %d) valid %d, words %d %d %g, flag %d, blur %d",
                      im.rotation, im.faceAngles[0], im.face_num, im.faceROI[0][0], im.faceROI[0][1], im.faceROI[0][2],
                      im.faceROI[0][3], im.focusType, im.object_distance, double(im.fexp_time), double(im.freal_gain), im.af_state,
                      rect[0], rect[1], rect[2], rect[3], int(uint8_t(ref[16])), word20, word48, double(word40),
                      int(uint8_t(ref[36])), blur);
        // One comparison of the whole text: a failure prints both lines and shows at once which
        // values differ.
        EXPECT_EQ(std::string(text), c.expected);
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        release();
    }
    g_rtbVersion.store(keptVersion);
}

// Renders one frame with both debug switches on and checks the two images and the parameter text
// on disk, then the log lines that name them. The frame comes from referenceTags(), so the
// expected numbers are those of a 64 x 48 picture.
TEST_F(RtbReference, DebugDumpsOfTheReferenceFrame) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("cam.diz.ref.bokeh.dump", "1");
    dizandroid::setProperty("persist.camera.diz.ref.rtb.dumptextenable", "1");
    dizfs::mkdir("/data/vendor/camera_dump/bokehdump/", 0777);
    const int32_t keptVersion = g_rtbVersion.load();
    g_rtbVersion.store(0);
    android::APSRTBNode* node = make();
    RtbFrame frame(0);
    ASSERT_EQ(node->doInit(&frame.data), 0);
    // Declared outside the scope because the file names in the log are checked after the request
    // is gone.
    std::vector<std::string> lines;
    {
        bokehtest::MetaRequest req(referenceTags());
        AlgoProcessData* r = req.get();
        void* buffer = nullptr;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, 17, &buffer, 0x20003, "test", 1), 0);
        r->dizInputBuff[0].imageBuffer = buffer;
        r->frameIndex = 9;
        req.set("quick_jpeg_version", "2");
        // The slash must not take the file out of the folder: it becomes an underscore, and the
        // names begin with ".._T_".
        req.set("picture_title", "../T");  // stays one file name in the dump folder
        // Larger than a 32-bit number can hold, so a timestamp cut on its way to the log would not
        // match.
        req.set("ref_frame_timestamp", "123456789012");
        // The luma and chroma addresses of a buffer as its dump line gives them.
        auto planeText = [](void* b) {
            DizBufferPlanes p;
            // Locked with the usage 51 that the frame's own work uses, and unlocked at once, since
            // only the addresses are wanted. If the lock fails, the text "unlocked" is in no log
            // line and the check that uses it fails.
            if (camDizBufferLockPlanes(b, &p, 51, -1) != 0) return std::string("unlocked");
            camDizBufferUnlock(b, nullptr);
            return "pY: " + pointerText(p.planes[0].data) + ", pV: " + pointerText(p.planes[1].data);
        };
        // Taken before the call, because the input buffer is given back once the rendered one has
        // replaced it in the slot. The output's text can only be made afterwards, when slot 0
        // holds the new buffer.
        const std::string master = "master " + planeText(buffer);
        messages();
        EXPECT_EQ(android::bokehRefProcess(r), 0);
        lines = messages();
        EXPECT_TRUE(has(lines, "frame number: 9, master format: 17, width: 64, height: 48, output format: 17, "
                               "stride: 64, scanline: 48, timestamp: 123456789012"));
        EXPECT_TRUE(has(lines, master)) << master;
        const std::string output = "output " + planeText(r->dizInputBuff[0].imageBuffer);
        EXPECT_TRUE(has(lines, output)) << output;
    }
    const std::string folder = rtbDumpFolder() + "bokehdump/";
    const std::string prefix = folder + ".._T_";
    // A full plane of luma and half as much chroma: 64 x 48 x 3 / 2 = 4608 bytes. A file that was
    // not written reads as empty here and fails the check.
    EXPECT_EQ(fileText(prefix + "64x48_idx_9_Ref_RTB_master.yuv").size(), 64u * 48 * 3 / 2);
    EXPECT_EQ(fileText(prefix + "64x48_idx_9_Ref_RTB_output.yuv").size(), 64u * 48 * 3 / 2);
    const std::string text = fileText(prefix + "Ref_Bokeh_PreviewParams_frameID9.txt");
    // The focus rectangle of the reference tags, and its centre in whole numbers: 5 + 15 / 2 is 12
    // and 10 + 20 / 2 is 20.
    EXPECT_NE(text.find("  image_metadata_t:ptFocus:[12,20], rtFocus[5,10,15,20]\n"), std::string::npos) << text;
    // Searching backwards from position 0 finds the text only at the very start, so this checks
    // how the file begins.
    EXPECT_EQ(text.rfind("PARAMS: start\nmetaData==>\n--master info:\n  image_metadata_t size(64x48)\n", 0), 0u) << text;
    EXPECT_NE(text.find("  face: face_num=1\n    face[0] coordinate(4,3,2,2),angles(180)\n--focus info\n"),
              std::string::npos)
        << text;
    // Each file is named in the log as the host's path; the text with its length.
    const std::string named = android::DIZDump::getDumpPath() + "bokehdump/.._T_";
    for (const std::string& line :
         {"dump file name: " + named + "64x48_idx_9_Ref_RTB_master.yuv", "dump file name: " + named + "64x48_idx_9_Ref_RTB_output.yuv",
          "dump APSRTBNode output:" + named + "Ref_Bokeh_PreviewParams_frameID9.txt",
          "dumped file: " + named + "Ref_Bokeh_PreviewParams_frameID9.txt size: " + std::to_string(text.size())})
        EXPECT_TRUE(has(lines, line)) << line;
    // The files lie outside the test's own objects, so they are removed by name; left over, they
    // could satisfy the checks of a later run that wrote nothing.
    for (const char* name : {"64x48_idx_9_Ref_RTB_master.yuv", "64x48_idx_9_Ref_RTB_output.yuv",
                             "Ref_Bokeh_PreviewParams_frameID9.txt"})
        ::remove((prefix + name).c_str());
    release();
    g_rtbVersion.store(keptVersion);
    // The dump switches are global like the version and would make the frames of later tests write
    // files too.
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
}

}  // namespace
