// The capture hooks of the project preview decisions as the host calls them: the capture
// counters of beforeCapture, the turbo-HDR hint, the 25-megapixel window, and the add-frame
// boost of onStartCapture and afterCapture.
#include <gtest/gtest.h>

#include <cstdio>

#include "DIZJsonParser.h"
#include "DIZQmv.h"
#include "DIZTimeCalculater.h"
#include "DIZTunelo.h"
#include "DizPreviewDecision51203.h"
#include "DizPreviewDecision51327.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "ProjectRig.h"
#include "dizandroid/PropertyTable.h"
#include "rtb/v2/APSRTBNodeV2.h"

namespace {

using Tree = DizPreviewDecisionTree;

int64_t gClockMs = 0;
int64_t scriptedClock() { return gClockMs; }

class ProjectHooks : public ::testing::Test {
protected:
    void SetUp() override {
        DIZJsonParser::clearJsonValues();
        android::DIZTunelo::clearCalls();
        android::DIZQmv::getInstance()->clearJournal();
        android::setPresentTimeClock(&scriptedClock);
    }
    void TearDown() override {
        android::setPresentTimeClock(nullptr);
        dizandroid::clearProperties();
        android::DIZTunelo::clearCalls();
        android::DIZQmv::getInstance()->clearJournal();
        DIZJsonParser::clearJsonValues();
        Tree::resetProcessState();
    }
};

std::string addressOf(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(reinterpret_cast<intptr_t>(p)));
    return text;
}

TEST_F(ProjectHooks, BeforeCaptureCountsByProject) {
    struct Counts {
        int burst, turbo, mfnr, rawMax;
    };
    struct Case {
        int mode, featureType;
        const char* jobType;
        bool vtest;
        Counts after[kProjects];  // from {0, 0, 5, 0} for 51203, 51327, 52813, 51406, 53041, 51425
    };
    const Case cases[] = {
        {0, 48, "", false, {{1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}}},
        // A deferred job counts nothing, an MFNR one still adds to the MFNR count.
        {0, 48, "1", false, {{0, 0, 5, 0}, {0, 0, 5, 0}, {0, 0, 5, 0}, {0, 0, 5, 0}, {0, 0, 5, 0}, {0, 0, 5, 0}}},
        {0, 3, "1", false, {{0, 0, 6, 0}, {0, 0, 6, 0}, {0, 0, 6, 0}, {0, 0, 6, 0}, {0, 0, 6, 0}, {0, 0, 6, 0}}},
        // The test key lets a deferred job count in 51203, 51406, 53041 and 51425.
        {0, 48, "1", true, {{1, 1, 0, 0}, {0, 0, 5, 0}, {0, 0, 5, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}}},
        // The job type is text: " 1" and "01" are not deferred.
        {0, 48, "01", false, {{1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}}},
        {7, 60, "", false, {{1, 0, 5, 0}, {0, 1, 0, 1}, {1, 0, 5, 0}, {1, 0, 5, 0}, {1, 0, 5, 0}, {1, 0, 5, 0}}},
        {33, 56, "", false, {{0, 0, 5, 0}, {1, 0, 5, 1}, {0, 0, 5, 0}, {0, 0, 5, 0}, {0, 0, 5, 0}, {0, 0, 5, 0}}},
        {0, 56, "", false, {{1, 0, 5, 0}, {1, 0, 5, 0}, {1, 0, 5, 0}, {1, 0, 5, 0}, {1, 0, 5, 0}, {1, 0, 5, 0}}},
        {29, 73, "", false, {{1, 1, 0, 0}, {0, 0, 5, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}}},
        {35, 77, "", false, {{0, 0, 5, 0}, {0, 1, 0, 0}, {0, 0, 5, 0}, {1, 0, 5, 0}, {0, 0, 5, 0}, {1, 0, 5, 0}}},
        {34, 3, "", false, {{0, 0, 6, 0}, {1, 0, 6, 0}, {0, 0, 6, 0}, {0, 0, 6, 0}, {0, 0, 6, 0}, {0, 0, 6, 0}}},
    };
    for (int p = 0; p < kProjects; ++p) {
        ProjectRig r(kProjectCodes[p]);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            r.init(c.mode);
            Tree::mMFNRBurstCaptureNums.store(5);
            Tree::mRawMaxMultiFrameCacheCaptureNums.store(0);
            android::DIZParamsHolder params;
            params.setValue("capture_feature_type", std::to_string(c.featureType));
            params.setValue("capture_job_type", c.jobType);
            params.setValue("vtest_force_defer_job", c.vtest ? "1" : "0");
            LogMasksOn masks;
            LogCapture cap;
            EXPECT_EQ(r.rig.decision->beforeCapture(&params), -1);
            const std::vector<LogLine> lines = cap.take();
            const Counts& e = c.after[p];
            const std::string at = std::string(kProjectCodes[p]) + " row " + std::to_string(i);
            // 51327 names the raw-max counter and its own MFNR counter; it also logs its quick shots.
            const bool rawMax = p == 1;
            const std::string turboLine = "sTurboRawBurstCaptureNums++: 1" +
                                          (rawMax ? ", mRawMaxMultiFrameCacheCaptureNums: " + std::to_string(e.rawMax) : "");
            EXPECT_EQ(linesAt(lines, "INFO", turboLine), e.turbo == 1 ? 1u : 0u) << at;
            const bool mfnr = e.turbo == 0 && c.featureType == 3;
            EXPECT_EQ(linesAt(lines, "INFO", std::string(rawMax ? "mMFNRBurstCaptureNums++: 6" : "sMFNRBurstCaptureNums++: 6")),
                      mfnr ? 1u : 0u)
                << at;
            EXPECT_EQ(linesAt(lines, "INFO", "featureType[" + std::to_string(c.featureType) + "], isQuickShot[0], mQuickShotNumWithFullQBC: 0"),
                      rawMax ? 1u : 0u)
                << at;
            EXPECT_EQ(Tree::mBurstCaptureNums.load(), e.burst) << at;
            EXPECT_EQ(Tree::mTurboRawBurstCaptureNums.load(), e.turbo) << at;
            EXPECT_EQ(Tree::mMFNRBurstCaptureNums.load(), e.mfnr) << at;
            EXPECT_EQ(Tree::mRawMaxMultiFrameCacheCaptureNums.load(), e.rawMax) << at;
        }
    }
    // Without a "captureMode" variable the mode reads 0, a burst mode of every project.
    for (int p = 0; p < kProjects; ++p) {
        ProjectRig r(kProjectCodes[p]);
        r.init(1);
        Tree::clearValueInKeyValuePairTableFlag(1);  // drops the init-time variables
        android::DIZParamsHolder params;
        params.setValue("capture_feature_type", "48");
        r.rig.decision->beforeCapture(&params);
        EXPECT_EQ(Tree::mBurstCaptureNums.load(), 1) << kProjectCodes[p];
    }
}

// Without "capture_feature_type" the feature type reads 0: nothing is counted and 51327 logs type 0.
TEST_F(ProjectHooks, BeforeCaptureWithoutAFeatureTypeReadsZero) {
    ProjectRig r("51327");
    r.init(1);
    Tree::mMFNRBurstCaptureNums.store(5);
    android::DIZParamsHolder params;
    LogMasksOn masks;
    LogCapture cap;
    EXPECT_EQ(r.rig.decision->beforeCapture(&params), -1);
    EXPECT_EQ(linesAt(cap.take(), "INFO", "featureType[0], isQuickShot[0], mQuickShotNumWithFullQBC: 0"), 1u);
    EXPECT_EQ(Tree::mTurboRawBurstCaptureNums.load(), 0);
    EXPECT_EQ(Tree::mMFNRBurstCaptureNums.load(), 5);
}

// The condition trace goes on (debug mode 2) for the decisions after a capture, unless a mode is set.
TEST_F(ProjectHooks, BeforeCaptureTurnsTheConditionTraceOn) {
    for (const char* code : kProjectCodes) {
        for (int before : {0, 1}) {
            ProjectRig r(code);
            r.init(0);
            g_debugPreviewDecisionJsonTreeMode = before;
            android::DIZParamsHolder params;
            r.rig.decision->beforeCapture(&params);
            EXPECT_EQ(g_debugPreviewDecisionJsonTreeMode.load(), before == 0 ? 2 : 1) << code << " from " << before;
            g_debugPreviewDecisionJsonTreeMode = 0;
        }
    }
}

TEST_F(ProjectHooks, QuickShotsWithFullQbcAndThe25MegapixelWindow) {
    {
        // Before any init the count and the last capture time both start at 0.
        ProjectRig fresh("51327");
        auto* f = dynamic_cast<DizPreviewDecision51327*>(fresh.rig.decision);
        ASSERT_NE(f, nullptr);
        gClockMs = 2000;
        android::DIZParamsHolder params;
        params.setValue("capture_feature_type", "73");
        LogMasksOn masks;
        LogCapture cap;
        f->beforeCapture(&params);
        EXPECT_EQ(linesAt(cap.take(), "INFO", "featureType[73], captureNumsOf25M: 1"), 1u);
        EXPECT_EQ(f->mCaptureNumsOf25M.load(), 1);
    }
    ProjectRig r("51327");
    gClockMs = 100000;
    r.init(0);
    auto* d = dynamic_cast<DizPreviewDecision51327*>(r.rig.decision);
    ASSERT_NE(d, nullptr);
    struct Step {
        int64_t at;
        int featureType;
        bool quick;
        int count25M, qbc;
    };
    const Step steps[] = {
        {101000, 73, true, 1, 1}, {102000, 77, true, 2, 2}, {103000, 73, false, 3, 0},
        // Another type restarts the window without counting.
        {105999, 48, true, 3, 0}, {108999, 77, true, 4, 1},
        // 3001 ms or more: back to zero, this capture not counted.
        {112000, 73, true, 0, 2}, {112500, 60, true, 0, 3},
    };
    int64_t last = 100000;
    LogMasksOn masks;
    for (const Step& s : steps) {
        gClockMs = s.at;
        android::DIZParamsHolder params;
        params.setValue("capture_feature_type", std::to_string(s.featureType));
        params.setValue("is_capture_quick_shot", s.quick ? "1" : "0");
        LogCapture cap;
        d->beforeCapture(&params);
        const std::vector<LogLine> lines = cap.take();
        const std::string ft = "featureType[" + std::to_string(s.featureType) + "], ";
        EXPECT_EQ(linesAt(lines, "INFO", ft + "isQuickShot[" + (s.quick ? "1" : "0") + "], mQuickShotNumWithFullQBC: " + std::to_string(s.qbc)),
                  1u)
            << s.at;
        const bool reset = s.at - last >= 3001, mega = s.featureType == 73 || s.featureType == 77;
        EXPECT_EQ(linesAt(lines, "INFO", ft + "reset captureNumsOf25M to zero"), reset ? 1u : 0u) << s.at;
        EXPECT_EQ(linesAt(lines, "INFO", ft + "captureNumsOf25M: " + std::to_string(s.count25M)), !reset && mega ? 1u : 0u) << s.at;
        last = s.at;
        EXPECT_EQ(d->mCaptureNumsOf25M.load(), s.count25M) << s.at;
        EXPECT_EQ(d->mLastCaptureTimeMs.load(), s.at);
        EXPECT_EQ(Tree::mQuickShotNumWithFullQBC.load(), s.qbc) << s.at;
    }
}

TEST_F(ProjectHooks, TurboHdrInFlightAsksForTheSchedulingHintEachTime) {
    for (int p = 0; p < kProjects; ++p) {
        ProjectRig r(kProjectCodes[p]);
        r.init(0);
        android::DIZQmv::getInstance()->clearJournal();
        android::DIZParamsHolder params;
        r.rig.decision->beforeCapture(&params);
        EXPECT_TRUE(android::DIZQmv::getInstance()->journal().empty()) << kProjectCodes[p];
        LogMasksOn masks;
        LogCapture cap;
        Tree::mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].store(1);  // one in flight is enough
        r.rig.decision->beforeCapture(&params);
        Tree::mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].store(3);
        r.rig.decision->beforeCapture(&params);
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(linesAt(lines, "INFO", "start increase frequency, turbohdrFlagCnt:1"), 1u) << kProjectCodes[p];
        EXPECT_EQ(linesAt(lines, "INFO", "start increase frequency, turbohdrFlagCnt:3"), 1u) << kProjectCodes[p];
        const auto journal = android::DIZQmv::getInstance()->journal();
        ASSERT_EQ(journal.size(), 2u) << kProjectCodes[p];
        for (const std::string& line : journal) EXPECT_EQ(line.rfind("acquire 55 2000 -> ", 0), 0u) << line;
        Tree::mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].store(0);
    }
}

TEST_F(ProjectHooks, AddFrameBoostByMemoryModeAndProperty) {
    // Triggers of 2048 MiB below 14000 MiB of total memory, 4096 MiB above.
    const char* triggers = R"({"com.tavro.diz.params.availmemory.trigger": [4096, 2048]})";
    struct Case {
        long long totalBytes, avail;
        int mode;
        const char* property;
        int action[kProjects];  // -1: no boost, -2: the named action; 51203, 51327, 52813, 51406, 53041, 51425
    };
    const long long MiB = 1048576;
    const Case cases[] = {
        {13999 * MiB, 2147483648LL, 0, nullptr, {0, 0, 0, 0, 0, 0}},  // at the trigger: low
        {13999 * MiB, 2147483649LL, 0, nullptr, {-1, -1, -1, -1, -1, -1}},
        {13999 * MiB, 2147483649LL, 2, nullptr, {-1, -1, -1, 9, 9, 9}},
        {13999 * MiB, 2147483649LL, 1, nullptr, {12, 12, 12, 12, 12, 12}},
        {13999 * MiB, 2147483649LL, 3, nullptr, {12, 12, 12, 12, 12, 12}},
        {14000 * MiB, 2147483649LL, 0, nullptr, {0, 0, 0, 0, 0, 0}},  // the high trigger applies
        {14000 * MiB, 4294967297LL, 0, nullptr, {-1, -1, -1, -1, -1, -1}},
        {14000 * MiB, 0, 3, nullptr, {0, 0, 0, 0, 0, 0}},
        {14000 * MiB, 4294967297LL, 0, "boost_addframe", {-2, -2, -2, -2, -2, -2}},
    };
    for (int p = 0; p < kProjects; ++p) {
        const char* code = kProjectCodes[p];
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            const int action = c.action[p];
            DIZJsonParser::clearJsonValues();
            dizandroid::clearProperties();
            if (c.property != nullptr) dizandroid::setProperty("persist.camera.diz.vrms.action.onStartCapture", c.property);
            ProjectRig r(code, triggers);
            r.init(c.mode, {{"total_memory", std::to_string(c.totalBytes)}});
            ClientRequest q(c.mode, {{"avai_memory", std::to_string(c.avail)}});
            android::DIZTunelo::clearCalls();
            android::DIZTunelo& client = q.client;
            android::AlgoProcessData& request = q.request;
            LogMasksOn masks;
            LogCapture cap;
            const int handle = r.rig.decision->onStartCapture(&request);
            std::vector<LogLine> lines = cap.take();
            const auto calls = android::DIZTunelo::calls();
            const std::string at = std::string(code) + " row " + std::to_string(i);
            const long long totalMiB = c.totalBytes / MiB, trigger = (totalMiB < 14000 ? 2048 : 4096) * MiB;
            EXPECT_EQ(linesAt(lines, "INFO", std::string("isLowMemory:") + (c.avail > trigger ? "0" : "1") + ", availMem " +
                                                 std::to_string(c.avail) + ", totalMem:" + std::to_string(totalMiB * 1000000) +
                                                 ", availMemSizeTrigger:" + std::to_string(trigger)),
                      1u)
                << at;
            EXPECT_EQ(linesAt(lines, "INFO", "DO not need raise frequency for addframe"), action == -1 ? 1u : 0u) << at;
            if (action == -1) {
                EXPECT_EQ(handle, -1) << at;
                EXPECT_TRUE(calls.empty()) << at;
            } else {
                ASSERT_EQ(calls.size(), 1u) << at;
                EXPECT_EQ(calls[0].op, "apply") << at;
                EXPECT_EQ(calls[0].client, &client) << at;
                EXPECT_EQ(calls[0].durationMs, 2000) << at;
                EXPECT_EQ(calls[0].action, action == -2 ? -1 : action) << at;
                if (action == -2) EXPECT_EQ(calls[0].actionName, "boost_addframe") << at;
                EXPECT_EQ(handle, calls[0].handle) << at;
            }
            EXPECT_EQ(r.rig.decision->afterCapture(&request), 0) << at;
            lines = cap.take();
            // The boost taken is released once, nothing else.
            const auto after = android::DIZTunelo::calls();
            const size_t released = after.size() - calls.size();
            EXPECT_EQ(released, action == -1 ? 0u : 1u) << at;
            EXPECT_EQ(linesAt(lines, "INFO", "release addframe qmv action"), released) << at;
            if (released == 1) EXPECT_EQ(after.back().handle, handle) << at;
            EXPECT_EQ(android::DIZTunelo::activeHints(), 0u) << at;
        }
    }
}

TEST_F(ProjectHooks, CaptureHooksOf51516) {
    // Triggers of 2048 MiB below 14000 MiB of total memory, 4096 MiB from it.
    const char* triggers = R"({"com.tavro.diz.params.availmemory.trigger": [4096, 2048]})";
    const long long MiB = 1048576;
    struct Start {
        long long totalBytes, avail;
        int mode, action;  // -1: no boost
    };
    const Start starts[] = {{13999 * MiB, 2048 * MiB, 0, 0},     {13999 * MiB, 2048 * MiB + 1, 0, -1},
                            {13999 * MiB, 2048 * MiB + 1, 2, 9}, {13999 * MiB, 2048 * MiB + 1, 1, 12},
                            {13999 * MiB, 2048 * MiB + 1, 3, 12}, {14000 * MiB, 2048 * MiB + 1, 2, 0},
                            {14000 * MiB, 4096 * MiB + 1, 2, 9}};
    for (size_t i = 0; i < std::size(starts); ++i) {
        const Start& c = starts[i];
        ProjectRig r("51516", triggers);
        r.init(c.mode, {{"total_memory", std::to_string(c.totalBytes)}});
        ClientRequest q(c.mode, {{"avai_memory", std::to_string(c.avail)}});
        android::DIZTunelo::clearCalls();
        const int handle = r.rig.decision->onStartCapture(&q.request);
        const auto calls = android::DIZTunelo::calls();
        if (c.action == -1) {
            EXPECT_EQ(handle, -1) << i;
            EXPECT_TRUE(calls.empty()) << i;
        } else {
            ASSERT_EQ(calls.size(), 1u) << i;
            EXPECT_EQ(calls[0].action, c.action) << i;
            EXPECT_EQ(calls[0].durationMs, 2000) << i;
        }
        r.rig.decision->afterCapture(&q.request);
        EXPECT_EQ(android::DIZTunelo::activeHints(), 0u) << i;
    }
    struct Count {
        int mode, featureType;
        const char* jobType;
        bool vtest;
        int burst, turbo, mfnr;  // from {0, 0, 5}
    };
    const Count counts[] = {{29, 72, "", false, 1, 1, 0}, {35, 48, "", false, 0, 1, 0}, {0, 51, "", false, 1, 0, 5},
                            {0, 76, "1", false, 0, 0, 5}, {0, 76, "1", true, 1, 1, 0}, {0, 3, "1", false, 0, 0, 6}};
    ProjectRig r("51516");
    for (size_t i = 0; i < std::size(counts); ++i) {
        const Count& c = counts[i];
        r.init(c.mode);
        Tree::mMFNRBurstCaptureNums.store(5);
        android::DIZParamsHolder params;
        params.setValue("capture_feature_type", std::to_string(c.featureType));
        params.setValue("capture_job_type", c.jobType);
        params.setValue("vtest_force_defer_job", c.vtest ? "1" : "0");
        EXPECT_EQ(r.rig.decision->beforeCapture(&params), -1) << i;
        EXPECT_EQ(Tree::mBurstCaptureNums.load(), c.burst) << i;
        EXPECT_EQ(Tree::mTurboRawBurstCaptureNums.load(), c.turbo) << i;
        EXPECT_EQ(Tree::mMFNRBurstCaptureNums.load(), c.mfnr) << i;
    }
}

TEST_F(ProjectHooks, WithoutATuneloClientNoCallAndNoHandle) {
    for (const char* code : kProjectCodes) {
        ProjectRig r(code);
        r.init(1);
        android::DIZParamsHolder holder;
        android::AlgoProcessData request;
        request.capMode = android::DIZ_CAPMODE_FRONT_NORMAL;
        request.pParamsHolder = &holder;
        EXPECT_EQ(r.rig.decision->onStartCapture(&request), -1) << code;
        holder.setValue("vrms_ptr", "12345");  // no client lives there
        EXPECT_EQ(r.rig.decision->onStartCapture(&request), -1) << code;
        EXPECT_EQ(r.rig.decision->afterCapture(&request), 0) << code;
        EXPECT_TRUE(android::DIZTunelo::calls().empty()) << code;
        request.pParamsHolder = nullptr;
    }
}

TEST_F(ProjectHooks, OverlappingCapturesEachReleaseTheirOwnBoost) {
    for (const char* code : kProjectCodes) {
        ProjectRig r(code);
        r.init(1);
        android::DIZTunelo first("first"), second("second");
        android::DIZParamsHolder h1, h2;
        h1.setValue("vrms_ptr", addressOf(&first));
        h2.setValue("vrms_ptr", addressOf(&second));
        android::AlgoProcessData q1, q2;
        for (auto* q : {&q1, &q2}) q->capMode = android::DIZ_CAPMODE_FRONT_NORMAL;
        q1.pParamsHolder = &h1;
        q2.pParamsHolder = &h2;
        android::DIZTunelo::clearCalls();
        Tree::mCurAddMainImageIdx.store(5);
        const int a = r.rig.decision->onStartCapture(&q1);
        // All but 51203 and 51327 restart the main-image count as the base would.
        const bool resets = std::string(code) != "51203" && std::string(code) != "51327";
        EXPECT_EQ(Tree::mCurAddMainImageIdx.load(), resets ? -1 : 5) << code;
        const int b = r.rig.decision->onStartCapture(&q2);
        r.rig.decision->afterCapture(&q1);
        r.rig.decision->afterCapture(&q2);
        const auto calls = android::DIZTunelo::calls();
        ASSERT_EQ(calls.size(), 4u) << code;
        EXPECT_EQ(calls[2].op, "release");
        EXPECT_EQ(calls[2].client, &first) << code;
        EXPECT_EQ(calls[2].handle, a) << code;
        EXPECT_EQ(calls[3].client, &second) << code;
        EXPECT_EQ(calls[3].handle, b) << code;
        EXPECT_EQ(android::DIZTunelo::activeHints(), 0u) << code;
        q1.pParamsHolder = q2.pParamsHolder = nullptr;
    }
}

// A second start on a request that still holds its boost ends that boost instead of losing it.
TEST_F(ProjectHooks, ASecondStartOnOneRequestEndsTheBoostItHeld) {
    for (const char* code : kProjectCodes) {
        ProjectRig r(code);
        r.init(1);
        ClientRequest q(1, {});
        android::DIZTunelo::clearCalls();
        const int a = r.rig.decision->onStartCapture(&q.request);
        const int b = r.rig.decision->onStartCapture(&q.request);
        auto calls = android::DIZTunelo::calls();
        ASSERT_EQ(calls.size(), 3u) << code;
        EXPECT_EQ(calls[2].op, "release") << code;
        EXPECT_EQ(calls[2].handle, a) << code;
        EXPECT_EQ(r.rig.decision->afterCapture(&q.request), 0) << code;
        calls = android::DIZTunelo::calls();
        ASSERT_EQ(calls.size(), 4u) << code;
        EXPECT_EQ(calls[3].op, "release") << code;
        EXPECT_EQ(calls[3].handle, b) << code;
        EXPECT_EQ(android::DIZTunelo::activeHints(), 0u) << code;
    }
}

// A second start that takes no boost ends the one held, and the capture's end has nothing left
// to release.
TEST_F(ProjectHooks, ASecondStartWithoutABoostLeavesNothingToRelease) {
    dizandroid::clearProperties();  // no named action
    for (const char* code : kProjectCodes) {
        ProjectRig r(code);
        r.init(0);
        ClientRequest q(1, {});  // no available memory: a boost
        android::DIZTunelo::clearCalls();
        const int a = r.rig.decision->onStartCapture(&q.request);
        q.request.capMode = android::DIZ_CAPMODE_REAR_NORMAL;
        q.holder.setValue("avai_memory", "1");  // above the trigger of 0 in capture mode 0: none
        EXPECT_EQ(r.rig.decision->onStartCapture(&q.request), -1) << code;
        LogMasksOn masks;
        LogCapture cap;
        EXPECT_EQ(r.rig.decision->afterCapture(&q.request), 0) << code;
        const auto calls = android::DIZTunelo::calls();
        ASSERT_EQ(calls.size(), 2u) << code;
        EXPECT_EQ(calls[1].op, "release") << code;
        EXPECT_EQ(calls[1].handle, a) << code;
        EXPECT_EQ(linesAt(cap.take(), "INFO", "release addframe qmv action"), 0u) << code;
        EXPECT_EQ(android::DIZTunelo::activeHints(), 0u) << code;
    }
}

TEST_F(ProjectHooks, DepthRecordStaysWithoutALivePreview) {
    ProjectRig r("51327");
    r.init(2);
    android::DIZTunelo client("request");
    android::DIZParamsHolder holder;
    holder.setValue("vrms_ptr", addressOf(&client));
    android::AlgoProcessData request;
    request.capMode = android::DIZ_CAPMODE_FRONT_BOKEH;
    request.pParamsHolder = &holder;
    request.previewDepthWidth = 7;
    ASSERT_EQ(android::APSRTBNodeV2::gBokehPreivew, nullptr);
    const int handle = r.rig.decision->onStartCapture(&request);
    EXPECT_GT(handle, 0);
    EXPECT_EQ(request.previewDepthWidth, 7);
    EXPECT_EQ(request.previewDepthBuffer, nullptr);
    r.rig.decision->afterCapture(&request);
    request.pParamsHolder = nullptr;
}

}  // namespace
