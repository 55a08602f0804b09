// Night scene tables of project 52813: front night (single frame, offline MFNR, turbo HDR) and
// rear night (hybrid raw, turbo HDR, offline MFNR, single frame) with the rear add-ons, most
// written as edits of the front-normal and rear-normal tables.
#include "DizFrontTables.h"
#include "DizRearNormalTables.h"

namespace dizfront {

using namespace dizstage;
namespace rn = dizrearnormal;

namespace {

// A stage name that rows below use only in their wait lists. The complete tables kRearHybridRaw
// and kRearSingleFr have no row called this, so a row listing it waits for something outside its
// own table, and the name must match that stage's text exactly.
constexpr const char* E = "endCaptureParallelProc";

// Builds one step of a stage: the algorithm id, the phase (kInit, kPre, kProc, kUninit) and a
// process type. The cast is needed because brace initialization rejects an int parameter narrowed
// to int16_t; ids must therefore fit 16 bits. The process type tells apart several kProc passes of
// one algorithm: 1024 runs with 1 in fRlinedetectProcess, 69 in fRProcessDiff and 70 in
// fRProcessRemap, while other steps leave it 0.
constexpr StepSpec step(int sub, int8_t func, int16_t processType = 0) { return {static_cast<int16_t>(sub), func, processType}; }

// Front night, single frame (20 stages)
const RowEdit kFrontSingleEdits[] = {
    {kDrop, "facerestoreInit"},
    {kDrop, "facerestorePreProcess"},
    {kDrop, "facerestoreProcess"},
    {kDrop, "facerestoreUninit"},
    {kSet, nullptr, {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}}},
    {kSet, nullptr, {"faceinfoInit", 0, {step(1019, kInit)}, {"fRlinedetectProcess"}}},
    {kAfter, "facebeautyUninit", {"facerestoreInit", 0, {step(1070, kInit)}, {E}}},
    {kAfter, "facerestoreInit", {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}}},
    {kAfter, "facerestorePreProcess",
     {"facerestoreProcess", 0, {step(1070, kProc)},
      {"facerestoreInit", "faceInfoModule", "facebeautyProcess", "faceBaseRetouchProcess", "facerestorePreProcess"}}},
    {kAfter, "facerestoreProcess", {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}}},
};

// Front night, offline MFNR (23 stages)
const RowEdit kFrontMfnrEdits[] = {
    {kSet, nullptr, {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "MFNRProc"}}},
    {kSet, nullptr, {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "fRProcessDiff", "faceBaseRetouchUninit"}}},
    {kSet, nullptr, {"faceBeautyInit", 0, {step(1020, kInit)}, {"fRSegmentProcess"}}},
};

// Front night, turbo HDR (27 stages)
const RowEdit kFrontTurboHdrEdits[] = {
    {kDrop, "faceinfoinit"},
    {kDrop, "faceInfoModule"},
    {kDrop, "faceInfoUninit"},
    {kAfter, "fRUninit", {"faceinfoinit", 1, {step(1019, kInit)}, {}}},
    {kAfter, "faceinfoinit", {"faceInfoModule", 0, {step(1019, kProc)}, {"offlineIPEProc", "faceinfoinit"}}},
    {kAfter, "faceInfoModule",
     {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "fRProcessRemap", "faceBaseRetouchProcess"}}},
};

// Hybrid raw (18 stages)
const StageSpec kRearHybridRaw[] = {
    {"hybridrawinit", 1, {step(1072, kInit)}, {}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"unpack", 0, {step(1085, kProc)}, {E}},
    {"hybridrawProc", 0, {step(1072, kProc)}, {"hybridrawinit", "unpack", E}},
    {"hybridrawUninit", 0, {step(1072, kUninit)}, {"hybridrawProc"}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"hybridrawProc", "faceinfoinit"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceInfoModule"}},
    {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)}, {"hybridrawProc", "faceBeauty"}},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "hybridrawProc"}},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceInfoUninit"}},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", "unpack", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBeauty", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
};

// CFR add-on after hybrid raw (3 stages)
const RowEdit kRearCfrHybridRawEdits[] = {
    {kSet, nullptr, {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"facerestoreProcess", "CfrInit"}}},
};

// Turbo HDR without face rectify (26 stages)
const RowEdit kRearTurboHdrEdits[] = {
    {kDrop, "AIMoonInit"},
    {kDrop, "AIMoonProcess"},
    {kDrop, "AIMoonUninit"},
    {kDrop, "teInit"},
    {kDrop, "teProcess"},
    {kDrop, "teUninit"},
    {kSet, nullptr,
     {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)}, {"offlineIPEProc", "faceBeauty"}}},
    {kSet, nullptr,
     {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess"}}},
    {kSet, nullptr,
     {"facerestoreProcess", 0, {step(1070, kProc)},
      {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBeauty", "faceBaseRetouchProcess"}}},
    {kAfter, "facerestoreUninit", {"CfrInit", 0, {step(1028, kInit)}, {"turboHDRProc"}}},
    {kAfter, "CfrInit",
     {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"faceBeauty", "facerestoreProcess", "CfrInit"}}},
    {kAfter, "cfrModule", {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}}},
};

// Turbo HDR with face rectify (32 stages)
const RowEdit kRearTurboHdrFrEdits[] = {
    {kDrop, "deflareInit"},
    {kDrop, "deflareProcess"},
    {kDrop, "deflareUnit"},
    {kDrop, "AIMoonInit"},
    {kDrop, "AIMoonProcess"},
    {kDrop, "AIMoonUninit"},
    {kDrop, "teInit"},
    {kDrop, "teProcess"},
    {kDrop, "teUninit"},
    {kSet, nullptr, {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "rectifyModule"}}},
    {kSet, nullptr, {"faceInfoModule", 0, {step(1019, kProc)}, {"offlineIPEProc", "faceinfoinit", "rectifyModule"}}},
    {kSet, nullptr,
     {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess", "fRProcessRemap"}}},
    {kSet, nullptr,
     {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)},
      {"offlineIPEProc", "fRProcessRemap", "faceBeauty"}}},
    {kSet, nullptr, {"faceBeauty", 0, {step(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess"}}},
    {kSet, nullptr,
     {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule"}}},
    {kSet, nullptr,
     {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)},
      {"faceBeauty", "facerestoreProcess", "CfrInit", "fRProcessRemap"}}},
};

// Offline MFNR without face rectify (23 stages)
const RowEdit kRearMfnrEdits[] = {
    {kDrop, "portraitrepairinit"},
    {kDrop, "portraitrepair"},
    {kDrop, "portraitrepairUninit"},
    {kDrop, "teInit"},
    {kDrop, "teProcess"},
    {kDrop, "teUninit"},
    {kSet, nullptr,
     {"facerestoreProcess", 0, {step(1070, kProc)},
      {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBeauty", "faceBaseRetouchProcess"}}},
    {kSet, nullptr,
     {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyPreprocess", "faceInfoModule", "faceBaseRetouchProcess"}}},
    {kSet, nullptr, {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"MFNRProc", "facerestoreProcess", "CfrInit"}}},
};

// Offline MFNR with face rectify (29 stages)
const RowEdit kRearMfnrFrEdits[] = {
    {kDrop, "faceBeautyInit"},
    {kDrop, "faceBeautyPreprocess"},
    {kDrop, "faceBeauty"},
    {kSet, nullptr,
     {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "fRProcessDiff", "faceBaseRetouchProcess"}}},
    {kSet, nullptr,
     {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "facerestoreProcess"}}},
    {kSet, nullptr,
     {"facerestoreProcess", 0, {step(1070, kProc)}, {"facerestoreInit", "facerestorePreProcess", "faceInfoModule"}}},
    {kSet, nullptr,
     {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)},
      {"MFNRProc", "faceBaseRetouchProcess", "CfrInit", "fRProcessRemap"}}},
    {kAfter, "rectifyUninit", {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}}},
    {kAfter, "fR_init", {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "rectifyModule"}}},
    {kAfter, "fRPreProcess", {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}}},
    {kAfter, "fRlinedetectProcess", {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}}},
    {kAfter, "fRSegmentProcess",
     {"fRProcessDiff", 0, {step(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess"}}},
    {kAfter, "fRProcessDiff", {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}}},
    {kAfter, "fRProcessRemap", {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}}},
    {kAfter, "facerestoreUninit", {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceinfoinit", "MFNRProc"}}},
    {kAfter, "faceBeautyInit",
     {"faceBeauty", 0, {step(1020, kProc)}, {"faceInfoModule", "faceBeautyInit", "faceBaseRetouchProcess"}}},
};

// Single frame without face rectify (19 stages)
const RowEdit kRearSingleEdits[] = {
    {kDrop, "teInit"},
    {kDrop, "teProcess"},
    {kDrop, "teUninit"},
    {kDrop, "AIMoonInit"},
    {kDrop, "AIMoonProcess"},
    {kDrop, "AIMoonUninit"},
    {kSet, nullptr, {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess"}}},
    {kSet, nullptr,
     {"facerestoreProcess", 0, {step(1070, kProc)},
      {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBeauty", "faceBaseRetouchProcess"}}},
};

// Single frame with face rectify (23 stages)
const StageSpec kRearSingleFr[] = {
    {"rectifyInit", 1, {step(1027, kInit)}, {}},
    {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyInit", E}},
    {"rectifyUninit", 0, {step(1027, kUninit)}, {"rectifyModule"}},
    {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}},
    {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "rectifyModule"}},
    {"fRSegmentProcess", 0, {step(1025, kProc)}, {"fRPreProcess"}},
    {"fRlinedetectProcess", 0, {step(1024, kProc, 1)}, {"fRPreProcess"}},
    {"fRProcessDiff", 0, {step(1024, kProc, 69)},
     {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess", "faceBeauty", "facerestoreProcess"}},
    {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff", "facerestoreProcess"}},
    {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}},
    {"faceinfoinit", 1, {step(1019, kInit)}, {}},
    {"faceInfoModule", 0, {step(1019, kProc)}, {"fRPreProcess", "faceinfoinit"}, kDataA},
    {"faceBaseRetouchInit", 1, {step(1071, kInit)}, {}},
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule"}, kDataA},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"faceInfoModule"}, kDataA},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess", "faceInfoModule"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBeauty", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
};

// CFR add-on after either single-frame table (3 stages)
const RowEdit kRearCfrSingleEdits[] = {
    {kSet, nullptr,
     {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"faceBeauty", "CfrInit", "facerestoreProcess"}}},
};
}  // namespace

// Each night table starts from project 52813's front-normal table of the same scene, so a row
// renamed, moved or removed there also affects the edits here. Edits find rows by name: kDrop
// removes one, kSet replaces the row sharing the new row's name, and kAfter inserts behind the
// named anchor. Their order matters, since later anchors may be rows that earlier edits inserted.
TableSpec frontNightTable(FrontScene scene) {
    switch (scene) {
        // Only kSet edits, so the row count stays at 23 and no row moves. fRPreProcess is made to
        // wait for MFNRProc, and faceInfoUninit for faceBeauty, fRProcessDiff and
        // faceBaseRetouchUninit, which keeps the face info alive until those stages are done.
        case FrontScene::Mfnr: return editedTable<kFrontMfnrEdits>(frontNormalTable(FrontScene::Mfnr, true));
        // Moves the three face-info rows behind fRUninit: three drops and three inserts leave 27
        // rows. The drops come first so that no name is present twice, and each insert anchors on
        // the row placed just before it. Table position is not run order: faceInfoUninit still
        // waits for fRProcessRemap and the face stages.
        case FrontScene::TurboHdr: return editedTable<kFrontTurboHdrEdits>(frontNormalTable(FrontScene::TurboHdr, true));
        // Moves the four facerestore rows behind facebeautyUninit, four out and four in, so 20
        // rows remain. This table spells some names its own way, such as facebeautyUninit and
        // faceinfoInit, where others have faceBeautyUninit and faceinfoinit; wait lists and
        // anchors copied between tables must be respelled.
        case FrontScene::Single: return editedTable<kFrontSingleEdits>(frontNormalTable(FrontScene::Single, true));
        // MergeHdr, MergeHdrFaces and SuperNight land here and get an empty spec, so a caller has
        // to handle a null table before using it.
        default: return {nullptr, 0};
    }
}

// Two scenes have complete tables of their own; the others are edits of rear-normal tables, some
// shared and some specific to 52813. In the rows written here, the number after the name is 1
// exactly when the wait list is empty, so a row that gains or loses its last dependency needs that
// number changed too.
TableSpec rearNightTable(RearNightScene scene) {
    switch (scene) {
        // The main chain is unpack, hybridrawProc, faceInfoModule, faceBaseRetouchProcess,
        // faceBeauty, facerestoreProcess, each waiting for the one before. maskrefine holds init,
        // process and uninit in a single row, so it needs no separate setup or release stages.
        case RearNightScene::HybridRaw: return table(kRearHybridRaw);
        // Replaces just cfrModule, which then waits for facerestoreProcess, a row that the hybrid
        // raw table supplies. The add-on therefore depends on being used together with that table.
        case RearNightScene::CfrAfterHybridRaw: return editedTable<kRearCfrHybridRawEdits>(rn::cfrTable(rn::Cfr::HybridRaw));
        // Six drops and three inserts turn a 29-row base into 26 rows. The inserted rows are the
        // CFR stages, so this scene carries CFR inside its own table; CfrInit waits for
        // turboHDRProc, and cfrModule for beauty and restore.
        case RearNightScene::TurboHdr: return editedTable<kRearTurboHdrEdits>(rn::sceneTable(rn::Scene::TurboHdr));
        // Nine drops and seven replacements take 41 rows to 32. cfrModule is replaced, not
        // inserted, because the base already has it, and it now also waits for fRProcessRemap, so
        // CFR follows the face-rectify remap.
        case RearNightScene::TurboHdrFr: return editedTable<kRearTurboHdrFrEdits>(rn::sceneTable52813(rn::Scene::TurboHdrFr));
        // Drops six of 29 rows and replaces three in place. The result is also the base of MfnrFr,
        // so any change to these edits must be checked against both scenes.
        case RearNightScene::Mfnr: return editedTable<kRearMfnrEdits>(rn::sceneTable(rn::Scene::Mfnr));
        // Edits stack on the finished Mfnr table, through one level of recursion: 23 rows, minus
        // 3, plus 9, gives 29. The face order is reversed here, with faceBaseRetouchProcess
        // waiting for facerestoreProcess. The facerestoreProcess edit must go with it, because
        // Mfnr's version waits for faceBaseRetouchProcess and the two rows would then wait for
        // each other.
        case RearNightScene::MfnrFr: return editedTable<kRearMfnrFrEdits>(rearNightTable(RearNightScene::Mfnr));
        // Six drops bring 25 rows to 19. faceBeauty waits for faceBeautyInit here, whereas the
        // TurboHdr and Mfnr edits make it wait for faceBeautyPreprocess.
        case RearNightScene::Single: return editedTable<kRearSingleEdits>(rn::sceneTable52813(rn::Scene::Single));
        // Here the rectify passes come last: fRProcessDiff waits for faceBeauty and
        // facerestoreProcess, and fRProcessRemap for the diff. In MfnrFr the diff waits for
        // neither of those two.
        case RearNightScene::SingleFr: return table(kRearSingleFr);
        // Starts from the same base as CfrAfterHybridRaw and differs only in cfrModule's wait
        // list. faceBeauty and facerestoreProcess exist in both single-frame tables, which lets
        // one add-on serve Single and SingleFr.
        case RearNightScene::CfrAfterSingle: return editedTable<kRearCfrSingleEdits>(rn::cfrTable(rn::Cfr::HybridRaw));
    }
    // Reached only for a value outside the enumerators, since all nine cases return. Leaving out a
    // default lets the compiler warn when a new scene has no case.
    return {nullptr, 0};
}

}  // namespace dizfront
