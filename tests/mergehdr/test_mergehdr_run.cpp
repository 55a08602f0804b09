// The HDR run on the stand-in library: the fused frame in slot 0 with the base frame's metadata,
// the library re-initialised only when the scene changed, the frame order, buffer reuse, the
// MediaTek reorder, the application images handed back, and every refusal and failure ending
// with one frame or the request unchanged, nothing locked and nothing leaked.
#include <gtest/gtest.h>

#include <system/camera_metadata_tags.h>

#include <algorithm>

#include "DIZBufferAccess.h"
#include "DIZCaptureSteps.h"
#include "DIZFileSystem.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZTunelo.h"
#include "MergeHdrFixture.h"
#include "dizandroid/PropertyTable.h"
#include "standin_rt.h"

using namespace android;
using namespace hdrtest;
using namespace mergehdrtest;

namespace {

class MergeHdrRunTest : public MergeHdrTest {
protected:
    // Only the process status is returned; register and unregister are expected to give 0 even
    // when processing fails. The expectations do not stop the test, so unregister still runs after
    // a failure. A test in which register itself must fail cannot use this.
    int run(Capture& c) {
        EXPECT_EQ(mergeHdrRegister(&c.pd()), 0);
        const int status = mergeHdrProcess(&c.pd());
        EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
        return status;
    }
    // Walks the full slot array instead of stopping at frameNum: after a merge frameNum is 1, and
    // a refused burst can have buffers beyond it, so a lock left on a later slot would otherwise
    // go unseen. Empty slots have no lock count to ask for.
    static void expectUnlocked(AlgoProcessData& pd) {
        for (int i = 0; i < AlgoProcessData::kMaxBuffers; ++i) {
            if (pd.dizInputBuff[i].imageBuffer != nullptr) EXPECT_EQ(DizHostBuffers::lockCount(pd.dizInputBuff[i].imageBuffer), 0) << i;
        }
    }
    // One frame left: slot 0 a live buffer, the other slots empty.
    static void expectOneFrame(AlgoProcessData& pd) {
        EXPECT_EQ(pd.frameNum, 1);
        EXPECT_EQ(pd.baseFrameIndex, 0);
        EXPECT_EQ(pd.metaIndex, 0);
        // A non-null pointer is not enough, since it could still name a released buffer; the
        // allocation tracker tells the two apart.
        EXPECT_TRUE(DIZMemTrace::isAllocated(pd.dizInputBuff[0].imageBuffer, DIZMemTrace::Kind::HardwareBuff));
        for (int i = 1; i < AlgoProcessData::kMaxBuffers; ++i) {
            EXPECT_EQ(pd.dizInputBuff[i].imageBuffer, nullptr) << i;
            EXPECT_EQ(pd.logicMeta[i], nullptr) << i;
        }
        expectUnlocked(pd);
    }
};

TEST_F(MergeHdrRunTest, ThreeBracketedFramesFuseIntoSlotZeroWithTheBaseFramesMetadata) {
    Capture c = capture({-2, 0, 2});
    c.param("capture_scene", "1");
    c.pd().baseFrameIndex = 1;
    // Saved before the run because slot 1 is emptied by it; afterwards the same pointer has to
    // turn up in slot 0.
    camera_metadata* baseMeta = c.pd().logicMeta[1];
    // The pixels are copied out now, as the run releases or replaces the input frames.
    const auto dark = c.luma(0), bright = c.luma(2);
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    std::vector<int64_t> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(c.pd().dizInputBuff[i].frameId);
    lines.clear();
    EXPECT_EQ(run(c), 0);
    expectOneFrame(c.pd());
    EXPECT_EQ(c.pd().logicMeta[0], baseMeta);
    // The count itself is dropped; the call is made for its effect on the captured lines, which
    // framed reads directly.
    loggedCount("");
    auto framed = [&](const std::string& head, const std::string& tail) {
        return countMessages(lines, "", [&](const std::string& m) { return framedBy(m, head, tail); });
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(framed("[" + std::to_string(i) + " 3] inputYBuffers:0x", ",frame_idx " + std::to_string(ids[i])), 1u) << i;
    EXPECT_EQ(framed("HDR imgNum:3 inputImg wxh{64x48} stride_scanline{64x", ""), 1u);
    EXPECT_EQ(framed("process_time = ", ""), 1u);
    // Read after the run from slot 0, so the log line below shows that the buffer given to the
    // library is the very one left in the request.
    const std::string outFd = std::to_string(camDizBufferGetFd(c.pd().dizInputBuff[0].imageBuffer, nullptr));
    EXPECT_EQ(framed("handle 0x", ", input size 64 48, output size 64 48, i32OutputFd " + outFd), 1u);
    // The levels handed to the library: ISO row 1000 of the built-in record, the lux scene type.
    for (const char* line : {"i32LuminDenoiseLevel = 120", "i32ColorDenoiseLevel = 150", "i32SharpLevel        = 50",
                             "i32RingNoiseLevel    = 0", "needNcf              = 0", "i32ToneLength        = 20",
                             "i32Brightness        = 0", "i32Saturation        = 6", "i32SceneType         = 2"})
        EXPECT_EQ(loggedLine(line), 1u) << line;
    EXPECT_EQ(loggedCount("mMergeHdrEngine->hdrDenoiseParam, DIZ_MEM_HARDWARE_ALLOCATE failed"), 0u);
    const auto fused = c.luma(0);
    // Strict comparisons in both directions: a plain copy of the bright frame would fail on the
    // pixels at 250 and above, a plain copy of the dark frame on those at 8 and below.
    EXPECT_GT(countAtLeast(bright, 250), 0);
    EXPECT_LT(countAtLeast(fused, 250), countAtLeast(bright, 250));
    EXPECT_LT(countAtMost(fused, 8), countAtMost(dark, 8));
    // Three input buffers are released and one output is allocated, so the burst's share falls
    // from 3 to 1.
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, before - 2);
    // The EVs relative to the last one, in slot order, and the records as filled.
    EXPECT_TRUE(journalHas("ev -24/fd")) << ::testing::PrintToString(journal());
    EXPECT_TRUE(journalHas("hdrMode=0 frames=3 format=2050 size=64x48 pitch=64,64"));
    EXPECT_TRUE(journalHas("other enableFD=0 scene=2 sceneRatio=0 inputMode=3 tuningIso=1000"));
    EXPECT_TRUE(journalHas("denoise lumin=120 color=150 sharp=50 ring=0 type=0 needNcf=0"));
    // An HDR mode 0 run undoes its initialisation before it returns; the HDR mode 1 run further
    // down expects this line to be absent.
    EXPECT_TRUE(logged("do HDR2.0 uninit after process"));
}

TEST_F(MergeHdrRunTest, AOneFrameBurstGoesToTheLibraryAndIntoABufferOfItsOwnGeometry) {
    // Rows padded to 64 bytes: the output and the records take frame 0's width, height and stride.
    const DizHostLayoutConfig saved = DizHostBuffers::defaultLayout();
    // Has to precede capture, because the frames take the default layout when they are allocated.
    // With 64-byte alignment a row of 40 pixels takes 64 bytes.
    DizHostBuffers::setDefaultLayout({64, 1, 0});
    Capture c = capture({0}, 40, 30);
    void* input = c.pd().dizInputBuff[0].imageBuffer;
    EXPECT_EQ(run(c), 0);
    // The default layout is shared by all buffers allocated later, so it is put back right after
    // the run, ahead of the ASSERT that could leave the test early.
    DizHostBuffers::setDefaultLayout(saved);
    EXPECT_TRUE(journalHas("hdrMode=0 frames=1 format=2050 size=40x30 pitch=64,64")) << ::testing::PrintToString(journal());
    void* out = c.pd().dizInputBuff[0].imageBuffer;
    // The output is allocated while the input is still alive, so the two addresses cannot coincide
    // by reuse of freed memory.
    EXPECT_NE(out, input);
    DizHostBufferLayout layout;
    ASSERT_TRUE(DizHostBuffers::layout(out, &layout));
    EXPECT_EQ((std::vector<uint32_t>{layout.format, layout.width, layout.height, layout.planes[0].rowStride}),
              (std::vector<uint32_t>{17, 40, 30, 64}));
    expectOneFrame(c.pd());
}

TEST_F(MergeHdrRunTest, ThePerformanceHintIsTakenForTheRunAndGivenBackAfterTheLibraryCall) {
    // The third value, 0, leaves buffer reuse off; the fourth, 1, switches the performance hint
    // on.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.mergehdr", {270, 160, 0, 1});
    AlgoInfoData info;
    // This call picks up the JSON values, so it has to follow setJsonInts and come before the run
    // that depends on them.
    ASSERT_EQ(mergeHdrGetInfoFunc(&info), 0);
    Capture c = capture({-2, 0, 2});
    ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);
    // Cleared between register and process, so that the two calls counted below belong to the
    // process call alone.
    DIZTunelo::clearCalls();
    EXPECT_EQ(mergeHdrProcess(&c.pd()), 0);
    const auto calls = DIZTunelo::calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "apply");
    EXPECT_EQ(calls[0].action, 4);
    EXPECT_EQ(calls[0].durationMs, 1200);
    EXPECT_NE(calls[1].op, "apply");
    // The release must name the handle that the apply produced; otherwise the hint would stay
    // active, which the next check would show as well.
    EXPECT_EQ(calls[1].handle, calls[0].handle);
    EXPECT_EQ(DIZTunelo::activeHints(), 0u);
    EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
}

TEST_F(MergeHdrRunTest, ASlotPastTheBurstIsNotReleased) {
    Capture c = capture({-2, 0, 2, 0});
    // Four buffers exist but the burst claims three, so slot 3 holds a live buffer that is not
    // part of the request.
    c.pd().frameNum = 3;
    void* past = c.pd().dizInputBuff[3].imageBuffer;
    EXPECT_EQ(run(c), 0);
    EXPECT_EQ(c.pd().frameNum, 1);
    // Both checks are needed: the slot must keep its pointer, and the buffer behind it must not
    // have been released under it.
    EXPECT_EQ(c.pd().dizInputBuff[3].imageBuffer, past);
    EXPECT_TRUE(DIZMemTrace::isAllocated(past));
    EXPECT_EQ(loggedCount("release frame: 3,"), 0u);
    c.pd().releaseInputBuffer(3);  // past frameNum: the request's release would not reach it
}

TEST_F(MergeHdrRunTest, TheBaseFrameIsTheBaseFrameStepsChoiceNotTheHostsMetaIndex) {
    // Base frame 2, the host's metaIndex 1: ISO, orientation and the metadata kept come from frame 2.
    Capture c = capture({-2, -1, 1, 0});
    c.param("capture_scene", "1");
    c.pd().metaIndex = 1;
    c.pd().baseFrameIndex = 2;
    // Each pair is ISO and JPEG orientation. The values differ between the two frames, so a read
    // from the wrong slot shows: the host's frame would give 1600 x 1.5 = 2400 and orientation 90.
    const int32_t base[2] = {400, 270}, host[2] = {1600, 90};
    for (const auto& [slot, values] : {std::pair{2, base}, std::pair{1, host}}) {
        ASSERT_EQ(DIZMetadata::setMetadata(c.pd().logicMeta[slot], ANDROID_SENSOR_SENSITIVITY, &values[0], 1), 0);
        ASSERT_EQ(DIZMetadata::setMetadata(c.pd().logicMeta[slot], ANDROID_JPEG_ORIENTATION, &values[1], 1), 0);
    }
    camera_metadata* baseMeta = c.pd().logicMeta[2];
    EXPECT_EQ(run(c), 0);
    // ISO 400 x the boost 1.5.
    EXPECT_TRUE(logged("getHDRAlgoMetaData total iso:600"));
    EXPECT_TRUE(journalHas("imgOri=270")) << ::testing::PrintToString(journal());
    EXPECT_EQ(c.pd().logicMeta[0], baseMeta);
    expectOneFrame(c.pd());
}

TEST_F(MergeHdrRunTest, FourFrameRearSceneOneUsesHdrModeOneAndTheTuningRows) {
    // Rows: ISO 1000 / lux 300, ISO 500 / lux 100, ISO 0 / lux 0.
    DIZJsonParser::setJsonFloats("diz.params.snapshot.hdr",
                                 {1, 3, 1, 1000, 11, 12, 13, 14, 300, 16, 17, 18, 2, 19, 500, 21, 22, 23, 24, 100, 26, 27,
                                  28, 1, 29, 0, 31, 32, 33, 34, 0, 36, 37, 38, 3, 39},
                                 kSensor);
    DIZJsonParser::setJsonInts("MERGE_HDR_VERSION_SUPPORT", {1, 3}, kSensor);
    Capture c = capture({-2, -1, 1, 0});
    c.param("capture_scene", "1");
    EXPECT_EQ(run(c), 0);
    // ISO 800 x 1.5 = 1200 takes row 0; lux 240 is below the rows' 300: row 1 for the lux row.
    EXPECT_TRUE(journalHas("hdrApiInit(ptr, 1, 0, 1)"));
    // 16 to 19 here and 11 to 14 in the next check are first-row cells, so tone and denoise levels
    // both follow the ISO row and not the lux row.
    EXPECT_TRUE(journalHas("tone zero=0 length=16 brightness=17 saturation=18 contrast=19"));
    EXPECT_TRUE(journalHas("denoise lumin=11 color=12 sharp=13 ring=14 type=0 needNcf=0"));
    // The nfc value is the one that follows the lux row: the tenth cell is 2 in the first row and
    // 1 in the second, and 240 lies between the second row's 100 and the first row's 300.
    EXPECT_TRUE(logged("sensorName:IMX_TEST, iso:1200, iso index:0, lux: 240.00, lux index: 1, nfc:1"));
    EXPECT_FALSE(logged("do HDR2.0 uninit after process"));
}

TEST_F(MergeHdrRunTest, TheLibraryGetsTheRecordsByteForByte) {
    // Scene 33 (HDR mode 7), JPEG orientation 90, a face reaching past the frame's corner.
    Meta m = Meta::typical();
    m.standard.push_back({ANDROID_JPEG_ORIENTATION, 90});
    // The face starts at 50,40 and is 20 wide and high, so it would end at 70,60. In a 64x48 frame
    // it is cut to the last column and row, 63 and 47.
    m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", faceBlock({{50, 40, 20, 20, 100.0f}}, 64, 48)});
    Capture c = capture({-2, 0, 2}, 64, 48, m);
    c.param("capture_scene", "33");
    EXPECT_EQ(run(c), 0);
    // Nine unused rectangles of 16 bytes each, at two hex digits a byte: the entries behind the
    // one face must be zero, not left over.
    const std::string zeros(2 * 16 * 9, '0');
    // The hex dumps are little-endian 32-bit values: 32000000 is 50, 28000000 is 40, 3f000000 is
    // 63 and 2f000000 is 47, the cut rectangle again. The orientation dump holds 2 and then nine
    // zero entries, 72 digits.
    for (const std::string& line : std::vector<std::string>{
             "faces n=1 [50,40,63,47/2]",
             "faces 01000000" + std::string(40, '0'),
             "rcFace 32000000280000003f0000002f000000" + zeros,
             "lFaceOrient 02000000" + std::string(72, '0'),
             "other enableFD=0 scene=1 sceneRatio=0 inputMode=19 tuningIso=1000 drcGain=0 ispDgain=0 lowLight=0 ev=0 "
             "imgOri=90",
             "ev -24/fd",
         }) {
        EXPECT_TRUE(journalHas(line)) << line << "\n" << ::testing::PrintToString(journal());
    }
}

// The rows form a chain: each starts from the handle and triple that the row before left, unless
// it presets a triple. Reordering or removing a row changes the counts expected of the next ones.
TEST_F(MergeHdrRunTest, LastInitialisationDecidesReinitialisation) {
    struct Step {
        const char* scene;  // capture_scene of the run
        bool failInit;
        std::vector<int> preset;  // a last-initialisation triple set before the run, none when empty
        // Attempts are counted, so the row with the failing initialisation also has 1.
        int inits;          // hdrApiInit calls of the run
        int uninits;        // hdrApiUninit calls of the run
        int status;
        int triple[3];      // afterwards
    };
    // Scene 33: HDR mode 7; scene 0: mode 0; register pre-initialised (0, 0, 7).
    const Step steps[] = {
        {"33", false, {}, 1, 1, 0, {1, 0, 7}},  // denoise differs from the register's: again
        {"33", false, {}, 0, 0, 0, {1, 0, 7}},  // same scene: skipped
        {"0", false, {}, 1, 2, 0, {-1, -1, -1}},  // mode 0: initialised and uninitialised
        {"0", false, {}, 1, 1, 0, {-1, -1, -1}},
        {"33", true, {}, 1, 0, -5, {-1, -1, -1}},  // failed init: no handle, triple reset
        {"33", false, {}, 1, 0, 0, {1, 0, 7}},
        {"33", false, {1, 512, 7}, 1, 1, 0, {1, 0, 7}},  // only the camera mode differs: again
        {"0", false, {1, 0, 0}, 1, 2, 0, {-1, -1, -1}},  // a last HDR mode 0 is never kept
    };
    Capture first = capture({-2, 0, 2});
    // Registered once for the whole chain. Register initialises too, so repeating it for each row
    // would overwrite the state whose effect on the process call is being tested.
    ASSERT_EQ(mergeHdrRegister(&first.pd()), 0);
    log.take();  // the register's own lines
    int k = 0;
    // The uninit counts follow from the handle. Row 0 undoes the register's handle and keeps its
    // own: 1. Row 2 undoes the kept one and then its own mode 0 handle: 2. Row 3 finds no handle
    // and undoes only its own: 1. Row 5 follows a failed initialisation and has nothing to undo:
    // 0.
    for (const Step& s : steps) {
        SCOPED_TRACE(k++);
        Capture c = capture({-2, 0, 2});
        c.param("capture_scene", s.scene);
        // Changes only what the object remembers of its last initialisation, while the handle from
        // the row before stays; that is why both preset rows count an uninit for it.
        if (!s.preset.empty()) MergeHdrTestAccess::setTriple(s.preset[0], s.preset[1], s.preset[2]);
        // Written on each pass, so the failure asked for in one row does not last into the next.
        control(s.failInit ? R"({"fail_init": -5})" : "{}");
        clearJournal(kLib);
        lines.clear();
        EXPECT_EQ(mergeHdrProcess(&c.pd()), s.status);
        EXPECT_EQ(journalCount("hdrApiInit("), static_cast<size_t>(s.inits));
        EXPECT_EQ(loggedLine("The current scene is the same as the last scene, so skip initialization. last "
                             "hdrApiGetVersion: ArcSoft merge HDR denoise stand-in 5.0.0"),
                  s.inits == 0 ? 1u : 0u);
        // The version is asked for and logged after each successful initialisation only.
        EXPECT_EQ(journalCount("hdrApiGetHDRVersion("), s.inits == 1 && s.status == 0 ? 1u : 0u);
        EXPECT_EQ(loggedLine("hdrApiGetVersion: ArcSoft merge HDR denoise stand-in 5.0.0"),
                  s.inits == 1 && s.status == 0 ? 1u : 0u);
        EXPECT_EQ(journalCount("hdrApiUninit("), static_cast<size_t>(s.uninits));
        EXPECT_EQ(hdr.lastInitDenoise(), s.triple[0]);
        EXPECT_EQ(hdr.lastInitCameraMode(), s.triple[1]);
        EXPECT_EQ(hdr.lastInitHdrMode(), s.triple[2]);
        if (s.status != 0) {
            EXPECT_TRUE(logged("hdrApiInit error: -5"));
            // The refusal comes before any frame is consumed, so the host still owns the complete
            // burst.
            EXPECT_EQ(c.pd().frameNum, 3);  // unchanged
            expectUnlocked(c.pd());
        } else {
            expectOneFrame(c.pd());
        }
    }
    EXPECT_EQ(mergeHdrUnregister(&first.pd()), 0);
}

// The order is turned only when the ids fall at each step: 30, 29, 28 is reversed, while 30, 30,
// 28 with its equal pair is not.
TEST_F(MergeHdrRunTest, FallingFrameIdsReverseTheLibraryOrderUnlessFeatureThirty) {
    const struct {
        const char* feature;
        int64_t ids[3];
        bool reversed;
    } cases[] = {{"0", {30, 29, 28}, true}, {"30", {30, 29, 28}, false}, {"0", {30, 30, 28}, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.feature << " " << k.ids[1]);
        Capture c = capture({-2, 0, 2});
        // Overwrites the ids that capture gave; the exposure steps stay with their slots, so the
        // EV journal shows which frame came first.
        for (int i = 0; i < 3; ++i) c.pd().dizInputBuff[i].frameId = k.ids[i];
        c.param("capture_feature_type", k.feature);
        clearJournal(kLib);
        EXPECT_EQ(run(c), 0);
        // The first EV tells the order. Unreversed, slot 0 leads with -24; reversed, the last slot
        // leads, and its EV relative to itself is 0.
        EXPECT_TRUE(journalHas(k.reversed ? "ev 0/fd" : "ev -24/fd")) << ::testing::PrintToString(journal());
    }
}

TEST_F(MergeHdrRunTest, BufferReuseWritesIntoTheLastFrameAndMovesItToSlotZero) {
    // The third value, 1, turns buffer reuse on: the library's output goes into the last input
    // frame and no buffer is allocated for it.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.mergehdr", {300, 200, 1});
    AlgoInfoData info;
    EXPECT_EQ(mergeHdrGetInfoFunc(&info), 0);
    Capture c = capture({-2, 0, 2});
    void* last = c.pd().dizInputBuff[2].imageBuffer;
    // Must be read before the run, which writes the fused image over these same pixels.
    const auto bright = c.luma(2);
    const std::string lastFd = "outputFd=" + std::to_string(camDizBufferGetFd(last, nullptr));
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    clearJournal(kLib);
    EXPECT_EQ(run(c), 0);
    const std::vector<std::string> calls = journal();
    // Compares the end of each journal line, so that descriptor 4 does not match a line ending in
    // 42. The size test comes first because the subtraction would wrap round on a shorter line.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [&](const std::string& l) {
                                return l.size() >= lastFd.size() && l.compare(l.size() - lastFd.size(), lastFd.size(), lastFd) == 0;
                            }),
              1)
        << ::testing::PrintToString(calls);
    expectOneFrame(c.pd());
    EXPECT_EQ(c.pd().dizInputBuff[0].imageBuffer, last);
    // The last frame's own planes were the output: slot 0 holds the fused frame, not the bright one.
    EXPECT_GT(countAtLeast(bright, 250), 0);
    EXPECT_LT(countAtLeast(c.luma(0), 250), countAtLeast(bright, 250));
    // The same drop as with a separate output, reached differently: two inputs are released and
    // nothing is allocated.
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, before - 2);
}

TEST_F(MergeHdrRunTest, ALibraryFailureStillLeavesOneFrame) {
    struct Case {
        int reuse;
        const char* expected;  // what slot 0 shows: frame 0's or the last frame's pixels
    } cases[] = {{0, "first"}, {1, "last"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.reuse);
        // With reuse off the fallback copies frame 0 into the new output buffer. With reuse on the
        // output is the last frame, whose own pixels are still in place when the library fails.
        DIZJsonParser::setJsonInts("com.tavro.diz.params.mergehdr", {270, 160, k.reuse});
        AlgoInfoData info;
        mergeHdrGetInfoFunc(&info);
        Capture c = capture({-2, 0, 2});
        const auto want = c.luma(std::string(k.expected) == "first" ? 0 : 2);
        control(R"({"status": {"hdrApiProcess": -7}})");
        lines.clear();
        EXPECT_EQ(run(c), -7);
        EXPECT_TRUE(logged("hdr process error -7"));
        expectOneFrame(c.pd());
        // Exact equality: the fallback must deliver an untouched frame, not a partly merged one.
        EXPECT_EQ(c.luma(0), want);
    }
    // An output view without chroma memory: the fallback copies the luma and passes over the chroma.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.mergehdr", {270, 160, 0});
    AlgoInfoData info;
    mergeHdrGetInfoFunc(&info);
    Capture c = capture({-2, 0, 2});
    const auto first = c.luma(0);
    control(R"({"status": {"hdrApiProcess": -7}})");
    // Armed last, after the pixels were read, so that the count starts with the run's own locks.
    DizHostBuffers::dropChromaOnNthLock(4);  // three input frames, then the output
    EXPECT_EQ(run(c), -7);
    // Cleared before the checks below look at the buffer again.
    DizHostBuffers::clearLockFaults();
    expectOneFrame(c.pd());
    EXPECT_EQ(c.luma(0), first);
}

TEST_F(MergeHdrRunTest, RefusedBurstsLeaveTheRequestAsItWas) {
    struct Case {
        const char* name;
        int frames;
        int oddSlot;  // a slot whose buffer has another size (-1 none)
        const char* line;
        int copySlot = -1;             // "HDR5_COPYFRAME_SLOT" (-1 unset)
        const char* force = "";        // "persist.camera.mchd.force.debug"
        const char* coupleLine = "";   // the couple run's own refusal
    } cases[] = {
        {"nine frames", 9, -1, "frameNum 9 outside 1..8"},
        {"no frame", 0, -1, "frameNum 0 outside 1..8"},
        {"another size", 3, 2, "input frame 2"},
        // No couple run: the dispatch releases the copy, which the request's own release would not reach.
        {"nine frames and a copy", 9, -1, "frameNum 9 outside 1..8", 9},
        {"nine frames, couple HDR forced", 9, -1, "frameNum 9 outside 1..8", 9, "1", "couple HDR after 9 frames: refused"},
        {"no frame, couple HDR forced", 0, -1, "frameNum 0 outside 1..8", 3, "1", "couple HDR after 0 frames: refused"},
        // A copy slot that is one of the frames stays with them.
        {"nine frames, the copy one of them", 9, -1, "frameNum 9 outside 1..8", 5},
        {"nine frames, the copy one of them, forced", 9, -1, "frameNum 9 outside 1..8", 5, "1",
         "couple HDR after 9 frames: refused"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        g_PropEnableFlag = true;
        // Set again for each row, so that the value of a forced row does not reach the next one.
        dizandroid::setProperty("persist.camera.mchd.force.debug", k.force);
        // Taken before the inner scope opens, because the matching check runs after the Capture in
        // it has been destroyed.
        const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        {
            // Enough buffers for the frames, the copy slot and at least slot 0: nine frames with
            // the copy in slot 9 need 10, no frames with the copy in slot 3 need 4, and no frames
            // without a copy need 1.
            std::vector<double> steps(static_cast<size_t>(std::max({k.frames, k.copySlot + 1, 1})), 0.0);
            Capture c = capture(steps);
            c.pd().frameNum = k.frames;
            if (k.oddSlot >= 0) {
                void* other = nullptr;
                ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(32, 48, 17, &other, 0x20003), 0);
                // The old buffer is released before its pointer is overwritten, as nothing else
                // would free it. The 32-wide replacement belongs to the request from then on.
                DIZMemTrace::HardwareBuff::release(c.pd().dizInputBuff[k.oddSlot].imageBuffer);
                c.pd().dizInputBuff[k.oddSlot].imageBuffer = other;
            }
            if (k.copySlot >= 0) c.param("HDR5_COPYFRAME_SLOT", std::to_string(k.copySlot));
            std::vector<void*> burst;
            for (int i = 0; i < k.frames; ++i) burst.push_back(c.pd().dizInputBuff[i].imageBuffer);
            void* first = c.pd().dizInputBuff[0].imageBuffer;
            lines.clear();
            clearJournal(kLib);
            EXPECT_EQ(run(c), -1);
            EXPECT_TRUE(logged(k.line));
            if (k.coupleLine[0] != '\0') EXPECT_EQ(loggedLine(k.coupleLine), 1u);
            EXPECT_EQ(c.pd().frameNum, k.frames);
            // Checked apart from the burst, which is empty when frameNum is 0; slot 0 still holds
            // a buffer then and must keep it.
            EXPECT_EQ(c.pd().dizInputBuff[0].imageBuffer, first);
            for (int i = 0; i < k.frames; ++i) EXPECT_EQ(c.pd().dizInputBuff[i].imageBuffer, burst[static_cast<size_t>(i)]) << i;
            // A copy outside the burst must be gone and its slot cleared, so that it cannot be
            // released a second time.
            if (k.copySlot >= k.frames) EXPECT_EQ(c.pd().dizInputBuff[k.copySlot].imageBuffer, nullptr);
            if (k.copySlot >= 0 && k.copySlot < k.frames)
                EXPECT_EQ(loggedLine("copy slot " + std::to_string(k.copySlot) + " is one of the " + std::to_string(k.frames) +
                                        " frames: kept"),
                          1u);
            // A refusal has to come before the library is asked to process anything.
            EXPECT_EQ(journalCount("hdrApiProcess("), 0u);
            expectUnlocked(c.pd());
            // Teardown releases only slots below frameNum, so with 0 it would free none of them
            // and the count after the scope would be too high.
            if (k.frames == 0) {
                for (int i = 0; i < AlgoProcessData::kMaxBuffers; ++i) c.pd().releaseInputBuffer(i);  // the test's own frames
            }
        }
        // The request torn down: every buffer of the burst and the copy gone.
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers);
    }
}

// A new object has initialised nothing (triple -1, -1, -1): a run it refuses before the
// initialisation does not take it for an HDR-mode-0 initialisation to undo.
TEST_F(MergeHdrRunTest, ARunOnANewObjectRefusedBeforeInitialisationUndoesNothing) {
    const std::unique_ptr<HybridHDR> fresh = MergeHdrTestAccess::fresh();
    EXPECT_EQ(fresh->lastInitDenoise(), -1);
    EXPECT_EQ(fresh->lastInitCameraMode(), -1);
    EXPECT_EQ(fresh->lastInitHdrMode(), -1);
    // Nine frames exceed the limit of eight, which ends the run before it reaches the
    // initialisation.
    Capture c = capture(std::vector<double>(9, 0.0));
    lines.clear();
    // Called on the new object directly, because the shared instance may carry a triple from
    // earlier runs.
    EXPECT_EQ(fresh->mHdrprocess(&c.pd()), -1);
    EXPECT_TRUE(logged("frameNum 9 outside 1..8"));
    EXPECT_EQ(loggedLine("do HDR2.0 uninit after process"), 0u);
    EXPECT_EQ(fresh->lastInitHdrMode(), -1);
    expectUnlocked(c.pd());
}

TEST_F(MergeHdrRunTest, AllocationFailuresEndWithTheirStatusAndLine) {
    struct Case {
        const char* name;
        int nth;  // failing allocation from the run's start
        DIZMemTrace::Kind kind;
        const char* line;
        bool handedOver;
        int lockNth = 0;  // failing lock from the run's start (0 none)
    } cases[] = {
        {"parameter block", 1, DIZMemTrace::Kind::Native, "mParamPtr malloc fail!", false},
        {"library block", 2, DIZMemTrace::Kind::Native, "hdrDenoiseParam malloc fail!", false},
        {"input records", 3, DIZMemTrace::Kind::Native, "hdrInput.pInputImages malloc failed!", false},
        {"output buffer", 1, DIZMemTrace::Kind::HardwareBuff, "outputBuffer error, DIZ_MEM_HARDWARE_ALLOCATE failed", false},
        // The three frames lock, the output's lock fails: a view without planes, still handed over.
        {"output view", 0, DIZMemTrace::Kind::Any, "resultOffscreen.ppu8Plane[0] malloc failed!", true, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Capture c = capture({-2, 0, 2});
        // Registered before the faults are armed; allocations made by register would otherwise use
        // up the count and move the failure to another place.
        ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);
        void* first = c.pd().dizInputBuff[0].imageBuffer;
        lines.clear();
        // Taken after register, so that memory which register keeps until unregister is not
        // mistaken for a leak.
        const size_t natives = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        DIZMemTrace::failNthAllocation(k.nth, k.kind);
        DizHostBuffers::failNthLock(k.lockNth);
        EXPECT_EQ(mergeHdrProcess(&c.pd()), -1);
        // Both faults are disarmed at once, so that they cannot hit the checks or the unregister
        // call below.
        DIZMemTrace::clearFaults();
        DizHostBuffers::clearLockFaults();
        EXPECT_TRUE(logged(k.line));
        EXPECT_EQ(c.pd().frameNum, k.handedOver ? 1 : 3);
        // Slot 0 changes exactly when the output was handed over: the four allocation rows keep
        // the host's buffer, while the failed output lock still replaces it although the status is
        // -1.
        EXPECT_EQ(c.pd().dizInputBuff[0].imageBuffer != first, k.handedOver);
        expectUnlocked(c.pd());
        if (!k.handedOver) EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, natives);
        EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
    }
}

TEST_F(MergeHdrRunTest, BaseFrameOutsideTheBurstKeepsSlotZerosMetadata) {
    Capture c = capture({-2, 0, 2});
    camera_metadata* own = c.pd().logicMeta[0];
    // Index 7 names no frame in a burst of three. The run goes on regardless and returns 0, with
    // slot 0 keeping its own metadata.
    c.pd().baseFrameIndex = 7;
    EXPECT_EQ(run(c), 0);
    EXPECT_TRUE(logged("base frame 7 outside the 3 frames"));
    EXPECT_EQ(c.pd().logicMeta[0], own);
    expectOneFrame(c.pd());
}

// Reordering needs platform 2, algorithm 23 or 29 and more than six frames; the table has a row
// that breaks each condition. An MFNR count of 0, or none at all, keeps six frames, and a count of
// 2 keeps two.
TEST_F(MergeHdrRunTest, MediaTekReorderKeepsSixFramesAndSwapsWithinTheBurst) {
    struct Case {
        const char* name;
        int frames;
        int platform;
        const char* mfnr;
        bool reordered;
        int kept;
        int algo = 23;
        const char* evOut = "";  // the EV list written back, "" not checked
    } cases[] = {
        {"eight frames with MFNR", 8, 2, "0", true, 6, 23, "0,6,-6,0,-6,6"},
        {"six frames", 6, 2, "0", false, 6},
        {"other platform", 8, 1, "0", false, 8},
        {"two kept", 8, 2, "2", true, 2, 23, "0,6"},
        {"eight frames with AINR", 8, 2, "0", true, 6, 29},
        {"eight frames, neither algorithm", 8, 2, "0", false, 8, 24},
        {"eight frames, no MFNR count: as 0", 8, 2, nullptr, true, 6, 23, "0,6,-6,0,-6,6"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        setPlatform(k.platform);
        std::vector<double> steps(static_cast<size_t>(k.frames), 0.0);
        for (int i = 0; i < k.frames; ++i) steps[static_cast<size_t>(i)] = i % 3 - 1;
        Capture c = capture(steps);
        c.pd().enabledAlgoList = {static_cast<AlgoType>(k.algo)};
        if (k.mfnr != nullptr) c.param("capture_mfnr_num", k.mfnr);
        // Entry 1, -6, is below entry 2, 6, so they change places: six kept entries become
        // 0,6,-6,0,-6,6. With two kept the result is 0,6, which shows that the exchange comes
        // before the cut; cutting first would leave 0,-6.
        c.param("input_ev_list:", "[0, -6, 6, 0, -6, 6, 0, -6]");
        c.pd().imageInfoList.resize(4);
        for (int i = 0; i < 4; ++i) c.pd().imageInfoList[static_cast<size_t>(i)].frameId = i;
        std::vector<int64_t> ids;
        for (int i = 0; i < k.frames; ++i) ids.push_back(c.pd().dizInputBuff[i].frameId);
        DIZBufferManager::clearJournal();
        lines.clear();
        // Called on the instance without a register, as only the request's slots and parameters
        // are involved here.
        EXPECT_EQ(HybridHDR::getInstance().preProcess(&c.pd()), 0);
        EXPECT_EQ(c.pd().frameNum, k.kept);
        EXPECT_EQ(loggedLine("mergeHdrPreProcess in"), 1u);
        EXPECT_EQ(loggedLine("mergeHdrPreProcess out"), 1u);
        // This line is logged on the path that leaves the burst as it is, so it is expected
        // together with an empty buffer manager journal. The continue passes over the checks meant
        // for a reordered burst.
        if (!k.reordered) {
            EXPECT_TRUE(logged("Frame order has been swapped."));
            EXPECT_TRUE(DIZBufferManager::journal().empty());
            continue;
        }
        EXPECT_EQ(DIZBufferManager::journal(),
                  std::vector<std::string>{"releaseAndSortFrame(frames=" + std::to_string(k.frames) +
                                           ", keep=" + std::to_string(k.kept) + ") -> 0"});
        // Slot 1 exchanged with 2, then with N-1, N-2, N-3 where they are frames.
        std::vector<int64_t> want(ids.begin(), ids.begin() + k.kept);
        // Positions outside the kept burst are skipped. With two kept, the pairs 1,2 and 1,-1 drop
        // out and 1,1 changes nothing, which leaves the exchange of slots 1 and 0.
        auto swap = [&](int a, int b) {
            if (a >= 0 && b >= 0 && a < k.kept && b < k.kept) std::swap(want[a], want[b]);
        };
        swap(1, 2);
        // With six kept, ids 0 to 5 become 0,2,1,3,4,5 after the first exchange, then 0,5,1,3,4,2,
        // then 0,4,1,3,5,2 and finally 0,3,1,4,5,2. The order of the exchanges matters, as slot 1
        // takes part in each.
        for (int d = 1; d <= 3; ++d) swap(1, k.kept - d);
        for (int i = 0; i < k.kept; ++i) EXPECT_EQ(c.pd().dizInputBuff[i].frameId, want[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(c.pd().imageInfoList[0].frameId, 2);
        EXPECT_EQ(c.pd().imageInfoList[1].frameId, 3);
        const std::string ev = c.pd().pParamsHolder->getValue("input_ev_list:");
        // One comma fewer than entries: the list must be cut to the kept frames, or its EVs would
        // no longer match the slots.
        EXPECT_EQ(std::count(ev.begin(), ev.end(), ','), k.kept - 1) << ev;
        // Entry 1 below entry 2: the two exchanged.
        if (k.evOut[0] != '\0') {
            // Spaces and brackets are removed, so the comparison covers the values and not the way
            // the list is written.
            std::string digits = ev;
            digits.erase(std::remove_if(digits.begin(), digits.end(), [](char ch) { return ch == ' ' || ch == '[' || ch == ']'; }),
                         digits.end());
            EXPECT_EQ(digits, k.evOut);
        }
    }
    // The platform setting outlasts the test, so it is put back for the ones that follow.
    setPlatform(0);
}

// A global, because the callback is handed over as a bare function address and cannot capture
// anything from the test.
std::vector<std::vector<int64_t>> gHandedBack;
void hostCallback(int code, std::vector<callback_data_t>& data, void*, std::vector<params_key_value_t>&) {
    EXPECT_EQ(code, 7);
    // Leaves only the callback: nothing is then recorded, and the comparison with the expected
    // lists fails too.
    ASSERT_EQ(data.size(), 1u);
    std::vector<int64_t> ids;
    for (const image_info_t& i : *stepwords::callbackImageList(data[0])) ids.push_back(i.frameId);
    gHandedBack.push_back(ids);
}

TEST_F(MergeHdrRunTest, SurplusApplicationImagesGoToTheHostCallback) {
    struct Case {
        int images;
        const char* address;
        std::vector<int64_t> kept;
        std::vector<std::vector<int64_t>> handed;
    };
    // The address travels as decimal text in a request parameter. The string has to outlive the
    // cases, which point into it through c_str().
    const std::string callback = std::to_string(reinterpret_cast<uintptr_t>(&hostCallback));
    // Images are kept from the front and the rest goes back in a single call: of five, 0 and 1
    // stay and 2, 3, 4 are handed over. With no images the callback is still called once, with an
    // empty list. When the address is refused, all five stay in the request.
    const Case cases[] = {
        {5, callback.c_str(), {0, 1}, {{2, 3, 4}}},
        {3, callback.c_str(), {0}, {{1, 2}}},
        {0, callback.c_str(), {}, {{}}},
        {5, "0x12", {0, 1, 2, 3, 4}, {}},  // not an address: never called
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.images);
        Capture c = capture({-2, 0, 2});
        c.param("jni_custom_data_callback_ptr", k.address);
        for (int i = 0; i < k.images; ++i) {
            c.pd().imageInfoList.emplace_back();
            c.pd().imageInfoList.back().frameId = i;
        }
        gHandedBack.clear();
        EXPECT_EQ(run(c), 0);
        std::vector<int64_t> kept;
        for (const image_info_t& i : c.pd().imageInfoList) kept.push_back(i.frameId);
        EXPECT_EQ(kept, k.kept);
        EXPECT_EQ(gHandedBack, k.handed);
    }
}

TEST_F(MergeHdrRunTest, MissingLibraryAndEachMissingSymbolFailRegisterAndTheRun) {
    // One request serves all variants, which works because each failed run must leave its three
    // frames in place.
    Capture c = capture({-2, 0, 2});
    const struct {
        const char* variant;  // null: no library
        const char* line;
    } variants[] = {
        {nullptr, "loadLibrary: /odm/lib64/libarcsoft_merge_hdr_denoise_api.so load failed reason = "},
        {"mergehdr-noinit", "loadLibrary: find hdrApiInit failed!"},
        {"mergehdr-noversion", "loadLibrary: find hdrApiGetHDRVersion failed!"},
        {"mergehdr-nodenoiseversion", "loadLibrary: find hdrApiGetDenoiseVersion failed!"},
        {"mergehdr-nouninit", "loadLibrary: find hdrApiUninit failed!"},
        {"mergehdr-noprocess", "loadLibrary: find hdrApiProcess failed!"},
        {"mergehdr-nocallback", "loadLibrary: find hdrApiSetCallback failed!"},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.variant != nullptr ? v.variant : "absent");
        // A fresh device root for each pass, so that a library removed or replaced in one pass
        // cannot affect the next. It has to live until the calls of that pass are done.
        StandinRoot other;
        dizfs::setDeviceRoot(other.root());
        if (v.variant != nullptr) {
            other.useVariant(v.variant, kFile);
        } else {
            ::remove(other.lib64(kFile).c_str());
        }
        lines.clear();
        standin_journal_clear(kLib);
        EXPECT_EQ(mergeHdrRegister(&c.pd()), -1);
        EXPECT_TRUE(logged(v.line));
        EXPECT_TRUE(logged("loadLib fail, result = -1"));
        // A library that opened but lacks a symbol must be closed again; with no file there was
        // nothing to close.
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), v.variant != nullptr ? 1u : 0u);
        EXPECT_EQ(hdr.engine(), nullptr);
        // Processing after a failed register must end with an error status, not go on to use the
        // missing engine.
        EXPECT_EQ(mergeHdrProcess(&c.pd()), -1);
        EXPECT_TRUE(logged("hdrApiInit error: -1"));
        EXPECT_EQ(c.pd().frameNum, 3);
        expectUnlocked(c.pd());
        // Unregister has to return 0 even though no library was ever loaded.
        EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
    }
    setenv("QUORVEL_DEVICE_ROOT", root.root().c_str(), 1);
    standin_rt_reset(root.root().c_str());
    dizfs::setDeviceRoot(root.root());
}

}  // namespace
