// The front-normal pipeline builder of projects 51203, 51406 and 52813: picks one of six scenes
// (merge HDR, portrait super night, offline MFNR, turbo HDR, single frame, serial), places its
// table, edits it for group photos, removes the face-beauty and face-info stages of algorithms
// that are off and appends the common tail.
#pragma once

#include "DizCapDecisionMode.h"

struct DizFrontNormalProject {
    const char* code;            // "51203"
    bool restorePreWaitsUnpack;  // the turbo-HDR facerestorePreProcess waits for unpack
    bool groupWaitsFaceInfo;     // procGroupFrame waits for faceInfoModule
    // 52813: its own tables, group photo without the support switch, fb_fdc_fusion_process
    // written with face rectify, and a face-info rule of its own.
    bool own52813Rules;
};

class DizCapDecisionFrontNormalProject : public DizCapDecisionMode {
public:
    explicit DizCapDecisionFrontNormalProject(const DizFrontNormalProject& project) : mProject(project) {}
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;

private:
    const DizFrontNormalProject& mProject;
};

// The face-beauty and face-info stages under every spelling the front and night tables use.
int dizRemoveFaceBeauty(DizCapDecisionMode& mode, android::pipeline::ProcPipelineC* pipelines, int& count);
int dizRemoveFaceInfo(DizCapDecisionMode& mode, android::pipeline::ProcPipelineC* pipelines, int& count);
