// The capture decision: for each capture request it creates the pipeline builder registered for
// the request's capture mode (factory slot 2) and lets it build the stages, as stage records or,
// on the automatic road, as host pipelines. The class is picked by device project.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "DizProjectFactory.h"
#include "ProcPipeline.h"


class DizCapDecisionMode;

class DizCaptureDecision {
public:
    // Registers the generic pipeline builders (once per process).
    DizCaptureDecision();
    virtual ~DizCaptureDecision();
    virtual void init();
    // Fills the zeroed array of 100 records; returns the count, or -1 without a builder.
    virtual int captureDecision(android::AlgoProcessData* pd, android::pipeline::ProcPipelineC* pipelines);
    // Appends host pipelines (automatic road); returns their count, or -1 without a builder.
    virtual int captureDecision(android::AlgoProcessData* pd, std::vector<android::pipeline::ProcPipeline>& pipelines);
    // The project's constant pre-processing stage, or null.
    virtual android::pipeline::ProcPipelineC* preProcessorCaptureDecision(android::AlgoProcessData* pd);

    DizCaptureDecision(const DizCaptureDecision&) = delete;
    DizCaptureDecision& operator=(const DizCaptureDecision&) = delete;

private:
    // The builder of the request's capture mode (owned by the caller, entered in the memory
    // trace), after the common log lines; null when none is registered.
    DizCapDecisionMode* createMode(android::AlgoProcessData* pd, bool oneLineList);
    static void releaseMode(DizCapDecisionMode* mode);
};

// A new decision of class T, null when out of memory. A decision enters the memory trace as it
// is constructed and leaves it as it is destroyed.
template <typename T>
DizCaptureDecision* dizNewDecision() {
    static_assert(sizeof(T) == sizeof(DizCaptureDecision), "a project decision adds no members");
    return new (std::nothrow) T();
}

class DizCaptureDecisionFactory : public DizProjectFactory<DizCaptureDecision, true> {
public:
    // A new decision of the project named in the host's table, else the generic one; the caller
    // owns it.
    static DizCaptureDecision* createClient();

    static DecisionProjectTable sDecisionProjects;
};

// A new capture decision, owned by the caller.
extern "C" DIZ_EXPORT DizCaptureDecision* captureCreateClient();
