#include "microscope/VimoMicroscope.h"

#include <dlfcn.h>
#include <sys/time.h>

#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"

namespace android {

IxoMicroscopeApi* microscopeApi = nullptr;
IxoMicroscopeConfig* microscopeConfig = nullptr;
IxoMicroscopeLib* ixo_microscope_filter_lib = nullptr;
void* microscopeHandle = nullptr;

namespace {

constexpr const char* kLibrary = "/odm/lib64/libIxoFilter.so";
constexpr const char* kCurve = "/odm/etc/camera/micFilter/curve_0.png";

int32_t gTimeEstimate = 2500;
int64_t gLastTimeMs = 2500;

template <typename T>
T* takeBlock() {
    void* p = DIZMemTrace::Native::malloc(sizeof(T), dizBaseName(__FILE__), __LINE__);
    if (p != nullptr) std::memset(p, 0, sizeof(T));
    return static_cast<T*>(p);
}

template <typename T>
void giveBack(T*& p) {
    if (p != nullptr) DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__);
    p = nullptr;
}

const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

}  // namespace

namespace microscope {

const char* colourImage(int index) {
    if (index == 5) return "/odm/etc/camera/micFilter/yellow_green_1.png";
    if (index == 6) return "/odm/etc/camera/micFilter/green_orange_2.png";
    return "/odm/etc/camera/micFilter/blue_pink_3.png";
}

void resetEstimates() {
    gTimeEstimate = 2500;
    gLastTimeMs = 2500;
}

int64_t elapsedMs(const timeval& start, const timeval& end) {
    return (int64_t(end.tv_sec) - start.tv_sec) * 1000 + end.tv_usec / 1000 - start.tv_usec / 1000;
}

}  // namespace microscope

int filterTypeToIndex(const std::string& type) {
    static const char* const kNames[8] = {
        "ixo_filtert_kaleidoscope",       "ixo_filtert_hexagon",          "ixo_filtert_spiral",
        "ixo_filtert_concentric_circles", "ixo_filtert_polyspin",         "ixo_filtert_cell_gradientcolor",
        "ixo_filtert_cell_greenorange",   "ixo_filtert_cell_bluepink",
    };
    for (int i = 0; i < 8; ++i)
        if (type == kNames[i]) return i;
    return 0;
}

int microscopeLoadlib() {
    void* handle = dizfs::dlopen(kLibrary, RTLD_NOW | RTLD_NODELETE);
    DIZ_LOGI(ALGO_MICROSCOPE, "loadlibrary: dlPtr: %p", handle);
    if (handle == nullptr) {
        DIZ_LOGE(ALGO_MICROSCOPE, "loadlibrary: %s load failed reason = %s", kLibrary, loaderError());
        return -1;
    }
    ixo_microscope_filter_lib->library = handle;
    ixo_microscope_filter_lib->getApiImpl =
        reinterpret_cast<int (*)(void*, int, int, int, int)>(dizfs::dlsym(handle, "_ixo_filter_get_api_impl"));
    if (ixo_microscope_filter_lib->getApiImpl == nullptr) {
        DIZ_LOGE(ALGO_MICROSCOPE, "loadlibrary: dlsym get _ixo_filter_get_api_impl entry failed %s", loaderError());
        dizfs::dlclose(handle);
        ixo_microscope_filter_lib->library = nullptr;
        return -1;
    }
    ixo_microscope_filter_lib->initDefaultConfig =
        reinterpret_cast<int (*)(void*, int, int, int, int)>(dizfs::dlsym(handle, "_ixo_filter_init_default_config"));
    if (ixo_microscope_filter_lib->initDefaultConfig == nullptr) {
        DIZ_LOGE(ALGO_MICROSCOPE, "loadlibrary: dlsym get _ixo_filter_init_default_config entry failed %s", loaderError());
        dizfs::dlclose(handle);
        ixo_microscope_filter_lib->library = nullptr;
        return -1;
    }
    ixo_microscope_filter_lib->getApiImpl(microscopeApi, int(sizeof(IxoMicroscopeApi)), 1, 0, 0);
    ixo_microscope_filter_lib->initDefaultConfig(microscopeConfig, int(sizeof(IxoMicroscopeConfig)), 1, 0, 0);
    DIZ_LOGI(ALGO_MICROSCOPE, "microscope loadlib out");
    return 0;
}

int microscopeUnloadlib() {
    if (microscopeHandle != nullptr && microscopeApi != nullptr && microscopeApi->destroy != nullptr)
        microscopeApi->destroy(&microscopeHandle);
    microscopeHandle = nullptr;
    if (microscopeApi != nullptr) {
        DIZ_LOGI(ALGO_MICROSCOPE, "microscopeUnloadlib microscopeApi: %p", static_cast<void*>(microscopeApi));
        if (ixo_microscope_filter_lib != nullptr && ixo_microscope_filter_lib->library != nullptr)
            dizfs::dlclose(ixo_microscope_filter_lib->library);
        giveBack(microscopeApi);
        giveBack(ixo_microscope_filter_lib);
        giveBack(microscopeConfig);
    }
    return 0;
}

int microscopeRegister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_MICROSCOPE, "microscopeRegister in");
    DIZTraceScope trace("microscopeRegister");
    AutoMemCalculator meter("microScope");
    if (microscopeApi != nullptr) {
        DIZ_LOGI(ALGO_MICROSCOPE, "microscopeRegister out");
        return 0;
    }
    bool ok = true;
    microscopeApi = takeBlock<IxoMicroscopeApi>();
    if (microscopeApi == nullptr) {
        DIZ_LOGE(ALGO_MICROSCOPE, "microscopeApi malloc fail!");
        return -1;
    }
    if (microscopeConfig == nullptr && (microscopeConfig = takeBlock<IxoMicroscopeConfig>()) == nullptr) {
        DIZ_LOGE(ALGO_MICROSCOPE, "microscopeConfig malloc fail!");
        ok = false;
    }
    if (ok && ixo_microscope_filter_lib == nullptr && (ixo_microscope_filter_lib = takeBlock<IxoMicroscopeLib>()) == nullptr) {
        DIZ_LOGE(ALGO_MICROSCOPE, "ixo_microscope_filter_lib malloc fail!");
        ok = false;
    }
    if (ok && microscopeLoadlib() != 0) {
        DIZ_LOGE(ALGO_MICROSCOPE, "microscopeRegister fail");
        ok = false;
    }
    if (!ok) {
        giveBack(microscopeApi);
        return -1;
    }
    DIZ_LOGI(ALGO_MICROSCOPE, "microscopeRegister out");
    return 0;
}

int microscopeUnregister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_MICROSCOPE, "microscopeUnregister in");
    DIZTraceScope trace("microscopeUnregister");
    if (microscopeApi != nullptr) microscopeUnloadlib();
    DIZ_LOGI(ALGO_MICROSCOPE, "microscopeUnregister out");
    return 0;
}

int microscopeProcess(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_MICROSCOPE, "microscopeProcess in");
    DIZTraceScope trace("microscopeProcess");
    timeval start{};
    gettimeofday(&start, nullptr);
    // Without a request or a loaded library the frame stays as it is.
    const IxoMicroscopeApi* api = microscopeApi;
    if (data == nullptr || api == nullptr || microscopeConfig == nullptr || api->create == nullptr ||
        api->setConfig == nullptr || api->process == nullptr) {
        DIZ_LOGE(ALGO_MICROSCOPE, "microscope lib not loaded, skip process");
        return 0;
    }
    if (api->setLogLevel != nullptr) api->setLogLevel(4);
    microscopeConfig->word112 = 1;
    api->create(&microscopeHandle, microscopeConfig);
    const std::string type = data->pParamsHolder != nullptr ? data->pParamsHolder->getValue("filter_type") : "";
    DIZ_LOGD(ALGO_MICROSCOPE, "microscopeProcess filterType: %s", type.c_str());
    const int index = filterTypeToIndex(type);
    microscopeConfig->word40 = 0;
    microscopeConfig->filterIndex = index;
    std::memset(microscopeConfig->zero48, 0, sizeof(microscopeConfig->zero48));
    microscopeConfig->curveImage = kCurve;
    microscopeConfig->curveWidth = 512;
    microscopeConfig->curveHeight = 512;
    std::memset(microscopeConfig->zero80, 0, sizeof(microscopeConfig->zero80));
    microscopeConfig->colourImage = microscope::colourImage(index);
    microscopeConfig->colourWidth = 1152;
    microscopeConfig->colourHeight = 864;
    api->setConfig(microscopeHandle, microscopeConfig);

    int status = -1;
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    if (buffer != nullptr && camDizBufferLockPlanes(buffer, planes, 51, -1) == 0) {
        const int32_t stride = int32_t(planes.planes[0].rowStride), scanline = int32_t(planes.planes[0].scanline);
        DIZ_LOGI(ALGO_MICROSCOPE, "microscopeProcess image_width: %d, image_height: %d, image_stride: %d, image_altitude: %d",
                 int(planes.width), int(planes.height), stride, scanline);
        IxoMicroscopeImage image;
        std::memset(&image, 0, sizeof(image));
        image.image = static_cast<uint8_t*>(planes.planes[0].data);
        image.size = int64_t(stride) * scanline * 3 / 2;
        image.width = int32_t(planes.width);
        image.height = int32_t(planes.height);
        image.rotation = 90;
        image.stride = stride;
        image.scanline = scanline;
        status = api->process(microscopeHandle, &image);
        camDizBufferUnlock(buffer, 0);
    } else {
        DIZ_LOGE(ALGO_MICROSCOPE, "microscopeProcess lock input buffer failed");
    }
    if (microscopeHandle != nullptr && api->destroy != nullptr) api->destroy(&microscopeHandle);
    microscopeHandle = nullptr;
    timeval end{};
    gettimeofday(&end, nullptr);
    gLastTimeMs = microscope::elapsedMs(start, end);
    DIZ_LOGI(ALGO_MICROSCOPE, "process_time: %lld, status: %d", static_cast<long long>(gLastTimeMs), status);
    DIZ_LOGI(ALGO_MICROSCOPE, "microscopeProcess out");
    return 0;
}

int microscopeGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    gTimeEstimate = int32_t((int64_t(gTimeEstimate) + int32_t(uint32_t(uint64_t(gLastTimeMs)))) / 2);
    info->processTimeEstimate = gTimeEstimate;
    info->runTimeMemSize = 600;
    return 0;
}

}  // namespace android
