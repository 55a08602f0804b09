// The rear-normal pipeline builder of projects 51203, 51406 and 52813.
#include "DizCapDecisionRearNormalProject.h"

#include <cstring>
#include <initializer_list>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonValue.h"
#include "DizPreviewDecision.h"
#include "DizRearNormalTables.h"
#include "DizStageGroups.h"

using android::AlgoProcessData;
using namespace dizrearnormal;
using namespace dizstage;

namespace {

bool enabled(AlgoProcessData* pd, AlgoType type) { return android::isAlgoEnabled(pd, type); }

constexpr const char* kFdcFusion = "fb_fdc_fusion_process";

void placeCfr(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count, Cfr addon, bool logWhenPlaced, bool own52813) {
    if (!enabled(pd, DIZ_ALGO_CFR)) return;
    if (placeTable(own52813 ? cfrTable52813(addon) : cfrTable(addon), pipelines, count, 0) && logWhenPlaced) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    }
}

void logCount(int count) { DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count); }

}  // namespace

int DizCapDecisionRearNormalProject::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionRearNormal %s", mProject.code);
    if (badBuilderArguments(pd, pipelines)) return -1;
    updateHDRFeatureType(pd);
    const bool burst = paramBool(pd, "burst_shot", false);
    const bool faceDetected = paramBool(pd, "is_face_detected", false);
    if (dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_CAPTUREDECISION.id)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "feature type:%d, framenum: %d", paramInt(pd, "capture_feature_type", 0), pd->frameNum);
    }
    const bool own = mProject.own52813Rules;
    const bool group = groupPhotoOn(pd, !own);
    auto tableOf = [&](Scene s) { return own ? sceneTable52813(s) : sceneTable(s); };

    count = 0;
    if (burst) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "burst capture");
    } else if (mProject.hasTurboMoon && enabled(pd, DIZ_ALGO_TURBO_MOON)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turbo moon pipeline");
        placeTable(sceneTable(Scene::TurboMoon), pipelines, count, pd->frameNum);
        logCount(count);
        placeCfr(pd, pipelines, count, Cfr::TurboMoon, true, own);
    } else if (enabled(pd, DIZ_ALGO_HYBRIDRAW)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "hybrid raw pipeline");
        placeTable(tableOf(Scene::HybridRaw), pipelines, count, pd->frameNum);
        if (!mProject.restorePreWaitsUnpack) dropDependency(pipelines, count, "facerestorePreProcess", "unpack");
        logCount(count);
        placeCfr(pd, pipelines, count, Cfr::HybridRaw, true, own);
    } else if (enabled(pd, DIZ_ALGO_TURBO_HDR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene");
        Scene scene = Scene::TurboHdr;
        GroupKind kind = GroupKind::TurboHdr;
        const bool faceRectify = enabled(pd, DIZ_ALGO_FACE_RECTIFY);
        if (faceRectify && !own && DizPreviewDecision::mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].load() < 2 && !enabled(pd, DIZ_ALGO_RECTIFY)) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene, fr scene1");
            scene = Scene::TurboHdrFrCopied;
            kind = GroupKind::TurboHdrCopied;
        } else if (faceRectify) {
            if (own) setRequestFlag(pd, kFdcFusion);
            DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene, fr2");
            scene = Scene::TurboHdrFr;
        } else {
            DIZ_LOGE(ALGO_CAPTUREDECISION, "no face rectify");
        }
        placeTable(own ? sceneTable52813(scene) : sceneTable(scene), pipelines, count, pd->frameNum);
        if (!mProject.restorePreWaitsUnpack) dropDependency(pipelines, count, "facerestorePreProcess", "unpack");
        if (group) applyGroupEdits(*this, pipelines, count, kind, mProject.groupWaitsFaceInfo);
        if (enabled(pd, DIZ_ALGO_WATERMARK)) placeTable(watermarkTable(), pipelines, count, pd->frameNum);
        logCount(count);
        if (!own) {
            placeCfr(pd, pipelines, count, Cfr::TurboHdr, false, own);
            logCount(count);
        }
    } else if (enabled(pd, DIZ_ALGO_MFNR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "offline MFNR scene");
        const bool faceRectify = enabled(pd, DIZ_ALGO_FACE_RECTIFY);
        if (faceRectify && own) setRequestFlag(pd, kFdcFusion);
        placeTable(tableOf(faceRectify ? Scene::MfnrFr : Scene::Mfnr), pipelines, count, pd->frameNum);
        if (group) applyGroupEdits(*this, pipelines, count, GroupKind::Mfnr, mProject.groupWaitsFaceInfo);
        logCount(count);
    } else if (own && enabled(pd, DIZ_ALGO_EDOF)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "edof pipeline");
        placeTable(tableOf(Scene::Edof), pipelines, count, pd->frameNum);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "algo DIZ_ALGO_EDOF pipelineNum: %d", count);
    } else if (pd->frameNum != 1) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "default serial path");
        placeTable(serialTable(), pipelines, count, pd->frameNum);
        logCount(count);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
        return 0;
    } else if (faceDetected && enabled(pd, DIZ_ALGO_FACE_RECTIFY)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "normal and faceRectify path");
        if (own) setRequestFlag(pd, kFdcFusion);
        placeTable(tableOf(Scene::SingleFrHead), pipelines, count, pd->frameNum);
        if (!own) {
            logCount(count);
            placeTable(sceneTable(Scene::SingleFrTail), pipelines, count, pd->frameNum);
        }
        placeCfr(pd, pipelines, count, Cfr::Single, false, own);
        logCount(count);
    } else {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "normal and no faceRectify");
        placeTable(tableOf(Scene::Single), pipelines, count, pd->frameNum);
        placeCfr(pd, pipelines, count, Cfr::Single, false, own);
        logCount(count);
    }

    DIZ_LOGI(ALGO_CAPTUREDECISION, "before remove and add common pipelineNum: %d", count);
    const int result = removeDisabledGroups(pd, pipelines, count, burst, group);
    addCommonPipelines(pipelines, pd, count);
    // postprocess also waits for the mask refinement, even when the scene has none.
    if (enabled(pd, DIZ_ALGO_TURBO_HDR) || enabled(pd, DIZ_ALGO_HYBRIDRAW)) setSlot2Dependency(pipelines, count, "maskrefine");
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    return result;
}

int DizCapDecisionRearNormalProject::removeDisabledGroups(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count,
                                                         bool burst, bool group) {
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    int result = 0;
    auto removeAll = [&](const char* line, std::initializer_list<const char*> stages) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "%s", line);
        for (const char* stage : stages) {
            result = removePipeline(stage, pipelines, count);
            if (result == -1) DIZ_LOGE(ALGO_CAPTUREDECISION, "remove %s pipeline failed !!!, ret: %d ", stage, result);
        }
    };
    auto disabled = [&](AlgoType type) {
        const bool on = algoEnable(type, algos);
        return !burst && !on;
    };

    if (!mProject.own52813Rules && disabled(DIZ_ALGO_PF_V1)) removeAll("remove pf_v1", {"pfV1Init", "pfV1Process", "pfV1Uninit"});
    if (disabled(DIZ_ALGO_FACEBEAUTY)) {
        // The pre-process stage some scenes carry goes with the group, so no face beauty step
        // runs (no line when absent).
        if (findStage(pipelines, count, "faceBeautyPreprocess") >= 0) removePipeline("faceBeautyPreprocess", pipelines, count);
        removeAll("remove facebeauty", {"faceBeautyInit", "faceBeauty", "faceBeautyUninit"});
    }
    if (disabled(DIZ_ALGO_FACEBASE_RETOUCH)) {
        removeAll("remove facebaseretouch", {"faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"});
    }
    if (disabled(DIZ_ALGO_FACE_RESTORE)) {
        removeAll("remove facerestore", {"facerestoreInit", "facerestorePreProcess", "facerestoreProcess", "facerestoreUninit"});
    }
    bool faceUser = algoEnable(DIZ_ALGO_FACEBEAUTY, algos) ||
                    (mProject.own52813Rules && algoEnable(DIZ_ALGO_FACE_RECTIFY, algos)) ||
                    algoEnable(DIZ_ALGO_FACEBASE_RETOUCH, algos);
    if (!faceUser) faceUser = algoEnable(DIZ_ALGO_FACE_RESTORE, algos) || burst || group;
    if (!faceUser) removeAll("remove faceinfo", {"faceinfoinit", "faceInfoModule", "faceInfoUninit"});
    if (disabled(DIZ_ALGO_PORTRAITREPAIR)) {
        removeAll("remove portraitrepair", {"portraitrepairinit", "portraitrepair", "portraitrepairUninit"});
    }
    if (disabled(DIZ_ALGO_TEXT_ENHANCE)) removeAll("remove textenhance", {"teInit", "teProcess", "teUninit"});
    if (disabled(DIZ_ALGO_AIMOON)) removeAll("remove aimoon", {"AIMoonInit", "AIMoonProcess", "AIMoonUninit"});
    return result;
}
