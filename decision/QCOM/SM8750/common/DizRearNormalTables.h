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
};
dizstage::TableSpec sceneTable(Scene scene);

// The CFR add-on placed after a scene.
enum class Cfr { HybridRaw, TurboHdr, Single, TurboMoon };
dizstage::TableSpec cfrTable(Cfr addon);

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
