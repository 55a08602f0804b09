// Project 51327's decision: its registrations and the rear-normal builder's scenes, group photos,
// closing stages, removals and closing waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DizCapDecisionMode.h"
#include "DizFeatureFactory.h"
#include "ProjectRows.h"
#include "RearNormalCases.h"
#include "dizandroid/PropertyTable.h"

using namespace dectest;

namespace {

// Store key that decides whether a group request gets its group stages. With 1.5 the rear hybrid
// raw scene starts with copyGroupFrame and has 52 stages; with 1.49 or no value the same request
// falls back to the plain 50-stage scene.
constexpr const char* kGroupVersion = "com.tavro.diz.group.photo.version";

// The decision and the generic registration are made once and shared by the suite, while the group
// version is written before a test and removed after it. A test that changes other store values,
// properties or parser switches has to put them back itself, because the fixture restores only
// that one key.
class Project51327Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A generic decision made first registers the generic builders; the project's replace them.
        delete new DizCaptureDecision();
        // Has to be read between the two decisions: earlier there is no generic registration yet,
        // later the project's builder has taken the slot. The registry test compares against this
        // pointer to prove the replacement.
        genericRearBefore = FindRegistration<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, 0);
        decision = projectDecision("51327");
    }
    static DizCaptureDecision* decision;
    static IFeatureRegister<DizCapDecisionMode>* genericRearBefore;
    LogsOn logsOn;
    // Written afresh for each test, so that group requests take the group path unless a row lowers
    // or removes the version.
    void SetUp() override { DIZJsonParser::setJsonFloats(kGroupVersion, {1.5f}); }
    void TearDown() override { DIZJsonParser::removeJsonValue(kGroupVersion); }

    // Reads only the first count records. A refused capture has count -1, so the loop does not run
    // and the result is an empty list; callers check the count before they use front() or back().
    static std::vector<std::string> names(const RearResult& r) {
        std::vector<std::string> out;
        for (int i = 0; i < r.count; ++i) out.emplace_back(r.stages.records[i].pipelineName);
        return out;
    }
    // Gives the position of the first match, or -1 when the list has no such stage. Tests use it
    // both to look up a record and to ask whether a stage is present.
    static int indexOf(const RearResult& r, const std::string& name) {
        const auto n = names(r);
        const auto it = std::find(n.begin(), n.end(), name);
        return it == n.end() ? -1 : static_cast<int>(it - n.begin());
    }
    // An absent stage and a stage without waits both give an empty list. Comparing with a
    // non-empty expectation therefore also proves that the stage is there.
    static std::vector<std::string> depsOf(const RearResult& r, const std::string& name) {
        const int i = indexOf(r, name);
        return i < 0 ? std::vector<std::string>{} : deps(r.stages.records[i]);
    }
    // The list's graph: unique names, no cycle, no wait on a stage the list lacks, apart from the
    // staged tables' jpegrSrcCodec, which waits for hdrTransformInit with or without the HDR
    // transform group.
    static std::string listProblem(const RearResult& r) {
        // Works on a copy because the loop below blanks some waits, and the tests still read the
        // real ones from the result afterwards.
        std::vector<ProcPipelineC> copy(r.stages.records.begin(), r.stages.records.end());
        // A wait is blanked only if it names one of these four stages and that stage is not in the
        // list. A wait on maskrefine in a scene that has maskrefine stays, so it still counts when
        // cycles are looked for, and a wait on some other absent stage is still reported.
        for (int i = 0; i < r.count; ++i) {
            // Closing waits on stages the scene lacks: the capture pipeline counts them as met.
            for (auto& d : copy[i].dependency)
                for (const char* absent : {"hdrTransformInit", "maskrefine", "maskAfterBokeh", "jpegrSrcCodec"})
                    if (std::strcmp(d, absent) == 0 && indexOf(r, absent) < 0) d[0] = '\0';
        }
        return stageListProblem(copy.data(), r.count);
    }
    // The parameters are one text of key=value; pairs. The closing semicolon is part of the
    // search, so a value such as 10 would not pass for 1.
    static bool fdcFusion(const RearResult& r) { return r.params.find("fb_fdc_fusion_process=1;") != std::string::npos; }
    // The builder's error lines (not the decision's line on its status).
    static int errors(const RearResult& r) {
        // The conditional applies to the whole && expression: a line adds one if it has error
        // priority and is not the decision's own status line. That line is left out because the
        // tests check the status separately.
        int n = 0;
        for (const LogLine& l : r.lines)
            n += l.priority == ANDROID_LOG_ERROR && l.text.find("update pipeline error !") == std::string::npos ? 1 : 0;
        return n;
    }
    static std::string fixture(const char* name) { return std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/decision/" + name; }
};
DizCaptureDecision* Project51327Test::decision = nullptr;
IFeatureRegister<DizCapDecisionMode>* Project51327Test::genericRearBefore = nullptr;

TEST_F(Project51327Test, NineModesGetTheProjectBuildersOnce) {
    ASSERT_NE(decision, nullptr);
    ASSERT_NE(genericRearBefore, nullptr);
    // Modes 0 and 28 share one project builder, and so do 33 and 34. Mode 35 must keep the generic
    // rear builder, which shows that the project replaces only its own modes, and the empty name
    // for 13 stands for no registration.
    expectRegistry({{0, "DizCapDecisionRearNormal51327"},
                    {1, "DizCapDecisionFrontNormal51327"},
                    {2, "DizCapDecisionRearBokeh51327"},
                    {3, "DizCapDecisionFrontBokeh51327"},
                    {4, "DizCapDecisionRearNight51327"},
                    {5, "DizCapDecisionFrontNight51327"},
                    {28, "DizCapDecisionRearNormal51327"},
                    {33, "DizCapDecisionRearMaster51327"},
                    {34, "DizCapDecisionRearMaster51327"},
                    {35, "DizCapDecisionRearNormal"},
                    {13, ""}});
    // Taken once the project's decision exists. It must differ from the generic registration saved
    // earlier and must stay the same pointer after a second decision, so a repeated registration
    // would show up as a changed pointer.
    auto* rear = FindRegistration<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, 0);
    EXPECT_NE(rear, genericRearBefore);
    // A second decision of the project changes no registration.
    DizCaptureDecision* second = DizCaptureDecisionFactory::createClient();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FindRegistration<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, 0), rear);
    delete second;
    // Mode 13 has no builder.
    RearCase c;
    // Without a builder the capture still returns: the count is -1 and two error lines appear, one
    // from the lookup and one from the decision that got nothing back.
    c.capMode = 13;
    auto r = runRear(*decision, c);
    EXPECT_EQ(r->count, -1);
    EXPECT_TRUE(r->logged("No feature found for index:13", ANDROID_LOG_ERROR));
    EXPECT_TRUE(r->logged("pDizCapDecisionMode: ", ANDROID_LOG_ERROR));
}

// Each builder of the project first logs its own name with the project code, then takes the
// request's feature type.
TEST_F(Project51327Test, EachBuilderLogsItsName) {
    // The logged names have a space before the project code, unlike the registered names. Modes
    // that share a builder are both listed, since the builder must log the same name for either of
    // them.
    const std::pair<int, const char*> builders[] = {
        {0, "DizCapDecisionRearNormal 51327"},  {28, "DizCapDecisionRearNormal 51327"}, {1, "DizCapDecisionFrontNormal 51327"},
        {2, "DizCapDecisionRearBokeh 51327"},   {3, "DizCapDecisionFrontBokeh 51327"},  {4, "DizCapDecisionRearNight 51327"},
        {5, "DizCapDecisionFrontNight 51327"},  {33, "DizCapDecisionRearMaster 51327"}, {34, "DizCapDecisionRearMaster 51327"}};
    for (const auto& [mode, name] : builders) {
        RearCase c;
        c.capMode = mode;
        c.frameNum = 3;
        c.featureType = 24;
        auto r = runRear(*decision, c);
        EXPECT_EQ(linesAt(r->lines, "INFO", name), 1u) << mode;
        const std::vector<std::string> info = bodiesAt(r->lines, "INFO");
        // Keeps the position of the name line so that the order can be checked. The feature type
        // line must occur once in the whole log and be found when searching from here on; together
        // that proves it comes after the name.
        const auto named = std::find(info.begin(), info.end(), name);
        ASSERT_NE(named, info.end()) << mode;
        EXPECT_EQ(std::count(info.begin(), info.end(), "hdr featureType: 24"), 1) << mode;
        EXPECT_NE(std::find(named, info.end(), "hdr featureType: 24"), info.end()) << mode;
    }
}

// A builder asked without a request or without a stage array fills nothing and returns -1.
TEST_F(Project51327Test, BuildersRefuseAMissingRequestOrArray) { expectBuildersRefuseMissingArguments({0, 1, 2, 3, 4, 5, 33}); }

// Sets the three things that vary most and leaves the other fields at their RearCase defaults. The
// front and rear bokeh tests use it too and then set the capture mode themselves.
RearCase rearCase(std::vector<AlgoType> algos, int frames = 1, bool group = false) {
    RearCase c;
    c.algos = std::move(algos);
    c.frameNum = frames;
    c.group = group;
    return c;
}
// Takes the case by value and returns the edited copy, so a table row can change one more field in
// place. The edit is a plain function pointer, which means the lambdas passed here cannot capture
// anything.
RearCase with(RearCase c, void (*edit)(RearCase&)) {
    edit(c);
    return c;
}

// Scene choice: line, count before the closing stages, status, error lines, parameter written,
// first stage and the list's graph.
TEST_F(Project51327Test, RearNormalScenes) {
    constexpr AlgoType HR = DIZ_ALGO_HYBRIDRAW, TH = DIZ_ALGO_TURBO_HDR, MF = DIZ_ALGO_MFNR, FR = DIZ_ALGO_FACE_RECTIFY,
                       RE = DIZ_ALGO_RECTIFY, ED = DIZ_ALGO_EDOF;
    // Several rows ask for competing algorithms to pin the order of choice: EDOF wins over the
    // rest, then hybrid raw over turbo HDR and MFNR, then turbo HDR over MFNR. Burst comes before
    // them and yields no scene at all.
    struct Case {
        const char* label;
        RearCase c;
        const char* line;
        // A valid group request adds two stages to the hybrid raw and MFNR tables, for example 54
        // to 56 and 31 to 33. The turbo HDR and single-frame group rows do not start with
        // copyGroupFrame.
        int scene;  // count before the closing stages
        // Often smaller than the scene count, because stages that were not asked for are removed
        // before the closing ones are added. Plain hybrid raw goes from 50 to 27; with a group it
        // goes from 52 to 32, so beyond the two added stages three more survive the removal.
        int total;
        // Only zero or non-zero is compared, through the decision's error line. The EDOF, MFNR and
        // single-frame rows expect a failure status although they still produce a usable list.
        int status;
        // Since a stage that is not found costs two lines, an odd number such as the 15 of the
        // turbo HDR group row includes a line of the scene's own.
        int errorLines;  // two per stage not found (removal and lookup), and the scene's own
        bool fusion;
        const char* first;
    } cases[] = {
        {"burst", with(rearCase({HR, ED, TH}), [](RearCase& c) { c.burst = true; }), "burst capture", 0, 1, 0, 0, false,
         "postprocess"},
        {"edof first", rearCase({ED, HR, TH, MF, FR}), "edof pipeline", 3, 4, -1, 54, false, "edofinit"},
        {"hybrid raw fr", rearCase({HR, FR, TH, MF}), "hybrid raw pipeline", 54, 34, 0, 12, true, "hybridrawinit"},
        {"hybrid raw fr group", rearCase({HR, FR}, 1, true), "hybrid raw pipeline", 56, 36, 0, 12, true, "copyGroupFrame"},
        {"hybrid raw fr rectify", rearCase({HR, FR, RE}), "hybridraw scene, fr2", 57, 37, 0, 12, true, "hybridrawinit"},
        {"hybrid raw fr rectify group", rearCase({HR, FR, RE}, 1, true), "hybridraw scene, fr2", 59, 39, 0, 12, true,
         "copyGroupFrame"},
        {"hybrid raw", rearCase({HR, RE}), "no face rectify", 50, 27, 0, 12, false, "hybridrawinit"},
        {"hybrid raw group", rearCase({HR}, 1, true), "no face rectify", 52, 32, 0, 12, false, "copyGroupFrame"},
        {"hybrid raw group 1.49", with(rearCase({HR}, 1, true), [](RearCase& c) { c.groupVersion = 1.49f; }),
         "no face rectify", 50, 27, 0, 12, false, "hybridrawinit"},
        {"hybrid raw group absent", with(rearCase({HR}, 1, true), [](RearCase& c) { c.groupVersion = -1; }),
         "no face rectify", 50, 27, 0, 12, false, "hybridrawinit"},
        {"hybrid raw group support 0", with(rearCase({HR}, 1, true), [](RearCase& c) { c.groupSupport = 0; }),
         "no face rectify", 50, 27, 0, 12, false, "hybridrawinit"},
        {"turbo hdr early fr, 1 in flight", with(rearCase({TH, FR, MF}), [](RearCase& c) { c.inFlight = 1; }),
         "turboHDR scene, fr scene1", 39, 20, 0, 14, false, "turboHDRinit"},
        {"turbo hdr fr, 2 in flight", with(rearCase({TH, FR}), [](RearCase& c) { c.inFlight = 2; }),
         "turboHDR scene, fr2", 38, 19, 0, 14, false, "turboHDRinit"},
        {"turbo hdr fr rectify", rearCase({TH, FR, RE}), "turboHDR scene, fr2", 38, 19, 0, 14, false, "turboHDRinit"},
        {"turbo hdr, group keeps face info", rearCase({TH}, 1, true), "no face rectify", 32, 13, 0, 15, false,
         "turboHDRinit"},
        {"mfnr fr", rearCase({MF, FR}), "offline MFNR scene", 38, 19, -1, 14, true, "MFNRProc"},
        {"mfnr fr group", rearCase({MF, FR}, 4, true), "offline MFNR scene", 40, 21, -1, 14, true, "copyGroupFrame"},
        {"mfnr", rearCase({MF}), "offline MFNR scene", 31, 9, -1, 14, false, "MFNRProc"},
        {"mfnr group", rearCase({MF}, 1, true), "offline MFNR scene", 33, 14, -1, 14, false, "copyGroupFrame"},
        {"single fr", with(rearCase({FR}), [](RearCase& c) { c.face = true; }), "normal and faceRectify path", 38, 14, -1,
         4, true, "rectifyInit"},
        {"single, no face", rearCase({FR}), "normal and no faceRectify", 31, 7, -1, 4, false, "rectifyInit"},
        {"single group", rearCase({}, 1, true), "normal and no faceRectify", 31, 7, -1, 4, false, "rectifyInit"},
    };
    for (const Case& k : cases) {
        // Put back before each row, so that a row starts from 1.5 whatever the previous one left
        // in the store.
        DIZJsonParser::setJsonFloats(kGroupVersion, {1.5f});
        auto r = runRear(*decision, k.c);
        EXPECT_TRUE(r->logged(k.line)) << k.label;
        // Every scene that copies its table logs the count once; burst copies none, EDOF has its own line.
        const bool ownCount = k.scene == 0 || std::string(k.line) == "edof pipeline";
        // Comparing the full list of matching lines checks the value and also that it is logged
        // once. A 54-stage scene must give exactly one line ending in 54, while burst and EDOF
        // must give none of this form.
        EXPECT_EQ(bodiesAt(r->lines, "INFO", "algo pipelineNum: "),
                  ownCount ? std::vector<std::string>{}
                           : std::vector<std::string>{"algo pipelineNum: " + std::to_string(k.scene)})
            << k.label;
        // Both burst and EDOF have ownCount set, so the scene count tells them apart: burst has 0
        // and must not log the EDOF line, EDOF has 3 and must log it once.
        EXPECT_EQ(linesAt(r->lines, "INFO", "algo DIZ_ALGO_EDOF pipelineNum: 3"), ownCount && k.scene != 0 ? 1u : 0u)
            << k.label;
        EXPECT_TRUE(r->logged("before remove and add common pipelineNum: " + std::to_string(k.scene))) << k.label;
        EXPECT_EQ(linesAt(r->lines, "INFO", "add common pipelines"), 1u) << k.label;
        EXPECT_EQ(r->count, k.total) << k.label;
        EXPECT_TRUE(r->logged("total pipelineNum: " + std::to_string(r->count))) << k.label;
        EXPECT_EQ(errors(*r), k.errorLines) << k.label;
        EXPECT_EQ(fdcFusion(*r), k.fusion) << k.label;
        // Stops here on an empty list, because front() and back() below would be undefined on an
        // empty vector.
        ASSERT_GT(r->count, 0) << k.label;
        EXPECT_EQ(names(*r).front(), k.first) << k.label;
        EXPECT_EQ(names(*r).back(), "postprocess") << k.label;
        // Checked on the final list, after removals and closing stages, as both steps change which
        // stages exist and what they wait for.
        EXPECT_EQ(listProblem(*r), "") << k.label;
        // The builder's status: the capture decision logs a non-zero one.
        EXPECT_EQ(r->logged("update pipeline error !"), k.status != 0) << k.label;
    }
    // Serial: the three stages alone, then the total.
    for (int frames : {5, 0}) {
        // Frame counts of 5 and 0 lead to the serial path even though face rectify and rectify are
        // asked for; the algorithms play no part in the result.
        auto s = runRear(*decision, rearCase({FR, RE}, frames));
        ASSERT_EQ(s->count, 3) << frames;
        EXPECT_EQ(linesAt(s->lines, "INFO", "default serial path"), 1u) << frames;
        EXPECT_EQ(linesAt(s->lines, "INFO", "algo pipelineNum: 3"), 1u) << frames;
        EXPECT_EQ(linesAt(s->lines, "INFO", "total pipelineNum: 3"), 1u) << frames;
        // The serial path skips removal as well as closing, which is why the scene count and the
        // total are both 3 and no closing line may appear.
        EXPECT_EQ(linesAt(s->lines, "INFO", "add common pipelines"), 0u) << frames;
        EXPECT_FALSE(s->logged("update pipeline error !")) << frames;
    }
}

TEST_F(Project51327Test, FrontNormalScenes) {
    constexpr int kFront = 1;
    constexpr AlgoType HR = DIZ_ALGO_HYBRIDRAW, TH = DIZ_ALGO_TURBO_HDR, MF = DIZ_ALGO_MFNR;
    // Builds a rear case and moves it to the front mode. The defaults describe a single frame with
    // no group and no burst, so a row names only what differs.
    auto front = [](std::vector<AlgoType> algos, int frames = 1, bool group = false, bool burst = false) {
        RearCase c = rearCase(std::move(algos), frames, group);
        c.capMode = kFront;
        c.burst = burst;
        return c;
    };
    // The order of choice is the reverse of the rear builder's: MFNR wins over turbo HDR, and
    // turbo HDR wins over hybrid raw. Burst does not drop the scene here either; the burst row
    // keeps the 27-stage turbo HDR table.
    struct Case {
        const char* label;
        RearCase c;
        const char* line;
        int scene;
        // A group raises the total by five for MFNR (20 to 25) and hybrid raw (38 to 43): two
        // stages come from the larger table and three are no longer removed. For turbo HDR the
        // table stays at 27, so only those three show, 21 to 24.
        int total;
        int status;
        int errorLines;
        bool fusion;
        const char* first;
    } cases[] = {
        {"mfnr over turbo hdr", front({MF, TH}), "offline mfnr scene", 26, 20, -1, 2, true, "MFNRProc"},
        {"mfnr group", front({MF}, 1, true), "offline mfnr scene", 28, 25, -1, 2, true, "copyGroupFrame"},
        {"turbo hdr over hybrid raw", front({TH, HR}), "turboHDR scene", 27, 21, 0, 2, false, "fR_init"},
        {"turbo hdr group keeps face info", front({TH}, 1, true), "turboHDR scene", 27, 24, 0, 2, false, "fR_init"},
        {"hybrid raw", front({HR}), "hybrid raw pipeline", 45, 38, 0, 0, true, "hybridrawinit"},
        {"hybrid raw group", front({HR}, 1, true), "hybrid raw pipeline", 47, 43, 0, 0, true, "copyGroupFrame"},
        {"single frame", front({}), "1 frame", 20, 15, -1, 4, true, "fR_init"},
        {"single frame with face beauty", front({DIZ_ALGO_FACEBEAUTY}), "1 frame", 20, 21, -1, 2, true, "fR_init"},
        {"burst keeps face beauty and mask", front({TH}, 1, false, true), "turboHDR scene", 27, 25, 0, 0, false, "fR_init"},
    };
    for (const Case& k : cases) {
        auto r = runRear(*decision, k.c);
        EXPECT_TRUE(r->logged(k.line)) << k.label;
        EXPECT_EQ(bodiesAt(r->lines, "INFO", "algo pipelineNum: "),
                  std::vector<std::string>{"algo pipelineNum: " + std::to_string(k.scene)})
            << k.label;
        EXPECT_TRUE(r->logged("before remove and add common pipelineNum: " + std::to_string(k.scene))) << k.label;
        EXPECT_EQ(linesAt(r->lines, "INFO", "add common pipelines"), 1u) << k.label;
        EXPECT_EQ(r->count, k.total) << k.label;
        EXPECT_EQ(linesAt(r->lines, "INFO", "total pipelineNum: " + std::to_string(k.total)), 1u) << k.label;
        EXPECT_EQ(errors(*r), k.errorLines) << k.label;
        EXPECT_EQ(fdcFusion(*r), k.fusion) << k.label;
        EXPECT_EQ(r->logged("update pipeline error !"), k.status != 0) << k.label;
        ASSERT_GT(r->count, 0) << k.label;
        EXPECT_EQ(names(*r).front(), k.first) << k.label;
        EXPECT_EQ(names(*r).back(), "postprocess") << k.label;
        EXPECT_EQ(listProblem(*r), "") << k.label;
    }
    // The single-frame face-beauty process stage goes with its init and uninit.
    for (bool beauty : {false, true}) {
        // The process stage must be in the list exactly when face beauty was asked for, and
        // removing it must not log a failure in the other case.
        auto r = runRear(*decision, front(beauty ? std::vector<AlgoType>{DIZ_ALGO_FACEBEAUTY} : std::vector<AlgoType>{}));
        EXPECT_EQ(indexOf(*r, "faceBeautyProcess") >= 0, beauty);
        EXPECT_FALSE(r->logged("remove faceBeauty pipeline failed")) << beauty;
    }
    // Removed stages hand their waits on: postprocess ends up waiting for what face beauty,
    // face info and the mask stage waited for.
    auto r = runRear(*decision, front({TH}));
    // The comparison is ordered and complete, so a wait that is lost, handed on twice or put in
    // another slot fails the test.
    EXPECT_EQ(depsOf(*r, "postprocess"), (std::vector<std::string>{"endCaptureParallelProc", "faceBeautyPreprocess",
                                                                     "faceBaseRetouchProcess", "fRProcess", "offlineIPEProc"}));
    // Serial: three stages waiting for this request's frames, nothing else.
    for (int frames : {4, 6, 0}) {
        auto s = runRear(*decision, front({}, frames));
        ASSERT_EQ(s->count, 3) << frames;
        EXPECT_TRUE(s->logged("default serial path")) << frames;
        EXPECT_EQ(linesAt(s->lines, "INFO", "algo pipelineNum: 3"), 1u) << frames;
        EXPECT_EQ(linesAt(s->lines, "INFO", "total pipelineNum: 3"), 1u) << frames;
        // The second serial stage must carry the number of frames of this request, 4, 6 or 0, and
        // not a count fixed in the table.
        EXPECT_EQ(s->stages.records[1].dataDependency.data[0].count, frames);
        EXPECT_FALSE(s->logged("update pipeline error !")) << frames;
    }
}

TEST_F(Project51327Test, RearBokehScenes) {
    constexpr int kRearBokeh = 2;
    constexpr AlgoType BO = DIZ_ALGO_BOKEH, TH = DIZ_ALGO_TURBO_HDR, HR = DIZ_ALGO_HYBRIDRAW, MF = DIZ_ALGO_MFNR,
                       FR = DIZ_ALGO_FACE_RECTIFY;
    constexpr const char* kOwnBokeh = "com.tavro.diz.tavro.bokeh.support";
    struct Case {
        const char* label;
        std::vector<AlgoType> algos;
        // Read together with the raw scene. A single value of 1 turns the turbo raw variant on for
        // scenes 0 and 1 but not 2; with [0, 1] scene 3 has it and scene 4 does not; three values
        // turn it off even for scene 0. The variant shows as 27 stages instead of 25.
        std::vector<int32_t> turboSupport;  // empty: none
        int rawScene;
        // The rows also use -2, for properties that are read while this one is unset; the support
        // values then still decide. A value of 0 switches the turbo raw variant off in spite of
        // matching support.
        int property;      // the turbo-bokeh property (-1: properties not read)
        // With 1, bokeh with MFNR takes the staged table of 45 stages; with 0 or no value it takes
        // the basic one of 21.
        int ownBokeh;      // the own-bokeh support value (-1: absent)
        // Type 26 with bokeh selects the 20-stage CHDR scene, unless the main-menu value is 0, in
        // which case the turbo HDR scene is used. Without bokeh in the algorithms the type has no
        // effect and the default path is taken.
        int featureType;
        int mainMenu;
        const char* line;
        int scene;  // stages of the scene table
        // Null means that the first stage is not checked for the row.
        const char* first;
        const char* params;  // parameters written, in key order
    } cases[] = {
        {"turbo raw [1]", {BO, TH}, {1}, 0, -1, -1, 0, -1, "turboHDR scene", 27, "bokehinit", "faceinfo_serial_process=1;"},
        {"turbo raw [1] scene 2", {BO, TH}, {1}, 2, -1, -1, 0, -1, "turboHDR scene", 25, "bokehinit", ""},
        {"turbo raw [0, 1] scene 3", {BO, TH}, {0, 1}, 3, -1, -1, 0, -1, "turboHDR scene", 27, "bokehinit",
         "faceinfo_serial_process=1;"},
        {"turbo raw [0, 1] scene 4", {BO, TH}, {0, 1}, 4, -1, -1, 0, -1, "turboHDR scene", 25, "bokehinit", ""},
        {"turbo raw three values", {BO, TH}, {1, 1, 1}, 0, -1, -1, 0, -1, "turboHDR scene", 25, "bokehinit", ""},
        {"turbo raw property 0", {BO, TH}, {1}, 0, 0, -1, 0, -1, "turboHDR scene", 25, "bokehinit", ""},
        {"turbo raw property unset", {BO, TH}, {1}, 1, -2, -1, 0, -1, "turboHDR scene", 27, "bokehinit",
         "faceinfo_serial_process=1;"},
        {"hybrid raw", {BO, HR, TH}, {}, 0, -1, 1, 0, -1, "HYBRIDDRAW BOKEH scence", 60, nullptr,
         "faceinfo_serial_process=1;"},
        {"hybrid raw fr", {BO, HR, FR}, {}, 0, -1, 1, 0, -1, "HYBRIDDRAW BOKEH scence", 67, nullptr,
         "faceinfo_serial_process=1;fb_fdc_fusion_process=1;"},
        {"chdr", {BO, TH}, {}, 0, -1, -1, 26, -1, "bokeh chdr, frameNum : 1", 20, nullptr, ""},
        {"chdr not from the main menu", {BO, TH}, {}, 0, -1, -1, 26, 0, "turboHDR scene", 25, "bokehinit", ""},
        {"staged mfnr", {BO, MF}, {}, 0, -1, 1, 0, -1, "tavro bokeh MFNR scene", 45, nullptr, ""},
        {"staged mfnr fr", {BO, MF, FR}, {}, 0, -1, 1, 0, -1, "tavro bokeh MFNR scene", 51, nullptr,
         "fb_fdc_fusion_process=1;"},
        {"basic mfnr", {BO, MF}, {1}, 0, -1, -1, 0, -1, "MFNR scene", 21, "bokehinit", ""},
        {"basic mfnr, own bokeh 0", {BO, MF}, {}, 0, -1, 0, 0, -1, "MFNR scene", 21, "bokehinit", ""},
        {"no bokeh: default", {TH, HR, MF}, {1}, 0, -1, 1, 26, -1, "defalut bokeh path ,frameNum: 1", 20, nullptr, ""},
    };
    for (const Case& k : cases) {
        RearCase c = rearCase(k.algos);
        c.capMode = kRearBokeh;
        c.support = k.turboSupport;
        c.rawScene = k.rawScene;
        c.property = k.property;
        c.featureType = k.featureType;
        c.mainMenu = k.mainMenu;
        // Set only for rows that give a value and removed right after the run, so that the next
        // row again starts with the key absent.
        if (k.ownBokeh >= 0) DIZJsonParser::setJsonInts(kOwnBokeh, {k.ownBokeh});
        auto r = runRear(*decision, c);
        DIZJsonParser::removeJsonValue(kOwnBokeh);
        EXPECT_TRUE(r->logged(k.line)) << k.label;
        // The count also separates scenes with similar log lines: the words "MFNR scene" are part
        // of "tavro bokeh MFNR scene", but the tables hold 21 and 45 stages.
        EXPECT_TRUE(r->logged("algo pipelineNum: " + std::to_string(k.scene))) << k.label;
        EXPECT_EQ(linesAt(r->lines, "INFO", "add common pipelines"), 1u) << k.label;
        ASSERT_GT(r->count, 0) << k.label;
        if (k.first != nullptr) EXPECT_EQ(names(*r).front(), k.first) << k.label;
        EXPECT_EQ(names(*r).back(), "postprocess") << k.label;
        std::string written;
        // The loop fixes the order in which the found pairs are joined. A row that expects both
        // has to list faceinfo_serial_process first, or the comparison fails.
        for (const char* key : {"faceinfo_serial_process", "fb_fdc_fusion_process"}) {
            const std::string kv = std::string(key) + "=1;";
            if (r->params.find(kv) != std::string::npos) written += kv;
        }
        EXPECT_EQ(written, k.params) << k.label;
        // Portrait repair is in no table: the status is always -1 without it.
        EXPECT_TRUE(r->logged("remove portraitrepairUninit pipeline failed !!!, ret: -1 ", ANDROID_LOG_ERROR)) << k.label;
        EXPECT_TRUE(r->logged("update pipeline error !")) << k.label;
        EXPECT_LE(r->count, 100) << k.label;
        EXPECT_EQ(listProblem(*r), "") << k.label;
    }
}

// Both support queries start from empty outputs: a store that keeps them on a miss hands the
// turbo-bokeh values to nobody.
TEST_F(Project51327Test, RearBokehSupportMissGivesZero) {
    // Runs with both kinds of store, one that clears outputs on a miss and one that leaves them as
    // they were; the chosen scene must be the same.
    for (bool keep : {false, true}) {
        DIZJsonParser::setKeepOutputsOnMiss(keep);
        RearCase c = rearCase({DIZ_ALGO_BOKEH, DIZ_ALGO_MFNR});
        c.capMode = 2;
        // This 1 is the value that could leak. The own-bokeh key is absent, so if its query began
        // with the turbo-bokeh answer still in the output, the builder would pick the staged MFNR
        // table.
        c.support = {1};
        auto r = runRear(*decision, c);
        DIZJsonParser::setKeepOutputsOnMiss(false);
        EXPECT_TRUE(r->logged("MFNR scene")) << keep;
        EXPECT_FALSE(r->logged("tavro bokeh MFNR scene")) << keep;
        EXPECT_TRUE(r->logged("algo pipelineNum: 21")) << keep;
    }
}

TEST_F(Project51327Test, RearBokehHybridRawPropertyAndClosingWaits) {
    g_PropEnableFlag = true;
    dizandroid::clearProperties();
    // Opens the hybrid raw bokeh scene through the property, since this test does not set the
    // own-bokeh value that the scene rows use. The key must be spelled exactly like this.
    dizandroid::setProperty("persist.camera.diz.bokeh.HR.suport", "1");
    RearCase c = rearCase({DIZ_ALGO_BOKEH, DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_MASK_REFINE, DIZ_ALGO_FACEBEAUTY,
                           DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_PORTRAITREPAIR});
    c.capMode = 2;
    // Both runs use the same request, so a difference between them can only come from the parallel
    // support value set for the first and removed before the second.
    RearCase parallel = c;
    DIZJsonParser::setJsonInts("com.tavro.camera.feature.capture_defer.algo.bokeh.parallel.support", {1});
    auto p = runRear(*decision, parallel);
    DIZJsonParser::removeJsonValue("com.tavro.camera.feature.capture_defer.algo.bokeh.parallel.support");
    auto r = runRear(*decision, c);
    // Restored before the first assertion, because a failing ASSERT leaves the test at once and
    // later tests would then run with properties switched on.
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
    ASSERT_TRUE(r->logged("HYBRIDDRAW BOKEH scence"));
    EXPECT_TRUE(r->logged("disable bokeh parallel"));
    // Without parallel support the next job also has to wait for hybridrawReleaseBuffer. With it,
    // that wait gives way to one on depth, which stands first in the list.
    EXPECT_EQ(depsOf(*r, "notifyNextJob"),
              (std::vector<std::string>{"hybridrawProcStagePostUninit", "hybridrawProcStageOneUninit", "hybridrawReleaseBuffer"}));
    EXPECT_FALSE(p->logged("disable bokeh parallel"));
    EXPECT_EQ(depsOf(*p, "notifyNextJob"),
              (std::vector<std::string>{"depth", "hybridrawProcStagePostUninit", "hybridrawProcStageOneUninit"}));
    // Mask refine and the face algorithms listed: only portrait repair's group runs, and its
    // stages are in no table; the closing stage waits for the mask stage after bokeh.
    EXPECT_EQ(r->count, 61);
    const auto post = depsOf(*r, "postprocess");
    // Guards the indexed reads below. The middle wait is deliberately not compared; only the first
    // and the last matter here.
    ASSERT_EQ(post.size(), 3u);
    EXPECT_EQ(post[0], "endCaptureParallelProc");
    EXPECT_EQ(post[2], "maskAfterBokeh");
    // The mask stage is really in this list, so the wait on it is a true one and not one that the
    // capture counts as met for want of the stage.
    EXPECT_GE(indexOf(*r, "maskAfterBokeh"), 0);
}

// The automatic road: the rear bokeh flag rules shape the list the host's constructor gets.
TEST_F(Project51327Test, RearBokehFlagsOnTheAutomaticRoad) {
    // Builds the expected log text and appends the post-process flag, which the rows leave out. An
    // empty row gives "final subAlgoFlag  [0/1] : diz_subalgo_post_process". The flags come by
    // value, so the row itself stays unchanged.
    auto finalLine = [](std::vector<std::string> flags) {
        flags.emplace_back("diz_subalgo_post_process");
        std::string line = "final subAlgoFlag";
        for (size_t i = 0; i < flags.size(); ++i)
            line += "  [" + std::to_string(i) + "/" + std::to_string(flags.size()) + "] : " + flags[i];
        return line;
    };
    struct Case {
        std::vector<AlgoType> algos;
        int featureType;
        // Face beauty is split around bokeh, its part without morph before and its morph part
        // after, whichever of the two was asked for first. Type 26 adds bokehhdr straight after
        // prebokeh, and portrait repair comes before face beauty. Without bokeh, face beauty and
        // portrait repair leave only face_info.
        std::vector<std::string> flags;
    } cases[] = {
        {{DIZ_ALGO_BOKEH, DIZ_ALGO_FACEBEAUTY}, 0,
         {"diz_subalgo_face_info", "diz_subalgo_prebokeh", "diz_subalgo_face_beauty_withoutmorph", "diz_subalgo_bokeh",
          "diz_subalgo_face_beauty_morph"}},
        {{DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_BOKEH}, 0,
         {"diz_subalgo_face_info", "diz_subalgo_prebokeh", "diz_subalgo_face_beauty_withoutmorph", "diz_subalgo_bokeh",
          "diz_subalgo_face_beauty_morph"}},
        {{DIZ_ALGO_BOKEH, DIZ_ALGO_FACEBEAUTY}, 26,
         {"diz_subalgo_face_info", "diz_subalgo_prebokeh", "diz_subalgo_bokehhdr", "diz_subalgo_face_beauty_withoutmorph",
          "diz_subalgo_bokeh", "diz_subalgo_face_beauty_morph"}},
        {{DIZ_ALGO_PORTRAITREPAIR, DIZ_ALGO_BOKEH, DIZ_ALGO_FACEBEAUTY}, 0,
         {"diz_subalgo_face_info", "diz_subalgo_prebokeh", "diz_subalgo_portraitrepair",
          "diz_subalgo_face_beauty_withoutmorph", "diz_subalgo_bokeh", "diz_subalgo_face_beauty_morph"}},
        {{}, 0, {}},
        {{DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_PORTRAITREPAIR}, 0, {"diz_subalgo_face_info"}},
    };
    for (const Case& k : cases) {
        auto req = request(k.algos, 2, 1);
        // For 0 the parameter is left out of the request altogether, so these rows cover a capture
        // without a feature type.
        if (k.featureType != 0) setParam(*req, "capture_feature_type", std::to_string(k.featureType));
        LogCapture log;
        std::vector<android::pipeline::ProcPipeline> out;
        decision->captureDecision(req.get(), out);
        const auto lines = log.take();
        const std::string expected = finalLine(k.flags);
        bool seen = false;
        // Every entry carries its index and the total, so one flag too many or too few changes the
        // numbers throughout and the text is no longer found, even though this is only a substring
        // search.
        for (const LogLine& l : lines) seen = seen || l.text.find(expected) != std::string::npos;
        EXPECT_TRUE(seen) << expected;
    }
}

// The largest lists: every closing algorithm with Ultra HDR and burst after the largest scenes.
TEST_F(Project51327Test, LargestListsStayWithinTheArray) {
    // Added to each row's scene algorithms. Together with burst and Ultra HDR, which are set in
    // the loop, they bring in the closing stages on top of the scene.
    const std::vector<AlgoType> closing = {DIZ_ALGO_RECTIFY,     DIZ_ALGO_FILTER,  DIZ_ALGO_TILT_SHIFT,
                                           DIZ_ALGO_SINGLE_BOKEH, DIZ_ALGO_ROTATE_MIRROR, DIZ_ALGO_UPSCALE,
                                           DIZ_ALGO_HDR_TRANSFORM, DIZ_ALGO_BASIC_TONE, DIZ_ALGO_WATERMARK,
                                           DIZ_ALGO_AICUT};
    struct Case {
        const char* label;
        int capMode;
        std::vector<AlgoType> scene;
        bool group;
        // For the front bokeh row this is 56 scene stages plus 16 closing ones, 72. The rear
        // normal row has only 19, because its burst discards the hybrid raw and group scene that
        // was asked for.
        int count;
    } cases[] = {
        {"rear burst: the closing stages alone", 0, {DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_FACE_RECTIFY}, true, 19},
        {"front hybrid raw group", 1, {DIZ_ALGO_HYBRIDRAW}, true, 67},
        {"rear bokeh hybrid raw fr", 2,
         {DIZ_ALGO_BOKEH, DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_MASK_REFINE, DIZ_ALGO_FACEBEAUTY,
          DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_PORTRAITREPAIR},
         false, 83},
        // The 56-stage scene and all sixteen closing stages.
        {"front bokeh hybrid raw fr", 3,
         {DIZ_ALGO_SINGLE_PORTRAIT, DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_FACEBEAUTY}, false, 72},
    };
    // Needed by the rear bokeh row, whose hybrid raw scene is reached through the own-bokeh value.
    // It stays set for the whole loop and is removed at the end.
    DIZJsonParser::setJsonInts("com.tavro.diz.tavro.bokeh.support", {1});
    for (const Case& k : cases) {
        RearCase c = rearCase(k.scene, 1, k.group);
        c.algos.insert(c.algos.end(), closing.begin(), closing.end());
        c.capMode = k.capMode;
        c.burst = true;
        auto req = requestFor(c);
        setParam(*req, "ultra_hdr_enable", "1");
        StageArray a;
        const int n = decision->captureDecision(req.get(), a.data());
        EXPECT_EQ(n, k.count) << k.label;
        // Must hold before the next line: with n at 0 or below, the conversion of n - 1 to size_t
        // would give a huge index.
        ASSERT_GT(n, 0) << k.label;
        EXPECT_STREQ(a.records[static_cast<size_t>(n - 1)].pipelineName, "postprocess") << k.label;
        // The decision got only the raw pointer and returned the count, so the array has to be
        // told its length before it is searched.
        a.count = n;
        EXPECT_NE(a.find("singlebokeh"), nullptr) << k.label;  // the definite stage of single bokeh (1069)
    }
    DIZJsonParser::removeJsonValue("com.tavro.diz.tavro.bokeh.support");
}

}  // namespace

namespace {

// The Ultra HDR codec stage waits for the HDR transform's init, which this capture lacks.
TEST_F(Project51327Test, WaitsOnStagesTheSceneLacksAreMet) {
    // The second value is the capture mode: 0 here for rear normal, and below 5 and 4 for front
    // and rear night, 1 for front normal, 2 and 3 for rear and front bokeh.
    RearCase uhdr{{DIZ_ALGO_FILTER}, 0};
    uhdr.params = {{"ultra_hdr_enable", "1"}};
    // The night builders' postprocess waits for maskrefine with turbo HDR or hybrid raw, whatever
    // the scene holds: the front offline-MFNR table and a rear burst hold none.
    const RearCase frontNightMfnr{{DIZ_ALGO_MFNR, DIZ_ALGO_TURBO_HDR}, 5, 4};
    RearCase rearNightBurst{{DIZ_ALGO_HYBRIDRAW}, 4, 4};
    rearNightBurst.burst = true;
    // So do the normal and bokeh builders, and the bokeh builders' codec wait with Ultra HDR.
    const RearCase edofTurbo{{DIZ_ALGO_EDOF, DIZ_ALGO_TURBO_HDR}, 0};
    const RearCase frontMfnr{{DIZ_ALGO_MFNR, DIZ_ALGO_TURBO_HDR}, 1, 4};
    RearCase rearChdr{{DIZ_ALGO_BOKEH, DIZ_ALGO_TURBO_HDR}, 2};
    rearChdr.featureType = 26;
    // Ultra HDR makes postprocess wait for the codec stage, although the CHDR scene ends up
    // without that stage.
    RearCase frontChdr{{DIZ_ALGO_SINGLE_PORTRAIT}, 3};
    frontChdr.featureType = 26;
    frontChdr.params = {{"ultra_hdr_enable", "1"}};
    // The absent stage is expected in the third slot, after the end of capture and the wait marked
    // by the middle entry.
    const std::vector<std::string> codec = {"endCaptureParallelProc", "<before>", "jpegrSrcCodec"};
    const std::vector<std::string> closing = {"endCaptureParallelProc", "<before>", "maskrefine"};
    // The burst list holds postprocess alone: the wait takes the slot after the capture's end.
    const std::vector<std::string> alone = {"endCaptureParallelProc", "maskrefine"};
    // Each row names the case, the stage to look at, the waits expected on it in order, and the
    // one wait whose stage is not in the list.
    expectAbsentWaitsMet(*decision, {
        {"filter with Ultra HDR, no HDR transform", uhdr, "jpegrSrcCodec", {"copyUhdrP010", "hdrTransformInit"}, "hdrTransformInit"},
        {"front night, offline MFNR with turbo HDR", frontNightMfnr, "postprocess", closing, "maskrefine"},
        {"rear night burst with hybrid raw", rearNightBurst, "postprocess", alone, "maskrefine"},
        {"rear normal, EDOF with turbo HDR", edofTurbo, "postprocess", closing, "maskrefine"},
        {"front normal, offline MFNR with turbo HDR", frontMfnr, "postprocess", closing, "maskrefine"},
        {"rear bokeh CHDR with turbo HDR", rearChdr, "postprocess", closing, "maskrefine"},
        {"front bokeh CHDR with Ultra HDR", frontChdr, "postprocess", codec, "jpegrSrcCodec"},
    });
}

}  // namespace
