// The bokeh pipeline builders of projects 51203, 51406 and 52813.
#include "DizCapDecisionBokehProject.h"

#include <cstdlib>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZParamsHolder.h"
#include "DizBokehTables.h"
#include "DizRearBokehFlags.h"
#include "DizStageGroups.h"

using android::AlgoProcessData;
using namespace dizstage;
using dizbokeh::BokehScene;

namespace {

// A dependency name like the string literals beside it; edit51406TurboBokeh makes
// facerestorePreProcess wait for it as well as for facerestoreInit.
constexpr const char* E = "endCaptureParallelProc";
// Request flag that both builders below write only when project 52813 runs a turbo-HDR or MFNR
// scene with face rectify on.
constexpr const char* kFdcFusion = "fb_fdc_fusion_process";

bool on(AlgoProcessData* pd, AlgoType type) { return android::isAlgoEnabled(pd, type); }

// Replaces the dependencies of the first stage named name; a state < 0 keeps the state.
void setDependencies(ProcPipelineC* pipelines, int count, const char* name, std::initializer_list<const char*> deps,
                     int state = -1) {
    // A stage that the table doesn't hold is passed over without a log line, so callers need no
    // check of their own.
    const int index = findStage(pipelines, count, name);
    if (index < 0) return;
    ProcPipelineC& r = pipelines[index];
    // The whole dependency array is cleared first. A shorter new list therefore leaves no old name
    // behind it, and an empty list leaves the stage waiting for nothing.
    std::memset(r.dependency, 0, sizeof(r.dependency));
    int d = 0;
    for (const char* dep : deps) setName(r.dependency[d++], dep);
    // State 0 is a real value to write, which is why "keep" is coded as a negative number. Of the
    // calls below only the one for faceinfoinit passes a state.
    if (state >= 0) r.state = state;
}

// Takes a table row out without re-linking (a row the project's table does not have).
void eraseRow(ProcPipelineC* pipelines, int& count, const char* name) {
    const int index = findStage(pipelines, count, name);
    if (index < 0) return;
    // Closes the gap by moving the rows behind index down one place. With count 5 and index 2, 5 -
    // 1 - 2 = 2 rows move; for the last row the size is 0 and nothing moves. memmove is needed
    // because source and target overlap.
    std::memmove(static_cast<void*>(&pipelines[index]), &pipelines[index + 1],
                 static_cast<size_t>(count - 1 - index) * sizeof(ProcPipelineC));
    // Count goes down first, so that pipelines[count] is now the slot that was freed at the end.
    // Clearing it leaves no second copy of the last row behind the table.
    --count;
    std::memset(static_cast<void*>(&pipelines[count]), 0, sizeof(ProcPipelineC));
}

// 51406's turbo-bokeh table is 51203's with two rows fewer and five records changed.
void edit51406TurboBokeh(ProcPipelineC* pipelines, int& count) {
    // eraseRow leaves the dependencies of other stages as they were, so the setDependencies calls
    // that follow write the new links by hand. Each of them finds its stage again by name, so the
    // rows shifted here don't upset them.
    eraseRow(pipelines, count, "jpegSrcCodec");
    eraseRow(pipelines, count, "bokekdospotlight");
    setDependencies(pipelines, count, "unpack", {"copyFrame"});
    setDependencies(pipelines, count, "offlineIPEProc", {"TRBokehProcess"});
    // The empty list takes away what faceinfoinit waited for, and state 0 is written along with
    // it.
    setDependencies(pipelines, count, "faceinfoinit", {}, 0);
    setDependencies(pipelines, count, "faceinfoproc", {"doTRBokehMatting"});
    setDependencies(pipelines, count, "facerestorePreProcess", {"facerestoreInit", E});
}

}  // namespace

// Works in a fixed order: choose a scene and place its table, patch the table for the project,
// append the common stages, link slot 2, then take out the stages whose algorithms are off.
// Returns -1 on bad arguments with count untouched, otherwise the status kept from the removals.
int DizCapDecisionRearBokehProject::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionRearBokeh %s", mProject.code);
    // Must stay ahead of everything that reads pd or writes to pipelines; both are used without
    // further checks from here on.
    if (badBuilderArguments(pd, pipelines)) return -1;
    // True for 52813, which has its own tables, mask stage name and face-rectify rules. 51203 and
    // 51406 share the other tables, and 51406 then patches the copy that was placed.
    const bool own = mProject.kind == DizBokehProjectKind::P52813;
    const bool turboBokeh = turboBokehAllowed(pd);
    updateHDRFeatureType(pd);
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    const bool bokeh = algoEnable(DIZ_ALGO_BOKEH, algos);
    // Can be true only for 52813, so the Fr scenes are never chosen for the other two projects,
    // even with face rectify on.
    const bool faceRectify = own && on(pd, DIZ_ALGO_FACE_RECTIFY);
    // Captures by reference, so each call works on the caller's count and on the tables of the
    // project at hand.
    auto place = [&](BokehScene s) {
        placeTable(own ? dizbokeh::rearBokehTable52813(s) : dizbokeh::rearBokehTable(s), pipelines, count, pd->frameNum);
    };

    // Drops whatever count the caller passed in, so the scene table starts at the first record.
    count = 0;
    // The narrowest test has to come first: a request that passes it also passes the plain
    // turbo-HDR test further down. With turbo HDR and bokeh on but turbo bokeh not allowed, the
    // chain goes on to the chdr test and then to TurboHdr. With bokeh off no branch matches and
    // Default is placed.
    if (turboBokeh && on(pd, DIZ_ALGO_TURBO_HDR) && bokeh) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene");
        setRequestFlag(pd, "faceinfo_serial_process");
        if (faceRectify) setRequestFlag(pd, kFdcFusion);
        place(faceRectify ? BokehScene::TurboBokehFr : BokehScene::TurboBokeh);
        // Edits the placed records, so it has to follow place. faceRectify is false for 51406,
        // which means the table being edited here is the TurboBokeh one.
        if (mProject.kind == DizBokehProjectKind::P51406) edit51406TurboBokeh(pipelines, count);
    } else if (bokeh && bokehFeatureTypeEnable(26) && paramBool(pd, "is_from_main_menu_app", true)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "bokeh chdr, frameNum : %d", pd->frameNum);
        place(BokehScene::BokehHdr);
    } else if (on(pd, DIZ_ALGO_TURBO_HDR) && bokeh) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene");
        place(BokehScene::TurboHdr);
        // Only the link to unpack is cut; the stage itself stays in the table.
        if (mProject.kind == DizBokehProjectKind::P51406) dropDependency(pipelines, count, "facerestorePreProcess", "unpack");
    } else if (on(pd, DIZ_ALGO_MFNR) && bokeh) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "MFNR scene");
        if (faceRectify) setRequestFlag(pd, kFdcFusion);
        place(faceRectify ? BokehScene::MfnrFr : BokehScene::Mfnr);
        // Unlike the removals further down, this takes the row out without re-linking the stages
        // around it.
        if (mProject.kind == DizBokehProjectKind::P51406) eraseRow(pipelines, count, "jpegSrcCodec");
    } else {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "defalut bokeh path ,frameNum: %d", pd->frameNum);
        place(BokehScene::Default);
    }
    DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    // Appended before the removals, so that these work on the scene's stages and the common ones
    // together.
    addCommonPipelines(pipelines, pd, count);
    // The mask stage is called maskAfterBokeh in the 52813 case and maskrefine otherwise. This
    // runs ahead of the mask removal below, which may take out the very stage named here.
    if (on(pd, DIZ_ALGO_TURBO_HDR)) setSlot2Dependency(pipelines, count, own ? "maskAfterBokeh" : "maskrefine");

    // Stays 0 when every algorithm tested below is on and nothing has to go.
    int result = 0;
    // Face info goes only when none of its users is on. Face rectify counts as a user for 52813
    // alone: with nothing but face rectify enabled, 52813 keeps both stages while 51203 and 51406
    // lose them.
    if (!(own && algoEnable(DIZ_ALGO_FACE_RECTIFY, algos)) && !algoEnable(DIZ_ALGO_FACEBEAUTY, algos) &&
        !algoEnable(DIZ_ALGO_FACEBASE_RETOUCH, algos) && !algoEnable(DIZ_ALGO_FACE_RESTORE, algos)) {
        result = removeGroup(*this, pipelines, count, "remove faceinfo", {{"faceinfoinit"}, {"faceinfoproc"}});
    }
    if (!algoEnable(DIZ_ALGO_MASK_REFINE, algos)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove maskRefine");
        // The error line spells the stage "maskRefine".
        result = removeStage(*this, pipelines, count, {"maskrefine", "maskDvArido", "maskAfterBokeh"}, "maskRefine");
    }
    if (!algoEnable(DIZ_ALGO_FACEBEAUTY, algos)) {
        // Its status is not kept in result; only the group removal that follows sets it.
        removeIfPresent(*this, pipelines, count, "faceBeautyPreprocess");  // no face beauty step runs
        // Each inner list holds the spellings of one step, such as facebeautyInit and
        // facebeautyinit. The 52813 list has one step more, faceBeauty.
        result = own ? removeGroup(*this, pipelines, count, "remove facebeauty",
                                   {{"facebeautyInit", "facebeautyinit"}, {"facebeautyWithoutMorph"}, {"facebeautyMorph"},
                                    {"faceBeauty"}, {"facebeautyunit"}})
                     : removeGroup(*this, pipelines, count, "remove facebeauty",
                                   {{"facebeautyInit", "facebeautyinit"}, {"facebeautyWithoutMorph"}, {"facebeautyMorph"},
                                    {"facebeautyunit"}});
    }
    if (!algoEnable(DIZ_ALGO_FACEBASE_RETOUCH, algos)) {
        result = removeGroup(*this, pipelines, count, "remove facebaseretouch",
                             {{"faceBaseRetouchInit"}, {"faceBaseRetouchProcess"}, {"faceBaseRetouchUninit"}});
    }
    if (!algoEnable(DIZ_ALGO_PORTRAITREPAIR, algos)) {
        result = removeGroup(*this, pipelines, count, "remove portraitrepair",
                             {{"portraitrepairinit"}, {"portraitrepair"}, {"portraitrepairUninit"}});
    }
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    return result;
}

// Follows the same order as the rear builder, but the scenes depend on DIZ_ALGO_SINGLE_PORTRAIT
// instead of DIZ_ALGO_BOKEH, there is no turbo-bokeh scene, and most removals work on a step
// inside a stage.
int DizCapDecisionFrontBokehProject::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionFrontBokeh %s", mProject.code);
    if (badBuilderArguments(pd, pipelines)) return -1;
    const bool own = mProject.kind == DizBokehProjectKind::P52813;
    updateHDRFeatureType(pd);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "front bokeh frame num: %d, faceDetected: %d", pd->frameNum,
             paramBool(pd, "is_face_detected", false) ? 1 : 0);
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    const bool portrait = algoEnable(DIZ_ALGO_SINGLE_PORTRAIT, algos);
    const bool faceRectify = own && on(pd, DIZ_ALGO_FACE_RECTIFY);
    auto place = [&](BokehScene s) {
        placeTable(own ? dizbokeh::frontBokehTable52813(s) : dizbokeh::frontBokehTable(s), pipelines, count, pd->frameNum);
    };

    count = 0;
    // Comes before the turbo-HDR test, so a request that meets both gets the BokehHdr table. The
    // menu-app parameter is read with true as its default.
    if (portrait && bokehFeatureTypeEnable(26) && paramBool(pd, "is_from_main_menu_app", true)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "hdr scene");
        place(BokehScene::BokehHdr);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    } else if (on(pd, DIZ_ALGO_TURBO_HDR) && portrait) {
        if (own) {
            // Written only for 52813 in this scene. The log line after it reads the value back
            // with true as the default, so a 0 in the log shows that the write arrived.
            if (pd->pParamsHolder != nullptr) pd->pParamsHolder->set<bool>("src_mask_need_distoration", false);
            DIZ_LOGI(ALGO_CAPTUREDECISION, "turbo hdr scene, KEY_SRC_MASK_NEED_DISTORATION:%d",
                     paramBool(pd, "src_mask_need_distoration", true) ? 1 : 0);
            if (faceRectify) setRequestFlag(pd, kFdcFusion);
        } else {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "turbo hdr scene");
        }
        // faceRectify implies 52813, so the other projects get TurboHdr here whatever their
        // face-rectify setting.
        place(faceRectify ? BokehScene::TurboHdrFr : BokehScene::TurboHdr);
        if (mProject.kind == DizBokehProjectKind::P51406) dropDependency(pipelines, count, "facerestorePreProcess", "unpack");
        DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    } else if (on(pd, DIZ_ALGO_MFNR) && portrait) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "offline MFNR scene");
        if (faceRectify) setRequestFlag(pd, kFdcFusion);
        place(faceRectify ? BokehScene::MfnrFr : BokehScene::Mfnr);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);
    } else {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "none hdr scene");
        place(BokehScene::Default);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "pipelineNum: %d", count);
    }
    // Comes before the removals here too, so they see the complete pipeline.
    addCommonPipelines(pipelines, pd, count);
    // Only 52813 links slot 2 in the front builder, whereas the rear builder does it for all three
    // projects.
    if (own && on(pd, DIZ_ALGO_TURBO_HDR)) setSlot2Dependency(pipelines, count, "maskAfterBokeh");
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);

    int result = 0;
    // Takes the step with index 0 out of the named stage. A -1 is logged and the builder carries
    // on with the next name, so one failure doesn't stop the remaining removals.
    auto empty = [&](const char* name) {
        result = removeAlgo(name, 0, pipelines, count);
        if (result == -1) DIZ_LOGE(ALGO_CAPTUREDECISION, "remove %s algo failed !!!, ret: %d ", name, result);
    };
    // Counterpart of empty that removes the stage by name as a whole; the error line says
    // "pipeline" instead of "algo" to tell the two apart.
    auto drop = [&](const char* name) {
        result = removePipeline(name, pipelines, count);
        if (result == -1) DIZ_LOGE(ALGO_CAPTUREDECISION, "remove %s pipeline failed !!!, ret: %d ", name, result);
    };
    if (!algoEnable(DIZ_ALGO_FACEBEAUTY, algos)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove facebeauty");
        empty("facebeautyinit");
        empty("facebeautyproc");
        empty("makeup");
        // These three names are tried for 52813 only, after the steps that all projects share.
        if (own) {
            drop("facebeautyWithoutMorph");
            drop("facebeautyMorph");
            drop("faceBeauty");
        }
        // The face-rectify tables' stage with both passes and the pre-process go too, so that
        // no face beauty step runs (no line when absent).
        removeIfPresent(*this, pipelines, count, "facebeauty");
        // The lookup comes first so that a table without this stage causes no removal call. The
        // status is not stored in result.
        if (findStage(pipelines, count, "faceBeautyPreprocess") >= 0) removeAlgo("faceBeautyPreprocess", 0, pipelines, count);
        empty("facebeautyuninit");
        // For 51203 and 51406 the base-frame copy goes together with face beauty; 52813 keeps
        // these stages even with face beauty off.
        if (!own) {
            DIZ_LOGI(ALGO_CAPTUREDECISION, "remove copy baseframe");
            empty("getBaseFrame");
            empty("copyFrame");
            empty("releaseCopyFrame");
        }
    }
    // Same rule as in the rear builder, face rectify counting for 52813 alone, but faceinfouninit
    // goes as well.
    if (!(own && algoEnable(DIZ_ALGO_FACE_RECTIFY, algos)) && !algoEnable(DIZ_ALGO_FACEBEAUTY, algos) &&
        !algoEnable(DIZ_ALGO_FACEBASE_RETOUCH, algos) && !algoEnable(DIZ_ALGO_FACE_RESTORE, algos)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove faceinfo");
        empty("faceinfoinit");
        empty("faceinfoproc");
        empty("faceinfouninit");
    }
    return result;
}

// ---------------------------------------------------------------- flag rules of the automatic road

void DizCapDecisionRearBokehProject::convertAlgoFlagToSubAlgoFlagExt(std::string flag, std::vector<std::string>& list,
                                                                     AlgoProcessData* pd) {
    // The bokeh rule works on list first; the generic rule of DizCapDecisionMode then gets the
    // list as this call left it. Swapping the two would change what each of them sees.
    dizbokehflags::extend(flag, list, true);
    DizCapDecisionMode::convertAlgoFlagToSubAlgoFlagExt(flag, list, pd);
}

void DizCapDecisionRearBokehProject::updateSubAlgoFlag(std::vector<std::string>& list, AlgoProcessData* /*pd*/) {
    // Works on the list in place and needs nothing from pd. DizCapDecisionRearBokehScenes uses the
    // same face-info position, so a change to arrange affects both classes.
    dizbokehflags::arrange(list, dizbokehflags::FaceInfoAt::BeforePreBokeh);
}

void DizCapDecisionFrontBokehProject::updateSubAlgoFlag(std::vector<std::string>& list, AlgoProcessData* /*pd*/) {
    // The front camera has an arrangement of its own and does not go through the rear rule.
    dizbokehflags::arrangeFrontPortrait(list);
}
