// The bokeh contexts' multi-frame denoise engine.
#include "bokeh/v0/bokeh/VimvAridoMdEngine.h"

#include <dlfcn.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"
#include "bokeh/v0/bokeh/VimvAridoReplay.h"
#include "bokeh/v1/bokeh/VimvAridoDumpV1.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"

namespace android {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libVDDualCameraBlurlessAPI.so";
constexpr int kCores = 4;
constexpr int kSharpnessArg = 20;
constexpr int kWaitSeconds = 4;  // generation 1
// bokehMdMakeParam cuts longer bursts to this many frames, so a count of 30 over a list of 40
// frames gives a record of 24.
constexpr int kMaxBurst = 24;

// dlerror returns null when no error is pending, and null must not reach a %s, so an empty text
// takes its place.
const char* lastError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

// Looks one symbol up and stores it in the caller's slot, whose type gives the cast. The slot is
// written on failure too, then with null, so the return value decides whether the library is
// usable.
template <typename Fn>
bool bind(void* lib, const char* name, Fn& slot) {
    slot = reinterpret_cast<Fn>(bokehFindSymbol(lib, name));
    if (slot != nullptr) return true;
    DIZ_LOGE(ALGO_BOKEH, "%s failed!! dlerror:%s", name, lastError());
    return false;
}

// The zero fill matters to the callers: a null entry in copies means that nothing was mapped for
// that frame, and a sharpness that was not measured reads 0.
template <typename T>
T* trackedArray(size_t n) {
    return static_cast<T*>(DIZMemTrace::Native::calloc(n, sizeof(T), dizBaseName(__FILE__), __LINE__));
}

void release(void* p) {
    if (p != nullptr) DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__);
}

// Turns MAP_FAILED into null, so callers need one test only. An anonymous mapping starts
// zero-filled and belongs to the engine until unmapFrame gives it back.
uint8_t* mapFrame(int32_t size) {
    void* p = DIZMemTrace::Native::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE,
                                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0, dizBaseName(__FILE__), __LINE__);
    if (p == MAP_FAILED) {
        DIZ_LOGE(ALGO_BOKEH, "Error:: ION MMAP failed");
        return nullptr;
    }
    return static_cast<uint8_t*>(p);
}

// The size must be the one the mapping was made with, so outSize has to keep its value until the
// last frame is unmapped. The pointer is taken by reference and cleared, which makes a second call
// do nothing.
void unmapFrame(uint8_t*& p, int32_t size) {
    if (p != nullptr && p != MAP_FAILED) {
        DIZMemTrace::Native::munmap(p, static_cast<size_t>(size), dizBaseName(__FILE__), __LINE__);
    }
    p = nullptr;
}

// Binds the six entry points and records the generation. libHandle is set last, after all of them
// were found, so isBokehMdLibraryLoaded also tells that the function pointers can be called.
int load(multiframeDenoiseEngine* e, bool generation1) {
    if (e == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid arguments");
        return -1;
    }
    void* lib = dizfs::dlopen(kLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "%s dlopen failed!! dlerror:%s", kLibrary, lastError());
        return -1;
    }
    // The chain stops at the first missing symbol. The handle is then closed here and libHandle
    // stays as it was.
    if (!bind(lib, "VDDualCameraBlurless_InitializeWithCores", e->InitializeWithCores) ||
        !bind(lib, "VDDualCameraBlurless_GetSharpness", e->GetSharpness) ||
        !bind(lib, "VDDualCameraBlurless_GetVersion", e->GetVersion) ||
        !bind(lib, "VDDualCameraBlurless_Process", e->Process) ||
        !bind(lib, "VDDualCameraBlurless_GetNumberOfFramesUsedForOutput", e->GetNumberOfFramesUsedForOutput) ||
        !bind(lib, "VDDualCameraBlurless_Release", e->Release)) {
        dizfs::dlclose(lib);
        DIZ_LOGE(ALGO_BOKEH, "parse lib:%s failed!!", kLibrary);
        return -1;
    }
    e->generation1 = generation1;
    e->libHandle = lib;
    DIZ_LOGI(ALGO_BOKEH, "parse lib:%s OK", kLibrary);
    return 0;
}

// Scales a face coordinate and drops the fraction, so 101 at 0.5 gives 50. A float outside the
// int32 range must not be cast, as the result is undefined. The upper bound 2147483520 is the
// largest float below 2^31, and NaN is caught first because clamp would let it through.
int32_t truncScaled(uint32_t v, float scale) {
    const float f = static_cast<float>(v) * scale;
    if (std::isnan(f)) return 0;
    return static_cast<int32_t>(std::clamp(f, -2147483648.0f, 2147483520.0f));
}

}  // namespace

// Builds the record that doDenoise reads. It borrows the pixel pointers of the list and copies no
// pixels, so the buffers must outlive the run and are not freed with the record.
BokehMdParam* bokehMdMakeParam(int count, int iso, const BokehDenoiseRow& tuning, std::vector<DizBufferPlanes>& frames) {
    auto* p = trackedArray<BokehMdParam>(1);
    if (p == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "malloc failed!");
        return nullptr;
    }
    // The smallest of request, list and cap wins. A negative or zero request stays as it is and
    // ends in the null return below, before a size is made from it.
    count = std::min({count, static_cast<int>(frames.size()), kMaxBurst});
    p->frame_count = count;
    p->input = count > 0 ? trackedArray<BokehMdFrame>(static_cast<size_t>(count)) : nullptr;
    if (count <= 0 || p->input == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "input is NULL");
        release(p);
        return nullptr;
    }
    DIZ_LOGI(ALGO_BOKEH, "md_param->frame_count:%d", count);
    for (int i = 0; i < count; ++i) {
        DizBufferPlanes& f = frames[static_cast<size_t>(i)];
        DIZ_LOGI(ALGO_BOKEH, "[%d  %d]", i, count);
        DIZ_LOGI(ALGO_BOKEH, "inputYBuffers[i]:%p inputUVBuffers[i]:%p", f.planes[0].data, f.planes[1].data);
        BokehMdFrame& r = p->input[i];
        r.imageFormat = formatVimoTvArido(static_cast<int>(f.format));
        r.width = static_cast<int32_t>(f.width);
        r.height = static_cast<int32_t>(f.height);
        r.stride = static_cast<int32_t>(f.planes[0].rowStride);
        r.scanline = static_cast<int32_t>(f.planes[0].scanline);
        // The luma address alone is kept. Later copies take stride x scanline x 3 / 2 bytes from
        // it, which relies on the chroma rows following the luma rows in the same buffer.
        r.pY = static_cast<uint8_t*>(f.planes[0].data);
        r.bytes = static_cast<int64_t>(f.size);
    }
    p->sharpnessArg = kSharpnessArg;
    p->iso = iso;
    p->tuning = tuning;
    return p;
}

namespace {

// A failed start: temporaries freed, the run no longer started.
int failRun(multiframeDenoiseEngine* e, float* sharpness, float* brightness, int32_t* faces, int rc) {
    release(sharpness);
    release(brightness);
    release(faces);
    pthread_mutex_lock(&e->sync.mutex);
    e->sync.started = 0;
    pthread_mutex_unlock(&e->sync.mutex);
    return rc;
}

// The capture faces scaled into the frame, or null when there are none (or no face frame).
// The parallel bokeh's (inline) runs word the allocation failure without the mark.
int32_t* scaledFaces(const PlatformFaceROIInfo& info, const BokehMdFrame& f, int count, bool inlineRun, bool* failed) {
    // The face frame's size is the divisor in bokehMdScaleFace, so a zero or negative one counts
    // as no faces. Null without the failed flag is a normal result, and GetSharpness then gets a
    // face count of 0.
    if (count < 1 || info.fdDimensionW <= 0 || info.fdDimensionH <= 0) return nullptr;
    // Four values a face, in the order left, top, width, height: face 2 starts at index 8.
    auto* faces = trackedArray<int32_t>(static_cast<size_t>(count) * 4);
    if (faces == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "%s", inlineRun ? "face_coors malloc fail" : "face_coors malloc fail!");
        *failed = true;
        return nullptr;
    }
    for (int k = 0; k < count; ++k)
        bokehMdScaleFace(info.faces[k], info.fdDimensionW, info.fdDimensionH, f.width, f.height, faces + 4 * k);
    DIZ_LOGI(ALGO_BOKEH, "[debugface]face_coors:%d,%d,%d,%d", faces[0], faces[1], faces[2], faces[3]);
    return faces;
}

// The burst as the debug modes ask: every frame as "other", the base frame once more as "max".
template <typename Image>
void dumpBurst(const multiframeDenoiseEngine* e, const BokehMdParam* param, const float* sharpness,
               const bokehdump::DumpModes& rows,
               void (*write)(const multiframeDenoiseEngine*, Image*, int, int, int, bool)) {
    auto dump = [&](int i, bool chosen) {
        const BokehMdFrame& f = param->input[i];
        Image frame{};
        frame.imageFormat = f.imageFormat;
        frame.width = f.width;
        frame.height = f.height;
        frame.stride = f.stride;
        frame.scanline = f.scanline;
        frame.Y = f.pY;  // the whole frame follows its luma plane
        // The sharpness is cut to a whole number for the dump, so 37.9 is passed as 37.
        write(e, &frame, i, static_cast<int>(sharpness[i]), param->iso, chosen);
    };
    if (bokehdump::inModes(rows.beforeDenoise, e->debugMode)) {
        for (int i = 0; i < param->frame_count; ++i) dump(i, false);
    }
    // refIndex can still be -1 here, when a worker run found no frame to choose, so it is checked
    // before it is used as an index.
    if (bokehdump::inModes(rows.beforeDenoiseBase, e->debugMode) && e->refIndex >= 0 &&
        e->refIndex < param->frame_count) {
        dump(e->refIndex, true);
    }
}

void dumpBurstFrames(const multiframeDenoiseEngine* e, const BokehMdParam* param, const float* sharpness) {
    if (e->generation1) {
        dumpBurst<bokehv1::image_data_t>(
            e, param, sharpness, bokehv1::kBokehDumpModesV1,
            [](const multiframeDenoiseEngine* md, bokehv1::image_data_t* f, int i, int sh, int iso, bool chosen) {
                bokehv1::dumpBeforeMultiframeDenoiseToFileV1(static_cast<int32_t>(md->captureId), f, i, sh, iso,
                                                             chosen);
            });
    } else {
        dumpBurst<image_data_t>(
            e, param, sharpness, bokehdump::kBokehDumpModes,
            [](const multiframeDenoiseEngine* md, image_data_t* f, int i, int sh, int iso, bool chosen) {
                dumpBeforeMultiframeDenoiseToFile(md->captureId, f, i, sh, iso, chosen);
            });
    }
}

// Prepares a run in a fixed order: flags, library instance, tables and output mapping, base frame,
// inputs, parameter block, then the merge. refIndex is both input and result, and
// bokehMdDestoryEngine does not reset it, so the caller sets it before each run: -1 to have it
// chosen, or a frame index.
int doDenoise(multiframeDenoiseEngine* e, BokehMdParam* param, const PlatformFaceROIInfo* meta,
              AlgoProcessData* request) {
    if (e == nullptr || param == nullptr || meta == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "input param is NULL  md_engine:%p param:%p metaData:%p", static_cast<void*>(e),
                 static_cast<void*>(param), static_cast<const void*>(meta));
        return -1;
    }
    // An empty burst stops here: the steps below would read frame records it does not have.
    if (!isBokehMdLibraryLoaded(e) || param->input == nullptr || param->frame_count < 1) {
        DIZ_LOGE(ALGO_BOKEH, "denoise engine is not loaded or the burst is empty");
        return -1;
    }
    const bool g1 = e->generation1;
    // done is cleared before a worker can exist, otherwise a wait could take the previous run's
    // done for this one's. From here on a failure leaves through failRun, which takes started
    // back.
    pthread_mutex_lock(&e->sync.mutex);
    e->sync.started = 1;
    e->sync.done = 0;
    pthread_mutex_unlock(&e->sync.mutex);
    int useDsp = 0;
    const BokehMdFrame& first = param->input[0];
    // A full luma plane plus half as much chroma: 4096 x 3072 x 3 / 2 gives 18874368 bytes. The
    // product is made in 64 bits so that the check against INT32_MAX sees the real value before it
    // is narrowed into outSize.
    const int64_t size = static_cast<int64_t>(first.stride) * first.scanline * 3 / 2;
    const int count = param->frame_count;
    if (size <= 0 || size > INT32_MAX || first.width <= 0 || first.height <= 0) {
        DIZ_LOGE(ALGO_BOKEH, "denoise frame size %dx%d stride %d scanline %d refused", first.width, first.height,
                 first.stride, first.scanline);
        return failRun(e, nullptr, nullptr, nullptr, -1);
    }
    e->outSize = static_cast<int32_t>(size);
    // Set before the tables are allocated, since bokehMdDestoryEngine uses it to walk copies, also
    // after a start that failed halfway.
    e->frameCount = count;
    DIZ_LOGI(ALGO_BOKEH, "VD denoise frame_count:%d  size %d x %d  padding %d x %d", count, first.width, first.height,
             first.stride, first.scanline);
    fusion::DcBlurlessInitConfig config;
    config.format = first.imageFormat != 0 ? 9 : 8;
    config.width = first.width;
    config.height = first.height;
    // The padding is given as the difference to the visible size: 3072 scanlines for a height of
    // 3000 gives 72 extra rows, and a stride of 4096 for a width of 4000 gives 96 extra bytes.
    config.extraRows = first.scanline - first.height;
    config.extraBytes = first.stride - first.width;
    config.frames = count;
    // The return code is only logged. What counts later is algoHandle: without it the merge
    // routine skips the library's merge and bokehMdWaitForRoutineDone returns 0.
    const int init = e->InitializeWithCores(&config, kCores, &useDsp, &e->algoHandle);
    DIZ_LOGI(ALGO_BOKEH, "VDDualCameraBlurless_InitializeWithCores ret:%d, use_dsp:%d", init, useDsp);
    // An inline run without an instance would hand over an empty frame as the merge.
    if (e->inlineRun && e->algoHandle == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "VDDualCameraBlurless_InitializeWithCores gave no instance, rc:%d", init);
        return failRun(e, nullptr, nullptr, nullptr, -1);
    }

    auto* sharpness = trackedArray<float>(static_cast<size_t>(count));
    auto* brightness = trackedArray<float>(static_cast<size_t>(count));
    if (sharpness == nullptr || brightness == nullptr) {
        if (!g1) DIZ_LOGE(ALGO_BOKEH, "%s", sharpness == nullptr ? "sharpnesses  is NULL" : "brightnesses  is NULL");
        return failRun(e, sharpness, brightness, nullptr, -1);
    }
    // inputs is what the library reads and may mix the caller's buffers with the engine's own.
    // copies lists the engine's mappings alone, so that the clean-up unmaps nothing that belongs
    // to the caller.
    e->inputs = trackedArray<uint8_t*>(static_cast<size_t>(count));
    e->copies = trackedArray<uint8_t*>(static_cast<size_t>(count));
    if (e->inputs == nullptr || e->copies == nullptr) return failRun(e, sharpness, brightness, nullptr, -1);
    e->outBuffer = mapFrame(e->outSize);
    if (e->outBuffer == nullptr) return failRun(e, sharpness, brightness, nullptr, -1);

    // A base frame outside the burst is chosen by sharpness (inline runs: frame 0).
    if (e->refIndex < -1 || e->refIndex >= count) {
        DIZ_LOGE(ALGO_BOKEH, "ref_frame_index %d outside the %d frames, %s", e->refIndex, count,
                 e->inlineRun ? "frame 0 taken" : "chosen by sharpness");
        e->refIndex = e->inlineRun ? 0 : -1;
    }
    // Taken after the correction above, so an inline run put back to frame 0 counts as named and
    // measures nothing.
    const bool named = e->refIndex != -1;
    // For a named base frame nothing is measured, and the request's sharpness values serve the
    // debug dump. Without them the dump shows the zeros of the fresh array.
    if (named && request != nullptr && request->pParamsHolder != nullptr)
        request->pParamsHolder->getArray<float>("sharpness_value", sharpness, count);
    // The reported number is not used as it comes: the clamp keeps scaledFaces from indexing
    // beyond kMaxFaces.
    const int faceCount = std::clamp(static_cast<int>(meta->faceNum), 0, PlatformFaceROIInfo::kMaxFaces);
    int32_t* faces = nullptr;
    // The first frame wins with any value above -1. The comparison is strict, so equal values keep
    // the earlier frame: 3, 5, 5 chooses index 1. A NaN compares false and is never chosen.
    float best = -1.0f;
    for (int i = 0; i < count; ++i) {
        BokehMdFrame& f = param->input[i];
        if (f.pY == nullptr) {
            DIZ_LOGE(ALGO_BOKEH, "[%d  %d] param->input[i].pY is NULL!!!", i, count);
            return failRun(e, sharpness, brightness, faces, -1);
        }
        // Every frame of the burst has the first one's geometry and holds a whole frame.
        if (f.stride != first.stride || f.scanline != first.scanline || f.width != first.width ||
            f.height != first.height || f.bytes < e->outSize) {
            DIZ_LOGE(ALGO_BOKEH, "[%d  %d] frame geometry differs from frame 0", i, count);
            return failRun(e, sharpness, brightness, faces, -1);
        }
        uint8_t* frame = f.pY;
        // Generation 1 measures and merges its own copy, so frame is redirected before
        // GetSharpness is called.
        if (g1) {
            e->copies[i] = mapFrame(e->outSize);
            if (e->copies[i] == nullptr) return failRun(e, sharpness, brightness, faces, -1);
            std::memcpy(e->copies[i], f.pY, static_cast<size_t>(e->outSize));
            e->inputs[i] = frame = e->copies[i];
        }
        // Placed after the checks and the copy, because these are needed for a named base frame as
        // well.
        if (named) continue;
        // One scaling is enough, as the frames share frame 0's size. The array is handed to each
        // GetSharpness call and freed at the end of the run's start.
        if (i == 0 && faceCount >= 1) {
            bool failed = false;
            faces = scaledFaces(*meta, first, faceCount, e->inlineRun, &failed);
            if (failed) return failRun(e, sharpness, brightness, faces, -1);
        }
        sharpness[i] = e->GetSharpness(frame, i, &brightness[i], faces, faces != nullptr ? faceCount : 0,
                                       e->algoHandle, static_cast<float>(kSharpnessArg));
        if (sharpness[i] > best) {
            best = sharpness[i];
            e->refIndex = i;
        }
        DIZ_LOGI(ALGO_BOKEH, "face_count:%d i:%d: sharpness:%f brightness:%f", faceCount, i,
                 static_cast<double>(sharpness[i]), static_cast<double>(brightness[i]));
    }
    // No frame above -1.0: an inline run takes frame 0.
    if (e->inlineRun && e->refIndex < 0) e->refIndex = 0;
    DIZ_LOGI(ALGO_BOKEH, "frame_select: %d", e->refIndex);
    dumpBurstFrames(e, param, sharpness);
    // Outside generation 1 the base frame alone is copied and the others are passed in place. With
    // 6 frames and base 2, inputs[2] is a mapping and the other five point into the caller's
    // buffers, which must stay valid until the worker is done.
    if (!g1) {
        for (int i = 0; i < count; ++i) {
            if (i != e->refIndex) {
                e->inputs[i] = param->input[i].pY;
                continue;
            }
            e->copies[i] = mapFrame(e->outSize);
            if (e->copies[i] == nullptr) return failRun(e, sharpness, brightness, faces, -1);
            std::memcpy(e->copies[i], param->input[i].pY, static_cast<size_t>(e->outSize));
            e->inputs[i] = e->copies[i];
        }
    }
    const BokehDenoiseRow& t = param->tuning;
    // The block is cleared first so that fields not set here do not carry over from an earlier
    // run.
    e->block = {};
    e->block.luminanceNoiseReduction = t.lnr;
    e->block.chromaNoiseReduction = t.cnr;
    e->block.sharpen = t.sharpen;
    e->block.brightening = t.brightening;
    e->block.colorBoost = t.cb;
    e->block.movingObjectNoiseRemoval = t.monr;
    e->block.inputSharpnessThreshold = t.sharpTh;
    e->block.allocate = 0;
    e->block.baseFrame = e->refIndex;
    e->block.faceNoiseReductionStrength = t.fnrs;
    e->block.skinNoiseReductionStrength = t.snrs;
    DIZ_LOGI(ALGO_BOKEH,
             "final lnr: %d, cnr: %d, sharpen: %.2f, brightening: %d, cb: %d, monr: %d, sharpTh: %d, fnrs: %d, snrs: %d",
             t.lnr, t.cnr, static_cast<double>(t.sharpen), t.brightening, t.cb, t.monr, t.sharpTh, t.fnrs, t.snrs);
    int rc = 0;
    // The inline run is tested first, so it takes precedence over the replay of debug mode 6. Both
    // finish on the calling thread, and done is already set when an inline run returns.
    if (e->inlineRun) {
        DIZ_LOGI(ALGO_BOKEH, "bokeh_SD SIMULATE   start");
        bokehMultiframeProcessRoutine(e);
        DIZ_LOGI(ALGO_BOKEH, "bokeh_SD SIMULATE   end");
    } else if (e->debugMode == 6) {
        rc = bokehMdSimulate(e, nullptr);
    } else {
        // A joinable thread has to be joined before its id in worker is overwritten. hasWorker
        // records whether such an id is held.
        if (e->hasWorker) {
            DIZ_LOGI(ALGO_BOKEH, "last routnine is still running, wait for it done");
            pthread_join(e->worker, nullptr);
            e->hasWorker = false;
        }
        const int created = pthread_create(&e->worker, nullptr, bokehMultiframeProcessRoutine, e);
        // pthread_create returns its error number instead of setting errno, so this value is
        // passed on and callers can see a positive result as well as -1.
        if (created != 0) {
            DIZ_LOGE(ALGO_BOKEH, "pthread_create failed, ret:%d", created);
            return failRun(e, sharpness, brightness, faces, created);
        }
        e->hasWorker = true;
    }
    // The merge routine takes its data from the engine and uses none of these arrays, so they can
    // be freed while the worker still runs. The same holds for the parameter record, though not
    // for the pixel buffers.
    release(faces);
    release(sharpness);
    release(brightness);
    return rc;
}

}  // namespace

// Example: a face at left 900 with width 200 in a 1000 wide face frame, scaled into 4000 pixels,
// gives left 3600 and width 800. As 4400 passes the edge, the width is cut to 400. Both face frame
// sizes must be non-zero, which scaledFaces checks.
void bokehMdScaleFace(const PlatformFaceROIInfo::Face& face, int32_t faceFrameW, int32_t faceFrameH, int32_t width,
                      int32_t height, int32_t out[4]) {
    const float sx = static_cast<float>(width) / static_cast<float>(faceFrameW);
    const float sy = static_cast<float>(height) / static_cast<float>(faceFrameH);
    // Held in 64 bits because the sums below add two values that may each be near the int32 limit.
    int64_t left = truncScaled(face.left, sx), top = truncScaled(face.top, sy);
    int64_t w = truncScaled(face.width, sx), h = truncScaled(face.height, sy);
    // A corner at or past the far edge is moved to the last pixel, which leaves a width of at most
    // 1 after the cut.
    if (left >= width) left = width - 1;
    if (top >= height) top = height - 1;
    if (left + w > width) w = width - left;
    if (top + h > height) h = height - top;
    out[0] = static_cast<int32_t>(left);
    out[1] = static_cast<int32_t>(top);
    out[2] = static_cast<int32_t>(w);
    out[3] = static_cast<int32_t>(h);
}

bool isBokehMdLibraryLoaded(const multiframeDenoiseEngine* e) { return e != nullptr && e->libHandle != nullptr; }
int bokehMdLoadLibrary(multiframeDenoiseEngine* e) { return load(e, false); }

// Call it after bokehMdDestoryEngine, which does nothing once the library handle is gone and would
// then leave the instance and the mappings in place. The result is 0 even for a null engine.
int bokehMdUnloadLibrary(multiframeDenoiseEngine* e) {
    if (e != nullptr) bokehCloseLibrary(&e->libHandle);
    return 0;
}

// Has to precede any run or wait, since these lock sync.mutex.
int bokehMdInit(multiframeDenoiseEngine* e) {
    if (e == nullptr) return -1;
    bokehEngineSyncInit(&e->sync, true);
    return 0;
}

int bokehMdDeinit(multiframeDenoiseEngine* e) {
    if (e != nullptr) bokehEngineSyncDestroy(&e->sync);
    return 0;
}

// Half of the usable frames form the burst: 14 frames give 7, or (14 - 2) / 2 = 6 with isMdHdr. If
// the half comes to 0 or less, bokehMdMakeParam returns null. The metadata argument is not used.
BokehMdParam* bokehMdAllocSetupParam(BokehParam* bokeh, AlgoProcessData* request, BokehMetaData*,
                                     std::vector<DizBufferPlanes>& frames) {
    if (bokeh == nullptr || request == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "input is NULL");
        return nullptr;
    }
    const int n = request->frameNum - (bokeh->isMdHdr ? 2 : 0);
    DIZ_LOGI(ALGO_BOKEH, "frameNum:%d mdhdrEnable:%d", request->frameNum, bokeh->isMdHdr);
    return bokehMdMakeParam(n / 2, bokeh->iso_value, bokeh->denoiseParam, frames);
}

BokehMdParam* bokehMdAllocSetupParamV1(bokehv1::BokehParam* bokeh, AlgoProcessData* request, BokehMetaData*,
                                       std::vector<DizBufferPlanes>& frames) {
    if (bokeh == nullptr || request == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "input is NULL");
        return nullptr;
    }
    // This generation takes no frames off for an HDR path: 14 frames give 7.
    return bokehMdMakeParam(request->frameNum / 2, bokeh->iso, bokeh->denoiseParam, frames);
}

void bokehMdFreeParam(BokehMdParam* param) {
    if (param == nullptr) return;
    // The frame records go first, because their address is read from param. The pixel buffers they
    // point to are left to their owner.
    release(param->input);
    release(param);
}

// The mode steers the dumps and the replay inside doDenoise, so set it before the run.
// bokehMdDestoryEngine puts both values back to 0, and a later run needs them set again.
void bokehMdPrepareDebug(multiframeDenoiseEngine* e, int32_t mode, uint64_t id) {
    if (e == nullptr) return;
    e->debugMode = mode;
    e->captureId = id;
}

void bokehMdDestroyDebug(multiframeDenoiseEngine* e) { bokehMdPrepareDebug(e, 0, 0); }

int bokehMdDoDenoise(multiframeDenoiseEngine* e, BokehMdParam* param, BokehMetaData* meta, AlgoProcessData* request) {
    // Without metadata the faces are null, which doDenoise refuses with -1. A capture without
    // faces still needs its metadata, with a face count of 0.
    return doDenoise(e, param, meta != nullptr ? &meta->faceInfo : nullptr, request);
}

int bokehMdRunDenoise(multiframeDenoiseEngine* e, BokehMdParam* param, const PlatformFaceROIInfo* faces,
                      AlgoProcessData* request) {
    return doDenoise(e, param, faces, request);
}

// Runs as the worker's thread entry and is also called directly by inline runs and by
// bokehMdSimulate. Its outcome goes into processResult and framesUsed, as the returned pointer is
// null in every case.
void* bokehMultiframeProcessRoutine(void* arg) {
    DIZ_LOGI(ALGO_BOKEH, "E");
    auto* e = static_cast<multiframeDenoiseEngine*>(arg);
    if (e == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "md_engine is null");
        return nullptr;
    }
    // Repeated replays share one output mapping, so the previous burst's picture is wiped. Without
    // a library instance the output stays all zero.
    if (e->outBuffer != nullptr) std::memset(e->outBuffer, 0, static_cast<size_t>(e->outSize));
    if (e->inlineRun) DIZ_LOGI(ALGO_BOKEH, "output_buffer: %p", static_cast<void*>(e->outBuffer));
    e->block.allocate = 0;
    int rc = 0;
    if (e->algoHandle != nullptr) {
        const char* version = e->GetVersion();
        DIZ_LOGI(ALGO_BOKEH, "VDDualCameraBlurless version:%s", version != nullptr ? version : "");
        const fusion::dc_blurless_process_param_t& b = e->block;
        if (e->generation1) {
            DIZ_LOGI(ALGO_BOKEH,
                     "VDDualCameraBlurless luminanceNoiseReduction:%d chromaNoiseReduction:%d sharpen:%f "
                     "brightening:%d colorBoost:%d movingObjectNoiseRemoval:%d inputSharpnessThreshold:%d "
                     "allocate:%d baseFrame:%d faceNoiseReductionStrength:%d skinNoiseReductionStrength:%d",
                     b.luminanceNoiseReduction, b.chromaNoiseReduction, static_cast<double>(b.sharpen),
                     b.brightening, b.colorBoost, b.movingObjectNoiseRemoval, b.inputSharpnessThreshold, b.allocate,
                     b.baseFrame, b.faceNoiseReductionStrength, b.skinNoiseReductionStrength);
        } else {
            DIZ_LOGI(ALGO_BOKEH,
                     "VDDualCameraBlurless luminanceNoiseReduction:%f chromaNoiseReduction:%f sharpen:%f "
                     "brightening:%d colorBoost:%d movingObjectNoiseRemoval:%d inputSharpnessThreshold:%d "
                     "allocate:%d baseFrame:%d faceNoiseReductionStrength:%f skinNoiseReductionStrength:%f",
                     static_cast<double>(b.luminanceNoiseReduction), static_cast<double>(b.chromaNoiseReduction),
                     static_cast<double>(b.sharpen), b.brightening, b.colorBoost, b.movingObjectNoiseRemoval,
                     b.inputSharpnessThreshold, b.allocate, b.baseFrame,
                     static_cast<double>(b.faceNoiseReductionStrength),
                     static_cast<double>(b.skinNoiseReductionStrength));
        }
        // Process takes the parameters through a non-const pointer. Giving it a copy keeps
        // e->block unchanged for the next burst of a replay.
        fusion::dc_blurless_process_param_t copy = e->block;
        rc = e->Process(e->inputs, e->outBuffer, &copy, nullptr, e->algoHandle);
        e->framesUsed = e->GetNumberOfFramesUsedForOutput(e->algoHandle);
    }
    // Stored before done is set under the mutex, so a waiter that sees done also sees the results.
    // done is set after a failed Process too: it tells that the run ended, and processResult how.
    e->processResult = rc;
    DIZ_LOGI(ALGO_BOKEH, "X   frame_used:%d based:%d", e->framesUsed, rc);
    pthread_mutex_lock(&e->sync.mutex);
    e->sync.done = 1;
    pthread_cond_signal(&e->sync.cond);
    pthread_mutex_unlock(&e->sync.mutex);
    return nullptr;
}

// 0 covers a null engine, a run not started, a missing instance and an unsuccessful wait alike. 1
// tells that the routine finished, not that the merge succeeded, for which processResult has to be
// read.
int bokehMdWaitForRoutineDone(multiframeDenoiseEngine* e) {
    if (e == nullptr) return 0;
    pthread_mutex_lock(&e->sync.mutex);
    const bool started = e->sync.started != 0;
    pthread_mutex_unlock(&e->sync.mutex);
    if (e->algoHandle == nullptr || !started) {
        DIZ_LOGI(ALGO_BOKEH, "engine is not started");
        return 0;
    }
    return bokehWaitDone(&e->sync, e->generation1 ? kWaitSeconds : 0, "waiting for vd multiframe proc",
                         "waiting for vd multiframe proc time out", false)
               ? 1
               : 0;
}

// Replays stored bursts through the engine that doDenoise has just prepared, with the same
// instance, parameter block and buffers. The frames are read over the current inputs, which
// outside generation 1 are the caller's own buffers except for the base frame.
int bokehMdSimulate(multiframeDenoiseEngine* e, void*) {
    DIZ_LOGI(ALGO_BOKEH, "bokeh_SD SIMULATE   start");
    if (e == nullptr) return -1;
    auto* list = static_cast<DenoiseYuvFile*>(
        DIZMemTrace::Native::calloc(1, sizeof(DenoiseYuvFile), dizBaseName(__FILE__), __LINE__));
    if (list == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "malloc failed!!");
        return -1;
    }
    // Generation 1 reads with the create flag and takes dotted names in the second pass.
    const bool gen1 = e->generation1;
    bokehreplay::scanDenoiseBursts(list, !gen1);
    // The burst's frames go into the engine's inputs, as many as it holds (up to four).
    unsigned char* frames[4] = {};
    // Entries beyond the burst stay null: with 3 frames, frames[3] is null.
    for (int k = 0; k < std::min(e->frameCount, 4) && e->inputs != nullptr; ++k) frames[k] = e->inputs[k];
    int ran = 0;
    // The loop ends at the first incomplete entry and does not skip it: complete, complete,
    // incomplete, complete runs two bursts.
    for (int i = 0; i < std::min(list->count, kBokehReplayBundles) && list->entries[i].complete; ++i) {
        // outSize is raised to at least 0 before the cast, as a negative value would turn into a
        // huge unsigned size.
        bokehreplay::readBurst(frames, gen1 ? std::min(e->frameCount, 4) : 4, static_cast<unsigned>(std::max(e->outSize, 0)), list,
                               i, gen1);
        e->captureId = static_cast<uint64_t>(static_cast<int64_t>(list->entries[i].group));
        DIZ_LOGI(ALGO_BOKEH, "debug_process_index:%d", i);
        pthread_mutex_lock(&e->sync.mutex);
        // The routine sets done after every burst, so it is cleared before each one. After the
        // last it stays set, and a later wait has nothing left to wait for.
        e->sync.done = 0;
        pthread_mutex_unlock(&e->sync.mutex);
        bokehMultiframeProcessRoutine(e);
        ++ran;
    }
    DIZMemTrace::Native::free(list, dizBaseName(__FILE__), __LINE__);
    // The last burst's result stays in the output; without one nothing is waited for.
    pthread_mutex_lock(&e->sync.mutex);
    e->sync.started = ran > 0 ? 1 : 0;
    pthread_mutex_unlock(&e->sync.mutex);
    DIZ_LOGI(ALGO_BOKEH, "bokeh_SD SIMULATE   end");
    return 0;
}

// Undoes a run, finished or failed halfway, and leaves the library and the sync object ready for
// another. The order matters: the worker is joined first because it uses the instance and the
// buffers, and the instance is released before the memory is unmapped.
void bokehMdDestoryEngine(multiframeDenoiseEngine* e) {
    if (e == nullptr || !isBokehMdLibraryLoaded(e)) return;
    DIZ_LOGI(ALGO_BOKEH, "bokeh_md free buffers");
    if (e->hasWorker) {
        if (pthread_join(e->worker, nullptr) != 0) DIZ_LOGI(ALGO_BOKEH, "pthread dead already");
        e->hasWorker = false;
    }
    if (e->algoHandle != nullptr) e->Release(&e->algoHandle);
    e->algoHandle = nullptr;
    unmapFrame(e->outBuffer, e->outSize);
    if (e->copies != nullptr) {
        // Frames that were passed in place have a null entry, which unmapFrame skips. Both outSize
        // and frameCount are needed here, so they are zeroed further down.
        for (int i = 0; i < e->frameCount; ++i) unmapFrame(e->copies[i], e->outSize);
    }
    release(e->copies);
    release(e->inputs);
    e->copies = nullptr;
    e->inputs = nullptr;
    DIZ_LOGI(ALGO_BOKEH, "bokeh_md freed buffers");
    e->outSize = 0;
    e->frameCount = 0;
    pthread_mutex_lock(&e->sync.mutex);
    e->sync.done = 0;
    pthread_mutex_unlock(&e->sync.mutex);
    e->debugMode = 0;
    e->captureId = 0;
    e->block = {};
}

bool isBokehMdLibraryLoadedV1(const multiframeDenoiseEngine* e) { return isBokehMdLibraryLoaded(e); }
// The generation is chosen here alone: load stores the flag in the engine, and the shared code
// behind the other V1 functions branches on it.
int bokehMdLoadLibraryV1(multiframeDenoiseEngine* e) { return load(e, true); }
int bokehMdUnloadLibraryV1(multiframeDenoiseEngine* e) { return bokehMdUnloadLibrary(e); }
int bokehMdInitV1(multiframeDenoiseEngine* e) { return bokehMdInit(e); }
int bokehMdDeinitV1(multiframeDenoiseEngine* e) { return bokehMdDeinit(e); }
void bokehMdFreeParamV1(BokehMdParam* param) { bokehMdFreeParam(param); }
void bokehMdPrepareDebugV1(multiframeDenoiseEngine* e, int32_t mode, int32_t id) {
    // The step through uint32_t prevents sign extension: an id of -1 becomes 4294967295 and not a
    // value with all 64 bits set.
    bokehMdPrepareDebug(e, mode, static_cast<uint64_t>(static_cast<uint32_t>(id)));
}
void bokehMdDestroyDebugV1(multiframeDenoiseEngine* e) { bokehMdDestroyDebug(e); }
int bokehMdDoDenoiseV1(multiframeDenoiseEngine* e, BokehMdParam* param, BokehMetaData* meta,
                       AlgoProcessData* request) {
    return doDenoise(e, param, meta != nullptr ? &meta->faceInfo : nullptr, request);
}
void* bokehMultiframeProcessRoutineV1(void* e) { return bokehMultiframeProcessRoutine(e); }
int bokehMdWaitForRoutineDoneV1(multiframeDenoiseEngine* e) { return bokehMdWaitForRoutineDone(e); }
void bokehMdDestoryEngineV1(multiframeDenoiseEngine* e) { bokehMdDestoryEngine(e); }

}  // namespace android
