// Capture job ordering: steps of a later capture wait for the earlier capture, jobs pause and
// resume, and removing steps or jobs releases whoever waited for them.
#include <cutils/properties.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "DIZHostUtils.h"
#include "JobTestUtil.h"

using namespace jobtest;

namespace {

// Ordered record of what the step threads did.
class Events {
public:
    void push(const std::string& e) {
        std::lock_guard<std::mutex> g(m_);
        list_.push_back(e);
        cv_.notify_all();
    }
    void waitFor(const std::string& e) {
        std::unique_lock<std::mutex> g(m_);
        const bool seen = cv_.wait_for(g, kHangLimit, [&] { return std::count(list_.begin(), list_.end(), e) > 0; });
        if (!seen) {
            ADD_FAILURE() << "hang: event " << e;
            std::_Exit(2);
        }
    }
    // Position of the event, or -1.
    long at(const std::string& e) {
        std::lock_guard<std::mutex> g(m_);
        auto it = std::find(list_.begin(), list_.end(), e);
        return it == list_.end() ? -1 : static_cast<long>(it - list_.begin());
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::string> list_;
};

// A gate a step body waits at until the test opens it.
class Gate {
public:
    void open() { p_.set_value(); }
    void pass() { f_.wait(); }

private:
    std::promise<void> p_;
    std::shared_future<void> f_ = p_.get_future().share();
};

class CaptureJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        DIZCaptureJob::setWaitWatchdogMs(2);  // waits report themselves: the tests see who blocks
        baseline_ = DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count;
    }
    void TearDown() override { DIZCaptureJob::setWaitWatchdogMs(-1); }

    // Jobs 1 and 2, b after a.
    static void linkPair(DIZCaptureJob& a, DIZCaptureJob& b) {
        a.identity = 1;
        b.identity = 2;
        b.setPreJob(&a);
    }
    size_t liveObjects() { return DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count - baseline_; }
    // Removes both jobs, earlier first; both are left empty and nothing they held stays allocated.
    void removeBoth(DIZCaptureJob& a, DIZCaptureJob& b) {
        a.removeJob();
        b.removeJob();
        for (DIZCaptureJob* job : {&a, &b}) {
            EXPECT_TRUE(job->activeNodeList.empty()) << "job " << job->identity;
            EXPECT_TRUE(job->algoNodeList.empty()) << "job " << job->identity;
        }
        EXPECT_EQ(liveObjects(), 0u);
    }

    // The step of node is blocked in its start wait (after line from).
    void expectWaiting(const AlgoNode* node, size_t from = 0) {
        ASSERT_TRUE(log.waitFor({"startNode=" + pointerText(node) + " of job", "still waiting"}, from)) << "hang";
    }
    void expectPaused(const DIZCaptureJob& job, size_t from = 0) {
        ASSERT_TRUE(log.waitFor({"job=" + pointerText(&job) + ",", "still paused"}, from)) << "hang";
    }

    LogsOn logsOn;
    LogWatch log;
    size_t baseline_ = 0;
};

const AlgoNode kX = step("p1", 1029);
const AlgoNode kY = step("p2", 1030);
const AlgoNode kP = step("p3", 1031);

AlgoNode waiter(int32_t waitType, std::vector<AlgoNode> list) {
    AlgoNode n = kP;
    n.policyActive = true;
    n.startWaitType = waitType;
    n.wakeUpByNodeList = std::move(list);
    return n;
}

AlgoNode finisher(const AlgoNode& s, int32_t wakeUpType) {
    AlgoNode n = s;
    n.policyActive = true;
    n.wakeUpType = wakeUpType;
    return n;
}

// Until a period is set, the debug property gives it. Defined first so that it runs before any
// test sets a period.
TEST(CaptureJobWatchdog, PropertyGivesThePeriodUntilOneIsSet) {
    constexpr const char* kProperty = "vendor.camera.debug.capturejob.watchdog";
    const bool savedFlag = g_PropEnableFlag;
    g_PropEnableFlag = true;
    property_set(kProperty, "7");
    EXPECT_EQ(DIZCaptureJob::waitWatchdogMs(), 7);
    DIZCaptureJob::setWaitWatchdogMs(3);
    EXPECT_EQ(DIZCaptureJob::waitWatchdogMs(), 3);
    DIZCaptureJob::setWaitWatchdogMs(0);  // a set 0 is a period too: off
    EXPECT_EQ(DIZCaptureJob::waitWatchdogMs(), 0);
    DIZCaptureJob::setWaitWatchdogMs(-1);
    EXPECT_EQ(DIZCaptureJob::waitWatchdogMs(), 7);
    property_set(kProperty, "-5");
    EXPECT_EQ(DIZCaptureJob::waitWatchdogMs(), 0);
    property_set(kProperty, "0");
    g_PropEnableFlag = savedFlag;
}

TEST(AlgoNodeRule, SameStepComparesNameAndTypesOnly) {
    AlgoNode a = step("stageA", 1029, ALGO_FUNC_PROCESS, 4);
    a.identity = 1;
    a.captureSeqId = 1;
    a.startWaitType = 1;
    struct Row {
        const char* what;
        void (*change)(AlgoNode&);
        bool same;
    } rows[] = {
        {"ids and policy", [](AlgoNode& n) { n.identity = 9; n.captureSeqId = 9; n.startWaitType = 2; n.pauseJob = 1; }, true},
        {"pipeline", [](AlgoNode& n) { n.pipelineName = "stageA "; }, false},
        {"sub-algorithm", [](AlgoNode& n) { n.subAlgoType = static_cast<SubAlgoType>(1030); }, false},
        {"function", [](AlgoNode& n) { n.funcType = ALGO_FUNC_INIT; }, false},
        {"process type", [](AlgoNode& n) { n.processType = 5; }, false},
    };
    for (const Row& r : rows) {
        AlgoNode b = a;
        r.change(b);
        EXPECT_EQ(DIZCaptureJob::isSameNode(a, b), r.same) << r.what;
    }
    AlgoNode copy = waiter(1, {kX, kY});
    AlgoNode deep = copy;
    copy.wakeUpByNodeList.clear();
    EXPECT_EQ(deep.wakeUpByNodeList.size(), 2u);
    deep.reset();
    EXPECT_EQ(deep.captureSeqId, -1);
    EXPECT_EQ(static_cast<int>(deep.subAlgoType), -1);
    EXPECT_EQ(static_cast<int>(deep.funcType), -1);
    EXPECT_EQ(deep.processType, -1);
    EXPECT_TRUE(deep.wakeUpByNodeList.empty());
}

TEST_F(CaptureJobTest, UpdateJobInfoSetsTheTwoFlags) {
    struct Row {
        std::vector<params_key_value_t> list;
        bool triggerBefore, lastBefore, trigger, last;
    } rows[] = {
        {{{"adjacent_last_job", "1"}}, false, false, false, true},
        {{{"adjacent_last_job", "2"}}, true, true, true, false},
        {{{"adjacent_last_job", "1abc"}}, false, false, false, true},
        {{{"defer_job_trigger_by_id", "1"}}, false, false, true, false},
        {{{"defer_job_trigger_by_id", "x1"}}, true, false, false, false},
        {{{"defer_job_trigger_by_id", ""}}, true, true, false, true},
        {{{"other", "1"}}, true, true, true, true},
        {{{"adjacent_last_job", "1"}, {"adjacent_last_job", "0"}}, false, false, false, false},
    };
    for (const Row& r : rows) {
        DIZCaptureJob job;
        job.identity = 7;
        job.isTriggerById = r.triggerBefore;
        job.isLastAdjJob = r.lastBefore;
        const size_t from = log.mark();
        job.updateJobInfo(r.list);
        EXPECT_EQ(job.isTriggerByJobId(), r.trigger) << r.list[0].key << "=" << r.list[0].value;
        EXPECT_EQ(job.isLastAdjJobId(), r.last) << r.list[0].key << "=" << r.list[0].value;
        const std::string line = "jobId=7, isTriggerById=" + std::to_string(r.trigger) +
                                 ", isLastAdjJob=" + std::to_string(r.last);
        EXPECT_TRUE(log.has(line, ANDROID_LOG_INFO, from)) << line;
    }
}

TEST_F(CaptureJobTest, StartWithNothingToWaitForReturns) {
    struct Row {
        const char* what;
        bool linked;
        bool prevHoldsX;
        bool prevHoldsY;
        AlgoNode node;
        const char* line;  // expected line, or null
        bool notFound;     // the previous job was searched for kX in vain
    } rows[] = {
        {"wait type 0", true, true, false, waiter(0, {kX}), "startNode not need to wait", false},
        {"no previous job", false, true, false, waiter(1, {kX}), nullptr, false},
        {"listed steps done", true, false, true, waiter(1, {kX}), "wake up node had done", true},
        {"previous job empty", true, false, false, waiter(2, {kX}), "wake up node had done", false},
        {"no wait point", true, true, false, [] { AlgoNode n = waiter(1, {kX}); n.policyActive = false; return n; }(),
         "activeAlgoNode is null", false},
    };
    for (const Row& r : rows) {
        auto req = request(2);
        {
            DIZCaptureJob a, b;
            a.identity = 11;
            if (r.linked) b.setPreJob(&a);
            if (r.prevHoldsX) addNode(a, kX);
            if (r.prevHoldsY) addNode(a, kY);
            AlgoNode* n = addNode(b, r.node);
            const size_t from = log.mark();
            auto done = std::async(std::launch::async, [&] { b.nodeStartWaitIfNeed(n, req.get()); });
            awaitOrDie(done, r.what);
            if (r.line != nullptr) EXPECT_TRUE(log.has(r.line, ANDROID_LOG_INFO, from)) << r.what;
            // Past the wait type, the job names itself with the request's identity.
            EXPECT_EQ(log.has("this=" + pointerText(&b) + ", identity=2, pPreJob=", ANDROID_LOG_INFO, from),
                      r.node.startWaitType != 0)
                << r.what;
            EXPECT_EQ(log.hasLine("not found algoNode in job=" + pointerText(&a) + ", identity=11", ANDROID_LOG_INFO, from),
                      r.notFound)
                << r.what;
            EXPECT_FALSE(log.has("wait time=", -1, from)) << r.what;
            b.removeJob();
            a.removeJob();
        }
        EXPECT_EQ(liveObjects(), 0u) << r.what;
    }
    // Without a request the job names itself with identity 0.
    {
        DIZCaptureJob a, b;
        b.setPreJob(&a);
        addNode(a, kX);
        AlgoNode* n = addNode(b, [] { AlgoNode w = waiter(1, {kX}); w.policyActive = false; return w; }());
        const size_t from = log.mark();
        auto done = std::async(std::launch::async, [&] { b.nodeStartWaitIfNeed(n, nullptr); });
        awaitOrDie(done, "no request");
        EXPECT_TRUE(log.has("this=" + pointerText(&b) + ", identity=0, pPreJob=", ANDROID_LOG_INFO, from));
        b.removeJob();
        a.removeJob();
    }
    EXPECT_EQ(liveObjects(), 0u);
}

// Wait types and finisher wake-up types: who ends the wait, and when.
TEST_F(CaptureJobTest, WaitEndsAsThePolicySays) {
    struct Row {
        int32_t waitType;
        int32_t wakeUpType;
        bool firstFinisherWakes;
    } rows[] = {
        {1, 3, false},  // wait for all: the first type-3 end only shortens the list
        {2, 3, true},   // wait for any: the first type-3 end clears the list
        {1, 0, false},  // the ends wake nobody, but the emptied list is released on removal
        {1, 1, false},
        {1, 2, false},
        {2, 0, false},
        {2, 2, false},
    };
    for (const Row& r : rows) {
        const std::string what = "wait " + std::to_string(r.waitType) + ", wake " + std::to_string(r.wakeUpType);
        auto reqA = request(1);
        auto reqB = request(2);
        const size_t rowStart = log.mark();  // node addresses come back from row to row
        DIZCaptureJob a, b;
        b.setPreJob(&a);
        addNode(a, finisher(kX, r.wakeUpType));
        addNode(a, finisher(kY, r.wakeUpType));
        AlgoNode* p = addNode(b, waiter(r.waitType, {kX, kY}));

        auto done = std::async(std::launch::async, [&] { stepBegin(b, kP, reqB.get()); });
        expectWaiting(p);
        const size_t firstEnd = log.mark();
        stepEnd(a, kX, reqA.get());
        if (!r.firstFinisherWakes) {
            const size_t from = log.mark();
            expectWaiting(p, from);  // still blocked after the first end
            EXPECT_EQ(locked([&] { return p->wakeUpByNodeList.size(); }), 1u) << what;
            EXPECT_FALSE(log.has("wakeUp waitNode=" + pointerText(p), -1, firstEnd)) << what;
            stepEnd(a, kY, reqA.get());
        }
        awaitOrDie(done, what.c_str());
        EXPECT_TRUE(log.has("wakeUp waitNode=" + pointerText(p), ANDROID_LOG_INFO, rowStart)) << what;
        EXPECT_TRUE(log.has("startNode=" + pointerText(p) + ", wait time=", ANDROID_LOG_INFO, rowStart)) << what;
        stepEnd(b, kP, reqB.get());
        a.removeJob();
        b.removeJob();
        EXPECT_EQ(liveObjects(), 0u) << what;
    }
}

// One listed step the previous job still holds is enough to wait, wherever it stands in the list;
// a listed step it no longer holds is not waited for.
TEST_F(CaptureJobTest, WaitsWhileAnyListedStepIsHeld) {
    for (const std::vector<AlgoNode>& list : {std::vector<AlgoNode>{kX, kY}, std::vector<AlgoNode>{kY, kX}}) {
        auto reqA = request(1);
        auto reqB = request(2);
        const size_t rowStart = log.mark();
        DIZCaptureJob a, b;
        b.setPreJob(&a);
        addNode(a, finisher(kX, 3));
        AlgoNode* p = addNode(b, waiter(1, list));

        auto done = std::async(std::launch::async, [&] { stepBegin(b, kP, reqB.get()); });
        expectWaiting(p, rowStart);
        EXPECT_FALSE(log.has("wake up node had done", -1, rowStart));
        stepEnd(a, kX, reqA.get());
        awaitOrDie(done, "wait for the one held step");
        EXPECT_TRUE(log.has("wakeUp waitNode=" + pointerText(p), ANDROID_LOG_INFO, rowStart));
        stepEnd(b, kP, reqB.get());
        removeBoth(a, b);
    }
}

// A step the previous job holds twice is done only when both of its nodes are gone.
TEST_F(CaptureJobTest, StepHeldTwiceReleasesOnItsLastRemoval) {
    auto reqA = request(1);
    auto reqB = request(2);
    DIZCaptureJob a, b;
    b.setPreJob(&a);
    addNode(a, kX);
    addNode(a, kX);
    AlgoNode* p = addNode(b, waiter(1, {kX}));

    auto done = std::async(std::launch::async, [&] { stepBegin(b, kP, reqB.get()); });
    expectWaiting(p);
    stepEnd(a, kX, reqA.get());
    const size_t from = log.mark();
    expectWaiting(p, from);
    EXPECT_EQ(locked([&] { return p->wakeUpByNodeList.size(); }), 1u);
    stepEnd(a, kX, reqA.get());
    awaitOrDie(done, "wait for a step held twice");
    EXPECT_TRUE(log.has("wakeUp by removed node of job=", ANDROID_LOG_INFO, from));
    removeBoth(a, b);
}

// Without the watchdog a wait ends only when it is woken: whatever empties the list must wake it,
// the removal of the finished step (also when the step's end woke nobody), the removal of the
// earlier job, or the earlier job's destruction without its removal.
TEST_F(CaptureJobTest, RemovalWakesAPlainWait) {
    enum class End { kStepEnd, kJobRemoved, kJobDestroyed };
    const struct {
        const char* what;
        End end;
        const char* line;  // the wake-up line after the wait point's address
    } rows[] = {
        {"the finished step's removal", End::kStepEnd, ", wakeUp by removed node of job="},
        {"the earlier job's removal", End::kJobRemoved, ", wakeUp by remove preJob=1"},
        {"the earlier job destroyed without its removal", End::kJobDestroyed, ", wakeUp by remove preJob=1"},
    };
    DIZCaptureJob::setWaitWatchdogMs(0);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        auto reqA = request(1);
        auto reqB = request(2);
        auto a = std::make_unique<DIZCaptureJob>();
        DIZCaptureJob b;
        linkPair(*a, b);
        addNode(*a, finisher(kX, 0));
        AlgoNode* p = addNode(b, waiter(1, {kX}));
        ActiveAlgoNode* act = locked([&] { return b.activeNodeList.front(); });

        const size_t from = log.mark();
        auto done = std::async(std::launch::async, [&] { stepBegin(b, kP, reqB.get()); });
        ASSERT_TRUE(log.waitFor({"this=" + pointerText(&b) + ", identity=2,"}, from)) << "hang";
        switch (r.end) {
            case End::kStepEnd: stepEnd(*a, kX, reqA.get()); break;
            case End::kJobRemoved: a->removeJob(); break;
            case End::kJobDestroyed: a.reset(); break;
        }
        if (done.wait_for(kHangLimit) != std::future_status::ready) {
            ADD_FAILURE() << "the emptied wait was never woken";
            std::lock_guard<std::mutex> g(act->mutex);
            act->cond.notify_all();
        }
        done.get();
        EXPECT_TRUE(log.has("wakeUp waitNode=" + pointerText(p) + ", actNode=" + pointerText(act) + r.line,
                            ANDROID_LOG_INFO, from));
        if (a != nullptr) {
            removeBoth(*a, b);
        } else {
            b.removeJob();
            EXPECT_EQ(liveObjects(), 0u);
        }
    }
}

TEST_F(CaptureJobTest, NodeWithoutWaitPointIsStillRemoved) {
    auto reqB = request(2);
    DIZCaptureJob a, b;
    b.setPreJob(&a);
    AlgoNode* x = addNode(a, kX);  // no wait point
    locked([&] { return x->policyActive = true; });
    AlgoNode* p = addNode(b, waiter(1, {kX}));

    auto done = std::async(std::launch::async, [&] { stepBegin(b, kP, reqB.get()); });
    expectWaiting(p);
    a.removeAlgoNode(x);
    awaitOrDie(done, "wait on a step removed without wait point");
    EXPECT_TRUE(log.has("actNode is null", ANDROID_LOG_ERROR));
    EXPECT_EQ(a.getTargetNode(kX), nullptr);
    a.removeJob();
    b.removeJob();
    EXPECT_EQ(liveObjects(), 0u);
}

AlgoNode pauser(std::vector<AlgoNode> resumeBy) {
    AlgoNode n = kP;
    n.policyActive = true;
    n.pauseJob = 1;
    n.resumeByNodeList = std::move(resumeBy);
    return n;
}

TEST_F(CaptureJobTest, PausedJobResumesWhenTheResumingStepEnds) {
    auto reqA = request(1);
    auto reqB = request(2);
    DIZCaptureJob a, b;
    a.identity = 1;
    b.identity = 2;
    b.setPreJob(&a);
    AlgoNode* x = addNode(a, finisher(kX, 2));
    ActiveAlgoNode* xPoint = locked([&] { return a.activeNodeList.at(0); });
    addNode(b, pauser({kX}));

    auto done = std::async(std::launch::async, [&] { stepEnd(b, kP, reqB.get()); });
    expectPaused(b);
    EXPECT_EQ(locked([&] { return b.jobStatus; }), kCaptureJobPaused);
    EXPECT_EQ(locked([&] { return b.pauseType; }), 1);
    EXPECT_TRUE(log.has("pauseJobIfNeed()  this=" + pointerText(&b) + ", pPreJob=" + pointerText(&a) +
                            ", pNextJob=" + pointerText(nullptr),
                        ANDROID_LOG_INFO));
    EXPECT_TRUE(log.hasLine("pause job: pauseType=1, identity=2, by subAlgoName=" +
                                android::subAlgoType2String(kP.subAlgoType) +
                                ", funcType=" + android::funcType2String(kP.funcType) +
                                ", processType=" + android::processType2String(kP.processType),
                            ANDROID_LOG_INFO));
    const size_t from = log.mark();
    stepEnd(a, kX, reqA.get());
    awaitOrDie(done, "pause after the resuming step ended");
    // One paused step of b is resumed by x, none waits for it.
    EXPECT_TRUE(log.has("wakeUpIfNeed()  this=" + pointerText(&a) + ", pPreJob=" + pointerText(nullptr) + ", pNextJob=" +
                            pointerText(&b),
                        ANDROID_LOG_INFO, from));
    EXPECT_TRUE(log.hasLine("pauseNodes.size=1", ANDROID_LOG_INFO, from));
    EXPECT_TRUE(log.hasLine("resume nextJob=2, wakeUpNode=" + pointerText(x) + ", wakeUp by job=1, subAlgoName=" +
                                android::subAlgoType2String(kX.subAlgoType) +
                                ", funcType=" + android::funcType2String(kX.funcType) +
                                ", processType=" + android::processType2String(kX.processType),
                            ANDROID_LOG_INFO, from));
    EXPECT_TRUE(log.hasLine("waitingNodes.size=0", ANDROID_LOG_INFO, from));
    EXPECT_TRUE(log.hasLine("release activeNode=" + pointerText(xPoint) + ", algoNode=" + pointerText(x), ANDROID_LOG_INFO,
                            from));
    EXPECT_EQ(locked([&] { return b.jobStatus; }), kCaptureJobRunning);
    EXPECT_EQ(b.getTargetNode(kP), nullptr);
    a.removeJob();
    b.removeJob();
    EXPECT_EQ(liveObjects(), 0u);
}

// A paused job resumes only when the last step of its resume list has ended.
TEST_F(CaptureJobTest, PausedJobWaitsForItsWholeResumeList) {
    auto reqA = request(1);
    auto reqB = request(2);
    DIZCaptureJob a, b;
    linkPair(a, b);
    addNode(a, finisher(kX, 2));
    addNode(a, finisher(kY, 2));
    addNode(b, pauser({kX, kY}));

    auto done = std::async(std::launch::async, [&] { stepEnd(b, kP, reqB.get()); });
    expectPaused(b);
    const size_t firstEnd = log.mark();
    stepEnd(a, kX, reqA.get());
    expectPaused(b, log.mark());
    EXPECT_FALSE(log.has("resume nextJob=2", -1, firstEnd));
    stepEnd(a, kY, reqA.get());
    awaitOrDie(done, "pause after the whole resume list ended");
    EXPECT_TRUE(log.has("resume nextJob=2, wakeUpNode=", ANDROID_LOG_INFO, firstEnd));
    removeBoth(a, b);
}

// A job that never paused has pauseType 0: the end of its resuming step shortens the resume list
// but resumes nothing.
TEST_F(CaptureJobTest, ResumingEndLeavesAJobThatNeverPausedRunning) {
    auto reqA = request(1);
    DIZCaptureJob a, b;
    b.setPreJob(&a);
    EXPECT_EQ(b.pauseType, 0);
    addNode(a, finisher(kX, 2));
    AlgoNode* p = addNode(b, pauser({kX}));
    const size_t from = log.mark();
    stepEnd(a, kX, reqA.get());
    EXPECT_TRUE(log.hasLine("pauseNodes.size=1", ANDROID_LOG_INFO, from));
    EXPECT_TRUE(locked([&] { return p->resumeByNodeList.empty(); }));
    EXPECT_EQ(locked([&] { return b.jobStatus; }), kCaptureJobRunning);
    EXPECT_EQ(locked([&] { return b.pauseType; }), 0);
    EXPECT_FALSE(log.has("resume nextJob=", -1, from));
    // Only a job that is paused (status 1) with pause type 1 is resumed by the removal.
    locked([&] { return b.pauseType = 1; });
    a.removeJob();
    EXPECT_EQ(locked([&] { return b.jobStatus; }), kCaptureJobRunning);
    EXPECT_FALSE(log.has("resume nextJob=", -1, from));
    locked([&] { return b.pauseType = 0; });
    removeBoth(a, b);
}

// A type-3 end never resumes, nor does its removal: the pause holds until the earlier job is
// removed.
TEST_F(CaptureJobTest, WakingEndNeverResumes) {
    auto reqA = request(1);
    auto reqB = request(2);
    DIZCaptureJob a, b;
    a.identity = 1;
    b.identity = 2;
    b.setPreJob(&a);
    addNode(a, finisher(kX, 3));
    addNode(a, kY);
    AlgoNode* p = addNode(b, pauser({kX}));

    auto done = std::async(std::launch::async, [&] { stepEnd(b, kP, reqB.get()); });
    expectPaused(b);
    stepEnd(a, kX, reqA.get());
    const size_t from = log.mark();
    expectPaused(b, from);
    EXPECT_EQ(locked([&] { return b.jobStatus; }), kCaptureJobPaused);
    EXPECT_EQ(locked([&] { return b.pauseType; }), 1);
    EXPECT_TRUE(locked([&] { return p->resumeByNodeList.empty(); }));
    EXPECT_FALSE(log.has("resume nextJob=2"));
    a.removeJob();
    awaitOrDie(done, "pause after the earlier job was removed");
    EXPECT_TRUE(log.has("resume nextJob=2, by currentJob=1"));
    b.removeJob();
    EXPECT_EQ(liveObjects(), 0u);
}

// The lookups the wake-up and resume parts use, and the manager's direct resume.
TEST_F(CaptureJobTest, ListLookupsAndDirectResume) {
    DIZCaptureJob a, b;
    b.setPreJob(&a);
    AlgoNode* x = addNode(a, kX);
    AlgoNode w1 = waiter(1, {kX, kY, kX});
    w1.pipelineName = "w1";
    w1.resumeByNodeList = {kY};
    AlgoNode w2 = waiter(2, {kY});
    w2.pipelineName = "w2";
    w2.resumeByNodeList = {kX, kX};
    AlgoNode* n1 = addNode(b, w1);
    AlgoNode* n2 = addNode(b, w2);
    std::lock_guard<std::mutex> g(DIZCaptureJob::sGlobalJobMutex);

    // One entry per matching list entry, in wait-point order.
    EXPECT_EQ(b.getStartWaitNodesLock(x, &b), (std::vector<AlgoNode*>{n1, n1}));
    EXPECT_EQ(b.getPauseNodesLock(x, &b), (std::vector<AlgoNode*>{n2, n2}));
    EXPECT_TRUE(b.getStartWaitNodesLock(nullptr, &b).empty());
    EXPECT_TRUE(b.getPauseNodesLock(x, nullptr).empty());

    // A wait point needs both a node and a job.
    const size_t from = log.mark();
    EXPECT_NE(b.getActiveNodesLock(n1, &b), nullptr);
    EXPECT_EQ(b.getActiveNodesLock(nullptr, &b), nullptr);
    EXPECT_EQ(b.getActiveNodesLock(n1, nullptr), nullptr);
    EXPECT_TRUE(log.hasLine("algoNode=" + pointerText(nullptr) + ", job=" + pointerText(&b), ANDROID_LOG_INFO, from));
    EXPECT_TRUE(log.hasLine("algoNode=" + pointerText(n1) + ", job=" + pointerText(nullptr), ANDROID_LOG_INFO, from));
    EXPECT_EQ(log.count({"algoNode="}, from), 2u);

    // Whether an entry is still held by the job's previous job.
    EXPECT_TRUE(b.isWakeUpNodeExistLock(n1, &b));
    EXPECT_FALSE(b.isWakeUpNodeExistLock(n2, &b));
    EXPECT_FALSE(b.isResumeNodeExistLock(n1, &b));
    EXPECT_TRUE(b.isResumeNodeExistLock(n2, &b));
    EXPECT_FALSE(b.isWakeUpNodeExistLock(n1, nullptr));
    EXPECT_FALSE(a.isResumeNodeExistLock(n2, &a));  // a has no previous job
    DIZCaptureJob empty;  // holds no nodes
    EXPECT_FALSE(b.isResumeNodeExistLock(n2, nullptr));
    EXPECT_FALSE(b.isResumeNodeExistLock(nullptr, &b));
    EXPECT_FALSE(b.isResumeNodeExistLock(n2, &empty));

    // Every equal entry goes, the rest keep their order.
    DIZCaptureJob::removeWakeUpByNode(n1, x);
    ASSERT_EQ(n1->wakeUpByNodeList.size(), 1u);
    EXPECT_TRUE(DIZCaptureJob::isSameNode(n1->wakeUpByNodeList[0], kY));
    DIZCaptureJob::removeResumeByNode(n2, x);
    EXPECT_TRUE(n2->resumeByNodeList.empty());
    DIZCaptureJob::removeWakeUpByNode(nullptr, x);

    b.jobStatus = kCaptureJobPaused;
    b.pauseType = 1;
    a.resumeJobLock();
    EXPECT_EQ(b.jobStatus, 2);  // resumed
    EXPECT_EQ(b.pauseType, 0);
    b.resumeJobLock();  // no next job: nothing
}

TEST_F(CaptureJobTest, PauseOnlyFromRunningWithAPendingResumeStep) {
    struct Row {
        const char* what;
        int32_t status;
        int32_t pauseJob;
        bool linked;
        bool prevHoldsX;
        bool pauses;
    } rows[] = {
        {"running, pending", kCaptureJobRunning, 1, true, true, true},
        {"already paused", kCaptureJobPaused, 1, true, true, false},
        {"resumed", kCaptureJobResumed, 1, true, true, false},
        {"no pause policy", kCaptureJobRunning, 0, true, true, false},
        {"no previous job", kCaptureJobRunning, 1, false, true, false},
        {"resume step done", kCaptureJobRunning, 1, true, false, false},
    };
    for (const Row& r : rows) {
        DIZCaptureJob a, b;
        if (r.linked) b.setPreJob(&a);
        addNode(a, r.prevHoldsX ? kX : kY);
        AlgoNode proto = pauser({kX});
        proto.pauseJob = r.pauseJob;
        AlgoNode* p = addNode(b, proto);
        b.jobStatus = r.status;
        EXPECT_EQ(b.pauseJobIfNeed(p, nullptr), r.pauses) << r.what;
        EXPECT_EQ(b.jobStatus, r.pauses ? kCaptureJobPaused : r.status) << r.what;
        b.resetJobStatus();
        b.removeJob();
        a.removeJob();
    }
    EXPECT_EQ(liveObjects(), 0u);
}

TEST_F(CaptureJobTest, RemovingTheEarlierJobResumesAndReleasesTheNextJob) {
    auto reqB = request(2);
    DIZCaptureJob a, b;
    a.identity = 1;
    b.identity = 2;
    b.setPreJob(&a);
    addNode(a, kX);
    addNode(a, kY);
    addNode(b, pauser({kX}));
    AlgoNode* q = addNode(b, [] { AlgoNode n = waiter(1, {kY}); n.pipelineName = "q"; return n; }());
    ActiveAlgoNode* qPoint = locked([&] { return b.activeNodeList.at(1); });

    auto done = std::async(std::launch::async, [&] { stepEnd(b, kP, reqB.get()); });
    expectPaused(b);
    const size_t from = log.mark();
    a.removeJob();
    awaitOrDie(done, "paused job after the earlier job was removed");
    EXPECT_TRUE(log.has("removeJob()  this=" + pointerText(&a) + ", pPreJob=" + pointerText(nullptr) + ", pNextJob=" +
                            pointerText(&b),
                        ANDROID_LOG_INFO, from));
    EXPECT_TRUE(log.has("resume nextJob=2, by currentJob=1"));
    EXPECT_TRUE(log.hasLine("wakeUp waitNode=" + pointerText(q) + ", actNode=" + pointerText(qPoint) +
                                ", wakeUp by remove preJob=1",
                            ANDROID_LOG_INFO, from));
    EXPECT_TRUE(locked([&] { return q->wakeUpByNodeList.empty() && b.pPreJob == nullptr && a.pNextJob == &b; }));

    auto second = std::async(std::launch::async, [&] { stepBegin(b, *q, reqB.get()); });
    awaitOrDie(second, "step of a job without previous job");
    b.removeJob();
    EXPECT_EQ(liveObjects(), 0u);
}

// Removing a job that a later job has left for another previous job leaves that later link.
TEST_F(CaptureJobTest, RemovingAnOldPreviousJobKeepsTheNewLink) {
    DIZCaptureJob a, c, b;
    b.setPreJob(&a);
    b.setPreJob(&c);
    a.removeJob();
    EXPECT_TRUE(locked([&] { return b.pPreJob == &c && c.pNextJob == &b; }));
    c.removeJob();
    EXPECT_TRUE(locked([&] { return b.pPreJob == nullptr; }));
    b.removeJob();
}

// A step of the next job that does not wait is woken by no end or removal of the earlier job,
// even when its list empties.
TEST_F(CaptureJobTest, StepThatDoesNotWaitIsNeverWoken) {
    for (int32_t wakeUpType : {3, 0}) {
        auto reqA = request(1);
        const size_t rowStart = log.mark();
        DIZCaptureJob a, b;
        b.setPreJob(&a);
        addNode(a, finisher(kX, wakeUpType));
        AlgoNode* p = addNode(b, waiter(0, {kX}));
        stepEnd(a, kX, reqA.get());
        EXPECT_TRUE(locked([&] { return p->wakeUpByNodeList.empty(); })) << wakeUpType;
        EXPECT_FALSE(log.has("wakeUp waitNode=" + pointerText(p), -1, rowStart)) << wakeUpType;
        removeBoth(a, b);
    }
    // The earlier job removed while the step's list still names its step: the list stays.
    const size_t rowStart = log.mark();
    DIZCaptureJob a, b;
    b.setPreJob(&a);
    addNode(a, kX);
    AlgoNode* p = addNode(b, waiter(0, {kX}));
    a.removeJob();
    EXPECT_TRUE(locked([&] { return p->wakeUpByNodeList.size() == 1; }));
    EXPECT_FALSE(log.has("wakeUp waitNode=" + pointerText(p), -1, rowStart));
    b.removeJob();
}

// Removing a job releases only the next job's steps that still wait; a removed job is destroyed
// without a word.
TEST_F(CaptureJobTest, RemovalReleasesOnlyStepsThatStillWait) {
    const size_t from = log.mark();
    {
        DIZCaptureJob a, b;
        b.setPreJob(&a);
        addNode(b, waiter(1, {}));
        a.removeJob();
        EXPECT_FALSE(log.has("wakeUp by remove preJob", -1, from));
        b.removeJob();
    }
    EXPECT_FALSE(log.has("destroyed without removeJob", -1, from));
    EXPECT_EQ(liveObjects(), 0u);
}

TEST_F(CaptureJobTest, DestroyingALinkedJobReleasesItsNeighbours) {
    auto reqB = request(2);
    auto a = std::make_unique<DIZCaptureJob>();
    DIZCaptureJob pre, b;
    const size_t from = log.mark();
    a->setPreJob(&pre);
    b.setPreJob(a.get());
    EXPECT_TRUE(log.hasLine("this=" + pointerText(a.get()) + ", preJob=" + pointerText(&pre), ANDROID_LOG_INFO, from));
    EXPECT_TRUE(log.hasLine("this=" + pointerText(&b) + ", preJob=" + pointerText(a.get()), ANDROID_LOG_INFO, from));
    addNode(*a, kX);
    AlgoNode* p = addNode(b, waiter(1, {kX}));

    auto done = std::async(std::launch::async, [&] { stepBegin(b, kP, reqB.get()); });
    expectWaiting(p);
    a.reset();
    awaitOrDie(done, "wait on a job destroyed without removeJob");
    EXPECT_TRUE(locked([&] { return b.pPreJob == nullptr && pre.pNextJob == nullptr; }));
    b.removeJob();
    EXPECT_EQ(liveObjects(), 0u);
}

// Three overlapping captures run their steps on their own threads, as the host does.
TEST_F(CaptureJobTest, OverlappingCapturesPassEachStepInOrder) {
    const AlgoNode s[3] = {step("stage1", 1029), step("stage2", 1030), step("stage3", 1031)};
    const AlgoNode skipped = step("stage4", 1057);
    auto reqA = request(1), reqB = request(2), reqC = request(3);
    DIZCaptureJob a, b, c;
    a.identity = 1;
    b.identity = 2;
    c.identity = 3;
    b.setPreJob(&a);
    c.setPreJob(&b);

    // A: every end wakes the next job's waiters; its last end resumes it.
    addNode(a, finisher(s[0], 3));
    addNode(a, finisher(s[1], 3));
    addNode(a, finisher(s[2], 2));
    // B: each step waits for A's same step; after step 2 it pauses until A's step 3 ended.
    AlgoNode* b1 = addNode(b, [&] { AlgoNode n = finisher(s[0], 0); n.startWaitType = 1; n.wakeUpByNodeList = {s[0]}; return n; }());
    AlgoNode* b2 = addNode(b, [&] {
        AlgoNode n = finisher(s[1], 0);
        n.startWaitType = 1;
        n.wakeUpByNodeList = {s[1]};
        n.pauseJob = 1;
        n.resumeByNodeList = {s[2]};
        return n;
    }());
    addNode(b, [&] { AlgoNode n = finisher(s[2], 0); n.startWaitType = 1; n.wakeUpByNodeList = {s[2]}; return n; }());
    addNode(b, skipped);  // a step B holds but never runs
    // C: its first step waits for B's skipped step, which only B's removal releases.
    AlgoNode* c1 = addNode(c, [&] { AlgoNode n = finisher(s[0], 0); n.startWaitType = 1; n.wakeUpByNodeList = {skipped}; return n; }());
    addNode(c, [&] { AlgoNode n = finisher(s[1], 0); n.startWaitType = 1; n.wakeUpByNodeList = {s[1]}; return n; }());
    addNode(c, s[2]);

    Events ev;
    Gate gate[3];
    auto run = [&](DIZCaptureJob& job, const char* name, android::AlgoProcessData* req, bool gated) {
        for (int i = 0; i < 3; ++i) {
            const std::string tag = std::string(name) + ":" + std::to_string(i + 1);
            stepBegin(job, s[i], req);
            ev.push(tag + ":body");
            if (gated) gate[i].pass();
            ev.push(tag + ":done");
            stepEnd(job, s[i], req);
            ev.push(tag + ":ended");
        }
    };

    auto runA = std::async(std::launch::async, run, std::ref(a), "A", reqA.get(), true);
    ev.waitFor("A:1:body");
    auto runB = std::async(std::launch::async, run, std::ref(b), "B", reqB.get(), false);
    expectWaiting(b1);
    gate[0].open();
    expectWaiting(b2);
    auto runC = std::async(std::launch::async, run, std::ref(c), "C", reqC.get(), false);
    expectWaiting(c1);
    gate[1].open();
    expectPaused(b);
    gate[2].open();
    awaitOrDie(runA, "capture A");
    a.removeJob();
    awaitOrDie(runB, "capture B");
    size_t from = log.mark();
    expectWaiting(c1, from);  // B finished its steps but still holds the skipped one
    ev.push("B:removed");
    b.removeJob();
    awaitOrDie(runC, "capture C");
    c.removeJob();

    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_LT(ev.at("A:" + n + ":done"), ev.at("B:" + n + ":body")) << "step " << n;
    }
    EXPECT_LT(ev.at("A:3:done"), ev.at("B:2:ended"));  // B's pause lasted until A's step 3
    EXPECT_LT(ev.at("B:removed"), ev.at("C:1:body"));
    EXPECT_TRUE(log.has("pause job: pauseType=1, identity=2"));
    EXPECT_TRUE(log.has("resume nextJob=2, wakeUpNode="));
    EXPECT_TRUE(log.has("wakeUp by remove preJob=2"));
    EXPECT_EQ(liveObjects(), 0u);
}

TEST_F(CaptureJobTest, WatchdogOnlyLogs) {
    DIZCaptureJob::setWaitWatchdogMs(0);
    EXPECT_EQ(DIZCaptureJob::waitWatchdogMs(), 0);
    DIZCaptureJob::setWaitWatchdogMs(-1);
    EXPECT_EQ(DIZCaptureJob::waitWatchdogMs(), 0);  // the property is read only while g_PropEnableFlag is set
    DIZCaptureJob::setWaitWatchdogMs(2);

    auto reqB = request(2);
    DIZCaptureJob a, b;
    b.setPreJob(&a);
    addNode(a, kX);
    AlgoNode* p = addNode(b, waiter(1, {kX}));
    auto done = std::async(std::launch::async, [&] { stepBegin(b, kP, reqB.get()); });
    expectWaiting(p);
    EXPECT_TRUE(log.waitFor({"startNode=" + pointerText(p), "still waiting", "pending=1"}));
    EXPECT_TRUE(log.has("still waiting", ANDROID_LOG_WARN));
    EXPECT_EQ(done.wait_for(std::chrono::seconds(0)), std::future_status::timeout);  // reports, never ends the wait
    a.removeJob();
    awaitOrDie(done, "watched wait");
    b.removeJob();
    EXPECT_EQ(liveObjects(), 0u);
}

}  // namespace
