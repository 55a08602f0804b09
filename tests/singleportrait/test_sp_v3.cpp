// Per-stage single portrait: the steps 17 to 27 as the host's units run them through the glue,
// on the stand-in library; cancel, bypass, the EV- and spotlight variants, blur editing and the
// depth hand-off, the regression-test switch.
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <json.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <tuple>

#include "DIZFileSystem.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZMetadata.h"
#include "DIZRefFrameSelector.h"
#include "ImageRecordCheck.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "PointerText.h"
#include "PortraitFixture.h"
#include "TraceCounters.h"
#include "glue/DIZGlueCommon.h"
#include "glue/DIZGlueEntries.h"
#include "VimoAlgoTestManager.h"
#include "singleportrait/VimoSinglePortraitInterface.h"
#include "singleportrait/v3/SinglePortraitV3Internal.h"
#include "singleportrait/v3/VimoSinglePortrait_V3.h"
#include <system/camera_metadata.h>

namespace {

using namespace android;
using sptest::capture;
using sptest::Scene;

// Gives each test its own device root, with no JSON values and an empty library journal. The
// teardown requires that no context is left and that the number of outstanding allocations is back
// where it was, so a test must end each registration it makes, also where a step is meant to fail.
class SinglePortraitV3 : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(root_.root());
        DIZJsonParser::clearJsonValues();
        standin_journal_clear(sptest::kLib);
        // Read last in the set-up, so what the fixture itself allocated before is not charged to
        // the test.
        before_ = DIZMemTrace::outstanding();
    }
    void TearDown() override {
        DIZJsonParser::clearJsonValues();
        // The flag is global to the process. A test that turned it on, or that stopped early at an
        // ASSERT, would otherwise leave it on for the next one.
        g_PropEnableFlag = false;
        property_set("sys.algotest", "");
        property_set("persist.vendor.camera.singleportrait.bypass", "");
        property_set("persist.vendor.camera.rxjs.bypass", "");
        EXPECT_EQ(singlePortraitContextV3(), nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before_.count) << DIZMemTrace::report();
    }
    // Taking lines empties the capture, so they are gathered in lines_ and searched there; several
    // texts can then be asked for one after another, in whatever order they were written. As
    // lines_ is not emptied within a test, a match may also stem from an earlier capture of the
    // same test.
    bool logged(LogCapture& log, const std::string& text) {
        for (LogLine& l : log.take()) lines_.push_back(std::move(l));
        for (const LogLine& l : lines_)
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    // One step through the glue's unit bodies, as the host runs it on this thread.
    static int step(hdrtest::Capture& c, int type) {
        // The step travels as a request parameter in decimal text, as the units expect it, so the
        // same request object serves all steps.
        c.param(glue::processTypeKey(), std::to_string(type));
        // Steps 17 to 21 belong to the initialisation unit and all other numbers go to the
        // processing unit: step(c, 21) is the last initialisation, step(c, 22) the first
        // processing step.
        if (type >= 17 && type <= 21) return singlePortraitInitItf(&c.pd());
        return singlePortraitProcessItf(&c.pd());
    }
    // Steps 17 to 21, 22 to 27; the results of 22 to 27.
    static std::vector<int> capture27(hdrtest::Capture& c, const std::function<void(int)>& before = nullptr) {
        // A failed initialisation is reported here with its step number; the six later results are
        // left to the caller. Index 0 is step 22, so index 1 is the segmentation (23) and the last
        // one the refinement (27).
        for (int t = 17; t <= 21; ++t) EXPECT_EQ(step(c, t), 0) << t;
        std::vector<int> results;
        for (int t = 22; t <= 27; ++t) {
            // Runs ahead of each of the steps 22 to 27, which lets a test cancel, switch dumps on
            // or make allocations fail at exactly one step.
            if (before) before(t);
            results.push_back(step(c, t));
        }
        return results;
    }
    // Ends the registration that step 17 made. The teardown's check for a missing context depends
    // on it.
    static void uninit(hdrtest::Capture& c) { EXPECT_EQ(singlePortraitUninitItf(&c.pd()), 0); }

    StandinRoot root_;
    LogMasksOn masks_;
    std::vector<LogLine> lines_;
    DIZMemTrace::Usage before_;
};

// A frame selector that answers -1 leaves the request's base-frame index as the base frame (not
// the frame whose metadata describes the request), written back as "ref_frame_index".
TEST_F(SinglePortraitV3, SelectorWithoutAnswerTakesTheBaseFrameIndex) {
    Scene s;
    s.frames = 4;
    auto c = capture(s);
    DIZRefFrameSelector selector(-1);
    // The selector is handed over as its address in decimal text, so the object has to stay alive
    // until step 22 has used it.
    c->param("reference_frame_selector_ptr", std::to_string(reinterpret_cast<intptr_t>(&selector)));
    c->pd().metaIndex = 0;
    // Differs from the metadata index 0, so the "2" read back below can only come from the
    // base-frame index.
    c->pd().baseFrameIndex = 2;
    for (int t = 17; t <= 21; ++t) EXPECT_EQ(step(*c, t), 0) << t;
    EXPECT_EQ(step(*c, 22), 0);
    EXPECT_EQ(c->pd().pParamsHolder->getValue("ref_frame_index"), "2");
    // The capture ends after step 22, so none of the later stages runs to let its copies go;
    // release-resource does it before the uninit.
    singlePortraitReleaseResource_V3(&c->pd());
    uninit(*c);
}

// Each library stage's scene dump holds its input list (the mask stage also its mask record); a
// failed call renames them with the stage's failure suffix.
TEST_F(SinglePortraitV3, StageSceneDumpsKeepTheirRecordsUnderTheFailure) {
    const std::string folder = "/data/vendor/camera_dump/spscene";
    StandinRoot::mkdirs(root_.root() + folder);
    SceneDump& dump = v3::sceneDump();
    // The dump object is shared beyond this test, so its level and path are saved here and put
    // back at the end. The path is copied into a string because resetDumpPath overwrites the
    // array.
    const int32_t level = dump.mDumpLevel;
    const std::string path = dump.mDumpPath;
    dump.mDumpLevel = 1;
    dump.resetDumpPath(folder.c_str());
    const struct {
        int type;
        std::vector<std::string> records;
        const char* suffix;
    } stages[] = {
        {24, {"dvAridoBlurmapProcess__pAlgoParam_listImage"}, "dvAridoBlurmapProcessFailed"},
        {25, {"dvAridoDofmaskProcess__pAlgoParam_listImage", "dvAridoDofmaskProcess__pAlgoParam_outDofImage"},
         "dvAridoDofmaskProcessFailed"},
        {26, {"dvAridoRenderProcess__pAlgoParam_listImage"}, "dvAridoRenderProcessFailed"},
        {27, {"dvAridoRefineProcess__pAlgoParam_listImage"}, "dvAridoRefineProcessFailed"},
    };
    // Each row starts from a new request and a new registration and runs every step before its own
    // with success, so only the stage under test fails. For the render row that means 17 to 25,
    // then 26 with the library refusing.
    for (const auto& stage : stages) {
        SCOPED_TRACE(stage.suffix);
        auto c = capture();
        for (int t = 17; t <= 21; ++t) EXPECT_EQ(step(*c, t), 0) << t;
        for (int t = 22; t < stage.type; ++t) EXPECT_EQ(step(*c, t), 0) << t;
        // The steps that succeeded may have left dumps of their own. They are dropped here and the
        // folder is emptied below, so that the files counted afterwards are those of the failing
        // stage.
        dump.eraseDump();
        auto names = [&]() {
            std::vector<std::string> out;
            // A folder that cannot be opened gives an empty list, which the count of records then
            // reports as a failure. Entries that begin with a dot are passed over, "." and ".."
            // among them.
            if (DIR* d = dizfs::opendir(folder.c_str())) {
                while (const dirent* e = readdir(d))
                    if (e->d_name[0] != '.') out.emplace_back(e->d_name);
                closedir(d);
            }
            return out;
        };
        for (const std::string& n : names()) dizfs::remove((folder + "/" + n).c_str());
        // Only the library's processing call is refused. The control is reset straight after the
        // step, so that the next row's initialisations and earlier stages succeed.
        root_.writeControl(sptest::kLib, R"({"status": {"processImage": -4}})");
        EXPECT_NE(step(*c, stage.type), 0);
        root_.writeControl(sptest::kLib, "{}");
        const std::vector<std::string> kept = names();
        EXPECT_EQ(kept.size(), stage.records.size()) << ::testing::PrintToString(kept);
        for (const std::string& record : stage.records) {
            // The front of a file name is not fixed, so only its end is compared. For step 24 it
            // is "__[dvAridoBlurmapProcess__pAlgoParam_listImage]__[dvAridoBlurmapProcessFailed]".
            const std::string tail = "__[" + record + "]__[" + stage.suffix + "]";
            EXPECT_EQ(std::count_if(kept.begin(), kept.end(),
                                    [&](const std::string& n) {
                                        // The size is tested first because the subtraction is
                                        // unsigned and would wrap round for a name shorter than
                                        // the tail. A name that consists of the tail alone does
                                        // not count either.
                                        return n.size() > tail.size() &&
                                               n.compare(n.size() - tail.size(), tail.size(), tail) == 0;
                                    }),
                      1)
                << record;
        }
        uninit(*c);
    }
    // Put back by hand, as the fixture does not reset the dump object. An ASSERT added above this
    // line would skip it and leave dumps on for later tests.
    dump.mDumpLevel = level;
    std::snprintf(dump.mDumpPath, sizeof(dump.mDumpPath), "%s", path.c_str());
}

// A stage initialisation the library refuses keeps its scene dump under the failure's name.
TEST_F(SinglePortraitV3, RefusedStageInitKeepsItsSceneDump) {
    const std::string folder = "/data/vendor/camera_dump/spscene";
    StandinRoot::mkdirs(root_.root() + folder);
    SceneDump& dump = v3::sceneDump();
    const int32_t level = dump.mDumpLevel;
    const std::string path = dump.mDumpPath;
    dump.mDumpLevel = 1;
    dump.resetDumpPath(folder.c_str());
    // The stages themselves: their init step answers 0 whatever they return.
    const struct {
        // "step" is the host's number for the initialisation, "type" the library's own number for
        // it, which the control file refuses. The third row, for example, is step 20 and library
        // type 3.
        int step, type;
        int (*stage)(AlgoProcessData*);
        const char* kept;
    } rows[] = {
        {18, 1, dvAridoCommonInit, "__[dvAridoCommonInit]__[dvAridoCommonInitFailed]"},
        {19, 2, dvAridoSegInit, "__[dvAridoSegInit]__[dvAridoSegInitFailed]"},
        {20, 3, dvAridoDepthInit, "__[dvAridoDepthInit]__[dvAridoDepthInitFailed]"},
        {21, 4, dvAridoMattingInit, "__[dvAridoMattingInitInit]__[dvAridoMattingInitInitFailed]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kept);
        auto c = capture();
        // Stops one short of the row's own step, so the stage has not been initialised yet when it
        // is called directly. A stage already done would answer without asking the library. For
        // the depth row, 17 to 19 run here.
        for (int t = 17; t < row.step; ++t) EXPECT_EQ(step(*c, t), 0) << t;
        std::vector<std::string> names;
        auto list = [&]() {
            names.clear();
            if (DIR* d = dizfs::opendir(folder.c_str())) {
                while (const dirent* e = readdir(d))
                    if (e->d_name[0] != '.') names.emplace_back(e->d_name);
                closedir(d);
            }
        };
        list();
        // Whatever the earlier initialisations left is removed, so the single name expected below
        // is that of the refused stage.
        for (const std::string& n : names) dizfs::remove((folder + "/" + n).c_str());
        root_.writeControl(sptest::kLib, "{\"fail_init_type\": " + std::to_string(row.type) + "}");
        EXPECT_NE(row.stage(&c->pd()), 0);
        root_.writeControl(sptest::kLib, "{}");
        list();
        ASSERT_EQ(names.size(), 1u) << ::testing::PrintToString(names);
        const std::string tail = row.kept;
        EXPECT_GT(names[0].size(), tail.size());
        // The check above does not end the test, so a name shorter than the tail can reach this
        // line. Taking the smaller size makes the start 0 then, and the whole name is compared
        // instead of the subtraction wrapping round.
        EXPECT_EQ(names[0].substr(names[0].size() - std::min(names[0].size(), tail.size())), tail);
        uninit(*c);
    }
    dump.mDumpLevel = level;
    std::snprintf(dump.mDumpPath, sizeof(dump.mDumpPath), "%s", path.c_str());
}

// Register's library load and the input step's preparation and set-up open their trace
// sections; the preparation and the EV- copy run in their timing scopes.
TEST_F(SinglePortraitV3, LoadAndInputStepsAreTraced) {
    auto c = capture();
    LogCapture log;
    std::string sections;
    {
        TraceCounters counters;
        // The trace switch is a global bit set. Its old value is kept and restored once steps 17
        // to 22 are through, so later steps and tests trace as before.
        const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        for (int t = 17; t <= 22; ++t) EXPECT_EQ(step(*c, t), 0) << t;
        g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
        sections = counters.sections();
    }
    // The comma is part of the searched text: it ends the section's name, so a longer name that
    // merely begins the same way is not taken for it.
    for (const char* name : {"singlePortraitLoadAndInitLib_V3,", "singlePortraitPreProcess_V3,",
                             "singlePortraitSetupParameters_V3,"})
        EXPECT_NE(sections.find(name), std::string::npos) << name << " in " << sections;
    EXPECT_TRUE(logged(log, "time: singlePortraitPreProcess_V3 "));
    EXPECT_TRUE(logged(log, "time: doCopyNagtiveEvFrame "));
    uninit(*c);
}

// With the dump switch the blur map and refine stages write frame 0 under their names: named by
// plane 0's row stride and scanline, stride x scanline x 3 / 2 bytes from plane 0's first byte.
TEST_F(SinglePortraitV3, BlurmapAndRefineDumpFrameZero) {
    StandinRoot::mkdirs(root_.root() + "/data/vendor/camera_dump/selfbokeh");
    auto c = capture();
    LogCapture log;
    // 80 x 56 x 3 / 2 = 6720 bytes: the padded rows and lines of the 64 x 48 frame, with the
    // half-height chroma plane behind the luma.
    constexpr size_t kDumpBytes = 80 * 56 * 3 / 2;
    // Frame 0's buffer from plane 0's first byte, before each step.
    std::vector<std::vector<uint8_t>> before;
    const auto snapshot = [&] {
        DizBufferPlanes v;
        EXPECT_EQ(camDizBufferLockPlanes(c->pd().dizInputBuff[0].imageBuffer, &v, 3, -1), 0);
        const auto* first = static_cast<const uint8_t*>(v.planes[0].data);
        // The bytes are copied while the buffer is locked, since the plane's address is only to be
        // used until the unlock below.
        before.emplace_back(first, first + kDumpBytes);
        camDizBufferUnlock(c->pd().dizInputBuff[0].imageBuffer);
    };
    // The switch is read at the stage initialisations: set once they ran.
    EXPECT_EQ(capture27(*c, [&](int t) {
                  if (t == 22) v3::setDumpEnable(1);
                  snapshot();
              }),
              std::vector<int>(6, 0));
    v3::setDumpEnable(0);
    std::vector<std::string> names;
    // "dump file name: " is 16 characters long, so what is left is the path alone.
    for (const std::string& m : bodiesAt(log.take(), "INFO", "dump file name: ")) names.push_back(m.substr(16));
    for (const char* tail : {"_80x56_BokehBlurmap_input.yuv", "_80x56_BokehRefine_input.yuv"}) {
        SCOPED_TRACE(tail);
        const std::string t = tail;
        // A name has to end in the stage's own tail and start in the dump folder with "IMG"; what
        // lies between is left open. The size test keeps the unsigned subtraction from wrapping
        // round.
        const auto named = [&](const std::string& n) {
            return n.size() > t.size() && n.compare(n.size() - t.size(), t.size(), t) == 0 &&
                   n.rfind("/data/vendor/camera_dump/selfbokeh/IMG", 0) == 0;
        };
        EXPECT_EQ(std::count_if(names.begin(), names.end(), named), 1) << ::testing::PrintToString(names);
        const auto name = std::find_if(names.begin(), names.end(), named);
        // The count above does not stop the test, so a missing file is skipped here before the end
        // iterator would be read.
        if (name == names.end()) continue;
        // The logged path is the one on the device; the file itself lies under this test's root.
        std::ifstream in(root_.root() + *name, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(bytes.size(), kDumpBytes);
        // Frame 0 changes while the steps run, so the dump is looked for among the six snapshots
        // and need not equal a particular one. Together with the size this ties the dump to frame
        // 0's first byte and to its padded layout.
        EXPECT_NE(std::find(before.begin(), before.end(), bytes), before.end()) << "not frame 0 from plane 0";
    }
    uninit(*c);
}

// The ordinary capture from end to end, looked at from several sides: the order of the library's
// stages, the pixels of frame 0, the mask left on the request and the values that reached the
// library.
TEST_F(SinglePortraitV3, StepsBlurFrameZeroOutsideTheSubject) {
    Scene s;
    auto c = capture(s);
    c->param("blur_value", "60");
    EXPECT_EQ(capture27(*c), std::vector<int>(6, 0));
    // Five stages for six steps: step 22 only prepares, and each of the steps 23 to 27 makes one
    // library call, of type 0, 2, 3, 4 and 5 in that order.
    EXPECT_EQ(sptest::stages(), (std::vector<std::string>{"stage procType=0", "stage procType=2", "stage procType=3",
                                                          "stage procType=4", "stage procType=5"}));
    const std::vector<uint8_t> y = c->luma(0);
    int blurred = 0;
    for (int r = 1; r < s.height - 1; ++r)
        for (int x = 1; x < s.width - 1; ++x) {
            // Indexed by the frame's width and not by its 80-byte row stride, because luma() hands
            // back the rows without their padding.
            const uint8_t v = y[static_cast<size_t>(r) * s.width + x];
            // The subject has to keep its exact value in every pixel looked at. Background pixels
            // are only counted when they changed, since blurring may well give a pixel its old
            // value again.
            if (sptest::inSubject(x, r, s.width, s.height)) EXPECT_EQ(v, sptest::kSubject);
            else blurred += v != sptest::background(x, r);
        }
    // The frame has 64 x 48 = 3072 pixels, so about a third of it must have changed.
    EXPECT_GT(blurred, 1000);
    // The mask stays on the request for face beauty, and goes with the request.
    ASSERT_NE(c->pd().dofMaskData, nullptr);
    EXPECT_EQ(c->pd().dofMaskDataEnable, 1);
    // A tight 64 x 48 mask, though the frame's rows are 80 bytes over 56 lines.
    EXPECT_EQ(c->pd().dofMaskData->width, 64);
    EXPECT_EQ(c->pd().dofMaskData->height, 48);
    EXPECT_EQ(c->pd().dofMaskData->stride, 64);
    EXPECT_EQ(c->pd().dofMaskData->scanline, 48);
    // Row 24, column 32 is the middle of the mask, inside the subject, and index 0 is a corner in
    // the background: full value against none.
    EXPECT_EQ(c->pd().dofMaskData->Y[24 * 64 + 32], 255);
    EXPECT_EQ(c->pd().dofMaskData->Y[0], 0);
    // The segmentation record: progress callback set, face and effect values.
    const std::vector<uint8_t> seg = sptest::record("params");
    EXPECT_EQ(sptest::at<int32_t>(seg, 24), 1);
    EXPECT_EQ(sptest::at<int32_t>(seg, 104), 1200);
    EXPECT_EQ(sptest::at<int32_t>(seg, 108), 321);
    // The effect group: light 0.7; the 64 x 48 frame's diagonal 80 / 16000 at blur 60 is below the
    // 0.01 floor.
    EXPECT_FLOAT_EQ(sptest::at<float>(seg, 76), 0.7f);
    // The diagonal of 64 x 48 is the root of 4096 + 2304, which is 80, and 80 / 16000 = 0.005.
    // Blur 60 scales that by 60 / 60, so 0.005 is raised to 0.01.
    EXPECT_FLOAT_EQ(sptest::at<float>(seg, 80), 0.01f);
    const std::vector<uint8_t> input = sptest::record("input0");
    EXPECT_EQ(sptest::at<int32_t>(input, 28), 5);  // 8-bit YUV, V first
    // 0.005 x 1200 / 60.
    EXPECT_NEAR(getBlurStrength(1200, &c->pd()), 0.1f, 1e-6f);
    uninit(*c);
    // The question may also be asked once the context is gone; the answer is then false.
    EXPECT_FALSE(singlePortraitStageInitedV3(1));
}

// The segmentation stage's input image carries the frame's width, height, row stride and
// scanline, each in its own field, whatever the frame's padding.
TEST_F(SinglePortraitV3, SegmentationImageCarriesTheFrameGeometry) {
    root_.writeControl(sptest::kLib, R"({"journal_images": 1})");
    Scene wide;
    wide.width = 96;
    wide.height = 72;
    // Pads the rows from 96 to 112 and the lines from 72 to 80, so that this frame differs from
    // the default one in all four values.
    wide.strideAlign = 112;
    wide.scanlineAlign = 80;
    wide.faces = {{8, 6, 16, 12, 150.0f}};
    // Within each case the width, height, stride and scanline are four different numbers, so two
    // fields that were exchanged would show.
    for (const auto& [what, s, frame] : std::vector<std::tuple<const char*, Scene, standintest::FrameGeometry>>{
             {"64 x 48 in rows of 80 over 56 lines", Scene{}, {64, 48, 80, 56}},
             {"96 x 72 in rows of 112 over 80 lines", wide, {96, 72, 112, 80}}}) {
        SCOPED_TRACE(what);
        standin_journal_clear(sptest::kLib);
        auto c = capture(s);
        LogCapture log;
        EXPECT_EQ(capture27(*c), std::vector<int>(6, 0));
        EXPECT_EQ(standintest::imageRecordCheck(sptest::kLib, frame, "procType0", "in0"), "1 records as the frame");
        // Face (8, 6) 16 x 12 of the 32 x 24 face space, scaled to the frame; the roll's rotation.
        const int k = s.width / 32;
        const float roll = s.faces[0].angle;
        char face[120];
        // The 32 x 24 face space grows by 2 for the 64 x 48 frame and by 3 for the 96 x 72 one:
        // the face at (8, 6) of 16 x 12 is expected at (16, 12) of 32 x 24 and at (24, 18) of 48 x
        // 36.
        std::snprintf(face, sizeof(face), "snapshot_width:%d snapshot_hight:%d face l:%d t:%d w:%d h:%d roll:%f",
                      s.width, s.height, 8 * k, 6 * k, 16 * k, 12 * k, double(roll));
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "DEBUG", face), 1u) << face;
        // The face angle handed on is one of a few fixed values and not the roll itself: a roll of
        // 150 is given as 180, and the default scene's roll as 0.
        EXPECT_EQ(linesAt(lines, "DEBUG", roll == 150.0f ? "face angle:180" : "face angle:0"), 1u);
        uninit(*c);
    }
}

// "ultra_hdr_enable" on a P010 base frame tells the library of 10-bit input: record format 7,
// image format 9 of W x H x 3 bytes, also for the refinement; an NV21 frame stays format 3 with 8-bit images.
TEST_F(SinglePortraitV3, UltraHdrSegmentationDescribesTenBitInput) {
    struct Case {
        const char* what;
        uint32_t frameFormat;
        int32_t paramsFormat, imageFormat, imageSize, refineFormat;
    };
    // The switch is on in both rows, so what changes the description is the frame's own format.
    // The sizes are 64 x 48 x 3 / 2 = 4608 bytes for 8 bits and 64 x 48 x 3 = 9216 for 10 bits.
    for (const Case& k : {Case{"NV21", 17, 3, 5, 64 * 48 * 3 / 2, 6}, Case{"P010", 54, 7, 9, 64 * 48 * 3, 9}}) {
        SCOPED_TRACE(k.what);
        standin_journal_clear(sptest::kLib);
        Scene s;
        s.format = k.frameFormat;
        auto c = capture(s);
        c->param("ultra_hdr_enable", "1");
        // The segmentation is the last step here, so the "params" and "input0" records read below
        // are those of step 23.
        for (int t = 17; t <= 23; ++t) ASSERT_EQ(step(*c, t), 0) << t;
        EXPECT_EQ(sptest::at<int32_t>(sptest::record("params"), 0), k.paramsFormat);
        const std::vector<uint8_t> input = sptest::record("input0");
        EXPECT_EQ(sptest::at<int32_t>(input, 28), k.imageFormat);
        EXPECT_EQ(sptest::at<int32_t>(input, 12), k.imageSize);
        // The refinement describes frame 0 alike: format 6 for 8 bits, 9 of W x H x 3 bytes for 10.
        for (int t = 24; t <= 26; ++t) step(*c, t);
        // Cleared so that "input0" and "output" below can only come from the refinement; the
        // earlier stages record images under the same names.
        standin_journal_clear(sptest::kLib);
        ASSERT_EQ(step(*c, 27), 0);
        const std::vector<uint8_t> refined = sptest::record("output");
        EXPECT_EQ(sptest::at<int32_t>(refined, 28), k.refineFormat);
        EXPECT_EQ(sptest::at<int32_t>(refined, 12), k.imageSize);
        // The records agree in every byte, so the refinement is given one and the same description
        // for its input and its output.
        EXPECT_EQ(sptest::record("input0"), refined);
        singlePortraitReleaseResource_V3(&c->pd());
        DIZBufferManager::releaseLocks(&c->pd());
        uninit(*c);
    }
}

// A finished stage initialisation is remembered with the registration: a repeated step 19 or a
// second register answers 0 and only writes a line. Unregister forgets this, and the next register
// starts from nothing.
TEST_F(SinglePortraitV3, StageInitsRunOncePerRegistrationAndRegisterClearsThem) {
    auto c = capture();
    for (int t = 17; t <= 21; ++t) EXPECT_EQ(step(*c, t), 0);
    LogCapture log;
    EXPECT_EQ(step(*c, 19), 0);
    EXPECT_TRUE(logged(log, "mSPSegmentInit has done"));
    EXPECT_EQ(singlePortraitRegister_V3(&c->pd()), 0);
    EXPECT_TRUE(logged(log, "singlePortraitRegister has done"));
    // An unregister without uninit releases the library instance; the next register makes a new
    // adapter and initialises it.
    EXPECT_EQ(singlePortraitUnregister_V3(&c->pd()), 0);
    // Zero instances means that unregister alone has released the library's side, without the
    // uninit that a host would normally call.
    EXPECT_EQ(standin_handle_count(sptest::kLib), 0);
    EXPECT_FALSE(singlePortraitStageInitedV3(2));
    standin_journal_clear(sptest::kLib);
    EXPECT_EQ(step(*c, 17), 0);
    EXPECT_EQ(step(*c, 19), 0);
    // Only initialisations have run since the journal was cleared, so there is no parameter
    // record. The proof that step 19 went to the library again is its "init" line, looked for
    // below.
    EXPECT_TRUE(sptest::record("params").empty());
    bool inited = false;
    // rfind with position 0 tests whether the line begins with the text; the journal lines carry
    // more behind it. The same form is used throughout this document.
    for (const std::string& l : sptest::journal()) inited = inited || l.rfind("init initType=2", 0) == 0;
    EXPECT_TRUE(inited);
    uninit(*c);
    LogCapture again;
    // A second unregister finds no context. It says so in the log but still answers 0, so a host
    // may call it twice.
    EXPECT_EQ(singlePortraitUnregister_V3(&c->pd()), 0);
    EXPECT_TRUE(logged(again, "gSinglePortrait is NULL !"));
}

// Register and the four stage initialisations write their lines; a stage without its adapter
// refuses; the capture's setup and the uninit write theirs.
TEST_F(SinglePortraitV3, RegisterStageInitsAndUninitWriteTheirLines) {
    auto c = capture();
    LogCapture log;
    EXPECT_EQ(step(*c, 17), 0);
    // The name needs its namespace: inside the test body the plain name means the test fixture,
    // which is called the same.
    android::SinglePortraitV3* ctx = singlePortraitContextV3();
    ASSERT_NE(ctx, nullptr);
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "pSinglePortrait: " + pointerText(ctx) + ", pParam: " + pointerText(&c->pd())), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "dumpEnable: 0"), 1u);
    // The adapter is lifted out of the context to show a stage what a missing one looks like. It
    // has to go back before the next step, as every later stage and the uninit work with it.
    VimoSinglePortraitBokeh* adapter = ctx->mBokehAlgoHandle;
    ctx->mBokehAlgoHandle = nullptr;
    EXPECT_EQ(dvAridoCommonInit(&c->pd()), -1);
    ctx->mBokehAlgoHandle = adapter;
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "bokeh handle is nullptr!"), 1u);
    // The entry line is there although the stage refused, so it is written ahead of the check for
    // the adapter.
    EXPECT_EQ(linesAt(lines, "INFO", "proc list test E"), 1u);
    for (int t = 18; t <= 21; ++t) EXPECT_EQ(step(*c, t), 0) << t;
    lines = log.take();
    const std::string a = pointerText(adapter);
    EXPECT_EQ(linesAt(lines, "INFO",
                      "captureBlurInitCommon end, handle: " + a + ", pSinglePortrait->mBokehAlgoHandle: " + a + ", result: 0"),
              1u);
    // The segment wording comes three times over the four initialisations, beside one common and
    // one depth line, so the expected count here is 3.
    EXPECT_EQ(linesAt(lines, "INFO",
                      "captureBlurInitSegment end, handle: " + a + ", pSinglePortrait->mBokehAlgoHandle: " + a + ", result: 0"),
              3u);
    EXPECT_EQ(linesAt(lines, "INFO", "captureBlurInitDepth end, result: 0"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "proc list test E"), 4u);
    EXPECT_EQ(step(*c, 22), 0);
    // Each take() empties the capture, so the counts that follow cover only the steps run since
    // the last one.
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "singlePortraitSetupParameters result: 0"), 1u);
    // The segmentation without its adapter, then without a request.
    ctx->mBokehAlgoHandle = nullptr;
    // The missing adapter reaches the host as the step's result, -1, and not only as a line in the
    // log.
    EXPECT_EQ(step(*c, 23), -1);
    ctx->mBokehAlgoHandle = adapter;
    EXPECT_EQ(dvAridoSegmentProcess(nullptr), -1);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "bokeh handle is nullptr!"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "input dvAridoSegmentProcess is NULL!"), 1u);
    // The two refusals above have left the context as it was: with the adapter back, the same
    // request goes through the segmentation.
    EXPECT_EQ(step(*c, 23), 0);
    // The blur map names image 0's planes as the segmentation left them.
    const std::string segmented = "blurmap plane[0]: " + pointerText(ctx->param.imageList.image[0].planes[0].data) +
                                  ", plane[1]: " + pointerText(ctx->param.imageList.image[0].planes[1].data);
    for (int t = 24; t <= 26; ++t) EXPECT_EQ(step(*c, t), 0) << t;
    // Held back in "lines" so that the refinement's entry line can be counted by itself; its lines
    // are then appended and the later counts cover steps 23 to 27 together.
    lines = log.take();
    // The refinement enters with its line.
    EXPECT_EQ(step(*c, 27), 0);
    {
        const std::vector<LogLine> refine = log.take();
        EXPECT_EQ(linesAt(refine, "INFO", "proc list test E"), 1u);
        lines.insert(lines.end(), refine.begin(), refine.end());
    }
    const std::string P = pointerText(ctx), A = pointerText(&ctx->param), L = pointerText(&ctx->param.imageList);
    // The last argument false asks for a match on the head of the line only, since these lines go
    // on with an address or a number that is not compared.
    const auto headed = [&lines](const std::string& head) { return linesAt(lines, "INFO", head, false); };
    // Segmentation and refinement name the request.
    EXPECT_EQ(linesAt(lines, "INFO",
                      "parallel pSinglePortrait: " + P + ", procData: " + pointerText(&c->pd()) + ", input0: " +
                          pointerText(c->pd().dizInputBuff[0].imageBuffer)),
              2u);
    EXPECT_EQ(headed("parallel pSinglePortrait: " + P + ", pAlgoParam: " + A + ", listImage: " + L + ", image: "), 3u);
    EXPECT_EQ(headed("parallel pSinglePortrait: " + P + ", pAlgoParam: " + A + ", listImage: " + L + ", imageNum: "), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", segmented), 1u) << segmented;
    EXPECT_EQ(linesAt(lines, "INFO", "pAlgoParam: " + A), 1u);
    // Without the property the run writes this one line at error level, yet all its steps have
    // answered 0: it marks the regression test as not asked for and does not stop the capture.
    EXPECT_EQ(linesAt(lines, "ERROR", "get sys.algotest failed!!!"), 1u);
    EXPECT_EQ(dvAridoRefineProcess(nullptr), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "paramg is nullptr!"), 1u);
    uninit(*c);
    EXPECT_EQ(linesAt(log.take(), "INFO", "bokeh uninit"), 1u);
}

// The input step without its copies: the base frame's first, then the EV- frame's.
TEST_F(SinglePortraitV3, TheInputStepSaysWhichCopyItCouldNotMake) {
    DIZJsonParser::setJsonInts("com.tavro.params.singleportraitEV-", {1});
    Scene s;
    s.frames = 3;
    auto c = capture(s);
    // The EV- copy needs three things at once: the JSON switch set above, a feature type that
    // allows it (24 does) and more than one frame.
    c->param("capture_feature_type", "24");
    for (int t = 17; t <= 21; ++t) ASSERT_EQ(step(*c, t), 0) << t;
    // The numbers count step 22's native allocations: the first is the base frame's copy, the
    // second the EV- frame's. Another native allocation added before them would shift both.
    const std::pair<int, const char*> missing[] = {{1, "Allocate memory for copy base frame fail!"},
                                                   {2, "Allocate memory for ev- frame fail!"}};
    for (const auto& [n, line] : missing) {
        LogCapture log;
        DIZMemTrace::failNthAllocation(n, DIZMemTrace::Kind::Native);
        // The step answers for the set-up only, not for the EV- copy after it.
        EXPECT_EQ(step(*c, 22), n == 1 ? -1 : 0) << line;
        DIZMemTrace::clearFaults();
        EXPECT_EQ(linesAt(log.take(), "ERROR", line), 1u) << line;
        // Gives back what the round did copy, so that step 22 can start afresh on the same request
        // and registration in the next round. The host's frame locks are a separate matter and are
        // released by the line after.
        EXPECT_EQ(singlePortraitReleaseResource(&c->pd()), 0);
        DIZBufferManager::releaseLocks(&c->pd());
    }
    uninit(*c);
}

// A segmentation the library refuses, and a mask step without its record or its mask.
TEST_F(SinglePortraitV3, StagesSayWhatFailedThem) {
    auto c = capture();
    for (int t = 17; t <= 22; ++t) ASSERT_EQ(step(*c, t), 0) << t;
    LogCapture log;
    root_.writeControl(sptest::kLib, R"({"fail_process": -5})");
    EXPECT_NE(step(*c, 23), 0);
    root_.removeControl(sptest::kLib);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "processImage error!"), 1u);
    // A new request and a new registration follow, because the mask step below needs a
    // segmentation that went through.
    uninit(*c);
    c = capture();
    for (int t = 17; t <= 24; ++t) ASSERT_EQ(step(*c, t), 0) << t;
    // Counted from the start of step 25: the first native allocation is the mask's record, the
    // second the mask image inside it.
    const std::pair<int, const char*> missing[] = {{1, "dofdata is null"}, {2, "dofImg is null"}};
    for (const auto& [n, line] : missing) {
        DIZMemTrace::failNthAllocation(n, DIZMemTrace::Kind::Native);
        EXPECT_EQ(step(*c, 25), -1) << line;
        DIZMemTrace::clearFaults();
        EXPECT_EQ(linesAt(log.take(), "ERROR", line), 1u) << line;
        // When the image cannot be had, the record made before it must not stay on the request
        // either, as face beauty would find a mask without pixels.
        EXPECT_EQ(c->pd().dofMaskData, nullptr) << line;
    }
    // A mask the library refused is not valid for face beauty; the next one is.
    c->pd().dofMaskDataEnable = 1;
    root_.writeControl(sptest::kLib, R"({"fail_process": -5})");
    // The library's own code comes through unchanged, -5 here, unlike the -1 of the two allocation
    // failures.
    EXPECT_EQ(step(*c, 25), -5);
    root_.removeControl(sptest::kLib);
    EXPECT_EQ(c->pd().dofMaskDataEnable, 0);
    // The failed step is simply run again on the same context: nothing but the mask was lost, and
    // the later stages go on from it.
    for (int t = 25; t <= 27; ++t) EXPECT_EQ(step(*c, t), 0) << t;
    EXPECT_EQ(c->pd().dofMaskDataEnable, 1);
    // The refine let the image list go: blur map and refine have no image 0 to describe.
    log.take();
    for (int t : {24, 27}) {
        EXPECT_EQ(step(*c, t), -1) << t;
        EXPECT_EQ(linesAt(log.take(), "ERROR", "imageList is null"), 1u) << t;
    }
    uninit(*c);
    // Face arrays that cannot be made skip the segmentation; the render gets the record step 22
    // cleared, without faces.
    c = capture();
    for (int t = 17; t <= 22; ++t) ASSERT_EQ(step(*c, t), 0) << t;
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    // Answers 0 although no segmentation took place. The warning below is the only sign, so a host
    // that looks at the result alone goes on to the next step.
    EXPECT_EQ(step(*c, 23), 0);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(log.take(), "WARN", "malloc fail!"), 1u);
    standin_journal_clear(sptest::kLib);
    // The result is not looked at; what counts is the parameter record that the render hands to
    // the library.
    step(*c, 26);
    const std::vector<uint8_t> params = sptest::record("params");
    // Ends the test on a short record, since the comparison below reads its first 112 bytes.
    ASSERT_EQ(params.size(), 1024u);
    // Offset 112 holds the stage, 4 for the render. The bytes before it take in the face and
    // effect values that the segmentation normally fills, for example at offsets 76, 80 and 104,
    // so all of them being 0 shows that nothing was carried over.
    EXPECT_EQ(sptest::at<int32_t>(params, 112), 4);
    EXPECT_EQ(std::vector<uint8_t>(params.begin(), params.begin() + 112), std::vector<uint8_t>(112, 0));
    uninit(*c);
}

// Cancels just before step 23, so that the segmentation itself meets the cancel, and then takes a
// second request through the same registration to show that it does not stick.
TEST_F(SinglePortraitV3, CancelDuringSegmentationStopsOnlyThatCapture) {
    auto c = capture();
    LogCapture log;
    const std::vector<int> results = capture27(*c, [&](int t) {
        // The parameter is written ahead of the call, because the cancel takes its state from the
        // request: "true" sets it and the same call with "false" would clear it.
        if (t != 23) return;
        c->param("algo_cancel_status", "true");
        singlePortraitCancel_V3(&c->pd());
    });
    // Index 1 is step 23. A cancelled segmentation has a code of its own, -7, which sets it apart
    // from a missing context or adapter (-1).
    EXPECT_EQ(results[1], -7);
    // The library's progress callback is answered with the cancel.
    EXPECT_GE(linesAt(log.take(), "INFO", "processCallback report CANCEL"), 1u);
    bool cancelled = false;
    for (const std::string& l : sptest::journal()) cancelled = cancelled || l.rfind("segmentation cancelled", 0) == 0;
    EXPECT_TRUE(cancelled);
    // The next capture's step 22 starts without the cancel.
    c->param("algo_cancel_status", "false");
    standin_journal_clear(sptest::kLib);
    auto next = capture();
    // Starts at 22: the registration and the stage initialisations belong to the context and not
    // to the request, so a second request need not repeat 17 to 21.
    for (int t = 22; t <= 27; ++t) EXPECT_EQ(step(*next, t), 0) << t;
    EXPECT_FALSE(singlePortraitCancelStatusV3());
    uninit(*c);
}

// With the switch, feature type 24 and three frames, step 22 copies frame 1 and the segmentation
// gets it as a second image, which the library sees as type 6 instead of 0. The test follows that
// copy from its lines in the log to its release, then the frame lock, the dump and the case of a
// single frame.
TEST_F(SinglePortraitV3, EvFrameJoinsTheSegmentationAndIsFreed) {
    DIZJsonParser::setJsonInts("com.tavro.params.singleportraitEV-", {1});
    Scene s;
    s.frames = 3;
    auto c = capture(s);
    c->param("capture_feature_type", "24");
    LogCapture lines;
    const std::vector<int> r = capture27(*c);
    EXPECT_EQ(r, std::vector<int>(6, 0));
    {
        const std::vector<LogLine> got = lines.take();
        EXPECT_EQ(linesAt(got, "INFO", "singlePortrait effect mode is 0"), 1u);
        EXPECT_EQ(linesAt(got, "INFO",
                          "chdrEnable:0, neonEnable:0/0, mdEnable: 0, mdCHdrEnable: 1, featureType: 24, baseIndex: 0"),
                  1u);
        // At least once and not exactly once: the question whether the EV- frame is wanted may be
        // asked by more than one step.
        EXPECT_GE(linesAt(got, "INFO", "ev-config: 1, frameNum: 3, mdchdrEnable: 1, singleportrait ev- frame enabled: 1"),
                  1u);
        // Frame 1's copy in the frames' padded rows of 80 over 56 lines.
        const size_t copied = countMessages(got, "INFO", [](const std::string& m) {
            // The address in the middle differs from run to run, so only the text before and
            // behind it is compared.
            return framedBy(m, "copy nagtive frame buffer:0x", ", rowstride80, colstride56");
        });
        EXPECT_EQ(copied, 1u);
        for (const char* line : {"lock before", "lock after"}) EXPECT_EQ(linesAt(got, "INFO", line), 1u) << line;
        // The segmentation hands the copy's planes on.
        for (const char* head : {"evPlanes.planes[0].data 0x", "evPlanes.planes[1].data 0x"}) {
            size_t n = 0;
            for (const LogLine& l : got) {
                // A log line carries its function name, closed by "()" and two blanks, ahead of
                // the message; the message starts 4 characters after that point. Lines without
                // this mark are not counted.
                const size_t body = l.text.find("()  ");
                n += l.text.rfind("[INFO]", 0) == 0 && body != std::string::npos &&
                     l.text.compare(body + 4, std::strlen(head), head) == 0;
            }
            EXPECT_EQ(n, 1u) << head;
        }
        // Each line gives its own plane of the copy: plane 0 at the copy, plane 1 one 80 x 56
        // plane after it.
        const std::vector<std::string> copies = bodiesAt(got, "INFO", "copy nagtive frame buffer:");
        // The single line is indexed below, so the test ends here when it is missing.
        ASSERT_EQ(copies.size(), 1u);
        void* plane0 = nullptr;
        // Reads back the address that the log printed, so that the plane addresses logged by the
        // segmentation can be checked against the real start of the copy.
        ASSERT_EQ(std::sscanf(copies[0].c_str(), "copy nagtive frame buffer:%p", &plane0), 1);
        // 80 x 56 = 4480 bytes further on: the padded luma plane, not the 64 x 48 visible pixels.
        const void* const plane1 = static_cast<const uint8_t*>(plane0) + 80 * 56;
        EXPECT_EQ(linesAt(got, "INFO", "evPlanes.planes[0].data " + pointerText(plane0)), 1u);
        EXPECT_EQ(linesAt(got, "INFO", "evPlanes.planes[1].data " + pointerText(plane1)), 1u);
        // Without a request the answer is a plain false; the refusal shows only in the error line
        // checked next.
        EXPECT_FALSE(isSinglePortraitNagEvEnable_V3(nullptr));
        EXPECT_EQ(linesAt(lines.take(), "ERROR",
                          "gSinglePortrait: " + pointerText(singlePortraitContextV3()) + ", pParam: " + pointerText(nullptr)),
                  1u);
    }
    EXPECT_EQ(sptest::stages().front(), "stage procType=6");
    EXPECT_FALSE(sptest::record("input1").empty());
    // The blur map and the stages after it see image 0 alone.
    std::vector<std::string> counts;
    // Keeps the first four stage lines, segmentation to render, and leaves out the refinement's.
    for (const std::string& l : sptest::journal())
        if (l.rfind("stage procType=", 0) == 0 && counts.size() < 4) counts.push_back(l);
    EXPECT_EQ(counts, (std::vector<std::string>{"stage procType=6 images=2", "stage procType=2 images=1",
                                                "stage procType=3 images=1", "stage procType=4 images=1"}));
    // The copy is already gone at the end of the capture, without a call to release-resource.
    EXPECT_EQ(singlePortraitContextV3()->param.evCopy, nullptr);
    // The host's buffer manager holds frame 1's lock for the request until release-resource.
    void* frame1 = c->pd().dizInputBuff[1].imageBuffer;
    EXPECT_EQ(DIZBufferManager::heldLocks(&c->pd()), 1);
    // One lock on frame 1 is still held although its copy has been freed: the two have separate
    // lives.
    EXPECT_EQ(DizHostBuffers::lockCount(frame1), 1);
    EXPECT_EQ(singlePortraitReleaseResource(&c->pd()), 0);
    // The answer is the number of locks released: 1 now, and 0 when asked again below, so a second
    // call does not unlock the frame twice.
    EXPECT_EQ(DIZBufferManager::releaseLocks(&c->pd()), 1);
    EXPECT_EQ(DizHostBuffers::lockCount(frame1), 0);
    EXPECT_EQ(DIZBufferManager::releaseLocks(&c->pd()), 0);
    // With the dump switch the segmentation writes frame 0 as its EV- input.
    for (int t = 22; t <= 23; ++t) {
        // On for step 23 only, so that step 22 does not write dumps of its own into what is looked
        // for.
        v3::setDumpEnable(t == 23);
        LogCapture log;
        EXPECT_EQ(step(*c, t), 0);
        v3::setDumpEnable(0);
        if (t == 23) EXPECT_TRUE(logged(log, "_80x56_segment ev- input.yuv"));
    }
    // This second round stops after the segmentation, so the image list it built is still held and
    // has to be released before the uninit.
    EXPECT_EQ(singlePortraitReleaseResource(&c->pd()), 0);
    DIZBufferManager::releaseLocks(&c->pd());
    uninit(*c);
    // One frame: no EV- copy even with the switch and the feature.
    Scene one;
    // Switch and feature type stay as they were, so the missing second frame is the only reason
    // left for not copying.
    one.frames = 1;
    auto d = capture(one);
    d->param("capture_feature_type", "24");
    standin_journal_clear(sptest::kLib);
    LogCapture log;
    EXPECT_EQ(capture27(*d), std::vector<int>(6, 0));
    EXPECT_TRUE(logged(log, "don't need copy ev-"));
    EXPECT_EQ(sptest::stages().front(), "stage procType=0");
    uninit(*d);
}

// Step 22's set-up: the feature type sets its flags; the night type takes base frame 2, which a
// two-frame capture lacks; a request without metadata is refused.
TEST_F(SinglePortraitV3, FeatureTypesSetTheirFlagsAndTheBaseFrame) {
    struct Case {
        int type;
        const char* line;
        int result;
    };
    // Three types each raise one flag of their own (33, 30 and 2), while type 8 raises the neon
    // pair and also moves the base frame from 0 to 2. That last row is the one that fails.
    const Case cases[] = {
        {33, "chdrEnable:1, neonEnable:0/0, mdEnable: 0, mdCHdrEnable: 0, featureType: 33, baseIndex: 0", 0},
        {30, "chdrEnable:0, neonEnable:0/0, mdEnable: 0, mdCHdrEnable: 1, featureType: 30, baseIndex: 0", 0},
        {2, "chdrEnable:0, neonEnable:0/0, mdEnable: 1, mdCHdrEnable: 0, featureType: 2, baseIndex: 0", 0},
        {8, "chdrEnable:0, neonEnable:1/1, mdEnable: 0, mdCHdrEnable: 0, featureType: 8, baseIndex: 2", -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        auto c = capture();
        c->param("capture_feature_type", std::to_string(k.type));
        for (int t = 17; t <= 21; ++t) ASSERT_EQ(step(*c, t), 0);
        // Opened after the initialisations, so the counts below cover step 22 alone.
        LogCapture log;
        EXPECT_EQ(step(*c, 22), k.result);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", k.line), 1u);
        // Expected in the failing row as well: the frames are put in order whether or not the base
        // index is accepted.
        EXPECT_EQ(linesAt(lines, "INFO", "Frame order has been swapped."), 1u);
        const size_t failed = k.result == 0 ? 0u : 1u;
        EXPECT_EQ(linesAt(lines, "ERROR", "base index is invalid: 2"), failed);
        EXPECT_EQ(linesAt(lines, "ERROR", "singlePortraitCopyBaseFrame fail!"), failed);
        // Also answers 0 after the refused set-up, so the clean-up need not depend on how step 22
        // ended.
        EXPECT_EQ(singlePortraitReleaseResource_V3(&c->pd()), 0);
        DIZBufferManager::releaseLocks(&c->pd());
        uninit(*c);
    }
    auto c = capture();
    for (int t = 17; t <= 21; ++t) ASSERT_EQ(step(*c, t), 0);
    // Only the pointer is taken away for the duration of the step and then put back, so that the
    // request is whole again when it is torn down.
    camera_metadata* meta = c->pd().logicMeta[c->pd().metaIndex];
    c->pd().logicMeta[c->pd().metaIndex] = nullptr;
    LogCapture log;
    EXPECT_EQ(step(*c, 22), -1);
    c->pd().logicMeta[c->pd().metaIndex] = meta;
    EXPECT_EQ(linesAt(log.take(), "ERROR", "metaAddr is NULL"), 1u);
    // The refused step has left no base copy in the context, which is why no release-resource is
    // needed before the uninit.
    EXPECT_EQ(singlePortraitContextV3()->param.baseCopy, nullptr);
    uninit(*c);
}

// On the second platform with the multi-frame low-light algorithm, the input step keeps the
// "capture_mfnr_num" frames (at most 6 when 0) unless the capture has fewer.
TEST_F(SinglePortraitV3, InputOrderKeepsTheMultiFrameCount) {
    struct Row {
        int frames;
        int mfnr;
        const char* sorted;  // nullptr: not sorted
    } const rows[] = {
        {8, 0, "releaseAndSortFrame(frames=8, keep=6) -> 0"},
        {4, 0, "releaseAndSortFrame(frames=4, keep=4) -> 0"},
        {8, 8, "releaseAndSortFrame(frames=8, keep=8) -> 0"},
        {8, 9, nullptr},
        {8, -1, "releaseAndSortFrame(frames=8, keep=6) -> 0"},  // no "capture_mfnr_num": 0
    };
    const int platform = getPlatform();
    // The platform number is global, so the old one is read first and put back after the last row.
    setPlatform(2);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.frames) + "/" + std::to_string(row.mfnr));
        Scene s;
        s.frames = row.frames;
        auto c = capture(s);
        // The count kept is the request's number, or 6 when that is 0, and not more than there are
        // frames: 8 frames with 0 keep 6, 4 frames with 0 keep 4. A request for 9 out of 8 frames
        // is not sorted at all.
        if (row.mfnr >= 0) c->param("capture_mfnr_num", std::to_string(row.mfnr));
        c->pd().enabledAlgoList = {DIZ_ALGO_MFLL};
        DIZBufferManager::clearJournal();
        LogCapture log;
        // The preparation is called directly and without a registration, so there is no context to
        // end afterwards.
        EXPECT_EQ(singlePortraitPreProcess_V3(&c->pd()), 0);
        const std::vector<std::string> sorted = DIZBufferManager::journal();
        if (row.sorted != nullptr) {
            EXPECT_EQ(sorted, std::vector<std::string>{row.sorted});
        } else {
            EXPECT_TRUE(sorted.empty());
            // When the count does not fit, the frames get the usual reordering instead of the
            // sort, and the step still succeeds.
            EXPECT_EQ(linesAt(log.take(), "INFO", "Frame order has been swapped."), 1u);
        }
    }
    DIZBufferManager::clearJournal();
    setPlatform(platform);
}

// A library load over an adapter already in place refuses and keeps that adapter.
TEST_F(SinglePortraitV3, LoadOverAHeldAdapterKeepsIt) {
    auto c = capture();
    ASSERT_EQ(step(*c, 17), 0);
    ASSERT_EQ(step(*c, 18), 0);
    VimoSinglePortraitBokeh* held = singlePortraitContextV3()->mBokehAlgoHandle;
    LogCapture log;
    // Step 17 has already loaded the library, so this second load finds the place taken. The error
    // line is the same one that speaks of a failed lookup, although nothing was looked up anew.
    EXPECT_EQ(singlePortraitLoadlib_V3(), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "getAlgoAPI not dlsym failed"), 1u);
    // Were the adapter replaced, the stage flags, which stay set as the next line shows, would
    // speak for an instance that never saw those initialisations.
    EXPECT_EQ(singlePortraitContextV3()->mBokehAlgoHandle, held);
    EXPECT_TRUE(singlePortraitStageInitedV3(1));
    uninit(*c);
}

// The total-init unit registers, then initialises common, segmentation, matting and depth.
TEST_F(SinglePortraitV3, TotalInitRunsTheFourInitialisationsInOrder) {
    auto c = capture();
    EXPECT_EQ(singlePortraitTotalInit_V3(&c->pd()), 0);
    std::vector<std::string> inits;
    for (const std::string& l : sptest::journal())
        if (l.rfind("init initType=", 0) == 0) inits.push_back(l.substr(0, 15));
    // Matting (type 4) comes before depth (type 3) here, while the single steps run them the other
    // way round: 20 is depth and 21 matting. The lines are cut after 15 characters, "init
    // initType=1", to drop what follows the number.
    EXPECT_EQ(inits, (std::vector<std::string>{"init initType=1", "init initType=2", "init initType=4", "init initType=3"}));
    // Each initialisation hands the library log status 7.
    EXPECT_EQ(sptest::libLines(sptest::kLib, "setLogStatus("), std::vector<std::string>(4, "setLogStatus(7)"));
    uninit(*c);
}

// Release-resource frees the EV- copy that step 22 left and the image list that the segmentation
// left, before the later stages would.
TEST_F(SinglePortraitV3, ReleaseResourceFreesWhatTheStepsLeft) {
    DIZJsonParser::setJsonInts("com.tavro.params.singleportraitEV-", {1});
    Scene s;
    s.frames = 3;
    auto c = capture(s);
    c->param("capture_feature_type", "24");
    for (int t = 17; t <= 22; ++t) ASSERT_EQ(step(*c, t), 0) << t;
    // A reference into the context. It stays good through both rounds because the registration is
    // kept until the uninit.
    SinglePortraitParamV3& p = singlePortraitContextV3()->param;
    ASSERT_NE(p.evCopy, nullptr);
    EXPECT_EQ(singlePortraitReleaseResource_V3(&c->pd()), 0);
    EXPECT_EQ(p.evCopy, nullptr);
    EXPECT_EQ(p.baseCopy, nullptr);
    DIZBufferManager::releaseLocks(&c->pd());
    // Step 22 runs a second time on the same request, which is allowed once the first round's
    // copies and locks are given back.
    for (int t = 22; t <= 23; ++t) ASSERT_EQ(step(*c, t), 0) << t;
    ASSERT_NE(p.imageList.image, nullptr);
    EXPECT_EQ(singlePortraitReleaseResource_V3(&c->pd()), 0);
    EXPECT_EQ(p.imageList.image, nullptr);
    DIZBufferManager::releaseLocks(&c->pd());
    uninit(*c);
}

// With the bypass set before the initialisations, steps 17 to 22 still answer 0, but the stages
// after them find nothing to work on and the library is not called for any of them.
TEST_F(SinglePortraitV3, BypassSkipsTheLibraryButFreesTheInputs) {
    g_PropEnableFlag = true;
    property_set("persist.vendor.camera.singleportrait.bypass", "1");
    auto c = capture();
    LogCapture log;
    const std::vector<int> r = capture27(*c);
    // The 0 is step 22; the five -1 are steps 23 to 27. The bypass therefore reaches the host as
    // failed stages, not as successes that did nothing.
    EXPECT_EQ(r, (std::vector<int>{0, -1, -1, -1, -1, -1}));
    EXPECT_TRUE(logged(log, "tParam is null"));
    EXPECT_TRUE(sptest::stages().empty());
    uninit(*c);
    // The switch is read by the common initialisation alone: set after it, it bypasses nothing.
    property_set("persist.vendor.camera.singleportrait.bypass", "");
    // A new registration, made while the property is cleared. The property is set again only after
    // step 18, and all later steps then have to work as usual.
    auto d = capture();
    EXPECT_EQ(step(*d, 17), 0);
    EXPECT_EQ(step(*d, 18), 0);
    property_set("persist.vendor.camera.singleportrait.bypass", "1");
    for (int t = 19; t <= 21; ++t) EXPECT_EQ(step(*d, t), 0) << t;
    for (int t = 22; t <= 27; ++t) EXPECT_EQ(step(*d, t), 0) << t;
    uninit(*d);
}

// Whole captures under different settings of the edit switch, the rxjs bypass and the ultra-HDR
// flag. Two outcomes are told apart: a source image kept for later editing, and the depth results
// written to the front-depth record. They do not always go together: with ultra HDR the record is
// filled but no source image is kept.
TEST_F(SinglePortraitV3, BlurEditingHandsTheDepthResultsToTheFrontDepthRecord) {
    struct Case {
        const char* edit;
        int rxjs;
        const char* ultra;
        // Whether the request carries a source image for editing (blurEditSrcImg) after the
        // capture.
        bool copy;
        // Whether the front-depth record has received the library's results.
        bool filled;
        const char* blurList = "[60, 0, 30]";
        int orientation = 90;  // ANDROID_JPEG_ORIENTATION of the request, -1: absent
    };
    // Blur value 0 first is mapped all the same (to the 0.01 floor); a later 0 stays 0.
    // A null switch is left out of the request: both default to false.
    const Case cases[] = {{"1", 0, "0", true, true},   {"0", 0, "0", false, false}, {"1", 1, "0", false, false},
                          {"1", 0, "1", false, true},  {"1", 0, "0", true, true, "[0, 0, 30]", -1},
                          {nullptr, 0, "0", false, false}, {"1", 0, nullptr, true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.edit != nullptr ? k.edit : "-") + " " + std::to_string(k.rxjs) + " " +
                     (k.ultra != nullptr ? k.ultra : "-") + " " + k.blurList);
        Scene s;
        s.width = 4000 / 50 * 2;
        auto c = capture();
        // The request only points to this record. It is declared after the request and so
        // destroyed before it, which is why the pointer is cleared at the end of each round.
        FrontDepthInfo info;
        c->pd().frontDepthInfo = &info;
        if (k.edit != nullptr) c->param("blur_edit_enable", k.edit);
        if (k.ultra != nullptr) c->param("ultra_hdr_enable", k.ultra);
        c->param("blur_value_list", k.blurList);
        c->param("blur_apertures_list", "[1.4, 2.8]");
        if (k.orientation >= 0)
            ASSERT_EQ(DIZMetadata::setMetadata(c->pd().logicMeta[c->pd().metaIndex], ANDROID_JPEG_ORIENTATION,
                                               &k.orientation, 1), 0);
        // The flag goes on together with the property and only for the bypass row, and is turned
        // off again at the end of the round.
        g_PropEnableFlag = k.rxjs != 0;
        property_set("persist.vendor.camera.rxjs.bypass", k.rxjs ? "1" : "");
        // Taken before the first step, as the blur of the later stages changes frame 0 in place.
        const std::vector<uint8_t> before = c->luma(0);
        LogCapture log;
        EXPECT_EQ(capture27(*c), std::vector<int>(6, 0));
        EXPECT_EQ(c->pd().blurEditSrcImg != nullptr, k.copy);
        {
            // The copy for later editing, and the library's results for the front-depth record.
            const std::vector<LogLine> lines = log.take();
            EXPECT_EQ(linesAt(lines, "INFO", "blur edit enable is true"), k.copy ? 1u : 0u);
            EXPECT_EQ(linesAt(lines, "INFO", "getParameters success"), k.filled ? 1u : 0u);
            EXPECT_EQ(linesAt(lines, "ERROR", "get meta data ANDROID_JPEG_ORIENTATION fail"),
                      k.filled && k.orientation < 0 ? 1u : 0u);
        }
        // The bypass does not just ignore the switch, it writes "0" back into the request, so
        // whoever reads the parameter later sees editing as off.
        if (k.rxjs) EXPECT_EQ(c->pd().pParamsHolder->getValue("blur_edit_enable"), "0");
        EXPECT_EQ(info.images[0].data != nullptr, k.filled);
        if (k.filled) {
            // 48 bytes at a width of 8, as checked below, which makes a depth image of 8 x 6.
            EXPECT_EQ(info.images[0].size, 48);
            EXPECT_EQ(info.images[0].data[5], 15);
            EXPECT_EQ(info.images[2].data, nullptr);  // hair mask of zero width
            EXPECT_EQ(info.images[2].size, 0);
            EXPECT_EQ(info.imageSize[0][0], 8);
            EXPECT_EQ(info.matte[0], 4);
            EXPECT_EQ(info.matte[2], 1);
            EXPECT_FLOAT_EQ(info.depthScale, 1.2f);
            // An orientation missing from the metadata is stored as 0 and gives one error line,
            // but the record is filled all the same.
            EXPECT_EQ(info.orientation, k.orientation < 0 ? 0 : k.orientation);
            EXPECT_EQ(info.width, 64);
            EXPECT_EQ(info.iso, 100);
            EXPECT_EQ(info.renderMode, 4);
            EXPECT_EQ(info.isNegEVImgEnable, 1);
            EXPECT_FLOAT_EQ(info.blurShow, 16.0f);
            EXPECT_FLOAT_EQ(info.apertures[1], 2.8f);
            EXPECT_FLOAT_EQ(info.blurValues[0], 0.01f);  // 64 x 48: d x 60 / 60 below the floor
            EXPECT_FLOAT_EQ(info.blurValues[1], 0.0f);
            // 0.005 x 30 / 60 = 0.0025, which is raised to 0.01 like the first value. Small frames
            // thus lose the difference between the two blur values.
            EXPECT_FLOAT_EQ(info.blurValues[2], 0.01f);
        }
        if (k.copy) {
            // The copy holds frame 0 as it was before refine.
            DizBufferPlanes v;
            ASSERT_EQ(camDizBufferLockPlanes(c->pd().blurEditSrcImg, &v, 3, -1), 0);
            // Compares the first 64 bytes, the visible part of the first row, so the row padding
            // of the buffer plays no part.
            EXPECT_EQ(std::memcmp(v.planes[0].data, before.data(), 64), 0);
            camDizBufferUnlock(c->pd().blurEditSrcImg);
        }
        uninit(*c);
        // A second refine into the same record replaces its buffers.
        for (FrontDepthInfo::Buffer& b : info.images) DIZMemTrace::Native::free(b.data);
        c->pd().frontDepthInfo = nullptr;
        // Reset inside the loop, so that the next row starts with the flag off.
        g_PropEnableFlag = false;
    }
}

// A refine whose result block cannot be had fails and leaves no blur-edit copy on the request.
TEST_F(SinglePortraitV3, BlurEditCopyIsDroppedWhenTheResultBlockIsNotHad) {
    auto c = capture();
    FrontDepthInfo info;
    c->pd().frontDepthInfo = &info;
    c->param("blur_edit_enable", "1");
    c->param("ultra_hdr_enable", "0");
    const std::vector<int> results = capture27(*c, [](int t) {
        // From here on each native allocation fails, not just a single one, and this lasts until
        // the faults are cleared after the capture. Steps 22 to 26 have run with memory available.
        if (t == 27) DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::Native);
    });
    DIZMemTrace::clearFaults();
    // The last result is step 27's; a refinement that cannot get its result block makes the step
    // itself fail, whatever the library has done to the frame before.
    EXPECT_EQ(results.back(), -1);
    EXPECT_EQ(c->pd().blurEditSrcImg, nullptr);
    EXPECT_EQ(info.images[0].data, nullptr);
    uninit(*c);
    c->pd().frontDepthInfo = nullptr;
}

// Every value of the library's results lands in its own field of the front-depth record.
TEST_F(SinglePortraitV3, DepthHandOffPlacesEachValue) {
    uint8_t bytes[24] = {};
    // The values 1 to 24 serve as the pixels of all five images; the largest image needs 12 bytes,
    // so the array covers each of them.
    for (int i = 0; i < 24; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
    DepthOutput out{};
    // Width and height differ in every image, so exchanged dimensions would show in the record
    // even where the byte count stays the same.
    out.depth = {4, 3, bytes};
    out.segment = {5, 2, bytes};
    out.hairMask = {3, 4, bytes};
    out.matteWidth = 4;
    out.matteHeight = 3;
    out.startXSrc = 1;
    out.startYSrc = 2;
    out.widthSrc = 6;
    out.heightSrc = 5;
    out.matteImg = bytes;
    out.negEv = {2, 3, bytes};
    // The tens tell the array and the units the face, so a value that landed in the wrong place
    // can be recognised: 32 is the width of the second face.
    int32_t left[2] = {11, 12}, top[2] = {21, 22}, width[2] = {31, 32}, height[2] = {41, 42};
    BokehParams params;
    params.depthOutput = &out;
    params.format = 7;
    params.width = 64;
    params.height = 48;
    params.widthPadding = 72;
    params.heightPadding = 50;
    params.rotation = 90;
    params.faceCount = 2;
    params.faceLeft = left;
    params.faceTop = top;
    params.faceWidth = width;
    params.faceHeight = height;
    params.blurStrength = 0.5f;
    params.lightStrength = 0.25f;
    params.iso = 100;
    params.lux = 300;
    params.refocusModeDiz = 2;
    params.isNegEVImgEnable = 1;
    params.mRenderMode = 3;
    FrontDepthInfo info;
    // The hand-off is called by itself, with neither a registration nor a library behind it; all
    // it needs are the two structures.
    setFrontDepthInfo(&info, &params);
    const std::vector<int32_t> sizes = {info.images[0].size, info.images[1].size, info.images[2].size,
                                        info.images[3].size, info.images[4].size};
    // Sizes are width x height in the order depth, segment, hair mask, matte, EV-: 4 x 3, 5 x 2, 3
    // x 4, 4 x 3 and 2 x 3.
    EXPECT_EQ(sizes, std::vector<int32_t>({12, 10, 12, 12, 6}));
    EXPECT_EQ(std::vector<int32_t>({info.imageSize[0][0], info.imageSize[0][1], info.imageSize[1][0],
                                    info.imageSize[1][1], info.imageSize[2][0], info.imageSize[2][1]}),
              std::vector<int32_t>({4, 3, 5, 2, 3, 4}));
    // The six numbers are the matte's width and height, its start point in the source, and the
    // width and height of the source area.
    EXPECT_EQ(std::vector<int32_t>(info.matte, info.matte + 6), std::vector<int32_t>({4, 3, 1, 2, 6, 5}));
    EXPECT_EQ(std::vector<int32_t>({info.evSize[0], info.evSize[1]}), std::vector<int32_t>({2, 3}));
    EXPECT_EQ(std::vector<int32_t>({info.format, info.width, info.height, info.widthPadding, info.heightPadding,
                                    info.rotation, info.faceCount, info.iso, info.lux, info.refocusModeDiz,
                                    info.isNegEVImgEnable, info.renderMode}),
              std::vector<int32_t>({7, 64, 48, 72, 50, 90, 2, 100, 300, 2, 1, 3}));
    // The second face is checked, so copying only the first entry of each array would not be
    // enough.
    EXPECT_EQ(std::vector<int32_t>({info.faceLeft[1], info.faceTop[1], info.faceWidth[1], info.faceHeight[1]}),
              std::vector<int32_t>({12, 22, 32, 42}));
    EXPECT_FLOAT_EQ(info.blurStrength, 0.5f);
    EXPECT_FLOAT_EQ(info.lightStrength, 0.25f);
    // The record's buffers are native blocks made by the hand-off, and whoever holds the record
    // has to free them. The library's own bytes are not touched by this, as the record has copies.
    for (FrontDepthInfo::Buffer& b : info.images) DIZMemTrace::Native::free(b.data);
}

// The edges of the hand-off: a request without a record, the same record filled twice, images that
// come with dimensions but without data, and an image of width 0.
TEST_F(SinglePortraitV3, DepthHandOffWithoutRecordAndRepeatedRecord) {
    auto c = capture();
    c->param("blur_edit_enable", "1");
    EXPECT_EQ(capture27(*c), std::vector<int>(6, 0));  // no record: the hand-off is left out
    uninit(*c);
    FrontDepthInfo info;
    BokehParams params;
    DepthOutput out{};
    uint8_t depth[6] = {1, 2, 3, 4, 5, 6};
    out.depth = {3, 2, depth};
    params.depthOutput = &out;
    int32_t lefts[12];
    for (int i = 0; i < 12; ++i) lefts[i] = i;
    // More faces than two digits of index would need to show: the count has to come through as 12,
    // and the tenth entry, index 9, is checked further down.
    params.faceCount = 12;
    // One array stands in for all four face lists, since only the count and one value matter here.
    params.faceLeft = params.faceTop = params.faceWidth = params.faceHeight = lefts;
    setFrontDepthInfo(&info, &params);
    uint8_t* first = info.images[0].data;
    setFrontDepthInfo(&info, &params);
    // After the second call the first block must be either freed or in use again as the new one,
    // as the allocator may hand out the same address. Only a first block that is still allocated
    // next to a new one would be a leak.
    EXPECT_FALSE(DIZMemTrace::isAllocated(first) && first != info.images[0].data);
    EXPECT_EQ(info.faceCount, 12);
    EXPECT_EQ(info.faceLeft[9], 9);
    EXPECT_EQ(info.imageSize[0][0], 3);
    EXPECT_EQ(info.imageSize[0][1], 2);
    DIZMemTrace::Native::free(info.images[0].data);

    // Images the library gave geometry but no data keep the record's geometry and size.
    FrontDepthInfo kept;
    // 7 occurs nowhere in the geometry handed in below, so a field that still reads 7 was left
    // alone and one that reads 5 or 4 was overwritten.
    kept.imageSize[1][0] = kept.imageSize[1][1] = 7;
    kept.matte[0] = kept.matte[2] = 7;
    kept.evSize[0] = 7;
    // Starts empty, so the depth image has neither size nor data, and the record's depth size,
    // never set, is expected to stay 0.
    DepthOutput geometryOnly{};
    geometryOnly.segment = {5, 4, nullptr};
    geometryOnly.matteWidth = 5;
    geometryOnly.startXSrc = 2;
    geometryOnly.negEv = {5, 4, nullptr};
    uint8_t zeroWide[1] = {9};
    // The opposite case of the others: a data pointer is there, but 0 x 4 gives no bytes. The
    // pointer decides whether the geometry is stored, the byte count whether something is copied.
    geometryOnly.hairMask = {0, 4, zeroWide};
    params.depthOutput = &geometryOnly;
    setFrontDepthInfo(&kept, &params);
    EXPECT_EQ(kept.imageSize[1][0], 7);
    EXPECT_EQ(kept.imageSize[1][1], 7);
    EXPECT_EQ(kept.matte[0], 7);
    EXPECT_EQ(kept.matte[2], 7);
    EXPECT_EQ(kept.evSize[0], 7);
    EXPECT_EQ(kept.imageSize[0][0], 0);
    // A zero-wide image with data: its size 0, nothing copied, its geometry stored.
    EXPECT_EQ(kept.images[2].size, 0);
    EXPECT_EQ(kept.images[2].data, nullptr);
    EXPECT_EQ(kept.imageSize[2][1], 4);
}

// Setting sys.algotest to 1 makes a capture run the regression test over the units found under the
// device root. The first capture finds none; the second finds two prepared here and has to leave a
// summary in which both count as successful.
TEST_F(SinglePortraitV3, RegressionTestRunsWhenAsked) {
    property_set("sys.algotest", "1");
    LogCapture log;
    auto c = capture();
    capture27(*c);
    {
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "mSinglePortraitTestEnable:1"), 1u);
        // The lines were taken directly for the count above, so they are put into lines_ by hand;
        // logged() would not find them otherwise.
        for (const LogLine& l : lines) lines_.push_back(l);
    }
    // No prepared units under the device root: the run ends without a summary.
    EXPECT_TRUE(logged(log, "unit config fileList size:0"));
    EXPECT_TRUE(logged(log, "testRet:0"));
    uninit(*c);

    // Two prepared units: black frames the library leaves black (expected equal), and lit frames
    // whose refined output the library writes afresh (expected changed).
    const std::string sp = root_.root() + std::string(kAlgoTestRoot) + "/sp";
    // Creates the folders up to the last slash and then writes the bytes as they are, since the
    // images contain zero bytes.
    auto put = [](const std::string& path, const std::string& bytes) {
        std::system(("mkdir -p '" + path.substr(0, path.rfind('/')) + "'").c_str());
        std::ofstream(path, std::ios::binary) << bytes;
    };
    // 8 x 6 x 3 / 2 = 72 bytes, one small NV21 frame. Its size is also part of the image's file
    // name below.
    const std::string black(8 * 6 * 3 / 2, '\0'), lit(8 * 6 * 3 / 2, '\x90');
    for (const auto& [name, frame, equal] : {std::tuple<const char*, const std::string&, int>{"equal", black, 1},
                                             std::tuple<const char*, const std::string&, int>{"changed", lit, 0}}) {
        // The unit file names its data folder, the image folder in it and the settings file, so
        // these three have to agree with the paths written next.
        put(sp + "/unitconfig/" + name + ".json", std::string("{\"rootPath\": \"") + name +
                                                      "\", \"imgPath\": \"img\", \"settingPath\": \"p.json\", "
                                                      "\"processType\": 5, \"equalResult\": " +
                                                      std::to_string(equal) + "}");
        put(sp + "/srcdata/" + name + "/img/InputImage_BokehInput_8x6.nv21", frame);
        put(sp + "/srcdata/" + name + "/p.json", R"({"faceCount": 1, "faceRect": [[1, 1, 5, 5]]})");
    }
    // The units are picked up as part of an ordinary capture, so a second one is run after they
    // have been written.
    auto again = capture();
    capture27(*again);
    // The parsed object belongs to the test and is released with json_object_put below. The values
    // taken from it by key are only borrowed and must not be released one by one.
    json_object* summary = json_object_from_file((sp + "/result.json").c_str());
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(2.0, json_object_get_double(json_object_object_get(summary, "unitSum")));
    // "changed" counts as successful too: a unit succeeds when the comparison turns out as its
    // equalResult says, not when the images are equal.
    EXPECT_EQ(2.0, json_object_get_double(json_object_object_get(summary, "unitSumSuccessed"))) << DIZMemTrace::report();
    json_object_put(summary);
    EXPECT_TRUE(std::ifstream(sp + "/result/equal_8x6_8x6.NV21").good());
    EXPECT_TRUE(std::ifstream(sp + "/result/changed_8x6_8x6.NV21").good());
    uninit(*again);
    EXPECT_EQ(camAlgoTestProcess(nullptr), -1);
}

// What the entries answer without a request, without a context and without an adapter, followed by
// the time and memory estimate: its starting values, which JSON values replace it, and how long it
// lasts.
TEST_F(SinglePortraitV3, EntriesWithoutContextAndTheEstimate) {
    auto c = capture();
    LogCapture log;
    // The context itself cannot be had.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    // The first native allocation of register is the context itself. When it fails, register
    // answers -1 and leaves no half-made context behind.
    EXPECT_EQ(singlePortraitRegister_V3(&c->pd()), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(singlePortraitContextV3(), nullptr);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "malloc failed!"), 1u);
    EXPECT_EQ(singlePortraitProcess_V3(&c->pd()), -1);
    EXPECT_EQ(dvAridoSegmentProcess(&c->pd()), -1);
    EXPECT_TRUE(logged(log, "gSinglePortrait  is nullptr!"));
    EXPECT_EQ(singlePortraitRegister_V3(nullptr), -1);
    // Called for what it does on the way: it moves the lines captured so far into lines_, which is
    // copied next. Its answer is not used.
    logged(log, "");
    const std::vector<LogLine> lines = lines_;
    EXPECT_EQ(linesAt(lines, "ERROR",
                      "input param is NULL or library is not loaded, pParam: " + pointerText(&c->pd()) +
                          ", library is loaded: 0"),
              1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "input param is NULL!!!"), 1u);
    AlgoInfoData info{};
    // Without a place to write to, the function still answers 0.
    EXPECT_EQ(singlePortraitGetInfoFunc_V3(nullptr), 0);
    EXPECT_EQ(singlePortraitGetInfoFunc_V3(&info), 0);
    // The estimate can be asked for before any registration and then gives 240 and 50.
    EXPECT_EQ(info.processTimeEstimate, 240);
    EXPECT_EQ(info.runTimeMemSize, 50);
    // Only a pair is taken: one or three values keep the estimate.
    for (const std::vector<int32_t>& values : {std::vector<int32_t>{300}, std::vector<int32_t>{300, 80, 1}}) {
        DIZJsonParser::setJsonInts("com.tavro.diz.params.singlePortrait", values);
        // The JSON values are read at register, so each list needs a registration of its own to
        // take effect. A list of the wrong length only writes a line; register itself succeeds.
        ASSERT_EQ(singlePortraitRegister_V3(&c->pd()), 0) << values.size();
        EXPECT_EQ(linesAt(log.take(), "INFO", "get com.tavro.diz.params.singlePortrait failed"), 1u) << values.size();
        EXPECT_EQ(singlePortraitGetInfoFunc_V3(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, 240) << values.size();
        EXPECT_EQ(info.runTimeMemSize, 50) << values.size();
        uninit(*c);
    }
    // The first value is the time estimate, the second the memory size. Nothing is taken over
    // until the register below.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.singlePortrait", {300, 80});
    ASSERT_EQ(singlePortraitRegister_V3(&c->pd()), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "estimateTime: 300, runTimeMemSize: 80"), 1u);
    // A context without its adapter has no library loaded.
    VimoSinglePortraitBokeh* adapter = singlePortraitContextV3()->mBokehAlgoHandle;
    // Lifted out only for one call and put back at once, as the steps below and the uninit need
    // it.
    singlePortraitContextV3()->mBokehAlgoHandle = nullptr;
    EXPECT_EQ(singlePortraitProcess_V3(&c->pd()), -1);
    singlePortraitContextV3()->mBokehAlgoHandle = adapter;
    EXPECT_EQ(linesAt(log.take(), "ERROR",
                      "input param is NULL or library is not loaded, pParam: " + pointerText(&c->pd()) +
                          ", library is loaded: 0"),
              1u);
    // Asked twice, to show that reading the estimate does not use it up.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(singlePortraitGetInfoFunc_V3(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, 300);
        EXPECT_EQ(info.runTimeMemSize, 80);
    }
    // Release-resource frees what step 22 copied.
    EXPECT_EQ(step(*c, 22), 0);
    // Step 22 has made its copy although no stage was initialised before it: register alone is
    // enough for the preparation.
    EXPECT_NE(singlePortraitContextV3()->param.baseCopy, nullptr);
    log.take();
    EXPECT_EQ(singlePortraitReleaseResource_V3(&c->pd()), 0);
    EXPECT_EQ(singlePortraitContextV3()->param.baseCopy, nullptr);
    EXPECT_EQ(linesAt(log.take(), "INFO", "release resource"), 1u);
    // The estimate outlasts the registration, and a list that is missing or of the wrong length
    // leaves it as it is. Clearing the JSON values would therefore not bring 240 and 50 back; they
    // are set here and read by one more register, for the sake of later tests.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.singlePortrait", {240, 50});
    uninit(*c);
    ASSERT_EQ(singlePortraitRegister_V3(&c->pd()), 0);
    uninit(*c);
}

}  // namespace

namespace {

// Adds a maker of spotlight images, so that these tests share the set-up, the checks and the step
// helpers of the base fixture.
class SinglePortraitV3Spotlight : public SinglePortraitV3 {
protected:
    // Hands out a 16-bit gray hardware buffer and keeps no hold on it. A failed allocation fails
    // the test and gives back null.
    void* spotlight(uint32_t w, uint32_t h) {
        void* b = nullptr;
        EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(w, h, DIZ_FMT_Y16, &b, 0x20003), 0);
        return b;
    }
};

// Step 23 with a 64 x 48 spotlight on the request. An accepted image makes the library's stage
// type 7 and leaves the request; a refused crop ends the step with -1 before the library is
// called, and the image stays where it was.
TEST_F(SinglePortraitV3Spotlight, SpotlightImageJoinsTheSegmentationAndIsReleased) {
    struct Case {
        bool turbo;
        int32_t rect[4];  // the request's crop
        int segment;      // step 23's result
        int procType;
        bool smallFront = false;  // the tuning's small front size: the crop is halved
    };
    // Entry 65 in the algorithm list brings in the crop, which has to lie inside the 64 x 48
    // image. (40, 30, 72, 54) is only 32 x 24 large but ends at 72 and 54, so it is refused; (0,
    // 0, 80, 24) is too wide. Without the entry an empty crop does no harm.
    const Case cases[] = {
        {false, {0, 0, 0, 0}, 0, 7},
        {true, {0, 0, 32, 24}, 0, 7},
        {true, {40, 30, 72, 54}, -1, -1},  // inside the size, outside the image
        {true, {0, 0, 80, 24}, -1, -1},
        {true, {40, 30, 72, 54}, 0, 7, true},  // halved to (20, 15, 36, 27): inside
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.rect[0]) + (k.smallFront ? " halved" : ""));
        // Cleared in each round, so that the halving asked for by one row cannot reach another.
        DIZJsonParser::clearJsonValues();
        if (k.smallFront) DIZJsonParser::setJsonInts("com.tavro.diz.localhdr.smallfrontsize.support", {1});
        auto c = capture();
        c->pd().spotlightImgo = spotlight(64, 48);
        // Remembered because the request's pointer is cleared on success; in the refused rows it
        // must still be this very buffer.
        void* given = c->pd().spotlightImgo;
        if (k.turbo) c->pd().enabledAlgoList.push_back(static_cast<AlgoType>(65));
        c->pd().cropRect.left = k.rect[0];
        c->pd().cropRect.top = k.rect[1];
        c->pd().cropRect.right = k.rect[2];
        c->pd().cropRect.bottom = k.rect[3];
        standin_journal_clear(sptest::kLib);
        for (int t = 17; t <= 22; ++t) EXPECT_EQ(step(*c, t), 0);
        EXPECT_EQ(step(*c, 23), k.segment);
        // A procType of -1 in the table stands for a row in which no library stage is expected.
        if (k.procType >= 0) {
            EXPECT_EQ(sptest::stages().front(), "stage procType=7");
            const std::vector<uint8_t> second = sptest::record("input1");
            // Offset 28 is the image's format in the record, as in the 8-bit and 10-bit checks
            // above: 39 for the gray spotlight.
            EXPECT_EQ(sptest::at<int32_t>(second, 28), 39);
            EXPECT_EQ(sptest::at<int32_t>(second, 8), 1);  // one plane
            // On success the segmentation has taken the image over, and clearing the request's
            // pointer keeps the request from dealing with it a second time.
            EXPECT_EQ(c->pd().spotlightImgo, nullptr);
        } else {
            EXPECT_TRUE(sptest::stages().empty());
            EXPECT_EQ(c->pd().spotlightImgo, given);  // untouched
        }
        uninit(*c);
    }
}

// With the crop stage the crop is the host's zoom region on platform 2 and that region in input
// pixels elsewhere: here only the input region lies inside the spotlight image.
TEST_F(SinglePortraitV3Spotlight, CropStageRegionByPlatform) {
    const int platform = getPlatform();
    for (int p : {1, 2}) {
        SCOPED_TRACE(p);
        setPlatform(p);
        auto c = capture();
        c->pd().spotlightImgo = spotlight(64, 48);
        c->pd().enabledAlgoList.push_back(static_cast<AlgoType>(65));
        c->param("crop_stage", "1");
        c->param("host_crop_region", "[40, 30, 60, 40]");
        // The host's regions are given as left, top, width and height: [4, 2, 40, 30] becomes the
        // crop (4, 2, 44, 32), which fits into 64 x 48, while [40, 30, 60, 40] ends at 100 and 70
        // and does not.
        c->param("host_input_crop_region", "[4, 2, 40, 30]");
        for (int t = 17; t <= 22; ++t) EXPECT_EQ(step(*c, t), 0);
        LogCapture log;
        // Both regions are on the request in both rounds, so the platform number alone decides
        // which is used: only platform 2 takes the one that does not fit.
        EXPECT_EQ(step(*c, 23), p == 2 ? -1 : 0);
        // Platform 2's zoom region (40, 30, 100, 70) is not inside the 64 x 48 spotlight.
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "cropRect or spotlightImg format is invalid!"), p == 2 ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "crop [4, 2, 44, 32] from [64, 48] and resize to [64, 48]"), p == 2 ? 0u : 1u);
        uninit(*c);
    }
    // Outside platform 2 without the host's input region the request's crop stays.
    setPlatform(1);
    auto c = capture();
    c->pd().spotlightImgo = spotlight(64, 48);
    c->pd().enabledAlgoList.push_back(static_cast<AlgoType>(65));
    c->param("crop_stage", "1");
    c->param("host_crop_region", "[40, 30, 60, 40]");
    for (int t = 17; t <= 22; ++t) EXPECT_EQ(step(*c, t), 0);
    LogCapture log;
    // The result is left open here; the point is the line about the missing input region.
    step(*c, 23);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "getInputCropRegion failed"), 1u);
    uninit(*c);
    // With the ISP's own interface the host's regions are not asked: the request's crop is taken.
    for (int p : {1, 2}) {
        SCOPED_TRACE(p);
        setPlatform(p);
        auto q = capture();
        q->pd().spotlightImgo = spotlight(64, 48);
        q->pd().enabledAlgoList.push_back(static_cast<AlgoType>(65));
        // This one is left, top, right and bottom, so it appears in the log unchanged, unlike the
        // host's regions, whose last two numbers are sizes.
        q->pd().cropRect = {8, 6, 40, 30, {}};
        q->param("qcom_isp_aidl", "1");
        q->param("crop_stage", "1");
        q->param("host_crop_region", "[40, 30, 60, 40]");
        q->param("host_input_crop_region", "[4, 2, 40, 30]");
        for (int t = 17; t <= 22; ++t) EXPECT_EQ(step(*q, t), 0);
        LogCapture qlog;
        EXPECT_EQ(step(*q, 23), 0);
        EXPECT_EQ(linesAt(qlog.take(), "INFO", "crop [8, 6, 40, 30] from [64, 48] and resize to [64, 48]"), 1u);
        uninit(*q);
    }
    // The platform number is global and was changed several times above, so the first value is put
    // back for the tests that follow.
    setPlatform(platform);
}

// The spotlight, wider than frame 0 and shorter, is cropped and scaled to frame 0's size; with
// the dump switch its gray plane is written before the crop ("origin") and as handed over
// ("spotlight"), the whole padded view each time.
TEST_F(SinglePortraitV3Spotlight, CropTakesFrameZerosSizeAndDumpsBothSides) {
    StandinRoot::mkdirs(root_.root() + "/data/vendor/camera_dump/selfbokeh");
    for (int dump : {0, 1}) {
        SCOPED_TRACE(dump);
        auto c = capture();
        c->pd().spotlightImgo = spotlight(96, 40);
        DizBufferPlanes given;
        // Locked only to learn the buffer's row stride, scanline and total size, and unlocked at
        // once. The numbers stay valid afterwards and are compared with the dump's name and
        // length.
        ASSERT_EQ(camDizBufferLockPlanes(c->pd().spotlightImgo, &given, 51, -1), 0);
        camDizBufferUnlock(c->pd().spotlightImgo);
        c->pd().enabledAlgoList.push_back(static_cast<AlgoType>(65));
        // The crop runs from (16, 4) to (80, 36), which is 64 x 32. Frame 0 is 64 x 48, so the
        // width stays and the height is stretched by one half.
        c->pd().cropRect.left = 16;
        c->pd().cropRect.top = 4;
        c->pd().cropRect.right = 80;
        c->pd().cropRect.bottom = 36;
        for (int t = 17; t <= 22; ++t) EXPECT_EQ(step(*c, t), 0);
        // Switched on after the set-up and off right after step 23, so the two expected files can
        // only come from the segmentation.
        v3::setDumpEnable(dump);
        LogCapture log;
        EXPECT_EQ(step(*c, 23), 0);
        v3::setDumpEnable(0);
        const std::vector<LogLine> logged = log.take();
        EXPECT_EQ(linesAt(logged, "INFO", "crop [16, 4, 80, 36] from [96, 40] and resize to [64, 48]"), 1u);
        const std::vector<uint8_t> second = sptest::record("input1");
        ASSERT_FALSE(second.empty());
        EXPECT_EQ(sptest::at<int32_t>(second, 0), 64);
        EXPECT_EQ(sptest::at<int32_t>(second, 4), 48);
        EXPECT_EQ(sptest::at<int32_t>(second, 28), 39);
        std::vector<std::string> names;
        for (const LogLine& l : logged)
            if (l.text.find("dump file name: ") != std::string::npos) names.push_back(l.text.substr(l.text.find('/')));
        // The files are listed in the order they were written: index 0 is the image before the
        // crop, index 1 the one handed to the library.
        ASSERT_EQ(names.size(), dump ? 2u : 0u);
        if (dump == 0) {
            // The round without dumps ends here, as everything below reads the two files; it needs
            // its own uninit because it does not reach the one at the end.
            uninit(*c);
            continue;
        }
        const std::string origin = "_" + std::to_string(given.planes[0].rowStride) + "x" +
                                   std::to_string(given.planes[0].scanline) + "_origin.gray";
        EXPECT_NE(names[0].find("/data/vendor/camera_dump/selfbokeh/IMG"), std::string::npos) << names[0];
        // The last occurrence of the tail must start exactly its own length before the end, which
        // means that the name ends with it.
        EXPECT_EQ(names[0].rfind(origin), names[0].size() - origin.size()) << names[0];
        struct stat st {};
        EXPECT_EQ(dizfs::stat(names[0].c_str(), &st), 0);
        // The whole buffer is written, padding included, and not just the 96 x 40 visible samples.
        EXPECT_EQ(static_cast<uint32_t>(st.st_size), given.size);
        // The cropped image: frame 0's 64 x 48 in 16-bit samples, its own padded rows.
        const uint32_t stride = sptest::at<int32_t>(second, 40);
        const uint32_t scanline = sptest::at<int32_t>(second, 44);
        // A row of 64 samples at two bytes each needs 128 bytes; padding may add to that, so only
        // the lower bound is fixed.
        EXPECT_GE(stride, 128u);
        EXPECT_GE(scanline, 48u);
        const std::string handed = "_" + std::to_string(stride) + "x" + std::to_string(scanline) + "_spotlight.gray";
        EXPECT_EQ(names[1].rfind(handed), names[1].size() - handed.size()) << names[1];
        st = {};
        EXPECT_EQ(dizfs::stat(names[1].c_str(), &st), 0);
        // The row stride is in bytes already, so the product needs no further factor for the
        // 16-bit samples.
        EXPECT_EQ(static_cast<uint32_t>(st.st_size), stride * scanline);
        uninit(*c);
    }
}

}  // namespace

namespace {

// Goes in through the wrapper's entries instead of the per-stage functions. With the JSON switch
// and the parallel mode on the request, register sets up the per-stage context and notes it on the
// request; cancel, release-resource and unregister then act on that context.
TEST_F(SinglePortraitV3, WrapperRowReachesThePerStageFormInParallelMode) {
    DIZJsonParser::setJsonInts("com.tavro.params.singleportrait", {1});
    auto c = capture();
    c->param("is_diz_parallel_mode", "true");
    ASSERT_EQ(singlePortraitRegister(&c->pd()), 0);
    EXPECT_NE(singlePortraitContextV3(), nullptr);
    EXPECT_EQ(c->pd().pSinglePortraitV3, singlePortraitContextV3());
    // Cancel copies the state that the request's parameter has at the time of the call. Changing
    // the parameter alone has no effect, and the same call with "false" takes the cancel back.
    c->param("algo_cancel_status", "true");
    EXPECT_EQ(singlePortraitCancel(&c->pd()), 0);
    EXPECT_TRUE(singlePortraitCancelStatusV3());
    c->param("algo_cancel_status", "false");
    EXPECT_EQ(singlePortraitCancel(&c->pd()), 0);
    EXPECT_FALSE(singlePortraitCancelStatusV3());
    EXPECT_EQ(singlePortraitReleaseResource(&c->pd()), 0);
    EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
    // The request's pointer is cleared along with the context, so it cannot lead to a context that
    // is gone.
    EXPECT_EQ(c->pd().pSinglePortraitV3, nullptr);
}

}  // namespace

namespace {

// After the segmentation the local-HDR record gets the mask and a copy of the parameters, but only
// when it asked for them and the library delivered. The rows go through these conditions; the last
// part takes away the memory.
TEST_F(SinglePortraitV3, LocalHdrGetsTheMaskAndTheParametersAfterSegmentation) {
    // Local HDR wanting the mask or not; the library answering or not; a library that clears the
    // record's last word: the mask still carries the block.
    struct Row {
        int32_t wanted;
        bool fails;
        const char* control;
    } const rows[] = {{1, false, "{}"},
                      {1, true, R"({"status": {"getParameters": -2}})"},
                      {0, false, "{}"},
                      {1, false, R"({"localhdr_clear_extra": 1})"}};
    for (const auto& [wanted, fails, control] : rows) {
        SCOPED_TRACE(std::to_string(wanted) + (fails ? " refused " : " ") + control);
        PortraitLocalHdrHandOff handOff;  // outlives the request, as the host's record does
        handOff.wanted = wanted;
        auto c = capture();
        c->pd().pLocalHdrPortrait = &handOff;
        root_.writeControl(sptest::kLib, control);
        LogCapture log;
        // Step 23 answers 0 in every row, also where the library refuses the results: a hand-off
        // that fails is logged but does not fail the segmentation.
        for (int t = 17; t <= 23; ++t) EXPECT_EQ(step(*c, t), 0) << t;
        EXPECT_EQ(linesAt(log.take(), "ERROR", "getParameters for localhdr fail"), fails ? 1u : 0u);
        // Both or neither: the mask is not handed over without the parameters, nor the parameters
        // without the mask.
        if (fails || wanted == 0) {
            EXPECT_EQ(handOff.maskImage, nullptr);
            EXPECT_EQ(handOff.paramCopy, nullptr);
        } else {
            ASSERT_NE(handOff.maskImage, nullptr);
            const auto* mask = static_cast<const Image*>(handOff.maskImage);
            EXPECT_EQ(mask->imageWidth, 64);
            int32_t* block = nullptr;
            // The image keeps the block's address in a reserved byte area, so it is copied out
            // byte by byte instead of being read through a cast pointer.
            std::memcpy(&block, mask->reserved160, sizeof(block));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(block[1], 48);
            ASSERT_NE(handOff.paramCopy, nullptr);
            // A copy of the segmentation's parameters as they stand after it.
            const auto* copied = static_cast<const BokehProcessParam*>(handOff.paramCopy);
            EXPECT_EQ(copied->procType, 0);
            // The copy carries no face array: those arrays belong to the segmentation, and a
            // pointer to them would outlast them here.
            EXPECT_EQ(copied->faceLeft, nullptr);
            EXPECT_EQ(copied->width, 64);
            EXPECT_EQ(copied->height, 48);
            // Compared byte for byte with the context's own record, so this holds only as long as
            // nothing changes that record between the segmentation and this line.
            EXPECT_EQ(std::memcmp(copied, &v3::loadedContext()->param.bokehProcessParam, sizeof(*copied)), 0);
        }
        root_.removeControl(sptest::kLib);
        uninit(*c);
        // The request's teardown frees what it was given.
    }
    // Without memory for the hand-off: "OOM" and nothing handed over.
    PortraitLocalHdrHandOff handOff;
    handOff.wanted = 1;
    auto c = capture();
    c->pd().pLocalHdrPortrait = &handOff;
    for (int t = 17; t <= 22; ++t) EXPECT_EQ(step(*c, t), 0) << t;
    LogCapture log;
    // Set after step 22, so that only the segmentation runs without memory, and lifted before the
    // uninit. How the step itself ends is left open.
    DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::Native);
    step(*c, 23);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "OOM"), 1u);
    EXPECT_EQ(handOff.maskImage, nullptr);
    EXPECT_EQ(handOff.paramCopy, nullptr);
    uninit(*c);
}

}  // namespace

namespace {

// A second device root holds a variant of the library that has no function table to offer.
// Register has to fail and leave neither a context nor a pointer on the request; afterwards
// everything is pointed back to the fixture's root.
TEST_F(SinglePortraitV3, RegisterWithoutTheLibraryTableLeavesNoContext) {
    auto c = capture();
    {
        StandinRoot variant;
        dizfs::setDeviceRoot(variant.root());
        variant.useVariant("singleportrait-noapi", "libTZAlgoCamSinglePortrait.so");
        LogCapture log;
        EXPECT_EQ(singlePortraitRegister_V3(&c->pd()), -1);
        // The failure is reported at three levels, from the load itself up to register, and each
        // adds its own line.
        EXPECT_TRUE(logged(log, "load api failed"));
        EXPECT_TRUE(logged(log, "singlePortraitLoadlib fail: 1"));
        EXPECT_TRUE(logged(log, "singlePortraitLoadAndInitLib failed: -1"));
        EXPECT_EQ(singlePortraitContextV3(), nullptr);
        EXPECT_EQ(c->pd().pSinglePortraitV3, nullptr);
        // With no context in place, a stage called on its own refuses as well.
        EXPECT_EQ(dvAridoCommonInit(&c->pd()), -1);
        EXPECT_TRUE(logged(log, "gSinglePortrait  is nullptr!"));
    }
    setenv("QUORVEL_DEVICE_ROOT", root_.root().c_str(), 1);
    standin_rt_reset(root_.root().c_str());
    dizfs::setDeviceRoot(root_.root());
}

}  // namespace
