#include "videoblurcapture/v2/VimoVideoBlurCaptureV2.h"

#include <cutils/properties.h>

#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"
#include "videoblurcapture/VideoBlurShared.h"

namespace android {

namespace {

constexpr uint64_t kLockUsage = 51;
constexpr const char* kDumpProperty = "vendor.tavro.videoblur.dump";

using ixoeffects::slot;
using SetParamFn = int (*)(void* handle, uint32_t key, const void* value);  // IxoHumParamValue
using ProcessFn = int (*)(void* handle, void* block, void* output);  // the block and its output image

const ixoeffects::LibrarySpec kSpec{&diztag::ALGO_VIDEOBLURCAPTURE,
                                    "/odm/lib64/libIxoHumanSegFigureFusion.so",
                                    80,
                                    456,
                                    56,
                                    5,
                                    1,
                                    2,
                                    3,
                                    9,
                                    7,
                                    "/odm/etc/camera/ixo/fusion_model_post",
                                    "videoBlurV2",
                                    "dlopen VideoNeonCapture library failed",
                                    "videoBlurCapture version:",
                                    "videoBlurCaptureAlgoInit",
                                    "video_blur_capture_algo_init fail",
                                    "com.tavro.diz.params.videoBlur",
                                    ixoeffects::ModelLines::VideoBokeh,
                                    videoblur::logLevel};

// The eleven style keys after the feature type, with the names their error lines give.
struct StyleKey {
    uint32_t key;
    const char* name;
};
constexpr StyleKey kStyleKeys[11] = {
    {0x50000, "NEON_INTENSITY"},
    {0x50002, "NEON_SATURATION"},
    {0x50003, "NEON_FACULA_DENSITY"},
    {0x50004, "NEON_LIGHT_FACTOR"},
    {0x50008, "IXOHUM_NEON_BOKEH_SMOOTH_AMOUNT"},
    {0x10001, "IXOHUM_BOKEH_MAX_RADIUS_FACTOR"},
    {0x50009, "IXOHUM_NEON_COLOR_RED"},
    {0x5000a, "IXOHUM_NEON_COLOR_GREEN"},
    {0x5000b, "IXOHUM_NEON_COLOR_BLUE"},
    {0x5000c, "IXOHUM_NEON_COLOR_YELLOW"},
    {0x50005, "IXOHUM_NEON_BG_LIGHT_FACTOR"},
};

VideoBlurFusionIxoParams* gIxoParams = nullptr;

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

float pct(int32_t v) { return float(v) / 100.0f; }

void setStyle(const ixoeffects::State& s, AlgoProcessData* data) {
    const int status = glue::param<int>(data, "video_fusion_status", 1);
    int32_t blur[12], neon[12];
    std::memset(blur, 0, sizeof(blur));
    std::memset(neon, 0, sizeof(neon));
    if (status == 1) videoblur::readArray(data, "video_blur_params", blur);
    if (status == 5) videoblur::readArray(data, "video_neon_params", neon);
    const int blurValue = status == 1 ? glue::param<int>(data, "blur_value", 0) : 0;
    const videoblur::StyleValues v = videoblur::styleValues(status, blurValue, blur, neon);
    auto set = slot<SetParamFn>(s, kSpec.setParamSlot);
    IxoHumParamValue value{};
    value.type = 2;
    value.value.i = v.feature;
    int ret = set(s.handle, 0x50001, &value);
    if (ret != 0) DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "set FEATURE_TYPE failed, error:%d", ret);
    const float* f = v.values;
    DIZ_LOGI(ALGO_VIDEOBLURCAPTURE,
             "videoStatus:%d, blurIntensity:%.2f, saturation:%.2f, faculaDensity:%.2f, lightFactor:%.2f, "
             "bokehSmoothAmount:%.2f, red:%.2f, green:%.2f, blue:%.2f, yellow:%.2f, bgLightFactor:%.2f, "
             "bokehMaxRadiusFactor:%.2f",
             status, f[0], f[1], f[2], f[3], f[4], f[6], f[7], f[8], f[9], f[10], f[5]);
    for (int i = 0; i < 11; ++i) {
        value = IxoHumParamValue{};
        value.type = 8;
        value.value.f = f[i];
        ret = set(s.handle, kStyleKeys[i].key, &value);
        if (ret != 0) DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "set %s failed, error:%d", kStyleKeys[i].name, ret);
    }
}

void writeBack(const DizBufferPlanes& planes, const uint8_t* copy) {
    const uint32_t w = planes.width, h = planes.height, stride = planes.planes[0].rowStride;
    auto* y = static_cast<uint8_t*>(planes.planes[0].data);
    auto* uv = static_cast<uint8_t*>(planes.planes[1].data);
    for (uint32_t r = 0; r < h; ++r) std::memcpy(y + size_t(r) * stride, copy + size_t(r) * w, w);
    for (uint32_t r = 0; h != 1 && r < h / 2; ++r)
        std::memcpy(uv + size_t(r) * stride, copy + size_t(w) * h + size_t(r) * w, w);
}

}  // namespace

namespace videoblur {

ixoeffects::State& stateV2() {
    static ixoeffects::State state;
    return state;
}

StyleValues styleValues(int status, int blurValue, const int32_t (&b)[12], const int32_t (&a)[12]) {
    StyleValues v{status, {}};
    float* f = v.values;
    if (status == 1) {
        const float blur[11] = {pct(blurValue), pct(b[0]), 0.0f, pct(b[5]), 0.0f, 22.0f,
                                pct(b[1]),      pct(b[2]), pct(b[3]), pct(b[4]), pct(b[6])};
        std::memcpy(f, blur, sizeof(blur));
    } else if (status == 5) {
        const float neon[11] = {a[0] == 0 ? 0.8f : pct(a[0]), pct(a[1]), pct(a[2]), pct(a[3]), pct(a[4]), pct(a[5]),
                                pct(a[6]),                    pct(a[7]), pct(a[8]), pct(a[9]), pct(a[10])};
        std::memcpy(f, neon, sizeof(neon));
    }
    return v;
}

}  // namespace videoblur

bool videoBlurCaptureSetIxoParams(AlgoProcessData* data, VideoBlurFusionIxoParams* params, const DizBufferPlanes& planes) {
    std::memset(params, 0, sizeof(*params));
    params->orientation = videoblur::orientation(data);
    const uint32_t w = planes.width, h = planes.height, stride = planes.planes[0].rowStride;
    const uint32_t size = w * h * 3 / 2;
    auto* y = static_cast<uint8_t*>(planes.planes[0].data);
    auto* uv = static_cast<uint8_t*>(planes.planes[1].data);
    uint8_t* work = y;
    bool local = false;
    if (w == stride && h == planes.planes[0].scanline) {
        DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "use input buffer");
    } else {
        uint8_t* copy = uint64_t(w) * h * 3 >= 2 ? static_cast<uint8_t*>(DIZMemTrace::Native::malloc(
                                                        size, dizBaseName(__FILE__), __LINE__))
                                                  : nullptr;
        if (copy == nullptr) {
            DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "Alloc memory failed! still use input buffer!");
        } else {
            DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "Alloc a local buffer imageBuffer: %p, bufferSize: %d",
                     static_cast<void*>(copy), int(size));
            for (uint32_t r = 0; r < h; ++r) std::memcpy(copy + size_t(r) * w, y + size_t(r) * stride, w);
            for (uint32_t r = 0; h != 1 && r < h / 2; ++r)
                std::memcpy(copy + size_t(w) * h + size_t(r) * w, uv + size_t(r) * stride, w);
            work = copy;
            local = true;
        }
    }
    for (ixoeffects::EffectsImage* image : {&params->input, &params->output}) {
        image->image = work;
        image->size = size;
        image->width = int32_t(w);
        image->height = int32_t(h);
        image->orientation = params->orientation;
    }
    params->input.code0 = 1;
    params->input.code1 = 2;
    params->output.code0 = 2;
    params->output.code1 = 0;
    DIZ_LOGI(ALGO_VIDEOBLURCAPTURE,
             "width: %d, heigh: %d, stride: %d, scanline: %d, otation: %d, pHardwareBuffer: %p, format %d", int(w),
             int(h), int(stride), int(planes.planes[0].scanline), params->orientation, planes.planes[0].data,
             int(planes.format));
    return local;
}

int videoBlurCaptureRegisterV2(AlgoProcessData*) {
    DIZTraceScope trace("videoBlurCaptureRegisterV2");
    return ixoeffects::registerLibrary(kSpec, videoblur::stateV2());
}

int videoBlurCaptureUnregisterV2(AlgoProcessData*) {
    DIZTraceScope trace("videoBlurCaptureUnregisterV2");
    if (gIxoParams != nullptr) DIZMemTrace::Native::free(gIxoParams, dizBaseName(__FILE__), __LINE__);
    gIxoParams = nullptr;
    ixoeffects::unregisterLibrary(kSpec, videoblur::stateV2());
    return 0;
}

int videoBlurCaptureGetInfoFuncV2(AlgoInfoData* info) {
    return captureblur::getInfo(videoblur::stateV2().estimate, info);
}

int videoBlurCaptureProcessV2(AlgoProcessData* data) {
    DIZTraceScope trace("videoBlurCaptureProcessV2");
    AutoTimeCalculater timer("videoBlurCaptureProcessV2", 20, 0);
    ixoeffects::State& s = videoblur::stateV2();
    if (data == nullptr || !ixoeffects::ready(kSpec, s)) {
        // Our own line: callers act on the -1 alone.
        DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "videoBlurCapture not ready, frame kept");
        return -1;
    }
    setStyle(s, data);
    if (gIxoParams == nullptr) {
        gIxoParams = static_cast<VideoBlurFusionIxoParams*>(
            DIZMemTrace::Native::malloc(sizeof(VideoBlurFusionIxoParams), dizBaseName(__FILE__), __LINE__));
        if (gIxoParams == nullptr) {
            DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "gIxoParams malloc failed");
            return -1;
        }
    }
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    planes.reset();
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes, kLockUsage, -1, attrs()) != 0) {
        DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "lock input buffer failed");
        return -1;
    }
    // The buffer stays locked until the library has returned and the copy is written back.
    const bool local = videoBlurCaptureSetIxoParams(data, gIxoParams, planes);
    ixoeffects::dumpImage(kDumpProperty, "%s%s_videoblur_dump_w[%d]_h[%d]_oritation[%d].yuv", gIxoParams->input);
    const int status = slot<ProcessFn>(s, kSpec.processSlot)(s.handle, gIxoParams, &gIxoParams->output);
    if (status != 0) DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "videoBlurCapture process failed, status: %d", status);
    ixoeffects::dumpImage(kDumpProperty, "%s%s_videoblur_after_dump_w[%d]_h[%d]_oritation[%d].yuv",
                          gIxoParams->output);
    if (local) {
        writeBack(planes, gIxoParams->input.image);
        DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "Release local buffer: %p", static_cast<void*>(gIxoParams->input.image));
        DIZMemTrace::Native::free(gIxoParams->input.image, dizBaseName(__FILE__), __LINE__);
        gIxoParams->input.image = nullptr;
        gIxoParams->output.image = nullptr;
    }
    camDizBufferUnlock(buffer, 0, attrs());
    return status != 0 ? -1 : 0;
}

}  // namespace android
