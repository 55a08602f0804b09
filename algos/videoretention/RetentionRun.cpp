#include "videoretention/RetentionRun.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"

namespace android {
namespace retention {

namespace {

constexpr const char* kModel = "/odm/etc/camera/ixo/video_retention_model_post";
constexpr const char* kBackgroundLut = "/odm/etc/camera/ixo/videolut_background.png";
constexpr const char* kDumpProperty = "vendor.tavro.videoretetion.dump";
constexpr int kForeground = 0x20000;
constexpr int kBackground = 0x20001;
constexpr uint64_t kLockUsage = 51;

using ixoeffects::slot;
using SetParam1Fn = int (*)(void* handle, int key, const void* value, int size);
using SetParam2Fn = int (*)(void* handle, int key, void* value);  // RetentionLutParam
using ProcessFn = int (*)(void* handle, void* in, void* out);  // RetentionImage

int logLevelV1() { return 4; }
int logLevelV2() { return stepinput::propertyInt("vendor.tavro.videoretention.loglevel", 2); }

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

void swapChroma(uint8_t* chroma, size_t bytes) {
    for (size_t i = 0; i + 1 < bytes; i += 2) std::swap(chroma[i], chroma[i + 1]);
}

void setLuts(const Generation& g, const State& s, int cameraId) {
    const char* portrait = portraitLut(cameraId);
    if (g.number == 1) {
        const int32_t two = 2;
        auto set = slot<SetParam1Fn>(s, g.library.setParamSlot);
        set(s.handle, 0, &two, 1);
        set(s.handle, kForeground, portrait, int(2 * std::strlen(portrait)));
        set(s.handle, kBackground, kBackgroundLut, int(2 * std::strlen(kBackgroundLut)));
        return;
    }
    auto set = slot<SetParam2Fn>(s, g.library.setParamSlot);
    RetentionLutParam fg{1, 0, portrait, std::strlen(portrait)};
    RetentionLutParam bg{1, 0, kBackgroundLut, std::strlen(kBackgroundLut)};
    int ret = set(s.handle, kForeground, &fg);
    if (ret != 0) DIZ_LOGE(ALGO_VIDEORETENTION, "set IXOHUM_RETAIN_FOREGROUND failed, error:%d", ret);
    ret = set(s.handle, kBackground, &bg);
    if (ret != 0) DIZ_LOGE(ALGO_VIDEORETENTION, "set IXOHUM_RETAIN_BACKGROUND failed, error:%d", ret);
}

}  // namespace

const Generation kGeneration1{
    1,
    {&diztag::ALGO_VIDEORETENTION, "/odm/lib64/libIxoHumVideoBasePost.so", 72, 0, 64, 2, -1, 3, 4, 6, 7, kModel,
     "vedioRetention", "dlopen VideoRetentionCapture library failed", "videoRetentionCapture version:",
     "videoRetentionCaptureAlgoInit", "video_retention_capture_algo_init fail", kEstimateKey, ixoeffects::ModelLines::RetentionFirst,
     logLevelV1}};
const Generation kGeneration2{
    2,
    {&diztag::ALGO_VIDEORETENTION, "/odm/lib64/libIxoHumanRetain.so", 80, 404, 56, 2, 1, 2, 3, 9, 7, kModel,
     "videoRetentionV2", "dlopen VideoRetentionCapture library failed", "videoRetentionCapture version:",
     "videoRetentionCaptureAlgoInit", "videoRetentionCaptureAlgoInit fail", kEstimateKey, ixoeffects::ModelLines::RetentionSecond,
     logLevelV2}};

const char* portraitLut(int cameraId) {
    return cameraId == 1 ? "/odm/etc/camera/ixo/videolut_portrait_front.png" : "/odm/etc/camera/ixo/videolut_portrait.png";
}

int registerGeneration(const Generation& g, State& s) { return ixoeffects::registerLibrary(g.library, s); }

int unregisterGeneration(const Generation& g, State& s) {
    ixoeffects::unregisterLibrary(g.library, s);
    return 0;
}

int getInfoGeneration(State& s, AlgoInfoData* info) { return captureblur::getInfo(s.estimate, info); }

int processGeneration(const Generation& g, State& s, AlgoProcessData* data) {
    if (data == nullptr) return -1;
    // Never call into a library that register did not leave ready.
    auto process = slot<ProcessFn>(s, g.library.processSlot);
    if (!ixoeffects::ready(g.library, s)) {
        DIZ_LOGE(ALGO_VIDEORETENTION, "videoRetentionCapture not ready, frame kept");
        return -1;
    }
    const int64_t start = getPresentTime();
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    planes.reset();
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes, kLockUsage, -1, attrs()) != 0) {
        DIZ_LOGE(ALGO_VIDEORETENTION, "lock input buffer failed");
        return -1;
    }
    const char* sensor = ixoeffects::sensorName(data);
    if (sensor == nullptr) {
        if (g.number == 1)
            DIZ_LOGI(ALGO_VIDEORETENTION, "getMetaData SensorName is null");
        else
            DIZ_LOGE(ALGO_VIDEORETENTION, "getMetaData SensorName is null");
        camDizBufferUnlock(buffer, 0, attrs());
        return -1;
    }
    int32_t angle = 90;
    if (!ixoeffects::sensorAngle("VIDEO_RETENTION_ANGLE", sensor, &angle))
        DIZ_LOGW(ALGO_VIDEORETENTION, "sensor %s : angle not config", sensor);
    const int orientation = glue::param<int>(data, "video_retention_orientation", angle);
    setLuts(g, s, data->cameraId);

    const uint32_t w = planes.width, h = planes.height;
    const uint32_t stride = planes.planes[0].rowStride;
    auto* y = static_cast<uint8_t*>(planes.planes[0].data);
    auto* uv = static_cast<uint8_t*>(planes.planes[1].data);
    uint8_t* work = y;
    uint8_t* local = nullptr;
    const size_t pixels = size_t(w) * h;
    if (w == stride && h == planes.planes[0].scanline) {
        DIZ_LOGI(ALGO_VIDEORETENTION, "use input buffer");
    } else {
        if (pixels * 3 >= 2)
            local = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(pixels * 3 / 2, dizBaseName(__FILE__), __LINE__));
        if (local == nullptr) {
            DIZ_LOGE(ALGO_VIDEORETENTION, "Alloc memory failed! still use input buffer!");
        } else {
            for (uint32_t r = 0; r < h; ++r) std::memcpy(local + size_t(r) * w, y + size_t(r) * stride, w);
            for (uint32_t r = 0; h != 1 && r < h / 2; ++r) std::memcpy(local + pixels + size_t(r) * w, uv + size_t(r) * stride, w);
            work = local;
        }
    }
    // The library reads the chroma right after the luma of the working image, in NV21 order.
    uint8_t* chroma = work + pixels;
    const bool swapped = planes.format == DIZ_FMT_YCBCR_420_888 && pixels >= 2;
    if (swapped) swapChroma(chroma, pixels / 2);
    RetentionImage in{};
    in.code0 = g.number == 1 ? 2 : 1;
    in.code1 = g.number == 1 ? 1 : 2;
    in.image = work;
    in.size = uint32_t(w * h * 3 / 2);
    in.width = int32_t(w);
    in.height = int32_t(h);
    in.orientation = orientation;
    RetentionImage out = in;
    out.code0 = 2;
    out.code1 = 0;
    ixoeffects::dumpImage(kDumpProperty, "%s%s_videoretention_dump_w[%d]_h[%d]_oritation[%d].yuv", in);
    int status = 0;
    if (g.number == 2) {
        AutoTimeCalculater timer("videoRetentionCaptureProcessV2", 20, 0);
        status = process(s.handle, &in, &out);
    } else {
        status = process(s.handle, &in, &out);
    }
    if (g.number == 2 && status != 0) DIZ_LOGE(ALGO_VIDEORETENTION, "videoRetentionCapture process failed, status: %d", status);
    ixoeffects::dumpImage(kDumpProperty, "%s%s_videoretention_after_dump_w[%d]_h[%d]_oritation[%d].yuv", in);
    if (swapped) swapChroma(chroma, pixels / 2);
    if (local != nullptr) {
        for (uint32_t r = 0; r < h; ++r) std::memcpy(y + size_t(r) * stride, local + size_t(r) * w, w);
        for (uint32_t r = 0; h != 1 && r < h / 2; ++r) std::memcpy(uv + size_t(r) * stride, local + pixels + size_t(r) * w, w);
        DIZ_LOGI(ALGO_VIDEORETENTION, "Release local buffer: %p", static_cast<void*>(local));
        DIZMemTrace::Native::free(local, dizBaseName(__FILE__), __LINE__);
    }
    if (g.number == 1) {
        s.estimate.lastMs = getPresentTime() - start;
        DIZ_LOGI(ALGO_VIDEORETENTION, "video retention capture algo process result status: %d, cost time: %lld ms",
                 status, static_cast<long long>(s.estimate.lastMs));
    }
    camDizBufferUnlock(buffer, 0, attrs());
    return status != 0 ? -1 : 0;
}

}  // namespace retention
}  // namespace android
