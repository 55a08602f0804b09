// Step policies between overlapping captures: the pause behind the previous capture, the
// question to the host before the next deferred capture, and a stress run of many overlapping
// captures.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "DIZMemTrace.h"
#include "DIZTestLogs.h"
#include "TriggerTestUtil.h"
#include "dizandroid/PropertyTable.h"

using namespace trigtest;
using android::DIZDeferJobHost::Answer;

namespace {

class TriggerPolicyTest : public ::testing::Test {
protected:
    triglog::Logs logs;
    HostSetup host;
};

TEST_F(TriggerPolicyTest, SecondCapturePausesAfterItsTurboHdrStepUntilTheFirstEndsItsPostProcess) {
    Capture first(1, {DIZ_ALGO_TURBO_HDR});
    Capture second(2, {DIZ_ALGO_TURBO_HDR});
    first.add();
    second.add();
    logs.clear();
    first.run("turboHDRinit");  // a step without a policy: no policy line
    EXPECT_EQ(logs.framed("INFO", "captureStrategy=", ", captureSeqId=1"), 0u);
    second.run("turboHDRinit");
    std::atomic<bool> paused{true};
    auto proc = std::async(std::launch::async, [&] {
        second.run("turboHDRProc");
        paused = false;
    });
    // The pause is reached, and nothing of the second capture begins meanwhile.
    for (int i = 0; i < 5000 && logs.count("pause job: pauseType=1, identity=2") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(logs.count("pause job: pauseType=1, identity=2"), 1u);
    auto beauty = std::async(std::launch::async, [&] { second.run("faceBeauty"); });
    EXPECT_EQ(beauty.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    EXPECT_TRUE(paused.load());
    first.run("turboHDRProc");
    first.run("faceBeauty");
    first.run("postprocess");  // resumes the second capture
    awaitOrDie(proc, "turboHDRProc of the second capture");
    awaitOrDie(beauty, "faceBeauty of the second capture");
    EXPECT_FALSE(paused.load());
    EXPECT_EQ(logs.count("resume nextJob=2"), 1u);
    // After the pause the second job runs again (status 0, not left at resumed).
    EXPECT_EQ(DIZCaptureAlgoTriggerMgr::getInstance()->mCaptureAlgoTriggerModeMap.at(2u)->mJob->jobStatus, 0);
    // The wait is reported once, in whole milliseconds.
    EXPECT_EQ(logs.framed("INFO", "job=2, wait pause time=", "ms"), 1u);
    second.run("postprocess");
    first.remove();
    second.remove();
}

// The policy line of an active step follows the LOGIC module's bit in the info mask alone.
TEST_F(TriggerPolicyTest, PolicyLineUnderTheLogicInfoBitAlone) {
    Capture cap(40, {DIZ_ALGO_TURBO_HDR});
    cap.add();
    for (const bool on : {true, false}) {
        for (auto& group : g_dizInterfaceLogInfo.mask)
            for (uint64_t& m : group) m = 0;
        g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] = on ? diztag::LOGIC.id : 0;
        logs.clear();
        cap.run("turboHDRProc");  // its start and its end
        EXPECT_EQ(logs.framed("INFO", "captureStrategy=", ", identity=40, captureSeqId=40"), on ? 2u : 0u) << on;
    }
    cap.remove();
}

TEST_F(TriggerPolicyTest, NextDeferredJobOnlyWithTheHostsAllowance) {
    struct Case {
        const char* name;
        Answer answer;
        const char* jobType;   // "capture_job_type", null: absent
        const char* level;     // "job_level", null: absent
        bool twoJobs;
        const char* bypass;    // "bypass_decision", "": unset
        size_t questions;
        size_t notifies;
        const char* line;
    } cases[] = {
        {"allowed", Answer::Allow, "1", nullptr, false, "0", 1, 1, "do next job access: 1"},
        {"refused", Answer::Refuse, "1", nullptr, false, "0", 1, 0, "forbid start next job by decision"},
        {"no answer", Answer::None, "1", nullptr, false, "0", 1, 0, "forbid start next job by decision"},
        {"empty answer", Answer::EmptyList, "1", nullptr, false, "0", 1, 0, "forbid start next job by decision"},
        {"real-time job", Answer::Allow, nullptr, nullptr, false, "0", 0, 0, "now job is RT job, forbid start next job"},
        {"other job type", Answer::Allow, "2", nullptr, false, "0", 0, 0, "now job is RT job, forbid start next job"},
        {"two executing", Answer::Allow, "1", nullptr, true, "0", 0, 0, "now execute job >=2, forbid start next job"},
        {"level 1", Answer::Allow, "1", "1", false, "0", 0, 0, "now job is LEVEL_DF_1, forbid start next job"},
        {"level 5", Answer::Allow, "1", "5", false, "0", 1, 1, "do next job access: 1"},
        {"bypass", Answer::Refuse, "1", nullptr, false, "1", 0, 1, nullptr},
        {"bypass unset: reads 0", Answer::Refuse, "1", nullptr, false, "", 1, 0, "forbid start next job by decision"},
    };
    for (const Case& c : cases) {
        android::DIZDeferJobHost::reset();
        android::DIZDeferJobHost::setAnswer(c.answer);
        dizandroid::setProperty("bypass_decision", c.bypass);
        Capture cap(10, {DIZ_ALGO_TURBO_HDR});
        if (c.jobType != nullptr) cap.param("capture_job_type", c.jobType);
        if (c.level != nullptr) cap.param("job_level", c.level);
        Capture other(11, {DIZ_ALGO_HDR});
        cap.add();
        if (c.twoJobs) other.add();
        logs.clear();
        cap.run("turboHDRProc");
        EXPECT_EQ(android::DIZDeferJobHost::questionCount(), c.questions) << c.name;
        EXPECT_EQ(android::DIZDeferJobHost::notifyCount(), c.notifies) << c.name;
        if (c.line != nullptr) EXPECT_TRUE(logs.has(c.line)) << c.name;
        if (c.questions == 1) {
            const auto q = android::DIZDeferJobHost::questions().at(0);
            EXPECT_EQ(q.status, 19);
            ASSERT_EQ(q.request.size(), 3u) << c.name;
            EXPECT_EQ(q.request[0].key, "decision_type");
            EXPECT_EQ(q.request[0].value, "algo_parallel");
            EXPECT_EQ(q.request[1].value, "unspecified");
            EXPECT_EQ(q.request[2].value, "0");
        }
        cap.remove();
        if (c.twoJobs) other.remove();
    }
    dizandroid::setProperty("bypass_decision", "0");
}

TEST_F(TriggerPolicyTest, TheQuestionCarriesTheTriggerFlags) {
    Capture cap(20, {DIZ_ALGO_TURBO_HDR});
    cap.param("capture_job_type", "1");
    cap.param("adjacent_last_job", "1");
    cap.add();
    DIZCaptureAlgoTriggerInterface::getInstance()->updateExecuteJob(20, {{"defer_job_trigger_by_id", "1"}});
    cap.run("turboHDRProc");
    const auto q = android::DIZDeferJobHost::questions();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].request[1].value, "specified");
    EXPECT_EQ(q[0].request[2].value, "1");
    cap.remove();
}

// The reported wait is whole milliseconds of the pause itself: never negative and never longer
// than the step that held it.
TEST_F(TriggerPolicyTest, ReportedPauseWaitIsWithinTheStepsOwnDuration) {
    Capture cap(30, {DIZ_ALGO_TURBO_HDR});
    cap.add();
    logs.clear();
    const auto start = std::chrono::steady_clock::now();
    cap.run("turboHDRProc");
    const long long stepMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    const std::string head = "job=30, wait pause time=";
    int reported = -1;
    size_t lines = 0;
    for (const LogLine& l : logs.all()) {
        const size_t at = l.text.find(head);
        if (at == std::string::npos) continue;
        ++lines;
        reported = std::atoi(l.text.c_str() + at + head.size());
    }
    ASSERT_EQ(lines, 1u);
    EXPECT_GE(reported, 0);
    EXPECT_LE(reported, stepMs);
    cap.remove();
}

// Many captures overlapping in pairs and triples, each running its steps on two threads, with
// removals racing the pauses and resumes of the next capture. Ends without a hang and with every
// job, mode, node and wait point released.
TEST_F(TriggerPolicyTest, StressOfOverlappingCapturesEndsCleanly) {
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count;
    constexpr int kCaptures = 60;
    constexpr int kInFlight = 3;
    std::vector<std::unique_ptr<Capture>> caps;
    for (int i = 0; i < kCaptures; ++i) caps.push_back(std::make_unique<Capture>(1000 + i, std::vector<AlgoType>{DIZ_ALGO_TURBO_HDR}));
    auto runCapture = [](Capture* c, int variant) {
        c->run("turboHDRinit");
        auto side = std::async(std::launch::async, [c] { c->run("faceBeauty"); });
        c->run("turboHDRProc");
        if (variant % 3 == 0) std::this_thread::yield();
        side.get();
        c->run("postprocess");
        c->remove();
    };
    std::vector<std::future<void>> running;
    for (int i = 0; i < kCaptures; ++i) {
        caps[static_cast<size_t>(i)]->add();  // arrival order
        running.push_back(std::async(std::launch::async, runCapture, caps[static_cast<size_t>(i)].get(), i));
        if (running.size() >= kInFlight) {
            awaitOrDie(running.front(), "overlapping capture");
            running.erase(running.begin());
        }
    }
    for (auto& f : running) awaitOrDie(f, "overlapping capture");
    EXPECT_TRUE(DIZCaptureAlgoTriggerMgr::getInstance()->mExecuteJobList.empty());
    caps.clear();
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, before)
        << DIZMemTrace::report(DIZMemTrace::Kind::Object);
}

}  // namespace
