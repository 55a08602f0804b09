// Capture pipeline-stage record written by the capture decision and converted by the host
// (ProcPipeline(ProcPipelineC&)), and its step record. Plain bytes: copied and cleared as such.
#pragma once

#include <cstdint>

#include "dizcommon/DIZAlgoTypes.h"
#include "dizcommon/DIZLayout.h"

namespace android {

// One step of a stage. Two steps are the same step when subAlgo, funcType and processType match.
struct algolistKeyValueS {
    SubAlgoType subAlgo = DIZ_SUB_ALGO_NONE;  // sub-algorithm id (1001..1098); 0 = unused
    AlgoFuncType funcType = ALGO_FUNC_INIT;   // which function of the sub-algorithm row runs
    int32_t processType = 0;                  // sub-stage number handed over as "process_type"
    bool flag = false;                        // host pipeline flag; not part of comparisons

    bool sameStep(const algolistKeyValueS& other) const {
        return subAlgo == other.subAlgo && funcType == other.funcType && processType == other.processType;
    }
};

DIZ_CHECK_OFFSET(algolistKeyValueS, funcType, 4);
DIZ_CHECK_OFFSET(algolistKeyValueS, processType, 8);
DIZ_CHECK_OFFSET(algolistKeyValueS, flag, 12);
DIZ_CHECK_SIZE(algolistKeyValueS, 16);

namespace pipeline {

// One data-dependency entry: wait for `count` units of data type `dataType`, EV type `evType`.
struct DataDependencyEntryC {
    int32_t dataType = 0;
    int32_t evType = 0;
    int32_t count = 0;  // 0 = satisfied from the start
};

// The data a stage waits for.
struct DataDependencyC {
    static constexpr int kMaxData = 24;
    int32_t dependencyNum = 0;  // entries of data in use, 0..24
    DataDependencyEntryC data[kMaxData];
};

// One processing stage of a still capture. A zeroed record is an empty record.
struct ProcPipelineC {
    static constexpr int kNameLen = 64;
    static constexpr int kMaxSteps = 100;
    static constexpr int kMaxDependencies = 100;
    static constexpr int kMaxStages = 100;  // stages per capture array

    char pipelineName[kNameLen] = {};            // NUL-terminated, unique within a capture
    int32_t state = 0;                           // 0 waiting, 1 ready at once
    bool needCopy = false;                       // stage output is to be copied
    uint8_t reserved69[3] = {};
    algolistKeyValueS procAlgoList[kMaxSteps];   // ends at the first subAlgo 0 (or after 100)
    char dependency[kMaxDependencies][kNameLen] = {};  // stage names to wait for; "" = unused slot
    DataDependencyC dataDependency;
};

DIZ_CHECK_SIZE(DataDependencyEntryC, 12);
DIZ_CHECK_OFFSET(DataDependencyC, data, 4);
DIZ_CHECK_SIZE(DataDependencyC, 292);
DIZ_CHECK_OFFSET(ProcPipelineC, state, 64);
DIZ_CHECK_OFFSET(ProcPipelineC, needCopy, 68);
DIZ_CHECK_OFFSET(ProcPipelineC, procAlgoList, 72);
DIZ_CHECK_OFFSET(ProcPipelineC, dependency, 1672);
DIZ_CHECK_OFFSET(ProcPipelineC, dataDependency, 8072);
DIZ_CHECK_OFFSET(ProcPipelineC, dataDependency.data, 8076);
DIZ_CHECK_SIZE(ProcPipelineC, 8364);
static_assert(alignof(ProcPipelineC) == 4, "stage records are 4-byte aligned");

}  // namespace pipeline
}  // namespace android
