// The rear and front bokeh (portrait) pipeline builders of projects 51203, 51406 and 52813, with
// their sub-algorithm flag rules for the automatic road. They keep the generic bokeh classes'
// removed-unit names and black list.
#pragma once

#include "DizCapDecisionGeneric.h"

enum class DizBokehProjectKind { P51203, P51406, P52813 };

struct DizBokehProject {
    const char* code;  // "51203"
    DizBokehProjectKind kind;
};

class DizCapDecisionRearBokehProject : public DizCapDecisionRearBokeh {
public:
    explicit DizCapDecisionRearBokehProject(const DizBokehProject& project) : mProject(project) {}
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;
    void convertAlgoFlagToSubAlgoFlagExt(std::string flag, std::vector<std::string>& list,
                                         android::AlgoProcessData* pd) override;
    void updateSubAlgoFlag(std::vector<std::string>& list, android::AlgoProcessData* pd) override;

private:
    const DizBokehProject& mProject;
};

class DizCapDecisionFrontBokehProject : public DizCapDecisionFrontBokeh {
public:
    explicit DizCapDecisionFrontBokehProject(const DizBokehProject& project) : mProject(project) {}
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;
    void updateSubAlgoFlag(std::vector<std::string>& list, android::AlgoProcessData* pd) override;

private:
    const DizBokehProject& mProject;
};
