// Project 51609's front- and rear-bokeh pipeline builders and the rear one's flag rules.
#include <algorithm>
#include <memory>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DizCapDecision51609.h"
#include "DizRearBokehFlags.h"
#include "DizRemovalBlocks.h"
#include "DizSceneTables.h"
#include "DizStageGroups.h"

using android::AlgoProcessData;
using android::pipeline::AlgoUnit;
using android::pipeline::PipelineRuler;
using dizstage::TableSpec;

namespace {

// Front bokeh: only the first step of each stage goes, all with face beauty off.
const DizRemovalBlock kFrontBokehBlocks[] = {
    {{DIZ_ALGO_FACEBEAUTY}, "remove facebeauty", {"facebeautyinit", "facebeautyproc", "makeup", "facebeautyuninit"}},
    {{DIZ_ALGO_FACEBEAUTY}, "remove faceinfo", {"faceinfoinit", "faceinfoproc", "faceinfouninit"}},
    {{DIZ_ALGO_FACEBEAUTY}, "remove copy baseframe", {"getBaseFrame", "copyFrame", "releaseCopyFrame"}},
};

// These names differ from the front list's in case and spelling (facebeautyInit here,
// facebeautyinit there), so the two lists are not interchangeable. Both blocks hang on the same
// condition, face beauty.
const DizRemovalBlock kRearBokehBlocks[] = {
    {{DIZ_ALGO_FACEBEAUTY}, "remove faceinfo", {"faceinfoinit", "faceinfoproc"}},
    {{DIZ_ALGO_FACEBEAUTY}, "remove facebeauty", {"facebeautyInit", "facebeauty", "facebeautyunit"}},
};

}  // namespace

// Picks one scene table, places it from index 0, adds the common pipelines and then runs the
// removal blocks over the whole list. Frame number is tested before feature type, so 5 frames with
// feature type 26 still take a five-frame table. Bad arguments return -1 before count is touched.
int DizCapDecisionFrontBokeh51609::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionFrontBokeh 51609");
    if (dizstage::badBuilderArguments(pd, pipelines)) return -1;
    updateHDRFeatureType(pd);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "front bokeh frame num: %d, faceDetected: %d", pd->frameNum,
             paramBool(pd, "is_face_detected", false) ? 1 : 0);
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    const dizscenes::FrontBokehTables51609& t = dizscenes::frontBokeh51609();
    const bool beauty = android::isAlgoEnabled(pd, DIZ_ALGO_FACEBEAUTY);
    auto portrait = [&] { return algoEnable(DIZ_ALGO_SINGLE_PORTRAIT, algos); };

    // The single-frame table is the fallback: it stays chosen when single portrait is off,
    // whatever the frame number, so the last branch only has to log.
    TableSpec scene = t.single;
    if (portrait() && pd->frameNum == 5) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "hdr scene ");
        scene = beauty ? t.fiveFrames : t.fiveFramesNoBeauty;
    } else if (portrait() && pd->frameNum == 4) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "none hdr scene ");
        scene = beauty ? t.fourFrames : t.fourFramesNoBeauty;
    } else if (portrait() && bokehFeatureTypeEnable(26)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "hdr scene ");
        // Reached only when the frame number is neither 4 nor 5.
        scene = beauty ? t.hdr : t.hdrNoBeauty;
    } else if (portrait() && bokehFeatureTypeEnable(2)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "none hdr scene ");
        scene = beauty ? t.plain : t.plainNoBeauty;
    } else {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "single frame");
    }
    // Drops whatever count the caller passed in, so the table starts at the front of the array.
    count = 0;
    dizstage::placeTable(scene, pipelines, count, pd->frameNum);
    // Compares the address of the rows, not their content. It works because the tables live in a
    // static object and the single-frame scene shares its rows with no other scene.
    if (scene.rows == t.single.rows) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "pipelineNum: %d", count);
    } else {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    }
    addCommonPipelines(pipelines, pd, count);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    // Burst is not read in this builder, so the first flag is a plain false, where the rear-normal
    // builder passes its burst value.
    return dizRunRemovalBlocks(*this, pd, pipelines, count, kFrontBokehBlocks, {false, false, true});
}

// Unlike the front builder, there are no separate tables for face beauty on and off; the removal
// blocks alone take its stages out. Frame number again wins over feature type.
int DizCapDecisionRearBokeh51609::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionRearBokeh 51609");
    if (dizstage::badBuilderArguments(pd, pipelines)) return -1;
    updateHDRFeatureType(pd);
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    const dizscenes::RearBokehTables51609& t = dizscenes::rearBokeh51609();
    const int frames = pd->frameNum;
    TableSpec scene = t.plain;
    if (algoEnable(DIZ_ALGO_BOKEH, algos) && frames == 5) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "blurless and hdr, frameNum : %d", frames);
        scene = t.fiveFrames;
    } else if (algoEnable(DIZ_ALGO_BOKEH, algos) && frames == 4) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "blurless frameNum : %d", frames);
        scene = t.fourFrames;
    } else if (algoEnable(DIZ_ALGO_BOKEH, algos) && bokehFeatureTypeEnable(26)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "mfnr+hdr, frameNum : %d", frames);
        scene = t.hdr;
    } else {
        // Also covers bokeh being off, even with 4 or 5 frames, since each test above needs bokeh
        // enabled.
        DIZ_LOGI(ALGO_CAPTUREDECISION, "defalut bokeh path ,frameNum: %d", frames);
    }
    count = 0;
    dizstage::placeTable(scene, pipelines, count, frames);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    addCommonPipelines(pipelines, pd, count);
    // The result is kept so that the total logged next is the count after removal.
    const int result = dizRunRemovalBlocks(*this, pd, pipelines, count, kRearBokehBlocks, {});
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    return result;
}

void DizCapDecisionRearBokeh51609::convertAlgoFlagToSubAlgoFlagExt(std::string flag, std::vector<std::string>& list,
                                                                   AlgoProcessData* pd) {
    // The bokeh additions enter the list before the mode base handles the same flag.
    dizbokehflags::extend(flag, list, false);
    DizCapDecisionMode::convertAlgoFlagToSubAlgoFlagExt(flag, list, pd);
}

void DizCapDecisionRearBokeh51609::updateSubAlgoFlag(std::vector<std::string>& list, AlgoProcessData* /*pd*/) {
    dizbokehflags::arrange(list, dizbokehflags::FaceInfoAt::Front);
}

void DizCapDecisionRearBokeh51609::setRemoveAlgoName(PipelineConstructor* pc, AlgoProcessData* /*pd*/) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "E");
    if (pc == nullptr) return;
    const std::vector<std::string>& flags = pc->mAlgoFlagNameList;
    // Takes the first occurrence of each flag.
    const auto pre = std::find(flags.begin(), flags.end(), "diz_subalgo_prebokeh");
    const auto bokeh = std::find(flags.begin(), flags.end(), "diz_subalgo_bokeh");
    // Comes before the early return below, so these units are renamed even when pre-bokeh or bokeh
    // is absent. The list holds shared pointers, so the new name lands on the shared unit itself.
    for (std::shared_ptr<AlgoUnit>& unit : pc->getAlgoUnitSpListBySubAlgoName("diz_subalgo_bokehhdr")) {
        if (unit) unit->algoName = android::pipeline::kSubAlgoNone;
    }
    // Has to precede the iterator arithmetic, which needs both flags to be found.
    if (pre == flags.end() || bokeh == flags.end()) return;
    // The process units strictly between pre-bokeh and bokeh, but the one right after pre-bokeh,
    // stay out of the build; none when bokeh does not come at least two places after pre-bokeh.
    const std::vector<std::string> walked = bokeh > pre + 2 ? std::vector<std::string>(pre + 2, bokeh) : std::vector<std::string>();
    // With flags A, prebokeh, B, C, D, bokeh, pre-bokeh is at 1 and bokeh at 5, so C and D are
    // walked and B is spared. The names are copies, so the loop does not lean on the flag list.
    for (const std::string& flag : walked) {
        for (std::shared_ptr<AlgoUnit>& unit : pc->getAlgoUnitSpListBySubAlgoName(flag)) {
            // Init and uninit units of a walked flag are left alone.
            if (!unit || !unit->isProcess) continue;
            PipelineRuler::getRuler()->setBlackList(unit->algoFuncName);
            DIZ_LOGI(ALGO_CAPTUREDECISION, "set %s into blacklist", unit->algoFuncName.c_str());
        }
    }
    DIZ_LOGI(ALGO_CAPTUREDECISION, "X");
}
