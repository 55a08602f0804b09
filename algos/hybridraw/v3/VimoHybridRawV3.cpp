// Hybrid raw, staged version: the algorithm object's lifecycle (register, unregister, resource
// release, model switch, init, uninit, configuration, estimates) and the release of the per-use
// working buffers.
#include "hybridraw/v3/HybridRawV3StageKeys.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "DIZCodecs.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/VimoHybridRawInterface.h"
#include "hybridraw/v3/HybridRawV3Bokeh.h"

namespace android {

using hybridraw3::StageKey;
using hybridraw3::stageKey;

using namespace hybridraw;

namespace hybridraw3 {
VimoHybridRaw3* gHybridRawObj = nullptr;
LastInitInfo gLastInitAlgoInfo;
DeferBoostImpl* gDeferBoostImpl = nullptr;
int32_t gCoreThreadIds[kHybridRawCoreThreads] = {};
std::atomic<bool> gThreadsInBackground{false};
std::atomic<bool> gCancelFlag{false};
int32_t gLastL0TimeMs = 0;
int32_t gL0L1Count = 0;

void setCancelFlag(bool cancel) {
    gCancelFlag.store(cancel);
    DIZTraceCounter("HRV3_CANCEL", gCancelFlag.load() ? 1 : 0);
}

PassState& passState() {
    static PassState state;
    return state;
}

namespace {

// Whether the object's listener is registered with gDeferBoostImpl.
bool gListenerRegistered = false;

struct TypeRow {
    int32_t capMode;
    int32_t algoType;  // -1: professional, by the host's high-resolution answer
};
constexpr TypeRow kInitTypes[] = {
    {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {23, 1}, {28, 1}, {7, -1}, {29, -1}, {33, -1}, {34, 5},
};

struct CameraModeRow {
    int32_t physicCameraId;
    int32_t cameraMode;
};
constexpr CameraModeRow kCameraModes[] = {{1, 16}, {2, 2}, {3, 4}, {4, 8}};


void releaseBuffer(void*& buffer) {
    if (buffer == nullptr) return;
    camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
    DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
    buffer = nullptr;
}

void unlockView(void* buffer, DizBufferPlanes& planes) {
    if (buffer != nullptr && planes.planes[0].data != nullptr)
        camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
    planes.reset();
}

}  // namespace

bool professionalMode(const AlgoProcessData* data) {
    const int mode = static_cast<int>(data->capMode);
    return mode == 7 || mode == 29 || mode == 33 || mode == 34;
}

bool unitsBypassed() {
    if (hybridraw::debugProperty(hybridraw::Prop::InitBypass) == 0 ||
        hybridraw::debugProperty(hybridraw::Prop::SwRaw2P010) == 0)
        return false;
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRaw bypass, return");
    return true;
}

void destroyObject() {
    if (gHybridRawObj == nullptr) return;
    // The source keeps the listener's address: it must not outlive the object.
    if (gDeferBoostImpl != nullptr && gListenerRegistered) gDeferBoostImpl->unregisterCallback(gHybridRawObj);
    gListenerRegistered = false;
    destroy(gHybridRawObj);
}

void uninitObject() {
    VimoHybridRaw3* object = gHybridRawObj;
    if (object == nullptr || !object->config.isInited) return;
    object->config.isInited = false;
    object->uninitAlgo(nullptr);
    object->isPreprocess = false;
    DIZ_LOGI(ALGO_HYBRIDRAW, "uninitAlgo done.");
}

void unlockInputs(AlgoProcessData* data, HybridRawRequestState& state) {
    if (!state.inputsLocked) return;
    for (int i = 0; i < std::min(data->frameNum, AlgoProcessData::kMaxBuffers); ++i) {
        if (data->dizInputBuff[i].imageBuffer != nullptr)
            camDizBufferUnlock(data->dizInputBuff[i].imageBuffer, 0, stepinput::oneEmptyEntry());
    }
    state.inputsLocked = false;
}

void registerListener(AlgoProcessData* data) {
    const int64_t address =
        data->pParamsHolder != nullptr
            ? hybridraw::paramOf<long long>(*data->pParamsHolder, stageKey(StageKey::AlgoDeferBoostImplPtr))
            : 0;
    if (address == 0) return;
    gDeferBoostImpl = reinterpret_cast<DeferBoostImpl*>(static_cast<uintptr_t>(address));
    gDeferBoostImpl->registerCallback(gHybridRawObj);
    gListenerRegistered = true;
}

}  // namespace hybridraw3

using namespace hybridraw3;

void VimoHybridRaw3::reset() {
    outputBuffer = nullptr;
    grayBuffer = nullptr;
    linearMaskBuffer = nullptr;
    skinMaskBuffer = nullptr;
    inputImages = nullptr;
    inputImageNum = 0;
    outputImage = ::Image{};
    for (::Image& image : segImages) image = ::Image{};
    outputPlanes.reset();
    linearPlanes.reset();
    grayPlanes.reset();
    ev12Planes.reset();
    ev24Planes.reset();
    outputRawImage = nullptr;
    std::memset(lightUpCoeff, 0, sizeof(lightUpCoeff));
}

void VimoHybridRaw3::releaseWorkingBuffers() {
    if (inputImages != nullptr) {
        untrackObject(inputImages, __FILE__, __LINE__);
        delete[] inputImages;
        inputImages = nullptr;
        inputImageNum = 0;
    }
    releaseBuffer(outputBuffer);
    releaseBuffer(grayBuffer);
    releaseBuffer(linearMaskBuffer);
    releaseBuffer(skinMaskBuffer);
    if (outputRawImage != nullptr) {
        untrackObject(outputRawImage, __FILE__, __LINE__);
        delete outputRawImage;
        outputRawImage = nullptr;
    }
    outputPlanes.reset();
    grayPlanes.reset();
    linearPlanes.reset();
}

int hybridrawGetInitTypeV3(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "input pParam:%p", static_cast<void*>(data));
        return HYBRIDRAW_RAW_ALGORITHM_TYPE_PICK_FRAME;
    }
    const auto mode = static_cast<int32_t>(data->capMode);
    for (const TypeRow& row : kInitTypes) {
        if (row.capMode != mode) continue;
        if (row.algoType >= 0) return row.algoType;
        return DIZUtils::isMasterModeHighResolution(data) ? HYBRIDRAW_RAW_ALGORITHM_TYPE_RAW_MAX
                                                          : HYBRIDRAW_RAW_ALGORITHM_TYPE_PROFESSION;
    }
    return HYBRIDRAW_RAW_ALGORITHM_TYPE_PICK_FRAME;
}

int hybridrawGetInitCameraModeV3(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "input pParam:%p", static_cast<void*>(data));
        return 1;
    }
    int32_t mode = 1;
    for (const CameraModeRow& row : kCameraModes) {
        if (row.physicCameraId == data->physicCameraId) mode = row.cameraMode;
    }
    DIZ_LOGE(ALGO_HYBRIDRAW, "cameraId:%d, physicCameraId:%d cameraMode:%d", data->cameraId, data->physicCameraId,
             mode);
    return mode;
}

int hybridrawParseConfigV3(AlgoProcessData* /*data*/) {
    if (gHybridRawObj == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "gHybridRawObj is nullptr");
        return -1;
    }
    int32_t values[2] = {};
    const size_t count = readJsonInts("com.tavro.diz.inner.hybridraw.vrms.params", values, 2);
    if (count == 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.diz.inner.hybridraw.vrms.params is null");
    } else {
        gHybridRawObj->isInnerTuneloEnable = values[0];
        // One value gives no duration: the duration the object has stays.
        if (count >= 2) gHybridRawObj->durTuneloTimeout = values[1];
        DIZ_LOGI(ALGO_HYBRIDRAW, "isInnerTuneloEnable %d, durTuneloTimeout %dms", gHybridRawObj->isInnerTuneloEnable,
                 gHybridRawObj->durTuneloTimeout);
    }
    readRawParam(gHybridRawObj->config);
    return 0;
}

int hybridRawRegisterV3(AlgoProcessData* data) {
    if (initBypassed()) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawinit bypass");
        return 0;
    }
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is null");
        return -1;
    }
    AutoMemCalculator memory("hybridRaw");
    DIZTraceScope trace("hybridRawRegister");
    const int64_t start = getPresentTime();
    gLastInitAlgoInfo = LastInitInfo{};
    int result = 0;
    if (gHybridRawObj != nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "gHybridRawObj is not null %p", static_cast<void*>(gHybridRawObj));
        result = -1;
    } else {
        gHybridRawObj = createLoaded<VimoHybridRaw3>(kObjectBytes, &result);
        if (gHybridRawObj == nullptr) return result;
        registerListener(data);
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawRegister time = %d ms", static_cast<int>(getPresentTime() - start));
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawRegister X, gHybridRawObj: %p", static_cast<void*>(gHybridRawObj));
    return result;
}

int hybridRawInitV3(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_HYBRIDRAW, "gHybridRawObj:%p", static_cast<void*>(gHybridRawObj));
    if (gHybridRawObj == nullptr) return -1;
    DIZ_LOGI(ALGO_HYBRIDRAW, "isInited:%d", gHybridRawObj->config.isInited ? 1 : 0);
    if (gHybridRawObj->config.isInited) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "initAlgo has been done!");
        return 0;
    }
    const int type = hybridrawGetInitTypeV3(data);
    const int cameraMode = hybridrawGetInitCameraModeV3(data);
    HybridRawInitParamsV3 params{};
    params.algoType = type;
    params.eventCallback = HRAlgoCallbackV3;
    params.processCallback = hybridProcessCallbackV3;
    params.initCameraMode = cameraMode;
    DIZ_LOGI(ALGO_HYBRIDRAW, "capMode: %d, algoType: %d, algorithmType: %s",
             data != nullptr ? static_cast<int>(data->capMode) : 0, type, hybridRawAlgoTypeName(type));
    const int status = gHybridRawObj->initAlgo(&params, kInitLogLevel);
    gLastInitAlgoInfo = LastInitInfo{type, cameraMode};
    if (status != 0) {
        destroyObject();
        DIZ_LOGE(ALGO_HYBRIDRAW, "initAlgo failed: %d", status);
        return status;
    }
    gHybridRawObj->config.isInited = true;
    DIZ_LOGI(ALGO_HYBRIDRAW, "initAlgo success.");
    HybridRawSetParamInfo info{};
    info.kind = kHybridRawSetParamCoreThreads;
    info.value = gCoreThreadIds;
    gHybridRawObj->setParameters(&info);
    for (int32_t tid : gCoreThreadIds) DIZ_LOGI(ALGO_HYBRIDRAW, "gHybridRawObj core thread: %d", tid);
    return 0;
}

int hybridRawUninitV3() {
    uninitObject();
    return 0;
}

int hybridRawCheckSwitchModelV3(AlgoProcessData* data) {
    if (initBypassed()) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawinit bypass.");
        return -1;
    }
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is null");
        return -1;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawCheckSwitchModelV2 E");
    AutoTimeCalculater timer("hybridrawCheckSwichModel", 0, 0);
    DIZTraceScope trace("hybridRawCheckSwichModel");
    int result = 0;
    if (gHybridRawObj == nullptr) {
        gHybridRawObj = createLoaded<VimoHybridRaw3>(kObjectBytes, &result);
        if (gHybridRawObj == nullptr) return result;
    } else {
        gHybridRawObj->config.totalMemory = totalMemoryOf(data);
        if (gHybridRawObj->config.totalMemory >= kEarlyInitMemory) {
            const int type = hybridrawGetInitTypeV3(data);
            const int mode = hybridrawGetInitCameraModeV3(data);
            DIZ_LOGI(ALGO_HYBRIDRAW, "algoType:%d, cameraMode:%d, gLastInitAlgoInfo algoType:%d, cameraMode:%d", type,
                     mode, gLastInitAlgoInfo.algoType, gLastInitAlgoInfo.cameraMode);
            if (type == gLastInitAlgoInfo.algoType && mode == gLastInitAlgoInfo.cameraMode) {
                DIZ_LOGI(ALGO_HYBRIDRAW, "do not need to switch HR algo model.");
            } else {
                DIZ_LOGI(ALGO_HYBRIDRAW, "need to swich HR algo model, uninit before scene and init current scene.");
                uninitObject();
                result = hybridRawInitV3(data);
                hybridRawPreProcessV3(data);
            }
        }
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawCheckSwitchModelV2 X");
    return result;
}

int hybridRawGetInfoV3(AlgoInfoData* info) {
    int32_t memory = 0;
    const bool configured = readJsonInts("com.tavro.diz.hybridhdr.runtime.memsize", &memory, 1) >= 1;
    reportInfo(info, gHybridRawObj != nullptr ? &gHybridRawObj->config : nullptr, configured ? &memory : nullptr);
    return 0;
}

int hybridRawUnregisterV3(AlgoProcessData* data) {
    DIZTraceScope trace("hybridRawUnregister");
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawUnregister E, gHybridRawObj: %p", static_cast<void*>(gHybridRawObj));
    const int64_t start = getPresentTime();
    if (gHybridRawObj != nullptr) {
        uninitObject();
        destroyObject();
    }
    // The side tables and metadata blocks are each request's own (kept beside its pool record): its
    // post stage, a failure path or the reuse of its record frees them, so there are none here.
    if (data != nullptr && data->capMode == DIZ_CAPMODE_REAR_BOKEH) releaseRequestHandOff(data);
    hybridRawProcessStagePostUninit(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawUnregister X");
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawUnregister time = %d ms", static_cast<int>(getPresentTime() - start));
    return 0;
}

int hybridRawReleaseResourceV3(AlgoProcessData* data) {
    DIZTraceScope trace("hybridRawReleaseResourceV3");
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawCancelV3 hybridRawReleaseResourceV3 E");
    const int64_t start = getPresentTime();
    const bool alreadyUninit = data != nullptr && data->pParamsHolder != nullptr &&
                               hybridraw::paramOf<int>(*data->pParamsHolder, stageKey(StageKey::HrAlreadyUninit)) != 0;
    if (!alreadyUninit) {
        if (gHybridRawObj != nullptr) {
            DIZ_LOGI(ALGO_HYBRIDRAW, "gHybridRawObj->isInited :%d", gHybridRawObj->config.isInited ? 1 : 0);
            if (gHybridRawObj->config.isInited) {
                DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawCancelV3 hybridRawUninitV3............");
                uninitObject();
            }
        }
        hybridrawProcessReleaseAllBuffer(data);
        hybridRawProcessStagePostUninit(data);
    } else {
        DIZ_LOGI(ALGO_HYBRIDRAW, "HR already uninit, skip uinit");
    }
    if (data != nullptr && data->capMode == DIZ_CAPMODE_REAR_BOKEH) releaseRequestHandOff(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawCancelV3 hybridRawReleaseResourceV3 X");
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawReleaseResourceV3 time = %d ms", static_cast<int>(getPresentTime() - start));
    return 0;
}

namespace {

// The warped images and the request's spotlight buffer, locked for the library, unlocked; they stay
// allocated for the bokeh and the effects.
void unlockHandOff(HybridRawGlobalObject* record, VimoHybridRaw3* object) {
    if (object != nullptr) {
        unlockView(record->pBokehNegEv12ImgPtr, object->ev12Planes);
        unlockView(record->pBokehNegEv24ImgPtr, object->ev24Planes);
    }
    stateOf(record).unlockSpotlight();
}

}  // namespace

int releaseMem(AlgoProcessData* data, HybridRawProcess_InputParamsV3& /*params*/, HybridRawProcess_OutputParamsV3& out) {
    if (data == nullptr) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "pParam is nullptr");
        return -1;
    }
    if (HybridRawGlobalObject* record = recordOf(data)) unlockHandOff(record, gHybridRawObj);
    releaseOutputImages(out);
    if (gHybridRawObj != nullptr) releaseBuffer(gHybridRawObj->skinMaskBuffer);
    return 0;
}

int hybridrawProcessReleaseAllBuffer(AlgoProcessData* data) {
    VimoHybridRaw3* object = gHybridRawObj;
    if (data == nullptr || object == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "gHybridRawObj:%p, pParam:%p", static_cast<void*>(object), static_cast<void*>(data));
        return -1;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridrawProcessReleaseAllBuffer E");
    DIZ_LOGI(ALGO_HYBRIDRAW, "pOutputBuffer:%p, pOutputRawImage:%p fusionImage:%p", object->outputBuffer,
             static_cast<void*>(object->outputRawImage), static_cast<void*>(nullptr));
    object->releaseWorkingBuffers();
    if (HybridRawGlobalObject* record = recordOf(data)) {
        HybridRawRequestState& state = stateOf(record);
        unlockInputs(data, state);
        DIZ_LOGI(ALGO_HYBRIDRAW, "pBokehNegEv12ImgPtr:%p pBokehNegEv24ImgPtr:%p", record->pBokehNegEv12ImgPtr,
                 record->pBokehNegEv24ImgPtr);
        unlockHandOff(record, object);
        state.releaseSideTables();
        state.releaseRecords();
    }
    return 0;
}

}  // namespace android
