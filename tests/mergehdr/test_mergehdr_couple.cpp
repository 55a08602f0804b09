// The process dispatch and the couple-HDR run: a copy slot with the library's answer 4097 or the
// forced property merges the HDR result with the copied frame in mode 8; otherwise the copy slot
// is released; bypass and an empty copy slot; copy-slot values that name no slot.
#include <gtest/gtest.h>

#include <cmath>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "MergeHdrFixture.h"
#include "TraceCounters.h"
#include "dizandroid/PropertyTable.h"
#include "standin_rt.h"

using namespace android;
using namespace hdrtest;
using namespace mergehdrtest;

namespace {

class MergeHdrCoupleTest : public MergeHdrTest {
protected:
    // Three burst frames and a copy in slot 5 carrying its DRC gain.
    Capture coupleCapture(float drcGain) {
        Capture c = capture({-2, 0, 2, 0, 0, 1});
        for (int i = 3; i < 5; ++i) {
            c.pd().releaseInputBuffer(i);
        }
        c.pd().frameNum = 3;
        c.param("input_ev_list:", "[-12, 0, 12]");
        c.param("HDR5_COPYFRAME_SLOT", "5");
        const float gain = drcGain;
        const uint32_t tag = DIZVendorTags::registerTag("com.qti.stats_control.drc_gain", TYPE_FLOAT);
        vendorTagMap();
        EXPECT_EQ(DIZMetadata::setMetadata(c.pd().logicMeta[5], tag, &gain, 1), 0);
        return c;
    }
    static void expectOneFrame(AlgoProcessData& pd) {
        EXPECT_EQ(pd.frameNum, 1);
        for (int i = 1; i < AlgoProcessData::kMaxBuffers; ++i) EXPECT_EQ(pd.dizInputBuff[i].imageBuffer, nullptr) << i;
        EXPECT_EQ(DizHostBuffers::lockCount(pd.dizInputBuff[0].imageBuffer), 0);
    }
};

TEST_F(MergeHdrCoupleTest, AnswerOfTheLibraryDecidesTheCoupleRun) {
    struct Case {
        const char* name;
        const char* control;
        const char* force;  // "persist.camera.mchd.force.debug", "" unset
        int status;
        bool couple;
        const char* scene = "";  // "capture_scene", "" unset
    } cases[] = {
        {"answer 4097", R"({"status": {"hdrApiProcess": 4097}})", "", 4097, true},
        {"forced", "{}", "1", 0, true},
        {"answer 0", "{}", "", 0, false},
        // HDR mode 0: the HDR run leaves the library uninitialised, the couple run initialises it
        // again without asking for the version.
        {"forced after HDR mode 0", "{}", "1", 0, true, "0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        g_PropEnableFlag = true;
        dizandroid::setProperty("persist.camera.mchd.force.debug", k.force);
        Capture c = coupleCapture(4.0f);
        c.pd().dizInputBuff[5].frameId = 77;
        void* copied = c.pd().dizInputBuff[5].imageBuffer;
        if (*k.scene != '\0') c.param("capture_scene", k.scene);
        const auto frame0 = c.luma(0);
        ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);
        control(k.control);
        clearJournal(kLib);
        lines.clear();
        const int status = mergeHdrProcess(&c.pd());
        control("{}");
        EXPECT_EQ(status, k.status);
        EXPECT_EQ(loggedLine(std::string("debug mchdrdebug: ") + (*k.force != '\0' ? k.force : "-1")), 1u);
        auto framed = [&](const std::string& head, const std::string& tail) {
            return countMessages(lines, "", [&](const std::string& m) { return framedBy(m, head, tail); });
        };
        EXPECT_EQ(framed("frameNum:1 frameId:", " copyFrameIndex:5"), 1u);
        // The couple run: the copy slot, then the same frame moved next to the HDR result.
        EXPECT_EQ(loggedLine("debug mchdrdebug bypassapi: -1"), k.couple ? 1u : 0u);
        EXPECT_EQ(framed("index:5 frameId:77 slot:5 imageadd:0x", ""), k.couple ? 1u : 0u);
        EXPECT_EQ(framed("after swap imag[1] frameNum:1 frameId:77 slot:1 imageadd:0x", ""), k.couple ? 1u : 0u);
        EXPECT_EQ(framed("hdr process_time = ", ""), k.couple ? 1u : 0u);
        expectOneFrame(c.pd());
        EXPECT_FALSE(DIZMemTrace::isAllocated(copied));
        EXPECT_EQ(c.pd().pParamsHolder->getValue("HDR5_COPYFRAME_FLAG"), k.couple ? "1" : "");
        if (k.couple) {
            // Mode 8 with the EV pair of the copy's DRC gain 4: trunc(-6 ln 4 / ln 2) = -12.
            EXPECT_TRUE(journalHas("other enableFD=0 scene=1 sceneRatio=0 inputMode=4") || k.status != 0)
                << ::testing::PrintToString(journal());
            EXPECT_TRUE(logged("copyframe drcgain:4.000000 chdr ev:[0 -12]"));
            EXPECT_EQ(journalCount("hdrApiProcess("), 2u);
            if (*k.scene != '\0') {
                EXPECT_EQ(journalCount("hdrApiInit("), 2u);
                EXPECT_EQ(journalCount("hdrApiGetHDRVersion("), 1u);
            }
            if (k.status == 0) {
                EXPECT_EQ(loggedCount("hdr process error"), 0u);
                EXPECT_TRUE(journalHas("frames=2 format=2050"));
                EXPECT_TRUE(journalHas("ev 0/fd"));
                EXPECT_TRUE(journalHas(" -12/fd"));
                EXPECT_TRUE(journalHas("other enableFD=0 scene=1 sceneRatio=0 inputMode=4"));
                EXPECT_EQ(framed("hdr process error ", ""), 0u);
            } else {
                // Both library calls failed: each run's output is a copy of its frame 0.
                EXPECT_EQ(loggedCount("hdr process error 4097"), 2u);
                EXPECT_EQ(c.luma(0), frame0);
            }
        } else {
            EXPECT_EQ(journalCount("hdrApiProcess("), 1u);
        }
        EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
    }
}

TEST_F(MergeHdrCoupleTest, BypassEmptyCopySlotAndSlotsThatAreNoCopy) {
    struct Case {
        const char* name;
        const char* slot;
        bool emptyCopy;
        const char* bypass;
        int processCalls;
        const char* line;
        bool copyReleased;
    } cases[] = {
        {"bypass 0", "5", false, "0", 1, "The current scene is the same as the last scene", true},
        {"empty copy slot", "5", true, "", 1, "error slot:5 frameId:", true},
        {"slot 0", "0", false, "", 1, "HDR5_COPYFRAME_SLOT 0 is not a slot of 1..23", false},
        {"slot 24", "24", false, "", 1, "HDR5_COPYFRAME_SLOT 24 is not a slot of 1..23", false},
        // Absent: -1, so the HDR result stands alone and no slot is refused.
        {"slot absent", nullptr, false, "", 1, "copyFrameIndex:-1", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        g_PropEnableFlag = true;
        dizandroid::setProperty("persist.camera.mchd.bypassapi.debug", k.bypass);
        Capture c = coupleCapture(2.0f);
        if (k.emptyCopy) c.pd().releaseInputBuffer(5);
        if (k.slot != nullptr) {
            c.param("HDR5_COPYFRAME_SLOT", k.slot);
        } else {
            c.pd().pParamsHolder->removeValue("HDR5_COPYFRAME_SLOT");
        }
        void* copied = c.pd().dizInputBuff[5].imageBuffer;
        ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);
        control(R"({"status": {"hdrApiProcess": 4097}})");
        clearJournal(kLib);
        lines.clear();
        const int status = mergeHdrProcess(&c.pd());
        control("{}");
        EXPECT_EQ(status, k.slot != nullptr && std::string(k.slot) == "5" ? 0 : 4097);
        EXPECT_EQ(journalCount("hdrApiProcess("), static_cast<size_t>(k.processCalls));
        EXPECT_TRUE(logged(k.line));
        if (k.slot == nullptr) EXPECT_FALSE(logged("is not a slot of"));
        EXPECT_EQ(c.pd().frameNum, 1);
        // The couple run marks the request before it looks at the copy slot.
        EXPECT_EQ(c.pd().pParamsHolder->getValue("HDR5_COPYFRAME_FLAG"), k.copyReleased ? "1" : "");
        if (!k.copyReleased) {
            EXPECT_EQ(c.pd().dizInputBuff[5].imageBuffer, copied);
            EXPECT_TRUE(DIZMemTrace::isAllocated(copied));
            c.pd().releaseInputBuffer(5);  // past frameNum: the request's release would not reach it
        } else {
            EXPECT_EQ(c.pd().dizInputBuff[5].imageBuffer, nullptr);
        }
        EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
    }
}

// A copy slot is empty only when its buffer, its second buffer and its metadata are all missing:
// with its metadata alone it is moved next to the HDR result and refused when it is locked.
TEST_F(MergeHdrCoupleTest, ACopyWithMetadataButNoBufferIsNotAnEmptySlot) {
    Capture c = coupleCapture(2.0f);
    DIZMemTrace::HardwareBuff::release(c.pd().dizInputBuff[5].imageBuffer);
    c.pd().dizInputBuff[5].imageBuffer = nullptr;
    const void* meta = c.pd().logicMeta[5];
    ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);
    control(R"({"status": {"hdrApiProcess": 4097}})");
    lines.clear();
    EXPECT_EQ(mergeHdrProcess(&c.pd()), -1);
    control("{}");
    EXPECT_FALSE(logged("error slot:5"));
    EXPECT_TRUE(logged("input frame 1 ((nil)) cannot be locked with frame 0's format, size and stride"));
    EXPECT_EQ(c.pd().frameNum, 2);
    EXPECT_EQ(c.pd().logicMeta[1], meta);
    EXPECT_EQ(c.pd().dizInputBuff[1].imageBuffer, nullptr);
    EXPECT_EQ(DizHostBuffers::lockCount(c.pd().dizInputBuff[0].imageBuffer), 0);
    EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
}

TEST_F(MergeHdrCoupleTest, AlignedOutputPitchesFollowTheOutputBufferInBothRuns) {
    // Inputs of stride 64, the copy and the HDR run's output of 128, the couple run's output of 256.
    const DizHostLayoutConfig saved = DizHostBuffers::defaultLayout();
    auto image = [](const char* pitch) {  // an input record: NV21 64 x 48, planes zeroed, pitches
        return "image[0] 02080000400000003000000000000000" + std::string(64, '0') + pitch + pitch + std::string(16, '0');
    };
    for (const bool align : {false, true}) {
        SCOPED_TRACE(align);
        if (align) DIZJsonParser::setJsonInts("com.tavro.diz.align.mergehdr", {1});
        Capture c = coupleCapture(1.0f);
        DizHostBuffers::setDefaultLayout({128, 1, 0});
        void* copy = nullptr;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, 17, &copy, 0x20003), 0);
        DIZMemTrace::HardwareBuff::release(c.pd().dizInputBuff[5].imageBuffer);
        c.pd().dizInputBuff[5].imageBuffer = copy;
        c.param("HDR5_COPYFRAME_SLOT", "");
        ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);
        clearJournal(kLib);
        lines.clear();
        EXPECT_EQ(mergeHdrProcess(&c.pd()), 0);
        EXPECT_EQ(loggedLine("stride0 = 128, stride1 = 128"), align ? 1u : 0u);
        DizHostBuffers::setDefaultLayout({256, 1, 0});
        c.param("HDR5_COPYFRAME_SLOT", "5");
        lines.clear();
        EXPECT_EQ(hdr.mChdrProcess(&c.pd()), 0);
        EXPECT_EQ(loggedLine("stride0 = 256, stride1 = 256"), align ? 1u : 0u);
        DizHostBuffers::setDefaultLayout(saved);
        EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
        EXPECT_TRUE(journalHas(std::string("frames=3 format=2050 size=64x48 pitch=") + (align ? "128,128" : "64,64")))
            << ::testing::PrintToString(journal());
        EXPECT_TRUE(journalHas(std::string("frames=2 format=2050 size=64x48 pitch=") + (align ? "256,256" : "128,128")));
        EXPECT_TRUE(journalHas(image("40000000")));  // the HDR run's frames: stride 64
        EXPECT_TRUE(journalHas(image("80000000")));  // the couple run's: 128
    }
}

TEST_F(MergeHdrCoupleTest, TheCoupleRunSetsTheBaseFrameToZeroWithoutExchangingMetadata) {
    Capture c = coupleCapture(4.0f);
    c.param("HDR5_COPYFRAME_SLOT", "");
    ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);
    EXPECT_EQ(mergeHdrProcess(&c.pd()), 0);
    camera_metadata* resultMeta = c.pd().logicMeta[0];
    c.param("HDR5_COPYFRAME_SLOT", "5");
    c.pd().baseFrameIndex = 1;
    c.pd().metaIndex = 1;
    EXPECT_EQ(hdr.mChdrProcess(&c.pd()), 0);
    EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
    expectOneFrame(c.pd());
    EXPECT_EQ(c.pd().logicMeta[0], resultMeta);
    EXPECT_EQ(c.pd().baseFrameIndex, 0);
    EXPECT_EQ(c.pd().metaIndex, 0);
}

// The couple run is timed as "mergeChdrpostProcess" and traced as "chdrProcess", with an empty
// "chdrR2y" section inside.
TEST_F(MergeHdrCoupleTest, TheCoupleRunIsTimedAndTraced) {
    Capture c = coupleCapture(4.0f);
    c.param("HDR5_COPYFRAME_SLOT", "");
    ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);
    EXPECT_EQ(mergeHdrProcess(&c.pd()), 0);
    c.param("HDR5_COPYFRAME_SLOT", "5");
    std::string sections;
    lines.clear();
    {
        TraceCounters trace;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        EXPECT_EQ(hdr.mChdrProcess(&c.pd()), 0);
        g_dizInterfaceLogInfo.traceSwitch = 0;
        sections = trace.sections();
    }
    EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
    EXPECT_EQ(sections, "chdrProcess,chdrR2y,),)");
    EXPECT_TRUE(logged("time: mergeChdrpostProcess "));
}

TEST_F(MergeHdrCoupleTest, ACopyFrameOfAnotherSizeIsRefusedWithTheFramesUnlocked) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.mchd.force.debug", "1");
    Capture c = coupleCapture(1.0f);
    void* other = nullptr;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(32, 48, 17, &other, 0x20003), 0);
    DIZMemTrace::HardwareBuff::release(c.pd().dizInputBuff[5].imageBuffer);
    c.pd().dizInputBuff[5].imageBuffer = other;
    ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);
    clearJournal(kLib);
    lines.clear();
    EXPECT_EQ(mergeHdrProcess(&c.pd()), -1);
    EXPECT_TRUE(logged("input frame 1 ("));
    EXPECT_EQ(journalCount("hdrApiProcess("), 1u);  // the HDR run's call only
    EXPECT_EQ(c.pd().frameNum, 2);                   // the copy stands next to the HDR result
    EXPECT_EQ(c.pd().dizInputBuff[1].imageBuffer, other);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(DizHostBuffers::lockCount(c.pd().dizInputBuff[i].imageBuffer), 0) << i;
    EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
}

TEST_F(MergeHdrCoupleTest, AllocationAndInitFailuresLeaveTheCopyNextToTheHdrResult) {
    const struct {
        const char* name;
        int nth;  // failing allocation from the couple run's start (0 none)
        DIZMemTrace::Kind kind;
        const char* line;
        int status = -1;
        const char* control = "{}";  // the library's switches for the couple run
        int lockNth = 0;                // failing lock from the couple run's start (0 none)
        bool handedOver = false;        // the request holds the output alone afterwards
    } cases[] = {
        {"parameter block", 1, DIZMemTrace::Kind::Native, "mParamPtr mem fail!"},
        {"library block", 2, DIZMemTrace::Kind::Native, "hdrDenoiseParam mem fail!"},
        {"input records", 3, DIZMemTrace::Kind::Native, "hdrInput.pInputImages mem failed!"},
        {"output buffer", 1, DIZMemTrace::Kind::HardwareBuff, "outputBuffer error, DIZ_MEM_HARDWARE_ALLOCATE failed"},
        // The couple run's own initialisation (a triple the HDR run did not leave): handle released, triple reset.
        {"library init", 0, DIZMemTrace::Kind::Any, "hdrApiInit error: -9", -9, R"({"status": {"hdrApiInit": -9}})"},
        // The two frames lock, the output's lock fails: a view without planes.
        {"output view", 0, DIZMemTrace::Kind::Any, "resultOffscreen.ppu8Plane[0] mem failed!", -1, "{}", 3, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Capture c = coupleCapture(1.0f);
        c.param("HDR5_COPYFRAME_SLOT", "");  // the HDR run alone first, the copy slot kept
        ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);
        ASSERT_EQ(mergeHdrProcess(&c.pd()), 0);
        void* copied = c.pd().dizInputBuff[5].imageBuffer;
        c.param("HDR5_COPYFRAME_SLOT", "5");
        control(k.control);
        lines.clear();
        const size_t natives = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        DIZMemTrace::failNthAllocation(k.nth, k.kind);
        DizHostBuffers::failNthLock(k.lockNth);
        EXPECT_EQ(hdr.mChdrProcess(&c.pd()), k.status);
        DIZMemTrace::clearFaults();
        DizHostBuffers::clearLockFaults();
        control("{}");
        EXPECT_TRUE(logged(k.line));
        if (k.status != -1) {
            EXPECT_EQ(hdr.lastInitHdrMode(), -1);
            EXPECT_EQ(hdr.lastInitCameraMode(), -1);
            EXPECT_EQ(hdr.lastInitDenoise(), -1);
            EXPECT_EQ(standin_handle_count(kLib), 0);
        }
        EXPECT_EQ(c.pd().frameNum, k.handedOver ? 1 : 2);
        EXPECT_EQ(c.pd().dizInputBuff[1].imageBuffer, k.handedOver ? nullptr : copied);
        EXPECT_EQ(hdr.param(), nullptr);
        if (!k.handedOver) EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, natives);
        for (int i = 0; i < c.pd().frameNum; ++i)
            EXPECT_EQ(DizHostBuffers::lockCount(c.pd().dizInputBuff[i].imageBuffer), 0) << i;
        EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
    }
}

TEST_F(MergeHdrCoupleTest, ADumpingCoupleRunWritesItsTwoFramesAndItsOwnText) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.mchd.force.debug", "1");
    dizandroid::setProperty("persist.camera.ashdr.debug", "1");
    DIZJsonParser::setJsonInts("MERGE_HDR_VERSION_SUPPORT", {0, 4}, kSensor);
    Capture c = coupleCapture(4.0f);
    c.param("capture_scene", "22");  // HDR mode 4 in both runs' parameter blocks
    const auto y = c.luma(5), uv = c.chroma(5);
    const std::string copy = std::string(y.begin(), y.end()) + std::string(uv.begin(), uv.end());
    ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);
    EXPECT_EQ(mergeHdrProcess(&c.pd()), 0);
    EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
    std::vector<std::string> texts, copies, outputs;
    size_t frames = 0;
    for (const auto& [name, bytes] : dumpFiles()) {
        if (name.rfind("hdr_parmas_dump_", 0) == 0) texts.push_back(bytes);
        if (name.find("_out_64x48_iso0_64x48.yuv") != std::string::npos) outputs.push_back(name);
        if (name.find("_64x48_iso1200_idx") != std::string::npos) ++frames;
        if (name.find("_1_64x48_iso1200_idx15_64x48.yuv") != std::string::npos) copies.push_back(bytes);
    }
    EXPECT_EQ(frames, 5u);  // three of the HDR run, the HDR result and the copy of the couple run
    EXPECT_EQ(copies, std::vector<std::string>{copy});
    EXPECT_EQ(outputs.size(), 2u);
    ASSERT_EQ(texts.size(), 2u);
    size_t coupleTexts = 0;
    for (const std::string& text : texts) {
        EXPECT_NE(text.find("Contrast             : "), std::string::npos) << text;
        EXPECT_NE(text.find("iImgOri              : "), std::string::npos);
        EXPECT_NE(text.find("========== Result Start ==========\nhdrApiProcess        : 0\n"), std::string::npos);
        coupleTexts += text.find("EV[0]                : 0\nEV[1]                : -12\n") != std::string::npos;
    }
    EXPECT_EQ(coupleTexts, 1u);
}

TEST_F(MergeHdrCoupleTest, AnInitFailureOfTheHdrRunEndsTheProcessBeforeTheCoupleRun) {
    Capture c = coupleCapture(1.0f);
    ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);
    control(R"({"status": {"hdrApiProcess": 4097, "hdrApiInit": -9}})");
    lines.clear();
    EXPECT_EQ(mergeHdrProcess(&c.pd()), -9);
    control("{}");
    EXPECT_EQ(c.pd().frameNum, 3);  // the HDR run's own init failed first: request unchanged
    EXPECT_EQ(hdr.lastInitHdrMode(), -1);
    EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
}

}  // namespace
