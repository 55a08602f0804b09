// Text enhancement: binding of the wrapper library, the engine's lifecycle and the in-place run.
#include "textenhancement/VtextEnhanceTavro.h"

#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "glue/DIZGlueCommon.h"

namespace android {

// Registration creates this record and binds the library; the engine itself is created on the
// first processed frame and kept until unregister. The functions that run or end the engine reach
// it through this pointer.
VtextEnhanceTavroEngine* g_textEnhanceEngine = nullptr;

namespace {

constexpr const char* kWrapperLib = "/odm/lib64/libwrapper_te.so";
constexpr const char* kModel = "/odm/etc/camera/text_enhance_yuv_v1.tflite";
constexpr const char* kQnnKey = "com.tavro.diz.params.textEnhance.qnn.libpath";
constexpr const char* kRangeKey = "com.tavro.diz.textEnhance.process.allowed.range";
constexpr const char* kBypassProp = "persist.camera.textenhance.bypass";
constexpr const char* kDumpProp = "persist.camera.textenhance.dump";
constexpr const char* kEngineNull = "ERROR: tavro TextEnhancement Engine handle is NULL.";
constexpr uint64_t kLockUsage = 51;
constexpr int32_t kMemoryMb = 260;

const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

template <typename F>
bool bindEntry(void* lib, const char* name, F& slot) {
    slot = reinterpret_cast<F>(dizfs::dlsym(lib, name));
    if (slot != nullptr) return true;
    // The text is fetched before the first log line because dlerror keeps only the latest error
    // and clears it once read.
    const char* reason = loaderError();
    DIZ_LOGE(ALGO_TEXTENHANCE, "can not find function %s", name);
    DIZ_LOGE(ALGO_TEXTENHANCE, "%s failed!! dlerror:%s", name, reason);
    return false;
}

// The QNN runtime named by the JSON key: 1 with the path, 0 when not configured, -1 when the
// name would leave "/odm/lib64/".
int qnnPath(char* path, size_t size) {
    char name[128];
    if (!glue::jsonText(kQnnKey, name, sizeof(name))) return 0;
    // Only a bare file name is accepted, so the joined path stays directly in the library folder.
    // A name such as "sub/x.so" gives -1, which fails the whole load rather than falling back to
    // the default libraries.
    if (std::strchr(name, '/') != nullptr || std::strstr(name, "..") != nullptr) {
        DIZ_LOGE(ALGO_TEXTENHANCE, "QNN library name %s refused", name);
        return -1;
    }
    std::snprintf(path, size, "%s%s", "/odm/lib64/", name);
    return 1;
}

int64_t elapsedUs(const timespec& start, const timespec& end) {
    // The sub-second part may come out negative and the seconds make up for it: from 1 s 999999000
    // ns to 2 s 1000 ns gives 1000000 + (1 - 999999) = 2 us.
    return int64_t(end.tv_sec - start.tv_sec) * 1000000 + (int64_t(end.tv_nsec) / 1000 - int64_t(start.tv_nsec) / 1000);
}

}  // namespace

namespace textenhance {

AllowedRange& allowedRange() {
    // The fields run height first, so by default heights 1568 to 3136 and widths 2112 to 4224
    // pass. The range is process-wide, and textEnhanceInit may replace it.
    static AllowedRange range{1568, 3136, 2112, 4224};
    return range;
}

bool sizeAllowed(uint32_t width, uint32_t height) {
    const AllowedRange& r = allowedRange();
    // Width and height are not interchangeable: with the default range 4000x3000 passes, while the
    // same frame turned to 3000x4000 fails on its height.
    return width >= r.widthMin && width <= r.widthMax && height >= r.heightMin && height <= r.heightMax;
}

int64_t& lastProcessTimeUs() {
    static int64_t us = 500;
    return us;
}

int32_t& processTimeEstimateMs() {
    static int32_t ms = 500;
    return ms;
}

}  // namespace textenhance

// Binds all five entries or none. The engine's libHandle is set only on success, so a failed load
// leaves unregister nothing to close.
int textEnhanceLoadLib(VtextEnhanceTavroEngine* engine, AlgoProcessData*) {
    if (engine == nullptr) return -1;
    void* lib = nullptr;
    {
        DIZTraceScope trace("dlopen pLibPath");
        lib = dizfs::dlopen(kWrapperLib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_TEXTENHANCE, "%s dlopen failed!! dlerror:%s", kWrapperLib, loaderError());
        return -1;
    }
    char path[128];
    const int qnn = qnnPath(path, sizeof(path));
    if (qnn > 0) {
        DIZ_LOGI(ALGO_TEXTENHANCE, "QNNPath %s ", path);
        void* runtime = dizfs::dlopen(path, RTLD_LAZY | RTLD_NODELETE);
        if (runtime == nullptr) {
            DIZ_LOGE(ALGO_TEXTENHANCE, "loadlibrary: %s load failed reason = %s", path, loaderError());
            dizfs::dlclose(lib);
            return -1;
        }
        // RTLD_NODELETE keeps the runtime mapped after this close, so it is already loaded when
        // the engine is created later; only the handle is given up.
        dizfs::dlclose(runtime);
    } else if (qnn < 0) {
        dizfs::dlclose(lib);
        return -1;
    } else {
        DIZ_LOGI(ALGO_TEXTENHANCE, "QNNPath not config, load default libs");
    }
    const bool bound = bindEntry(lib, "call_te_creat", engine->create) &&
                       bindEntry(lib, "call_te_destroy", engine->destroy) &&
                       bindEntry(lib, "tavro_te_init", engine->init) && bindEntry(lib, "tavro_te_run", engine->run) &&
                       bindEntry(lib, "tavro_te_release", engine->release);
    if (!bound) {
        // No entry of a closed library stays callable.
        engine->create = nullptr;
        engine->destroy = nullptr;
        engine->init = nullptr;
        engine->run = nullptr;
        engine->release = nullptr;
        dizfs::dlclose(lib);
        DIZ_LOGE(ALGO_TEXTENHANCE, "parse lib:%s failed!!", kWrapperLib);
        return -1;
    }
    engine->libHandle = lib;
    DIZ_LOGI(ALGO_TEXTENHANCE, "parse lib:%s OK!", kWrapperLib);
    return 0;
}

int textEnhanceRegister(AlgoProcessData* data) {
    DIZTraceScope trace("textEnhanceRegister");
    int ret = -1;
    if (data == nullptr) {
        DIZ_LOGE(ALGO_TEXTENHANCE, "pParam is NULL!");
    } else {
        // A register over a live engine ends the old one first.
        if (g_textEnhanceEngine != nullptr) textEnhanceUnregister(data);
        // The zero fill matters: null handles and a false initialised flag tell the later calls
        // that nothing is loaded or created yet.
        auto* engine = static_cast<VtextEnhanceTavroEngine*>(
            DIZMemTrace::Native::calloc(1, sizeof(VtextEnhanceTavroEngine), dizBaseName(__FILE__), __LINE__));
        if (engine == nullptr) {
            DIZ_LOGE(ALGO_TEXTENHANCE, "DIZ_MEM_MALLOC fail!");
        } else {
            g_textEnhanceEngine = engine;
            ret = textEnhanceLoadLib(engine, data);
            if (ret != 0) {
                DIZ_LOGE(ALGO_TEXTENHANCE, "textEnhanceLoadLib fail");
                ret = -1;
            }
        }
    }
    if (ret != 0) {
        DIZMemTrace::Native::free(g_textEnhanceEngine, dizBaseName(__FILE__), __LINE__);
        g_textEnhanceEngine = nullptr;
        DIZ_LOGE(ALGO_TEXTENHANCE, "failed to register!! ret:%d", -1);
        return -1;
    }
    return 0;
}

// Creates the engine, gives it the model, then reads the size range. A failure may leave a created
// handle behind, which textEnhancePreProcess clears up through textEnhanceUninit.
int textEnhanceInit() {
    VtextEnhanceTavroEngine* e = g_textEnhanceEngine;
    if (e == nullptr || e->create == nullptr || e->init == nullptr) return -1;
    e->create(&e->engineHandle);
    if (e->engineHandle == nullptr) {
        DIZ_LOGE(ALGO_TEXTENHANCE, "tavro_te_creat fail!");
        return -1;
    }
    const int ret = e->init(e->engineHandle, kModel);
    if (ret != 0) {
        DIZ_LOGE(ALGO_TEXTENHANCE, "tavro_te_init fail! ret %d", ret);
        return -1;
    }
    size_t count = 0;
    const int32_t* v = stepinput::jsonInts(kRangeKey, &count);
    // Fewer than four numbers keep the range in force, and extra ones are ignored. The order is
    // height min, height max, width min, width max.
    if (v != nullptr && count >= 4) {
        textenhance::allowedRange() = {uint32_t(v[0]), uint32_t(v[1]), uint32_t(v[2]), uint32_t(v[3])};
        DIZ_LOGI(ALGO_TEXTENHANCE, "allowed range height %d-%d width %d-%d", v[0], v[1], v[2], v[3]);
    }
    DIZ_LOGI(ALGO_TEXTENHANCE, "tavro_te_init success! ret %d", ret);
    return 0;
}

int textEnhanceUninit() {
    DIZTraceScope trace("textEnhanceUninit");
    VtextEnhanceTavroEngine* e = g_textEnhanceEngine;
    if (e == nullptr || e->engineHandle == nullptr) return -1;
    if (e->release != nullptr) e->release(e->engineHandle);
    if (e->destroy != nullptr) e->destroy(e->engineHandle);
    // Clearing both the handle and the flag makes the next textEnhancePreProcess create a fresh
    // engine instead of running the destroyed one.
    e->engineHandle = nullptr;
    e->initialised = false;
    return 0;
}

int textEnhancePreProcess(AlgoProcessData*) {
    DIZTraceScope trace("textEnhancePreProcess");
    VtextEnhanceTavroEngine* e = g_textEnhanceEngine;
    if (e == nullptr) {
        DIZ_LOGE(ALGO_TEXTENHANCE, "%s", kEngineNull);
        return -1;
    }
    // The engine is set up on first use, so the first frame after a register bears that cost. A
    // failed attempt leaves the flag false, and the next frame tries again.
    if (!e->initialised) {
        if (textEnhanceInit() != 0) {
            DIZ_LOGE(ALGO_TEXTENHANCE, "Error: init Textenhance. Error:%d ", -1);
            textEnhanceUninit();
            DIZ_LOGE(ALGO_TEXTENHANCE, "failed to textEnhancePreProcess!! ret:%d", -1);
            return -1;
        }
        e->initialised = true;
    }
    return 0;
}

int textEnhanceUnregister(AlgoProcessData*) {
    DIZTraceScope trace("textEnhanceUnregister");
    // The engine must end before the library is closed, since release and destroy are entries of
    // that library. The -1 for an engine that was not created is ignored here.
    textEnhanceUninit();
    VtextEnhanceTavroEngine* e = g_textEnhanceEngine;
    if (e != nullptr) {
        if (e->libHandle != nullptr) dizfs::dlclose(e->libHandle);
        DIZMemTrace::Native::free(e, dizBaseName(__FILE__), __LINE__);
        g_textEnhanceEngine = nullptr;
    }
    return 0;
}

void textEnhanceDump(void* image, int stride, int scanline, bool input) {
    if (image == nullptr || stride <= 0 || scanline <= 0) return;
    char time[128];
    getFormatTime(time, sizeof(time));
    const std::string folder = DIZDump::getDumpPath() + "textenhancedump/";
    createDumpDirectory(folder);
    char name[512];
    std::snprintf(name, sizeof(name), input ? "%stextenhancedump/IMG%s_SrcImg_in_%dx%d.yuv"
                                            : "%stextenhancedump/IMG%s_SrcImg_out_%dx%d.yuv",
                  DIZDump::getDumpPath().c_str(), time, stride, scanline);
    // The length is one luma byte per pixel plus half as much chroma, padding included: a stride
    // of 4096 and 3072 scanlines write 18874368 bytes. It holds only if the chroma directly
    // follows the luma in memory. The file name carries the same padded sizes.
    DIZDump::dumpImage(name, image, size_t(stride) * size_t(scanline) * 3 / 2);
}

int textEnhanceProcess(AlgoProcessData* data) {
    // The bypass reports success before any lock or timing, so the frame and the last measured
    // time stay as they were.
    if (stepinput::propertyInt(kBypassProp, 0) != 0) {
        DIZ_LOGI(ALGO_TEXTENHANCE, "Debug process bypass !");
        return 0;
    }
    DIZTraceScope trace("textEnhanceProcess");
    DIZ_LOGI(ALGO_TEXTENHANCE, "textEnhanceProcess E ");
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    VtextEnhanceTavroEngine* e = g_textEnhanceEngine;
    if (e == nullptr || data == nullptr) {
        DIZ_LOGE(ALGO_TEXTENHANCE, "%s", kEngineNull);
        return -1;
    }
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    if (camDizBufferLockPlanes(buffer, planes, kLockUsage, -1) != 0 || planes.planes[0].data == nullptr) {
        DIZ_LOGE(ALGO_TEXTENHANCE, "lock output buffer %p failed", buffer);
        return -1;
    }
    // From here on each outcome falls through to the common timing and unlock below, so no branch
    // may return early.
    int ret = textEnhancePreProcess(data);
    if (ret != 0) {
        DIZ_LOGE(ALGO_TEXTENHANCE, "Error: init Textenhance. Error:%d ", ret);
        ret = -1;
    } else if (!textenhance::sizeAllowed(planes.width, planes.height)) {
        DIZ_LOGE(ALGO_TEXTENHANCE, "input width or height is not within the allowable processing range");
        ret = -1;
    } else {
        auto* y = static_cast<unsigned char*>(planes.planes[0].data);
        const int stride = int(planes.planes[0].rowStride);
        const int scanline = int(planes.planes[0].scanline);
        const bool dump = stepinput::propertyInt(kDumpProp, 0) != 0;
        // Source and result share one buffer, so the input must be dumped before the run
        // overwrites it.
        if (dump) textEnhanceDump(y, stride, scanline, true);
        // Passing one pointer as source and destination makes the run in place. The sizes go in as
        // height, width, scanline, stride; all four are ints, so a swapped pair would compile
        // unnoticed.
        ret = e->run(e->engineHandle, y, y, int(planes.height), int(planes.width), scanline, stride);
        if (ret != 0) {
            DIZ_LOGE(ALGO_TEXTENHANCE, "Error: Failed to run Textenhance. Error:%d ", ret);
        } else {
            DIZ_LOGI(ALGO_TEXTENHANCE, "run Textenhance Successfully");
            if (dump) textEnhanceDump(y, stride, scanline, false);
        }
    }
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    // Refused sizes and failed runs are timed too, and the first frame's figure includes the
    // engine setup. The latest figure feeds the estimate at the next query.
    textenhance::lastProcessTimeUs() = elapsedUs(start, end);
    camDizBufferUnlock(buffer, 0);
    DIZ_LOGI(ALGO_TEXTENHANCE, "end! process_time:%lld err:%d", static_cast<long long>(textenhance::lastProcessTimeUs()),
             ret);
    return ret;
}

int textEnhanceGetInfo(AlgoInfoData* info) {
    if (info != nullptr) {
        int32_t& estimate = textenhance::processTimeEstimateMs();
        // Microseconds become whole milliseconds before averaging: an estimate of 500 and a last
        // run of 120000 us give (500 + 120) / 2 = 310.
        estimate = int32_t((int64_t(estimate) + textenhance::lastProcessTimeUs() / 1000) / 2);
        info->processTimeEstimate = estimate;
        info->runTimeMemSize = kMemoryMb;
    }
    return 0;
}

}  // namespace android
