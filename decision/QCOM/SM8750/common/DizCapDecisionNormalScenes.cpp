// The rear- and front-normal pipeline builders of projects 53041, 51425 and 51516.
#include <atomic>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DizCapDecisionScenes.h"
#include "DizPreviewDecision.h"
#include "DizRearNormalTables.h"
#include "DizStageGroups.h"

using android::AlgoProcessData;
using dizscenes::GroupScene;
using dizstage::TableSpec;

namespace {

bool on(AlgoProcessData* pd, AlgoType type) { return android::isAlgoEnabled(pd, type); }

void logCount(int count) { DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count); }

// The serial path: its three stages alone, status 0.
int serialPath(AlgoProcessData* pd, DizCapDecisionMode::ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "default serial path");
    // The rear builder arrives here without having reset count, so the reset drops whatever its
    // caller passed in. The front builder has already set it to 0.
    count = 0;
    dizstage::placeTable(dizrearnormal::serialTable(), pipelines, count, pd->frameNum);
    logCount(count);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    return 0;
}

// The face-info entry names three algorithms because any of them may still need those stages; face
// beauty has a single one.
const DizRemovalBlock kFrontNormalBlocks[] = {
    {{DIZ_ALGO_FACEBEAUTY}, "remove facebeauty", {"faceBeautyInit", "faceBeauty", "faceBeautyUninit"}},
    {{DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE}, "remove faceinfo",
     {"faceinfoinit", "faceInfoModule", "faceInfoUninit"}},
};

}  // namespace

// Stacks one or more tables according to the scene, runs the project's removal blocks, then
// appends the common stages and links slot 2. The serial path returns before these last steps.
int DizCapDecisionRearNormalScenes::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionRearNormal %s", mRules.code);
    if (dizstage::badBuilderArguments(pd, pipelines)) return -1;
    updateHDRFeatureType(pd);
    const bool burst = paramBool(pd, "burst_shot", false);
    const bool faceDetected = paramBool(pd, "is_face_detected", false);
    // Spares the paramInt lookup when info logging is off for this tag.
    if (dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_CAPTUREDECISION.id)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "feature type:%d, framenum: %d", paramInt(pd, "capture_feature_type", 0), pd->frameNum);
    }
    const bool group = dizstage::groupPhotoOn(pd, true);
    const dizscenes::RearNormalTables& t = mRules.tables();
    const int frames = pd->frameNum;
    // Leaves count alone, so tables placed one after another add up. Each branch that wants an
    // empty pipeline has to set count to 0 itself.
    auto place = [&](const TableSpec& table) { dizstage::placeTable(table, pipelines, count, frames); };
    // Adds a CFR table only when that algorithm is on; otherwise count and pipelines stay as they
    // are.
    auto placeCfr = [&](const TableSpec& table) {
        if (on(pd, DIZ_ALGO_CFR)) place(table);
    };

    // A burst beats every algorithm test below. It places no table and doesn't reset count, so the
    // removals and the common stages work on what the caller passed in.
    if (burst) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "burst capture");
    } else if (on(pd, DIZ_ALGO_YUVSR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "yuvsr + offline-ipe pipeline");
        count = 0;
        place(t.yuvsr);
        logCount(count);
    } else if (on(pd, DIZ_ALGO_HYBRIDRAW)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "hybrid raw pipeline");
        count = 0;
        place(t.hybridRaw);
        logCount(count);
        // The CFR stages go behind the hybrid-raw ones in the same pipeline, which is why count is
        // not reset again.
        if (on(pd, DIZ_ALGO_CFR)) {
            place(t.cfrHybridRaw);
            logCount(count);
        }
    } else if (on(pd, DIZ_ALGO_TURBO_HDR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene");
        count = 0;
        // These defaults are what remains with face rectify off; the branches below replace them
        // where a face-rectify table applies.
        TableSpec scene = t.turbo;
        GroupScene groupScene = GroupScene::TurboOther;
        // The counter of turbo-HDR captures in flight is read only with face rectify on.
        if (on(pd, DIZ_ALGO_FACE_RECTIFY) && DizPreviewDecision::mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].load() < 2 &&
            !on(pd, DIZ_ALGO_RECTIFY)) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene, fr scene1");
            // Needs fewer than two captures in the counter and DIZ_ALGO_RECTIFY off. With the
            // counter at 1 this table is used; at 2 the next branch takes turboFr2 instead. The
            // counter is loaded once, so a change after that doesn't affect this pipeline.
            scene = t.turboFr1;
            groupScene = GroupScene::TurboFr1;
        } else if (on(pd, DIZ_ALGO_FACE_RECTIFY)) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene, fr2");
            // Only the table changes; groupScene stays TurboOther, so the group records are the
            // same as with face rectify off.
            scene = t.turboFr2;
        } else {
            DIZ_LOGE(ALGO_CAPTUREDECISION, "no face rectify");
        }
        place(scene);
        // Applied before the watermark and CFR tables are added, so the group records are worked
        // into the scene's own stages only.
        if (group) dizrearnormal::applyGroupRecords(*this, pipelines, count, dizscenes::groupRecords(groupScene));
        if (on(pd, DIZ_ALGO_WATERMARK)) place(dizrearnormal::watermarkTable());
        logCount(count);
        // Comes last, so the CFR stages stand behind the watermark stages when both are on.
        placeCfr(t.cfrTurbo);
        logCount(count);
    } else if (on(pd, DIZ_ALGO_MFNR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "offline MFNR scene");
        count = 0;
        // Unlike turbo HDR, this looks at face rectify alone and does not read the capture
        // counter.
        place(on(pd, DIZ_ALGO_FACE_RECTIFY) ? t.mfnrFr : t.mfnr);
        if (group) dizrearnormal::applyGroupRecords(*this, pipelines, count, dizscenes::groupRecords(GroupScene::Mfnr));
        logCount(count);
    } else if (frames != 1) {
        return serialPath(pd, pipelines, count);
    } else {
        // The single frame builds on the count passed in.
        if (faceDetected && on(pd, DIZ_ALGO_FACE_RECTIFY)) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "normal and faceRectify path");
            place(t.singleFrHead);
            logCount(count);
            place(t.singleFrTail);
        } else {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "normal and no faceRectify");
            place(t.single);
        }
        placeCfr(t.cfrSingle);
        logCount(count);
    }

    DIZ_LOGI(ALGO_CAPTUREDECISION, "before remove and add common pipelineNum: %d", count);
    // Burst and group are handed over because they influence which blocks apply. The blocks run
    // before addCommonPipelines, so they see only the stages placed above.
    const int result = dizRunRemovalBlocks(*this, pd, pipelines, count, mRules.blocks, mRules.blockCount, {burst, group, false});
    addCommonPipelines(pipelines, pd, count);
    // Hybrid raw needs the slot-2 link as well as turbo HDR. It follows the common stages, so
    // those are already in the pipeline when the link is made.
    if (on(pd, DIZ_ALGO_TURBO_HDR) || on(pd, DIZ_ALGO_HYBRIDRAW)) dizstage::setSlot2Dependency(pipelines, count, "maskrefine");
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    return result;
}

// Shares the serial path and the group records with the rear builder, but places a single table
// per scene and has no CFR, watermark or face-rectify variants.
int DizCapDecisionFrontNormalScenes::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionFrontNormal %s", mCode);
    if (dizstage::badBuilderArguments(pd, pipelines)) return -1;
    updateHDRFeatureType(pd);
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    const bool burst = paramBool(pd, "burst_shot", false);
    const bool group = dizstage::groupPhotoOn(pd, true);
    const dizscenes::FrontNormalTables& t = dizscenes::frontNormal();
    auto place = [&](const TableSpec& table) { dizstage::placeTable(table, pipelines, count, pd->frameNum); };

    // Reset once for all branches, so unlike in the rear builder a burst or a single frame also
    // starts from an empty pipeline.
    count = 0;
    if (algoEnable(DIZ_ALGO_MERGE_HDR, algos)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "only hdr");
        // Without the face parameter the table for no faces is used.
        place(paramBool(pd, "is_face_detected", false) ? t.mergeHdrFaces : t.mergeHdr);
    } else if (algoEnable(DIZ_ALGO_PORTRAIT_SUPERNIGHT, algos)) {
        place(t.portraitNight);
    } else if (on(pd, DIZ_ALGO_MFNR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "offline mfnr scene");
        place(t.mfnr);
        if (group) dizrearnormal::applyGroupRecords(*this, pipelines, count, dizscenes::groupRecords(GroupScene::Mfnr));
    } else if (on(pd, DIZ_ALGO_TURBO_HDR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene");
        place(t.turboHdr);
        // There is no face-rectify table here, so the group records are always those of
        // TurboOther.
        if (group) dizrearnormal::applyGroupRecords(*this, pipelines, count, dizscenes::groupRecords(GroupScene::TurboOther));
    } else if (pd->frameNum == 1) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "1 frame");
        place(t.single);
    } else {
        // Taken when no algorithm above is on and the request doesn't have exactly one frame;
        // nothing below runs for it.
        return serialPath(pd, pipelines, count);
    }
    logCount(count);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "before remove and add common pipelineNum: %d", count);
    // Burst is passed on, but group is not: the front blocks are run with false in its place even
    // when the group records were applied.
    const int result = dizRunRemovalBlocks(*this, pd, pipelines, count, kFrontNormalBlocks, {burst, false, false});
    addCommonPipelines(pipelines, pd, count);
    // Tests the algorithm, not the scene, so it also applies when an earlier branch such as merge
    // HDR chose the table.
    if (on(pd, DIZ_ALGO_TURBO_HDR)) dizstage::setSlot2Dependency(pipelines, count, "maskrefine");
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    return result;
}
