// Per-stage single portrait's face-beauty steps (30 to 33): when face beauty runs, the stage word
// it sees during the call and after it, the dumps of frame 0 and the null request. Face beauty is
// observed through link-time wrappers of its registered test and its process entry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HdrTestUtil.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "facebeauty/VimoFaceBeautyInterface.h"
#include "singleportrait/v2/SinglePortraitSteps_V2.h"
#include "singleportrait/v2/VimoSinglePortrait_V2.h"
#include "singleportrait/v3/SinglePortraitV3Internal.h"

namespace {

using namespace android;

// Runs the four per-stage beauty steps, and the two sp2 steps that work on a SinglePortrait
// context, with face beauty replaced by a recording stub. The stub answers from gRegistered and
// gStatus and appends the stage word it sees to gStages, so a test sets the first two, calls a
// step, then compares gStages, the return value and the captured log. The three globals outlive a
// test, so SetUp resets them; gStages and the log also have to be emptied between steps within one
// test.
bool gRegistered = true;
int gStatus = 0;
std::vector<int32_t> gStages;  // the stage word at each face-beauty call

}  // namespace

// With the linker's wrap option, references to a symbol resolve to the same name prefixed with
// __wrap_. The mangled names therefore have to match the wrapped functions' signatures exactly,
// and extern "C" keeps them from being mangled again.
extern "C" bool __wrap__ZN7android13hasRegisteredEv() { return gRegistered; }
extern "C" int __wrap__ZN7android17faceBeautyProcessEPNS_15AlgoProcessDataE(AlgoProcessData* data) {
    // Recorded during the call because the steps put the old word back before they return, which
    // leaves nothing to see afterwards.
    gStages.push_back(data->fbStageMode);
    return gStatus;
}

namespace {

using Step = int (*)(AlgoProcessData*);

struct StepRow {
    const char* name;
    Step step;
    const char* tag;
    const char* entry;  // the step's first and last lines
    const char* exit;
};

// The order matters: the parameter test indexes its expected stages by position and treats index 1
// as the makeup step.
const StepRow kSteps[] = {
    {"facebeauty", doFacebeautyProcess, "facebeauty", "E", "X"},
    {"makeup", doFBMakeupProcess, "makeup", "proc list test E", "proc list test X"},
    {"without morph", doFBWithoutMorphProcess, "without_morph", "proc list test E", "proc list test X"},
    {"morph", doFMorphProcess, "morph", "proc list test E", "proc list test X"},
};

class SinglePortraitV3Beauty : public ::testing::Test {
protected:
    void SetUp() override {
        gRegistered = true;
        gStatus = 0;
        gStages.clear();
    }
    // The dump switch outlives the fixture, and a failed ASSERT leaves a test early, so it is
    // turned off here.
    void TearDown() override { v3::setDumpEnable(0); }
    // Takes the lines out of the capture while counting, so one step's output can be asked about
    // only once.
    size_t logged(const std::string& text) {
        size_t n = 0;
        for (const LogLine& l : log_.take())
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }
    LogMasksOn masks_;
    LogCapture log_;
};

TEST_F(SinglePortraitV3Beauty, ParametersChooseWhetherAndWhichStageRuns) {
    struct Row {
        const char* what;
        const char* fbEnable;  // null: not set
        const char* makeup;    // null: not set
        bool registered;
        std::vector<std::vector<int32_t>> stages;  // per step, in kSteps order
        // Must be set in a row whose makeup stages are empty, since it is then turned into a
        // std::string, which cannot be built from null.
        const char* offLine;                       // the line of the makeup step when it does not run
    } rows[] = {
        {"beauty on, no makeup", "1", nullptr, true, {{1}, {3}, {4}, {5}}, nullptr},
        {"beauty off, a makeup type", "0", "lipstick", true, {{}, {2}, {}, {}}, nullptr},
        {"beauty on, a makeup type", "1", "lipstick", true, {{1}, {2}, {4}, {5}}, nullptr},
        {"nothing asked", nullptr, nullptr, true, {{}, {}, {}, {}}, "fb and makeup disabled"},
        {"not registered", "1", "lipstick", false, {{}, {}, {}, {}}, "fb and makeup disabled"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        hdrtest::Capture c({0.0});
        if (row.fbEnable != nullptr) c.param("face_beauty_enable", row.fbEnable);
        if (row.makeup != nullptr) c.param("makeup_type", row.makeup);
        gRegistered = row.registered;
        // 7 is none of the expected stages 1 to 5, so a stage word left behind by a step cannot
        // pass for the restored one.
        c.pd().fbStageMode = 7;
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(kSteps[i].name);
            gStages.clear();
            log_.take();
            EXPECT_EQ(kSteps[i].step(&c.pd()), 0);
            EXPECT_EQ(gStages, row.stages[i]);
            EXPECT_EQ(c.pd().fbStageMode, 7) << "the stage word is put back after the call";
            const bool ran = !row.stages[i].empty();
            if (i == 1) {
                // The makeup line prints an unset makeup type as empty text: the first row gives
                // "makeupType: , fbEnable: 1".
                if (ran) EXPECT_EQ(logged(std::string("makeupType: ") + (row.makeup ? row.makeup : "") + ", fbEnable: " +
                                          (row.fbEnable ? row.fbEnable : "0")),
                                   1u);
                else EXPECT_EQ(logged(row.offLine), 1u);
            } else if (!ran) {
                EXPECT_EQ(logged("facebeauty disabled"), 1u);
            }
        }
    }
}

TEST_F(SinglePortraitV3Beauty, FaceBeautyStatusIsTheStepsAndNullRequestFails) {
    hdrtest::Capture c({0.0});
    c.param("face_beauty_enable", "1");
    for (const StepRow& s : kSteps) {
        SCOPED_TRACE(s.name);
        // -7 differs from the -1 of a null request, so each result can be traced to its source.
        // The exit line is still expected when face beauty fails.
        gStatus = -7;
        log_.take();
        EXPECT_EQ(s.step(&c.pd()), -7);
        const std::vector<LogLine> lines = log_.take();
        EXPECT_EQ(linesAt(lines, "INFO", s.entry), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", s.exit), 1u);
        gStages.clear();
        // A null request is refused after the entry line and before face beauty, hence no exit
        // line and no recorded stage.
        EXPECT_EQ(s.step(nullptr), -1);
        const std::vector<LogLine> refused = log_.take();
        EXPECT_EQ(linesAt(refused, "INFO", s.entry), 1u);
        EXPECT_EQ(linesAt(refused, "ERROR", "tParam is null"), 1u);
        EXPECT_EQ(linesAt(refused, "INFO", s.exit), 0u);
        EXPECT_TRUE(gStages.empty());
    }
}

TEST_F(SinglePortraitV3Beauty, DumpsFrameZeroBeforeAndAfterEvenWhenOff) {
    hdrtest::Capture c({0.0});
    for (bool enabled : {false, true}) {
        c.param("face_beauty_enable", enabled ? "1" : "0");
        for (int dump : {0, 1}) {
            v3::setDumpEnable(dump);
            for (const StepRow& s : kSteps) {
                SCOPED_TRACE(std::string(s.name) + (enabled ? " on" : " off") + (dump ? ", dumping" : ""));
                log_.take();
                EXPECT_EQ(s.step(&c.pd()), 0);
                std::vector<std::string> dumps;
                for (const LogLine& l : log_.take())
                    if (l.text.find("dump file name: ") != std::string::npos) dumps.push_back(l.text);
                // An ASSERT, because the checks below index dumps[0] and dumps[1]. The input dump
                // has to be logged before the output dump.
                ASSERT_EQ(dumps.size(), dump ? 2u : 0u);
                if (dump) {
                    EXPECT_NE(dumps[0].find(std::string("_64x48_") + s.tag + "_input.yuv"), std::string::npos) << dumps[0];
                    EXPECT_NE(dumps[1].find(std::string("_64x48_") + s.tag + "_output.yuv"), std::string::npos) << dumps[1];
                }
            }
        }
    }
}

// The dependency-driven form's beauty and makeup steps: the stage word face beauty sees (1; 2
// with a makeup type, else 3) and the makeup step marking the request's beauty as done.
TEST_F(SinglePortraitV3Beauty, DependencyDrivenStepsTellTheStageAndMarkBeautyDone) {
    struct Row {
        const char* what;
        const char* fbEnable;  // null: not set
        const char* makeup;    // null: not set
        std::vector<int32_t> beauty, makeupStages;
    } rows[] = {
        {"beauty on, no makeup", "1", nullptr, {1}, {3}},
        {"beauty off, a makeup type", "0", "lipstick", {}, {2}},
        {"beauty on, a makeup type", "1", "lipstick", {1}, {2}},
        {"nothing asked", nullptr, nullptr, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        hdrtest::Capture c({0.0});
        if (row.fbEnable != nullptr) c.param("face_beauty_enable", row.fbEnable);
        if (row.makeup != nullptr) c.param("makeup_type", row.makeup);
        auto context = std::make_unique<SinglePortrait>();
        context->procData = &c.pd();
        // This reference is redirected to the wrapper as well, which is how calls made through the
        // context's pointer reach gStages.
        context->facebeautyFunc.process = faceBeautyProcess;
        gStages.clear();
        log_.take();
        // Beauty has to run before makeup: the makeup step sets the done mark, while the beauty
        // line checked below reports facebeautyDone: 0.
        EXPECT_EQ(sp2::doFacebeautyProcess(context.get()), 0);
        EXPECT_EQ(gStages, row.beauty);
        // Before the makeup step the request has no beauty done yet.
        const std::vector<LogLine> lines = log_.take();
        EXPECT_EQ(linesAt(lines, "INFO", "first time to do facebeauty , facebeautyDone: 0"), row.beauty.empty() ? 0u : 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "facebeauty disabled"), row.beauty.empty() ? 1u : 0u);
        gStages.clear();
        EXPECT_EQ(sp2::doFBMakeupProcess(context.get()), 0);
        EXPECT_EQ(gStages, row.makeupStages);
        // Expected in each row, even when nothing was asked and the makeup step called no face
        // beauty.
        EXPECT_EQ(c.pd().faceBeautyDoneBySinglePortrait, 1);
    }
}

}  // namespace
