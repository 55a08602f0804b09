#include "videoblurcapture/v1/VimoVideoBlurCaptureV1.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"

namespace android {

void* videoblurcapture_handle = nullptr;
HumanEffectsTableFn human_effects_get_api_impl = nullptr;
HumanEffectsTableFn human_effects_init_default_config = nullptr;
VideoBlurCaptureApi VideoBlurCaptureFunctionsApi = {};
void* algohandle = nullptr;

namespace {

constexpr const char* kLibrary = "/odm/lib64/libIxoHumBokehPost.so";
constexpr const char* kModel = "/odm/etc/camera/ixo/merged_model_post";
// The library is given the folder without its leading slash (relative to the service's root);
// it is made here as the device path, never relative to whatever the working folder is.
constexpr const char* kCacheText = "sdcard/Android/data/com.tavro.camera/cache77";
constexpr const char* kParent = "/sdcard/Android/data/com.tavro.camera";
constexpr const char* kCache = "/sdcard/Android/data/com.tavro.camera/cache77";

const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

bool isDir(const char* path) {
    struct ::stat st {};
    return dizfs::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

void makeCacheDir() {
    if (isDir(kCache)) {
        DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "video_blur_capture_algo_init cache fold already exist");
        return;
    }
    if (!isDir(kParent) && dizfs::mkdir(kParent, 0775) != 0) {
        DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "video_blur_capture_algo_init cache1 fold create failed :%s", std::strerror(errno));
        return;
    }
    if (dizfs::mkdir(kCache, 0775) != 0)
        DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "video_blur_capture_algo_init cache2 fold create failed :%s", std::strerror(errno));
}

// The merged model in a tracked block; *size -1 when its size cannot be read.
void* readModel(long* size) {
    *size = 0;
    FILE* f = dizfs::fopen(kModel, "rb");
    if (f == nullptr) {
        DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "VIDEO : model open failed");
        DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "nativeinit model size = %d ", 0);
        DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "VIDEO buffer fill failed ,buff address is %p", static_cast<void*>(nullptr));
        return nullptr;
    }
    DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "VIDEO : model open succeed");
    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    if (int32_t(length) < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "fseek fail");
        std::fclose(f);
        *size = -1;
        return nullptr;
    }
    void* block = length > 0 ? DIZMemTrace::Native::malloc(size_t(length), dizBaseName(__FILE__), __LINE__) : nullptr;
    if (block != nullptr && std::fread(block, 1, size_t(length), f) != size_t(length)) {
        DIZMemTrace::Native::free(block, dizBaseName(__FILE__), __LINE__);
        block = nullptr;
    }
    std::fclose(f);
    DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "nativeinit model size = %d ", int(length));
    if (block == nullptr) DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "VIDEO buffer fill failed ,buff address is %p", block);
    *size = block != nullptr ? length : 0;
    return block;
}

int64_t nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int loadLibrary() {
    if (videoblurcapture_handle == nullptr) videoblurcapture_handle = dizfs::dlopen(kLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (videoblurcapture_handle == nullptr) {
        DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "dlopen VideoBlurCapture library failed %s", loaderError());
        return -1;
    }
    DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "VideoBlurCapture library dlopen sucessed");
    human_effects_get_api_impl =
        reinterpret_cast<HumanEffectsTableFn>(dizfs::dlsym(videoblurcapture_handle, "_ixo_human_effects_get_api_impl"));
    if (human_effects_get_api_impl == nullptr) {
        DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "dlsym get_api_impl failed: %s", loaderError());
    } else {
        human_effects_init_default_config = reinterpret_cast<HumanEffectsTableFn>(
            dizfs::dlsym(videoblurcapture_handle, "_ixo_human_effects_init_default_config"));
        if (human_effects_init_default_config != nullptr) return 0;
        DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "dlsym init_default_config failed: %s", loaderError());
    }
    dizfs::dlclose(videoblurcapture_handle);
    videoblurcapture_handle = nullptr;
    human_effects_get_api_impl = nullptr;
    human_effects_init_default_config = nullptr;
    return -1;
}

}  // namespace

namespace videoblur {
captureblur::Estimate& estimateV1() {
    static captureblur::Estimate estimate{270, 200, 270, 270};
    return estimate;
}
}  // namespace videoblur

int videoBlurCaptureRegisterV1(AlgoProcessData*) {
    DIZTraceScope trace("videoBlurCaptureRegisterV1");
    AutoMemCalculator meter("videoBlur");
    if (loadLibrary() != 0) return -1;
    std::memset(&VideoBlurCaptureFunctionsApi, 0, sizeof(VideoBlurCaptureFunctionsApi));
    human_effects_get_api_impl(&VideoBlurCaptureFunctionsApi, int(sizeof(VideoBlurCaptureFunctionsApi)), 2, 1, 0);
    if (VideoBlurCaptureFunctionsApi.setLogLevel != nullptr) VideoBlurCaptureFunctionsApi.setLogLevel(4);
    VideoBlurCaptureConfig config;
    std::memset(&config, 0, sizeof(config));
    human_effects_init_default_config(&config, int(sizeof(config)), 2, 1, 0);
    makeCacheDir();
    config.cacheDir = kCacheText;
    config.libraryDir = "odm/lib64";
    config.flag = 1;
    long modelSize = 0;
    void* model = readModel(&modelSize);
    if (modelSize >= 0 && VideoBlurCaptureFunctionsApi.createHandle != nullptr) {
        // Without the model the library still decides (it is handed null and 0).
        void* handle = nullptr;
        const int status = VideoBlurCaptureFunctionsApi.createHandle(&handle, model, uint32_t(modelSize), &config);
        DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "create_handle IXOHUMStatus status =  %d ", status);
        if (status == 0 && handle != nullptr) {
            // A handle left by an earlier register is released, not leaked, before the new one.
            if (algohandle != nullptr && VideoBlurCaptureFunctionsApi.releaseHandle != nullptr) {
                void* old = algohandle;
                VideoBlurCaptureFunctionsApi.releaseHandle(&old);
            }
            algohandle = handle;
        } else {
            DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "VIDEO : create_handle failed");
        }
    }
    if (model != nullptr) DIZMemTrace::Native::free(model, dizBaseName(__FILE__), __LINE__);
    if (algohandle == nullptr) {
        DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "video_blur_capture_algo_init fail");
        return -1;
    }
    DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "video_blur_capture_algo_init success");
    captureblur::readEstimate(diztag::ALGO_VIDEOBLURCAPTURE, videoblur::estimateV1(), "com.tavro.diz.params.videoblur");
    return 0;
}

int videoBlurCaptureUnregisterV1(AlgoProcessData*) {
    DIZTraceScope trace("videoBlurCaptureUnregisterV1");
    if (algohandle != nullptr) {
        void* handle = algohandle;
        const int status =
            VideoBlurCaptureFunctionsApi.releaseHandle != nullptr ? VideoBlurCaptureFunctionsApi.releaseHandle(&handle) : -1;
        DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "release_handle status: %d", status);
        algohandle = nullptr;
    }
    if (videoblurcapture_handle != nullptr) dizfs::dlclose(videoblurcapture_handle);
    videoblurcapture_handle = nullptr;
    return 0;
}

int videoBlurCaptureGetInfoFuncV1(AlgoInfoData* info) { return captureblur::getInfo(videoblur::estimateV1(), info); }

int videoBlurCaptureProcessV1(AlgoProcessData* data) {
    DIZTraceScope trace("videoBlurCaptureProcessV1");
    const int64_t start = nowMs();
    if (data == nullptr || algohandle == nullptr || VideoBlurCaptureFunctionsApi.process == nullptr) {
        DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "videoBlurCapture not ready, frame kept");
        return -1;
    }
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    planes.reset();
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes, 51, -1, stepinput::oneEmptyEntry()) != 0) {
        DIZ_LOGE(ALGO_VIDEOBLURCAPTURE, "lock input buffer failed");
        return -1;
    }
    const int orientation = glue::param<int>(data, "video_blur_orientation", 90);
    const float intensity = float(glue::param<int>(data, "blur_value", 0)) / 100.0f;
    const bool enable = glue::param<bool>(data, "blur_status", false);
    DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "width: %d, heigh: %d, rotation: %d, intensity: %f, blurEnable: %d", int(planes.width),
             int(planes.height), orientation, double(intensity), int(enable));
    VideoBlurCaptureImage image;
    std::memset(&image, 0, sizeof(image));
    image.image = static_cast<uint8_t*>(planes.planes[0].data);
    image.size = planes.size;
    image.width = int32_t(planes.width);
    image.height = int32_t(planes.height);
    image.orientation = orientation;
    image.stride = int32_t(planes.planes[0].rowStride);
    image.scanline = int32_t(planes.planes[0].scanline);
    const int status = VideoBlurCaptureFunctionsApi.process(algohandle, &image, enable ? intensity : 0.0f);
    videoblur::estimateV1().lastMs = nowMs() - start;
    DIZ_LOGI(ALGO_VIDEOBLURCAPTURE, "video blur capture algo process result status: %d, process_time: %lld ms", status,
             static_cast<long long>(videoblur::estimateV1().lastMs));
    camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
    return status != 0 ? -1 : 0;
}

}  // namespace android
