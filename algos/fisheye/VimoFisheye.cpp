#include "fisheye/VimoFisheye.h"

#include <system/camera_metadata_tags.h>

#include <cstdlib>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "fisheye/AlgoFisheye.h"
#include "rectify/RectifyMeta.h"

namespace android {

AlgoFisheye* gAlgoFisheyePtr = nullptr;

namespace {

constexpr uint64_t kLockUsage = 51;
constexpr int kBadArgument = -22;

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

}  // namespace

namespace fisheye {

int32_t& timeEstimate() {
    static int32_t estimate = 480;
    return estimate;
}

int64_t& lastRunMs() {
    static int64_t last = 480;
    return last;
}

RectangleCoordinate centredSquare(uint32_t width, uint32_t height) {
    RectangleCoordinate r;
    r.width = r.height = width < height ? width : height;
    const uint32_t d = (width > height ? width - height : height - width) / 2;
    if (width >= height)
        r.x = d;
    else
        r.y = d;
    return r;
}

}  // namespace fisheye

int fisheyeRegister(AlgoProcessData* data) {
    DIZTraceScope trace("fisheyeRegister");
    DIZ_LOGI(ALGO_FISHEYE, "fisheyeRegister E");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FISHEYE, "input pParam is NULL");
        return kBadArgument;
    }
    // A second register keeps the object it finds.
    if (gAlgoFisheyePtr == nullptr) gAlgoFisheyePtr = new AlgoFisheye(PROCESS_ALGO_CAPTURE);
    DIZ_LOGI(ALGO_FISHEYE, "fisheyeRegister X");
    return 0;
}

int fisheyeUnregister(AlgoProcessData*) {
    DIZTraceScope trace("fisheyeUnregister");
    DIZ_LOGI(ALGO_FISHEYE, "fisheyeUnregister E");
    if (gAlgoFisheyePtr != nullptr) {
        DIZ_LOGI(ALGO_FISHEYE, "reset the gAlgoFisheyePtr = nullptr");
        gAlgoFisheyePtr->uninit();
        delete gAlgoFisheyePtr;
        gAlgoFisheyePtr = nullptr;
    } else {
        DIZ_LOGE(ALGO_FISHEYE, "gAlgoFisheyePtr == null");
    }
    DIZ_LOGI(ALGO_FISHEYE, "fisheyeUnregister X");
    return 0;
}

int fisheyeInit(AlgoProcessData* data) {
    DizBufferDesc desc;
    desc.reset();
    void* buffer = data->dizInputBuff[0].imageBuffer;
    if (buffer != nullptr) camDizBufferDesc(buffer, desc, attrs());
    if (gAlgoFisheyePtr == nullptr) {
        DIZ_LOGE(ALGO_FISHEYE, "not Register");
        return -1;
    }
    int32_t active[4] = {};
    if (!rectifymeta::fourInts(data->staticMetadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active)) {
        DIZ_LOGE(ALGO_FISHEYE, "GetMetaData 'android.sensor.info.activeArraySize' failed");
        return -1;
    }
    DIZ_LOGI(ALGO_FISHEYE, "sensorWidth,sensorHeight(%d, %d)", active[2], active[3]);
    APSRECT rect;
    rect.left = uint32_t(active[0]);
    rect.top = uint32_t(active[1]);
    rect.width = uint32_t(active[2]);
    rect.height = uint32_t(active[3]);
    return gAlgoFisheyePtr->init(int(desc.width), int(desc.height), rect);
}

int fisheyeProcess(AlgoProcessData* data) {
    DIZTraceScope trace("fisheyeProcess");
    DIZ_LOGI(ALGO_FISHEYE, "fisheyeProcess E");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FISHEYE, "input pParam in NULL");
        return kBadArgument;
    }
    if (gAlgoFisheyePtr == nullptr) {
        DIZ_LOGE(ALGO_FISHEYE, "gAlgofisheyePtr is not new");
        return -1;
    }
    // A failed init is tried again at the next capture.
    if (!gAlgoFisheyePtr->initialised()) fisheyeInit(data);
    const int64_t start = getPresentTime();
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    planes.reset();
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes, kLockUsage, -1, attrs()) != 0) {
        DIZ_LOGE(ALGO_FISHEYE, "lock input buffer failed");
        return -1;
    }
    if (planes.format != DIZ_FMT_NV21) {
        DIZ_LOGE(ALGO_FISHEYE, "image format need DIZ_BUFFER_FORMAT_NV21");
        camDizBufferUnlock(buffer, 0, attrs());
        return kBadArgument;
    }
    AlgoFisheyeProcessParam zeroParam{};
    const int ret = gAlgoFisheyePtr->process(&planes, camDizBufferGetFd(buffer), &zeroParam);
    if (ret != 0) DIZ_LOGE(ALGO_FISHEYE, "fisheye process failed: %d", ret);
    const RectangleCoordinate square = fisheye::centredSquare(planes.width, planes.height);
    camDizBufferUnlock(buffer, 0, attrs());
    if (doYuvCrop(data->dizInputBuff[0], square) != 0)
        DIZ_LOGE(ALGO_FISHEYE, "crop to (%u, %u, %u, %u) failed", square.x, square.y, square.width, square.height);
    fisheye::lastRunMs() = getPresentTime() - start;
    DIZ_LOGI(ALGO_FISHEYE, "fisheye snapshot process_time %lld ms", static_cast<long long>(fisheye::lastRunMs()));
    DIZ_LOGI(ALGO_FISHEYE, "fisheyeProcess X");
    return 0;
}

int fisheyeGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    int32_t& estimate = fisheye::timeEstimate();
    estimate = (estimate + int32_t(uint32_t(uint64_t(fisheye::lastRunMs())))) / 2;
    info->processTimeEstimate = estimate;
    const int32_t pixels = int32_t(uint32_t(info->width) * uint32_t(info->height));
    if (pixels <= 16777215) info->runTimeMemSize = ((pixels * 3) >> 20) + 10;
    return 0;
}

}  // namespace android
