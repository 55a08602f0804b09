#include "facerectify/VimoFaceRectifyInterface.h"

#include <mutex>

#include "DIZAlgoBase.h"
#include "DIZInterfaceLog.h"
#include "glue/DIZGlueCommon.h"

int32_t gIsFaceRectifyAI = -1;

namespace android {

int32_t gMultiAngleParam = 0;

namespace {

constexpr const char* kLibrary = "/odm/lib64/libFaceDistortionCorrection.so";
constexpr const char* kSecondGenerationSymbol = "getAlgoAPI";
constexpr const char* kMultiAngleKey = "com.tavro.params.facerectify";
constexpr int32_t kLiteProcessType = 12;

std::mutex gFaceRectifyMutex;

int underLock(int (*op)(AlgoProcessData*), AlgoProcessData* data) {
    std::lock_guard<std::mutex> lock(gFaceRectifyMutex);
    return op(data);
}

int32_t probeVersion() {
    if (DIZAlgoBase::isSupportAlgoAPI(kLibrary, nullptr)) return 1;
    if (DIZAlgoBase::isSupportAlgoAPI(kLibrary, kSecondGenerationSymbol)) return 2;
    return 0;
}

int32_t chooseVersion() {
    const int32_t version = probeVersion();
    DIZ_LOGI(ALGO_RECTIFY, "gIsFaceRectifyAI %d", version);
    return version;
}

// V3 keeps V1's register and unregister: its own run as pipeline steps.
int registerMain(AlgoProcessData* data) {
    return gIsFaceRectifyAI == 1 ? faceRectifyRegisterV2(data) : faceRectifyRegisterV1(data);
}

int unregisterMain(AlgoProcessData* data) {
    return gIsFaceRectifyAI == 1 ? faceRectifyUnregisterV2(data) : faceRectifyUnregisterV1(data);
}

}  // namespace

int faceRectifyRegister(AlgoProcessData* data) {
    glue::chooseVersion(gIsFaceRectifyAI, glue::Choice::Once, chooseVersion);
    glue::jsonFirstInt(kMultiAngleKey, &gMultiAngleParam);
    DIZ_LOGI(ALGO_RECTIFY, "multiAngleFrontSensorSupport %d", gMultiAngleParam);
    const int ret = registerMain(data);
    if (ret != 0) DIZ_LOGE(ALGO_RECTIFY, "register of version %d failed: %d", gIsFaceRectifyAI, ret);
    return underLock(faceRectifyRegisterLite, data);
}

int faceRectifyUnregister(AlgoProcessData* data) {
    const int ret = unregisterMain(data);
    if (ret != 0) DIZ_LOGE(ALGO_RECTIFY, "unregister of version %d failed: %d", gIsFaceRectifyAI, ret);
    return underLock(faceRectifyUnregisterLite, data);
}

int faceRectifyProcess(AlgoProcessData* data) {
    const int32_t type = glue::param<int32_t>(data, "process_type", 0);
    glue::boostIfAsked(data);
    if (type == kLiteProcessType) return underLock(faceRectifyProcessLite, data);
    if (gIsFaceRectifyAI == 2) return faceRectifyProcessV3(data);
    if (gIsFaceRectifyAI == 1) return faceRectifyProcessV2(data);
    return faceRectifyProcessV1(data);
}

int faceRectifyGetInfoFunc(AlgoInfoData* info) {
    if (gIsFaceRectifyAI == 2) return 0;  // V3 has no estimate: the record is left as it came
    if (gIsFaceRectifyAI == 1) return faceRectifyGetInfoFuncV2(info);
    return faceRectifyGetInfoFuncV1(info);
}

int faceRectifyLiteInit(AlgoProcessData* data) { return underLock(faceRectifyRegisterLite, data); }
int faceRectifyLiteUninit(AlgoProcessData* data) { return underLock(faceRectifyUnregisterLite, data); }
int faceRectifyLiteProcess(AlgoProcessData* data) { return underLock(faceRectifyRefProcessLite, data); }

int faceRectifyRegister4BitMap(AlgoProcessData*) {
    DIZ_LOGI(ALGO_RECTIFY, "do not register FDC Lite during init stage, because register is in process stage");
    return 0;
}

int faceRectifyUnregister4BitMap(AlgoProcessData* data) { return underLock(faceRectifyUnregisterLite, data); }

int faceRectifyReleaseResource(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_RECTIFY, "faceRectifyReleaseResource");
    return faceRectifyReleaseResourceV3(data);
}

int faceRectifyPreProcess(AlgoProcessData* data) { return faceRectifyPreProcessV3(data); }
int faceRectifyLineDetectProcess(AlgoProcessData* data) { return faceRectifyLineDetectProcessV3(data); }
int faceRectifyFaceDetectRegister(AlgoProcessData* data) { return faceRectifyFaceDetectRegisterV3(data); }
int faceRectifyFaceDetectUnregister(AlgoProcessData* data) { return faceRectifyFaceDetectUnregisterV3(data); }
int faceRectifyFaceDetectProcess(AlgoProcessData* data) { return faceRectifyFaceDetectProcessV3(data); }
int faceRectifySegmentRegister(AlgoProcessData* data) { return faceRectifySegmentRegisterV3(data); }
int faceRectifySegmentUnregister(AlgoProcessData* data) { return faceRectifySegmentUnregisterV3(data); }
int faceRectifySegmentProcess(AlgoProcessData* data) { return faceRectifySegmentProcessV3(data); }
int faceRectifyCancel(AlgoProcessData*) { return 0; }

}  // namespace android
