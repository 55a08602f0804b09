#include "videoblurcapture/v3/VimoVideoBlurCaptureV3.h"

#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"
#include "videoblurcapture/v2/VimoVideoBlurCaptureV2.h"

namespace android {

namespace {

using ixoeffects::slot;
using SetParamFn = int (*)(void* handle, uint32_t key, const void* value);  // IxoHumParamValue
using ProcessFn = int (*)(void* handle, void* block, void* output);

IxoHumExtendedFeatureType gFeatureType = 2;

void fillConfig(uint8_t* config, const char* cacheDir, const char* libraryDir) {
    const int32_t words[3] = {1, gFeatureType, 1};
    std::memcpy(config, words, sizeof(words));
    std::memcpy(config + 16, &cacheDir, sizeof(cacheDir));
    std::memcpy(config + 24, &libraryDir, sizeof(libraryDir));
}

const ixoeffects::LibrarySpec kSpec = videoblur::fusionSpec(
    "_ixo_human_effects_videvarido_init_default_config", "_ixo_human_effects_videvarido_get_api_impl", 2, 1152, 56, "videoBlurV3", "videoBlurCaptureAlgoInitV3", fillConfig);

v3::VideoBlurFusionIxoParams* gIxoParams = nullptr;

const char* paramName(uint32_t key) {
    switch (key) {
        case 0x10008: return "IXO_HUM_VB_INTENSITY";
        case 0x10009: return "IXO_HUM_VB_MAX_RADIUS_FACTOR";
        case 0x10001: return "IXO_HUM_VB_NEON_SATURATION";
        case 0x10002: return "IXO_HUM_VB_NEON_FACULA_DENSITY";
        case 0x1000a: return "IXO_HUM_VB_LIGHT_FACTOR";
        case 0x10003: return "IXO_HUM_VB_NEON_BOKEH_SMOOTH_AMOUNT";
        case 0x1000b: return "IXO_HUM_VB_BG_LIGHT_FACTOR";
        case 0x1000c: return "IXO_HUM_VB_MAX_LIGHT_THRESHOLD";
        case 0x1000d: return "IXO_HUM_VB_MIN_LIGHT_THRESHOLD";
        case 0x10004: return "IXO_HUM_VB_NEON_COLOR_RED";
        case 0x10005: return "IXO_HUM_VB_NEON_COLOR_GREEN";
        case 0x10006: return "IXO_HUM_VB_NEON_COLOR_BLUE";
        case 0x10007: return "IXO_HUM_VB_NEON_COLOR_YELLOW";
        default: return "IXO_HUM_VB_UNKNOWN";
    }
}

void setStyle(const ixoeffects::State& s, AlgoProcessData* data) {
    const int status = glue::param<int>(data, "video_fusion_status", 1);
    int32_t b[12] = {}, a[12] = {};
    if (status == 1) videoblur::readArray(data, "video_blur_params", b);
    if (status == 5) videoblur::readArray(data, "video_neon_params", a);
    const int blurValue = status == 1 ? glue::param<int>(data, "blur_value", 0) : 0;
    const videoblur::V3Style v = videoblur::styleV3(status, blurValue, b, a);
    const float* f = v.values;
    if (status == 1)
        DIZ_LOGI(ALGO_VIDEOBLURCAPTURE,
                 "blurIntensity: %.2f, bokehMaxRadiusFactor: %.2f, lightFactor: %.2f, bgLightFactor: %.2f, "
                 "maxLightThreshold: %.2f, minLightThreshold: %.2f",
                 f[0], f[1], f[2], f[3], f[4], f[5]);
    if (status == 5)
        DIZ_LOGI(ALGO_VIDEOBLURCAPTURE,
                 "neonIntensity: %.2f, saturation: %.2f, faculaDensity: %.2f, lightFactor: %.2f,bokehSmoothAmount: "
                 "%.2f, bgLightFactor: %.2f, maxLightThreshold: %.2f, minLightThreshold: %.2f,red: %.2f, green: %.2f, "
                 "blue: %.2f, yellow: %.2f",
                 f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11]);
    auto set = slot<SetParamFn>(s, kSpec.setParamSlot);
    for (int i = 0; i < v.count; ++i) {
        IxoHumParamValue value{};
        value.type = 8;
        value.value.f = f[i];
        const int ret = set(s.handle, v.keys[i], &value);
        if (ret != 0) DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "set %s failed, error:%d", paramName(v.keys[i]), ret);
    }
}

struct Locked {
    void* buffer = nullptr;
    DizBufferPlanes planes;
};
Locked gInput, gMono;

bool lock(void* buffer, Locked& l) {
    l.planes.reset();
    l.buffer = nullptr;
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, l.planes, 51, -1, stepinput::oneEmptyEntry()) != 0) return false;
    l.buffer = buffer;
    return true;
}

void unlock(Locked& l) {
    if (l.buffer != nullptr) camDizBufferUnlock(l.buffer, 0, stepinput::oneEmptyEntry());
    l.buffer = nullptr;
    l.planes.reset();
}

}  // namespace

namespace videoblur {

ixoeffects::State& stateV3() {
    static ixoeffects::State state;
    return state;
}

v3::VideoBlurFusionIxoParams* blockV3() { return gIxoParams; }

V3Style styleV3(int status, int blurValue, const int32_t (&b)[12], const int32_t (&a)[12]) {
    V3Style v{};
    auto add = [&v](uint32_t key, float value) {
        v.keys[v.count] = key;
        v.values[v.count++] = value;
    };
    // Blur: an unset item is -1; neon: the intensity 0.8 when unset, the rest as given.
    auto orUnset = [](int32_t x) { return x == 0 ? -1.0f : float(x); };
    if (status == 1) {
        add(0x10008, float(blurValue) / 100.0f);
        add(0x10009, orUnset(b[1]));
        add(0x1000a, orUnset(b[2]));
        add(0x1000b, orUnset(b[3]));
        add(0x1000c, orUnset(b[4]));
        add(0x1000d, orUnset(b[5]));
    } else if (status == 5) {
        const uint32_t keys[12] = {0x10008, 0x10001, 0x10002, 0x1000a, 0x10003, 0x1000b,
                                   0x1000c, 0x1000d, 0x10004, 0x10005, 0x10006, 0x10007};
        for (int i = 0; i < 12; ++i) add(keys[i], i == 0 && a[0] == 0 ? 0.8f : float(a[i]));
    }
    return v;
}

}  // namespace videoblur

int videoBlurCaptureLoadlibV3() { return ixoeffects::loadLibrary(kSpec, videoblur::stateV3()); }

int videoBlurCaptureAlgoInitV3(IxoHumExtendedFeatureType& type) {
    gFeatureType = type;
    return ixoeffects::initLibrary(kSpec, videoblur::stateV3());
}

void videoBlurCaptureSetIxoParamsV3(AlgoProcessData* data, v3::VideoBlurFusionIxoParams* params) {
    const DIZBufferInfo& frame = data->dizInputBuff[0];
    lock(frame.imageBuffer, gInput);
    params->orientation = videoblur::orientation(data);
    const DizBufferPlanes& in = gInput.planes;
    videoblur::fillDesc(params->input, in, params->orientation);
    params->input.code0 = data->cameraId == 1 ? 2 : 1;
    params->input.code1 = 2;
    params->input.code2 = 257;
    params->input.timestamp = uint64_t(frame.timestamp);
    videoblur::fillDesc(params->output, in, params->orientation);
    params->output.code0 = 2;
    params->output.code2 = 257;
    // A cleared record for fronts and frames without the second buffer: nothing of an earlier
    // request is handed on.
    std::memset(&params->monoDepth, 0, sizeof(params->monoDepth));
    if (frame.tdataBuffer != nullptr && params->featureType == 2 && lock(frame.tdataBuffer, gMono)) {
        videoblur::fillDesc(params->monoDepth, gMono.planes, params->orientation);
        params->monoDepth.code2 = 257;
        params->monoDepth.timestamp = uint64_t(frame.timestamp);
    }
    const DizBufferPlanes& m = gMono.planes;
    // The planes record's reset keeps its plane words: a second buffer not locked shows zeros.
    const bool mono = gMono.buffer != nullptr;
    DIZ_LOGI(ALGO_VIDEOBLURCAPTURE,
             "width: %u, heigh: %u, stride: %u, scanline: %u, otation: %u,pHardwareBuffer: %p, format %u, "
             "timestamp: %llu, monoWidth: %u, monoHeigh: %u, monoStride: %u,monoScanline: %u, monoOtation: %u, "
             "pSubHardwareBuffer: %p, format %u, timestamp: %llu",
             in.width, in.height, in.planes[0].rowStride, in.planes[0].scanline, unsigned(params->orientation),
             in.planes[0].data, in.format, static_cast<unsigned long long>(params->input.timestamp), m.width,
             m.height, mono ? m.planes[0].rowStride : 0u, mono ? m.planes[0].scanline : 0u,
             unsigned(mono ? params->orientation : 0), mono ? m.planes[0].data : nullptr, m.format,
             static_cast<unsigned long long>(params->monoDepth.timestamp));
}

int videoBlurCaptureRegisterV3(AlgoProcessData* data) {
    DIZTraceScope trace("videoBlurCaptureRegisterV3");
    AutoMemCalculator meter(kSpec.memoryScope);
    ixoeffects::State& s = videoblur::stateV3();
    if (videoBlurCaptureLoadlibV3() != 0) return -1;
    if (gIxoParams == nullptr)
        gIxoParams = static_cast<v3::VideoBlurFusionIxoParams*>(
            DIZMemTrace::Native::malloc(sizeof(v3::VideoBlurFusionIxoParams), dizBaseName(__FILE__), __LINE__));
    if (gIxoParams == nullptr) {
        DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "gIxoParams malloc failed");
        return -1;
    }
    std::memset(gIxoParams, 0, sizeof(*gIxoParams));
    IxoHumExtendedFeatureType type = data != nullptr && data->cameraId == 1 ? 0 : 2;
    gIxoParams->featureType = type;
    DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "ExtendedFeatureType: %d", type);
    const int status = videoBlurCaptureAlgoInitV3(type);
    return status == 0 && s.handle != nullptr ? 0 : -1;
}

int videoBlurCaptureUnregisterV3(AlgoProcessData*) {
    DIZTraceScope trace("videoBlurCaptureUnregisterV3");
    videoblur::unregisterFusion(kSpec, videoblur::stateV3(), gIxoParams);
    gIxoParams = nullptr;
    return 0;
}

int videoBlurCaptureGetInfoFuncV3(AlgoInfoData* info) {
    return captureblur::getInfo(videoblur::stateV3().estimate, info);
}

int videoBlurCaptureProcessV3(AlgoProcessData* data) {
    DIZTraceScope trace("videoBlurCaptureProcessV3");
    AutoTimeCalculater timer("videoBlurCaptureProcessV3", 20, 0);
    ixoeffects::State& s = videoblur::stateV3();
    if (data == nullptr || gIxoParams == nullptr || !ixoeffects::ready(kSpec, s)) {
        DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "videoBlurCapture not ready, frame kept");
        return -1;
    }
    setStyle(s, data);
    videoBlurCaptureSetIxoParamsV3(data, gIxoParams);
    if (gInput.buffer == nullptr) {
        DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "lock input buffer failed");
        unlock(gMono);
        return -1;
    }
    // The buffers stay locked until the library has returned.
    videoblur::dumpDesc("%s%s_videoblur_dump_w[%d]_h[%d]_oritation[%d].yuv", gIxoParams->input);
    if (gIxoParams->monoDepth.image != nullptr && gIxoParams->featureType == 2)
        videoblur::dumpDesc("%s%s_videoblur_monodepth_dump_w[%d]_h[%d]_oritation[%d].yuv", gIxoParams->monoDepth);
    const int status = slot<ProcessFn>(s, kSpec.processSlot)(s.handle, gIxoParams, &gIxoParams->output);
    if (status != 0) DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "videoBlurCapture process failed, status: %d", status);
    videoblur::dumpDesc("%s%s_videoblur_after_dump_w[%d]_h[%d]_oritation[%d].yuv", gIxoParams->output);
    unlock(gMono);
    unlock(gInput);
    return status != 0 ? -1 : 0;
}

}  // namespace android
