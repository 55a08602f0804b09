// Runs the stages of one capture on a pool of worker threads, each stage as soon as the stages
// it waits for have finished, and reports what ran.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DIZCommon.h"
#include "ProcPipeline.h"

namespace android {
namespace pipeline {

using StepFunc = int (*)(AlgoProcessData*);
// Step function of (sub-algorithm id, function type); null when there is none.
using StepResolver = std::function<StepFunc(int subAlgo, AlgoFuncType funcType)>;
// Called on the step's thread around every step (the capture trigger's begin/end).
using StepHook = std::function<void(ProcPipeline* pipeline, int index, AlgoProcessData* request)>;

enum PipelineRunStatus : int {
    PIPELINE_RUN_OK = 0,
    PIPELINE_RUN_STEP_FAILED = 1,        // every stage ran; at least one step failed
    PIPELINE_RUN_BAD_ARGUMENT = -1,      // no pipelines vector or no worker thread
    PIPELINE_RUN_DUPLICATE_STAGE = -2,   // two stages with one name
    PIPELINE_RUN_MISSING_DEPENDENCY = -3,  // a stage waits for a name no stage carries
    PIPELINE_RUN_CYCLE = -4,             // stages wait for each other
};

struct StepRunRecord {
    int index = 0;
    int subAlgo = 0;
    AlgoFuncType funcType = ALGO_FUNC_INIT;
    int processType = 0;
    std::string funcName;  // the unit's function name for unit-made stages
    int status = 0;        // step result; -1 when no function was found
    double timeMs = 0;
};

struct StageRunRecord {
    std::string name;
    int threadId = 0;  // worker thread id (gettid)
    int status = 0;    // first failing step status, else 0
    std::vector<StepRunRecord> steps;
};

struct PipelineRunResult {
    int status = PIPELINE_RUN_OK;
    std::string error;                     // what made the set unrunnable
    std::vector<std::string> badStages;    // stages named by that error
    std::vector<StageRunRecord> stages;    // in the order they started
};

class PipelineRunner {
public:
    explicit PipelineRunner(int threadCount = 4);

    void setStepResolver(StepResolver resolver);
    void setStepHooks(StepHook begin, StepHook end);
    // Names met before any stage runs; default: "endCaptureParallelProc".
    void setPresetDependencies(std::vector<std::string> names);

    // Checks the set (unique names, known dependencies, no cycle) and, when it passes, runs every
    // stage. Before each step the step's process type is stored in the request's parameter holder
    // under "process_type" + the worker's thread id. Steps of unit-made stages run the unit's
    // function; other steps run the resolver's. A failed step does not stop its stage or the
    // stages after it. Data dependencies count as met: the request holds all frames when it runs.
    PipelineRunResult run(std::vector<ProcPipeline>* pipelines, AlgoProcessData* request);

    // The check alone (no stage runs).
    PipelineRunResult check(const std::vector<ProcPipeline>& pipelines) const;

private:
    int mThreadCount;
    StepResolver mResolver;
    StepHook mBegin;
    StepHook mEnd;
    std::vector<std::string> mPreset;
};

}  // namespace pipeline
}  // namespace android
