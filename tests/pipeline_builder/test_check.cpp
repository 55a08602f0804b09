// Pipeline checks: play-through of stage, step and data dependencies.
#include <android/log.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "BuilderTestUtil.h"

using namespace buildertest;

namespace {

using Names = std::vector<std::string>;

// Works on its own copy of the stage, so the caller's stage keeps its data. counts may have at
// most the 24 entries that data holds, since the loop writes by index without a bound of its own.
// An empty counts gives dependencyNum 0.
ProcPipeline withData(ProcPipeline p, std::vector<int> counts) {
    p.dependencyNum = static_cast<int32_t>(counts.size());
    for (size_t i = 0; i < counts.size(); ++i) p.data[i].count = counts[i];
    return p;
}

// Runs one check per row and compares the verdict, the executed names in order, and the log. The
// capture end is in the executed list even for an empty set, so a stage may wait for it without
// any stage of that name. In "found by restart", A is ready, D is tried first and misses B, B
// passes on A, and then D is tried again and passes, which gives the order A, B, D.
TEST_F(BuilderTest, CheckPlaysTheSetThrough) {
    struct Case {
        const char* what;
        Stages in;
        bool pass;
        Names executed;        // executed stage names at the end
        std::string errorLine; // "" when none is expected
    } cases[] = {
        {"empty", {}, true, {"endCaptureParallelProc"}, ""},
        {"all ready", {stage("A", {}, {}, 1), stage("B", {"A"}, {}, 1)}, true, {"endCaptureParallelProc", "A", "B"}, ""},
        {"found by restart", {stage("D", {"B"}), stage("B", {"A"}), stage("A", {}, {}, 1)}, true,
         {"endCaptureParallelProc", "A", "B", "D"}, "D checkPipelineAlgoDependency no pass"},
        {"only the capture end", {stage("A", {"endCaptureParallelProc"})}, true, {"endCaptureParallelProc", "A"}, ""},
        {"short of data: the later stages still played", {withData(stage("A"), {99}), stage("B")}, false,
         {"endCaptureParallelProc", "B"}, "A checkPipelineDataDependency no pass"},
        {"dangling name", {stage("A", {}, {}, 1), stage("B", {"missing"}), stage("C", {"B"})}, false,
         {"endCaptureParallelProc", "A"}, "B's pipeline dependency missing has not been executed"},
        {"cycle", {stage("A", {"B"}), stage("B", {"A"})}, false, {"endCaptureParallelProc"},
         "A's pipeline dependency B has not been executed"},
        {"same name twice", {stage("A"), stage("A")}, false, {"endCaptureParallelProc"}, "the same pipelineName exists"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Stages before = c.in;
        Request req;
        // A new state for each row, so the executed names compared below can come only from this
        // row's check.
        DIZPipelineCheckState state;
        EXPECT_EQ(builder.checkPipelineInfo(req.get(), &c.in, &state), c.pass);
        EXPECT_EQ(state.executedPipelineName, c.executed);
        EXPECT_EQ(names(c.in), names(before));  // the caller's stages are not changed
        auto ls = lines();
        // A passing row may expect an error line as well: "found by restart" passes, yet D's
        // first, failed try is logged as an error.
        if (!c.errorLine.empty()) EXPECT_TRUE(has(ls, c.errorLine, ANDROID_LOG_ERROR));
        // Leftover stages are printed, except when the name test fails.
        const bool printed = hasPrefix(ls, "[Parallel PipelineInfo]");
        // Stages are left over only when the check fails. The row with two stages named A fails on
        // the names, before the play-through begins, so it prints neither the leftover stages nor
        // the start line tested next.
        EXPECT_EQ(printed, !c.pass && c.errorLine != "the same pipelineName exists");
        EXPECT_TRUE(has(ls, "start pipelineInfo check") == (c.errorLine != "the same pipelineName exists"));
    }
}

// The play-through's trail: each wait tested, each stage passed, and the lists after.
TEST_F(BuilderTest, CheckLogsEachStageItTakes) {
    // Listed against the order of the waits, so that D has to be tried twice. Step 1019 occurs in
    // both A and D, and 1050 has no row in the table.
    Stages in{stage("D", {"B"}, {step(1019), step(1050)}), stage("B", {"A", "endCaptureParallelProc"}),
              stage("A", {}, {step(1019)}, 1)};
    Request req;
    EXPECT_TRUE(builder.checkPipelineInfo(req.get(), &in));
    auto ls = lines();
    Names info;
    // Keeps only the info lines. The errors of D's first try would otherwise stand between them;
    // they are tested separately at the end.
    for (const Line& l : ls) {
        if (l.priority == ANDROID_LOG_INFO) info.push_back(l.msg);
    }
    // The whole list is compared, so the order, repeated lines and leading blanks all count, and a
    // new info line in the check must be added here too. D's first try stops after naming B, which
    // is why that line comes twice. D's procAlgoList size is 2 because 1050 is counted there, but
    // 1050 leaves no executed line at the end: the two faceinfo lines are the 1019 of A and the
    // 1019 of D.
    const Names expected{
        "start pipelineInfo check",
        "mExecutedPipelineName endCaptureParallelProc",
        "mExecutedPipelineName A",
        "mExecutedAlgoUnitName faceinfo_process_PT_0",
        " D's pipeline.dependency B",
        " B's pipeline.dependency A",
        " B's pipeline.dependency endCaptureParallelProc",
        "B's pipeline dependency check pass, start check algoUnit dependency. procAlgoList size is: 0",
        "B's pipeline algoUnit dependency check pass",
        "B has been check pass",
        " D's pipeline.dependency B",
        "D's pipeline dependency check pass, start check algoUnit dependency. procAlgoList size is: 2",
        "executedFlag: 0, algoDepencyList.size: 0",  // 1019; 1050 has no row
        "D's pipeline algoUnit dependency check pass",
        "D has been check pass",
        "after pipelineInfo check",
        "mExecutedPipelineName endCaptureParallelProc",
        "mExecutedPipelineName A",
        "mExecutedPipelineName B",
        "mExecutedPipelineName D",
        "mExecutedAlgoUnitName faceinfo_process_PT_0",
        "mExecutedAlgoUnitName faceinfo_process_PT_0",
        "E",
        "X",
    };
    EXPECT_EQ(info, expected);
    // Both errors come from D's first try, before B had passed; they are logged although the check
    // as a whole passes.
    EXPECT_TRUE(has(ls, "D's pipeline dependency B has not been executed", ANDROID_LOG_ERROR));
    EXPECT_TRUE(has(ls, "D checkPipelineAlgoDependency no pass", ANDROID_LOG_ERROR));
}

// The steps of one stage are tested in list order, and each step that passes counts for the ones
// behind it. So 1019 followed by 1020 process 30 passes, while the same two steps reversed fail.
// In the last row 1050 passes for want of a table row, but it does not stand in for 1019.
TEST_F(BuilderTest, CheckFollowsStepDependenciesOfTheTable) {
    // 1020 process 30 and init 30 wait for 1019 process 0; ids without a row pass.
    struct Case {
        std::vector<algolistKeyValueS> steps;
        bool pass;
        bool waits;  // the step of 1020 has the dependency, named at info level met or not
    } cases[] = {
        {{step(1019), step(1020, ALGO_FUNC_PROCESS, 30)}, true, true},
        {{step(1020, ALGO_FUNC_PROCESS, 30), step(1019)}, false, true},
        {{step(1020, ALGO_FUNC_PROCESS, 31)}, true, false},
        {{step(1020, ALGO_FUNC_UNINIT, 30)}, true, false},
        {{step(1020, ALGO_FUNC_INIT, 30)}, false, true},
        {{step(1019), step(1020, ALGO_FUNC_INIT, 30)}, true, true},
        {{step(1050), step(1020, ALGO_FUNC_PROCESS, 30)}, false, true},
    };
    for (const Case& c : cases) {
        // The stage has no stage dependencies and is not marked ready, so its steps are really
        // tested instead of being taken as executed at the start.
        Stages in{stage("S", {}, c.steps)};
        Request req;
        DIZPipelineCheckState state;
        EXPECT_EQ(builder.checkPipelineInfo(req.get(), &in, &state), c.pass);
        auto ls = lines();
        EXPECT_EQ(has(ls, "algoDepencyList: faceinfo_process_PT_0", ANDROID_LOG_INFO), c.waits);
        if (!c.pass) {
            EXPECT_TRUE(has(ls, "algoDepencyList: faceinfo_process_PT_0", ANDROID_LOG_ERROR));
            EXPECT_TRUE(has(ls, "S's pipeline algoUnit dependency check fail"));
        }
    }
    // Steps of a ready stage count as executed for later stages.
    Stages in{stage("A", {}, {step(1019)}, 1), stage("B", {"A"}, {step(1020, ALGO_FUNC_PROCESS, 30)})};
    Request req;
    DIZPipelineCheckState state;
    EXPECT_TRUE(builder.checkPipelineInfo(req.get(), &in, &state));
    // Entry 0 is the 1019 of the ready stage A, entry 1 the 1020 that B adds once its wait is met.
    // This is an ASSERT because the next line reads entry 1.
    ASSERT_EQ(state.executedAlgoUnitName.size(), 2u);
    EXPECT_TRUE(state.executedAlgoUnitName[1].sameStep(step(1020, ALGO_FUNC_PROCESS, 30)));
    auto ls = lines();
    EXPECT_TRUE(has(ls, "found: faceinfo_process_PT_0", ANDROID_LOG_DEBUG));
    EXPECT_TRUE(has(ls, "executedFlag: 1, algoDepencyList.size: 0", ANDROID_LOG_INFO));
    EXPECT_TRUE(has(ls, "mExecutedAlgoUnitName faceinfo_process_PT_0"));

    // A missing step dependency prints the steps taken so far (the stage's own passed step), and
    // the closing printout shows it again.
    Stages failing{stage("S", {}, {step(1029), step(1020, ALGO_FUNC_PROCESS, 30)})};
    // The state still holds 1019 from the passing check above, and 1020 waits for just that step.
    // That the check fails shows that a check does not count what its state holds on entry.
    EXPECT_FALSE(builder.checkPipelineInfo(req.get(), &failing, &state));
    ls = lines();
    EXPECT_EQ(std::count_if(ls.begin(), ls.end(),
                            [](const Line& l) { return l.msg == "mExecutedAlgoUnitName hdr_process_PT_0"; }),
              2);
}

// The label is made of the row's name, the function and the process type, so with the host's name
// the line would read bokeh_1005_process_PT_4. The stage fails because process 4 of the same id is
// not among its steps.
TEST_F(BuilderTest, CheckLabelsStepsWithTheirRowNames) {
    // The table's row 1005 is "bokeh"; the host names the id "bokeh_1005". Process 3 waits for process 4.
    builder.setSubAlgoLookup(nullptr);
    Stages in{stage("A", {}, {step(1005, ALGO_FUNC_PROCESS, 3)})};
    Request req;
    EXPECT_FALSE(builder.checkPipelineInfo(req.get(), &in));
    EXPECT_TRUE(has(lines(), "algoDepencyList: bokeh_process_PT_4", ANDROID_LOG_ERROR));
}

// Row 1020 with two counted process slots of process type 30 (no row of the table has such a
// pair): slot 0 waits for 1019, slot 1 for 1029.
SubAlgoInfo* twoSlotLookup(SubAlgoType id) {
    // Made once, on the first call, and kept until the process ends, so the pointer handed out
    // stays valid for every builder. It is a copy, which keeps the changes below out of the row
    // that fakeLookup returns to other tests.
    static SubAlgoInfo* const row = [] {
        auto* r = new SubAlgoInfo(*fakeLookup(static_cast<SubAlgoType>(1020)));
        r->stepCount[ALGO_FUNC_PROCESS] = 2;
        r->stepSlots[ALGO_FUNC_PROCESS][0].processType = 30;
        r->stepSlots[ALGO_FUNC_PROCESS][0].dependencies = {step(1019, ALGO_FUNC_PROCESS, 0)};
        r->stepSlots[ALGO_FUNC_PROCESS][1].processType = 30;
        r->stepSlots[ALGO_FUNC_PROCESS][1].dependencies = {step(1029, ALGO_FUNC_PROCESS, 0)};
        return r;
    }();
    // Ids other than 1020 keep their usual rows, among them 1019 and 1029, which the two slots
    // wait for.
    return static_cast<int>(id) == 1020 ? row : fakeLookup(id);
}

// The rows tell three behaviours apart. With 1029 run first, only slot 1 is satisfied and the
// check passes; with 1019 run first, only slot 0 is satisfied and it fails. Taking the first slot
// would swap the two results, and asking for both slots would fail both rows.
TEST_F(BuilderTest, CheckTakesTheLastSlotOfAProcessType) {
    builder.setSubAlgoLookup(&twoSlotLookup);
    struct Case {
        int before;  // the step run ahead of 1020 process 30
        bool pass;
    } cases[] = {{1029, true}, {1019, false}};
    for (const Case& c : cases) {
        Stages in{stage("S", {}, {step(c.before), step(1020, ALGO_FUNC_PROCESS, 30)})};
        Request req;
        EXPECT_EQ(builder.checkPipelineInfo(req.get(), &in), c.pass) << c.before;
        if (!c.pass) EXPECT_TRUE(has(lines(), "algoDepencyList: hdr_process_PT_0", ANDROID_LOG_ERROR));
    }
    // The table's own scan of the same row appends both slots.
    EXPECT_EQ(twoSlotLookup(static_cast<SubAlgoType>(1020))->stepDependencies(ALGO_FUNC_PROCESS, 30).size(), 2u);
}

// The counts of a stage's data entries are added up and may not exceed the captured frames: 2 + 3
// = 5 is over 4 and fails, 2 + 2 = 4 just fits, and no entries give 0. The sum is logged at error
// level in the passing rows too.
TEST_F(BuilderTest, CheckCountsDataAgainstTheCapturedFrames) {
    struct Case {
        std::vector<int> counts;
        bool pass;
        const char* line;
    } cases[] = {
        {{2, 3}, false, "pipelineDataCount: 5, frameNum: 4"},
        {{2, 2}, true, "pipelineDataCount: 4, frameNum: 4"},
        {{}, true, "pipelineDataCount: 0, frameNum: 4"},
    };
    for (const Case& c : cases) {
        Stages in{withData(stage("S"), c.counts)};
        Request req;
        req.holder.setValue("capture_request_num", "4");
        EXPECT_EQ(builder.checkPipelineInfo(req.get(), &in), c.pass);
        EXPECT_TRUE(has(lines(), c.line, ANDROID_LOG_ERROR));
    }
    // More entries than data holds: only the 24 are read.
    ProcPipeline big = withData(stage("S"), std::vector<int>(24, 1));
    // Set by hand, because withData would write past the 24 entries if it were given 30 counts.
    big.dependencyNum = 30;
    Stages in{big};
    Request req;
    // Exactly the sum of the 24 entries, so a single further count read beyond them would push the
    // sum over the limit and fail the check.
    req.holder.setValue("capture_request_num", "24");
    EXPECT_TRUE(builder.checkPipelineInfo(req.get(), &in));
    auto ls = lines();
    EXPECT_TRUE(has(ls, "pipelineDataCount: 24, frameNum: 24"));
    EXPECT_TRUE(has(ls, "S's dependencyNum 30 out of 0..24, clamped", ANDROID_LOG_ERROR));
}

TEST_F(BuilderTest, ConcurrentChecksKeepTheirOwnLists) {
    g_dizInterfaceLogInfo.outputSwitch = 0;  // thousands of lines otherwise
    // Each thread gets a copy of this lambda, but through the captured this both use the one
    // builder. The prefix makes their stage names differ, so a name from the other thread's list
    // would show up in the comparison.
    auto run = [this](const std::string& prefix, bool& ok) {
        Stages in{stage(prefix + "A", {}, {step(1019)}, 1), stage(prefix + "B", {prefix + "A"}, {step(1020, 3, 30)}),
                  stage(prefix + "C", {prefix + "B"})};
        const Names expected{"endCaptureParallelProc", prefix + "A", prefix + "B", prefix + "C"};
        for (int i = 0; i < 300 && ok; ++i) {
            Request req;
            DIZPipelineCheckState state;
            // The state is compared only after a check that passed. The two steps are the 1019 of
            // the first stage and the 1020 of the second; the third has none. The loop ends at the
            // first failure.
            ok = builder.checkPipelineInfo(req.get(), &in, &state) && state.executedPipelineName == expected &&
                 state.executedAlgoUnitName.size() == 2;
        }
    };
    bool ok1 = true, ok2 = true;
    // std::thread copies its arguments, so std::ref is needed for the result to reach ok1. Each
    // flag is written by one thread and read only after the join.
    std::thread t1(run, "x", std::ref(ok1));
    std::thread t2(run, "y", std::ref(ok2));
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

}  // namespace
