/*
 * Keeps the first version's process-wide object and takes it through register, init, uninit and
 * unregister, leaving the object handling to the shared lifecycle helpers. Register passes
 * hybridRawInit on as a callback, and init works on the object already stored in the global, so an
 * object has to exist before init can succeed. Sensor tuning takes a separate path: it is read
 * into a local SensorTuning and then split between the process record and the capture values that
 * the parameter fill reads.
 */
#include "hybridraw/v1/VimoHybridRaw.h"

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"
#include "hybridraw/HybridRawTuning.h"

namespace android {

using namespace hybridraw;

namespace hybridraw1 {
VimoHybridRaw* gHybridRawObj = nullptr;
HybridRawProcess_InputParams gProcessParams{};
HybridRawSensorInfoV1 gSensorInfo{};
}  // namespace hybridraw1

using hybridraw1::gHybridRawObj;

// Recursive because entry points nest: register holds the lock while it hands over hybridRawInit,
// which locks again on the same thread. A plain mutex would deadlock there.
std::recursive_mutex& hybridRawLock() {
    static std::recursive_mutex lock;
    return lock;
}


int hybridRawRegister(AlgoProcessData* data) {
    std::lock_guard<std::recursive_mutex> lock(hybridRawLock());
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is null");
        return -1;
    }
    AutoMemCalculator memory("hybridRaw");
    DIZTraceScope trace("hybridRawRegister");
    const int64_t start = getPresentTime();
    bool done = false;
    const int result = registerObject(gHybridRawObj, hybridraw1::kObjectBytes, data, hybridRawInit, &done);
    // Past this line the object is dereferenced without a check, so done has to be tested first.
    if (done) return result;
    readRawParam(gHybridRawObj->config);
    readThreadPriority(gHybridRawObj->threadPriority);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawRegister time = %d ms", static_cast<int>(getPresentTime() - start));
    return result;
}

int hybridRawInit() {
    std::lock_guard<std::recursive_mutex> lock(hybridRawLock());
    if (initBypassed()) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawinit bypass");
        return -1;
    }
    // An object that is already initialised gets -1, so the library is not initialised a second
    // time.
    if (gHybridRawObj == nullptr || gHybridRawObj->config.isInited) return -1;
    HybridRawInitParams params{};
    params.eventCallback = HRAlgoCallback;
    return finishInit(gHybridRawObj, gHybridRawObj->initAlgo(&params, kInitLogLevel));
}

int hybridRawUninit() {
    std::lock_guard<std::recursive_mutex> lock(hybridRawLock());
    uninitObject(gHybridRawObj, false);
    return 0;
}

// Hands over the mutex itself instead of locking here, which leaves the moment of locking to
// unregisterObject.
int hybridRawUnregister(AlgoProcessData* /*data*/) {
    return unregisterObject(hybridRawLock(), gHybridRawObj, false);
}

int hybridRawGetInfo(AlgoInfoData* info) {
    std::lock_guard<std::recursive_mutex> lock(hybridRawLock());
    reportInfo(info, gHybridRawObj != nullptr ? &gHybridRawObj->config : nullptr, nullptr);
    return 0;
}

int hybridRawSetThreadPriority() {
    std::lock_guard<std::recursive_mutex> lock(hybridRawLock());
    return applyThreadPriority(gHybridRawObj, true);
}

int hybridRawReleaseThreadPriority() {
    std::lock_guard<std::recursive_mutex> lock(hybridRawLock());
    return applyThreadPriority(gHybridRawObj, false);
}

// The checks come before any write, so on -1 both globals keep their earlier values.
int hybridRawGetSensorJsonData(AlgoProcessData* data) {
    if (data == nullptr || data->logicMeta[0] == nullptr || data->staticMetadata == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "metaAddr _%p staticMetadata:%p, meta is NULL, return",
                 data != nullptr ? static_cast<void*>(data->logicMeta[0]) : nullptr,
                 data != nullptr ? static_cast<void*>(data->staticMetadata) : nullptr);
        return -1;
    }
    SensorTuning t;
    // Seeded with the stored pattern because the field is copied back below; starting from the
    // default 0 would erase it whenever chooseRawType leaves it alone.
    t.nightBayerPattern = hybridraw1::gSensorInfo.nightBayerPattern;
    readSensorSwitches(t, false);
    static const int kNightFeatures[] = {56};
    chooseRawType(data, kNightFeatures, 1, t);
    HybridRawSensorInfoV1& info = hybridraw1::gSensorInfo;
    info.lscEnable = t.lscEnable;
    info.blackLevelIsDynamic = t.blackLevelIsDynamic;
    info.ocrTextAreaRatio = t.ocrTextAreaRatio;
    info.baseRatio[0] = t.baseRatio[0];
    info.baseRatio[1] = t.baseRatio[1];
    info.nightBayerPattern = t.nightBayerPattern;
    // The black-level fill and the bit depth in hybridRawSetProcessParam depend on this format, so
    // this function has to run before them.
    hybridraw1::gProcessParams.raw_format = t.rawType;
    hybridraw1::gProcessParams.sensorInfo = t.sensorInfo;
    return 0;
}

}  // namespace android
