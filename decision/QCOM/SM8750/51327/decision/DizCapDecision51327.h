// Project 51327's capture pipeline builders: rear normal (modes 0 and 28), front normal, rear
// and front bokeh, master (modes 33 and 34) and the two night builders.
#pragma once

#include "DizCapDecisionGeneric.h"
#include "DizRearNormalTables51327.h"

class DizCapDecisionRearNormal51327 : public DizCapDecisionMode {
public:
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;
    // The closing stages of a rear normal capture; postprocess always comes last.
    void addCommonPipelines(ProcPipelineC* pipelines, android::AlgoProcessData* pd, int& count);
    // The segmentation stage of a rear normal capture with segmentation (86), else null; shared, never freed.
    ProcPipelineC* getPreProcessorPipeline(android::AlgoProcessData* pd) override;

private:
    int removeDisabled(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count, bool burst, bool group);
};

class DizCapDecisionFrontNormal51327 : public DizCapDecisionMode {
public:
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;
    // The closing stages of a front normal capture; postprocess always comes last.
    void addCommonPipelines(ProcPipelineC* pipelines, android::AlgoProcessData* pd, int& count);
    // The segmentation stage of a front normal capture with segmentation (86), else null; shared, never freed.
    ProcPipelineC* getPreProcessorPipeline(android::AlgoProcessData* pd) override;
};
class DizCapDecisionRearBokeh51327 : public DizCapDecisionRearBokeh {
public:
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;
    // Drops the raw-to-YUV flag and splits face beauty into its passes without and with morphing.
    void convertAlgoFlagToSubAlgoFlagExt(std::string flag, std::vector<std::string>& list,
                                         android::AlgoProcessData* pd) override;
    // Face information before the pre-bokeh flag, face beauty (and portrait repair) around bokeh.
    void updateSubAlgoFlag(std::vector<std::string>& list, android::AlgoProcessData* pd) override;
    // The closing stages of a rear bokeh capture; postprocess always comes last.
    void addCommonPipelines(ProcPipelineC* pipelines, android::AlgoProcessData* pd, int& count);

private:
    int removeDisabled(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count);
};
class DizCapDecisionFrontBokeh51327 : public DizCapDecisionFrontBokeh {
public:
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;
    // The pre-process flag before single portrait; face information and the beauty passes after it.
    void updateSubAlgoFlag(std::vector<std::string>& list, android::AlgoProcessData* pd) override;
    // The closing stages of a front bokeh capture (the rear bokeh ones); postprocess always comes last.
    void addCommonPipelines(ProcPipelineC* pipelines, android::AlgoProcessData* pd, int& count);

private:
    int removeDisabled(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count);
};
class DizCapDecisionRearMaster51327 : public DizCapDecisionMode {
public:
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;
    // The closing stages of a master or panorama-parallel capture; postprocess always comes last.
    void addMasterModeUhdrCommonPipelines(ProcPipelineC* pipelines, android::AlgoProcessData* pd, int& count);
};
class DizCapDecisionRearNight51327 : public DizCapDecisionMode {
public:
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;
    // The closing stages of a rear night capture; postprocess always comes last.
    void addCommonPipelines(ProcPipelineC* pipelines, android::AlgoProcessData* pd, int& count);
};
class DizCapDecisionFrontNight51327 : public DizCapDecisionMode {
public:
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;
    // The closing stages of a front night capture; postprocess always comes last.
    void addCommonPipelines(ProcPipelineC* pipelines, android::AlgoProcessData* pd, int& count);
};

namespace diz51327 {

// Writes the group's table at index count; its row waits, in its slot, for the stage at
// count - 1 (no stage before it: the stored entry stays). count grows by the table's size;
// false (nothing written) when the list cannot take it.
bool placeClosingGroup(const ClosingGroup& group, DizCapDecisionMode::ProcPipelineC* pipelines, int& count);

// Puts the group-photo stages in front of the count records and replaces the scene's records
// by name (count grows by two); false when the list cannot take them.
bool applyGroupPhoto(DizCapDecisionMode& mode, const TableSpec& records, DizCapDecisionMode::ProcPipelineC* pipelines,
                     int& count);

// Appends name to the last record's dependencies, after those it holds, whether or not the list
// carries a stage of that name (the capture pipeline counts a wait on a missing stage as met).
void lastStageWaitsFor(DizCapDecisionMode::ProcPipelineC* pipelines, int count, const char* name);

// The close of a night capture after its removal groups: postprocess also waits for maskrefine
// (turbo HDR or hybrid raw) and, with uhdrCodec (filter and Ultra HDR), jpegrSrcCodec, appended
// after its waits (lastStageWaitsFor); then maskrefine goes unless burst or mask refine. Returns
// the last status.
int closeNightCapture(DizCapDecisionMode& mode, android::AlgoProcessData* pd, DizCapDecisionMode::ProcPipelineC* pipelines,
                      int& count, bool burst, bool uhdrCodec, int result);

// The closing stages of both bokeh builders: the finishing algorithms the request lists (rectify
// only on a burst, HDR transform and the basic tone with IPE only for Ultra HDR) and postprocess.
void addBokehClosingStages(DizCapDecisionMode& mode, DizCapDecisionMode::ProcPipelineC* pipelines,
                           android::AlgoProcessData* pd, int& count, bool burst, bool ultraHdr);

// Removes the stage, with the error line "remove <name> pipeline failed !!!, ret: -1 ".
int removeLogged(DizCapDecisionMode& mode, DizCapDecisionMode::ProcPipelineC* pipelines, int& count, const char* name);

}  // namespace diz51327
