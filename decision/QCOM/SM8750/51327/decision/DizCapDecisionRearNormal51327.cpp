// Project 51327's rear-normal pipeline builder (modes 0 and 28) and the closing-stage helpers
// its builders share.
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonValue.h"
#include "DizCapDecision51327.h"
#include "DizPreviewDecision.h"
#include "DizRemovalBlocks.h"
#include "DizStageGroups.h"

using android::AlgoProcessData;
using diz51327::RearClosing;
using diz51327::RearScene;
using dizstage::TableSpec;

namespace diz51327 {

// Builds the stage list of one rear-normal capture: a scene table chosen from the request, then
// the closing stages, then the removal of stages tied to certain algorithms, then extra waits on
// the last stage. The list is the caller's array and count is its running length; the helpers
// share both, so the order of the calls decides which stage links to which. A closing group hooks
// one dependency slot to the stage just before it, and only after its table is written, since the
// write fills that row. With 12 stages placed, row 0 gets the name at index 11; on an empty list
// the table's own dependency stands.
bool placeClosingGroup(const ClosingGroup& group, DizCapDecisionMode::ProcPipelineC* pipelines, int& count) {
    const int at = count;
    if (!dizstage::writeTableAt(group.table, pipelines, at, 0)) return false;
    if (at > 0 && group.row >= 0) dizstage::setName(pipelines[at + group.row].dependency[group.slot], pipelines[at - 1].pipelineName);
    count += static_cast<int>(group.table.size);
    return true;
}

bool applyGroupPhoto(DizCapDecisionMode& mode, const TableSpec& records, DizCapDecisionMode::ProcPipelineC* pipelines,
                     int& count) {
    const TableSpec stages = groupPhotoStages();
    const int moved = static_cast<int>(stages.size);
    // Subtracting on the limit's side avoids overflow in count + moved. The test comes before any
    // write, so a refusal leaves both list and count as they were.
    if (count < 0 || count > DizCapDecisionMode::kMaxStages - moved) {
        DIZ_LOGE(ALGO_CAPTUREDECISION, "no room for the group photo stages, pipelineNum: %d", count);
        return false;
    }
    DIZ_LOGI(ALGO_CAPTUREDECISION, "update groupCapture pipeline");
    // Source and target overlap whenever count exceeds moved, hence memmove. With 10 stages and 3
    // to insert, index 0 goes to 3, index 9 to 12, and count becomes 13. The stages are copied as
    // raw bytes, so ProcPipelineC must stay free of members that own memory.
    std::memmove(static_cast<void*>(pipelines + moved), pipelines, sizeof(*pipelines) * static_cast<size_t>(count));
    dizstage::writeTableAt(stages, pipelines, 0, 0);
    count += moved;
    DizCapDecisionMode::ProcPipelineC record;
    // The records go in once the group photo stages stand at the front and count includes them, so
    // updatePipeline works on the complete list.
    for (size_t i = 0; i < records.size; ++i) {
        dizstage::writeStage(records.rows[i], record, 0);
        mode.updatePipeline(pipelines, count, record);
    }
    return true;
}

// Also on a stage the list lacks: the capture pipeline counts such a wait as met. A count past
// the list (one the builder was given and could not build on) has no last stage in it.
void lastStageWaitsFor(DizCapDecisionMode::ProcPipelineC* pipelines, int count, const char* name) {
    if (count > 0 && count <= DizCapDecisionMode::kMaxStages) dizstage::appendDependency(pipelines[count - 1], name);
}

int removeLogged(DizCapDecisionMode& mode, DizCapDecisionMode::ProcPipelineC* pipelines, int& count, const char* name) {
    const int result = mode.removePipeline(name, pipelines, count);
    // A failure is logged and handed back, not acted on; the caller decides whether -1 becomes its
    // own result.
    if (result == -1) DIZ_LOGE(ALGO_CAPTUREDECISION, "remove %s pipeline failed !!!, ret: %d ", name, result);
    return result;
}

}  // namespace diz51327

namespace {

bool on(AlgoProcessData* pd, AlgoType type) { return android::isAlgoEnabled(pd, type); }

void logCount(int count) { DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count); }

// Request flag raised on the hybrid raw, offline MFNR and single-frame face paths when face
// rectify is on; the turbo HDR path leaves it alone.
constexpr const char* kFdcFusion = "fb_fdc_fusion_process";

// Each row ties stage names to one or more algorithms. The face info stages hang on four of them
// because those share its output, so a new user of faceInfoModule belongs in that row too. Names
// mix upper and lower case and must be spelled as in the scene tables.
const DizRemovalBlock kRearNormalBlocks[] = {
    {{DIZ_ALGO_PF_V1}, "remove pf_v1", {"pfV1Init", "pfV1Process", "pfV1Uninit"}},
    {{DIZ_ALGO_FACEBEAUTY}, "remove faceBeauty", {"faceBeautyInit", "faceBeauty", "faceBeautyUninit"}},
    {{DIZ_ALGO_FACEBASE_RETOUCH}, "remove facebaseretouch", {"faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"}},
    {{DIZ_ALGO_FACE_RESTORE}, "remove facerestore", {"facerestoreInit", "facerestorePreProcess", "facerestoreProcess", "facerestoreUninit"}},
    {{DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE},
     "remove faceinfo", {"faceinfoinit", "faceInfoModule", "faceInfoUninit"}, true},
    {{DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH}, "remove fbHdrConvertProcessYUV2RGB", {"fbHdrConvertProcessYUV2RGB"}},
    {{DIZ_ALGO_PORTRAITREPAIR}, "remove portraitrepair", {"portraitrepairinit", "portraitrepair", "portraitrepairUninit"}},
    {{DIZ_ALGO_TEXT_ENHANCE}, "remove textenhance", {"teInit", "teProcess", "teUninit"}},
    {{DIZ_ALGO_AIMOON}, "remove aimoon", {"AIMoonInit", "AIMoonProcess", "AIMoonUninit"}},
    {{DIZ_ALGO_CFR}, "remove cfr", {"CfrInit", "cfrModule", "cfrUninit"}},
};

}  // namespace

int DizCapDecisionRearNormal51327::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionRearNormal 51327");
    // Has to stay ahead of the first use of pd; the frame count below is read straight from it.
    if (dizstage::badBuilderArguments(pd, pipelines)) return -1;
    updateHDRFeatureType(pd);
    const bool burst = paramBool(pd, "burst_shot", false);
    const bool faceDetected = paramBool(pd, "is_face_detected", false);
    // The level is asked first so that the parameter lookup is skipped when info logging is off.
    if (dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_CAPTUREDECISION.id)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "feature type:%d, framenum: %d", paramInt(pd, "capture_feature_type", 0), pd->frameNum);
    }
    const bool group = dizstage::groupPhotoOn(pd, true);
    const int frames = pd->frameNum;

    // Hybrid raw and offline MFNR: the scene from index 0, then the group photo.
    auto placeWithGroup = [&](RearScene scene) {
        count = 0;
        // If the scene cannot be placed, the group photo step is skipped too, so its stages never
        // stand in front of a scene that is not there.
        if (!dizstage::placeTable(diz51327::rearNormalTable(scene), pipelines, count, frames)) return;
        if (group) diz51327::applyGroupPhoto(*this, diz51327::rearGroupRecords(scene), pipelines, count);
        logCount(count);
    };

    // The first match wins: a request with both hybrid raw and MFNR on takes hybrid raw. Burst
    // places no scene and keeps the list and count it was given, to which the closing stages are
    // then added.
    if (burst) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "burst capture");
    } else if (on(pd, DIZ_ALGO_EDOF)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "edof pipeline");
        count = 0;
        dizstage::placeTable(diz51327::rearNormalTable(RearScene::Edof), pipelines, count, frames);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "algo DIZ_ALGO_EDOF pipelineNum: %d", count);
    } else if (on(pd, DIZ_ALGO_HYBRIDRAW)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "hybrid raw pipeline");
        RearScene scene = RearScene::HybridRaw;
        if (on(pd, DIZ_ALGO_FACE_RECTIFY)) {
            scene = RearScene::HybridRawFr;
            // DIZ_ALGO_RECTIFY matters only together with face rectify; alone it leaves the plain
            // hybrid raw scene.
            if (on(pd, DIZ_ALGO_RECTIFY)) {
                DIZ_LOGI(ALGO_CAPTUREDECISION, "hybridraw scene, fr2");
                scene = RearScene::HybridRawFrRectify;
            }
            dizstage::setRequestFlag(pd, kFdcFusion);
        } else {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "no face rectify");
        }
        placeWithGroup(scene);
    } else if (on(pd, DIZ_ALGO_TURBO_HDR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene");
        RearScene scene = RearScene::TurboHdr;
        // The early form needs face rectify on, rectify off and a shared turbo HDR counter of at
        // most 1. With the counter at 2, the same request gets TurboHdrFr instead.
        if (on(pd, DIZ_ALGO_FACE_RECTIFY) && DizPreviewDecision::mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].load() <= 1 &&
            !on(pd, DIZ_ALGO_RECTIFY)) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene, fr scene1");
            scene = RearScene::TurboHdrEarlyFr;
        } else if (on(pd, DIZ_ALGO_FACE_RECTIFY)) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene, fr2");
            scene = RearScene::TurboHdrFr;
        } else {
            DIZ_LOGE(ALGO_CAPTUREDECISION, "no face rectify");
        }
        count = 0;
        dizstage::placeTable(diz51327::rearNormalTable(scene), pipelines, count, frames);
        logCount(count);
    } else if (on(pd, DIZ_ALGO_MFNR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "offline MFNR scene");
        const bool faceRectify = on(pd, DIZ_ALGO_FACE_RECTIFY);
        if (faceRectify) dizstage::setRequestFlag(pd, kFdcFusion);
        placeWithGroup(faceRectify ? RearScene::MfnrFr : RearScene::Mfnr);
    } else if (frames != 1) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "default serial path");
        count = 0;
        dizstage::placeTable(diz51327::rearNormalTable(RearScene::Serial), pipelines, count, frames);
        logCount(count);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
        // Leaves before the closing stages, the removal and the extra waits, so a serial list
        // holds just its table. Any frame count other than 1 gets here once the algorithms above
        // are ruled out, 0 included.
        return 0;
    } else if (faceDetected && on(pd, DIZ_ALGO_FACE_RECTIFY)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "normal and faceRectify path");
        dizstage::setRequestFlag(pd, kFdcFusion);
        // Unlike the scenes above, the two single-frame paths do not reset count first.
        dizstage::placeTable(diz51327::rearNormalTable(RearScene::SingleFr), pipelines, count, frames);
        logCount(count);
    } else {
        // Also taken when face rectify is on but no face was detected.
        DIZ_LOGI(ALGO_CAPTUREDECISION, "normal and no faceRectify");
        dizstage::placeTable(diz51327::rearNormalTable(RearScene::Single), pipelines, count, frames);
        logCount(count);
    }

    DIZ_LOGI(ALGO_CAPTUREDECISION, "before remove and add common pipelineNum: %d", count);
    // Closing stages go in before removal so that removal sees the whole list, and the waits
    // follow removal because it can change which stage is last.
    addCommonPipelines(pipelines, pd, count);
    int result = removeDisabled(pd, pipelines, count, burst, group);
    if (on(pd, DIZ_ALGO_TURBO_HDR) || on(pd, DIZ_ALGO_HYBRIDRAW)) diz51327::lastStageWaitsFor(pipelines, count, "maskrefine");
    if (algoEnable(DIZ_ALGO_FILTER, &pd->enabledAlgoList) && paramBool(pd, "ultra_hdr_enable", false)) {
        diz51327::lastStageWaitsFor(pipelines, count, "jpegrSrcCodec");
    }
    if (!burst && !algoEnable(DIZ_ALGO_MASK_REFINE, &pd->enabledAlgoList)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove maskrefine");
        // This result replaces the one from removeDisabled, so the caller sees the outcome of the
        // maskrefine removal when it runs.
        result = diz51327::removeLogged(*this, pipelines, count, "maskrefine");
    }
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    return result;
}

int DizCapDecisionRearNormal51327::removeDisabled(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count, bool burst,
                                                  bool group) {
    return dizRunRemovalBlocks(*this, pd, pipelines, count, kRearNormalBlocks, {burst, group, false});
}

// The order of the tests is the order of the stages in the list, and each group links to whatever
// was placed before it, so moving a line rewires the chain.
void DizCapDecisionRearNormal51327::addCommonPipelines(ProcPipelineC* pipelines, AlgoProcessData* pd, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "add common pipelines");
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    auto enabled = [&](AlgoType type) { return algoEnable(type, algos); };
    auto ultraHdr = [&] { return paramBool(pd, "ultra_hdr_enable", false); };
    auto single = [&](int sub) {
        // count moves only on success; after a refusal the next stage takes the same index and no
        // gap is left.
        if (addDefinitePipeline(pipelines, pd, count, static_cast<SubAlgoType>(sub))) ++count;
    };
    auto group = [&](RearClosing g) { diz51327::placeClosingGroup(diz51327::rearClosingGroup(g), pipelines, count); };

    if (enabled(DIZ_ALGO_RECTIFY) && paramBool(pd, "burst_shot", false)) single(1027);
    // This builder also serves the AI high pixel mode, which is why the mode is tested here.
    if (enabled(DIZ_ALGO_BASIC_TONE) && ultraHdr() && pd->capMode != android::DIZ_CAPMODE_AI_HIGH_PIXEL) {
        group(RearClosing::BasicTone);
    }
    if (enabled(DIZ_ALGO_FILTER)) {
        if (ultraHdr()) {
            group(RearClosing::FilterUltraHdr);
        } else {
            single(1021);
        }
    }
    if (enabled(DIZ_ALGO_TILT_SHIFT)) single(1065);
    if (enabled(DIZ_ALGO_SINGLE_BOKEH)) single(1069);
    if (enabled(DIZ_ALGO_ROTATE_MIRROR)) single(1001);
    if (enabled(DIZ_ALGO_UPSCALE)) single(1002);
    if (enabled(DIZ_ALGO_HDR_TRANSFORM) && ultraHdr()) group(RearClosing::HdrTransform);
    if (enabled(DIZ_ALGO_WATERMARK)) single(1022);
    if (enabled(DIZ_ALGO_AICUT)) single(1077);
    // Placed without a condition and last, so when it fits, its final row is the end of the list
    // before removal.
    group(RearClosing::PostProcess);
    DIZ_LOGI(ALGO_LAO, "after add common algos pipeline number %d", count);
}
