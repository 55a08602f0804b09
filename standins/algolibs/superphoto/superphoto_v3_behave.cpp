// Behaviour of the stand-in SuperPhoto library's engine interface: the rounded mean of the frames
// set over the set-up record's region (with no region, the centre of 1 / zoom of the frame),
// scaled (nearest sample) to the output image; NV21, NV12 and P010 through the records' plane
// addresses and strides. The motion mask is (width / 8) x (height / 8) bytes of the frame count.
// The set-up and process records are journalled byte for byte; "null_handle" makes the
// initialiser give none.
#include <algorithm>
#include <cstring>

#include "SuperphotoV3Records.h"
#include "standin_rt.h"

namespace {

using android::superphotov3::VDImage_s;
using android::superphotov3::VDSuperPhotoInitParameters_s;
using android::superphotov3::VDSuperPhotoProcessParameters_s;

// Merges up to 24 YUV frames into one scaled image and reports a uniform motion mask. Initialize
// copies the set-up record into a new engine, SetImages stores the image records, Process averages
// and scales through them, and GetMotionFilteringMask answers only once Process has succeeded. The
// engine holds plane addresses, not pixels, so the caller's buffers must outlive Process. Release
// frees the engine, and the mask bytes with it.
constexpr int kMaxFrames = 24;
constexpr int kMaskBytes = 4096;

struct Engine {
    VDSuperPhotoInitParameters_s init;
    int frames;
    // Copies of the caller's image records; the planes they point to still belong to the caller.
    VDImage_s inputs[kMaxFrames];
    VDImage_s output;
    bool merged;
    // Lent to the caller by GetMotionFilteringMask, so it must not be freed separately or read
    // after Release.
    uint8_t mask[kMaskBytes];
};

standin_lib* self() { return standin_self(); }

int sampleBytes(const VDImage_s& i) { return i.format == 18 ? 2 : 1; }

// Going through the plane's own address and pixel stride lets one path serve NV21 and NV12: the
// order of U and V lies in the plane addresses. Two-byte samples are read low byte first, matching
// store.
int sampleAt(const VDImage_s& i, int plane, int x, int y) {
    const uint8_t* at = i.planes[plane] + static_cast<size_t>(y) * i.rowStrides[plane] +
                        static_cast<size_t>(x) * i.pixelStrides[plane];
    return sampleBytes(i) == 2 ? at[0] | at[1] << 8 : at[0];
}

void store(const VDImage_s& i, int plane, int x, int y, int v) {
    uint8_t* at = i.planes[plane] + static_cast<size_t>(y) * i.rowStrides[plane] +
                  static_cast<size_t>(x) * i.pixelStrides[plane];
    at[0] = static_cast<uint8_t>(v & 0xFF);
    if (sampleBytes(i) == 2) at[1] = static_cast<uint8_t>(v >> 8);
}

int mean(const Engine& e, int plane, int x, int y) {
    int sum = 0;
    for (int f = 0; f < e.frames; ++f) sum += sampleAt(e.inputs[f], plane, x, y);
    // Adding half the count rounds to nearest: 10, 11 and 11 sum to 32, and (32 + 1) / 3 = 11
    // where plain division gives 10. Needs at least one frame, which Process checks. Even 24
    // samples of 65535 fit in an int.
    return (sum + e.frames / 2) / e.frames;
}

}  // namespace

int behave_VDSuperPhoto_GetDefaultInitParameters(VDSuperPhotoInitParameters_s* init) {
    if (init == nullptr) return -1;
    *init = VDSuperPhotoInitParameters_s{};
    init->format = 10;
    init->cores = 8;
    init->defaults[0] = 7;
    init->defaults[1] = 9;
    init->zoomFactor = 1.0f;
    init->blurLength = 1.0f;
    return 0;
}

int behave_VDSuperPhoto_Initialize(VDSuperPhotoInitParameters_s* init, void** engine) {
    standin_journal_record(self(), "VDSuperPhotoInitParameters_s", init, init != nullptr ? sizeof(*init) : 0);
    if (init == nullptr || engine == nullptr) return -1;
    // Reports success with a null engine, so a caller has to check the pointer as well as the
    // status.
    if (standin_control_int(self(), "null_handle", 0) != 0) {
        *engine = nullptr;
        return 0;
    }
    auto* e = static_cast<Engine*>(standin_handle_new(self(), sizeof(Engine)));
    if (e == nullptr) return -1;
    e->init = *init;
    *engine = e;
    return 0;
}

int behave_VDSuperPhotoEngine_GetDefaultProcessParametersForRearCamera(void* /*engine*/,
                                                                       VDSuperPhotoProcessParameters_s* p) {
    if (p == nullptr) return -1;
    std::memset(p, 0, sizeof(*p));
    p->faceNoiseReductionStrength = 0.5f;
    p->postProcessAddNoiseSigma = 0.25f;
    p->enableUVSectorScaling = 1;
    return 0;
}

int behave_VDSuperPhotoEngine_SetImages(void* engine, int count, VDImage_s* inputs, VDImage_s* output) {
    auto* e = static_cast<Engine*>(engine);
    // The upper bound protects the fixed inputs array; a refused call leaves the previously set
    // images in place.
    if (inputs == nullptr || output == nullptr || count < 1 || count > kMaxFrames) return -1;
    standin_journal_record(self(), "VDImage_s", output, sizeof(*output));
    standin_journal_record(self(), "VDImage_s_inputs", inputs, sizeof(*inputs) * size_t(count));
    e->frames = count;
    std::copy(inputs, inputs + count, e->inputs);
    e->output = *output;
    return 0;
}

int behave_VDSuperPhotoEngine_Process(void* engine, VDSuperPhotoProcessParameters_s* p) {
    standin_journal_record(self(), "VDSuperPhotoProcessParameters_s", p, p != nullptr ? sizeof(*p) : 0);
    auto* e = static_cast<Engine*>(engine);
    const VDImage_s& in = e->inputs[0];
    const VDImage_s& out = e->output;
    if (p == nullptr || e->frames < 1 || out.planes[0] == nullptr || out.planes[1] == nullptr ||
        out.planes[2] == nullptr || out.width <= 0 || out.height <= 0)
        return -2;
    const VDSuperPhotoInitParameters_s& c = e->init;
    int l = c.ROIxmin, t = c.ROIymin, r = c.ROIxmax, b = c.ROIymax;
    // A negative origin or an empty region, all zeros included, falls back to the centred zoom
    // crop.
    if (l < 0 || t < 0 || r <= l || b <= t) {
        // Zoom below 1 counts as 1, the whole frame. For a 4000 x 3000 frame at zoom 2, w = 2000
        // and h = 1500, giving l = 1000, t = 750, r = 3000, b = 2250.
        const float zoom = c.zoomFactor >= 1.0f ? c.zoomFactor : 1.0f;
        const int w = static_cast<int>(static_cast<float>(in.width) / zoom);
        const int h = static_cast<int>(static_cast<float>(in.height) / zoom);
        l = (in.width - w) / 2;
        t = (in.height - h) / 2;
        r = l + w;
        b = t + h;
    }
    l = std::clamp(l, 0, in.width - 1);
    t = std::clamp(t, 0, in.height - 1);
    // Cuts the region at the frame edge and keeps at least one sample: 3500 to 4500 in a 4000-wide
    // frame leaves cw = 500. The size comes from the first input, so the other frames must be at
    // least as large.
    const int cw = std::max(1, std::min(r, in.width) - l), ch = std::max(1, std::min(b, in.height) - t);
    for (int y = 0; y < out.height; ++y) {
        const int sy = t + static_cast<int>(static_cast<long long>(y) * ch / out.height);
        for (int x = 0; x < out.width; ++x) {
            // Multiplies before dividing, in 64 bits, to keep precision without overflow. With cw
            // = 2000 and an output width of 4000, x = 3999 maps to l + 1999, so the result stays
            // inside the region.
            const int sx = l + static_cast<int>(static_cast<long long>(x) * cw / out.width);
            store(out, 0, x, y, mean(*e, 0, sx, sy));
            // Chroma is subsampled by two both ways, so it is written once per 2 x 2 luma block,
            // with source and target coordinates halved.
            if (x % 2 == 0 && y % 2 == 0)
                for (int plane = 1; plane < 3; ++plane) store(out, plane, x / 2, y / 2, mean(*e, plane, sx / 2, sy / 2));
        }
    }
    e->merged = true;
    return 0;
}

int behave_VDSuperPhotoEngine_GetMotionFilteringMask(void* engine, VDImage_s* mask) {
    auto* e = static_cast<Engine*>(engine);
    if (mask == nullptr || !e->merged) return -1;
    *mask = VDImage_s{};
    // "empty_mask": a mask of no pixels.
    const bool empty = standin_control_int(self(), "empty_mask", 0) != 0;
    // The first input sets the mask size, not the output: 512 x 512 gives 64 x 64 = 4096 bytes,
    // which just fits.
    mask->width = empty ? 0 : e->inputs[0].width / 8;
    mask->height = empty ? 0 : e->inputs[0].height / 8;
    const long long bytes = static_cast<long long>(mask->width) * mask->height;
    // Checked before the memset so that the fill cannot run past the engine's buffer; a larger
    // mask gives -3 and no plane address is set.
    if (bytes > kMaskBytes) return -3;
    std::memset(e->mask, e->frames, static_cast<size_t>(std::max(bytes, 0LL)));
    mask->pixelStrides[0] = 1;
    mask->rowStrides[0] = mask->width;
    mask->planes[0] = e->mask;
    return 0;
}

int behave_VDSuperPhotoEngine_Release(void* engine) { return standin_handle_free(self(), engine) ? 0 : -1; }
