// CFR generation 1: the instance is created at register, every arriving frame is pre-run by the
// pre-process step and the process step post-runs the burst. Buffers are locked per call (the
// host's lock gives a buffer the same addresses each time, which the engine may keep).
#include "cfr/v1/VimoCfrV1.h"

#include <system/camera_metadata_tags.h>

#include <cstring>
#include <ctime>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZStepInputs.h"

namespace android {

namespace {

CFRInImgInfo gCFRInImgInfo = {};

void setZoom(VcfrEngine* e, AlgoProcessData* data) {
    size_t n = 0;
    const int32_t* on = stepinput::jsonInts("com.tavro.diz.support.setzoominfo", &n);
    if (on == nullptr || n == 0 || on[0] == 0 || e->alCFR_Instance_ZoomInfo_Set == nullptr) return;
    void* v = nullptr;
    size_t count = 0;
    if (DIZMetadata::getMetadata(data->logicMeta[0], int(ANDROID_SCALER_CROP_REGION), &v, &count) != 0 ||
        v == nullptr || count < 4) {
        DIZ_LOGI(ALGO_CFR, "getMetadata 'android.scaler.cropRegion' failed in zoominfo set");
        return;
    }
    uint32_t crop[4];
    std::memcpy(crop, v, sizeof(crop));
    DIZ_LOGI(ALGO_CFR, "set zoom info with crop region (%u, %u, %u, %u)", crop[0], crop[1], crop[2], crop[3]);
    cfr::setZoomWindow(e, {uint16_t(crop[0]), uint16_t(crop[1]), uint16_t(crop[2]), uint16_t(crop[3])});
}

// Pre-process steps after the lock: 0 or the failing status.
int preRun(AlgoProcessData* data, DizBufferPlanes& planes, void*) {
    VcfrEngine* e = cfr1::statics().engine;
    std::memset(&gCFRInImgInfo, 0, sizeof(gCFRInImgInfo));
    if (!cfr::fillImage(planes, gCFRInImgInfo)) return -1;
    bool needInit = planes.width != e->imgWidth || planes.height != e->imgHeight;
    e->imgWidth = planes.width;
    e->imgHeight = planes.height;
    cfr::logImage(needInit, gCFRInImgInfo, e->imgWidth, e->imgHeight);
    if (!cfr::takeSensorName(e, data, needInit)) return -1;
    alCFR_FACE_T faces;
    std::memset(&faces, 0, sizeof(faces));
    bool allValid = false;
    cfr::platformFaces(data, e, faces, &allValid);
    if (e->hInstance == nullptr || needInit) {
        DIZ_LOGI(ALGO_CFR, "Initializing Altek CFR for size[%dx%d]", int(e->imgWidth), int(e->imgHeight));
        cfr::closeInstance(e);
        const int status = cfr::initInstance(e);
        if (status != 0) return status;
    }
    if (allValid) cfr::setFaces(e, faces);
    setZoom(e, data);
    if (e->alCFR_Instance_PreRun != nullptr && e->pCFRTuningData != nullptr) {
        const int status =
            e->alCFR_Instance_PreRun(&gCFRInImgInfo, e->hInstance, e->imgWidth, e->imgHeight, e->pCFRTuningData);
        if (status != 0) {
            DIZ_LOGE(ALGO_CFR, "Error: Failed to run Altek CFR. Error:%d ", status);
            return status;
        }
        DIZ_LOGI(ALGO_CFR, "run Altek CFR Successfully");
        return 0;
    }
    cfr::closeInstance(e);
    DIZ_LOGE(ALGO_CFR, "Error: BuildFrame or alCFR_Run pointer:%p or pCFRTuningData:%p is failed/NULL",
             reinterpret_cast<void*>(e->alCFR_Instance_PreRun), e->pCFRTuningData);
    return -1;
}

}  // namespace

namespace cfr1 {
cfr::Statics& statics() {
    static cfr::Statics s;
    return s;
}
CFRInImgInfo& lastImage() { return gCFRInImgInfo; }
}  // namespace cfr1

int doCfrRegisterV1(AlgoProcessData* data) {
    DIZTraceScope trace("cfrRegister");
    cfr::Statics& s = cfr1::statics();
    int status = cfr::registerEngine(s, data, true);
    if (status != 0) return status;
    VcfrEngine* e = s.engine;
    DizBufferDesc desc;
    void* slot0 = data->dizInputBuff[0].imageBuffer;
    if (slot0 != nullptr && camDizBufferDesc(slot0, desc, cfr::attrs()) == 0) {
        e->imgWidth = desc.width;
        e->imgHeight = desc.height;
    }
    DIZ_LOGI(ALGO_CFR, "Initializing Altek CFR for size[%dx%d]", int(e->imgWidth), int(e->imgHeight));
    bool ignored = false;
    void* v = nullptr;
    size_t n = 0;
    if (DIZMetadata::getMetadata(data->logicMeta[0], data->vendorTagMap, "com.tavro.SensorName", &v, &n) == 0 &&
        v != nullptr) {
        cfr::takeSensorName(e, data, ignored);
        DIZ_LOGI(ALGO_CFR, "SensorName: %s", e->sensorName);
    } else {
        DIZ_LOGE(ALGO_CFR, "sensorName is null");
    }
    status = cfr::initInstance(e);
    if (status != 0) return cfr::failRegister(s, status);
    return 0;
}

int doCfrUnregisterV1(AlgoProcessData*) { return cfr::unregisterEngine(cfr1::statics()); }

int doCfrGetInfoV1(AlgoInfoData* info) { return cfr::getInfo(cfr1::statics(), info); }

int cfrPreProcess(AlgoProcessData* data) {
    DIZTraceScope trace("cfrPreProcess");
    DIZ_LOGI(ALGO_CFR, "cfrPreProcess E");
    struct timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    cfr::Statics& s = cfr1::statics();
    if (s.engine == nullptr || data == nullptr) {
        DIZ_LOGE(ALGO_CFR, "ERROR: Altek CFR Engine handle is NULL.");
        return -1;
    }
    int slot = 0;
    if (data->frameNum >= 0 && data->frameNum < AlgoProcessData::kMaxBuffers &&
        data->dizInputBuff[data->frameNum].imageBuffer != nullptr) {
        slot = data->frameNum;
        DIZ_LOGI(ALGO_LAO, "usingIndex = %d", slot);
    } else {
        DIZ_LOGI(ALGO_CFR, "param->dizInputBuff[param->frameNum].imageBuffer is NULL, using default idx");
    }
    return cfr::timedOnLocked(s, data->dizInputBuff[slot].imageBuffer, start, preRun, data, nullptr);
}

int doCfrProcessV1(AlgoProcessData* data) {
    DIZTraceScope trace("cfrProcess");
    DIZ_LOGI(ALGO_CFR, "cfr_process E");
    cfr::Statics& s = cfr1::statics();
    VcfrEngine* e = s.engine;
    if (e == nullptr || data == nullptr) {
        DIZ_LOGE(ALGO_CFR, "ERROR: Altek CFR Engine handle is NULL.");
        return -1;
    }
    int result = -1;
    if (e->alCFR_Instance_PostRun != nullptr && e->pCFRTuningData != nullptr) {
        void* buffer = data->dizInputBuff[0].imageBuffer;
        DizBufferPlanes planes;
        const bool locked = buffer != nullptr && camDizBufferLockPlanes(buffer, planes, 0x33, -1, cfr::attrs()) == 0;
        result = e->alCFR_Instance_PostRun(&gCFRInImgInfo, e->hInstance, e->imgWidth, e->imgHeight, e->pCFRTuningData);
        if (locked) camDizBufferUnlock(buffer, 0, cfr::attrs());
        if (result != 0)
            DIZ_LOGE(ALGO_CFR, "Error: Failed to run Altek CFR. Error:%d ", result);
        else
            DIZ_LOGI(ALGO_CFR, "run Altek CFR Successfully");
    } else {
        cfr::closeInstance(e);
        DIZ_LOGE(ALGO_CFR, "Error: BuildFrame or alCFR_Run pointer:%p or pCFRTuningData:%p is failed/NULL",
                 reinterpret_cast<void*>(e->alCFR_Instance_PostRun), e->pCFRTuningData);
    }
    DIZ_LOGI(ALGO_CFR, "end! process_time:%lld err:%d", static_cast<long long>(s.lastProcessUs), result);
    return result;
}

}  // namespace android
