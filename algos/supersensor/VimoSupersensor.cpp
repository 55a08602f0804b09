#include "supersensor/VimoSupersensor.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"

namespace android {

struct SupersensorLib {
    using SetLogLevelFn = void (*)(int);
    using HolderInitFn = void* (*)();
    using HolderInitPathFn = void* (*)(const char*);
    using ProcessorInitFn = void* (*)(int, int, int, int, int, int, int, int, void*, int);
    using YuvImageInitFn = void* (*)(void*, void*, void*, int, int, int, long long);
    using RectInitFn = void* (*)(int, int, int, int);
    using ProcessFromRectFn = void (*)(void*, void*, void**, int, void*, void*);
    using DestroyFn = void (*)(void*);
    using MemAllocFn = void* (*)(int);
    using MemFreeFn = void (*)(void*);

    void* wrapperHandle;
    void* baseHandle;
    SetLogLevelFn setLogLevel;
    HolderInitFn holderInit;
    HolderInitPathFn holderInitWithPath;
    ProcessorInitFn processorInit;
    YuvImageInitFn yuvImageInit;
    RectInitFn rectInit;
    void* process;  // bound, never called
    ProcessFromRectFn processFromRect;
    DestroyFn rectDestroy;
    DestroyFn yuvImageDestroy;
    DestroyFn processorDestroy;
    DestroyFn holderDestroy;
    MemAllocFn memAlloc;
    MemFreeFn memFree;
};

SupersensorLib* g_diz_supersensor_lib = nullptr;
int32_t log_switch = 0;
void* almaShotHolder = nullptr;
void* processor = nullptr;
uint8_t* out = nullptr;

namespace {

constexpr const char* kWrapperLib = "/odm/lib64/libSuperSensorProcessorCWrapper.so";
constexpr const char* kBaseLib = "/odm/lib64/libSuperSensor.so";
constexpr const char* kDspPath =
    ";/odm/lib/rfsa/adsp;/system/vendor/lib/rfsa/adsp;/system/lib/rfsa/adsp;/dsp;/vendor/dsp";
constexpr int kMaxImages = 20;
constexpr int kBorder = 64;
constexpr uint32_t kNv21 = 0x11;

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

template <typename Fn>
bool bind(void* handle, Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dizfs::dlsym(handle, name));
    if (fn == nullptr) DIZ_LOGE(ALGO_SUPERSENSOR, "loadlibrary: find %s failed!", name);
    return fn != nullptr;
}

void* openLib(const char* path) {
    void* handle = dizfs::dlopen(path, RTLD_LAZY);
    if (handle == nullptr) {
        const char* err = dlerror();
        DIZ_LOGE(ALGO_SUPERSENSOR, "loadlibrary: %s load failed reason = %s!", path, err != nullptr ? err : "");
    }
    return handle;
}

void closeAndRelease() {
    if (g_diz_supersensor_lib == nullptr) return;
    if (g_diz_supersensor_lib->wrapperHandle != nullptr) dizfs::dlclose(g_diz_supersensor_lib->wrapperHandle);
    if (g_diz_supersensor_lib->baseHandle != nullptr) dizfs::dlclose(g_diz_supersensor_lib->baseHandle);
    DIZMemTrace::Native::free(g_diz_supersensor_lib, dizBaseName(__FILE__), __LINE__);
    g_diz_supersensor_lib = nullptr;
}

void unlockAll(AlgoProcessData* d, const bool* locked, int frames) {
    for (int i = 0; i < frames; ++i)
        if (locked[i]) camDizBufferUnlock(d->dizInputBuff[i].imageBuffer, 0, attrs());
}

void dumpFrame(const vimo_supersensor_param_t& p, const uint8_t* y, int index, const char* suffix, int group,
               const DateTime& time) {
    char name[256] = {0};
    std::snprintf(name, sizeof(name), index == 15 ? "SP_out%d_iso%d_drc%.2f_ev%d_ratio%.2f_L%d_T%d_R%d_B%d_%s"
                                                  : "SP_in%d_iso%d_drc%.2f_ev%d_ratio%.2f_L%d_T%d_R%d_B%d_%s",
                  index, p.iso, double(p.drc_gain), int(p.exposure_time / 1000000), double(p.zoom_ratio),
                  p.crop_left, p.crop_top, p.crop_width, p.crop_height, suffix);
    supersensorDump(y, index, p.input_stride, p.input_scanline, name, group, &time);
}

}  // namespace

namespace supersensor {
int32_t& timeEstimate() {
    static int32_t v = 450;
    return v;
}
int32_t& lastProcessMs() {
    static int32_t v = 0;
    return v;
}
}  // namespace supersensor

int supersensorLoadlib() {
    SupersensorLib* lib = g_diz_supersensor_lib;
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_SUPERSENSOR, "g_diz_supersensor_lib  not register!");
        return -1;
    }
    void* h = openLib(kWrapperLib);
    if (h == nullptr) return -1;
    lib->wrapperHandle = h;
    bool ok = bind(h, lib->setLogLevel, "supersensor_setLogLevel") &&
              bind(h, lib->holderInit, "supersensor_AlmaShotHolder_init") &&
              bind(h, lib->holderInitWithPath, "supersensor_AlmaShotHolder_init_with_adsp_path");
    if (ok) DIZ_LOGI(ALGO_SUPERSENSOR, "loadlibrary: find supersensor_AlmaShotHolder_init_with_adsp_path success!");
    ok = ok && bind(h, lib->processorInit, "supersensor_SuperSensorProcessor_custom_bordered_init") &&
         bind(h, lib->yuvImageInit, "supersensor_YuvImage_init") && bind(h, lib->rectInit, "supersensor_Rect_init") &&
         bind(h, lib->process, "supersensor_SuperSensorProcessor_process") &&
         bind(h, lib->processFromRect, "supersensor_SuperSensorProcessor_process_from_rect") &&
         bind(h, lib->rectDestroy, "supersensor_Rect_destroy") &&
         bind(h, lib->yuvImageDestroy, "supersensor_YuvImage_destroy") &&
         bind(h, lib->processorDestroy, "supersensor_SuperSensorProcessor_destroy") &&
         bind(h, lib->holderDestroy, "supersensor_AlmaShotHolder_destroy");
    if (!ok) {
        dizfs::dlclose(h);
        lib->wrapperHandle = nullptr;
        return -1;
    }
    DIZ_LOGI(ALGO_SUPERSENSOR, "supersensorLoadlib end.");
    return 0;
}

int supersensorLoadBaseApi() {
    SupersensorLib* lib = g_diz_supersensor_lib;
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_SUPERSENSOR, "g_diz_supersensor_lib not register!");
        return -1;
    }
    void* h = openLib(kBaseLib);
    if (h == nullptr) return -1;
    lib->baseHandle = h;
    if (!bind(h, lib->memAlloc, "AlmaShot_MemAlloc") || !bind(h, lib->memFree, "AlmaShot_MemFree")) {
        dizfs::dlclose(h);
        lib->baseHandle = nullptr;
        return -1;
    }
    DIZ_LOGI(ALGO_SUPERSENSOR, "supersensorLoadBaseApi end.");
    return 0;
}

int supersensorUnloadlib() {
    if (log_switch > 0) log_switch = 0;
    closeAndRelease();
    return 0;
}

int supersensorRegister(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_SUPERSENSOR, "supersensorRegister start.");
    if (data == nullptr) return -1;
    AutoMemCalculator meter("superSensor");
    DIZTraceScope trace("supersensorRegister");
    if (g_diz_supersensor_lib == nullptr) {
        g_diz_supersensor_lib = static_cast<SupersensorLib*>(
            DIZMemTrace::Native::malloc(sizeof(SupersensorLib), dizBaseName(__FILE__), __LINE__));
        if (g_diz_supersensor_lib == nullptr) {
            DIZ_LOGE(ALGO_SUPERSENSOR, "g_diz_supersensor_lib malloc fail!");
            return -1;
        }
        std::memset(g_diz_supersensor_lib, 0, sizeof(SupersensorLib));
        bool ok = supersensorLoadlib() == 0;
        if (!ok) DIZ_LOGE(ALGO_SUPERSENSOR, "supersensorLoadlib fail!");
        if (ok && supersensorLoadBaseApi() != 0) {
            DIZ_LOGE(ALGO_SUPERSENSOR, "supersensorLoadBaseApi fail!");
            ok = false;
        }
        if (!ok) {
            closeAndRelease();
            return -1;
        }
    }
    if (log_switch == 0) {
        const int level = stepinput::propertyInt("diz.algo.supersensor.debug.loglevel", 0);
        DIZ_LOGI(ALGO_SUPERSENSOR, "supersensor_setLogLevel on, loglevel: %d.", level);
        g_diz_supersensor_lib->setLogLevel(level);
        ++log_switch;
        DIZ_LOGI(ALGO_SUPERSENSOR, "log_switch:%d. supersensor_setLogLevel on.", log_switch);
    }
    DIZ_LOGI(ALGO_SUPERSENSOR, "supersensorRegister end.");
    return 0;
}

int supersensorUnregister(AlgoProcessData* data) {
    if (data == nullptr) return 0;
    DIZ_LOGI(ALGO_SUPERSENSOR, "supersensorUnregister E param:%p", static_cast<void*>(data));
    supersensorUnloadlib();
    DIZ_LOGI(ALGO_SUPERSENSOR, "supersensorUnregister X");
    DIZ_LOGI(ALGO_SUPERSENSOR, "supersensorUnregister end.");
    return 0;
}

int supersensorCancel(AlgoProcessData*) { return 0; }

int supersensorGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    int32_t& estimate = supersensor::timeEstimate();
    estimate = int32_t((uint32_t(estimate) + uint32_t(supersensor::lastProcessMs())) / 2);
    info->processTimeEstimate = estimate;
    // The 64-bit product must fit as well: a wrapped or negative size is no frame to estimate.
    const int64_t pixels = int64_t(info->width) * info->height;
    if (int32_t(uint32_t(info->width) * uint32_t(info->height)) <= 16777215 && pixels >= 0 && pixels <= 16777215) {
        const double sum = double(pixels) * 4.5 + double(int64_t(info->count) * pixels / 2);
        info->runTimeMemSize = int32_t(int64_t(sum) >> 20);
    }
    return 0;
}

int supersensorProcess(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_SUPERSENSOR, "supersensorProcess start.");
    if (data == nullptr || g_diz_supersensor_lib == nullptr) {
        DIZ_LOGE(ALGO_SUPERSENSOR, "param:%p g_diz_supersensor_lib:%p;param is NULL return!", static_cast<void*>(data),
                 static_cast<void*>(g_diz_supersensor_lib));
        return -1;
    }
    SupersensorLib* lib = g_diz_supersensor_lib;
    DIZTraceScope trace("supersensorProcess");
    DateTime now{};
    getDateTime(&now);
    vimo_supersensor_param_t p{};
    supersensorGetAlgoMetaData(&p, data);
    if (p.zoom_ratio < 1.0f) {
        DIZ_LOGE(ALGO_SUPERSENSOR,
                 "The value of zoom is illegal. set zoom to 1.00 in order to avoid crashes and let monkey tests go on");
        p.zoom_ratio = 1.0f;
    }
    char* profile = nullptr;
    int profileId = kSupersensorDefaultProfileId;
    supersensorGetAlgoParas(p.sensor_name, p.izoom_snapshot, &profile, &profileId);
    auto freeProfile = [&profile]() {
        if (profile != nullptr && profile != profileStrDefault) {
            DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(profile));
            delete[] profile;
        }
        profile = nullptr;
    };
    DIZ_LOGI(ALGO_SUPERSENSOR, "profileStr:%s.", profile);
    float imagesUsed = 0.0f;
    SuperSensorNamedParam named[2] = {{"outImagesUsed", &imagesUsed, {0, 0}}, {"profileStr", profile, {0, 0}}};

    int frames = std::max(0, std::min(data->frameNum, AlgoProcessData::kMaxBuffers));
    if (frames > kMaxImages) {
        DIZ_LOGE(ALGO_SUPERSENSOR, "images_count:%d, the engine takes %d", frames, kMaxImages);
        frames = kMaxImages;
    }
    p.images_count = frames;
    // Without sizes or a crop (no optical-zoom blob) the engine has nothing to fuse: the frames stay.
    if (p.input_width <= 0 || p.input_height <= 0 || p.input_stride <= 0 || p.input_scanline <= 0 ||
        p.crop_width <= 0 || p.crop_height <= 0) {
        DIZ_LOGE(ALGO_SUPERSENSOR, "no image size or crop (%dx%d crop %dx%d), bypass", p.input_width, p.input_height,
                 p.crop_width, p.crop_height);
        freeProfile();
        return 0;
    }
    const size_t frameBytes = size_t(p.input_stride) * size_t(p.input_scanline) * 3 / 2;
    DizBufferPlanes planes[kMaxImages];
    bool locked[kMaxImages] = {};
    uint8_t* inputs[kMaxImages] = {};
    for (int i = 0; i < frames; ++i) {
        void* b = data->dizInputBuff[i].imageBuffer;
        locked[i] = b != nullptr && camDizBufferLockPlanes(b, planes[i], 51, -1, attrs()) == 0;
        inputs[i] = locked[i] ? static_cast<uint8_t*>(planes[i].planes[0].data) : nullptr;
        DIZ_LOGI(ALGO_SUPERSENSOR, "[%d %d] inputBuffers:%p", i, frames, static_cast<void*>(inputs[i]));
        if (inputs[i] == nullptr) {
            DIZ_LOGE(ALGO_SUPERSENSOR, "input buff is null_%d!", i);
            unlockAll(data, locked, frames);
            freeProfile();
            return -1;
        }
        // The engine reads each frame as one NV21 block of the first frame's stride and scanline.
        if (planes[i].format != kNv21 || planes[i].size < frameBytes ||
            int32_t(planes[i].planes[0].rowStride) != p.input_stride) {
            DIZ_LOGE(ALGO_SUPERSENSOR, "input frame %d format %d size %u does not hold NV21 %dx%d, bypass", i,
                     int(planes[i].format), unsigned(planes[i].size), p.input_stride, p.input_scanline);
            unlockAll(data, locked, frames);
            freeProfile();
            return -1;
        }
    }
    const int exposureMs = int(p.exposure_time / 1000000);
    const int debugType = stepinput::propertyInt("persist.camera.supersensor.debug", 0);
    DIZ_LOGI(ALGO_SUPERSENSOR, "debugtype:%d", debugType);
    char suffix[kSupersensorSuffixBytes] = {0};
    supersensorGetAlgoSuffixTag(p.sensor_name, p.izoom_snapshot, suffix);
    if (debugType == 1)
        for (int i = 0; i < frames; ++i) dumpFrame(p, inputs[i], i, suffix, data->frameIndex, now);

    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    char dspPath[256] = {0};
    std::snprintf(dspPath, sizeof(dspPath), "%s", kDspPath);
    DIZ_LOGI(ALGO_SUPERSENSOR, "current ADSP_LIBRARY_PATH: %s", dspPath);
    if (almaShotHolder == nullptr) {
        DIZ_LOGI(ALGO_SUPERSENSOR, "supersensor_AlmaShotHolder_init with adsp path: %s.", dspPath);
        almaShotHolder = lib->holderInitWithPath(dspPath);
    }
    const size_t outBytes = size_t(p.output_stride) * size_t(p.output_scanline) * 3 / 2;
    if (out == nullptr) {
        DIZ_LOGI(ALGO_SUPERSENSOR, "use AlmaShot_MemAlloc: output_stride_%d, output_scanline_%d.", p.output_stride,
                 p.output_scanline);
        out = static_cast<uint8_t*>(lib->memAlloc(int(outBytes)));
    }
    if (out != nullptr) std::memset(out, 0, outBytes);
    DIZ_LOGI(ALGO_SUPERSENSOR,
             "camera_index:%d, sensor_width:%d, sensor_height:%d, output_width:%d, output_height:%d, "
             "output_stride:%d, output_scanline:%d",
             profileId, p.input_width, p.input_height, p.output_width, p.output_height, p.output_stride,
             p.output_scanline);
    DIZ_LOGI(ALGO_SUPERSENSOR, "images_count:%d, border:%d", frames, kBorder);
    processor = lib->processorInit(profileId, p.input_width, p.input_height, p.output_width, p.output_height,
                                   p.output_stride, p.output_scanline, frames, &named[1], kBorder);
    DIZ_LOGI(ALGO_SUPERSENSOR, "aiso:%u, aexposureTime:%d", unsigned(p.iso), exposureMs);
    void* images[kMaxImages] = {};
    for (int i = 0; i < frames; ++i) {
        uint8_t* v = inputs[i] + size_t(p.input_stride) * size_t(p.input_scanline);
        images[i] = lib->yuvImageInit(inputs[i], v, v + 1, p.input_stride, p.input_scanline, p.iso, exposureMs);
    }
    DIZ_LOGI(ALGO_SUPERSENSOR, "images_count:%d, rec: left_%d, top_%d, right_%d, bottom_%d.", frames, p.crop_left,
             p.crop_top, p.crop_width, p.crop_height);
    void* rect = lib->rectInit(p.crop_left, p.crop_top, p.crop_width, p.crop_height);
    if (out != nullptr) lib->processFromRect(processor, out, images, frames, rect, &named[0]);
    lib->rectDestroy(rect);
    DIZ_LOGI(ALGO_SUPERSENSOR, "outImagesUsed = %.2f\n (don't use)", double(imagesUsed));
    for (int i = 0; i < frames; ++i) lib->yuvImageDestroy(images[i]);
    DIZ_LOGI(ALGO_SUPERSENSOR, "output_width:%d, output_height:%d, output_stride:%d, output_scanline:%d",
             p.output_width, p.output_height, p.output_stride, p.output_scanline);
    if (out != nullptr)
        supersensorCrop2padding(out, inputs[0], p.output_stride, p.output_scanline, p.output_stride,
                                p.output_scanline);
    else
        DIZ_LOGE(ALGO_SUPERSENSOR, "AlmaShot_MemAlloc of %zu bytes failed, frame 0 kept", outBytes);
    clock_gettime(CLOCK_MONOTONIC, &end);
    const unsigned long long us = (unsigned long long)(end.tv_sec - start.tv_sec) * 1000000ull +
                                  (unsigned long long)(end.tv_nsec / 1000) - (unsigned long long)(start.tv_nsec / 1000);
    DIZ_LOGI(ALGO_SUPERSENSOR, "process_time = %llu microseconds", us);
    supersensor::lastProcessMs() = int32_t(us / 1000);
    if (debugType == 1) dumpFrame(p, inputs[0], 15, suffix, data->frameIndex, now);
    unlockAll(data, locked, frames);
    if (processor != nullptr) lib->processorDestroy(processor);
    processor = nullptr;
    if (out != nullptr) lib->memFree(out);
    out = nullptr;
    if (almaShotHolder != nullptr) lib->holderDestroy(almaShotHolder);
    almaShotHolder = nullptr;
    freeProfile();
    setADSPPath();
    data->need2IPE = 1;
    DIZ_LOGI(ALGO_SUPERSENSOR, "supersensorProcess end.");
    return 0;
}

}  // namespace android
