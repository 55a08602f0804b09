// YUV super resolution: library binding, register (possibly deferred to the first run), the
// scheduler figures, the merge of a burst into frame 0 and the reference path.
#include "yuvsr/VimoYuvsr.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCaptureSteps.h"
#include "DIZCropUtils.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "DIZTunelo.h"
#include "yuvsr/YuvsrMeta.h"

namespace android {

// Created together with the engine in yuvsrRegister and deleted in yuvsrUnregister; it is null
// outside that span, so its users test it first.
DIZTunelo* gVrmsYuvsrPtr = nullptr;

namespace {

using yuvsr::globalFirst;
using yuvsr::state;
using yuvsr::YuvsrImage;

constexpr const char* kLibPath = "/odm/lib64/libsdk_sr.so";
constexpr uint64_t kLockUsage = 0x33;
constexpr uint64_t kOutputUsage = 0x20003;
constexpr int kBoostAction = 4;
constexpr int kBoostMs = 2000;
constexpr int32_t kMemoryMb = 400;

using yuvsr::YuvsrEngine;
using yuvsr::g_pYuvsrEngine;


// True while registration is put off to the first run. yuvsrProcess sets registeredOnDemand before
// it calls yuvsrRegister, which turns this false and lets the real registration through;
// yuvsrUnregister clears the flag, so the next cycle can be put off again.
bool deferred() { return !state().registeredOnDemand && state().skipRegister != 0; }

// The block came from the traced calloc with the object built in place, so it goes back through
// the traced free, never through delete. No destructor runs, so the engine record must not gain
// members that need one.
void freeEngine() {
    DIZMemTrace::Native::free(g_pYuvsrEngine, dizBaseName(__FILE__), __LINE__);
    g_pYuvsrEngine = nullptr;
}

// The number -1000000 stands for an unset property. On a false return value is untouched, so
// callers preset their default.
bool propertyEnabled(const char* name, int* value) {
    if (!g_PropEnableFlag) return false;
    const int v = stepinput::propertyInt(name, -1000000);
    if (v == -1000000) return false;
    *value = v;
    return true;
}

// Writes one and a half times the luma size starting at luma, which takes the chroma to follow the
// luma rows directly. A stride of 4096 and a scanline of 3072 give 18874368 bytes.
void dumpPlane(void* luma, uint32_t stride, uint32_t scanline, const char* path) {
    createDumpDirectory(DIZDump::getDumpPath() + "sr_dump/");
    DIZDump::dumpImage(path, luma, static_cast<size_t>(stride) * scanline * 3 / 2);
}

}  // namespace

// A failed load frees the block again, so after yuvsrRegister a non-null pointer means that the
// library is open and every symbol is bound. YuvsrUnloadlib can still clear the handle inside it,
// hence the separate handle test in yuvsrProcess.
yuvsr::YuvsrEngine* yuvsr::g_pYuvsrEngine = nullptr;

// Built on the first call and kept for the life of the process, so the time figures and zoom
// settings survive an unregister.
yuvsr::State& yuvsr::state() {
    static State s;
    return s;
}

// Needs job type 1 and a level from 1 to 4. The defaults of -1 and 5 both fall outside, so a job
// that names neither is not bypassed. yuvsrProcess takes no performance boost for a job that
// passes.
bool isYUVSrBypassInnerQmvWhenDeferJob(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_YUVSR, "pParamsHolder is nullptr!");
        return false;
    }
    const int type = data->pParamsHolder->get<int>("capture_job_type", -1);
    const int level = data->pParamsHolder->get<int>("job_level", 5);
    return type == 1 && level >= 1 && level <= 4;
}

int YuvsrLoadlib() {
    YuvsrEngine* e = g_pYuvsrEngine;
    if (e == nullptr) {
        DIZ_LOGE(ALGO_YUVSR, "g_pYuvsrEngine  not register");
        return -1;
    }
    DIZ_LOGI(ALGO_YUVSR, "YuvsrLoadlib E");
    // RTLD_NODELETE keeps the library mapped after dlclose, so its static data lasts through a
    // later load.
    e->handle = dizfs::dlopen(kLibPath, RTLD_LAZY | RTLD_NODELETE);
    if (e->handle == nullptr) {
        const char* why = dlerror();
        DIZ_LOGE(ALGO_YUVSR, "loadlibrary: %s load failed reason = %s", kLibPath, why != nullptr ? why : "");
        return -1;
    }
    // Each slot is the address of a function pointer seen as void*, so the compiler cannot check
    // that a name is paired with the right member or signature. A new symbol needs both the member
    // and its row here.
    struct Slot {
        const char* name;
        void* slot;
    } slots[] = {
        {"sr_getversion", &e->sr_getversion},     {"sr_create_ex", &e->sr_create_ex},
        {"sr_set_extention_ptr", &e->sr_set_extention_ptr}, {"sr_set_extention", &e->sr_set_extention},
        {"sr_run_ex", &e->sr_run_ex},             {"sr_run_scale_ex", &e->sr_run_scale_ex},
        {"sr_destroy", &e->sr_destroy},
    };
    for (const Slot& s : slots) {
        void* sym = dizfs::dlsym(e->handle, s.name);
        // Copying the bytes avoids a direct cast between an object pointer and a function pointer.
        std::memcpy(s.slot, &sym, sizeof(sym));
        // One missing symbol undoes the whole load: the library is closed and the record reset, so
        // no half-bound engine is left.
        if (sym == nullptr) {
            DIZ_LOGE(ALGO_YUVSR, "loadlibrary: load %s failed", s.name);
            dizfs::dlclose(e->handle);
            *e = YuvsrEngine{};
            return -1;
        }
    }
    DIZ_LOGI(ALGO_YUVSR, "YuvsrLoadlib X");
    return 0;
}

int YuvsrUnloadlib() {
    if (g_pYuvsrEngine != nullptr && g_pYuvsrEngine->handle != nullptr) {
        // Only the handle is cleared, which makes a second call do nothing. The symbol pointers
        // keep their old values, so test the handle before using them.
        dizfs::dlclose(g_pYuvsrEngine->handle);
        g_pYuvsrEngine->handle = nullptr;
    }
    return 0;
}

int yuvsrRegister(AlgoProcessData* data) {
    DIZTraceScope trace("yuvsrRegister");
    yuvsr::State& s = state();
    // Read before deferred() is asked, since that test depends on it. Without the tag, the value
    // of the previous registration stays in force.
    if (globalFirst("com.tavro.yuvsr.SkipRegister", &s.skipRegister))
        DIZ_LOGD(ALGO_YUVSR, "get skipRegister = %d", s.skipRegister);
    else
        DIZ_LOGD(ALGO_YUVSR, "current skipRegister = %d", s.skipRegister);
    if (deferred()) {
        DIZ_LOGI(ALGO_YUVSR, "yuvsrRegister Skip");
        return 0;
    }
    AutoMemCalculator meter("superResolution");
    // Tested after the skip above, so a registration that is put off accepts null data.
    if (data == nullptr) {
        DIZ_LOGE(ALGO_YUVSR, "param is NULl!");
        return -1;
    }
    // With an engine already present the load is skipped, and the call only refreshes the two zoom
    // settings below.
    if (g_pYuvsrEngine == nullptr) {
        void* block = DIZMemTrace::Native::calloc(1, sizeof(YuvsrEngine), dizBaseName(__FILE__), __LINE__);
        if (block == nullptr) {
            DIZ_LOGE(ALGO_YUVSR, "g_pYuvsrEngine DIZ_MEM_MALLOC fail!");
            return -1;
        }
        g_pYuvsrEngine = new (block) YuvsrEngine();
        if (YuvsrLoadlib() != 0) {
            DIZ_LOGE(ALGO_YUVSR, "YuvsrLoadlib fail!, ret: %d", -1);
            freeEngine();
            return -1;
        }
        gVrmsYuvsrPtr = new DIZTunelo("mergeyuvsr");
        // The object is made with plain new, so its size is entered in the memory trace by hand;
        // yuvsrUnregister must take out the same entry before deleting it.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(gVrmsYuvsrPtr, sizeof(DIZTunelo), dizBaseName(__FILE__), __LINE__));
        if (const char* version = g_pYuvsrEngine->sr_getversion())
            DIZ_LOGI(ALGO_YUVSR, "yuvsr Version=%s\n", version);
    }
    globalFirst("com.tavro.yuvsr.insensorzoombasicratio", &s.inSensorZoomBasicRatio);
    globalFirst("com.tavro.yuvsr.tel.twoseting.izoom", &s.telTwosetingIzoom);
    return 0;
}

int yuvsrUnregister(AlgoProcessData*) {
    // A registration that was put off and never run has created nothing, so there is nothing to
    // give back.
    if (deferred()) return 0;
    // Must come before freeEngine, because the loader handle lives inside the engine block.
    YuvsrUnloadlib();
    if (gVrmsYuvsrPtr != nullptr) {
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(gVrmsYuvsrPtr, dizBaseName(__FILE__), __LINE__));
        delete gVrmsYuvsrPtr;
        gVrmsYuvsrPtr = nullptr;
    }
    if (g_pYuvsrEngine == nullptr) {
        DIZ_LOGE(ALGO_YUVSR, "g_pYuvsrEngine is nullptr");
        return -1;
    }
    freeEngine();
    state().registeredOnDemand = false;
    return 0;
}

int yuvsrGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    yuvsr::State& s = state();
    // Averages the old estimate with the last run: 800 and 1200 give 1000, and asking again
    // without a new run gives 1100. The sum is formed in 64 bits so that it cannot overflow.
    s.timeEstimate = static_cast<int32_t>((static_cast<int64_t>(s.timeEstimate) + s.lastProcessTime) / 2);
    info->processTimeEstimate = s.timeEstimate;
    info->runTimeMemSize = kMemoryMb;
    return 0;
}

int yuvsrRefRegister(AlgoProcessData*) { return 0; }

int yuvsrRefUnregister(AlgoProcessData* data) { return y2yRefDestroySession(data); }

// Platform 1 stores its three flags before ipeProcess, which is handed the same data. Platform 2
// only logs, and the answer is 0 whatever ipeProcess does.
int yuvsrRefProcess(AlgoProcessData* data) {
    const int platform = getPlatform();
    if (platform == 2) {
        DIZ_LOGI(ALGO_YUVSR, "do yuvsrref lpnr");
    } else if (platform == 1 && data != nullptr) {
        DIZ_LOGI(ALGO_YUVSR, "is PLATFORM_QCOM, do yuvsr ipe");
        if (data->pParamsHolder != nullptr) {
            data->pParamsHolder->set<int>("ipe_crop", 1);
            data->pParamsHolder->set<int>("crop_stage", 1);
            data->pParamsHolder->set<int>("quick_jpeg_y2y", 1);
        }
        ipeProcess(data);
    }
    return 0;
}

// Returns 0 with the merged image in slot 0, or at once under the bypass property with the burst
// untouched. The early -1 returns also leave the frames in place, but once the library session is
// created the burst is cut down to frame 0 whether or not the merge succeeds.
int yuvsrProcess(AlgoProcessData* data) {
    DIZTraceScope trace("yuvsrProcess");
    yuvsr::State& s = state();
    yuvsr::YuvsrProcessParams& p = s.params;
    if (deferred()) {
        s.registeredOnDemand = true;
        if (yuvsrRegister(data) != 0) {
            DIZ_LOGE(ALGO_YUVSR, "yuvsrRegister fail");
            return -1;
        }
    }
    // Fetched only now because the registration above may just have created the engine.
    YuvsrEngine* e = g_pYuvsrEngine;
    if (data == nullptr || e == nullptr || e->handle == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_YUVSR, "param:%p g_pYuvsrEngine:%p;param is nullptr return ", static_cast<void*>(data),
                 static_cast<void*>(e));
        return -1;
    }
    int bypass = 0;
    if (propertyEnabled("vendor.tavro.debug.close.yuvsr", &bypass) && bypass != 0) {
        DIZ_LOGI(ALGO_SUPERPHOTO, "bypass yuvsr");
        return 0;
    }
    DIZParamsHolder& params = *data->pParamsHolder;
    int32_t twoIpe = 1;
    const bool haveTwoIpe = globalFirst("com.tavro.diz.params.yuvsr.2ipe", &twoIpe);
    // An absent tag counts as 1; only a present value other than 1 turns the second pass off.
    data->need2IPE = !haveTwoIpe || twoIpe == 1 ? 1 : 0;
    DIZ_LOGD(ALGO_YUVSR, "yuvsr+2ipe is %d", data->need2IPE);
    params.set<int>("need_roi_crop", 1);
    const int64_t start = getPresentTime();
    // The value -1 means that no boost is held. Every exit from here on has to call endBoost, or
    // the boost is not handed back.
    const int64_t boost = !isYUVSrBypassInnerQmvWhenDeferJob(data) && gVrmsYuvsrPtr != nullptr
                              ? gVrmsYuvsrPtr->applyTunelo(static_cast<TuneloAction>(kBoostAction), kBoostMs)
                              : -1;
    params.set<int>("ipe_output_buffer_format", 17);
    // Limits the count to the slot array, and a negative frameNum becomes 0, which ends in the "no
    // input frame locked" return.
    const int count = std::clamp(data->frameNum, 0, AlgoProcessData::kMaxBuffers);
    p.inputCount = count;
    std::vector<DizBufferPlanes> views;
    views.reserve(static_cast<size_t>(count));
    // Relies on views[i] belonging to slot i, which holds because the lock loop stops at its first
    // failure. It reads the buffers from the slots, so it must run before a slot is replaced or
    // released.
    auto unlockInputs = [&]() {
        for (size_t i = 0; i < views.size(); ++i) camDizBufferUnlock(data->dizInputBuff[i].imageBuffer);
        views.clear();
    };
    auto endBoost = [&]() {
        if (boost != -1 && gVrmsYuvsrPtr != nullptr) gVrmsYuvsrPtr->releaseTunelo(boost);
    };
    for (int i = 0; i < count; ++i) {
        DizBufferPlanes v;
        // A failed lock drops that frame and all later ones from the merge: a failure at index 3
        // of 8 leaves frames 0 to 2.
        if (camDizBufferLockPlanes(data->dizInputBuff[i].imageBuffer, v, kLockUsage, -1) != 0) break;
        DIZ_LOGI(ALGO_YUVSR, "format = %d,rowStride = %d, frameId = %lld, timestamp: %lld", int(v.format),
                 int(v.planes[0].rowStride), static_cast<long long>(data->dizInputBuff[i].frameId),
                 static_cast<long long>(data->dizInputBuff[i].timestamp));
        views.push_back(v);
    }
    if (views.empty()) {
        DIZ_LOGE(ALGO_YUVSR, "no input frame locked of %d", count);
        endBoost();
        return -1;
    }
    // Frame 0 alone decides the format for the whole burst and for the output.
    const bool p010 = views[0].format == DIZ_FMT_P010;
    uint32_t outFormat = DIZ_FMT_NV21;
    if (p010) {
        params.set<int>("ipe_output_buffer_format", 54);
        outFormat = DIZ_FMT_P010;
    }
    p.visualZoomRatio = static_cast<float>(params.get<double>("zoom_ratio", 1.0));
    DIZ_LOGI(ALGO_YUVSR, "visual zoomRatio: %f", static_cast<double>(p.visualZoomRatio));
    p.inputWidth = static_cast<int32_t>(views[0].width);
    p.inputHeight = static_cast<int32_t>(views[0].height);
    vd_yuvsr_param_t crop;
    std::memset(&crop, 0, sizeof(crop));
    getCropRect(&crop, data, views[0]);
    getPreParams(data);

    // The crop rectangle is stored before the blocks are filled: the OCR box is held by this run's.
    int32_t* cropRect = p.blocks.cropRect;
    cropRect[0] = crop.crop[0];
    cropRect[1] = crop.crop[1];
    // The crop arrives as corners and is stored as origin and size: 100, 50, 1100, 800 becomes
    // 100, 50, 1000, 750. Subtracting as unsigned avoids signed overflow on extreme corners.
    cropRect[2] = int32_t(uint32_t(crop.crop[2]) - uint32_t(crop.crop[0]));
    cropRect[3] = int32_t(uint32_t(crop.crop[3]) - uint32_t(crop.crop[1]));
    p.realZoomRatio = crop.zoomRatio;
    void* handle = nullptr;
    yuvsr::YuvsrModuleInfo module;
    module.id = p.cameraId;
    module.name = p.cameraName;
    DIZ_LOGI(ALGO_YUVSR, "moduleInfo.name = %s, moduleInfo.id = %d", module.name != nullptr ? module.name : "",
             module.id);
    const int created = e->sr_create_ex(&module, &handle);
    // Only a negative code is a failure. This is the last early return: past it every path runs
    // down to sr_destroy, and a new return added below would have to destroy the handle, unlock
    // and end the boost itself.
    if (created < 0) {
        DIZ_LOGE(ALGO_YUVSR, "failed to sr_create, error code %02X\n", static_cast<unsigned>(created));
        unlockInputs();
        endBoost();
        return -1;
    }
    setProcessParams(data, handle);

    std::vector<YuvsrImage> inputs(static_cast<size_t>(views.size()));
    DIZ_LOGI(ALGO_YUVSR, "x: %d y: %d weight: %d height: %d, zoomRatio: %f", cropRect[0], cropRect[1], cropRect[2],
             cropRect[3], static_cast<double>(p.realZoomRatio));
    int dump = 0;
    propertyEnabled("vendor.tavro.yuvsr.dump", &dump);
    const int formatCode = p010 ? yuvsr::kFormatP010 : yuvsr::kFormatOther;
    int filled = 0;
    for (size_t i = 0; i < views.size(); ++i) {
        // Stops at the first frame whose role differs from frame 0's instead of skipping it: roles
        // 1, 1, 2, 1 give two filled images. Frame 0 always matches itself, so inputs[0] is
        // filled.
        if (data->dizInputBuff[i].role != data->dizInputBuff[0].role) {
            DIZ_LOGE(ALGO_YUVSR, "this role %d is not the master", data->dizInputBuff[i].role);
            break;
        }
        const DizBufferPlanes& v = views[i];
        YuvsrImage& img = inputs[i];
        img.luma = v.planes[0].data;
        img.chroma = v.planes[1].data;
        img.chromaPlusOne = static_cast<uint8_t*>(v.planes[1].data) + 1;
        img.format = formatCode;
        img.width = static_cast<int32_t>(v.width);
        img.height = static_cast<int32_t>(v.height);
        img.stride = p010 ? static_cast<int32_t>(v.width) : static_cast<int32_t>(v.planes[0].rowStride);
        ++filled;
        if (dump != 0) {
            getFormatTime(s.stamp, sizeof(s.stamp));
            char path[512];
            std::snprintf(path, sizeof(path), "%ssr_dump/%s_sr_%dx%d_%d_%02d_in.nv21", DIZDump::getDumpPath().c_str(),
                          s.stamp, int(v.planes[0].rowStride), int(v.planes[0].scanline), data->frameIndex, int(i));
            dumpPlane(v.planes[0].data, v.planes[0].rowStride, v.planes[0].scanline, path);
        }
    }
    int refIndex = -1;
    // A debug property of 0 or more wins; otherwise the sr_ref_frame_index parameter is used, and
    // -1 when that is missing too.
    if (!propertyEnabled("vendor.tavro.yuvsr.imgRefIdx", &refIndex) || refIndex < 0)
        refIndex = params.get<int>("sr_ref_frame_index", -1);
    p.imageReferenceIndex = refIndex;
    int32_t forceNV12 = 0;
    // Applies only to platform 1 with input other than P010. Without the tag the output stays
    // NV21.
    if (getPlatform() == 1 && !p010 && globalFirst("com.tavro.diz.params.yuvsr.forceNV12", &forceNV12))
        outFormat = forceNV12 == 1 ? DIZ_FMT_YCBCR_420_888 : DIZ_FMT_NV21;

    // Starts as a failure, so a missing output buffer or a failed lock needs no result of its own.
    int result = -1;
    void* output = nullptr;
    DizBufferPlanes out;
    bool outputLocked = false;
    if (DIZMemTrace::HardwareBuff::allocate(uint32_t(inputs[0].width), uint32_t(inputs[0].height), outFormat, &output,
                                            kOutputUsage, dizBaseName(__FILE__), __LINE__) != 0 ||
        output == nullptr) {
        DIZ_LOGE(ALGO_YUVSR,
                 "outputBuffer error, camDizBufferAllocate failed, inputBuffer[0].width: %d, inputBuffer[0].height: %d",
                 inputs[0].width, inputs[0].height);
        output = nullptr;
    } else {
        outputLocked = camDizBufferLockPlanes(output, out, kLockUsage, -1) == 0;
    }
    // The luma address tells whether the output is usable: it is filled in only after a successful
    // lock, and both the library call and the output dump test it.
    YuvsrImage outImage;
    if (outputLocked) {
        outImage.luma = out.planes[0].data;
        outImage.chroma = out.planes[1].data;
        outImage.format = outFormat == DIZ_FMT_P010 ? yuvsr::kFormatP010 : yuvsr::kFormatOther;
        outImage.width = static_cast<int32_t>(out.width);
        outImage.height = static_cast<int32_t>(out.height);
        outImage.stride = outFormat == DIZ_FMT_P010 ? static_cast<int32_t>(out.width)
                                                    : static_cast<int32_t>(out.planes[0].rowStride);
        DIZ_LOGI(ALGO_YUVSR, "outImage addr: %p", outImage.luma);
    }
    if (output != nullptr && outImage.luma == nullptr)
        DIZ_LOGE(ALGO_YUVSR, "outImage is nullptr, addr: 0x%p", outImage.luma);
    if (dump != 0) saveParametes(data);
    DIZ_LOGI(ALGO_YUVSR, "input width: %d, height: %d, stride: %d, imgRefIdx %d\n", inputs[0].width, inputs[0].height,
             inputs[0].stride, refIndex);
    // Only the filled images go to the library, and never without an output.
    if (outImage.luma != nullptr && filled > 0)
        result = e->sr_run_ex(handle, inputs.data(), filled, refIndex, cropRect, &p.blocks.iso, &outImage) == 0 ? 0 : -1;
    if (dump != 0 && outImage.luma != nullptr) {
        char path[512];
        std::snprintf(path, sizeof(path), "%ssr_dump/%s_sr_%ux%u_%d_x%.1f_out.nv21", DIZDump::getDumpPath().c_str(),
                      s.stamp, unsigned(out.planes[0].rowStride), unsigned(out.planes[0].scanline), data->frameIndex,
                      static_cast<double>(p.visualZoomRatio));
        dumpPlane(out.planes[0].data, out.planes[0].rowStride, out.planes[0].scanline, path);
    }
    s.lastProcessTime = getPresentTime() - start;
    DIZ_LOGI(ALGO_YUVSR, "process_time %lld ms, result: %d", static_cast<long long>(s.lastProcessTime), result);
    // Copied out because unlockInputs empties the vector, while the crop region at the end still
    // needs frame 0's geometry. Its plane addresses are stale after the unlock.
    const DizBufferPlanes first = views[0];
    // Has to come before slot 0 is overwritten and the other slots are released, or the wrong
    // buffers would be unlocked.
    unlockInputs();
    if (outputLocked) camDizBufferUnlock(output);
    if (result == 0) {
        // On success slot 0 takes over the output, so its former buffer is released first. On
        // failure the output is released instead, and slot 0 keeps its input frame.
        if (data->dizInputBuff[0].imageBuffer != nullptr)
            DIZMemTrace::HardwareBuff::release(data->dizInputBuff[0].imageBuffer, dizBaseName(__FILE__), __LINE__);
        data->dizInputBuff[0].imageBuffer = output;
    } else {
        if (output != nullptr) DIZMemTrace::HardwareBuff::release(output, dizBaseName(__FILE__), __LINE__);
        DIZ_LOGE(ALGO_YUVSR, "error nRet %d", result);
    }
    // Done on failure as well, so the next stage always finds a single frame.
    for (int i = 1; i < data->frameNum && i < AlgoProcessData::kMaxBuffers; ++i) data->releaseInputBuffer(i);
    data->frameNum = 1;
    // Replaces the merge time logged above with the time including the unlocks and releases; this
    // is the figure yuvsrGetInfoFunc averages.
    s.lastProcessTime = getPresentTime() - start;
    endBoost();
    DIZ_LOGI(ALGO_YUVSR, "All_process_time %lld ms, result: %d", static_cast<long long>(s.lastProcessTime), result);
    APSRECT rect{uint32_t(cropRect[0]), uint32_t(cropRect[1]), uint32_t(cropRect[2]), uint32_t(cropRect[3])};
    DizBufferPlanes image = first;
    // Runs whatever the result, with the crop given as origin and size, so a failed merge still
    // gets its crop region worked out on frame 0's geometry.
    DIZCropUtils::getAlgoCropRegion(data, rect, image);
    e->sr_destroy(handle);
    return result;
}

}  // namespace android
