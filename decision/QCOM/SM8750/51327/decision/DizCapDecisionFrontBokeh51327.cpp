// Project 51327's front-bokeh pipeline builder (single portrait on the front camera) and its flag
// rule for the automatic road.
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DizCapDecision51327.h"
#include "DizRearBokehFlags.h"
#include "DizStageGroups.h"

using android::AlgoProcessData;
using diz51327::FrontBokehScene;

// Builds the front-bokeh stage list in three steps: choose a scene from the enabled algorithms,
// place that scene's table from index 0, then append the closing stages and take out what the
// request does not enable. The incoming count is discarded. Removal comes last because it works by
// name on the finished list, and its status is the return value. The class also orders the
// sub-algorithm flags through a shared rule.
int DizCapDecisionFrontBokeh51327::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionFrontBokeh 51327");
    if (dizstage::badBuilderArguments(pd, pipelines)) return -1;
    updateHDRFeatureType(pd);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "front bokeh frame num: %d, faceDetected: %d", pd->frameNum,
             paramBool(pd, "is_face_detected", false) ? 1 : 0);
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    auto hostOn = [&](AlgoType type) { return android::isAlgoEnabled(pd, type); };
    const bool portrait = algoEnable(DIZ_ALGO_SINGLE_PORTRAIT, algos);

    FrontBokehScene scene = FrontBokehScene::Default;
    // The first matching branch wins, so the order is a priority: portrait with both turbo HDR and
    // MFNR enabled takes the turbo table. A request that lacks the main-menu key counts as coming
    // from that app.
    if (portrait && bokehFeatureTypeEnable(26) && paramBool(pd, "is_from_main_menu_app", true)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "hdr scene");
        scene = FrontBokehScene::Chdr;
    } else if (hostOn(DIZ_ALGO_TURBO_HDR) && portrait) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turbo hdr scene");
        scene = FrontBokehScene::TurboHdr;
    } else if (hostOn(DIZ_ALGO_HYBRIDRAW) && portrait) {
        if (pd->pParamsHolder != nullptr) pd->pParamsHolder->set<bool>("src_mask_need_distoration", false);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "hybridRaw scene, KEY_SRC_MASK_NEED_DISTORATION:%d",
                 paramBool(pd, "src_mask_need_distoration", true) ? 1 : 0);
        scene = FrontBokehScene::HybridRaw;
        if (hostOn(DIZ_ALGO_FACE_RECTIFY)) {
            // The request flag and the face-rectify table are chosen together, here and in the
            // MFNR branch; changing one without the other would split the pair.
            dizstage::setRequestFlag(pd, "fb_fdc_fusion_process");
            scene = FrontBokehScene::HybridRawFr;
        }
    } else if (hostOn(DIZ_ALGO_MFNR) && portrait) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "offline MFNR scene");
        scene = FrontBokehScene::Mfnr;
        if (hostOn(DIZ_ALGO_FACE_RECTIFY)) {
            dizstage::setRequestFlag(pd, "fb_fdc_fusion_process");
            scene = FrontBokehScene::MfnrFr;
        }
    } else {
        // Also reached whenever single portrait is off, since each scene above requires it.
        DIZ_LOGI(ALGO_CAPTUREDECISION, "none hdr scene");
    }
    count = 0;
    dizstage::placeTable(diz51327::frontBokehTable(scene), pipelines, count, pd->frameNum);
    if (scene == FrontBokehScene::Default) DIZ_LOGI(ALGO_CAPTUREDECISION, "pipelineNum: %d", count);
    else DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);

    addCommonPipelines(pipelines, pd, count);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    // postprocess holds its two waits here: the codec wait goes third.
    if (paramBool(pd, "ultra_hdr_enable", false)) diz51327::lastStageWaitsFor(pipelines, count, "jpegrSrcCodec");
    return removeDisabled(pd, pipelines, count);
}

// Returns the status of the last edit made, so an earlier failure can be overwritten by a later
// success; with nothing to take out it is 0.
int DizCapDecisionFrontBokeh51327::removeDisabled(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    auto listed = [&](AlgoType type) { return algoEnable(type, algos); };
    int result = 0;
    // Emptying keeps the stage (its one step goes) with its waits and place.
    auto empty = [&](const char* name) {
        result = removeAlgo(name, 0, pipelines, count);
        if (result == -1) DIZ_LOGE(ALGO_CAPTUREDECISION, "remove %s algo failed !!!, ret: %d ", name, result);
    };
    auto drop = [&](const char* name) { result = diz51327::removeLogged(*this, pipelines, count, name); };
    // Stages emptied here stay in the list, so others that wait for them still find them, while
    // dropped stages leave it entirely.
    if (!listed(DIZ_ALGO_FACEBEAUTY)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove faceBeauty");
        empty("faceBeautyinit");
        empty("faceBeautyproc");
        empty("makeup");
        drop("faceBeautyWithoutMorph");
        drop("faceBeautyMorph");
        drop("faceBeauty");
        empty("faceBeautyuninit");
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove copy baseframe");
        empty("getBaseFrame");
    }
    // The colour conversions serve beauty and base retouch alike, so they go only when both are
    // off.
    if (!listed(DIZ_ALGO_FACEBEAUTY) && !listed(DIZ_ALGO_FACEBASE_RETOUCH)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove fbHdrConvertProcess");
        drop("fbHdrConvertProcessYUV2RGB");
        drop("fbHdrConvertProcessRGB2YUV");
    }
    // Face information stays while one of its four users is listed: with beauty off but rectify
    // on, the beauty stages go and these keep their steps.
    if (!(listed(DIZ_ALGO_FACE_RECTIFY) || listed(DIZ_ALGO_FACEBEAUTY) || listed(DIZ_ALGO_FACEBASE_RETOUCH) ||
          listed(DIZ_ALGO_FACE_RESTORE))) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove faceinfo");
        empty("faceinfoinit");
        empty("faceInfoModule");
        empty("faceInfoUninit");
    }
    return result;
}

void DizCapDecisionFrontBokeh51327::addCommonPipelines(ProcPipelineC* pipelines, AlgoProcessData* pd, int& count) {
    // Both switches default to false, so a request without the keys is treated as a single shot
    // without Ultra HDR.
    diz51327::addBokehClosingStages(*this, pipelines, pd, count, paramBool(pd, "burst_shot", false),
                                    paramBool(pd, "ultra_hdr_enable", false));
}

// Reorders the caller's list in place; the request plays no part in it.
void DizCapDecisionFrontBokeh51327::updateSubAlgoFlag(std::vector<std::string>& list, AlgoProcessData*) {
    dizbokehflags::arrangeFrontPortrait(list);
}
