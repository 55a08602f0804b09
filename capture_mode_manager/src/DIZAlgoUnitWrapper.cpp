// Capture-unit factories and their registration into the host's unit registry.
#include "DIZAlgoUnitWrapper.h"

#include <memory>
#include <string>

#include "DIZFrameCopy.h"
#include "DIZPipelineConstructor.h"
#include "DIZStepDispatch.h"
#include "DIZSubAlgoTable.h"
#include "glue/DIZGlueEntries.h"
#include "maskrefine/VimoMaskRefine.h"

namespace android {

// The step function of every unit, whichever file defines it.
#define DIZ_UNIT(function, ...) int function(AlgoProcessData* data);
#include "DIZAlgoUnits.def"
#undef DIZ_UNIT

namespace {

using pipeline::AlgoUnit;
using UnitPtr = std::shared_ptr<AlgoUnit>;

// Stands for an absent count, frame number or data type, so -1 cannot be given as a real value for
// these.
constexpr int kNotSet = -1;

// The settings after construction, in the order of the unit's constructor form.
void applySettings(AlgoUnit& unit, bool longer, int frameNum, int dataType, const char* modifyMode, bool flagA) {
    // Both branches apply the same four settings and differ only in their order. A value of
    // kNotSet, a null mode or a false flag leaves what the constructor set.
    if (longer) {
        if (flagA) unit.needFrameNum = true;
        if (frameNum != kNotSet) unit.setFrameNum(frameNum);
        if (modifyMode != nullptr) unit.modifyMode = modifyMode;
        if (dataType != kNotSet) unit.setDataType(static_cast<DataType>(dataType));
    } else {
        if (modifyMode != nullptr) unit.modifyMode = modifyMode;
        if (dataType != kNotSet) unit.setDataType(static_cast<DataType>(dataType));
        if (flagA) unit.needFrameNum = true;
        if (frameNum != kNotSet) unit.setFrameNum(frameNum);
    }
}

UnitPtr makeUnit(const char* algoName, const char* subAlgoName, const char* funcName, pipeline::AlgoUnitFunc func,
                 const char* group, int count, int funcType, bool flag) {
    const AlgoFuncType type = static_cast<AlgoFuncType>(funcType);
    // An absent count selects the overload without that parameter, so kNotSet itself is not passed
    // on as a count.
    if (count == kNotSet) return pipeline::makeAlgoUnit(algoName, subAlgoName, funcName, func, group, type, flag);
    return pipeline::makeAlgoUnit(algoName, subAlgoName, funcName, func, group, count, type, flag);
}

}  // namespace

// One factory per unit: objCreator<function>.
#define DIZ_UNIT_DEPS(...) __VA_ARGS__
// The deps column is a parenthesized list, so its commas do not split it into several macro
// arguments; placing DIZ_UNIT_DEPS before it strips the parentheses, and (a, b) becomes a, b
// inside the braces. The count also tells applySettings which order to use, so it must be the same
// value that makeUnit received.
#define DIZ_UNIT(function, algo, subAlgo, group, count, funcType, flag, frameNum, dataType, modifyMode, flagA, deps) \
    static UnitPtr objCreator##function() {                                                                        \
        UnitPtr unit = makeUnit(algo, subAlgo, #function, &android::function, group, count, funcType, flag != 0);  \
        unit->regDependency({DIZ_UNIT_DEPS deps});                                                                 \
        applySettings(*unit, count != kNotSet, frameNum, dataType, modifyMode, flagA != 0);                        \
        return unit;                                                                                               \
    }
#include "DIZAlgoUnits.def"
#undef DIZ_UNIT

namespace {

// Load-time work: every factory into the registry, then the sub-algorithm table.
struct CaptureUnitRegistrar {
    // The unit list is expanded once more, this time into one registration call per entry. Only
    // the first three columns are named; the rest fall into the variadic part and are dropped.
    CaptureUnitRegistrar() {
#define DIZ_UNIT(function, algo, subAlgo, ...) \
    pipeline::FuncContainer::registerFunc(subAlgo, #function, objCreator##function);
#include "DIZAlgoUnits.def"
#undef DIZ_UNIT
        buildSubAlgoInfoTable();
    }
};

// Nothing reads this object: its constructor does the work during static initialization. It stands
// after the factories because the constructor names them.
const CaptureUnitRegistrar sCaptureUnitRegistrar;

}  // namespace

#undef DIZ_UNIT_DEPS

namespace pipeline {

// The first factory registered for a pair stays.
void FuncContainer::registerFunc(const std::string& subAlgoName, const std::string& funcName,
                                 AlgoUnitCreator creator) {
    // The registry has two levels, sub-algorithm name and then function name. A new outer name
    // gets an inner map holding this one entry.
    auto outer = sAlgoUnitMap.find(subAlgoName);
    if (outer == sAlgoUnitMap.end()) {
        sAlgoUnitMap.emplace(subAlgoName, AlgoUnitCreatorMap{{funcName, creator}});
        return;
    }
    // emplace leaves an existing key alone, so registering the same pair twice keeps the first
    // creator and reports nothing.
    outer->second.emplace(funcName, creator);
}

}  // namespace pipeline
}  // namespace android
