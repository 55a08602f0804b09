// The generic capture pipeline builders.
#include "DizCapDecisionGeneric.h"

#include <algorithm>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"

using android::AlgoProcessData;
using android::pipeline::PipelineRuler;

namespace {

using FlagList = std::vector<std::string>;

FlagList::iterator findFlag(FlagList& list, const char* flag) { return std::find(list.begin(), list.end(), flag); }

// Erases one exact match at most, so a second copy of the flag stays in the list, and a missing
// flag is a no-op.
void removeFirst(FlagList& list, const char* flag) {
    auto it = findFlag(list, flag);
    if (it != list.end()) list.erase(it);
}

}  // namespace

void DizCapDecisionRearBokeh::setRemoveAlgoName(PipelineConstructor* /*pc*/, AlgoProcessData* /*pd*/) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "E");
    DIZ_LOGI(ALGO_CAPTUREDECISION, "X");
}

// Moves face info and face beauty to just ahead of bokeh. For example, [face_info, face_beauty,
// bokeh] is first cut down to [bokeh] and then rebuilt in the same order, while [face_beauty,
// bokeh] gains a face info entry it did not have. Without face beauty the list is left as it came.
void DizCapDecisionRearBokeh::updateSubAlgoFlag(FlagList& list, AlgoProcessData* /*pd*/) {
    auto beauty = findFlag(list, "diz_subalgo_face_beauty");
    if (beauty == list.end()) return;
    // Face information met before the first face beauty goes, then that face beauty.
    const size_t beautyAt = static_cast<size_t>(beauty - list.begin());
    size_t removedBefore = 0;
    // The bound shrinks with each erase because face beauty slides one place left, and i stays put
    // after an erase so that the element that moved into its place is also tested.
    for (size_t i = 0; i < beautyAt - removedBefore;) {
        if (list[i] == "diz_subalgo_face_info") {
            list.erase(list.begin() + static_cast<long>(i));
            ++removedBefore;
        } else {
            ++i;
        }
    }
    list.erase(list.begin() + static_cast<long>(beautyAt - removedBefore));
    auto bokeh = findFlag(list, "diz_subalgo_bokeh");
    if (bokeh == list.end()) {
        DIZ_LOGW(ALGO_CAPTUREDECISION, "no diz_subalgo_bokeh: face info and face beauty dropped from the flags");
        return;
    }
    list.insert(bokeh, {"diz_subalgo_face_info", "diz_subalgo_face_beauty"});
}

void DizCapDecisionFrontBokeh::setRemoveAlgoName(PipelineConstructor* pc, AlgoProcessData* pd) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "E");
    std::vector<std::string> removal;
    if (!android::isAlgoEnabled(pd, DIZ_ALGO_FACEBEAUTY)) {
        removal.emplace_back("doFacebeautyProcess");
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove doFacebeautyProcess");
    }
    // An empty list is handed over too when face beauty is enabled. updatePipelines calls this
    // hook before createPipeline.
    if (pc != nullptr) pc->setRemoveAlgoUnitList(removal);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "X");
}

// With face beauty, feature type 26 and frameNum 4, [face_info, face_beauty, single_portrait]
// becomes [pre_single_portrait, single_portrait_chdr, single_portrait, face_info, face_beauty_fb,
// face_beauty_makeup]. With frameNum 1 the chdr entry is left out. Without face beauty, the first
// face info is dropped and not put back.
void DizCapDecisionFrontBokeh::updateSubAlgoFlag(FlagList& list, AlgoProcessData* pd) {
    const bool hdr = bokehFeatureTypeEnable(26) && pd != nullptr && pd->frameNum > 1;
    DIZ_LOGI(ALGO_LAO, "HDR enable: %d", hdr ? 1 : 0);
    removeFirst(list, "diz_subalgo_face_info");
    const bool beauty = findFlag(list, "diz_subalgo_face_beauty") != list.end();
    auto portrait = findFlag(list, "diz_subalgo_single_portrait");
    if (portrait != list.end()) {
        FlagList pre = {"diz_subalgo_pre_single_portrait"};
        if (hdr) pre.emplace_back("diz_subalgo_single_portrait_chdr");
        list.insert(portrait, pre.begin(), pre.end());
    }
    if (beauty) {
        // The insert above may have reallocated the list, so the old iterator cannot be reused and
        // the portrait is looked up again.
        portrait = findFlag(list, "diz_subalgo_single_portrait");
        if (portrait != list.end()) {
            list.insert(portrait + 1,
                        {"diz_subalgo_face_info", "diz_subalgo_face_beauty_fb", "diz_subalgo_face_beauty_makeup"});
        } else {
            DIZ_LOGW(ALGO_CAPTUREDECISION, "no diz_subalgo_single_portrait: face beauty dropped from the flags");
        }
        removeFirst(list, "diz_subalgo_face_beauty");
    }
}

// One name is passed at most: when both algorithms are enabled, ainr takes precedence over mfll.
void DizCapDecisionFrontBokeh::setBlackList(AlgoProcessData* pd) {
    const bool ainr = android::isAlgoEnabled(pd, DIZ_ALGO_AINR);
    const bool mfll = android::isAlgoEnabled(pd, DIZ_ALGO_MFLL);
    if (!ainr && !mfll) return;
    PipelineRuler* ruler = PipelineRuler::getRuler();
    if (ruler != nullptr) ruler->setBlackList(ainr ? "ainrProcessParallel" : "mfllProcessParallel");
}
