// Rear and front bokeh scene tables.
#pragma once

#include "DizStageTable.h"

namespace dizbokeh {

enum class BokehScene {
    TurboBokeh,    // rear: 51203 29 (51406 edits it to 27), 52813 32
    TurboBokehFr,  // rear 52813: 39
    BokehHdr,      // rear 20; front HDR 27 (every project)
    TurboHdr,      // rear 25 (52813 26); front 29 (52813 30)
    TurboHdrFr,    // front 52813: 36
    Mfnr,          // rear 25 (51406 edits it to 24, 52813 24); front 26
    MfnrFr,        // rear 52813 34; front 52813 32
    Default,       // rear default 20 (every project); front none-HDR 24 (52813 25)
};
// 51203's tables (also 51406's before its edits); null for scenes the project lacks.
dizstage::TableSpec rearBokehTable(BokehScene scene);
dizstage::TableSpec frontBokehTable(BokehScene scene);
dizstage::TableSpec rearBokehTable52813(BokehScene scene);
dizstage::TableSpec frontBokehTable52813(BokehScene scene);

}  // namespace dizbokeh
