// The front-normal pipeline builder of projects 51203, 51406 and 52813.
#include "DizCapDecisionFrontNormalProject.h"

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DizFrontTables.h"
#include "DizRearNormalTables.h"
#include "DizStageGroups.h"

using android::AlgoProcessData;
using namespace dizstage;
using dizfront::FrontScene;

// Gives back the status of the group removal alone; the outcome of removing faceBeautyPreprocess
// is not reported. mode is the builder on whose behalf the stages are removed.
int dizRemoveFaceBeauty(DizCapDecisionMode& mode, ProcPipelineC* pipelines, int& count) {
    removeIfPresent(mode, pipelines, count, "faceBeautyPreprocess");  // no face beauty step runs
    // Each inner list is one step under its two spellings, so a single call serves tables that use
    // either name.
    return removeGroup(mode, pipelines, count, "remove facebeauty",
                       {{"faceBeautyInit", "facebeautyInit"},
                        {"faceBeauty", "facebeautyProcess"},
                        {"faceBeautyUninit", "facebeautyUninit"}});
}

// Callers decide whether face info is still needed; this function tests no algorithm and goes
// straight to the removal.
int dizRemoveFaceInfo(DizCapDecisionMode& mode, ProcPipelineC* pipelines, int& count) {
    return removeGroup(mode, pipelines, count, "remove faceinfo",
                       {{"faceinfoinit", "faceinfoInit"},
                        {"faceInfoModule", "faceinfoProcess"},
                        {"faceInfoUninit", "faceinfoUninit"}});
}

// The first matching scene wins, in the order merge HDR, super night, MFNR, turbo HDR, single
// frame, serial. Apart from the serial path, every scene then goes through the removals, the
// common stages and the slot-2 link.
int DizCapDecisionFrontNormalProject::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionFrontNormal %s", mProject.code);
    if (badBuilderArguments(pd, pipelines)) return -1;
    updateHDRFeatureType(pd);
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    const bool own = mProject.own52813Rules;
    const bool burst = paramBool(pd, "burst_shot", false);
    // For 52813 the second argument is false, which leaves the support switch out of the
    // group-photo decision.
    const bool group = groupPhotoOn(pd, !own);
    auto place = [&](FrontScene scene) { placeTable(dizfront::frontNormalTable(scene, own), pipelines, count, pd->frameNum); };

    count = 0;
    if (algoEnable(DIZ_ALGO_MERGE_HDR, algos)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "only hdr");
        // Faces only select between two merge-HDR tables; a missing parameter counts as no face.
        place(paramBool(pd, "is_face_detected", false) ? FrontScene::MergeHdrFaces : FrontScene::MergeHdr);
    } else if (algoEnable(DIZ_ALGO_PORTRAIT_SUPERNIGHT, algos)) {
        place(FrontScene::SuperNight);
    } else if (android::isAlgoEnabled(pd, DIZ_ALGO_MFNR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "offline mfnr scene");
        if (own && android::isAlgoEnabled(pd, DIZ_ALGO_FACE_RECTIFY)) setRequestFlag(pd, "fb_fdc_fusion_process");
        place(FrontScene::Mfnr);
        // The group edits change records that are already in pipelines, so they must come after
        // place.
        if (group) dizrearnormal::applyGroupEdits(*this, pipelines, count, dizrearnormal::GroupKind::Mfnr, mProject.groupWaitsFaceInfo);
    } else if (android::isAlgoEnabled(pd, DIZ_ALGO_TURBO_HDR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene");
        if (own && android::isAlgoEnabled(pd, DIZ_ALGO_FACE_RECTIFY)) setRequestFlag(pd, "fb_fdc_fusion_process");
        place(FrontScene::TurboHdr);
        // The table comes with this link, and projects whose restorePreWaitsUnpack is false have
        // it cut after placing.
        if (!mProject.restorePreWaitsUnpack) dropDependency(pipelines, count, "facerestorePreProcess", "unpack");
        if (group) {
            dizrearnormal::applyGroupEdits(*this, pipelines, count, dizrearnormal::GroupKind::TurboHdr,
                                           mProject.groupWaitsFaceInfo);
        }
    } else if (pd->frameNum == 1) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "1 frame");
        if (own && algoEnable(DIZ_ALGO_FACE_RECTIFY, algos)) setRequestFlag(pd, "fb_fdc_fusion_process");
        place(FrontScene::Single);
    } else {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "default serial path");
        placeTable(dizrearnormal::serialTable(), pipelines, count, pd->frameNum);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
        // Leaves before the removals, the common stages and the slot-2 link, so the serial table
        // stays just as it was placed.
        return 0;
    }
    DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "before remove and add common pipelineNum: %d", count);

    int result = 0;
    // A burst keeps the face-beauty stages even with the algorithm off. The face-info rule of
    // 51203 and 51406 is nested inside, so a burst keeps those stages as well.
    if (!burst && !algoEnable(DIZ_ALGO_FACEBEAUTY, algos)) {
        result = dizRemoveFaceBeauty(*this, pipelines, count);
        if (!own && !algoEnable(DIZ_ALGO_FACEBASE_RETOUCH, algos) && !algoEnable(DIZ_ALGO_FACE_RESTORE, algos)) {
            result = dizRemoveFaceInfo(*this, pipelines, count);
        }
    }
    // The 52813 rule stands apart from the burst test and counts two more users of face info: face
    // rectify and group photo. With only group photo on, the stages stay.
    if (own && !algoEnable(DIZ_ALGO_FACE_RECTIFY, algos) && !algoEnable(DIZ_ALGO_FACEBEAUTY, algos) &&
        !algoEnable(DIZ_ALGO_FACEBASE_RETOUCH, algos) && !group && !algoEnable(DIZ_ALGO_FACE_RESTORE, algos)) {
        result = dizRemoveFaceInfo(*this, pipelines, count);
    }
    // Here the common stages come after the removals, the reverse of the bokeh builders, so the
    // removals see nothing but the scene table.
    addCommonPipelines(pipelines, pd, count);
    // Depends on the algorithm and not on the scene placed: with merge HDR and turbo HDR both on,
    // the merge-HDR table gets this link too.
    if (android::isAlgoEnabled(pd, DIZ_ALGO_TURBO_HDR)) setSlot2Dependency(pipelines, count, "maskrefine");
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    return result;
}
