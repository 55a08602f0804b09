// Capture units: one factory per pipeline step (DIZAlgoUnits.def), entered at load into the
// host's unit registry under (sub-algorithm name, function name), the first entry of a pair
// staying; the sub-algorithm table is built right after. The library never calls a factory:
// the host's pipeline constructor does.
#pragma once

#include "DIZCommon.h"
#include "DIZHostUtils.h"
