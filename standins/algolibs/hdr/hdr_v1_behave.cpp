// Behaviour of the HDR-and-denoise engine stand-in: an exposure fusion of the input frames into
// the result image, and a journal of what the engine was handed (faces, scene type, tuning,
// camera mode, the noise table's checksum).
#include <cstdio>
#include <string>
#include <vector>

#include "hdr_fusion.h"
#include "standin_hdr.h"
#include "standin_rt.h"

namespace {

constexpr long kBadParam = -2;
constexpr long kNoMemory = -3;
constexpr int kMaxFaces = 10;

struct EngineState {
    int32_t cameraMode;
    int32_t denoise;
};

uint32_t checksum(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

bool sameGeometry(const StandinHdrOffscreen& a, const StandinHdrOffscreen& b) {
    return a.format == b.format && a.width == b.width && a.height == b.height;
}

void journalParams(const StandinHdrEngineParam* e, const StandinHdrDenoiseParam* d) {
    standin_lib* lib = standin_self();
    if (e != nullptr) {
        standin_journal(lib, "tuning tone=%d brightness=%d saturation=%d contrast=%d scene=%d sceneRatio=%d enableFD=%d",
                        e->toneLength, e->brightness, e->saturation, e->contrast, e->sceneType, e->sceneRatio, e->enableFD);
        const StandinHdrFaceInfo* f = e->faces;
        std::string faces = "faces n=" + std::to_string(f != nullptr ? f->count : -1);
        if (f != nullptr && f->rects != nullptr && f->orientations != nullptr) {
            const int n = f->count < 0 ? 0 : (f->count > kMaxFaces ? kMaxFaces : f->count);
            for (int i = 0; i < n; ++i) {
                char item[96];
                snprintf(item, sizeof item, " [%d,%d,%d,%d/%d]", f->rects[i].left, f->rects[i].top, f->rects[i].right,
                         f->rects[i].bottom, f->orientations[i]);
                faces += item;
            }
        }
        standin_journal(lib, "%s", faces.c_str());
    }
    if (d != nullptr) {
        standin_journal(lib, "denoise lumin=%d color=%d sharp=%d ring=%d type=%d needNcf=%lld", d->luminDenoiseLevel,
                        d->colorDenoiseLevel, d->sharpLevel, d->ringNoiseLevel, d->denoiserType,
                        static_cast<long long>(d->needNcf));
        if (d->ncfTable != nullptr) {
            standin_journal(lib, "ncf checksum=%08x", checksum(d->ncfTable, 4096));
        } else {
            standin_journal(lib, "ncf none");
        }
    }
}

}  // namespace

long behave_hdrApiInit(void** handle, unsigned char denoise, int cameraMode) {
    if (handle == nullptr) return kBadParam;
    auto* state = static_cast<EngineState*>(standin_handle_new(standin_self(), sizeof(EngineState)));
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
    static StandinHdrVersion version = {1, 0, 0, {0, 0, 0, 0, 0}, nullptr};
    version.text = standin_version(standin_self());
    params[0] = &version;
    return 0;
}

long behave_hdrApiProcess(void* handle, void* inputRecord, void* resultRecord, void** params) {
    const auto* state = static_cast<const EngineState*>(handle);
    auto* input = static_cast<StandinHdrInput*>(inputRecord);
    auto* result = static_cast<StandinHdrOffscreen*>(resultRecord);
    if (input == nullptr || result == nullptr || input->images == nullptr || input->count < 1) return kBadParam;
    const auto* engine = params != nullptr ? static_cast<const StandinHdrEngineParam*>(params[0]) : nullptr;
    const auto* denoise = params != nullptr ? static_cast<const StandinHdrDenoiseParam*>(params[1]) : nullptr;
    standin_journal(standin_self(), "process frames=%d format=%u size=%dx%d pitch=%d cameraMode=0x%x", input->count,
                    result->format, result->width, result->height, result->pitch[0], state->cameraMode);
    standin_journal(standin_self(), "perFrame %d %d %d %d %d extra %d", input->perFrame[0], input->perFrame[1],
                    input->perFrame[2], input->perFrame[3], input->perFrame[4], input->extra);
    journalParams(engine, denoise);
    if (result->format != STANDIN_HDR_NV12 && result->format != STANDIN_HDR_NV21) return kBadParam;
    std::vector<StandinFusionFrame> frames;
    for (int i = 0; i < input->count; ++i) {
        const StandinHdrOffscreen& img = input->images[i];
        if (!sameGeometry(img, *result)) return kBadParam;
        frames.push_back({img.plane[0], img.plane[1], img.pitch[0], img.pitch[1]});
    }
    if (standin_fuse_420sp(frames.data(), input->count, result->plane[0], result->pitch[0], result->plane[1],
                           result->pitch[1], result->width, result->height, 1) != 0)
        return kBadParam;
    return 0;
}
