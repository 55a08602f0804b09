// Project 51425's rear-normal scene tables: those of 51203 with a face-restore pre-process that
// waits only for the capture, and portrait repair in the turbo-HDR scenes; the yuvsr table and
// the turbo-HDR and single-frame CFR blocks of 53041.
#include "DizRearNormalTables.h"
#include "DizSceneTables.h"

namespace dizscenes {

using namespace dizstage;
using dizrearnormal::Scene;

namespace {

// Assembles the rear-normal table set from two sources: the shared scene tables, some of them
// edited here, and a few tables taken over from rearNormal53041(). The edit lists rewrite single
// rows by stage name and append the portrait-repair trio behind facerestoreUninit.
// rearNormal51425() puts the set together once, on its first call, and returns the same object
// afterwards.
constexpr const char* E = "endCaptureParallelProc";

constexpr StepSpec step(int sub, int8_t func, int16_t processType = 0) { return {static_cast<int16_t>(sub), func, processType}; }

const StageSpec kRestorePre = {"facerestorePreProcess", 0, {step(1070, kPre)}, {"facerestoreInit", E}};
// Has no dependencies, so other stages may wait for it without any risk of a cycle.
const StageSpec kRepairInit = {"portraitrepairinit", 1, {step(1056, kInit)}, {}};
const StageSpec kRepairUninit = {"portraitrepairUninit", 0, {step(1056, kUninit)}, {"portraitrepair"}};

const RowEdit kHybridRawEdits[] = {
    {kSet, nullptr, kRestorePre},
};

// Repair comes after both fRProcess and faceBeauty, so it works on the beautified face.
const RowEdit kTurboFr1Edits[] = {
    {kSet, nullptr, kRestorePre},
    {kAfter, "facerestoreUninit", kRepairInit},
    {kAfter, "portraitrepairinit",
     {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceInfoModule", "fRProcess", "faceBeauty"}}},
    {kAfter, "portraitrepair", kRepairUninit},
};

// Repair does not wait for faceBeauty here; instead AIMoonProcess is rewritten to wait for both,
// which brings the two branches together.
const RowEdit kTurboFr2Edits[] = {
    {kSet, nullptr, kRestorePre},
    {kAfter, "facerestoreUninit", kRepairInit},
    {kAfter, "portraitrepairinit",
     {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceInfoModule", "fRProcess"}}},
    {kAfter, "portraitrepair", kRepairUninit},
    {kSet, nullptr,
     {"AIMoonProcess", 0, {step(1073, kProc)}, {"AIMoonInit", "faceBeauty", "faceBaseRetouchProcess", "portraitrepair"}}},
};

// With no fRProcess to wait for, repair waits for rectifyModule. faceinfoinit names
// portraitrepairinit although that row is only added further down the list.
const RowEdit kTurboEdits[] = {
    {kSet, nullptr, {"faceinfoinit", 0, {step(1019, kInit)}, {"portraitrepairinit", "turboHDRProc"}}},
    {kSet, nullptr, kRestorePre},
    {kAfter, "facerestoreUninit", kRepairInit},
    {kAfter, "portraitrepairinit",
     {"portraitrepair", 0, {step(1056, kProc)}, {"portraitrepairinit", "faceInfoModule", "faceBeauty", "rectifyModule"}}},
    {kAfter, "portraitrepair", kRepairUninit},
};

}  // namespace

const RearNormalTables& rearNormal51425() {
    static const RearNormalTables t = [] {
        using dizrearnormal::sceneTable;
        const RearNormalTables& tables53041 = rearNormal53041();
        // Starts empty and not as a copy of 53041's set, so a table left unassigned below would
        // not fall back to 53041's.
        RearNormalTables own;
        own.yuvsr = tables53041.yuvsr;
        own.hybridRaw = editedTable<kHybridRawEdits>(sceneTable(Scene::HybridRaw));
        own.turboFr1 = editedTable<kTurboFr1Edits>(sceneTable(Scene::TurboHdrFrCopied));
        own.turboFr2 = editedTable<kTurboFr2Edits>(sceneTable(Scene::TurboHdrFr));
        own.turbo = editedTable<kTurboEdits>(sceneTable(Scene::TurboHdr));
        // The MFNR and single-frame tables are taken unedited, so neither the changed pre-process
        // row nor portrait repair applies to them.
        own.mfnrFr = sceneTable(Scene::MfnrFr);
        own.mfnr = sceneTable(Scene::Mfnr);
        own.singleFrHead = sceneTable(Scene::SingleFrHead);
        own.singleFrTail = sceneTable(Scene::SingleFrTail);
        own.single = sceneTable(Scene::Single);
        own.cfrHybridRaw = dizrearnormal::cfrTable(dizrearnormal::Cfr::HybridRaw);
        own.cfrTurbo = tables53041.cfrTurbo;
        own.cfrSingle = tables53041.cfrSingle;
        return own;
    }();
    return t;
}

}  // namespace dizscenes
