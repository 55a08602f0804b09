#include "skybeautyengine/VimoSkyBeautyEngine.h"

#include <dlfcn.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZStepInputs.h"
#include "singleblur/CaptureFaces.h"
#include "DIZTimeCalculater.h"

namespace android {

float sky_irData = 0.0f;
int pre_lux = 0;
int sky_angle_of_shot = 0;
int sky_ai_state = 0;
float sky_saturation = 0.0f;
float sky_brightness = 0.0f;

namespace {

constexpr const char* kSkyLibrary = "/odm/lib64/libskyseg_image_3072p.so";
constexpr const char* kDefaultModel = "/odm/etc/camera/simpleunet_4_3.dlc";
constexpr const char* kSecondModel = "/odm/etc/camera/gf.dlc";
constexpr uint64_t kWriteUsage = 48, kReadUsage = 51;

struct SkyEngineLib {
    void* handle;
    int (*init)(const char*, const char*, int, int);
    int (*process)(uint8_t*, uint8_t*, int, int, int, float, float);
    void (*destroy)();
    const char* (*version)();
};

SkyEngineLib* gSkyBeautyEngineLib = nullptr;
// The host's form of a JSON text array, kept between calls.
uint8_t gModelPaths[DIZJsonParser::kTextBlockSize] = {};

const params_list_t& skyAttrs() { return stepinput::oneEmptyEntry(); }

const void* metaTag(AlgoProcessData* data, const char* name) {
    void* value = nullptr;
    if (data->logicMeta[0] == nullptr ||
        DIZMetadata::getMetadata(data->logicMeta[0], data->vendorTagMap, name, &value) != 0)
        return nullptr;
    return value;
}

// Text item i of a JSON text array block.
std::string textItem(const void* block, size_t i) {
    const char* slot = static_cast<const char*>(block) + 4 + i * DIZJsonParser::kTextSlotSize;
    return std::string(slot, strnlen(slot, DIZJsonParser::kTextSlotSize));
}

int loadSkyLibrary() {
    DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "skyBeautyEngineLoadLib E");
    void* handle = dizfs::dlopen(kSkyLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* error = dlerror();
        DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "dlopen failed, %s", error != nullptr ? error : "");
        return -1;
    }
    SkyEngineLib& lib = *gSkyBeautyEngineLib;
    struct Bind {
        const char* name;
        void** slot;
        const char* found;
    } binds[] = {
        {"SKYSEGVideoEnhanceInit", reinterpret_cast<void**>(&lib.init), "find SKYSEGVideoEnhanceInit Successful!"},
        {"SKYSEGVideoEnhanceProcess", reinterpret_cast<void**>(&lib.process),
         "find SKYSEGVideoEnhanceProcess Successful!"},
        {"SKYSEGVideoEnhanceDestroy", reinterpret_cast<void**>(&lib.destroy), nullptr},
        {"getVersion", reinterpret_cast<void**>(&lib.version), "find SKYSEGVideoEnhanceDestroy Successful!"},
    };
    for (const Bind& b : binds) {
        *b.slot = dizfs::dlsym(handle, b.name);
        if (*b.slot == nullptr) {
            DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "loadlibrary: find %s failed!", b.name);
            dizfs::dlclose(handle);
            return -1;
        }
        if (b.found != nullptr) DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "%s", b.found);
    }
    lib.handle = handle;
    DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "skyBeautyEngineLoadLib X");
    return 0;
}

// The segmentation model for the image's aspect ratio.
std::string chooseModel(uint32_t width, uint32_t height) {
    const double ratio = height != 0 ? double(width) / double(height) : 0.0;
    const void* data = nullptr;
    size_t count = 0, bytes = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.skybeauty.unet.modelpath", &data, &count, &bytes, "");
    if (data == nullptr || count == 0 || bytes < sizeof(gModelPaths)) {
        DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "Unet model path is not configured");
        return kDefaultModel;
    }
    std::memcpy(gModelPaths, data, sizeof(gModelPaths));
    if (count != 4) {
        DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "Unet model path number is incorrect");
        return kDefaultModel;
    }
    std::string model;
    if (ratio == 1.0) model = textItem(gModelPaths, 0);
    else if (ratio >= 1.3 && ratio < 1.6) model = textItem(gModelPaths, 1);
    else if (ratio >= 1.6 && ratio < 2.0) model = textItem(gModelPaths, 2);
    else if (ratio >= 2.0) model = textItem(gModelPaths, 3);
    else {
        DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "The resolution is incorrect");
        model = kDefaultModel;
    }
    DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "Unet model path:%s, size_ratio:%lf", model.c_str(), ratio);
    return model;
}

// Saturation, brightness and the raw-dump flag of the tuning; true to dump.
bool readTuning() {
    const char* key = "com.tavro.skybeauty.params";
    if (sky_ai_state == 1) {
        key = "com.tavro.skybeauty.aiscene.params";
        DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "AI Scene chooses new sky algorithm parameters");
    }
    const void* data = nullptr;
    size_t count = 0, bytes = 0;
    DIZJsonParser::getJsonMetadata(key, &data, &count, &bytes, "");
    if (data == nullptr || count != 3 || bytes < DIZJsonParser::kTextBlockSize) {
        DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "get json data %s failed, use default param", key);
        return false;
    }
    sky_saturation = std::strtof(textItem(data, 0).c_str(), nullptr);
    sky_brightness = std::strtof(textItem(data, 1).c_str(), nullptr);
    const int dump = std::atoi(textItem(data, 2).c_str());
    DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "saturation:%f, brightness:%f, rawdump:%d", sky_saturation, sky_brightness, dump);
    return dump == 1;
}

// Outdoors by the colour sensor's infrared index and the preview lux; false ends the step.
bool outdoors(AlgoProcessData* data) {
    bool sensor = true;
    int limit = 260;
    const void* lux = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.colorsensor.lux", &lux, &count, "");
    if (lux != nullptr && count == 2) {
        const int32_t* v = static_cast<const int32_t*>(lux);
        sensor = v[0] == 1;
        limit = v[1];
        DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "isColorSesor:%d, preLuxLimit:%d", sensor ? 1 : 0, limit);
    } else {
        DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "get json data com.tavro.colorsensor.lux failed, use default param");
    }
    if (sensor) {
        const void* ir = metaTag(data, "com.tavro.awb.colorsensor.dataIR");
        if (ir == nullptr) {
            DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "get awb dataIR failed!");
            return false;
        }
        sky_irData = *static_cast<const float*>(ir);
        DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "awb dataIR index: %f", sky_irData);
    }
    const void* aec = metaTag(data, "com.qti.chi.statsaec.AecLux");
    if (aec == nullptr) {
        DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "get AecLux failed!");
        return false;
    }
    pre_lux = captureface::saturatingInt(*static_cast<const float*>(aec));
    DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "preview lux index: %d", pre_lux);
    if ((sensor && double(sky_irData) <= 0.8) || pre_lux >= limit) {
        DIZ_LOGW(ALGO_SKY_BEAUTY_ENGINE, "Indoor environment does not run algorithm!");
        return false;
    }
    return true;
}

// A locked hardware buffer of the step's own.
struct OwnBuffer {
    void* buffer = nullptr;
    DizBufferPlanes view;
    bool locked = false;
    bool make(const DizBufferDesc& desc) {
        view.reset();
        if (DIZMemTrace::HardwareBuff::allocate(desc.width, desc.height, desc.format, &buffer, 0x20003, "skybeauty",
                                                dizBaseName(__FILE__), __LINE__) != 0 ||
            buffer == nullptr) {
            buffer = nullptr;
            return false;
        }
        locked = camDizBufferLockPlanes(buffer, view, kWriteUsage, -1, skyAttrs()) == 0;
        return locked;
    }
    void* take() {
        if (locked) camDizBufferUnlock(buffer, 0, skyAttrs());
        locked = false;
        void* b = buffer;
        buffer = nullptr;
        return b;
    }
    ~OwnBuffer() {
        if (void* b = take()) DIZMemTrace::HardwareBuff::release(b, dizBaseName(__FILE__), __LINE__);
    }
};

void dumpBuffer(AlgoProcessData* data, const DizBufferPlanes& view, const char* kind) {
    char path[512];
    std::snprintf(path, sizeof(path), "%sskybeautyengine_%dx%d_%" PRId64 "_angle%d_%s.NV21",
                  DIZDump::getDumpPath().c_str(), int(view.planes[0].rowStride), int(view.planes[0].scanline),
                  data->identity, sky_angle_of_shot, kind);
    DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "path:%s", path);
    DIZDump::dumpImage(path, view.planes[0].data, view.size);
}

int64_t monotonicMicros() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

int runSky(AlgoProcessData* data) {
    void* slot = data->dizInputBuff[0].imageBuffer;
    DizBufferDesc desc;
    if (slot == nullptr || camDizBufferDesc(slot, desc, skyAttrs()) != 0 ||
        (desc.format != DIZ_FMT_NV21 && desc.format != DIZ_FMT_YCBCR_420_888)) {
        DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "format: %d not support width %d stride %d height %d", int(desc.format),
                 int(desc.width), int(desc.rowStride), int(desc.height));
        return -1;
    }
    if (!outdoors(data)) return -1;
    void* orientation = nullptr;
    if (data->logicMeta[0] == nullptr ||
        DIZMetadata::getMetadata(data->logicMeta[0], 0x70003, &orientation) != 0 || orientation == nullptr) {
        DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "get orientation failed!");
        return -1;
    }
    sky_angle_of_shot = *static_cast<const int32_t*>(orientation);
    DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "angle_of_shot:%d", sky_angle_of_shot);
    const void* ai = metaTag(data, "com.tavro.ai.scene.app.enable");
    sky_ai_state = ai != nullptr ? *static_cast<const int32_t*>(ai) : 0;
    DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "sky AiScene state:%d", sky_ai_state);

    // Without the input copy (or later the output) the library does not run and slot 0 stays.
    OwnBuffer copy;
    if (!copy.make(desc)) {
        DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "SkyBeautyEngine inputImagePlanes failed!");
        return -1;
    }
    ::Image input{};
    skyPrepareImage(&copy.view, &input);
    DizBufferPlanes source;
    source.reset();
    if (camDizBufferLockPlanes(slot, source, kReadUsage, -1, skyAttrs()) != 0) {
        DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "lock input buffer failed");
        return -1;
    }
    for (int p = 0; p < 2; ++p) {
        const size_t want = size_t(copy.view.planes[p].rowStride) * copy.view.planes[p].scanline;
        const size_t have = size_t(source.planes[p].rowStride) * source.planes[p].scanline;
        if (copy.view.planes[p].data != nullptr && source.planes[p].data != nullptr)
            std::memcpy(copy.view.planes[p].data, source.planes[p].data, std::min(want, have));
    }
    const int rows = int(copy.view.planes[0].scanline), stride = int(copy.view.planes[0].rowStride);
    const std::string model = chooseModel(desc.width, desc.height);
    if (int r = gSkyBeautyEngineLib->init(model.c_str(), kSecondModel, rows, stride); r != 0) {
        DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "init failed, result:%d", r);
        camDizBufferUnlock(slot, 0, skyAttrs());
        return -1;
    }
    DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "version : %s ", gSkyBeautyEngineLib->version());
    const bool dump = readTuning();
    if (dump) dumpBuffer(data, copy.view, "in");
    OwnBuffer out;
    int result = -1;
    if (!out.make(desc)) {
        DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "SkyBeautyEngine outImageBuffer failed!");
    } else {
        ::Image output{};
        skyPrepareImage(&out.view, &output);
        const int64_t start = monotonicMicros();
        result = gSkyBeautyEngineLib->process(static_cast<uint8_t*>(copy.view.planes[0].data),
                                              static_cast<uint8_t*>(out.view.planes[0].data), rows, stride,
                                              sky_angle_of_shot, sky_saturation, sky_brightness);
        DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE,
                 "SkyBeautyEngine process angle:%d, Width:%d, Height:%d, saturation:%f, brightness:%f",
                 sky_angle_of_shot, stride, rows, sky_saturation, sky_brightness);
        if (result != 0) DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "SkyBeautyEngine process fail %d", result);
        DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "SkyBeautyEngine photo process_time = %llu",
                 static_cast<unsigned long long>(monotonicMicros() - start));
        if (dump) dumpBuffer(data, out.view, "out");
    }
    camDizBufferUnlock(slot, 0, skyAttrs());
    if (result != 0) {
        DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "SkyBeautyEngine output failed!");
    } else {
        DIZMemTrace::HardwareBuff::release(slot, dizBaseName(__FILE__), __LINE__);
        data->dizInputBuff[0].imageBuffer = out.take();
    }
    DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "skyBeautyEngineProcess X ");
    gSkyBeautyEngineLib->destroy();
    return result;
}

}  // namespace

void skyPrepareImage(DizBufferPlanes* planes, ::Image* image) {
    if (planes == nullptr || image == nullptr) {
        DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "skyPrepare Error, pBufferPlanes:%p, pImage:%p", static_cast<void*>(planes),
                 static_cast<void*>(image));
        return;
    }
    image->imageWidth = int32_t(planes->width);
    image->imageHeight = int32_t(planes->height);
    image->numPlane = int32_t(planes->planeCount);
    image->imageSize = int32_t(planes->width * planes->height);
    image->bufferType = 3;
    image->orientation = 0;
    image->format = 5;
    image->imageBufferSize = 0;
    if (planes->format == DIZ_FMT_NV21 || planes->format == DIZ_FMT_YCBCR_420_888) {
        const DizBufferPlane &p0 = planes->planes[0], &p1 = planes->planes[1];
        ::Image::Plane& a = image->planes[0];
        a.width = int32_t(p0.rowStride), a.height = int32_t(p0.scanline), a.stride = int32_t(p0.rowStride);
        a.scanline = int32_t(p0.scanline), a.plane_size = int32_t(p0.rowStride * p0.scanline), a.fd = 0;
        a.data = static_cast<uint8_t*>(p0.data);
        ::Image::Plane& b = image->planes[1];
        b.width = int32_t(p0.rowStride), b.height = int32_t(p0.scanline / 2), b.stride = int32_t(p1.rowStride);
        b.scanline = int32_t(p1.scanline), b.plane_size = int32_t(p1.rowStride * p1.scanline), b.fd = 0;
        b.data = static_cast<uint8_t*>(p1.data);
        image->imageBufferSize = a.plane_size + b.plane_size;
    }
    DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "PrepareImage_info:  numPlane:%d, imageWidth:%d, imageHeight:%d, imageBufferSize:%d",
             image->numPlane, image->imageWidth, image->imageHeight, image->imageBufferSize);
}

int skyBeautyEngineRegister(AlgoProcessData*) {
    DIZTraceScope trace("skyBeautyEngineRegister");
    DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "skyBeautyEngineRegister E ");
    if (gSkyBeautyEngineLib != nullptr) {
        DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "skyBeautyEngineRegister X");
        return 0;
    }
    gSkyBeautyEngineLib = static_cast<SkyEngineLib*>(
        DIZMemTrace::Native::malloc(sizeof(SkyEngineLib), dizBaseName(__FILE__), __LINE__));
    if (gSkyBeautyEngineLib == nullptr) {
        DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "gSkyBeautyEngineLib DIZ_MEM_MALLOC fail!");
        return -1;
    }
    std::memset(gSkyBeautyEngineLib, 0, sizeof(SkyEngineLib));
    if (loadSkyLibrary() != 0) {
        DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "skyBeautyEngineLoadLib fail!");
        DIZMemTrace::Native::free(gSkyBeautyEngineLib, dizBaseName(__FILE__), __LINE__);
        gSkyBeautyEngineLib = nullptr;
        return -1;
    }
    DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "skyBeautyEngineRegister X");
    return 0;
}

int skyBeautyEngineUnregister(AlgoProcessData*) {
    DIZTraceScope trace("skyBeautyEngineUnregister");
    DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "skyBeautyEngineUnregister E");
    if (gSkyBeautyEngineLib != nullptr) {
        if (gSkyBeautyEngineLib->handle != nullptr) dizfs::dlclose(gSkyBeautyEngineLib->handle);
        DIZMemTrace::Native::free(gSkyBeautyEngineLib, dizBaseName(__FILE__), __LINE__);
        gSkyBeautyEngineLib = nullptr;
    }
    DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "skyBeautyEngineUnregister X!");
    return 0;
}

int skyBeautyEngineProcess(AlgoProcessData* data) {
    DIZTraceScope trace("skyBeautyEngineProcess");
    DIZ_LOGI(ALGO_SKY_BEAUTY_ENGINE, "skyBeautyEngineProcess E ");
    AutoTimeCalculater timer("skyBeautyEngineProcess", 0, 0);
    if (data == nullptr || gSkyBeautyEngineLib == nullptr) {
        DIZ_LOGE(ALGO_SKY_BEAUTY_ENGINE, "invalid input, param:%p, gSkyBeautyEngineLib:%p", static_cast<void*>(data),
                 static_cast<void*>(gSkyBeautyEngineLib));
        return -1;
    }
    return runSky(data);
}

int skyBeautyEngineGetInfoFunc(AlgoInfoData* info) {
    if (info != nullptr) {
        info->processTimeEstimate = 15;
        info->runTimeMemSize = 600;
    }
    return -1;
}

}  // namespace android
