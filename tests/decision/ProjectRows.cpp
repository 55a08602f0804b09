/*
 * Supplies what the decision tests of the projects feed into the helpers of ProjectCases, and some
 * checks that stand alone. projectTables pairs stage tables with fixture labels for tablesDiff,
 * the shape functions describe how a builder removes stages and logs, and the row functions list
 * requests with the scene line and sections they must give; shapes and rows meet in expectMatrix.
 * The functions at the end work on the registered mode objects directly: their flag conversion,
 * their handling of null arguments and their classes.
 */
#include "ProjectRows.h"

#include <typeinfo>

#include "DizCapDecisionGeneric.h"
#include "DizCapDecisionMode.h"
#include "DizFeatureFactory.h"
#include "DizRearNormalTables.h"
#include "DizSceneTables.h"

namespace dectest {

namespace {

using dizscenes::GroupScene;

constexpr AlgoType kTurbo = DIZ_ALGO_TURBO_HDR, kFr = DIZ_ALGO_FACE_RECTIFY, kRect = DIZ_ALGO_RECTIFY,
                   kWm = DIZ_ALGO_WATERMARK, kCfr = DIZ_ALGO_CFR, kMfnr = DIZ_ALGO_MFNR, kHr = DIZ_ALGO_HYBRIDRAW,
                   kYuvsr = DIZ_ALGO_YUVSR, kFb = DIZ_ALGO_FACEBEAUTY, kFbr = DIZ_ALGO_FACEBASE_RETOUCH,
                   kRestore = DIZ_ALGO_FACE_RESTORE, kMerge = DIZ_ALGO_MERGE_HDR, kNight = DIZ_ALGO_PORTRAIT_SUPERNIGHT,
                   kPortrait = DIZ_ALGO_SINGLE_PORTRAIT, kBokeh = DIZ_ALGO_BOKEH;

// Group photo sections of the rear-normal fixture labels.
const std::string kG1 = "group photo, turbo HDR with face rectify on copied frames: ";
// The three prefixes end in ": ", so adding "replaced" gives the ending ": replaced" by which
// expectMatrix swaps records in place. With "appended" the records are added at the end as usual.
const std::string kGT = "group photo, other turbo HDR tables: ";
const std::string kGM = "group photo, offline MFNR tables: ";

// Keeps the order of the list and puts the prefix before each label; the result has to equal a
// section header of the fixture without its parenthesised tail.
void addScene(std::vector<std::pair<std::string, dizstage::TableSpec>>& out, const std::string& prefix,
              std::initializer_list<std::pair<const char*, dizstage::TableSpec>> tables) {
    for (const auto& [label, t] : tables) out.emplace_back(prefix + label, t);
}

// The number is part of the builders' own log lines, such as "DizCapDecisionRearNormal 53041". Any
// project other than the first two gets 51516, so a new enumerator needs a branch here and in
// rearNormalOf.
std::string codeOf(Project p) { return p == Project::P53041 ? "53041" : p == Project::P51425 ? "51425" : "51516"; }

const dizscenes::RearNormalTables& rearNormalOf(Project p) {
    return p == Project::P53041 ? dizscenes::rearNormal53041()
                                : p == Project::P51425 ? dizscenes::rearNormal51425() : dizscenes::rearNormal51516();
}

// The removal blocks common to the rear normal shapes, as whenOff, stages, keptInGroupPhoto,
// failName, line. A block goes when none of its whenOff algorithms is on: with face restore alone
// enabled, the face beauty and retouch stages go but the face info stages stay. A valid group
// photo keeps face info even with all three off. The order counts, because expectMatrix compares
// the failure lines in sequence and takes the status from the last removal.
std::vector<TestBlock> faceBlocks() {
    return {
        {{kFb}, {"faceBeautyInit", "faceBeauty", "faceBeautyUninit"}, false, "", "remove facebeauty"},
        {{kFbr}, {"faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"}, false, "", "remove facebaseretouch"},
        {{kRestore}, {"facerestoreInit", "facerestorePreProcess", "facerestoreProcess", "facerestoreUninit"}, false, "",
         "remove facerestore"},
        {{kFb, kFbr, kRestore}, {"faceinfoinit", "faceInfoModule", "faceInfoUninit"}, true, "", "remove faceinfo"},
        {{DIZ_ALGO_PORTRAITREPAIR}, {"portraitrepairinit", "portraitrepair", "portraitrepairUninit"}, false, "",
         "remove portraitrepair"},
        {{DIZ_ALGO_TEXT_ENHANCE}, {"teInit", "teProcess", "teUninit"}, false, "", "remove textenhance"},
        {{DIZ_ALGO_AIMOON}, {"AIMoonInit", "AIMoonProcess", "AIMoonUninit"}, false, "", "remove aimoon"},
    };
}

}  // namespace

// Gives 36 tables: 15 rear normal, 6 group photo, 6 front normal, 4 front bokeh and 5 rear bokeh.
// tablesDiff checks both ways, so a table added here needs a fixture section of the same label,
// and a section without an entry here is reported too.
std::vector<std::pair<std::string, dizstage::TableSpec>> projectTables(Project p) {
    const dizscenes::RearNormalTables& r = rearNormalOf(p);
    std::vector<std::pair<std::string, dizstage::TableSpec>> out;
    addScene(out, "rear normal: ",
             {{"yuvsr", r.yuvsr},
              {"hybrid raw", r.hybridRaw},
              {"turbo HDR, face rectify on copied frames", r.turboFr1},
              {"turbo HDR, face rectify", r.turboFr2},
              {"turbo HDR", r.turbo},
              {"offline MFNR, face rectify", r.mfnrFr},
              {"offline MFNR", r.mfnr},
              {"single frame, face rectify, first part", r.singleFrHead},
              {"single frame, face rectify, second part", r.singleFrTail},
              {"single frame", r.single},
              {"CFR after hybrid raw", r.cfrHybridRaw},
              {"CFR after turbo HDR", r.cfrTurbo},
              {"CFR after the single frame", r.cfrSingle},
              {"serial", dizrearnormal::serialTable()},
              {"watermark pre-process", dizrearnormal::watermarkTable()}});
    // The group photo records do not depend on the project. Each scene has two tables: one whose
    // records take the place of stages already in the list, and a pair that is added after them.
    const std::pair<std::string, GroupScene> groups[] = {{kG1, GroupScene::TurboFr1}, {kGT, GroupScene::TurboOther}, {kGM, GroupScene::Mfnr}};
    for (const auto& [label, scene] : groups) {
        out.emplace_back("rear normal: " + label + "replaced", dizscenes::groupRecords(scene).replace);
        out.emplace_back("rear normal: " + label + "appended", dizscenes::groupRecords(scene).pair);
    }
    const dizscenes::FrontNormalTables& f = dizscenes::frontNormal();
    addScene(out, "front normal: ",
             {{"merge HDR", f.mergeHdr}, {"merge HDR, faces", f.mergeHdrFaces}, {"portrait super night", f.portraitNight},
              {"offline MFNR", f.mfnr}, {"turbo HDR", f.turboHdr}, {"single frame", f.single}});
    const dizscenes::FrontBokehTables& k = dizscenes::frontBokeh();
    addScene(out, "front bokeh: ", {{"HDR", k.hdr}, {"turbo HDR", k.turboHdr}, {"offline MFNR", k.mfnr}, {"no HDR", k.plain}});
    // 51516 has no rear bokeh set of its own here and is checked against the one of 53041.
    const dizscenes::RearBokehTables& b = p == Project::P51425 ? dizscenes::rearBokeh51425() : dizscenes::rearBokeh53041();
    addScene(out, "rear bokeh: ",
             {{"turbo-raw bokeh", b.turboRaw}, {"bokeh HDR", b.hdr}, {"turbo HDR", b.turboHdr}, {"MFNR", b.mfnr}, {"default", b.plain}});
    return out;
}

// Block order follows the project: pf_v1 comes first for 53041 and 51425, while 51516 has no such
// block and ends with the rectify stages. That last block is the one whose result decides the
// expected status. It names no log line, so expectMatrix checks its stages but not a message.
BuilderShape rearNormalShape(Project p) {
    BuilderShape s;
    s.prefix = "rear normal: ";
    if (p != Project::P51516) s.blocks.push_back({{DIZ_ALGO_PF_V1}, {"pfV1Init", "pfV1Process", "pfV1Uninit"}, false, "", "remove pf_v1"});
    for (TestBlock& b : faceBlocks()) s.blocks.push_back(b);
    if (p == Project::P51516) s.blocks.push_back({{kRect}, {"rectifyInit", "rectifyModule", "rectifyUninit"}});
    // Names the tables give without a stage of theirs.
    s.passedOn = {"maskrefine", "pfV1Process", "facerestorePreProcess"};
    // Captured by value in the lambda below, which is stored in the shape and called after this
    // function has returned.
    const std::string code = codeOf(p);
    s.lines = [code](const MatrixRow&) { return std::vector<std::pair<std::string, bool>>{{"DizCapDecisionRearNormal " + code, true}}; };
    return s;
}

// Removes fewer stages than the rear normal shape, and face info is not kept for a group photo:
// with face beauty, retouch and restore off it goes even at version 1.5. logsPlaced asks for two
// lines with the placed count, of which the second must be absent on the serial path; logsTotal
// asks for one line with the final count.
BuilderShape frontNormalShape(Project p) {
    BuilderShape s;
    s.prefix = "front normal: ";
    s.blocks = {{{kFb}, {"faceBeautyInit", "faceBeauty", "faceBeautyUninit"}, false, "", "remove facebeauty"},
                {{kFb, kFbr, kRestore}, {"faceinfoinit", "faceInfoModule", "faceInfoUninit"}, false, "", "remove faceinfo"}};
    s.passedOn = {"maskrefine"};
    s.logsTotal = true;
    s.logsPlaced = true;
    // The builder's own line, then the request's feature type, on every path.
    s.lines = [code = codeOf(p)](const MatrixRow& row) {
        return std::vector<std::pair<std::string, bool>>{{"DizCapDecisionFrontNormal " + code, true},
                                                         {"hdr featureType: " + std::to_string(row.c.featureType), true}};
    };
    return s;
}

// firstStepOnly makes expectMatrix call removeAlgo with step 0, and expect "algo" instead of
// "pipeline" in the failure lines. The first two blocks depend on the same algorithm but stay
// apart so that the stages are removed in this order. No block names a log line, so the removals
// show only through the resulting list, the failures and the status.
BuilderShape frontBokehShape() {
    BuilderShape s;
    s.prefix = "front bokeh: ";
    s.blocks = {{{kFb}, {"facebeautyinit", "facebeautyproc", "makeup", "facebeautyuninit"}},
                {{kFb}, {"getBaseFrame", "copyFrame", "releaseCopyFrame"}},
                {{kFb, kFbr, kRestore}, {"faceinfoinit", "faceinfoproc", "faceinfouninit"}}};
    s.removalsAfterCommon = true;
    s.firstStepOnly = true;
    // Each scene logs its table's stage count; only the scene without HDR drops "algo ".
    s.lines = [](const MatrixRow& row) {
        return std::vector<std::pair<std::string, bool>>{
            {"front bokeh frame num: " + std::to_string(row.c.frameNum) + ", faceDetected: " + (row.c.face ? "1" : "0"), true},
            {"algo pipelineNum: 27", row.line == "hdr scene"},
            {"algo pipelineNum: 29", row.line == "turbo hdr scene"},
            {"algo pipelineNum: 26", row.line == "offline MFNR scene"},
            {"pipelineNum: 24", row.line == "none hdr scene"}};
    };
    return s;
}

// Removals run after the common stages, so they also act on the dependencies of the common
// records. The mask block needs a failName because the error line spells it "maskRefine" while the
// stage is "maskrefine". That name is also in passedOn: a dependency on it is accepted by
// listProblem although the stage itself may have been removed.
BuilderShape rearBokehShape() {
    BuilderShape s;
    s.prefix = "rear bokeh: ";
    s.blocks = {{{kFb, kFbr, kRestore}, {"faceinfoinit", "faceinfoproc"}, false, "", "remove faceinfo"},
                {{DIZ_ALGO_MASK_REFINE}, {"maskrefine"}, false, "maskRefine", "remove maskRefine"},
                {{kFb}, {"facebeautyInit", "facebeautyWithoutMorph", "facebeautyMorph", "facebeautyunit"}, false, "",
                 "remove facebeauty"},
                {{kFbr}, {"faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"}, false, "",
                 "remove facebaseretouch"},
                {{DIZ_ALGO_PORTRAITREPAIR}, {"portraitrepairinit", "portraitrepair", "portraitrepairUninit"}, false, "",
                 "remove portraitrepair"}};
    s.removalsAfterCommon = true;
    s.logsTotal = true;
    s.logsPlacedAlone = true;
    s.passedOn = {"maskrefine"};
    // The request must carry "faceinfo_serial_process=1;" exactly in the rows that list this
    // section; the turbo HDR rows next to them check that it is absent.
    s.flagSection = "turbo-raw bokeh";
    s.flagKey = "faceinfo_serial_process";
    return s;
}

// Rows run from the strongest scene to the fallback: burst, yuvsr, hybrid raw, turbo HDR, offline
// MFNR, then serial for several frames or the single frame. Rows with competing algorithms pin
// that order, as {kTurbo, kMfnr} must give turbo HDR. Pairs pin the limits: flying(1) takes the
// copied-frames table and flying(2) does not; version 1.49 adds no group sections and 1.5 does.
// Sections stand in placing order, with "replaced" after the table it changes. The mask flag is
// true where turbo HDR, yuvsr or hybrid raw is enabled.
std::vector<MatrixRow> rearNormalRows(int mode) {
    using C = Case;
    // A piece of the fixture label, unrelated to the Tail enum. The face rectify path is stored as
    // two tables, and both rows that take it list the first part before the second.
    const std::string tail = "single frame, face rectify, ";
    return {
        {C({kTurbo, kFr}, mode).bursts(), "burst capture", {}, true},
        {C({}, mode, 3).bursts().groupPhoto(1.5f), "burst capture", {}, false},
        {C({kYuvsr, kTurbo}, mode), "yuvsr + offline-ipe pipeline", {"yuvsr"}, true},
        {C(withAll({kYuvsr, kHr, kCfr}), mode), "yuvsr + offline-ipe pipeline", {"yuvsr"}, true},
        {C({kHr}, mode), "hybrid raw pipeline", {"hybrid raw"}, true},
        {C(withAll({kHr, kCfr, kTurbo}), mode, 4).groupPhoto(1.5f), "hybrid raw pipeline", {"hybrid raw", "CFR after hybrid raw"}, true},
        {C(withAll({kTurbo, kFr}), mode, 3).flying(1), "turboHDR scene, fr scene1", {"turbo HDR, face rectify on copied frames"}, true},
        {C(withAll({kTurbo, kFr, kWm, kCfr}), mode, 5).groupPhoto(1.5f),
         "turboHDR scene, fr scene1",
         {"turbo HDR, face rectify on copied frames", kG1 + "replaced", kG1 + "appended", "watermark pre-process", "CFR after turbo HDR"},
         true},
        {C({kTurbo, kFr}, mode).flying(2), "turboHDR scene, fr2", {"turbo HDR, face rectify"}, true},
        {C(withAll({kTurbo, kFr, kRect, kWm}), mode, 3), "turboHDR scene, fr2", {"turbo HDR, face rectify", "watermark pre-process"}, true},
        {C(withAll({kTurbo, kFr, kRect}), mode).groupPhoto(1.49f), "turboHDR scene, fr2", {"turbo HDR, face rectify"}, true},
        {C(withAll({kTurbo, kFr, kRect}), mode).groupPhoto(1.5f),
         "turboHDR scene, fr2",
         {"turbo HDR, face rectify", kGT + "replaced", kGT + "appended"},
         true},
        {C({kTurbo}, mode), "no face rectify", {"turbo HDR"}, true},
        {C(withAll({kTurbo, kCfr}), mode).groupPhoto(1.5f, 0), "no face rectify", {"turbo HDR", "CFR after turbo HDR"}, true},
        {C(withAll({kTurbo}), mode).groupPhoto(-1), "no face rectify", {"turbo HDR"}, true},
        {C({kTurbo, kMfnr}, mode).groupPhoto(1.5f), "no face rectify", {"turbo HDR", kGT + "replaced", kGT + "appended"}, true},
        {C({kMfnr}, mode), "offline MFNR scene", {"offline MFNR"}},
        {C(withAll({kMfnr, kCfr, kWm}), mode, 5), "offline MFNR scene", {"offline MFNR"}},
        {C(withAll({kMfnr, kFr}), mode).groupPhoto(1.5f), "offline MFNR scene", {"offline MFNR, face rectify", kGM + "replaced", kGM + "appended"}},
        {C({kMfnr, kFbr}, mode).groupPhoto(1.5f), "offline MFNR scene", {"offline MFNR", kGM + "replaced", kGM + "appended"}},
        {C({}, mode, 3), "default serial path", {"serial"}, false, Tail::kSerialAlone},
        {C(withAll({kFr, kRect, kCfr}), mode, 4).faces(), "default serial path", {"serial"}, false, Tail::kSerialAlone},
        {C(withAll({kFr, kCfr}), mode).faces(), "normal and faceRectify path", {tail + "first part", tail + "second part", "CFR after the single frame"}},
        {C({kFr}, mode).faces(), "normal and faceRectify path", {tail + "first part", tail + "second part"}},
        {C(withAll({kFr, kRect}), mode), "normal and no faceRectify", {"single frame"}},
        {C({}, mode), "normal and no faceRectify", {"single frame"}},
        {C({kCfr, kFbr}, mode).groupPhoto(1.5f), "normal and no faceRectify", {"single frame", "CFR after the single frame"}},
        {C({kRestore, kRect}, mode), "normal and no faceRectify", {"single frame"}},
    };
}

// Merge HDR wins over the other algorithms, and faces select its second table. Group photo
// sections follow offline MFNR and turbo HDR but not merge HDR or the single frame; they are the
// rear normal ones, so their labels start with "/" to bypass this shape's prefix. The portrait
// super night row uses its count line, 23 stages, as scene line. With no scene algorithm one frame
// gives the single-frame table, while 3 and 0 frames both give the serial stages. Unlike rear
// normal, a burst with turbo HDR still places the scene.
std::vector<MatrixRow> frontNormalRows() {
    using C = Case;
    // The capture mode for which expectGenericBases requires a front normal builder; the 3 and the
    // 2 in the next two functions correspond to front and rear bokeh in the same way.
    constexpr int kFront = 1;
    return {
        {C({kMerge}, kFront), "only hdr", {"merge HDR"}},
        {C(withAll({kMerge, kMfnr, kTurbo}), kFront, 5).faces().groupPhoto(1.5f), "only hdr", {"merge HDR, faces"}, true},
        {C({kNight, kMfnr}, kFront), "algo pipelineNum: 23", {"portrait super night"}},
        {C({kMfnr}, kFront).feature(26), "offline mfnr scene", {"offline MFNR"}},
        {C({kMfnr, kRestore}, kFront).groupPhoto(1.5f),
         "offline mfnr scene",
         {"offline MFNR", "/rear normal: " + kGM + "replaced", "/rear normal: " + kGM + "appended"}},
        {C({kMfnr}, kFront).groupPhoto(1.5f, 0), "offline mfnr scene", {"offline MFNR"}},
        {C({kTurbo}, kFront), "turboHDR scene", {"turbo HDR"}, true},
        {C({kTurbo, kFbr}, kFront, 3).groupPhoto(1.5f),
         "turboHDR scene",
         {"turbo HDR", "/rear normal: " + kGT + "replaced", "/rear normal: " + kGT + "appended"},
         true},
        {C(withAll({kTurbo}), kFront).groupPhoto(1.49f), "turboHDR scene", {"turbo HDR"}, true},
        {C({kTurbo}, kFront, 4).bursts().groupPhoto(-1), "turboHDR scene", {"turbo HDR"}, true},
        {C({}, kFront).feature(2), "1 frame", {"single frame"}},
        {C(withAll({}), kFront).groupPhoto(1.5f), "1 frame", {"single frame"}},
        {C({}, kFront, 3).feature(24), "default serial path", {"/rear normal: serial"}, false, Tail::kSerialAlone},
        {C(withAll({kCfr}), kFront, 0), "default serial path", {"/rear normal: serial"}, false, Tail::kSerialAlone},
    };
}

// The HDR table needs single portrait and feature type 26 together, and menu(0) turns it off. The
// same request then falls to turbo HDR if that is enabled, ahead of offline MFNR, or else to the
// table without HDR. Without kPortrait the scene is "none hdr scene" even with turbo HDR, MFNR and
// type 26 set, and types 2 and 24 do not select HDR. Frame counts of 3, 4 and 5 appear to show
// that several frames do not lead to a serial path here.
std::vector<MatrixRow> frontBokehRows() {
    using C = Case;
    constexpr int kFrontBokeh = 3;
    return {
        {C({kPortrait}, kFrontBokeh).feature(26), "hdr scene", {"HDR"}},
        {C(withAll({kPortrait, kTurbo}), kFrontBokeh, 5).feature(26), "hdr scene", {"HDR"}},
        {C({kPortrait}, kFrontBokeh).feature(26).menu(0), "none hdr scene", {"no HDR"}},
        {C({kPortrait, kTurbo, kMfnr}, kFrontBokeh).feature(26).menu(0), "turbo hdr scene", {"turbo HDR"}},
        {C({kPortrait, kMfnr, kRestore}, kFrontBokeh, 4).faces(), "offline MFNR scene", {"offline MFNR"}},
        {C({kTurbo, kMfnr}, kFrontBokeh).feature(26), "none hdr scene", {"no HDR"}},
        {C(withAll({kPortrait}), kFrontBokeh).feature(2), "none hdr scene", {"no HDR"}},
        {C({kPortrait, kFbr}, kFrontBokeh, 3).feature(24), "none hdr scene", {"no HDR"}},
    };
}

// Most rows pin the choice between the turbo-raw and the plain turbo HDR table. With supports({1,
// 0}), raw(4) takes turbo-raw and raw(2) does not; with raw(3), {0, 1} takes it and {1} does not;
// a list of three entries does not. Property 0 turns it off, while -2 and 5 leave it on. Feature
// type 26 puts bokeh HDR before turbo HDR unless menu(0) is set, and without kBokeh the default
// table is used. Scene texts are compared whole, spelling and frame number included. The mask flag
// is true in the rows that enable turbo HDR.
std::vector<MatrixRow> rearBokehRows() {
    using C = Case;
    constexpr int kRearBokeh = 2;
    return {
        {C({kBokeh, kTurbo}, kRearBokeh).supports({1}), "turboHDR scene", {"turbo-raw bokeh"}, true},
        {C({kBokeh, kTurbo}, kRearBokeh).supports({1, 0}).raw(2), "turboHDR scene", {"turbo HDR"}, true},
        {C(withAll({kBokeh, kTurbo}), kRearBokeh).supports({0, 1}).raw(3), "turboHDR scene", {"turbo-raw bokeh"}, true},
        {C({kBokeh, kTurbo}, kRearBokeh).supports({1}).raw(3), "turboHDR scene", {"turbo HDR"}, true},
        {C({kBokeh, kTurbo}, kRearBokeh).supports({1, 1, 1}), "turboHDR scene", {"turbo HDR"}, true},
        {C({kBokeh, kTurbo, kFb}, kRearBokeh).supports({1, 0}).raw(4), "turboHDR scene", {"turbo-raw bokeh"}, true},
        {C({kBokeh, kTurbo, DIZ_ALGO_MASK_REFINE}, kRearBokeh).supports({2, 0}).raw(1), "turboHDR scene", {"turbo-raw bokeh"}, true},
        {C({kBokeh, kTurbo}, kRearBokeh).supports({1}).prop(0), "turboHDR scene", {"turbo HDR"}, true},
        {C({kBokeh, kTurbo}, kRearBokeh).supports({1}).prop(-2), "turboHDR scene", {"turbo-raw bokeh"}, true},
        {C({kBokeh, kTurbo, kRestore}, kRearBokeh).supports({1}).prop(5).feature(26), "turboHDR scene", {"turbo-raw bokeh"}, true},
        {C({kBokeh}, kRearBokeh, 3).feature(26), "bokeh chdr, frameNum : 3", {"bokeh HDR"}},
        {C({kBokeh, kTurbo}, kRearBokeh, 4).feature(26), "bokeh chdr, frameNum : 4", {"bokeh HDR"}, true},
        {C({kBokeh}, kRearBokeh).feature(26).menu(0), "defalut bokeh path ,frameNum: 1", {"default"}},
        {C({kBokeh, kTurbo, kMfnr}, kRearBokeh).feature(26).menu(0), "turboHDR scene", {"turbo HDR"}, true},
        {C({kBokeh, kMfnr, kFbr}, kRearBokeh, 5), "MFNR scene", {"MFNR"}},
        {C(withAll({kTurbo, kMfnr}), kRearBokeh).supports({1}), "defalut bokeh path ,frameNum: 1", {"default"}, true},
        {C({}, kRearBokeh), "defalut bokeh path ,frameNum: 1", {"default"}},
        {C(withAll({kBokeh}), kRearBokeh), "defalut bokeh path ,frameNum: 1", {"default"}},
    };
}

// Checks the flag lists in two stages: updateSubAlgoFlag alone on handwritten lists, then the
// whole conversion from a request's algorithms. For mode 2 the bokeh flag has to end up between
// the two face beauty passes. For mode 3 a portrait gets its pre-stage in front, and face_beauty
// is split into face_beauty_fb and face_beauty_makeup. "X" stands for a flag the rules do not know
// and shows where such flags end up.
void expectBokehFlagRules(bool project51609) {
    using Names = std::vector<std::string>;
    // Takes the list by value and prefixes the copy, so the tables below can hold short names:
    // "bokeh" becomes "diz_subalgo_bokeh".
    auto full = [](Names names) {
        for (std::string& n : names) n = "diz_subalgo_" + n;
        return names;
    };
    struct Arrange {
        int mode;
        Names in, out, out51609;  // out51609 empty: as out
    } arranged[] = {
        {2, {"face_info", "prebokeh", "bokehhdr", "bokeh", "portraitrepair", "face_beauty_withoutmorph", "face_beauty_morph"},
         {"face_info", "prebokeh", "bokehhdr", "portraitrepair", "face_beauty_withoutmorph", "bokeh", "face_beauty_morph"}, {}},
        {2, {"prebokeh", "bokeh", "X", "face_info", "face_beauty_withoutmorph", "face_beauty_morph"},
         {"face_info", "prebokeh", "face_beauty_withoutmorph", "bokeh", "face_beauty_morph", "X"}, {}},
        {2, {"face_info", "portraitrepair", "bokeh"}, {"face_info", "portraitrepair", "bokeh"}, {}},
        {2, {"face_info", "portraitrepair", "face_beauty_withoutmorph", "face_beauty_morph", "X"}, {"X", "face_info"},
         {"face_info", "X"}},
        {2, {"bokeh", "face_beauty_withoutmorph", "face_beauty_morph"},
         {"face_beauty_withoutmorph", "bokeh", "face_beauty_morph", "face_info"},
         {"face_info", "face_beauty_withoutmorph", "bokeh", "face_beauty_morph"}},
        {3, {"single_portrait", "face_info", "face_beauty", "X"},
         {"pre_single_portrait", "single_portrait", "face_info", "face_beauty_fb", "face_beauty_makeup", "X"}, {}},
        {3, {"face_info", "single_portrait"}, {"face_info", "single_portrait"}, {"pre_single_portrait", "single_portrait"}},
        {3, {"face_info", "face_beauty", "X"}, {"X"}, {}},
    };
    // One request without algorithms serves the rows of both modes, so the differences between
    // them come from the mode object and the input list.
    auto req = request({}, 3, 1);
    for (const Arrange& a : arranged) {
        DizCapDecisionMode* mode = GetFactory<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, a.mode);
        ASSERT_NE(mode, nullptr);
        Names list = full(a.in);
        mode->updateSubAlgoFlag(list, req.get());
        // An empty out51609 falls back to out. An expected empty list for 51609 could therefore
        // not be written in this table.
        EXPECT_EQ(list, full(project51609 && !a.out51609.empty() ? a.out51609 : a.out)) << a.mode << " " << a.in[0];
        delete mode;
    }
    // Whole conversions: the raw-to-YUV flag goes (but in 51609), the bokeh-HDR flag with feature
    // type 26; 51609's front bokeh keeps the base's HDR flag of a capture of more than one frame.
    struct Convert {
        int mode;
        std::vector<AlgoType> algos;
        int frames;
        // Both lists are filled in each row here, so the comparison below has no fallback to out.
        Names out, out51609;
    } converted[] = {
        {2, {DIZ_ALGO_RAW2YUV, kBokeh, kFb}, 1,
         {"face_info", "prebokeh", "bokehhdr", "face_beauty_withoutmorph", "bokeh", "face_beauty_morph", "post_process"},
         {"face_info", "raw2yuv", "prebokeh", "bokehhdr", "face_beauty_withoutmorph", "bokeh", "face_beauty_morph", "post_process"}},
        {2, {kBokeh, DIZ_ALGO_RAW2YUV}, 1, {"prebokeh", "bokehhdr", "bokeh", "post_process"},
         {"prebokeh", "bokehhdr", "bokeh", "raw2yuv", "post_process"}},
        {3, {DIZ_ALGO_FACE_INFO, kPortrait, kFb}, 5,
         {"pre_single_portrait", "single_portrait", "face_info", "face_beauty_fb", "face_beauty_makeup", "post_process"},
         {"pre_single_portrait", "single_portrait_chdr", "single_portrait", "face_info", "face_beauty_fb", "face_beauty_makeup",
          "post_process"}},
    };
    for (const Convert& c : converted) {
        DizCapDecisionMode* mode = GetFactory<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, c.mode);
        ASSERT_NE(mode, nullptr);
        auto r = request(c.algos, c.mode, c.frames);
        // The order matters: the feature type is in the request before updateHDRFeatureType
        // receives it, and the conversion runs last on the same mode object.
        setParam(*r, "capture_feature_type", "26");
        mode->updateHDRFeatureType(r.get());
        Names flags;
        mode->convertAlgoFlagToSubAlgoFlag(flags, r.get());
        EXPECT_EQ(flags, full(project51609 ? c.out51609 : c.out)) << c.mode << " " << c.algos.size();
        delete mode;
    }
}

// Calls each builder twice, first without a request and then without a stage array. Either call
// must return -1, leave the count alone and log exactly one matching error. The builder comes from
// the registration's CreateFeature and is deleted here.
void expectBuildersRefuseMissingArguments(std::initializer_list<int> modes) {
    for (int mode : modes) {
        auto* reg = FindRegistration<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, mode);
        ASSERT_NE(reg, nullptr) << mode;
        DizCapDecisionMode* builder = reg->CreateFeature();
        auto req = request({DIZ_ALGO_TURBO_HDR}, mode);
        StageArray a;
        for (bool noRequest : {true, false}) {
            LogCapture cap;
            // A value that differs from 0 and from a plausible early result, so the check below
            // notices a count that was reset or advanced before the arguments were tested.
            a.count = 7;
            EXPECT_EQ(builder->updatePipelines(noRequest ? nullptr : req.get(), noRequest ? a.data() : nullptr, a.count), -1)
                << mode;
            EXPECT_EQ(a.count, 7) << mode;
            EXPECT_TRUE(isZero(a.records[0])) << mode;
            const std::vector<std::string> errors = bodiesAt(cap.take(), "ERROR", "request ");
            // Fatal, unlike the checks around it, because the lines below index errors[0].
            ASSERT_EQ(errors.size(), 1u) << mode;
            EXPECT_NE(errors[0].find(" or stage array "), std::string::npos) << errors[0];
            // " is null" is eight characters long, so this compares the end of the message.
            EXPECT_EQ(errors[0].substr(errors[0].size() - 8), " is null") << errors[0];
        }
        delete builder;
    }
}

// An empty class name states that the mode must have no registration; the loop then goes on to the
// next mode. For the others the object created must be of exactly the named class, since typeid on
// the dereferenced pointer gives its dynamic type.
void expectRegistry(const std::map<int, std::string>& classes) {
    for (const auto& [mode, name] : classes) {
        IFeatureRegister<DizCapDecisionMode>* reg = FindRegistration<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, mode);
        if (name.empty()) {
            EXPECT_EQ(reg, nullptr) << mode;
            continue;
        }
        ASSERT_NE(reg, nullptr) << mode;
        DizCapDecisionMode* builder = reg->CreateFeature();
        const std::string type = typeid(*builder).name();
        // The mangled name is the class name after its length.
        EXPECT_EQ(type, std::to_string(name.size()) + name) << mode;
        EXPECT_EQ(builder->featureType, 0) << mode;
        delete builder;
    }
}

// Looser than expectRegistry: dynamic_cast also succeeds for a class derived from the generic one,
// so a project's own builder passes as long as it keeps that base. Modes 0 to 3 stand for rear
// normal, front normal, rear bokeh and front bokeh, the numbering the row functions rely on.
void expectGenericBases() {
    for (int mode : {0, 1, 2, 3}) {
        IFeatureRegister<DizCapDecisionMode>* reg = FindRegistration<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, mode);
        ASSERT_NE(reg, nullptr) << mode;
        DizCapDecisionMode* builder = reg->CreateFeature();
        const bool generic = mode == 0   ? dynamic_cast<DizCapDecisionRearNormal*>(builder) != nullptr
                             : mode == 1 ? dynamic_cast<DizCapDecisionFrontNormal*>(builder) != nullptr
                             : mode == 2 ? dynamic_cast<DizCapDecisionRearBokeh*>(builder) != nullptr
                                         : dynamic_cast<DizCapDecisionFrontBokeh*>(builder) != nullptr;
        EXPECT_TRUE(generic) << mode;
        delete builder;
    }
}

}  // namespace dectest
