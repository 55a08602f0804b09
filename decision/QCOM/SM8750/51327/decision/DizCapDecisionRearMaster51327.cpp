// Project 51327's master and panorama-parallel pipeline builder (modes 33 and 34).
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DizCapDecision51327.h"
#include "DizMasterTables51327.h"
#include "DizStageGroups.h"

using android::AlgoProcessData;
using diz51327::MasterClosing;
using diz51327::MasterScene;

namespace {

// Removes the named stages in order, each failure with its own line; the last result counts.
int removeMasterGroup(DizCapDecisionMode& mode, DizCapDecisionMode::ProcPipelineC* pipelines, int& count,
                      const char* line, std::initializer_list<const char*> stages) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "%s", line);
    int result = 0;
    for (const char* name : stages) {
        result = mode.removePipeline(name, pipelines, count);
        if (result == -1) DIZ_LOGE(ALGO_CAPTUREDECISION, "remove %s algo failed !!!, ret: %d ", name, result);
    }
    return result;
}

}  // namespace

int DizCapDecisionRearMaster51327::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionRearMaster 51327");
    if (dizstage::badBuilderArguments(pd, pipelines)) return -1;
    updateHDRFeatureType(pd);
    const int feature = paramInt(pd, "capture_feature_type", 0);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "RearMaster feature type:%d, framenum: %d", feature, pd->frameNum);
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    auto ultraHdr = [&] { return paramBool(pd, "ultra_hdr_enable", false); };
    auto install = [&](MasterScene scene) {
        count = 0;
        dizstage::placeTable(diz51327::masterTable(scene), pipelines, count, pd->frameNum);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    };

    bool scene = true;
    bool hybridRaw = false;
    if (algoEnable(DIZ_ALGO_HYBRIDRAW, algos)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "hybrid raw pipeline");
        if (dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_CAPTUREDECISION.id)) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "ultra_hdr_enable: %d", ultraHdr() ? 1 : 0);
        }
        hybridRaw = true;
        if (ultraHdr()) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "Master ultra hdr pipeline");
            install(MasterScene::HybridRawUhdr);
        } else {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "single channel hdr pipeline");
            install(MasterScene::HybridRaw);
        }
    } else if (android::isAlgoEnabled(pd, DIZ_ALGO_MFNR)) {
        if (ultraHdr()) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "Master MFNR ultra hdr scene");
            install(MasterScene::MfnrUhdr);
        } else {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "Master MFNR single channel hdr scene");
            install(MasterScene::Mfnr);
        }
    } else if (feature == 1 && pd->frameNum == 1 && pd->capMode == android::DIZ_CAPMODE_MASTER) {
        if (ultraHdr()) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "ultra hdr single frame scene");
            install(MasterScene::SingleUhdr);
        } else {
            install(MasterScene::Single);
        }
    } else {
        scene = false;
    }

    if (scene) {
        addMasterModeUhdrCommonPipelines(pipelines, pd, count);
        // postprocess holds the capture's end and the stage before it; the late waits follow.
        ProcPipelineC& last = pipelines[count - 1];
        int slot = 2;
        if (hybridRaw) dizstage::setName(last.dependency[slot++], "maskrefine");
        if (algoEnable(DIZ_ALGO_FILTER, algos) && ultraHdr()) dizstage::setName(last.dependency[slot], "jpegrSrcCodec");
        DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    }

    int result = 0;
    if (!algoEnable(DIZ_ALGO_RECTIFY, algos)) {
        result = removeMasterGroup(*this, pipelines, count, "remove rectify", {"rectifyinit", "rectifyProc", "rectifyUninit"});
    }
    if (!algoEnable(DIZ_ALGO_CFR, algos)) {
        result = removeMasterGroup(*this, pipelines, count, "remove cfr", {"CfrInit", "cfrProc", "cfrUninit"});
    }
    return result;
}

void DizCapDecisionRearMaster51327::addMasterModeUhdrCommonPipelines(ProcPipelineC* pipelines, AlgoProcessData* pd,
                                                                     int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "add master mode common pipelines");
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    auto enabled = [&](AlgoType type) { return algoEnable(type, algos); };
    auto ultraHdr = [&] { return paramBool(pd, "ultra_hdr_enable", false); };
    auto single = [&](int sub) {
        if (addDefinitePipeline(pipelines, pd, count, static_cast<SubAlgoType>(sub))) ++count;
    };
    auto place = [&](const diz51327::ClosingGroup& g) { diz51327::placeClosingGroup(g, pipelines, count); };

    if (enabled(DIZ_ALGO_FILTER)) {
        if (ultraHdr()) {
            place(diz51327::rearClosingGroup(diz51327::RearClosing::FilterUltraHdr));
        } else {
            single(1021);
        }
    }
    if (enabled(DIZ_ALGO_ROTATE_MIRROR)) single(1001);
    if (enabled(DIZ_ALGO_UPSCALE)) single(1002);
    if (enabled(DIZ_ALGO_BASIC_TONE) && ultraHdr()) place(diz51327::masterClosingGroup(MasterClosing::BasicToneVignette));
    if (enabled(DIZ_ALGO_HDR_TRANSFORM) && ultraHdr()) place(diz51327::masterClosingGroup(MasterClosing::HdrTransform));
    if (enabled(DIZ_ALGO_WATERMARK)) single(1022);
    place(diz51327::rearClosingGroup(diz51327::RearClosing::PostProcess));
    DIZ_LOGI(ALGO_LAO, "after add common algos pipeline number %d", count);
}
