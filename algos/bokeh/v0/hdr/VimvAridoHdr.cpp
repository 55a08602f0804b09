// The generation-0 bokeh's two-frame HDR engine.
#include "bokeh/v0/hdr/VimvAridoHdr.h"

#include <dlfcn.h>
#include <sys/time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "bokeh/v0/bokeh/VimvAridoBuffers.h"

namespace android {

namespace {

constexpr const char* kHdrLibrary = "/odm/lib64/libarcsoft_hdr_couple_api.so";
constexpr const char* kMpbaseLibrary = "/odm/lib64/libmpbase.so";
// Used when the engine carries no tuningKey of its own.
constexpr const char* kTuningKey = "com.tavro.diz.params.thr.bokehhdr";
constexpr uint32_t kNV21 = 0x802;
// Fixes the size of the two face blocks handed to the library. They are allocated and copied at
// this full length whatever the real count, and larger counts are cut to it.
constexpr int kMaxFaces = 10;
constexpr int kWaitSeconds = 4;  // generation 1

// dlerror() returns null when no error is pending, so the empty text keeps the %s log arguments
// valid. Reading it also clears the pending error, so call it once per failure.
const char* lastError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

// Stores the looked-up symbol in a typed slot, null included, so the caller can chain several
// lookups with || and stop at the first miss.
template <typename Fn>
bool bind(void* lib, const char* name, Fn& slot) {
    slot = reinterpret_cast<Fn>(bokehFindSymbol(lib, name));
    return slot != nullptr;
}

// Describes a frame without copying or owning it. The chroma plane starts right after the padded
// luma plane: a stride of 4096 and a scanline of 3072 put it 12582912 bytes in. The product is
// formed in 64 bits so that large layouts do not overflow int32, and both planes share one pitch.
void fillImage(BokehOffscreen& d, uint8_t* luma, int32_t width, int32_t height, int32_t stride, int32_t scanline) {
    d.u32PixelArrayFormat = kNV21;
    d.i32Width = width;
    d.i32Height = height;
    d.ppu8Plane[0] = luma;
    d.ppu8Plane[1] = luma != nullptr ? luma + static_cast<int64_t>(stride) * scanline : nullptr;
    d.pi32Pitch[0] = d.pi32Pitch[1] = stride;
}

// A byte size of the host's slot held to int32 (negative counts as none).
int32_t slotSize(int64_t size) { return static_cast<int32_t>(std::clamp<int64_t>(size, 0, INT32_MAX)); }

// Converting a NaN or out-of-range float to int32 is undefined in C++, so both are handled first.
// The upper bound is the largest float below 2^31; INT32_MAX itself would round up to 2^31 and no
// longer fit.
int32_t truncFace(float v) {
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -2147483648.0f, 2147483520.0f));
}

// Clears the caller's pointer even when there is no MMemFree to call, so a second pass over the
// same pointer does nothing.
void freeBlock(hdr_2frame_engine* e, void*& p) {
    if (p != nullptr && e->MMemFree != nullptr) e->MMemFree(nullptr, p);
    p = nullptr;
}

// Releases what the setup functions took from MMemAlloc, working from the inside out: the face
// arrays are reachable only through the face record, and that only through the parameter record.
// Partly built sets are fine, since null links are skipped. The top-level pointers are cleared at
// the end, which allows a repeated call, as happens in generation 1 when the worker frees first
// and the destroy follows.
void freeBlocks(hdr_2frame_engine* e) {
    BokehHdrParams* params = e->arcsoft_hdr_Param.hdr_param.pHDRParams;
    DIZ_LOGD(ALGO_BOKEH, "hdr_engine->arcsoft_hdr_Param.hdr_param.pHDRParams:%p", static_cast<void*>(params));
    if (params != nullptr) {
        BokehHdrFaceInfo* face = params->pFaceInfo;
        DIZ_LOGD(ALGO_BOKEH, "hdr_engine->arcsoft_hdr_Param.hdr_param.pHDRParams->pFaceInfo:%p",
                 static_cast<void*>(face));
        if (face != nullptr) {
            DIZ_LOGD(ALGO_BOKEH, "hdr_engine->arcsoft_hdr_Param.hdr_param.pHDRParams->pFaceInfo->rcFace:%p",
                     static_cast<void*>(face->rcFace));
            void* rects = face->rcFace;
            void* orient = face->faceOrient;
            freeBlock(e, rects);
            freeBlock(e, orient);
            void* f = face;
            freeBlock(e, f);
        }
        void* p = params;
        freeBlock(e, p);
        e->arcsoft_hdr_Param.hdr_param.pHDRParams = nullptr;
    }
    void* images = e->arcsoft_hdr_Param.input.images;
    freeBlock(e, images);
    e->arcsoft_hdr_Param.input.images = nullptr;
}


}  // namespace

// Returns null for a missing symbol after logging its name; whether that is fatal is left to the
// caller.
void* bokehFindSymbol(void* lib, const char* name) {
    void* p = dizfs::dlsym(lib, name);
    if (p == nullptr && dizLogEnabled(DIZ_LOG_ERROR, diztag::ALGO_BOKEH.id))
        DIZInterfaceLog::logPrint(DIZ_LOG_ERROR, "[ERROR] [ %s ] %s: %d  %s()  can not find function %s",
                                  diztag::ALGO_BOKEH.text(), dizBaseName(__FILE__), __LINE__, __func__, name);
    return p;
}

// Pass monotonic when the sync will be used with a timed bokehWaitDone. Its deadline is read from
// CLOCK_MONOTONIC, and a condition left on the default realtime clock would compare that uptime
// with the wall clock and time out at once. Only the mutex and condition are set up here; the done
// and started fields keep their values.
void bokehEngineSyncInit(BokehEngineSync* sync, bool monotonic) {
    pthread_mutex_init(&sync->mutex, nullptr);
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    if (monotonic) pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&sync->cond, &attr);
    pthread_condattr_destroy(&attr);
}

// No thread may still hold the mutex or wait on the condition, so a running worker has to be
// joined first.
void bokehEngineSyncDestroy(BokehEngineSync* sync) {
    if (sync == nullptr) return;
    pthread_mutex_destroy(&sync->mutex);
    pthread_cond_destroy(&sync->cond);
}

// Binds the three memory functions together or not at all. Each lookup runs only if the one before
// it succeeded and otherwise yields null, so testing the last pointer covers all three. The handle
// is written only on success; if the library cannot be opened, none of the outputs are touched.
int bokehBindMpbase(void** handle, BokehMemAllocFn* alloc, BokehMemFreeFn* free, BokehMemCpyFn* copy, int flags) {
    void* lib = dizfs::dlopen(kMpbaseLibrary, flags);
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "loadlibrary: %s load failed reason = %s", kMpbaseLibrary, lastError());
        return -1;
    }
    *alloc = reinterpret_cast<BokehMemAllocFn>(bokehFindSymbol(lib, "MMemAlloc"));
    *free = *alloc != nullptr ? reinterpret_cast<BokehMemFreeFn>(bokehFindSymbol(lib, "MMemFree")) : nullptr;
    *copy = *free != nullptr ? reinterpret_cast<BokehMemCpyFn>(bokehFindSymbol(lib, "MMemCpy")) : nullptr;
    if (*copy == nullptr) {
        dizfs::dlclose(lib);
        *alloc = nullptr;
        *free = nullptr;
        return -1;
    }
    *handle = lib;
    return 0;
}

// Clearing the handle makes a second close harmless and lets the handle double as the loaded flag.
void bokehCloseLibrary(void** handle) {
    if (*handle == nullptr) return;
    dizfs::dlclose(*handle);
    *handle = nullptr;
}

// Milliseconds on a clock that wall-clock changes do not move, so differences are usable as
// durations. 12 s and 345678901 ns give 12345.
int64_t bokehNowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Blocks until done is set and returns whether it was. Below 1 second there is no time limit.
// Otherwise the deadline is fixed once before the loop, so early wake-ups do not lengthen the
// total wait. A timeout leaves the worker running and its buffers in use; the caller must still
// join it before freeing anything.
bool bokehWaitDone(BokehEngineSync* sync, int seconds, const char* waitLine, const char* timeoutLine,
                   bool timeoutIsError) {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += seconds;
    pthread_mutex_lock(&sync->mutex);
    while (sync->done == 0) {
        DIZ_LOGI(ALGO_BOKEH, "%s", waitLine);
        if (seconds < 1) {
            pthread_cond_wait(&sync->cond, &sync->mutex);
            continue;
        }
        // A wake-up before the deadline without the result waits again.
        const int rc = pthread_cond_timedwait(&sync->cond, &sync->mutex, &deadline);
        // The result can arrive just as the wait times out. Testing done again under the lock then
        // lets the loop end normally and report success.
        if (rc != 0 && sync->done == 0) {
            char line[128];
            std::snprintf(line, sizeof(line), "%s %d", timeoutLine, rc);
            if (timeoutIsError) {
                DIZ_LOGE(ALGO_BOKEH, "%s", line);
            } else {
                DIZ_LOGI(ALGO_BOKEH, "%s", line);
            }
            break;
        }
    }
    const bool done = sync->done != 0;
    pthread_mutex_unlock(&sync->mutex);
    return done;
}

namespace {

// Loads the library and settles which generation the engine behaves as. The four main entry points
// are required, and a missing one undoes the whole load. libHandle and generation1 are written
// only at the end, so a failed load does not mark the engine as loaded.
int loadHdr(hdr_2frame_engine* e, bool generation1) {
    if (e == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid arguments");
        return -1;
    }
    // RTLD_NODELETE keeps the library's code mapped after dlclose, so closing the handle does not
    // unload it.
    void* lib = dizfs::dlopen(kHdrLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "%s dlopen failed!! dlerror:%s", kHdrLibrary, lastError());
        return -1;
    }
    if (!bind(lib, "hdrApiGetHDRVersion", e->hdrApiGetHDRVersion) || !bind(lib, "hdrApiInit", e->hdrApiInit) ||
        !bind(lib, "hdrApiUninit", e->hdrApiUninit) || !bind(lib, "hdrApiProcess", e->hdrApiProcess)) {
        dizfs::dlclose(lib);
        e->hdrApiGetHDRVersion = nullptr;
        e->hdrApiInit = nullptr;
        e->hdrApiUninit = nullptr;
        e->hdrApiProcess = nullptr;
        return -1;
    }
    // The crop query is optional. The worker tests this pointer, so a null one, as in generation
    // 1, simply leaves validArea at the zeros set during setup.
    e->hdrApiGetCropInfo = nullptr;
    if (!generation1 && !bind(lib, "hdrApiGetCropInfo", e->hdrApiGetCropInfo)) {
        DIZ_LOGW(ALGO_BOKEH, "dlsym hdrApiGetCropInfo NOT found: %s", lastError());
    }
    e->generation1 = generation1;
    e->libHandle = lib;
    return 0;
}

}  // namespace

int bokehHdrLoadLibrary(hdr_2frame_engine* e) { return loadHdr(e, false); }
int bokehHdrLoadLibraryV1(hdr_2frame_engine* e) { return loadHdr(e, true); }

int bokehMpbaseLoadLibrary(hdr_2frame_engine* e) {
    if (e == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid arguments");
        return -1;
    }
    return bokehBindMpbase(&e->mpbaseHandle, &e->MMemAlloc, &e->MMemFree, &e->MMemCpy, RTLD_LAZY | RTLD_NODELETE);
}

// The handle is the gate for setup, start, wait and destroy: without it they return early.
bool is_bokeh_hdr_library_loaded(const hdr_2frame_engine* e) { return e != nullptr && e->libHandle != nullptr; }

// Run bokeh_hdr_destory_engine before this. Once the handle is cleared, that function returns at
// once and would neither join the worker nor free the blocks.
int bokeh_hdr_unload_library(hdr_2frame_engine* e) {
    if (e != nullptr) bokehCloseLibrary(&e->libHandle);
    return 0;
}

// The monotonic clock is needed by the timed wait of generation 1.
int bokehHdrInit(hdr_2frame_engine* e) {
    if (e == nullptr) return -1;
    bokehEngineSyncInit(&e->sync, true);
    return 0;
}

// Belongs after the destroy, which joins the worker; the worker's last step locks this mutex.
int bokeh_hdr_deinit(hdr_2frame_engine* e) {
    if (e != nullptr) bokehEngineSyncDestroy(&e->sync);
    return 0;
}

// Maps a roll in degrees to an orientation code by quarter turns centred on 90, 180 and 270. The
// fraction is cut first, so 45.9 becomes 45 and gives 1, while 46 gives 2. Anything outside the
// three ranges gives 1, including negative rolls (-90 is not treated as 270) and NaN, which
// becomes 0.
int32_t bokehHdrOrientation(float roll) {
    const int32_t a = truncFace(roll);
    if (a >= 46 && a <= 135) return 2;
    if (a >= 136 && a <= 225) return 4;
    if (a >= 226 && a <= 315) return 3;
    return 1;
}

// Builds the parameter record and its face list in library memory. A failed allocation sets
// incomplete, which makes bokehHdrProcess refuse to start, and leaves the blocks already taken
// attached for freeBlocks. The input images must be filled in beforehand, because their size
// scales the face rectangles.
void bokeh_hdr_setup_hdr_denoise_param(hdr_2frame_engine* e, HDR_DENOISE_PARAM* param, PlatformFaceROIInfo* faces) {
    if (e == nullptr || param == nullptr) return;
    if (e->MMemAlloc == nullptr) {
        e->incomplete = true;
        return;
    }
    auto* params = static_cast<BokehHdrParams*>(e->MMemAlloc(nullptr, sizeof(BokehHdrParams)));
    param->pHDRParams = params;
    if (params == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "memalloc failed");
        e->incomplete = true;
        return;
    }
    // Zeroed before anything is attached, here and for the face record, so that an early return
    // leaves null links rather than garbage for freeBlocks to follow.
    std::memset(params, 0, sizeof(*params));
    auto* info = static_cast<BokehHdrFaceInfo*>(e->MMemAlloc(nullptr, sizeof(BokehHdrFaceInfo)));
    params->pFaceInfo = info;
    if (info == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "memalloc failed");
        e->incomplete = true;
        return;
    }
    std::memset(info, 0, sizeof(*info));
    info->rcFace = static_cast<int32_t(*)[4]>(e->MMemAlloc(nullptr, kMaxFaces * 4 * sizeof(int32_t)));
    if (info->rcFace == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "memalloc failed");
        e->incomplete = true;
        return;
    }
    info->faceOrient = static_cast<int32_t*>(e->MMemAlloc(nullptr, kMaxFaces * sizeof(int32_t)));
    if (info->faceOrient == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "memalloc failed");
        e->incomplete = true;
        return;
    }
    // Built locally at full length and zeroed, so entries past the real count reach the library as
    // zeros.
    int32_t rects[kMaxFaces][4] = {};
    int32_t orient[kMaxFaces] = {};
    int count = 0;
    if (faces != nullptr) {
        count = static_cast<int>(std::min<uint32_t>(faces->faceNum, kMaxFaces));
        // Generation 0 also writes the limit back into the caller's record: a faceNum of 14
        // becomes 10 there. Generation 1 leaves the record as it was.
        if (!e->generation1) faces->faceNum = static_cast<uint32_t>(count);
        const int32_t width = e->arcsoft_hdr_Param.input.images != nullptr
                                  ? e->arcsoft_hdr_Param.input.images[0].i32Width
                                  : 0;
        const int32_t height = e->arcsoft_hdr_Param.input.images != nullptr
                                   ? e->arcsoft_hdr_Param.input.images[0].i32Height
                                   : 0;
        // Without a detection size the factors stay 1, which avoids a division by zero and passes
        // the coordinates through unscaled.
        const bool sized = faces->fdDimensionW != 0 && faces->fdDimensionH != 0;
        const float sx = sized ? static_cast<float>(width) / static_cast<float>(faces->fdDimensionW) : 1.0f;
        const float sy = sized ? static_cast<float>(height) / static_cast<float>(faces->fdDimensionH) : 1.0f;
        for (int i = 0; i < count; ++i) {
            // Capture faces are used without scaling; the others are scaled from the detection
            // size to the image. Both turn left, top, width and height into left, top, right and
            // bottom.
            if (e->halFaceRoi) {
                const PlatformFaceROIInfo::Face& f = faces->captureFaces[i];
                rects[i][0] = static_cast<int32_t>(f.left);
                rects[i][1] = static_cast<int32_t>(f.top);
                rects[i][2] = static_cast<int32_t>(f.left + f.width);
                rects[i][3] = static_cast<int32_t>(f.top + f.height);
            } else {
                const PlatformFaceROIInfo::Face& f = faces->faces[i];
                rects[i][0] = truncFace(sx * static_cast<float>(f.left));
                rects[i][1] = truncFace(sy * static_cast<float>(f.top));
                // Right is built on the already truncated left. With sx 1.5, a left of 101 gives
                // 151 (from 151.5), and a width of 101 gives 151.5 + 151, cut to 302.
                rects[i][2] = truncFace(sx * static_cast<float>(f.width) + static_cast<float>(rects[i][0]));
                rects[i][3] = truncFace(sy * static_cast<float>(f.height) + static_cast<float>(rects[i][1]));
            }
            orient[i] = bokehHdrOrientation(faces->roll[i]);
            DIZ_LOGD(ALGO_BOKEH, "faceInfo.resultROI[%d].faceRect.left _%d ,top %d right %d bottom %d", i,
                     rects[i][0], rects[i][1], rects[i][2], rects[i][3]);
        }
    }
    info->faceNum = count;
    // Defaults that stay in force unless tuning values are found below.
    params->i32ToneLength = 25;
    params->i32Brightness = -17;
    params->i32Saturation = 0;
    const void* value = nullptr;
    size_t n = 0;
    const char* key = e->tuningKey != nullptr ? e->tuningKey : kTuningKey;
    // Generation 1 never reads the tuning. An inline run accepts a partial list, while a threaded
    // run needs all three values.
    if (!e->generation1 && DIZJsonParser::getJsonMetadata(key, &value, &n, "") == 0 && value != nullptr &&
        n >= (e->inlineRun ? 1u : 3u)) {
        int32_t tuning[3] = {params->i32ToneLength, params->i32Brightness, params->i32Saturation};
        // Only the values present are overwritten. With n = 2, tone length and brightness change
        // and saturation keeps its default; entries beyond the third are ignored.
        std::memcpy(tuning, value, std::min<size_t>(n, 3) * sizeof(int32_t));
        params->i32ToneLength = tuning[0];
        params->i32Brightness = tuning[1];
        params->i32Saturation = tuning[2];
        DIZ_LOGI(ALGO_BOKEH, "i32ToneLength:%d,i32Brightness:%d,i32Saturation:%d", tuning[0], tuning[1], tuning[2]);
    }
    // The sizes are those of the whole arrays, 40 and 160 bytes, matching the two allocations
    // above.
    if (e->MMemCpy != nullptr) {
        e->MMemCpy(info->faceOrient, orient, sizeof(orient));
        e->MMemCpy(info->rcFace, rects, sizeof(rects));
    }
}

// Prepares one run: two inputs, an output and the face parameters. The block pointers are
// overwritten without freeing, so an earlier run must have been destroyed first. If a library is
// missing it returns silently with the engine untouched. The slots' memory stays with the host and
// must outlive the worker.
void bokeh_hdr_init_arcsoft_param(hdr_2frame_engine* e, p_buffer_construct_t* buffers, PlatformFaceROIInfo* faces,
                                  int cameraMode) {
    if (e == nullptr || buffers == nullptr || !is_bokeh_hdr_library_loaded(e) || e->MMemAlloc == nullptr) return;
    const BokehBufferSlot& s0 = buffers->slots[0];
    const BokehBufferSlot& s1 = buffers->slots[1];
    e->outSize = slotSize(s0.size);
    e->secondSize = slotSize(s1.size);
    // Only the low byte counts, so 0x101 is handled as 1 and gives 256. Other values leave
    // initFlags as it was, which is 0 after a destroy.
    if ((cameraMode & 0xff) == 1) {
        e->initFlags = 256;
    } else if ((cameraMode & 0xff) == 0) {
        e->initFlags = 0;
    }
    std::memset(e->validArea, 0, sizeof(e->validArea));
    e->initMode = 0;
    // Reset before the first allocation, because any failure from here on sets it again.
    e->incomplete = false;
    BokehArcsoftHdrParam& a = e->arcsoft_hdr_Param;
    a.input.count = 2;
    a.input.images = static_cast<BokehOffscreen*>(e->MMemAlloc(nullptr, 2 * sizeof(BokehOffscreen)));
    e->inputs[0] = s0.addr;
    e->inputs[1] = s1.addr;
    DIZ_LOGI(ALGO_BOKEH, "width, height = (%d, %d); stride, scanline = (%d, %d)", s0.width, s0.height, s0.stride,
             s0.scanline);
    if (a.input.images == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "memalloc failed");
        e->incomplete = true;
        return;
    }
    std::memset(a.input.images, 0, 2 * sizeof(BokehOffscreen));
    fillImage(a.input.images[0], s0.addr, s0.width, s0.height, s0.stride, s0.scanline);
    // The second frame is described with the first slot's geometry, so both slots must hold frames
    // of the same layout.
    fillImage(a.input.images[1], s1.addr, s0.width, s0.height, s0.stride, s0.scanline);
    // Has to follow the image setup above, since it reads the width and height of the first input.
    bokeh_hdr_setup_hdr_denoise_param(e, &a.hdr_param, faces);
    if (!e->generation1) {
        // The merge replaces the second input.
        fillImage(a.output, s1.addr, s0.width, s0.height, s0.stride, s0.scanline);
        // Borrowed from the host's slot, not owned; the destroy only drops this pointer.
        e->outBuffer = s1.addr;
        return;
    }
    // Generation 1 writes to a buffer of its own with the first slot's size, so the second slot's
    // size no longer limits the fallback copy. The engine owns this buffer until the destroy frees
    // it.
    e->secondSize = e->outSize;
    auto* out = e->outSize > 0 ? static_cast<uint8_t*>(DIZMemTrace::Native::calloc(
                                     1, static_cast<size_t>(e->outSize), dizBaseName(__FILE__), __LINE__))
                               : nullptr;
    if (out == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "memalloc failed");
        e->incomplete = true;
        return;
    }
    e->outBuffer = out;
    fillImage(a.output, out, s0.width, s0.height, s0.stride, s0.scanline);
}

void bokeh_hdr_alloc_setup_param(hdr_2frame_engine* e, p_buffer_construct_t* buffers, PlatformFaceROIInfo* faces,
                                 int cameraMode) {
    bokeh_hdr_init_arcsoft_param(e, buffers, faces, cameraMode);
}

// One full merge: start the library, log its version, process, then publish the result. It serves
// as the thread body and is also called directly for an inline run. Errors are only logged, so a
// waiter learns that the run ended, not whether the merge succeeded.
void* bokeh_hdr_arcsfot_routine(void* arg) {
    DIZ_LOGI(ALGO_BOKEH, "E");
    auto* e = static_cast<hdr_2frame_engine*>(arg);
    if (e == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "hdr_engine is null");
        return nullptr;
    }
    const int64_t start = bokehNowMs();
    long rc = e->hdrApiInit(&e->algoHandle, e->initMode, e->initFlags);
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "hdrApiInit error:%ld", rc);
    } else {
        DIZ_LOGI(ALGO_BOKEH, "hdrApiInit error:%d engine:%p", 0, e->algoHandle);
        if (e->algoHandle != nullptr) {
            void* record = nullptr;
            // The version is informational: a failure here skips the text and the merge goes on.
            if (e->hdrApiGetHDRVersion(e->algoHandle, &record) == 0 && record != nullptr) {
                // Four integers, then the version, build date and a third text.
                const char* const* texts = reinterpret_cast<const char* const*>(static_cast<uint8_t*>(record) + 32);
                const char* version = texts[0] != nullptr ? texts[0] : "";
                const char* date = texts[1] != nullptr ? texts[1] : "";
                std::snprintf(e->version, sizeof(e->version), "%s %s", version, date);
                DIZ_LOGI(ALGO_BOKEH, "version:%s, date:%s, %s", version, date, texts[2] != nullptr ? texts[2] : "");
            }
        }
        BokehArcsoftHdrParam& a = e->arcsoft_hdr_Param;
        rc = e->hdrApiProcess(e->algoHandle, &a.input, &a.output, &a.hdr_param);
        if (rc != 0) {
            if (e->generation1) {
                DIZ_LOGI(ALGO_BOKEH, "process error %ld, use input 0", rc);
            } else {
                DIZ_LOGE(ALGO_BOKEH, "process error %ld, use input 0", rc);
            }
            // After a failed merge the first frame stands in for the result. In generation 0 the
            // output is the second input, so that frame is replaced by the first. Equal pointers
            // are excluded because memcpy must not be given overlapping ranges.
            if (e->inputs[0] != nullptr && e->outBuffer != nullptr && e->inputs[0] != e->outBuffer) {
                // The smaller size keeps the copy inside both buffers.
                std::memcpy(e->outBuffer, e->inputs[0], static_cast<size_t>(std::min(e->outSize, e->secondSize)));
            }
        } else if (e->hdrApiGetCropInfo != nullptr) {
            const long crop = e->hdrApiGetCropInfo(e->algoHandle, e->validArea);
            if (crop != 0) {
                DIZ_LOGE(ALGO_BOKEH, "getCropInfo error %ld", crop);
            } else {
                DIZ_LOGI(ALGO_BOKEH, "getCropInfo (%d, %d, %d, %d)", e->validArea[0], e->validArea[1],
                         e->validArea[2], e->validArea[3]);
            }
        }
        DIZ_LOGI(ALGO_BOKEH, "process time = %lld ms, error %ld", static_cast<long long>(bokehNowMs() - start), rc);
    }
    // Generation 1 gives the library blocks back before reporting completion, so they must not be
    // read after a wait. Generation 0 keeps them until the destroy.
    if (e->generation1) freeBlocks(e);
    // Setting done under the lock is the last access to the engine's results. A waiter that sees
    // it under the same lock also sees the output, validArea and algoHandle written before it. The
    // signal is sent before unlocking, and it is only guaranteed to wake one waiter.
    pthread_mutex_lock(&e->sync.mutex);
    e->sync.done = 1;
    pthread_cond_signal(&e->sync.cond);
    pthread_mutex_unlock(&e->sync.mutex);
    DIZ_LOGI(ALGO_BOKEH, "X");
    return nullptr;
}

int bokeh_hdr_visidon_routine(void*) {
    DIZ_LOGI(ALGO_BOKEH, "E");
    return 0;
}

// Starts the prepared run. It returns -1 when a library is missing or the setup is incomplete, and
// the pthread error code when no thread could be created. 0 means that the run was started, or for
// an inline run has finished, and says nothing about the merge itself.
int bokehHdrProcess(hdr_2frame_engine* e) {
    if (e == nullptr || !is_bokeh_hdr_library_loaded(e) || e->mpbaseHandle == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "bokeh_hdr_start_routine: engine not loaded");
        return -1;
    }
    if (e->incomplete) {
        DIZ_LOGE(ALGO_BOKEH, "bokeh_hdr_start_routine: parameters incomplete, not started");
        return -1;
    }
    pthread_mutex_lock(&e->sync.mutex);
    e->sync.done = 0;
    pthread_mutex_unlock(&e->sync.mutex);
    // Runs on the caller's thread, so done is already set on return and a later wait does not
    // block.
    if (e->inlineRun) {
        bokeh_hdr_arcsfot_routine(e);
        return 0;
    }
    // started means a thread exists that has not been joined, even if its routine has returned. It
    // is joined here because its id in worker is about to be overwritten.
    if (e->sync.started != 0) {
        DIZ_LOGI(ALGO_BOKEH, "last routnine is still running, wait for it done");
        pthread_join(e->worker, nullptr);
        e->sync.started = 0;
    }
    const int rc = pthread_create(&e->worker, nullptr, bokeh_hdr_arcsfot_routine, e);
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "pthread_create failed, ret:%d", rc);
        return rc;
    }
    // Set only after the thread exists, so that a failed creation never leads to a join on an
    // invalid id.
    e->sync.started = 1;
    return 0;
}

// The worker writes the library handle without the lock: it is read only once the worker has
// finished (its last step is under the lock) or when none was started.
static void logIfNotStarted(const hdr_2frame_engine* e, bool done) {
    if ((done || e->sync.started == 0) && e->algoHandle == nullptr) DIZ_LOGI(ALGO_BOKEH, "engine is not started");
}

// Waits without a time limit. The test of started keeps it from blocking forever when no worker
// was launched; it then returns false unless an inline run has set done.
bool bokeh_hdr_wait_for_routine_done(hdr_2frame_engine* e) {
    if (e == nullptr || !is_bokeh_hdr_library_loaded(e)) return false;
    pthread_mutex_lock(&e->sync.mutex);
    while (e->sync.done == 0 && e->sync.started != 0) {
        DIZ_LOGI(ALGO_BOKEH, "waiting for arcsoft hdr proc");
        pthread_cond_wait(&e->sync.cond, &e->sync.mutex);
    }
    const bool done = e->sync.done != 0;
    pthread_mutex_unlock(&e->sync.mutex);
    logIfNotStarted(e, done);
    return done;
}

// Ends a run and returns the engine to an empty state, keeping the libraries loaded and the sync
// usable for the next setup.
void bokeh_hdr_destory_engine(hdr_2frame_engine* e) {
    if (e == nullptr || e->libHandle == nullptr) return;
    // The join comes before everything else because the worker uses the blocks, the buffers and
    // the library handle. This also covers a timed wait that gave up while the worker was still
    // busy.
    if (e->sync.started != 0) {
        pthread_join(e->worker, nullptr);
        e->sync.started = 0;
    }
    freeBlocks(e);
    if (e->hdrApiUninit != nullptr) e->hdrApiUninit(&e->algoHandle);
    e->algoHandle = nullptr;
    // Only generation 1 allocated its output. In generation 0 the pointer refers to the host's
    // second slot and must not be freed here.
    if (e->generation1 && e->outBuffer != nullptr) {
        DIZMemTrace::Native::free(e->outBuffer, dizBaseName(__FILE__), __LINE__);
    }
    e->outSize = e->secondSize = 0;
    e->outBuffer = nullptr;
    e->inputs[0] = e->inputs[1] = nullptr;
    std::memset(&e->arcsoft_hdr_Param, 0, sizeof(e->arcsoft_hdr_Param));
    e->initMode = 0;
    e->initFlags = 0;
    e->incomplete = false;
    std::memset(e->validArea, 0, sizeof(e->validArea));
    e->sync.done = 0;
    e->debugMode = 0;
    if (!e->generation1) e->captureId = 0;  // generation 1 keeps its capture's dump id
}

void bokehHdrPrepareDebug(hdr_2frame_engine* e, int32_t mode, uint64_t id) {
    if (e == nullptr) return;
    e->debugMode = mode;
    e->captureId = id;
}

void bokeh_hdr_destroy_debug(hdr_2frame_engine* e) {
    if (e == nullptr) return;
    e->debugMode = 0;
    e->captureId = 0;
}

// The forwarding V1 functions add no behaviour. The differences come from generation1, so an
// engine must be loaded through bokehHdrLoadLibraryV1 to get them.
int bokehMpbaseLoadLibraryV1(hdr_2frame_engine* e) { return bokehMpbaseLoadLibrary(e); }
bool is_bokeh_hdr_library_loaded_V1(const hdr_2frame_engine* e) { return is_bokeh_hdr_library_loaded(e); }
int bokeh_hdr_unload_library_V1(hdr_2frame_engine* e) { return bokeh_hdr_unload_library(e); }
int bokehHdrInitV1(hdr_2frame_engine* e) { return bokehHdrInit(e); }
int bokeh_hdr_deinit_V1(hdr_2frame_engine* e) { return bokeh_hdr_deinit(e); }
void bokeh_hdr_init_arcsoft_param_V1(hdr_2frame_engine* e, p_buffer_construct_t* buffers, PlatformFaceROIInfo* faces,
                                     int cameraMode) {
    bokeh_hdr_init_arcsoft_param(e, buffers, faces, cameraMode);
}
void bokeh_hdr_alloc_setup_param_V1(hdr_2frame_engine* e, p_buffer_construct_t* buffers, PlatformFaceROIInfo* faces,
                                    int cameraMode) {
    bokeh_hdr_init_arcsoft_param(e, buffers, faces, cameraMode);
}
void bokeh_hdr_setup_hdr_denoise_param_V1(hdr_2frame_engine* e, HDR_DENOISE_PARAM* param,
                                          PlatformFaceROIInfo* faces) {
    bokeh_hdr_setup_hdr_denoise_param(e, param, faces);
}
int bokehHdrProcessV1(hdr_2frame_engine* e) { return bokehHdrProcess(e); }
void* bokeh_hdr_arcsfot_routine_V1(void* e) { return bokeh_hdr_arcsfot_routine(e); }
int bokeh_hdr_visidon_routine_V1(void* e) { return bokeh_hdr_visidon_routine(e); }

// Unlike the other wait, this one gives up after kWaitSeconds and returns false with the worker
// possibly still running, so the output must not be used or freed before the destroy has joined
// it. With no worker launched it reports the current done state without waiting.
bool bokeh_hdr_wait_for_routine_done_V1(hdr_2frame_engine* e) {
    if (e == nullptr || !is_bokeh_hdr_library_loaded(e)) return false;
    pthread_mutex_lock(&e->sync.mutex);
    const bool running = e->sync.started != 0;
    pthread_mutex_unlock(&e->sync.mutex);
    const bool done = running ? bokehWaitDone(&e->sync, kWaitSeconds, "waiting for arcsoft hdr proc",
                                              "waiting for arcsoft hdr proc time out", true)
                              : e->sync.done != 0;
    logIfNotStarted(e, done);
    return done;
}

void bokeh_hdr_destory_engine_V1(hdr_2frame_engine* e) { bokeh_hdr_destory_engine(e); }

void bokehHdrPrepareDebugV1(hdr_2frame_engine* e, int32_t mode, int32_t id) {
    if (e == nullptr) return;
    e->debugMode = mode;
    // Going through uint32_t prevents sign extension: an id of -1 becomes 4294967295 rather than a
    // value with all 64 bits set.
    e->captureId = static_cast<uint64_t>(static_cast<uint32_t>(id));
}

void bokeh_hdr_destroy_debug_V1(hdr_2frame_engine* e) {
    // captureId is kept, unlike in bokeh_hdr_destroy_debug, which clears both fields.
    if (e != nullptr) e->debugMode = 0;
}

}  // namespace android
