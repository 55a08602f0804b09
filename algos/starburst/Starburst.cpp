#include "starburst/Starburst.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <cutils/properties.h>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

namespace android {

namespace {

constexpr const char* kLibrary = "/odm/lib64/lib_tavro_starburst_capture.so";
constexpr const char* kDumpFolder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/starBurstDump/";

int32_t propertyInt(const char* name, const char* def) {
    char value[PROPERTY_VALUE_MAX] = {};
    property_get(name, value, def);
    return int32_t(std::strtol(value, nullptr, 10));
}

}  // namespace

StarburstAlgo::StarburstAlgo() {
    mHandle = nullptr;
    m_DlPtr = nullptr;
    initialize();
}

StarburstAlgo::~StarburstAlgo() {
    DIZ_LOGI(ALGO_STARBURST, "destructor");
    destroy();
}

int StarburstAlgo::releaseHandle() {
    const int ret = mApi.releaseHandle != nullptr ? mApi.releaseHandle(mHandle, &mConfig) : -1;
    mHandle = nullptr;
    return ret;
}

int StarburstAlgo::initialize() {
    mDump = propertyInt("persist.vendor.camera.starburst.snapshot.enableDumps", "0") != 0;
    mLogStatus = propertyInt("persist.vendor.camera.starburst.snapshot.logStatus", "0");
    mSpotlightThreshold = propertyInt("persist.vendor.camera.starburst.spotlightThreshold", "230");
    if (mHandle != nullptr) {
        const int ret = releaseHandle();
        DIZ_LOGI(ALGO_STARBURST, "Handle is already created! Destroy handle result : %d", ret);
    }
    if (m_DlPtr != nullptr) {
        dizfs::dlclose(m_DlPtr);
        m_DlPtr = nullptr;
        mApi = {};
        mGetAlgoApi = nullptr;
        DIZ_LOGI(ALGO_STARBURST, "m_DlPtr is already created! dlclose success");
    }
    m_DlPtr = dizfs::dlopen(kLibrary, RTLD_LAZY);
    if (m_DlPtr == nullptr) {
        DIZ_LOGE(ALGO_STARBURST, "dlopen fail");
        return -1;
    }
    mGetAlgoApi = reinterpret_cast<GetAlgoApi>(dizfs::dlsym(m_DlPtr, "get_algo_api"));
    if (mGetAlgoApi == nullptr) {
        DIZ_LOGE(ALGO_STARBURST, "Fail to load get_algo_api");
        return -1;
    }
    mGetAlgoApi(&mApi);
    if (mApi.setLogStatus != nullptr) mApi.setLogStatus(mLogStatus);
    char version[64] = {};
    const char* text = mApi.get_version != nullptr ? mApi.get_version() : nullptr;
    std::snprintf(version, sizeof(version), "%s", text != nullptr ? text : "");
    DIZ_LOGI(ALGO_STARBURST, "Capture library version: %s", version);
    return 0;
}

int StarburstAlgo::runProcess(unsigned char* pixels, int width, int height, void* analysis) {
    if (!loaded() || mApi.processImage == nullptr) return -1;
    std::memset(&mConfig, 0, sizeof(mConfig));
    mConfig.width = uint16_t(width);
    mConfig.height = uint16_t(height);
    mConfig.isSuperNight = 1;
    mConfig.spotlightThreshold = uint8_t(mSpotlightThreshold & 0xff);
    void* copy = DIZMemTrace::Native::malloc(kStarburstInfoBytes, dizBaseName(__FILE__), __LINE__);
    if (copy == nullptr) {
        DIZ_LOGE(ALGO_STARBURST, "StarburstInfo malloc failed!");
        return -1;
    }
    std::memcpy(copy, analysis, kStarburstInfoBytes);
    mConfig.starburstInfo = copy;
    if (mHandle != nullptr) {
        const int ret = releaseHandle();
        DIZ_LOGI(ALGO_STARBURST, "Handle is already created! Destroy handle result : %d", ret);
    }
    const int created = mApi.algoInitHandle(&mHandle, &mConfig);
    DIZ_LOGI(ALGO_STARBURST, "Create handle result : %d, input size : %dx%d, spotlight threshold : %d, isSuperNight : %d",
             created, int(mConfig.width), int(mConfig.height), int(mConfig.spotlightThreshold), mConfig.isSuperNight);
    int status = -1;
    if (mHandle == nullptr) {
        DIZ_LOGE(ALGO_STARBURST, "Handle is NULL");
    } else {
        algov1::Image in;
        in.imageWidth = width;
        in.imageHeight = height;
        in.planes[0].data = pixels;
        algov1::Image out = in;
        status = mApi.processImage(mHandle, &in, &out, &mConfig, nullptr);
        DIZ_LOGI(ALGO_STARBURST, "Result : %d", status);
        const int ret = releaseHandle();
        DIZ_LOGI(ALGO_STARBURST, "Destroy handle result : %d", ret);
    }
    // Freed on every path, a failed create included (it would be lost otherwise).
    mConfig.starburstInfo = nullptr;
    DIZMemTrace::Native::free(copy, dizBaseName(__FILE__), __LINE__);
    return status;
}

void StarburstAlgo::dumpFrame(FrameInfo* frame, char* timeText) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_STARBURST, "FrameInfo is NULL");
        return;
    }
    char path[255];
    std::snprintf(path, sizeof(path), "%stzxStarburst_snapshot_%s_%dx%d_%s.%s", kDumpFolder, timeText,
                  frame->rowStride, frame->colStride, frame->output ? "output" : "input", frame->nv12 ? "nv12" : "nv21");
    // Owner and group only, and truncated: a dump never keeps an older dump's tail.
    const int fd = dizfs::open(path, O_RDWR | O_CREAT | O_TRUNC, 0660);
    if (fd < 0) {
        DIZ_LOGE(ALGO_STARBURST, "Dump snapshot yuv file:%s failed: %s", path, std::strerror(errno));
        return;
    }
    const size_t bytes = size_t(int64_t(frame->rowStride) * frame->colStride * 3 / 2);
    const ssize_t written = ::write(fd, frame->pixels, bytes);
    DIZ_LOGI(ALGO_STARBURST, "Dump snapshot yuv file:%s, %zd bytes", path, written);
    ::close(fd);
}

int StarburstAlgo::destroy() {
    if (mHandle != nullptr) {
        const int ret = releaseHandle();
        DIZ_LOGI(ALGO_STARBURST, "Destroy handle result : %d", ret);
    } else {
        DIZ_LOGW(ALGO_STARBURST, "Handle is already destroyed");
    }
    if (m_DlPtr != nullptr) {
        dizfs::dlclose(m_DlPtr);
        m_DlPtr = nullptr;
        mApi = {};
        mGetAlgoApi = nullptr;
        DIZ_LOGI(ALGO_STARBURST, "dlclose success");
    }
    return 0;
}

}  // namespace android
