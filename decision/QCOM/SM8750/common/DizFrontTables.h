// Scene tables of the front-normal builders of every project and of project 52813's night builders.
#pragma once

#include "DizStageTable.h"

namespace dizfront {

enum class FrontScene {
    MergeHdr,       // 17, every project
    MergeHdrFaces,  // 25, every project
    SuperNight,     // 23, every project
    Mfnr,           // 24 (51203, 51406), 23 (52813, also front night)
    TurboHdr,       // 27
    Single,         // 21 (51203, 51406), 20 (52813, also front night)
};
// The front-normal table of a scene: 51203's (which 51406 shares) or 52813's.
dizstage::TableSpec frontNormalTable(FrontScene scene, bool project52813);
// 52813 front night: Mfnr, TurboHdr and Single only (null for the others).
dizstage::TableSpec frontNightTable(FrontScene scene);

enum class RearNightScene {
    HybridRaw,          // 18
    CfrAfterHybridRaw,  // 3
    TurboHdr,           // 26
    TurboHdrFr,         // 32
    Mfnr,               // 23
    MfnrFr,             // 29
    Single,             // 19
    SingleFr,           // 23
    CfrAfterSingle,     // 3
};
dizstage::TableSpec rearNightTable(RearNightScene scene);

}  // namespace dizfront
