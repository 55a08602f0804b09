// Host pipeline stage: construction from a stage record or from a unit.
#include "ProcPipeline.h"

#include <atomic>
#include <cstring>

#include "pipeline_log.h"

namespace android {
namespace pipeline {
namespace {

// Builds pipeline stages, either by copying a fixed-size stage record into strings and lists or by
// wrapping one algorithm unit as a stage with a single step. The getters then read steps and units
// by index and return a neutral value outside the range. The resolver held here turns a unit's
// sub-algorithm name into its number, so it must be set before stages are built from units.
std::atomic<SubAlgoNameResolver> gSubAlgoNameResolver{nullptr};

// Text of a fixed-size name field, also when its NUL is missing.
std::string boundedName(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

}  // namespace

ProcPipeline::ProcPipeline() = default;

ProcPipeline::ProcPipeline(ProcPipelineC& record) {
    pipelineName = boundedName(record.pipelineName, sizeof(record.pipelineName));
    state = record.state;
    needCopy = record.needCopy;
    for (int i = 0; i < ProcPipelineC::kMaxSteps; ++i) {
        // The first step below the minimum ends the list, and a full array needs no end mark.
        if (record.procAlgoList[i].subAlgo < DIZ_SUB_ALGO_MIN) break;
        procAlgoList.push_back(record.procAlgoList[i]);
    }
    for (int i = 0; i < ProcPipelineC::kMaxDependencies; ++i) {
        std::string name = boundedName(record.dependency[i], ProcPipelineC::kNameLen);
        // An empty name is skipped and does not end the list, so names behind a gap still count.
        if (!name.empty()) dependency.push_back(std::move(name));
    }
    int num = record.dataDependency.dependencyNum;
    if (num < 0 || num > kMaxData) {
        PIPE_LOGE("%s: dependencyNum %d out of 0..%d, clamped", pipelineName.c_str(), num, kMaxData);
        // A negative number becomes 0 and a too large one kMaxData, so dependencyNum stays a valid
        // bound for data.
        num = num < 0 ? 0 : kMaxData;
    }
    dependencyNum = num;
    satisfyingNum = 0;
    reserved112 = 0;
    for (int i = 0; i < kMaxData; ++i) data[i] = record.dataDependency.data[i];
}

ProcPipeline::ProcPipeline(std::shared_ptr<AlgoUnit>& unit) {
    if (!unit) {
        PIPE_LOGE("null unit, empty stage");
        return;
    }
    pipelineName = unit->algoFuncName;
    dependency = unit->realDependencies();
    algolistKeyValueS step;
    SubAlgoNameResolver resolver = gSubAlgoNameResolver.load();
    // Without a resolver the step gets sub-algorithm 0.
    step.subAlgo = static_cast<SubAlgoType>(resolver ? resolver(unit->subAlgoName) : 0);
    step.funcType = unit->funcType;
    step.processType = 0;
    step.flag = unit->isProcess;
    procAlgoList.push_back(step);
    // Sits at the same index as its step. A stage made from a record has no units, so getAlgoUnit
    // returns null there.
    algoUnitList.push_back(unit);
    // One data entry per (data type, EV type) of the unit's frame records, counting its frames.
    for (const FrameDependency& rec : unit->frameDependency) {
        // Looks for an entry of the same kind: records (1, 0), (1, 1), (1, 0) end as two entries
        // with counts 2 and 1.
        int k = 0;
        while (k < dependencyNum && (data[k].dataType != rec.dataType || data[k].evType != rec.evType)) ++k;
        if (k == dependencyNum) {
            // A full table drops new kinds only; records of a kind already listed are still
            // counted.
            if (dependencyNum == kMaxData) {
                PIPE_LOGW("%s: more than %d data kinds, record dropped", pipelineName.c_str(), kMaxData);
                continue;
            }
            data[k].dataType = rec.dataType;
            data[k].evType = rec.evType;
            data[k].count = 0;
            ++dependencyNum;
        }
        ++data[k].count;
    }
}

// A copy shares its units with the original through the shared pointers.
ProcPipeline::ProcPipeline(const ProcPipeline& other) = default;
ProcPipeline& ProcPipeline::operator=(const ProcPipeline& other) = default;
ProcPipeline::~ProcPipeline() = default;

int ProcPipeline::getAlgoUnitSubAlgoType(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= procAlgoList.size()) return 0;
    return procAlgoList[index].subAlgo;
}

AlgoFuncType ProcPipeline::getFuncType(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= procAlgoList.size()) return ALGO_FUNC_INIT;
    return procAlgoList[index].funcType;
}

AlgoUnit* ProcPipeline::getAlgoUnit(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= algoUnitList.size()) return nullptr;
    return algoUnitList[index].get();
}

void ProcPipeline::setSubAlgoNameResolver(SubAlgoNameResolver resolver) {
    gSubAlgoNameResolver.store(resolver);
}

}  // namespace pipeline
}  // namespace android
