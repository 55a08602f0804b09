// Rear-normal scene tables of projects 51203 and 51406, their add-ons and group-photo records.
#pragma once

#include "DizStageTable.h"

namespace dizrearnormal {

enum class Scene {
    HybridRaw,         // 27 stages
    TurboHdrFrCopied,  // 36: face rectify on copied frames
    TurboHdrFr,        // 35
    TurboHdr,          // 29
    MfnrFr,            // 36 (with the CFR stages)
    Mfnr,              // 29 (with the CFR stages)
    SingleFrHead,      // first 4 stages of single frame with face rectify
    SingleFrTail,      // the other 32
    Single,            // 28
    TurboMoon,         // 12 (51406)
    Edof,              // 3 (52813)
};
dizstage::TableSpec sceneTable(Scene scene);
// Project 52813's own tables (hybrid raw 30, turbo HDR with face rectify 41, without 35, MFNR
// with face rectify 38, without 35, EDOF 3, single frame with face rectify 32 as SingleFrHead,
// without 25); null for scenes it lacks.
dizstage::TableSpec sceneTable52813(Scene scene);

// The CFR add-on placed after a scene.
enum class Cfr { HybridRaw, TurboHdr, Single, TurboMoon };
dizstage::TableSpec cfrTable(Cfr addon);
// 52813: after hybrid raw and after either single-frame table (its turbo-HDR tables carry CFR).
dizstage::TableSpec cfrTable52813(Cfr addon);

// The default serial path (3 stages, F = frame number) and the watermark add-on (1 stage).
dizstage::TableSpec serialTable();
dizstage::TableSpec watermarkTable();

// Group photo: records replacing the scene's own of the same name, and the appended pair
// (copyGroupFrame, procGroupFrame). procGroupFrame's last dependency is faceInfoModule.
enum class GroupKind { Mfnr, TurboHdr, TurboHdrCopied };
struct GroupRecords {
    dizstage::TableSpec replace;
    dizstage::TableSpec pair;
};
GroupRecords groupRecords(GroupKind kind);

}  // namespace dizrearnormal

class DizCapDecisionMode;
namespace dizrearnormal {
// Replaces the list's records named as records.replace and appends records.pair.
void applyGroupRecords(DizCapDecisionMode& mode, dizstage::ProcPipelineC* pipelines, int& count, const GroupRecords& records);
// Replaces the scene's records named as the group records and appends the pair; without
// waitsFaceInfo procGroupFrame drops its trailing faceInfoModule.
void applyGroupEdits(DizCapDecisionMode& mode, dizstage::ProcPipelineC* pipelines, int& count, GroupKind kind,
                     bool waitsFaceInfo);
}  // namespace dizrearnormal
