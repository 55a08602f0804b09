// Project 51609's decision: its tables against the fixture, the builders registered, the matrix
// of each builder, and the rear bokeh's flag rules, bokeh-HDR switch-off and black list.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "DizCapDecision51609.h"
#include "DizCapDecisionMode.h"
#include "DizFeatureFactory.h"
#include "DizSceneTables.h"
#include "PipelineConstructor.h"
#include "ProjectRows.h"

using namespace dectest;
using Names = std::vector<std::string>;

namespace {

// Feeds project 51609's builders requests made of enabled algorithms, a capture mode and a frame
// count, then compares the logged scene line, the tables placed and the result with the expected
// ones. tables51609() labels each scene table with a builder prefix and a short name; the matrix
// rows use the same short names and each shape the same prefix, so labels, rows and the fixture
// file have to change together. Some tests call the rear-normal builder directly, others use the
// shared decision object or a mode object from GetFactory, which the test itself deletes.
constexpr AlgoType kBlurless = DIZ_ALGO_BLURLESS, kHdr = DIZ_ALGO_HDR, kLlhdr = DIZ_ALGO_LOWLIGHT_HDR,
                   kRect = DIZ_ALGO_RECTIFY, kNight = DIZ_ALGO_SUPERNIGHT, kPhoto = DIZ_ALGO_SUPERPHOTO,
                   kYuvsr = DIZ_ALGO_YUVSR, kFb = DIZ_ALGO_FACEBEAUTY, kFr = DIZ_ALGO_FACE_RECTIFY, kPf = DIZ_ALGO_PF_V1,
                   kInfo = DIZ_ALGO_FACE_INFO, kCouple = DIZ_ALGO_COUPLE_HDR, kCfr = DIZ_ALGO_CFR, kMerge = DIZ_ALGO_MERGE_HDR,
                   kTe = DIZ_ALGO_TEXT_ENHANCE, kFbr = DIZ_ALGO_FACEBASE_RETOUCH, kMfnr = DIZ_ALGO_MFNR,
                   kRestore = DIZ_ALGO_FACE_RESTORE, kBest = DIZ_ALGO_PIC_BEST, kPortrait = DIZ_ALGO_SINGLE_PORTRAIT,
                   kPortraitNight = DIZ_ALGO_PORTRAIT_SUPERNIGHT, kBokeh = DIZ_ALGO_BOKEH;

// The static pointer is set once before the first test and stays shared, while logsOn is
// constructed and destroyed around each test.
class Project51609Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { decision = projectDecision("51609"); }
    static DizCaptureDecision* decision;
    LogsOn logsOn;
};
DizCaptureDecision* Project51609Test::decision = nullptr;

// The multi-frame default path sets the count to 0: the capture is the common stages alone,
// whatever count was passed in.
TEST_F(Project51609Test, SerialPathStartsFromNothing) {
    DizCapDecisionRearNormal51609 builder;
    // Three frames with no algorithm enabled match none of the scenes, which is what leads to the
    // default serial path.
    auto req = request({}, 0, 3);
    StageArray a;
    // Starting at 2 makes a kept count visible: if the builder added to it, the single common
    // stage would bring it to 3 instead of 1.
    int count = 2;
    EXPECT_EQ(0, builder.updatePipelines(req.get(), a.data(), count));
    // This has to stop the test on failure, because the next line reads the first record.
    ASSERT_EQ(1, count);
    EXPECT_STREQ("postprocess", a.records[0].pipelineName);
}

// A request without a parameter holder still logs the zoom ratio, at its default of 1; with
// blurless enabled the stride flag has nowhere to go and is skipped.
TEST_F(Project51609Test, ZoomRatioWithoutParameterHolder) {
    // The first algorithm of each list selects the scene. The third list adds blurless to super
    // photo, so the stride flag is wanted while there is no holder to write it to.
    const std::vector<AlgoType> lists[] = {{kPhoto}, {kYuvsr}, {kPhoto, kBlurless}};
    for (const std::vector<AlgoType>& algos : lists) {
        const AlgoType algo = algos[0];
        // The request is filled by hand rather than through request(), so that it carries no
        // parameter holder.
        AlgoProcessData req;
        req.enabledAlgoList = algos;
        req.frameNum = 8;
        DizCapDecisionRearNormal51609 builder;
        StageArray a;
        int count = 0;
        LogCapture capture;
        builder.updatePipelines(&req, a.data(), count);
        const std::vector<LogLine> lines = capture.take();
        EXPECT_EQ(linesAt(lines, "INFO", "zoom ratio: 1.000000"), 1u) << algo;
        // The path line is expected although the ratio is 1: super photo or yuvsr being enabled
        // picks this path, not the ratio itself.
        EXPECT_EQ(linesAt(lines, "INFO", "> 1x mode path"), 1u) << algo;
    }
}

// The positions in these two arrays are the branch and part numbers used by part(), by the loops
// in tables51609() and by family() in the rear-normal matrix. Reordering an entry here without
// reordering the table lists there would put a label on the wrong table.
const char* const kBranches[] = {"rectify-CFR", "face rectify", "plain"};
const char* const kParts[] = {"first part", "HDR variant", "blurless variant", "blurless-with-merge-HDR variant", "last part"};

// For example, part(1, 2) gives "HDR family, face rectify branch, blurless variant". The builder
// prefix is left off, so that matrix rows can use the text as it is and tables51609() can put
// "rear normal: " before it.
std::string part(int branch, int p) { return std::string("HDR family, ") + kBranches[branch] + " branch, " + kParts[p]; }

// The list holds 45 tables: 6 rear scenes, 3 branches of 5 parts, 11 front normal, 9 front bokeh
// and 4 rear bokeh. The prefix keeps labels apart where short names repeat, as S20 does in front
// normal and front bokeh.
std::vector<std::pair<std::string, dizstage::TableSpec>> tables51609() {
    std::vector<std::pair<std::string, dizstage::TableSpec>> out;
    const dizscenes::RearNormalTables51609& r = dizscenes::rearNormal51609();
    const std::pair<const char*, dizstage::TableSpec> scenes[] = {
        {"super photo", r.superPhoto}, {"offline MFNR", r.mfnr},        {"yuvsr", r.yuvsr},
        {"super night", r.superNight}, {"single frame, face rectify", r.singleFr}, {"single frame", r.single}};
    for (const auto& [label, t] : scenes) out.emplace_back(std::string("rear normal: ") + label, t);
    const dizscenes::RearNormalTables51609::Branch* branches[] = {&r.rectifyCfr, &r.faceRectify, &r.plain};
    for (int b = 0; b < 3; ++b) {
        // These five must stay in the order of kParts. They are separate tables because a capture
        // of the HDR family is put together from three of them: the first part, one of the
        // variants and the last part.
        const dizstage::TableSpec parts[] = {branches[b]->first, branches[b]->hdr, branches[b]->blurless, branches[b]->blurlessMerge,
                                             branches[b]->last};
        for (int p = 0; p < 5; ++p) out.emplace_back("rear normal: " + part(b, p), parts[p]);
    }
    const dizscenes::FrontNormalTables51609& f = dizscenes::frontNormal51609();
    // The digits in a label are the number of stages in its table, and FrontNormalMatrix reads
    // them back to work out the counts it expects in the log. CFR carries no digits and is counted
    // there as 3.
    const std::pair<const char*, dizstage::TableSpec> fronts[] = {
        {"A14", f.blurlessHdr}, {"A25", f.blurlessHdrFr}, {"M21", f.mfnr},           {"P27", f.pickBest},
        {"H14", f.hdr},         {"H25", f.hdrFr},         {"B13", f.blurless},       {"B24", f.blurlessFr},
        {"N22", f.portraitNight}, {"S20", f.single},      {"CFR", f.cfr}};
    for (const auto& [label, t] : fronts) out.emplace_back(std::string("front normal: ") + label, t);
    const dizscenes::FrontBokehTables51609& k = dizscenes::frontBokeh51609();
    // The digits are stage counts here as well, read by FrontBokehMatrix. A trailing a or b only
    // tells two tables of equal size apart: b is the one with face beauty, a the one without.
    const std::pair<const char*, dizstage::TableSpec> bokehs[] = {
        {"Q26", k.fiveFrames}, {"Q27", k.fiveFramesNoBeauty}, {"F23b", k.fourFrames}, {"F23a", k.fourFramesNoBeauty},
        {"R24", k.hdr},        {"R25", k.hdrNoBeauty},        {"N23b", k.plain},      {"N23a", k.plainNoBeauty},
        {"S20", k.single}};
    for (const auto& [label, t] : bokehs) out.emplace_back(std::string("front bokeh: ") + label, t);
    const dizscenes::RearBokehTables51609& b = dizscenes::rearBokeh51609();
    // These digits are plain positions, not sizes, and RearBokehMatrix takes no count from them.
    const std::pair<const char*, dizstage::TableSpec> rears[] = {{"S1", b.fiveFrames}, {"S2", b.fourFrames}, {"S3", b.hdr}, {"S4", b.plain}};
    for (const auto& [label, t] : rears) out.emplace_back(std::string("rear bokeh: ") + label, t);
    return out;
}

TEST_F(Project51609Test, TablesEqualTheFixture) { EXPECT_EQ(tablesDiff(readTableFixture("tables_51609.txt"), tables51609()), ""); }

TEST_F(Project51609Test, BuildersByCaptureMode) {
    ASSERT_NE(decision, nullptr);
    expectRegistry({{0, "DizCapDecisionRearNormal51609"},
                    {1, "DizCapDecisionFrontNormal51609"},
                    {2, "DizCapDecisionRearBokeh51609"},
                    {3, "DizCapDecisionFrontBokeh51609"},
                    {28, "DizCapDecisionRearNormal"},
                    {35, "DizCapDecisionRearNormal"},
                    {33, "DizCapDecisionRearMaster"},
                    {34, "DizCapDecisionRearMaster"},
                    {13, ""}});
    expectGenericBases();
}

TEST_F(Project51609Test, RearNormalMatrix) {
    BuilderShape shape;
    shape.prefix = "rear normal: ";
    // The first two blocks hang on the same algorithm, so a request without face beauty is to lose
    // six stages. Spelling matters down to the case: a table that holds rectifyinit does not
    // satisfy a removal of rectifyInit, and the results test below counts such misses.
    shape.blocks = {{{kFb}, {"faceBeautyInit", "faceBeauty", "faceBeautyUninit"}, false, "", "remove facebeauty"},
                    {{kFb}, {"faceinfoinit", "faceInfoModule", "faceInfoUninit"}, false, "", "remove faceinfo"},
                    {{kFbr}, {"faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"}, false, "",
                     "remove facebaseretouch"},
                    {{kRect}, {"rectifyInit", "rectifyModule", "rectifyUninit"}, false, "rectify", "remove rectify"}};
    shape.addsDefinite = true;
    // Each pair is a log text and whether this row expects it, so the texts of the branches not
    // taken are listed too, with false.
    shape.lines = [](const MatrixRow& row) {
        const RearCase& c = row.c;
        auto on = [&](AlgoType t) { return std::find(c.algos.begin(), c.algos.end(), t) != c.algos.end(); };
        // Bursts and rows with only the common stages skip the adding of pf_v1 and text enhance.
        // The two-frame serial row enables both algorithms and still expects neither "add" line.
        const bool blocks = !c.burst && row.tail == Tail::kFull;
        // Only the first parameter is looked at, so a row that sets other parameters as well has
        // to put zoom_ratio first.
        const bool zoomed = !c.params.empty() && c.params[0].first == "zoom_ratio";
        // The text is fixed to the one ratio used in the rows, 2.25 printed with six decimals. A
        // row with another ratio needs this line changed too.
        const std::string zoom = zoomed ? "zoom ratio: 2.250000" : "zoom ratio: 1.000000";
        // The HDR family logs the count after its first part: 2 stages for rectify-CFR, else 3.
        const bool family = row.line.rfind("hdr/llhdr/chdr/blurless", 0) == 0;
        // The three branch lines share the prefix tested above, so the whole text is compared to
        // pick out rectify-CFR. In a family row exactly one of the counts 2 and 3 is then
        // expected, and in the other rows neither.
        const bool rectifyCfr = row.line == "hdr/llhdr/chdr/blurless-rectify-cfr";
        return std::vector<std::pair<std::string, bool>>{{"DizCapDecisionRearNormal 51609", true},
                                                         {zoom, row.line == "> 1x mode path"},
                                                         {"add pfv1", blocks && on(kPf)},
                                                         {"add textenhance", blocks && on(kTe)},
                                                         {"algo pipelineNum: 2", family && rectifyCfr},
                                                         {"algo pipelineNum: 3", family && !rectifyCfr}};
    };
    // family(1, 2) names the first part, the blurless variant and the last part of the
    // face-rectify branch, in the order they are placed. The variant runs from 1 to 3, since 0 and
    // 4 are the fixed outer parts.
    auto family = [](int branch, int variant) { return std::vector<std::string>{part(branch, 0), part(branch, variant), part(branch, 4)}; };
    // The first rows enable several scenes at once to pin which one wins: burst, then super photo,
    // offline MFNR, yuvsr, super night and last the HDR family. Face rectify needs both its
    // algorithm and a detected face, so kFr without faces() lands on the plain tables. The last
    // three rows add face beauty, face info or face rectify to HDR, rectify and CFR, and expect
    // the plain branch instead of rectify-CFR.
    const std::vector<MatrixRow> rows = {
        {Case(withAll({kPhoto, kBlurless}), 0).bursts(), "burst capture", {}},
        {Case({kPhoto, kMfnr, kYuvsr, kNight, kHdr}, 0, 8).param("zoom_ratio", "2.25"), "> 1x mode path", {"super photo"}},
        {Case({kMfnr, kYuvsr, kNight, kBlurless}, 0), "offline mfnr scene", {"offline MFNR"}},
        {Case({kYuvsr, kNight, kPf, kTe}, 0, 8), "> 1x mode path", {"yuvsr"}},
        {Case({kNight, kHdr, kFbr}, 0, 3), "supernight process, pProcData->frameNum 3", {"super night"}},
        {Case({}, 0, 3), "default serial path", {}, false, Tail::kCommonOnly},
        {Case({kPf, kTe, kFr}, 0, 2).faces(), "default serial path", {}, false, Tail::kCommonOnly},
        {Case(withAll({kFr, kRect}), 0).faces(), "normal and faceRectify path", {"single frame, face rectify"}},
        {Case({kFr}, 0), "normal and no faceRectify", {"single frame"}},
        {Case({kPf, kTe}, 0), "normal and no faceRectify", {"single frame"}},
        {Case({kHdr, kRect, kCfr}, 0, 5), "hdr/llhdr/chdr/blurless-rectify-cfr", family(0, 1)},
        {Case({kBlurless, kRect, kCfr, kPf}, 0, 4), "hdr/llhdr/chdr/blurless-rectify-cfr", family(0, 2)},
        {Case({kBlurless, kMerge, kRect, kCfr, kFbr}, 0, 5), "hdr/llhdr/chdr/blurless-rectify-cfr", family(0, 3)},
        {Case({kLlhdr, kFr}, 0, 4).faces(), "hdr/llhdr/chdr/blurless and faceRectify path", family(1, 1)},
        {Case(withAll({kBlurless, kFr, kRect}), 0, 3).faces(), "hdr/llhdr/chdr/blurless and faceRectify path", family(1, 2)},
        {Case({kBlurless, kMerge, kFr, kFb}, 0, 5).faces(), "hdr/llhdr/chdr/blurless and faceRectify path", family(1, 3)},
        {Case({kCouple}, 0, 3), "hdr/llhdr/chdr/blurless and no faceRectify", family(2, 1)},
        // Merge HDR takes the blurless-with-merge variant only together with blurless.
        {Case({kMerge}, 0, 3), "hdr/llhdr/chdr/blurless and no faceRectify", family(2, 1)},
        {Case({kBlurless, kPf, kTe, kFb}, 0), "hdr/llhdr/chdr/blurless and no faceRectify", family(2, 2)},
        {Case({kBlurless, kMerge}, 0, 5), "hdr/llhdr/chdr/blurless and no faceRectify", family(2, 3)},
        {Case({kBlurless, kMerge, kRect}, 0, 2), "hdr/llhdr/chdr/blurless and no faceRectify", family(2, 3)},
        {Case({kHdr, kRect, kCfr, kFb}, 0), "hdr/llhdr/chdr/blurless and no faceRectify", family(2, 1)},
        {Case({kHdr, kRect, kCfr, kInfo}, 0), "hdr/llhdr/chdr/blurless and no faceRectify", family(2, 1)},
        {Case({kHdr, kRect, kCfr, kFr}, 0), "hdr/llhdr/chdr/blurless and no faceRectify", family(2, 1)},
    };
    expectMatrix(*decision, readTableFixture("tables_51609.txt"), shape, rows);
}

TEST_F(Project51609Test, FrontNormalMatrix) {
    BuilderShape shape;
    shape.prefix = "front normal: ";
    shape.logsTotal = true;
    // Unlike the rear-normal blocks, face info is tied here to three algorithms, so a request with
    // base retouch or face restore but no face beauty is covered by the second block and not by
    // the first.
    shape.blocks = {{{kFb}, {"facebeautyInit", "facebeautyProcess", "facebeautyUninit"}, false, "", "remove facebeautyProcess"},
                    {{kFb, kFbr, kRestore}, {"faceinfoInit", "faceinfoProcess", "faceinfoUninit"}}};
    shape.passedOn = {"faceInfoModule", "facebeautyProcess"};
    // The count after each table placed; a table's label carries its size, CFR has three stages.
    shape.lines = [](const MatrixRow& row) {
        // The expected counts add up table by table. The row with A14 and CFR expects 14 and then
        // 17, and the serial row with CFR expects 0 and then 3.
        std::vector<std::pair<std::string, bool>> out{{"DizCapDecisionFrontNormal 51609", true}};
        int count = 0;
        if (row.line == "default serial path") out.emplace_back("algo pipelineNum: 0", true);
        for (const std::string& s : row.sections) {
            // CFR has to be tested first, because std::stoi throws on "FR", which holds no number.
            count += s == "CFR" ? 3 : std::stoi(s.substr(1));
            out.emplace_back("algo pipelineNum: " + std::to_string(count), true);
        }
        return out;
    };
    constexpr int kFront = 1;
    // Blurless joined by kHdr wins even over MFNR, while merge or couple HDR beside blurless
    // leaves the scene at "only blurless"; without blurless those two count as HDR. The tables for
    // face rectify differ in what they ask for: H25 is expected with kFr and a detected face, and
    // kFr without one gives H14, but A25 and B24 are expected with no face at all. A burst takes
    // no path of its own here, so the last row still gets H14.
    const std::vector<MatrixRow> rows = {
        {Case({kBlurless, kHdr, kFr, kMfnr}, kFront, 5), "blurless and hdr", {"A25"}},
        {Case({kBlurless, kHdr, kCfr}, kFront, 5), "blurless and hdr", {"A14", "CFR"}},
        {Case({kMfnr, kBlurless, kBest}, kFront), "offline mfnr scene", {"M21"}},
        {Case({kBest, kBlurless, kMerge}, kFront, 6), "pickbest and blurless", {"P27"}},
        {Case({kHdr, kFr}, kFront, 5).faces(), "only hdr", {"H25"}},
        {Case({kMerge, kFr}, kFront, 3), "only hdr", {"H14"}},
        {Case({kCouple, kBest, kFb}, kFront, 4).faces(), "only hdr", {"H14"}},
        {Case({kBlurless, kMerge, kRestore}, kFront, 4), "only blurless", {"B13"}},
        {Case({kBlurless, kCouple, kFr}, kFront, 4), "only blurless", {"B24"}},
        {Case({kPortraitNight, kFbr}, kFront, 8), "turbo raw algo", {"N22"}},
        {Case({}, kFront, 3), "default serial path", {}, false, Tail::kCommonOnly},
        {Case({kCfr, kFb}, kFront, 2), "default serial path", {"CFR"}, false, Tail::kCommonOnly},
        {Case({}, kFront), "1 frame", {"S20"}},
        {Case({kCfr, kRestore}, kFront), "1 frame", {"S20", "CFR"}},
        {Case({kHdr}, kFront, 3).bursts(), "only hdr", {"H14"}},
    };
    expectMatrix(*decision, readTableFixture("tables_51609.txt"), shape, rows);
}

TEST_F(Project51609Test, FrontBokehMatrix) {
    BuilderShape shape;
    shape.prefix = "front bokeh: ";
    // All three blocks depend on face beauty alone. The stages that copy the base frame go with
    // it, so a capture without beauty is to lose ten stages in total, where the table has them.
    shape.blocks = {{{kFb}, {"facebeautyinit", "facebeautyproc", "makeup", "facebeautyuninit"}, false, "", "remove facebeauty"},
                    {{kFb}, {"faceinfoinit", "faceinfoproc", "faceinfouninit"}, false, "", "remove faceinfo"},
                    {{kFb}, {"getBaseFrame", "copyFrame", "releaseCopyFrame"}, false, "", "remove copy baseframe"}};
    shape.removalsAfterCommon = true;
    shape.firstStepOnly = true;
    shape.logsTotal = true;
    // The table's size after its scene line: "pipelineNum" for the single frame, "algo pipelineNum" otherwise.
    shape.lines = [](const MatrixRow& row) {
        // std::stoi stops at the first character that is not a digit, so "F23b" gives 23. Using
        // at(0) makes a row without a table throw instead of reading past the end.
        const std::string placed = std::to_string(std::stoi(row.sections.at(0).substr(1)));
        const bool single = row.line == "single frame";
        return std::vector<std::pair<std::string, bool>>{
            {"DizCapDecisionFrontBokeh 51609", true},
            {"front bokeh frame num: " + std::to_string(row.c.frameNum) + ", faceDetected: " + (row.c.face ? "1" : "0"), true},
            {"pipelineNum: " + placed, single},
            {"algo pipelineNum: " + placed, !single}};
    };
    constexpr int kFrontBokeh = 3;
    // Without the portrait algorithm the single-frame table is taken, whatever the frames and
    // feature type. With it, five frames give the Q tables for feature 2 as well as 26, and four
    // frames the F tables even with no feature set. At other counts the feature type decides: 26
    // gives R, 2 gives N, and 24 or 30 the single frame. Only kFb picks the table with beauty;
    // base retouch and face restore leave the choice at Q27.
    const std::vector<MatrixRow> rows = {
        {Case({kPortrait, kFb}, kFrontBokeh, 5).feature(2), "hdr scene ", {"Q26"}},
        {Case({kPortrait, kRestore, kFbr}, kFrontBokeh, 5).feature(26), "hdr scene ", {"Q27"}},
        {Case({kPortrait, kFb}, kFrontBokeh, 4).feature(26).faces(), "none hdr scene ", {"F23b"}},
        {Case({kPortrait}, kFrontBokeh, 4), "none hdr scene ", {"F23a"}},
        {Case({kPortrait, kFb}, kFrontBokeh, 3).feature(26), "hdr scene ", {"R24"}},
        {Case({kPortrait}, kFrontBokeh).feature(26), "hdr scene ", {"R25"}},
        {Case({kPortrait}, kFrontBokeh, 6).feature(26), "hdr scene ", {"R25"}},  // four or five frames exactly
        {Case({kPortrait, kFb}, kFrontBokeh).feature(2), "none hdr scene ", {"N23b"}},
        {Case({kPortrait}, kFrontBokeh, 2).feature(2), "none hdr scene ", {"N23a"}},
        {Case({kPortrait}, kFrontBokeh, 3).feature(24), "single frame", {"S20"}},
        {Case({kPortrait, kFb}, kFrontBokeh).feature(30), "single frame", {"S20"}},
        {Case({kFb}, kFrontBokeh, 5).feature(26), "single frame", {"S20"}},
    };
    expectMatrix(*decision, readTableFixture("tables_51609.txt"), shape, rows);
}

TEST_F(Project51609Test, RearBokehMatrix) {
    BuilderShape shape;
    shape.prefix = "rear bokeh: ";
    shape.blocks = {{{kFb}, {"faceinfoinit", "faceinfoproc"}}, {{kFb}, {"facebeautyInit", "facebeauty", "facebeautyunit"}}};
    shape.removalsAfterCommon = true;
    // The row is ignored because the builder's own name line is expected whatever the scene.
    shape.lines = [](const MatrixRow&) { return std::vector<std::pair<std::string, bool>>{{"DizCapDecisionRearBokeh 51609", true}}; };
    constexpr int kRearBokeh = 2;
    // Five frames take S1 with or without a feature type, while three or six frames need feature
    // 26 to reach S3. Without kBokeh even five frames with feature 26 fall to S4, and turbo HDR,
    // mask refine or MFNR beside it do not move a capture away from S4.
    const std::vector<MatrixRow> rows = {
        {Case({kBokeh}, kRearBokeh, 5), "blurless and hdr, frameNum : 5", {"S1"}},
        {Case({kBokeh, kFb}, kRearBokeh, 5).feature(26), "blurless and hdr, frameNum : 5", {"S1"}},
        {Case({kBokeh, kFbr, kRestore}, kRearBokeh, 4).feature(26), "blurless frameNum : 4", {"S2"}},
        {Case({kBokeh}, kRearBokeh, 3).feature(26), "mfnr+hdr, frameNum : 3", {"S3"}},
        {Case({kBokeh}, kRearBokeh, 6).feature(26), "mfnr+hdr, frameNum : 6", {"S3"}},  // five frames exactly
        {Case({kBokeh, kFb}, kRearBokeh).feature(2), "defalut bokeh path ,frameNum: 1", {"S4"}},
        {Case({}, kRearBokeh, 5).feature(26), "defalut bokeh path ,frameNum: 5", {"S4"}},
        {Case({kBokeh, DIZ_ALGO_TURBO_HDR, DIZ_ALGO_MASK_REFINE, kMfnr}, kRearBokeh, 2), "defalut bokeh path ,frameNum: 2", {"S4"}},
    };
    expectMatrix(*decision, readTableFixture("tables_51609.txt"), shape, rows);
}

// The result of each rear-normal path, with the error lines of its failed removals.
TEST_F(Project51609Test, ResultsOfTheRearNormalPaths) {
    // The space at the end belongs to the expected log text and must stay.
    const std::string rectify = "remove rectify pipeline failed !!!, ret: -1 ";
    const Names face = {"faceBeautyInit", "faceBeauty", "faceBeautyUninit", "faceinfoinit", "faceInfoModule", "faceInfoUninit"};
    // The repeated entries are counted: three equal rectify lines mean three removals that failed.
    // The number of failures does not settle the result, as super night logs one and gives 0,
    // while the single frame logs two and gives -1. A burst runs no removal, so its list is empty
    // although face beauty is off.
    expectPathResults(*decision, {
        // The rectify-CFR branch never holds the face stages.
        {Case({kHdr, kRect, kCfr, kFbr}, 0, 5), -1, face},
        {Case({kHdr, kRect, kCfr}, 0, 5), -1, [&] {
             // The copy leaves the shared list of six at its length and grows to nine, since base
             // retouch is off in this row and its three stages are missing from the branch as
             // well.
             Names n = face;
             for (const char* s : {"faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"}) n.push_back(s);
             return n;
         }()},
        // The single frame has rectifyinit, not rectifyInit, and no rectifyUninit.
        {Case({kFb, kFbr}, 0), -1, {rectify, rectify}},
        {Case({kNight, kFb, kFbr}, 0), 0, {rectify}},
        {Case({kFb, kFbr, kRect}, 0), 0, {}},
        {Case({kMfnr}, 0), -1, {rectify, rectify, rectify}},
        {Case({kPhoto, kFb, kFbr}, 0, 8), -1, {rectify, rectify, rectify}},
        {Case({}, 0, 4), 0, {}},
        {Case({kHdr, kRect, kFbr}, 0).bursts(), 0, {}},
    });
}

TEST_F(Project51609Test, StrideAlignmentParameter) {
    // This local type hides the Case helper used in the other tests, so the request below is
    // filled field by field through RearCase. Blurless, HDR and face rectify each bring the flag,
    // for HDR even in a burst; merge HDR with MFNR does not.
    struct Case {
        std::vector<AlgoType> algos;
        bool burst;
        bool set;
    } cases[] = {{{kBlurless}, false, true}, {{kHdr}, true, true}, {{kFr}, false, true}, {{kMerge, kMfnr}, false, false}};
    for (const auto& c : cases) {
        RearCase rc;
        rc.algos = c.algos;
        rc.burst = c.burst;
        auto r = runRear(*decision, rc);
        EXPECT_EQ(r->params.find("is_fb_stride_need_aligment=1;") != std::string::npos, c.set) << r->params;
    }
}

// The pf_v1 and text-enhance stages wait for everything before them; later removals rewire them.
TEST_F(Project51609Test, AddedStagesWaitForAllBefore) {
    // Face beauty, base retouch and rectify are left off on purpose, so that their removals run
    // after pf_v1 has been added and have its wait list to rewire.
    auto r = runRear(*decision, Case({kBlurless, kMerge, kPf, kTe}, 0, 5));
    const ProcPipelineC* pf = r->stages.find("pf_v1");
    const ProcPipelineC* te = r->stages.find("textEnhance");
    ASSERT_NE(pf, nullptr);
    ASSERT_NE(te, nullptr);
    const Names pfDeps = deps(*pf);
    EXPECT_EQ(pfDeps.front(), "endCaptureParallelProc");
    // CFR is not enabled in this request, so cfrModule comes from the tables of the scene and not
    // from an algorithm of its own.
    EXPECT_NE(std::find(pfDeps.begin(), pfDeps.end(), "cfrModule"), pfDeps.end());
    EXPECT_EQ(std::find(pfDeps.begin(), pfDeps.end(), "faceBeauty"), pfDeps.end());  // removed, rewired to its own
    EXPECT_NE(std::find(pfDeps.begin(), pfDeps.end(), "rectifyMFModule"), pfDeps.end());
    const Names teDeps = deps(*te);
    // Text enhance is added after pf_v1, so pf_v1 is one of the stages it has to wait for.
    EXPECT_NE(std::find(teDeps.begin(), teDeps.end(), "pf_v1"), teDeps.end());
    // The plain merge variant's HDR union counts the frames less three, signed.
    for (int frames : {5, 2}) {
        auto m = runRear(*decision, Case({kBlurless, kMerge}, 0, frames));
        // Five frames give 2 and two frames give -1. The second case is there to show that the
        // count goes below zero and does not wrap or stop at 0.
        EXPECT_EQ(m->stages.find("hdrUnionProc")->dataDependency.data[0].count, frames - 3);
    }
}

TEST_F(Project51609Test, YuvsrFlagIsFollowedByTheIpe) {
    DizCapDecisionMode* mode = GetFactory<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, 0);
    ASSERT_NE(mode, nullptr);
    auto req = request({}, 0);
    struct Case {
        const char* flag;
        Names after;
    } cases[] = {{"diz_subalgo_yuvsr", {"diz_subalgo_yuvsr", "diz_subalgo_ipe"}},
                 {"diz_subalgo_yuvsr2", {"diz_subalgo_yuvsr2"}},
                 {"diz_subalgo_hdr", {"diz_subalgo_hdr"}}};
    for (const auto& c : cases) {
        // The flag is already in the list when the call is made, so the comparison shows what the
        // call appends after it. Only the exact name diz_subalgo_yuvsr brings the IPE:
        // diz_subalgo_yuvsr2 begins the same way and gets nothing.
        Names list = {c.flag};
        mode->convertAlgoFlagToSubAlgoFlagExt(c.flag, list, req.get());
        EXPECT_EQ(list, c.after) << c.flag;
    }
    // The checks in the loop are EXPECT, which do not leave the test, so this line is reached even
    // when one of them fails.
    delete mode;
}

TEST_F(Project51609Test, BokehFlagRules) { expectBokehFlagRules(true); }

// The bokeh-HDR units are switched off, and the process units strictly between pre-bokeh and
// bokeh, but the first after pre-bokeh, are black-listed on the host's ruler.
TEST_F(Project51609Test, BokehHdrOffAndBlackList) {
    DizCapDecisionMode* mode = GetFactory<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, 2);
    ASSERT_NE(mode, nullptr);
    auto full = [](Names names) {
        for (std::string& n : names) n = "diz_subalgo_" + n;
        return names;
    };
    // In the first case bokehhdr directly follows prebokeh and is passed over, so both portrait
    // repair and face beauty are listed. The second case drops bokehhdr, which makes portrait
    // repair the first and leaves only face beauty. With no bokeh flag after prebokeh there is no
    // closing end, and nothing is listed.
    struct Case {
        Names flags;
        std::set<std::string> blackList;
    } cases[] = {
        {{"face_info", "prebokeh", "bokehhdr", "portraitrepair", "face_beauty_withoutmorph", "bokeh", "face_beauty_morph"},
         {"portraitRepairProcessParallel", "doFBWithoutMorphProcess"}},
        {{"face_info", "prebokeh", "portraitrepair", "face_beauty_withoutmorph", "bokeh", "face_beauty_morph"},
         {"doFBWithoutMorphProcess"}},
        {{"prebokeh", "bokehhdr", "bokeh"}, {}},
        // Bokeh right after pre-bokeh, or before it: nothing between them.
        {{"bokehhdr", "prebokeh", "bokeh", "portraitrepair"}, {}},
        {{"bokeh", "portraitrepair", "face_beauty_withoutmorph", "prebokeh", "bokehhdr"}, {}},
        {{"prebokeh", "bokehhdr", "portraitrepair"}, {}},
    };
    auto req = request({}, 2);
    // The ruler is reached through a static getter and outlives a single test, so entries left
    // from earlier work are taken out before the first comparison.
    android::pipeline::PipelineRuler::getRuler()->takeBlackList();
    for (const Case& c : cases) {
        // The names are kept in a variable because they are searched again after the constructor
        // has been given them.
        Names flags = full(c.flags);
        android::pipeline::PipelineConstructor pc(flags, req.get());
        LogCapture capture;
        mode->setRemoveAlgoName(&pc, req.get());
        const std::vector<LogLine> lines = capture.take();
        EXPECT_EQ(android::pipeline::PipelineRuler::getRuler()->takeBlackList(), c.blackList) << c.flags.size();
        for (const std::string& name : c.blackList) EXPECT_EQ(linesAt(lines, "INFO", "set " + name + " into blacklist"), 1u) << name;
        // Counting by the bare "set " catches a unit that was black-listed without being expected,
        // which the checks by name would miss.
        EXPECT_EQ(linesAt(lines, "INFO", "set ", false), c.blackList.size()) << c.flags.size();
        const auto& hdrUnits = pc.getAlgoUnitSpListBySubAlgoName("diz_subalgo_bokehhdr");
        const bool listed = std::find(flags.begin(), flags.end(), "diz_subalgo_bokehhdr") != flags.end();
        // The unit list must be empty exactly when the flag was not given. Without this check the
        // loop below would pass on an empty list and prove nothing.
        EXPECT_EQ(hdrUnits.empty(), !listed) << c.flags.size();
        for (const auto& unit : hdrUnits) EXPECT_EQ(unit->algoName, "diz_subalgo_none") << unit->algoFuncName;
        // Black-listing goes by function name and leaves the unit itself alone: portrait repair
        // keeps its algoName even in the first case, unlike the bokeh-HDR units, which are
        // renamed.
        for (const auto& unit : pc.getAlgoUnitSpListBySubAlgoName("diz_subalgo_portraitrepair"))
            EXPECT_EQ(unit->algoName, "diz_algo_portraitrepair");
    }
    delete mode;
}

// The automatic road of a bokeh HDR capture: no bokeh-HDR unit and no black-listed unit is built.
TEST_F(Project51609Test, AutomaticRoadLeavesTheUnitsOut) {
    auto req = request({kBokeh, kFb, DIZ_ALGO_PORTRAITREPAIR, kInfo}, 2);
    setParam(*req, "capture_feature_type", "26");
    std::vector<android::pipeline::ProcPipeline> pipelines;
    // An empty result would satisfy every check for an absent stage below, so the test stops here
    // unless some stages were built.
    ASSERT_GT(decision->captureDecision(req.get(), pipelines), 0);
    std::set<std::string> names;
    for (const auto& p : pipelines) names.insert(p.pipelineName);
    for (const char* gone : {"dvAridoHdrProcess", "dvAridoHdrInit", "doFBWithoutMorphProcess"}) EXPECT_EQ(names.count(gone), 0u) << gone;
    EXPECT_EQ(names.count("portraitRepairProcessParallel"), 0u);
    // This stage must still be there, which shows that the bokeh part was built and that only the
    // chosen units were left out.
    EXPECT_EQ(names.count("dvAridoDoeffect"), 1u);
}

}  // namespace
