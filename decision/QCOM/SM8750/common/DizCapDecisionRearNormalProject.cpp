// The rear-normal pipeline builder of projects 51203 and 51406.
#include "DizCapDecisionRearNormalProject.h"

#include <cstring>
#include <initializer_list>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonValue.h"
#include "DizPreviewDecision.h"
#include "DizRearNormalTables.h"

using android::AlgoProcessData;
using namespace dizrearnormal;
using namespace dizstage;

namespace {

bool enabled(AlgoProcessData* pd, AlgoType type) { return android::isAlgoEnabled(pd, type); }

// Replaces the scene's records of the group records' names and appends the pair.
void applyGroupEdits(DizCapDecisionMode& mode, ProcPipelineC* pipelines, int& count, GroupKind kind,
                     bool waitsFaceInfo) {
    const GroupRecords records = groupRecords(kind);
    ProcPipelineC record;
    for (size_t i = 0; i < records.replace.size; ++i) {
        writeStage(records.replace.rows[i], record, 0);
        mode.updatePipeline(pipelines, count, record);
    }
    const int first = count;
    if (!placeTable(records.pair, pipelines, count, 0)) return;
    if (!waitsFaceInfo) {
        ProcPipelineC& proc = pipelines[first + 1];
        const int last = firstEmptyDependency(proc) - 1;
        if (last >= 0 && std::strcmp(proc.dependency[last], "faceInfoModule") == 0) {
            std::memset(proc.dependency[last], 0, sizeof(proc.dependency[last]));
        }
    }
}

// facerestorePreProcess waits for facerestoreInit and the end of the capture only.
void dropRestoreUnpack(ProcPipelineC* pipelines, int count) {
    const int index = findStage(pipelines, count, "facerestorePreProcess");
    if (index < 0) return;
    ProcPipelineC& r = pipelines[index];
    for (int d = 0; d < ProcPipelineC::kMaxDependencies; ++d) {
        if (std::strcmp(r.dependency[d], "unpack") != 0) continue;
        std::memmove(r.dependency[d], r.dependency[d + 1],
                     static_cast<size_t>(ProcPipelineC::kMaxDependencies - 1 - d) * ProcPipelineC::kNameLen);
        std::memset(r.dependency[ProcPipelineC::kMaxDependencies - 1], 0, ProcPipelineC::kNameLen);
        return;
    }
}

void placeCfr(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count, Cfr addon, bool logWhenPlaced) {
    if (!enabled(pd, DIZ_ALGO_CFR)) return;
    if (placeTable(cfrTable(addon), pipelines, count, 0) && logWhenPlaced) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    }
}

void logCount(int count) { DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count); }

}  // namespace

int DizCapDecisionRearNormalProject::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionRearNormal %s", mProject.code);
    if (pd == nullptr || pipelines == nullptr) {
        DIZ_LOGE(ALGO_CAPTUREDECISION, "request %p or stage array %p is null", static_cast<void*>(pd),
                 static_cast<void*>(pipelines));
        return -1;
    }
    updateHDRFeatureType(pd);
    const bool burst = paramBool(pd, "burst_shot", false);
    const bool faceDetected = paramBool(pd, "is_face_detected", false);
    if (dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_CAPTUREDECISION.id)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "feature type:%d, framenum: %d", paramInt(pd, "capture_feature_type", 0), pd->frameNum);
    }
    bool group = false;
    if (paramBool(pd, "group_photo_on_off", false) && paramInt(pd, "group_photo_support", 0) != 0) {
        const float version = DIZJsonParser::getJsonValue<float>("com.tavro.diz.group.photo.version", 1.0f, "");
        DIZ_LOGI(ALGO_CAPTUREDECISION, "feature group_photo version %f", static_cast<double>(version));
        group = version >= 1.5f;
    }

    count = 0;
    if (burst) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "burst capture");
    } else if (mProject.hasTurboMoon && enabled(pd, DIZ_ALGO_TURBO_MOON)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turbo moon pipeline");
        placeTable(sceneTable(Scene::TurboMoon), pipelines, count, pd->frameNum);
        logCount(count);
        placeCfr(pd, pipelines, count, Cfr::TurboMoon, true);
    } else if (enabled(pd, DIZ_ALGO_HYBRIDRAW)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "hybrid raw pipeline");
        placeTable(sceneTable(Scene::HybridRaw), pipelines, count, pd->frameNum);
        if (!mProject.restorePreWaitsUnpack) dropRestoreUnpack(pipelines, count);
        logCount(count);
        placeCfr(pd, pipelines, count, Cfr::HybridRaw, true);
    } else if (enabled(pd, DIZ_ALGO_TURBO_HDR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene");
        Scene scene = Scene::TurboHdr;
        GroupKind kind = GroupKind::TurboHdr;
        const bool faceRectify = enabled(pd, DIZ_ALGO_FACE_RECTIFY);
        if (faceRectify && DizPreviewDecision::mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].load() < 2 && !enabled(pd, DIZ_ALGO_RECTIFY)) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene, fr scene1");
            scene = Scene::TurboHdrFrCopied;
            kind = GroupKind::TurboHdrCopied;
        } else if (faceRectify) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene, fr2");
            scene = Scene::TurboHdrFr;
        } else {
            DIZ_LOGE(ALGO_CAPTUREDECISION, "no face rectify");
        }
        placeTable(sceneTable(scene), pipelines, count, pd->frameNum);
        if (!mProject.restorePreWaitsUnpack) dropRestoreUnpack(pipelines, count);
        if (group) applyGroupEdits(*this, pipelines, count, kind, mProject.groupWaitsFaceInfo);
        if (enabled(pd, DIZ_ALGO_WATERMARK)) placeTable(watermarkTable(), pipelines, count, pd->frameNum);
        logCount(count);
        placeCfr(pd, pipelines, count, Cfr::TurboHdr, false);
        logCount(count);
    } else if (enabled(pd, DIZ_ALGO_MFNR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "offline MFNR scene");
        const Scene scene = enabled(pd, DIZ_ALGO_FACE_RECTIFY) ? Scene::MfnrFr : Scene::Mfnr;
        placeTable(sceneTable(scene), pipelines, count, pd->frameNum);
        if (group) applyGroupEdits(*this, pipelines, count, GroupKind::Mfnr, mProject.groupWaitsFaceInfo);
        logCount(count);
    } else if (pd->frameNum != 1) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "default serial path");
        placeTable(serialTable(), pipelines, count, pd->frameNum);
        logCount(count);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
        return 0;
    } else if (faceDetected && enabled(pd, DIZ_ALGO_FACE_RECTIFY)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "normal and faceRectify path");
        placeTable(sceneTable(Scene::SingleFrHead), pipelines, count, pd->frameNum);
        logCount(count);
        placeTable(sceneTable(Scene::SingleFrTail), pipelines, count, pd->frameNum);
        placeCfr(pd, pipelines, count, Cfr::Single, false);
        logCount(count);
    } else {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "normal and no faceRectify");
        placeTable(sceneTable(Scene::Single), pipelines, count, pd->frameNum);
        placeCfr(pd, pipelines, count, Cfr::Single, false);
        logCount(count);
    }

    DIZ_LOGI(ALGO_CAPTUREDECISION, "before remove and add common pipelineNum: %d", count);
    const int result = removeDisabledGroups(pd, pipelines, count, burst, group);
    addCommonPipelines(pipelines, pd, count);
    // postprocess also waits for the mask refinement, when the list has it.
    if ((enabled(pd, DIZ_ALGO_TURBO_HDR) || enabled(pd, DIZ_ALGO_HYBRIDRAW)) && count > 0) {
        if (findStage(pipelines, count, "maskrefine") >= 0) {
            std::memcpy(pipelines[count - 1].dependency[2], "maskrefine", sizeof("maskrefine"));
        } else {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "no maskrefine stage, postprocess does not wait for it");
        }
    }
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

    if (disabled(DIZ_ALGO_PF_V1)) removeAll("remove pf_v1", {"pfV1Init", "pfV1Process", "pfV1Uninit"});
    if (disabled(DIZ_ALGO_FACEBEAUTY)) {
        // The pre-process stage some scenes carry goes with the group (no line when absent).
        if (findStage(pipelines, count, "faceBeautyPreprocess") >= 0) removePipeline("faceBeautyPreprocess", pipelines, count);
        removeAll("remove facebeauty", {"faceBeautyInit", "faceBeauty", "faceBeautyUninit"});
    }
    if (disabled(DIZ_ALGO_FACEBASE_RETOUCH)) {
        removeAll("remove facebaseretouch", {"faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"});
    }
    if (disabled(DIZ_ALGO_FACE_RESTORE)) {
        removeAll("remove facerestore", {"facerestoreInit", "facerestorePreProcess", "facerestoreProcess", "facerestoreUninit"});
    }
    bool faceUser = algoEnable(DIZ_ALGO_FACEBEAUTY, algos) || algoEnable(DIZ_ALGO_FACEBASE_RETOUCH, algos);
    if (!faceUser) faceUser = algoEnable(DIZ_ALGO_FACE_RESTORE, algos) || burst || group;
    if (!faceUser) removeAll("remove faceinfo", {"faceinfoinit", "faceInfoModule", "faceInfoUninit"});
    if (disabled(DIZ_ALGO_PORTRAITREPAIR)) {
        removeAll("remove portraitrepair", {"portraitrepairinit", "portraitrepair", "portraitrepairUninit"});
    }
    if (disabled(DIZ_ALGO_TEXT_ENHANCE)) removeAll("remove textenhance", {"teInit", "teProcess", "teUninit"});
    if (disabled(DIZ_ALGO_AIMOON)) removeAll("remove aimoon", {"AIMoonInit", "AIMoonProcess", "AIMoonUninit"});
    return result;
}
