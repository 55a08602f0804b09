// Raw Bayer HDR: the engine library bound once from register to unregister, and one merge per
// run into a new first-slot buffer.
#include "rawhdr/VimoRawHdr.h"

#include <cutils/properties.h>
#include <dlfcn.h>

#include <cstdlib>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "rawhdr/VimoRawHdrParams.h"

namespace android {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libVDBayerHDR.so";
constexpr uint64_t kLockUsage = 51;
constexpr uint64_t kOutputUsage = 0x20003;
constexpr int32_t kRunTimeMemSize = 160;  // MB
// Compared for equality, so the parameters are dumped only when the property reads exactly 16.
constexpr int kDumpParameters = 16;

// Entry points of the engine library. The record is allocated zeroed and rawhdrLoadlib fills it,
// setting handle last.
struct rawhdr_lib_t {
    void* handle;
    const char* (*VDBayerHDRVersion)();
    VDBayerHDRParameters_s (*VDBayerHDRGetDefaultParameters)(int width, int height);
    int (*VDBayerHDRInitialize)(VDBayerHDRParameters_s params, void** engine);
    int (*VDBayerHDRAddFrame)(void* frame, rawhdr_frame_info* info, void* engine);
    int (*VDBayerHDRProcess)(void* output, int* crop, void* engine);
    void (*VDBayerHDRRelease)(void** engine);
};

rawhdr_lib_t* g_raw_hdr_lib = nullptr;
unsigned int gTimeEstimate = 470;  // ms

// Because handle is set only after every symbol was found, a true result means that all the
// function pointers can be called.
bool loaded() { return g_raw_hdr_lib != nullptr && g_raw_hdr_lib->handle != nullptr; }

// Can be called repeatedly: the pointer is cleared at the end, and a null one returns at once. The
// handle is tested separately because a failed load leaves a record without one.
void releaseLibrary() {
    if (g_raw_hdr_lib == nullptr) return;
    if (g_raw_hdr_lib->handle != nullptr) dizfs::dlclose(g_raw_hdr_lib->handle);
    DIZMemTrace::Native::free(g_raw_hdr_lib, dizBaseName(__FILE__), __LINE__);
    g_raw_hdr_lib = nullptr;
}

int dumpSwitch() {
    char value[PROPERTY_VALUE_MAX] = {};
    // property_get returns the length of the value, so an unset property ends here with 0. Text
    // that isn't a number also gives 0, through atoi.
    if (!g_PropEnableFlag || property_get("vendor.tavro.enable.dump.flag", value, "") <= 0) return 0;
    return std::atoi(value);
}

// The frame description of capture-record entry i.
rawhdr_frame_info frameInfo(const rawhdr_param_t& r, int i) {
    rawhdr_frame_info info{};
    info.levels = 0x0FFF0000u;
    // The total gain is the product of both stages: a sensor gain of 4 and an ISP gain of 1.5 give
    // 6.
    info.gain = r.fSensorGain[i] * r.fISPGain[i];
    info.exposure = r.fShutter[i];
    info.reserved = 0;
    info.ev = static_cast<float>(r.m_EV[i]);
    return info;
}

// What a run holds: the locked buffers (unlocked when it ends) and the engine (released).
struct Run {
    std::vector<void*> locked;
    void* engine = nullptr;
    bool initialised = false;

    // Covers the early returns of rawhdrProcess. It uses g_raw_hdr_lib, so the library must stay
    // registered until the run has ended.
    ~Run() {
        for (void* b : locked) camDizBufferUnlock(b, 0);
        if (initialised) g_raw_hdr_lib->VDBayerHDRRelease(&engine);
    }
    void unlockAll() {
        for (void* b : locked) camDizBufferUnlock(b, 0);
        // Emptying the list keeps the destructor from unlocking the same buffers a second time.
        locked.clear();
    }
    // The buffer's base address, or null (logged) when it cannot be locked.
    void* lock(void* buffer, const char* what, int index) {
        void* address = nullptr;
        if (buffer == nullptr || camDizBufferLock(buffer, &address, kLockUsage, -1) != 0) {
            DIZ_LOGE(ALGO_RAWHDR, "rawhdrProcess: %s %d (%p) cannot be locked", what, index, buffer);
            return nullptr;
        }
        // Recorded before the address is checked, so a buffer that locked but gave no address is
        // still unlocked later.
        locked.push_back(buffer);
        if (address == nullptr) DIZ_LOGE(ALGO_RAWHDR, "rawhdrProcess: %s %d (%p) has no address", what, index, buffer);
        return address;
    }
};

}  // namespace

const char* rawhdrLibraryVersion() {
    if (!loaded()) return "";
    const char* text = g_raw_hdr_lib->VDBayerHDRVersion();
    return text != nullptr ? text : "";
}

// Fills the record that rawhdrRegister allocated and returns -1 without one. It succeeds only if
// the library opens and all six symbols are found.
int rawhdrLoadlib() {
    DIZ_LOGI(ALGO_RAWHDR, "rawhdrLoadlib E");
    if (g_raw_hdr_lib == nullptr) return -1;
    // RTLD_NODELETE keeps the library mapped after dlclose, so unregistering drops the handle but
    // not the loaded code.
    void* handle = dizfs::dlopen(kLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        DIZ_LOGI(ALGO_RAWHDR, "RAW hdr dlopen failed");
        return -1;
    }
    rawhdr_lib_t& lib = *g_raw_hdr_lib;
    // Each row pairs a symbol name with the address of its pointer in the record, so one loop can
    // resolve them all. A new entry point needs a struct member and a row here.
    const struct {
        const char* name;
        void** slot;
    } symbols[] = {
        {"VDBayerHDRVersion", reinterpret_cast<void**>(&lib.VDBayerHDRVersion)},
        {"VDBayerHDRGetDefaultParameters", reinterpret_cast<void**>(&lib.VDBayerHDRGetDefaultParameters)},
        {"VDBayerHDRInitialize", reinterpret_cast<void**>(&lib.VDBayerHDRInitialize)},
        {"VDBayerHDRAddFrame", reinterpret_cast<void**>(&lib.VDBayerHDRAddFrame)},
        {"VDBayerHDRProcess", reinterpret_cast<void**>(&lib.VDBayerHDRProcess)},
        {"VDBayerHDRRelease", reinterpret_cast<void**>(&lib.VDBayerHDRRelease)},
    };
    for (const auto& s : symbols) {
        *s.slot = dlsym(handle, s.name);
        if (*s.slot == nullptr) {
            DIZ_LOGE(ALGO_RAWHDR, "raw loadlibrary: find %s failed!", s.name);
            // The local handle is closed and lib.handle stays null, so loaded() remains false even
            // though some pointers may already be set.
            dizfs::dlclose(handle);
            return -1;
        }
    }
    lib.handle = handle;
    DIZ_LOGI(ALGO_RAWHDR, "hdr_loadlib out");
    return 0;
}

int rawhdrRegister(AlgoProcessData* data) {
    DIZTraceScope trace("rawhdrRegister");
    AutoMemCalculator memory("rawHdr");
    DIZ_LOGI(ALGO_RAWHDR, "rawhdrRegister in param=%p", static_cast<void*>(data));
    // Loading happens only when there is no record yet. A repeated register just logs the version
    // and returns 0, and registers aren't counted: one unregister releases the library.
    if (g_raw_hdr_lib == nullptr) {
        g_raw_hdr_lib =
            static_cast<rawhdr_lib_t*>(DIZMemTrace::Native::calloc(1, sizeof(rawhdr_lib_t), dizBaseName(__FILE__), __LINE__));
        if (g_raw_hdr_lib == nullptr) {
            DIZ_LOGE(ALGO_RAWHDR, "g_raw_hdr_lib malloc fail!");
            return -1;
        }
        if (rawhdrLoadlib() != 0) {
            DIZ_LOGE(ALGO_RAWHDR, "raw_hdr_loadlib fail");
            releaseLibrary();  // the next register loads again
            return -1;
        }
    }
    DIZ_LOGI(ALGO_RAWHDR, "rawhdrRegister verInfo=%s", rawhdrLibraryVersion());
    return 0;
}

int rawhdrUnregister(AlgoProcessData* data) {
    DIZTraceScope trace("rawhdrUnregister");
    (void)data;
    DIZ_LOGI(ALGO_RAWHDR, "hdr_unregister in");
    releaseLibrary();
    DIZ_LOGI(ALGO_RAWHDR, "hdr_unregister out");
    return 0;
}

int rawhdrUnloadlib() {
    releaseLibrary();
    return 0;
}

int rawhdrGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    gTimeEstimate >>= 1;
    info->processTimeEstimate = static_cast<int32_t>(gTimeEstimate);
    info->runTimeMemSize = kRunTimeMemSize;
    return 0;
}

// Feeds one or two frames to the engine, never more: a single one when either the frame count or
// the address list is below two. Gains, exposures and EVs come from the capture record, which
// rawhdrProcess fills beforehand. Nothing to add returns 0, and the first engine error stops the
// loop and is returned.
int rawhdr_addframe(AlgoProcessData* pd, void* engine, std::vector<void*> addresses) {
    if (pd == nullptr || pd->frameNum < 1 || addresses.empty()) return 0;
    const rawhdr_param_t& r = rawhdrCaptureRecord();
    const int frames = pd->frameNum < 2 || addresses.size() < 2 ? 1 : 2;
    for (int i = 0; i < frames; ++i) {
        rawhdr_frame_info info = frameInfo(r, i);
        DIZ_LOGD(ALGO_RAWHDR, "addframe %d-%p-%d-%d-%f-%llu", i, addresses[static_cast<size_t>(i)], r.m_EV[0], r.m_EV[1],
                 static_cast<double>(info.gain), static_cast<unsigned long long>(info.exposure));
        const int ret = g_raw_hdr_lib->VDBayerHDRAddFrame(addresses[static_cast<size_t>(i)], &info, engine);
        if (ret != 0) {
            DIZ_LOGE(ALGO_RAWHDR, "raw_hdr_addframe %d failed", i);
            return ret;
        }
    }
    return 0;
}

// Merges the input frames into a new buffer that replaces the one in slot 0. The order is fixed:
// fill the capture record, build the parameters, initialise the engine, lock and add the frames,
// process, then release and swap. Failures before the merge return -1 and leave slot 0 as it was;
// after it, the engine's own result is returned.
int rawhdrProcess(AlgoProcessData* pd) {
    DIZ_LOGI(ALGO_RAWHDR, "start");
    if (pd == nullptr) {
        DIZ_LOGE(ALGO_RAWHDR, "rawhdrProcess: param NULL error!");
        return -1;
    }
    if (!loaded()) {
        DIZ_LOGE(ALGO_RAWHDR, "rawhdrProcess: library not loaded, register first");
        return -1;
    }
    // Up to every slot of the request; without a frame there is no frame 0 to describe.
    if (pd->frameNum < 1 || pd->frameNum > AlgoProcessData::kMaxBuffers) {
        DIZ_LOGE(ALGO_RAWHDR, "rawhdrProcess: %d input frames, error!", pd->frameNum);
        return -1;
    }
    DizBufferDesc desc;
    if (camDizBufferDesc(pd->dizInputBuff[0].imageBuffer, &desc) != 0 || desc.format != DIZ_FMT_RAW16) {
        DIZ_LOGE(ALGO_RAWHDR, "rawhdrProcess: input format is not RAW, error!");
        return -1;
    }
    const int width = static_cast<int>(desc.width), height = static_cast<int>(desc.height);
    DIZ_LOGI(ALGO_RAWHDR, "input image info[%d-%d-%d-%d-%d]", width, height, static_cast<int>(desc.rowStride), height,
             pd->frameNum);
    DIZTraceScope trace("rawhdrProcess");
    rawhdr_mOpenid = pd->cameraId;
    rawhdr_lib_t& lib = *g_raw_hdr_lib;
    // Must come before the frames are added, since rawhdr_addframe describes them from this
    // record.
    getRawHDRAlgoMetaData(&rawhdrCaptureRecord(), pd, desc);
    // The parameters are layered: engine defaults for this size first, then the frame count, then
    // getrawhdrVDParam, which sees both and can override them.
    VDBayerHDRParameters_s params = lib.VDBayerHDRGetDefaultParameters(width, height);
    params.totalFrames = pd->frameNum;
    getrawhdrVDParam(params, width, height, pd->cameraId);
    const int dump = dumpSwitch();
    DIZ_LOGI(ALGO_DUMP, "enableDumpFlag = %d", dump);
    if (dump == kDumpParameters) rawHDRDumpParameters(&params);

    // From here on an early return is cleaned up by run's destructor, which unlocks whatever was
    // locked and releases an initialised engine.
    Run run;
    if (lib.VDBayerHDRInitialize(params, &run.engine) != 0) {
        DIZ_LOGE(ALGO_RAWHDR, "raw_hdr_init failed");
        run.initialised = true;  // released as after every initialisation
        return -1;
    }
    run.initialised = true;
    std::vector<void*> addresses;
    for (int i = 0; i < pd->frameNum; ++i) {
        void* address = run.lock(pd->dizInputBuff[i].imageBuffer, "input frame", i);
        if (address == nullptr) return -1;
        addresses.push_back(address);
    }
    if (rawhdr_addframe(pd, run.engine, addresses) != 0) {
        run.unlockAll();
        DIZ_LOGE(ALGO_RAWHDR, "rawhdr_addframe failed");
        return -1;
    }
    void* output = nullptr;
    // The output takes the size and format of slot 0, so a successful merge can take its place
    // without a new description.
    if (DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), desc.format, &output,
                                            kOutputUsage, dizBaseName(__FILE__), __LINE__) != 0 ||
        output == nullptr) {
        DIZ_LOGE(ALGO_RAWHDR, "rawhdrProcess: output buffer %dx%d cannot be allocated", width, height);
        return -1;
    }
    void* outAddress = run.lock(output, "output buffer", 0);
    if (outAddress == nullptr) {
        // The output must be unlocked before it is released; left to the destructor, the unlock
        // would come after the release and touch a buffer this function no longer holds.
        run.unlockAll();
        DIZMemTrace::HardwareBuff::release(output, dizBaseName(__FILE__), __LINE__);
        return -1;
    }
    int crop[4] = {};
    const int result = lib.VDBayerHDRProcess(outAddress, crop, run.engine);
    // The engine is released while the frames are still locked, and clearing initialised stops the
    // destructor from releasing it again.
    lib.VDBayerHDRRelease(&run.engine);
    run.initialised = false;
    run.unlockAll();
    // Any result from 0 up counts as success. The old slot 0 buffer is released and the slot takes
    // over the output's reference; on a negative result the output is released and the slot keeps
    // its input.
    if (result >= 0) {
        DIZMemTrace::HardwareBuff::release(pd->dizInputBuff[0].imageBuffer, dizBaseName(__FILE__), __LINE__);
        pd->dizInputBuff[0].imageBuffer = output;
    } else {
        DIZMemTrace::HardwareBuff::release(output, dizBaseName(__FILE__), __LINE__);
    }
    // The four values are stored as edges, not as a corner and a size; rtoyRefProcess relies on
    // this when it subtracts left from right. They start at zero and are copied whatever the
    // result was.
    pd->cropRect.left = crop[0];
    pd->cropRect.top = crop[1];
    pd->cropRect.right = crop[2];
    pd->cropRect.bottom = crop[3];
    DIZ_LOGI(ALGO_RAWHDR, "cropRect: <%d, %d, %d, %d>", pd->cropRect.left, pd->cropRect.top, pd->cropRect.right,
             pd->cropRect.bottom);
    DIZ_LOGI(ALGO_RAWHDR, "process done, outputBuffer: %p, ret: %d", output, result);
    return result;
}

}  // namespace android
