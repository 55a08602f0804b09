// Per-stage single portrait, steps 30 to 33: whether face beauty runs between the bokeh stages,
// which part of the beauty work it does (the request's stage word) and the dumps around it.
#include <string>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"
#include "facebeauty/VimoFaceBeautyInterface.h"
#include "glue/DIZGlueCommon.h"
#include "singleportrait/v3/SinglePortraitV3Internal.h"

namespace android {

namespace {

struct BeautyStep {
    const char* name;
    const char* inputTag;
    const char* outputTag;
    const char* entryLog;
    const char* exitLog;
    int32_t stage;        // the stage word; 0: 2 with a makeup type, else 3
    bool makeupEnables;   // a makeup type runs the step even with face beauty off
};

constexpr BeautyStep kFacebeauty{"doFacebeautyProcess", "facebeauty_input", "facebeauty_output", "E", "X", 1, false};
constexpr BeautyStep kMakeup{"doFBMakeupProcess", "makeup_input", "makeup_output", "proc list test E",
                             "proc list test X", 0, true};
constexpr BeautyStep kWithoutMorph{"doFBWithoutMorphProcess", "without_morph_input", "without_morph_output",
                                   "proc list test E", "proc list test X", 4, false};
constexpr BeautyStep kMorph{"doFMorphProcess", "morph_input", "morph_output", "proc list test E",
                            "proc list test X", 5, false};

int runBeautyStep(const BeautyStep& step, AlgoProcessData* data) {
    AutoTimeCalculater timer(step.name);
    DIZTraceScope trace(step.name);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s", step.entryLog);
    if (data == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "tParam is null");
        return -1;
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "parallel pSinglePortrait: %p, procData: %p, input0: %p",
             static_cast<void*>(singlePortraitContextV3()), static_cast<void*>(data), data->dizInputBuff[0].imageBuffer);
    if (v3::dumpEnable()) v3::dumpFrameZero(data, step.inputTag);

    const std::string makeup =
        step.makeupEnables && data->pParamsHolder != nullptr ? data->pParamsHolder->getValue("makeup_type") : std::string();
    const int fbEnable = glue::param<int>(data, "face_beauty_enable", 0);
    const bool wanted = fbEnable != 0 || !makeup.empty();
    int result = 0;
    if (wanted && hasRegistered()) {
        if (step.makeupEnables) DIZ_LOGI(ALGO_SINGLEPORTRAIT, "makeupType: %s, fbEnable: %d", makeup.c_str(), fbEnable);
        // The word tells this call which part of the work to do; a later beauty run must not inherit it.
        const int32_t previous = data->fbStageMode;
        data->fbStageMode = step.stage != 0 ? step.stage : (makeup.empty() ? 3 : 2);
        result = faceBeautyProcess(data);
        data->fbStageMode = previous;
    } else {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s", step.makeupEnables ? "fb and makeup disabled" : "facebeauty disabled");
    }

    if (v3::dumpEnable()) v3::dumpFrameZero(data, step.outputTag);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s", step.exitLog);
    return result;
}

}  // namespace

int doFacebeautyProcess(AlgoProcessData* data) { return runBeautyStep(kFacebeauty, data); }
int doFBMakeupProcess(AlgoProcessData* data) { return runBeautyStep(kMakeup, data); }
int doFBWithoutMorphProcess(AlgoProcessData* data) { return runBeautyStep(kWithoutMorph, data); }
int doFMorphProcess(AlgoProcessData* data) { return runBeautyStep(kMorph, data); }

}  // namespace android
