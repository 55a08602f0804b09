/*
 * Expands DIZAlgoUnits.def twice, first into declarations of the step functions and then into one
 * static vector of rows, so a line added to the .def reaches the tests without an edit here.
 */
#include "unit_rows.h"

#include "DIZAlgoUnitWrapper.h"

namespace android {
#define DIZ_UNIT(function, ...) int function(AlgoProcessData* data);
#include "DIZAlgoUnits.def"
#undef DIZ_UNIT
}  // namespace android

const std::vector<UnitRow>& unitRows() {
// Strips the parentheses of the deps column: ("a", "b") becomes "a", "b" inside the braces.
#define DIZ_UNIT_DEPS(...) __VA_ARGS__
#define DIZ_UNIT(function, algo, subAlgo, group, count, funcType, flag, frameNum, dataType, modifyMode, flagA, deps) \
    UnitRow{#function, algo, subAlgo, group, count, funcType, flag, frameNum, dataType, modifyMode, flagA,           \
            {DIZ_UNIT_DEPS deps}, &android::function},
    static const std::vector<UnitRow> rows{
#include "DIZAlgoUnits.def"
    };
#undef DIZ_UNIT
#undef DIZ_UNIT_DEPS
    return rows;
}
