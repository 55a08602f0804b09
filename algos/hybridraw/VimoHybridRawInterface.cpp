#include "hybridraw/VimoHybridRawInterface.h"

#include <atomic>

#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"

namespace android {

namespace {

constexpr const char* kSupportKey = "com.tavro.diz.hybridraw.support.version";

// 2 version 2, 3 version 3, any other value version 1. Both words are changed by any host
// thread, so they are atomic (same size as before).
std::atomic<int32_t> g_HybridRawVersion{1};
// The version the last register chose, kept until its unregister: the check and the release
// re-read the JSON value, and must not move the rest of the request to another version.
std::atomic<int32_t> gRegisteredVersion{-1};
static_assert(sizeof(g_HybridRawVersion) == sizeof(int32_t) && sizeof(gRegisteredVersion) == sizeof(int32_t),
              "version words stay 32-bit");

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

int32_t activeVersion() {
    const int32_t registered = gRegisteredVersion.load();
    return registered != -1 ? registered : g_HybridRawVersion.load();
}

// Version 3 as one call: the stages in pipeline order. A failing stage stops the processing
// stages; the uninit stages of what was initialised still run; the first failure is returned.
int runStagedChain(AlgoProcessData* data) {
    int first = 0;
    auto run = [&first, data](int (*stage)(AlgoProcessData*), const char* name) {
        const int ret = stage(data);
        if (ret != 0) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "%s failed: %d", name, ret);
            if (first == 0) first = ret;
        }
        return ret;
    };
#define HR_STAGE(fn) run(fn, #fn)
    if (HR_STAGE(hybridRawProcStageOneInit) == 0 && HR_STAGE(hybridRawProcessStageOnePreprocess) == 0 &&
        HR_STAGE(hybridRawProcessStageOneRawAlign) == 0) {
        HR_STAGE(hybridRawProcessStageOne);
    }
    HR_STAGE(hybridRawProcStageOneUninit);
    if (first != 0) return first;
    if (HR_STAGE(hybridRawProcessStageIPE) != 0) return first;
    if (HR_STAGE(hybridRawProcessStagePostInit) == 0) HR_STAGE(hybridRawProcessStagePost);
    const int last = HR_STAGE(hybridRawProcessStagePostUninit);
#undef HR_STAGE
    return first != 0 ? first : last;
}

struct AllStage {
    int32_t type;
    int (*stage)(AlgoProcessData*);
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
    gRegisteredVersion.store(version);
    if (version == 2) return hybridRawRegisterV2(data);
    if (version == 3) return hybridRawRegisterV3(data);
    return hybridRawRegister(data);
}

int hybridRawUnregisterItf(AlgoProcessData* data) {
    const int32_t version = activeVersion();
    gRegisteredVersion.store(-1);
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
    const int32_t version = activeVersion();
    if (version == 2) return hybridRawCancelV2(data);
    if (version == 3) return hybridRawCancelV3(data);
    return data == nullptr ? 0 : -1;
}

int hybridRawGetInfoItf(AlgoInfoData* info) {
    const int32_t version = activeVersion();
    if (version == 2) return hybridRawGetInfoV2(info);
    if (version == 3) return hybridRawGetInfoV3(info);
    return hybridRawGetInfo(info);
}

// The pre-process result does not stop the capture; a failure is only logged.
int hybridRawPreProcessItf(AlgoProcessData* data) {
    const int32_t version = activeVersion();
    int ret = 0;
    if (version == 2) ret = hybridRawPreProcessV2(data);
    if (version == 3) ret = hybridRawPreProcessV3(data);
    if (ret != 0) DIZ_LOGE(ALGO_HYBRIDRAW, "pre-process of version %d failed: %d", version, ret);
    return 0;
}

int hybridRawProcessItf(AlgoProcessData* data) {
    const int32_t version = activeVersion();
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
