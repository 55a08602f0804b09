// The capture trigger manager through the facade: ready jobs, executing jobs and their release,
// the trigger decision's modes and their rows, the next deferred job.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AllocFault.h"
#include "DIZCaptureAlgoTriggerDecision.h"
#include "DIZCaptureAlgoTriggerMode.h"
#include "DIZMemTrace.h"
#include "DIZTestLogs.h"
#include "PointerText.h"
#include "PolicyRows.h"
#include "TriggerTestUtil.h"

using namespace trigtest;

namespace {

// Checks the trigger manager by its lists and maps and by the exact lines it logs. A test acts
// through the facade, or on a mode of its own, then looks at the manager's jobs, modes and
// decision. The manager outlives the fixture, so a test has to take away the captures it added and
// put back what it replaced. Asynchronous processing is on when a test body starts; a body that
// turns it off turns it on again itself. Object counts taken before and after show whether jobs,
// modes and decisions were released.
class TriggerManagerTest : public ::testing::Test {
protected:
    DIZCaptureAlgoTriggerMgr* mgr() { return DIZCaptureAlgoTriggerMgr::getInstance(); }
    DIZCaptureAlgoTriggerInterface* facade() { return DIZCaptureAlgoTriggerInterface::getInstance(); }
    size_t objects() { return DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count; }
    triglog::Logs logs;
    HostSetup host;
};

TEST_F(TriggerManagerTest, ReadyJobsTakeTheirKeysAndLeaveInOrder) {
    facade()->addReadyJob({}, {});
    ASSERT_EQ(mgr()->mReadyJobList.size(), 1u);
    const DIZCaptureJob* plain = mgr()->mReadyJobList.back();
    // Without keys the job keeps its defaults; sequence -1 and level 5 are what later tests rely
    // on when they add ready jobs with an empty key list.
    EXPECT_EQ(plain->identity, 0);
    EXPECT_EQ(plain->seqId, -1);
    EXPECT_EQ(plain->jobLevel, 5);
    // Three traps in one list. "identity" occurs twice and the later value wins, so 7 becomes 8.
    // "Defer_job_trigger_by_id" has a capital D, is not taken for the lower-case key, and leaves
    // the flag false. "adjacent_last_job" is "2", which does not set its flag, while "1" does so
    // further down.
    facade()->addReadyJob({{"identity", "7"},
                           {"job_level", "1"},
                           {"defer_job_seq_id", "9"},
                           {"adjacent_last_job", "2"},
                           {"Defer_job_trigger_by_id", "1"},
                           {"defer_job_capture_mode", "1"},
                           {"identity", "8"}},
                          {DIZ_ALGO_HDR});
    const DIZCaptureJob* keyed = mgr()->mReadyJobList.back();
    EXPECT_EQ(keyed->identity, 8);
    EXPECT_EQ(keyed->jobLevel, 1);
    EXPECT_EQ(keyed->seqId, 9);
    EXPECT_EQ(keyed->captureMode, 1);
    EXPECT_FALSE(keyed->isLastAdjJob);
    EXPECT_FALSE(keyed->isTriggerById);
    EXPECT_EQ(keyed->algoTypeList, std::vector<AlgoType>{DIZ_ALGO_HDR});
    // Has sequence id 9 like the job before it, but another identity, so the removal below can
    // show which of the two goes. The flags are set this time, with the keys in another order.
    facade()->addReadyJob(
        {{"defer_job_seq_id", "9"}, {"identity", "10"}, {"defer_job_trigger_by_id", "1"}, {"adjacent_last_job", "1"}}, {});
    EXPECT_TRUE(mgr()->mReadyJobList.back()->isTriggerById);
    EXPECT_TRUE(mgr()->mReadyJobList.back()->isLastAdjJob);
    // The job's address is printed between the two parts, so only the start and the end of the
    // line can be given here.
    EXPECT_EQ(logs.framed("INFO", "add readyJob=",
                          ", seqId=9, identity=8, jobLevel=1, captureMode=1, isTriggerById=0, isLastAdjJob=0"),
              1u);
    EXPECT_EQ(logs.framed("INFO", "add readyJob=",
                          ", seqId=9, identity=10, jobLevel=5, captureMode=0, isTriggerById=1, isLastAdjJob=1"),
              1u);
    logs.clear();
    // Removal goes by sequence id and takes one job per call: of three jobs two stay, and the last
    // one is still identity 10.
    facade()->removeReadyJob(9);  // the earlier of the two
    EXPECT_EQ(logs.framed("INFO", "remove readyJob=", ", seqId=9"), 1u);
    ASSERT_EQ(mgr()->mReadyJobList.size(), 2u);
    EXPECT_EQ(mgr()->mReadyJobList.back()->identity, 10);
    // An unknown sequence id is reported as an error.
    facade()->removeReadyJob(12345);
    EXPECT_TRUE(logs.has("not found readyJob, seqId=12345", ANDROID_LOG_ERROR));
    facade()->clearReadyJob();
    EXPECT_TRUE(mgr()->mReadyJobList.empty());
}

// The last ready job added decides. With HDR and then hybrid raw the host is notified, since
// hybrid raw may run in parallel; with turbo HDR and then HDR it is not, although the older job
// would qualify. An empty ready list still gives one notification. The line shows "nextJob
// identity=0" because the ready jobs are added without keys.
TEST_F(TriggerManagerTest, NextDeferredJobFollowsTheNewestReadyJob) {
    struct Case {
        std::vector<std::vector<AlgoType>> ready;  // oldest first
        size_t notifies;
        const char* line;
    } cases[] = {
        {{}, 1, nullptr},
        {{{DIZ_ALGO_HDR}, {DIZ_ALGO_HYBRIDRAW}}, 1, "go to wake up next job, current job identity=3, nextJob identity=0"},
        {{{DIZ_ALGO_TURBO_HDR}, {DIZ_ALGO_HDR}}, 0, "ready job algo not support, forbid start next job"},
    };
    AlgoProcessData req;
    req.identity = 3;
    for (const Case& c : cases) {
        // Ready jobs and the notification count both carry over from the previous case, so both
        // are reset before the next one is set up.
        facade()->clearReadyJob();
        android::DIZDeferJobHost::reset();
        for (const auto& algos : c.ready) facade()->addReadyJob({}, algos);
        // Cleared after the ready jobs are added, so that their own lines are not among those
        // searched.
        logs.clear();
        mgr()->doNextDeferJob(&req);
        EXPECT_EQ(android::DIZDeferJobHost::notifyCount(), c.notifies);
        if (c.line != nullptr) EXPECT_EQ(linesAt(logs.all(), "INFO", c.line), 1u) << c.line;
    }
    // No callback object registered: nothing is called.
    facade()->clearReadyJob();
    // This replaces the callback that the fixture registered. It is not put back here, because the
    // next fixture registers it again when it is constructed.
    facade()->setDeferJobRunningStatusCallback(nullptr, nullptr);
    mgr()->doNextDeferJob(&req);
    EXPECT_TRUE(logs.has("no defer job callback registered", ANDROID_LOG_ERROR));
}

TEST_F(TriggerManagerTest, EveryExecutingJobIsReleasedWithItsCapture) {
    // Taken before the captures exist and compared after their scope has closed, so whatever they,
    // their jobs and their modes allocated has to be gone by then.
    const size_t before = objects();
    {
        Capture turbo(100, {DIZ_ALGO_TURBO_HDR, DIZ_ALGO_HYBRIDRAW});
        // Shares sequence id 100 with the first capture to bring about the duplicate case, while
        // the third capture has only HDR and so gets no mode.
        Capture again(100, {DIZ_ALGO_TURBO_HDR});
        Capture plain(101, {DIZ_ALGO_HDR});
        logs.clear();
        turbo.add();
        EXPECT_EQ(logs.framed("INFO", "add executeJob=", ", SeqId=100"), 1u);
        EXPECT_EQ(logs.framed("INFO", "add captureAlgoTriggerMode=", ""), 1u);
        EXPECT_EQ(logs.count(", captureSequenceId=100, executeJob="), 1u);
        // Turbo HDR and hybrid raw both enabled: the turbo-HDR mode, two rows for the rear camera.
        AlgoProcessData rear;
        rear.capMode = android::DIZ_CAPMODE_REAR_NORMAL;
        ASSERT_EQ(mgr()->mCaptureAlgoTriggerModeMap.count(100u), 1u);
        EXPECT_EQ(mgr()->mCaptureAlgoTriggerModeMap.at(100u)->updateActiveNodesLock(&rear).size(), 2u);
        logs.clear();
        // A second capture with a known sequence id is still listed as a job, but the mode made
        // for the first one is kept and only an "already added" line is logged.
        again.add();
        EXPECT_EQ(logs.framed("INFO", "captureAlgoTriggerMode=", ", captureSequenceId=100, had already added"), 1u);
        plain.add();
        EXPECT_TRUE(logs.has("captureAlgoTriggerMode is nullptr!", ANDROID_LOG_ERROR));
        // Three jobs but one mode: sequence 100 has a single mode for its two jobs, and the HDR
        // capture has none.
        EXPECT_EQ(mgr()->mExecuteJobList.size(), 3u);
        EXPECT_EQ(mgr()->mCaptureAlgoTriggerModeMap.size(), 1u);
        // Every line of a removal, in order: the job's own removal, the list's, then the mode's.
        const auto transcript = [&] {
            std::vector<std::string> out;
            for (const LogLine& l : logs.all()) {
                const std::optional<std::string> m = messageAt(l.text);
                // The level is the text inside the first pair of brackets. For a line that starts
                // with "[INFO]" the closing bracket is at index 5, so substr(1, 4) gives "INFO".
                // Lines for which messageAt finds no message are left out.
                if (m) out.push_back(l.text.substr(1, l.text.find(']') - 1) + " " + *m);
            }
            return out;
        };
        // The pointers are copied because the list shrinks with each removal. Once its capture has
        // been removed a job may only be named by its address, as in the expected texts, and no
        // longer be dereferenced.
        const std::vector<DIZCaptureJob*> jobs(mgr()->mExecuteJobList.begin(), mgr()->mExecuteJobList.end());
        const std::string none = pointerText(nullptr);
        logs.clear();
        plain.remove();
        // The job removed is the last of three, so it has jobs[1] before it and nothing after it.
        // No mode exists for sequence 101: the lookup fails, the removal goes on with a null mode,
        // and that gives the two error lines.
        EXPECT_EQ(transcript(), (std::vector<std::string>{
                                    "INFO this=" + pointerText(jobs[2]) + ", pPreJob=" + pointerText(jobs[1]) + ", pNextJob=" + none,
                                    "INFO remove execute currentJob=" + pointerText(jobs[2]) + ", SeqId=101, identity=101",
                                    "ERROR not found captureAlgoTriggerMode, identity=101",
                                    "INFO captureAlgoTriggerMode=" + none + ", captureSequenceId=101, identity=101",
                                    "ERROR captureAlgoTriggerMode is nullptr!"}));
        // Taking out the tail must clear the link of the job before it, or that job would point to
        // released memory.
        EXPECT_EQ(jobs[1]->pNextJob, nullptr);
        const DIZCaptureAlgoTriggerMode* mode = mgr()->mCaptureAlgoTriggerModeMap.at(100u);
        // The mode belongs to the job of the first capture with this sequence id, not to the
        // duplicate added later.
        ASSERT_EQ(mode->mJob, jobs[0]);
        // The listed job took identity 100 when it was added. The request now says 300 and both
        // the job and the mode are still found, so neither lookup compares the identity; the lines
        // print the request's current value.
        turbo.request.identity = 300;  // apart from the sequence id
        logs.clear();
        turbo.remove();
        // The next job no longer follows it.
        EXPECT_EQ(jobs[1]->pPreJob, nullptr);
        // Here the removed job is the head: nothing before it, jobs[1] after it. This time a mode
        // is found, and its release is the last line, after the job has left the list.
        EXPECT_EQ(transcript(), (std::vector<std::string>{
                                    "INFO this=" + pointerText(jobs[0]) + ", pPreJob=" + none + ", pNextJob=" + pointerText(jobs[1]),
                                    "INFO remove execute currentJob=" + pointerText(jobs[0]) + ", SeqId=100, identity=300",
                                    "DEBUG found captureAlgoTriggerMode=" + pointerText(mode) + ", mAlgoProcessData=" +
                                        pointerText(&turbo.request) + ", identity=300",
                                    "INFO captureAlgoTriggerMode=" + pointerText(mode) + ", captureSequenceId=100, identity=300",
                                    "INFO release mJob=" + pointerText(jobs[0]) + ", this=" + pointerText(mode)}));
        // The mode of sequence 100 was released with the first capture, so what remains to be
        // removed here is the second job.
        again.remove();
        EXPECT_TRUE(mgr()->mExecuteJobList.empty());
        EXPECT_TRUE(mgr()->mCaptureAlgoTriggerModeMap.empty());
        // A capture no longer executing: both lookups fail, the mode's removal still runs.
        plain.request.identity = 7;
        logs.clear();
        plain.remove();
        EXPECT_EQ(transcript(), (std::vector<std::string>{"ERROR not found executeJob, SeqId=101, identity=7",
                                                          "ERROR not found captureAlgoTriggerMode, identity=7",
                                                          "INFO captureAlgoTriggerMode=" + none + ", captureSequenceId=101, identity=7",
                                                          "ERROR captureAlgoTriggerMode is nullptr!"}));
    }
    // The report of outstanding objects is printed with a failure, so that a leaked object can be
    // named.
    EXPECT_EQ(objects(), before) << DIZMemTrace::report(DIZMemTrace::Kind::Object);
    // Without asynchronous processing, or without a decision, no mode is made.
    AlgoProcessData req;
    req.captureSequenceId = 102;
    req.enabledAlgoList = {DIZ_ALGO_TURBO_HDR};
    android::setAsyncProcessEnable(false);
    logs.clear();
    mgr()->addCaptureAlgoTriggerModeIfNeed(&req, nullptr);
    EXPECT_EQ(linesAt(logs.all(), "INFO", "multi job paralle not Support!"), 1u);
    // The switch has to be on again for the second case, so that the missing decision is the only
    // reason left for making no mode.
    android::setAsyncProcessEnable(true);
    // The decision is taken out for one call only. It has to be put back, because the manager
    // keeps it for later tests and the pointer held here is the only one left to it.
    DIZCaptureAlgoTriggerDecision* decision = mgr()->mCaptureAlgoTriggerDecision;
    mgr()->mCaptureAlgoTriggerDecision = nullptr;
    logs.clear();
    mgr()->addCaptureAlgoTriggerModeIfNeed(&req, nullptr);
    EXPECT_EQ(linesAt(logs.all(), "ERROR", "mCaptureAlgoTriggerDecision is nullptr!"), 1u);
    mgr()->mCaptureAlgoTriggerDecision = decision;
    EXPECT_TRUE(mgr()->mCaptureAlgoTriggerModeMap.empty());
}

// An executing job takes the request's fields; without a request, or without memory for a job,
// nothing is listed and one error line says why.
TEST_F(TriggerManagerTest, AnExecutingJobTakesTheRequestOrNothingIsListed) {
    Capture turbo(500, {DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_HDR}, 1);
    // Set after construction and before add, because the job takes the request's fields when it is
    // added. With 510 against sequence 500, a mix-up of the two numbers would show.
    turbo.request.identity = 510;
    turbo.param("job_level", "2");
    turbo.add();
    ASSERT_EQ(mgr()->mExecuteJobList.size(), 1u);
    const DIZCaptureJob* job = mgr()->mExecuteJobList[0];
    EXPECT_EQ(job->identity, 510);
    EXPECT_EQ(job->seqId, 500);
    EXPECT_EQ(job->captureMode, 1);
    EXPECT_EQ(job->jobLevel, 2);
    EXPECT_EQ(job->algoTypeList, (std::vector<AlgoType>{DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_HDR}));
    EXPECT_EQ(job->pPreJob, nullptr);
    // The rows below expect empty lists after their calls, so this job has to leave first.
    turbo.remove();

    Capture plain(501, {DIZ_ALGO_HDR});
    // Counted once the capture exists, so that its own objects are part of the base and only what
    // a failed call leaves behind would change the number.
    const size_t before = objects();
    // Built ahead of the calls: vectors made inside the lambda would allocate first and use up the
    // one failure meant for the job.
    const std::vector<params_key_value_t> keys{{"identity", "5"}};
    const std::vector<AlgoType> algos{DIZ_ALGO_HDR};
    struct Row {
        const char* what;
        bool noMemory;
        std::function<void()> call;
        const char* line;
    } const rows[] = {
        {"no request", false, [&] { facade()->addExecuteJob(nullptr); }, "addExecuteJob: request is null"},
        {"no memory for an executing job", true, [&] { facade()->addExecuteJob(&plain.request); },
         "no memory for an executing job"},
        {"no memory for a ready job", true, [&] { facade()->addReadyJob(keys, algos); }, "no memory for a ready job"},
    };
    for (const Row& r : rows) {
        if (r.noMemory && !allocfault::available()) continue;  // the sanitizer's runtime owns operator new
        logs.clear();
        // Makes the first allocation of the call fail. The setting is taken back right after the
        // call, before the checks below, which build strings and log vectors and allocate
        // themselves.
        if (r.noMemory) allocfault::failNth(1);
        r.call();
        allocfault::failNth(0);
        EXPECT_TRUE(mgr()->mExecuteJobList.empty()) << r.what;
        EXPECT_TRUE(mgr()->mReadyJobList.empty()) << r.what;
        EXPECT_TRUE(mgr()->mCaptureAlgoTriggerModeMap.empty()) << r.what;
        // Together the three counts say that the expected message was logged once, that it is the
        // one error line of this module, and that the call logged nothing else.
        EXPECT_EQ(linesAt(logs.all(), "ERROR", r.line), 1u) << r.what;
        EXPECT_EQ(logs.count("[ERROR][ LOGIC ] "), 1u) << r.what;
        EXPECT_EQ(logs.all().size(), 1u) << r.what;
        EXPECT_EQ(objects(), before) << r.what << DIZMemTrace::report(DIZMemTrace::Kind::Object);
    }
}

TEST_F(TriggerManagerTest, ReplacingTheDecisionReleasesThePreviousOne) {
    // The manager already holds a decision at this point. The first call replaces that one and the
    // second replaces the first, so two creations leave the object count as it was.
    const size_t before = objects();
    DIZCaptureAlgoTriggerDecision* first = mgr()->createAlgoTriggerDecision();
    DIZCaptureAlgoTriggerDecision* second = mgr()->createAlgoTriggerDecision();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(mgr()->mCaptureAlgoTriggerDecision, second);
    // The first decision is gone by now; its address is only looked up in the trace and must not
    // be dereferenced.
    EXPECT_FALSE(DIZMemTrace::isAllocated(first));
    EXPECT_EQ(objects(), before);
}

TEST_F(TriggerManagerTest, DefaultModesAndTheirRowsByCaptureMode) {
    using namespace policyrows;
    DIZCaptureAlgoTriggerDecision decision;
    // The default turbo-HDR mode has two rows for capture mode 0, adds the two face-restore rows
    // for mode 1, and has none for modes 2 and 4. Hybrid raw gets a mode object, but one without
    // rows.
    struct Case {
        AlgoType type;
        int capMode;
        std::vector<std::string> rows;
    } cases[] = {{DIZ_ALGO_TURBO_HDR, 0, {R1, R2}}, {DIZ_ALGO_TURBO_HDR, 1, {R1, R2, R3, R4}},
                 {DIZ_ALGO_TURBO_HDR, 2, {}},        {DIZ_ALGO_TURBO_HDR, 4, {}},
                 {DIZ_ALGO_HYBRIDRAW, 0, {}},        {DIZ_ALGO_HYBRIDRAW, 1, {}},
                 {DIZ_ALGO_HYBRIDRAW, 2, {}}};
    for (const Case& c : cases) {
        DIZCaptureAlgoTriggerMode* mode = decision.createCaptureAlgoTriggerMode(c.type);
        ASSERT_NE(mode, nullptr);
        AlgoProcessData req;
        req.capMode = static_cast<android::DIZCapMode>(c.capMode);
        // Identity and sequence id differ from each other and from case to case: capture mode 1
        // gives 41 and 51. Swapped or stale numbers in the end line would therefore not match.
        req.identity = 40 + c.capMode;
        req.captureSequenceId = 50 + c.capMode;
        logs.clear();
        EXPECT_EQ(rowsText(mode->updateActiveNodesLock(&req)), c.rows) << c.type << "/" << c.capMode;
        // The turbo-HDR mode logs "begin", builds, then counts the rows; the hybrid-raw mode has none.
        const std::string end = "end: captureStrategy=" + pointerText(mode) + ", AlgoProcessData=" + pointerText(&req) +
                                ", captureSequenceId=" + std::to_string(req.captureSequenceId) +
                                ", identity=" + std::to_string(req.identity) +
                                ", activeNodeNum=" + std::to_string(c.rows.size());
        const bool turbo = c.type == DIZ_ALGO_TURBO_HDR;
        const std::vector<std::string> info =
            turbo ? std::vector<std::string>{"begin", end} : std::vector<std::string>{"updateActiveNodesLock is blank"};
        // The whole list of INFO messages is compared, so an extra line or another order fails as
        // well.
        EXPECT_EQ(bodiesAt(logs.all(), "INFO"), info) << c.type << "/" << c.capMode;
        // The two modes log under different modules. Two lines are expected under LOGIC for turbo
        // HDR, and one under ALGO_CAPTUREDECISION for hybrid raw.
        const std::string module = turbo ? "[INFO][ LOGIC ] " : "[INFO][ ALGO_CAPTUREDECISION ] ";
        EXPECT_EQ(logs.count(module), info.size()) << c.type << "/" << c.capMode;
        // The caller owns the mode it asked for: the trace entry is taken out by hand and then the
        // object is deleted.
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mode, "test", __LINE__));
        delete mode;
    }
    logs.clear();
    // An algorithm without a trigger mode gives null and an error line; this is why the HDR
    // captures in the other tests run without one.
    EXPECT_EQ(decision.createCaptureAlgoTriggerMode(DIZ_ALGO_HDR), nullptr);
    EXPECT_TRUE(logs.has("No feature found for index:4", ANDROID_LOG_ERROR));
}

// A mode with rows given by the test.
class ScriptedMode : public DIZCaptureAlgoTriggerMode {
public:
    std::vector<ActiveNode> rows;
    // The request is ignored, so the same rows come back for whatever capture the node set-up is
    // run with.
    std::vector<ActiveNode> updateActiveNodesLock(AlgoProcessData*) override { return rows; }
};

// A step as the trigger lines name it: pipeline, then the host's texts of the step's ids.
std::string nodeText(const char* name, int sub, int func, int proc) {
    return std::string("pipelineName=") + name + ", subAlgoName=" + android::subAlgoType2String(static_cast<SubAlgoType>(sub)) +
           ", funcType=" + android::funcType2String(static_cast<AlgoFuncType>(func)) +
           ", processType=" + android::processType2String(proc);
}
// The same ids as for a step, but with the "dep" labels that the lines use for a step another one
// refers to.
std::string refText(const char* name, int sub, int func, int proc) {
    return std::string("pipelineName=") + name + ", depAlgoName=" + android::subAlgoType2String(static_cast<SubAlgoType>(sub)) +
           ", depFuncType=" + android::funcType2String(static_cast<AlgoFuncType>(func)) +
           ", depProcessType=" + android::processType2String(proc);
}

// Node set-up without a capture record or without a job makes no node and says which is missing.
TEST_F(TriggerManagerTest, NodeSetUpWithoutARecordOrAJobMakesNothing) {
    ScriptedMode mode;
    mode.rows = {dizpolicy::row("A", 1064, 3, 0, 0, {}, 0, 0, {})};
    Capture c(201, {DIZ_ALGO_TURBO_HDR});
    logs.clear();
    mode.getAllPipelineNodes(&c.info);  // no job
    EXPECT_TRUE(logs.has("getAllPipelineNodes: capture record ", ANDROID_LOG_ERROR));
    // The test supplies the job itself, so it also has to delete it and clear the pointer before
    // the mode goes out of scope.
    mode.mJob = new DIZCaptureJob();
    logs.clear();
    mode.getAllPipelineNodes(nullptr);
    EXPECT_TRUE(logs.has("getAllPipelineNodes: capture record ", ANDROID_LOG_ERROR));
    EXPECT_TRUE(mode.mJob->algoNodeList.empty());
    EXPECT_TRUE(mode.mJob->activeNodeList.empty());
    delete mode.mJob;
    mode.mJob = nullptr;
}

TEST_F(TriggerManagerTest, NodeSetUpMarksTheNamedStepsAndPrintsThePolicies) {
    using namespace dizpolicy;
    // Stage A has the named step between two others, one stage is empty, and B occurs twice. A
    // policy row must therefore pick its step by the ids and not by position, and must apply to
    // both stages of the same name.
    Capture c(200, {DIZ_ALGO_TURBO_HDR}, 0,
              {{"A", {{1064, 0}, {1064, 3}, {1064, 1}}}, {"empty", {}}, {"B", {{1047, 3}}}, {"B", {{1047, 3}}}});
    ScriptedMode mode;
    mode.mJob = new DIZCaptureJob();
    // The four references test the limits of the accepted algorithm ids: 1000 and 2120 are
    // dropped, 1001 and 2119 are kept. The last row names a stage that the capture does not have.
    mode.rows = {row("A", 1064, 3, 0, 1, {ref("x", 1000, 3, 0), ref("y", 1001, 3, 0), ref("z", 2119, 3, 0), ref("w", 2120, 3, 0)},
                     0, 0, {}),
                 row("B", 1047, 3, 0, 0, {}, 2, 0, {ref("r", 1064, 3, 0)}), row("missing", 1001, 3, 0, 0, {}, 3, 0, {})};
    logs.clear();
    mode.getAllPipelineNodes(&c.info);
    const std::string stepA = nodeText("A", 1064, 3, 0), stepB = nodeText("B", 1047, 3, 0);
    EXPECT_EQ(linesAt(logs.all(), "DEBUG",
                      "actNode: " + stepA + ", wakeUp by node: " + refText("y", 1001, 3, 0)), 1u);
    EXPECT_EQ(linesAt(logs.all(), "DEBUG",
                      "actNode: " + stepA + ", wakeUp by node: " + refText("z", 2119, 3, 0)), 1u);
    // Counted by the common start of the line: of the four references only the two accepted ones
    // are printed.
    EXPECT_EQ(linesAt(logs.all(), "DEBUG", "actNode: " + stepA + ", wakeUp by node: ", false), 2u);
    EXPECT_EQ(linesAt(logs.all(), "DEBUG", "actNode: " + stepB + ", resume by node: " + refText("r", 1064, 3, 0)), 1u);
    EXPECT_EQ(linesAt(logs.all(), "DEBUG",
                      "add activeNode: " + stepA +
                          ", startWaitType=1, wakeUpType=0, pauseJob=0, wakeUpByNodes.size=2, identity=200, captureSeqId=200"),
              1u);
    // The policy is printed although no stage has this name; it just marks no node, which is why
    // three nodes and not four are active below.
    EXPECT_EQ(linesAt(logs.all(), "DEBUG",
                      "add activeNode: " + nodeText("missing", 1001, 3, 0) +
                          ", startWaitType=0, wakeUpType=3, pauseJob=0, wakeUpByNodes.size=0, identity=200, captureSeqId=200"),
              1u);
    // One line per job node marked: A's process step and both B stages.
    EXPECT_EQ(logs.framed("INFO", "add activeNode=",
                          ", " + stepA +
                              ", startWaitType=1, wakeUpType=0, pauseJob=0, wakeUpByNodes.size=2, resumeByNodes.size=0,  "
                              "identity=200, captureSeqId=200"),
              1u);
    EXPECT_EQ(logs.framed("INFO", "add activeNode=",
                          ", " + stepB +
                              ", startWaitType=0, wakeUpType=2, pauseJob=0, wakeUpByNodes.size=0, resumeByNodes.size=1,  "
                              "identity=200, captureSeqId=200"),
              2u);
    ASSERT_EQ(mode.mJob->algoNodeList.size(), 5u);  // 3 + 0 + 1 + 1 steps
    size_t active = 0;
    for (const AlgoNode* n : mode.mJob->algoNodeList) active += n->policyActive;
    EXPECT_EQ(active, 3u);  // A's process step and both B stages
    EXPECT_EQ(mode.mJob->activeNodeList.size(), 3u);
    // Nodes are listed stage by stage and step by step, so index 1 is the second step of A, the
    // one its policy names.
    const AlgoNode* a = mode.mJob->algoNodeList[1];
    ASSERT_TRUE(a->policyActive);
    ASSERT_EQ(a->wakeUpByNodeList.size(), 2u);  // ids 1000 and 2120 are dropped
    EXPECT_EQ(a->wakeUpByNodeList[0].pipelineName, "y");
    // The brackets hold the index of the entry and the number of active nodes, here the first of
    // three.
    EXPECT_TRUE(logs.has("[Capture AlgoNodeInfo] [0: 3] { 'pipelineName': A,"));
    EXPECT_TRUE(logs.has("'wakeUpByNodeList': { { 'pipelineName': y,"));
    EXPECT_TRUE(logs.has(" }, { 'pipelineName': z,"));
    // The end of a B step: its line, its policy line, then the node leaves the job; a third end
    // finds no node.
    const std::string ids = ", identity=200, captureSeqId=200";
    // stage("B") gives the first B stage in each round, yet the second round still finds a node.
    // The two B nodes have the same name and ids, and a node is matched by these and not by the
    // stage it came from. Two ends use up both nodes, so the third logs its end line and then the
    // error.
    for (int round = 0; round < 3; ++round) {
        logs.clear();
        mode.subAlgoProcessEnd(c.stage("B"), 0, &c.request);
        EXPECT_EQ(logs.framed("INFO", "end proc algoNode: " + stepB + ids + ", captureStrategy=", ""), 1u) << round;
        EXPECT_EQ(logs.framed("INFO", "captureStrategy=",
                              ": " + stepB + ", startWaitType=0, wakeUpType=2, pauseJob=0, wakeUpByNodes.size=0" + ids),
                  round < 2 ? 1u : 0u)
            << round;
        EXPECT_EQ(logs.framed("ERROR", "not found algoNode in job=", ", identity=200"), round < 2 ? 0u : 1u) << round;
    }
    delete mode.mJob;
    mode.mJob = nullptr;
    // A step that starts the next deferred job, while asynchronous processing is off: only the
    // line says why nothing starts.
    Capture next(202, {DIZ_ALGO_TURBO_HDR}, 0, {{"N", {{1064, 3}}}});
    // Set together with wake-up type 1 in the row below, so that the end of the step goes on to
    // the next deferred job.
    next.param("capture_job_type", "1");
    ScriptedMode starter;
    starter.mJob = new DIZCaptureJob();
    starter.rows = {row("N", 1064, 3, 0, 0, {}, 1, 0, {})};
    starter.getAllPipelineNodes(&next.info);
    // Switched off only after the node set-up, so that the end of the step finds its node and gets
    // as far as the attempt to start a job.
    android::setAsyncProcessEnable(false);
    logs.clear();
    starter.subAlgoProcessEnd(next.stage("N"), 0, &next.request);
    EXPECT_EQ(linesAt(logs.all(), "ERROR", "parallel job is disable"), 1u);
    // The attempt stops at the switch; the check of the ready job's algorithms, which logs this
    // other text, is not reached.
    EXPECT_EQ(logs.count("forbid start next job"), 0u);
    android::setAsyncProcessEnable(true);
    delete starter.mJob;
    starter.mJob = nullptr;
    // Without a job neither hook does anything but say so.
    ScriptedMode jobless;
    for (bool begin : {true, false}) {
        logs.clear();
        if (begin) {
            jobless.subAlgoProcessBegin(c.stage("B"), 0, &c.request);
        } else {
            jobless.subAlgoProcessEnd(c.stage("B"), 0, &c.request);
        }
        EXPECT_EQ(logs.framed("ERROR", "captureStrategy=", " has no job"), 1u) << begin;
        // The text is common to the "start proc" and "end proc" lines, so one check covers both
        // hooks.
        EXPECT_EQ(logs.count("proc algoNode: "), 0u) << begin;
    }

    ScriptedMode none;
    none.mJob = new DIZCaptureJob();
    std::vector<AlgoNode> empty;
    logs.clear();
    // An empty list still logs the begin and end lines, with no entry between them.
    none.printAlgoNodeInfoLock(empty);
    EXPECT_EQ(logs.count("[Capture AlgoNodeInfo]"), 0u);
    EXPECT_TRUE(logs.has("begin"));
    EXPECT_TRUE(logs.has("end"));
    // With only the trigger tag's info bit on, the entries are still logged.
    std::vector<AlgoNode> one(1);
    one[0].pipelineName = "C";
    // The levels are cleared first and then one bit is set. This stays in force for the rest of
    // the test, so the two complete lines checked further down are logged under the same narrow
    // mask.
    for (auto& level : g_dizInterfaceLogInfo.mask[0]) level = 0;
    g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] = diztag::LOGIC.id;
    logs.clear();
    none.printAlgoNodeInfoLock(one);
    EXPECT_EQ(logs.count("[Capture AlgoNodeInfo] [0: 1] { 'pipelineName': C,"), 1u);
    // The whole line of a step with two wake-up steps and one resume step.
    auto step = [](const char* name, int sub, int func, int proc) {
        AlgoNode n;
        n.pipelineName = name;
        n.subAlgoType = static_cast<SubAlgoType>(sub);
        n.funcType = static_cast<AlgoFuncType>(func);
        n.processType = proc;
        return n;
    };
    auto texts = [](int sub, int func, int proc) {
        return std::string(", 'subAlgoName': ") + android::subAlgoType2String(static_cast<SubAlgoType>(sub)) +
               ", 'funcType': " + android::funcType2String(static_cast<AlgoFuncType>(func)) +
               ", 'processType': " + android::processType2String(proc);
    };
    // The first node keeps its defaults apart from its ids, so its line shows how empty lists are
    // printed. The second has a different value in each numeric field, so that two swapped fields
    // would show.
    std::vector<AlgoNode> two{step("P", 1064, 3, 0), step("Q", 1047, 1, 1)};
    two[1].startWaitType = 2;
    two[1].wakeUpType = 3;
    two[1].pauseJob = 1;
    two[1].wakeUpByNodeList = {step("u", 1001, 0, 1), step("v", 2119, 3, 0)};
    two[1].resumeByNodeList = {step("r", 1064, 1, 0)};
    logs.clear();
    none.printAlgoNodeInfoLock(two);
    // The two lists are not printed alike: an empty wake-up list is "{ }" with a space, an empty
    // resume list is "{}" without one.
    EXPECT_EQ(linesAt(logs.all(), "INFO",
                      "[Capture AlgoNodeInfo] [0: 2] { 'pipelineName': P" + texts(1064, 3, 0) +
                          ", 'startWaitType': 0, 'wakeUpByNodeList': { }, 'wakeUpType': 0, 'pauseJob': 0, "
                          "'resumeByNodeList': {},"),
              1u);
    // The same difference with entries: the wake-up list ends in " } }" and the resume list in "
    // }}". Its two wake-up steps also show the comma between entries.
    EXPECT_EQ(linesAt(logs.all(), "INFO",
                      "[Capture AlgoNodeInfo] [1: 2] { 'pipelineName': Q" + texts(1047, 1, 1) +
                          ", 'startWaitType': 2, 'wakeUpByNodeList': { { 'pipelineName': u" + texts(1001, 0, 1) +
                          " }, { 'pipelineName': v" + texts(2119, 3, 0) +
                          " } }, 'wakeUpType': 3, 'pauseJob': 1, 'resumeByNodeList': { { 'pipelineName': r" +
                          texts(1064, 1, 0) + " }},"),
              1u);
    delete none.mJob;
    none.mJob = nullptr;
}

// Each facade operation, in the host's order of a capture, leaves the mark of the manager
// operation of its name (and of no other).
TEST_F(TriggerManagerTest, EveryFacadeOperationReachesTheManagerOperationOfItsName) {
    Capture turbo(400, {DIZ_ALGO_TURBO_HDR});
    std::vector<android::algolistKeyValueS>& initSteps = turbo.stage("turboHDRinit")->procAlgoList;
    // Gives 0 when there is no mode or no job as well as for an empty node list, so a row that
    // expects 0 also has to check that the job is there.
    const auto nodes = [&]() -> size_t {
        DIZCaptureAlgoTriggerMode* mode = mgr()->getCaptureAlgoTriggerMode(&turbo.request);
        return mode != nullptr && mode->mJob != nullptr ? mode->mJob->algoNodeList.size() : 0;
    };
    // Null unless exactly one job is executing, so an extra job fails the rows just as a missing
    // one does.
    const auto job = [&]() -> const DIZCaptureJob* {
        return mgr()->mExecuteJobList.size() == 1 ? mgr()->mExecuteJobList[0] : nullptr;
    };
    android::IAPSDeferJobStatusCallback* hostCallback = mgr()->mDeferJobStatusCallback;
    const DIZDeferJobStatusFunc hostFunc = mgr()->mDeferJobStatusFunc;
    // Not a callback at all, only an address that differs from the registered one. It may be
    // compared but not called, so its row comes last and the real callback is put back after the
    // loop.
    const auto other = reinterpret_cast<android::IAPSDeferJobStatusCallback*>(&turbo);
    // The rows build on one another and cannot be reordered: the stages need the job, the step
    // hooks need the nodes, and the removal ends what they set up. The capture has four stages of
    // one step each, so four nodes are listed, beginning a step leaves four, and ending it leaves
    // three.
    struct Row {
        const char* op;
        std::function<void()> call;
        std::function<bool()> reached;
    } const rows[] = {
        {"addReadyJob",
         [&] {
             // Two jobs, so that the next row can show which one goes: removing sequence 6 leaves
             // only identity 42.
             facade()->addReadyJob({{"identity", "41"}, {"defer_job_seq_id", "6"}}, {DIZ_ALGO_HDR});
             facade()->addReadyJob({{"identity", "42"}, {"defer_job_seq_id", "7"}}, {});
         },
         [&] { return mgr()->mReadyJobList.size() == 2 && mgr()->mReadyJobList[0]->identity == 41; }},
        {"removeReadyJob", [&] { facade()->removeReadyJob(6); },
         [&] { return mgr()->mReadyJobList.size() == 1 && mgr()->mReadyJobList[0]->identity == 42; }},
        {"clearReadyJob", [&] { facade()->clearReadyJob(); }, [&] { return mgr()->mReadyJobList.empty(); }},
        {"addExecuteJob", [&] { facade()->addExecuteJob(&turbo.request); },
         [&] { return job() != nullptr && job()->identity == 400 && nodes() == 0; }},
        {"getAllPipelineNodes", [&] { facade()->getAllPipelineNodes(&turbo.info); }, [&] { return nodes() == 4; }},
        {"updateExecuteJob", [&] { facade()->updateExecuteJob(400, {{"adjacent_last_job", "1"}}); },
         [&] { return job() != nullptr && job()->isLastAdjJob; }},
        {"subAlgoProcessBegin", [&] { facade()->subAlgoProcessBegin(turbo.stage("turboHDRinit"), 0, &turbo.request); },
         [&] { return logs.has("start proc algoNode: pipelineName=turboHDRinit") && nodes() == 4; }},
        {"subAlgoProcessEnd", [&] { facade()->subAlgoProcessEnd(turbo.stage("turboHDRinit"), 0, &turbo.request); },
         [&] { return nodes() == 3; }},
        {"removeExecuteJob", [&] { facade()->removeExecuteJob(&turbo.request); },
         [&] { return mgr()->mExecuteJobList.empty() && mgr()->mCaptureAlgoTriggerModeMap.empty(); }},
        {"setDeferJobRunningStatusCallback", [&] { facade()->setDeferJobRunningStatusCallback(other, nullptr); },
         [&] { return mgr()->mDeferJobStatusCallback == other && mgr()->mDeferJobStatusFunc == nullptr; }},
    };
    // The two step rows use index 0 of this stage, so it must have a step there.
    ASSERT_EQ(initSteps.size(), 1u);
    for (const Row& r : rows) {
        // Cleared for each row, so that a start line found in the log comes from that row's own
        // call.
        logs.clear();
        r.call();
        EXPECT_TRUE(r.reached()) << r.op;
    }
    facade()->setDeferJobRunningStatusCallback(hostCallback, hostFunc);
}

TEST_F(TriggerManagerTest, StepsWithoutAModeRunUnordered) {
    Capture plain(300, {DIZ_ALGO_HDR});
    plain.add();
    // No "job_level" parameter: the executing job keeps level 5.
    ASSERT_EQ(mgr()->mExecuteJobList.size(), 1u);
    EXPECT_EQ(mgr()->mExecuteJobList.back()->jobLevel, 5);
    logs.clear();
    plain.run("postprocess");
    // One line from the begin and one from the end: without a mode each hook reports it and
    // returns to the caller.
    EXPECT_EQ(logs.count("captureAlgoTriggerMode is nullptr!"), 2u);
    plain.remove();
}

// With asynchronous processing off nothing is queued and the steps are not looked up.
TEST_F(TriggerManagerTest, WithoutAsynchronousProcessingNothingIsKept) {
    Capture turbo(310, {DIZ_ALGO_TURBO_HDR});
    android::setAsyncProcessEnable(false);
    logs.clear();
    facade()->addReadyJob({{"identity", "1"}}, {DIZ_ALGO_TURBO_HDR});
    turbo.add();
    turbo.run("postprocess");
    // The results are taken while the switch is still off and checked after it is on again, so the
    // checks themselves do not depend on it.
    const bool nothing = mgr()->mReadyJobList.empty() && mgr()->mExecuteJobList.empty();
    const size_t unfound = logs.count("captureAlgoTriggerMode is nullptr!");
    android::setAsyncProcessEnable(true);
    EXPECT_TRUE(nothing);
    // The node set-up does not ask for the switch; the two steps do.
    EXPECT_EQ(unfound, 1u);
    // These two calls matter only if something was kept in spite of the switch; the manager would
    // carry it into the tests that follow.
    facade()->clearReadyJob();
    turbo.remove();
}

TEST(TriggerManagerAlgos, TypeZeroCountsAsEnabled) {
    // An empty list is enough for DIZ_ALGO_NONE, while HDR has to be in the list, where it may
    // also come second.
    EXPECT_TRUE(DIZCaptureAlgoTriggerMgr::isMainAlgoEnabled({}, DIZ_ALGO_NONE));
    EXPECT_FALSE(DIZCaptureAlgoTriggerMgr::isMainAlgoEnabled({}, DIZ_ALGO_HDR));
    EXPECT_TRUE(DIZCaptureAlgoTriggerMgr::isMainAlgoEnabled({DIZ_ALGO_TURBO_HDR, DIZ_ALGO_HDR}, DIZ_ALGO_HDR));
}

// Turbo HDR or hybrid raw anywhere in the list makes the jobs parallel ones.
TEST(TriggerManagerAlgos, ParallelAlgosAreTurboHdrAndHybridRaw) {
    const struct {
        std::vector<AlgoType> algos;
        bool parallel;
    } rows[] = {
        {{}, false},
        {{DIZ_ALGO_HDR, DIZ_ALGO_MFNR}, false},
        {{DIZ_ALGO_TURBO_HDR}, true},
        {{DIZ_ALGO_HDR, DIZ_ALGO_HYBRIDRAW}, true},
        {{DIZ_ALGO_MFNR, DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_TURBO_HDR}, true},
    };
    for (const auto& r : rows)
        EXPECT_EQ(DIZCaptureAlgoTriggerMgr::getInstance()->isMultiJobParallelAlgo(r.algos), r.parallel)
            << ::testing::PrintToString(r.algos);
}

TEST(TriggerManagerAlgos, ParallelJobsFollowTheAsynchronousSwitch) {
    // There is no fixture here to restore the switch, so the test saves the value it finds and
    // puts it back at the end.
    const bool was = android::isAsyncProcessEnable();
    for (bool on : {false, true}) {
        android::setAsyncProcessEnable(on);
        EXPECT_EQ(DIZCaptureAlgoTriggerMgr::isMultiJobParallelEnable(), on);
    }
    android::setAsyncProcessEnable(was);
}

}  // namespace
