// Project 51327's master and panorama-parallel builder: its tables row for row against
// tests/fixtures/decision/tables_51327_master.txt, its scenes, closing stages, late waits of
// postprocess and the rectify and CFR removals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "DizMasterTables51327.h"
#include "Capture51327.h"
#include "DIZProcPipeline.h"

using namespace dectest;
using namespace dectest::algos51327;
using diz51327::MasterClosing;
using diz51327::MasterScene;

namespace {

// Both modes go to the same builder. The multi-frame scenes are reached from either, while the
// single-frame ones need mode 33: an empty request in mode 34 with one frame finds no scene.
constexpr int kMaster = 33, kPanorama = 34;

// Rendered in this order into one text and compared with one fixture, so the order is part of the
// expected result.
const std::pair<const char*, MasterScene> kMasterScenes[] = {
    {"HybridRawUhdr", MasterScene::HybridRawUhdr}, {"HybridRaw", MasterScene::HybridRaw},
    {"MfnrUhdr", MasterScene::MfnrUhdr},           {"Mfnr", MasterScene::Mfnr},
    {"SingleUhdr", MasterScene::SingleUhdr},       {"Single", MasterScene::Single}};

// The defaults describe the plain single-frame capture, so {{RE, CF}} alone reaches the Single
// scene.
struct MasterCase {
    std::vector<AlgoType> algos;
    int mode = kMaster;
    int frames = 1;
    // Decides the scene for one frame, where 1 is needed and 0 or 2 finds none. The hybrid raw and
    // MFNR cases with four frames get their scene with 0 as well as with 1.
    int feature = 1;
    bool uhdr = false;
};

class Master51327Test : public Capture51327Test {
protected:
    static std::unique_ptr<CaptureRun> run(const MasterCase& c) {
        return runCapture(*decision, {c.algos, c.mode, c.frames, c.feature, c.uhdr});
    }
};

TEST_F(Master51327Test, TablesAsRecordedAndSound) {
    std::ostringstream out;
    for (const auto& [name, s] : kMasterScenes) tables51327::renderRows(out, std::string("master ") + name, diz51327::masterTable(s));
    // The two closing groups share the fixture with the scenes and must be rendered after all six
    // of them.
    for (const auto& [name, g] : {std::pair{"BasicToneVignette", MasterClosing::BasicToneVignette},
                                  std::pair{"HdrTransform", MasterClosing::HdrTransform}})
        tables51327::renderRows(out, std::string("master closing ") + name, diz51327::masterClosingGroup(g).table);
    expectFixture(out.str(), "tables_51327_master");
    // Each scene alone: unique names, no cycle, waits only inside the table or on the capture's end.
    for (const auto& [name, s] : kMasterScenes) {
        StageArray a;
        ASSERT_TRUE(dizstage::placeTable(diz51327::masterTable(s), a.data(), a.count, 1)) << name;
        EXPECT_EQ(listProblem51327(a), "") << name;
        const Names n = a.names();
        // The closing stages rely on this ending: the first of them waits for cfrUninit, as
        // copyUhdrP010 and the postprocess of a request without closing algorithms show.
        EXPECT_EQ(Names(n.end() - 3, n.end()), (Names{"CfrInit", "cfrProc", "cfrUninit"})) << name;
    }
}

// Scene choice, count, status, failure lines and the waits of postprocess.
TEST_F(Master51327Test, Scenes) {
    const std::string E = "endCaptureParallelProc";
    struct Case {
        const char* label;
        MasterCase c;
        const char* line;  // nullptr: no scene line
        // The count after the removals. The Single scene has 9 table stages and postprocess, so
        // 10; without RE and CF three stages go for each, which leaves 4.
        int count;
        // Just zero or not matters: any other value means the update error line must be logged.
        int status;
        // With no scene the removals still run, on an empty list, and each of the three stages of
        // a group fails. Neither RE nor CF listed gives 6 errors, one of them listed gives 3, and
        // both listed gives no removal, no error and a good status.
        int failures;
        // Empty also stands for "no scene": the checks on the closing stages below are switched by
        // it.
        Names post;  // postprocess waits ({}: no postprocess)
    } cases[] = {
        {"hybrid raw with mfnr, uhdr, filter", {{HR, MF, RE, CF, FI}, kMaster, 4, 0, true}, "Master ultra hdr pipeline", 28, 0, 0,
         {E, "filterUninit", "maskrefine", "jpegrSrcCodec"}},
        {"hybrid raw single channel, panorama", {{HR, RE, CF}, kPanorama, 4, 0}, "single channel hdr pipeline", 23, 0, 0,
         {E, "cfrUninit", "maskrefine"}},
        {"hybrid raw, filter without uhdr", {{HR, RE, CF, FI}, kMaster, 4}, "single channel hdr pipeline", 24, 0, 0,
         {E, "filter", "maskrefine"}},
        {"mfnr uhdr, filter", {{MF, RE, CF, FI}, kMaster, 4, 0, true}, "Master MFNR ultra hdr scene", 16, 0, 0,
         {E, "filterUninit", "jpegrSrcCodec"}},
        {"mfnr single channel, filter", {{MF, RE, CF, FI}, kPanorama, 4}, "Master MFNR single channel hdr scene", 12, 0, 0,
         {E, "filter"}},
        {"single uhdr", {{RE, CF}, kMaster, 1, 1, true}, "ultra hdr single frame scene", 10, 0, 0, {E, "cfrUninit"}},
        {"single", {{RE, CF}}, nullptr, 10, 0, 0, {E, "cfrUninit"}},
        {"single, rectify and cfr off", {{}}, nullptr, 4, 0, 0, {E, "basictoneProc"}},
        {"single in panorama: no scene", {{}, kPanorama}, nullptr, 0, -1, 6, {}},
        {"two frames: no scene", {{RE}, kMaster, 2}, nullptr, 0, -1, 3, {}},
        {"feature 0: no scene, both on", {{RE, CF}, kMaster, 1, 0}, nullptr, 0, 0, 0, {}},
        {"no scene, only rectify off", {{CF}, kMaster, 1, 2}, nullptr, 0, -1, 3, {}},
    };
    for (const Case& k : cases) {
        auto r = run(k.c);
        EXPECT_EQ(r->count, k.count) << k.label;
        EXPECT_TRUE(r->logged("RearMaster feature type:" + std::to_string(k.c.feature) + ", framenum: " + std::to_string(k.c.frames)))
            << k.label;
        // All five lines are tested in every case, so the other scenes' lines must be absent too.
        // The nullptr test has to come first, because a std::string must not be compared with a
        // null pointer.
        for (const char* line : {"Master ultra hdr pipeline", "single channel hdr pipeline", "Master MFNR ultra hdr scene",
                                 "Master MFNR single channel hdr scene", "ultra hdr single frame scene"})
            EXPECT_EQ(r->logged(line), k.line != nullptr && std::string(line) == k.line) << k.label << ": " << line;
        // This line goes with HR in the request, with or without Ultra HDR, and comes in addition
        // to the scene's own line.
        const bool hybridRaw = std::find(k.c.algos.begin(), k.c.algos.end(), HR) != k.c.algos.end();
        EXPECT_EQ(linesAt(r->lines, "INFO", "hybrid raw pipeline"), hybridRaw ? 1u : 0u) << k.label;
        EXPECT_EQ(r->errors(), k.failures) << k.label;
        EXPECT_EQ(r->logged("update pipeline error !"), k.status != 0) << k.label;
        // The total is logged when a scene was found; an empty list never gets that far.
        EXPECT_EQ(r->logged("total pipelineNum: "), !k.post.empty()) << k.label;
        // The closing stages' own line, once, under the capture decision's tag.
        const std::string commonLine = "()  add master mode common pipelines";
        size_t common = 0;
        // Counts the lines that begin with the tag and end with the text; what stands before the
        // parentheses is left open. The size test must precede the subtraction, which would wrap
        // around for a shorter line.
        for (const LogLine& l : r->lines)
            common += l.text.rfind("[INFO][ ALGO_CAPTUREDECISION ]", 0) == 0 && l.text.size() >= commonLine.size() &&
                      l.text.compare(l.text.size() - commonLine.size(), commonLine.size(), commonLine) == 0;
        EXPECT_EQ(common, k.post.empty() ? 0u : 1u) << k.label;
        // Without a scene the list is empty, and the checks below take its last name.
        if (k.post.empty()) continue;
        // The count after the closing stages, before the rectify and cfr removals, under its own tag.
        const auto has = [&](AlgoType a) { return std::find(k.c.algos.begin(), k.c.algos.end(), a) != k.c.algos.end(); };
        // k.count is the final number, so the three stages of each removed group are added back.
        // The Single scene without RE and CF ends at 4, and the line must say 10.
        const std::string after =
            "after add common algos pipeline number " + std::to_string(k.count + (has(RE) ? 0 : 3) + (has(CF) ? 0 : 3));
        size_t tagged = 0;
        for (const LogLine& l : r->lines)
            tagged += l.text.rfind("[INFO][ ALGO_LAO ] ", 0) == 0 && messageAt(l.text) == after;
        EXPECT_EQ(tagged, 1u) << k.label;
        EXPECT_EQ(r->stages.names().back(), "postprocess") << k.label;
        EXPECT_EQ(r->depsOf("postprocess"), k.post) << k.label;
        EXPECT_EQ(listProblem51327(r->stages), "") << k.label;
    }
}

// The removals re-link what waited for a removed stage; inherited waits go to the end.
TEST_F(Master51327Test, RemovalsRelinkTheStagesAfterThem) {
    const std::string E = "endCaptureParallelProc";
    struct Case {
        const char* label;
        MasterCase c;
        const char* stage;
        // The exact order is tested. In the case without CF, rectifyProc and basictoneLmtProc are
        // inherited from the removed stages and stand behind maskrefine, which postprocess already
        // held.
        Names waits;
    } cases[] = {
        {"rectify off, single channel", {{HR, CF}, kMaster, 4}, "cfrProc", {"CfrInit"}},
        {"rectify off, uhdr", {{HR, CF}, kMaster, 4, 0, true}, "cfrProc", {"CfrInit", "basictoneLmtProc"}},
        {"cfr off, uhdr", {{HR, RE}, kMaster, 4, 0, true}, "postprocess", {E, "maskrefine", "rectifyProc", "basictoneLmtProc"}},
        {"both off, mfnr", {{MF}, kMaster, 4}, "postprocess", {E, "basictoneProc"}},
    };
    for (const Case& k : cases) {
        auto r = run(k.c);
        EXPECT_EQ(r->depsOf(k.stage), k.waits) << k.label;
        for (const char* gone : {"rectifyinit", "rectifyProc", "rectifyUninit", "CfrInit", "cfrProc", "cfrUninit"}) {
            // The three names that contain "ectify" depend on RE, the other three on CF. The
            // comparison below works both ways: a listed group must be complete and an unlisted
            // one must be gone entirely.
            const bool kept = std::count(k.c.algos.begin(), k.c.algos.end(), std::string(gone).find("ectify") != std::string::npos ? RE : CF) > 0;
            EXPECT_EQ(r->stages.find(gone) != nullptr, kept) << k.label << ": " << gone;
        }
        // The scene tables hold all six stages, so every removal finds its stage, unlike the cases
        // above that have no scene.
        EXPECT_EQ(r->errors(), 0) << k.label;
        EXPECT_FALSE(r->logged("update pipeline error !")) << k.label;
    }
}

// The closing stages in order, their own waits, and what the definite stages leave out.
TEST_F(Master51327Test, ClosingStages) {
    const std::string E = "endCaptureParallelProc";
    auto every = run({{HR, RE, CF, FI, RM, UP, BT, HT, WM}, kMaster, 4, 0, true});
    // 22 table stages and the 14 closing ones named below. ASSERT, because the slice starts at
    // index 22 and would be out of range or shifted with another count.
    ASSERT_EQ(every->count, 36);
    const Names all = every->stages.names();
    EXPECT_EQ(Names(all.begin() + 22, all.end()),
              (Names{"copyUhdrP010", "jpegrSrcCodec", "filterInit", "filterProc", "filterUninit", "rotateMirror", "upscale",
                     "basictoneVigProc", "basictoneUninit", "hdrTransformInit", "hdrTransformProc", "hdrTransformUninit",
                     "watermark", "postprocess"}));
    EXPECT_EQ(every->depsOf("copyUhdrP010"), (Names{"cfrUninit"}));
    // basictoneInit is not among the closing stages: it stands in the scene table, and the
    // vignette group finishes and releases what the table began.
    EXPECT_EQ(every->depsOf("basictoneVigProc"), (Names{"basictoneInit", "upscale"}));
    EXPECT_EQ(every->depsOf("hdrTransformProc"), (Names{"hdrTransformInit", "basictoneVigProc"}));
    // The stage just before comes first, then the late waits for the mask and codec stages.
    EXPECT_EQ(every->depsOf("postprocess"), (Names{E, "watermark", "maskrefine", "jpegrSrcCodec"}));
    EXPECT_EQ(every->stages.find("basictoneUninit")->procAlgoList[0].subAlgo, 78);
    // These three wait for the capture's end first. The codec wait is left to postprocess, and of
    // the three the watermark alone also waits for maskrefine.
    for (const char* definite : {"rotateMirror", "upscale", "watermark"}) {
        const Names w = every->depsOf(definite);
        EXPECT_EQ(w.front(), E) << definite;
        EXPECT_EQ(std::count(w.begin(), w.end(), "jpegrSrcCodec"), 0) << definite;
        EXPECT_EQ(std::count(w.begin(), w.end(), "maskrefine"), std::string(definite) == "watermark" ? 1 : 0) << definite;
    }
    EXPECT_EQ(listProblem51327(every->stages), "");

    // Without Ultra HDR: one filter stage, no basic-tone or HDR-transform group.
    auto plain = run({{MF, RE, CF, FI, BT, HT}, kMaster, 4});
    const Names names = plain->stages.names();
    // The table has 10 stages. BT and HT are in the request but add nothing without Ultra HDR.
    EXPECT_EQ(Names(names.begin() + 10, names.end()), (Names{"filter", "postprocess"}));
    const ProcPipelineC* filter = plain->stages.find("filter");
    ASSERT_NE(filter, nullptr);
    // Three steps within one stage, where the Ultra HDR list has three filter stages.
    EXPECT_EQ(dizstage::stepCount(*filter), 3);
    EXPECT_EQ(filter->procAlgoList[1].subAlgo, 1021);
}

// The segmentation pre-processing stage: rear normal in mode 0 and front normal in mode 1, each
// with segmentation (86); every other builder and request gets none.
TEST_F(Master51327Test, PreProcessorRecordOnlyForNormalCapturesWithSegmentation) {
    constexpr AlgoType SEG = DIZ_ALGO_SEGMENT;
    struct Case {
        int mode;
        std::vector<AlgoType> algos;
        bool record;
    } cases[] = {
        {0, {HR, SEG}, true}, {1, {SEG}, true}, {0, {HR}, false}, {1, {}, false}, {28, {SEG}, false},
        {2, {SEG}, false},    {3, {SEG}, false}, {33, {SEG}, false}, {34, {SEG}, false}, {4, {SEG}, false}, {5, {SEG}, false},
    };
    // Indexed by mode. That stays in range because records are expected for modes 0 and 1 alone,
    // and the ASSERT in the loop stops the test before a record for another mode could be stored.
    const ProcPipelineC* seen[2] = {nullptr, nullptr};
    for (const Case& k : cases) {
        auto req = request(k.algos, k.mode);
        // The test keeps the pointer after the request is gone and reads it again below, so the
        // record must outlive the request; the test does not free it.
        const ProcPipelineC* r = decision->preProcessorCaptureDecision(req.get());
        ASSERT_EQ(r != nullptr, k.record) << "mode " << k.mode;
        if (r == nullptr) continue;
        seen[k.mode] = r;
        EXPECT_STREQ(r->pipelineName, "tavroSegmentProcess");
        EXPECT_EQ(deps(*r), (Names{"tavroSegmentRegister", "raw2yuv"}));
        EXPECT_EQ(dizstage::stepCount(*r), 1);
        EXPECT_EQ(r->procAlgoList[0].subAlgo, 1092);
        EXPECT_EQ(r->procAlgoList[0].funcType, ALGO_FUNC_PROCESS);
        EXPECT_EQ(r->procAlgoList[0].processType, 0);
        EXPECT_TRUE(r->procAlgoList[0].flag);
        EXPECT_EQ(r->state, 0);
        EXPECT_FALSE(r->needCopy);
    }
    // Two records of equal content; a second request gets the same one.
    ASSERT_NE(seen[0], nullptr);
    ASSERT_NE(seen[1], nullptr);
    EXPECT_NE(seen[0], seen[1]);
    // Compares every byte, padding and unused entries included, so the two records must agree
    // there as well and not just in the fields checked above.
    EXPECT_EQ(std::memcmp(seen[0], seen[1], sizeof(ProcPipelineC)), 0);
    auto again = request({SEG}, 0);
    EXPECT_EQ(decision->preProcessorCaptureDecision(again.get()), seen[0]);
}

// On the capture road the host's pipeline builder reads the basic-tone uninit step (78) as the
// basic-tone row 1080: a master Ultra HDR capture with basic tone ends its vignette pass.
TEST_F(Master51327Test, BasicToneUninitRunsOnTheCaptureRoad) {
    // Passes both overloads on to the decision object, which it does not own. It is declared
    // before the builder and so destroyed after it, which keeps the hook pointer valid for the
    // builder's whole life.
    struct Forward : DIZPipelineDecisionHook {
        DizCaptureDecision* d;
        explicit Forward(DizCaptureDecision* decision) : d(decision) {}
        int captureDecision(AlgoProcessData* r, ProcPipelineC* records) override { return d->captureDecision(r, records); }
        int captureDecision(AlgoProcessData* r, std::vector<android::pipeline::ProcPipeline>& p) override {
            return d->captureDecision(r, p);
        }
    } forward(decision);
    DIZProcPipeline builder;
    builder.setDecisionHook(&forward);
    auto req = request({RE, CF, BT, UP}, kMaster, 1);
    // Set by hand because request() is given just the algorithms, mode and frame count. Feature
    // type 1 is what lets a single frame find a scene, and the next parameter selects its Ultra
    // HDR table.
    setParam(*req, "capture_feature_type", "1");
    setParam(*req, "ultra_hdr_enable", "1");
    std::vector<android::pipeline::ProcPipeline> out;
    builder.getPipelinesList(req.get(), &out);
    Names names;
    for (const auto& p : out) names.push_back(p.pipelineName);
    // Nine table stages, upscale, the two stages of the vignette group and postprocess. ASSERT,
    // because the uninit stage is then taken by its index, 11.
    ASSERT_EQ(names, (Names{"basictoneInit", "basictoneCSLmtProc", "basictoneLmtProc", "rectifyinit", "rectifyProc",
                            "rectifyUninit", "CfrInit", "cfrProc", "cfrUninit", "upscale", "basictoneVigProc",
                            "basictoneUninit", "postprocess"}));
    const auto& uninit = out[11].procAlgoList;
    ASSERT_FALSE(uninit.empty());
    // The decision's own record holds 78 for this step, as ClosingStages checks; here the builder
    // has turned it into 1080. The function type must still be uninit, so that the step ends basic
    // tone and does not run it again.
    EXPECT_EQ(uninit[0].subAlgo, 1080);
    EXPECT_EQ(uninit[0].funcType, ALGO_FUNC_UNINIT);
}

}  // namespace
