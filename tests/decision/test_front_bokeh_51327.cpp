// Project 51327's front-bokeh builder: its tables row for row against
// tests/fixtures/decision/tables_51327_front_bokeh.txt, the scene choice with its parameters, the
// closing stages and the codec wait, the removal groups and their status, and the flag rule.
#include <gtest/gtest.h>

#include <sstream>

#include "Capture51327.h"
#include "DizCapDecision51327.h"
#include "DizRearNormalTables51327.h"

using namespace dectest;
using namespace dectest::algos51327;
using diz51327::FrontBokehScene;

namespace {

// Second member of each capture request below and the mode given to request(), so all the tests
// here reach the same builder.
constexpr int kFrontBokeh = 3;
constexpr AlgoType SPO = DIZ_ALGO_SINGLE_PORTRAIT, FRC = DIZ_ALGO_FACE_RECTIFY, FBRT = DIZ_ALGO_FACEBASE_RETOUCH;

// The order counts: the tables are rendered one after another in this order and the whole text is
// compared with one fixture, so moving an entry breaks the comparison even when no table changed.
// The string heads the rendered rows and labels the failures.
const std::pair<const char*, FrontBokehScene> kScenes[] = {
    {"Chdr", FrontBokehScene::Chdr},     {"TurboHdr", FrontBokehScene::TurboHdr}, {"HybridRawFr", FrontBokehScene::HybridRawFr},
    {"HybridRaw", FrontBokehScene::HybridRaw}, {"MfnrFr", FrontBokehScene::MfnrFr}, {"Mfnr", FrontBokehScene::Mfnr},
    {"Default", FrontBokehScene::Default}};

class FrontBokeh51327Test : public Capture51327Test {};

TEST_F(FrontBokeh51327Test, TablesAsRecordedAndSound) {
    std::ostringstream out;
    for (const auto& [name, s] : kScenes) tables51327::renderRows(out, std::string("front bokeh ") + name, diz51327::frontBokehTable(s));
    expectFixture(out.str(), "tables_51327_front_bokeh");
    for (const auto& [name, s] : kScenes) {
        StageArray a;
        // ASSERT, because the checks below read the placed array. A table that cannot be placed
        // ends the test, and the scenes after it are not looked at.
        ASSERT_TRUE(dizstage::placeTable(diz51327::frontBokehTable(s), a.data(), a.count, 1)) << name;
        EXPECT_EQ(listProblem51327(a), "") << name;
        // Every scene table must hold these five: RemovalGroups expects such stages to be emptied
        // in place, not taken out, and that needs a stage to be there.
        for (const char* stage : {"faceBeautyinit", "faceBeautyuninit", "faceinfoinit", "faceInfoModule", "faceInfoUninit"})
            EXPECT_NE(a.find(stage), nullptr) << name << " " << stage;
    }
}

// Scene choice (the first row that holds), the written parameters, counts and the copied table.
TEST_F(FrontBokeh51327Test, Scenes) {
    // Closes the CHDR row. {SPO, FB} with feature type 26 is Chdr, and the same request with this
    // pair falls through to Default.
    const std::vector<std::pair<std::string, std::string>> notFromMenu = {{"is_from_main_menu_app", "0"}};
    struct Case {
        const char* label;
        // Filled by position: algorithms, mode, frame count, feature type, then flags that begin
        // with Ultra HDR and burst. The parameter pairs come after three flags, which is why the
        // cases that pass notFromMenu spell out all three as false.
        CaptureRequest51327 c;
        const char* line;
        // The scene of the first row that matches. {SPO, TH, HR, FB} is Chdr with feature type 26,
        // but TurboHdr when the feature type is left out, and without SPO even {TH, HR, MF, FB} is
        // Default.
        FrontBokehScene scene;
        const char* fusion;      // fb_fdc_fusion_process as written ("" when not)
        const char* distortion;  // src_mask_need_distoration as written ("" when not)
    } cases[] = {
        {"chdr", {{SPO, FB}, kFrontBokeh, 1, 26}, "hdr scene", FrontBokehScene::Chdr, "", ""},
        {"chdr before turbo hdr and hybrid raw", {{SPO, TH, HR, FB}, kFrontBokeh, 1, 26}, "hdr scene", FrontBokehScene::Chdr, "", ""},
        {"not from the main menu: the next rows", {{SPO, TH, FB}, kFrontBokeh, 1, 26, false, false, false, notFromMenu},
         "turbo hdr scene", FrontBokehScene::TurboHdr, "", ""},
        {"not from the main menu, nothing else", {{SPO, FB}, kFrontBokeh, 1, 26, false, false, false, notFromMenu},
         "none hdr scene", FrontBokehScene::Default, "", ""},
        {"no single portrait: default whatever else", {{TH, HR, MF, FB}, kFrontBokeh, 1, 26}, "none hdr scene",
         FrontBokehScene::Default, "", ""},
        {"turbo hdr before hybrid raw", {{SPO, TH, HR, FB}, kFrontBokeh}, "turbo hdr scene", FrontBokehScene::TurboHdr, "", ""},
        {"hybrid raw before mfnr", {{SPO, HR, MF, FB}, kFrontBokeh}, "hybridRaw scene, KEY_SRC_MASK_NEED_DISTORATION:0",
         FrontBokehScene::HybridRaw, "", "0"},
        {"hybrid raw with face rectify", {{SPO, HR, FRC, FB}, kFrontBokeh}, "hybridRaw scene", FrontBokehScene::HybridRawFr,
         "1", "0"},
        {"offline mfnr", {{SPO, MF, FB}, kFrontBokeh, 1, 0, false, false, true}, "offline MFNR scene", FrontBokehScene::Mfnr, "", ""},
        {"offline mfnr with face rectify", {{SPO, MF, FRC, FB}, kFrontBokeh}, "offline MFNR scene", FrontBokehScene::MfnrFr,
         "1", ""},
        {"single portrait alone", {{SPO, FB}, kFrontBokeh}, "none hdr scene", FrontBokehScene::Default, "", ""},
    };
    for (const Case& k : cases) {
        auto r = runCapture(*decision, k.c);
        // The expected size and stage names come from the table itself, so a changed row is caught
        // by the fixture test and needs no edit here.
        const dizstage::TableSpec t = diz51327::frontBokehTable(k.scene);
        EXPECT_TRUE(r->logged(k.line)) << k.label;
        // The line must appear exactly once and carry the frame count and face flag of this very
        // request.
        EXPECT_EQ(linesAt(r->lines, "INFO", "front bokeh frame num: " + std::to_string(k.c.frames) + ", faceDetected: " +
                                                (k.c.face ? "1" : "0")),
                  1u)
            << k.label;
        const bool plain = k.scene == FrontBokehScene::Default;
        EXPECT_TRUE(r->logged(std::string(plain ? "pipelineNum: " : "algo pipelineNum: ") + std::to_string(t.size))) << k.label;
        // Face beauty listed: nothing removed; the table, then postprocess.
        ASSERT_EQ(r->count, int(t.size) + 1) << k.label;
        const Names n = r->stages.names();
        for (size_t i = 0; i < t.size; ++i) EXPECT_EQ(n[i], t.rows[i].name) << k.label << " " << i;
        EXPECT_EQ(n.back(), "postprocess") << k.label;
        EXPECT_EQ(r->errors(), 0) << k.label;
        EXPECT_FALSE(r->logged("update pipeline error !")) << k.label;
        EXPECT_EQ(listProblem51327(r->stages), "") << k.label;
        // Presence is what is compared: a non-empty string in the case means the name must occur
        // in the parameter text, an empty one that it must not. Fusion goes with the two face
        // rectify scenes, distortion with the two hybrid raw ones.
        EXPECT_EQ(r->params.find("fb_fdc_fusion_process") != std::string::npos, *k.fusion != '\0') << k.label;
        EXPECT_EQ(r->params.find("src_mask_need_distoration") != std::string::npos, *k.distortion != '\0') << k.label;
    }
}

// The groups of algorithms the request does not list: emptied stages stay, removed ones go, the
// status is the last removal's.
TEST_F(FrontBokeh51327Test, RemovalGroups) {
    struct Case {
        const char* label;
        CaptureRequest51327 c;
        // Stages left at the end, written as table plus postprocess less the removed ones. For
        // hybrid raw without a face algorithm that is 50 + 1 = 51, less two face beauty and two
        // conversion stages, so 47.
        int count;
        // Error lines. A removal that does not find its stage logs one and the next removal still
        // runs, so a list can come out sound with several failures.
        int failures;
        // Independent of the number of failures. The default scene logs 6 errors with {SPO} and
        // with {SPO, FRC}. With {SPO} the face info group runs last and succeeds, so the status is
        // good; with {SPO, FRC} that group is skipped and the failed conversion removal before it
        // decides.
        bool failed;  // "update pipeline error !"
        // A gone stage can no longer be found by name. An emptied one keeps its place and name,
        // but its first step has sub-algorithm 0.
        std::vector<const char*> gone, emptied;
    } cases[] = {
        // getBaseFrame is in no table, nor the passes a table lacks: their removals fail; the last
        // removal that ran gives the status.
        {"default, no face algorithm", {{SPO}, kFrontBokeh}, 28 - 2, 6, false, {"faceBeautyWithoutMorph", "faceBeautyMorph"},
         {"faceBeautyinit", "faceBeautyuninit", "faceinfoinit", "faceInfoModule", "faceInfoUninit"}},
        {"default, face rectify keeps face info", {{SPO, FRC}, kFrontBokeh}, 26, 6, true,
         {"faceBeautyWithoutMorph", "faceBeautyMorph"}, {"faceBeautyinit"}},
        {"default, face restore keeps face info", {{SPO, FRS}, kFrontBokeh}, 26, 6, true,
         {"faceBeautyWithoutMorph", "faceBeautyMorph"}, {"faceBeautyinit"}},
        {"mfnr, face base retouch keeps the conversions", {{SPO, MF, FBRT}, kFrontBokeh}, 34 - 2, 4, true,
         {"faceBeautyWithoutMorph", "faceBeautyMorph"}, {"faceBeautyinit"}},
        {"hybrid raw, no face algorithm", {{SPO, HR}, kFrontBokeh}, 51 - 4, 4, false,
         {"faceBeautyWithoutMorph", "faceBeautyMorph", "fbHdrConvertProcessYUV2RGB", "fbHdrConvertProcessRGB2YUV"},
         {"faceinfoinit"}},
        {"chdr, face beauty listed: nothing to remove", {{SPO, FB}, kFrontBokeh, 1, 26}, 28, 0, false, {}, {}},
    };
    for (const Case& k : cases) {
        auto r = runCapture(*decision, k.c);
        EXPECT_EQ(r->count, k.count) << k.label;
        EXPECT_EQ(r->errors(), k.failures) << k.label;
        // Each group that runs says so: face beauty without it, the colour conversions without it
        // and face base retouch, face info without any of the four face algorithms.
        const auto& a = k.c.algos;
        auto listed = [&a](AlgoType t) { return std::find(a.begin(), a.end(), t) != a.end(); };
        // The conditions nest: the face info group can run only where the conversion group runs
        // too. {SPO, FRC} gives conversions without face info, {SPO, MF, FBRT} gives neither, and
        // any request with FB runs no group at all.
        const bool conversions = !listed(FB) && !listed(FBRT);
        const bool faceInfo = conversions && !listed(FRC) && !listed(FRS);
        EXPECT_EQ(linesAt(r->lines, "INFO", "remove faceBeauty"), listed(FB) ? 0u : 1u) << k.label;
        EXPECT_EQ(linesAt(r->lines, "INFO", "remove copy baseframe"), listed(FB) ? 0u : 1u) << k.label;
        EXPECT_EQ(linesAt(r->lines, "INFO", "remove fbHdrConvertProcess"), conversions ? 1u : 0u) << k.label;
        EXPECT_EQ(linesAt(r->lines, "INFO", "remove faceinfo"), faceInfo ? 1u : 0u) << k.label;
        EXPECT_EQ(r->logged("update pipeline error !"), k.failed) << k.label;
        for (const char* s : k.gone) EXPECT_EQ(r->stages.find(s), nullptr) << k.label << " " << s;
        for (const char* s : k.emptied) {
            const ProcPipelineC* p = r->stages.find(s);
            // ASSERT, because the next line reads through the pointer.
            ASSERT_NE(p, nullptr) << k.label << " " << s;
            EXPECT_EQ(p->procAlgoList[0].subAlgo, 0) << k.label << " " << s;
        }
        EXPECT_EQ(listProblem51327(r->stages), "") << k.label;
    }
}

// The closing stages are the rear bokeh ones; with Ultra HDR postprocess also waits for the codec
// stage, also where the list lacks it (the CHDR table).
TEST_F(FrontBokeh51327Test, ClosingStagesAndTheCodecWait) {
    const std::string E = "endCaptureParallelProc";
    auto plain = runCapture(*decision, {{SPO, FB}, kFrontBokeh});
    // With no closing stage before it, postprocess waits for the capture's end and for the table's
    // last stage.
    EXPECT_EQ(plain->depsOf("postprocess"), (Names{E, "facerestoreUninit"}));
    auto uhdr = runCapture(*decision, {{SPO, FB, FI, WM}, kFrontBokeh, 1, 0, true});
    const Names n = uhdr->stages.names();
    // The filter stays a single stage here even with Ultra HDR, unlike the master builder, which
    // then splits it into init, process and uninit stages.
    EXPECT_EQ(Names(n.end() - 3, n.end()), (Names{"filter", "watermark", "postprocess"}));
    // The watermark, as the closing stage just before, takes the slot that facerestoreUninit has
    // above; the codec wait is added behind it.
    EXPECT_EQ(uhdr->depsOf("postprocess"), (Names{E, "watermark", "jpegrSrcCodec"}));
    auto chdr = runCapture(*decision, {{SPO, FB}, kFrontBokeh, 1, 26, true});
    EXPECT_EQ(chdr->stages.find("jpegrSrcCodec"), nullptr);
    EXPECT_EQ(chdr->depsOf("postprocess"), (Names{E, "facerestoreUninit", "jpegrSrcCodec"}));
    auto burst = runCapture(*decision, {{SPO, FB, RE, HR, HT, BT}, kFrontBokeh, 1, 0, true, true});
    EXPECT_TRUE(burst->logged("hybridRaw scene"));
    // 50 table stages, 1 + 3 + 4 closing stages and postprocess make 59, the number spelled out in
    // the tagged line below. The two must change together.
    EXPECT_EQ(burst->count, 50 + 1 + 3 + 4 + 1);
    // The count after the closing stages, under its own tag.
    size_t tagged = 0;
    // Adds up the lines that start with the tag and whose message is equal to the text. logged()
    // would not do, since the tag is part of what is tested.
    for (const LogLine& l : burst->lines)
        tagged += l.text.rfind("[INFO][ ALGO_LAO ] ", 0) == 0 &&
                  messageAt(l.text) == std::string("after add common algos pipeline number 59");
    EXPECT_EQ(tagged, 1u);
    // The HDR transform waits for its own init and for the closing stage before it, here rectify.
    EXPECT_EQ(burst->depsOf("hdrTransformProc"), (Names{"hdrTransformInit", "rectify"}));
}

// The automatic road: the flag rule shapes the list the host's constructor gets.
TEST_F(FrontBokeh51327Test, FlagsOnTheAutomaticRoad) {
    struct Case {
        std::vector<AlgoType> algos;
        // Expected flags in order, without the post-process flag, which the loop appends to every
        // case. FB adds its three flags only together with SPO: alone it gives none, and listing
        // it before SPO does not change the order.
        Names flags;
    } cases[] = {
        {{SPO}, {"diz_subalgo_pre_single_portrait", "diz_subalgo_single_portrait"}},
        {{SPO, FB},
         {"diz_subalgo_pre_single_portrait", "diz_subalgo_single_portrait", "diz_subalgo_face_info",
          "diz_subalgo_face_beauty_fb", "diz_subalgo_face_beauty_makeup"}},
        {{FB, SPO},
         {"diz_subalgo_pre_single_portrait", "diz_subalgo_single_portrait", "diz_subalgo_face_info",
          "diz_subalgo_face_beauty_fb", "diz_subalgo_face_beauty_makeup"}},
        {{FB}, {}},
        {{MF}, {"diz_subalgo_mfnr"}},
    };
    for (const Case& k : cases) {
        auto req = request(k.algos, kFrontBokeh, 1);
        // Must exist before captureDecision runs, or the flag line would not be captured.
        LogCapture log;
        std::vector<android::pipeline::ProcPipeline> out;
        decision->captureDecision(req.get(), out);
        Names flags = k.flags;
        // Appended before the text is built, because each entry prints the total. For {MF} the
        // text is "final subAlgoFlag  [0/2] : diz_subalgo_mfnr  [1/2] : diz_subalgo_post_process".
        flags.emplace_back("diz_subalgo_post_process");
        std::string expected = "final subAlgoFlag";
        for (size_t i = 0; i < flags.size(); ++i)
            expected += "  [" + std::to_string(i) + "/" + std::to_string(flags.size()) + "] : " + flags[i];
        // A substring search is enough to be exact: one flag more or less would change the total
        // inside every entry, and the text would no longer match.
        bool seen = false;
        std::string last;
        for (const LogLine& l : log.take()) {
            // Kept for the failure message alone, so that a mismatch shows the line that was
            // really logged.
            if (l.text.find("final subAlgoFlag") != std::string::npos) last = l.text;
            seen = seen || l.text.find(expected) != std::string::npos;
        }
        EXPECT_TRUE(seen) << expected << "\n got: " << last;
    }
}

}  // namespace
