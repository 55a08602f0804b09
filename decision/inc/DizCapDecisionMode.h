// Base class of every capture pipeline builder: the virtual interface the capture decision
// calls, the operations with which builders edit a capture's stage list (an array of
// ProcPipelineC::kMaxStages records and a count), the algorithm checks, and the automatic road
// that turns the enabled algorithms into sub-algorithm flags for the host's pipeline constructor.
//
// Stage-list conventions: records 0..count-1 hold the stages; names are compared as whole
// NUL-terminated texts and written with at most 63 characters. Every operation that would
// grow the list past kMaxStages records, or a dependency list past kMaxDependencies names,
// refuses with an error line instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DIZCommon.h"
#include "PipelineConstructor.h"
#include "ProcPipeline.h"

using DizDecisionFeatureType = int32_t;

class DizCapDecisionMode {
public:
    using ProcPipelineC = android::pipeline::ProcPipelineC;
    using DataDependencyC = android::pipeline::DataDependencyC;
    using ProcPipeline = android::pipeline::ProcPipeline;
    using PipelineConstructor = android::pipeline::PipelineConstructor;
    using UnitMap = android::pipeline::AlgoUnitPipelineMap;

    static constexpr int kMaxStages = ProcPipelineC::kMaxStages;
    static constexpr int kMaxDependencies = ProcPipelineC::kMaxDependencies;
    static constexpr int kMaxSteps = ProcPipelineC::kMaxSteps;
    static constexpr const char* kEndCaptureParallelProc = "endCaptureParallelProc";

    DizCapDecisionMode() = default;
    virtual ~DizCapDecisionMode();

    // Slot 2: the stage-record build. Base: logs "updatePipelines is blank" and returns 0.
    virtual int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count);
    // Slot 3: the automatic build; appends one host stage per unit and returns their count.
    virtual int updatePipelines(android::AlgoProcessData* pd, std::vector<ProcPipeline>& pipelines, int& count);
    // Slot 4: frame numbers of the units made for the flags.
    virtual void setDependencyFrameNum(PipelineConstructor* pc, android::AlgoProcessData* pd);
    // Slot 5: units left out of the automatic build. Base: none.
    virtual void setRemoveAlgoName(PipelineConstructor* pc, android::AlgoProcessData* pd);
    // Slot 6: whether type is in list (the request's enabled algorithms).
    virtual bool algoEnable(AlgoType type, const std::vector<AlgoType>* list);
    // Slot 7: whether featureType is type, for the feature types 2, 24, 26 and 30.
    virtual bool bokehFeatureTypeEnable(DizDecisionFeatureType type);
    // Slot 8: removes step stepIndex of the stage; -1 when there is no such stage or index.
    virtual int removeAlgo(std::string name, int stepIndex, ProcPipelineC* pipelines, int& count);
    // Slot 9: removes the stage; its dependants then wait for what it waited for. -1 when absent.
    virtual int removePipeline(std::string name, ProcPipelineC* pipelines, int& count);
    // Slot 10: the rules of one flag, applied right after it was appended (it is the last entry).
    virtual void convertAlgoFlagToSubAlgoFlagExt(std::string flag, std::vector<std::string>& list,
                                                 android::AlgoProcessData* pd);
    // Slot 11: the whole list before "diz_subalgo_post_process" is appended. Base: nothing.
    virtual void updateSubAlgoFlag(std::vector<std::string>& list, android::AlgoProcessData* pd);
    // Slot 12: the units after the build. Base: nothing.
    virtual void modifyPipeline(UnitMap& units, android::AlgoProcessData* pd);
    // Slot 13: the host ruler's black list. Base: nothing.
    virtual void setBlackList(android::AlgoProcessData* pd);
    // Slot 14: the project's pre-processing stage (a constant record), or null.
    virtual ProcPipelineC* getPreProcessorPipeline(android::AlgoProcessData* pd);

    // Writes one stage running subAlgo (init, process, uninit) at index count, after the capture
    // and every stage already listed; the caller raises count. False (nothing written) when the
    // list is full or the sub-algorithm has no row.
    bool addDefinitePipeline(ProcPipelineC* pipelines, android::AlgoProcessData* pd, int& count, SubAlgoType subAlgo);
    // Appends the common tail stages of the enabled algorithms and always "postprocess".
    void addCommonPipelines(ProcPipelineC* pipelines, android::AlgoProcessData* pd, int& count);
    // Appends one chained stage per frame handed on early, and makes targetName wait for the last.
    void addPreSendFramePipeline(ProcPipelineC* pipelines, android::AlgoProcessData* pd, int& count,
                                 const int& frameNum, const char* dependName, const char* targetName,
                                 SubAlgoType subAlgo, bool withUnpack);
    // Replaces the data dependency of the stage (searched among all records).
    void modifyDependency(std::string name, ProcPipelineC* pipelines, DataDependencyC* dependency);
    // Every stage waiting for existing (and not itself named added) also waits for added.
    void addPipelineDep(ProcPipelineC* pipelines, std::string existing, std::string added, int& count);
    // Inserts record behind the last stage named after; false when absent or the list is full.
    bool insertPipeline(ProcPipelineC* pipelines, std::string after, int& count, const ProcPipelineC& record);
    // Overwrites every record with record's name.
    void updatePipeline(std::vector<ProcPipelineC>& records, const ProcPipelineC& record);
    void updatePipeline(ProcPipelineC* pipelines, int count, const ProcPipelineC& record);

    // featureType := request parameter "capture_feature_type" (default 0).
    void updateHDRFeatureType(android::AlgoProcessData* pd);
    // The request's algorithms as sub-algorithm flags, then "diz_subalgo_post_process".
    void convertAlgoFlagToSubAlgoFlag(std::vector<std::string>& list, android::AlgoProcessData* pd);

    int32_t featureType = 0;

protected:
    // Request parameters with their defaults (no holder: the default).
    static bool paramBool(android::AlgoProcessData* pd, const char* key, bool def);
    static int paramInt(android::AlgoProcessData* pd, const char* key, int def);
};

// Helpers on single records and stage arrays.
namespace dizstage {

using android::pipeline::ProcPipelineC;

// Name written with at most 63 characters and a NUL (the rest of the field zeroed).
void setName(char (&field)[ProcPipelineC::kNameLen], const char* name);
// Index of the first record among 0..count-1 named name, or -1.
int findStage(const ProcPipelineC* pipelines, int count, const char* name);
// Index of the first empty dependency slot, kMaxDependencies when all are used.
int firstEmptyDependency(const ProcPipelineC& record);
// Writes name into the first empty dependency slot; nothing (an error line) when full.
void appendDependency(ProcPipelineC& record, const char* name);
// Number of steps before the first unused one.
int stepCount(const ProcPipelineC& record);

}  // namespace dizstage
