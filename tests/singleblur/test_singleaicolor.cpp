// AI colour: mode 4 greys the background outside the scaled faces, mode 3 (no face record) the
// whole frame; the settings record the library gets; a library not ready is never called.
#include "CaptureBlurFixture.h"
#include "singleaicolor/VimoSingleAIColor.h"
#include "singleblur/VimoSingleBlur.h"

namespace {

using blurtest::CaptureBlurTest;
using blurtest::Rect;

constexpr const char* kLib = "libstblur_api";
constexpr const char* kFile = "libstblur_api.so";

class AiColorTest : public CaptureBlurTest {
protected:
    // Some tests end while still registered, so this unregister is what drops their library; the
    // handle count is read after it and before the base fixture is torn down.
    void TearDown() override {
        android::singleAIColorUnregister(nullptr);
        EXPECT_EQ(standin_handle_count(kLib), 0);
        CaptureBlurTest::TearDown();
    }
};

TEST_F(AiColorTest, BackgroundGreyedAroundTheFacesOrEverywhereWithoutThem) {
    struct Case {
        bool record;     // the face record is on the frame
        size_t bytes;    // the entry's size
        uint32_t count;
        int mode;
        const char* facesLine;
    };
    // The detection frame is 20 x 15 and the picture 40 x 30, so each face doubles: {10, 5, 4, 3}
    // arrives as [20,10,8,6]. Roll 100 gives angle 90, and blur value 25 gives strength 0.25.
    // Without a record the angle and the face count are both 0, and the strength is still passed
    // on.
    const Case cases[] = {
        {true, 12072, 2, 4, "effect angle=90 strength=0.25 faces=2 [4,4,10,10,0] [20,10,8,6,0]"},
        // A longer entry gives its first 12072 bytes.
        {true, 12080, 2, 4, "effect angle=90 strength=0.25 faces=2 [4,4,10,10,0] [20,10,8,6,0]"},
        {false, 0, 0, 3, "effect angle=0 strength=0.25 faces=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        fresh();
        if (c.record) faces(c.count, {{2, 2, 5, 5}, {10, 5, 4, 3}}, 20, 15, 100.0f, c.bytes);
        param("blur_value", "25");
        ASSERT_EQ(android::singleAIColorRegister(request.get()), 0);
        // Cleared after the register, so the lines matched below come from the process call alone.
        standin_journal_clear(kLib);
        standintest::KeptLog log;
        EXPECT_EQ(android::singleAIColorProcess(request.get()), 0);
        EXPECT_TRUE(log.has("singleAIColor mode is " + std::to_string(c.mode)));
        EXPECT_EQ(log.has("com.tavro.PlatformFaceROIInfoDIZ is null"), !c.record);
        EXPECT_EQ(log.at("INFO", "captureFaceBlur ai color OK!"), 1u);
        EXPECT_EQ(log.at("INFO", "singleAIColor process_time " +
                                     std::to_string(android::singleaicolor::estimate().lastMs) + " ms, X"),
                  1u);
        EXPECT_TRUE(standintest::journalHas(
            kLib, "effect mode=" + std::to_string(c.mode) +
                      " ratio=0.7 strength=0.25 reserved=0 portrait=/odm/etc/camera/singleblur/singlut_portrait.png "
                      "background=/odm/etc/camera/singleblur/singlut_background.png"))
            << testing::PrintToString(standintest::journal(kLib));
        EXPECT_TRUE(standintest::journalHas(kLib, c.facesLine)) << testing::PrintToString(standintest::journal(kLib));
        const blurtest::Planes before = original(), after = planes();
        // The effect works on chroma only, so the luma has to come back byte for byte.
        EXPECT_EQ(after.y, before.y);
        // Chroma pair of (6, 6) lies in face 0; (30, 20) lies in no face.
        const size_t inFace = 3 * kW + 6, background = 10 * kW + 30;
        // 128 is neutral chroma, that is grey. In mode 3 there is no face to spare, so this pair
        // turns grey too.
        EXPECT_EQ(after.vu[inFace], c.mode == 4 ? before.vu[inFace] : 128);
        EXPECT_EQ(after.vu[background], 128);
        android::singleAIColorUnregister(request.get());
    }
    // A refused effect is only logged: the run still succeeds.
    fresh();
    ASSERT_EQ(android::singleAIColorRegister(request.get()), 0);
    // Makes the effect call answer 3. The error line then replaces the OK line, while the time
    // line is still written once.
    root->writeControl(kLib, R"({"status": {"captureFaceEffect": 3}})");
    standintest::KeptLog log;
    EXPECT_EQ(android::singleAIColorProcess(request.get()), 0);
    root->removeControl(kLib);
    EXPECT_EQ(log.at("ERROR", "captureFaceBlur ai color error!"), 1u);
    EXPECT_EQ(log.at("INFO", "captureFaceBlur ai color OK!"), 0u);
    EXPECT_EQ(log.at("INFO", "singleAIColor process_time ", false), 1u);
}

// The library gets format 3 and plane 0's geometry: the frame's width and height, the luma row
// stride and scan lines (a wider chroma stride is not passed), then the angle and face count.
TEST_F(AiColorTest, LibraryGetsTheLumaPlanesGeometry) {
    struct Case {
        uint32_t rowStride, chromaRowStride, scanline;
        const char* line;
    };
    // Zeros ask for a tight buffer, which comes out as stride 40 and 30 scan lines. In the second
    // case the chroma stride 64 differs from the luma stride 48, so handing over the wrong plane's
    // stride would change the line.
    const Case cases[] = {
        {0, 0, 0, "captureFaceEffect(ptr, ptr, 3, 40, 30, 40, 30, 0, 2, "},
        {48, 64, 32, "captureFaceEffect(ptr, ptr, 3, 40, 30, 48, 32, 0, 2, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        fresh(DIZ_FMT_NV21, c.rowStride, c.chromaRowStride, c.scanline);
        faces(2, {{2, 2, 5, 5}, {10, 5, 4, 3}}, 20, 15);
        ASSERT_EQ(android::singleAIColorRegister(request.get()), 0);
        standin_journal_clear(kLib);
        EXPECT_EQ(android::singleAIColorProcess(request.get()), 0);
        EXPECT_TRUE(standintest::journalHas(kLib, c.line)) << testing::PrintToString(standintest::journal(kLib));
        android::singleAIColorUnregister(request.get());
    }
}

TEST_F(AiColorTest, LibraryNotReadyOrNoMetadataCallsNothing) {
    struct Case {
        const char* variant;  // null: missing; "": staged
        const char* control;
        bool metadata;
        int registerStatus;
        const char* line;
    };
    // Only the first case registers: without metadata the library is fine and the process call
    // itself gives up. A missing library and one lacking an entry both fail the load with -1,
    // while a failed init gives -3.
    const Case cases[] = {
        {"", nullptr, false, 0, "metaAddr is NULL"},
        {nullptr, nullptr, true, -1, "library not ready, do not do the ai color"},
        {"stblur-noeffect", nullptr, true, -1, "loadlibrary: find captureFaceEffect failed"},
        {"", R"({"fail_init": -2})", true, -3, "library not ready, do not do the ai color"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        reroot(kFile, c.variant);
        if (c.control != nullptr) root->writeControl(kLib, c.control);
        fresh();
        if (!c.metadata) {
            free_camera_metadata(request->logicMeta[0]);
            // The request keeps this pointer after the free, so it is cleared; that null is also
            // what the process call has to notice.
            request->logicMeta[0] = nullptr;
        }
        standintest::KeptLog log;
        EXPECT_EQ(android::singleAIColorRegister(request.get()), c.registerStatus);
        // The answer is -1 in every case, even where the register returned 0.
        EXPECT_EQ(android::singleAIColorProcess(request.get()), -1);
        EXPECT_TRUE(log.has(c.line));
        EXPECT_FALSE(standintest::journalHas(kLib, "captureFaceEffect("));
        // Chroma is compared because it is the part the effect would have changed.
        EXPECT_EQ(planes().vu, original().vu);
        android::singleAIColorUnregister(request.get());
    }
    EXPECT_EQ(android::singleAIColorCancel(nullptr), 0);
}

TEST_F(AiColorTest, EstimateKeyFeedsBothStepsEachInItsOwnState) {
    // The estimates outlive a test, so single blur's is put back to its defaults before its
    // figures are checked below.
    android::singleblur::estimate() = android::captureblur::Estimate{};
    ASSERT_EQ(0, DIZJsonParser::setJsonInts(android::captureblur::kEstimateKey, {300, 70}));
    {
        standintest::KeptLog registered;
        ASSERT_EQ(android::singleAIColorRegister(request.get()), 0);
        EXPECT_TRUE(registered.has("mem: singleAicolor ")) << "register's memory scope";
        EXPECT_TRUE(registered.has("estimateTime: 300, runTimeMemSize: 70"));
    }
    android::AlgoInfoData info;
    android::singleaicolor::estimate().lastMs = 100;
    EXPECT_EQ(android::singleAIColorGetInfoFunc(&info), 0);
    // The estimate is averaged with the last run: (300 + 100) / 2 = 200. The memory figure 70 is
    // passed on as read from the key.
    EXPECT_EQ(info.processTimeEstimate, 200);
    EXPECT_EQ(info.runTimeMemSize, 70);
    // Single blur has not registered since: its own defaults.
    EXPECT_EQ(android::singleBlurGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 240);
    EXPECT_EQ(info.runTimeMemSize, 50);
    // The key wants a pair; three numbers are refused, and the register logs the failed read.
    ASSERT_EQ(0, DIZJsonParser::setJsonInts(android::captureblur::kEstimateKey, {1, 2, 3}));
    standintest::KeptLog log;
    android::singleBlurRegister(request.get());
    EXPECT_TRUE(log.has("get com.tavro.diz.params.singleblur failed"));
    EXPECT_EQ(android::singleBlurGetInfoFunc(nullptr), 0);
    android::singleBlurUnregister(request.get());
    // Puts the colour step's estimate back to its defaults, so the 300 and 100 set here do not
    // reach a later test.
    android::singleaicolor::estimate() = android::captureblur::Estimate{};
}

}  // namespace
