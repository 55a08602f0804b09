// The pipeline runner: dependency order across worker threads, the per-thread "process_type"
// value, step results, hooks, and sets that cannot run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "DIZParamsHolder.h"
#include "PipelineRunner.h"
#include "dizcommon/AlgoProcessData.h"

using namespace android;
using namespace android::pipeline;

namespace {

// What the steps saw, shared with the step functions (plain function pointers).
struct StepLog {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::string> order;             // step names as they ran
    std::map<std::string, int> seenProcessType; // value under "process_type"<own tid>
    std::map<std::string, int> tid;
    int rendezvous = 0;                         // steps B and C meet here
    bool met = false;
    std::atomic<int> calls{0};
};
StepLog* gLog = nullptr;

int readOwnProcessType(AlgoProcessData* pd) {
    std::string v = pd->pParamsHolder->getValue("process_type" + std::to_string(gettid()));
    return v.empty() ? -1000 : std::stoi(v);
}

void note(const char* name, AlgoProcessData* pd) {
    int pt = readOwnProcessType(pd);
    std::lock_guard<std::mutex> lock(gLog->mutex);
    gLog->order.push_back(name);
    gLog->seenProcessType[name] = pt;
    gLog->tid[name] = static_cast<int>(gettid());
    ++gLog->calls;
}

// B and C wait for each other, so they must run at the same time on two threads; each then
// reads its key again after the other has written its own.
void meet(const char* name, AlgoProcessData* pd) {
    {
        std::unique_lock<std::mutex> lock(gLog->mutex);
        if (++gLog->rendezvous == 2) {
            gLog->met = true;
            gLog->cv.notify_all();
        }
        // Bounded only so that a broken runner fails instead of hanging the suite.
        gLog->cv.wait_for(lock, std::chrono::seconds(10), [] { return gLog->met; });
    }
    note(name, pd);
}

int stepA1(AlgoProcessData* pd) { note("A1", pd); return 0; }
int stepA2(AlgoProcessData* pd) { note("A2", pd); return 0; }
int stepB(AlgoProcessData* pd) { meet("B", pd); return 0; }
int stepC(AlgoProcessData* pd) { meet("C", pd); return -5; }
int stepD(AlgoProcessData* pd) { note("D", pd); return 0; }

algolistKeyValueS mkStep(int id, AlgoFuncType f, int pt) {
    algolistKeyValueS s;
    s.subAlgo = static_cast<SubAlgoType>(id);
    s.funcType = f;
    s.processType = pt;
    return s;
}

ProcPipeline stage(const std::string& name, std::vector<algolistKeyValueS> steps, std::vector<std::string> deps) {
    ProcPipeline p;
    p.pipelineName = name;
    p.procAlgoList = std::move(steps);
    p.dependency = std::move(deps);
    return p;
}

StepFunc resolve(int id, AlgoFuncType f) {
    switch (id) {
        case 1001: return f == ALGO_FUNC_INIT ? stepA1 : stepA2;
        case 1002: return stepB;
        case 1003: return stepC;
        case 1004: return stepD;
        default: return nullptr;
    }
}

class PipelineRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog = &log;
        request = std::make_unique<AlgoProcessData>();
        holder = std::make_unique<DIZParamsHolder>();
        request->pParamsHolder = holder.get();
    }
    void TearDown() override {
        request->pParamsHolder = nullptr;
        gLog = nullptr;
    }
    StepLog log;
    std::unique_ptr<AlgoProcessData> request;
    std::unique_ptr<DIZParamsHolder> holder;
};

size_t pos(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<size_t>(std::find(v.begin(), v.end(), s) - v.begin());
}

TEST_F(PipelineRunnerTest, RunsInDependencyOrderAcrossThreads) {
    // Listed out of order on purpose: A (two steps), then B and C together, then D.
    std::vector<ProcPipeline> set = {
        stage("D", {mkStep(1004, ALGO_FUNC_PROCESS, 4)}, {"B", "C"}),
        stage("C", {mkStep(1003, ALGO_FUNC_PROCESS, 3)}, {"A", "endCaptureParallelProc"}),
        stage("B", {mkStep(1002, ALGO_FUNC_PROCESS, 2)}, {"A"}),
        stage("A", {mkStep(1001, ALGO_FUNC_INIT, 10), mkStep(1001, ALGO_FUNC_PROCESS, 11)}, {}),
    };
    std::vector<std::string> hooks;
    std::mutex hookMutex;
    PipelineRunner runner(3);
    runner.setStepResolver(resolve);
    auto hook = [&](const char* what) {
        return [&, what](ProcPipeline* p, int index, AlgoProcessData* pd) {
            EXPECT_EQ(pd, request.get());
            std::lock_guard<std::mutex> lock(hookMutex);
            hooks.push_back(std::string(what) + p->pipelineName + std::to_string(index));
        };
    };
    runner.setStepHooks(hook("begin "), hook("end "));

    PipelineRunResult r = runner.run(&set, request.get());

    ASSERT_TRUE(log.met) << "B and C did not run at the same time";
    EXPECT_EQ(r.status, PIPELINE_RUN_STEP_FAILED);  // C returned -5; D still ran
    ASSERT_EQ(log.order.size(), 5u);
    EXPECT_EQ(log.order[0], "A1");
    EXPECT_EQ(log.order[1], "A2");
    EXPECT_EQ(log.order[4], "D");
    EXPECT_NE(log.tid["B"], log.tid["C"]);
    const std::map<std::string, int> expected = {{"A1", 10}, {"A2", 11}, {"B", 2}, {"C", 3}, {"D", 4}};
    EXPECT_EQ(log.seenProcessType, expected);

    ASSERT_EQ(r.stages.size(), 4u);
    EXPECT_EQ(r.stages[0].name, "A");
    EXPECT_EQ(r.stages[3].name, "D");
    ASSERT_EQ(r.stages[0].steps.size(), 2u);
    EXPECT_EQ(r.stages[0].steps[1].processType, 11);
    EXPECT_EQ(r.stages[0].threadId, log.tid["A1"]);
    for (const StageRunRecord& s : r.stages) EXPECT_EQ(s.status, s.name == "C" ? -5 : 0) << s.name;

    // Every step bracketed by its hooks, on the stage's thread, begin before end.
    EXPECT_EQ(hooks.size(), 10u);
    EXPECT_LT(pos(hooks, "begin A0"), pos(hooks, "end A0"));
    EXPECT_LT(pos(hooks, "end A0"), pos(hooks, "begin A1"));
    EXPECT_LT(pos(hooks, "end A1"), pos(hooks, "begin B0"));
    EXPECT_LT(pos(hooks, "end C0"), pos(hooks, "begin D0"));
}

TEST_F(PipelineRunnerTest, UnknownStepFunctionFailsOnlyThatStep) {
    std::vector<ProcPipeline> set = {
        stage("X", {mkStep(1099, ALGO_FUNC_PROCESS, 0), mkStep(1004, ALGO_FUNC_PROCESS, 1)}, {}),
    };
    PipelineRunner runner(1);
    runner.setStepResolver(resolve);
    PipelineRunResult r = runner.run(&set, request.get());
    EXPECT_EQ(r.status, PIPELINE_RUN_STEP_FAILED);
    ASSERT_EQ(r.stages.size(), 1u);
    ASSERT_EQ(r.stages[0].steps.size(), 2u);
    EXPECT_EQ(r.stages[0].steps[0].status, -1);
    EXPECT_EQ(r.stages[0].steps[1].status, 0);
    EXPECT_EQ(log.order, std::vector<std::string>{"D"});

    // No resolver, no holder: every step reports -1, nothing crashes.
    request->pParamsHolder = nullptr;
    PipelineRunner bare(2);
    r = bare.run(&set, request.get());
    EXPECT_EQ(r.stages[0].steps[1].status, -1);
    EXPECT_EQ(bare.run(nullptr, request.get()).status, PIPELINE_RUN_BAD_ARGUMENT);
    EXPECT_EQ(PipelineRunner(0).run(&set, request.get()).status, PIPELINE_RUN_BAD_ARGUMENT);
    std::vector<ProcPipeline> none;
    EXPECT_EQ(bare.run(&none, request.get()).status, PIPELINE_RUN_OK);
}

TEST_F(PipelineRunnerTest, UnrunnableSetsAreReportedWithoutRunning) {
    const AlgoFuncType P = ALGO_FUNC_PROCESS;
    struct Case {
        const char* what;
        std::vector<ProcPipeline> set;
        int status;
        std::vector<std::string> bad;
    } cases[] = {
        {"cycle", {stage("A", {mkStep(1004, P, 0)}, {}), stage("B", {mkStep(1004, P, 0)}, {"A", "C"}),
                   stage("C", {mkStep(1004, P, 0)}, {"B"}), stage("E", {mkStep(1004, P, 0)}, {"C"})},
         PIPELINE_RUN_CYCLE, {"B", "C", "E"}},
        {"self", {stage("A", {mkStep(1004, P, 0)}, {"A"})}, PIPELINE_RUN_CYCLE, {"A"}},
        {"dangling", {stage("A", {mkStep(1004, P, 0)}, {}), stage("B", {mkStep(1004, P, 0)}, {"A", "ghost"})},
         PIPELINE_RUN_MISSING_DEPENDENCY, {"B"}},
        {"duplicate", {stage("A", {mkStep(1004, P, 0)}, {}), stage("A", {mkStep(1004, P, 0)}, {})},
         PIPELINE_RUN_DUPLICATE_STAGE, {"A"}},
    };
    PipelineRunner runner(2);
    runner.setStepResolver(resolve);
    for (Case& c : cases) {
        PipelineRunResult r = runner.run(&c.set, request.get());
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.badStages, c.bad) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
        EXPECT_TRUE(r.stages.empty()) << c.what;
    }
    EXPECT_EQ(log.calls.load(), 0);

    // A name given as met from the start is no dangling dependency.
    std::vector<ProcPipeline> preset = {stage("A", {mkStep(1004, P, 0)}, {"framesIn"})};
    runner.setPresetDependencies({"framesIn"});
    EXPECT_EQ(runner.run(&preset, request.get()).status, PIPELINE_RUN_OK);
    EXPECT_EQ(log.calls.load(), 1);
}

}  // namespace

// A stage whose only step was taken out runs no step and finishes at once; its dependants
// still wait for it, and a dangling name is still refused.
TEST_F(PipelineRunnerTest, StageWithoutStepsFinishesAtOnce) {
    ProcPipelineC record;
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    std::strcpy(record.pipelineName, "emptied");
    std::vector<ProcPipeline> set = {
        ProcPipeline(record),
        stage("D", {mkStep(1004, ALGO_FUNC_PROCESS, 0)}, {"emptied"}),
    };
    ASSERT_TRUE(set[0].procAlgoList.empty());
    PipelineRunner runner(2);
    runner.setStepResolver(resolve);
    PipelineRunResult r = runner.run(&set, request.get());
    EXPECT_EQ(r.status, PIPELINE_RUN_OK);
    ASSERT_EQ(r.stages.size(), 2u);
    EXPECT_EQ(r.stages[0].name, "emptied");
    EXPECT_TRUE(r.stages[0].steps.empty());
    EXPECT_EQ(r.stages[1].name, "D");
    EXPECT_EQ(log.order, std::vector<std::string>{"D"});
    set[1].dependency.push_back("ghost");
    EXPECT_EQ(runner.run(&set, request.get()).status, PIPELINE_RUN_MISSING_DEPENDENCY);
}
