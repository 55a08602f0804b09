// Project 51327's front night pipeline builder (mode 5).
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DizCapDecision51327.h"
#include "DizNightTables51327.h"
#include "DizStageGroups.h"

using android::AlgoProcessData;
using diz51327::FrontNightScene;

int DizCapDecisionFrontNight51327::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionFrontNight 51327");
    if (dizstage::badBuilderArguments(pd, pipelines)) return -1;
    updateHDRFeatureType(pd);
    const bool burst = paramBool(pd, "burst_shot", false);
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    auto listed = [&](AlgoType type) { return algoEnable(type, algos); };
    auto hostOn = [&](AlgoType type) { return android::isAlgoEnabled(pd, type); };
    auto place = [&](FrontNightScene scene) {
        count = 0;
        dizstage::placeTable(diz51327::frontNightTable(scene), pipelines, count, pd->frameNum);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    };

    FrontNightScene scene = FrontNightScene::Single;
    if (hostOn(DIZ_ALGO_MFNR)) {
        dizstage::setRequestFlag(pd, "fb_fdc_fusion_process");
        DIZ_LOGI(ALGO_CAPTUREDECISION, "offline mfnr scene");
        scene = FrontNightScene::Mfnr;
    } else if (hostOn(DIZ_ALGO_TURBO_HDR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene");
        scene = FrontNightScene::TurboHdr;
    } else if (hostOn(DIZ_ALGO_HYBRIDRAW)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "hybrid raw pipeline");
        dizstage::setRequestFlag(pd, "fb_fdc_fusion_process");
        scene = FrontNightScene::HybridRaw;
    } else if (pd->frameNum != 1) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "default serial path");
        place(FrontNightScene::Serial);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
        return 0;
    } else {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "1 frame");
        dizstage::setRequestFlag(pd, "fb_fdc_fusion_process");
    }
    place(scene);

    DIZ_LOGI(ALGO_CAPTUREDECISION, "before remove and add common pipelineNum: %d", count);
    addCommonPipelines(pipelines, pd, count);
    int result = 0;
    if (!burst && !listed(DIZ_ALGO_FACEBEAUTY)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove faceBeauty");
        result = diz51327::removeLogged(*this, pipelines, count, "faceBeautyInit");
        // The turbo-HDR pre-process of face beauty goes with its engine.
        dizstage::removeIfPresent(*this, pipelines, count, "faceBeautyPreprocess");
        if (scene == FrontNightScene::Single) {
            result = removePipeline("faceBeautyProcess", pipelines, count);
            if (result == -1) DIZ_LOGE(ALGO_CAPTUREDECISION, "remove faceBeauty pipeline failed !!!, ret: %d ", result);
        } else {
            result = diz51327::removeLogged(*this, pipelines, count, "faceBeauty");
        }
        result = diz51327::removeLogged(*this, pipelines, count, "faceBeautyUninit");
    }
    if (!listed(DIZ_ALGO_FACE_RECTIFY) && !listed(DIZ_ALGO_FACEBEAUTY) && !listed(DIZ_ALGO_FACEBASE_RETOUCH) &&
        !listed(DIZ_ALGO_FACE_RESTORE)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove faceinfo");
        for (const char* name : {"faceinfoinit", "faceInfoModule", "faceInfoUninit"}) {
            result = diz51327::removeLogged(*this, pipelines, count, name);
        }
    }
    if (!listed(DIZ_ALGO_FACEBEAUTY) && !burst && !listed(DIZ_ALGO_FACEBASE_RETOUCH)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove fbHdrConvertProcessYUV2RGB");
        result = diz51327::removeLogged(*this, pipelines, count, "fbHdrConvertProcessYUV2RGB");
    }
    const bool uhdrCodec = listed(DIZ_ALGO_FILTER) && paramBool(pd, "ultra_hdr_enable", false);
    return diz51327::closeNightCapture(*this, pd, pipelines, count, burst, uhdrCodec, result);
}

void DizCapDecisionFrontNight51327::addCommonPipelines(ProcPipelineC* pipelines, AlgoProcessData* pd, int& count) {
    // The front night closing stages are the front normal ones, stage for stage.
    DizCapDecisionFrontNormal51327 normal;
    normal.featureType = featureType;
    normal.addCommonPipelines(pipelines, pd, count);
}
