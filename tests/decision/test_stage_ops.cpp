// The stage-list operations of the capture pipeline builders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DecisionTestUtil.h"
#include "DizCapDecisionMode.h"
#include "DizStageGroups.h"
#include "DizStageTable.h"

using namespace dectest;
using Names = std::vector<std::string>;

namespace {

// Googletest builds a new fixture for each test, so the stage array, its count and the log capture
// start fresh every time. Most operations get a.count by reference and move it themselves;
// addDefinitePipeline leaves it to the caller. Tests call log.take() before the step under test to
// discard the lines that the setup wrote.
class StageOpsTest : public ::testing::Test {
protected:
    LogsOn logsOn;
    LogCapture log;
    DizCapDecisionMode mode;
    StageArray a;

    // Reading the log empties it: a second call no longer sees the lines the first one went
    // through, even if the first found nothing. A test that checks several lines of one operation
    // therefore keeps the result of log.take() and searches that. A negative priority accepts any
    // level.
    bool logged(const std::string& text, int priority = -1) {
        for (const LogLine& l : log.take())
            if (l.text.find(text) != std::string::npos && (priority < 0 || l.priority == priority)) return true;
        return false;
    }
};

// Edits naming an absent row are error lines and change nothing; an insertion after no row
// goes to the front.
TEST_F(StageOpsTest, TableEditsOfAbsentRowsAreSkipped) {
    using namespace dizstage;
    static const StageSpec base[] = {{"A", 0, {}, {}}, {"B", 0, {}, {}}, {"C", 0, {}, {}}};
    // The number in each error line is the position in this array. Edit 1 turns A B C into X A B
    // C, and edit 6 drops B, leaving X A C; the other five fail. The error names the anchor if
    // that is what is absent (Z, Q), and the row itself if there is no anchor (Y). Edit 3 shows
    // that a failed move leaves C where it was.
    const RowEdit edits[] = {
        {kDrop, "Z"},
        {kAfter, nullptr, {"X", 0, {}, {}}},
        {kSet, nullptr, {"Y", 0, {}, {}}},
        {kMove, "Z", {"C", 0, {}, {}}},
        {kMove, nullptr, {"Y", 0, {}, {}}},
        {kAfter, "Q", {"W", 0, {}, {}}},
        {kDrop, "B"},
    };
    log.take();
    const EditedTable edited(table(base), edits);
    const TableSpec t = edited.spec();
    Names names;
    for (size_t i = 0; i < t.size; ++i) names.push_back(t.rows[i].name);
    EXPECT_EQ(names, (Names{"X", "A", "C"}));
    const std::vector<LogLine> lines = log.take();
    for (const char* line : {"table edit 0: no row Z", "table edit 2: no row Y", "table edit 3: no row Z",
                             "table edit 4: no row Y", "table edit 5: no row Q"}) {
        EXPECT_EQ(linesAt(lines, "ERROR", line), 1u) << line;
    }
    // The total also proves that the two successful edits log nothing.
    EXPECT_EQ(lines.size(), 5u);
}

TEST_F(StageOpsTest, RemovedStageHandsItsDependenciesToItsDependants) {
    a.add("A");
    a.add("B");
    a.add("X", {"A", "B"});
    // T already waits for B, one of the two names X will hand on, which sets up the duplicate
    // case.
    a.add("T", {"B", "X"});
    a.add("maskrefine", {"X", "A"});
    a.add("Z", {"T"});
    log.take();
    // T goes from B, X to B, and then gains A; B is skipped because it is already there. The order
    // matters in the check below: inherited names go behind the ones that were kept.
    ASSERT_EQ(mode.removePipeline("X", a.data(), a.count), 0);
    const std::vector<LogLine> lines = log.take();
    for (const char* line : {"remove pipeline X, index: 2", "remove pipeline dependency: 0, pipeline: A",
                             "remove pipeline dependency: 1, pipeline: B",
                             "remove current pipeline dependency, pipeline name: T, dependency: X",
                             "copy remove pipeline's dependency to pipeline: T, dependency: A",
                             "remove current pipeline dependency, pipeline name: maskrefine, dependency: X"}) {
        EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
    }
    EXPECT_EQ(linesAt(lines, "INFO", "copy remove pipeline's dependency to pipeline: T, dependency: B"), 0u);
    // With false the text need not be the whole line, so this rules out a copy of either name. By
    // the rule applied to T, maskrefine would have gained B.
    EXPECT_EQ(linesAt(lines, "INFO", "copy remove pipeline's dependency to pipeline: maskrefine", false), 0u);
    EXPECT_EQ(a.count, 5);
    EXPECT_EQ(a.names(), (Names{"A", "B", "T", "maskrefine", "Z"}));
    EXPECT_EQ(deps(*a.find("T")), (Names{"B", "A"}));        // B once, then the inherited A
    EXPECT_EQ(deps(*a.find("maskrefine")), (Names{"A"}));    // loses X, inherits nothing
    EXPECT_EQ(deps(*a.find("Z")), (Names{"T"}));
    EXPECT_TRUE(isZero(a.records[5]));                       // the vacated record is empty
    // A stage without dependencies only leaves its dependants' lists.
    ASSERT_EQ(mode.removePipeline("A", a.data(), a.count), 0);
    // T held B, A and keeps B; maskrefine held A alone and ends with an empty list.
    EXPECT_EQ(deps(*a.find("T")), (Names{"B"}));
    EXPECT_TRUE(deps(*a.find("maskrefine")).empty());
}

// A removal group takes each stage under every spelling; a stage under none is an error line
// naming its first spelling; the result is the last stage's.
TEST_F(StageOpsTest, RemovalGroupsReportEachMissingStageAndTheLastOutcome) {
    // In the first case A is missing, yet the result is 0 because C, the last group, was removed;
    // B and bInit both go, since a group does not stop at its first match. In the second, bInit
    // alone satisfies its group and the missing C gives -1. In the third, the middle group is
    // reported as B, not bInit. X belongs to no group and must survive each time.
    struct Case {
        Names stages;
        int result;
        Names missing;
    } cases[] = {
        {{"X", "bInit", "B", "C"}, 0, {"A"}},
        {{"X", "A", "bInit"}, -1, {"C"}},
        {{"X"}, -1, {"A", "B", "C"}},
    };
    for (const Case& k : cases) {
        a.clear();
        for (const std::string& n : k.stages) a.add(n);
        log.take();
        EXPECT_EQ(dizstage::removeGroup(mode, a.data(), a.count, "remove abc", {{"A"}, {"B", "bInit"}, {"C"}}), k.result);
        EXPECT_EQ(a.names(), Names{"X"});
        Names missing;
        for (const LogLine& l : log.take()) {
            // The stage name sits between the two markers, and 7 is the length of "remove ". For a
            // text starting "remove A pipeline failed", at is 0 and end is 8, so one character is
            // cut out from position 7.
            const size_t at = l.text.find("remove "), end = l.text.find(" pipeline failed !!!, ret: -1 ");
            if (l.priority == ANDROID_LOG_ERROR && at != std::string::npos && end != std::string::npos)
                missing.push_back(l.text.substr(at + 7, end - at - 7));
        }
        EXPECT_EQ(missing, k.missing);
    }
}

TEST_F(StageOpsTest, SecondRemovalOfTheSameStageFails) {
    a.add("A");
    a.add("B", {"A"});
    ASSERT_EQ(mode.removePipeline("B", a.data(), a.count), 0);
    log.take();
    // The failed call must leave the count at 1; the earlier removal already took it from 2 to 1.
    EXPECT_EQ(mode.removePipeline("B", a.data(), a.count), -1);
    EXPECT_EQ(a.count, 1);
    EXPECT_TRUE(logged("can't find pipeline: B", ANDROID_LOG_ERROR));
    // An empty name never matches the empty records past the count.
    EXPECT_EQ(mode.removePipeline("", a.data(), a.count), -1);
    EXPECT_EQ(a.count, 1);
}

// A list of all 100 stages: the last stage and the first can be removed.
TEST_F(StageOpsTest, AFullListLosesItsLastAndFirstStages) {
    // Each stage waits for its predecessor, so the list is one chain from S0 to S99. Removing S99
    // tests the end, where no later record exists to shift down and no stage waits for the removed
    // one.
    for (int i = 0; i < ProcPipelineC::kMaxStages; ++i)
        a.add("S" + std::to_string(i), i == 0 ? Names{} : Names{"S" + std::to_string(i - 1)});
    log.take();
    ASSERT_EQ(mode.removePipeline("S99", a.data(), a.count), 0);
    EXPECT_TRUE(logged("remove pipeline S99, index: 99", ANDROID_LOG_INFO));
    EXPECT_EQ(a.count, 99);
    EXPECT_TRUE(isZero(a.records[99]));
    // Removing the first stage moves all 98 later records down by one. S1 loses its only wait and
    // inherits nothing, as S0 had none, while S2 still waits for S1.
    ASSERT_EQ(mode.removePipeline("S0", a.data(), a.count), 0);
    EXPECT_EQ(a.count, 98);
    EXPECT_EQ(a.names().front(), "S1");
    EXPECT_EQ(a.names().back(), "S98");
    EXPECT_TRUE(deps(*a.find("S1")).empty());
    EXPECT_EQ(deps(*a.find("S2")), Names{"S1"});
}

TEST_F(StageOpsTest, InheritedNamesStopAtTheLastDependencySlot) {
    // D0 to D98 fill 99 slots, and X takes the hundredth, so T has no free slot until X is
    // removed.
    std::vector<std::string> many;
    for (int i = 0; i < 99; ++i) many.push_back("D" + std::to_string(i));
    ProcPipelineC& x = a.add("X", {"P", "Q"});
    (void)x;
    std::vector<std::string> full = many;
    full.push_back("X");  // 100 slots used, X last
    ProcPipelineC& t = a.add("T");
    for (size_t i = 0; i < full.size(); ++i) std::strncpy(t.dependency[i], full[i].c_str(), 63);
    // Dropping X frees one slot, but X has two names to hand on: P takes the slot and Q is refused
    // with an error line. The removal itself still counts as a success and returns 0.
    ASSERT_EQ(mode.removePipeline("X", a.data(), a.count), 0);
    const Names d = deps(*a.find("T"));
    ASSERT_EQ(d.size(), 100u);  // one slot freed, one name inherited, the other refused
    EXPECT_EQ(d.back(), "P");
    EXPECT_TRUE(logged("has no free dependency slot, Q not inherited", ANDROID_LOG_ERROR));
}

TEST_F(StageOpsTest, RemoveAlgoShiftsTheLaterSteps) {
    // The process type is changed to 2 so that the expected log line shows a value set by this
    // test, read before the step is overwritten by the shift.
    a.add("S", {}, {1001, 1002, 1003}).procAlgoList[0].processType = 2;
    log.take();
    EXPECT_EQ(mode.removeAlgo("S", 0, a.data(), a.count), 0);
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "remove subAlgoIndex:1001, funcType:3, processType:2, "), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "after remove common algos pipeline number 1"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "can't find algo", false), 0u);
    const ProcPipelineC& s = *a.find("S");
    // 1001, 1002, 1003 becomes 1002, 1003, 0: later steps move down and the freed place at the end
    // is cleared.
    EXPECT_EQ(s.procAlgoList[0].subAlgo, 1002);
    EXPECT_EQ(s.procAlgoList[1].subAlgo, 1003);
    EXPECT_EQ(s.procAlgoList[2].subAlgo, 0);
    // Index 100 is the first one past the 100 steps a stage can hold, and -1 lies below the range;
    // both give an error line and an info line. An unknown stage name has only the info line to
    // look for. All three return -1.
    struct Case {
        const char* name;
        int index;
        const char* error;  // "" for none
        const char* line;
    } cases[] = {
        {"S", 100, "algoIndex is invaild, cur pipelineName:S, algoIndex:100", "can't find algo, cur pipelineName: S, algoIndex: 100"},
        {"S", -1, "algoIndex is invaild, cur pipelineName:S, algoIndex:-1", "can't find algo, cur pipelineName: S, algoIndex: -1"},
        {"none", 0, "", "can't find algo, cur pipelineName: none, algoIndex: 0"},
    };
    for (const Case& c : cases) {
        log.take();
        EXPECT_EQ(mode.removeAlgo(c.name, c.index, a.data(), a.count), -1) << c.index;
        lines = log.take();
        if (*c.error != '\0') EXPECT_EQ(linesAt(lines, "ERROR", c.error), 1u) << c.index;
        EXPECT_EQ(linesAt(lines, "INFO", c.line), 1u) << c.index;
        // The number logged is the count of stages, not of steps, and it is written on the failing
        // paths too.
        EXPECT_EQ(linesAt(lines, "INFO", "after remove common algos pipeline number 1"), 1u) << c.index;
    }
    EXPECT_EQ(a.count, 1);

    // A stage with every step used: the last step is empty after the shift.
    std::vector<int> full(100, 1001);
    // The last step gets a different value so the shift can be seen: 1002 must arrive at index 98.
    // Index 99 has no successor to copy from, so it has to be cleared explicitly.
    full[99] = 1002;
    a.add("F", {}, full);
    EXPECT_EQ(mode.removeAlgo("F", 0, a.data(), a.count), 0);
    EXPECT_EQ(a.find("F")->procAlgoList[98].subAlgo, 1002);
    EXPECT_EQ(a.find("F")->procAlgoList[99].subAlgo, 0);
}

TEST_F(StageOpsTest, DefiniteStageWaitsForTheCaptureAndEveryEarlierStage) {
    // The new stage is written at records[a.count], but the count stays as it was; the caller has
    // to advance it after a true result, or the next append lands on the same record.
    ASSERT_TRUE(mode.addDefinitePipeline(a.data(), nullptr, a.count, static_cast<SubAlgoType>(1001)));
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "add a definite pipeline"), 1u);
    // The size is the length of the name: rotateMirror has 12 characters.
    EXPECT_EQ(linesAt(lines, "INFO", "pAlgo->algoName: rotateMirror, size: 12, pipelineName: rotateMirror"), 1u);
    ++a.count;
    const ProcPipelineC& first = a.records[0];
    EXPECT_STREQ(first.pipelineName, "rotateMirror");
    EXPECT_EQ(deps(first), (Names{"endCaptureParallelProc"}));
    // One definite stage carries the full life cycle of its algorithm as three steps in this
    // order.
    EXPECT_EQ(first.procAlgoList[0].funcType, ALGO_FUNC_INIT);
    EXPECT_EQ(first.procAlgoList[1].funcType, ALGO_FUNC_PROCESS);
    EXPECT_EQ(first.procAlgoList[2].funcType, ALGO_FUNC_UNINIT);
    a.add("maskrefine");
    a.add("jpegrSrcCodec");
    // Index 3 is the next free place. The stage for 1022 waits for rotateMirror and maskrefine but
    // leaves out jpegrSrcCodec, so not every earlier stage becomes a wait.
    ASSERT_TRUE(mode.addDefinitePipeline(a.data(), nullptr, a.count, static_cast<SubAlgoType>(1022)));
    EXPECT_EQ(deps(a.records[3]), (Names{"endCaptureParallelProc", "rotateMirror", "maskrefine"}));
    // The count was not advanced, so this call rebuilds records[3] for 1002. Nothing of the
    // previous wait list may remain, and this time maskrefine is left out as well.
    ASSERT_TRUE(mode.addDefinitePipeline(a.data(), nullptr, a.count, static_cast<SubAlgoType>(1002)));
    EXPECT_EQ(deps(a.records[3]), (Names{"endCaptureParallelProc", "rotateMirror"}));
}

TEST_F(StageOpsTest, DefiniteStageInTheLastPlaceWaitsForAllNinetyNineBefore) {
    // 99 stages leave just the record at index 99. Its waits are the capture plus S0 to S98, which
    // is exactly the 100 dependency slots, so one more name would not fit.
    for (int i = 0; i < 99; ++i) a.add("S" + std::to_string(i));
    ASSERT_TRUE(mode.addDefinitePipeline(a.data(), nullptr, a.count, static_cast<SubAlgoType>(1001)));
    const Names waits = deps(a.records[99]);
    ASSERT_EQ(waits.size(), 100u);
    EXPECT_EQ(waits.front(), "endCaptureParallelProc");
    EXPECT_EQ(waits[1], "S0");
    EXPECT_EQ(waits.back(), "S98");
}

// A sub-algorithm without a row in the sub-algorithm table gives no stage name: refused.
TEST_F(StageOpsTest, DefiniteStageRefusesASubAlgoWithoutARow) {
    // With one stage present, the refused stage would have gone to records[1]; that record must
    // still be zero and the count still 1.
    a.add("S0");
    EXPECT_FALSE(mode.addDefinitePipeline(a.data(), nullptr, a.count, static_cast<SubAlgoType>(1000)));
    EXPECT_EQ(a.count, 1);
    EXPECT_TRUE(isZero(a.records[1]));
    EXPECT_TRUE(logged("no sub algo row 1000, stage not added", ANDROID_LOG_ERROR));
}

TEST_F(StageOpsTest, AppendsRefuseAFullList) {
    for (int i = 0; i < 100; ++i) a.add("S" + std::to_string(i));
    EXPECT_FALSE(mode.addDefinitePipeline(a.data(), nullptr, a.count, static_cast<SubAlgoType>(1001)));
    auto req = request({DIZ_ALGO_ROTATE_MIRROR});
    // With no place left, neither rotateMirror nor the closing postprocess can be appended; the
    // latter is reported as an error, and the count stays at 100.
    mode.addCommonPipelines(a.data(), req.get(), a.count);
    EXPECT_EQ(a.count, 100);
    EXPECT_TRUE(logged("postprocess not added", ANDROID_LOG_ERROR));
    // Lowering the count opens two places, but S98 and S99 still lie in them, so they are cleared
    // for the zero check below.
    a.count = 98;
    std::memset(static_cast<void*>(&a.records[98]), 0, 2 * sizeof(ProcPipelineC));
    // Three frames need three places and two are free. The chain is added whole or not at all: the
    // count stays at 98, the first free record stays empty, and S0 gains no wait for a stage that
    // does not exist.
    mode.addPreSendFramePipeline(a.data(), req.get(), a.count, 3, "dep", "S0", static_cast<SubAlgoType>(1064), false);
    EXPECT_EQ(a.count, 98);
    EXPECT_TRUE(deps(a.records[0]).empty());
    EXPECT_TRUE(isZero(a.records[98]));
}

// A table placed at a count at or past the list's end (a builder appending at the count it was
// given) is refused, and nothing is written past the 100 records.
TEST_F(StageOpsTest, TablesRefuseACountPastTheList) {
    // Eight records beyond the limit give a write past the list a place where the test can see it,
    // instead of in foreign memory.
    std::vector<ProcPipelineC> wide(ProcPipelineC::kMaxStages + 8);
    std::memset(static_cast<void*>(wide.data()), 0, wide.size() * sizeof(ProcPipelineC));
    static const dizstage::StageSpec rows[] = {{"T", 0, {{1001, dizstage::kProc}}, {}}};
    // 99 is the last valid place and 100 the first refused one. 150 lies even outside the 108
    // records allocated here, so the refusal has to come before any write.
    struct Case {
        int at;
        bool placed;
    } const cases[] = {{99, true}, {100, false}, {101, false}, {150, false}, {-1, false}};
    for (const Case& c : cases) {
        int count = c.at;
        EXPECT_EQ(dizstage::placeTable(dizstage::table(rows), wide.data(), count, 1), c.placed) << c.at;
        // placeTable advances the count itself, 99 to 100 for its single row, and leaves it alone
        // on a refusal.
        EXPECT_EQ(count, c.placed ? c.at + 1 : c.at) << c.at;
    }
    for (size_t i = ProcPipelineC::kMaxStages; i < wide.size(); ++i) EXPECT_TRUE(isZero(wide[i])) << i;
}

TEST_F(StageOpsTest, CommonTailFollowsTheEnabledAlgorithms) {
    // RECTIFY adds its stage only in the case with burst_shot set to 1. FILTER is dropped when
    // both of its switches are 0; with one of them 0 and the other not set, it stays. The last
    // case lists its algorithms in a different order from the expected tail, so the builder's
    // order holds, not the request's; postprocess closes the tail in each case.
    struct Case {
        std::vector<AlgoType> algos;
        std::vector<std::pair<std::string, std::string>> params;
        Names tail;
    } cases[] = {
        {{}, {}, {"postprocess"}},
        {{DIZ_ALGO_RECTIFY}, {}, {"postprocess"}},
        {{DIZ_ALGO_RECTIFY}, {{"burst_shot", "1"}}, {"rectify", "postprocess"}},
        {{DIZ_ALGO_FILTER}, {{"filter_enable", "0"}, {"blacksoft_enable", "0"}}, {"postprocess"}},
        {{DIZ_ALGO_FILTER}, {{"filter_enable", "0"}}, {"filter", "postprocess"}},
        {{DIZ_ALGO_FILTER}, {{"blacksoft_enable", "0"}}, {"filter", "postprocess"}},
        {{DIZ_ALGO_AICUT, DIZ_ALGO_WATERMARK, DIZ_ALGO_UPSCALE, DIZ_ALGO_ROTATE_MIRROR, DIZ_ALGO_SINGLE_BOKEH,
          DIZ_ALGO_AI_RECTIFY, DIZ_ALGO_AI_DE_HAZY, DIZ_ALGO_TILT_SHIFT},
         {},
         {"tiltshift", "aiDeHazy", "aiRectify", "singlebokeh", "rotateMirror", "upscale", "watermark", "aiCut",
          "postprocess"}},
    };
    for (const Case& c : cases) {
        a.clear();
        auto req = request(c.algos);
        for (const auto& p : c.params) setParam(*req, p.first, p.second);
        log.take();
        mode.addCommonPipelines(a.data(), req.get(), a.count);
        EXPECT_EQ(a.names(), c.tail);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "add common pipelines"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "after add common algos pipeline number " + std::to_string(c.tail.size())), 1u);
        // Each stage after the first waits for the one before it as well.
        const ProcPipelineC& post = a.records[static_cast<size_t>(a.count - 1)];
        if (a.count == 1) {
            EXPECT_EQ(deps(post), (Names{"endCaptureParallelProc"}));
        } else {
            // Only the direct predecessor is named, unlike a definite stage, which lists the
            // earlier ones too. In the long case postprocess waits for the capture and aiCut, and
            // the chain covers the other seven.
            EXPECT_EQ(deps(post), (Names{"endCaptureParallelProc", a.names()[static_cast<size_t>(a.count - 2)]}));
        }
        EXPECT_EQ(stageListProblem(a.data(), a.count), "");
    }
}

TEST_F(StageOpsTest, PreSendFramesFormAChainThatTheTargetWaitsFor) {
    a.add("turboHDRProc", {"turboHDRinit"});
    a.add("turboHDRinit");
    auto req = request({});
    log.take();
    // The frames are appended at indexes 2, 3 and 4. Each one waits for its own receive signal and
    // for turboHDRinit, and from the second on for the frame before it.
    mode.addPreSendFramePipeline(a.data(), req.get(), a.count, 3, "turboHDRinit", "turboHDRProc",
                                 static_cast<SubAlgoType>(1064), true);
    ASSERT_EQ(a.count, 5);
    const std::vector<LogLine> lines = log.take();
    for (const char* line : {"pipeline:preUnpackAndSendFrame0 add dependency:receivePreSendFrameNo0 turboHDRinit",
                             "pipeline:preUnpackAndSendFrame1 add dependency:receivePreSendFrameNo1 turboHDRinit",
                             "pipeline:preUnpackAndSendFrame1 add dependency:preUnpackAndSendFrame0",
                             "pipeline:preUnpackAndSendFrame2 add dependency:preUnpackAndSendFrame1"}) {
        EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
    }
    // Frame 0 has no predecessor, so it gets one such line where frames 1 and 2 get two.
    EXPECT_EQ(linesAt(lines, "INFO", "pipeline:preUnpackAndSendFrame0 add dependency:", false), 1u);
    EXPECT_EQ(a.names(), (Names{"turboHDRProc", "turboHDRinit", "preUnpackAndSendFrame0", "preUnpackAndSendFrame1",
                                "preUnpackAndSendFrame2"}));
    EXPECT_EQ(deps(a.records[2]), (Names{"receivePreSendFrameNo0", "turboHDRinit"}));
    EXPECT_EQ(deps(a.records[4]), (Names{"receivePreSendFrameNo2", "turboHDRinit", "preUnpackAndSendFrame1"}));
    EXPECT_EQ(a.records[4].procAlgoList[0].subAlgo, 1085);
    EXPECT_EQ(a.records[4].procAlgoList[1].funcType, ALGO_FUNC_PREPROCESS);
    // The process type is the frame's index plus one: 3 for frame 2 here, 1 for frame 0 in the run
    // without unpacking below.
    EXPECT_EQ(a.records[4].procAlgoList[1].processType, 3);
    // The target waits for the last frame only. Frame 2 waits for 1, and 1 for 0, so that single
    // name covers the whole chain.
    EXPECT_EQ(deps(a.records[0]), (Names{"turboHDRinit", "preUnpackAndSendFrame2"}));

    // No frame: nothing added. One frame without unpacking: the step is the pre-process of frame 1,
    // and a target with only its last dependency slot free takes the stage's name there.
    a.clear();
    ProcPipelineC& target = a.add("T");
    // Names d0 to d98 leave only the slot at index 99 free.
    for (int d = 0; d < 99; ++d) snprintf(target.dependency[d], sizeof(target.dependency[d]), "d%d", d);
    a.add("stale", {"s0", "s1", "s2", "s3"}, {1001, 1002, 1003});  // a left-over record past the count
    a.records[1].state = 5;
    // Lowering the count turns the second record into a left-over one, with old waits, steps and
    // state in the very place the next stage will use.
    a.count = 1;
    mode.addPreSendFramePipeline(a.data(), req.get(), a.count, 0, "T", "T", static_cast<SubAlgoType>(1064), false);
    EXPECT_EQ(a.count, 1);
    mode.addPreSendFramePipeline(a.data(), req.get(), a.count, 1, "T", "T", static_cast<SubAlgoType>(1064), false);
    ASSERT_EQ(a.names(), (Names{"T", "preUnpackAndSendFrame0"}));
    const auto& step = a.records[1].procAlgoList;
    // Without unpacking there is no 1085 step in front, so the pre-process moves up to step 0.
    EXPECT_EQ(step[0].subAlgo, 1064);
    EXPECT_EQ(step[0].funcType, ALGO_FUNC_PREPROCESS);
    EXPECT_EQ(step[0].processType, 1);
    EXPECT_EQ(step[1].subAlgo, 0);
    // The new stage is built on a zeroed record: nothing of the left-over one remains.
    EXPECT_EQ(step[1].funcType, 0);
    EXPECT_EQ(step[2].subAlgo, 0);
    EXPECT_EQ(a.records[1].state, 0);
    EXPECT_EQ(deps(a.records[1]), (Names{"receivePreSendFrameNo0", "T"}));
    EXPECT_STREQ(a.records[0].dependency[99], "preUnpackAndSendFrame0");
}

TEST_F(StageOpsTest, InsertReplaceAndDependencyEdits) {
    a.add("A");
    a.add("B", {"A"});
    ProcPipelineC n;
    // The record is a plain local whose bytes are otherwise undefined; clearing it gives the
    // copies made from it empty waits and steps and a state of 0.
    std::memset(static_cast<void*>(&n), 0, sizeof(n));
    std::strcpy(n.pipelineName, "N");
    // The new record goes directly behind the named stage, later ones move up, and the count grows
    // by one.
    ASSERT_TRUE(mode.insertPipeline(a.data(), "A", a.count, n));
    EXPECT_EQ(a.names(), (Names{"A", "N", "B"}));
    EXPECT_FALSE(mode.insertPipeline(a.data(), "missing", a.count, n));
    {
        StageArray big;
        for (int i = 0; i < 98; ++i) big.add("s" + std::to_string(i));
        EXPECT_TRUE(mode.insertPipeline(big.data(), "s0", big.count, n));
        EXPECT_EQ(big.count, 99);
        EXPECT_STREQ(big.records[1].pipelineName, "N");
        // Insertion stops at 99 stages, one below the 100 records of the list: the first insert
        // goes from 98 to 99, and the second is refused with the count unchanged.
        EXPECT_FALSE(mode.insertPipeline(big.data(), "s0", big.count, n));
        EXPECT_EQ(big.count, 99);
    }
    {
        // Only the live stages are searched, the last first: the second "A" takes the new record,
        // the left-over "A" records past the count are no match and stay as they were.
        StageArray s;
        for (const char* name : {"A", "B", "A", "A", "A"}) s.add(name);
        s.records[3].state = 3;
        s.records[4].state = 4;
        // The live part is now A, B, A; the states 3 and 4 mark the two left-over records so that
        // it can be seen which one was touched.
        s.count = 3;
        // The match is the A at index 2, so N lands at index 3, on top of the record marked 3. The
        // one marked 4 must stay put: records past the count are not shifted along.
        ASSERT_TRUE(mode.insertPipeline(s.data(), "A", s.count, n));
        EXPECT_EQ(s.count, 4);
        EXPECT_EQ(s.names(), (Names{"A", "B", "A", "N"}));
        EXPECT_STREQ(s.records[4].pipelineName, "A");
        EXPECT_EQ(s.records[4].state, 4);
        // A name held only by a left-over record: false, nothing written.
        std::strcpy(s.records[4].pipelineName, "L");
        std::strcpy(s.records[5].pipelineName, "L");
        EXPECT_FALSE(mode.insertPipeline(s.data(), "L", s.count, n));
        EXPECT_EQ(s.count, 4);
        EXPECT_EQ(s.names(), (Names{"A", "B", "A", "N"}));
        EXPECT_STREQ(s.records[5].pipelineName, "L");
        // No live stage at all.
        s.count = 0;
        EXPECT_FALSE(mode.insertPipeline(s.data(), "A", s.count, n));
        EXPECT_EQ(s.count, 0);
        EXPECT_STREQ(s.records[1].pipelineName, "B");
    }

    std::strcpy(n.dependency[0], "A");
    n.state = 1;
    log.take();
    // The record named N is replaced by the one passed in, which is how it gets both the wait for
    // A and state 1.
    mode.updatePipeline(a.data(), a.count, n);
    EXPECT_EQ(linesAt(log.take(), "INFO", "update pipeline_N"), 1u);
    EXPECT_EQ(a.find("N")->state, 1);
    // The vector form: every record of the name, one line each.
    std::vector<ProcPipelineC> list(a.records.begin(), a.records.begin() + a.count);
    list.push_back(a.records[1]);
    n.state = 2;
    mode.updatePipeline(list, n);
    EXPECT_EQ(linesAt(log.take(), "INFO", "update pipeline_N"), 2u);
    EXPECT_EQ(list[1].state, 2);
    EXPECT_EQ(list[3].state, 2);
    EXPECT_EQ(list[2].state, 0);
    EXPECT_EQ(deps(*a.find("N")), (Names{"A"}));

    // N is added to the stages that wait for A. Both B and N do, but N waiting for itself could
    // never start, so only B changes.
    mode.addPipelineDep(a.data(), "A", "N", a.count);  // N itself is not given N
    EXPECT_EQ(deps(*a.find("B")), (Names{"A", "N"}));
    EXPECT_EQ(deps(*a.find("N")), (Names{"A"}));

    android::pipeline::DataDependencyC data{};
    data.dependencyNum = 1;
    data.data[0] = {2, 4, 1};
    mode.modifyDependency("B", a.data(), &data);
    EXPECT_EQ(a.find("B")->dataDependency.data[0].count, 1);
    // After all edits the array is A, N, B, where N waits for A and B for both.
    EXPECT_EQ(stageListProblem(a.data(), a.count), "");
}

}  // namespace
