// Behaviour of the stand-in Visidon SuperPhoto library (dual-camera merge and the older process
// entry): the rounded mean of the frames handed over, cropped to the rectangle given and scaled
// (nearest sample) to the output size; the dual-camera merge writes it tightly packed from the
// output's luma address (luma rows, then NV21 chroma rows). The base frame written back is the control file's "base_index" (default 0).
// Records handed over are journalled byte for byte; "null_handle" makes the initialiser give none,
// "init_status" makes it report that status with an engine given.
#include <algorithm>
#include <cstring>

#include "SuperphotoRecords.h"
#include "standin_rt.h"

namespace {

using android::fusion::FusionSuperPhotoInitParams;
using android::fusion::FusionSuperPhotoRuntimeParams;

constexpr int kMaxFrames = 24;

struct Engine {
    FusionSuperPhotoInitParams init;
    int frames;
    unsigned char* luma[kMaxFrames];
    unsigned char* chroma[kMaxFrames];
    unsigned char* output;
    unsigned char* outputChroma;
    int base;
};

standin_lib* self() { return standin_self(); }

// Mean of the frames at (x, y) of a plane (chroma: pairs of bytes, x even).
int meanAt(unsigned char* const* planes, int frames, size_t at) {
    int sum = 0;
    for (int f = 0; f < frames; ++f) sum += planes[f][at];
    return (sum + frames / 2) / frames;
}

}  // namespace

int behave_VDInitializeSuperPhotoWithCores(void* init, int /*cores*/, int* /*zero*/, void** handle) {
    standin_journal_record(self(), "FusionSuperPhotoInitParams", init, init != nullptr ? sizeof(FusionSuperPhotoInitParams) : 0);
    if (init == nullptr || handle == nullptr) return -1;
    if (standin_control_int(self(), "null_handle", 0) != 0) {
        *handle = nullptr;
        return 0;
    }
    auto* e = static_cast<Engine*>(standin_handle_new(self(), sizeof(Engine)));
    if (e == nullptr) return -1;
    std::memcpy(&e->init, init, sizeof(e->init));
    *handle = e;
    // "init_status": a failure reported with the engine handed out all the same.
    return int(standin_control_int(self(), "init_status", 0));
}

int behave_VDSuperPhoto_AddFramePlanar(unsigned char* luma, unsigned char* chroma, int /*zero*/, void* handle) {
    auto* e = static_cast<Engine*>(handle);
    if (luma == nullptr || chroma == nullptr || e->frames >= kMaxFrames) return -1;
    e->luma[e->frames] = luma;
    e->chroma[e->frames] = chroma;
    ++e->frames;
    return 0;
}

int behave_VDSuperPhoto_AddOutputBufferPlanes(unsigned char* luma, unsigned char* chroma, void* handle) {
    auto* e = static_cast<Engine*>(handle);
    e->output = luma;
    e->outputChroma = chroma;
    return luma != nullptr ? 0 : -1;
}

namespace {

// The rounded mean of the frames over the crop (left, top, right, bottom), scaled (nearest
// sample) to the output size: luma rows of `stride` bytes from `luma`, NV21 chroma from `uv`.
int merge(Engine* e, const int* crop, unsigned char* luma, unsigned char* uv, int stride) {
    const FusionSuperPhotoInitParams& c = e->init;
    if (luma == nullptr || uv == nullptr || e->frames < 1 || c.outputWidth <= 0 || c.outputHeight <= 0) return -2;
    const int inStride = c.width + c.extraBytes;
    const int l = std::clamp(crop[0], 0, c.width - 1), t = std::clamp(crop[1], 0, c.height - 1);
    const int cw = std::max(1, std::min(crop[2], c.width) - l), ch = std::max(1, std::min(crop[3], c.height) - t);
    const int ow = c.outputWidth, oh = c.outputHeight;
    for (int y = 0; y < oh; ++y) {
        const int sy = t + static_cast<int>(static_cast<long long>(y) * ch / oh);
        for (int x = 0; x < ow; ++x) {
            const int sx = l + static_cast<int>(static_cast<long long>(x) * cw / ow);
            luma[static_cast<size_t>(y) * stride + x] =
                static_cast<unsigned char>(meanAt(e->luma, e->frames, static_cast<size_t>(sy) * inStride + sx));
        }
    }
    for (int y = 0; y < oh / 2; ++y) {
        const int sy = (t + static_cast<int>(static_cast<long long>(2 * y) * ch / oh)) / 2;
        for (int x = 0; x + 1 < ow; x += 2) {
            const int sx = (l + static_cast<int>(static_cast<long long>(x) * cw / ow)) & ~1;
            for (int k = 0; k < 2; ++k)
                uv[static_cast<size_t>(y) * stride + x + k] =
                    static_cast<unsigned char>(meanAt(e->chroma, e->frames, static_cast<size_t>(sy) * inStride + sx + k));
        }
    }
    return 0;
}

}  // namespace

int behave_VDSuperPhoto_ProcessDualCamera(void* runtime, int* baseFrame, int* crop, void* handle) {
    standin_journal_record(self(), "FusionSuperPhotoRuntimeParams", runtime,
                           runtime != nullptr ? sizeof(FusionSuperPhotoRuntimeParams) : 0);
    standin_journal_record(self(), "crop", crop, crop != nullptr ? 4 * sizeof(int) : 0);
    auto* e = static_cast<Engine*>(handle);
    if (baseFrame != nullptr) *baseFrame = static_cast<int>(standin_control_int(self(), "base_index", 0));
    if (crop == nullptr || e->output == nullptr) return -2;
    const int ow = e->init.outputWidth, oh = e->init.outputHeight;
    return merge(e, crop, e->output, e->output + static_cast<size_t>(std::max(ow, 0)) * std::max(oh, 0), ow);
}

// The older interface: the init record's crop, or with crop -1 the centre of 1 / zoom of the
// frame; written with the output stride to the output planes given.
int behave_VDSuperPhoto_Process(void* runtime, void* handle) {
    standin_journal_record(self(), "SuperPhotoV2ProcessParams", runtime,
                           runtime != nullptr ? sizeof(FusionSuperPhotoRuntimeParams) : 0);
    auto* e = static_cast<Engine*>(handle);
    const FusionSuperPhotoInitParams& c = e->init;
    int crop[4] = {c.cropXmin, c.cropYmin, c.cropXmax, c.cropYmax};
    if (crop[0] < 0 && crop[2] < 0) {
        const float zoom = c.zoom >= 1.0f ? c.zoom : 1.0f;
        const int w = static_cast<int>(static_cast<float>(c.width) / zoom), h = static_cast<int>(static_cast<float>(c.height) / zoom);
        crop[0] = (c.width - w) / 2;
        crop[1] = (c.height - h) / 2;
        crop[2] = crop[0] + w;
        crop[3] = crop[1] + h;
    }
    const int stride = c.outputStride > 0 ? c.outputStride : c.outputWidth;
    return merge(e, crop, e->output, e->outputChroma, stride);
}

int behave_VDSuperPhoto_SetBaseFrameIndex(int index, void* handle) {
    auto* e = static_cast<Engine*>(handle);
    e->base = index;
    return 0;
}

int behave_VDReleaseSuperPhoto(void** handle) {
    if (handle == nullptr || !standin_handle_free(self(), *handle)) return -1;
    *handle = nullptr;
    return static_cast<int>(standin_control_int(self(), "release_status", 0));
}
