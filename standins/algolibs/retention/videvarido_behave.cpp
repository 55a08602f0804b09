// The figure-fusion stand-in's video-bokeh entries. Third generation: the luma outside the drawn
// person is box-blurred (radius 2), or, with a mono-depth image, where that image's luma is
// below 128; rows are taken as packed. Fourth generation: the luma outside the focus region
// (set as a four-float array) is box-blurred over the given row stride.
#include <cstring>
#include <vector>

#include "standin_retention.h"
#include "standin_rt.h"
#include "standin_stblur.h"
#include "standin_videvarido.h"

namespace {

// Layout of the handle's memory, moved in and out by memcpy. The region is left, top, width and
// height as fractions of the frame: set_param replaces it and the fourth-generation process reads
// it.
struct HandleState {
    float region[4];
    int32_t generation;
};

void journalConfig(const void* config, int generation) {
    StandinVbConfig c;
    // Copies only the leading fields that StandinVbConfig declares, so one reader serves both
    // generations; the config must be at least that long.
    std::memcpy(&c, config, sizeof(c));
    standin_journal(standin_self(), "v%d config mode=%d feature=%d flag=%d model=%llu cache=%s lib=%s", generation,
                    c.mode, c.featureType, c.flag, static_cast<unsigned long long>(c.modelSize),
                    standin_str(c.cacheDir), standin_str(c.libraryDir));
}

// Both generations are created here, and every refusal returns 3. The config is journalled before
// the model check, so a create without a model still leaves a record.
int create(void** handle, void* config, int generation) {
    if (handle == nullptr || config == nullptr) return 3;
    journalConfig(config, generation);
    StandinVbConfig c;
    std::memcpy(&c, config, sizeof(c));
    if (c.model == nullptr || c.modelSize == 0) return 3;
    *handle = standin_handle_new(standin_self(), sizeof(HandleState));
    if (*handle == nullptr) return 3;
    // The starting region covers the whole frame, so a fourth-generation process run before a
    // region is set keeps every pixel.
    HandleState s{{0.0f, 0.0f, 1.0f, 1.0f}, generation};
    std::memcpy(*handle, &s, sizeof(s));
    return 0;
}

// Replaces each pixel that keep rejects with its box mean of radius 2, in place. Since keep is a
// plain function pointer, the lambdas passed in cannot capture; what they need travels through
// ctx, which has to stay alive until the call returns.
void blur(uint8_t* y, int stride, int w, int h, bool (*keep)(int, int, int, int, const void*), const void* ctx) {
    // Means come from this untouched copy while y is being overwritten. It takes stride x h bytes,
    // so the plane must hold full strides down to its last row.
    const std::vector<uint8_t> src(y, y + size_t(stride) * size_t(h));
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            if (!keep(x, r, w, h, ctx)) y[size_t(r) * size_t(stride) + size_t(x)] = standin_stblur::boxMean(src.data(), stride, w, h, x, r, 2);
}

}  // namespace

int behave_vb3_create(void** handle, void* config) { return create(handle, config, 3); }
int behave_vb4_create(void** handle, void* config) { return create(handle, config, 4); }

// The value's type selects the union member: 10 is a float array, 2 an integer, and anything else
// is read as a float. Only the array form changes the handle, and it does so whatever the key,
// which is just journalled.
int behave_vb_set_param(void* handle, uint32_t key, const void* record) {
    auto* value = static_cast<const StandinFusionValue*>(record);
    if (value == nullptr) return -1;
    if (value->type == 10) {
        if (value->value.array == nullptr || value->count != 4) return -1;
        const float* a = value->value.array;
        standin_journal(standin_self(), "param 0x%x array %.2f %.2f %.2f %.2f", key, a[0], a[1], a[2], a[3]);
        // The whole state is read, changed and written back, so the generation survives. The four
        // floats are copied, so the caller's array need not outlive the call.
        HandleState s;
        std::memcpy(&s, handle, sizeof(s));
        std::memcpy(s.region, a, sizeof(s.region));
        std::memcpy(handle, &s, sizeof(s));
    } else if (value->type == 2) {
        standin_journal(standin_self(), "param 0x%x int %d", key, value->value.i);
    } else {
        standin_journal(standin_self(), "param 0x%x float %.2f", key, value->value.f);
    }
    return 0;
}

int behave_vb3_process(void* handle, void* blockRecord, void* outputRecord) {
    (void)handle;
    auto* block = static_cast<StandinVbBlockV3*>(blockRecord);
    // The output record must be the block's own output member, otherwise the call returns 4. The
    // blur itself runs in place on the input image.
    if (block == nullptr || outputRecord != &block->output || block->input.image == nullptr || block->input.width < 2 ||
        block->input.height < 2)
        return 4;
    const StandinVbDesc& in = block->input;
    const StandinVbDesc& m = block->mono;
    standin_journal(standin_self(),
                    "v3 block codes=%d,%d,%d,%d/%d,%d,%d,%d %dx%d size=%llu orientation=%d/%d/%d feature=%d same=%d "
                    "timestamp=%llu mono=%s codes=%d,%d,%d,%d %dx%d size=%llu orientation=%d timestamp=%llu",
                    in.code0, in.code1, in.code2, in.code3, block->output.code0, block->output.code1,
                    block->output.code2, block->output.code3, in.width, in.height,
                    static_cast<unsigned long long>(in.size), in.orientation, block->output.orientation,
                    block->orientation, block->featureType, in.image == block->output.image,
                    static_cast<unsigned long long>(in.timestamp), m.image != nullptr ? "set" : "null", m.code0,
                    m.code1, m.code2, m.code3, m.width, m.height, static_cast<unsigned long long>(m.size),
                    m.orientation, static_cast<unsigned long long>(m.timestamp));
    // The mono image is indexed with the input's width and height, so a different size has to be
    // refused before the blur starts.
    if (m.image != nullptr && (m.width != in.width || m.height != in.height)) return 5;
    struct Ctx {
        const uint8_t* mono;
    } ctx{m.image};
    blur(in.image, in.width, in.width, in.height,
         [](int x, int y, int w, int h, const void* c) {
             const uint8_t* mono = static_cast<const Ctx*>(c)->mono;
             // A mono value of 128 keeps the pixel and 127 blurs it. The width serves as row step,
             // matching the stride given to blur: pixel (3, 2) of a 640-wide image is byte 1283.
             return mono != nullptr ? mono[size_t(y) * size_t(w) + size_t(x)] >= 128 : standin_retention::inPerson(x, y, w, h);
         },
         &ctx);
    return 0;
}

int behave_vb4_process(void* handle, void* blockRecord, void* outputRecord) {
    auto* block = static_cast<StandinVbBlockV4*>(blockRecord);
    // The handle is required here because the region is read from it. The stride may exceed the
    // width but not fall below it, or rows would overlap.
    if (handle == nullptr || block == nullptr || outputRecord != &block->output || block->input.image == nullptr ||
        block->input.width < 2 || block->input.height < 2 || block->input.stride < block->input.width)
        return 4;
    const StandinVbDesc& in = block->input;
    const StandinVbDesc& out = block->output;
    standin_journal(standin_self(),
                    "v4 block codes=%d,%d,%d,%d/%d,%d,%d,%d %dx%d stride=%d/%d scanline=%d/%d size=%llu "
                    "orientation=%d/%d/%d same=%d timestamp=%llu/%llu",
                    in.code0, in.code1, in.code2, in.code3, out.code0, out.code1, out.code2, out.code3, in.width,
                    in.height, in.stride, out.stride, in.scanline, out.scanline, static_cast<unsigned long long>(in.size),
                    in.orientation, out.orientation, block->orientation, in.image == out.image,
                    static_cast<unsigned long long>(in.timestamp), static_cast<unsigned long long>(out.timestamp));
    HandleState s;
    std::memcpy(&s, handle, sizeof(s));
    blur(in.image, in.stride, in.width, in.height,
         [](int x, int y, int w, int h, const void* c) {
             // The test uses pixel centres. With region 0.25, 0.25, 0.5, 0.5 on an 8 x 8 frame,
             // columns 2 to 5 lie at 0.3125 to 0.6875 and stay, while column 6 at 0.8125 is
             // blurred.
             return standin_videvarido::inRegion(static_cast<const HandleState*>(c)->region, x, y, w, h);
         },
         &s);
    return 0;
}
