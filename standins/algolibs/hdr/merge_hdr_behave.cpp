// Behaviour of the merge-HDR-with-denoise library stand-in: the exposure fusion of the input
// frames into the result image (NV21, NV12 or P010 at the pitches given), each frame's weights
// scaled by its EV (2^(-|EV| / 12)); two frames (the couple-HDR merge) are blended by those factors alone. Every
// record it is handed is journalled byte for byte (addresses zeroed) and in a readable line, with
// the noise table's checksum. Control keys: "null_version" (the version calls hand back null).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MergeHdrRecords.h"
#include "hdr_fusion.h"
#include "hdr_shared.h"
#include "standin_rt.h"

namespace {

// Journals every record of a merge call, then blends the frames into the result with a factor per
// frame derived from its EV. Init creates the state that processing reads back for its journal
// line, so a handle is needed before the first process call. Processing dumps the raw records
// first, checks the frame count before it walks the per-frame arrays, and tests format and
// geometry last, so refused calls can still be studied in the journal. Two helpers from the shared
// code take this library's face and denoise records through casts.
constexpr int kBadParam = -2;
constexpr int kNoMemory = -3;
constexpr int kTooManyFrames = 128;

struct EngineState {
    // Numbered from 1 and never reused, since the counter is only incremented, and only once the
    // allocation has succeeded.
    int32_t serial;
    int32_t denoise;
    int32_t cameraMode;
    int32_t hdrMode;
};

int gInstances = 0;

int sampleBytes(uint32_t format) {
    if (format == MERGE_HDR_NV12 || format == MERGE_HDR_NV21) return 1;
    // 0 marks an unsupported format; the process call turns it into kBadParam.
    return format == MERGE_HDR_P010 ? 2 : 0;
}

// "<label> <hex>" of a record with its pointer members zeroed.
template <typename T>
void journalBytes(const char* label, T record, std::initializer_list<size_t> pointers) {
    // The record came in by value, so the zeroing touches a private copy and the caller's pointers
    // survive. Addresses differ from run to run; with them cleared, equal records give equal
    // lines.
    for (size_t offset : pointers) std::memset(reinterpret_cast<uint8_t*>(&record) + offset, 0, sizeof(void*));
    const auto* b = reinterpret_cast<const uint8_t*>(&record);
    std::string hex;
    char byte[3];
    // The dump covers sizeof(T) bytes, so padding inside the record shows up as well.
    for (size_t i = 0; i < sizeof(T); ++i) {
        snprintf(byte, sizeof(byte), "%02x", b[i]);
        hex += byte;
    }
    standin_journal(standin_self(), "%s %s", label, hex.c_str());
}

// Copies MERGE_HDR_MAX_FACES entries from each array whatever the face count says, so both arrays
// must be allocated at full length.
void journalArrays(const MergeHdrFaceRecord& faces) {
    if (faces.rcFace == nullptr || faces.lFaceOrient == nullptr) return;
    // The array is wrapped in a struct because journalBytes takes its record by value, which a
    // bare array does not allow.
    struct Rects {
        MergeHdrFaceRect r[MERGE_HDR_MAX_FACES];
    } rects;
    struct Orients {
        int32_t o[MERGE_HDR_MAX_FACES];
    } orients;
    std::memcpy(rects.r, faces.rcFace, sizeof(rects));
    std::memcpy(orients.o, faces.lFaceOrient, sizeof(orients));
    journalBytes("rcFace", rects, {});
    journalBytes("lFaceOrient", orients, {});
}

void journalParams(const MergeHdrParamBlock* block) {
    standin_lib* lib = standin_self();
    if (block == nullptr) {
        standin_journal(lib, "params none");
        return;
    }
    // Each listed offset clears sizeof(void*) bytes, so on a 64-bit build 0, 8 and 16 blank the
    // first 24 bytes.
    journalBytes("block", *block, {0, 8, 16});
    // The three sub-records are independent: a null one is skipped without a line and the next is
    // still journalled.
    if (const MergeHdrToneParam* t = block->hdrParam) {
        journalBytes("tone", *t, {});
        standin_journal(lib, "tone zero=%d length=%d brightness=%d saturation=%d contrast=%d", t->zero, t->i32ToneLength,
                        t->i32Brightness, t->i32Saturation, t->i32Contrast);
    }
    if (const MergeHdrOtherInfo* o = block->otherInfo) {
        journalBytes("other", *o, {0});
        standin_journal(lib,
                        "other enableFD=%d scene=%d sceneRatio=%d inputMode=%d tuningIso=%d drcGain=%g ispDgain=%g "
                        "lowLight=%d ev=%g imgOri=%d",
                        o->i32EnableFD, o->i32SceneType, o->i32SceneRatio, o->inputMode, o->i32TuningIso,
                        static_cast<double>(o->fDrcGain), static_cast<double>(o->fIspDgain), o->i32LowLightType,
                        static_cast<double>(o->fEvValue), o->iImgOri);
        if (const MergeHdrFaceRecord* f = o->faces) {
            journalBytes("faces", *f, {8, 16});
            journalArrays(*f);
            // The cast relies on both face record types having the same layout; a change to one
            // must be made to the other. The same holds for the denoise cast below.
            standin_hdr_journal_faces(reinterpret_cast<const StandinHdrFaceInfo*>(f));
        }
    }
    if (const MergeHdrDenoiseParam* d = block->denoiseParam) {
        journalBytes("denoise", *d, {32});
        standin_hdr_journal_denoise(reinterpret_cast<const StandinHdrDenoiseParam*>(d));
    }
}

const MergeHdrVersion* versionRecord(const char* which) {
    if (standin_control_int(standin_self(), "null_version", 0) != 0) return nullptr;
    // Two statics keep the hdr and denoise answers at distinct addresses, so a caller may hold
    // both at once. Only the Version text is refreshed on each call.
    static MergeHdrVersion hdr = {1, 5, 0, 0, nullptr, "2024-01-01", "stand-in"};
    static MergeHdrVersion denoise = {1, 5, 0, 0, nullptr, "2024-01-01", "stand-in"};
    MergeHdrVersion& v = std::strcmp(which, "hdr") == 0 ? hdr : denoise;
    v.Version = standin_version(standin_self());
    return &v;
}

}  // namespace

int behave_hdrApiInit(void** handle, int denoise, int cameraMode, int hdrMode) {
    if (handle == nullptr) return kBadParam;
    auto* state = static_cast<EngineState*>(standin_handle_new(standin_self(), sizeof(EngineState)));
    if (state == nullptr) return kNoMemory;
    state->serial = ++gInstances;
    state->denoise = denoise;
    state->cameraMode = cameraMode;
    state->hdrMode = hdrMode;
    *handle = state;
    standin_journal(standin_self(), "engine #%d denoise=%d cameraMode=%d hdrMode=%d", state->serial, denoise, cameraMode,
                    hdrMode);
    return 0;
}

int behave_hdrApiGetHDRVersion(void*, const MergeHdrVersion** version) {
    if (version == nullptr) return kBadParam;
    *version = versionRecord("hdr");
    // Success does not promise a record: with the "null_version" control set, *version is null and
    // the result is still 0.
    return 0;
}

int behave_hdrApiGetDenoiseVersion(void*, const MergeHdrVersion** version) {
    if (version == nullptr) return kBadParam;
    *version = versionRecord("denoise");
    return 0;
}

int behave_hdrApiProcess(void* handle, MergeHdrInput* input, MergeHdrOffscreen* result, MergeHdrParamBlock* params) {
    standin_lib* lib = standin_self();
    const auto* state = static_cast<const EngineState*>(handle);
    // Both dumps below copy the whole record out of these pointers, so this test has to stay ahead
    // of them.
    if (input == nullptr || result == nullptr) return kBadParam;
    journalBytes("hdrInput", *input, {8});
    journalBytes("result", *result, {16, 24, 32, 40});
    standin_journal(lib, "process engine #%d hdrMode=%d frames=%d format=%u size=%dx%d pitch=%d,%d outputFd=%d",
                    state->serial, state->hdrMode, input->imgNum, result->u32PixelArrayFormat, result->i32Width,
                    result->i32Height, result->pi32Pitch[0], result->pi32Pitch[1], input->i32OutputFd);
    if (input->imgNum < 1 || input->pInputImages == nullptr) return kBadParam;
    // This bound comes before the loop that indexes ev, fd and pInputImages by frame number. Too
    // many frames get their own code, 128, instead of kBadParam.
    if (input->imgNum > MERGE_HDR_MAX_FRAMES) return kTooManyFrames;
    std::string evs = "ev";
    for (int i = 0; i < input->imgNum; ++i) {
        char item[48];
        snprintf(item, sizeof(item), " %g/fd%d", static_cast<double>(input->ev[i]), input->fd[i]);
        evs += item;
        journalBytes(("image[" + std::to_string(i) + "]").c_str(), input->pInputImages[i], {16, 24, 32, 40});
    }
    standin_journal(lib, "%s", evs.c_str());
    journalParams(params);
    const int bytes = sampleBytes(result->u32PixelArrayFormat);
    // Placed after the journalling so that a call with an unknown format still records its images
    // and parameters.
    if (bytes == 0) return kBadParam;
    std::vector<StandinFusionFrame> frames;
    std::vector<double> factors;
    for (int i = 0; i < input->imgNum; ++i) {
        const MergeHdrOffscreen& img = input->pInputImages[i];
        // Pitches are not compared, because each frame carries its own into the fusion.
        if (img.u32PixelArrayFormat != result->u32PixelArrayFormat || img.i32Width != result->i32Width ||
            img.i32Height != result->i32Height)
            return kBadParam;
        frames.push_back({img.ppu8Plane[0], img.ppu8Plane[1], img.pi32Pitch[0], img.pi32Pitch[1]});
        // The sign of the EV does not matter, only its distance from 0: EV 0 gives 1, EV 12 or -12
        // gives 0.5, EV -24 gives 0.25. The factor is always positive for a finite EV of ordinary
        // size, as the fusion requires.
        factors.push_back(std::pow(2.0, -std::fabs(static_cast<double>(input->ev[i])) / 12.0));
    }
    // With two frames the exposure weights are switched off. For EVs 0 and -12 the factors 1 and
    // 0.5 normalise to shares of 2/3 and 1/3 at every pixel, however bright it is.
    const bool blend = input->imgNum == 2;
    if (standin_fuse_420sp_weighted(frames.data(), factors.data(), blend ? 0 : 1, input->imgNum, result->ppu8Plane[0],
                                    result->pi32Pitch[0], result->ppu8Plane[1], result->pi32Pitch[1], result->i32Width,
                                    result->i32Height, bytes) != 0)
        return kBadParam;
    return 0;
}
