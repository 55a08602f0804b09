// Super night, first generation: library binding, register, get-info, the run and its raw dumps.
#include "supernight/v1/VimoSuperNightV1.h"

#include <cutils/properties.h>
#include <dlfcn.h>
#include <sys/time.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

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
#include "supernight/v1/SuperNightV1Keys.h"
#include "mpbase.h"

namespace android {

// Binds the super night engine library at register, then runs it once per capture. A run locks the
// input frames, fills the shared State through prepareParaInfo, and lets runEngine create the
// engine, feed it and have it write the result into the first frame's own memory. After that the
// frames are unlocked and endRun destroys the engine. Registration has to come first, because the
// run takes its entry points from the record held in state(). The measured run time stays in the
// same State and feeds the estimate given to the host.
int64_t GetCurrentTime() {
    struct timeval tv {};
    gettimeofday(&tv, nullptr);
    // The seconds are widened before the multiplication, so the product is formed in 64 bits. 12 s
    // and 345678 us give 12000 + 345 = 12345.
    return static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

namespace snv1 {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libarcsoft_super_night_raw.so";
constexpr uint32_t kRaw16 = 32;
constexpr int kMinFrames = 4;
constexpr int32_t kRunTimeMemSize = 600;  // MB
constexpr int kMaxDumpFrames = 20;

constexpr char kCostText[] = "cost time";
using EngineCall = supernight::EngineCall<GetCurrentTime, kCostText>;


// Frees the record through the same tracer that allocated it and clears the pointer, so a later
// register allocates afresh and a run sees the library as unbound.
void releaseRecord() {
    DIZMemTrace::Native::free(state().lib, dizBaseName(__FILE__), __LINE__);
    state().lib = nullptr;
}

// Writes size bytes of buffer to the path (the row length in bytes times the rows).
void vimo_SN_dumraw(const void* buffer, const char* path, int width, int height) {
    FILE* f = dizfs::fopen(path, "w");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "the filename = %s is not exist", path);
        return;
    }
    // Widened to 64 bits before multiplying; a row of 8000 bytes and 3000 rows give 24000000. A
    // null buffer or a size of zero or less leaves an empty file behind.
    const int64_t bytes = static_cast<int64_t>(width) * height;
    if (buffer != nullptr && bytes > 0) std::fwrite(buffer, 1, static_cast<size_t>(bytes), f);
    std::fflush(f);
    std::fclose(f);
}

void dumpInputs(const std::vector<DizBufferPlanes>& frames, const GlobalParams& g) {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "begin dump");
    char formatTime[128] = {};
    getFormatTime(formatTime, sizeof(formatTime));
    DIZ_LOGI(ALGO_SUPER_NIGHT, "m_formatTime:%s", formatTime);
    const std::string dumpPath = DIZDump::getDumpPath();
    // The smallest of the requested frames, the dump limit and the frames actually locked: 25
    // requested with 8 locked writes 8 files, so the index stays inside the vector.
    const int count = std::min<int>(std::min(g.frameNum, kMaxDumpFrames), static_cast<int>(frames.size()));
    for (int i = 0; i < count; ++i) {
        char name[512];
        std::snprintf(name, sizeof(name), "%srawhdr/%s_rawhdr_dump_w[%d]_h[%d]_[%d].raw", dumpPath.c_str(), formatTime,
                      g.width, g.height, i);
        vimo_SN_dumraw(frames[static_cast<size_t>(i)].planes[0].data, name, g.width * 2, g.height);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "end dump");
}

void dumpOutput(const DizBufferPlanes& frame0, const GlobalParams& g) {
    char formatTime[128] = {};
    getFormatTime(formatTime, sizeof(formatTime));
    char name[512];
    std::snprintf(name, sizeof(name), "%srawhdr/%s_rawhdr_dump_w[%d]_h[%d]_out_face.raw", DIZDump::getDumpPath().c_str(),
                  formatTime, g.width, g.height);
    vimo_SN_dumraw(frame0.planes[0].data, name, g.width * 2, g.height);
}

// Points the engine's output at the first input frame, so ARC_SN_Process overwrites that frame.
// Its memory must stay locked until the engine has finished with it.
void fillOutputImage(State& s, const DizBufferPlanes& frame0, void* buffer0) {
    s.outputImages = SNImageInfo{};
    s.outputImages.i32CameraState = s.global.cameraState;
    s.outputImages.i32FrameIndex = 0;
    s.outputImages.i32FrameNum = 1;
    s.outputImages.i32Format = s.global.srcFormat;
    s.outputImages.i32Width = s.global.width;
    s.outputImages.i32Height = s.global.height;
    s.outputImages.pPlane[0] = frame0.planes[0].data;
    s.outputImages.i32Pitch[0] = s.global.pitch;
    s.outputImages.i32Fd = camDizBufferGetFd(buffer0);
}

// Steps 8 to 15 of a run on locked frames; true when the run reached its end without an engine
// failure that asks for the exit line.
enum class RunEnd { Done, Failed, NoEngine };

// Takes the engine through version, init, pre-process, inputs, process and post-process. An early
// return leaves the handle in the State, where endRun picks it up. The caller checks the frames
// with framesHoldRun first, since the first plane is used here directly.
RunEnd runEngine(AlgoProcessData* data, supernight::LockedFrames& locked, int dumpLevel) {
    State& s = state();
    SuperNightLib& lib = *s.lib;
    {
        // The braces end the EngineCall object right after the call, so its span covers that one
        // engine call and not the logging that follows.
        EngineCall call("ARC_SN_getVersion");
        if (const void* record = lib.ARC_SN_GetVersion())
            DIZ_LOGI(ALGO_SUPER_NIGHT, "ARC_SN_GetVersion Version=%s\n", hdrVersionText(record));
    }
    long ret = 0;
    {
        EngineCall call("ARC_SN_Init");
        ret = lib.ARC_SN_Init(&s.hHandle, s.global.cameraMode, s.global.width, s.global.height, 0);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "SN::ARC_SN_init::nRet = %ld \n", ret);
    if (ret != 0 || s.hHandle == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "ARC_SN_Init fail, return=%ld\n", ret);
        // An error code asks the caller for the exit line; a zero code with a null handle ends the
        // run without it.
        return ret != 0 ? RunEnd::Failed : RunEnd::NoEngine;
    }
    // The inputs have to be written before ARC_SN_Process, which replaces the content of frame 0.
    // Level 1 dumps inputs and output, any other nonzero level the output alone.
    if (dumpLevel == 1) dumpInputs(locked.planes, s.global);
    fillOutputImage(s, locked.planes[0], data->dizInputBuff[0].imageBuffer);
    DIZ_LOGI(ALGO_SUPER_NIGHT, "SN::ARC_SN_PreProcess::g_hHandle = %p \n", s.hHandle);
    {
        EngineCall call("ARC_SN_preProcess");
        ret = lib.ARC_SN_PreProcess(s.hHandle, nullptr, nullptr);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "SN::ARC_SN_PreProcess::nRet = %ld \n", ret);
    if (ret != 0) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "SN::ARC_SN_PreProcess::error::nRet = %ld \n", ret);
        return RunEnd::Failed;
    }
    ret = prepareInputInfo(data, locked.planes);
    if (ret != 0) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "SN::ARC_SN_AddOneInputInfo::error::nRet = %ld \n", ret);
        return RunEnd::Failed;
    }
    // Zeroed so that an engine that leaves the rectangle alone yields 0,0,0,0 rather than stack
    // content.
    int32_t crop[4] = {};
    {
        EngineCall call("ARC_SN_Process");
        ret = lib.ARC_SN_Process(s.hHandle, &s.faceInfo, &s.outputImages, nullptr, s.global.sceneMode, crop, nullptr,
                                 nullptr, 0, 0);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "SN::ARC_SN_Process end, return=%ld \n", ret);
    if (ret != 0) {
        // Post-processing also follows a failed process call; its own result is dropped because
        // the run already counts as failed.
        lib.ARC_SN_PostProcess(s.hHandle);
        DIZ_LOGE(ALGO_SUPER_NIGHT, "SN::ARC_SN_Process fail %ld\n", ret);
        return RunEnd::Failed;
    }
    {
        EngineCall call("ARC_SN_postProcess");
        ret = lib.ARC_SN_PostProcess(s.hHandle);
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "SN::ARC_SN_PostProcess::nRet = %ld \n", ret);
    // A post-process failure does not stop here: the crop and the output dump still follow, and
    // the return value carries the failure.
    if (ret != 0) DIZ_LOGE(ALGO_SUPER_NIGHT, "SN::ARC_SN_PostProcess::error::nRet = %ld \n", ret);
    // In camera state 1 the request's crop rectangle keeps the value it came with.
    if (s.global.cameraState != 1) {
        data->cropRect.left = crop[0];
        data->cropRect.top = crop[1];
        data->cropRect.right = crop[2];
        data->cropRect.bottom = crop[3];
        DIZ_LOGI(ALGO_SUPER_NIGHT, "crop rect (%d,%d,%d,%d)", crop[0], crop[1], crop[2], crop[3]);
    }
    if (dumpLevel != 0) dumpOutput(locked.planes[0], s.global);
    return ret != 0 ? RunEnd::Failed : RunEnd::Done;
}

// Step 17: the engine destroyed (a handle left behind is the engine's MMemAlloc block) and
// the faces released.
void endRun() {
    State& s = state();
    if (s.hHandle != nullptr && s.lib != nullptr) {
        EngineCall call("ARC_SN_Uninit");
        const long ret = s.lib->ARC_SN_Uninit(&s.hHandle);
        DIZ_LOGI(ALGO_SUPER_NIGHT, "SN::ARC_SN_Uninit::nRet = %ld \n", ret);
    }
    releaseFaces();
    // Uninit receives the handle's address and can clear it. One that is still set is freed and
    // nulled here, so the next ARC_SN_Init starts from a null handle.
    if (s.hHandle != nullptr) {
        MMemFree(nullptr, s.hHandle);
        s.hHandle = nullptr;
    }
}

}  // namespace

State& state() {
    static State s;
    return s;
}

int superNightLoadlib() {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "supernight_loadlib E");
    SuperNightLib* lib = state().lib;
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "g_diz_super_night_lib super night not register.");
        return -1;
    }
    // Pairs each exported name with the member that receives its address; a further engine entry
    // needs both a member in SuperNightLib and a row here.
    const supernight::LibrarySymbol symbols[] = {
        {"ARC_SN_Init", reinterpret_cast<void**>(&lib->ARC_SN_Init)},
        {"ARC_SN_Uninit", reinterpret_cast<void**>(&lib->ARC_SN_Uninit)},
        {"ARC_SN_PreProcess", reinterpret_cast<void**>(&lib->ARC_SN_PreProcess)},
        {"ARC_SN_AddOneInputInfo", reinterpret_cast<void**>(&lib->ARC_SN_AddOneInputInfo)},
        {"ARC_SN_Process", reinterpret_cast<void**>(&lib->ARC_SN_Process)},
        {"ARC_SN_PostProcess", reinterpret_cast<void**>(&lib->ARC_SN_PostProcess)},
        {"ARC_SN_GetVersion", reinterpret_cast<void**>(&lib->ARC_SN_GetVersion)},
    };
    void* handle = nullptr;
    const supernight::LibraryOpen opened =
        supernight::openLibrary(kLibrary, symbols, sizeof(symbols) / sizeof(symbols[0]), &handle);
    // Some members may already be filled when an entry is found missing, so the whole record is
    // cleared rather than left half bound.
    if (opened == supernight::LibraryOpen::EntryMissing) *lib = SuperNightLib{};
    if (opened != supernight::LibraryOpen::Opened) return -1;
    // A non-null handle is what superNightProcessV1 takes as proof of a bound library, so it is
    // set only after the open succeeded.
    lib->handle = handle;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "super_night_loadlib out");
    return 0;
}

int superNightUnloadlib() {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "supernight un loadlib in");
    SuperNightLib* lib = state().lib;
    if (lib == nullptr) return 0;
    // The library is closed before the record goes, as the handle lives in that record.
    if (lib->handle != nullptr) dizfs::dlclose(lib->handle);
    releaseRecord();
    return 0;
}

}  // namespace snv1

using namespace snv1;

// Registering again while a record exists keeps the present binding and returns 0. A failed load
// frees the record, so the next register tries again from the start.
int superNightRegisterV1(AlgoProcessData*) {
    DIZTraceScope trace("superNightRegisterV1");
    AutoMemCalculator memory("superNightV1");
    DIZ_LOGI(ALGO_SUPER_NIGHT, "superNightRegister  in");
    State& s = state();
    if (s.lib == nullptr) {
        // Zeroed memory gives a null handle and null entry points, the unbound state the other
        // functions test for.
        s.lib = static_cast<SuperNightLib*>(
            DIZMemTrace::Native::calloc(1, sizeof(SuperNightLib), dizBaseName(__FILE__), __LINE__));
        if (s.lib == nullptr) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "g_diz_super_night_lib malloc fail!");
            return -1;
        }
        if (superNightLoadlib() != 0) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "superNightLoadlib fail");
            releaseRecord();
            return -1;
        }
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "superNightRegister out");
    return 0;
}

int superNightUnregisterV1(AlgoProcessData*) {
    DIZTraceScope trace("superNightUnregisterV1");
    DIZ_LOGI(ALGO_SUPER_NIGHT, "superNightUnregister in");
    superNightUnloadlib();
    DIZ_LOGI(ALGO_SUPER_NIGHT, "superNightUnregister out");
    return 0;
}

int superNightCancelV1(AlgoProcessData*) { return 0; }

int superNightGetInfoV1(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    State& s = state();
    // Until a run has been timed, the last process time is its initial 2500.
    supernight::reportEstimate(s.timeEstimate, s.lastProcessTime, kRunTimeMemSize, info);
    return 0;
}

// Returns 0 on every path, so a caller learns of a rejected or failed run only from the log.
int superNightProcessV1(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_SUPER_NIGHT, "SN_process in");
    const int64_t start = GetCurrentTime();
    DIZTraceScope trace("superNightProcessV1");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "superNightProcessV1: request is null");
        return 0;
    }
    State& s = state();
    const std::string dumpDir = DIZDump::getDumpPath() + "rawhdr/";
    if (DIZDump::createDumpDirectory(dumpDir) == -1) {
        DIZ_LOGE(ALGO_SUPER_NIGHT, "createDumpDirectory: %s failed !!", dumpDir.c_str());
    }
    const int enable = propertyInt(Key::AlgoEnable);
    const int dumpLevel = DIZDump::isDumpPropEnable() ? 1 : propertyInt(Key::RawDump);

    supernight::LockedFrames locked;
    locked.lockAll(data);
    const int frames = static_cast<int>(locked.planes.size());
    if (enable == 0) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "SN_else copy input to output");
    } else {
        // With no locked frame the format becomes 0, which fails the RAW16 test below without
        // reading planes[0].
        const uint32_t format = frames > 0 ? locked.planes[0].format : 0;
        if (data->frameNum < kMinFrames || format != kRaw16) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "inputNum: %d, format: %d input params error! just Ignore it.", data->frameNum,
                     static_cast<int>(format));
            return 0;
        }
        if (s.lib == nullptr || s.lib->handle == nullptr) {
            DIZ_LOGE(ALGO_SUPER_NIGHT, "g_diz_super_night_lib super night not register.");
            return 0;
        }
        // Must come before framesHoldRun, which checks the locked frames against the width, height
        // and pitch taken from the State.
        prepareParaInfo(data);
        if (supernight::framesHoldRun(locked, s.global.width, s.global.height, s.global.pitch)) {
            const RunEnd end = runEngine(data, locked, dumpLevel);
            // Nothing is copied here: input and output share the first frame, so the message is
            // the only action.
            if (end == RunEnd::Failed) DIZ_LOGI(ALGO_SUPER_NIGHT, "SN_EXIT copy input to output");
        }
    }
    locked.unlockAll();
    // Also reached when the algorithm is switched off or the frames do not fit; without a handle
    // it only releases the faces.
    endRun();
    s.lastProcessTime = GetCurrentTime() - start;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "process_time:%lld", static_cast<long long>(s.lastProcessTime));
    return 0;
}

}  // namespace android
