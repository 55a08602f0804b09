// Project 51327's rear and front night scene tables (the serial table is the rear normal one).
#pragma once

#include "DizRearNormalTables51327.h"

namespace diz51327 {

enum class FrontNightScene { Mfnr, TurboHdr, HybridRaw, Single, Serial };
TableSpec frontNightTable(FrontNightScene scene);

// Fr1: face rectify without rectify (hybrid raw) or with few turbo-HDR captures in flight;
// Fr2: face rectify otherwise.
enum class RearNightScene {
    HybridRawFr2, HybridRawFr1, HybridRaw, TurboHdrFr1, TurboHdrFr2, TurboHdr, MfnrFr, Mfnr, SingleFr, Single, Serial
};
TableSpec rearNightTable(RearNightScene scene);

}  // namespace diz51327
