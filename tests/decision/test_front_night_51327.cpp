// Project 51327's front night builder: its tables row for row against
// tests/fixtures/decision/tables_51327_front_night.txt, its scenes, removals with their status,
// the late waits of postprocess and the closing stages.
#include <gtest/gtest.h>

#include <sstream>

#include "Capture51327.h"
#include "DizNightTables51327.h"

using namespace dectest;
using namespace dectest::algos51327;
using diz51327::FrontNightScene;

namespace {

constexpr int kFrontNight = 5;

class FrontNight51327Test : public Capture51327Test {
protected:
    static std::unique_ptr<CaptureRun> run(std::vector<AlgoType> algos, int frames = 1, bool uhdr = false, bool burst = false) {
        return runCapture(*decision, {std::move(algos), kFrontNight, frames, 0, uhdr, burst});
    }
    static bool fusion(const CaptureRun& r) { return r.params.find("fb_fdc_fusion_process=1;") != std::string::npos; }
};

TEST_F(FrontNight51327Test, TablesAsRecordedAndSound) {
    const std::pair<const char*, FrontNightScene> scenes[] = {{"Mfnr", FrontNightScene::Mfnr},
                                                              {"TurboHdr", FrontNightScene::TurboHdr},
                                                              {"HybridRaw", FrontNightScene::HybridRaw},
                                                              {"Single", FrontNightScene::Single},
                                                              {"Serial", FrontNightScene::Serial}};
    std::ostringstream out;
    for (const auto& [name, s] : scenes) tables51327::renderRows(out, std::string("front night ") + name, diz51327::frontNightTable(s));
    expectFixture(out.str(), "tables_51327_front_night");
    for (const auto& [name, s] : scenes) {
        StageArray a;
        ASSERT_TRUE(dizstage::placeTable(diz51327::frontNightTable(s), a.data(), a.count, 2)) << name;
        EXPECT_EQ(listProblem51327(a), "") << name;
    }
}

// Scene line, count, status, failure lines and the fusion flag; the list stays sound.
TEST_F(FrontNight51327Test, Scenes) {
    struct Case {
        const char* label;
        std::vector<AlgoType> algos;
        int frames;
        bool burst;
        const char* line;
        int scene;  // the scene table's size
        int count;
        int status;
        int failures;
        bool fusion;
    } cases[] = {
        {"mfnr before turbo hdr", {TH, MF}, 4, false, "offline mfnr scene", 26, 20, -1, 1, true},
        {"mfnr before hybrid raw", {HR, MF}, 4, false, "offline mfnr scene", 26, 20, -1, 1, true},
        {"turbo hdr", {TH, HR}, 4, false, "turboHDR scene", 27, 20, 0, 1, false},
        {"hybrid raw", {HR}, 4, false, "hybrid raw pipeline", 44, 37, 0, 0, true},
        {"hybrid raw burst keeps face beauty, conversion and mask", {HR}, 4, true, "hybrid raw pipeline", 44, 42, 0, 0, true},
        {"single frame", {}, 1, false, "1 frame", 20, 15, -1, 2, true},
        {"single frame with face beauty", {FB}, 1, false, "1 frame", 20, 21, -1, 1, true},
        {"single frame with face beauty and mask", {FB, MR}, 1, false, "1 frame", 20, 21, 0, 0, true},
        {"mfnr with face restore keeps face info", {MF, FRS, MR}, 4, false, "offline mfnr scene", 26, 23, 0, 0, true},
        {"serial, no frame", {FB}, 0, false, "default serial path", 3, 3, 0, 0, false},
        {"serial, two frames, burst", {}, 2, true, "default serial path", 3, 3, 0, 0, false},
    };
    for (const Case& k : cases) {
        auto r = run(k.algos, k.frames, false, k.burst);
        EXPECT_TRUE(r->logged(k.line)) << k.label;
        EXPECT_EQ(r->count, k.count) << k.label;
        EXPECT_EQ(r->errors(), k.failures) << k.label;
        EXPECT_EQ(r->logged("update pipeline error !"), k.status != 0) << k.label;
        EXPECT_EQ(fusion(*r), k.fusion) << k.label;
        // The scene's table is logged once with its size; the closing stages follow it.
        EXPECT_EQ(bodiesAt(r->lines, "INFO", "algo pipelineNum: "),
                  std::vector<std::string>{"algo pipelineNum: " + std::to_string(k.scene)})
            << k.label;
        EXPECT_EQ(linesAt(r->lines, "INFO", "before remove and add common pipelineNum: " + std::to_string(k.scene)),
                  k.count != 3 ? 1u : 0u)
            << k.label;
        EXPECT_EQ(linesAt(r->lines, "INFO", "total pipelineNum: " + std::to_string(k.count)), 1u) << k.label;
        // The serial path skips the removals; the conversion goes without face beauty and base retouch.
        const auto listed = [&](AlgoType t) { return std::count(k.algos.begin(), k.algos.end(), t) > 0; };
        const bool faceAlgo = listed(FB) || listed(DIZ_ALGO_FACEBASE_RETOUCH);
        EXPECT_EQ(linesAt(r->lines, "INFO", "remove fbHdrConvertProcessYUV2RGB"), k.count != 3 && !k.burst && !faceAlgo ? 1u : 0u)
            << k.label;
        EXPECT_EQ(linesAt(r->lines, "INFO", "remove faceBeauty"), k.count != 3 && !k.burst && !listed(FB) ? 1u : 0u) << k.label;
        EXPECT_EQ(listProblem51327(r->stages), "") << k.label;
        if (k.count == 3) {
            EXPECT_EQ(r->stages.names(), (Names{"serialinit", "serialprocess", "serialuninit"})) << k.label;
            const auto& data = r->stages.find("serialprocess")->dataDependency;
            EXPECT_EQ(data.dependencyNum, 1) << k.label;
            EXPECT_EQ(data.data[0].count, k.frames) << k.label;
            continue;
        }
        EXPECT_EQ(r->stages.names().back(), "postprocess") << k.label;
        EXPECT_EQ(r->stages.find("faceBeauty") != nullptr || r->stages.find("faceBeautyProcess") != nullptr,
                  k.burst || std::count(k.algos.begin(), k.algos.end(), FB) > 0)
            << k.label;
    }
}

// The waits of postprocess: late ones go after those it holds, inherited ones included; a
// removed mask stage hands over its own waits.
TEST_F(FrontNight51327Test, PostprocessWaits) {
    const std::string E = "endCaptureParallelProc";
    struct Case {
        const char* label;
        std::vector<AlgoType> algos;
        int frames;
        bool uhdr;
        Names waits;
    } cases[] = {
        // Face beauty off: postprocess inherits the waits of the removed faceBeautyUninit; the
        // mask stage's wait follows them rather than taking slot 2.
        {"turbo hdr, face beauty off", {TH}, 4, false,
         {E, "faceBaseRetouchProcess", "fRProcess", "turboHDRProc", "offlineIPEProc"}},
        {"hybrid raw, filter, uhdr, mask off", {HR, FI}, 4, true,
         {E, "filterUninit", "jpegrSrcCodec", "hybridrawProcStagePost", "fRProcessRemap"}},
        {"hybrid raw, face beauty, filter, uhdr, mask off", {HR, FB, FI}, 4, true,
         {E, "filterUninit", "jpegrSrcCodec", "hybridrawProcStagePost", "fRProcessRemap", "faceBeauty"}},
        {"mfnr, filter, uhdr, mask kept", {MF, FI, MR}, 4, true, {E, "filterUninit", "jpegrSrcCodec"}},
        {"single, filter without uhdr", {FI, FB, MR}, 1, false, {E, "filter"}},
    };
    for (const Case& k : cases) {
        auto r = run(k.algos, k.frames, k.uhdr);
        EXPECT_EQ(r->depsOf("postprocess"), k.waits) << k.label;
    }
    // The turbo-HDR pre-process of face beauty goes with face beauty.
    EXPECT_EQ(run({TH})->stages.find("faceBeautyPreprocess"), nullptr);
    EXPECT_NE(run({TH, FB})->stages.find("faceBeautyPreprocess"), nullptr);
}

// The closing stages are the front ones: basic tone after the HDR transform, with the IPE pass
// for hybrid raw and offline MFNR, the plain group for one frame, none otherwise.
TEST_F(FrontNight51327Test, BasicToneClosingStages) {
    struct Case {
        const char* label;
        std::vector<AlgoType> algos;
        int frames;
        bool uhdr;
        Names basicTone;
    } cases[] = {
        {"hybrid raw", {HR, BT, UP, FB, MR}, 4, true, {"basictoneInit", "basictoneProc", "offlineIPEProc", "basictoneUninit"}},
        {"mfnr", {MF, BT, FB, MR}, 4, true, {"basictoneInit", "basictoneProc", "offlineIPEProc", "basictoneUninit"}},
        {"single frame", {BT, FB, MR}, 1, true, {"basictoneInit", "basictoneProc", "basictoneUninit"}},
        {"turbo hdr, four frames", {TH, BT, FB, MR}, 4, true, {}},
        {"single frame without uhdr", {BT, FB, MR}, 1, false, {}},
    };
    for (const Case& k : cases) {
        auto r = run(k.algos, k.frames, k.uhdr);
        Names got;
        for (const std::string& n : r->stages.names())
            if (n.rfind("basictone", 0) == 0 || n == "offlineIPEProc") got.push_back(n);
        if (std::count(k.algos.begin(), k.algos.end(), TH) > 0) got.erase(std::remove(got.begin(), got.end(), "offlineIPEProc"), got.end());
        EXPECT_EQ(got, k.basicTone) << k.label;
        if (!k.basicTone.empty()) EXPECT_EQ(r->stages.find("basictoneUninit")->procAlgoList[0].subAlgo, 78) << k.label;
        EXPECT_EQ(r->stages.names().back(), "postprocess") << k.label;
        EXPECT_EQ(listProblem51327(r->stages), "") << k.label;
    }
}

}  // namespace
