// One row of the sub-algorithm table: a schedulable piece of a main algorithm (or one of the
// library's own steps), its four entry functions and, per function type, the steps of that
// function with the steps each must wait for. Rows are handed to the host by pointer, so the
// layout is shared with it (libc++: 24-byte string and vector).
//
// Owner: the library builds the table once and never changes it afterwards; the host and the
// library only read rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "DIZExport.h"
#include "dizcommon/DIZAlgoTypes.h"
#include "dizcommon/DIZLayout.h"
#include "dizcommon/ProcPipelineC.h"

namespace android {

struct AlgoProcessData;

// A reference to one step of one sub-algorithm (sub-algorithm id, function type, process
// type, flag); the same four-field form as a pipeline stage's step. The flag is false
// throughout the table.
using SubAlgoStep = algolistKeyValueS;

// Entry function of a row: 0 on success, non-zero (mostly -1) on failure.
using SubAlgoFunc = int (*)(AlgoProcessData*);

// One step of one function of a row. Empty: process type 0 and no dependency.
struct SubAlgoStepSlot {
    int32_t processType = 0;                // selects the step within the function
    std::vector<SubAlgoStep> dependencies;  // steps that must have finished first, in order
};

struct SubAlgoInfo {
    static constexpr int kFuncTypes = 4;
    static constexpr int kMaxSlots = 100;

    SubAlgoType subAlgo = DIZ_SUB_ALGO_NONE;  // 1001..1098
    AlgoType mainAlgo = DIZ_ALGO_NONE;        // 0 for the library's own steps
    std::string algoName;                     // short name; not unique
    // Entry functions, in function-type order (init, uninit, preprocess, process); may be null.
    SubAlgoFunc pInit = nullptr;
    SubAlgoFunc pUninit = nullptr;
    SubAlgoFunc pPreprocess = nullptr;
    SubAlgoFunc pProcess = nullptr;
    int32_t stepCount[kFuncTypes] = {};       // slots 0..count-1 of a function type are read
    SubAlgoStepSlot stepSlots[kFuncTypes][kMaxSlots];

    // Entry function of a function type (0 init .. 3 process); null for any other value.
    SubAlgoFunc func(int funcType) const {
        switch (funcType) {
            case ALGO_FUNC_INIT: return pInit;
            case ALGO_FUNC_UNINIT: return pUninit;
            case ALGO_FUNC_PREPROCESS: return pPreprocess;
            case ALGO_FUNC_PROCESS: return pProcess;
            default: return nullptr;
        }
    }

    // Slots of a function type that readers scan (count clamped to 0..100); 0 for a bad type.
    int countedSlots(int funcType) const {
        if (funcType < 0 || funcType >= kFuncTypes) return 0;
        const int n = stepCount[funcType];
        return n < 0 ? 0 : (n > kMaxSlots ? kMaxSlots : n);
    }

    // Dependencies of the step (funcType, processType) of this row: the references of every
    // counted slot of that function type with that process type, in slot order. Slots past
    // the count are never read. The pipeline check takes the last matching slot alone instead.
    std::vector<SubAlgoStep> stepDependencies(int funcType, int processType) const {
        std::vector<SubAlgoStep> out;
        const int n = countedSlots(funcType);
        for (int i = 0; i < n; ++i) {
            const SubAlgoStepSlot& slot = stepSlots[funcType][i];
            if (slot.processType == processType) {
                out.insert(out.end(), slot.dependencies.begin(), slot.dependencies.end());
            }
        }
        return out;
    }
};

DIZ_CHECK_SIZE(SubAlgoStep, 16);
DIZ_CHECK_OFFSET(SubAlgoInfo, mainAlgo, 4);
DIZ_CHECK_OFFSET(SubAlgoInfo, algoName, 8);
DIZ_CHECK_HOST_OFFSET(SubAlgoInfo, pInit, 32);
DIZ_CHECK_HOST_OFFSET(SubAlgoInfo, pUninit, 40);
DIZ_CHECK_HOST_OFFSET(SubAlgoInfo, pPreprocess, 48);
DIZ_CHECK_HOST_OFFSET(SubAlgoInfo, pProcess, 56);
DIZ_CHECK_HOST_OFFSET(SubAlgoInfo, stepCount, 64);
DIZ_CHECK_HOST_OFFSET(SubAlgoInfo, stepSlots, 80);
DIZ_CHECK_OFFSET(SubAlgoStepSlot, dependencies, 8);
DIZ_CHECK_HOST_SIZE(SubAlgoStepSlot, 32);
DIZ_CHECK_HOST_SIZE(SubAlgoInfo, 12880);

// Release function of each sub-algorithm, keyed by the host's name of its id.
using SubAlgoUninitMap = std::map<std::string, SubAlgoFunc>;

}  // namespace android

// Lookups into the sub-algorithm table, called by the host by name. Each builds the table
// on first use when the library's load has not built it yet.
extern "C" {
// The row of a sub-algorithm id; null for an id below 1001 or one that no row carries.
DIZ_EXPORT android::SubAlgoInfo* getSubAlgoInfoById(SubAlgoType id);
// The only row of a main algorithm; null above 999, for none, or (logged) for several.
DIZ_EXPORT android::SubAlgoInfo* getSubAlgoInfoByMainAlgo(AlgoType mainAlgo);
// Enters every row's uninit function under the host's name of its id (replacing what the
// key held); other entries stay.
DIZ_EXPORT void getEachSubAlgoUninit(android::SubAlgoUninitMap& uninitMap);
// True when every id occurs once; on a repeated id it reports both rows and ends the process.
DIZ_EXPORT bool checkSubAlgoUnique();
}
