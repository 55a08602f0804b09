// Project 51327's rear-bokeh pipeline builder (mode 2) and its flag rules for the automatic road.
#include <cstdlib>
#include <cstring>

#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZJsonValue.h"
#include "DizCapDecision51327.h"
#include "DizRearBokehFlags.h"
#include "DizStageGroups.h"

using android::AlgoProcessData;
using diz51327::BokehScene;
using diz51327::FrontClosing;

namespace {

bool hostEnabled(AlgoProcessData* pd, AlgoType type) { return android::isAlgoEnabled(pd, type); }

// The first int of the tuning entry, 0 when it has none (outputs cleared before the query, so a
// store that keeps them on a miss hands over nothing of an earlier query).
int32_t firstJsonInt(const char* key) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, &count, "");
    if (value == nullptr || count == 0) return 0;
    int32_t first = 0;
    std::memcpy(&first, value, sizeof(first));
    return first;
}

int propertyInt(const char* name, int def) {
    if (!g_PropEnableFlag) return def;
    char text[PROPERTY_VALUE_MAX] = {};
    if (property_get(name, text, nullptr) <= 0) return def;
    return std::atoi(text);
}

// Removes name, or alt when the list holds no stage of that name; the error line names the first.
int removeOneOf(DizCapDecisionMode& mode, DizCapDecisionMode::ProcPipelineC* pipelines, int& count, const char* name,
                const char* alt) {
    if (dizstage::findStage(pipelines, count, name) < 0 && dizstage::findStage(pipelines, count, alt) >= 0) {
        return mode.removePipeline(alt, pipelines, count);
    }
    return diz51327::removeLogged(mode, pipelines, count, name);
}

// Also a wait on a stage no record carries: the capture pipeline counts it as met.
void setDependencySlot(DizCapDecisionMode::ProcPipelineC* pipelines, int count, int slot, const char* name) {
    if (count > 0) dizstage::setName(pipelines[count - 1].dependency[slot], name);
}

}  // namespace

int DizCapDecisionRearBokeh51327::updatePipelines(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionRearBokeh 51327");
    if (dizstage::badBuilderArguments(pd, pipelines)) return -1;
    const bool turboBokeh = dizstage::turboBokehAllowed(pd);
    const bool bokehSupport = firstJsonInt("com.tavro.diz.tavro.bokeh.support") != 0 ||
                              propertyInt("persist.camera.diz.bokeh.HR.suport", 0) != 0;
    updateHDRFeatureType(pd);
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    const bool bokeh = algoEnable(DIZ_ALGO_BOKEH, algos);

    BokehScene scene = BokehScene::Default;
    if (turboBokeh && hostEnabled(pd, DIZ_ALGO_TURBO_HDR) && bokeh) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene");
        dizstage::setRequestFlag(pd, "faceinfo_serial_process");
        scene = BokehScene::TurboRaw;
    } else if (bokehSupport && hostEnabled(pd, DIZ_ALGO_HYBRIDRAW) && bokeh) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "HYBRIDDRAW BOKEH scence");
        dizstage::setRequestFlag(pd, "faceinfo_serial_process");
        scene = BokehScene::HybridRaw;
        if (hostEnabled(pd, DIZ_ALGO_FACE_RECTIFY)) {
            dizstage::setRequestFlag(pd, "fb_fdc_fusion_process");
            scene = BokehScene::HybridRawFr;
        }
    } else if (bokeh && bokehFeatureTypeEnable(26) && paramBool(pd, "is_from_main_menu_app", true)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "bokeh chdr, frameNum : %d", pd->frameNum);
        scene = BokehScene::Chdr;
    } else if (hostEnabled(pd, DIZ_ALGO_TURBO_HDR) && bokeh) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "turboHDR scene");
        scene = BokehScene::TurboHdr;
    } else if (bokehSupport && hostEnabled(pd, DIZ_ALGO_MFNR) && bokeh) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "tavro bokeh MFNR scene");
        scene = BokehScene::StagedMfnr;
        if (hostEnabled(pd, DIZ_ALGO_FACE_RECTIFY)) {
            dizstage::setRequestFlag(pd, "fb_fdc_fusion_process");
            scene = BokehScene::StagedMfnrFr;
        }
    } else if (hostEnabled(pd, DIZ_ALGO_MFNR) && bokeh) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "MFNR scene");
        scene = BokehScene::BasicMfnr;
    } else {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "defalut bokeh path ,frameNum: %d", pd->frameNum);
    }
    count = 0;
    dizstage::placeTable(diz51327::rearBokehTable(scene), pipelines, count, pd->frameNum);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "algo pipelineNum: %d", count);

    if (!DIZJsonParser::getJsonValue<bool>("com.tavro.camera.feature.capture_defer.algo.bokeh.parallel.support", false, "")) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "disable bokeh parallel");
        ProcPipelineC record;
        dizstage::writeStage(diz51327::serialNotifyRecord().rows[0], record, 0);
        updatePipeline(pipelines, count, record);
    }
    addCommonPipelines(pipelines, pd, count);

    // The closing stage's third and fourth waits, written in place.
    const bool ultraHdr = paramBool(pd, "ultra_hdr_enable", false);
    if (hostEnabled(pd, DIZ_ALGO_TURBO_HDR)) setDependencySlot(pipelines, count, 2, "maskrefine");
    if (hostEnabled(pd, DIZ_ALGO_HYBRIDRAW)) {
        setDependencySlot(pipelines, count, 2, "maskAfterBokeh");
        if (ultraHdr) setDependencySlot(pipelines, count, 3, "jpegrSrcCodec");
    } else if (ultraHdr) {
        setDependencySlot(pipelines, count, 2, "jpegrSrcCodec");
    }
    const int result = removeDisabled(pd, pipelines, count);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "total pipelineNum: %d", count);
    return result;
}

int DizCapDecisionRearBokeh51327::removeDisabled(AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) {
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    auto listed = [&](AlgoType type) { return algoEnable(type, algos); };
    int result = 0;
    auto group = [&](const char* line, std::initializer_list<const char*> stages) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "%s", line);
        for (const char* stage : stages) result = diz51327::removeLogged(*this, pipelines, count, stage);
    };
    if (!(listed(DIZ_ALGO_FACE_RECTIFY) || listed(DIZ_ALGO_FACEBEAUTY) || listed(DIZ_ALGO_FACEBASE_RETOUCH) ||
          listed(DIZ_ALGO_FACE_RESTORE))) {
        group("remove faceinfo", {"faceinfoinit", "faceInfoModule"});
    }
    if (!listed(DIZ_ALGO_MASK_REFINE)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove maskRefine");
        result = removePipeline("maskrefine", pipelines, count);
        if (result == -1) DIZ_LOGE(ALGO_CAPTUREDECISION, "remove maskRefine pipeline failed !!!, ret: %d ", result);
        result = diz51327::removeLogged(*this, pipelines, count, "maskDvArido");
        result = diz51327::removeLogged(*this, pipelines, count, "maskAfterBokeh");
    }
    if (!listed(DIZ_ALGO_FACEBEAUTY)) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove faceBeauty");
        result = removeOneOf(*this, pipelines, count, "faceBeautyInit", "faceBeautyinit");
        for (const char* stage : {"faceBeautyWithoutMorph", "faceBeautyMorph", "faceBeauty", "faceBeautyunit"}) {
            result = diz51327::removeLogged(*this, pipelines, count, stage);
        }
    }
    if (!listed(DIZ_ALGO_FACEBASE_RETOUCH)) {
        group("remove facebaseretouch", {"faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"});
    }
    if (!listed(DIZ_ALGO_FACEBEAUTY) && !listed(DIZ_ALGO_FACEBASE_RETOUCH)) {
        group("remove fbHdrConvertProcess", {"fbHdrConvertProcessYUV2RGB", "fbHdrConvertProcessRGB2YUV"});
    }
    if (!listed(DIZ_ALGO_PORTRAITREPAIR)) {
        group("remove portraitrepair", {"portraitrepairinit", "portraitrepair", "portraitrepairUninit"});
    }
    return result;
}

void DizCapDecisionRearBokeh51327::addCommonPipelines(ProcPipelineC* pipelines, AlgoProcessData* pd, int& count) {
    diz51327::addBokehClosingStages(*this, pipelines, pd, count, paramBool(pd, "burst_shot", false),
                                    paramBool(pd, "ultra_hdr_enable", false));
}

namespace diz51327 {

void addBokehClosingStages(DizCapDecisionMode& mode, DizCapDecisionMode::ProcPipelineC* pipelines, AlgoProcessData* pd,
                           int& count, bool burst, bool ultraHdr) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "add common pipelines");
    const std::vector<AlgoType>* algos = &pd->enabledAlgoList;
    auto listed = [&](AlgoType type) { return mode.algoEnable(type, algos); };
    auto single = [&](int sub) {
        if (mode.addDefinitePipeline(pipelines, pd, count, static_cast<SubAlgoType>(sub))) ++count;
    };
    auto group = [&](FrontClosing g) { placeClosingGroup(frontClosingGroup(g), pipelines, count); };

    if (listed(DIZ_ALGO_RECTIFY) && burst) single(1027);
    if (listed(DIZ_ALGO_FILTER)) single(1021);
    if (listed(DIZ_ALGO_TILT_SHIFT)) single(1065);
    if (listed(DIZ_ALGO_SINGLE_BOKEH)) single(1069);
    if (listed(DIZ_ALGO_ROTATE_MIRROR)) single(1001);
    if (listed(DIZ_ALGO_UPSCALE)) single(1002);
    if (listed(DIZ_ALGO_HDR_TRANSFORM) && ultraHdr) group(FrontClosing::HdrTransform);
    if (listed(DIZ_ALGO_HYBRIDRAW) && listed(DIZ_ALGO_BASIC_TONE) && ultraHdr) group(FrontClosing::BasicToneIpe);
    if (listed(DIZ_ALGO_WATERMARK)) single(1022);
    if (listed(DIZ_ALGO_AICUT)) single(1077);
    group(FrontClosing::PostProcess);
    DIZ_LOGI(ALGO_LAO, "after add common algos pipeline number %d", count);
}

}  // namespace diz51327

void DizCapDecisionRearBokeh51327::convertAlgoFlagToSubAlgoFlagExt(std::string flag, std::vector<std::string>& list,
                                                                   AlgoProcessData* pd) {
    dizbokehflags::extend(flag, list, true);
    DizCapDecisionMode::convertAlgoFlagToSubAlgoFlagExt(flag, list, pd);
}

void DizCapDecisionRearBokeh51327::updateSubAlgoFlag(std::vector<std::string>& list, AlgoProcessData*) {
    dizbokehflags::arrange(list, dizbokehflags::FaceInfoAt::BeforePreBokeh);
}
