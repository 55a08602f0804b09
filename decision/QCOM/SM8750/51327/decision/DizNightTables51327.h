// Project 51327's front night scene tables (the serial table is the rear normal one).
#pragma once

#include "DizRearNormalTables51327.h"

namespace diz51327 {

enum class FrontNightScene { Mfnr, TurboHdr, HybridRaw, Single, Serial };
TableSpec frontNightTable(FrontNightScene scene);

}  // namespace diz51327
