// Project 51327's rear-normal, front-normal, rear-bokeh and front-bokeh stage tables: one per
// scene, the group-photo stages with each scene's group-photo records, and the closing groups
// appended after every scene.
#pragma once

#include "DizStageTable.h"

namespace diz51327 {

using dizstage::TableSpec;

enum class RearScene {
    HybridRawFrRectify,  // face rectify and rectify (57 stages)
    HybridRawFr,         // face rectify (54)
    HybridRaw,           // no face rectify (50)
    TurboHdrEarlyFr,     // face rectify on the copied frame (39)
    TurboHdrFr,          // rectify and face rectify (38)
    TurboHdr,            // no face rectify (32)
    MfnrFr,              // offline MFNR with face rectify (38)
    Mfnr,                // offline MFNR (31)
    Edof,
    Serial,
    SingleFr,
    Single,
};
TableSpec rearNormalTable(RearScene scene);
// The records a group photo replaces by name, in order; empty for scenes without group photo.
TableSpec rearGroupRecords(RearScene scene);
// copyGroupFrame and procGroupFrame, put in front of a group photo's scene stages.
TableSpec groupPhotoStages();

// Closing groups; each names the dependency slot of one row that takes the preceding stage.
enum class RearClosing { BasicTone, FilterUltraHdr, HdrTransform, PostProcess };
struct ClosingGroup {
    TableSpec table;
    int row;   // the row that waits for the preceding stage (-1: none)
    int slot;  // in this dependency slot
};
ClosingGroup rearClosingGroup(RearClosing group);

// Front normal; the serial table and the group-photo stages are the rear ones.
enum class FrontScene { Mfnr, TurboHdr, HybridRaw, Single, Serial };
TableSpec frontNormalTable(FrontScene scene);
TableSpec frontGroupRecords(FrontScene scene);  // offline MFNR and hybrid raw
// Filter with Ultra HDR, HDR transform and postprocess are the rear groups.
enum class FrontClosing { FilterUltraHdr, HdrTransform, BasicToneIpe, BasicTone, PostProcess };
ClosingGroup frontClosingGroup(FrontClosing group);

// Rear bokeh; the closing groups are the front ones (HDR transform, basic tone with IPE,
// postprocess).
enum class BokehScene { TurboRaw, HybridRaw, HybridRawFr, Chdr, TurboHdr, StagedMfnr, StagedMfnrFr, BasicMfnr, Default };
TableSpec rearBokehTable(BokehScene scene);
enum class FrontBokehScene {
    Chdr,         // 27 stages
    TurboHdr,     // 27
    HybridRawFr,  // hybrid raw with face rectify (56)
    HybridRaw,    // 50
    MfnrFr,       // offline MFNR with face rectify (40)
    Mfnr,         // 33
    Default,      // 27
};
TableSpec frontBokehTable(FrontBokehScene scene);
// The notifyNextJob record that waits for the hybrid raw engine instead of the depth stage.
TableSpec serialNotifyRecord();

}  // namespace diz51327
