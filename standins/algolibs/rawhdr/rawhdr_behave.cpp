// Behaviour of the raw Bayer HDR engine stand-in: defaults unlike every value the caller sets, a
// journal of the parameter record and of each frame added, and a merge of the added RAW16 frames:
// each cell normalised by gain x exposure, taken from the longest exposure below the white level
// (the shortest one when all clip), and gamma-2 encoded back into 0..white. The crop rectangle
// leaves a margin of 4 cells per frame after the first.
#include <cmath>
#include <string>

#include "VDBayerHDRRecords.h"
#include "standin_rt.h"

namespace {

// Runs an exposure merge per engine. Initialisation copies the caller's parameter record into a
// new engine, each added frame is kept as a pointer beside a copy of its info, and processing
// reads them together to write one output plane and a crop rectangle. The frame buffers therefore
// have to stay readable until processing has returned. Processing leaves the frame list as it is,
// so a second run merges the same frames again. The instance counter is shared between engines and
// serves to tell them apart in the journal.
constexpr int kBadParam = -2;
constexpr int kNoFrames = -4;
// Sizes the engine's two frame arrays and the scale array in processing, so the check made when a
// frame is added covers all three.
constexpr int kMaxFrames = 8;

struct Engine {
    int serial;
    VDBayerHDRParameters_s params;
    int frames;
    // Borrowed planes, indexed without a stride: rows of cols cells have to follow each other with
    // no padding.
    const uint16_t* data[kMaxFrames];
    rawhdr_frame_info info[kMaxFrames];
};

int gInstances = 0;

void journalParams(standin_lib* lib, const VDBayerHDRParameters_s& p) {
    standin_journal(lib,
                    "params pattern=%d cols=%d rows=%d extraPadCols=%d reserved10=%d totalFrames=%d impulseNoiseRemoval=%d "
                    "useFullRGBWarping=%d faceMode=%d localContrastStretching=%d hilightBoost=%d shadowBoost=%d "
                    "brightening=%d targetBrightness=%d saturationPenalty=%d aeTarget=%d noiseRemoval=%d cropBorders=%d "
                    "face_cnt=%d processingMode=%d",
                    p.pattern, p.cols, p.rows, p.extraPadCols, p.reserved10, p.totalFrames, p.impulseNoiseRemoval,
                    p.useFullRGBWarping, p.faceMode, p.localContrastStretching, p.hilightBoost, p.shadowBoost, p.brightening,
                    p.targetBrightness, p.saturationPenalty, p.aeTarget, p.noiseRemoval, p.cropBorders, p.face_cnt,
                    p.processingMode);
    // The count comes from the caller, so it is clamped before it indexes the arrays: a negative
    // one lists no face, one that is too large lists just the slots that exist.
    const int faces = p.face_cnt < 0 ? 0 : (p.face_cnt > VD_BAYER_HDR_FACES ? VD_BAYER_HDR_FACES : p.face_cnt);
    for (int i = 0; i < faces; ++i) {
        const VDBayerHDRFace& f = p.faces[i];
        standin_journal(lib, "face %d [%d,%d,%d,%d] rotation=%d", i, f.left, f.top, f.right, f.bottom, p.rotation[i]);
    }
    standin_journal(lib, "wb %g %g %g", p.wbGain[0], p.wbGain[1], p.wbGain[2]);
    std::string ccm = "ccm";
    char v[32];
    for (float c : p.ccm) {
        snprintf(v, sizeof(v), " %.6f", c);
        ccm += v;
    }
    standin_journal(lib, "%s", ccm.c_str());
}

}  // namespace

VDBayerHDRParameters_s behave_VDBayerHDRGetDefaultParameters(int width, int height) {
    VDBayerHDRParameters_s p{};
    p.pattern = 7;
    p.cols = static_cast<uint16_t>(width / 2);
    p.rows = static_cast<uint16_t>(height / 2);
    p.extraPadCols = 16;
    p.reserved10 = 0x5A5A;
    // Initialisation refuses a count below 1, so the defaults cannot be passed on unchanged.
    p.totalFrames = 0;
    p.impulseNoiseRemoval = 3;
    p.useFullRGBWarping = 0;
    p.faceMode = 5;
    p.localContrastStretching = 4;
    p.hilightBoost = 6;
    p.shadowBoost = 7;
    p.brightening = 11;
    p.targetBrightness = 12;
    p.saturationPenalty = 13;
    p.aeTarget = 14;
    p.noiseRemoval = 15;
    p.cropBorders = 16;
    p.face_cnt = 9;
    for (int i = 0; i < VD_BAYER_HDR_FACES; ++i) {
        p.faces[i] = VDBayerHDRFace{-1, -1, -1, -1};
        p.rotation[i] = 99;
    }
    for (float& g : p.wbGain) g = 9.0f;
    for (float& c : p.ccm) c = 9.0f;
    p.processingMode = 3;
    return p;
}

int behave_VDBayerHDRInitialize(VDBayerHDRParameters_s params, void** engine) {
    standin_lib* lib = standin_self();
    if (engine == nullptr) return kBadParam;
    // Journalled ahead of the checks, so that a refused record shows up as well.
    journalParams(lib, params);
    if (params.cols < 1 || params.rows < 1 || params.totalFrames < 1) return kBadParam;
    auto* e = static_cast<Engine*>(standin_handle_new(lib, sizeof(Engine)));
    if (e == nullptr) return kBadParam;
    e->serial = ++gInstances;
    e->params = params;
    e->frames = 0;
    *engine = e;
    standin_journal(lib, "engine #%d", e->serial);
    return 0;
}

int behave_VDBayerHDRAddFrame(void* frame, rawhdr_frame_info* info, void* engine) {
    auto* e = static_cast<Engine*>(engine);
    // The bound is the capacity of the arrays, not the totalFrames given at initialisation.
    if (frame == nullptr || info == nullptr || e->frames >= kMaxFrames) return kBadParam;
    standin_journal(standin_self(), "frame %d levels=0x%08x gain=%g exposure=%lld ev=%g", e->frames, info->levels,
                    info->gain, static_cast<long long>(info->exposure), info->ev);
    e->data[e->frames] = static_cast<const uint16_t*>(frame);
    e->info[e->frames] = *info;
    ++e->frames;
    return 0;
}

int behave_VDBayerHDRProcess(void* output, int* crop, void* engine) {
    standin_lib* lib = standin_self();
    auto* e = static_cast<Engine*>(engine);
    if (output == nullptr || crop == nullptr) return kBadParam;
    if (e->frames < 1) return kNoFrames;
    const int white = static_cast<int>(standin_control_int(lib, "white_level", 1023));
    const int cols = e->params.cols, rows = e->params.rows;
    double scale[kMaxFrames];  // gain x exposure, 1 when not positive
    double shortest = 0;
    for (int i = 0; i < e->frames; ++i) {
        const double k = static_cast<double>(e->info[i].gain) * static_cast<double>(e->info[i].exposure);
        // The fallback keeps the divisor below positive when gain or exposure is zero or negative.
        scale[i] = k > 0 ? k : 1.0;
        if (i == 0 || scale[i] < shortest) shortest = scale[i];
    }
    auto* out = static_cast<uint16_t*>(output);
    long clipped = 0;
    for (long c = 0; c < static_cast<long>(cols) * rows; ++c) {
        // -1 means that no unclipped frame has been found yet. The strict comparison keeps the
        // earlier frame when two scales are equal.
        int pick = -1;
        for (int i = 0; i < e->frames; ++i) {
            if (e->data[i][c] < white && (pick < 0 || scale[i] > scale[pick])) pick = i;
        }
        if (pick < 0) {  // every frame clips: the shortest exposure
            for (int i = 0; i < e->frames; ++i)
                if (pick < 0 || scale[i] < scale[pick]) pick = i;
        }
        // With scales 100 and 400 and a cell of 800 in the longer frame, the result is 800 / 400 x
        // 100 = 200.
        const double radiance = e->data[pick][c] / scale[pick] * shortest;  // the shortest frame's scale
        // For a radiance of 200 and white at 1023 this gives sqrt(200 / 1023) x 1023, about 452.
        double v = std::sqrt(radiance / white) * white;
        // Caps cells that clip in the shortest frame too: a raw 1100 would otherwise encode to
        // about 1061.
        if (v >= white) {
            v = white;
            ++clipped;
        }
        out[c] = static_cast<uint16_t>(std::lround(v < 0 ? 0 : v));
    }
    // A single frame keeps the full area. Three frames give a margin of 8, so 100x80 becomes
    // 8,8,92,72: the last two values are edges, not sizes.
    const int margin = 4 * (e->frames - 1);
    crop[0] = margin;
    crop[1] = margin;
    crop[2] = cols - margin;
    crop[3] = rows - margin;
    standin_journal(lib, "process engine #%d frames=%d white=%d clipped=%ld crop=%d,%d,%d,%d", e->serial, e->frames, white,
                    clipped, crop[0], crop[1], crop[2], crop[3]);
    return 0;
}

void behave_VDBayerHDRRelease(void** engine) {
    if (engine == nullptr || *engine == nullptr) return;
    standin_lib* lib = standin_self();
    // An unknown handle is only logged. The caller's pointer is cleared either way, so a repeated
    // call returns at the check above.
    if (!standin_handle_free(lib, *engine)) standin_log(lib, "VDBayerHDRRelease: unknown handle");
    *engine = nullptr;
}
