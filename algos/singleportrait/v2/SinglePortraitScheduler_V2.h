// The scheduler of the dependency-driven single portrait: one capture's stages as a graph of
// pipelines (stage tables), each run start to end on its own command thread once the pipelines
// it depends on have finished.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "singleportrait/v2/SinglePortraitSteps_V2.h"



namespace android {

class DIZCmdThread;

struct SinglePortrait;

constexpr int kMaxPipelineRows = 100;
constexpr int kMaxPipelineSlots = 100;

// One row of a stage table; an empty name ends the table, a null function the steps, an empty
// name the dependencies.
struct ProcPipelineS {
    const char* name = nullptr;
    int32_t state = 0;
    bool needCopy = false;
    struct Step {
        sp2::StepFunc func = nullptr;
        const char* name = nullptr;
    } steps[kMaxPipelineSlots];
    const char* dependencies[kMaxPipelineSlots] = {};
};

enum PipelineState : int32_t { kPipelineWaiting = 0, kPipelineReady = 1, kPipelineRunning = 2, kPipelineDone = 3 };

struct ProcPipeline3_0 {
    std::string pipelineName;
    int32_t state = kPipelineWaiting;
    bool needCopy = false;
    std::vector<std::pair<sp2::StepFunc, std::string>> procAlgoList;
    std::vector<std::string> dependency;  // names still awaited
};

struct SinglePortraitParallel {
    SinglePortrait* pSinglePortrait = nullptr;
    ProcPipeline3_0* procPipeline = nullptr;          // the pipeline a worker's copy runs
    std::vector<ProcPipeline3_0>* pPprocPipelineV = nullptr;
    std::vector<DIZCmdThread*>* cmdThreadV = nullptr;  // launched, not yet deleted
};

// Which of the five stage tables a capture runs (1..5).
int singlePortraitTableOf(SinglePortrait* context);

void getProcAlgoList(SinglePortraitParallel* record);
int parsePipelineInfo(const ProcPipelineS* rows, std::vector<ProcPipeline3_0>& pipelines);
void printPipelineInfo(const std::vector<ProcPipeline3_0>& pipelines);
bool checkDependency(ProcPipeline3_0& pipeline, std::string finished);
int checkPipelineDependency(SinglePortraitParallel* record, const std::string& finished);
void triggerProcessThread(SinglePortraitParallel* record, ProcPipeline3_0& pipeline);
void* procPipelineRoutine(void* copy);
void startPipelineProcess(SinglePortraitParallel* record, std::vector<ProcPipeline3_0>& pipelines);
void waitAllProcessDone(SinglePortraitParallel* record);
int doParallelProcess(SinglePortraitParallel* record);

// Test hooks: called on the worker before each step (step name); a launch the predicate names
// fails (pipeline name).
void setSinglePortraitStepHook(std::function<void(const std::string&)> hook);
void setSinglePortraitLaunchFault(std::function<bool(const std::string&)> fault);

}  // namespace android
