// Project 51327's rear night builder: its tables row for row against
// tests/fixtures/decision/tables_51327_rear_night.txt, its scenes with the turbo-HDR counter,
// burst and serial captures, the removal groups with their status and the waits of postprocess.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "Capture51327.h"
#include "DizCapDecision51327.h"
#include "DizNightTables51327.h"
#include "DizPreviewDecision.h"

using namespace dectest;
using namespace dectest::algos51327;
using diz51327::RearNightScene;

namespace {

constexpr int kRearNight = 4;
constexpr AlgoType FR = DIZ_ALGO_FACE_RECTIFY, FBR = DIZ_ALGO_FACEBASE_RETOUCH, PR = DIZ_ALGO_PORTRAITREPAIR,
                   TE = DIZ_ALGO_TEXT_ENHANCE, AM = DIZ_ALGO_AIMOON;

struct NightCase {
    std::vector<AlgoType> algos;
    int frames = 1;
    bool burst = false;
    bool face = false;
    int inFlight = 0;
    bool uhdr = false;
};

class RearNight51327Test : public Capture51327Test {
protected:
    static std::unique_ptr<CaptureRun> run(const NightCase& c) {
        DizPreviewDecision::mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].store(c.inFlight);
        CaptureRequest51327 req{c.algos, kRearNight, c.frames, 0, c.uhdr, c.burst};
        req.face = c.face;
        auto r = runCapture(*decision, req);
        DizPreviewDecision::mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].store(0);
        return r;
    }
    static bool fusion(const CaptureRun& r) { return r.params.find("fb_fdc_fusion_process=1;") != std::string::npos; }
};

TEST_F(RearNight51327Test, TablesAsRecordedAndSound) {
    const std::pair<const char*, RearNightScene> scenes[] = {
        {"HybridRawFr2", RearNightScene::HybridRawFr2}, {"HybridRawFr1", RearNightScene::HybridRawFr1},
        {"HybridRaw", RearNightScene::HybridRaw},       {"TurboHdrFr1", RearNightScene::TurboHdrFr1},
        {"TurboHdrFr2", RearNightScene::TurboHdrFr2},   {"TurboHdr", RearNightScene::TurboHdr},
        {"MfnrFr", RearNightScene::MfnrFr},             {"Mfnr", RearNightScene::Mfnr},
        {"SingleFr", RearNightScene::SingleFr},         {"Single", RearNightScene::Single},
        {"Serial", RearNightScene::Serial}};
    std::ostringstream out;
    for (const auto& [name, s] : scenes) tables51327::renderRows(out, std::string("rear night ") + name, diz51327::rearNightTable(s));
    expectFixture(out.str(), "tables_51327_rear_night");
    for (const auto& [name, s] : scenes) {
        StageArray a;
        ASSERT_TRUE(dizstage::placeTable(diz51327::rearNightTable(s), a.data(), a.count, 2)) << name;
        EXPECT_EQ(listProblem51327(a), "") << name;
    }
}

// Scene line and table size, count, status, failure lines and the fusion flag.
TEST_F(RearNight51327Test, Scenes) {
    const std::vector<AlgoType> kept = {DIZ_ALGO_FACEBEAUTY, FBR, DIZ_ALGO_FACE_RESTORE, PR, TE, AM, DIZ_ALGO_CFR, MR};
    auto with = [&](std::vector<AlgoType> a) {
        a.insert(a.end(), kept.begin(), kept.end());
        return a;
    };
    struct Case {
        const char* label;
        NightCase c;
        const char* line;
        int scene;  // table size, -1: no table line
        int count;
        int status;
        int failures;
        bool fusion;
    } cases[] = {
        {"hybrid raw fr1, with turbo hdr", {with({HR, TH, FR})}, "hybrid raw pipeline", 53, 54, 0, 0, true},
        {"hybrid raw fr2", {with({HR, FR, RE, MF})}, "hybridraw scene, fr2", 56, 57, 0, 0, true},
        {"hybrid raw no fr", {with({HR})}, "no face rectify", 49, 50, 0, 0, false},
        {"turbo hdr fr1, one in flight, with mfnr", {with({TH, FR, MF}), 1, false, false, 1}, "turboHDR scene, fr scene1", 39, 40, 0, 0, false},
        {"turbo hdr fr2, two in flight", {with({TH, FR}), 1, false, false, 2}, "turboHDR scene, fr2", 38, 39, 0, 0, false},
        {"turbo hdr fr2, rectify", {with({TH, FR, RE})}, "turboHDR scene, fr2", 38, 39, 0, 0, false},
        {"turbo hdr no fr", {with({TH})}, "no face rectify", 32, 33, 0, 0, false},
        {"mfnr fr", {with({MF, FR})}, "offline MFNR scene", 38, 39, 0, 0, true},
        {"mfnr", {with({MF})}, "offline MFNR scene", 31, 32, 0, 0, false},
        {"single fr", {with({FR}), 1, false, true}, "normal and faceRectify path", 35, 36, 0, 0, true},
        {"single, face rectify without a face", {with({FR})}, "normal and no faceRectify", 28, 29, 0, 0, false},
        {"hybrid raw, face algorithms and portrait repair off", {{HR, TE, AM, DIZ_ALGO_CFR, MR}}, "no face rectify", 49, 36, -1, 3, false},
        {"mfnr, ai moon and mask refine off", {{MF}}, "offline MFNR scene", 31, 9, -1, 4, false},
        {"burst", {{HR, TH, FR}, 4, true}, "burst capture", -1, 1, 0, 0, false},
    };
    for (const Case& k : cases) {
        auto r = run(k.c);
        EXPECT_TRUE(r->logged(k.line)) << k.label;
        if (k.scene >= 0) EXPECT_TRUE(r->logged("algo pipelineNum: " + std::to_string(k.scene))) << k.label;
        EXPECT_EQ(r->count, k.count) << k.label;
        EXPECT_EQ(r->errors(), k.failures) << k.label;
        EXPECT_EQ(r->logged("update pipeline error !"), k.status != 0) << k.label;
        EXPECT_EQ(fusion(*r), k.fusion) << k.label;
        EXPECT_EQ(r->stages.names().back(), "postprocess") << k.label;
        EXPECT_EQ(listProblem51327(r->stages), "") << k.label;
    }
}

// Before the common stages the builder logs the scene's count, once; the serial scene gets no
// common stages and no such line.
TEST_F(RearNight51327Test, CountBeforeTheCommonStagesIsLogged) {
    const struct {
        const char* label;
        NightCase c;
        int count;  // -1: no line
    } cases[] = {
        {"mfnr", {{MF}}, 31},
        {"hybrid raw no fr", {{HR}}, 49},
        {"single fr", {{FR}, 1, false, true}, 35},
        {"burst", {{HR, TH, FR}, 4, true}, 0},
        {"serial", {{FR}, 4}, -1},
    };
    for (const auto& k : cases) {
        auto r = run(k.c);
        const std::string text = "before remove and add common pipelineNum: ";
        EXPECT_EQ(bodiesAt(r->lines, "INFO", text).size(), k.count < 0 ? 0u : 1u) << k.label;
        if (k.count >= 0) EXPECT_EQ(linesAt(r->lines, "INFO", text + std::to_string(k.count)), 1u) << k.label;
    }
}

// The single-frame scenes write at the count passed in; the others start at index 0.
TEST_F(RearNight51327Test, SingleFramesBuildOnTheCountPassedIn) {
    DizCapDecisionRearNight51327 night;
    DizCapDecisionRearNormal51327 normal;
    struct Case {
        const char* label;
        DizCapDecisionMode* builder;
        int mode;
        std::vector<AlgoType> algos;
        int frames;
        bool atPassedCount;
    } cases[] = {
        {"night single", &night, kRearNight, {}, 1, true},
        {"night mfnr", &night, kRearNight, {MF}, 4, false},
        {"normal single", &normal, 0, {}, 1, true},
        {"normal mfnr", &normal, 0, {MF}, 4, false},
    };
    for (const Case& c : cases) {
        auto req = request(c.algos, c.mode, c.frames);
        StageArray a;
        int count = 2;
        c.builder->updatePipelines(req.get(), a.data(), count);
        EXPECT_EQ(a.records[0].pipelineName[0] == '\0', c.atPassedCount) << c.label;
        EXPECT_EQ(a.records[1].pipelineName[0] == '\0', c.atPassedCount) << c.label;
        EXPECT_NE(a.records[2].pipelineName[0], '\0') << c.label;
    }
}

// A count passed in past the list's end: the paths that build on it write nothing, the closing
// waits included, beyond the 100 records.
TEST_F(RearNight51327Test, ACountPastTheListIsNotWrittenThrough) {
    DizCapDecisionRearNormal51327 normal;
    for (bool burst : {true, false}) {
        auto req = request({TH, HR, DIZ_ALGO_FILTER}, 0, 1);
        setParam(*req, "ultra_hdr_enable", "1");
        if (burst) setParam(*req, "burst_shot", "1");
        std::vector<ProcPipelineC> wide(ProcPipelineC::kMaxStages + 60);
        std::memset(static_cast<void*>(wide.data()), 0, wide.size() * sizeof(ProcPipelineC));
        int count = ProcPipelineC::kMaxStages + 50;
        normal.updatePipelines(req.get(), wide.data(), count);
        for (size_t i = ProcPipelineC::kMaxStages; i < wide.size(); ++i)
            EXPECT_EQ(wide[i].pipelineName[0], '\0') << burst << " " << i << " " << wide[i].pipelineName;
        for (size_t i = ProcPipelineC::kMaxStages; i < wide.size(); ++i)
            EXPECT_EQ(wide[i].dependency[0][0], '\0') << burst << " " << i;
    }
}

TEST_F(RearNight51327Test, SerialCapturesCarryTheirFrameCount) {
    for (int frames : {4, 6, 0}) {
        auto r = run({{FR, DIZ_ALGO_FACEBEAUTY}, frames});
        ASSERT_EQ(r->stages.names(), (Names{"serialinit", "serialprocess", "serialuninit"})) << frames;
        EXPECT_EQ(r->stages.find("serialprocess")->dataDependency.data[0].count, frames);
        EXPECT_FALSE(r->logged("update pipeline error !")) << frames;
    }
}

// Late waits of postprocess follow the waits it holds: after the inherited waits of a removed
// stage, and in slot 1 when a burst left the array empty; they are written whether or not the
// list carries the stage (these bursts carry no mask stage).
TEST_F(RearNight51327Test, PostprocessWaits) {
    const std::string E = "endCaptureParallelProc";
    auto burst = run({{HR, FI}, 4, true, false, 0, true});
    EXPECT_EQ(burst->stages.find("maskrefine"), nullptr);
    EXPECT_EQ(burst->depsOf("postprocess"), (Names{E, "filterUninit", "maskrefine", "jpegrSrcCodec"}));
    // The filter without "ultra_hdr_enable" (off by default): the one stage "filter", no codec.
    auto plain = run({{HR, FI}, 4, true});
    EXPECT_EQ(plain->depsOf("postprocess"), (Names{E, "filter", "maskrefine"}));
    EXPECT_TRUE(plain->logged("feature type:0, framenum: 4"));  // "capture_feature_type" absent
    auto bare = run({{TH}, 4, true});
    EXPECT_EQ(bare->depsOf("postprocess"), (Names{E, "maskrefine"}));
    EXPECT_EQ(bare->count, 1);
    // Basic tone first on the empty list keeps its stored wait for the capture's end; then the
    // HDR transform waits for the basic tone's last stage.
    auto tone = run({{TH, BT, HT}, 4, true, false, 0, true});
    EXPECT_EQ(tone->depsOf("basictoneCSLmtProc"), (Names{"basictoneInit", E}));
    EXPECT_EQ(tone->depsOf("hdrTransformProc"), (Names{"hdrTransformInit", "basictoneUninit"}));
    // CFR off: postprocess inherits what cfrUninit had taken over from cfrModule, and the mask
    // stage's wait comes after all of them.
    auto cfrOff = run({{TH, FBR, DIZ_ALGO_FACE_RESTORE, PR, TE, AM, MR}});
    EXPECT_EQ(cfrOff->depsOf("postprocess"),
              (Names{E, "facerestoreProcess", "AIMoonProcess", "teProcess", "faceInfoModule", "faceBaseRetouchProcess",
                     "turboHDRProc", "maskrefine"}));
}

// With face beauty off its turbo-HDR pre-process goes too; with face beauty on it stays.
TEST_F(RearNight51327Test, FaceBeautyPreprocessGoesWithFaceBeauty) {
    struct Case {
        const char* label;
        NightCase c;
        bool kept;
    } cases[] = {
        {"no fr, face beauty off", {{TH}}, false},
        {"fr1, face beauty off", {{TH, FR}}, false},
        {"no fr, face beauty on", {{TH, DIZ_ALGO_FACEBEAUTY}}, true},
        {"fr1, burst keeps every stage", {{TH, FR}, 1, true}, false},
    };
    for (const Case& k : cases) {
        auto r = run(k.c);
        EXPECT_EQ(r->stages.find("faceBeautyPreprocess") != nullptr, k.kept) << k.label;
        EXPECT_EQ(r->stages.find("faceBeauty") != nullptr, k.kept) << k.label;
    }
    // The group removes init, process and uninit in that order.
    for (const NightCase& c : {NightCase{{TH}}, NightCase{{HR, FR}}, NightCase{{MF}}}) {
        Names removed;
        for (const std::string& m : bodiesAt(run(c)->lines, "INFO", "remove pipeline faceBeauty")) {
            const std::string name = m.substr(std::strlen("remove pipeline "), m.find(", index: ") - std::strlen("remove pipeline "));
            if (name != "faceBeautyPreprocess") removed.push_back(name);
        }
        EXPECT_EQ(removed, (Names{"faceBeautyInit", "faceBeauty", "faceBeautyUninit"})) << c.algos.front();
    }
}

}  // namespace
