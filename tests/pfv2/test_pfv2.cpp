// Automatic correction, generation 2, on the stand-in PerfectColor, segmentation and face-beauty
// libraries: registration and its failures, the normal path's sets and LUT parameters, the
// portrait path's mask, strengths and engine reuse, dumps, bypass and get-info.
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <system/camera_metadata_tags.h>

#include "BlurlessTestSupport.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "PointerText.h"
#include "StandinJournal.h"
#include "TraceCounters.h"
#include "pfv2/VimoPfV2.h"
#include "standin_root.h"

namespace {

using android::AlgoProcessData;
using blurlesstest::Entry;

constexpr const char* kPc = "libPerfectColor";
constexpr const char* kFb = "libFaceBeautyPICap";
constexpr const char* kSeg = "libIxoSegBaseSdk";
// This is the usual capture size. Tests that need face beauty to start again use a capture 32
// columns wider.
constexpr int kW = 128, kH = 96;
// The person: a textured block the segmentation stand-in marks (luma >= 200).
constexpr int kPx0 = 32, kPy0 = 16, kPx1 = 80, kPy1 = 80;

// The upper bounds are exclusive, so the block is 48 x 64 samples without a margin. A margin of 1
// adds one sample on every side.
bool inPerson(int x, int y, int margin = 0) {
    return x >= kPx0 - margin && x < kPx1 + margin && y >= kPy0 - margin && y < kPy1 + margin;
}

// Background luma is 100 and the person alternates between 200 and 210 like a chessboard, which
// gives the softening a texture to flatten. The numbers are the same for wide samples, and the
// person keeps its place when the capture is wider.
blurlesstest::Pixels capture(int w, int h, bool wide) {
    blurlesstest::Pixels p;
    p.width = w;
    p.height = h;
    p.wide = wide;
    p.y.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.y[size_t(y) * w + x] = inPerson(x, y) ? uint16_t(200 + 10 * ((x + y) % 2)) : 100;
    // Chroma has half the rows of luma, with both components interleaved across the full width;
    // 128 is the neutral value.
    p.uv.assign(size_t(w) * (h / 2), 128);
    return p;
}

// Journal lines of lib from index `from` that start with prefix.
std::vector<std::string> linesFrom(const char* lib, size_t from, const std::string& prefix) {
    // The journal keeps growing over a test, so callers pass the line count noted before their
    // call. An index at or past the end gives an empty list.
    std::vector<std::string> out;
    const std::vector<std::string> all = standintest::journal(lib);
    for (size_t i = from; i < all.size(); ++i)
        if (all[i].rfind(prefix, 0) == 0) out.push_back(all[i]);
    return out;
}

// The fixture gives every test its own device root and a reset library state, and checks
// afterwards that native memory and engine handles are back where they were. A test that leaves a
// handle open on purpose has to release it before it ends.
class PfV2Test : public ::testing::Test {
protected:
    // The memory baseline is read last, after the reset, so that what the reset frees is not
    // mistaken for a change made by the test.
    void SetUp() override {
        root_ = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root_->root());
        DIZJsonParser::clearJsonValues();
        android::pfv2::reset();
        nativeBefore_ = DIZMemTrace::nativeMemTotal();
    }
    void TearDown() override {
        burst_.reset();
        android::pfv2::reset();
        g_PropEnableFlag = false;
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), nativeBefore_) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kPc), 0);
        EXPECT_EQ(standin_handle_count(kFb), 0);
        EXPECT_EQ(standin_handle_count(kSeg), 0);
        DIZJsonParser::clearJsonValues();
        root_.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
    }
    // The ninth number switches portrait support on; the registration then logs isSuppotPortrait
    // as 1. The three version numbers are needed as well, since a register with support on but no
    // version fails.
    void portraitSupport() {
        DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.preview", {0, 0, 0, 0, 0, 0, 0, 0, 1});
        DIZJsonParser::setJsonInts("com.tavro.diz.params.ixosegbase", {1, 0, 104});
    }
    // The mere presence of this folder under the device root moves grading from the default set to
    // the normal one.
    void normalFolder() const {
        root_->mkdirs(root_->root() + "/odm/etc/camera/pf/PerfectColorSet/normal");
    }
    // Each call replaces the burst, so a reference returned by an earlier call is no longer valid.
    // Tests that make a second request use the new reference or go through burst_.
    AlgoProcessData& request(int scene, int pi, std::vector<Entry> meta, uint32_t format = 17, int w = kW,
                             int h = kH) {
        std::vector<blurlesstest::FrameSpec> frames(1);
        // Formats 17 and 35 hold one byte per sample; other formats used here get 16-bit samples.
        frames[0].pixels = capture(w, h, format != 17 && format != 35);
        burst_ = std::make_unique<blurlesstest::Burst>(frames, format, meta);
        AlgoProcessData& pd = burst_->pd();
        pd.processDataResult.asdPipelineResult.sceneOut.outScene = scene;
        // These two values come back in the expectations: class 4 as aiScene 4 and as the portrait
        // scene, precision 0.75 as the LUT confidence.
        pd.processDataResult.asdPipelineResult.sceneOut.clsOut[0].cls = 4;
        pd.processDataResult.asdPipelineResult.sceneOut.clsOut[0].precision = 0.75f;
        pd.pParamsHolder->set<int>("pi_enable", pi);
        return pd;
    }
    // The level is written into the current request, so this has to follow request(); a new
    // request starts without it.
    void beautyLevel(int level) {
        int values[8] = {level, 0, 0, 0, 0, 0, 0, 0};
        burst_->pd().pParamsHolder->setArray<int>("custom_beauty_param", values, 8);
    }
    // The face is given against a 640 x 480 frame and the orientation is 90; both numbers are
    // looked for again at the segmentation and face-beauty libraries.
    static std::vector<Entry> oneFace() {
        return {blurlesstest::vendorBytes("com.tavro.PlatformFaceROIInfoDIZ",
                                          blurlesstest::faceRecord({{40, 20, 30, 30}}, 640, 480)),
                blurlesstest::stdInt(ANDROID_JPEG_ORIENTATION, 90)};
    }
    // Luma samples changed inside and outside the person (grown by the mask filter's radius, 1)
    // since the capture was made.
    void changes(int* inside, int* outside) const {
        // The original is not stored but built again by capture(), which always gives the same
        // samples for the same arguments.
        const blurlesstest::Pixels now = burst_->read(0), was = capture(now.width, now.height, now.wide);
        *inside = *outside = 0;
        for (int y = 0; y < now.height; ++y)
            for (int x = 0; x < now.width; ++x)
                if (now.y[size_t(y) * now.width + x] != was.y[size_t(y) * now.width + x])
                    ++*(inPerson(x, y, 1) ? inside : outside);
    }
    // The index uses kW as the row length, so this is right only for captures of the usual width.
    int lumaAt(int x, int y) const { return burst_->read(0).y[size_t(y) * kW + x]; }

    LogMasksOn masks_;
    std::unique_ptr<StandinRoot> root_;
    std::unique_ptr<blurlesstest::Burst> burst_;
    int64_t nativeBefore_ = 0;
};

// Without pi the scene number is passed on with the colormap set and LUT parameters are sent. With
// pi the set is default or normal, no LUT line appears, and scenes 40 and 35 arrive as 0.
TEST_F(PfV2Test, NormalPathPicksTheSetAndSceneAndSetsLutParametersOnlyWithoutPi) {
    struct Case {
        int scene, pi;
        bool folder;
        const char* init;  // set and scene as PerfectColor receives them
        int lumaShift;
        bool lut;
    };
    // The row with the folder comes last because the folder, once created, stays for the rest of
    // the test. The luma shift differs per set (20, 5 and 10), so the picture also tells which set
    // was used.
    const Case cases[] = {
        {16, 0, false, "init scene 16 bits 8 mode 1 set /odm/etc/camera/pf/PerfectColorSet/colormap", 20, true},
        {40, 1, false, "init scene 0 bits 8 mode 1 set /odm/etc/camera/pf/PerfectColorSet/default", 5, false},
        {35, 1, false, "init scene 0 bits 8 mode 1 set /odm/etc/camera/pf/PerfectColorSet/default", 5, false},
        {16, 1, true, "init scene 16 bits 8 mode 1 set /odm/etc/camera/pf/PerfectColorSet/normal", 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.init);
        if (c.folder) normalFolder();
        const size_t from = standin_journal_count(kPc);
        AlgoProcessData& pd = request(c.scene, c.pi, {blurlesstest::vendorInt("com.tavro.pf.colortemperature", 5000),
                                                      blurlesstest::vendorFloat("com.tavro.rawhdr.isp.luxindex", 119.5f)});
        LogCapture log;
        ASSERT_EQ(android::perfectlyClearRegisterV2(&pd), 0);
        EXPECT_EQ(android::perfectlyClearProcessV2(&pd), 0);
        const std::vector<LogLine> lines = log.take();
        // Scene 16 counts as a portrait in the log, yet it takes the normal path here because
        // support is 0.
        const std::vector<std::string> expected = {
            "isSuppotPortrait is 0, skinSoftenLevelSlope is 1.000000, 1.000000, 1.000000",
            c.folder ? "VimoPerfectColorV2 use normal path" : "VimoPerfectColorV2 use default path",
            "pfRegister X",
            "pfProcess E",
            "outScene: " + std::to_string(c.scene) + ", aiScene: 4, isPortrait: " + (c.scene == 16 ? "1" : "0") +
                ", isSuppotPortrait: 0",
            "pfProcess end! rc: 0"};
        // Only messages from the expected list are kept, in the order they were logged. Other
        // lines are tolerated, but an expected line that is absent, repeated or out of order makes
        // the lists differ.
        std::vector<std::string> seen;
        for (const std::string& m : bodiesAt(lines, "INFO"))
            if (std::find(expected.begin(), expected.end(), m) != expected.end()) seen.push_back(m);
        EXPECT_EQ(seen, expected);
        // The filter above ignores lines it does not expect, so this separate count by prefix
        // rules out that the other path was logged too.
        EXPECT_EQ(linesAt(lines, "INFO", "VimoPerfectColorV2 use ", false), 1u);
        const std::vector<std::string> init = linesFrom(kPc, from, "init scene");
        ASSERT_EQ(init.size(), 1u);
        EXPECT_EQ(init[0].rfind(c.init, 0), 0u) << init[0];
        // The normal path hands over no mask, hence the zero sizes and the null pointer.
        EXPECT_NE(init[0].find("128x96 stride 128 scanline 96 mask 0x0 row 0 rows 0 null"), std::string::npos) << init[0];
        EXPECT_EQ(linesFrom(kPc, from, "lut ").size(), c.lut ? 1u : 0u);
        // The lux index 119.5 is rounded to 120.
        if (c.lut) EXPECT_EQ(linesFrom(kPc, from, "lut ")[0], "lut lux 120 cct 5000 confidence 0.75 value 1");
        // The corner lies outside the person, so its value before grading is 100.
        EXPECT_EQ(lumaAt(0, 0), 100 + c.lumaShift);
        // The engine lives one call; the buffer is unlocked.
        EXPECT_EQ(linesFrom(kPc, from, "pc_releaseHandle").size(), 1u);
        EXPECT_EQ(DizHostBuffers::lockCount(pd.dizInputBuff[0].imageBuffer), 0);
        EXPECT_EQ(linesFrom(kSeg, 0, "segment").size(), 0u);
        ASSERT_EQ(android::perfectlyClearUnregisterV2(&pd), 0);
    }
}

// The lux value comes from the first tag that is present, and from 0 if neither is. A missing
// colour temperature also gives 0 and does not stop the call.
TEST_F(PfV2Test, LutParametersFallBackThroughTheLuxTags) {
    const std::string noCct = "get meta data com.tavro.pf.colortemperature is null",
                      noLux = "get meta data com.tavro.rawhdr.isp.luxindex is NULL",
                      noAec = "get meta data com.qti.chi.statsaec.AecLux is NULL";
    struct Case {
        std::vector<Entry> meta;
        const char* line;
        std::vector<std::string> missing;  // the lines of the tags read and absent, in order
    };
    // With both lux tags present the first one wins and 41.49 rounds to 41. The second tag alone
    // gives 31 from 30.5. A NaN counts as present: the value becomes 0 and the second tag is not
    // tried, so no line about it is expected.
    const Case cases[] = {
        {{blurlesstest::vendorFloat("com.tavro.rawhdr.isp.luxindex", 41.49f),
          blurlesstest::vendorFloat("com.qti.chi.statsaec.AecLux", 300.0f)},
         "lut lux 41 cct 0 confidence 0.75 value 1", {noCct}},
        {{blurlesstest::vendorFloat("com.qti.chi.statsaec.AecLux", 30.5f)}, "lut lux 31 cct 0 confidence 0.75 value 1",
         {noCct, noLux}},
        {{blurlesstest::vendorInt("com.tavro.pf.colortemperature", 3100)}, "lut lux 0 cct 3100 confidence 0.75 value 1",
         {noLux, noAec}},
        {{blurlesstest::vendorFloat("com.tavro.rawhdr.isp.luxindex", NAN)}, "lut lux 0 cct 0 confidence 0.75 value 1",
         {noCct}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const size_t from = standin_journal_count(kPc);
        AlgoProcessData& pd = request(0, 0, c.meta);
        ASSERT_EQ(android::perfectlyClearRegisterV2(&pd), 0);
        // The capture starts after the register, so the list of absent tags holds only what the
        // process call read.
        LogCapture log;
        EXPECT_EQ(android::perfectlyClearProcessV2(&pd), 0);
        EXPECT_EQ(linesFrom(kPc, from, "lut "), std::vector<std::string>{c.line});
        EXPECT_EQ(bodiesAt(log.take(), "INFO", "get meta data "), c.missing);
    }
}

TEST_F(PfV2Test, WideBufferIsGradedAsTenBitsAndOtherFormatsAreRefused) {
    AlgoProcessData& pd = request(3, 0, {}, 54);
    ASSERT_EQ(android::perfectlyClearRegisterV2(&pd), 0);
    EXPECT_EQ(android::perfectlyClearProcessV2(&pd), 0);
    EXPECT_TRUE(standintest::journalHas(kPc, "init scene 3 bits 10 mode 1"));
    // The shift of 20 for eight bits is worth 80 on the ten-bit scale, and the sample itself
    // started at 100, so the result is 180.
    EXPECT_EQ(lumaAt(0, 0), 100 + 20 * 4);

    void* raw = nullptr;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, 32, &raw, 0x20003, "test", __LINE__), 0);
    // The burst's own buffer is put aside and restored before the foreign one is released, so the
    // burst ends up with the buffer it came with.
    void* own = pd.dizInputBuff[0].imageBuffer;
    pd.dizInputBuff[0].imageBuffer = raw;
    const size_t from = standin_journal_count(kPc);
    LogCapture log;
    // An unsupported format ends with 22 before the grading engine is initialised, and the buffer
    // must not stay locked.
    EXPECT_EQ(android::perfectlyClearProcessV2(&pd), 22);
    EXPECT_TRUE(standintest::logged(log, "format not support"));
    EXPECT_EQ(linesFrom(kPc, from, "init scene").size(), 0u);
    EXPECT_EQ(DizHostBuffers::lockCount(raw), 0);
    pd.dizInputBuff[0].imageBuffer = own;
    DIZMemTrace::HardwareBuff::release(raw, "test", __LINE__);
}

// The checks follow the data: the face goes to segmentation, its mask goes to both grading and
// softening, and the result is written back to the capture. Sizes and strides are compared at each
// hand-over, so a wrong one shows at the library that received it.
TEST_F(PfV2Test, PortraitPathSegmentsGradesWithTheMaskAndSoftensSkin) {
    portraitSupport();
    DIZJsonParser::setJsonFloats("com.tavro.diz.params.pf", {0.5f, 1.0f, 1.5f});
    AlgoProcessData& pd = request(16, 1, oneFace());
    beautyLevel(60);
    LogCapture log;
    ASSERT_EQ(android::perfectlyClearRegisterV2(&pd), 0);
    EXPECT_TRUE(standintest::journalHas(kSeg, "config model /odm/etc/camera/ixosegbase/model.data, cache "
                                              "/odm/etc/camera/ixosegbase, libs null"));
    EXPECT_TRUE(standintest::journalHas(kSeg, "segbase_set_log_level(2)"));
    EXPECT_EQ(android::perfectlyClearProcessV2(&pd), 0);
    const std::vector<LogLine> lines = log.take();
    for (const char* line : {"isSuppotPortrait is 1, skinSoftenLevelSlope is 0.500000, 1.000000, 1.500000",
                             "version major :1, versin minor: 0, version patch : 104",
                             "outScene: 16, aiScene: 4, isPortrait: 1, isSuppotPortrait: 1", "face num: 1",
                             "face[0]: [40, 20, 30, 30]", "fbParamData: [60, 0, 25]"})
        EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
    // The size is that of a whole 4:2:0 frame: 128 * 96 * 3 / 2 = 18432 bytes.
    EXPECT_EQ(linesFrom(kSeg, 0, "segment "), std::vector<std::string>{"segment 128 x 96, size 18432, faces 1, mode 0"});
    EXPECT_TRUE(standintest::journalHas(kSeg, "face 0: 40 20 30 30"));
    const std::vector<std::string> init = linesFrom(kPc, 0, "init scene");
    ASSERT_EQ(init.size(), 1u);
    // Scene 4 is the class number, not the scene number 16. The mask holds one float per pixel, so
    // a row takes 128 * 4 = 512 bytes.
    EXPECT_EQ(init[0].rfind("init scene 4 bits 8 mode 1 set /odm/etc/camera/pf/PerfectColorSet/portrait 128x96 "
                            "stride 128 scanline 96 mask 128x96 row 512 rows 96 ptr",
                            0),
              0u)
        << init[0];
    EXPECT_EQ(linesFrom(kPc, 0, "lut ").size(), 0u);
    EXPECT_EQ(linesFrom(kFb, 0, "init "), std::vector<std::string>{"init 128x96 stride 128 scanline 96 flags 0 1"});
    const std::vector<std::string> soften = linesFrom(kFb, 0, "soften ");
    ASSERT_EQ(soften.size(), 1u);
    // The first three numbers are the strength parameters logged as fbParamData above. The mask
    // bytes are 512 * 96 = 49152.
    EXPECT_EQ(soften[0], "soften strength 60 0 25 buffer ptr image 128x96 format 5 mask 128x96 row 512 rows 96 bytes "
                         "49152 format 26 orientation 90");
    // Graded and softened inside the person only: the background keeps its value, the texture
    // inside is lifted by the portrait set and flattened.
    int inside = 0, outside = 0;
    changes(&inside, &outside);
    EXPECT_EQ(outside, 0);
    // The person covers 48 * 64 = 3072 samples, and more than half of them must have changed.
    EXPECT_GT(inside, (kPx1 - kPx0) * (kPy1 - kPy0) / 2);
    // These neighbours started as 200 and 210. Both must now exceed 230, which shows the grading,
    // and lie less than 10 apart, which shows the softening.
    const int a = lumaAt(50, 50), b = lumaAt(51, 50);
    EXPECT_GT(std::min(a, b), 230);
    EXPECT_LT(std::abs(a - b), 10);
    // The journal is cleared so that the dlclose counted next can only come from the unregister.
    standin_journal_clear(kSeg);
    EXPECT_EQ(android::perfectlyClearUnregisterV2(&pd), 0);
    EXPECT_EQ(standintest::journalCount(kSeg, "dlclose"), 1u) << "unregister closes the segmentation library";
}

// The master pipeline number picks one of three slopes, which multiplies the beauty level. One
// registration serves all rows, so the test also shows that face beauty is initialised once and
// reused.
TEST_F(PfV2Test, SkinSofteningStrengthFollowsTheMasterPipelineAndTheEngineIsKept) {
    portraitSupport();
    DIZJsonParser::setJsonFloats("com.tavro.diz.params.pf", {0.5f, 1.0f, 1.5f});
    struct Case {
        int level, pipeline;  // pipeline -1: tag absent
        const char* soften;   // "" when skipped
    };
    // Level 60 gives 60 * 0.5 = 30 on pipeline 0 and 60 * 1.5 = 90 on pipeline 2. An unknown
    // pipeline or an absent tag leaves it at 60. Levels 0 and 101 skip the softening.
    const Case cases[] = {
        {60, 0, "soften strength 30 "}, {60, 2, "soften strength 90 "}, {60, 7, "soften strength 60 "},
        {60, -1, "soften strength 60 "}, {0, 1, ""},                    {101, 1, ""},
    };
    bool registered = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " pipeline " << c.pipeline);
        std::vector<Entry> meta = oneFace();
        if (c.pipeline >= 0) meta.push_back(blurlesstest::vendorInt("com.tavro.diz.sat.snapshot.master.pipeline", c.pipeline));
        const size_t from = standin_journal_count(kFb), pcFrom = standin_journal_count(kPc);
        AlgoProcessData& pd = request(10, 1, meta);
        beautyLevel(c.level);
        // Registering needs a request, so it is done with the first one; doing it for each row
        // would replace the registered state and hide the reuse.
        if (!registered) ASSERT_EQ(android::perfectlyClearRegisterV2(&pd), 0);
        registered = true;
        LogCapture log;
        EXPECT_EQ(android::perfectlyClearProcessV2(&pd), 0);
        const std::vector<std::string> soften = linesFrom(kFb, from, "soften ");
        if (*c.soften == '\0') {
            EXPECT_TRUE(soften.empty());
            EXPECT_TRUE(standintest::logged(log, "skin soften level is " + std::to_string(c.level) + ", skip face beauty"));
        } else {
            ASSERT_EQ(soften.size(), 1u);
            EXPECT_EQ(soften[0].rfind(c.soften, 0), 0u) << soften[0];
        }
        // Grading runs in the skipped rows too: the level switches off only the softening.
        EXPECT_EQ(linesFrom(kPc, pcFrom, "grade ").size(), 1u);
    }
    // One initialisation over same-sized captures; a wider one re-initialises after an uninit.
    EXPECT_EQ(linesFrom(kFb, 0, "init ").size(), 1u);
    const size_t from = standin_journal_count(kFb);
    AlgoProcessData& pd = request(17, 1, oneFace(), 17, kW + 32, kH);
    beautyLevel(50);
    EXPECT_EQ(android::perfectlyClearProcessV2(&pd), 0);
    const std::vector<std::string> after = standintest::journal(kFb);
    // Keeps just the three calls of interest, cut at the bracket, so their order can be compared
    // without their arguments. The release has to come before the new initialisation.
    std::vector<std::string> calls;
    for (size_t i = from; i < after.size(); ++i)
        for (const char* call : {"fbpi_releaseHandle(", "fbpi_algoInitHandle(", "fbpi_processImage("})
            if (after[i].rfind(call, 0) == 0) calls.push_back(after[i].substr(0, after[i].find('(')));
    EXPECT_EQ(calls, (std::vector<std::string>{"fbpi_releaseHandle", "fbpi_algoInitHandle", "fbpi_processImage"}));
    EXPECT_EQ(linesFrom(kFb, from, "init "), std::vector<std::string>{"init 160x96 stride 160 scanline 96 flags 0 1"});
}

// One registration handles a P010 capture, then a format 35 capture, then two captures without a
// usable face. The last two must fail without touching the picture.
TEST_F(PfV2Test, PortraitInputsOfEachFormatAndWithoutFaces) {
    portraitSupport();
    AlgoProcessData& pd = request(16, 1, oneFace(), 54);
    beautyLevel(40);
    ASSERT_EQ(android::perfectlyClearRegisterV2(&pd), 0);
    EXPECT_EQ(android::perfectlyClearProcessV2(&pd), 0);
    // The P010 stride in bytes is twice the columns segmented.
    EXPECT_EQ(linesFrom(kSeg, 0, "segment "), std::vector<std::string>{"segment 128 x 96, size 18432, faces 1, mode 0"});
    EXPECT_TRUE(standintest::journalHas(kPc, "init scene 4 bits 10 mode 1"));
    // Face beauty gets the stride in bytes, 128 * 2 = 256, and both flags are the reverse of those
    // for an eight-bit capture.
    EXPECT_EQ(linesFrom(kFb, 0, "init "), std::vector<std::string>{"init 128x96 stride 256 scanline 96 flags 1 0"});
    // The P010 frame is segmented as its NV21 copy; a format 35 frame is segmented as NV12.
    EXPECT_EQ(linesFrom(kSeg, 0, "chroma order "), std::vector<std::string>{"chroma order 0"});
    const size_t nv12 = standin_journal_count(kSeg);
    request(16, 1, oneFace(), 35);
    beautyLevel(40);
    // The byte mask reaches the segmentation with its first four bytes zeroed.
    DIZMemTrace::fillNativeAllocations(0x5A);
    EXPECT_EQ(android::perfectlyClearProcessV2(&burst_->pd()), 0);
    DIZMemTrace::fillNativeAllocations(-1);
    // With native memory filled with 0x5A beforehand, zero bytes at the head of the mask can only
    // have been written on purpose.
    EXPECT_EQ(linesFrom(kSeg, nv12, "chroma order "), std::vector<std::string>{"chroma order 1"});
    EXPECT_EQ(linesFrom(kSeg, nv12, "output head "), std::vector<std::string>{"output head 0 0 0 0"});

    // No face record, and a record whose signed count is negative though a face is filled in.
    std::vector<uint8_t> negative = blurlesstest::faceRecord({{40, 20, 30, 30}}, 640, 480);
    // The record is a plain byte vector, so the count at byte 8 is overwritten by copying four
    // bytes. The face entry itself stays filled in, which shows that the count decides and not the
    // contents.
    const int32_t minusTwo = -2;
    std::memcpy(&negative[8], &minusTwo, 4);
    const std::vector<std::vector<Entry>> noFaces = {
        {}, {blurlesstest::vendorBytes("com.tavro.PlatformFaceROIInfoDIZ", negative)}};
    for (const std::vector<Entry>& meta : noFaces) {
        SCOPED_TRACE(meta.size());
        const size_t seg = standin_journal_count(kSeg), pc = standin_journal_count(kPc);
        request(16, 1, meta, 17);
        beautyLevel(40);
        LogCapture log;
        // With support on, a portrait without faces is an error and does not fall back to the
        // normal path. The checks below show that neither segmentation nor grading ran and that
        // the buffer was unlocked.
        EXPECT_EQ(android::perfectlyClearProcessV2(&burst_->pd()), -1);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "rect is NULL!"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "face num: 0"), 1u);
        EXPECT_EQ(linesFrom(kSeg, seg, "segment ").size(), 0u);
        EXPECT_EQ(linesFrom(kPc, pc, "grade ").size(), 0u);
        EXPECT_EQ(linesFrom(kPc, pc, "pc_releaseHandle").size(), 0u);  // never initialised this call
        int inside = 0, outside = 0;
        changes(&inside, &outside);
        EXPECT_EQ(inside + outside, 0);
        EXPECT_EQ(DizHostBuffers::lockCount(burst_->pd().dizInputBuff[0].imageBuffer), 0);
    }
}

// A portrait call with dumping on must write one picture before grading, one after it, one final
// output and one mask. The names are matched by parts, since they also carry the time.
TEST_F(PfV2Test, DumpsOfOnePortraitCall) {
    portraitSupport();
    g_PropEnableFlag = true;
    property_set("persist.camera.debug.pf.dump", "1");
    // The dump folder is created inside this test's device root before the call.
    root_->mkdirs(dizfs::devicePath(android::DIZDump::getDumpPath()));
    AlgoProcessData& pd = request(16, 1, oneFace());
    beautyLevel(60);
    ASSERT_EQ(android::perfectlyClearRegisterV2(&pd), 0);
    EXPECT_EQ(android::perfectlyClearProcessV2(&pd), 0);
    property_set("persist.camera.debug.pf.dump", "");
    // Dumping also raises the segmentation library's log level: it is 4 here and 2 in the portrait
    // test, where the flag and the property are not set.
    EXPECT_TRUE(standintest::journalHas(kSeg, "segbase_set_log_level(4)"));
    std::vector<std::string> names;
    // If the folder cannot be opened the list stays empty and the counts below fail.
    if (DIR* d = opendir(dizfs::devicePath(android::DIZDump::getDumpPath()).c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    // A count and not a yes or no, so a dump written twice fails as well.
    auto has = [&](const std::string& part) {
        return std::count_if(names.begin(), names.end(),
                             [&](const std::string& n) { return n.find(part) != std::string::npos; });
    };
    EXPECT_EQ(has("_pfInput_"), 1) << testing::PrintToString(names);
    EXPECT_EQ(has("_pfAfter_"), 1);
    EXPECT_EQ(has("_pfOutput_"), 1);
    ASSERT_EQ(has("_128x96_idx_0_pfMask"), 1);
    for (const std::string& n : names)
        if (n.find("pfMask") != std::string::npos) {
            // The host's time text sits between "IMG" and the size.
            EXPECT_TRUE(std::regex_match(n, std::regex("IMG[0-9]{8}_[0-9]{6}_[0-9]{3}_128x96_idx_0_pfMask"))) << n;
            struct stat st {};
            ASSERT_EQ(::stat((dizfs::devicePath(android::DIZDump::getDumpPath()) + n).c_str(), &st), 0);
            // The dumped mask has one byte per pixel, 128 * 96 = 12288, unlike the float mask
            // handed to the engines.
            EXPECT_EQ(st.st_size, kW * kH);
        }
    // A null mask and a folder that does not exist still give 0, so a failed dump is not reported
    // through the return value.
    EXPECT_EQ(android::pfDumpMaskV2(nullptr, 4, 4, "/no/such/folder/mask"), 0);
}

// Register, process and unregister each in their trace section; the process is timed.
TEST_F(PfV2Test, TraceSectionsAndTheProcessTimer) {
    AlgoProcessData& pd = request(16, 0, {});
    standintest::KeptLog log;
    std::string sections;
    {
        // The trace object lives only in this block, so its text is copied out before the block
        // ends. The EXPECT checks let the switch be turned off again even when a call fails.
        TraceCounters trace;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        EXPECT_EQ(android::perfectlyClearRegisterV2(&pd), 0);
        EXPECT_EQ(android::perfectlyClearProcessV2(&pd), 0);
        EXPECT_EQ(android::perfectlyClearUnregisterV2(&pd), 0);
        g_dizInterfaceLogInfo.traceSwitch = 0;
        sections = trace.sections();
    }
    const size_t reg = sections.find("pfRegisterV2,");
    // The process section is spelled with an underscore, while the timer line checked at the end
    // has none.
    const size_t process = sections.find("pfProcess_V2,");
    const size_t unreg = sections.find("pfUnregisterV2,");
    EXPECT_NE(reg, std::string::npos) << sections;
    EXPECT_NE(process, std::string::npos) << sections;
    EXPECT_NE(unreg, std::string::npos) << sections;
    EXPECT_LT(reg, process) << sections;
    EXPECT_LT(process, unreg) << sections;
    EXPECT_TRUE(log.has("time: pfProcessV2 "));
}

// This walks through the life cycle: process before register, double register, bypass, cancel,
// get-info and double unregister. It depends on the order, because each step starts from the state
// the previous one left.
TEST_F(PfV2Test, UnregisterBypassAndGetInfo) {
    AlgoProcessData& pd = request(0, 0, {});
    EXPECT_EQ(android::perfectlyClearProcessV2(&pd), -1);  // not registered
    LogCapture log;
    ASSERT_EQ(android::perfectlyClearRegisterV2(&pd), 0);
    ASSERT_EQ(android::perfectlyClearRegisterV2(&pd), 0);  // a second register replaces the first
    const std::string param = pointerText(&pd);
    {
        const std::vector<LogLine> lines = log.take();
        // Both registers log the same request, and the one unregister line comes from the second
        // register, which takes down the first registration before setting up its own.
        EXPECT_EQ(linesAt(lines, "INFO", "pfRegister E param: " + param), 2u);
        EXPECT_EQ(linesAt(lines, "INFO", "pfUnregister E param: " + param), 1u);
    }
    g_PropEnableFlag = true;
    property_set("persist.camera.pf.bypass", "1");
    // The bypass returns -1 although a registration exists, and the grading engine is not run.
    EXPECT_EQ(android::perfectlyClearProcessV2(&pd), -1);
    property_set("persist.camera.pf.bypass", "");
    EXPECT_TRUE(standintest::logged(log, "Debug process bypass !"));
    EXPECT_EQ(linesFrom(kPc, 0, "grade ").size(), 0u);
    EXPECT_EQ(android::perfectlyClearCancelV2(&pd), 0);

    struct Case {
        int w, h, mem;
    };
    // The figures fit the same sum as in generation 1: 4000 x 3000 gives 40 + 13 * 12000000 /
    // 1048576, which is 188 after rounding down. From 4096 x 4096 pixels on the field keeps its
    // -7.
    for (const Case& c : {Case{4000, 3000, 188}, Case{4095, 4096, 247}, Case{4095, 4097, 247}, Case{4096, 4096, -7}}) {
        android::AlgoInfoData info;
        info.width = c.w;
        info.height = c.h;
        info.runTimeMemSize = -7;
        EXPECT_EQ(android::perfectlyClearGetInfoFuncV2(&info), 0);
        EXPECT_EQ(info.runTimeMemSize, c.mem) << c.w << "x" << c.h;
        // Asking does not alter this estimate, unlike generation 1, where each query halves it.
        EXPECT_EQ(info.processTimeEstimate, 500);  // no run measured yet
    }
    EXPECT_EQ(android::perfectlyClearGetInfoFuncV2(nullptr), 0);
    // Drops the lines logged so far, so that the counts below cover the two unregisters only.
    log.take();
    EXPECT_EQ(android::perfectlyClearUnregisterV2(&pd), 0);
    // The second unregister finds nothing registered and returns -1. It still logs its entry line,
    // which is why that line is counted twice and the normal exit line once.
    EXPECT_EQ(android::perfectlyClearUnregisterV2(&pd), -1);
    EXPECT_EQ(android::gCamPf, nullptr);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "pfUnregister E param: " + param), 2u);
    EXPECT_EQ(linesAt(lines, "INFO", "pfUnregister X"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "gCamPf is NULL pfUnregister X"), 1u);
}

// Failures inside the portrait path end the call with -1 after the clean-up; a refused release
// of either engine is logged.
TEST_F(PfV2Test, PortraitFailuresAreLogged) {
    portraitSupport();
    struct Case {
        const char* name;
        uint32_t format;
        const char* lib;      // control written before the call (null: none)
        const char* control;
        int failNative;       // the n-th native allocation of the call fails (0: none)
        const char* line;
    };
    // A failed initialisation is reported as 1 whatever code the control asked for, while process
    // codes such as -5 and -8 are passed on. The allocation numbers follow the order within the
    // call: the second is the NV21 copy for format 54 but the byte mask for format 17, and the
    // float mask comes right after that.
    const Case cases[] = {
        {"face beauty init", 17, kFb, R"({"fail_init": -3})", 0, "VimoFaceBeautyV2 initAlgo failed! rc: 1"},
        {"face beauty process", 17, kFb, R"({"fail_process": -5})", 0, "VimoFaceBeautyV2 process failed! rc: -5"},
        {"PerfectColor init", 17, kPc, R"({"fail_init": -3})", 0, "VimoPerfectColorV2 initAlgo failed! rc: 1"},
        {"PerfectColor process", 17, kPc, R"({"fail_process": -5})", 0, "VimoPerfectColorV2 process failed! rc: -5"},
        {"segmentation", 17, kSeg, R"({"fail_process": -8})", 0, "ixo segment image failed! rc: -8"},
        {"NV21 copy of a P010 capture", 54, nullptr, nullptr, 2, "tempBuffer is NULL!"},
        {"byte mask", 17, nullptr, nullptr, 2, "maskBuffer is NULL!"},
        {"float mask", 17, nullptr, nullptr, 3, "pfPortraitMaskPointer is NULL!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgoProcessData& pd = request(16, 1, oneFace(), c.format);
        beautyLevel(60);
        ASSERT_EQ(android::perfectlyClearRegisterV2(&pd), 0);
        // The control is written after the register, so the fault strikes in the process call and
        // not while the libraries are being set up.
        if (c.lib != nullptr) root_->writeControl(c.lib, c.control);
        LogCapture log;
        // Counting starts here, so allocations made by the register do not shift the number.
        if (c.failNative != 0) DIZMemTrace::failNthAllocation(c.failNative, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::perfectlyClearProcessV2(&pd), -1);
        DIZMemTrace::clearFaults();
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", c.line), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "pfProcess end! rc: -1"), 1u);
        // The buffer must be unlocked after a failure too, or a later user would find it still
        // locked.
        EXPECT_EQ(DizHostBuffers::lockCount(pd.dizInputBuff[0].imageBuffer), 0);
        // The control goes before the unregister, which therefore runs against a library that
        // behaves normally.
        if (c.lib != nullptr) root_->removeControl(c.lib);
        ASSERT_EQ(android::perfectlyClearUnregisterV2(&pd), 0);
    }

    // A wider capture re-initialises face beauty: its refused release is logged, the call goes on.
    AlgoProcessData& pd = request(16, 1, oneFace());
    beautyLevel(60);
    ASSERT_EQ(android::perfectlyClearRegisterV2(&pd), 0);
    EXPECT_EQ(android::perfectlyClearProcessV2(&pd), 0);
    // The refusal is set up only now because the first call has nothing to release; the wider
    // capture that follows forces the release.
    root_->writeControl(kFb, R"({"status": {"fbpi_releaseHandle": 6}})");
    // This replaces the burst that pd refers to, so the calls below reach the request through
    // burst_.
    request(16, 1, oneFace(), 17, kW + 32, kH);
    beautyLevel(60);
    LogCapture log;
    EXPECT_EQ(android::perfectlyClearProcessV2(&burst_->pd()), 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "VimoFaceBeautyV2 uninitAlgo failed! rc: 6"), 1u);
    root_->removeControl(kFb);
    // The segmentation handle refuses its release at unregister.
    root_->writeControl(kSeg, R"({"status": {"segbase_release": 7}})");
    EXPECT_EQ(android::perfectlyClearUnregisterV2(&burst_->pd()), 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "ixo release handle failed! rc: 7"), 1u);
    root_->removeControl(kSeg);
    // Each library still counts the handle whose release was refused. Both are let go here, since
    // TearDown expects a count of zero.
    EXPECT_EQ(standin_handles_release(kFb), 1);
    EXPECT_EQ(standin_handles_release(kSeg), 1);

    // A re-initialisation that fails leaves face beauty released once: the unregister has no
    // engine left to release, and does not try.
    AlgoProcessData& first = request(16, 1, oneFace());
    beautyLevel(60);
    ASSERT_EQ(android::perfectlyClearRegisterV2(&first), 0);
    EXPECT_EQ(android::perfectlyClearProcessV2(&first), 0);
    // Noted after the first successful call, so the count at the end covers the failed
    // re-initialisation and the unregister together.
    const size_t from = standin_journal_count(kFb);
    root_->writeControl(kFb, R"({"fail_init": -3})");
    AlgoProcessData& wider = request(16, 1, oneFace(), 17, kW + 32, kH);
    beautyLevel(60);
    EXPECT_EQ(android::perfectlyClearProcessV2(&wider), -1);
    root_->removeControl(kFb);
    log.take();
    ASSERT_EQ(android::perfectlyClearUnregisterV2(&wider), 0);
    // If the unregister tried to release the engine again, it would be expected to log this
    // complaint.
    EXPECT_EQ(countMessages(log.take(), "ERROR",
                            [](const std::string& m) { return m.find("function: releaseHandle is nullptr") != m.npos; }),
              0u);
    const std::vector<std::string> after = standintest::journal(kFb);
    // The single release is the one made before the failed initialisation.
    EXPECT_EQ(std::count_if(after.begin() + long(from), after.end(),
                            [](const std::string& l) { return l.rfind("fbpi_releaseHandle(", 0) == 0; }),
              1);
}

// The parameter is an index into the table inside the test, so each failure runs as a test of its
// own with a new fixture.
class PfV2Binding : public PfV2Test, public ::testing::WithParamInterface<int> {};

// Every failed register releases what it took (the fixture checks handles and memory).
TEST_P(PfV2Binding, FailedRegisterReleasesEverything) {
    struct Case {
        const char* variant;  // of the file
        const char* file;
        const char* control;  // (library, text)
        const char* controlText;
        bool version;
        const char* line;
        size_t segCloses;  // the segmentation library once opened is closed again
    };
    // The rows follow the order of the registration: grading library, version numbers,
    // segmentation library, its getter, its function table, then face beauty. From the moment the
    // segmentation library has been opened, a failure must close it once, hence the change from 0
    // to 1.
    static const Case kCases[] = {
        {"perfectcolor-notable", "libPerfectColor.so", nullptr, nullptr, true, "VimoPerfectColorV2 loadAlgoAPI failed! rc: 1", 0},
        {nullptr, nullptr, nullptr, nullptr, false, "get com.tavro.diz.params.ixosegbase failed", 0},
        {nullptr, "libIxoSegBaseSdk.so", nullptr, nullptr, true, "load IxoSegBase failed! reason = ", 0},
        {"segbase-nogetter", "libIxoSegBaseSdk.so", nullptr, nullptr, true, "ixo_segbase_sdk_get_funcstions not found!", 1},
        {nullptr, nullptr, kSeg, "{\"status\": {\"_ixo_segbase_sdk_get_funcstions\": 5}}", true, "ixoGetFunctions failed! rc: 5", 1},
        {nullptr, nullptr, kSeg, "{\"fail_init\": -3}", true, "ixoGetFunctions failed! rc: -3", 1},
        {"facebeautypi-notable", "libFaceBeautyPICap.so", nullptr, nullptr, true, "VimoFaceBeautyV2 loadAlgoAPI failed! rc: 1", 1},
    };
    const Case& c = kCases[GetParam()];
    // Portrait support is switched on by hand and not through portraitSupport(), because one row
    // needs the version numbers to be absent.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.preview", {0, 0, 0, 0, 0, 0, 0, 0, 1});
    if (c.version) DIZJsonParser::setJsonInts("com.tavro.diz.params.ixosegbase", {1, 0, 104});
    // A variant replaces the file; a file name without a variant means the file is deleted; with
    // neither, the libraries stay as they are and the row relies on its control text or on the
    // absent version.
    if (c.variant != nullptr)
        root_->useVariant(c.variant, c.file);
    else if (c.file != nullptr)
        ::remove(root_->lib64(c.file).c_str());
    if (c.control != nullptr) root_->writeControl(c.control, c.controlText);
    AlgoProcessData& pd = request(16, 1, oneFace());
    LogCapture log;
    standin_journal_clear(kSeg);
    EXPECT_EQ(android::perfectlyClearRegisterV2(&pd), -1);
    EXPECT_TRUE(standintest::logged(log, c.line));
    EXPECT_EQ(standintest::journalCount(kSeg, "dlclose"), c.segCloses);
    // Nothing may remain registered, so the process and unregister calls below both return -1.
    EXPECT_EQ(android::gCamPf, nullptr);
    EXPECT_EQ(android::perfectlyClearProcessV2(&pd), -1);
    EXPECT_EQ(android::perfectlyClearUnregisterV2(&pd), -1);
}

// The end of the range is exclusive: 0 to 6 matches the seven table rows. A new row needs a higher
// end, or it is not run.
INSTANTIATE_TEST_SUITE_P(PfV2Each, PfV2Binding, ::testing::Range(0, 7));

// A segmentation table without a release entry: the handle is let go without a call.
TEST_F(PfV2Test, SegmentationTableWithoutReleaseUnregistersAllTheSame) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.preview", {0, 0, 0, 0, 0, 0, 0, 0, 1});
    DIZJsonParser::setJsonInts("com.tavro.diz.params.ixosegbase", {1, 0, 104});
    root_->useVariant("segbase-norelease", "libIxoSegBaseSdk.so");
    AlgoProcessData& pd = request(16, 1, oneFace());
    ASSERT_EQ(android::perfectlyClearRegisterV2(&pd), 0);
    // The lack of a release entry is not an error: the unregister still returns 0 and clears the
    // registration.
    EXPECT_EQ(android::perfectlyClearUnregisterV2(&pd), 0);
    EXPECT_EQ(android::gCamPf, nullptr);
    EXPECT_EQ(standin_handles_release(kSeg), 1);  // the library's handle, never released
}

// Unregister releases the segmentation handle and forgets it: a later register whose create
// fails has no handle of its own and releases nothing.
TEST_F(PfV2Test, ReleasedSegmentationHandleIsNotReleasedAgain) {
    portraitSupport();
    AlgoProcessData& pd = request(16, 1, oneFace());
    standin_journal_clear(kSeg);
    ASSERT_EQ(android::perfectlyClearRegisterV2(&pd), 0);
    EXPECT_EQ(android::perfectlyClearUnregisterV2(&pd), 0);
    // The journal is not cleared again after this, so the count of 1 in the later checks means
    // that no further release was made.
    EXPECT_EQ(standintest::journalStarting(kSeg, "segbase_release("), 1u);
    root_->writeControl(kSeg, R"({"fail_init": -3})");
    LogCapture log;
    // The create step fails here, so a handle remembered from the first registration would be the
    // only one left to release.
    EXPECT_EQ(android::perfectlyClearRegisterV2(&pd), -1);
    root_->removeControl(kSeg);
    EXPECT_TRUE(standintest::logged(log, "ixoGetFunctions failed! rc: -3"));
    EXPECT_EQ(standintest::journalStarting(kSeg, "segbase_release("), 1u);
    EXPECT_EQ(android::perfectlyClearUnregisterV2(&pd), -1);
    EXPECT_EQ(standintest::journalStarting(kSeg, "segbase_release("), 1u);
}

TEST(PfV2Faces, FaceListHoldsAtMostTenAndSlopesAreGuarded) {
    auto record = std::make_unique<android::PlatformFaceROIInfo>();
    // The record claims 13 faces but only ten are filled in, the most the output array can take.
    record->ROICount = 13;
    for (int i = 0; i < 10; ++i) record->faces[i] = {0, 0, uint32_t(i), 2, 3, 4};
    int32_t faces[10][4] = {};
    EXPECT_EQ(android::pfv2::faceList(*record, faces), 10);
    // The first two numbers of a face entry are not copied: the tenth entry {0, 0, 9, 2, 3, 4}
    // comes out as 9, 2, 3, 4.
    EXPECT_EQ((std::vector<int32_t>(faces[9], faces[9] + 4)), (std::vector<int32_t>{9, 2, 3, 4}));
    record->ROICount = static_cast<uint32_t>(-2);  // a signed word: no face
    EXPECT_EQ(android::pfv2::faceList(*record, faces), 0);
    android::PfV2Context context{};
    context.skinSoftenLevelSlope[0] = 0.5f;
    context.skinSoftenLevelSlope[1] = 1.25f;
    context.skinSoftenLevelSlope[2] = 2.0f;
    // Indexes 0 to 2 read the array; 3 and -1 lie outside it and must give the neutral 1.0.
    const std::pair<int, float> cases[] = {{0, 0.5f}, {1, 1.25f}, {2, 2.0f}, {3, 1.0f}, {-1, 1.0f}};
    for (const auto& [pipeline, slope] : cases) EXPECT_FLOAT_EQ(android::pfv2::slopeFor(context, pipeline), slope);
}

}  // namespace
