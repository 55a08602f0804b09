// Host capture pipeline stage: its steps, the stages it waits for and the data it needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AlgoUnit.h"
#include "DIZCommon.h"

namespace android {
namespace pipeline {

// Maps a "diz_subalgo_*" name to its sub-algorithm id (0 when unknown); see setSubAlgoNameResolver.
using SubAlgoNameResolver = int (*)(const std::string& subAlgoName);

class ProcPipeline {
public:
    static constexpr int kMaxData = DataDependencyC::kMaxData;

    ProcPipeline();
    // Stage record conversion: name, state, copy flag, steps up to the first id below 1001,
    // non-empty dependency names, data dependency (satisfyingNum starts at 0). The record is
    // only read.
    ProcPipeline(ProcPipelineC& record);
    // One stage running one unit: named after the unit's function, waiting for its dependencies.
    ProcPipeline(std::shared_ptr<AlgoUnit>& unit);
    ProcPipeline(const ProcPipeline& other);
    ProcPipeline& operator=(const ProcPipeline& other);
    ~ProcPipeline();

    // Step i's sub-algorithm id and function type; 0 and ALGO_FUNC_INIT for an index out of range.
    int getAlgoUnitSubAlgoType(int index) const;
    AlgoFuncType getFuncType(int index) const;
    // The unit that runs step i of a unit-made stage, or null.
    AlgoUnit* getAlgoUnit(int index) const;

    // Resolver used by the unit constructor for the step's sub-algorithm id (none: id 0).
    static void setSubAlgoNameResolver(SubAlgoNameResolver resolver);

    std::string pipelineName;
    int32_t state = 0;                           // 1 = ready to run at once
    bool needCopy = false;
    std::vector<algolistKeyValueS> procAlgoList;  // steps in order
    std::vector<std::string> dependency;          // stages that must finish first
    std::vector<std::string> nextPipeline;        // stages that wait for this one
    int32_t dependencyNum = 0;                    // data entries in use, 0..24
    int32_t satisfyingNum = 0;                    // data entries already satisfied
    int32_t reserved112 = 0;
    DataDependencyEntryC data[kMaxData] = {};
    uint8_t reserved404[28] = {};
    std::vector<std::string> copyTarget;          // stages whose output a copy stage copies
    std::vector<std::shared_ptr<AlgoUnit>> algoUnitList;  // units of a unit-made stage, per step
};

#ifdef _LIBCPP_VERSION
static_assert(offsetof(ProcPipeline, pipelineName) == 0, "ProcPipeline::pipelineName");
static_assert(offsetof(ProcPipeline, state) == 24, "ProcPipeline::state");
static_assert(offsetof(ProcPipeline, needCopy) == 28, "ProcPipeline::needCopy");
static_assert(offsetof(ProcPipeline, procAlgoList) == 32, "ProcPipeline::procAlgoList");
static_assert(offsetof(ProcPipeline, dependency) == 56, "ProcPipeline::dependency");
static_assert(offsetof(ProcPipeline, nextPipeline) == 80, "ProcPipeline::nextPipeline");
static_assert(offsetof(ProcPipeline, dependencyNum) == 104, "ProcPipeline::dependencyNum");
static_assert(offsetof(ProcPipeline, satisfyingNum) == 108, "ProcPipeline::satisfyingNum");
static_assert(offsetof(ProcPipeline, data) == 116, "ProcPipeline::data");
static_assert(offsetof(ProcPipeline, reserved404) == 404, "ProcPipeline::reserved404");
static_assert(offsetof(ProcPipeline, copyTarget) == 432, "ProcPipeline::copyTarget");
static_assert(offsetof(ProcPipeline, algoUnitList) == 456, "ProcPipeline::algoUnitList");
static_assert(sizeof(ProcPipeline) == 480, "ProcPipeline is 480 bytes");
#endif

}  // namespace pipeline
}  // namespace android
