// The older SuperPhoto interface: library record, register, get-info, the dumps and the merge of
// a burst into frame 0.
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "DIZBufferAccess.h"
#include "DIZCmdThread.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "fusion/qcom/FusionEngineCommon.h"
#include "fusion/qcom/superphoto/VimoFusionSuperphoto.h"
#include "superphoto/SuperphotoShared.h"
#include "superphoto/v2/SuperphotoV2.h"

namespace android {

namespace {

using superphotov2::state;
using superphotov2::vd_superphoto_param_t;

constexpr const char* kLibPath = "/odm/lib64/libVDSuperPhotoAPI.so";
// Given to the engine twice, in the init record and as an argument of the init call; both have to
// agree.
constexpr int kCores = 8;
constexpr uint64_t kLockUsage = 51;
constexpr uint64_t kOutputUsage = 0x20003;
constexpr size_t kScratchBytes = 164;

// Holds the library handle and its entry points. The bound flag becomes true only after the
// mandatory entries have been found, and superphotoProcessV2 refuses to run without it.
// VDSuperPhoto_SetBaseFrameIndex may remain null in a bound table, so it has to be tested before a
// call.
struct SuperPhotoLibTable {
    void* handle = nullptr;
    void* scratch = nullptr;
    bool bound = false;
    int (*VDInitializeSuperPhotoWithCores)(void* init, int cores, int* out, void** engine) = nullptr;
    int (*VDSuperPhoto_AddFramePlanar)(unsigned char* y, unsigned char* uv, int zero, void* engine) = nullptr;
    int (*VDSuperPhoto_AddFrame)(unsigned char* frame, int index, void* engine) = nullptr;
    int (*VDSuperPhoto_AddOutputBufferPlanes)(unsigned char* y, unsigned char* uv, void* engine) = nullptr;
    int (*VDSuperPhoto_AddOutputBuffer)(unsigned char* output, void* engine) = nullptr;
    int (*VDSuperPhoto_SetBaseFrameIndex)(int index, void* engine) = nullptr;
    int (*VDSuperPhoto_Process)(void* params, void* engine) = nullptr;
    int (*VDReleaseSuperPhoto)(void** engine) = nullptr;
    const char* (*VDSuperPhoto_GetVersion)() = nullptr;
};

// Null until registration has created the record. superphotoLoadlib and superphotoProcessV2 both
// check for that.
SuperPhotoLibTable* g_diz_superphoto_lib = nullptr;

// The property is looked up only when the global flag is on, and a missing property counts as off.
bool dumpsOn() { return g_PropEnableFlag && stepinput::propertyInt("persist.camera.super.debug", 0) == 1; }

// Unlocks the locked frames (and the output when held) at the end of a run.
struct Locks {
    AlgoProcessData* data;
    // Counts the leading frames that were really locked, so a failure in the middle of the burst
    // unlocks those and no others.
    int frames = 0;
    void* output = nullptr;
    void unlockAll() {
        for (int i = 0; i < frames; ++i) camDizBufferUnlock(data->dizInputBuff[i].imageBuffer);
        if (output != nullptr) camDizBufferUnlock(output);
        // Clearing both members makes a second call do nothing. superphotoProcessV2 relies on this
        // when it unlocks by hand before the destructor runs.
        frames = 0;
        output = nullptr;
    }
    ~Locks() { unlockAll(); }
};

// The thread priority of a run, put back at its end.
struct Priority {
    bool set = false;
    // A value of 0 means that the thread's priority is left alone, at the start and at the end.
    explicit Priority(int value) : set(value != 0) {
        if (set) DIZCmdThread::setPriority(value);
    }
    ~Priority() {
        // The run ends with priority 0, not with a value remembered from before.
        if (set) DIZCmdThread::setPriority(0);
    }
};

}  // namespace

// Opens the library and fills the table, returning 0 or -1. The record must exist already, so this
// runs as the loading step that superphotoRegisterV2 passes to the registration helper.
int superphotoLoadlib() {
    SuperPhotoLibTable* lib = g_diz_superphoto_lib;
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "g_diz_superphoto_lib  not register");
        return -1;
    }
    // RTLD_NODELETE keeps the library mapped after dlclose, so its code and static data stay in
    // place between loads. RTLD_LAZY puts off resolving the library's own function references
    // until they are first used.
    lib->handle = fusion::openLibrary(diztag::ALGO_SUPERPHOTO, kLibPath, RTLD_LAZY | RTLD_NODELETE);
    if (lib->handle == nullptr) return -1;
    const fusion::EntrySlot required[] = {
        {"VDInitializeSuperPhotoWithCores", &lib->VDInitializeSuperPhotoWithCores,
         "loadlibrary: find VDInitializeSuperPhotoWithCores failed"},
        {"VDSuperPhoto_AddFrame", &lib->VDSuperPhoto_AddFrame, "loadlibrary: find VDSuperPhoto_AddFrame failed"},
        {"VDSuperPhoto_AddFramePlanar", &lib->VDSuperPhoto_AddFramePlanar,
         "loadlibrary: find VDSuperPhoto_AddFramePlanar failed"},
        {"VDSuperPhoto_AddOutputBufferPlanes", &lib->VDSuperPhoto_AddOutputBufferPlanes,
         "loadlibrary: find VDSuperPhoto_AddOutputBufferPlanes failed"},
        {"VDSuperPhoto_AddOutputBuffer", &lib->VDSuperPhoto_AddOutputBuffer,
         "loadlibrary: find VDSuperPhoto_AddOutputBuffer failed"},
        {"VDSuperPhoto_Process", &lib->VDSuperPhoto_Process, "loadlibrary: find VDSuperPhoto_Process failed"},
    };
    const fusion::EntrySlot later[] = {
        {"VDReleaseSuperPhoto", &lib->VDReleaseSuperPhoto, "loadlibrary: find VDReleaseSuperPhoto failed"},
        {"VDSuperPhoto_GetVersion", &lib->VDSuperPhoto_GetVersion, "loadlibrary: find VDSuperPhoto_getVersion failed"},
    };
    const fusion::EntrySlot* missing = fusion::bindEntries(lib->handle, required, std::size(required));
    if (missing == nullptr) {
        // This entry is optional: when it is absent a line is logged and loading goes on. The
        // lookup sits between the two mandatory groups and is skipped when the first group is
        // incomplete.
        lib->VDSuperPhoto_SetBaseFrameIndex = reinterpret_cast<int (*)(int, void*)>(
            dizfs::dlsym(lib->handle, "VDSuperPhoto_SetBaseFrameIndex"));
        if (lib->VDSuperPhoto_SetBaseFrameIndex == nullptr)
            DIZ_LOGE(ALGO_SUPERPHOTO, "loadlibrary: find VDSuperPhoto_SetBaseFrameIndex failed");
        missing = fusion::bindEntries(lib->handle, later, std::size(later));
    }
    // One missing mandatory entry undoes the whole binding, and bound is not set, so a half-filled
    // table is not used.
    if (missing != nullptr) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "%s", missing->missing);
        superphoto::unbind(lib);
        return -1;
    }
    lib->bound = true;
    return 0;
}

int superphotoUnloadlib() {
    superphoto::releaseRecord(g_diz_superphoto_lib);
    return 0;
}

namespace {
// Texts for the shared register and unregister helpers, which serve this interface through its own
// names and messages.
constexpr superphoto::EntryNames kV2Names{"superphotoRegisterV2", "superPhoto", "g_diz_superphoto_lib malloc fail!",
                                          "superphotoRegisterV2 fail!", "superphotoUnregisterV2"};
}  // namespace

int superphotoRegisterV2(AlgoProcessData* data) {
    // The helper receives the record pointer, the scratch size and two callbacks: one loads the
    // library, the other reads the tuning keys.
    return superphoto::registerWith(data, kV2Names, g_diz_superphoto_lib, kScratchBytes, superphotoLoadlib,
                                    superphotov2::readRegisterKeys);
}

int superphotoUnregisterV2(AlgoProcessData* data) {
    return superphoto::unregisterWith(data, kV2Names, g_diz_superphoto_lib);
}

// There is nothing to interrupt here: a run in progress continues to its end and the caller gets
// success.
int superphotoCancelV2(AlgoProcessData*) { return 0; }

int superphotoGetInfoFuncV2(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    superphotov2::State& s = state();
    // A running average of the old estimate and the last run, with microseconds turned into
    // milliseconds. An estimate of 800 and a run of 1,200,000 give (800 + 1200) / 2 = 1000. Each
    // query moves the estimate, so a second one without a new run gives 1100.
    s.estimateMs = static_cast<int32_t>((static_cast<int64_t>(s.estimateMs) + s.lastUs / 1000) / 2);
    info->processTimeEstimate = s.estimateMs;
    // Widened before multiplying, so the area of a large image does not overflow 32 bits.
    const int64_t area = static_cast<int64_t>(info->width) * info->height;
    // The two limits form an area. At or above it, runTimeMemSize keeps the value that the caller
    // had in it.
    if (area < static_cast<int64_t>(s.general.memoryLimit[0]) * s.general.memoryLimit[1]) {
        // Counts 4.5 bytes per pixel plus half a byte per pixel for each frame. For 4000x3000 and
        // 6 frames that is 54,000,000 + 36,000,000 bytes, and the shift by 20 turns it into 85
        // whole mebibytes.
        const int64_t bytes = static_cast<int64_t>(static_cast<double>(area) * 4.5 + static_cast<double>(info->count * area / 2));
        info->runTimeMemSize = static_cast<int32_t>(bytes >> 20);
    }
    return 0;
}

// Writes one image to a file named after the capture time, group and index. Returns the number of
// bytes written, or 0 when nothing was written.
int diz_superphoto_dump(const void* y, void* uv, int index, int width, int height, const char* name, int group,
                        DateTime* t) {
    if (t == nullptr || name == nullptr) return 0;
    createDumpDirectory(DIZDump::getDumpPath() + "superphoto/");
    char path[512];
    // The year counts from 1900 and the month from zero, as in struct tm, hence the two additions.
    std::snprintf(path, sizeof(path), "%ssuperphoto/IMG%04u%02u%02u%02u%02u%02u_group%d_id%d_%dx%d_%s.NV21",
                  DIZDump::getDumpPath().c_str(), static_cast<unsigned>(t->year + 1900), static_cast<unsigned>(t->month + 1),
                  static_cast<unsigned>(t->day), static_cast<unsigned>(t->hour), static_cast<unsigned>(t->minute),
                  static_cast<unsigned>(t->second), group, index, width, height, name);
    // Testing the signs first keeps a negative size from turning into a huge size_t. NV21 has half
    // as many chroma bytes as luma bytes: 4000x3000 gives 12,000,000 and 6,000,000.
    const size_t area = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    const long written = fusion::writeYuvDump(path, y, area, uv, area / 2, width, height);
    if (written < 0) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "failed to write dump to :%s, length:%d ", path, static_cast<int>(area * 3 / 2));
        return 0;
    }
    DIZ_LOGE(ALGO_SUPERPHOTO, "success write dump to :%s, length:%d ", path, static_cast<int>(written));
    return static_cast<int>(written);
}

void crop2padding(unsigned char* source, unsigned char* destination, int width, int height, int destinationStride,
                  int destinationScanline) {
    fusioncrop2padding(source, destination, width, height, destinationStride, destinationScanline);
}

// Locks the burst, builds the summary, allocates an output, runs the engine and puts the output in
// the place of frame 0. Zero means that frame 0 now holds the output buffer; with any other return
// the request still has its own input buffers.
int superphotoProcessV2(AlgoProcessData* data) {
    SuperPhotoLibTable* lib = g_diz_superphoto_lib;
    if (data == nullptr || lib == nullptr || !lib->bound) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "param:%p g_diz_superphoto_lib:%p;param is NULL return ", static_cast<void*>(data),
                 static_cast<void*>(lib));
        return -1;
    }
    DIZTraceScope trace("superphotoProcessV2");
    DateTime when;
    getDateTime(&when);

    // Declared ahead of the first lock so that each return below unlocks what is held. It unlocks
    // buffers but does not release them.
    Locks locks{data};
    // The clamp keeps a frame number outside the valid range from indexing past dizInputBuff or
    // making the vector size negative.
    const int frames = std::clamp(data->frameNum, 0, AlgoProcessData::kMaxBuffers);
    std::vector<DizBufferPlanes> views(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        if (camDizBufferLockPlanes(data->dizInputBuff[i].imageBuffer, views[static_cast<size_t>(i)], kLockUsage, -1) != 0) {
            DIZ_LOGE(ALGO_SUPERPHOTO, "input buff is null_%d", i);
            return -1;
        }
        // Raised only after the lock succeeded, so the frame that failed is not unlocked.
        locks.frames = i + 1;
    }
    if (data->pParamsHolder != nullptr) data->pParamsHolder->set<int>("need_roi_crop", 1);
    auto summary = std::make_unique<vd_superphoto_param_t>();
    vd_superphoto_param_t& p = *summary;
    // getAlgoMetaData depends on these zeros for the crop and for the end of the sensor name. The
    // struct must stay plain data, since memset would destroy a member that has a constructor.
    std::memset(&p, 0, sizeof(p));
    superphotov2::getAlgoMetaData(&p, data, views);
    const auto scene = p.faceCount > 0 ? fusion::SUPERPHOTO_SCENE_HAVEFACE : fusion::SUPERPHOTO_SCENE_NOFACE;
    DIZ_LOGI(ALGO_SUPERPHOTO, "scene_type:%d,wxh_ {%dx%d}_DovuvScan_ {%dx%d}_outwxouth_ {%dx%d}", static_cast<int>(scene),
             p.width, p.height, p.stride, p.scanline, p.outputWidth, p.outputHeight);

    // The summary's count may be smaller than the number of locked frames, because it was divided
    // by the number of sensors. Clamping it to the locked frames keeps the loops inside views, and
    // a count of zero is turned away further down.
    const int count = std::clamp(p.frameCount, 0, frames);
    std::vector<unsigned char*> luma(static_cast<size_t>(count)), chroma(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        luma[i] = static_cast<unsigned char*>(views[i].planes[0].data);
        chroma[i] = static_cast<unsigned char*>(views[i].planes[1].data);
        DIZ_LOGI(ALGO_SUPERPHOTO, "[%d %d] inputYBuffers: %p, inputUVBuffers: %p", i, count, static_cast<void*>(luma[i]),
                 static_cast<void*>(chroma[i]));
        if (luma[i] == nullptr || chroma[i] == nullptr) {
            DIZ_LOGE(ALGO_SUPERPHOTO, "input buff is null_%d", i);
            return -1;
        }
    }
    if (count < 1) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "input buff is null_%d", 0);
        return -1;
    }

    void* output = nullptr;
    DizBufferPlanes out;
    // The output takes frame 0's pixel format because it will replace that buffer in the request.
    if (DIZMemTrace::HardwareBuff::allocate(uint32_t(p.outputWidth), uint32_t(p.outputHeight), views[0].format, &output,
                                            kOutputUsage, dizBaseName(__FILE__), __LINE__) != 0 ||
        output == nullptr) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "alloc output buffer %dx%d failed, frames kept", p.outputWidth, p.outputHeight);
        return -1;
    }
    if (camDizBufferLockPlanes(output, out, kLockUsage, -1) != 0) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "lock output buffer %p failed", output);
        // Released by hand, as the buffer is neither locked nor known to the Locks object at this
        // point.
        DIZMemTrace::HardwareBuff::release(output, dizBaseName(__FILE__), __LINE__);
        return -1;
    }
    // From here on the destructor unlocks the output but still does not release it. A new early
    // return below this line must release the buffer itself.
    locks.output = output;

    float zoom = p.zoomRatio > 1.0f ? p.zoomRatio : 1.0f;
    Priority priority(state().priority);
    const bool dump = dumpsOn();
    if (dump) {
        for (int i = 0; i < count; ++i) {
            char name[160];
            std::snprintf(name, sizeof(name), "SP_in%d_iso%d_drc%.2f_ratio%.2f_L%d_T%d_R%d_B%d", i, p.iso,
                          static_cast<double>(p.adrcGain), static_cast<double>(p.zoomRatio), p.crop[0], p.crop[1],
                          p.crop[2], p.crop[3]);
            // The planes are dumped with stride and scanline as width and height, so the file
            // includes the padding and its name shows the padded size.
            diz_superphoto_dump(luma[i], chroma[i], i, p.stride, p.scanline, name, data->frameIndex, &when);
        }
    }
    // Four times -1 means that no crop is given and the engine is to go by the zoom.
    int32_t crop[4] = {-1, -1, -1, -1};
    // Crop and zoom are alternatives, so that the enlargement is not applied twice. A ratio of
    // 1.005 takes the whole image at zoom 1; a ratio of 2.0 in sat mode takes the crop edges at
    // zoom 1; a ratio of 2.0 otherwise passes zoom 2.0 without a crop.
    if (zoom <= 1.01f) {
        crop[0] = crop[1] = 0;
        crop[2] = p.width;
        crop[3] = p.height;
        zoom = 1.0f;
    } else if (state().sat) {
        std::copy(p.crop, p.crop + 4, crop);
        zoom = 1.0f;
    } else {
        DIZ_LOGI(ALGO_SUPERPHOTO, "not SAT Mode, use zoomRatio instead of crop region");
    }

    // Timing starts after the locks, the allocation and the input dumps. It covers the tuning
    // lookup, the engine and the output dump, on a clock that does not jump when the wall time is
    // set.
    const int64_t start = fusion::monotonicUs();
    superphotov2::SuperPhotoV2ProcessParams params;
    // The tuning follows state().userZoom, the ratio from before the in-sensor adjustment, while
    // the engine record below gets the adjusted zoom.
    APSsuperZoomConfigPara(p.sensorName, state().userZoom, p.outputWidth > p.width, false, p.iso, &params, 0, scene,
                           data->capMode, p.izoomSnapshot);
    DIZ_LOGI(ALGO_SUPERPHOTO, "noiseReductionStrength %.2f colorFilter %.2f sharpen %.2f cores %d",
             static_cast<double>(params.noiseReduction[7]), static_cast<double>(params.colorFilter[7]),
             static_cast<double>(params.sharpen[7]), kCores);
    // The pads shown are ours: bytes past each row, rows past the image.
    DIZ_LOGI(ALGO_SUPERPHOTO, "rparams.isoValue:%d,rparams.gain:%f input:%dx%d,extraPad:%dx%d,output:%dx%d",
             params.isoValue, static_cast<double>(params.gain), p.width, p.height, p.stride - p.width,
             p.scanline - p.height, p.outputWidth, p.outputHeight);
    superphotov2::SuperPhotoV2InitParams init;
    init.frames = count;
    init.cores = kCores;
    init.width = p.width;
    init.height = p.height;
    // Padding is passed as a difference: a stride of 4096 for a width of 4000 gives 96 extra bytes
    // per row. Rows work the same way with the scanline.
    init.extraRows = p.scanline - p.height;
    init.extraBytes = p.stride - p.width;
    init.zoom = zoom;
    init.outputWidth = p.outputWidth;
    init.outputHeight = p.outputHeight;
    // These are edges and not sizes, in the same order in which the crop helpers wrote them.
    init.cropXmin = crop[0];
    init.cropYmin = crop[1];
    init.cropXmax = crop[2];
    init.cropYmax = crop[3];
    init.outputStride = p.outputStride;
    init.outputScanline = p.outputScanline;
    init.useLegacyMode = state().general.useLegacyMode;
    init.imx319 = 0;
    DIZ_LOGI(ALGO_SUPERPHOTO, "iparams.zoom:%f,totalFrames:%d useLegacyMode:%d,need_malloc_output:%d",
             static_cast<double>(init.zoom), init.frames, init.useLegacyMode, 1);

    // Starting from null lets the test below catch an init call that reports success but hands
    // back no engine.
    void* engine = nullptr;
    int outValue = 0;
    const int initialised = lib->VDInitializeSuperPhotoWithCores(&init, kCores, &outValue, &engine);
    const char* version = lib->VDSuperPhoto_GetVersion();
    DIZ_LOGI(ALGO_SUPERPHOTO, "VDInitializeSuperPhotoWithCores (%d)...version:%s\n", initialised,
             version != nullptr ? version : "");
    DIZ_LOGI(ALGO_SUPERPHOTO, "engine%p: frameNum:%d", engine, count);
    int status = -1;
    if (initialised != 0 || engine == nullptr) {
        // Nothing to merge with: going on would hand an unwritten output over, so the frames stay.
        DIZ_LOGE(ALGO_SUPERPHOTO, "superphoto engine not initialised (%d), frames kept", initialised);
        // A failed init can still have produced an engine, which is released here. The status
        // stays -1, so the code below drops the output.
        if (engine != nullptr) lib->VDReleaseSuperPhoto(&engine);
    } else {
        // Frames, output and base index are all handed over before VDSuperPhoto_Process. The
        // engine gets raw pointers into the locked buffers, so these must stay locked until it has
        // been released.
        for (int i = 0; i < count; ++i) lib->VDSuperPhoto_AddFramePlanar(luma[i], chroma[i], 0, engine);
        const int added = lib->VDSuperPhoto_AddOutputBufferPlanes(static_cast<unsigned char*>(out.planes[0].data),
                                                                  static_cast<unsigned char*>(out.planes[1].data), engine);
        DIZ_LOGI(ALGO_SUPERPHOTO, "Engine:%p VDSuperPhoto_AddOutputBuffer ret:%d ", engine, added);
        const int base = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("ref_frame_index", -1) : -1;
        // An index of -1 stands for no chosen base frame. The null test is needed because the
        // library may lack this entry.
        if (base != -1 && lib->VDSuperPhoto_SetBaseFrameIndex != nullptr) {
            const int ret = lib->VDSuperPhoto_SetBaseFrameIndex(base, engine);
            DIZ_LOGI(ALGO_SUPERPHOTO, "VDSuperPhoto_SetBaseFrameIndex index: %d, ret: %d", base, ret);
        }
        const int processed = lib->VDSuperPhoto_Process(&params, engine);
        DIZ_LOGI(ALGO_SUPERPHOTO, "VDSuperPhoto_Process ret: %d ", processed);
        status = lib->VDReleaseSuperPhoto(&engine);
        DIZ_LOGI(ALGO_SUPERPHOTO, "VDReleaseSuperPhoto (%d)...\n", status);
    }
    // This has to come before unlockAll, since the plane pointers are valid only while the output
    // is locked.
    if (dump) {
        char name[192];
        std::snprintf(name, sizeof(name), "SP_out_%s_iso_%d_ratio_%.2f_Nr_%.2f_Cr_%.2f_Sp_%.2f", p.sensorName, p.iso,
                      static_cast<double>(p.zoomRatio), static_cast<double>(params.noiseReduction[7]),
                      static_cast<double>(params.colorFilter[7]), static_cast<double>(params.sharpen[7]));
        diz_superphoto_dump(out.planes[0].data, out.planes[1].data, 15, p.stride, p.scanline, name, data->frameIndex,
                            &when);
    }
    // Stored for failed runs too; superphotoGetInfoFuncV2 averages it into the next estimate.
    state().lastUs = fusion::monotonicUs() - start;
    DIZ_LOGI(ALGO_SUPERPHOTO, "process_time = %llu", static_cast<unsigned long long>(state().lastUs));

    // Must happen before buffers are released or swapped. The destructor unlocks whatever
    // dizInputBuff holds at that time, so without this call it would unlock the output in frame
    // 0's slot instead of the original buffer.
    locks.unlockAll();
    if (status != 0) {
        // The merge gave no usable result, so the output is freed and the request keeps its
        // original frame 0.
        DIZMemTrace::HardwareBuff::release(output, dizBaseName(__FILE__), __LINE__);
        return status;
    }
    // Only frame 0 is replaced; the other frames stay in the request (the run says nothing of them).
    DIZMemTrace::HardwareBuff::release(data->dizInputBuff[0].imageBuffer, dizBaseName(__FILE__), __LINE__);
    // Ownership of the output passes to the request here. The old buffer was released just before,
    // so its plane pointers in views, luma and chroma must not be used after this point.
    data->dizInputBuff[0].imageBuffer = output;
    return status;
}

}  // namespace android
