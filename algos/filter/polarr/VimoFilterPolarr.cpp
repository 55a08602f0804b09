/*
 * Runs a named colour look over the first input buffer of a request, in place, with a renderer
 * object made by a library that is opened at run time. Register loads the library and the tuning
 * and makes one renderer per caller type; process looks up the renderer, sets it up afresh for the
 * frame and applies it; unregister deletes it and closes the library once neither type has one. A
 * P010 frame takes a detour through a temporary NV21 buffer, and both routes meet in runFilter.
 * One mutex covers register, unregister and process, since they share the library table, the
 * renderers and the tuning.
 */
#include "filter/polarr/VimoFilterPolarr.h"

#include <cutils/properties.h>
#include <dlfcn.h>
#include <sys/time.h>
#include <system/camera_metadata_tags.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "PolarrRender.h"

namespace android {

// Holds the library handle, its entries and the two renderers, indexed by caller type. Read and
// changed under gFilterMutex, by functions that mostly do not take the lock themselves.
FilterAlgoWrapper gFilterAlgoWrapper = {};

namespace {

constexpr const char* kLibrary = "/odm/lib64/libFilterWrapper.so";
// Ends in a slash because copyLookForBlurEdit joins it to the look name without adding one.
constexpr const char* kLookFolder = "/odm/etc/camera/filters_lut/";
constexpr int kLazy = 0x1;
// Includes the terminating zero, so a name longer than 91 characters is cut before it reaches the
// library.
constexpr int kTypeField = 92;  // the look name as held for the library calls
constexpr uint64_t kLockUsage = 51;

// Held for the whole of a process call, so capture and reference frames are filtered one after the
// other and an unregister cannot delete a renderer in use. It is not recursive: the helpers called
// under it must not lock it again.
std::mutex gFilterMutex;

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

// An unset property reads as "0". The value is parsed as a number, so "1" is on, while a word such
// as "true" parses to 0 and counts as off.
bool propertyOn(const char* name) {
    char value[PROPERTY_VALUE_MAX] = {};
    property_get(name, value, "0");
    return std::atoi(value) != 0;
}

std::string text(AlgoProcessData* data, const char* key) { return filtertuning::paramText(data, key); }
template <typename T>
T value(AlgoProcessData* data, const char* key, T def) {
    return filtertuning::paramValue<T>(data, key, def);
}

// From 10 s 900000 us to 12 s 100000 us this gives 2000 + 100 - 900 = 1200 ms. Each microsecond
// part is cut to whole milliseconds by itself, so the result can be off by one. The times are wall
// clock, so a clock change during the filter shows up in it.
int64_t wallMs(const timeval& start, const timeval& end) {
    return int64_t(end.tv_sec - start.tv_sec) * 1000 + end.tv_usec / 1000 - start.tv_usec / 1000;
}

// Reads the metadata of the first frame and returns the library's code, not degrees. Missing
// metadata is logged and gives 0, the same code as an upright frame.
int frameOrientation(AlgoProcessData* data) {
    void* angle = nullptr;
    camera_metadata* meta = data->logicMeta[0];
    if (meta == nullptr || DIZMetadata::getMetadata(meta, ANDROID_JPEG_ORIENTATION, &angle) != 0 || angle == nullptr) {
        DIZ_LOGE(ALGO_FILTER, "get angle is null!");
        return 0;
    }
    int32_t degrees = 0;
    std::memcpy(&degrees, angle, sizeof(degrees));
    return filterpolarr::orientationCode(degrees);
}

void dumpImage(const char* format, AlgoProcessData* data, const DizBufferPlanes& image) {
    std::string name = text(data, "picture_title");
    // A picture title names the dump if the request has one, which lets input and output of one
    // shot share a name; otherwise the current time is used.
    if (name.empty()) {
        char stamp[128] = {};
        getFormatTime(stamp, sizeof(stamp));
        name = stamp;
    }
    char path[200];
    std::snprintf(path, sizeof(path), format, DIZDump::getDumpPath().c_str(), name.c_str(), image.width, image.height,
                  image.planes[0].rowStride, image.planes[0].scanline);
    DIZ_LOGI(ALGO_FILTER, "path: %s", path);
    DIZDump::dumpImage(path, image.planes[0].data, image.size);
}

// Steps shared by the 8-bit and the P010 frame: the look set-up and the filter run on image.
void runFilter(AlgoProcessData* data, PolarrRender* render, const DizBufferPlanes& image, bool pacmanRule) {
    const FilterAlgoWrapper& w = gFilterAlgoWrapper;
    DIZ_LOGI(ALGO_FILTER, "filter_process E");
    timeval start{}, end{};
    gettimeofday(&start, nullptr);
    const int withVignette = value<int>(data, "filter_withvignette", 0);
    const float grain = value<float>(data, "filter_grain_amount", 0.f);
    char type[kTypeField] = {};
    std::snprintf(type, sizeof(type), "%s", text(data, "filter_type").c_str());
    // Given to the library twice, with the size and again with the pixels, and has to be the same
    // both times. It is 0 on the P010 route, where image is the NV21 copy.
    const int notNv21 = image.format != DIZ_FMT_NV21 ? 1 : 0;
    DIZ_LOGI(ALGO_FILTER, "filterType is %s, filterWithVignette is %d", type, withVignette);
    const int code = frameOrientation(data);
    w.setYuvSize(render, int(image.width), int(image.height), int(image.planes[0].rowStride),
                 int(image.planes[0].scanline), notNv21);
    const std::string name = type;
    // The first match wins, so a vignette request takes precedence over the special handling of
    // the p4_1 and Pacman looks. The tuning holds whole numbers in hundredths: an entry of 35 is
    // passed as 0.35.
    if (withVignette != 0) {
        const int32_t* v = filterpolarr::tuning().mFilterparams;
        w.initWithVignette(render, type, v[0] / 100.f, v[1] / 100.f, v[2] / 100.f, v[3] / 100.f, v[4] / 100.f,
                           v[5] / 100.f);
    } else if (name == "p4_1.cube.rgb.bin") {
        w.initByStrId(render, type, 0);
    } else if (pacmanRule && name == "DL_A_Pacman.bin") {
        const std::string seed = text(data, "filter_seed");
        DIZ_LOGI(ALGO_FILTER, "Pacman seed %s", seed.c_str());
        w.loadPacManResource(render);
        w.initByStrId(render, type, 8);
        w.setOrientation(render, code);
        w.setPacmanSeed(render, seed.c_str());
    } else {
        // An ordinary look uses the vignette entry as well, with all six values at zero.
        w.initWithVignette(render, type, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f);
    }
    // Comes after the chain above because these looks need their orientation whichever branch
    // initialised them, the vignette one included.
    if (name == "p4_1.cube.rgb.bin" || name == "p4_3.cube.rgb.bin") w.setOrientation(render, code);
    // The grain entry is the one optional symbol of the library, so it may be null after a
    // successful load; the look is then applied without a grain amount.
    if (name == "DL_C_R3_80.bin" && w.setGrainAmount != nullptr) {
        w.loadPacManResource(render);
        w.setGrainAmount(render, grain);
    }
    // Overwrites the pixels in place. Only the first plane's pointer is passed, so stride and
    // scanline must have been given through setYuvSize before.
    w.applyFilter(render, image.planes[0].data, notNv21);
    DIZ_LOGI(ALGO_FILTER, "filter is done!");
    gettimeofday(&end, nullptr);
    // Covers the look set-up as well as the filter itself, but not the P010 conversions, which lie
    // outside this function. filterGetInfoFuncPolarr reports from the same object.
    filterpolarr::timeReport().lastMs.store(wallMs(start, end));
    DIZ_LOGI(ALGO_FILTER, "filter process_time %lld ms", static_cast<long long>(filterpolarr::timeReport().lastMs.load()));
}

// The look file of a blur-edit capture, copied whole into the request for the later edit. A copy
// left from an earlier run of the request is replaced, not lost.
void copyLookForBlurEdit(AlgoProcessData* data, const std::string& type) {
    // Applies only if the request already has a source image in its slot; nothing in runFilter or
    // the process functions here fills that slot.
    if (!value<bool>(data, "blur_edit_enable", false) || data->srcImageSlot == nullptr || *data->srcImageSlot == nullptr)
        return;
    char path[256];
    std::snprintf(path, sizeof(path), "%s%s", kLookFolder, type.c_str());
    FILE* f = dizfs::fopen(path, "rb");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_FILTER, "unable to open the filter file, path: %s, errno: %d", path, errno);
        return;
    }
    // Stays -1 if the seek fails, which the size check below treats like an empty file.
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (data->filterLutData != nullptr) {
        DIZMemTrace::Native::free(data->filterLutData, __FILE__, __LINE__);
        data->filterLutData = nullptr;
    }
    // The size is kept as a 32-bit number, so a failed query, an empty file and one above
    // INT32_MAX all become 0. Nothing is allocated then, and filterLutData stays null after the
    // free above.
    data->filterLutSize = size > 0 && size <= INT32_MAX ? int32_t(size) : 0;
    if (data->filterLutSize >= 1) {
        data->filterLutData = DIZMemTrace::Native::malloc(size_t(data->filterLutSize), __FILE__, __LINE__);
        if (data->filterLutData != nullptr && std::fread(data->filterLutData, 1, size_t(data->filterLutSize), f) == 0)
            DIZ_LOGE(ALGO_FILTER, "fread error!");
    }
    std::fclose(f);
}

// A renderer that cannot be used counts as none; the library is not called then.
PolarrRender* usableRenderer(int callerType) {
    if (callerType != 0 && callerType != 1) return nullptr;
    return gFilterAlgoWrapper.handle != nullptr ? gFilterAlgoWrapper.render[callerType] : nullptr;
}

}  // namespace

namespace filterpolarr {

// One block for both caller types, built on first use. Each register parses into it again, and
// runFilter takes its vignette values from it.
filtertuning::FilterJsonParams& tuning() {
    static filtertuning::FilterJsonParams block;
    return block;
}

filtertuning::TimeReport& timeReport() {
    static filtertuning::TimeReport report;
    return report;
}

// Counts quarter turns the opposite way: 90 degrees is three, 180 two and 270 one, that is (360 -
// degrees) / 90. Any other value, such as 45 or -90, gives 0 like an upright frame.
int orientationCode(int32_t degrees) {
    switch (degrees) {
    case 90: return 3;
    case 180: return 2;
    case 270: return 1;
    default: return 0;
    }
}

}  // namespace filterpolarr

// Returns 0 at once if the library is open already, so each register may call it. It expects
// gFilterMutex to be held.
int filterWrapperLoadLib() {
    FilterAlgoWrapper& w = gFilterAlgoWrapper;
    if (w.handle != nullptr) return 0;
    void* handle = dizfs::dlopen(kLibrary, kLazy);
    if (handle == nullptr) {
        DIZ_LOGE(ALGO_FILTER, "dlopen failed %s", std::strerror(errno));
        return -1;
    }
    struct Bind {
        const char* name;
        void** slot;
        bool required;
    };
    // The names must match the library's exported symbols letter for letter, and each must sit
    // beside its own field, because the casts hide a mismatch from the compiler. Only the grain
    // amount entry may be missing.
    const Bind binds[] = {
        {"FilterWrapperPolarrRender", reinterpret_cast<void**>(&w.polarrRender), true},
        {"FilterWrapperInit", reinterpret_cast<void**>(&w.init), true},
        {"SetOptimizationLevel", reinterpret_cast<void**>(&w.setOptimizationLevel), true},
        {"FilterWrapperSetStaticLUTPath", reinterpret_cast<void**>(&w.setStaticLutPath), true},
        {"FilterWrapperSetYUVsize", reinterpret_cast<void**>(&w.setYuvSize), true},
        {"FilterWrapperInitFilterByStrIDWithVignette", reinterpret_cast<void**>(&w.initWithVignette), true},
        {"FilterWrapperInitFilterByStrID", reinterpret_cast<void**>(&w.initByStrId), true},
        {"FilterWrapperSetGlitchSeed", reinterpret_cast<void**>(&w.setGlitchSeed), true},
        {"LoadPacManResource", reinterpret_cast<void**>(&w.loadPacManResource), true},
        {"FilterWrapperSetPacmanSeed", reinterpret_cast<void**>(&w.setPacmanSeed), true},
        {"FilterWrapperSetOrientation", reinterpret_cast<void**>(&w.setOrientation), true},
        {"FilterWrapperSetGrainAmount", reinterpret_cast<void**>(&w.setGrainAmount), false},
        {"FilterWrapperApplyFilter", reinterpret_cast<void**>(&w.applyFilter), true},
    };
    for (const Bind& b : binds) {
        *b.slot = dizfs::dlsym(handle, b.name);
        if (*b.slot != nullptr) continue;
        DIZ_LOGE(ALGO_FILTER, "%s: failed", b.name);
        if (!b.required) continue;
        // A half-bound table is never kept: a later register opens the library afresh.
        dizfs::dlclose(handle);
        // The assignment below wipes the whole table, renderers included, so the two pointers are
        // carried across it. Only the entries, which would point into the closed library, are
        // meant to go.
        PolarrRender* render[2] = {w.render[0], w.render[1]};
        w = FilterAlgoWrapper{};
        w.render[0] = render[0];
        w.render[1] = render[1];
        return -1;
    }
    // Set only once the required entries are bound, so a non-null handle tells usableRenderer and
    // later registers that the table can be used.
    w.handle = handle;
    DIZ_LOGI(ALGO_FILTER, "dlsys OK");
    return 0;
}

void filterWrapperUnloadLib() {
    FilterAlgoWrapper& w = gFilterAlgoWrapper;
    // A renderer that is still alive needs the library's code, so closing waits for both slots to
    // be empty. With capture and reference registered, the first unregister leaves the library
    // open and the second closes it.
    if (w.render[0] != nullptr || w.render[1] != nullptr || w.handle == nullptr) return;
    dizfs::dlclose(w.handle);
    w = FilterAlgoWrapper{};
    DIZ_LOGI(ALGO_FILTER, "close FilterWrapper");
}

// Runs on each register, not just when the library is opened, so tuning changes are picked up by
// the next register. The report is seeded from the block and therefore comes second.
void filterParseJsonParams() {
    filtertuning::FilterJsonParams& block = filterpolarr::tuning();
    filtertuning::loadTuning(block, filtertuning::Wording::Polarr);
    filtertuning::seedReport(filterpolarr::timeReport(), block);
}

void filterJsonParamsDebugPrint() {
    const filtertuning::FilterJsonParams& p = filterpolarr::tuning();
    DIZ_LOGI(ALGO_FILTER, "======== filter json param ========");
    DIZ_LOGI(ALGO_FILTER, "s_JsonParamsFilter.paramCfgNum = %d", p.paramCfgNum);
    DIZ_LOGI(ALGO_FILTER, "s_JsonParamsFilter.estimateTime = %d", p.estimateTime);
    DIZ_LOGI(ALGO_FILTER, "s_JsonParamsFilter.processTime = %d", p.processTime);
    DIZ_LOGI(ALGO_FILTER, "s_JsonParamsFilter.inputStrideMax = %d", p.inputStrideMax);
    DIZ_LOGI(ALGO_FILTER, "s_JsonParamsFilter.inputScanlineMax = %d", p.inputScanlineMax);
    // The block holds one set.
    for (int i = 0; i < p.paramCfgNum && i < 1; ++i)
        DIZ_LOGI(ALGO_FILTER, "s_JsonParamsFilter.mFilterparams[%d] = [%d, %d, %d, %d, %d, %d]", i,
                 p.mFilterparams[0], p.mFilterparams[1], p.mFilterparams[2], p.mFilterparams[3], p.mFilterparams[4],
                 p.mFilterparams[5]);
}

// The request is not used. A renderer that could not be made is stored as null and the call still
// returns 0; dofilterProcess then finds no renderer and returns -1.
int dofilterRegister(AlgoProcessData*, int callerType) {
    AutoTimeCalculater timing("dofilterRegister");
    DIZTraceScope trace("filterRegister");
    std::lock_guard<std::mutex> lock(gFilterMutex);
    AutoMemCalculator memory("filter");
    DIZ_LOGI(ALGO_FILTER, "filterRegister E");
    if (callerType != 0 && callerType != 1) return -1;
    if (filterWrapperLoadLib() != 0) {
        DIZ_LOGE(ALGO_FILTER, " FilterWrapper load fail!");
        return -1;
    }
    filterParseJsonParams();
    if (g_PropEnableFlag && propertyOn("vendor.camera.diz.dumpFilterParam")) filterJsonParamsDebugPrint();
    FilterAlgoWrapper& w = gFilterAlgoWrapper;
    void* made = w.polarrRender();
    // The library hands out an untyped pointer. It is cast here so that the later delete has a
    // real type to destroy.
    auto* render = static_cast<PolarrRender*>(made);
    if (render != nullptr) {
        // Capture passes 1 and reference 0. All three calls are made once per renderer, whereas
        // size, look and orientation are set again for each frame in runFilter.
        w.init(render, callerType == 0 ? 1 : 0);
        w.setOptimizationLevel(render, getPlatform() == 2 ? 1 : 0);
        w.setStaticLutPath(render, kLookFolder);
    }
    // A renderer left from an earlier register is not lost.
    delete w.render[callerType];
    w.render[callerType] = render;
    DIZ_LOGI(ALGO_FILTER, "filter register is done!");
    return 0;
}

int dofilterUnregister(AlgoProcessData* data, int callerType) {
    AutoTimeCalculater timing("dofilterUnregister");
    DIZTraceScope trace("filterUnregister");
    std::lock_guard<std::mutex> lock(gFilterMutex);
    FilterAlgoWrapper& w = gFilterAlgoWrapper;
    if ((callerType == 0 || callerType == 1) && w.render[callerType] != nullptr) {
        delete w.render[callerType];
        w.render[callerType] = nullptr;
    }
    // Called even if there was nothing to delete; it does nothing as long as the other caller type
    // still has a renderer.
    filterWrapperUnloadLib();
    DIZ_LOGI(ALGO_FILTER, "  filterUnregister end! param:%p", static_cast<void*>(data));
    return 0;
}

// An empty look name is no error: it returns 0 and leaves the frame untouched. Wrong names, a
// missing renderer or buffer, an unsupported format and a failed lock return -1.
int dofilterProcess(AlgoProcessData* data, int callerType) {
    AutoTimeCalculater timing("dofilterProcess");
    DIZTraceScope trace("filterProcess");
    std::lock_guard<std::mutex> lock(gFilterMutex);
    DIZ_LOGI(ALGO_FILTER, "filterProcess E");
    if (data == nullptr) return -1;
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferDesc desc;
    desc.reset();
    if (buffer != nullptr) camDizBufferDesc(buffer, desc, attrs());
    const std::string type = text(data, "filter_type");
    if (type.empty()) {
        DIZ_LOGI(ALGO_FILTER, "filterType is empty, skip filter");
        return 0;
    }
    if (!filtertuning::lookNameSafe(type.c_str())) {
        DIZ_LOGE(ALGO_FILTER, "filter type %s is not a file name, skip filter", type.c_str());
        return -1;
    }
    PolarrRender* render = usableRenderer(callerType);
    if (render == nullptr) {
        DIZ_LOGE(ALGO_FILTER, "no renderer for callerType %d", callerType);
        return -1;
    }
    // Done before the buffer and format checks, so the look file is attached to the request even
    // if the frame itself is then refused.
    copyLookForBlurEdit(data, type);
    if (buffer == nullptr) return -1;
    // The buffer is handed over unlocked, as filterP010Process does its own locking and unlocking.
    if (desc.format == DIZ_FMT_P010 || desc.format == DIZ_FMT_P010_QC) return filterP010Process(data, render);
    if (desc.format != DIZ_FMT_NV21 && desc.format != DIZ_FMT_YCBCR_420_888) {
        DIZ_LOGE(ALGO_FILTER, "format: %d not support", int(desc.format));
        return -1;
    }
    DizBufferPlanes image;
    image.reset();
    if (camDizBufferLockPlanes(buffer, image, kLockUsage, -1, attrs()) != 0) {
        DIZ_LOGE(ALGO_FILTER, "lock input buffer failed");
        return -1;
    }
    const bool dump = filtertuning::dumpEnabled();
    if (dump) dumpImage("%sfilter/%s_yuvdump_%ux%u_%ux%u_input.yuv", data, image);
    runFilter(data, render, image, true);
    if (dump) dumpImage("%sfilter%s_yuvdump_%ux%u_%ux%u_output.yuv", data, image);
    camDizBufferUnlock(buffer, 0, attrs());
    return 0;
}

// Relies on dofilterProcess for the held mutex, a non-null renderer and a P010 buffer, and checks
// none of these again.
int filterP010Process(AlgoProcessData* data, PolarrRender* render) {
    DIZTraceScope trace("filterP010Process");
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes frame;
    frame.reset();
    if (camDizBufferLockPlanes(buffer, frame, kLockUsage, -1, attrs()) != 0) {
        DIZ_LOGE(ALGO_FILTER, "lock input buffer failed");
        return -1;
    }
    void* temp = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(frame.width, frame.height, DIZ_FMT_NV21, &temp, 0x20003, __FILE__,
                                            __LINE__) != 0 ||
        temp == nullptr) {
        DIZ_LOGE(ALGO_FILTER, "alloc buffer errof");
        camDizBufferUnlock(buffer, 0, attrs());
        return -1;
    }
    DizBufferPlanes nv21;
    nv21.reset();
    camDizBufferLockPlanes(temp, nv21, 48, -1, attrs());
    DIZ_LOGI(ALGO_FILTER, "nv12 stride %d, scanline %d", int(nv21.planes[0].rowStride), int(nv21.planes[0].scanline));
    const int w = int(frame.width), h = int(frame.height);
    // The temporary buffer has the frame's width and height but may be padded differently, so each
    // side's own stride and scanline go into both conversions.
    const int fs = int(frame.planes[0].rowStride), fl = int(frame.planes[0].scanline);
    const int ts = int(nv21.planes[0].rowStride), tl = int(nv21.planes[0].scanline);
    DIZFormatConverter::p010LSB2NV21(frame.planes[0].data, nv21.planes[0].data, w, h, fs, fl, ts, tl);
    runFilter(data, render, nv21, false);
    // The filtered pixels are only in the temporary buffer until this step, so it has to come
    // before the release. They pass through 8 bits, so the frame gets no finer steps than that
    // back.
    DIZFormatConverter::nv212LSB(frame.planes[0].data, nv21.planes[0].data, w, h, fs, fl, ts, tl);
    camDizBufferUnlock(temp, 0, attrs());
    DIZMemTrace::HardwareBuff::release(temp, __FILE__, __LINE__);
    camDizBufferUnlock(buffer, 0, attrs());
    return 0;
}

int filterGetInfoFuncPolarr(AlgoInfoData* info) { return filtertuning::getInfo(filterpolarr::timeReport(), info); }

// The caller type fixed here, 0 for capture and 1 for reference, picks the renderer slot;
// everything else is shared.
int filterRegisterPolarr(AlgoProcessData* data) { return dofilterRegister(data, 0); }
int filterUnregisterPolarr(AlgoProcessData* data) { return dofilterUnregister(data, 0); }
int filterProcessPolarr(AlgoProcessData* data) { return dofilterProcess(data, 0); }
int filterRefRegisterPolarr(AlgoProcessData* data) { return dofilterRegister(data, 1); }
int filterRefUnregisterPolarr(AlgoProcessData* data) { return dofilterUnregister(data, 1); }
int filterRefProcessPolarr(AlgoProcessData* data) { return dofilterProcess(data, 1); }

}  // namespace android
