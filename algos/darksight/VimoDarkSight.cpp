// Dark sight: loading of the night-vision and registration libraries, the denoise table and
// the merge of a RAW16 burst into frame 0.
#include "darksight/VimoDarkSight.h"

#include <dlfcn.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"

namespace android {

DarkSightLib* g_diz_darksight_lib = nullptr;
FrameRegistrationLib* g_diz_frame_registration_lib_ptr = nullptr;

namespace {

constexpr const char* kNightLib = "/odm/lib64/libapsdarksight.so";
constexpr const char* kRegistrationLib = "/odm/lib64/libaps_frame_registration.so";
constexpr uint32_t kRaw16 = 32;

// The configuration record with the noise mode its last field points to.
struct ConfigBlock {
    DarkSightInitConfig config;
    int32_t noiseMode;
};

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

class StageTimer {
public:
    explicit StageTimer(const char* name) : name_(name) {
        DIZ_LOGI(ALGO_DARKSIGHT, "%s start", name_);
        gettimeofday(&start_, nullptr);
    }
    ~StageTimer() {
        timeval end{};
        gettimeofday(&end, nullptr);
        const long ms = long(end.tv_sec - start_.tv_sec) * 1000 + long(end.tv_usec / 1000) - long(start_.tv_usec / 1000);
        DIZ_LOGI(ALGO_DARKSIGHT, "%s cost time %ld ms", name_, ms);
    }

private:
    const char* name_;
    timeval start_{};
};

template <typename T>
T* trackedRecord() {
    auto* p = static_cast<T*>(DIZMemTrace::Native::malloc(sizeof(T), dizBaseName(__FILE__), __LINE__));
    if (p != nullptr) std::memset(p, 0, sizeof(T));
    return p;
}

void freeRecord(void* p) { DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__); }

int32_t jsonFirstInt(const char* key, const char* section, bool* found) {
    const void* v = nullptr;
    size_t n = 0;
    *found = DIZJsonParser::getJsonMetadata(key, &v, &n, section) == 0 && v != nullptr && n > 0;
    int32_t out = 0;
    if (*found) std::memcpy(&out, v, sizeof(out));
    return out;
}

void unlockAll(AlgoProcessData* d, int locked) {
    for (int i = 0; i < locked; ++i) camDizBufferUnlock(d->dizInputBuff[i].imageBuffer, 0, attrs());
}

}  // namespace

namespace darksight {

DarkSightDenoiseTable& denoiseTable() {
    static DarkSightDenoiseTable table{};
    return table;
}

float chooseDenoise(const float* values, size_t count, bool full, float lux) {
    DarkSightDenoiseTable& t = denoiseTable();
    std::memset(t.rows, 0, sizeof(t.rows));
    t.full = full;
    const size_t group = full ? 4 : 2;
    int filled = 0;
    // A partial last group is dropped rather than read past the array.
    for (size_t k = 0; k + group <= count && filled < DarkSightDenoiseTable::kRows; k += group, ++filled) {
        DarkSightDenoiseRow& r = t.rows[filled];
        r.lux = values[k];
        r.denoise = values[k + 1];
        if (full) {
            r.intensity = values[k + 2];
            r.kick = values[k + 3];
        }
    }
    float level = 0.5f;
    float rowLux = 0.0f;
    for (const DarkSightDenoiseRow& r : t.rows)
        if (r.lux < lux) {
            level = r.denoise;
            rowLux = r.lux;
            break;
        }
    DIZ_LOGI(ION_AI_Night, "darksight param: luxIndex:%f Count:%d JSON:lux=%f denoiseLevel=%f", double(lux),
             int(count), double(rowLux), double(level));
    return level;
}

}  // namespace darksight

int darkSightLoadlib() {
    DarkSightLib* lib = g_diz_darksight_lib;
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_DARKSIGHT, "g_diz_darksight_lib darksight not registered.");
        return -1;
    }
    void* h = dizfs::dlopen(kNightLib, RTLD_NOW | RTLD_GLOBAL);
    if (h == nullptr) {
        DIZ_LOGE(ALGO_DARKSIGHT, "loadlibrary: %s failed reason = %s", kNightLib, loaderError());
        return -1;
    }
    using GetApiFn = int (*)(void*, int);
    auto getApi = reinterpret_cast<GetApiFn>(dizfs::dlsym(h, "nyxar_get_api"));
    if (getApi == nullptr) {
        DIZ_LOGE(ALGO_DARKSIGHT, "loadlibrary: find NyFunc failed!");
        dizfs::dlclose(h);
        return -1;
    }
    if (getApi(&lib->getVersion, 0) != 0) {
        DIZ_LOGE(ALGO_DARKSIGHT, "loadlibrary: find nyxar_get_api failed!");
        dizfs::dlclose(h);
        return -1;
    }
    lib->libHandle = h;
    FrameRegistrationLib* reg = g_diz_frame_registration_lib_ptr;
    if (reg != nullptr) {
        reg->libHandle = dizfs::dlopen(kRegistrationLib, RTLD_LAZY);
        if (reg->libHandle == nullptr) {
            DIZ_LOGE(ALGO_DARKSIGHT, "loadlibrary: %s failed reason = %s", kRegistrationLib, loaderError());
        } else {
            reg->preProcess = dizfs::dlsym(reg->libHandle, "tzNoxviewPreProcess");
            if (reg->preProcess == nullptr) {
                DIZ_LOGE(ALGO_DARKSIGHT, "can not find function %s", "tzNoxviewPreProcess");
                DIZ_LOGE(ALGO_DARKSIGHT, "loadlibrary: %s load failed reason = %s", kRegistrationLib, loaderError());
            }
        }
    }
    DIZ_LOGE(ALGO_DARKSIGHT, "darksight loadlib out");
    return 0;
}

int initDarkSightAlgo() {
    DarkSightLib* lib = g_diz_darksight_lib;
    if (lib == nullptr || lib->algoHandle != nullptr) return 0;
    if (lib->getVersion != nullptr) {
        StageTimer t("darksight start get_version");
        lib->getVersion();
    }
    if (lib->config == nullptr) {
        auto* block = new (std::nothrow) ConfigBlock{};
        if (block == nullptr) return 0;
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(block, sizeof(ConfigBlock), dizBaseName(__FILE__), __LINE__));
        block->config.noiseMode = &block->noiseMode;
        lib->config = &block->config;
    }
    DarkSightInitConfig* c = lib->config;
    c->mainModel = "/odm/etc/camera/darksight/darksight_main.bin";
    c->wideModel = "/odm/etc/camera/darksight/darksight_ultrawide.bin";
    c->runtimeLib = "/odm/lib64/libSNPE.so";
    *c->noiseMode = 1;
    bool found = false;
    const int32_t mode = jsonFirstInt("com.diz.params.darksight.noiseMode", "", &found);
    if (found) {
        *c->noiseMode = mode != 0 ? 1 : 0;
        DIZ_LOGI(ALGO_DARKSIGHT, "noiseMode is %d, 0 is addition, 1 means subtraction", *c->noiseMode);
    } else {
        DIZ_LOGI(ION_AI_Night, "oiseMode not config !!!");
    }
    int status = -1;
    if (lib->initHandle != nullptr) {
        StageTimer t("darksight init handle");
        status = lib->initHandle(c, &lib->algoHandle);
    }
    DIZ_LOGI(ALGO_DARKSIGHT, "init_handle status: %d", status);
    return 0;
}

int unInitDarkSightAlgo() {
    DarkSightLib* lib = g_diz_darksight_lib;
    if (lib == nullptr) return 0;
    if (lib->config != nullptr) {
        auto* block = reinterpret_cast<ConfigBlock*>(lib->config);
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(block));
        delete block;
        lib->config = nullptr;
    }
    if (lib->algoHandle != nullptr) {
        if (lib->releaseHandle != nullptr) {
            StageTimer t("darksight release handle");
            lib->releaseHandle(&lib->algoHandle);
        }
        lib->algoHandle = nullptr;
    }
    return 0;
}

int darkSightUnloadlib() {
    if (g_diz_darksight_lib != nullptr) {
        if (g_diz_darksight_lib->libHandle != nullptr) dizfs::dlclose(g_diz_darksight_lib->libHandle);
        freeRecord(g_diz_darksight_lib);
        g_diz_darksight_lib = nullptr;
    }
    if (g_diz_frame_registration_lib_ptr != nullptr) {
        if (g_diz_frame_registration_lib_ptr->libHandle != nullptr) dizfs::dlclose(g_diz_frame_registration_lib_ptr->libHandle);
        freeRecord(g_diz_frame_registration_lib_ptr);
        g_diz_frame_registration_lib_ptr = nullptr;
        DIZ_LOGE(ALGO_DARKSIGHT, "release g_diz_frame_registration_lib_ptr");
    }
    return 0;
}

int darkSightRegister(AlgoProcessData*) {
    AutoMemCalculator meter("darkSight");
    DIZTraceScope trace("darkSightRegister");
    if (g_diz_frame_registration_lib_ptr == nullptr) {
        g_diz_frame_registration_lib_ptr = trackedRecord<FrameRegistrationLib>();
        if (g_diz_frame_registration_lib_ptr == nullptr) {
            DIZ_LOGE(ALGO_DARKSIGHT, "g_diz_frame_registration_lib_ptr malloc fail!");
            return -1;
        }
    }
    if (g_diz_darksight_lib == nullptr) {
        g_diz_darksight_lib = trackedRecord<DarkSightLib>();
        if (g_diz_darksight_lib == nullptr) {
            DIZ_LOGE(ALGO_DARKSIGHT, "g_diz_darksight_lib malloc fail!");
            return -1;
        }
        if (darkSightLoadlib() != 0) {
            freeRecord(g_diz_darksight_lib);
            g_diz_darksight_lib = nullptr;
            DIZ_LOGE(ALGO_DARKSIGHT, "darksight loadlib fail");
            return -1;
        }
        initDarkSightAlgo();
    }
    return 0;
}

int darkSightUnregister(AlgoProcessData*) {
    DIZTraceScope trace("darkSightUnregister");
    unInitDarkSightAlgo();
    if (g_diz_darksight_lib != nullptr) darkSightUnloadlib();
    return 0;
}

int darkSightGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    info->processTimeEstimate = 270;
    info->runTimeMemSize = 200;
    return 0;
}

int darkSightProcess(AlgoProcessData* data) {
    if (data == nullptr) return 0;
    const int enable = stepinput::propertyInt("vendor.tavro.night.algo", 1);
    DarkSightLib* lib = g_diz_darksight_lib;
    if (lib != nullptr && lib->algoHandle == nullptr) {
        DIZ_LOGE(ALGO_DARKSIGHT, "algo handle is null to init");
        initDarkSightAlgo();
    }
    DizBufferDesc desc;
    const bool described = data->dizInputBuff[0].imageBuffer != nullptr &&
                           camDizBufferDesc(data->dizInputBuff[0].imageBuffer, desc, attrs()) == 0;
    if (lib == nullptr || lib->libHandle == nullptr || lib->algoHandle == nullptr) {
        if (lib == nullptr)
            DIZ_LOGE(ALGO_DARKSIGHT, "g_diz_darksight_lib is null");
        else
            DIZ_LOGE(ALGO_DARKSIGHT, "dsPtr = %p darkhandle = %p", lib->libHandle, lib->algoHandle);
        DIZ_LOGE(ALGO_DARKSIGHT, "dsPtr or darkhandle is null");
        return 0;
    }
    if (enable == 0 || data->frameNum < 1 || !described || desc.format != kRaw16) return 0;
    // Frame 1 is the registration's output and the engine's input.
    if (data->frameNum < 2) {
        DIZ_LOGE(ALGO_DARKSIGHT, "darksight needs 2 frames, the request holds %d, bypass", data->frameNum);
        return 0;
    }
    DarkSightParam param{};
    getDarkSightAlgoMetaData(&param, data);
    const int frames = std::min(data->frameNum, AlgoProcessData::kMaxBuffers);
    std::vector<DizBufferPlanes> planes(static_cast<size_t>(frames));
    const size_t need = size_t(std::max(param.stride, 0)) * size_t(std::max(param.iHeight, 0));
    for (int i = 0; i < frames; ++i) {
        void* b = data->dizInputBuff[i].imageBuffer;
        const bool ok = b != nullptr && camDizBufferLockPlanes(b, planes[size_t(i)], 51, -1, attrs()) == 0;
        const DizBufferPlanes& p = planes[size_t(i)];
        if (!ok || p.format != kRaw16 || p.planes[0].data == nullptr ||
            size_t(p.planes[0].rowStride) * p.planes[0].scanline < need || param.iWidth <= 0 || param.iHeight <= 0 ||
            p.planes[0].rowStride != uint32_t(param.stride)) {
            DIZ_LOGE(ALGO_DARKSIGHT, "input frame %d format %d does not hold RAW16 %dx%d stride %d, bypass", i,
                     int(p.format), param.iWidth, param.iHeight, param.stride);
            unlockAll(data, ok ? i + 1 : i);
            return 0;
        }
    }
    DarkSightDenoiseTable& table = darksight::denoiseTable();
    table.cameraId = param.iCameraId;
    bool found = false;
    const int32_t bayer = jsonFirstInt("NIGHT_SCENE_SENSOR_BAYER_PATTERN", param.sensorName, &found);
    if (!found) DIZ_LOGW(ION_AI_Night, "sensor %s : bayer pattern not config !!!", param.sensorName);
    param.bayerPattern = found ? bayer : 0;
    DIZ_LOGI(ALGO_DARKSIGHT, "sensorName: %s, bayer pattern : %d", param.sensorName, param.bayerPattern);
    DarkSightImage input{param.iWidth, param.iHeight, planes[1].planes[0].data,
                         int64_t(int32_t(uint32_t(param.iWidth) * uint32_t(param.iHeight)))};
    DarkSightImage output{param.iWidth, param.iHeight, planes[0].planes[0].data, input.pixels};

    float denoise = 0.5f;
    const void* v = nullptr;
    size_t n = 0;
    const bool full =
        DIZJsonParser::getJsonMetadata("com.diz.params.darksight.full", &v, &n, param.sensorName) == 0 && v != nullptr;
    if (full || (DIZJsonParser::getJsonMetadata("com.diz.params.darksight", &v, &n, param.sensorName) == 0 &&
                 v != nullptr)) {
        denoise = darksight::chooseDenoise(static_cast<const float*>(v), n, full, param.fLuxIndex[0]);
    } else {
        // The rows stay as the last table left them; the flag is this sensor's: no full table.
        darksight::denoiseTable().full = false;
        DIZ_LOGE(ION_AI_Night, "ainight json para not configure !!!");
    }
    DIZ_LOGI(ALGO_DARKSIGHT, "darksight process fLuxIndex:%f, denoiseLevel[0]:%f", double(param.fLuxIndex[0]),
             double(denoise));
    const int dump = stepinput::propertyInt("vendor.tavro.night.dump", 0);
    if (dump == 1) dump_ds_rawandparam(data, param, denoise, planes);
    DIZ_LOGI(ALGO_DARKSIGHT, "cropRect init left:%d, top:%d, right:%d, bottom:%d", data->cropRect.left,
             data->cropRect.top, data->cropRect.right, data->cropRect.bottom);
    {
        StageTimer t("darksight multi frame process");
        int used = 5;
        if (stepinput::propertyInt("vendor.tavro.mult.image", 1) >= 1) {
            used = mult_image_registration(data, &param, planes);
            if (stepinput::propertyInt("vendor.tavro.num.denoise", 1) != 0)
                denoise = float(double(denoise) + double(data->frameNum - used) * 0.01);
        }
        DIZ_LOGI(ALGO_DARKSIGHT, "DS: MF Use %d Frames", used);
        DIZ_LOGI(ALGO_DARKSIGHT, "darksight process_denoiseLevel[1]:%f", double(denoise));
        if (dump == 1) {
            char tail[128] = {0};
            std::snprintf(tail, sizeof(tail), "use[%d]_denoise[%f]_lux[%d]_out_MF.raw", used, double(denoise),
                          int(param.fLuxIndex[0]));
            darksight::dumpPlane(param, planes[1], tail);
        }
    }
    DarkSightRunParam run{table.cameraId, 0, param.bayerPattern, 1.0f, denoise};
    int status = -1;
    {
        StageTimer t("darksight process");
        status = lib->processImages(lib->algoHandle, &input, &run, &output);
    }
    if (status != 0) {
        DIZ_LOGE(ALGO_DARKSIGHT, "darksight process_images status error:%d", status);
        DIZ_LOGE(ALGO_DARKSIGHT, "AI_EXIT darksight status = %d", status);
        if (dump != 0) darksight::dumpPlane(param, planes[0], "exit_out_darksight.raw");
    } else {
        DIZ_LOGI(ALGO_DARKSIGHT, "darksight process_images status:%d", status);
        if (dump != 0) {
            char tail[64] = {0};
            std::snprintf(tail, sizeof(tail), "lux[%d]_out_darksight.raw", int(param.fLuxIndex[0]));
            darksight::dumpPlane(param, planes[0], tail);
        }
        if (stepinput::propertyInt("vendor.tavro.ainight.drawrect", 0) == 1) darksight::drawFaces(param, planes[0]);
    }
    unlockAll(data, frames);
    return 0;
}

}  // namespace android
