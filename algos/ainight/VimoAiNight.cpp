// AI night: library binding, the engine's handler, register, unregister, get-info, the run, the
// output dump and the debug drawing.
#include "ainight/VimoAiNight.h"

#include <cutils/properties.h>
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "hdr/VimoHdrMeta.h"
#include "supernight/SuperNightFrames.h"

namespace android {
namespace ainight {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libmegvii_superiq.so";
constexpr const char* kModelDir = "/odm/etc/camera/megvii/";
constexpr uint32_t kRaw16 = 32;

// Milliseconds from the monotonic clock, so a change of the wall clock between two readings can't
// distort a duration. The sum is built in microseconds and then cut down: 5 s and 7,900,000 ns
// give 5,007,900 us, returned as 5007.
int64_t getNowTime() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000) / 1000;
}

// Logs "run %s time is %lld ms" when the scope ends.
class autoProcessTime {
public:
    explicit autoProcessTime(const char* name) : name_(name), start_(getNowTime()) {}
    ~autoProcessTime() {
        DIZ_LOGI(ION_AI_Night, "run %s time is %lld ms", name_, static_cast<long long>(getNowTime() - start_));
    }
    autoProcessTime(const autoProcessTime&) = delete;
    autoProcessTime& operator=(const autoProcessTime&) = delete;

private:
    // Only the pointer is kept, so the text must outlive the object; a string literal does.
    const char* name_;
    int64_t start_;
};

// Reads an integer property behind the global property switch. With the switch off or the property
// empty, set becomes false and the result is 0; a property holding "0" also gives 0 but with set
// true, which is how aiNightProcess tells "switched off" from "not configured".
int gatedInt(const char* name, bool* set) {
    char value[PROPERTY_VALUE_MAX] = {};
    *set = g_PropEnableFlag && property_get(name, value, "") > 0;
    return *set ? std::atoi(value) : 0;
}

// Writes width * height bytes, so width is the row length in bytes, not in pixels; aiNightProcess
// passes the stride. A null buffer still leaves an empty file behind.
void vimo_dumraw(const void* buffer, const char* path, int width, int height) {
    FILE* f = dizfs::fopen(path, "w");
    if (f == nullptr) {
        DIZ_LOGE(ION_AI_Night, "the filename = %s is not exist", path);
        return;
    }
    const int64_t bytes = static_cast<int64_t>(width) * height;
    if (buffer != nullptr && bytes > 0) std::fwrite(buffer, 1, static_cast<size_t>(bytes), f);
    std::fclose(f);
}

// Builds the engine's record for frame i, which must be below kMaxFrames because it indexes the
// per-frame arrays. The record only points at the pixels and at faces, so the frame must stay
// locked and the face array alive until processImages has returned.
SMegSIQImageInfo inputRecord(const AiNightParam& p, int i, const DizBufferPlanes& frame, const SMegSIQBayerInfo& bayer,
                             AIRECT* faces) {
    SMegSIQImageInfo r{};
    r.format = 10;
    r.orientation = p.orientation;
    r.width = p.width;
    r.height = p.height;
    r.data = frame.planes[0].data;
    r.dataSize = frame.size;
    r.gamma = 2.2f;
    r.totalIso = static_cast<float>(p.totalIso[i]);
    r.sensorGain = p.sensorGain[i];
    r.ispGain = p.ispGain[i];
    r.drcGain = p.drcGain[i];
    r.wbGain[0] = p.wbGain[0];
    r.wbGain[1] = p.wbGain[1];
    // The engine takes three gains where the frame information holds R, two greens and B; the
    // second green is dropped and blue comes from index 3.
    r.wbGain[2] = p.wbGain[3];
    std::memcpy(r.ccm, p.ccm, sizeof(r.ccm));
    std::memcpy(r.blackLevel, p.blackLevel, sizeof(r.blackLevel));
    r.lux = p.lux[i];
    // Nanoseconds to seconds, divided in double and narrowed last: 33,333,333 ns becomes about
    // 0.0333 s.
    r.exposureSeconds = static_cast<float>(static_cast<double>(p.exposureTime[i]) / 1e9);
    r.colorTemperature = p.colorTemperature;
    r.faceOrientation = p.orientation;
    r.faceNum = p.faceNum;
    r.faces = faces;
    r.bayer = bayer;
    return r;
}

// The debug drawing of the faces (or of a marker square without faces) into the first frame.
void drawFaces(AiNightParam& p, const DizBufferPlanes& frame0) {
    const int colour[3] = {255, 255, 255};
    auto* image = static_cast<uint16_t*>(frame0.planes[0].data);
    // The drawing stays inside the locked plane whatever the frame information says.
    const int rows = std::min(p.height, static_cast<int>(frame0.planes[0].scanline));
    // Both strides are in bytes; drawRect does the halving to 16-bit samples.
    const int stride = std::min(p.stride, static_cast<int>(frame0.planes[0].rowStride));
    if (p.faceNum > 0) {
        for (int k = 0; k < p.faceNum && k < kMaxFaces; ++k) drawRect(image, p.faces[k], stride, rows, 8, colour);
        return;
    }
    // The marker is a 100 x 100 square whose corner sits a quarter of the way in: a 4000 x 3000
    // frame gives left 1000, top 750, right 1100, bottom 850.
    p.faces[0] = AIRECT{p.width / 4, p.height / 4, p.width / 4 + 100, p.height / 4 + 100};
    drawRect(image, p.faces[0], stride, rows, 8, colour);
}

}  // namespace

// Built on the first call and shared by register, process, get-info and unregister. Its lib
// pointer is null until registration succeeds and again after unregistering.
State& state() {
    static State s;
    return s;
}

// The stride is in bytes, so a row has stride / 2 samples: 8000 bytes allow a right edge up to
// 4000. A rectangle that leaves the image is logged and not drawn at all, rather than clipped.
void drawRect(uint16_t* image, AIRECT rect, int stride, int height, int lineWidth, const int colour[3]) {
    if (rect.left < 0 || rect.top < 0 || rect.bottom > height || rect.right > stride / 2) {
        DIZ_LOGE(ION_AI_Night, "rect out of image!");
        DIZ_LOGE(ION_AI_Night, "rect.top = %d, rect.bottom = %d, rect.left = %d, rect.right = %d, stride = %d, scanline = %d",
                 rect.top, rect.bottom, rect.left, rect.right, stride, height);
        return;
    }
    // Rounding down to multiples of four, such as 1003 to 1000, starts the blocks on even rows and
    // columns, so they line up with the 2x2 cells of a Bayer mosaic.
    const int left = rect.left & ~3, top = rect.top & ~3, right = rect.right & ~3, bottom = rect.bottom & ~3;
    if (image == nullptr || top >= bottom) return;
    const size_t rowSamples = static_cast<size_t>(stride / 2);
    // Only the first colour entry is used; a raw sample has a single value.
    const auto value = static_cast<uint16_t>(colour[0]);
    for (int y = top; y < bottom; y += 2) {
        for (int x = left; x < right; x += 2) {
            // Selects the frame's border and leaves the inside alone. With top 1000 and lineWidth
            // 8, the block rows at 1000, 1002, 1004 and 1006 form the upper edge.
            if (y < top + lineWidth || y > bottom - lineWidth || x < left + lineWidth || x > right - lineWidth) {
                // Whole 2x2 blocks: the block's second row and column lie inside the image too.
                if (y + 1 >= height || static_cast<size_t>(x) + 1 >= rowSamples) continue;
                uint16_t* a = image + static_cast<size_t>(y) * rowSamples + static_cast<size_t>(x);
                uint16_t* b = a + rowSamples;
                a[0] = a[1] = b[0] = b[1] = value;
            }
        }
    }
}

// Opens the engine library and fills the function table in the record that aiNightRegister has
// allocated. On failure the library is closed again but the record stays with the caller, which
// frees it.
int aiNightLoadlib() {
    DIZ_LOGI(ION_AI_Night, "ainight_loadlib E");
    AiNightLib* lib = state().lib;
    if (lib == nullptr) {
        DIZ_LOGE(ION_AI_Night, "g_diz_ainight_lib ainight not register.");
        return -1;
    }
    // RTLD_NODELETE keeps the library mapped after dlclose, so a later load finds the same image
    // with its static data as it was left.
    void* dl = dizfs::dlopen(kLibrary, RTLD_NODELETE);
    if (dl == nullptr) {
        // Reading dlerror clears it, so the text is fetched once; it can be null, which must not
        // reach %s.
        const char* reason = dlerror();
        DIZ_LOGE(ION_AI_Night, "loadlibrary: %s load fileed reason = %s", kLibrary, reason != nullptr ? reason : "");
        return -1;
    }
    auto getApi = reinterpret_cast<MegSiqGetApiFn>(dizfs::dlsym(dl, "meg_siq_get_api"));
    if (getApi == nullptr) {
        DIZ_LOGE(ION_AI_Night, "loadlibrary: find pFunc failed!");
        dizfs::dlclose(dl);
        return -1;
    }
    const int status = getApi(&lib->api);
    // Every entry must be there: a table with an empty slot is no table.
    const bool complete = lib->api.setup != nullptr && lib->api.getVersion != nullptr && lib->api.createHandler != nullptr &&
                          lib->api.releaseHandler != nullptr && lib->api.processImages != nullptr;
    if (status != 0 || !complete) {
        DIZ_LOGE(ION_AI_Night, "loadlibrary: find ainight api failed! status = %d", status);
        // The table is wiped before the library is closed, so no entry point of a refused library
        // stays in the record.
        lib->api = SMegSIQApi{};
        dizfs::dlclose(dl);
        return -1;
    }
    // Stored only after the table has passed the check, so a non-null dl means that every entry
    // can be called.
    lib->dl = dl;
    DIZ_LOGI(ION_AI_Night, "ainight_loadlib out");
    return 0;
}

// Closes the library and frees the record, table included. The handler must be gone by then,
// because releasing it needs an entry of that table; aiNightUnregister keeps this order.
int aiNightUnloadlib() {
    State& s = state();
    DIZ_LOGI(ION_AI_Night, "ainight_un loadlib in");
    if (s.lib == nullptr) return 0;
    if (s.lib->dl != nullptr) dizfs::dlclose(s.lib->dl);
    DIZMemTrace::Native::free(s.lib, dizBaseName(__FILE__), __LINE__);
    s.lib = nullptr;
    DIZ_LOGI(ION_AI_Night, "ainight_un loadlib out");
    return 0;
}

// Creates the engine handler if the library is loaded and there is no handler yet; otherwise it
// does nothing. The return is 0 even when createHandler fails, so callers must look at
// lib->handler, as aiNightProcess does.
int initAINightAlgo() {
    AiNightLib* lib = state().lib;
    if (lib == nullptr || lib->handler != nullptr || lib->dl == nullptr) return 0;
    DIZ_LOGI(ION_AI_Night, "ainight start get_version");
    int64_t t0 = getNowTime();
    int major = 0, minor = 0, patch = 0;
    lib->api.getVersion(&major, &minor, &patch);
    DIZ_LOGI(ION_AI_Night, "ainight end get_version major :%d minor:%d patch:%d run time %lld ms", major, minor, patch,
             static_cast<long long>(getNowTime() - t0));
    lib->api.setup(0);
    DIZ_LOGI(ION_AI_Night, "ainight start init handler");
    t0 = getNowTime();
    // Static, so the configuration's address stays valid after this function returns.
    static const SMegSIQHandlerConfig kConfig{0, 3, kModelDir};
    const int status = lib->api.createHandler(&lib->handler, &kConfig);
    DIZ_LOGI(ION_AI_Night, "ainight finish init handler status = %d run time %lld ms", status,
             static_cast<long long>(getNowTime() - t0));
    return 0;
}

int unInitAINightAlgo() {
    AiNightLib* lib = state().lib;
    if (lib == nullptr || lib->handler == nullptr) return 0;
    DIZ_LOGI(ION_AI_Night, "ainight start release handler");
    const int64_t t0 = getNowTime();
    const int status = lib->api.releaseHandler(&lib->handler);
    // Cleared whatever the release status was, so a second call does nothing and a later init can
    // create a new handler.
    lib->handler = nullptr;
    DIZ_LOGI(ION_AI_Night, "ainight finish release status = %d run time %lld ms", status,
             static_cast<long long>(getNowTime() - t0));
    return 0;
}

}  // namespace ainight

using namespace ainight;

// Allocates the record, loads the library and creates the handler, once; further calls find the
// record and return 0. A failed handler creation doesn't fail the registration, since
// aiNightProcess tries again.
int aiNightRegister(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ION_AI_Night, "param = %p", static_cast<void*>(data));
        return 0;
    }
    AutoMemCalculator memory("aiNight");
    DIZ_LOGI(ION_AI_Night, "ainight_register in capMode = %d", static_cast<int>(data->capMode));
    State& s = state();
    if (s.lib == nullptr) {
        // The zeroed memory matters: initAINightAlgo and aiNightUnloadlib read a null dl or
        // handler as "not there".
        s.lib = static_cast<AiNightLib*>(DIZMemTrace::Native::calloc(1, sizeof(AiNightLib), dizBaseName(__FILE__), __LINE__));
        if (s.lib == nullptr) {
            DIZ_LOGE(ION_AI_Night, "g_diz_ainight_lib malloc fail!");
            return -1;
        }
        if (aiNightLoadlib() != 0) {
            DIZMemTrace::Native::free(s.lib, dizBaseName(__FILE__), __LINE__);
            // Back to null, so the next registration starts from the beginning instead of taking
            // the failed record for a loaded one.
            s.lib = nullptr;
            DIZ_LOGE(ION_AI_Night, "ainight_loadlib fail");
            return -1;
        }
        initAINightAlgo();
    }
    DIZ_LOGI(ION_AI_Night, "ainight_register out");
    return 0;
}

int aiNightUnregister(AlgoProcessData*) {
    DIZ_LOGI(ION_AI_Night, "ainight_unregister in");
    unInitAINightAlgo();
    if (state().lib != nullptr) aiNightUnloadlib();
    DIZ_LOGI(ION_AI_Night, "ainight_unregister out");
    return 0;
}

// Reports the time and memory estimates. The time estimate moves at each query, not at each run,
// halving its distance to the last run: from 1940 with a last run of 1000 ms it gives 1470, then
// 1235.
int aiNightGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    State& s = state();
    s.timeEstimate = static_cast<int32_t>((static_cast<int64_t>(s.timeEstimate) + static_cast<int32_t>(s.lastProcessTime)) / 2);
    info->processTimeEstimate = s.timeEstimate;
    const int64_t pixels = static_cast<int64_t>(info->width) * info->height;
    // Larger frames leave runTimeMemSize as the caller set it.
    if (pixels <= 16777215) {
        // The 32-bit figure of the frame count times the pixels, shifted arithmetically.
        const int64_t product = static_cast<int64_t>(info->count) * pixels;
        const auto wrapped = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(product)));
        // The shift turns the product into units of 1,048,576 on top of a fixed 350: 8 frames of
        // 4000 x 3000 are 96,000,000, which gives 91 + 350 = 441.
        info->runTimeMemSize = (wrapped >> 20) + 350;
    }
    return 0;
}

// Fuses the burst into its first frame. The result is 0 on every path, including a skipped run and
// an engine error; those show only in the log.
int aiNightProcess(AlgoProcessData* data) {
    DIZ_LOGI(ION_AI_Night, "aiNightProcess in");
    autoProcessTime timer("run aiNightProcess");
    State& s = state();
    if (data == nullptr) return 0;
    if (s.lib == nullptr) {
        DIZ_LOGE(ION_AI_Night, "g_diz_ainight_lib is null");
        DIZ_LOGI(ION_AI_Night, "dlPtr or handle is null");
        return 0;
    }
    if (s.lib->handler == nullptr) {
        DIZ_LOGE(ION_AI_Night, "algo handle is null to init");
        // Registration may have left the handler null, so creation is tried once more here; the
        // check below decides whether it worked.
        initAINightAlgo();
    }
    if (s.lib->dl == nullptr || s.lib->handler == nullptr) {
        DIZ_LOGI(ION_AI_Night, "dlPtr = %p handle = %p", s.lib->dl, s.lib->handler);
        DIZ_LOGI(ION_AI_Night, "dlPtr or handle is null");
        return 0;
    }
    DizBufferDesc desc;
    // A failed query must not leave partial values for the format check, so the description is
    // reset.
    if (camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &desc) != 0) desc = DizBufferDesc();
    bool set = false;
    const int enabled = gatedInt("vendor.tavro.ainight.algo", &set);
    // An unset property lets the run go on; only an explicit 0, or text that atoi reads as 0,
    // switches it off.
    if ((set && enabled == 0) || data->frameNum < 1 || desc.format != kRaw16) {
        DIZ_LOGE(ION_AI_Night, "do nothing, frameNum: %d, format: %d", data->frameNum, static_cast<int>(desc.format));
        return 0;
    }
    AiNightParam param{};
    param.width = static_cast<int32_t>(desc.width);
    param.height = static_cast<int32_t>(desc.height);
    param.stride = static_cast<int32_t>(desc.rowStride);
    getAiNightAlgoMetaData(&param, data);
    // The clock starts before the frames are locked and the options read, so the recorded time
    // covers that work and the input dump as well as the engine.
    const int64_t start = getNowTime();
    SMegSIQBayerInfo bayer{0, 16, {0, 0}};
    if (!hdrJsonFirstInt("NIGHT_SCENE_SENSOR_BAYER_PATTERN", param.sensorName, bayer.pattern)) {
        bayer.pattern = 0;
        DIZ_LOGW(ION_AI_Night, "sensor %s : bayer pattern not config !!!", param.sensorName);
    }
    DIZ_LOGI(ION_AI_Night, "ai input num:%d , bayer pattern : %d ", data->frameNum, bayer.pattern);
    const std::string dumpDir = DIZDump::getDumpPath() + "night/";
    if (DIZDump::createDumpDirectory(dumpDir) == -1) DIZ_LOGE(ION_AI_Night, "createDumpDirectory: %s failed !!", dumpDir.c_str());
    bool dumpSet = false;
    // Level 1 dumps the inputs with their parameters and the result; any other non-zero level
    // dumps the result only.
    const int dumpLevel = DIZDump::isDumpPropEnable() ? 1 : gatedInt("vendor.tavro.night.dump", &dumpSet);
    DIZ_LOGI(ION_AI_Night, "ainight params width = %d , height = %d", param.width, param.height);
    AIRECT faces[kMaxFaces] = {};
    // The engine gets left, top, width and height in the same struct: corners (100, 200, 300, 500)
    // become (100, 200, 200, 300). param.faces keeps the corners for drawFaces.
    for (int k = 0; k < param.faceNum && k < kMaxFaces; ++k)
        faces[k] = AIRECT{param.faces[k].left, param.faces[k].top, param.faces[k].right - param.faces[k].left,
                          param.faces[k].bottom - param.faces[k].top};

    supernight::LockedFrames frames;
    frames.lockAll(data);
    // This value stands in the exit log when the frames are refused and the engine isn't called.
    long status = -1;
    // Every frame locked, RAW16 and holding the frame information's rows, else no run.
    if (supernight::framesHoldRun(diztag::ION_AI_Night, frames, param.width, param.height, param.stride)) {
        std::vector<SMegSIQImageInfo> inputs;
        // The per-frame arrays in param have kMaxFrames entries, so further frames are left out.
        const int count = std::min(static_cast<int>(frames.planes.size()), kMaxFrames);
        for (int i = 0; i < count; ++i) {
            inputs.push_back(inputRecord(param, i, frames.planes[static_cast<size_t>(i)], bayer, faces));
            DIZ_LOGI(ION_AI_Night, "[m_fBlackLevel set %f ,%f ,%f ,%f]", static_cast<double>(param.blackLevel[0]),
                     static_cast<double>(param.blackLevel[1]), static_cast<double>(param.blackLevel[2]),
                     static_cast<double>(param.blackLevel[3]));
        }
        SMegSdkOptions options{};
        // The options are chosen by the first frame's lux and DRC gain, for the whole burst;
        // without a params holder the zoom counts as 1.0.
        trigger_data trigger{param.lux[0], param.drcGain[0], param.faceNum, cameraCode(param.cameraId), param.colorTemperature,
                             data->pParamsHolder != nullptr ? static_cast<float>(data->pParamsHolder->get<double>("zoom_ratio", 1.0))
                                                            : 1.0f};
        // The defaults go in first, then the sensor's table is tried, and the common table only if
        // that fails. With neither, the run goes on with what the options hold.
        defaultOptions(trigger, &options);
        if (getSensorJsonParams(trigger, &options, param.sensorName) == 0) {
            DIZ_LOGI(ION_AI_Night, "use the sensor json file");
        } else if (getCommonJsonParams(trigger, &options) == 0) {
            DIZ_LOGI(ION_AI_Night, "use the common json file");
        } else {
            DIZ_LOGE(ION_AI_Night, "can't get the json file");
        }
        SMegSIQImageInfo output{};
        output.format = 10;
        output.width = param.width;
        output.height = param.height;
        // The output shares its memory with the first input, so the fusion overwrites that frame.
        output.data = frames.planes[0].planes[0].data;
        output.dataSize = frames.planes[0].size;
        output.bayer = bayer;
        // Has to come before processImages, which replaces the first input with the result.
        if (dumpLevel == 1) dump_rawandparam(frames.planes, data, param, options, bayer);
        DIZ_LOGI(ION_AI_Night, "ainight finish set params , and start process image vInputImage size = %zu", inputs.size());
        status = s.lib->api.processImages(s.lib->handler, inputs, &output, &options);
        // Recorded for failed runs too; aiNightGetInfoFunc averages it into its estimate.
        s.lastProcessTime = getNowTime() - start;
        DIZ_LOGI(ION_AI_Night, "ainight finish  process image process_time %lld ms", static_cast<long long>(s.lastProcessTime));
        if (status != 0) {
            DIZ_LOGE(ION_AI_Night, "process_images err:%d", static_cast<int>(status));
        } else {
            DIZ_LOGI(ION_AI_Night, "ok");
            if (dumpLevel != 0) {
                char name[512];
                std::snprintf(name, sizeof(name), "%snight/%s_night_dump_w[%d]_h[%d]_out_face.raw", DIZDump::getDumpPath().c_str(),
                              param.timeText, param.width, param.height);
                // Whole rows are written, padding included: a stride of 8000 and a height of 3000
                // make 24,000,000 bytes, while the file name gives the width in pixels.
                vimo_dumraw(frames.planes[0].planes[0].data, name, param.stride, param.height);
            }
            bool drawSet = false;
            // Drawn after the dump, so the dumped file shows the result without rectangles.
            if (gatedInt("vendor.tavro.ainight.drawrect", &drawSet) == 1) drawFaces(param, frames.planes[0]);
        }
    }
    // Reached by refused and completed runs alike; a return added after lockAll would have to
    // unlock first.
    frames.unlockAll();
    DIZ_LOGI(ION_AI_Night, "AI_EXIT status: %d", static_cast<int>(status));
    return 0;
}

}  // namespace android
