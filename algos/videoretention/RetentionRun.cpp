#include "videoretention/RetentionRun.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"

namespace android {
namespace retention {

const Generation kGeneration1{1, "/odm/lib64/libIxoHumVideoBasePost.so", 72, 0, 64, -1, 3, 4, 6, 7,
                              "vedioRetention", "video_retention_capture_algo_init fail"};
const Generation kGeneration2{2, "/odm/lib64/libIxoHumanRetain.so", 80, 404, 56, 1, 2, 3, 9, 7,
                              "videoRetentionV2", "videoRetentionCaptureAlgoInit fail"};

namespace {

constexpr const char* kModel = "/odm/etc/camera/ixo/video_retention_model_post";
constexpr const char* kIxoDir = "/sdcard/Android/data/com.tavro.camera//ixo";
constexpr const char* kCacheDir = "/sdcard/Android/data/com.tavro.camera//ixo/cache77";
constexpr const char* kLibraryDir = "odm/lib64";
constexpr const char* kBackgroundLut = "/odm/etc/camera/ixo/videolut_background.png";
constexpr int kForeground = 0x20000;
constexpr int kBackground = 0x20001;
constexpr uint64_t kLockUsage = 51;

using TableFn = int (*)(void* record, int size, int major, int minor, int patch);
using LogLevelFn = void (*)(int level);
using VersionFn = int (*)(const char** text);
using CreateFn = int (*)(void** handle, void* config);
using SetParam1Fn = int (*)(void* handle, int key, const void* value, int size);
using SetParam2Fn = int (*)(void* handle, int key, RetentionLutParam* value);
using DestroyFn = int (*)(void** handle);
using ProcessFn = int (*)(void* handle, RetentionImage* in, RetentionImage* out);

template <typename Fn>
Fn slot(const State& s, int i) {
    return i >= 0 ? reinterpret_cast<Fn>(s.table[i]) : nullptr;
}

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

bool isDir(const char* path) {
    struct ::stat st {};
    return dizfs::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

void makeCacheDir() {
    if (isDir(kCacheDir)) {
        DIZ_LOGI(ALGO_VIDEORETENTION, "%s exists", kCacheDir);
        return;
    }
    if (!isDir(kIxoDir) && dizfs::mkdir(kIxoDir, 0775) != 0) {
        DIZ_LOGE(ALGO_VIDEORETENTION, "mkdir %s failed: %s", kIxoDir, std::strerror(errno));
        return;
    }
    if (dizfs::mkdir(kCacheDir, 0775) != 0)
        DIZ_LOGE(ALGO_VIDEORETENTION, "mkdir %s failed: %s", kCacheDir, std::strerror(errno));
}

// The model file in a tracked block (null when missing, empty or unreadable).
void* readModel(const Generation& g, long* size) {
    *size = 0;
    FILE* f = dizfs::fopen(kModel, "rb");
    if (f == nullptr) {
        if (g.number == 1)
            DIZ_LOGI(ALGO_VIDEORETENTION, "VIDEO : model open failed");
        else
            DIZ_LOGE(ALGO_VIDEORETENTION, "VIDEO : model open failed");
        return nullptr;
    }
    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    if (length < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        DIZ_LOGE(ALGO_VIDEORETENTION, "fseek fail");
        std::fclose(f);
        return nullptr;
    }
    void* block = length >= 1 ? DIZMemTrace::Native::malloc(size_t(length), dizBaseName(__FILE__), __LINE__) : nullptr;
    if (block != nullptr && std::fread(block, 1, size_t(length), f) != size_t(length)) {
        DIZ_LOGE(ALGO_VIDEORETENTION, "fread fail length:%d", int(length));
        DIZMemTrace::Native::free(block, dizBaseName(__FILE__), __LINE__);
        block = nullptr;
    }
    std::fclose(f);
    if (block == nullptr) DIZ_LOGE(ALGO_VIDEORETENTION, "VIDEO buffer fill failed ,buff address is %p", block);
    *size = block != nullptr ? length : 0;
    return block;
}

void swapChroma(uint8_t* chroma, size_t bytes) {
    for (size_t i = 0; i + 1 < bytes; i += 2) std::swap(chroma[i], chroma[i + 1]);
}

void dumpImage(const char* form, const RetentionImage& image) {
    if (stepinput::propertyInt("vendor.tavro.videoretetion.dump", 0) == 0) return;
    char stamp[64] = {};
    getFormatTime(stamp, sizeof(stamp));
    char name[256];
    std::snprintf(name, sizeof(name), form, DIZDump::getDumpPath().c_str(), stamp, image.width, image.height,
                  image.orientation);
    DIZDump::dumpImage(name, image.image, size_t(image.size));
}

void setLuts(const Generation& g, const State& s, int cameraId) {
    const char* portrait = portraitLut(cameraId);
    if (g.number == 1) {
        const int32_t two = 2;
        auto set = slot<SetParam1Fn>(s, g.setParamSlot);
        set(s.handle, 0, &two, 1);
        set(s.handle, kForeground, portrait, int(2 * std::strlen(portrait)));
        set(s.handle, kBackground, kBackgroundLut, int(2 * std::strlen(kBackgroundLut)));
        return;
    }
    auto set = slot<SetParam2Fn>(s, g.setParamSlot);
    RetentionLutParam fg{1, 0, portrait, std::strlen(portrait)};
    RetentionLutParam bg{1, 0, kBackgroundLut, std::strlen(kBackgroundLut)};
    int ret = set(s.handle, kForeground, &fg);
    if (ret != 0) DIZ_LOGE(ALGO_VIDEORETENTION, "set IXOHUM_RETAIN_FOREGROUND failed, error:%d", ret);
    ret = set(s.handle, kBackground, &bg);
    if (ret != 0) DIZ_LOGE(ALGO_VIDEORETENTION, "set IXOHUM_RETAIN_BACKGROUND failed, error:%d", ret);
}

}  // namespace

const char* portraitLut(int cameraId) {
    return cameraId == 1 ? "/odm/etc/camera/ixo/videolut_portrait_front.png" : "/odm/etc/camera/ixo/videolut_portrait.png";
}

int registerGeneration(const Generation& g, State& s) {
    AutoMemCalculator meter(g.memoryScope);
    {
        DIZTraceScope trace("videoRetentionCaptureLoadlib");
        if (s.library == nullptr) {
            s.library = dizfs::dlopen(g.library, RTLD_NODELETE);
            if (s.library == nullptr) {
                const char* e = dlerror();
                DIZ_LOGE(ALGO_VIDEORETENTION, "dlopen VideoRetentionCapture library failed %s", e != nullptr ? e : "");
                return -1;
            }
        }
        s.initDefaultConfig = dizfs::dlsym(s.library, "_ixo_human_effects_init_default_config");
        s.getApiImpl = s.initDefaultConfig != nullptr ? dizfs::dlsym(s.library, "_ixo_human_effects_get_api_impl") : nullptr;
        if (s.getApiImpl == nullptr) {
            const char* e = dlerror();
            if (s.initDefaultConfig == nullptr)
                DIZ_LOGE(ALGO_VIDEORETENTION, "dlsym init_default_config failed: %s", e != nullptr ? e : "");
            else
                DIZ_LOGE(ALGO_VIDEORETENTION, "dlsym get_api_impl failed: %s", e != nullptr ? e : "");
            dlclose(s.library);
            s.library = nullptr;
            return -1;
        }
    }
    std::memset(s.table, 0, sizeof(s.table));
    reinterpret_cast<TableFn>(s.getApiImpl)(s.table, int(g.tableBytes), 1, 0, g.apiPatch);
    if (auto logLevel = slot<LogLevelFn>(s, 0)) {
        logLevel(g.number == 1 ? 4 : stepinput::propertyInt("vendor.tavro.videoretention.loglevel", 2));
    }
    if (auto version = slot<VersionFn>(s, g.versionSlot)) {
        const char* text = nullptr;
        version(&text);
        if (text != nullptr) DIZ_LOGI(ALGO_VIDEORETENTION, "videoRetentionCapture version: %s", text);
    }
    RetentionConfig config{};
    reinterpret_cast<TableFn>(s.initDefaultConfig)(&config, int(g.configBytes), 1, 0, g.apiPatch);
    makeCacheDir();
    config.mode = 2;
    config.flag = 1;
    config.cacheDir = kCacheDir;
    config.libraryDir = kLibraryDir;
    long modelSize = 0;
    void* model = readModel(g, &modelSize);
    auto create = slot<CreateFn>(s, g.createSlot);
    if (model != nullptr && create != nullptr) {
        config.model = model;
        config.modelSize = uint64_t(modelSize);
        void* handle = nullptr;
        const int status = create(&handle, &config);
        DIZMemTrace::Native::free(model, dizBaseName(__FILE__), __LINE__);
        DIZ_LOGI(ALGO_VIDEORETENTION, "create_handle IXOHUMStatus status =  %d ", status);
        if (status != 0) {
            DIZ_LOGE(ALGO_VIDEORETENTION, "VIDEO : create_handle failed");
        } else {
            // A handle of an earlier register is released, not dropped.
            if (s.handle != nullptr && slot<DestroyFn>(s, g.destroySlot) != nullptr)
                slot<DestroyFn>(s, g.destroySlot)(&s.handle);
            s.handle = handle;
        }
    } else if (model != nullptr) {
        DIZMemTrace::Native::free(model, dizBaseName(__FILE__), __LINE__);
    }
    if (s.handle == nullptr) {
        DIZ_LOGE(ALGO_VIDEORETENTION, "%s", g.initFailLine);
        return -1;
    }
    captureblur::readEstimate(diztag::ALGO_VIDEORETENTION, s.estimate, kEstimateKey);
    return 0;
}

int unregisterGeneration(const Generation& g, State& s) {
    if (s.handle != nullptr) {
        void* handle = s.handle;
        if (auto destroy = slot<DestroyFn>(s, g.destroySlot)) destroy(&handle);
        s.handle = nullptr;
    }
    if (s.library != nullptr) dlclose(s.library);
    s.library = nullptr;
    return 0;
}

int getInfoGeneration(State& s, AlgoInfoData* info) { return captureblur::getInfo(s.estimate, info); }

int processGeneration(const Generation& g, State& s, AlgoProcessData* data) {
    if (data == nullptr) return -1;
    // Never call into a library that register did not leave ready.
    auto process = slot<ProcessFn>(s, g.processSlot);
    if (s.library == nullptr || s.handle == nullptr || process == nullptr || slot<void*>(s, g.setParamSlot) == nullptr) {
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
    void* sensor = nullptr;
    if (data->vendorTagMap == nullptr || data->logicMeta[0] == nullptr ||
        DIZMetadata::getMetadata(data->logicMeta[0], *data->vendorTagMap, "com.tavro", "SensorName", &sensor) != 0 ||
        sensor == nullptr) {
        if (g.number == 1)
            DIZ_LOGI(ALGO_VIDEORETENTION, "getMetaData SensorName is null");
        else
            DIZ_LOGE(ALGO_VIDEORETENTION, "getMetaData SensorName is null");
        camDizBufferUnlock(buffer, 0, attrs());
        return -1;
    }
    const std::string sensorName(static_cast<const char*>(sensor));
    int32_t angle = 90;
    const void* angleData = nullptr;
    size_t angleCount = 0;
    if (DIZJsonParser::getJsonMetadata("VIDEO_RETENTION_ANGLE", &angleData, &angleCount, sensorName.c_str()) == 0 &&
        angleData != nullptr && angleCount > 0) {
        std::memcpy(&angle, angleData, sizeof(angle));
    } else {
        DIZ_LOGW(ALGO_VIDEORETENTION, "sensor %s : angle not config", sensorName.c_str());
    }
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
    if (g_PropEnableFlag) dumpImage("%s%s_videoretention_dump_w[%d]_h[%d]_oritation[%d].yuv", in);
    int status = 0;
    if (g.number == 2) {
        AutoTimeCalculater timer("videoRetentionCaptureProcessV2", 20, 0);
        status = process(s.handle, &in, &out);
    } else {
        status = process(s.handle, &in, &out);
    }
    if (g.number == 2 && status != 0) DIZ_LOGE(ALGO_VIDEORETENTION, "videoRetentionCapture process failed, status: %d", status);
    if (g_PropEnableFlag) dumpImage("%s%s_videoretention_after_dump_w[%d]_h[%d]_oritation[%d].yuv", in);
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
