// Project 51609's rear- and front-normal pipeline builders.
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "DizCapDecision51609.h"
#include "DizRemovalBlocks.h"
#include "DizSceneTables.h"
#include "DizStageGroups.h"

using android::AlgoProcessData;
using dizstage::TableSpec;

namespace {

// Asks the process data itself, while algoEnable is handed only the enabled list. The builders mix
// both forms, so keep the form a test already uses when editing it.
bool on(AlgoProcessData* pd, AlgoType type) { return android::isAlgoEnabled(pd, type); }

void logCount(int count) { DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count); }

// Leaves before reading the parameter when info logging is off. Without a parameter holder the
// zoom is reported as 1.0.
void logZoom(AlgoProcessData* pd) {
    if (!dizLogEnabled(DIZ_LOG_INFO, diztag::LOGIC.id)) return;
    const float zoom = pd->pParamsHolder != nullptr ? pd->pParamsHolder->get<float>("zoom_ratio", 1.0f) : 1.0f;
    DIZ_LOGI(LOGIC, "zoom ratio: %f", static_cast<double>(zoom));
}

const DizRemovalBlock kRearNormalBlocks[] = {
    {{DIZ_ALGO_FACEBEAUTY}, "remove facebeauty", {"faceBeautyInit", "faceBeauty", "faceBeautyUninit"}},
    {{DIZ_ALGO_FACEBEAUTY}, "remove faceinfo", {"faceinfoinit", "faceInfoModule", "faceInfoUninit"}},
    {{DIZ_ALGO_FACEBASE_RETOUCH}, "remove facebaseretouch", {"faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"}},
    {{DIZ_ALGO_RECTIFY}, "remove rectify", {"rectifyInit", "rectifyModule", "rectifyUninit"}, false, "rectify"},
};

// These six stage names occur in each of the ten front scene tables, spelled exactly so. A new
// front scene table has to carry them too, or the result of the removal run may no longer be 0.
const DizRemovalBlock kFrontNormalBlocks[] = {
    {{DIZ_ALGO_FACEBEAUTY}, "remove facebeautyProcess", {"facebeautyInit", "facebeautyProcess", "facebeautyUninit"}},
    {{DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE}, "remove faceinfo",
     {"faceinfoInit", "faceinfoProcess", "faceinfoUninit"}},
};

}  // namespace

// Chooses between three shapes of list: nothing placed (burst and the serial path), one whole
// table, or the HDR family's first, middle and last parts. Super photo, MFNR, yuvsr and super
// night are tested in that order ahead of HDR, so a capture with both MFNR and HDR enabled takes
// the MFNR table.
int DizCapDecisionRearNormal51609::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionRearNormal 51609");
    if (dizstage::badBuilderArguments(pd, pipelines)) return -1;
    updateHDRFeatureType(pd);
    const bool burst = paramBool(pd, "burst_shot", false);
    const bool faceDetected = paramBool(pd, "is_face_detected", false);
    // Set before the scene is chosen, so it applies to burst captures and to the scenes that win
    // over HDR as well.
    if (on(pd, DIZ_ALGO_BLURLESS) || on(pd, DIZ_ALGO_HDR) || on(pd, DIZ_ALGO_FACE_RECTIFY)) {
        dizstage::setRequestFlag(pd, "is_fb_stride_need_aligment");
    }
    if (dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_CAPTUREDECISION.id)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "feature type:%d, framenum: %d", paramInt(pd, "capture_feature_type", 0), pd->frameNum);
    }
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    const dizscenes::RearNormalTables51609& t = dizscenes::rearNormal51609();
    const int frames = pd->frameNum;
    // A scene table: the count is set, then the table written from index 0.
    auto assign = [&](const TableSpec& table) {
        // Replaces the caller's count, in contrast to the HDR family below, which adds to it.
        count = static_cast<int>(table.size);
        logCount(count);
        dizstage::writeTableAt(table, pipelines, 0, frames);
    };
    auto append = [&](const TableSpec& table) {
        dizstage::placeTable(table, pipelines, count, frames);
        logCount(count);
    };

    // Set only on the default serial path, where it skips removeDisabled and with it the pf_v1 and
    // text enhance stages.
    bool serial = false;
    // Burst places no table and leaves count as it was passed in; removeDisabled still runs, told
    // that this is a burst.
    if (burst) {
        DIZ_LOGI(LOGIC, "burst capture");
    } else if (on(pd, DIZ_ALGO_SUPERPHOTO)) {
        logZoom(pd);
        DIZ_LOGI(LOGIC, "> 1x mode path");
        assign(t.superPhoto);
    } else if (on(pd, DIZ_ALGO_MFNR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "offline mfnr scene");
        assign(t.mfnr);
    } else if (on(pd, DIZ_ALGO_YUVSR)) {
        logZoom(pd);
        DIZ_LOGI(LOGIC, "> 1x mode path");
        assign(t.yuvsr);
    } else if (on(pd, DIZ_ALGO_SUPERNIGHT)) {
        DIZ_LOGI(LOGIC, "supernight process, pProcData->frameNum %d", frames);
        assign(t.superNight);
    } else if (!(on(pd, DIZ_ALGO_HDR) || on(pd, DIZ_ALGO_LOWLIGHT_HDR) || on(pd, DIZ_ALGO_COUPLE_HDR) ||
                 on(pd, DIZ_ALGO_MERGE_HDR) || on(pd, DIZ_ALGO_BLURLESS))) {
        // Any frame number but 1 goes this way, so only a true single frame gets one of the two
        // single tables.
        if (frames != 1) {
            DIZ_LOGI(LOGIC, "default serial path");
            count = 0;
            logCount(count);
            serial = true;
        } else if (faceDetected && on(pd, DIZ_ALGO_FACE_RECTIFY)) {
            DIZ_LOGI(LOGIC, "normal and faceRectify path");
            assign(t.singleFr);
        } else {
            DIZ_LOGI(LOGIC, "normal and no faceRectify");
            assign(t.single);
        }
    } else {
        // The plain branch stands unless a test below replaces it. Face rectify enabled without a
        // detected face therefore still runs the plain stages.
        const dizscenes::RearNormalTables51609::Branch* branch = &t.plain;
        if (algoEnable(DIZ_ALGO_RECTIFY, algos) && algoEnable(DIZ_ALGO_CFR, algos) && !algoEnable(DIZ_ALGO_FACE_RECTIFY, algos) &&
            !algoEnable(DIZ_ALGO_FACEBEAUTY, algos) && !algoEnable(DIZ_ALGO_FACE_INFO, algos)) {
            DIZ_LOGI(LOGIC, "hdr/llhdr/chdr/blurless-rectify-cfr");
            // Needs rectify and CFR on with face rectify, face beauty and face info all off;
            // turning on any one of those three leads to the other two branches.
            branch = &t.rectifyCfr;
        } else if (faceDetected && on(pd, DIZ_ALGO_FACE_RECTIFY)) {
            DIZ_LOGI(LOGIC, "hdr/llhdr/chdr/blurless and faceRectify path");
            branch = &t.faceRectify;
        } else {
            DIZ_LOGI(LOGIC, "hdr/llhdr/chdr/blurless and no faceRectify");
        }
        // The first part goes to index 0; its length adds to the count passed in.
        if (dizstage::writeTableAt(branch->first, pipelines, 0, frames)) count += static_cast<int>(branch->first.size);
        logCount(count);
        const bool merge = algoEnable(DIZ_ALGO_BLURLESS, algos) && algoEnable(DIZ_ALGO_MERGE_HDR, algos);
        // Blurless with merge HDR takes the merged middle part, blurless with any other HDR type
        // takes the blurless one, and HDR without blurless takes the hdr one. The part is placed
        // at count, so it directly follows the first part when count came in as 0: after a first
        // part of 5 rows it starts at index 5.
        append(merge ? branch->blurlessMerge : on(pd, DIZ_ALGO_BLURLESS) ? branch->blurless : branch->hdr);
        append(branch->last);
    }

    int result = 0;
    // Removal runs before the common pipelines are added, the reverse of the bokeh builders, so
    // the blocks here do not see the common ones.
    if (!serial) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "before remove and add common pipelineNum: %d", count);
        result = removeDisabled(pd, pipelines, count, burst);
    }
    addCommonPipelines(pipelines, pd, count);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    return result;
}

// Despite its name it first adds up to two stages and then runs the removal blocks. Count moves on
// only when an addition succeeds: from 12, with both succeeding, it reaches 14, with pf_v1 ahead
// of text enhance.
int DizCapDecisionRearNormal51609::removeDisabled(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count, bool burst) {
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    // pf_v1 and text enhance run after every stage listed so far.
    if (algoEnable(DIZ_ALGO_PF_V1, algos) && !burst) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "add pfv1");
        if (addDefinitePipeline(pipelines, pd, count, static_cast<SubAlgoType>(1055))) ++count;
    }
    if (algoEnable(DIZ_ALGO_TEXT_ENHANCE, algos) && !burst) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "add textenhance");
        if (addDefinitePipeline(pipelines, pd, count, static_cast<SubAlgoType>(1066))) ++count;
    }
    return dizRunRemovalBlocks(*this, pd, pipelines, count, kRearNormalBlocks, {burst, false, false});
}

void DizCapDecisionRearNormal51609::convertAlgoFlagToSubAlgoFlagExt(std::string flag, std::vector<std::string>& list,
                                                                    AlgoProcessData* pd) {
    // Added before the base call, so the IPE flag is already in the list when the base handles
    // yuvsr.
    if (flag == "diz_subalgo_yuvsr") list.emplace_back("diz_subalgo_ipe");
    DizCapDecisionMode::convertAlgoFlagToSubAlgoFlagExt(flag, list, pd);
}

// Takes the first matching scene, places it, appends the CFR stages if enabled, removes disabled
// stages and only then adds the common pipelines. Blurless with HDR is tested ahead of offline
// MFNR, so it wins when all three are on.
int DizCapDecisionFrontNormal51609::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionFrontNormal 51609");
    if (dizstage::badBuilderArguments(pd, pipelines)) return -1;
    updateHDRFeatureType(pd);
    const bool faceDetected = paramBool(pd, "is_face_detected", false);
    const bool burst = paramBool(pd, "burst_shot", false);
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    auto enabled = [&](AlgoType type) { return algoEnable(type, algos); };
    const dizscenes::FrontNormalTables51609& t = dizscenes::frontNormal51609();

    TableSpec scene = t.single;
    // False only on the serial path, which places no scene and so has nothing for the removal
    // blocks to take out.
    bool copied = true;
    if (enabled(DIZ_ALGO_BLURLESS) && enabled(DIZ_ALGO_HDR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "blurless and hdr");
        scene = enabled(DIZ_ALGO_FACE_RECTIFY) ? t.blurlessHdrFr : t.blurlessHdr;
    } else if (on(pd, DIZ_ALGO_MFNR)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "offline mfnr scene");
        scene = t.mfnr;
    } else if (enabled(DIZ_ALGO_PIC_BEST) && enabled(DIZ_ALGO_BLURLESS)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "pickbest and blurless");
        scene = t.pickBest;
    } else if ((enabled(DIZ_ALGO_HDR) || enabled(DIZ_ALGO_MERGE_HDR) || enabled(DIZ_ALGO_COUPLE_HDR)) &&
               !enabled(DIZ_ALGO_BLURLESS)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "only hdr");
        // Face rectify counts here only with a detected face, while both blurless scenes go by the
        // algorithm being enabled.
        scene = faceDetected && enabled(DIZ_ALGO_FACE_RECTIFY) ? t.hdrFr : t.hdr;
    } else if (enabled(DIZ_ALGO_BLURLESS)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "only blurless");
        // Blurless with merge or couple HDR, but without plain HDR, ends up here, because the HDR
        // test above requires blurless to be off.
        scene = enabled(DIZ_ALGO_FACE_RECTIFY) ? t.blurlessFr : t.blurless;
    } else if (enabled(DIZ_ALGO_PORTRAIT_SUPERNIGHT)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turbo raw algo");
        scene = t.portraitNight;
    } else if (pd->frameNum != 1) {
        DIZ_LOGI(LOGIC, "default serial path");
        count = 0;
        logCount(count);
        copied = false;
    } else {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "1 frame");
    }
    if (copied) {
        count = 0;
        dizstage::placeTable(scene, pipelines, count, pd->frameNum);
        logCount(count);
    }
    // Runs on the serial path too. After the 20-row single-frame table the three CFR rows bring
    // count to 23; on the serial path they start at index 0 and bring it to 3.
    if (on(pd, DIZ_ALGO_CFR)) {
        dizstage::placeTable(t.cfr, pipelines, count, pd->frameNum);
        logCount(count);
    }
    int result = 0;
    if (copied) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "before remove and add common pipelineNum: %d", count);
        result = dizRunRemovalBlocks(*this, pd, pipelines, count, kFrontNormalBlocks, {burst, false, false});
    }
    addCommonPipelines(pipelines, pd, count);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    return result;  // 0: every front scene table holds the stages the blocks remove
}
