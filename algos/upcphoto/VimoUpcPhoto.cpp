/*
 * Loads the enhancement library at run time and uses it to turn a request's raw frames into a
 * single one. upcPhotoRegister must come first: it binds the entry points, takes the configured
 * tuning and starts the engine, and upcPhotoUnregister undoes this. In between, upcPhotoProcess
 * gathers the parameters, locks and describes the inputs, runs the library into a new buffer and
 * puts that buffer in the place of input 0. The library record, the engine flag and the static
 * argument records are shared without a lock, so these calls must not overlap.
 */
#include "upcphoto/VimoUpcPhoto.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "DIZStepInputs.h"
#include "supernight/TurboFusionEngine.h"

namespace android {

namespace {

using InitFn = int (*)(const char*);
using DestroyFn = void (*)();
using ProcessFn = int (*)(void*, void*, void*);
using VersionFn = const char* (*)();

// The handle is stored only after all four entry points are bound, so a non-null handle means that
// every pointer here can be called.
struct UpcPhotoLib {
    void* handle;
    InitFn init;
    DestroyFn destroy;
    ProcessFn process;
    VersionFn getVersion;
};

constexpr const char* kLibrary = "/odm/lib64/libupc_enhance.so";
constexpr const char* kModel = "/odm/etc/camera/upc_photo_model.dlc";
// Returned for input that is turned down before any work; -1 is kept apart, as it makes
// upcPhotoProcess leave the frames in place.
constexpr int kInvalid = 22;

UpcPhotoLib* gUpcPhotoLib = nullptr;
// True only after a successful init. It guards both process and destroy, so neither is called on
// an engine that did not start.
bool gEngineReady = false;

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

template <typename Fn>
bool bind(void* handle, Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dizfs::dlsym(handle, name));
    if (fn == nullptr) DIZ_LOGE(ALGO_UPC_PHOTO, "loadlibrary: find %s failed!", name);
    return fn != nullptr;
}

// Writes one file per described frame and skips frames without plane data. The names carry the
// first buffer's size and the frame index.
void dumpFrames(const algov1::MultInputImage& input, const DizBufferDesc& desc) {
    char stamp[200] = {0};
    getFormatTime(stamp, sizeof(stamp));
    for (int j = 0; j < input.imageNum; ++j) {
        const algov1::Image& img = input.images[j];
        if (img.planes[0].data == nullptr) continue;
        char path[256] = {0};
        std::snprintf(path, sizeof(path), "%s%s_upc_in_w[%d]_h[%d]_[%d].raw", upc::kDumpFolder, stamp, int(desc.width),
                      int(desc.height), j);
        upc::dumpRawImage(path, img.planes[0].data, 2ul * uint32_t(img.imageSize));
    }
}

}  // namespace

// Fills the record that upcPhotoRegister has allocated, so gUpcPhotoLib must not be null. On
// failure the library is closed again and the caller frees the record, so no half-bound pointers
// remain.
int upcPhotoLoadlib() {
    void* handle = dizfs::dlopen(kLibrary, RTLD_LAZY);
    if (handle == nullptr) {
        const char* err = dlerror();
        DIZ_LOGE(ALGO_UPC_PHOTO, "loadlibrary: %s load failed reason = %s", kLibrary, err != nullptr ? err : "");
        return -1;
    }
    UpcPhotoLib* lib = gUpcPhotoLib;
    if (!bind(handle, lib->init, "UPCEnhanceInit") || !bind(handle, lib->destroy, "UPCEnhanceDestroy") ||
        !bind(handle, lib->process, "UPCEnhanceProcess") || !bind(handle, lib->getVersion, "getVersion")) {
        dizfs::dlclose(handle);
        return -1;
    }
    lib->handle = handle;
    return 0;
}

// Loads the library once, but runs init on each call. When init fails, its status is returned
// while the library stays loaded, so a later call only has to repeat the init.
int upcPhotoRegister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_UPC_PHOTO, "start");
    DIZTraceScope trace("upcPhotoRegister");
    if (gUpcPhotoLib == nullptr) {
        gUpcPhotoLib = static_cast<UpcPhotoLib*>(
            DIZMemTrace::Native::malloc(sizeof(UpcPhotoLib), dizBaseName(__FILE__), __LINE__));
        if (gUpcPhotoLib == nullptr) {
            DIZ_LOGE(ALGO_UPC_PHOTO, "out of memory!");
            return -1;
        }
        std::memset(gUpcPhotoLib, 0, sizeof(UpcPhotoLib));
        if (upcPhotoLoadlib() != 0) {
            DIZ_LOGE(ALGO_UPC_PHOTO, "upcPhotoLoadlib fail");
            DIZMemTrace::Native::free(gUpcPhotoLib, dizBaseName(__FILE__), __LINE__);
            gUpcPhotoLib = nullptr;
            return -1;
        }
    }
    const void* v = nullptr;
    size_t n = 0;
    // Exactly four values are required, since four floats are copied. Otherwise the tuning keeps
    // what it held.
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.params.upc", &v, &n, "") == 0 && v != nullptr && n == 4)
        std::memcpy(upc::tuning(), v, 4 * sizeof(float));
    else
        DIZ_LOGI(ALGO_UPC_PHOTO, "com.tavro.diz.params.upc not config");
    gEngineReady = false;
    const int status = gUpcPhotoLib->init(kModel);
    if (status == 0)
        gEngineReady = true;
    else
        DIZ_LOGE(ALGO_UPC_PHOTO, "algo init failed");
    DIZ_LOGI(ALGO_UPC_PHOTO, "end");
    return status;
}

// Order matters: destroy is code inside the library, so it runs before dlclose, and the record
// holding the handle is freed last. Without a loaded library this does nothing and still returns
// 0.
int upcPhotoUnregister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_UPC_PHOTO, "start");
    DIZTraceScope trace("upcPhotoUnregister");
    if (gUpcPhotoLib != nullptr) {
        if (gEngineReady) {
            gUpcPhotoLib->destroy();
            gEngineReady = false;
        }
        if (gUpcPhotoLib->handle != nullptr) dizfs::dlclose(gUpcPhotoLib->handle);
        DIZMemTrace::Native::free(gUpcPhotoLib, dizBaseName(__FILE__), __LINE__);
        gUpcPhotoLib = nullptr;
    }
    DIZ_LOGI(ALGO_UPC_PHOTO, "end");
    return 0;
}

int upcPhotoGetInfo(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    info->processTimeEstimate = 2500;
    info->runTimeMemSize = 600;
    return 0;
}

// Returns 22 for unusable input, -1 with the frames kept, or else the library's status. In that
// last case, failed or not, the request ends up with one frame.
int upcPhotoProcess(AlgoProcessData* data) {
    if (data == nullptr || gUpcPhotoLib == nullptr) {
        DIZ_LOGE(ALGO_UPC_PHOTO, "invalid input %p", static_cast<void*>(gUpcPhotoLib));
        return kInvalid;
    }
    DizBufferDesc desc;
    desc.reset();
    if (data->dizInputBuff[0].imageBuffer != nullptr) camDizBufferDesc(data->dizInputBuff[0].imageBuffer, desc, attrs());
    if (desc.format != DIZ_FMT_RAW16 && desc.format != DIZ_FMT_RAW10) {
        DIZ_LOGE(ALGO_UPC_PHOTO, "format: %d not support width %d stride %d height %d", int(desc.format),
                 int(desc.width), int(desc.rowStride), int(desc.height));
        return kInvalid;
    }
    DIZParamsHolder* holder = data->pParamsHolder;
    // These settings are written before the library runs, so they stay in place even if the run
    // fails.
    if (holder != nullptr) {
        holder->setValue("ipe_output_buffer_format", holder->get<bool>("10bits_enable", false) ? "2141391882" : "17");
        holder->setValue("ipe_crop", "1");
    }
    if (const char* v = gUpcPhotoLib->getVersion()) DIZ_LOGI(ALGO_UPC_PHOTO, "sdk version %s", v);
    static UpcPhotoParam param;
    // Must precede the describeRawImage calls below, which read the orientation and Bayer code set
    // here.
    getUpcPhotoParam(data, param);

    static algov1::MultInputImage input;
    std::memset(&input, 0, sizeof(input));
    int frames = std::min(data->frameNum, AlgoProcessData::kMaxBuffers);
    if (frames > 20) {
        DIZ_LOGE(ALGO_UPC_PHOTO, "%d input frames, the library takes 20", frames);
        frames = 20;
    }
    // Remembers which locks succeeded, so that only those are undone. The max guards the size
    // against a negative frame count.
    std::vector<bool> locked(size_t(std::max(frames, 0)), false);
    for (int j = 0; j < frames; ++j) {
        DizBufferPlanes planes;
        planes.reset();
        void* b = data->dizInputBuff[j].imageBuffer;
        locked[j] = b != nullptr && camDizBufferLockPlanes(b, planes, 51, -1, attrs()) == 0;
        describeRawImage(planes, input.images[j]);
        // Counted even when the lock failed, so image j still stands for input frame j.
        ++input.imageNum;
    }
    const bool dumps = stepinput::propertyInt("vendor.upc.photo.dump", 0) == 1;
    if (dumps) {
        upcInputInfoSave(data, input);
        DIZ_LOGI(ALGO_UPC_PHOTO, "input dump begin");
        dumpFrames(input, desc);
        DIZ_LOGI(ALGO_UPC_PHOTO, "input dump end");
    }
    void* output = nullptr;
    static algov1::Image out;
    std::memset(&out, 0, sizeof(out));
    bool outLocked = false;
    // Takes the first frame's size and format, because the buffer is to replace that frame.
    if (DIZMemTrace::HardwareBuff::allocate(desc.width, desc.height, desc.format, &output, 0x20003,
                                            dizBaseName(__FILE__), __LINE__) != 0)
        output = nullptr;
    if (output != nullptr) {
        DizBufferPlanes planes;
        planes.reset();
        outLocked = camDizBufferLockPlanes(output, planes, 48, -1, attrs()) == 0;
        if (outLocked) describeRawImage(planes, out);
    }
    int status = 0;
    bool ok = false;
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    if (output == nullptr) {
        // A missing output is never handed over: the library is not run into an all-zero output
        // record, and the run fails (-1) with the frames as they came instead of reporting an
        // enhancement it did not make.
        DIZ_LOGE(ALGO_UPC_PHOTO, "output buffer not allocated");
        status = -1;
    } else if (gEngineReady) {
        // With the engine not ready this is skipped: status stays 0 and ok stays false, so input 0
        // is kept as it came.
        status = gUpcPhotoLib->process(&input, &out, &param);
        if (status != 0)
            DIZ_LOGE(ALGO_UPC_PHOTO, "upc process fail %d", status);
        else
            ok = true;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    // In microseconds. A negative nanosecond difference corrects itself: from 1.9 s to 3.1 s is
    // 2000000 - 800000 = 1200000.
    DIZ_LOGI(ALGO_UPC_PHOTO, "UPCProcessTime photo process_time = %llu",
             static_cast<unsigned long long>((end.tv_sec - start.tv_sec) * 1000000LL +
                                             (end.tv_nsec - start.tv_nsec) / 1000));
    // Done while the output is still locked, as the plane pointer comes from that lock.
    if (dumps) {
        DIZ_LOGI(ALGO_UPC_PHOTO, "output dump begin");
        char stamp[200] = {0};
        getFormatTime(stamp, sizeof(stamp));
        char path[256] = {0};
        std::snprintf(path, sizeof(path), "%s%s_upc_out_w[%d]_h[%d].raw", upc::kDumpFolder, stamp, int(desc.width),
                      int(desc.height));
        if (out.planes[0].data != nullptr) upc::dumpRawImage(path, out.planes[0].data, 2ul * uint32_t(out.imageSize));
        DIZ_LOGI(ALGO_UPC_PHOTO, "output dump end");
    }
    // When set, the library's result is thrown away and frame 0 goes on unchanged.
    const bool keepInput = stepinput::propertyInt("vendor.upc.photo.debugev0", 0) != 0;
    if (output != nullptr && outLocked) camDizBufferUnlock(output, 0, attrs());
    // Hands the output over to the request. The old input is unlocked and released first, and
    // clearing locked[0] keeps the loop below from unlocking the new buffer, which now sits in the
    // same slot.
    if (ok && !keepInput && output != nullptr) {
        if (frames > 0 && locked[0]) camDizBufferUnlock(data->dizInputBuff[0].imageBuffer, 0, attrs());
        if (frames > 0) locked[0] = false;
        DIZMemTrace::HardwareBuff::release(data->dizInputBuff[0].imageBuffer, dizBaseName(__FILE__), __LINE__);
        data->dizInputBuff[0].imageBuffer = output;
        output = nullptr;
    } else if (output != nullptr) {
        // Reached when the run failed, the engine was not ready or the input is to be kept; the
        // output has no other owner, so it is released here.
        DIZMemTrace::HardwareBuff::release(output, dizBaseName(__FILE__), __LINE__);
        output = nullptr;
    }
    // Remaining locks are undone before releaseInputBuffer gives the buffers up.
    for (int j = 0; j < frames; ++j)
        if (locked[j]) camDizBufferUnlock(data->dizInputBuff[j].imageBuffer, 0, attrs());
    // A -1 from the library itself leaves here too.
    if (status == -1) return -1;  // no output buffer: the request keeps its frames
    // Starts at 1 because slot 0 holds the frame that goes on. The count and metadata index are
    // then set to match, before the host is notified.
    for (int i = 1; i < std::min(data->frameNum, AlgoProcessData::kMaxBuffers); ++i) data->releaseInputBuffer(i);
    data->frameNum = 1;
    data->metaIndex = 0;
    tfusion::notifyHost(data);
    return status;
}

}  // namespace android
