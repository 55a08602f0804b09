// Capture pipeline checks: the stages replayed in an order their waits, step dependencies and
// frame counts allow, and the printout of what ran.
#include "DIZProcPipeline.h"

#include <algorithm>
#include <climits>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "DIZProcPipelineShared.h"

using android::AlgoProcessData;
using android::algolistKeyValueS;
using android::SubAlgoInfo;
using android::pipeline::ProcPipeline;

namespace {

constexpr const char* kMixedFormatKey = "previewdecision_request_mixed_format";
constexpr const char* kCaptureRequestNumKey = "capture_request_num";

bool containsStep(const std::vector<algolistKeyValueS>& list, const algolistKeyValueS& step) {
    return std::any_of(list.begin(), list.end(), [&](const algolistKeyValueS& s) { return s.sameStep(step); });
}

}  // namespace

// ------------------------------------------------------------------ checks

int32_t DIZProcPipeline::getCaptureFrameNum(AlgoProcessData* request) {
    if (request == nullptr) return 0;
    android::DIZParamsHolder* holder = request->pParamsHolder;
    const bool mixedFormat = holder != nullptr ? holder->get<bool>(kMixedFormatKey, false) : false;
    const int32_t requestNum = holder != nullptr ? holder->get<int32_t>(kCaptureRequestNumKey, 0) : 0;
    const bool bokeh = android::isAlgoEnabled(request, DIZ_ALGO_BOKEH);
    // Counted in 64 bits and held within 32: the counts come from the host.
    int64_t frames = int64_t(request->frameNum) * 2;
    if (!bokeh && !android::isAlgoEnabled(request, DIZ_ALGO_FUSION)) {
        frames = int64_t(requestNum) + (mixedFormat ? 1 : 0);
    } else if (bokeh && android::isAlgoEnabled(request, DIZ_ALGO_MOTION_BLUR)) {
        frames = request->frameNum;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(frames, INT32_MIN, INT32_MAX));
}

bool DIZProcPipeline::checkPipelineInfo(AlgoProcessData* request, PipelineList* pipelines,
                                        DIZPipelineCheckState* result) {
    PipelineList pending;
    if (pipelines != nullptr) pending = *pipelines;
    DIZPipelineCheckState state;
    state.executedPipelineName.push_back(kEndCaptureParallelProc);

    for (size_t i = 0; i < pending.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (pending[j].pipelineName == pending[i].pipelineName) {
                DIZ_LOGE(LOGIC, "the same pipelineName exists");
                if (result != nullptr) *result = std::move(state);
                return false;
            }
        }
    }

    for (auto it = pending.begin(); it != pending.end();) {
        if (it->state != 1) {
            ++it;
            continue;
        }
        state.executedPipelineName.push_back(it->pipelineName);
        state.executedAlgoUnitName.insert(state.executedAlgoUnitName.end(), it->procAlgoList.begin(),
                                          it->procAlgoList.end());
        it = pending.erase(it);
    }

    DIZ_LOGI(LOGIC, "start pipelineInfo check");
    printVector("mExecutedPipelineName", state.executedPipelineName);
    printVector("mExecutedAlgoUnitName", state.executedAlgoUnitName);

    size_t pos = 0;
    while (pos < pending.size()) {
        const ProcPipeline& stage = pending[pos];
        if (!checkPipelineAlgoDependency(stage, state)) {
            DIZ_LOGE(LOGIC, "%s checkPipelineAlgoDependency no pass", stage.pipelineName.c_str());
            ++pos;
        } else if (!checkPipelineDataDependency(request, stage)) {
            DIZ_LOGE(LOGIC, "%s checkPipelineDataDependency no pass", stage.pipelineName.c_str());
            ++pos;
        } else {
            DIZ_LOGI(LOGIC, "%s has been check pass", stage.pipelineName.c_str());
            state.executedPipelineName.push_back(stage.pipelineName);
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(pos));
            pos = 0;
        }
    }

    DIZ_LOGI(LOGIC, "after pipelineInfo check");
    printVector("mExecutedPipelineName", state.executedPipelineName);
    printVector("mExecutedAlgoUnitName", state.executedAlgoUnitName);
    printPipelineInfo(&pending);

    if (result != nullptr) *result = std::move(state);
    return pending.empty();
}

bool DIZProcPipeline::checkPipelineAlgoDependency(const ProcPipeline& stage, DIZPipelineCheckState& state) {
    if (!checkPipelineDependency(stage, state)) return false;
    DIZ_LOGI(LOGIC, "%s's pipeline dependency check pass, start check algoUnit dependency. procAlgoList size is: %lu",
             stage.pipelineName.c_str(), static_cast<unsigned long>(stage.procAlgoList.size()));
    bool pass = true;
    for (const algolistKeyValueS& step : stage.procAlgoList) {
        if (!checkAlgoUnitDependency(step, state)) {
            pass = false;
            break;
        }
        state.executedAlgoUnitName.push_back(step);
    }
    DIZ_LOGI(LOGIC, "%s's pipeline algoUnit dependency check %s", stage.pipelineName.c_str(), pass ? "pass" : "fail");
    return pass;
}

bool DIZProcPipeline::checkPipelineDependency(const ProcPipeline& stage, const DIZPipelineCheckState& state) {
    for (const std::string& d : stage.dependency) {
        DIZ_LOGI(LOGIC, " %s's pipeline.dependency %s", stage.pipelineName.c_str(), d.c_str());
        if (!procpipeline::contains(state.executedPipelineName, d)) {
            DIZ_LOGE(LOGIC, "%s's pipeline dependency %s has not been executed", stage.pipelineName.c_str(), d.c_str());
            return false;
        }
    }
    return true;
}

bool DIZProcPipeline::checkAlgoUnitDependency(const algolistKeyValueS& step, const DIZPipelineCheckState& state) {
    const SubAlgoInfo* row = findRow(step.subAlgo);
    if (row == nullptr) return true;

    std::vector<algolistKeyValueS> deps;
    const int ft = static_cast<int>(step.funcType);
    if (ft >= 0 && ft < SubAlgoInfo::kFuncTypes) {
        const int n = std::min(std::max(row->stepCount[ft], 0), SubAlgoInfo::kMaxSlots);
        for (int s = 0; s < n; ++s) {
            // The last matching slot counts (the table's scan, stepDependencies, appends them all;
            // no row of the table has two slots of one function type with one process type).
            if (row->stepSlots[ft][s].processType == step.processType) deps = row->stepSlots[ft][s].dependencies;
        }
    }

    int found = 0;
    while (!deps.empty()) {
        const algolistKeyValueS d = deps.front();
        const std::string label = stepLabel(d);
        DIZ_LOGI(LOGIC, "algoDepencyList: %s", label.c_str());
        if (!containsStep(state.executedAlgoUnitName, d)) {
            DIZ_LOGE(LOGIC, "algoDepencyList: %s", label.c_str());
            printVector("mExecutedAlgoUnitName", state.executedAlgoUnitName);
            return false;
        }
        DIZ_LOGD(LOGIC, "found: %s", label.c_str());
        deps.erase(deps.begin());
        ++found;
    }
    DIZ_LOGI(LOGIC, "executedFlag: %d, algoDepencyList.size: %lu", found, static_cast<unsigned long>(deps.size()));
    return true;
}

bool DIZProcPipeline::checkPipelineDataDependency(AlgoProcessData* request, const ProcPipeline& stage) {
    const int num = procpipeline::boundedDataNum(stage.pipelineName.c_str(), stage.dependencyNum);
    int64_t sum = 0;
    for (int k = 0; k < num; ++k) sum += stage.data[k].count;
    const int32_t frameNum = getCaptureFrameNum(request);
    const int32_t shown = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(sum, INT32_MIN), INT32_MAX));
    DIZ_LOGE(LOGIC, "pipelineDataCount: %d, frameNum: %d", shown, frameNum);
    return sum <= frameNum;
}

// ------------------------------------------------------------------ printout of the checks

void DIZProcPipeline::printVector(const char* label, std::vector<std::string> names) {
    for (const std::string& name : names) DIZ_LOGI(LOGIC, "%s %s", label, name.c_str());
}

void DIZProcPipeline::printVector(const char* label, std::vector<algolistKeyValueS> steps) {
    for (const algolistKeyValueS& step : steps) {
        if (findRow(step.subAlgo) == nullptr) continue;
        DIZ_LOGI(LOGIC, "%s %s", label, stepLabel(step).c_str());
    }
}

std::string DIZProcPipeline::stepLabel(const algolistKeyValueS& step) {
    const SubAlgoInfo* row = findRow(step.subAlgo);
    // A row is expected for every id the table names; fall back to the host's id name.
    std::string name = row != nullptr ? row->algoName : android::subAlgoType2String(step.subAlgo);
    return name + "_" + android::funcType2String(step.funcType) + "_" + android::processType2String(step.processType);
}
