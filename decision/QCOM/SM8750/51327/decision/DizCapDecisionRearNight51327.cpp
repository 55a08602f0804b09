// Project 51327's rear night pipeline builder (mode 4).
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DizCapDecision51327.h"
#include "DizNightTables51327.h"
#include "DizPreviewDecision.h"
#include "DizStageGroups.h"

using android::AlgoProcessData;
using diz51327::RearNightScene;

namespace {

// A removal group: it runs when none of its algorithms is enabled. Its companion stage goes
// right after the first stage when the list holds it.
struct RearNightGroup {
    std::initializer_list<AlgoType> keptBy;
    const char* line;
    std::initializer_list<const char*> stages;
    const char* companion = nullptr;
};

const RearNightGroup kRearNightGroups[] = {
    {{DIZ_ALGO_FACEBEAUTY}, "remove faceBeauty", {"faceBeautyInit", "faceBeauty", "faceBeautyUninit"},
     "faceBeautyPreprocess"},  // the turbo-HDR pre-process of face beauty goes with its engine
    {{DIZ_ALGO_FACEBASE_RETOUCH}, "remove facebaseretouch", {"faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"}},
    {{DIZ_ALGO_FACE_RESTORE}, "remove facerestore", {"facerestoreInit", "facerestorePreProcess", "facerestoreProcess", "facerestoreUninit"}},
    {{DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE},
     "remove faceinfo", {"faceinfoinit", "faceInfoModule", "faceInfoUninit"}},
    {{DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH}, "remove fbHdrConvertProcessYUV2RGB", {"fbHdrConvertProcessYUV2RGB"}},
    {{DIZ_ALGO_PORTRAITREPAIR}, "remove portraitrepair", {"portraitrepairinit", "portraitrepair", "portraitrepairUninit"}},
    {{DIZ_ALGO_TEXT_ENHANCE}, "remove textenhance", {"teInit", "teProcess", "teUninit"}},
    {{DIZ_ALGO_AIMOON}, "remove aimoon", {"AIMoonInit", "AIMoonProcess", "AIMoonUninit"}},
    {{DIZ_ALGO_CFR}, "remove cfr", {"CfrInit", "cfrModule", "cfrUninit"}},
};

}  // namespace

namespace diz51327 {

int closeNightCapture(DizCapDecisionMode& mode, AlgoProcessData* pd, DizCapDecisionMode::ProcPipelineC* pipelines, int& count,
                      bool burst, bool uhdrCodec, int result) {
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    // Late waits of postprocess go after the waits it holds, inherited ones included, also in a
    // burst or a scene without the stage.
    if (android::isAlgoEnabled(pd, DIZ_ALGO_TURBO_HDR) || android::isAlgoEnabled(pd, DIZ_ALGO_HYBRIDRAW)) {
        lastStageWaitsFor(pipelines, count, "maskrefine");
    }
    if (uhdrCodec) lastStageWaitsFor(pipelines, count, "jpegrSrcCodec");
    if (!burst && !mode.algoEnable(DIZ_ALGO_MASK_REFINE, algos)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove maskrefine");
        result = removeLogged(mode, pipelines, count, "maskrefine");
    }
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    return result;
}

}  // namespace diz51327

int DizCapDecisionRearNight51327::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionRearNight 51327");
    if (dizstage::badBuilderArguments(pd, pipelines)) return -1;
    updateHDRFeatureType(pd);
    const bool burst = paramBool(pd, "burst_shot", false);
    const bool faceDetected = paramBool(pd, "is_face_detected", false);
    if (dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_CAPTUREDECISION.id)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "feature type:%d, framenum: %d", paramInt(pd, "capture_feature_type", 0), pd->frameNum);
    }
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    auto listed = [&](AlgoType type) { return algoEnable(type, algos); };
    auto hostOn = [&](AlgoType type) { return android::isAlgoEnabled(pd, type); };
    auto place = [&](RearNightScene scene, int at) {
        count = at;
        dizstage::placeTable(diz51327::rearNightTable(scene), pipelines, count, pd->frameNum);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    };
    const bool faceRectify = hostOn(DIZ_ALGO_FACE_RECTIFY);

    if (burst) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "burst capture");
    } else if (hostOn(DIZ_ALGO_HYBRIDRAW)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "hybrid raw pipeline");
        RearNightScene scene = RearNightScene::HybridRaw;
        if (faceRectify && !hostOn(DIZ_ALGO_RECTIFY)) {
            scene = RearNightScene::HybridRawFr1;
        } else if (faceRectify) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "hybridraw scene, fr2");
            scene = RearNightScene::HybridRawFr2;
        } else {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "no face rectify");
        }
        if (faceRectify) dizstage::setRequestFlag(pd, "fb_fdc_fusion_process");
        place(scene, 0);
    } else if (hostOn(DIZ_ALGO_TURBO_HDR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene");
        const int inFlight = DizPreviewDecision::mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].load();
        RearNightScene scene = RearNightScene::TurboHdr;
        if (faceRectify && inFlight <= 1 && !hostOn(DIZ_ALGO_RECTIFY)) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene, fr scene1");
            scene = RearNightScene::TurboHdrFr1;
        } else if (faceRectify) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene, fr2");
            scene = RearNightScene::TurboHdrFr2;
        } else {
            DIZ_LOGE(ALGO_CAPTUREDECISION, "no face rectify");
        }
        place(scene, 0);
    } else if (hostOn(DIZ_ALGO_MFNR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "offline MFNR scene");
        if (faceRectify) dizstage::setRequestFlag(pd, "fb_fdc_fusion_process");
        place(faceRectify ? RearNightScene::MfnrFr : RearNightScene::Mfnr, 0);
    } else if (pd->frameNum == 1) {
        const bool withFr = faceDetected && faceRectify;
        if (withFr) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "normal and faceRectify path");
            dizstage::setRequestFlag(pd, "fb_fdc_fusion_process");
        } else {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "normal and no faceRectify");
        }
        place(withFr ? RearNightScene::SingleFr : RearNightScene::Single, count);
    } else {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "default serial path");
        place(RearNightScene::Serial, 0);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
        return 0;
    }

    DIZ_LOGI(ALGO_CAPTUREDECISION, "before remove and add common pipelineNum: %d", count);
    addCommonPipelines(pipelines, pd, count);
    int result = 0;
    if (!burst) {
        for (const RearNightGroup& g : kRearNightGroups) {
            bool kept = false;
            for (AlgoType type : g.keptBy) kept = kept || listed(type);
            if (kept) continue;
            DIZ_LOGI(ALGO_CAPTUREDECISION, "%s", g.line);
            for (const char* name : g.stages) {
                result = diz51327::removeLogged(*this, pipelines, count, name);
                if (g.companion != nullptr && name == *g.stages.begin()) {
                    dizstage::removeIfPresent(*this, pipelines, count, g.companion);
                }
            }
        }
    }
    const bool uhdrCodec = listed(DIZ_ALGO_FILTER) && paramBool(pd, "ultra_hdr_enable", false);
    return diz51327::closeNightCapture(*this, pd, pipelines, count, burst, uhdrCodec, result);
}

void DizCapDecisionRearNight51327::addCommonPipelines(ProcPipelineC* pipelines, AlgoProcessData* pd, int& count) {
    // The rear night closing stages are the rear normal ones (a night capture is never AI high pixel).
    // On a burst's empty list basic tone keeps its stored wait for the capture's end, as in rear
    // normal, rather than an empty slot: its process must not start before the frames are in.
    DizCapDecisionRearNormal51327 normal;
    normal.featureType = featureType;
    normal.addCommonPipelines(pipelines, pd, count);
}
