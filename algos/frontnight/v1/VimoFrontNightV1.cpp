// Front night, first generation: library binding, register, get-info, the run, its raw dumps
// and the fallback frame.
#include "frontnight/v1/VimoFrontNightV1.h"

#include <dlfcn.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "hdr/VimoHdrSupport.h"
#include "supernight/SuperNightFrames.h"
#include "supernight/SuperNightLibrary.h"
#include "supernight/v1/VimoSuperNightV1.h"

namespace android {

// Allocated by register and freed through freeRecord. Once register has returned 0, the record
// holds an open library with its entries resolved.
FrontNightLib* g_diz_front_night_lib = nullptr;
// Engine instance of one run: made by ARC_PSN_Init, given back and cleared by endRun.
void* g_phHandle = nullptr;
int64_t g_beginTime = 0;
int64_t g_endTime = 0;

namespace {

constexpr const char* kLibrary = "/odm/lib64/libarcsoft_portrait_super_night_raw.so";
constexpr uint32_t kRaw16 = 32;
constexpr int kMinFrames = 4;
// An index and not a count, so the request needs at least 7 frames for it.
constexpr int kFallbackFrame = 6;
constexpr int32_t kRunTimeMemSize = 600;  // MB

// The start value shows only as a 1 ms rounding after a first run of odd measured length.
int32_t gTimeEstimate = 2500;
// Replaced by the measured time at the end of each run on a non-null request, and read by get-info
// for its estimate.
int64_t gLastProcessTime = 2500;

// One engine call between "%s start" and "%s process_time %ld ms".
class Timed {
public:
    explicit Timed(const char* name) : name_(name) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "%s start", name_);
        // The start is kept in a global and not in the object, so two brackets must not be nested:
        // the inner one would overwrite the start of the outer one.
        g_beginTime = GetCurrentTime();
    }
    ~Timed() {
        g_endTime = GetCurrentTime();
        DIZ_LOGI(ALGO_SUPER_NIGHT, "%s process_time %ld ms", name_, static_cast<long>(g_endTime - g_beginTime));
    }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    const char* name_;
};

// Frees the record only. A library handle stored in it has to be closed before, as
// frontNightUnloadlib does; after a failed load there is none in it.
void freeRecord() {
    DIZMemTrace::Native::free(g_diz_front_night_lib, dizBaseName(__FILE__), __LINE__);
    g_diz_front_night_lib = nullptr;
}

std::string formatTime() {
    char text[128] = {};
    getFormatTime(text, sizeof(text));
    return text;
}

void dumpInputs(const std::vector<DizBufferPlanes>& planes) {
    const FrontNightParams& g = g_global_front_params;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "begin dump");
    const std::string time = formatTime();
    // The same limit as in prepareFrontInputInfo, so the frames dumped are those that were handed
    // to the engine.
    const int count = std::min({g.frameNum, fnv1::kMaxFrames, static_cast<int>(planes.size())});
    for (int k = 0; k < count; ++k) {
        char name[512];
        std::snprintf(name, sizeof(name), "%srawhdr/%s_rawhdr_dump_w[%d]_h[%d]_[%d].raw", DIZDump::getDumpPath().c_str(),
                      time.c_str(), g.width, g.height, k);
        // Two bytes a pixel: a frame of 4000 by 3000 is written as 3000 lines of 8000 bytes.
        vimo_PSN_dumraw(planes[static_cast<size_t>(k)].planes[0].data, name, g.width * 2, g.height);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "end dump");
}

void fillOutputImage(const DizBufferPlanes& frame0, void* buffer0) {
    const FrontNightParams& g = g_global_front_params;
    PSNImages& out = g_PSNOutputImages;
    out = PSNImages{};
    out.i32CameraState = g.cameraState;
    out.i32FrameIndex = 0;
    out.i32FrameNum = 1;
    out.i32Format = g.srcFormat;
    out.i32Width = g.width;
    out.i32Height = g.height;
    // The output lies in the memory of input frame 0, so the engine writes its result over that
    // input and no separate output buffer is needed.
    out.pPlane[0] = frame0.planes[0].data;
    out.i32Pitch[0] = g.pitch;
    out.i32Fd = camDizBufferGetFd(buffer0);
}

// Tells frontNightProcessV1 what to leave in slot 0: after Done it holds the merged result, after
// Failed the fallback frame is swapped in, and after Untouched it stays as it came in.
enum class RunEnd { Done, Failed, Untouched };

// Steps from the parameters to the post-process on locked frames.
RunEnd runEngine(AlgoProcessData* data, supernight::LockedFrames& locked, int dumpLevel) {
    // Has to come first: the size check, the init call and the output image all read the
    // parameters it fills.
    if (prepareFrontParaInfo(data) != 0) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "prepareFrontParaInfo fail\n");
        return RunEnd::Failed;
    }
    const FrontNightParams& g = g_global_front_params;
    // The engine and the dumps write and read whole frames: every frame must hold the run.
    if (!supernight::framesHoldRun(locked, g.width, g.height, g.pitch)) return RunEnd::Untouched;
    // The caller has checked that the record exists and its library is open, so the entries are
    // called without further tests.
    FrontNightLib& lib = *g_diz_front_night_lib;
    {
        Timed t("ARC_PSN_getVersion");
        if (const void* record = lib.ARC_PSN_GetVersion())
            DIZ_LOGI(ALGO_SUPER_NIGHT, "ARC_PSN_GetVersion Version=%s\n", hdrVersionText(record));
    }
    long ret = 0;
    {
        Timed t("ARC_PSN_Init");
        ret = lib.ARC_PSN_Init(&g_phHandle, g.cameraMode, g.width, g.height, 0);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_init::nRet = %ld \n", ret);
    // A nonzero status leads to the fallback frame. Status 0 without a handle leaves frame 0 in
    // place, as there is nothing to call the next steps with.
    if (ret != 0 || g_phHandle == nullptr) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "ARC_PSN_Init fail, return=%ld\n", ret);
        return ret != 0 ? RunEnd::Failed : RunEnd::Untouched;
    }
    {
        Timed t("ARC_PSN_preProcess");
        // The text "null" is what readSkelName gives when no name is configured; the engine then
        // gets a null pointer and not that word.
        const bool named = std::string(g.skelName) != "null";
        ret = lib.ARC_PSN_PreProcess(g_phHandle, named ? g.skelName : nullptr, nullptr);
    }
    if (ret != 0) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_PreProcess::error::nRet = %ld \n", ret);
        return RunEnd::Failed;
    }
    ret = prepareFrontInputInfo(data, locked.planes);
    // The failure returns before processing only leave the handle behind; endRun gives it back,
    // since the caller runs it whatever the outcome.
    if (ret != 0) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_AddOneInputInfo::error::nRet = %ld \n", ret);
        return RunEnd::Failed;
    }
    // The inputs must be dumped before ARC_PSN_Process, which writes over frame 0.
    if (dumpLevel == 1) dumpInputs(locked.planes);
    fillOutputImage(locked.planes[0], data->dizInputBuff[0].imageBuffer);
    // Zeroed so that the rectangle copied to the request is defined even if the engine does not
    // fill it.
    int32_t crop[4] = {};
    {
        Timed t("ARC_PSN_Process");
        ret = lib.ARC_PSN_Process(g_phHandle, &g_PFaceInfo, &g_PSNOutputImages, nullptr, g.sceneMode, crop, nullptr,
                                  nullptr, 0, 0);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_Process end, return=%ld \n", ret);
    if (ret != 0) {
        // A failed process is still followed by the post-process. Its status is not looked at,
        // because the run already counts as failed.
        lib.ARC_PSN_PostProcess(g_phHandle);
        DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_Process fail %ld\n", ret);
        return RunEnd::Failed;
    }
    {
        Timed t("ARC_PSN_postProcess");
        ret = lib.ARC_PSN_PostProcess(g_phHandle);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_PostProcess::nRet = %ld \n", ret);
    if (ret != 0) DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN::ARC_PSN_PostProcess::error::nRet = %ld \n", ret);
    data->cropRect.left = crop[0];
    data->cropRect.top = crop[1];
    data->cropRect.right = crop[2];
    data->cropRect.bottom = crop[3];
    DIZ_LOGI(ALGO_SUPER_NIGHT, "crop rect: <%d %d %d %d>", crop[0], crop[1], crop[2], crop[3]);
    // Any nonzero level writes the result, but only level 1 writes the inputs: a level of 2 gives
    // the output file alone.
    if (dumpLevel != 0) {
        char name[512];
        std::snprintf(name, sizeof(name), "%srawhdr/%s_rawhdr_dump_w[%d]_h[%d]_out_face.raw",
                      DIZDump::getDumpPath().c_str(), formatTime().c_str(), g.width, g.height);
        vimo_PSN_dumraw(locked.planes[0].planes[0].data, name, g.width * 2, g.height);
    }
    return ret != 0 ? RunEnd::Failed : RunEnd::Done;
}

// The unmerged seventh frame becomes frame 0, only when the request holds it.
void fallback(AlgoProcessData* data) {
    if (data->frameNum <= kFallbackFrame || data->dizInputBuff[kFallbackFrame].imageBuffer == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "no frame %d in a burst of %d, frame 0 kept", kFallbackFrame, data->frameNum);
        return;
    }
    // Swapped and not overwritten, so both buffers stay in the request and neither pointer is
    // lost.
    std::swap(data->dizInputBuff[0].imageBuffer, data->dizInputBuff[kFallbackFrame].imageBuffer);
}

// Ends a run from any state. The engine is given back only if a handle was made, while the faces
// are released in any case, since they are read before the engine starts and the run can stop in
// between.
void endRun() {
    if (g_phHandle != nullptr && g_diz_front_night_lib != nullptr) {
        Timed t("ARC_PSN_Uninit");
        g_diz_front_night_lib->ARC_PSN_Uninit(&g_phHandle);
    }
    supernight::releaseFaceRects(&g_PFaceInfo);
    g_phHandle = nullptr;
}

}  // namespace

// Writes lines * lineBytes bytes to a new or emptied file. Only a failed open gives -1; null data
// or a size of zero or less leaves an empty file and returns 0.
int vimo_PSN_dumraw(const void* data, const char* path, int lineBytes, int lines) {
    FILE* f = dizfs::fopen(path, "w");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "the filename = %s is not exist", path);
        return -1;
    }
    if (data != nullptr && lineBytes > 0 && lines > 0)
        std::fwrite(data, 1, static_cast<size_t>(lineBytes) * static_cast<size_t>(lines), f);
    std::fflush(f);
    std::fclose(f);
    return 0;
}

// Fills the entries of an already allocated record. The library handle is stored last, only when
// the open succeeded, so a non-null handle tells frontNightProcessV1 that the entries can be
// called.
int frontNightLoadlib() {
    FrontNightLib* lib = g_diz_front_night_lib;
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "g_diz_front_night_lib front night not register.");
        return -1;
    }
    const supernight::LibrarySymbol symbols[] = {
        {"ARC_PSN_Init", reinterpret_cast<void**>(&lib->ARC_PSN_Init)},
        {"ARC_PSN_Uninit", reinterpret_cast<void**>(&lib->ARC_PSN_Uninit)},
        {"ARC_PSN_PreProcess", reinterpret_cast<void**>(&lib->ARC_PSN_PreProcess)},
        {"ARC_PSN_AddOneInputInfo", reinterpret_cast<void**>(&lib->ARC_PSN_AddOneInputInfo)},
        {"ARC_PSN_Process", reinterpret_cast<void**>(&lib->ARC_PSN_Process)},
        {"ARC_PSN_PostProcess", reinterpret_cast<void**>(&lib->ARC_PSN_PostProcess)},
        {"ARC_PSN_GetVersion", reinterpret_cast<void**>(&lib->ARC_PSN_GetVersion)},
    };
    void* handle = nullptr;
    const supernight::LibraryOpen opened =
        supernight::openLibrary(kLibrary, symbols, sizeof(symbols) / sizeof(symbols[0]), &handle);
    // Clears the whole record so that no entry from a partly resolved library stays in it.
    if (opened == supernight::LibraryOpen::EntryMissing) *lib = FrontNightLib{};
    if (opened != supernight::LibraryOpen::Opened) return -1;
    lib->handle = handle;
    return 0;
}

int frontNightUnloadlib() {
    if (g_diz_front_night_lib == nullptr) return 0;
    // The handle lives in the record, so the library is closed before the record is freed.
    if (g_diz_front_night_lib->handle != nullptr) dizfs::dlclose(g_diz_front_night_lib->handle);
    freeRecord();
    return 0;
}

int frontNightRegisterV1(AlgoProcessData*) {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "frontNightRegister  in");
    AutoMemCalculator memory("frontNightV1");
    DIZTraceScope trace("frontNightRegisterV1");
    // A repeated register finds the record and returns 0 without loading again. Registers are not
    // counted, so a single unregister unloads the library.
    if (g_diz_front_night_lib == nullptr) {
        g_diz_front_night_lib = static_cast<FrontNightLib*>(
            DIZMemTrace::Native::calloc(1, sizeof(FrontNightLib), dizBaseName(__FILE__), __LINE__));
        if (g_diz_front_night_lib == nullptr) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "g_diz_front_night_lib malloc fail!");
            return -1;
        }
        if (frontNightLoadlib() != 0) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "frontNightLoadlib fail");
            // Without this a later register would find the record, skip the load and report
            // success with no library open.
            freeRecord();
            return -1;
        }
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "frontNightRegister out");
    return 0;
}

int frontNightUnregisterV1(AlgoProcessData*) {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "frontNightUnregister in");
    DIZTraceScope trace("frontNightUnregisterV1");
    frontNightUnloadlib();
    DIZ_LOGI(ALGO_SUPER_NIGHT, "frontNightUnregister out");
    return 0;
}

int frontNightCancelV1(AlgoProcessData*) { return 0; }

int frontNightGetInfoV1(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    supernight::reportEstimate(gTimeEstimate, gLastProcessTime, kRunTimeMemSize, info);
    return 0;
}

// Runs one capture in place and returns 0 on every path: a failure shows only in the log and in
// which buffer ends up in slot 0. Locking, engine, unlocking, fallback and endRun follow in this
// order.
int frontNightProcessV1(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN_process in");
    timeval start{};
    gettimeofday(&start, nullptr);
    if (data == nullptr) return 0;
    const int enable = supernight::propertyInt("vendor.tavro.dizSN.algo.enable", 1);
    const int dumpLevel = supernight::propertyInt("vendor.tavro.rawhdr.dump", 0);
    DIZTraceScope trace("frontNightProcessV1");
    supernight::LockedFrames locked;
    locked.lockAll(data);
    bool useFallback = false;
    if (enable == 0) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN_else copy input to output");
        useFallback = true;
    } else {
        // Every frame locked and RAW16, not only the first.
        uint32_t format = locked.locked > 0 ? locked.planes[0].format : 0;
        // Stops at the first frame of another format and keeps that value for the log line:
        // formats 32, 32, 35 end with 35.
        for (int i = 0; i < locked.locked && format == kRaw16; ++i) format = locked.planes[static_cast<size_t>(i)].format;
        // One frame that could not be locked is enough to refuse the burst, even if the others are
        // RAW16.
        if (locked.locked != static_cast<int>(locked.planes.size())) format = 0;
        // A burst refused here sets no fallback: slot 0 keeps the buffer it came with.
        if (data->frameNum < kMinFrames || format != kRaw16) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "inputRawNum: %d, p_buffer: %p, format: %d, input params error! just Ignore it.",
                     data->frameNum, static_cast<void*>(data), static_cast<int>(format));
        } else if (g_diz_front_night_lib == nullptr || g_diz_front_night_lib->handle == nullptr) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "g_diz_front_night_lib front night not register.");
        } else {
            const RunEnd end = runEngine(data, locked, dumpLevel);
            if (end == RunEnd::Failed) {
                DIZ_LOGI(ALGO_SUPER_NIGHT, "PSN_EXIT copy input to output");
                useFallback = true;
            }
        }
    }
    // Unlocked before the fallback exchanges buffers, so the slots still hold the buffers that
    // were locked.
    locked.unlockAll();
    if (useFallback) fallback(data);
    endRun();
    timeval end{};
    gettimeofday(&end, nullptr);
    // Each microsecond part is cut to milliseconds before the subtraction. From 10 s 999900 us to
    // 11 s 100 us this gives 1000 + 0 - 999 = 1 ms, though only 0.2 ms passed.
    gLastProcessTime = static_cast<int64_t>(end.tv_sec - start.tv_sec) * 1000 + end.tv_usec / 1000 - start.tv_usec / 1000;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "process_time:%lld", static_cast<long long>(gLastProcessTime));
    return 0;
}

}  // namespace android
