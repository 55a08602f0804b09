// Eye enhancement step: the engine's lifetime, one run on slot 0 with the faces' landmarks, and
// the scheduler's figures.
#include "eyeenhance/VimoEyeEnhance.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"

namespace android {

EyeEnhanceAlgo* gEyeEnhanceAlgoPtr = nullptr;

namespace eyeenhance {

int32_t& timeEstimate() {
    static int32_t estimate = 480;
    return estimate;
}

int64_t& lastRunMs() {
    static int64_t last = 480;
    return last;
}

int fillFaces(const SnapFaceInfo* block, EyeFacePoints faces[kMaxFaces]) {
    std::memset(faces, 0, sizeof(EyeFacePoints) * kMaxFaces);
    if (block == nullptr) return 0;
    const SnapFaceFfdData& d = block->snapFaceFFdData;
    // A negative count gives no face: the engine's point list has no rule for one.
    const int count = std::clamp(d.faceNum, 0, kMaxFaces);
    for (int f = 0; f < count; ++f) {
        std::memcpy(faces[f].x, d.landmarks[f].x, sizeof(faces[f].x));
        std::memcpy(faces[f].y, d.landmarks[f].y, sizeof(faces[f].y));
        std::memcpy(faces[f].visible, d.landmarks[f].flag, sizeof(faces[f].visible));
    }
    return count;
}

}  // namespace eyeenhance

int eyeEnhanceRegister(AlgoProcessData* data) {
    DIZTraceScope trace("eyeEnhanceRegister");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_EYEENHANCE, "input param is NULL");
        return -1;
    }
    AutoMemCalculator meter("eyeEnhance");
    // A second register replaces the engine instead of leaking it.
    delete gEyeEnhanceAlgoPtr;
    gEyeEnhanceAlgoPtr = new EyeEnhanceAlgo();
    return 0;
}

int eyeEnhanceUnregister(AlgoProcessData*) {
    DIZTraceScope trace("eyeEnhanceUnregister");
    delete gEyeEnhanceAlgoPtr;
    gEyeEnhanceAlgoPtr = nullptr;
    return 0;
}

int eyeEnhanceGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    int32_t& estimate = eyeenhance::timeEstimate();
    estimate = int32_t((int64_t(estimate) + int32_t(uint32_t(uint64_t(eyeenhance::lastRunMs())))) / 2);
    info->processTimeEstimate = estimate;
    const int64_t pixels = int64_t(int32_t(uint32_t(info->width) * uint32_t(info->height)));
    if (pixels <= 0xFFFFFF) info->runTimeMemSize = int32_t((pixels * 3 >> 20) + 10);
    return 0;
}

int eyeEnhanceProcess(AlgoProcessData* data) {
    DIZTraceScope trace("eyeEnhanceProcess");
    const int64_t start = getPresentTime();
    if (stepinput::propertyInt("vendor.camera.eyeenhance.disabled", 0) != 0) {
        DIZ_LOGI(ALGO_EYEENHANCE, "skip eye enhance process");
        return 0;
    }
    // No engine or no request: nothing to run.
    if (data == nullptr || gEyeEnhanceAlgoPtr == nullptr) {
        DIZ_LOGE(ALGO_EYEENHANCE, "eye enhance not registered, skip");
        return 0;
    }
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    planes.reset();
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes, 51, -1, stepinput::oneEmptyEntry()) != 0) {
        DIZ_LOGE(ALGO_EYEENHANCE, "lock input buffer failed");
        return 0;
    }
    auto* faces = static_cast<EyeFacePoints*>(std::calloc(eyeenhance::kMaxFaces, sizeof(EyeFacePoints)));
    if (faces == nullptr) {
        DIZ_LOGE(ALGO_EYEENHANCE, "face result malloc failed");
        camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
        return 0;
    }
    EyeFaceResult result{eyeenhance::fillFaces(data->pSnapFaceInfo, faces), faces};
    eyeTuneParams params{planes.width, planes.height, planes.planes[0].rowStride, planes.planes[0].scanline,
                         planes.format == 17 ? 1 : 0, result.faceNum, data->frameIndex, 0, &result};
    DIZ_LOGI(ALGO_EYEENHANCE, "EyeTune params width: %d, height: %d, stride: %d, scanline: %d format: %d, faceNum: %d",
             params.width, params.height, params.stride, params.scanline, int(planes.format), params.faceNum);
    // The locked planes' own chroma address and size go to the library.
    const int rc = gEyeEnhanceAlgoPtr->process(static_cast<uint8_t*>(planes.planes[0].data), &params,
                                               static_cast<uint8_t*>(planes.planes[1].data), planes.size);
    if (rc != 0) DIZ_LOGE(ALGO_EYEENHANCE, "EyeEnhanceAlgo runProcess failed!");
    eyeenhance::lastRunMs() = getPresentTime() - start;
    DIZ_LOGI(ALGO_EYEENHANCE, "eyeEnhance snapshot process_time %lld ms",
             static_cast<long long>(eyeenhance::lastRunMs()));
    camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
    std::free(faces);
    return 0;
}

}  // namespace android
