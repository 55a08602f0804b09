// Project 52813's night pipeline builders: front night (offline MFNR, turbo HDR, serial, single
// frame) and rear night (burst, hybrid raw, turbo HDR, offline MFNR, serial, single frame with
// the CFR and watermark add-ons).
#pragma once

#include "DizCapDecisionMode.h"

class DizCapDecisionFrontNight52813 : public DizCapDecisionMode {
public:
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;
};

class DizCapDecisionRearNight52813 : public DizCapDecisionMode {
public:
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;
};
