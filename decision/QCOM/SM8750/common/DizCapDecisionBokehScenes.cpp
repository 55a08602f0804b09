// The rear- and front-bokeh pipeline builders of projects 53041, 51425 and 51516 and their flag
// rules for the automatic road.
#include <algorithm>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DizCapDecisionScenes.h"
#include "DizRearBokehFlags.h"
#include "DizStageGroups.h"

using android::AlgoProcessData;
using dizstage::TableSpec;

namespace {

bool on(AlgoProcessData* pd, AlgoType type) { return android::isAlgoEnabled(pd, type); }

// Only the first step of each stage goes.
const DizRemovalBlock kFrontBokehBlocks[] = {
    {{DIZ_ALGO_FACEBEAUTY}, "remove facebeauty", {"facebeautyinit", "facebeautyproc", "makeup", "facebeautyuninit"}},
    {{DIZ_ALGO_FACEBEAUTY}, "remove copy baseframe", {"getBaseFrame", "copyFrame", "releaseCopyFrame"}},
    {{DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE}, "remove faceinfo",
     {"faceinfoinit", "faceinfoproc", "faceinfouninit"}},
};

// Each entry gives the algorithms that need the stages, the log line and the stage names. Face
// info has three users, so it names three algorithms. The mask entry also carries "maskRefine",
// because its error text is spelled differently from the stage maskrefine.
const DizRemovalBlock kRearBokehBlocks[] = {
    {{DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE}, "remove faceinfo", {"faceinfoinit", "faceinfoproc"}},
    {{DIZ_ALGO_MASK_REFINE}, "remove maskRefine", {"maskrefine"}, false, "maskRefine"},
    {{DIZ_ALGO_FACEBEAUTY}, "remove facebeauty", {"facebeautyInit", "facebeautyWithoutMorph", "facebeautyMorph", "facebeautyunit"}},
    {{DIZ_ALGO_FACEBASE_RETOUCH}, "remove facebaseretouch", {"faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"}},
    {{DIZ_ALGO_PORTRAITREPAIR}, "remove portraitrepair", {"portraitrepairinit", "portraitrepair", "portraitrepairUninit"}},
};

using FlagList = std::vector<std::string>;

// Gives list.end() when the flag is absent. The iterator is good only until the next insert or
// erase on the list, so callers search again after each change.
FlagList::iterator firstOf(FlagList& list, const char* flag) { return std::find(list.begin(), list.end(), flag); }

}  // namespace

// Places one scene table, appends the common stages and then runs kFrontBokehBlocks, whose status
// is returned. Bad arguments give -1 before count is touched.
int DizCapDecisionFrontBokehScenes::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionFrontBokeh %s", mCode);
    if (dizstage::badBuilderArguments(pd, pipelines)) return -1;
    updateHDRFeatureType(pd);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "front bokeh frame num: %d, faceDetected: %d", pd->frameNum,
             paramBool(pd, "is_face_detected", false) ? 1 : 0);
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    const dizscenes::FrontBokehTables& t = dizscenes::frontBokeh();
    // Resets count itself, so every call starts a fresh pipeline. A second call in the same run
    // would replace the first table, not extend it.
    auto place = [&](const TableSpec& table) {
        count = 0;
        dizstage::placeTable(table, pipelines, count, pd->frameNum);
    };

    // Tested ahead of turbo HDR and MFNR, so it wins when several of them are on. All three
    // special scenes need DIZ_ALGO_SINGLE_PORTRAIT; without it the plain table is used even with
    // turbo HDR enabled.
    if (algoEnable(DIZ_ALGO_SINGLE_PORTRAIT, algos) && bokehFeatureTypeEnable(26) &&
        paramBool(pd, "is_from_main_menu_app", true)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "hdr scene");
        place(t.hdr);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    } else if (on(pd, DIZ_ALGO_TURBO_HDR) && algoEnable(DIZ_ALGO_SINGLE_PORTRAIT, algos)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turbo hdr scene");
        place(t.turboHdr);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    } else if (on(pd, DIZ_ALGO_MFNR) && algoEnable(DIZ_ALGO_SINGLE_PORTRAIT, algos)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "offline MFNR scene");
        place(t.mfnr);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    } else {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "none hdr scene");
        place(t.plain);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "pipelineNum: %d", count);
    }
    addCommonPipelines(pipelines, pd, count);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    // Runs after addCommonPipelines, so the blocks work on the scene's stages and the common ones
    // together.
    return dizRunRemovalBlocks(*this, pd, pipelines, count, kFrontBokehBlocks, {false, false, true});
}

void DizCapDecisionFrontBokehScenes::updateSubAlgoFlag(std::vector<std::string>& list, AlgoProcessData* /*pd*/) {
    // Without face beauty the list stays exactly as it came in.
    if (firstOf(list, "diz_subalgo_face_beauty") == list.end()) return;
    auto portrait = firstOf(list, "diz_subalgo_single_portrait");
    // The insert invalidates the iterators into the vector, which is why each later step searches
    // anew instead of reusing portrait.
    if (portrait != list.end()) list.insert(portrait, "diz_subalgo_pre_single_portrait");
    auto faceInfo = firstOf(list, "diz_subalgo_face_info");
    // Taken out here because it comes back behind single_portrait below; leaving it would put
    // face_info in the list twice.
    if (faceInfo != list.end()) list.erase(faceInfo);
    // Needs no test against end(): the check at the top found the flag, and nothing since has
    // removed it.
    list.erase(firstOf(list, "diz_subalgo_face_beauty"));
    portrait = firstOf(list, "diz_subalgo_single_portrait");
    if (portrait != list.end()) {
        // Traced example: face_info, single_portrait, face_beauty becomes pre_single_portrait,
        // single_portrait, face_info, face_beauty_fb, face_beauty_makeup. Inserting at portrait +
        // 1 also works when single_portrait is the last entry, since that position is then end().
        list.insert(portrait + 1, {"diz_subalgo_face_info", "diz_subalgo_face_beauty_fb", "diz_subalgo_face_beauty_makeup"});
    }
}

// Only chooses a table in the branches and places it once afterwards, so the reset of count and
// the placing can't differ between scenes.
int DizCapDecisionRearBokehScenes::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionRearBokeh %s", mRules.code);
    if (dizstage::badBuilderArguments(pd, pipelines)) return -1;
    const bool turboBokeh = dizstage::turboBokehAllowed(pd);
    updateHDRFeatureType(pd);
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    // The tables come from the project's rules, while the branches that choose among them are the
    // same for every project using this class.
    const dizscenes::RearBokehTables& t = mRules.tables();
    // Preset to the plain table, so the last branch has nothing to do but log.
    TableSpec scene = t.plain;
    // Has to precede the plain turbo-HDR test, which would also match this request. It is also the
    // only scene that sets faceinfo_serial_process.
    if (turboBokeh && on(pd, DIZ_ALGO_TURBO_HDR) && algoEnable(DIZ_ALGO_BOKEH, algos)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene");
        dizstage::setRequestFlag(pd, "faceinfo_serial_process");
        scene = t.turboRaw;
    } else if (algoEnable(DIZ_ALGO_BOKEH, algos) && bokehFeatureTypeEnable(26) && paramBool(pd, "is_from_main_menu_app", true)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "bokeh chdr, frameNum : %d", pd->frameNum);
        scene = t.hdr;
    } else if (on(pd, DIZ_ALGO_TURBO_HDR) && algoEnable(DIZ_ALGO_BOKEH, algos)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene");
        scene = t.turboHdr;
    } else if (on(pd, DIZ_ALGO_MFNR) && algoEnable(DIZ_ALGO_BOKEH, algos)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "MFNR scene");
        scene = t.mfnr;
    } else {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "defalut bokeh path ,frameNum: %d", pd->frameNum);
    }
    // Set just before placing, so whatever count the caller passed in has no effect on the result.
    count = 0;
    dizstage::placeTable(scene, pipelines, count, pd->frameNum);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    addCommonPipelines(pipelines, pd, count);
    // Goes before the removal blocks, one of which takes out maskrefine when mask refine is off.
    if (on(pd, DIZ_ALGO_TURBO_HDR)) dizstage::setSlot2Dependency(pipelines, count, "maskrefine");
    // After the common stages, so that postprocess is rewired too.
    const int result = dizRunRemovalBlocks(*this, pd, pipelines, count, kRearBokehBlocks, {});
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    return result;
}

void DizCapDecisionRearBokehScenes::convertAlgoFlagToSubAlgoFlagExt(std::string flag, std::vector<std::string>& list,
                                                                    AlgoProcessData* pd) {
    // Runs ahead of the base-class rule, which then works on the list this call has left.
    dizbokehflags::extend(flag, list, true);
    DizCapDecisionMode::convertAlgoFlagToSubAlgoFlagExt(flag, list, pd);
}

void DizCapDecisionRearBokehScenes::updateSubAlgoFlag(std::vector<std::string>& list, AlgoProcessData* /*pd*/) {
    // Changes the list in place with the same settings as DizCapDecisionRearBokehProject, so both
    // rear classes order their flags alike.
    dizbokehflags::arrange(list, dizbokehflags::FaceInfoAt::BeforePreBokeh);
}
