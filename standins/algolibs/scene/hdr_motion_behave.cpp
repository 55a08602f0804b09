// Behaviour of libHDRDetection.so (HDR scope from the near-white and near-black shares of the
// central region, over-exposure ratio from luma >= 250) and libTAVROMotionDetection.so (16 x 16
// blocks whose mean luma moved past a threshold since the previous frame).
#include <vector>

#include "scene_px.h"
#include "standin_scene.h"

namespace {

constexpr int kBad = -2;

struct HdrDetector {
    HDRInitParam init{};
    HDRFrameDesc frame{};
    bool haveFrame = false;
};

struct MotionDetector {
    MotionInitParam init{};
    std::vector<uint8_t> previous;
    std::vector<uint8_t> current;
    bool haveFrame = false;
};

}  // namespace

// ---- libHDRDetection.so ----

int behave_HDRDetection_Initialize(void* block, void** handle) {
    auto* params = static_cast<HDRInitParam*>(block);
    if (params == nullptr || handle == nullptr) return kBad;
    standin_journal(standin_self(), "init word0=%d generation=%d interval=%d", params->one, params->generationFlag,
                    params->hdrInterval);
    return scenepx::makeHandle<HdrDetector>(*params, handle);
}

int behave_HDRDetection_AddFrame(void* block, void* handle) {
    auto* desc = static_cast<HDRFrameDesc*>(block);
    HdrDetector* d = scenepx::stateOf<HdrDetector>(handle);
    if (desc == nullptr || d == nullptr || desc->image == nullptr) return kBad;
    scenepx::journalFrame("frame", desc->formatCode, desc->width, desc->height, desc->stride[0], desc->scanline,
                          desc->image, desc->chroma1, desc->chroma2);
    standin_journal(standin_self(), "words two=%d eight=%d strides=%d,%d,%d half=%d zero=%d", desc->two, desc->eight,
                    desc->stride[0], desc->stride[1], desc->stride[2], desc->halfScanline, desc->zero);
    d->frame = *desc;
    d->haveFrame = true;
    return 0;
}

int behave_HDRDetection_Process(void* input, void* output, void* handle) {
    auto* in = static_cast<HDRInput*>(input);
    auto* out = static_cast<HDROutput*>(output);
    HdrDetector* d = scenepx::stateOf<HdrDetector>(handle);
    if (in == nullptr || out == nullptr || d == nullptr || !d->haveFrame) return kBad;
    standin_journal(standin_self(), "process drc=%.2f", double(in->drc_gain));
    if (scenepx::idle()) return 0;
    const HDRFrameDesc& f = d->frame;
    const scenepx::Exposure e =
        scenepx::centreExposure(scenepx::lumaOf(f.formatCode, f.image, f.width, f.height, f.stride[0]));
    out->hdr_scope = scenepx::hdrScope(e);
    out->over_exposure_ratio = float(e.over);
    return 0;
}

int behave_HDRDetection_Release(void* handle) { return scenepx::freeHandle<HdrDetector>(handle); }

// ---- libTAVROMotionDetection.so ----

int behave_MotionDetection_GetDefaultInitParameters(void* block) {
    auto* params = static_cast<MotionInitParam*>(block);
    if (params == nullptr) return kBad;
    *params = MotionInitParam{};
    params->motionInterval = 1;
    params->formatCode = 10;
    params->blockThreshold = 24;
    return 0;
}

int behave_MotionDetection_Initialize(void* block, void** handle) {
    auto* params = static_cast<MotionInitParam*>(block);
    if (params == nullptr || handle == nullptr) return kBad;
    standin_journal(standin_self(), "init interval=%d fmt=%d", params->motionInterval, params->formatCode);
    return scenepx::makeHandle<MotionDetector>(*params, handle);
}

int behave_MotionDetection_GetDefaultProcessParameters(void* block, void* handle) {
    auto* params = static_cast<MotionProcessParam*>(block);
    (void)handle;
    if (params == nullptr) return kBad;
    *params = MotionProcessParam{};
    params->one = 1;
    params->factor4 = 2.0f;
    params->factor24 = 3.0f;
    return 0;
}

int behave_MotionDetection_AddFrame(void* block, void* handle) {
    auto* desc = static_cast<MotionFrameDesc*>(block);
    MotionDetector* d = scenepx::stateOf<MotionDetector>(handle);
    if (desc == nullptr || d == nullptr || desc->image == nullptr) return kBad;
    scenepx::journalFrame("frame", desc->formatCode, desc->width, desc->height, desc->stride[0], 0, desc->image,
                          desc->chroma1, desc->chroma2);
    scenepx::journalWords(*desc);
    if (scenepx::idle()) return 0;
    d->previous.swap(d->current);
    d->current =
        scenepx::blockMeans(scenepx::lumaOf(desc->formatCode, desc->image, desc->width, desc->height, desc->stride[0]));
    d->haveFrame = true;
    return 0;
}

int behave_MotionDetection_Process(void* block, void* output, void* handle) {
    auto* params = static_cast<MotionProcessParam*>(block);
    auto* out = static_cast<MotionOutput*>(output);
    MotionDetector* d = scenepx::stateOf<MotionDetector>(handle);
    if (params == nullptr || out == nullptr || d == nullptr) return kBad;
    standin_journal(standin_self(), "process roi=%d,%d,%d,%d", params->roi[0], params->roi[1], params->roi[2],
                    params->roi[3]);
    standin_journal(standin_self(), "factors one=%d %.1f %.1f", params->one, double(params->factor4),
                    double(params->factor24));
    const int threshold = int(standin_control_int(standin_self(), "block_threshold", d->init.blockThreshold));
    out->moving_objects = d->haveFrame ? scenepx::movedBlocks(d->previous, d->current, threshold) : 0;
    return 0;
}

int behave_MotionDetection_Release(void* handle) { return scenepx::freeHandle<MotionDetector>(handle); }
