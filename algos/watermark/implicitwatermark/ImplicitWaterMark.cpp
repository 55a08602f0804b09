// The implicit text watermark: library binding and the in-place mark of one input frame.
#include "ImplicitWaterMark.h"

#include <dlfcn.h>

#include <cutils/properties.h>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"

namespace android {

namespace {

constexpr const char* kImplicitLibrary = "/odm/lib64/libImplicitWatermark.so";
constexpr uint32_t kImplicitUsage = 0x33;

bool implicitDumpEnabled() {
    if (!g_PropEnableFlag) return false;
    return property_get_int32("tavro.diz.dump.implicitwatermark.yuv", 0) == 1;
}

void dumpFrame(const std::string& name, const DizBufferPlanes& view, const char* which) {
    char path[512];
    std::snprintf(path, sizeof(path), "%s/%s_%ux%u_implicitwatermark_%s.yuv", DIZDump::getDumpPath().c_str(),
                  name.c_str(), view.width, view.height, which);
    if (DIZDump::dumpImage(path, view.planes[0].data, view.size) != 0) {
        DIZ_LOGE(LOGIC, "dump %s YUV to %s failed", which, path);
        return;
    }
    DIZ_LOGI(LOGIC, "dump %s YUV to file, path:%s", which, path);
}

}  // namespace

ImplicitWaterMark::Library ImplicitWaterMark::mLib;

int ImplicitWaterMark::loadLibrary() {
    DIZTraceScope trace("ImplicitWaterMark::loadLibrary");
    // Bound once: a second load keeps the library it holds.
    if (mLib.handle != nullptr) return 0;
    void* handle = dizfs::dlopen(kImplicitLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* error = dlerror();
        DIZ_LOGE(LOGIC, "%s dlopen failed, dlerror:%s", kImplicitLibrary, error != nullptr ? error : "");
        return -1;
    }
    struct Bind {
        const char* symbol;
        void** slot;
    } const binds[] = {
        {"init", reinterpret_cast<void**>(&mLib.init)},
        {"destroy", reinterpret_cast<void**>(&mLib.destroy)},
        {"addTextWatermarkColorImage", reinterpret_cast<void**>(&mLib.addTextWatermarkColorImage)},
    };
    for (size_t i = 0; i < 3; ++i) {
        const Bind& b = binds[i];
        *b.slot = dizfs::dlsym(handle, b.symbol);
        if (*b.slot != nullptr) continue;
        const char* error = dlerror();
        if (error == nullptr) error = "";
        if (i == 0) DIZ_LOGE(LOGIC, "init function load failed, dlerror:%s", error);
        if (i == 1) DIZ_LOGE(LOGIC, "destroy function load fail, dlerror:%s", error);
        if (i == 2) DIZ_LOGE(LOGIC, "addTextWatermarkColorImage function load fail, dlerror:%s", error);
        dizfs::dlclose(handle);
        mLib = Library{};
        DIZ_LOGE(LOGIC, "parse lib:%s failed!!", kImplicitLibrary);
        return -1;
    }
    DIZ_LOGI(LOGIC, "parse lib:%s OK!", kImplicitLibrary);
    mLib.handle = handle;
    return 0;
}

int ImplicitWaterMark::addWarkMark(AlgoProcessData* data, int inputIndex) {
    DIZTraceScope trace("ImplicitWaterMark::addWarkMark");
    DIZ_LOGI(LOGIC, "addWarkMark start, inputIndex:%d", inputIndex);
    const int64_t start = getPresentTime();
    if (data == nullptr) {
        DIZ_LOGE(LOGIC, "param is null");
        return -1;
    }
    // Nothing to call without a bound library (a failed load leaves none).
    if (mLib.handle == nullptr) {
        DIZ_LOGE(LOGIC, "implicit watermark library not loaded");
        return -1;
    }
    if (inputIndex < 0 || inputIndex >= AlgoProcessData::kMaxBuffers || data->dizInputBuff[inputIndex].imageBuffer == nullptr) {
        DIZ_LOGE(LOGIC, "no input frame at index %d", inputIndex);
        return -1;
    }
    void* buffer = data->dizInputBuff[inputIndex].imageBuffer;
    DizBufferPlanes view;
    const int locked = camDizBufferLockPlanes(buffer, &view, kImplicitUsage, -1);
    if (locked != 0 || view.planes[0].data == nullptr) {
        if (locked == 0) camDizBufferUnlock(buffer);
        DIZ_LOGE(LOGIC, "jpegPlanes data is null");
        return -1;
    }

    const bool dump = implicitDumpEnabled();
    std::string name;
    if (dump) {
        if (data->pParamsHolder != nullptr) name = data->pParamsHolder->getValue("picture_title");
        // The title names a file in the dump folder, never a path.
        if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) name.clear();
        if (name.empty()) {
            char stamp[128] = {};
            getFormatTime(stamp, sizeof(stamp));
            name = stamp;
        }
        dumpFrame(name, view, "input");
    }

    mLib.instance = nullptr;
    const int created = mLib.init(&mLib.instance);
    // A library that made no instance is not asked to mark the frame.
    if (created != 0 || mLib.instance == nullptr) {
        camDizBufferUnlock(buffer);
        DIZ_LOGE(LOGIC, "implicit watermark init failed: %d", created);
        return -1;
    }
    ImplicitWaterMarkImage image;
    image.width = view.width;
    image.height = view.height;
    image.text = kText;
    image.aigcFlag = glue::param<int32_t>(data, "aigc_flag", -1);
    image.src = static_cast<uint8_t*>(view.planes[0].data);
    image.dst = image.src;
    const int status = mLib.addTextWatermarkColorImage(&image, mLib.instance);

    if (dump) dumpFrame(name, view, "output");
    camDizBufferUnlock(buffer);
    mLib.destroy(mLib.instance);
    mLib.instance = nullptr;
    DIZ_LOGI(LOGIC, "addWarkMark proc time: %d ms ret:%d", static_cast<int>(getPresentTime() - start), status);
    return 0;
}

int ImplicitWaterMark::unloadLibrary() {
    DIZTraceScope trace("ImplicitWaterMark::unloadLibrary");
    DIZ_LOGI(LOGIC, "E");
    if (mLib.handle != nullptr) dizfs::dlclose(mLib.handle);
    mLib = Library{};
    DIZ_LOGI(LOGIC, "X");
    return 0;
}

}  // namespace android
