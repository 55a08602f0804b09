// Behaviour of the turbo fusion raw portrait super night engine stand-in: the frames handed over
// are kept per engine; the process runs in slices, calls the progress callback after each slice
// and stops (status 5) on the answer 6; then it writes the plain mean of the kept RAW16 planes
// into the P010 output: luma = min(mean, 1023) << 6, chroma 512 << 6. CorrectImage writes its one
// frame the same way.
//
// Control keys: "null_handle", "leave_handle", "stale_handle", "crop" (four integers), "process_ms",
// "slices".
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "sn_engine.h"

using namespace snstandin;

namespace {

// Averages a burst of kept RAW16 frames into a P010 output. Init opens an engine, PreProcess
// empties its frame list, AddOneInputInfo appends to it, Process reads it and PostProcess empties
// it again. CorrectImage needs only a live engine and works on its own input, leaving the list
// alone. Bad arguments, a handle that is not live and mismatched image sizes all give -2.
constexpr long kBadParam = -2;
constexpr long kStopped = 5;
constexpr size_t kMaxFrames = 24;
constexpr int32_t kOutputCode = 3842;

using Progress = long (*)(long progress, long status, void* user);

// The liveness check comes before the cast, so a null result covers the handles the entry points
// must refuse with kBadParam.
EngineCore* engine(void* handle) { return live(handle) ? static_cast<EngineCore*>(handle) : nullptr; }

// Keeps the plane's address, not its pixels, so the caller's buffer must stay valid until Process
// has read it. Levels stay empty and exposure is 1.0 because writeMean uses neither.
KeptFrame keep(const SNImageInfo& image) {
    return KeptFrame{image.pPlane[0], image.i32Pitch[0], image.i32Width, image.i32Height, {}, {}, 1.0};
}

// The mean of the frames written as P010 into the output; false when the sizes do not match.
bool writeMean(const std::vector<KeptFrame>& frames, SNImageInfo& out) {
    const int w = out.i32Width, h = out.i32Height;
    // Pitches are in bytes and samples take two, hence 2 * w. This check and the frame loop below
    // finish before the first write, so a false result leaves the output untouched.
    if (frames.empty() || out.i32Format != kOutputCode || out.pPlane[0] == nullptr || out.pPlane[1] == nullptr ||
        out.i32Pitch[0] < 2 * w || out.i32Pitch[1] < 2 * w)
        return false;
    for (const KeptFrame& f : frames)
        if (f.plane == nullptr || f.width != w || f.height != h || f.pitch < 2 * w) return false;
    for (int y = 0; y < h; ++y) {
        auto* luma = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(out.pPlane[0]) + static_cast<size_t>(y) * out.i32Pitch[0]);
        for (int x = 0; x < w; ++x) {
            uint64_t sum = 0;
            // Steps rows in bytes before casting to 16-bit samples, since a pitch may be larger
            // than the row it holds.
            for (const KeptFrame& f : frames)
                sum += reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(f.plane) + static_cast<size_t>(y) * f.pitch)[x];
            // Integer division drops the fraction: samples 100 and 103 give 203 / 2 = 101, stored
            // as 101 << 6 = 6464. The cap at 1023 keeps the shifted value within 16 bits (1023 <<
            // 6 = 65472).
            const uint64_t mean = std::min<uint64_t>(sum / frames.size(), 1023);
            luma[x] = static_cast<uint16_t>(mean << 6);
        }
    }
    // Chroma has half the rows, and w samples per row because its w / 2 pairs are interleaved. The
    // constant 512 is mid-scale, so the picture is grey.
    for (int y = 0; y < h / 2; ++y) {
        auto* uv = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(out.pPlane[1]) + static_cast<size_t>(y) * out.i32Pitch[1]);
        for (int x = 0; x < w; ++x) uv[x] = static_cast<uint16_t>(512u << 6);
    }
    return true;
}

}  // namespace

long behave_ARC_TFRPSN_Init(void** handle, int mode, int state, int width, int height, int logLevel) {
    standin_lib* lib = standin_self();
    if (handle == nullptr) return kBadParam;
    standin_journal(lib, "init mode=%d state=%d size=%dx%d log=%d", mode, state, width, height, logLevel);
    EngineCore* core = nullptr;
    const long status = openEngine(lib, handle, sizeof(EngineCore), &core);
    // With no core there is no serial to journal, and the status from openEngine is passed on as
    // it is.
    if (core == nullptr) return status;
    standin_journal(lib, "engine #%d", core->serial);
    return 0;
}

// No release callback is passed, as this engine holds nothing beyond EngineCore.
long behave_ARC_TFRPSN_Uninit(void** handle) { return closeEngine(standin_self(), handle, nullptr); }

long behave_ARC_TFRPSN_PreProcess(void* handle, const char* name, void* reserved) {
    standin_journal(standin_self(), "preprocess name=%s reserved=%s",
                    name != nullptr ? ("\"" + std::string(name) + "\"").c_str() : "null", standin_ptr(reserved));
    EngineCore* e = engine(handle);
    if (e == nullptr) return kBadParam;
    e->frames->clear();
    return 0;
}

long behave_ARC_TFRPSN_PostProcess(void* handle) {
    standin_journal(standin_self(), "postprocess");
    EngineCore* e = engine(handle);
    if (e == nullptr) return kBadParam;
    e->frames->clear();
    return 0;
}

long behave_ARC_TFRPSN_AddOneInputInfo(void* handle, _tag_ARC_TFRSN_RawInfo* raw, SNImageInfo* image) {
    standin_lib* lib = standin_self();
    EngineCore* e = engine(handle);
    if (e == nullptr || raw == nullptr || image == nullptr) return kBadParam;
    journalLargeRaw(lib, *raw);
    journalImage(lib, "input", *image);
    // Index 0 begins a new burst, so frames left from an earlier one are dropped even if
    // PreProcess was not called in between.
    if (image->i32FrameIndex == 0) e->frames->clear();
    // A 25th frame is refused with -2 after being journalled; the 24 already kept remain.
    if (e->frames->size() >= kMaxFrames) return kBadParam;
    e->frames->push_back(keep(*image));
    return 0;
}

// For a live engine the 0 serves both as success and as the index of the base frame.
long behave_ARC_TFRPSN_GetBaseFrameIndex(void* handle) { return engine(handle) != nullptr ? 0 : kBadParam; }
long behave_ARC_TFRPSN_LoadBin(void* handle) { return engine(handle) != nullptr ? 0 : kBadParam; }

long behave_ARC_TFRPSN_Process(void* handle, SNFaceInfo* faces, SNParaInfo* para, SNImageInfo* output, void* reserved,
                               int sceneMode, int32_t* crop, Progress progress, void* user, int exposureComposition,
                               int orientation, int refIndex) {
    standin_lib* lib = standin_self();
    EngineCore* e = engine(handle);
    if (e == nullptr || output == nullptr || crop == nullptr || e->frames->empty()) return kBadParam;
    standin_journal(lib, "process engine #%d frames=%zu scene=%d reserved=%s composition=%d orientation=%d ref=%d",
                    e->serial, e->frames->size(), sceneMode, standin_ptr(reserved), exposureComposition, orientation,
                    refIndex);
    if (para != nullptr)
        standin_journal(lib, "para ccm=%s gamma=%d x=%s y=%s", standin_ptr(para->pCCM), para->i32GammaLen,
                        standin_ptr(para->pGammaX), standin_ptr(para->pGammaY));
    journalImage(lib, "output", *output);
    journalFaces(lib, faces);
    // Slices run before any pixel is written, so a stop returns 5 with the output planes and crop
    // not yet filled in.
    if (runSlices(lib, progress, user)) return kStopped;
    // Fails unless every kept frame has exactly the output's width and height; the crop is then
    // left unwritten.
    if (!writeMean(*e->frames, *output)) return kBadParam;
    scriptedCrop(lib, crop, output->i32Width, output->i32Height);
    return 0;
}

long behave_ARC_TFRPSN_CorrectImage(void* handle, _tag_ARC_TFRSN_RawInfo* raw, SNParaInfo* para, SNImageInfo* input,
                                    SNImageInfo* output) {
    standin_lib* lib = standin_self();
    (void)para;
    if (engine(handle) == nullptr || raw == nullptr || input == nullptr || output == nullptr) return kBadParam;
    journalLargeRaw(lib, *raw);
    journalImage(lib, "correct input", *input);
    journalImage(lib, "correct output", *output);
    // The mean of a single frame is the frame itself, so samples are only capped at 1023 and
    // shifted. The raw record is journalled but does not affect the pixels.
    return writeMean({keep(*input)}, *output) ? 0 : kBadParam;
}
