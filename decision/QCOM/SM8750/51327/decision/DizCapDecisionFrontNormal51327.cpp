// Project 51327's front-normal pipeline builder (mode 1).
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DizCapDecision51327.h"
#include "DizStageGroups.h"

using android::AlgoProcessData;
using diz51327::FrontClosing;
using diz51327::FrontScene;

namespace {

bool hostOn(AlgoProcessData* pd, AlgoType type) { return android::isAlgoEnabled(pd, type); }

// Removes name, or alt when the list holds no stage of that name (the single-frame table names
// the face-beauty process stage faceBeautyProcess); the error line names the first.
int removeEither(DizCapDecisionMode& mode, DizCapDecisionMode::ProcPipelineC* pipelines, int& count, const char* name,
                 const char* alt) {
    if (alt != nullptr && dizstage::findStage(pipelines, count, name) < 0 && dizstage::findStage(pipelines, count, alt) >= 0) {
        name = alt;
    }
    return diz51327::removeLogged(mode, pipelines, count, name);
}

}  // namespace

int DizCapDecisionFrontNormal51327::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionFrontNormal 51327");
    if (dizstage::badBuilderArguments(pd, pipelines)) return -1;
    updateHDRFeatureType(pd);
    const bool burst = paramBool(pd, "burst_shot", false);
    const bool group = dizstage::groupPhotoOn(pd, true);
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    auto listed = [&](AlgoType type) { return algoEnable(type, algos); };
    const int frames = pd->frameNum;

    auto place = [&](FrontScene scene, bool withGroup) {
        count = 0;
        if (!dizstage::placeTable(diz51327::frontNormalTable(scene), pipelines, count, frames)) return;
        if (withGroup && group) diz51327::applyGroupPhoto(*this, diz51327::frontGroupRecords(scene), pipelines, count);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    };
    if (hostOn(pd, DIZ_ALGO_MFNR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "offline mfnr scene");
        dizstage::setRequestFlag(pd, "fb_fdc_fusion_process");
        place(FrontScene::Mfnr, true);
    } else if (hostOn(pd, DIZ_ALGO_TURBO_HDR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene");
        place(FrontScene::TurboHdr, false);
    } else if (hostOn(pd, DIZ_ALGO_HYBRIDRAW)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "hybrid raw pipeline");
        dizstage::setRequestFlag(pd, "fb_fdc_fusion_process");
        place(FrontScene::HybridRaw, true);
    } else if (frames == 1) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "1 frame");
        dizstage::setRequestFlag(pd, "fb_fdc_fusion_process");
        place(FrontScene::Single, false);
    } else {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "default serial path");
        place(FrontScene::Serial, false);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
        return 0;
    }

    DIZ_LOGI(ALGO_CAPTUREDECISION, "before remove and add common pipelineNum: %d", count);
    addCommonPipelines(pipelines, pd, count);
    int result = 0;
    if (!burst && !listed(DIZ_ALGO_FACEBEAUTY)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove faceBeauty");
        result = diz51327::removeLogged(*this, pipelines, count, "faceBeautyInit");
        result = removeEither(*this, pipelines, count, "faceBeauty", "faceBeautyProcess");
        result = diz51327::removeLogged(*this, pipelines, count, "faceBeautyUninit");
    }
    const bool faceUser = listed(DIZ_ALGO_FACE_RECTIFY) || listed(DIZ_ALGO_FACEBEAUTY) || listed(DIZ_ALGO_FACEBASE_RETOUCH);
    if (!faceUser && !listed(DIZ_ALGO_FACE_RESTORE) && !group) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove faceinfo");
        for (const char* name : {"faceinfoinit", "faceInfoModule", "faceInfoUninit"}) {
            result = diz51327::removeLogged(*this, pipelines, count, name);
        }
    }
    if (!listed(DIZ_ALGO_FACEBEAUTY) && !burst && !listed(DIZ_ALGO_FACEBASE_RETOUCH)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove fbHdrConvertProcessYUV2RGB");
        result = diz51327::removeLogged(*this, pipelines, count, "fbHdrConvertProcessYUV2RGB");
    }
    if (hostOn(pd, DIZ_ALGO_TURBO_HDR) || hostOn(pd, DIZ_ALGO_HYBRIDRAW)) diz51327::lastStageWaitsFor(pipelines, count, "maskrefine");
    if (listed(DIZ_ALGO_FILTER) && paramBool(pd, "ultra_hdr_enable", false)) {
        diz51327::lastStageWaitsFor(pipelines, count, "jpegrSrcCodec");
    }
    if (!burst && !listed(DIZ_ALGO_MASK_REFINE)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove maskrefine");
        result = diz51327::removeLogged(*this, pipelines, count, "maskrefine");
    }
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    return result;
}

void DizCapDecisionFrontNormal51327::addCommonPipelines(ProcPipelineC* pipelines, AlgoProcessData* pd, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "add common pipelines");
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    auto listed = [&](AlgoType type) { return algoEnable(type, algos); };
    auto ultraHdr = [&] { return paramBool(pd, "ultra_hdr_enable", false); };
    auto single = [&](int sub) {
        if (addDefinitePipeline(pipelines, pd, count, static_cast<SubAlgoType>(sub))) ++count;
    };
    auto group = [&](FrontClosing g) { diz51327::placeClosingGroup(diz51327::frontClosingGroup(g), pipelines, count); };

    if (listed(DIZ_ALGO_RECTIFY) && paramBool(pd, "burst_shot", false)) single(1027);
    if (listed(DIZ_ALGO_FILTER)) {
        if (ultraHdr()) {
            group(FrontClosing::FilterUltraHdr);
        } else {
            single(1021);
        }
    }
    if (listed(DIZ_ALGO_TILT_SHIFT)) single(1065);
    if (listed(DIZ_ALGO_SINGLE_BOKEH)) single(1069);
    if (listed(DIZ_ALGO_ROTATE_MIRROR)) single(1001);
    if (listed(DIZ_ALGO_UPSCALE)) single(1002);
    if (listed(DIZ_ALGO_HDR_TRANSFORM) && ultraHdr()) group(FrontClosing::HdrTransform);
    if (listed(DIZ_ALGO_BASIC_TONE) && ultraHdr()) {
        if (listed(DIZ_ALGO_HYBRIDRAW) || hostOn(pd, DIZ_ALGO_MFNR)) {
            group(FrontClosing::BasicToneIpe);
        } else if (pd->frameNum == 1) {
            group(FrontClosing::BasicTone);
        }
    }
    if (listed(DIZ_ALGO_WATERMARK)) single(1022);
    if (listed(DIZ_ALGO_AICUT)) single(1077);
    group(FrontClosing::PostProcess);
    DIZ_LOGI(ALGO_LAO, "after add common algos pipeline number %d", count);
}
