// The rear-normal pipeline builder of projects 51203, 51406 and 52813: picks a scene from the
// enabled algorithms, the request's parameters, its frame number and the turbo-HDR captures in
// flight, places the scene's table, edits it for group photos, adds the CFR and watermark
// add-ons, removes the stages of disabled face and enhancement algorithms and appends the
// common tail.
#pragma once

#include "DizCapDecisionMode.h"

struct DizRearNormalProject {
    const char* code;             // "51203"
    bool hasTurboMoon;            // the turbo-moon scene comes first
    bool restorePreWaitsUnpack;   // facerestorePreProcess of the raw scenes waits for unpack
    bool groupWaitsFaceInfo;      // procGroupFrame waits for faceInfoModule
    // Project 52813's rules: its own tables with CFR inside the turbo-HDR ones, no copied-frame
    // turbo-HDR scene and no pf_v1, an EDOF scene, group photo without the support switch, face
    // rectify keeping the face-info stages, and fb_fdc_fusion_process written with face rectify.
    bool own52813Rules = false;
};

class DizCapDecisionRearNormalProject : public DizCapDecisionMode {
public:
    explicit DizCapDecisionRearNormalProject(const DizRearNormalProject& project) : mProject(project) {}
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;

private:
    int removeDisabledGroups(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count, bool burst, bool group);
    const DizRearNormalProject& mProject;
};
