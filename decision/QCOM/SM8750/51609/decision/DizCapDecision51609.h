// Project 51609's pipeline builders: rear normal (with the three-part HDR family), front
// normal, front bokeh (by frame number and feature type) and rear bokeh, whose flag rules for
// the automatic road switch the bokeh-HDR units off and black-list the process units between
// pre-bokeh and bokeh.
#pragma once

#include "DizCapDecisionGeneric.h"

// The generic normal classes add nothing to the mode base, so the normal builders derive from
// them and are the base's subclasses under either description of their base.
class DizCapDecisionRearNormal51609 : public DizCapDecisionRearNormal {
public:
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;
    // The IPE step follows yuvsr (on every platform).
    void convertAlgoFlagToSubAlgoFlagExt(std::string flag, std::vector<std::string>& list,
                                         android::AlgoProcessData* pd) override;

private:
    int removeDisabled(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count, bool burst);
};

class DizCapDecisionFrontNormal51609 : public DizCapDecisionFrontNormal {
public:
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;
};

class DizCapDecisionFrontBokeh51609 : public DizCapDecisionFrontBokeh {
public:
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;
};

class DizCapDecisionRearBokeh51609 : public DizCapDecisionRearBokeh {
public:
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;
    void setRemoveAlgoName(PipelineConstructor* pc, android::AlgoProcessData* pd) override;
    // Face beauty's two passes (the raw-to-YUV flag stays).
    void convertAlgoFlagToSubAlgoFlagExt(std::string flag, std::vector<std::string>& list,
                                         android::AlgoProcessData* pd) override;
    // As the other projects, with face info at the front of the list.
    void updateSubAlgoFlag(std::vector<std::string>& list, android::AlgoProcessData* pd) override;
};
