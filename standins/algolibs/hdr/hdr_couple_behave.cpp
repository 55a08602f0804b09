// Behaviour of the couple HDR stand-in: an exposure fusion of its two frames written into the
// output image (which may be the second frame), a journal of the init flags, tuning and faces,
// and the crop rectangle the control file gives ("crop": [left, top, right, bottom]; "crop_error"
// fails the query after the rectangle is written; "null_handle" makes the init succeed without an
// engine).
#include <cstdint>

#include "hdr_fusion.h"
#include "hdr_shared.h"
#include "standin_hdr.h"
#include "standin_rt.h"

namespace {

constexpr long kBadParam = -2;
constexpr long kNoMemory = -3;

struct CoupleState {
    int32_t flags;
};

struct CoupleInput {
    int32_t count;
    int32_t reserved;
    StandinHdrOffscreen* images;
};

struct CoupleFaces {
    int32_t count;
    int32_t reserved;
    StandinHdrRect* rects;
    int32_t* orientations;
};

struct CoupleParams {
    int32_t toneLength, brightness, saturation, reserved0;
    CoupleFaces* faces;
    int32_t sceneType, reserved2;
};

// Four integers, then the version, the build date and a remark.
struct CoupleVersion {
    intptr_t numbers[4];
    const char* version;
    const char* date;
    const char* remark;
};

}  // namespace

long behave_hdrApiInit(void** handle, unsigned char mode, int flags) {
    if (handle == nullptr) return kBadParam;
    if (standin_control_int(standin_self(), "null_handle", 0) != 0) {
        *handle = nullptr;
        return 0;
    }
    auto* state = static_cast<CoupleState*>(standin_handle_new(standin_self(), sizeof(CoupleState)));
    if (state == nullptr) return kNoMemory;
    state->flags = flags;
    *handle = state;
    standin_journal(standin_self(), "engine mode=%u flags=%d", static_cast<unsigned>(mode), flags);
    return 0;
}

long behave_hdrApiGetHDRVersion(void* handle, void** version) {
    (void)handle;
    if (version == nullptr) return kBadParam;
    static CoupleVersion record = {{1, 0, 0, 0}, nullptr, "2026-01-01", "stand-in"};
    record.version = standin_version(standin_self());
    *version = &record;
    return 0;
}

long behave_hdrApiProcess(void* handle, void* inputRecord, void* outputRecord, void* paramRecord) {
    (void)handle;
    auto* input = static_cast<CoupleInput*>(inputRecord);
    auto* output = static_cast<StandinHdrOffscreen*>(outputRecord);
    if (input == nullptr || output == nullptr || input->images == nullptr || input->count != 2) return kBadParam;
    const auto* const* slot = static_cast<const CoupleParams* const*>(paramRecord);
    const CoupleParams* params = slot != nullptr ? *slot : nullptr;
    standin_journal(standin_self(), "process frames=%d format=0x%x size=%dx%d pitch=%d", input->count,
                    output->u32PixelArrayFormat, output->i32Width, output->i32Height, output->pi32Pitch[0]);
    if (params != nullptr) {
        standin_journal(standin_self(), "tuning tone=%d brightness=%d saturation=%d", params->toneLength,
                        params->brightness, params->saturation);
        standin_journal(standin_self(), "scene type=%d", params->sceneType);
        const CoupleFaces* faces = params->faces;
        if (faces != nullptr && faces->rects != nullptr && faces->orientations != nullptr) {
            const int n = faces->count < 0 ? 0 : (faces->count > 10 ? 10 : faces->count);
            standin_journal(standin_self(), "faces %d", faces->count);
            for (int i = 0; i < n; ++i) {
                const StandinHdrRect& r = faces->rects[i];
                standin_journal(standin_self(), "face %d %d %d %d %d orientation=%d", i, r.left, r.top, r.right,
                                r.bottom, faces->orientations[i]);
            }
        }
    }
    if (output->u32PixelArrayFormat != STANDIN_HDR_NV21 && output->u32PixelArrayFormat != STANDIN_HDR_NV12)
        return kBadParam;
    StandinFusionFrame frames[2];
    for (int i = 0; i < 2; ++i) {
        const StandinHdrOffscreen& img = input->images[i];
        if (!standin_hdr_same_geometry(&img, output)) return kBadParam;
        frames[i] = {img.ppu8Plane[0], img.ppu8Plane[1], img.pi32Pitch[0], img.pi32Pitch[1]};
    }
    if (standin_fuse_420sp(frames, 2, output->ppu8Plane[0], output->pi32Pitch[0], output->ppu8Plane[1],
                           output->pi32Pitch[1], output->i32Width, output->i32Height, 1) != 0)
        return kBadParam;
    return 0;
}

long behave_hdrApiGetCropInfo(void* handle, int* rect) {
    (void)handle;
    if (rect == nullptr) return kBadParam;
    for (int i = 0; i < 4; ++i) {
        const double v = standin_control_item_double(standin_self(), "crop", i, nullptr, 0.0);
        rect[i] = v >= 2147483647.0 ? 2147483647 : (v <= -2147483648.0 ? INT32_MIN : (v == v ? static_cast<int>(v) : 0));
    }
    // "crop_error": the rectangle is written, then the query fails with this code.
    return static_cast<long>(standin_control_int(standin_self(), "crop_error", 0));
}
