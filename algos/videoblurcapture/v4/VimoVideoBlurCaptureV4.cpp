#include "videoblurcapture/v4/VimoVideoBlurCaptureV4.h"

#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"
#include "videoblurcapture/v2/VimoVideoBlurCaptureV2.h"

namespace android {

namespace {

using ixoeffects::slot;
using SetParamFn = int (*)(void* handle, uint32_t key, const void* value);  // IxoHumParamValue
using ProcessFn = int (*)(void* handle, void* block, void* output);

void fillConfig(uint8_t* config, const char* cacheDir, const char* libraryDir) {
    const int32_t words[2] = {2, 1};
    std::memcpy(config + 4, words, sizeof(words));
    std::memcpy(config + 16, &cacheDir, sizeof(cacheDir));
    std::memcpy(config + 24, &libraryDir, sizeof(libraryDir));
}

const ixoeffects::LibrarySpec kSpec = videoblur::fusionSpec(
    "_ixo_human_effects_video_bokeh_v4_init_default_config", "_ixo_human_effects_video_bokeh_v4_get_api_impl", 0, 2292, 64, "videoBlurV4", "videoBlurCaptureAlgoInitV4", fillConfig);

v4::VideoBlurFusionIxoParams* gIxoParams = nullptr;

int setFloat(const ixoeffects::State& s, uint32_t key, float f) {
    IxoHumParamValue value{};
    value.type = 8;
    value.value.f = f;
    return slot<SetParamFn>(s, kSpec.setParamSlot)(s.handle, key, &value);
}

}  // namespace

namespace videoblur {

ixoeffects::State& stateV4() {
    static ixoeffects::State state;
    return state;
}

bool focusRegion(AlgoProcessData* data, float (&region)[4]) {
    void* value = nullptr;
    size_t count = 0;
    if (data->logicMeta[0] != nullptr &&
        DIZMetadata::getMetadata(data->logicMeta[0], data->vendorTagMap, "com.tavro.af.focus.normalization.roi", &value,
                                 &count) == 0 &&
        value != nullptr && count >= 4) {
        float c[4];
        std::memcpy(c, value, sizeof(c));
        region[0] = c[0];
        region[1] = c[1];
        region[2] = c[2] - c[0];
        region[3] = c[3] - c[1];
        return true;
    }
    region[0] = region[1] = 0.4f;
    region[2] = region[3] = 0.2f;
    return false;
}

}  // namespace videoblur

int videoBlurCaptureLoadlibV4() { return ixoeffects::loadLibrary(kSpec, videoblur::stateV4()); }

int videoBlurCaptureAlgoInitV4() { return ixoeffects::initLibrary(kSpec, videoblur::stateV4()); }

bool videoBlurCaptureSetIxoParamsV4(AlgoProcessData* data, v4::VideoBlurFusionIxoParams* params) {
    const DIZBufferInfo& frame = data->dizInputBuff[0];
    DizBufferPlanes planes;
    planes.reset();
    if (frame.imageBuffer == nullptr ||
        camDizBufferLockPlanes(frame.imageBuffer, planes, 51, -1, stepinput::oneEmptyEntry()) != 0)
        return false;
    params->orientation = videoblur::orientation(data);
    for (VideoBlurImageDesc* d : {&params->input, &params->output}) {
        videoblur::fillDesc(*d, planes, params->orientation);
        d->code2 = 257;
        d->stride = int32_t(planes.planes[0].rowStride);
        d->scanline = int32_t(planes.planes[0].scanline);
    }
    params->input.code0 = data->cameraId == 1 ? 2 : 1;
    params->input.code1 = 2;
    params->input.timestamp = uint64_t(frame.timestamp);
    params->output.code0 = 2;
    DIZ_LOGI(ALGO_VIDEOBLURCAPTURE,
             "width: %u, heigh: %u, stride: %u, scanline: %u, otation: %u,pHardwareBuffer: %p, format %u, "
             "timestamp: %llu",
             planes.width, planes.height, planes.planes[0].rowStride, planes.planes[0].scanline,
             unsigned(params->orientation), planes.planes[0].data, planes.format,
             static_cast<unsigned long long>(params->input.timestamp));
    return true;
}

int videoBlurCaptureRegisterV4(AlgoProcessData*) {
    DIZTraceScope trace("videoBlurCaptureRegisterV4");
    AutoMemCalculator meter(kSpec.memoryScope);
    if (videoBlurCaptureLoadlibV4() != 0) return -1;
    if (gIxoParams == nullptr)
        gIxoParams = static_cast<v4::VideoBlurFusionIxoParams*>(
            DIZMemTrace::Native::malloc(sizeof(v4::VideoBlurFusionIxoParams), dizBaseName(__FILE__), __LINE__));
    if (gIxoParams == nullptr) {
        DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "gIxoParams alloc failed");
        return -1;
    }
    std::memset(gIxoParams, 0, sizeof(*gIxoParams));
    return videoBlurCaptureAlgoInitV4() == 0 && videoblur::stateV4().handle != nullptr ? 0 : -1;
}

int videoBlurCaptureUnregisterV4(AlgoProcessData*) {
    DIZTraceScope trace("videoBlurCaptureUnregisterV4");
    videoblur::unregisterFusion(kSpec, videoblur::stateV4(), gIxoParams);
    gIxoParams = nullptr;
    return 0;
}

int videoBlurCaptureGetInfoFuncV4(AlgoInfoData* info) {
    return captureblur::getInfo(videoblur::stateV4().estimate, info);
}

int videoBlurCaptureProcessV4(AlgoProcessData* data) {
    DIZTraceScope trace("videoBlurCaptureProcessV4");
    AutoTimeCalculater timer("videoBlurCaptureProcessV4", 20, 0);
    ixoeffects::State& s = videoblur::stateV4();
    if (data == nullptr || gIxoParams == nullptr || !ixoeffects::ready(kSpec, s)) {
        DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "videoBlurCapture not ready, frame kept");
        return -1;
    }
    int32_t b[12] = {};
    videoblur::readArray(data, "video_blur_params", b);
    const float fNumber = float(glue::param<int>(data, "blur_value", 0)) / 100.0f;
    const float highlight = b[5] == 0 ? 1.0f : float(b[5]) / 100.0f;
    DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "blurIntensity: %.2f, lightFactor: %.2f", double(fNumber), double(highlight));
    int ret = setFloat(s, 0x10000, fNumber);
    if (ret != 0) DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "set IXO_HUM_VIDEVARIDOV4_F_NUMBER failed, error:%d", ret);
    ret = setFloat(s, 0x10007, highlight);
    if (ret != 0) DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "set IXO_HUM_VIDEVARIDOV4_HIGHLIGHT_FACTOR failed, error:%d", ret);
    if (!videoBlurCaptureSetIxoParamsV4(data, gIxoParams)) {
        DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "lock input buffer failed");
        return -1;
    }
    float region[4];
    if (videoblur::focusRegion(data, region))
        DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "set focus rect [%f, %f, %f, %f]", double(region[0]), double(region[1]),
                 double(region[2]), double(region[3]));
    else
        DIZ_LOGW(ALGO_VIDEOBLURCAPTURE, "get af info failed");
    IxoHumParamValue value{};
    value.type = 10;
    value.value.array = region;
    value.count = 4;
    slot<SetParamFn>(s, kSpec.setParamSlot)(s.handle, 0x10002, &value);
    // The buffer stays locked until the library has returned.
    videoblur::dumpDesc("%s%s_videoblur_dump_w[%d]_h[%d]_oritation[%d].yuv", gIxoParams->input);
    const int status = slot<ProcessFn>(s, kSpec.processSlot)(s.handle, gIxoParams, &gIxoParams->output);
    if (status != 0) DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "videoBlurCapture process failed, status: %d", status);
    videoblur::dumpDesc("%s%s_videoblur_after_dump_w[%d]_h[%d]_oritation[%d].yuv", gIxoParams->output);
    camDizBufferUnlock(data->dizInputBuff[0].imageBuffer, 0, stepinput::oneEmptyEntry());
    return status != 0 ? -1 : 0;
}

}  // namespace android
