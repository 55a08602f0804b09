// The builder's road: stage records in, host stages out.
#include <android/log.h>
#include <cutils/properties.h>

#include <algorithm>

#include "AllocFault.h"
#include "BuilderTestUtil.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DizCaptureDecision.h"
#include "dizandroid/PropertyTable.h"

using namespace buildertest;

namespace {

// The face information entry goes in once, before the first face beauty entry, even when there are
// two of those. If the list already holds one, nothing is inserted, not even when it stands after
// face beauty as in the third case.
TEST_F(BuilderTest, FaceInformationIsPutBeforeFaceBeauty) {
    struct Case {
        std::vector<AlgoType> in;
        int capMode;
        std::vector<AlgoType> out;
    } cases[] = {
        {{DIZ_ALGO_HDR, DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBEAUTY}, 0,
         {DIZ_ALGO_HDR, DIZ_ALGO_FACE_INFO, DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBEAUTY}},
        // before the mode test
        {{DIZ_ALGO_FACEBEAUTY}, 6, {DIZ_ALGO_FACE_INFO, DIZ_ALGO_FACEBEAUTY}},
        {{DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACE_INFO}, 0, {DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACE_INFO}},
        {{DIZ_ALGO_HDR}, 0, {DIZ_ALGO_HDR}},
    };
    for (const Case& c : cases) {
        // The builder edits the request's own list, so the check below reads it back from the
        // request. No hook is set: only the list and the warning matter here.
        Request req(c.in, c.capMode);
        Stages out;
        builder.getPipelinesList(req.get(), &out);
        EXPECT_EQ(req.data->enabledAlgoList, c.out);
        // An insertion is the only change the table expects, so a difference in length tells
        // whether the warning is due.
        const bool inserted = c.out.size() != c.in.size();
        EXPECT_EQ(has(lines(), "add DIZ_ALGO_FACE_INFO flag before DIZ_ALGO_FACEBEAUTY", ANDROID_LOG_WARN), inserted);
    }
}

// Mode 6 makes the builder return early: the hook is not asked, the caller's list is left alone
// and an error is logged.
TEST_F(BuilderTest, NonParallelModeGetsNoStage) {
    FakeDecision decision;
    decision.add("A");
    builder.setDecisionHook(&decision);
    Request req({}, 6);
    Stages out{stage("old")};
    builder.getPipelinesList(req.get(), &out);
    ASSERT_EQ(names(out), std::vector<std::string>{"old"});
    // "old" has no waits and no data entries, so the readiness pass would have set it to 1. State
    // 0 shows that the pass did not run.
    EXPECT_EQ(out[0].state, 0);
    EXPECT_EQ(decision.calls, 0);
    // The entry line first, under the block module; no exit line.
    const std::vector<LogLine> raw = log.withTag("DIZ_INTERFACE");
    // Stops the test here if nothing was logged, because front() on an empty vector is undefined.
    ASSERT_FALSE(raw.empty());
    // Uses the raw text because lines() cuts off the prefix checked here. rfind with position 0 is
    // a starts-with test.
    EXPECT_EQ(raw.front().text.rfind("[INFO][ ALGO_BLOCK ] ", 0), 0u) << raw.front().text;
    EXPECT_EQ(messageAt(raw.front().text), "E");
    EXPECT_EQ(linesAt(raw, "ERROR", "should not run here"), 1u);
    EXPECT_EQ(linesAt(raw, "INFO", "X"), 0u);
}

// A builder whose capture decision could not be made (no memory) builds no stage, on both paths.
TEST_F(BuilderTest, NoCaptureDecisionBuildsNoStage) {
    for (int autoPipeline : {0, 1}) {
        SCOPED_TRACE(autoPipeline);
        // The switch is read while a builder is constructed, so the key has to be set before bare
        // exists. The 0 round sets no key and relies on its absence.
        if (autoPipeline != 0) ASSERT_EQ(DIZJsonParser::setJsonInts("com.tavro.diz.autoPipeline", {1}), 0);
        // Makes an allocation of exactly this size throw. The hook is lifted right after the
        // constructor, so the rest of the test allocates normally.
        allocfault::atSize(sizeof(DizCaptureDecision), [] { throw std::bad_alloc(); });
        DIZProcPipeline bare;
        allocfault::atSize(0, nullptr);
        // Removed at once so that no later builder picks up the auto path; bare keeps the value it
        // has read.
        DIZJsonParser::removeJsonValue("com.tavro.diz.autoPipeline");
        bare.setSubAlgoLookup(&fakeLookup);
        Request req;
        Stages out;
        bare.getPipelinesList(req.get(), &out);
        EXPECT_TRUE(out.empty());
        auto ls = lines();
        EXPECT_TRUE(has(ls, "createClient gave no capture decision: no stages will be built", ANDROID_LOG_ERROR));
        EXPECT_TRUE(has(ls, "no capture decision, no stage", ANDROID_LOG_ERROR));
        // The missing decision is reported as count -1, which the builder treats as no stages
        // instead of using it as a size.
        EXPECT_TRUE(has(ls, "decision pipeline number -1"));
        // These two markers tell which path ran: "5.0" for records, "5.1" for the auto pipeline.
        EXPECT_TRUE(has(ls, autoPipeline != 0 ? "5.1" : "5.0"));
    }
}

// Step 1032 is a placeholder that becomes the HDR step fitting the enabled algorithms. The table
// fixes the precedence: merge, then plain, then low light, then couple. Position in the list does
// not count: plain HDR wins in the third case although it comes last.
TEST_F(BuilderTest, RecordsBecomeHostStagesWithTheFittingHdr) {
    struct Case {
        std::vector<AlgoType> algos;
        int hdr;  // 0: none enabled
    } cases[] = {
        {{DIZ_ALGO_MERGE_HDR, DIZ_ALGO_HDR}, 1057}, {{DIZ_ALGO_HDR}, 1029},
        {{DIZ_ALGO_COUPLE_HDR, DIZ_ALGO_LOWLIGHT_HDR, DIZ_ALGO_HDR}, 1029},
        {{DIZ_ALGO_COUPLE_HDR, DIZ_ALGO_LOWLIGHT_HDR}, 1031}, {{DIZ_ALGO_COUPLE_HDR}, 1030},
        {{}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hdr);
        FakeDecision decision;
        // Two placeholders with a normal step between them show that each one is handled and that
        // the neighbours keep their order.
        decision.add("A", {1032, 1020, 1032, 1019});
        decision.add("B", {1032}, {"A"});
        // The 0 ends the step list, so C has the single step 1019 and its 1032 is neither replaced
        // nor reported.
        decision.add("C", {1019, 0, 1032}, {"A", "B"});  // after the end: not a step
        builder.setDecisionHook(&decision);
        Request req(c.algos);
        // Taken after the request is set up, so the later comparison covers just the builder's
        // call.
        const int64_t memBefore = DIZMemTrace::nativeMemTotal();
        Stages out;
        // Frees are recorded around this one call only, so a match on the array's address comes
        // from the builder.
        allocfault::recordFrees(true);
        builder.getPipelinesList(req.get(), &out);
        allocfault::recordFrees(false);
        // The record array leaves the trace and is deleted.
        if (allocfault::available()) EXPECT_TRUE(allocfault::freed(decision.recordArray));

        // The literal 100 pins the size of the array; using kMaxStages here would let a changed
        // limit pass unnoticed.
        EXPECT_EQ(decision.recordArrayBytes, sizeof(ProcPipelineC) * 100);
        EXPECT_TRUE(decision.recordArrayZeroed);
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), memBefore);
        ASSERT_EQ(names(out), (std::vector<std::string>{"A", "B", "C"}));
        auto ls = lines();
        if (c.hdr != 0) {
            EXPECT_EQ(stepIds(out[0]), (std::vector<int>{c.hdr, 1020, c.hdr, 1019}));
            EXPECT_EQ(stepIds(out[1]), std::vector<int>{c.hdr});
        } else {
            // Only the placeholders go; the steps after them stay.
            EXPECT_EQ(stepIds(out[0]), (std::vector<int>{1020, 1019}));
            // B held nothing but the placeholder. It is left with no steps yet stays in the
            // result, since A, B and C are all expected above.
            EXPECT_TRUE(stepIds(out[1]).empty());
            // One selection per placeholder before a stage's end: A's two and B's one, not C's.
            EXPECT_EQ(std::count_if(ls.begin(), ls.end(),
                                    [](const Line& l) {
                                        return l.msg == "do not match any hdr mode" &&
                                               l.priority == ANDROID_LOG_ERROR;
                                    }),
                      3);
            EXPECT_TRUE(has(ls, "A: hdrUnion step 0 dropped", ANDROID_LOG_ERROR));
        }
        EXPECT_EQ(stepIds(out[2]), std::vector<int>{1019});
        // C's dependency on A is implied by B.
        EXPECT_EQ(out[2].dependency, std::vector<std::string>{"B"});
        EXPECT_TRUE(has(ls, "remove C dependency A"));
        // A has neither waits nor data entries, so it is ready at once, while B still waits for A.
        EXPECT_EQ(out[0].state, 1);
        EXPECT_EQ(out[1].state, 0);
        EXPECT_TRUE(has(ls, "decision pipeline number 3"));
        EXPECT_TRUE(has(ls, "capmode: 0, mProcPipelineV.size(): 3"));
        // The first number is the index from 0 and the second the stage count, so C as the third
        // of three reads [2: 3].
        EXPECT_TRUE(hasPrefix(ls, "[Parallel PipelineInfo] [2: 3] { 'pipelineName': 'C'"));
        EXPECT_TRUE(has(ls, "X"));
        // The listing's last stage and its closing line, then the builder's own exit line.
        ASSERT_GE(ls.size(), 3u);
        // Counted from the end because the number of earlier lines varies by case. The size check
        // above keeps the unsigned subtraction from wrapping.
        EXPECT_EQ(ls[ls.size() - 3].msg.rfind("[Parallel PipelineInfo] [2: 3] ", 0), 0u) << ls[ls.size() - 3].msg;
        EXPECT_EQ(ls[ls.size() - 2].msg, "X");
        EXPECT_EQ(ls.back().msg, "X");
        EXPECT_EQ(ls.back().priority, ANDROID_LOG_INFO);
    }
}

// A stage of 100 steps: the 100th is a step too, and a dropped placeholder leaves no copy behind.
TEST_F(BuilderTest, FullStepListsKeepTheirLastStep) {
    // A full list has no 0 to end it, so reading must stop at the array's length. With HDR all 100
    // placeholders become 1029; without any HDR all 100 are dropped and the stage is left empty.
    struct Case {
        std::vector<AlgoType> algos;
        std::vector<int> expected;
    } cases[] = {
        {{DIZ_ALGO_HDR}, std::vector<int>(100, 1029)},
        {{}, {}},
    };
    for (const Case& c : cases) {
        FakeDecision decision;
        decision.add("full", std::vector<int>(100, 1032));
        builder.setDecisionHook(&decision);
        Request req(c.algos);
        Stages out;
        builder.getPipelinesList(req.get(), &out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(stepIds(out[0]), c.expected);
    }
    FakeDecision decision;
    std::vector<int> ids(100, 1019);
    // Only the first step is a placeholder. Dropping it moves the other 99 down by one; if the old
    // last slot were still counted, the result would have 100 entries.
    ids[0] = 1032;
    decision.add("tail", ids);
    builder.setDecisionHook(&decision);
    Request req({});
    Stages out;
    builder.getPipelinesList(req.get(), &out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(stepIds(out[0]), std::vector<int>(99, 1019));
}

// A step named by basic tone's algorithm type (78) runs as the basictone row.
TEST_F(BuilderTest, BasicToneAlgorithmTypeBecomesItsStepRow) {
    FakeDecision decision;
    decision.add("basictoneInit", {1080});
    // 78 becomes 1080 and its neighbour 1019 stays as it is. The lookup table of these tests has
    // no row for 1080, yet the step is kept.
    decision.add("basictoneUninit", {78, 1019}, {"basictoneInit"});
    builder.setDecisionHook(&decision);
    Request req({});
    Stages out;
    builder.getPipelinesList(req.get(), &out);
    ASSERT_EQ(names(out), (std::vector<std::string>{"basictoneInit", "basictoneUninit"}));
    EXPECT_EQ(stepIds(out[1]), (std::vector<int>{1080, 1019}));
}

// The reported count decides how many records are read, limited to the 100 that fit. With two
// records written, a report of -1 or 0 still yields no stage.
TEST_F(BuilderTest, StageCountsAndRecordBoundsAreKept) {
    struct Case {
        int written;
        int reported;
        size_t kept;
        const char* error;  // nullptr: none
    } cases[] = {
        {100, 150, 100, "decision reports 150 stages, only 100 fit: the rest are dropped"},
        {100, 100, 100, nullptr},
        {2, -1, 0, nullptr},
        {2, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        FakeDecision decision;
        for (int i = 0; i < c.written; ++i) decision.add("s" + std::to_string(i));
        decision.reportedCount = c.reported;
        builder.setDecisionHook(&decision);
        Request req;
        Stages out{stage("old")};
        builder.getPipelinesList(req.get(), &out);
        // One more than the kept records, for the stage the caller already had in the list.
        EXPECT_EQ(out.size(), c.kept + 1);
        EXPECT_EQ(out[0].state, 1);  // the earlier stage takes part in the readiness pass
        auto ls = lines();
        if (c.error != nullptr) EXPECT_TRUE(has(ls, c.error, ANDROID_LOG_ERROR));
        if (c.error == nullptr) EXPECT_FALSE(hasPrefix(ls, "decision reports"));
        // Unlike a refused mode, a count of -1 or 0 still runs through to the exit line.
        EXPECT_TRUE(has(ls, "X"));
    }

    // Names without a NUL and too many data entries stay inside the record.
    FakeDecision decision;
    // The reference stays in use below to put values into the record that fillRecord would not
    // write.
    ProcPipelineC& r = decision.add("", {}, {}, {0});
    std::memset(r.pipelineName, 'n', sizeof(r.pipelineName));
    // Slot 0 stays empty. The expected list has a single name, so an empty slot neither becomes a
    // wait nor hides the slots after it.
    std::memset(r.dependency[1], 'd', sizeof(r.dependency[1]));
    // More than the 24 entries a record can hold. The count has to be clamped before the entries
    // are walked, or the walk would leave the array.
    r.dataDependency.dependencyNum = 30;
    decision.add(std::string(63, 'd'));  // the stage the cut name names
    builder.setDecisionHook(&decision);
    Request req;
    Stages out;
    builder.getPipelinesList(req.get(), &out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].pipelineName, std::string(63, 'n'));
    EXPECT_EQ(out[0].dependency, std::vector<std::string>{std::string(63, 'd')});
    EXPECT_EQ(out[0].dependencyNum, 24);
    auto ls = lines();
    EXPECT_TRUE(has(ls, "stage record 0: name has no NUL in 64 bytes, cut to 63", ANDROID_LOG_ERROR));
    EXPECT_TRUE(has(ls, std::string(63, 'n') + ": dependency 1 has no NUL in 64 bytes, cut to 63", ANDROID_LOG_ERROR));
    EXPECT_TRUE(has(ls, std::string(63, 'n') + "'s dependencyNum 30 out of 0..24, clamped", ANDROID_LOG_ERROR));
}

// A stage becomes ready when no wait is left and its satisfied entries equal its data entries. An
// entry with count 0 is satisfied. Counts {3, 0, 0} give 2 of 3, so the state stays 0; {0, 0}
// gives 2 of 2 and state 1. With no entries at all, 0 of 0 is a match too.
TEST_F(BuilderTest, ReadinessPass) {
    using Names = std::vector<std::string>;
    struct Case {
        Names deps;
        std::vector<int> counts;
        int state;
        int satisfying;
        int stateAfter;
        Names left;     // the waits the host gets
        Names counted;  // debug lines of the data entries met now
    };
    // The index is the entry's position, while satisfyingNum is the running total after it. They
    // drift apart as soon as an entry is unmet, as in the {3, 0, 0} case.
    const std::string first2 = "S's index: 0, satisfyingNum: 1, dependencyNum: 2";
    const std::string second2 = "S's index: 1, satisfyingNum: 2, dependencyNum: 2";
    const Case cases[] = {
        {{}, {0, 0}, 0, 2, 1, {}, {first2, second2}},
        {{"elsewhere"}, {0, 0}, 0, 2, 1, {}, {first2, second2}},  // a wait on no stage of the set counts as met
        {{"elsewhere"}, {0, 3}, 0, 1, 0, {}, {first2}},
        // Points the host resolves stay.
        {{"receivePreSendFrameNo3"}, {0, 0}, 0, 2, 0, {"receivePreSendFrameNo3"}, {first2, second2}},
        {{"endCaptureParallelProc"}, {}, 0, 0, 0, {"endCaptureParallelProc"}, {}},
        {{}, {0, 3}, 0, 1, 0, {}, {first2}},
        {{}, {3, 0, 0}, 0, 2, 0, {},
         {"S's index: 1, satisfyingNum: 1, dependencyNum: 3", "S's index: 2, satisfyingNum: 2, dependencyNum: 3"}},
        {{}, {}, 0, 0, 1, {}, {}},
        {{}, {0}, 1, 0, 1, {}, {}},  // already ready: not counted again
    };
    for (const Case& c : cases) {
        FakeDecision decision;
        decision.add("S", {1019}, c.deps, c.counts, c.state);
        builder.setDecisionHook(&decision);
        Request req;
        Stages out;
        builder.getPipelinesList(req.get(), &out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].dependency, c.left);
        EXPECT_EQ(out[0].satisfyingNum, c.satisfying);
        EXPECT_EQ(out[0].state, c.stateAfter);
        auto ls = lines();
        // The ready line marks the change from 0 to 1, so a stage that came in ready does not log
        // it.
        EXPECT_EQ(has(ls, "S's is ready"), c.state == 0 && c.stateAfter == 1);
        Names counted;
        for (const Line& l : ls) {
            // 10 is the length of "S's index:".
            if (l.msg.compare(0, 10, "S's index:") == 0 && l.priority == ANDROID_LOG_DEBUG) counted.push_back(l.msg);
        }
        // Compares the complete list, so an extra line for an unmet entry fails as well as a
        // missing one.
        EXPECT_EQ(counted, c.counted);
    }
}

// A and B wait for each other, so neither could ever start. All stages of the request are dropped,
// not just one side of the cycle.
TEST_F(BuilderTest, CircularSetGivesNoStage) {
    FakeDecision decision;
    decision.add("A", {1019}, {"B"});
    decision.add("B", {1019}, {"A"});
    builder.setDecisionHook(&decision);
    Request req;
    Stages out{stage("old", {"x", "y"})};
    builder.getPipelinesList(req.get(), &out);
    ASSERT_EQ(names(out), std::vector<std::string>{"old"});
    // Neither x nor y is carried by a stage, and a finished pass would have taken both out. That
    // they are still here shows the caller's stage was left untouched.
    EXPECT_EQ(out[0].dependency, (std::vector<std::string>{"x", "y"}));
    auto ls = lines();
    EXPECT_TRUE(has(ls, "There is a circular dependency between A and B !!", ANDROID_LOG_ERROR));
    EXPECT_TRUE(has(ls, "circular pipeline dependency: the 2 stages of this request are dropped", ANDROID_LOG_ERROR));
    EXPECT_FALSE(hasPrefix(ls, "[Parallel PipelineInfo]"));
}

// A closing wait on a stage this capture lacks is taken out (the other waits stay in order),
// so the stages still run; names of stages already in the caller's set are kept.
TEST_F(BuilderTest, WaitsOnStagesTheSetLacksCountAsMet) {
    // The key is present only while autoBuilder is constructed. The fixture's builder was made
    // without it, so the two cover one path each.
    ASSERT_EQ(DIZJsonParser::setJsonInts("com.tavro.diz.autoPipeline", {1}), 0);
    DIZProcPipeline autoBuilder;
    DIZJsonParser::removeJsonValue("com.tavro.diz.autoPipeline");
    autoBuilder.setSubAlgoLookup(&fakeLookup);
    const bool savedFlag = g_PropEnableFlag;
    // The property below counts only while this global flag is set, so the check needs both. The
    // old value is put back at the end.
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.camera.pipeline.checkPipelineSwitch", "1");
    using Names = std::vector<std::string>;
    // One list per stage, in the order A, B, postprocess, L. The third mixes stage names, a point
    // the host resolves and an absent name; only the absent one may go. The fourth repeats an
    // absent name, and both copies have to go.
    const Names in[] = {{}, {"old", "missing"}, {"A", "endCaptureParallelProc", "B", "maskrefine"}, {"gone", "gone"}};
    const Names out[] = {{}, {"old"}, {"A", "endCaptureParallelProc", "B"}, {}};
    // B stays at 0 although "old" is already ready: a wait on a stage in the set remains whatever
    // that stage's state. L loses both waits and becomes ready.
    const int ready[] = {1, 0, 0, 1};
    for (DIZProcPipeline* b : {&builder, &autoBuilder}) {
        SCOPED_TRACE(b == &builder ? "records" : "auto pipeline");
        FakeDecision decision;
        const char* names4[] = {"A", "B", "postprocess", "L"};
        for (int i = 0; i < 4; ++i) {
            decision.add(names4[i], {1019}, in[i]);
            // The same script is given as records and as stages, because each builder asks a
            // different overload of the hook.
            decision.stages.push_back(stage(names4[i], in[i], {step(1019)}));
        }
        b->setDecisionHook(&decision);
        Request req;
        Stages got{stage("old", {}, {}, 1)};
        b->getPipelinesList(req.get(), &got);
        ASSERT_EQ(got.size(), 5u);
        for (int i = 0; i < 4; ++i) {
            // got[0] is the caller's "old", so the scripted stages start at index 1.
            const ProcPipeline& p = got[static_cast<size_t>(i) + 1];
            EXPECT_EQ(p.dependency, out[i]) << p.pipelineName;
            EXPECT_EQ(p.state, ready[i]) << p.pipelineName;
        }
        auto ls = lines();
        for (const char* line : {"B waits for missing, which no stage carries: the wait counts as met",
                                 "postprocess waits for maskrefine, which no stage carries: the wait counts as met",
                                 "L waits for gone, which no stage carries: the wait counts as met"})
            EXPECT_TRUE(has(ls, line, ANDROID_LOG_WARN)) << line;
        // The check runs after the absent names are gone, so it finds nothing to object to.
        EXPECT_TRUE(has(ls, "checkPipelineInfo pass"));
    }
    g_PropEnableFlag = savedFlag;
    dizandroid::setProperty("vendor.camera.pipeline.checkPipelineSwitch", "");
}

// On this path the decision's stages are taken over with their steps unchanged: placeholder 1032
// stays although HDR is enabled. Waits, followers and readiness are still worked out.
TEST_F(BuilderTest, AutoPipelineStagesStayAsTheDecisionBuiltThem) {
    ASSERT_EQ(DIZJsonParser::setJsonInts("com.tavro.diz.autoPipeline", {1}), 0);
    DIZProcPipeline autoBuilder;
    DIZJsonParser::removeJsonValue("com.tavro.diz.autoPipeline");
    // The key is already gone, so this shows that the builder keeps the value from its
    // construction.
    ASSERT_EQ(autoBuilder.autoPipelineSwitch(), 1);
    autoBuilder.setSubAlgoLookup(&fakeLookup);

    FakeDecision decision;
    // A waits for B although B comes later, so a wait may point forward in the list.
    decision.stages = {stage("A", {"B"}, {step(1032)}), stage("B", {}, {step(1029)}), stage("D", {"B"}), stage("S")};
    // S: one data entry met already and one met now: 2 satisfied of 1 in use is no match.
    decision.stages[3].dependencyNum = 1;
    decision.stages[3].satisfyingNum = 1;
    autoBuilder.setDecisionHook(&decision);
    Request req({DIZ_ALGO_HDR});
    Stages out;
    autoBuilder.getPipelinesList(req.get(), &out);
    ASSERT_EQ(names(out), (std::vector<std::string>{"A", "B", "D", "S"}));
    EXPECT_EQ(out[3].satisfyingNum, 2);
    EXPECT_EQ(out[3].state, 0);
    EXPECT_EQ(stepIds(out[0]), std::vector<int>{1032});
    // The followers are the waits turned round: A and D both name B, and they are listed in stage
    // order.
    EXPECT_EQ(out[1].nextPipeline, (std::vector<std::string>{"A", "D"}));
    EXPECT_EQ(out[1].state, 1);
    auto ls = lines();
    EXPECT_TRUE(has(ls, "5.1"));
    EXPECT_FALSE(has(ls, "5.0"));

    EXPECT_EQ(builder.autoPipelineSwitch(), 0);  // key absent

    // Any value but 0 selects the auto path.
    ASSERT_EQ(DIZJsonParser::setJsonInts("com.tavro.diz.autoPipeline", {-1}), 0);
    DIZProcPipeline negative;
    DIZJsonParser::removeJsonValue("com.tavro.diz.autoPipeline");
    negative.setSubAlgoLookup(&fakeLookup);
    FakeDecision other;
    other.stages = {stage("A", {}, {step(1032)})};
    negative.setDecisionHook(&other);
    Stages more;
    // The request still has HDR enabled, so a replaced placeholder would show as 1029 below.
    negative.getPipelinesList(req.get(), &more);
    // at() throws on an empty result, which fails the test where operator[] would read outside the
    // vector.
    EXPECT_EQ(stepIds(more.at(0)), std::vector<int>{1032});
    EXPECT_TRUE(has(lines(), "5.1"));
}

// The check needs the global flag and a property other than 0; 3 and -1 switch it on just like 1.
// The switch line is logged in every case, and shows 0 when the flag is off even though the
// property is "1".
TEST_F(BuilderTest, CheckRunsOnlyWhenSwitchedOn) {
    struct Case {
        bool propFlag;
        const char* property;  // nullptr: unset
        bool dangling;         // B also waits for a name no stage carries
        int frames;            // data B waits for
        const char* verdict;   // nullptr: no check
        const char* switchLine;
    } cases[] = {
        {false, "1", false, 0, nullptr, "checkPipelineSwitch:0 capmode: 2, frameNum:7"},
        {true, nullptr, false, 0, nullptr, "checkPipelineSwitch:0 capmode: 2, frameNum:7"},
        {true, "0", false, 0, nullptr, "checkPipelineSwitch:0 capmode: 2, frameNum:7"},
        {true, "1", false, 0, "checkPipelineInfo pass", "checkPipelineSwitch:1 capmode: 2, frameNum:7"},
        {true, "1", true, 0, "checkPipelineInfo pass", "checkPipelineSwitch:1 capmode: 2, frameNum:7"},
        {true, "1", false, 3, "checkPipelineInfo no pass", "checkPipelineSwitch:1 capmode: 2, frameNum:7"},
        {true, "3", false, 0, "checkPipelineInfo pass", "checkPipelineSwitch:3 capmode: 2, frameNum:7"},
        {true, "-1", false, 0, "checkPipelineInfo pass", "checkPipelineSwitch:-1 capmode: 2, frameNum:7"},
    };
    const bool savedFlag = g_PropEnableFlag;
    for (const Case& c : cases) {
        g_PropEnableFlag = c.propFlag;
        dizandroid::setProperty("vendor.camera.pipeline.checkPipelineSwitch", c.property ? c.property : "");
        FakeDecision decision;
        decision.add("A", {1019});
        // Without a dangling name B lists A twice, so the check also has to accept a repeated
        // wait. With frames set to 3, B has one unmet data entry, which is what makes the verdict
        // "no pass".
        decision.add("B", {1020}, {"A", c.dangling ? "missing" : "A"}, c.frames != 0 ? std::vector<int>{c.frames} : std::vector<int>{});
        builder.setDecisionHook(&decision);
        Request req({}, android::DIZ_CAPMODE_REAR_BOKEH, 7);
        Stages out;
        builder.getPipelinesList(req.get(), &out);
        // The verdict is only logged: both stages are delivered even when the check does not pass.
        EXPECT_EQ(out.size(), 2u);
        auto ls = lines();
        EXPECT_TRUE(has(ls, c.switchLine, ANDROID_LOG_INFO)) << c.switchLine;
        const bool checked = hasPrefix(ls, "checkPipelineInfo");
        EXPECT_EQ(checked, c.verdict != nullptr);
        if (c.verdict != nullptr) EXPECT_TRUE(has(ls, c.verdict));
        // The absent name is taken out before the check, so the check has no missing dependency to
        // report.
        EXPECT_FALSE(hasPrefix(ls, "B's pipeline dependency missing"));
        if (c.frames != 0) EXPECT_TRUE(has(ls, "B checkPipelineDataDependency no pass", ANDROID_LOG_ERROR));
        // The exit line comes after the verdict.
        ASSERT_FALSE(ls.empty());
        EXPECT_EQ(ls.back().msg, "X");
        EXPECT_EQ(ls.back().priority, ANDROID_LOG_INFO);
    }
    g_PropEnableFlag = savedFlag;
    dizandroid::setProperty("vendor.camera.pipeline.checkPipelineSwitch", "");
}

// The capture decision made in the constructor goes with the builder, memory trace entry and all.
TEST_F(BuilderTest, DestructorReleasesTheCaptureDecision) {
    // Measured while the fixture's builder is alive, so its own entries are part of the baseline.
    const size_t entries = DIZMemTrace::outstanding().count;
    const int64_t total = DIZMemTrace::nativeMemTotal();
    {
        // The inner scope ends this builder before the second measurement. The two checks inside
        // prove that construction added something, without which the equalities below would hold
        // trivially.
        DIZProcPipeline own;
        EXPECT_GT(DIZMemTrace::outstanding().count, entries);
        EXPECT_GT(DIZMemTrace::nativeMemTotal(), total);
    }
    EXPECT_EQ(DIZMemTrace::outstanding().count, entries);
    EXPECT_EQ(DIZMemTrace::nativeMemTotal(), total);
}

// The free function logs a line and returns the same object as getInstance(), which logs none. The
// builder used here is shared by the whole process, not the fixture's.
TEST_F(BuilderTest, PipelineInstanceIsTheSingleton) {
    DIZProcPipeline* p = getPipelineInstance();
    EXPECT_TRUE(has(lines(), "get PipelineInstence", ANDROID_LOG_INFO));
    EXPECT_EQ(p, DIZProcPipeline::getInstance());
    EXPECT_FALSE(has(lines(), "get PipelineInstence"));

    // The generic rear-normal builder of the capture decision writes no stage.
    Request req({DIZ_ALGO_HDR});
    Stages out;
    p->getPipelinesList(req.get(), &out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(has(lines(), "updatePipelines is blank", ANDROID_LOG_INFO));

    FakeDecision decision;
    decision.add("A", {1032});
    p->setDecisionHook(&decision);
    p->getPipelinesList(req.get(), &out);
    // The singleton outlives this test while decision is a local, so the hook has to be cleared
    // before the scope ends.
    p->setDecisionHook(nullptr);
    ASSERT_EQ(out.size(), 1u);
    // The same request gave no stage before the hook was set, so this step comes from the scripted
    // record: 1032 replaced by plain HDR.
    EXPECT_EQ(stepIds(out[0]), std::vector<int>{1029});

    // Null arguments are refused.
    p->getPipelinesList(nullptr, &out);
    p->getPipelinesList(req.get(), nullptr);
    // The one stage from before is still the only one, so the refused calls added and removed
    // nothing.
    EXPECT_EQ(out.size(), 1u);
}

// Normally the result is the request number, plus one with the mixed format flag: 3 + 1 = 4. Bokeh
// or fusion uses the request's frame count doubled instead: 5 gives 10, and the holder's values
// play no part. Motion blur cancels the doubling for bokeh, so 5 stays 5, but not for fusion.
TEST_F(BuilderTest, CaptureFrameNumber) {
    struct Case {
        std::vector<AlgoType> algos;
        const char* mixed;
        const char* requestNum;
        int frames;
        int expected;
    } cases[] = {
        {{}, "1", "3", 5, 4},
        {{}, nullptr, "3", 5, 3},
        {{}, nullptr, nullptr, 5, 0},
        {{DIZ_ALGO_BOKEH}, "1", "3", 5, 10},
        {{DIZ_ALGO_FUSION}, nullptr, nullptr, 3, 6},
        {{DIZ_ALGO_BOKEH, DIZ_ALGO_MOTION_BLUR}, nullptr, nullptr, 5, 5},
        {{DIZ_ALGO_FUSION, DIZ_ALGO_MOTION_BLUR}, nullptr, nullptr, 5, 10},
        // Counts at the top of 32 bits stay there rather than wrapping.
        {{}, "1", "2147483647", 5, INT32_MAX},
        {{DIZ_ALGO_FUSION}, nullptr, nullptr, 1 << 30, INT32_MAX},
    };
    for (const Case& c : cases) {
        Request req(c.algos, 0, c.frames);
        // A nullptr in the table leaves the key out of the holder, which is a different case from
        // an empty value.
        if (c.mixed) req.holder.setValue("previewdecision_request_mixed_format", c.mixed);
        if (c.requestNum) req.holder.setValue("capture_request_num", c.requestNum);
        EXPECT_EQ(builder.getCaptureFrameNum(req.get()), c.expected);
    }
    // Without a holder both reads give their defaults: no flag and no requests.
    Request req({}, 0, 5);
    // The destructor clears this pointer again, which does no harm.
    req.data->pParamsHolder = nullptr;
    EXPECT_EQ(builder.getCaptureFrameNum(req.get()), 0);
    // No request: no holder and no algorithm either, so likewise no frames.
    EXPECT_EQ(builder.getCaptureFrameNum(nullptr), 0);
}

// The second field is the key. Equal keys must compare false in both directions, because std::sort
// requires a strict weak ordering.
TEST(FrameDataCompareTest, OrdersByDescendingKey) {
    android::DataFrame a{1, 5}, b{2, 3}, c{3, 5};
    EXPECT_TRUE(frameDataCompare(a, b));
    EXPECT_FALSE(frameDataCompare(b, a));
    EXPECT_FALSE(frameDataCompare(a, a));
    EXPECT_FALSE(frameDataCompare(a, c));
    // Out of order and with a negative key, which has to end up last.
    std::vector<android::DataFrame> v{b, a, {4, -1}, {5, 9}};
    std::sort(v.begin(), v.end(), frameDataCompare);
    std::vector<int> keys;
    for (auto& f : v) keys.push_back(f.key);
    EXPECT_EQ(keys, (std::vector<int>{9, 5, 3, -1}));
}

}  // namespace
