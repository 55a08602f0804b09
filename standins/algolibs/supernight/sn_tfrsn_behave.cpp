// Behaviour of the turbo fusion raw super night engine stand-in: the frames handed over are kept
// per engine; the process runs in slices on a thread of its own, calls the progress callback
// after each slice and stops (status 5) on the answer 6; then it writes the gain-corrected mean
// of the frames into the two P010 planes of the output, per 2x2 cell: black off (black / 16
// for the codes 3337 to 3340), the record's gains in the pattern's order, Y = (R + 2G + B) / 4
// in 10 bits by the white level, chroma 512 + (B - Y) / 2 and 512 + (R - Y) / 2.
// CorrectImage converts its one frame the same way.
//
// Control keys: "null_handle", "leave_handle" (as the first generation's stand-in), "crop"
// (four integers), "process_ms" (duration of the process, default 0), "slices" (default 10).
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "sn_engine.h"

using namespace snstandin;

namespace {

constexpr long kBadParam = -2;
constexpr long kStopped = 5;
constexpr size_t kMaxFrames = 24;

using Progress = long (*)(long progress, long status, void* user);

struct Engine : EngineCore {
    _tag_ARC_TFRSN_RawInfo* first;  // the first frame's record
};

Engine* engine(void* handle) { return live(handle) ? static_cast<Engine*>(handle) : nullptr; }

void releaseFirst(EngineCore* core) {
    auto* e = static_cast<Engine*>(core);
    delete e->first;
    e->first = nullptr;
}

KeptFrame keep(const _tag_ARC_TFRSN_RawInfo& raw, const SNImageInfo& image) {
    KeptFrame f{image.pPlane[0], image.i32Pitch[0], image.i32Width, image.i32Height, {}, {}, 1.0};
    const bool scaled = raw.i32RawFormat >= 3337 && raw.i32RawFormat <= 3340;
    for (int c = 0; c < 4; ++c) {
        f.black[c] = scaled ? raw.i32BlackLevel[c] / 16.0 : raw.i32BlackLevel[c];
        f.bright[c] = raw.i32BrightLevel[c];
    }
    const double exposure = static_cast<double>(raw.iShutter) * raw.fSensorGain * raw.fISPGain;
    if (exposure > 0 && exposure < 1e300) f.exposure = exposure;
    return f;
}

// Positions of R, Gr, Gb, B in the 2x2 cell of a raw format code.
void positions(int32_t code, int* r, int* gr, int* gb, int* b) {
    switch (code) {
        case 3337: case 3345: *r = 0; *gr = 1; *gb = 2; *b = 3; break;
        case 3338: case 3346: *gr = 0; *r = 1; *b = 2; *gb = 3; break;
        case 3339: case 3347: *gb = 0; *b = 1; *r = 2; *gr = 3; break;
        default: *b = 0; *gb = 1; *gr = 2; *r = 3; break;
    }
}

// Converts a raw image (width x height samples) into the P010 output by the record's levels and
// gains.
bool toP010(const std::vector<uint16_t>& raw, int width, int height, const KeptFrame& levels,
            const _tag_ARC_TFRSN_RawInfo& r, SNImageInfo& out) {
    if (out.pPlane[0] == nullptr || out.pPlane[1] == nullptr || out.i32Width != width || out.i32Height != height ||
        out.i32Pitch[0] < 2 * width || out.i32Pitch[1] < 2 * width)
        return false;
    int pr, pgr, pgb, pb;
    positions(r.i32RawFormat, &pr, &pgr, &pgb, &pb);
    auto clamp10 = [](double v) { return static_cast<uint16_t>((v < 0 ? 0 : (v > 1023 ? 1023 : v + 0.5))); };
    for (int y = 0; y + 1 < height; y += 2) {
        auto* y0 = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(out.pPlane[0]) + static_cast<size_t>(y) * out.i32Pitch[0]);
        auto* y1 = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(out.pPlane[0]) + static_cast<size_t>(y + 1) * out.i32Pitch[0]);
        auto* uv = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(out.pPlane[1]) + static_cast<size_t>(y / 2) * out.i32Pitch[1]);
        for (int x = 0; x + 1 < width; x += 2) {
            double v[4];
            for (int k = 0; k < 4; ++k) {
                const uint16_t s = raw[static_cast<size_t>(y + k / 2) * width + static_cast<size_t>(x + (k & 1))];
                const double white = levels.bright[k] - levels.black[k];
                v[k] = (s - levels.black[k]) * r.fWBGain[k] * 1023.0 / (white > 0 ? white : 1.0);
            }
            const double luma = (v[pr] + v[pgr] + v[pgb] + v[pb]) / 4.0;
            const uint16_t yv = static_cast<uint16_t>(clamp10(luma) << 6);
            y0[x] = y0[x + 1] = y1[x] = y1[x + 1] = yv;
            uv[x] = static_cast<uint16_t>(clamp10(512 + (v[pb] - luma) / 2) << 6);
            uv[x + 1] = static_cast<uint16_t>(clamp10(512 + (v[pr] - luma) / 2) << 6);
        }
    }
    return true;
}

}  // namespace

long behave_ARC_TFRSN_Init(void** handle, int mode, int state, int width, int height, int logLevel) {
    standin_lib* lib = standin_self();
    if (handle == nullptr) return kBadParam;
    standin_journal(lib, "init mode=%d state=%d size=%dx%d log=%d", mode, state, width, height, logLevel);
    EngineCore* core = nullptr;
    const long status = openEngine(lib, handle, sizeof(Engine), &core);
    if (core == nullptr) return status;
    static_cast<Engine*>(core)->first = new _tag_ARC_TFRSN_RawInfo();
    standin_journal(lib, "engine #%d", core->serial);
    return 0;
}

long behave_ARC_TFRSN_Uninit(void** handle) { return closeEngine(standin_self(), handle, releaseFirst); }

long behave_ARC_TFRSN_PreProcess(void* handle, const char* name) {
    standin_journal(standin_self(), "preprocess name=%s", name != nullptr ? ("\"" + std::string(name) + "\"").c_str() : "null");
    Engine* e = engine(handle);
    if (e == nullptr) return kBadParam;
    e->frames->clear();
    return 0;
}

long behave_ARC_TFRSN_PostProcess(void* handle) {
    Engine* e = engine(handle);
    if (e == nullptr) return kBadParam;
    e->frames->clear();
    return 0;
}

long behave_ARC_TFRSN_AddOneInputInfo(void* handle, _tag_ARC_TFRSN_RawInfo* raw, SNImageInfo* image) {
    standin_lib* lib = standin_self();
    Engine* e = engine(handle);
    if (e == nullptr || raw == nullptr || image == nullptr) return kBadParam;
    journalLargeRaw(lib, *raw);
    journalImage(lib, "input", *image);
    // Frame 0 starts a burst: the frames of an earlier one (whose buffers the host has released
    // since) are gone.
    if (image->i32FrameIndex == 0) e->frames->clear();
    if (e->frames->size() >= kMaxFrames) return kBadParam;
    if (e->frames->empty()) *e->first = *raw;
    e->frames->push_back(keep(*raw, *image));
    return 0;
}

long behave_ARC_TFRSN_GetBaseFrameIndex(void* handle) { return engine(handle) != nullptr ? 0 : kBadParam; }
long behave_ARC_TFRSN_LoadBin(void* handle) { return engine(handle) != nullptr ? 0 : kBadParam; }

long behave_ARC_TFRSN_Process(void* handle, SNFaceInfo* faces, SNParaInfo* para, SNImageInfo* output, void* reserved,
                              int sceneMode, int32_t* crop, Progress progress, void* user, int exposureComposition,
                              int orientation, int refIndex) {
    standin_lib* lib = standin_self();
    Engine* e = engine(handle);
    if (e == nullptr || output == nullptr || crop == nullptr || e->frames->empty()) return kBadParam;
    standin_journal(lib, "process engine #%d frames=%zu scene=%d reserved=%s composition=%d orientation=%d ref=%d", e->serial,
                    e->frames->size(), sceneMode, standin_ptr(reserved), exposureComposition, orientation, refIndex);
    if (para != nullptr) {
        standin_journal(lib, "para ccm=%s gamma=%d x=%s y=%s", standin_ptr(para->pCCM), para->i32GammaLen,
                        standin_ptr(para->pGammaX), standin_ptr(para->pGammaY));
    }
    journalImage(lib, "output", *output);
    journalFaces(lib, faces);
    const bool stopped = runSlices(lib, progress, user);
    if (stopped) return kStopped;
    const int w = output->i32Width, h = output->i32Height;
    std::vector<uint16_t> mean;
    if (!gainCorrectedMean(*e->frames, w, h, mean) || !toP010(mean, w, h, e->frames->front(), *e->first, *output))
        return kBadParam;
    scriptedCrop(lib, crop, w, h);
    return 0;
}

long behave_ARC_TFRSN_CorrectImage(void* handle, _tag_ARC_TFRSN_RawInfo* raw, SNParaInfo* para, SNImageInfo* input,
                                   SNImageInfo* output) {
    standin_lib* lib = standin_self();
    (void)para;
    if (engine(handle) == nullptr || raw == nullptr || input == nullptr || output == nullptr) return kBadParam;
    journalLargeRaw(lib, *raw);
    journalImage(lib, "correct input", *input);
    journalImage(lib, "correct output", *output);
    const KeptFrame f = keep(*raw, *input);
    std::vector<uint16_t> samples;
    if (!gainCorrectedMean({f}, input->i32Width, input->i32Height, samples)) return kBadParam;
    return toP010(samples, input->i32Width, input->i32Height, f, *raw, *output) ? 0 : kBadParam;
}
