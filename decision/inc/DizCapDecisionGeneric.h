// The generic capture pipeline builders of each camera situation. Their stage-record build is
// blank (no stages); the bokeh classes adjust the flags and units of the automatic road.
#pragma once

#include "DizCapDecisionMode.h"

class DizCapDecisionRearNormal : public DizCapDecisionMode {};
class DizCapDecisionFrontNormal : public DizCapDecisionMode {};
class DizCapDecisionRearMaster : public DizCapDecisionMode {};
class DizCapDecisionRearNight : public DizCapDecisionMode {};
class DizCapDecisionFrontNight : public DizCapDecisionMode {};

class DizCapDecisionRearBokeh : public DizCapDecisionMode {
public:
    void setRemoveAlgoName(PipelineConstructor* pc, android::AlgoProcessData* pd) override;
    // Moves face information and face beauty, as a pair, right before the bokeh flag.
    void updateSubAlgoFlag(std::vector<std::string>& list, android::AlgoProcessData* pd) override;
};

class DizCapDecisionFrontBokeh : public DizCapDecisionMode {
public:
    // Leaves face beauty's unit out when the request does not enable it.
    void setRemoveAlgoName(PipelineConstructor* pc, android::AlgoProcessData* pd) override;
    // Adds the single-portrait pre-process (and HDR) flags, and the face-beauty passes after it.
    void updateSubAlgoFlag(std::vector<std::string>& list, android::AlgoProcessData* pd) override;
    // Black-lists the parallel AINR (or MFLL) unit when either is enabled.
    void setBlackList(android::AlgoProcessData* pd) override;
};
