#include "hybridraw/v2/VimoHybridRawV2.h"

#include "DIZCodecs.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"

namespace android {

using namespace hybridraw;

namespace hybridraw2 {
VimoHybridRaw2* gHybridRawObj = nullptr;
int32_t gLastInitAlgoType = 0;
int32_t gLastL0TimeMs = 0;
int32_t gL0L1Count = 0;
}  // namespace hybridraw2

using hybridraw2::gHybridRawObj;
using hybridraw2::gL0L1Count;
using hybridraw2::gLastInitAlgoType;
using hybridraw2::gLastL0TimeMs;

std::recursive_mutex& hybridRawLockV2() {
    static std::recursive_mutex lock;
    return lock;
}

namespace {

int capModeOf(const AlgoProcessData* data) { return data != nullptr ? static_cast<int>(data->capMode) : 0; }

void readVrmsParams(VimoHybridRaw2& object) {
    int32_t values[2] = {};
    const size_t count = readJsonInts("com.tavro.diz.inner.hybridraw.vrms.params", values, 2);
    if (count == 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.diz.inner.hybridraw.vrms.params is null");
        return;
    }
    object.isInnerTuneloEnable = values[0];
    // A single value gives no duration: the default stays.
    object.durTuneloTimeout = count >= 2 ? values[1] : 1000;
    DIZ_LOGI(ALGO_HYBRIDRAW, "isInnerTuneloEnable %d, durTuneloTimeout %dms", object.isInnerTuneloEnable,
             object.durTuneloTimeout);
}

}  // namespace

const char* hybridRawAlgoTypeName(int type) {
    switch (type) {
        case HYBRIDRAW_RAW_ALGORITHM_TYPE_NORMAL:
            return "HYBRIDRAW_RAW_ALGORITHM_TYPE_NORMAL";
        case HYBRIDRAW_RAW_ALGORITHM_TYPE_PROFESSION:
            return "HYBRIDRAW_RAW_ALGORITHM_TYPE_PROFESSION";
        case HYBRIDRAW_RAW_ALGORITHM_TYPE_RAW_MAX:
            return "HYBRIDRAW_RAW_ALGORITHM_TYPE_RAW_MAX";
        default:
            return "HYBRIDRAW_RAW_ALGORITHM_TYPE_PICK_FRAME";
    }
}

int hybridrawGetInitType(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "input pParam:%p", static_cast<void*>(data));
        return HYBRIDRAW_RAW_ALGORITHM_TYPE_PICK_FRAME;
    }
    switch (static_cast<int>(data->capMode)) {
        case 0:
        case 4:
        case 23:
        case 35:
            return HYBRIDRAW_RAW_ALGORITHM_TYPE_NORMAL;
        case 7:
        case 29:
        case 33:
            return DIZUtils::isMasterModeHighResolution(data) ? HYBRIDRAW_RAW_ALGORITHM_TYPE_RAW_MAX
                                                              : HYBRIDRAW_RAW_ALGORITHM_TYPE_PROFESSION;
        default:
            return HYBRIDRAW_RAW_ALGORITHM_TYPE_PICK_FRAME;
    }
}

int hybridrawParseConfig(AlgoProcessData* /*data*/) {
    std::lock_guard<std::recursive_mutex> lock(hybridRawLockV2());
    if (gHybridRawObj == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "gHybridRawObj is nullptr");
        return -1;
    }
    readVrmsParams(*gHybridRawObj);
    readRawParam(gHybridRawObj->config);
    readThreadPriority(gHybridRawObj->threadPriority);
    return 0;
}

int hybridRawRegisterV2(AlgoProcessData* data) {
    std::lock_guard<std::recursive_mutex> lock(hybridRawLockV2());
    if (initBypassed()) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawinit bypass");
        return -1;
    }
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is null");
        return -1;
    }
    AutoMemCalculator memory("hybridRaw");
    DIZTraceScope trace("hybridRawRegister");
    const int64_t start = getPresentTime();
    bool done = false;
    const int result =
        registerObject(gHybridRawObj, hybridraw2::kObjectBytes, data, [data] { return hybridRawInitV2(data); }, &done);
    if (done) return result;
    hybridrawParseConfig(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawRegister time = %d ms", static_cast<int>(getPresentTime() - start));
    return result;
}

int hybridRawInitV2(AlgoProcessData* data) {
    std::lock_guard<std::recursive_mutex> lock(hybridRawLockV2());
    if (gHybridRawObj == nullptr) return -1;
    if (gHybridRawObj->config.isInited) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "initAlgo has been done!");
        return 0;
    }
    const int type = hybridrawGetInitType(data);
    HybridRawInitParams params{};
    params.algoType = type;
    params.eventCallback = HRAlgoCallbackV2;
    params.processCallback = hybridProcessCallback;
    DIZ_LOGI(ALGO_HYBRIDRAW, "capMode: %d, algoType: %d, algorithmType: %s", capModeOf(data), type,
             hybridRawAlgoTypeName(type));
    const int status = gHybridRawObj->initAlgo(&params, kInitLogLevel);
    gLastInitAlgoType = type;
    return finishInit(gHybridRawObj, status);
}

int hybridRawUninitV2() {
    std::lock_guard<std::recursive_mutex> lock(hybridRawLockV2());
    uninitObject(gHybridRawObj, true);
    return 0;
}

int hybridRawUnregisterV2(AlgoProcessData* /*data*/) {
    return unregisterObject(hybridRawLockV2(), gHybridRawObj, true);
}

int hybridRawCheckSwitchModelV2(AlgoProcessData* data) {
    std::lock_guard<std::recursive_mutex> lock(hybridRawLockV2());
    if (initBypassed()) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawinit bypass.");
        return -1;
    }
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is null");
        return -1;
    }
    AutoTimeCalculater timer("hybridrawCheckSwichModel", 0, 0);
    DIZTraceScope trace("hybridRawCheckSwichModel");
    if (gHybridRawObj == nullptr) {
        int status = 0;
        gHybridRawObj = createLoaded<VimoHybridRaw2>(hybridraw2::kObjectBytes, &status);
        return gHybridRawObj == nullptr ? status : 0;
    }
    gHybridRawObj->config.totalMemory = totalMemoryOf(data);
    if (gHybridRawObj->config.totalMemory < kEarlyInitMemory) return 0;
    const int type = hybridrawGetInitType(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "algoType:%d, gLastInitAlgoType:%d, capMode:%d", type, gLastInitAlgoType,
             capModeOf(data));
    if (type == gLastInitAlgoType) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "do not need to switch HR algo model.");
        return 0;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "need to swich HR algo model, uninit before scene and init current scene.");
    hybridRawUninitV2();
    return hybridRawInitV2(data);
}

int hybridRawGetInfoV2(AlgoInfoData* info) {
    std::lock_guard<std::recursive_mutex> lock(hybridRawLockV2());
    int32_t memory = 0;
    const bool configured = readJsonInts("com.tavro.diz.hybridhdr.runtime.memsize", &memory, 1) >= 1;
    reportInfo(info, gHybridRawObj != nullptr ? &gHybridRawObj->config : nullptr, configured ? &memory : nullptr);
    return 0;
}

int hyrbidrawGetSwitchSDToGANInfo(AlgoProcessData* data, int isOpenSD) {
    std::lock_guard<std::recursive_mutex> lock(hybridRawLockV2());
    return switchSDToGan(data, isOpenSD, gLastL0TimeMs, gL0L1Count, false);
}

int hybridRawSetThreadPriorityV2() {
    std::lock_guard<std::recursive_mutex> lock(hybridRawLockV2());
    return applyThreadPriority(gHybridRawObj, true);
}

int hybridRawReleaseThreadPriorityV2() {
    std::lock_guard<std::recursive_mutex> lock(hybridRawLockV2());
    return applyThreadPriority(gHybridRawObj, false);
}

}  // namespace android
