// Rear-normal scene tables of project 52813 and their CFR add-ons, most written as edits of the
// shared rear-normal tables.
#include "DizRearNormalTables.h"

namespace dizrearnormal {

using namespace dizstage;

namespace {

// Supplies the stage tables of one project's rear-normal captures. A scene request takes the
// shared table of the same scene and applies a list of row edits to it, while EDOF and single
// frame with face rectify are written out in full. A second lookup gives the CFR rows to place
// after a scene, and the two must agree, because some scene tables already hold those rows. Rows
// refer to each other by stage name only, so a renamed stage has to change in its own row, in the
// dependency lists and in the edit anchors. The constant below names a dependency that no row here
// defines.
constexpr const char* E = "endCaptureParallelProc";

// The process type tells apart steps that share sub-algorithm and function: 1024 with kProc runs
// as 1 in fRlinedetectProcess, 69 in fRProcessDiff and 70 in fRProcessRemap. Other steps leave it
// at 0. The id comes in as an int and is cast explicitly because braces reject a narrowing
// conversion of a non-constant value.
constexpr StepSpec step(int sub, int8_t func, int16_t processType = 0) { return {static_cast<int16_t>(sub), func, processType}; }

// Hybrid raw (30 stages)
const RowEdit kHybridRawEdits[] = {
    {kSet, nullptr, {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceInfoModule", "deflareProcess"}}},
    {kAfter, "maskrefine", {"deflareInit", 1, {step(1096, kInit)}, {}}},
    {kAfter, "deflareInit", {"deflareProcess", 0, {step(1096, kProc)}, {"hybridrawProc", "deflareInit"}}},
    {kAfter, "deflareProcess", {"deflareUnit", 0, {step(1096, kUninit)}, {"deflareProcess"}}},
};

// Turbo HDR with face rectify (41 stages)
const RowEdit kTurboHdrFrEdits[] = {
    {kDrop, "fR_init"},
    {kDrop, "fRPreProcess"},
    {kDrop, "fRfaceinfoProcess"},
    {kDrop, "fRProcess"},
    {kDrop, "fRUninit"},
    {kSet, nullptr, {"faceInfoModule", 0, {step(1019, kProc)}, {"rectifyModule", "offlineIPEProc", "faceinfoinit"}}},
    {kSet, nullptr,
     {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess", "fRProcessDiff"}}},
    {kSet, nullptr,
     {"maskrefine", 0, {step(1076, kInit), step(1076, kProc), step(1076, kUninit)},
      {"offlineIPEProc", "fRProcessRemap", "faceBeauty", "facerestoreProcess"}}},
    {kSet, nullptr,
     {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "facerestoreProcess"}}},
    {kSet, nullptr,
     {"facerestoreProcess", 0, {step(1070, kProc)},
      {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "rectifyModule"}}},
    {kAfter, "turboHDRUninit", {"deflareInit", 1, {step(1096, kInit)}, {}}},
    {kAfter, "deflareInit", {"deflareProcess", 0, {step(1096, kProc)}, {"rectifyModule", "deflareInit"}}},
    {kAfter, "deflareProcess", {"deflareUnit", 0, {step(1096, kUninit)}, {"deflareProcess"}}},
    {kAfter, "deflareUnit", {"fR_init", 1, {step(1024, kInit), step(1025, kInit)}, {}}},
    {kAfter, "fR_init", {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "offlineIPEProc", "deflareProcess"}}},
    {kAfter, "fRSegmentProcess",
     {"fRProcessDiff", 0, {step(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess"}}},
    {kAfter, "fRProcessDiff", {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}}},
    {kAfter, "fRProcessRemap", {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}}},
    {kAfter, "AIMoonUninit", {"CfrInit", 0, {step(1028, kInit)}, {"turboHDRProc"}}},
    {kAfter, "CfrInit",
     {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"CfrInit", "AIMoonProcess", "teProcess", "fRProcessRemap"}}},
    {kAfter, "cfrModule", {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}}},
};

// Turbo HDR without face rectify (35 stages)
const RowEdit kTurboHdrEdits[] = {
    {kSet, nullptr, {"faceInfoModule", 0, {step(1019, kProc)}, {"faceinfoinit", "deflareProcess"}}},
    {kAfter, "turboHDRUninit", {"deflareInit", 1, {step(1096, kInit)}, {}}},
    {kAfter, "deflareInit", {"deflareProcess", 0, {step(1096, kProc)}, {"rectifyModule", "deflareInit"}}},
    {kAfter, "deflareProcess", {"deflareUnit", 0, {step(1096, kUninit)}, {"deflareProcess"}}},
    {kAfter, "AIMoonUninit", {"CfrInit", 0, {step(1028, kInit)}, {"turboHDRProc"}}},
    {kAfter, "CfrInit",
     {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)},
      {"faceBeauty", "facerestoreProcess", "CfrInit", "AIMoonProcess", "teProcess"}}},
    {kAfter, "cfrModule", {"cfrUninit", 0, {step(1028, kUninit)}, {"cfrModule"}}},
};

// Offline MFNR with face rectify (38 stages)
const RowEdit kMfnrFrEdits[] = {
    {kDrop, "fR_facedetectInit"},
    {kDrop, "fRPreProcess"},
    {kDrop, "fRfaceinfoProcess"},
    {kDrop, "fRProcess"},
    {kDrop, "fRUninit"},
    {kSet, nullptr, {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyinit", "deflareProcess"}}},
    {kSet, nullptr, {"faceInfoModule", 0, {step(1019, kProc)}, {"faceinfoinit", "MFNRProc", "rectifyModule"}}},
    {kSet, nullptr,
     {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "fRProcessDiff", "faceBaseRetouchProcess"}}},
    {kSet, nullptr,
     {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "faceInfoModule", "facerestoreProcess"}}},
    {kSet, nullptr,
     {"facerestoreProcess", 0, {step(1070, kProc)},
      {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "rectifyModule"}}},
    {kSet, nullptr,
     {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)},
      {"MFNRProc", "portraitrepair", "facerestoreProcess", "CfrInit", "faceBeauty", "fRProcessRemap"}}},
    {kAfter, "MFNRUninit", {"deflareInit", 1, {step(1096, kInit)}, {}}},
    {kAfter, "deflareInit", {"deflareProcess", 0, {step(1096, kProc)}, {"MFNRProc", "deflareInit"}}},
    {kAfter, "deflareProcess", {"deflareUnit", 0, {step(1096, kUninit)}, {"deflareProcess"}}},
    {kAfter, "fR_init", {"fRPreProcess", 0, {step(1024, kPre)}, {"fR_init", "MFNRProc", "rectifyModule"}}},
    {kAfter, "fRlinedetectProcess",
     {"fRProcessDiff", 0, {step(1024, kProc, 69)}, {"faceInfoModule", "fRSegmentProcess", "fRlinedetectProcess"}}},
    {kAfter, "fRProcessDiff", {"fRProcessRemap", 0, {step(1024, kProc, 70)}, {"faceBeauty", "fRProcessDiff"}}},
    {kAfter, "fRProcessRemap", {"fRUninit", 0, {step(1024, kUninit), step(1025, kUninit)}, {"fRProcessRemap"}}},
};

// Offline MFNR without face rectify (35 stages)
const RowEdit kMfnrEdits[] = {
    {kSet, nullptr, {"rectifyModule", 0, {step(1027, kProc)}, {"rectifyinit", "deflareProcess"}}},
    {kSet, nullptr, {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"AIMoonProcess", "CfrInit"}}},
    {kAfter, "MFNRUninit", {"deflareInit", 1, {step(1096, kInit)}, {}}},
    {kAfter, "deflareInit", {"deflareProcess", 0, {step(1096, kProc)}, {"MFNRProc", "deflareInit"}}},
    {kAfter, "deflareProcess", {"deflareUnit", 0, {step(1096, kUninit)}, {"deflareProcess"}}},
    {kAfter, "portraitrepairUninit", {"AIMoonInit", 1, {step(1073, kInit)}, {}}},
    {kAfter, "AIMoonInit",
     {"AIMoonProcess", 0, {step(1073, kProc)},
      {"AIMoonInit", "deflareProcess", "portraitrepair", "facerestoreProcess", "faceBeauty"}}},
    {kAfter, "AIMoonProcess", {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}}},
};

// EDOF (3 stages)
const StageSpec kEdof[] = {
    {"edofinit", 1, {step(1089, kInit)}, {}},
    {"edofProc", 0, {step(1089, kProc)}, {"edofinit", E}},
    {"edofUninit", 0, {step(1089, kUninit)}, {"edofProc"}},
};

// Single frame with face rectify (32 stages)
const StageSpec kSingleFr[] = {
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
    {"faceBaseRetouchProcess", 0, {step(1071, kProc)}, {"faceBaseRetouchInit", "portraitrepair"}, kDataA},
    {"faceBaseRetouchUninit", 0, {step(1071, kUninit)}, {"faceBaseRetouchProcess"}},
    {"faceBeautyInit", 0, {step(1020, kInit)}, {"portraitrepair"}, kDataA},
    {"faceBeauty", 0, {step(1020, kProc)}, {"faceBeautyInit", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"portraitrepairinit", 1, {step(1056, kInit)}, {}},
    {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceInfoModule"}},
    {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}},
    {"facerestoreInit", 0, {step(1070, kInit)}, {E}},
    {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}},
    {"facerestoreProcess", 0, {step(1070, kProc)},
     {"facerestoreInit", "facerestorePreProcess", "faceInfoModule", "faceBaseRetouchProcess"}},
    {"facerestoreUninit", 0, {step(1070, kUninit)}, {"facerestoreProcess"}},
    {"faceInfoUninit", 0, {step(1019, kUninit)}, {"faceBeauty", "faceBaseRetouchProcess", "faceInfoModule"}},
    {"faceBeautyUninit", 0, {step(1020, kUninit)}, {"faceBeauty"}},
    {"teInit", 1, {step(1066, kInit), step(1066, kPre)}, {}},
    {"teProcess", 0, {step(1066, kProc)},
     {"teInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess", "AIMoonProcess"}},
    {"teUninit", 0, {step(1066, kUninit)}, {"teProcess"}},
    {"AIMoonInit", 1, {step(1073, kInit)}, {}},
    {"AIMoonProcess", 0, {step(1073, kProc)},
     {"AIMoonInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}},
    {"AIMoonUninit", 0, {step(1073, kUninit)}, {"AIMoonProcess"}},
};

// Single frame without face rectify (25 stages)
const RowEdit kSingleEdits[] = {
    {kDrop, "pfV1Init"},
    {kDrop, "pfV1Process"},
    {kDrop, "pfV1Uninit"},
    {kSet, nullptr,
     {"teProcess", 0, {step(1066, kProc)}, {"teInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess"}}},
    {kSet, nullptr,
     {"AIMoonProcess", 0, {step(1073, kProc)},
      {"AIMoonInit", "faceBeauty", "faceBaseRetouchProcess", "facerestoreProcess", "teProcess"}}},
};

// After either single-frame table
const RowEdit kCfrSingleEdits[] = {
    {kSet, nullptr,
     {"cfrModule", 0, {step(1028, kPre), step(1028, kProc)}, {"faceBeauty", "CfrInit", "teProcess", "AIMoonProcess"}}},
};
}  // namespace

// The edit lists depend on their order. kDrop takes a row out, kSet replaces the row of the same
// name and kAfter inserts behind an anchor, which may itself be a row inserted just before:
// deflareProcess is anchored on deflareInit, and deflareUnit on deflareProcess. A stage that
// moves, such as fRUninit, is dropped first and inserted again later. Only drops and inserts
// change the stage count, which gives a quick check after an edit.
TableSpec sceneTable52813(Scene scene) {
    switch (scene) {
        // 27 shared stages plus the three deflare rows give 30. portraitrepair is replaced so that
        // it waits for deflareProcess, which itself waits for hybridrawProc.
        case Scene::HybridRaw: return editedTable<kHybridRawEdits>(sceneTable(Scene::HybridRaw));
        // 35 stages minus 5 dropped plus 11 inserted give 41. The single fRProcess becomes two
        // stages, fRProcessDiff and fRProcessRemap, and the remap waits for both the diff and
        // faceBeauty. faceInfoUninit therefore also waits for fRProcessDiff, which depends on
        // faceInfoModule, and fRUninit waits for the remap. Deflare runs after rectifyModule here,
        // and fRPreProcess waits for it. The last three inserts are the CFR rows.
        case Scene::TurboHdrFr: return editedTable<kTurboHdrFrEdits>(sceneTable(Scene::TurboHdrFr));
        // 29 stages plus three deflare and three CFR rows give 35. faceInfoModule waits for
        // deflareProcess, so the face stages that depend on it follow deflare too.
        case Scene::TurboHdr: return editedTable<kTurboHdrEdits>(sceneTable(Scene::TurboHdr));
        // 36 minus 5 plus 7 gives 38. The order is the reverse of turbo HDR: deflareProcess waits
        // for MFNRProc, and rectifyModule waits for deflareProcess. Copying the turbo HDR deflare
        // row here would make the two stages wait for each other. The shared table already has the
        // CFR rows, so cfrModule is replaced, not inserted, and now waits for fRProcessRemap.
        case Scene::MfnrFr: return editedTable<kMfnrFrEdits>(sceneTable(Scene::MfnrFr));
        // 29 plus three deflare and three AIMoon rows give 35. cfrModule names only AIMoonProcess
        // and CfrInit, and reaches faceBeauty, facerestoreProcess and portraitrepair through
        // AIMoonProcess, so those dependencies must stay on the AIMoonProcess row.
        case Scene::Mfnr: return editedTable<kMfnrEdits>(sceneTable(Scene::Mfnr));
        case Scene::Edof: return table(kEdof);
        // The shared tables split this scene into 4 and 32 stages; here the head holds all 32, and
        // asking for SingleFrTail gives the empty table below.
        case Scene::SingleFrHead: return table(kSingleFr);  // placed in one piece
        // 28 minus the three pfV1 rows gives 25. AIMoonProcess waits for teProcess here, while in
        // the face rectify table teProcess waits for AIMoonProcess. Keep the dependency one-way in
        // each table, or both stages would wait for each other.
        case Scene::Single: return editedTable<kSingleEdits>(sceneTable(Scene::Single));
        // Reached for TurboHdrFrCopied, SingleFrTail and TurboMoon; a caller has to accept a null
        // pointer with a count of 0.
        default: return {nullptr, 0};
    }
}

// Must stay in step with the scene tables: a scene whose table already contains CfrInit, cfrModule
// and cfrUninit must get nothing here, or those stages would be listed twice.
TableSpec cfrTable52813(Cfr addon) {
    switch (addon) {
        case Cfr::HybridRaw: return cfrTable(Cfr::HybridRaw);
        // Built from the hybrid raw add-on, not from the shared Cfr::Single one; only cfrModule is
        // replaced. It waits for both teProcess and AIMoonProcess, so the same rows fit either
        // single-frame table, whichever of the two stages runs last there.
        case Cfr::Single: return editedTable<kCfrSingleEdits>(cfrTable(Cfr::HybridRaw));
        // TurboHdr ends here because both turbo HDR edit lists insert the CFR rows themselves;
        // TurboMoon has no scene table in this project either.
        default: return {nullptr, 0};
    }
}

}  // namespace dizrearnormal
