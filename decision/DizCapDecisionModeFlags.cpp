// Capture pipeline builders: algorithm checks, sub-algorithm flags and the automatic road.
#include <algorithm>
#include <cmath>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonValue.h"
#include "DIZParamsAccess.h"
#include "DIZPipelineConstructor.h"
#include "DizCapDecisionMode.h"

using android::AlgoProcessData;
using android::pipeline::AlgoUnit;
using android::pipeline::PipelineRuler;

namespace {

constexpr const char* kGroupPhotoVersionKey = "com.tavro.diz.group.photo.version";

}  // namespace

// A null list counts as nothing enabled, so callers without capture data can pass it on as it is.
bool DizCapDecisionMode::algoEnable(AlgoType type, const std::vector<AlgoType>* list) {
    DIZ_LOGI(ALGO_LAO, "capture decision algo: %s", android::algoTypeToString(type).c_str());
    if (list == nullptr) return false;
    if (std::find(list->begin(), list->end(), type) == list->end()) return false;
    DIZ_LOGI(ALGO_LAO, "algo %d is found", static_cast<int>(type));
    return true;
}

// Compares against the stored featureType, so updateHDRFeatureType has to run first, as
// updatePipelines does. Types other than the four listed give false even when they equal the
// stored one.
bool DizCapDecisionMode::bokehFeatureTypeEnable(DizDecisionFeatureType type) {
    switch (type) {
        case 2:
        case 24:
        case 26:
        case 30:
            return featureType == type;
        default:
            DIZ_LOGE(ALGO_LAO, "bokeh do not supported this feature type!");
            return false;
    }
}

void DizCapDecisionMode::updateHDRFeatureType(AlgoProcessData* pd) {
    // The fallback 0 is none of the types bokehFeatureTypeEnable accepts, so without the parameter
    // all of its checks are false.
    featureType = paramInt(pd, "capture_feature_type", 0);
    DIZ_LOGI(ALGO_LAO, "hdr featureType: %d", featureType);
}

// Expects the caller to have just pushed the flag, so that it is the last entry. Flags that need
// steps ahead of them are popped and pushed again behind those steps: [face_rectify] becomes
// [face_rectify_segment, face_rectify_facedetect, face_rectify].
void DizCapDecisionMode::convertAlgoFlagToSubAlgoFlagExt(std::string flag, std::vector<std::string>& list,
                                                         AlgoProcessData* pd) {
    if (flag == "diz_subalgo_portrait_supernight" || flag == "diz_subalgo_turbo_hdr" || flag == "diz_subalgo_ice_ainr") {
        // The extra entry follows the flag here, so nothing has to be popped.
        if (android::getPlatform() == 1) list.emplace_back("diz_subalgo_ipe");
    } else if (flag == "diz_subalgo_face_rectify") {
        if (!list.empty()) list.pop_back();
        list.emplace_back("diz_subalgo_face_rectify_segment");
        list.emplace_back("diz_subalgo_face_rectify_facedetect");
        list.emplace_back("diz_subalgo_face_rectify");
    } else if (flag == "diz_subalgo_bokeh") {
        if (!list.empty()) list.pop_back();
        list.emplace_back("diz_subalgo_prebokeh");
        // The HDR step goes between prebokeh and bokeh, and needs both feature type 26 and the
        // menu parameter, which counts as true when absent.
        if (bokehFeatureTypeEnable(26) && paramBool(pd, "is_from_main_menu_app", true)) {
            list.emplace_back("diz_subalgo_bokehhdr");
        }
        list.emplace_back("diz_subalgo_bokeh");
    }
}

void DizCapDecisionMode::convertAlgoFlagToSubAlgoFlag(std::vector<std::string>& list, AlgoProcessData* pd) {
    if (pd != nullptr) {
        for (AlgoType type : pd->enabledAlgoList) {
            const std::string flag = android::algoFlagNameToSubAlgoFlagName(android::algoTypeToString(type));
            list.push_back(flag);
            convertAlgoFlagToSubAlgoFlagExt(flag, list, pd);
        }
    }
    // The builder's own rule sees the complete list but not yet the post process flag, which
    // therefore ends up last whatever the rule reorders.
    updateSubAlgoFlag(list, pd);
    list.emplace_back("diz_subalgo_post_process");
}

// Runs the automatic road from enabled algorithms to flags, units and finally pipelines. The
// feature type is read first because the flag conversion and the builders' rules test it.
int DizCapDecisionMode::updatePipelines(AlgoProcessData* pd, std::vector<ProcPipeline>& pipelines, int& count) {
    DIZ_LOGI(LOGIC, "E");
    updateHDRFeatureType(pd);
    std::vector<std::string> flags;
    convertAlgoFlagToSubAlgoFlag(flags, pd);
    // The line is put together only when it will be logged, which spares the string work
    // otherwise.
    if (dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_CAPTUREDECISION.id)) {
        // Each flag whole: a derived rule's flag may be of any length.
        std::string line = "final subAlgoFlag";
        for (size_t i = 0; i < flags.size(); ++i) {
            line += "  [" + std::to_string(i) + "/" + std::to_string(flags.size()) + "] : " + flags[i];
        }
        DIZ_LOGI(ALGO_CAPTUREDECISION, "%s", line.c_str());
    }
    PipelineConstructor pc(flags, pd);
    // Frame numbers, removals and the blacklist are set before createPipeline, which builds the
    // units; modifyPipeline then gets the finished units for the last changes.
    setDependencyFrameNum(&pc, pd);
    setRemoveAlgoName(&pc, pd);
    setBlackList(pd);
    UnitMap units;
    pc.createPipeline(units);
    pc.clearDataDependency(units);
    modifyPipeline(units, pd);
    for (auto& entry : units) {
        for (std::shared_ptr<AlgoUnit>& unit : entry.second) pipelines.emplace_back(unit);
    }
    // Units are appended to the vector, so entries it held before the call are part of the count
    // and of the return value.
    count = static_cast<int>(pipelines.size());
    DIZ_LOGD(LOGIC, "X");
    return count;
}

void DizCapDecisionMode::setDependencyFrameNum(PipelineConstructor* pc, AlgoProcessData* pd) {
    DIZ_LOGI(ALGO_BLOCK, "E");
    if (pc == nullptr || pd == nullptr) {
        DIZ_LOGE(LOGIC, "constructor point is null or procData is null!!!");
        return;
    }
    const float version = DIZJsonParser::getJsonValue<float>(kGroupPhotoVersionKey, 1.0f, "");
    std::vector<std::string>& flags = pc->mAlgoFlagNameList;
    // A copy, empty when there are no flags. It is compared by value below, so every flag equal to
    // the first is treated like it.
    const std::string first = flags.empty() ? std::string() : flags.front();
    DIZ_LOGI(ALGO_LAO, "captureMfnrNum: %d, frameNum: %d, hdrDecisionIndex: %d, mAlgoFlagNameList: %s", pd->captureMfnrNum,
             pd->frameNum, pd->hdrDecisionIndex, first.c_str());
    // This and the reset below write to the capture data itself, so the caller sees the changed
    // captureMfnrNum. Afterwards a non-zero value is less than frameNum.
    if (pd->captureMfnrNum >= pd->frameNum) pd->captureMfnrNum = 0;
    // Group photo keeps captureMfnrNum whichever flag comes first; otherwise only the three
    // leading flags tested below do.
    const bool group = version >= 1.5f && paramBool(pd, "group_photo_on_off", false);
    if (!group && first != "diz_subalgo_mfll" && first != "diz_subalgo_ainr" && first != "diz_subalgo_blurless") {
        pd->captureMfnrNum = 0;
    }

    // Units that already have a frame number are left alone, as are null entries and units that
    // need none.
    auto eligible = [](const std::shared_ptr<AlgoUnit>& u) { return u && u->needFrameNum && u->frameNum == 0; };
    const int m = pd->captureMfnrNum;
    const int n = pd->frameNum;
    if (m != 0) {
        const int extra = pd->hdrDecisionIndex == 1 ? 2 : 1;
        for (std::string& flag : flags) {
            // With frameNum 8 and captureMfnrNum 6, units of the first flag get 6. The others get
            // the 2 remaining frames plus extra: 4 when hdrDecisionIndex is 1, otherwise 3.
            const int num = flag == first ? m : (n - m) + extra;
            for (std::shared_ptr<AlgoUnit>& unit : pc->getAlgoUnitSpListBySubAlgoName(flag)) {
                if (!eligible(unit)) continue;
                unit->setFrameNum(num);
                DIZ_LOGI(LOGIC, "setFrameNum algoFuncName: %s, frameNum: %d", unit->algoFuncName.c_str(), num);
            }
        }
        pc->setEndCaptureDataType(android::DIZ_DATA_TYPE_4);
    } else {
        DIZ_LOGI(LOGIC, "sorry, we don't get any mfnrFrame");
        for (std::string& flag : flags) {
            for (std::shared_ptr<AlgoUnit>& unit : pc->getAlgoUnitSpListBySubAlgoName(flag)) {
                if (!eligible(unit)) continue;
                unit->setFrameNum(n);
                DIZ_LOGI(LOGIC, "setFrameNum algoFuncName: %s, frameNum: %d", unit->algoFuncName.c_str(), n);
                const android::DataType type = unit->getDataType();
                // Called for each eligible unit in flag order, with DIZ_DATA_TYPE_2 standing in
                // when the unit names no type. Without an eligible unit, no end type is set on
                // this branch.
                pc->setEndCaptureDataType(type == android::DIZ_DATA_TYPE_NONE ? android::DIZ_DATA_TYPE_2 : type);
            }
        }
    }
    PipelineRuler* ruler = PipelineRuler::getRuler();
    // Reached with and without multi-frame capture, but not after the early return for null
    // arguments.
    if (ruler != nullptr) ruler->mRuleValue = 500;
    DIZ_LOGI(ALGO_BLOCK, "X");
}
