// Project 52813's night pipeline builders.
#include "DizCapDecisionNight52813.h"

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DizCapDecisionFrontNormalProject.h"
#include "DizFrontTables.h"
#include "DizRearNormalTables.h"
#include "DizStageGroups.h"

using android::AlgoProcessData;
using namespace dizstage;
using dizfront::FrontScene;
using dizfront::RearNightScene;

namespace {

// Request flag set when face rectify is enabled and a matching scene is placed. The rear builder's
// burst, hybrid raw and serial paths leave it alone, and its single-frame path also needs a
// detected face.
constexpr const char* kFdcFusion = "fb_fdc_fusion_process";

// Fallback for a frame count other than 1 when no earlier scene matched. Both callers return
// straight after it, so the serial table gets no removals, no common stages and no slot 2
// dependency; that is also why the two logged counts are equal.
void placeSerial(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "default serial path");
    placeTable(dizrearnormal::serialTable(), pipelines, count, pd->frameNum);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
}

}  // namespace

// Chooses one front scene, places its table, removes the stages of disabled algorithms and then
// adds the common stages. Returns -1 on bad arguments, before count is touched, and 0 after the
// serial path; otherwise it returns the value of the last removal that ran, or 0 if none did.
int DizCapDecisionFrontNight52813::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    if (badBuilderArguments(pd, pipelines)) return -1;
    updateHDRFeatureType(pd);
    // Points into pd instead of copying, so the enabled list must stay in place until the last
    // check below.
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    const bool burst = paramBool(pd, "burst_shot", false);
    const bool faceRectify = android::isAlgoEnabled(pd, DIZ_ALGO_FACE_RECTIFY);
    auto place = [&](FrontScene scene) { placeTable(dizfront::frontNightTable(scene), pipelines, count, pd->frameNum); };

    // Must come before any placement, because tables are added from the running count.
    count = 0;
    // The order of the tests decides the scene when several algorithms are enabled: here MFNR wins
    // over turbo HDR, whereas the rear builder tests turbo HDR first.
    if (android::isAlgoEnabled(pd, DIZ_ALGO_MFNR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "offline mfnr scene");
        if (faceRectify) setRequestFlag(pd, kFdcFusion);
        place(FrontScene::Mfnr);
    } else if (android::isAlgoEnabled(pd, DIZ_ALGO_TURBO_HDR)) {
        if (faceRectify) setRequestFlag(pd, kFdcFusion);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene");
        place(FrontScene::TurboHdr);
    } else if (pd->frameNum != 1) {
        // Reached for any count other than 1, including 0. The early return skips everything
        // below.
        placeSerial(pd, pipelines, count);
        return 0;
    } else {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "1 frame");
        if (faceRectify) setRequestFlag(pd, kFdcFusion);
        place(FrontScene::Single);
    }
    DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "before remove and add common pipelineNum: %d", count);

    int result = 0;
    if (!burst && !algoEnable(DIZ_ALGO_FACEBEAUTY, algos)) result = dizRemoveFaceBeauty(*this, pipelines, count);
    // Face info is shared, so it goes only when all four algorithms are off; with face restore
    // alone enabled, for example, it stays.
    if (!algoEnable(DIZ_ALGO_FACE_RECTIFY, algos) && !algoEnable(DIZ_ALGO_FACEBEAUTY, algos) &&
        !algoEnable(DIZ_ALGO_FACEBASE_RETOUCH, algos) && !algoEnable(DIZ_ALGO_FACE_RESTORE, algos)) {
        result = dizRemoveFaceInfo(*this, pipelines, count);
    }
    addCommonPipelines(pipelines, pd, count);
    // Tests the enabled algorithm, not the scene that was placed. It runs after the common stages
    // are added, so it works with the count as it stands then.
    if (android::isAlgoEnabled(pd, DIZ_ALGO_TURBO_HDR)) setSlot2Dependency(pipelines, count, "maskrefine");
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    return result;
}

// Rear counterpart of the front builder, with more scenes, optional tables appended behind some of
// them, and more groups to remove. The return values follow the same pattern: -1 for bad
// arguments, 0 for the serial path, otherwise the last removal's result or 0.
int DizCapDecisionRearNight52813::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionRearNight 52813");
    if (badBuilderArguments(pd, pipelines)) return -1;
    updateHDRFeatureType(pd);
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    const bool burst = paramBool(pd, "burst_shot", false);
    const bool face = paramBool(pd, "is_face_detected", false);
    // The guard skips the parameter lookup when info logging is off.
    if (dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_CAPTUREDECISION.id)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "feature type:%d, framenum: %d", paramInt(pd, "capture_feature_type", 0), pd->frameNum);
    }
    const bool faceRectify = android::isAlgoEnabled(pd, DIZ_ALGO_FACE_RECTIFY);
    // Unlike the front version, this lambda returns placeTable's result, which the CFR step after
    // hybrid raw uses.
    auto place = [&](RearNightScene scene) { return placeTable(dizfront::rearNightTable(scene), pipelines, count, pd->frameNum); };
    auto logCount = [&] { DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count); };

    count = 0;
    // Burst comes first and places no scene table, so count stays 0 whatever the frame number or
    // enabled algorithms. Since the removals below are also skipped for burst, control goes on to
    // the common stages with result still 0.
    if (burst) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "burst capture");
    } else if (android::isAlgoEnabled(pd, DIZ_ALGO_HYBRIDRAW)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "hybrid raw pipeline");
        place(RearNightScene::HybridRaw);
        logCount();
        // The && order matters: the CFR table is placed only if CFR is enabled, behind the hybrid
        // raw stages, and the count is logged again only if the placement returned true.
        if (android::isAlgoEnabled(pd, DIZ_ALGO_CFR) && place(RearNightScene::CfrAfterHybridRaw)) logCount();
    } else if (android::isAlgoEnabled(pd, DIZ_ALGO_TURBO_HDR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene");
        if (faceRectify) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene, fr");
            setRequestFlag(pd, kFdcFusion);
            place(RearNightScene::TurboHdrFr);
        } else {
            DIZ_LOGE(ALGO_CAPTUREDECISION, "no face rectify");
            place(RearNightScene::TurboHdr);
        }
        // Appended after either turbo HDR table; no other branch adds it. It passes 0 as the frame
        // number instead of pd->frameNum.
        if (android::isAlgoEnabled(pd, DIZ_ALGO_WATERMARK)) placeTable(dizrearnormal::watermarkTable(), pipelines, count, 0);
        logCount();
    } else if (android::isAlgoEnabled(pd, DIZ_ALGO_MFNR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "offline MFNR scene");
        if (faceRectify) setRequestFlag(pd, kFdcFusion);
        place(faceRectify ? RearNightScene::MfnrFr : RearNightScene::Mfnr);
        logCount();
    } else if (pd->frameNum != 1) {
        placeSerial(pd, pipelines, count);
        return 0;
    } else {
        // Needs both a detected face and the algorithm. With face rectify enabled but no face, the
        // plain single table is used and the flag stays unset, while the turbo HDR and MFNR
        // branches don't look at the face at all.
        if (face && faceRectify) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "normal and faceRectify path");
            setRequestFlag(pd, kFdcFusion);
            place(RearNightScene::SingleFr);
        } else {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "normal and no faceRectify");
            place(RearNightScene::Single);
        }
        // Follows either single-frame table, so it must come after the placement above.
        if (android::isAlgoEnabled(pd, DIZ_ALGO_CFR)) place(RearNightScene::CfrAfterSingle);
        logCount();
    }
    DIZ_LOGI(ALGO_CAPTUREDECISION, "before remove and add common pipelineNum: %d", count);

    int result = 0;
    // True only for a disabled algorithm outside burst. In a burst it is false for every type, so
    // none of the removals guarded by it run.
    auto off = [&](AlgoType type) { return !algoEnable(type, algos) && !burst; };
    if (off(DIZ_ALGO_FACEBEAUTY)) result = dizRemoveFaceBeauty(*this, pipelines, count);
    // Each removal overwrites result, so only the last one to run determines the return value.
    if (off(DIZ_ALGO_FACEBASE_RETOUCH)) {
        result = removeGroup(*this, pipelines, count, "remove facebaseretouch",
                             {{"faceBaseRetouchInit"}, {"faceBaseRetouchProcess"}, {"faceBaseRetouchUninit"}});
    }
    if (off(DIZ_ALGO_FACE_RESTORE)) {
        result = removeGroup(*this, pipelines, count, "remove facerestore",
                             {{"facerestoreInit"}, {"facerestorePreProcess"}, {"facerestoreProcess"}, {"facerestoreUninit"}});
    }
    // Same rule as off() applied to four algorithms at once: face info is dropped only outside
    // burst and when none of them is enabled.
    if (!algoEnable(DIZ_ALGO_FACE_RECTIFY, algos) && !algoEnable(DIZ_ALGO_FACEBEAUTY, algos) &&
        !algoEnable(DIZ_ALGO_FACEBASE_RETOUCH, algos) && !burst && !algoEnable(DIZ_ALGO_FACE_RESTORE, algos)) {
        result = dizRemoveFaceInfo(*this, pipelines, count);
    }
    if (off(DIZ_ALGO_TEXT_ENHANCE)) {
        result = removeGroup(*this, pipelines, count, "remove textenhance", {{"teInit"}, {"teProcess"}, {"teUninit"}});
    }
    if (off(DIZ_ALGO_AIMOON)) {
        result = removeGroup(*this, pipelines, count, "remove aimoon", {{"AIMoonInit"}, {"AIMoonProcess"}, {"AIMoonUninit"}});
    }
    addCommonPipelines(pipelines, pd, count);
    // Hybrid raw needs this dependency as well as turbo HDR. As the enabled algorithms are tested,
    // a burst with either one enabled also gets here.
    if (android::isAlgoEnabled(pd, DIZ_ALGO_TURBO_HDR) || android::isAlgoEnabled(pd, DIZ_ALGO_HYBRIDRAW)) {
        setSlot2Dependency(pipelines, count, "maskrefine");
    }
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    return result;
}
