// Capture pipeline builder: turns the capture decision's stages into the host's pipelines,
// reduces their dependencies, marks the stages that can start at once, logs and checks the set.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "ProcPipeline.h"
#include "dizcommon/SubAlgoInfo.h"

namespace android {

// A frame entry ordered by frameDataCompare: a 64-bit value and its sort key.
struct DataFrame {
    uint64_t value = 0;
    int32_t key = 0;
};
DIZ_CHECK_OFFSET(DataFrame, key, 8);

}  // namespace android

// Sort predicate: true when a's key is greater than b's (descending keys).
DIZ_EXPORT bool frameDataCompare(android::DataFrame a, android::DataFrame b);

class DizCaptureDecision;

// Supplies stages in place of the capture decision (tests; not owned by the builder).
class DIZPipelineDecisionHook {
public:
    virtual ~DIZPipelineDecisionHook() = default;
    // Fills the zeroed array of ProcPipelineC::kMaxStages records; returns the count written.
    virtual int captureDecision(android::AlgoProcessData* request, android::pipeline::ProcPipelineC* records) = 0;
    // Appends host stages to the vector; returns their count.
    virtual int captureDecision(android::AlgoProcessData* request,
                                std::vector<android::pipeline::ProcPipeline>& pipelines) = 0;
};

// What one pipeline check took as executed, in the order taken.
struct DIZPipelineCheckState {
    std::vector<std::string> executedPipelineName;
    std::vector<android::algolistKeyValueS> executedAlgoUnitName;
};

class DIZProcPipeline {
public:
    using PipelineList = std::vector<android::pipeline::ProcPipeline>;
    using PipelineIndex = std::map<std::string, android::pipeline::ProcPipeline*>;
    using SubAlgoLookup = android::SubAlgoInfo* (*)(SubAlgoType id);

    static constexpr const char* kEndCaptureParallelProc = "endCaptureParallelProc";
    static constexpr const char* kCopyFrameStage = "copyFrame";

    DIZProcPipeline();
    virtual ~DIZProcPipeline();
    DIZProcPipeline(const DIZProcPipeline&) = delete;
    DIZProcPipeline& operator=(const DIZProcPipeline&) = delete;

    // Appends the request's stages to pipelines (not cleared first).
    virtual void getPipelinesList(android::AlgoProcessData* request, PipelineList* pipelines);
    // One log line per stage; always 0.
    virtual int printPipelineInfo(PipelineList* pipelines);

    // The process-wide builder, built on first use.
    static DIZ_EXPORT DIZProcPipeline* getInstance();

    // Converts num records (zero-filling each) and appends them; fills the copy targets of
    // the "copyFrame" stages. Always 0.
    DIZ_EXPORT int parsePipelineInfoC(android::pipeline::ProcPipelineC* records, PipelineList* pipelines, int num);

    // HDR sub-algorithm id that fits the request (0 when none is enabled).
    int32_t hdrSelectFunc(android::AlgoProcessData* request);
    // Frames the capture delivers.
    int32_t getCaptureFrameNum(android::AlgoProcessData* request);

    // Drops every dependency implied by another dependency of the same stage; with the
    // auto-pipeline switch on also fills nextPipeline. False on a circular dependency, in
    // which case the stages are left as they were.
    bool removeIndirectDependency(PipelineList& pipelines);
    // Takes out of each stage every dependency that names no stage of the list (other than
    // "endCaptureParallelProc" and the "receivePreSendFrameNo" points, which the host resolves):
    // such a wait counts as met. Returns the number of names taken out.
    int dropWaitsOnAbsentStages(PipelineList& pipelines);
    // Orders each stage with a step that replaces input frame 0 (hands its output over in slot 0
    // and releases the old buffer) with each stage neither before nor after it that uses frame 0's
    // buffer (the steps of DIZFrameZeroSteps): the one later in the data flow waits for the other.
    // The request's parameters, when given, tell which frame the face steps take. Returns the
    // number of waits added; the set stays free of cycles.
    int orderFrameZeroReplacers(PipelineList& pipelines, android::AlgoProcessData* request = nullptr);
    // Depth-first walk below name, collecting reached names; false after reporting a cycle.
    // walked holds the names already walked for the current stage (each is walked once).
    bool findIndirectDependency(const PipelineIndex& index, const std::string& name,
                                std::vector<std::string>& reached, std::vector<std::string>& path,
                                std::set<std::string>& walked);

    // Plays the set through; true when every stage could run. The stages are not changed.
    // The executed lists are local to the call; result, when given, receives them.
    bool checkPipelineInfo(android::AlgoProcessData* request, PipelineList* pipelines,
                           DIZPipelineCheckState* result = nullptr);
    bool checkPipelineAlgoDependency(const android::pipeline::ProcPipeline& stage, DIZPipelineCheckState& state);
    bool checkPipelineDependency(const android::pipeline::ProcPipeline& stage, const DIZPipelineCheckState& state);
    bool checkAlgoUnitDependency(const android::algolistKeyValueS& step, const DIZPipelineCheckState& state);
    bool checkPipelineDataDependency(android::AlgoProcessData* request, const android::pipeline::ProcPipeline& stage);

    void printVector(const char* label, std::vector<std::string> names);
    void printVector(const char* label, std::vector<android::algolistKeyValueS> steps);
    // "<row name>_<function type>_<process type>".
    std::string stepLabel(const android::algolistKeyValueS& step);

    int32_t autoPipelineSwitch() const { return mAutoPipeline; }

    // Test seams: a stage source used in place of the capture decision, and the row lookup
    // (getSubAlgoInfoById unless replaced; null restores it).
    void setDecisionHook(DIZPipelineDecisionHook* hook) { mDecisionHook = hook; }
    void setSubAlgoLookup(SubAlgoLookup lookup);

private:
    android::SubAlgoInfo* findRow(int32_t subAlgo) const;

    DizCaptureDecision* mCaptureDecision = nullptr;  // owned
    int32_t mAutoPipeline = 0;                       // non-zero: the decision builds host stages
    DIZPipelineDecisionHook* mDecisionHook = nullptr;
    SubAlgoLookup mSubAlgoLookup = nullptr;
};

extern "C" DIZ_EXPORT DIZProcPipeline* getPipelineInstance();
