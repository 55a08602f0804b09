// Behaviour of the HDR-and-denoise engine stand-in: an exposure fusion of the input frames into
// the result image, and a journal of what the engine was handed (faces, scene type, tuning,
// camera mode, the noise table's checksum).
#include <vector>

#include "hdr_fusion.h"
#include "hdr_shared.h"
#include "standin_hdr.h"
#include "standin_rt.h"

namespace {

// Implements init, version query and processing for an engine whose handle is a small state
// record. Processing checks the records, journals them, and then hands the plane pointers and
// pitches of the input frames to the exposure fusion, which writes straight into the result's
// planes. Init must come first, because processing reads the camera mode from the handle. Journal
// lines are written before the format and geometry checks, so a run refused by those still leaves
// its trace.
constexpr long kBadParam = -2;
constexpr long kNoMemory = -3;

struct EngineState {
    int32_t cameraMode;
    int32_t denoise;
};

void journalParams(const StandinHdrEngineParam* e, const StandinHdrDenoiseParam* d) {
    // The faces hang off the engine record, so they are journalled only when it is present; the
    // denoise helper does its own null test.
    if (e != nullptr) {
        standin_journal(standin_self(),
                        "tuning tone=%d brightness=%d saturation=%d contrast=%d scene=%d sceneRatio=%d enableFD=%d",
                        e->i32ToneLength, e->i32Brightness, e->i32Saturation, e->i32Contrast, e->i32SceneType,
                        e->i32SceneRatio, e->i32EnableFD);
        standin_hdr_journal_faces(e->pFaceInfo);
    }
    standin_hdr_journal_denoise(d);
}

}  // namespace

long behave_hdrApiInit(void** handle, unsigned char denoise, int cameraMode) {
    if (handle == nullptr) return kBadParam;
    auto* state = static_cast<EngineState*>(standin_handle_new(standin_self(), sizeof(EngineState)));
    // On this path *handle is left as the caller had it.
    if (state == nullptr) return kNoMemory;
    state->cameraMode = cameraMode;
    state->denoise = denoise;
    *handle = state;
    standin_journal(standin_self(), "engine cameraMode=0x%x denoise=%d", cameraMode, denoise);
    return 0;
}

long behave_hdrApiGetHDRVersion(void* handle, void** params) {
    (void)handle;
    if (params == nullptr) return kBadParam;
    // The caller receives a pointer to the library's static record and must not free it.
    params[0] = standin_hdr_version_record(1);
    return 0;
}

long behave_hdrApiProcess(void* handle, void* inputRecord, void* resultRecord, void** params) {
    const auto* state = static_cast<const EngineState*>(handle);
    auto* input = static_cast<StandinHdrInput*>(inputRecord);
    auto* result = static_cast<StandinHdrOffscreen*>(resultRecord);
    // These tests have to precede the first journal line, which already reads through input and
    // result.
    if (input == nullptr || result == nullptr || input->pInputImages == nullptr || input->i32ImgNum < 1)
        return kBadParam;
    // params is an optional array of two entries, tuning at 0 and denoise at 1; either entry may
    // be null, but both slots must exist.
    const auto* engine = params != nullptr ? static_cast<const StandinHdrEngineParam*>(params[0]) : nullptr;
    const auto* denoise = params != nullptr ? static_cast<const StandinHdrDenoiseParam*>(params[1]) : nullptr;
    standin_journal(standin_self(), "process frames=%d format=%u size=%dx%d pitch=%d cameraMode=0x%x", input->i32ImgNum,
                    result->u32PixelArrayFormat, result->i32Width, result->i32Height, result->pi32Pitch[0],
                    state->cameraMode);
    standin_journal(standin_self(), "perFrame %d %d %d %d %d extra %d", input->perFrame[0], input->perFrame[1],
                    input->perFrame[2], input->perFrame[3], input->perFrame[4], input->extra);
    journalParams(engine, denoise);
    if (result->u32PixelArrayFormat != STANDIN_HDR_NV12 && result->u32PixelArrayFormat != STANDIN_HDR_NV21)
        return kBadParam;
    std::vector<StandinFusionFrame> frames;
    for (int i = 0; i < input->i32ImgNum; ++i) {
        const StandinHdrOffscreen& img = input->pInputImages[i];
        // Each frame must match the result before any pixel is written, so a mismatch in the last
        // frame leaves the result untouched. Matching formats also mean that the interleaved
        // chroma bytes blend with their own kind, with no U/V swap needed.
        if (!standin_hdr_same_geometry(&img, result)) return kBadParam;
        frames.push_back({img.ppu8Plane[0], img.ppu8Plane[1], img.pi32Pitch[0], img.pi32Pitch[1]});
    }
    // The sample size is 1 because only the two 8-bit formats get this far. Bad planes, an odd
    // size and lack of memory all come back as kBadParam.
    if (standin_fuse_420sp(frames.data(), input->i32ImgNum, result->ppu8Plane[0], result->pi32Pitch[0],
                           result->ppu8Plane[1], result->pi32Pitch[1], result->i32Width, result->i32Height, 1) != 0)
        return kBadParam;
    return 0;
}
