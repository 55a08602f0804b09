// Behaviour of libVDPostureDetection.so. Shake is the mean change of the 16 x 16 block means
// since the previous frame, moving objects the blocks that changed by more than 24; the HDR
// score and exposure factors come from the near-white and near-black shares of the frame.
#include <mutex>
#include <vector>

#include "scene_px.h"
#include "standin_scene.h"

namespace {

// Measures motion and exposure of luma frames through two interfaces that share the same
// arithmetic. The first keeps one process-wide history and frame size behind a mutex, set by its
// initialize calls and cleared by release. The second keeps both behind a handle: AddFrame stores
// a descriptor, and Process does the analysis on it. In both, motion compares a frame with the one
// analysed before it, so the calls must follow frame order.
constexpr int kBad = -2;
// The comparison is strict: a block whose mean changes by 24 stays still, one that changes by 25
// has moved.
constexpr int kMoveThreshold = 24;

struct Posture {
    std::vector<uint8_t> previous;
    int shake = 0;
    int moving = 0;

    // Both figures are taken before the swap makes this frame the next baseline. A first frame, or
    // one with a different block count, gives 0 for both. For example, block changes of 30, 10, 0
    // and 0 give shake (40 + 2) / 4 = 10 and one moving block.
    void addFrame(const scenepx::Luma& luma) {
        std::vector<uint8_t> current = scenepx::blockMeans(luma);
        shake = scenepx::meanChange(previous, current);
        moving = scenepx::movedBlocks(previous, current, kMoveThreshold);
        previous.swap(current);
    }
};

// ---- First interface: one detector for the process ----
std::mutex gLock;
Posture gPosture;
int gStride = 0;
int gScanline = 0;

// The first interface receives no separate width, so the stride serves as width too and any row
// padding counts as picture. Code 10 selects the 8-bit layout.
scenepx::Luma firstLuma(const unsigned char* image) { return scenepx::lumaOf(10, image, gStride, gScanline, gStride); }

// ---- Second interface: state behind each handle ----
struct Detector {
    VDInitParam init{};
    // A copy of the descriptor, not of the pixels: the image it points to must stay readable until
    // Process has run.
    VDFrameDesc frame{};
    bool haveFrame = false;
    Posture posture;
};

Detector* detectorOf(void* handle) { return scenepx::stateOf<Detector>(handle); }

}  // namespace

int behave_VDPostureDetectionAPI_initialize(int width, int height) {
    std::lock_guard<std::mutex> lock(gLock);
    // The size is stored even when it is rejected; a stride of 0 or less then makes the analysis
    // calls return kBad. The motion history is left as it was.
    gStride = width;
    gScanline = height;
    return width > 0 && height > 0 ? 0 : kBad;
}

int behave_VDPostureDetectionAPI_initialize_hdrdetector(int stride, int scanline) {
    std::lock_guard<std::mutex> lock(gLock);
    if (stride <= 0 || scanline <= 0) return kBad;
    gStride = stride;
    gScanline = scanline;
    // Dropping the history makes the next frame report no motion instead of being compared with an
    // earlier stream.
    gPosture = Posture();
    return 0;
}

int behave_VDPostureDetectionAPI_release(void) {
    std::lock_guard<std::mutex> lock(gLock);
    gPosture = Posture();
    // A zero stride marks the detector as uninitialised, so later analysis calls fail until a new
    // size is set.
    gStride = gScanline = 0;
    return 0;
}

int behave_VDPostureDetectionAPI_getPosture(const unsigned char* image, void* record) {
    auto* work = static_cast<VDWorkRecord*>(record);
    std::lock_guard<std::mutex> lock(gLock);
    if (image == nullptr || work == nullptr || gStride <= 0) return kBad;
    // When idle, no frame is added and the figures stored by the last analysed frame are returned,
    // or zeros after a reset.
    if (!scenepx::idle()) gPosture.addFrame(firstLuma(image));
    work->moving_objects = gPosture.moving;
    return gPosture.shake;
}

int behave_VDPostureDetectionAPI_getPostureAndHDRScore(const unsigned char* image, void* record, int iso,
                                                       int faceNum, int* hdrScope, float* under, float* over) {
    auto* work = static_cast<VDWorkRecord*>(record);
    std::lock_guard<std::mutex> lock(gLock);
    standin_journal(standin_self(), "posture and hdr iso=%d faces=%d", iso, faceNum);
    if (image == nullptr || work == nullptr || hdrScope == nullptr || under == nullptr || over == nullptr ||
        gStride <= 0)
        return kBad;
    // Stays all zero when idle, which yields a score of 0 and both factors 1.0. With a white share
    // of 0.3 and a black share of 0.2 the score is 200 x 0.2 = 40, under is 1.2 and over is 1.3.
    scenepx::Exposure e;
    if (!scenepx::idle()) {
        gPosture.addFrame(firstLuma(image));
        e = scenepx::centreExposure(firstLuma(image));
    }
    work->moving_objects = gPosture.moving;
    *hdrScope = scenepx::hdrScope(e);
    *under = float(1.0 + e.black);
    *over = float(1.0 + e.white);
    return gPosture.shake;
}

int behave_VDPostureDetectionAPI_getHDRScore(const unsigned char* image, int iso, int faceNum, float* under,
                                             float* over) {
    std::lock_guard<std::mutex> lock(gLock);
    // The outputs' values as handed in.
    standin_journal(standin_self(), "hdrscore under=%.2f over=%.2f iso=%d faces=%d",
                    under != nullptr ? double(*under) : -1.0, over != nullptr ? double(*over) : -1.0, iso, faceNum);
    if (image == nullptr || gStride <= 0) return kBad;
    // Exposure alone is read here, so this call does not disturb the motion history. The score is
    // the return value, and being 0 or more it cannot be confused with kBad.
    const scenepx::Exposure e = scenepx::idle() ? scenepx::Exposure() : scenepx::centreExposure(firstLuma(image));
    if (under != nullptr) *under = float(1.0 + e.black);
    if (over != nullptr) *over = float(1.0 + e.white);
    return scenepx::hdrScope(e);
}

int behave_VDPostureDetectionAPI_setHDRAnalysisFrameSkip(int skip) { return skip >= 0 ? 0 : kBad; }

int behave_VDPostureDetectionGetDefaultInitParameters(int width, int height, void* block) {
    auto* params = static_cast<VDInitParam*>(block);
    if (params == nullptr || width <= 0 || height <= 0) return kBad;
    *params = VDInitParam{};
    params->width = width;
    params->height = height;
    params->hdrInterval = 1;
    params->motionInterval = 1;
    params->formatCode = 10;
    return 0;
}

int behave_VDPostureDetectionInitialize(void* block, void** handle) {
    auto* params = static_cast<VDInitParam*>(block);
    if (params == nullptr || handle == nullptr) return kBad;
    standin_journal(standin_self(), "init %dx%d hdrInterval=%d motionInterval=%d fmt=%d", params->width,
                    params->height, params->hdrInterval, params->motionInterval, params->formatCode);
    // The parameters are copied into the new state. A non-zero status from the control file can
    // come back with the handle set, and that handle still has to be released.
    return scenepx::makeHandle<Detector>(*params, handle);
}

int behave_VDPostureDetectionGetDefaultProcessParameters(void* block, void* handle) {
    auto* params = static_cast<VDProcessParam*>(block);
    (void)handle;
    if (params == nullptr) return kBad;
    *params = VDProcessParam{};
    // The rectangle stays all zero, which is an empty region: unless the caller fills it, Process
    // reports a score of 0 and factors of 1.0.
    params->postureSwitch = 1;
    params->hdrSwitch = 1;
    params->drcGain = 1.0f;
    params->factor16 = 2.0f;
    params->factor36 = 3.0f;
    return 0;
}

int behave_VDPostureDetectionAddFrame(void* block, void* handle) {
    auto* desc = static_cast<VDFrameDesc*>(block);
    Detector* d = detectorOf(handle);
    if (desc == nullptr || d == nullptr || desc->image == nullptr) return kBad;
    scenepx::journalFrame("frame", desc->formatCode, desc->width, desc->height, desc->stride[0], 0, desc->image,
                          desc->chroma1, desc->chroma2);
    scenepx::journalWords(*desc);
    // A second call before Process replaces the first frame, which then never enters the motion
    // history.
    d->frame = *desc;
    d->haveFrame = true;
    return 0;
}

int behave_VDPostureDetectionProcess(void* block, void* result, void* handle) {
    auto* params = static_cast<VDProcessParam*>(block);
    auto* out = static_cast<VDOutput*>(result);
    Detector* d = detectorOf(handle);
    if (params == nullptr || out == nullptr || d == nullptr || !d->haveFrame) return kBad;
    standin_journal(standin_self(), "factors drc=%.2f %.1f %.1f", double(params->drcGain), double(params->factor16),
                    double(params->factor36));
    standin_journal(standin_self(), "process posture=%d hdr=%d roi=%d,%d,%d,%d", params->postureSwitch,
                    params->hdrSwitch, params->roi[0], params->roi[1], params->roi[2], params->roi[3]);
    // Idle returns success and leaves the output record untouched, as does a switch that is off
    // for its own fields.
    if (scenepx::idle()) return 0;
    const VDFrameDesc& f = d->frame;
    const scenepx::Luma luma = scenepx::lumaOf(f.formatCode, f.image, f.width, f.height, f.stride[0]);
    if (params->postureSwitch != 0) {
        // Motion covers the whole frame, not the rectangle. The frame stays stored, so processing
        // it again with unchanged pixels gives 0 for both figures.
        d->posture.addFrame(luma);
        out->shake = d->posture.shake;
        out->moving_objects = d->posture.moving;
    }
    if (params->hdrSwitch != 0) {
        // The rectangle is clamped to the frame, so one that reaches past the edges is cut rather
        // than rejected.
        const scenepx::Exposure e = scenepx::exposure(luma, params->roi[0], params->roi[1], params->roi[2], params->roi[3]);
        out->hdr_scope = scenepx::hdrScope(e);
        out->under_exposure_factor = float(1.0 + e.black);
        out->over_exposure_factor = float(1.0 + e.white);
        out->over_exposure_ratio = float(e.over);
    }
    return 0;
}

int behave_VDPostureDetectionRelease(void** handle) {
    // The caller's pointer is cleared only after a successful free; on failure it keeps its value.
    if (handle == nullptr || scenepx::freeHandle<Detector>(*handle) != 0) return kBad;
    *handle = nullptr;
    return 0;
}
