// Behaviour of the version-4 HDR-and-denoise engine stand-in: the exposure fusion of up to four
// NV21, NV12 or P010 frames into the result image, and a journal of what the engine was handed
// (its instance, the modes, the exposure values, each buffer descriptor checked against the image
// it stands for, the tuning with its ISO threshold, the faces and the noise table).
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "hdr_fusion.h"
#include "hdr_shared.h"
#include "standin_hdr.h"
#include "standin_rt.h"

namespace {

constexpr long kBadParam = -2;
constexpr long kNoMemory = -3;
constexpr long kTooManyFrames = 128;  // the engine takes four frames at most

struct EngineState {
    int32_t serial;  // instances made so far, this one included
    int32_t cameraMode;
    int32_t denoise;
    int32_t inputMode;
};

int gInstances = 0;

int sampleBytes(uint32_t format) {
    if (format == STANDIN_HDR_NV12 || format == STANDIN_HDR_NV21) return 1;
    return format == STANDIN_HDR_P010 ? 2 : 0;
}

// "ok" when fd is an open file of at least the image's bytes whose first row holds the image's
// first luma row (the descriptor names the image's buffer), else why not.
const char* checkDescriptor(int fd, const StandinHdrOffscreen& img, int bytesPerSample) {
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) return "bad (not open)";
    const long long need = static_cast<long long>(img.pi32Pitch[0]) * img.i32Height +
                           static_cast<long long>(img.pi32Pitch[1]) * (img.i32Height / 2);
    if (st.st_size < need) return "bad (smaller than the image)";
    const size_t row = static_cast<size_t>(img.i32Width) * bytesPerSample;
    std::vector<uint8_t> first(row);
    if (img.ppu8Plane[0] == nullptr || pread(fd, first.data(), row, 0) != static_cast<ssize_t>(row))
        return "bad (unreadable)";
    return std::memcmp(first.data(), img.ppu8Plane[0], row) == 0 ? "ok" : "bad (other pixels)";
}

}  // namespace

long behave_hdrApiInit(void** handle, unsigned char denoise, int cameraMode, int inputMode) {
    if (handle == nullptr) return kBadParam;
    auto* state = static_cast<EngineState*>(standin_handle_new(standin_self(), sizeof(EngineState)));
    if (state == nullptr) return kNoMemory;
    state->serial = ++gInstances;
    state->cameraMode = cameraMode;
    state->denoise = denoise;
    state->inputMode = inputMode;
    *handle = state;
    standin_journal(standin_self(), "engine #%d cameraMode=0x%x denoise=%d inputMode=%d", state->serial, cameraMode,
                    denoise, inputMode);
    return 0;
}

long behave_hdrApiGetHDRVersion(void* handle, void** params) {
    (void)handle;
    if (params == nullptr) return kBadParam;
    params[0] = standin_hdr_version_record(4);
    return 0;
}

long behave_hdrApiProcess(void* handle, void* inputRecord, void* resultRecord, void** params) {
    standin_lib* lib = standin_self();
    const auto* state = static_cast<const EngineState*>(handle);
    auto* input = static_cast<StandinHdrV4Input*>(inputRecord);
    auto* result = static_cast<StandinHdrOffscreen*>(resultRecord);
    if (input == nullptr || result == nullptr || input->pInputImages == nullptr || input->i32ImgNum < 1)
        return kBadParam;
    const int bytes = sampleBytes(result->u32PixelArrayFormat);
    standin_journal(lib, "process engine #%d frames=%d format=%u size=%dx%d pitch=%d,%d cameraMode=0x%x inputMode=%d",
                    state->serial, input->i32ImgNum, result->u32PixelArrayFormat, result->i32Width, result->i32Height,
                    result->pi32Pitch[0], result->pi32Pitch[1], state->cameraMode, state->inputMode);
    if (input->i32ImgNum > STANDIN_HDR_V4_FRAMES) return kTooManyFrames;
    standin_journal(lib, "ev %g %g %g %g", input->fEV[0], input->fEV[1], input->fEV[2], input->fEV[3]);
    for (int i = 0; i < input->i32ImgNum; ++i) {
        standin_journal(
            lib, "fd[%d] %d %s", i, input->i32InputFd[i],
            bytes != 0 ? checkDescriptor(input->i32InputFd[i], input->pInputImages[i], bytes) : "bad (format)");
    }
    standin_journal(lib, "output fd %d %s", input->i32OutputFd,
                    bytes != 0 ? checkDescriptor(input->i32OutputFd, *result, bytes) : "bad (format)");
    const auto* engine = params != nullptr ? static_cast<const StandinHdrV4EngineParam*>(params[0]) : nullptr;
    const auto* denoise = params != nullptr ? static_cast<const StandinHdrDenoiseParam*>(params[1]) : nullptr;
    if (engine != nullptr) {
        standin_journal(lib,
                        "tuning zero=%d iso=%d tone=%d brightness=%d saturation=%d contrast=%d scene=%d sceneRatio=%d "
                        "enableFD=%d",
                        engine->reserved0, engine->i32IsoThreshold, engine->i32ToneLength, engine->i32Brightness,
                        engine->i32Saturation, engine->i32Contrast, engine->i32SceneType, engine->i32SceneRatio,
                        engine->i32EnableFD);
        standin_hdr_journal_faces(engine->pFaceInfo);
    }
    standin_hdr_journal_denoise(denoise);
    if (bytes == 0) return kBadParam;
    std::vector<StandinFusionFrame> frames;
    for (int i = 0; i < input->i32ImgNum; ++i) {
        const StandinHdrOffscreen& img = input->pInputImages[i];
        if (!standin_hdr_same_geometry(&img, result)) return kBadParam;
        frames.push_back({img.ppu8Plane[0], img.ppu8Plane[1], img.pi32Pitch[0], img.pi32Pitch[1]});
    }
    if (standin_fuse_420sp(frames.data(), input->i32ImgNum, result->ppu8Plane[0], result->pi32Pitch[0],
                           result->ppu8Plane[1], result->pi32Pitch[1], result->i32Width, result->i32Height, bytes) != 0)
        return kBadParam;
    return 0;
}
