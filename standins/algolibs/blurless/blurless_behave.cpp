// Behaviour of the blurless library stand-in in its interface generations: the engine keeps the
// geometry and images it was given, the process entries fuse the frames (blurless_fusion.cpp),
// report the frames used and call the base-frame callback with the sharpest, and the records the
// caller hands over are journalled byte for byte ("record <name> <bytes> <hex>").
//
// Control keys: "used_frames" (reported instead of the kept count, for instance 0), "use_dsp"
// (the DSP flag the version-2 initialisation writes back, default 0), "mask_width" and
// "mask_height" (the mask size reported, default a quarter of the image in each direction),
// "setimages_ret" and "faces_ret" (the results of the image and face hand-overs, default 0).
// The counter "busy_us" adds up the time spent inside the process and mask entries.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "standin_blurless.h"
#include "standin_rt.h"

namespace {

constexpr int kBadParam = -2;
constexpr int kNoMemory = -3;
// Sizes the fixed arrays here and in the engine, so each count has to be checked against it before
// a loop fills them. The fusion holds its own constant of the same value.
constexpr int kMaxFrames = 24;

// One engine serves both interface families. Versions 1 and 2 fill the geometry and receive images
// with each process call, while versions 4 to 6 leave the geometry alone and work on the stored
// images.
struct Engine {
    int32_t version;
    // Versions 1 and 2: the geometry of the initialisation record.
    int32_t width, height, stride, scanline, frames;
    // Versions 4 to 6: the images set.
    int32_t count;
    // Descriptors only: the plane pointers inside still refer to the caller's pixels.
    StandinBlurlessImage inputs[kMaxFrames];
    StandinBlurlessImage output;
    int32_t imagesSet;
    // Written by each fusion and read again by the mask entry, which needs the kept flags in the
    // same frame order.
    StandinBlurlessResult result;
    int32_t fused;
    // Owned by the engine. The mask entry hands out this pointer, replaces the block on its next
    // call, and the release frees it.
    uint8_t* mask;
};

standin_lib* self() { return standin_self(); }

void journalRecord(const char* name, const void* data, size_t size) { standin_journal_record(self(), name, data, size); }

uint64_t nowUs() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Whole microseconds, rounded down: 12 s and 345678901 ns give 12345678.
    return static_cast<uint64_t>(ts.tv_sec) * 1000000ULL + static_cast<uint64_t>(ts.tv_nsec) / 1000ULL;
}

// Adds the time of a scope to the counter "busy_us".
struct Busy {
    // The clock is read when the object is declared, so it has to be the first local of an entry.
    // The destructor then covers the early error returns as well as the normal one.
    uint64_t start = nowUs();
    ~Busy() { standin_counter_add(standin_counter_ref(self(), "busy_us"), static_cast<long long>(nowUs() - start)); }
};

Engine* newEngine(int32_t version, void** out) {
    auto* e = static_cast<Engine*>(standin_handle_new(self(), sizeof(Engine)));
    if (e != nullptr) e->version = version;
    *out = e;
    return e;
}

// Versions 1 and 2: the geometry words of the initialisation record (format, width, height,
// scanline - height, stride - width, frames).
Engine* newGeometryEngine(int32_t version, const void* init, void** out) {
    // The words are read as 32-bit integers. For example 4000, 3000, 24, 96 and 8 in words 1 to 5
    // give a scanline of 3024, a stride of 4096 and 8 frames. Word 0, the format, is not kept.
    Engine* e = newEngine(version, out);
    if (e == nullptr) return nullptr;
    const auto* w = static_cast<const int32_t*>(init);
    e->width = w[1];
    e->height = w[2];
    e->scanline = w[2] + w[3];
    e->stride = w[1] + w[4];
    e->frames = w[5];
    return e;
}

// The override changes only the number told to the caller; the fusion and the stored result keep
// the real count.
int reportedUsed(int kept) { return static_cast<int>(standin_control_int(self(), "used_frames", kept)); }

// Common path of all process entries: it reduces the image descriptors to plane pointers and
// strides, fuses them into the output's planes and leaves the scores in the engine for the
// callback and the mask.
int fuseImages(Engine* e, const StandinBlurlessImage* inputs, int count, const StandinBlurlessImage& out) {
    // Has to come before the loop, which writes one array element per image.
    if (count < 1 || count > kMaxFrames) return kBadParam;
    StandinBlurlessFrame frames[kMaxFrames];
    for (int i = 0; i < count; ++i)
        frames[i] = {inputs[i].plane[0], inputs[i].plane[1], inputs[i].rowStride[0], inputs[i].rowStride[1]};
    // The output's format and size decide how all the inputs are read; their own format and size
    // fields are not consulted. Inputs therefore need the same sample width and at least the same
    // dimensions.
    const int wide = out.format == STANDIN_BLURLESS_P010 ? 1 : 0;
    if (standin_blurless_fuse(frames, count, out.plane[0], out.rowStride[0], out.plane[1], out.rowStride[1],
                              out.width, out.height, wide, &e->result) != 0)
        return kBadParam;
    // Set only after a successful fusion; it is what lets the mask entry run.
    e->fused = 1;
    standin_journal(self(), "fused frames=%d used=%d sharpest=%d", count, e->result.used, e->result.sharpest);
    return 0;
}

void journalImages(const StandinBlurlessImage* inputs, int count, const StandinBlurlessImage* output) {
    char name[32];
    for (int i = 0; i < count && inputs != nullptr; ++i) {
        std::snprintf(name, sizeof(name), "image[%d]", i);
        journalRecord(name, &inputs[i], sizeof(StandinBlurlessImage));
    }
    journalRecord("output", output, sizeof(StandinBlurlessImage));
}

// The engine process of versions 4 to 6 on the images set.
int engineProcess(void* handle, const void* params, size_t paramBytes, void (*callback)(int), int* usedFrames) {
    // Declared first so that the journalling and the caller's callback are counted in the busy
    // time too.
    Busy busy;
    auto* e = static_cast<Engine*>(handle);
    journalRecord("params", params, paramBytes);
    // Version 4 to 6 callers must hand over the images before processing. On this and later
    // failures usedFrames is left unwritten and the callback is not called.
    if (params == nullptr || usedFrames == nullptr || !e->imagesSet) return kBadParam;
    const int status = fuseImages(e, e->inputs, e->count, e->output);
    if (status != 0) return status;
    *usedFrames = reportedUsed(e->result.used);
    // Runs synchronously on the calling thread, after usedFrames has been written. The argument is
    // the index of the sharpest frame in the order given to SetImages.
    if (callback != nullptr) callback(e->result.sharpest);
    return 0;
}

}  // namespace

// ---- Versions 1 and 2 ----

int behave_v1_Initialize(void* init, void** engine) {
    journalRecord("init", init, STANDIN_BLURLESS_INIT_V1);
    if (init == nullptr || engine == nullptr) return kBadParam;
    if (standin_control_int(self(), "init_no_engine", 0) != 0) return 0;  // success without an engine
    return newGeometryEngine(1, init, engine) != nullptr ? 0 : kNoMemory;
}

int behave_v1_Process(void* inputs, int count, void* output, void* params, void* reserved, void* engine) {
    (void)reserved;
    Busy busy;
    auto* in = static_cast<const StandinBlurlessImage*>(inputs);
    auto* out = static_cast<const StandinBlurlessImage*>(output);
    journalImages(in, count, out);
    journalRecord("params", params, STANDIN_BLURLESS_PARAMS_V1);
    if (in == nullptr || out == nullptr) return kBadParam;
    const int status = fuseImages(static_cast<Engine*>(engine), in, count, *out);
    // One return value carries both outcomes: a negative status on failure, otherwise the number
    // of frames used.
    return status != 0 ? status : reportedUsed(static_cast<Engine*>(engine)->result.used);
}

int behave_v2_InitializeWithCores(void* init, int cores, int* useDsp, void** engine) {
    journalRecord("init", init, STANDIN_BLURLESS_INIT_V2);
    // The core count is journalled and has no other effect. The DSP flag is logged as the caller
    // passed it, before it is overwritten below; -1 stands for a null pointer.
    standin_journal(self(), "cores=%d dsp=%d", cores, useDsp != nullptr ? *useDsp : -1);
    if (init == nullptr || engine == nullptr || useDsp == nullptr) return kBadParam;
    // This early success leaves both the engine pointer and the DSP flag as the caller had them.
    if (standin_control_int(self(), "init_no_engine", 0) != 0) return 0;
    if (newGeometryEngine(2, init, engine) == nullptr) return kNoMemory;
    *useDsp = static_cast<int>(standin_control_int(self(), "use_dsp", 0));
    return 0;
}

// The planar entries get addresses only: the geometry and the count come from the initialisation.
int behave_v2_ProcessPlanar(unsigned char** y, unsigned char** uv, unsigned char* outY, unsigned char* outUV,
                            void* params, void* reserved, int flag, void* engine) {
    (void)reserved;
    (void)flag;
    Busy busy;
    auto* e = static_cast<Engine*>(engine);
    journalRecord("params", params, STANDIN_BLURLESS_PARAMS_V2);
    // The frame count was taken from the initialisation record without a check, so it is bounded
    // here before it indexes the local array and the caller's pointer lists.
    if (y == nullptr || uv == nullptr || outY == nullptr || outUV == nullptr || e->frames < 1 ||
        e->frames > kMaxFrames)
        return kBadParam;
    // Builds image descriptors from the bare addresses so that the shared fusion path can be used.
    // Only the planes and strides are filled, as that is all it reads from an input.
    StandinBlurlessImage in[kMaxFrames] = {};
    for (int i = 0; i < e->frames; ++i) {
        in[i].plane[0] = y[i];
        in[i].plane[1] = uv[i];
        // Luma and interleaved chroma rows share one stride. It is counted in bytes, which equals
        // samples because this entry always runs as 8-bit.
        in[i].rowStride[0] = in[i].rowStride[1] = e->stride;
    }
    StandinBlurlessImage out = {};
    out.format = STANDIN_BLURLESS_8BIT;
    out.width = e->width;
    out.height = e->height;
    out.plane[0] = outY;
    out.plane[1] = outUV;
    out.rowStride[0] = out.rowStride[1] = e->stride;
    const int status = fuseImages(e, in, e->frames, out);
    return status != 0 ? status : reportedUsed(e->result.used);
}

int behave_ReleaseByAddress(void** engine) {
    // The caller's pointer is cleared only when the handle was accepted; a refused handle leaves
    // it unchanged.
    if (engine == nullptr || !standin_handle_free(self(), *engine)) return kBadParam;
    *engine = nullptr;
    return 0;
}

// ---- Versions 4 to 6 ----

int behave_v4_Initialize(void* init, void** engine) {
    journalRecord("init", init, STANDIN_BLURLESS_INIT_V4);
    if (init == nullptr || engine == nullptr) return kBadParam;
    // Nothing is taken from the record beyond journalling it, since the dimensions arrive later
    // with the images.
    return newEngine(4, engine) != nullptr ? 0 : kNoMemory;
}

int behave_v6_Initialize(void* init, void** engine) {
    journalRecord("init", init, STANDIN_BLURLESS_INIT_V6);
    if (init == nullptr || engine == nullptr) return kBadParam;
    return newEngine(6, engine) != nullptr ? 0 : kNoMemory;
}

int behave_SetImages(void* engine, int count, void* inputs, void* output) {
    auto* e = static_cast<Engine*>(engine);
    auto* in = static_cast<const StandinBlurlessImage*>(inputs);
    auto* out = static_cast<const StandinBlurlessImage*>(output);
    journalImages(in, count, out);
    if (in == nullptr || out == nullptr || count < 1 || count > kMaxFrames) return kBadParam;
    // Copies the descriptors, not the pixels. The caller must keep the image buffers alive and
    // unchanged through the process call and any mask call after it, as both read through these
    // pointers.
    std::memcpy(e->inputs, in, sizeof(StandinBlurlessImage) * static_cast<size_t>(count));
    e->output = *out;
    e->count = count;
    e->imagesSet = 1;
    // The images are already stored at this point, so a non-zero result set by the control file
    // does not undo the hand-over.
    return static_cast<int>(standin_control_int(self(), "setimages_ret", 0));
}

int behave_SetImageFaces(void* engine, int frame, int count, void* rects) {
    (void)engine;
    std::string text = "faces frame=" + std::to_string(frame) + " count=" + std::to_string(count);
    const auto* r = static_cast<const int32_t*>(rects);
    // At most ten rectangles of four integers are written out, though the logged count is the full
    // one. Four 32-bit values with their brackets and commas take at most 50 characters, so an
    // item always fits its buffer.
    for (int i = 0; i < count && i < 10 && r != nullptr; ++i) {
        char item[64];
        std::snprintf(item, sizeof(item), " [%d,%d,%d,%d]", r[4 * i], r[4 * i + 1], r[4 * i + 2], r[4 * i + 3]);
        text += item;
    }
    standin_journal(self(), "%s", text.c_str());
    // Checked after journalling so that a rejected call still leaves its line. A null list is
    // accepted when the count is zero.
    if (rects == nullptr && count > 0) return kBadParam;
    return static_cast<int>(standin_control_int(self(), "faces_ret", 0));
}

int behave_v4_Process(void* engine, void* params, void (*callback)(int), int* usedFrames) {
    // The entries of versions 4, 5 and 6 share one implementation and differ only in how many
    // parameter bytes are journalled.
    return engineProcess(engine, params, STANDIN_BLURLESS_PARAMS_V4, callback, usedFrames);
}

int behave_v5_Process(void* engine, void* params, void (*callback)(int), int* usedFrames) {
    return engineProcess(engine, params, STANDIN_BLURLESS_PARAMS_V5, callback, usedFrames);
}

int behave_v6_Process(void* engine, void* params, void (*callback)(int), int* usedFrames) {
    return engineProcess(engine, params, STANDIN_BLURLESS_PARAMS_V6, callback, usedFrames);
}

// Needs a successful process call first. It computes the quarter-size spread map from the stored
// images and the last result, then copies it into a mask of the reported size, which the control
// file may make different.
int behave_GetFilteringWeightMask(void* engine, void* maskRecord) {
    Busy busy;
    auto* e = static_cast<Engine*>(engine);
    auto* m = static_cast<StandinBlurlessImage*>(maskRecord);
    if (m == nullptr || !e->fused) return kBadParam;
    const StandinBlurlessImage& out = e->output;
    const int wide = out.format == STANDIN_BLURLESS_P010 ? 1 : 0;
    // For a 4000x3000 output the defaults are 1000x750.
    const int mw = static_cast<int>(standin_control_int(self(), "mask_width", out.width / 4));
    const int mh = static_cast<int>(standin_control_int(self(), "mask_height", out.height / 4));
    if (mw < 1 || mh < 1) return kBadParam;
    // A mask handed out by an earlier call becomes invalid here, so callers must be done with it
    // before asking again.
    std::free(e->mask);
    e->mask = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(mw) * static_cast<size_t>(mh), 1));
    if (e->mask == nullptr) return kNoMemory;
    // The extra byte keeps the request above zero when the output is under four pixels wide or
    // high, so a null answer means that memory ran out.
    uint8_t* rule = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(out.width / 4) * (out.height / 4) + 1, 1));
    if (rule == nullptr) return kNoMemory;
    StandinBlurlessFrame frames[kMaxFrames];
    for (int i = 0; i < e->count; ++i)
        frames[i] = {e->inputs[i].plane[0], e->inputs[i].plane[1], e->inputs[i].rowStride[0], e->inputs[i].rowStride[1]};
    standin_blurless_mask(frames, e->count, &e->result, out.width, out.height, wide, rule);
    // The rule's blocks where the reported size covers them; 255 beyond.
    for (int y = 0; y < mh; ++y) {
        for (int x = 0; x < mw; ++x) {
            // With a 64x64 output the map has 16x16 blocks; if a 20x16 mask is reported, columns
            // 16 to 19 become 255.
            const bool inside = x < out.width / 4 && y < out.height / 4;
            // The two buffers have different row lengths: mw for the mask and a quarter of the
            // output width for the map.
            e->mask[static_cast<size_t>(y) * mw + x] = inside ? rule[static_cast<size_t>(y) * (out.width / 4) + x] : 255;
        }
    }
    std::free(rule);
    // Clearing the record first leaves the fields not set below, the row strides among them, at
    // zero.
    std::memset(m, 0, sizeof(*m));
    m->width = mw;
    m->height = mh;
    m->plane[0] = e->mask;
    standin_journal(self(), "mask %dx%d", mw, mh);
    return 0;
}

int behave_EngineRelease(void* engine) {
    auto* e = static_cast<Engine*>(engine);
    // The mask is a separate heap block, so it has to go while the engine that points to it can
    // still be read.
    std::free(e->mask);
    e->mask = nullptr;
    return standin_handle_free(self(), engine) ? 0 : kBadParam;
}

const char* behave_ErrorString(int status) {
    // The text stays valid until the same thread asks again; other threads write to their own
    // buffer.
    static thread_local char text[48];
    std::snprintf(text, sizeof(text), "VDBlurless status %d", status);
    return text;
}
