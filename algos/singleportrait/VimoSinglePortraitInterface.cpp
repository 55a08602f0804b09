#include "singleportrait/VimoSinglePortraitInterface.h"

#include "DIZAlgoBase_V2.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonValue.h"
#include "blurless/VimoBlurlessInterface.h"
#include "facebeauty/VimoFaceBeautyInterface.h"
#include "glue/DIZGlueCommon.h"

namespace android {

namespace {

constexpr const char* kSinglePortraitLibrary = "/odm/lib64/libTZAlgoCamSinglePortrait.so";
constexpr const char* kParallelKey = "com.tavro.params.singleportrait";
constexpr const char* kFbStageKey = "com.tavro.diz.rearbokeh.fb.stage.processing";

// 1 the serial form, 2 the library forms (V3 with parallel mode, else V2); -1 while no wrapper
// register ran (the per-stage steps register V3 without touching it).
int32_t gSinglePortraitVersion = -1;
bool gParallelMode = false;

enum class Form { V1, V2, V3, Unset };

Form form() {
    if (gSinglePortraitVersion == 1) return Form::V1;
    if (gSinglePortraitVersion == 2) return gParallelMode ? Form::V3 : Form::V2;
    return Form::Unset;
}

bool isParallelEnable(AlgoProcessData*) {
    int32_t value = 0;
    size_t count = 0;
    if (!glue::jsonFirstIntCount(kParallelKey, &value, &count)) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "get filter json param %s failed, use default param", kParallelKey);
        return false;
    }
    if (count == 0) value = 0;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "isParallelSinglePortrait: %d, count: %d", value, static_cast<int>(count));
    return value != 0;
}

using Stage = int (*)(AlgoProcessData*);

struct TypedStage {
    int32_t type;
    Stage stage;
};

template <size_t N>
Stage findStage(const TypedStage (&table)[N], int32_t type) {
    for (const TypedStage& row : table)
        if (row.type == type) return row.stage;
    return nullptr;
}

// Process type 22: the V3 process, then the negative-EV copy whatever its result.
int processAndCopyNegEv(AlgoProcessData* data) {
    const int ret = singlePortraitProcess_V3(data);
    doCopyNegtiveEvFrame(data);
    return ret;
}

// Process type 28: the blurless family's register, process and unregister on the same request;
// only the process result counts.
int blurlessOnRequest(AlgoProcessData* data) {
    const AlgoWrapper blurless = getBlurlessFunc();
    blurless.registerFunc(data);
    const int ret = blurless.process(data);
    blurless.unregister(data);
    return ret;
}

const TypedStage kInitStages[] = {
    {17, singlePortraitRegister_V3}, {18, dvAridoCommonInit}, {19, dvAridoSegInit},
    {20, dvAridoDepthInit},          {21, dvAridoMattingInit},
};

const TypedStage kProcessStages[] = {
    {22, processAndCopyNegEv},   {23, dvAridoSegmentProcess}, {24, dvAridoBlurmapProcess},
    {25, dvAridoDofmaskProcess}, {26, dvAridoRenderProcess},  {27, dvAridoRefineProcess},
    {28, blurlessOnRequest},
};

const TypedStage kFaceBeautyStages[] = {
    {0, faceBeautyProcess},        {29, faceBeautyProcess}, {30, doFacebeautyProcess},
    {31, doFBMakeupProcess},       {32, doFBWithoutMorphProcess}, {33, doFMorphProcess},
};

template <size_t N>
int dispatch(const TypedStage (&table)[N], AlgoProcessData* data) {
    const int32_t type = glue::processType(data);
    Stage stage = findStage(table, type);
    return stage != nullptr ? stage(data) : -1;
}

// The face-beauty stage mode of portrait pipelines: 1 for capture mode 3; 4 for capture mode 2
// when the rear bokeh runs beauty as its own stage.
void setFaceBeautyStageMode(AlgoProcessData* data) {
    if (data == nullptr) return;  // no word to set; the register answers the null request
    if (data->capMode == 3) data->fbStageMode = 1;
    if (DIZJsonParser::getJsonValue<int>(kFbStageKey, 0) != 0 && data->capMode == 2) data->fbStageMode = 4;
}

}  // namespace

int singlePortraitRegister(AlgoProcessData* data) {
    gSinglePortraitVersion = 1;
    if (isParallelEnable(data) && DIZAlgoBase_V2::isSupportAlgoAPI(kSinglePortraitLibrary, DIZAlgoBase_V2::kEntrySymbol)) {
        gSinglePortraitVersion = 2;
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singleportrait parallel version");
    } else {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singleportrait serial version");
    }
    gParallelMode = glue::param<bool>(data, "is_diz_parallel_mode", false);
    switch (form()) {
        case Form::V3: return singlePortraitRegister_V3(data);
        case Form::V2: return singlePortraitRegister_V2(data);
        default: return singlePortraitRegister_V1(data);
    }
}

int singlePortraitUnregister(AlgoProcessData* data) {
    switch (form()) {
        case Form::V3: return singlePortraitUnregister_V3(data);
        case Form::V2: return singlePortraitUnregister_V2(data);
        default: return singlePortraitUnregister_V1(data);
    }
}

int singlePortraitProcess(AlgoProcessData* data) {
    switch (form()) {
        case Form::V3: return singlePortraitProcess_V3(data);
        case Form::V2: return singlePortraitProcess_V2(data);
        default: return singlePortraitProcess_V1(data);
    }
}

int singlePortraitCancel(AlgoProcessData* data) { return form() == Form::V3 ? singlePortraitCancel_V3(data) : 0; }

int singlePortraitGetInfoFunc(AlgoInfoData* info) {
    switch (form()) {
        case Form::V3: return singlePortraitGetInfoFunc_V3(info);
        case Form::V2: return singlePortraitGetInfoFunc_V2(info);
        default: return singlePortraitGetInfoFunc_V1(info);
    }
}

int singlePortraitReleaseResource(AlgoProcessData* data) {
    switch (form()) {
        case Form::V1: return singlePortraitReleaseResource_V1(data);
        case Form::V2: return singlePortraitReleaseResource_V2(data);
        default: return singlePortraitReleaseResource_V3(data);
    }
}

// The stage's result is not passed on (its process steps refuse what it left undone); an
// unknown type does nothing.
int singlePortraitInitItf(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "E");
    const int32_t type = glue::processType(data);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "processflag: %d", type);
    if (Stage stage = findStage(kInitStages, type)) stage(data);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "X");
    return 0;
}

int singlePortraitProcessItf(AlgoProcessData* data) {
    glue::boostIfAsked(data);
    return dispatch(kProcessStages, data);
}

int singlePortraitUninitItf(AlgoProcessData* data) {
    dvAridoUninit(data);
    return singlePortraitUnregister_V3(data);
}

int doCopyNegEvFrameItf(AlgoProcessData* data) { return doCopyNegtiveEvFrame(data); }
int doChdrInitItf_sp(AlgoProcessData* data) { return doChdrInit(data); }
int doChdrProcessItf_sp(AlgoProcessData* data) { return doChdrProcess(data); }
int doChdrUninitItf_sp(AlgoProcessData* data) { return doChdrUninit(data); }

int doFacebeautyInitItf(AlgoProcessData* data) {
    setFaceBeautyStageMode(data);
    return faceBeautyRegister(data);
}

int doFacebeautyNoMorphInitItf(AlgoProcessData* data) {
    setFaceBeautyStageMode(data);
    return faceBeautyRegister(data);
}

int doFacebeautyUninitItf(AlgoProcessData* data) { return faceBeautyUnregister(data); }
int doFacebeautyNoMorphUninitItf(AlgoProcessData* data) { return faceBeautyUnregister(data); }
int doFacebeautyPreprocessItf(AlgoProcessData* data) { return faceBeautyPreprocess(data); }
int doFacebeautyProcessitf(AlgoProcessData* data) { return dispatch(kFaceBeautyStages, data); }

int doFacebeautyProcessFB(AlgoProcessData* data) { return doFacebeautyProcess(data); }
int doFacebeautyProcessMakeup(AlgoProcessData* data) { return doFBMakeupProcess(data); }
int doFacebeautyProcessWithoutMorph(AlgoProcessData* data) { return doFBWithoutMorphProcess(data); }
int doFacebeautyProcessMorph(AlgoProcessData* data) { return doFMorphProcess(data); }

}  // namespace android
