#include "hybridraw/VimoHybridRawInterface.h"

#include <atomic>

#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"

namespace android {

namespace {

constexpr const char* kSupportKey = "com.tavro.diz.hybridraw.support.version";

// 2 version 2, 3 version 3, any other value version 1. Register, the model-switch check and
// the resource release store the JSON value anew; every other entry routes by what they left.
// Atomic (same size) because any host thread may run those three.
std::atomic<int32_t> g_HybridRawVersion{1};
static_assert(sizeof(g_HybridRawVersion) == sizeof(int32_t), "version word stays 32-bit");

int32_t hybridRawSupportVersion() {
    int32_t value = 1;
    size_t count = 0;
    if (!glue::jsonFirstIntCount(kSupportKey, &value, &count)) return 1;
    if (count == 0) value = 1;
    DIZ_LOGI(ALGO_HYBRIDRAW, "supportVerison: %d, count: %d", value, static_cast<int>(count));
    return value;
}

// The version just read; callers route by this value, not by a second read of the word.
int32_t rereadVersion() {
    const int32_t version = hybridRawSupportVersion();
    g_HybridRawVersion.store(version);
    DIZ_LOGI(ALGO_HYBRIDRAW, "gHybridRawVersion: %d", version);
    return version;
}

using Stage = int (*)(AlgoProcessData*);

// Version 3 as one call: all nine stages in pipeline order, a failing one does not stop the
// rest. The first failure is returned: the last stage alone would report a failed capture as done.
int runStagedChain(AlgoProcessData* data) {
    static constexpr Stage kChain[] = {
        hybridRawProcStageOneInit,      hybridRawProcessStageOnePreprocess, hybridRawProcessStageOneRawAlign,
        hybridRawProcessStageOne,       hybridRawProcStageOneUninit,        hybridRawProcessStageIPE,
        hybridRawProcessStagePostInit,  hybridRawProcessStagePost,          hybridRawProcessStagePostUninit,
    };
    int first = 0;
    for (Stage stage : kChain) {
        const int ret = stage(data);
        if (first == 0) first = ret;
    }
    return first;
}

struct AllStage {
    int32_t type;
    Stage stage;
    const char* text;
};

const AllStage kAllStages[] = {
    {64, hybridRawProcessStageOne, "PROCESS_HYBRIDRAW_PROC_STAGE_ONE"},
    {65, hybridRawProcessStageIPE, "PROCESS_HYBRIDRAW_PROC_STAGE_IPE"},
    {66, hybridRawProcessStagePost, "PROCESS_HYBRIDRAW_PROC_STAGE_POST"},
    {67, hybridRawProcessStageSharpening, "PROCESS_HYBRIDRAW_PROC_STAGE_SHARPENING"},
    {68, hybridRawReleaseBokehBuffer, "PROCESS_HYBRIDRAW_RELEASE"},
    {76, hybridRawProcStageOneInit, "PROCESS_HYBRIDRAW_PROC_STAGE_ONE_INIT"},
    {77, hybridRawProcStageOneUninit, "PROCESS_HYBRIDRAW_PROC_STAGE_ONE_UNINIT"},
    {83, hybridRawProcessStagePostInit, "PROCESS_HYBRIDRAW_PROC_STAGE_POST_INIT"},
    {84, hybridRawProcessStagePostUninit, "PROCESS_HYBRIDRAW_PROC_STAGE_POST_UNINIT"},
    {85, hybridRawProcessStageOneRawAlign, "PROCESS_HYBRIDRAW_PROC_STAGE_ONE_RAW_ALIGN"},
    {86, hybridRawProcessStageOnePreprocess, "PROCESS_HYBRIDRAW_PROC_STAGE_ONE_PREPROCESS"},
};

}  // namespace

int hybridRawRegisterItf(AlgoProcessData* data) {
    const int32_t version = rereadVersion();
    if (version == 2) return hybridRawRegisterV2(data);
    if (version == 3) return hybridRawRegisterV3(data);
    return hybridRawRegister(data);
}

int hybridRawUnregisterItf(AlgoProcessData* data) {
    const int32_t version = g_HybridRawVersion.load();
    if (version == 2) return hybridRawUnregisterV2(data);
    if (version == 3) return hybridRawUnregisterV3(data);
    return hybridRawUnregister(data);
}

int hybridRawCheckSwithModelItf(AlgoProcessData* data) {
    const int32_t version = rereadVersion();
    if (version == 2) return hybridRawCheckSwitchModelV2(data);
    if (version == 3) return hybridRawCheckSwitchModelV3(data);
    return 0;
}

int hybridRawReleaseResource(AlgoProcessData* data) {
    return rereadVersion() == 3 ? hybridRawReleaseResourceV3(data) : 0;
}

int hybridRawCancelItf(AlgoProcessData* data) {
    const int32_t version = g_HybridRawVersion.load();
    if (version == 2) return hybridRawCancelV2(data);
    if (version == 3) return hybridRawCancelV3(data);
    return data == nullptr ? 0 : -1;
}

int hybridRawGetInfoItf(AlgoInfoData* info) {
    const int32_t version = g_HybridRawVersion.load();
    if (version == 2) return hybridRawGetInfoV2(info);
    if (version == 3) return hybridRawGetInfoV3(info);
    return hybridRawGetInfo(info);
}

// The pre-process result does not stop the capture.
int hybridRawPreProcessItf(AlgoProcessData* data) {
    const int32_t version = g_HybridRawVersion.load();
    if (version == 2) hybridRawPreProcessV2(data);
    if (version == 3) hybridRawPreProcessV3(data);
    return 0;
}

int hybridRawProcessItf(AlgoProcessData* data) {
    const int32_t version = g_HybridRawVersion.load();
    if (version == 2) return hybridRawProcessV2(data);
    if (version == 3) return runStagedChain(data);
    return hybridRawProcess(data);
}

int hybridRawProcessAllItf(AlgoProcessData* data) {
    AutoTimeCalculater timer("hybridRawProcessAllItf", 20, 0);
    const std::string key = glue::processTypeKey();
    const int32_t type = glue::processType(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "get processType: %s, %d", key.c_str(), type);
    for (const AllStage& s : kAllStages) {
        if (s.type == type) {
            DIZ_LOGI(ALGO_HYBRIDRAW, "%s", s.text);
            return s.stage(data);
        }
    }
    DIZ_LOGE(ALGO_HYBRIDRAW, "get processType: %s, %d, paramholder: %s", key.c_str(), type,
             glue::holderText(data).c_str());
    return hybridRawProcessItf(data);
}

}  // namespace android
