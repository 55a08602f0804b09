// The merge HDR engine object: the pre-initialisation of register by capture mode and camera,
// a failed initialisation, the version text, the time and memory report and the performance
// hint with its bypass for deferred jobs.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZTunelo.h"
#include "MergeHdrFixture.h"
#include "PointerText.h"
#include "standin_rt.h"

using namespace android;
using namespace hdrtest;
using namespace mergehdrtest;

namespace {

using MergeHdrEngineTest = MergeHdrTest;

// A fresh engine object (a new process, no fixture reset): a one-value group replaces only the
// time estimate, the memory and both switches keep their start values.
TEST(MergeHdrFreshTest, AOneValueGroupKeepsTheOtherStartValues) {
    // The threadsafe style runs the test binary again for the child process, so the singleton read
    // below is built there for the first time and still has its start values, whatever other tests
    // did to it in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's values can be checked only through its stderr, as its memory is gone once it
    // exits. Both the exit code 0 and the text must match: 300 comes from the key, while 160 and
    // the two zeros come from the object itself. _Exit ends the child without running static
    // destructors.
    EXPECT_EXIT(
        {
            DIZJsonParser::setJsonInts("com.tavro.diz.params.mergehdr", {300});
            AlgoInfoData info;
            mergeHdrGetInfoFunc(&info);
            std::fprintf(stderr, "group %d %d %d %d\n", info.processTimeEstimate, info.runTimeMemSize,
                         HybridHDR::getInstance().bufferReuse(), MergeHdrTestAccess::improveFrequency());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "group 300 160 0 0");
}

// Each case runs one register and one unregister on its own capture and compares three traces of
// the same decision: the modes the engine remembers, the library's journal and the log. Capture
// mode 3 shows the part the camera plays: camera 1 skips the library, cameras 0 and 2 initialise
// it with HDR mode 1.
TEST_F(MergeHdrEngineTest, RegisterPreInitialisesByCaptureModeAndCamera) {
    struct Case {
        int capMode;
        int cameraId;
        int frontUhdr;  // -1: key missing
        // An hdrMode of 0 means that register returns 0 without initialising the library. Camera
        // mode 512 goes with either result: {1, 1, -1} gives 512 and 0, while {5, 1, 1}, with the
        // front key set, gives 512 and 7.
        int cameraMode, hdrMode;
    } cases[] = {
        {0, 0, -1, 0, 7},   {4, 1, -1, 0, 7},   {28, 0, -1, 0, 7}, {1, 1, -1, 512, 0},
        {5, 1, 1, 512, 7},  {3, 1, -1, 512, 0}, {3, 0, -1, 0, 1}, {3, 2, -1, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << k.capMode << " camera " << k.cameraId);
        // JSON values outlive a loop pass. Without this removal the 1 set for {5, 1, 1} would
        // still be read in the next case, {3, 1, -1}, which expects the key to be absent.
        DIZJsonParser::removeJsonValue("com.tavro.front.uhdr.support");
        if (k.frontUhdr >= 0) DIZJsonParser::setJsonInts("com.tavro.front.uhdr.support", {k.frontUhdr});
        Capture c = capture({0});
        c.pd().capMode = static_cast<DIZCapMode>(k.capMode);
        c.pd().cameraId = k.cameraId;
        // Journal and log are emptied after the capture is built and just before register, so that
        // the exact counts below belong to this case alone.
        clearJournal(kLib);
        lines.clear();
        EXPECT_EQ(mergeHdrRegister(&c.pd()), 0);
        EXPECT_EQ(hdr.lastInitDenoise(), 0);
        EXPECT_EQ(hdr.lastInitCameraMode(), k.cameraMode);
        EXPECT_EQ(hdr.lastInitHdrMode(), k.hdrMode);
        if (k.hdrMode != 0) {
            EXPECT_TRUE(journalHas("hdrApiInit(ptr, 0, " + std::to_string(k.cameraMode) + ", " + std::to_string(k.hdrMode) + ")"));
            EXPECT_TRUE(logged("hdrApiGetVersion: ArcSoft merge HDR denoise stand-in 5.0.0"));
        } else {
            EXPECT_EQ(journalCount("hdrApiInit("), 0u);
            EXPECT_TRUE(logged("bypass HDR2.0 init"));
        }
        if (k.frontUhdr < 0) EXPECT_TRUE(logged("com.tavro.front.uhdr.support JsonMeta is null"));
        // An absent key counts as no support: frontUhdr -1 becomes max(-1, 0) = 0 in the expected
        // line.
        EXPECT_EQ(loggedLine("isFrontUhdrSupport: " + std::to_string(std::max(k.frontUhdr, 0))), 1u);
        EXPECT_EQ(loggedLine("loadLib E"), 1u);
        EXPECT_EQ(loggedLine("loadLib out"), 1u);
        // Camera 2 is not a back camera for this check, although in capture mode 3 it gets the
        // same two modes as camera 0.
        EXPECT_EQ(HybridHDR::isBackCamera(&c.pd()), k.cameraId == 0);
        EXPECT_EQ(loggedLine("mergeHdrRegister in param=" + pointerText(&c.pd())), 1u);
        EXPECT_EQ(loggedLine("mergeHdrRegister out"), 1u);
        EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
        EXPECT_EQ(loggedLine("mergeHdrUnregister in"), 1u);
        EXPECT_EQ(loggedLine("mergeHdrUnregister out"), 1u);
        EXPECT_EQ(hdr.engine(), nullptr);
        // Unregister sets the remembered mode to -1, which keeps "nothing registered" apart from
        // the 0 of a skipped initialisation.
        EXPECT_EQ(hdr.lastInitHdrMode(), -1);
    }
}

// The steps share one engine and depend on their order: no engine, failed initialisation,
// successful retry, release, second release, failed allocation.
TEST_F(MergeHdrEngineTest, InitFailureAndNullVersion) {
    Capture c = capture({0});
    lines.clear();
    EXPECT_EQ(hdr.loadLib(), -1);  // no engine yet
    EXPECT_EQ(loggedLine("mMergeHdrEngine hdr not register."), 1u);
    control(R"({"fail_init": -4})");
    // Register passes the library's own error code on unchanged.
    EXPECT_EQ(mergeHdrRegister(&c.pd()), -4);
    EXPECT_TRUE(logged("hdrApiInit error: -4"));
    EXPECT_EQ(hdr.lastInitHdrMode(), -1);
    // A failed initialisation leaves the engine object in place with a null handle, so the
    // register below can try again without an unregister in between.
    EXPECT_NE(hdr.engine(), nullptr);
    EXPECT_EQ(hdr.engine()->handle, nullptr);
    control(R"({"null_version": 1})");
    lines.clear();
    EXPECT_EQ(mergeHdrRegister(&c.pd()), 0);  // the library stays loaded: only the init again
    EXPECT_TRUE(logged("hdrApiGetVersion: NULL"));
    standin_journal_clear(kLib);
    EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
    // Register ran twice, yet the library is closed once, and only by unregister. The journal was
    // emptied just before, so earlier entries cannot count.
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u);
    lines.clear();
    // Unregister without an engine logs and returns 0, so a caller may repeat it or call it after
    // a failed register, as the last line of this test does.
    EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
    EXPECT_TRUE(logged("MergeHdrEngine is null !!"));
    // The fault hits the next native allocation, so nothing else that allocates native memory may
    // be put between this line and register.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);  // the engine
    EXPECT_EQ(mergeHdrRegister(&c.pd()), -1);
    DIZMemTrace::clearFaults();
    EXPECT_TRUE(logged("mMergeHdrEngine malloc fail!"));
    EXPECT_EQ(hdr.engine(), nullptr);
    EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
}

TEST_F(MergeHdrEngineTest, TimeAndMemoryReport) {
    struct Case {
        const char* name;
        std::vector<int32_t> group;  // empty: key missing
        // The adjustment is added only above 10^10 bytes: with 10000000000 the report stays at
        // 250, with 10000000001 it is 250 + 40 = 290.
        const char* totalMemory;
        // 0 stands for an absent adjustment key, and the log must then name that key as null.
        int adjust;
        int time, memory;
        int reuse;
        const char* groupLine;  // the group's line, when the case gives all its members
    } cases[] = {
        {"missing", {}, "0", 0, 235, 600, 0, "com.tavro.diz.params.mergehdr JsonMeta is null"},
        {"two values", {300, 250}, "0", 0, 300, 250, 0, nullptr},
        {"four values", {310, 260, 1, 1}, "0", 0, 310, 260, 1,
         "estimateTime: 310, runTimeMemSize: 260, bufferReuseFlag: 1, improveFrequencyFlag: 1"},
        {"exactly 10^10 bytes", {300, 250}, "10000000000", 40, 300, 250, 0, nullptr},
        {"one byte more", {300, 250}, "10000000001", 40, 300, 290, 0, nullptr},
    };
    AlgoInfoData none;
    EXPECT_EQ(mergeHdrGetInfoFunc(nullptr), -1);
    EXPECT_EQ(loggedLine("param is null, getInfo fail !"), 1u);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The engine object is shared and its estimate changes from call to call, so a case
        // without this reset would start from the result of the one before.
        MergeHdrTestAccess::reset();
        DIZJsonParser::clearJsonValues();
        if (!k.group.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.mergehdr", k.group);
        if (k.adjust != 0) DIZJsonParser::setJsonInts("com.tavro.diz.params.mergehdr.memoryadjust", {k.adjust});
        Capture c = capture({0});
        // The report call takes no request, so total_memory has to be in the parameters before
        // register sees them.
        c.param("total_memory", k.totalMemory);
        ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);
        AlgoInfoData info;
        lines.clear();
        EXPECT_EQ(mergeHdrGetInfoFunc(&info), 0);
        EXPECT_EQ(loggedLine("gMemoryAdjust: " + std::to_string(k.adjust)), 1u);
        EXPECT_EQ(loggedLine("com.tavro.diz.params.mergehdr.memoryadjust JsonMeta is null"), k.adjust == 0 ? 1u : 0u);
        if (k.groupLine != nullptr) EXPECT_EQ(loggedLine(k.groupLine), 1u);
        EXPECT_EQ(info.processTimeEstimate, k.time);
        EXPECT_EQ(info.runTimeMemSize, k.memory);
        EXPECT_EQ(hdr.bufferReuse(), k.reuse);
        EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
    }
    // The running estimate halves towards the last time (470 us = 0 ms): 235, 117, 58.
    MergeHdrTestAccess::reset();
    DIZJsonParser::clearJsonValues();
    AlgoInfoData info;
    // With no key to replace the estimate, each call works on the result of the one before.
    // Integer division drops the half: 235 / 2 = 117, then 117 / 2 = 58.
    for (int want : {235, 117, 58}) {
        mergeHdrGetInfoFunc(&info);
        EXPECT_EQ(info.processTimeEstimate, want);
    }
}

// A new object's group members past a one-value array keep their start values: 160 MB, no
// buffer reuse, no frequency boost.
TEST_F(MergeHdrEngineTest, ANewObjectReportsItsStartValuesPastAShortGroup) {
    // A separate object, so that nothing set on the shared engine can show up in these values.
    const std::unique_ptr<HybridHDR> fresh = MergeHdrTestAccess::fresh();
    DIZJsonParser::setJsonInts("com.tavro.diz.params.mergehdr", {300});
    AlgoInfoData info;
    lines.clear();
    EXPECT_EQ(fresh->getInfoFunc(&info), 0);
    EXPECT_EQ(loggedLine("estimateTime: 300, runTimeMemSize: 160, bufferReuseFlag: 0, improveFrequencyFlag: 0"), 1u);
    EXPECT_EQ(info.processTimeEstimate, 300);
    EXPECT_EQ(info.runTimeMemSize, 160);
    EXPECT_EQ(fresh->bufferReuse(), 0);
    EXPECT_EQ(fresh->improveFrequency(), 0);
}

TEST_F(MergeHdrEngineTest, PerformanceHintAndItsBypassForDeferredJobs) {
    struct Case {
        const char* jobType;
        const char* level;
        int improve;
        bool hinted;
        // The three outcomes leave different traces: a bypassed job leaves the 7 it came with, a
        // cleared improve switch gives -1, and a hint taken gives the handle of the recorded call.
        // The 0 in the hinted rows is not compared.
        int64_t handle;  // the record's handle after apply when no hint is taken
    } cases[] = {
        {"1", "", 1, true, 0},  // level 5 by default
        {"1", "1", 1, false, 7}, {"1", "4", 1, false, 7}, {"1", "5", 1, true, 0},
        {"0", "2", 1, true, 0},  {"1", "5", 0, false, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.jobType << "/" << k.level << "/" << k.improve);
        // The switch is the fourth value of the group and reaches the engine through the report
        // call two lines below, so both must come before the hint is applied.
        DIZJsonParser::setJsonInts("com.tavro.diz.params.mergehdr", {270, 160, 0, k.improve});
        AlgoInfoData info;
        mergeHdrGetInfoFunc(&info);
        Capture c = capture({0});
        c.param("capture_job_type", k.jobType);
        if (k.level[0] != '\0') c.param("job_level", k.level);
        ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);
        DIZTunelo::clearCalls();
        MergeHdrHint hint{7, &c.pd()};
        hdr.applyInnerSchedQMV(&hint, 0);
        // Copied before the cancel, so that the checks see what apply alone wrote.
        const int64_t applied = hint.handle;
        hdr.cancelInnerSchedQMV(&hint, 0);
        const auto calls = DIZTunelo::calls();
        if (k.hinted) {
            // Exactly one apply and one cancel, tied together by the same handle; a cancel with
            // another handle would leave the hint active.
            ASSERT_EQ(calls.size(), 2u);
            EXPECT_EQ(applied, calls[0].handle);
            EXPECT_EQ(calls[0].op, "apply");
            EXPECT_EQ(calls[0].action, 4);
            EXPECT_EQ(calls[0].durationMs, 1200);
            EXPECT_EQ(calls[1].handle, calls[0].handle);
            EXPECT_EQ(calls[0].client->owner(), "mergehdr");
        } else {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(applied, k.handle);
        }
        EXPECT_EQ(DIZTunelo::activeHints(), 0u);
        EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
    }
    // No request, or one without parameters: an error per check, and the hint is taken.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.mergehdr", {270, 160, 0, 1});
    AlgoInfoData info;
    mergeHdrGetInfoFunc(&info);
    Capture c = capture({0});
    ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);
    AlgoProcessData bare;
    bare.pParamsHolder = nullptr;
    // Both ways of having no parameters are tried. The job type cannot be read then, so the bypass
    // does not take effect.
    for (AlgoProcessData* request : {static_cast<AlgoProcessData*>(nullptr), &bare}) {
        DIZTunelo::clearCalls();
        lines.clear();
        MergeHdrHint hint{7, request};
        hdr.applyInnerSchedQMV(&hint, 0);
        hdr.cancelInnerSchedQMV(&hint, 0);
        EXPECT_EQ(DIZTunelo::calls().size(), 2u);
        // Apply and cancel each make the check, hence two lines for one hint.
        EXPECT_EQ(loggedLine("pParamsHolder is nullptr!"), 2u);
    }
    EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
}

TEST_F(MergeHdrEngineTest, ASecondRegisterReplacesTheHintClientAndNoClientMeansNoHint) {
    Capture c = capture({0});
    ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);
    ASSERT_NE(gVrmsPtr, nullptr);
    // The count is taken with one client alive. If the second register created a client without
    // deleting the first, the count afterwards would be higher.
    const size_t objects = DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count;
    ASSERT_EQ(mergeHdrRegister(&c.pd()), 0);
    EXPECT_TRUE(DIZMemTrace::isAllocated(gVrmsPtr, DIZMemTrace::Kind::Object));
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, objects);
    EXPECT_EQ(standin_handle_count(kLib), 1);  // the second initialisation replaced the first
    EXPECT_EQ(mergeHdrUnregister(&c.pd()), 0);
    EXPECT_EQ(gVrmsPtr, nullptr);
    // The improve switch is turned on so that the missing client is the only reason left for
    // taking no hint.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.mergehdr", {270, 160, 0, 1});
    AlgoInfoData info;
    mergeHdrGetInfoFunc(&info);
    DIZTunelo::clearCalls();
    MergeHdrHint hint{-1, &c.pd()};
    EXPECT_EQ(hdr.applyInnerSchedQMV(&hint, 0), 0);
    EXPECT_EQ(hdr.cancelInnerSchedQMV(&hint, 0), 0);
    EXPECT_EQ(hint.handle, -1);
    EXPECT_TRUE(DIZTunelo::calls().empty());
    // A hint without its request is not bypassed, and says why.
    MergeHdrHint bare{7, nullptr};
    lines.clear();
    EXPECT_EQ(hdr.applyInnerSchedQMV(&bare, 0), 0);
    // The 7 changes to -1, while a bypass would have left it alone.
    EXPECT_EQ(bare.handle, -1);
    EXPECT_EQ(loggedLine("pParamsHolder is nullptr!"), 1u);
}

}  // namespace
