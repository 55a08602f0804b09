// Behaviour of the low-light HDR engine stand-in: the mean of the images handed over (the noise
// of N frames falls by the square root of N), its luma times a gain from the DRC and ISP gains
// (each counted as 1 when not above 0), clamped; and a journal of what the engine was handed
// (intensities, ISO, camera type, faces, the gains, exposure value and step, the orientation).
#include <string>
#include <vector>

#include "hdr_shared.h"
#include "standin_llhdr.h"
#include "standin_rt.h"

namespace {

constexpr long kBadParam = -2;
constexpr long kNoMemory = -3;

// Lives inside the handle's own block, so each engine has separate settings. The setters write it
// and behave_ARC_LLHDR_Process only reads it.
struct EngineState {
    int32_t serial;
    float drcGain, ispGain, evValue;
    int32_t evStep;  // -1 until set
    int32_t orientation;
};

// Raised by each successful Init. The serial it gives is journalled at Init and at Process, which
// ties a run to the engine that made it.
int gInstances = 0;

// The engine's defaults: every byte of the record, faces included (one face of -7s, so a caller
// that writes its faces before fetching the defaults shows).
StandinHdrRect gDefaultRects[10] = {{-7, -7, -7, -7}};
// Only element 0 is -7; the other nine are zero-filled, as in the rectangles above.
// GetDefaultParam hands out pointers to both arrays rather than copies, so a caller writing
// through those pointers changes what later callers see.
int32_t gDefaultOrients[10] = {-7};

EngineState* state(void* handle) { return static_cast<EngineState*>(handle); }

// Bytes per sample: 1 for the two 8-bit formats, 2 for P010. The 0 for other formats is how
// Process recognises one it must refuse.
int bytesOf(uint32_t format) {
    if (format == STANDIN_HDR_NV12 || format == STANDIN_HDR_NV21) return 1;
    return format == STANDIN_HDR_P010 ? 2 : 0;
}

}  // namespace

// The handle is written only once the state is filled in, so on either error the caller's pointer
// keeps its old value.
long behave_ARC_LLHDR_Init(void** handle) {
    if (handle == nullptr) return kBadParam;
    auto* s = static_cast<EngineState*>(standin_handle_new(standin_self(), sizeof(EngineState)));
    if (s == nullptr) return kNoMemory;
    s->serial = ++gInstances;
    // A gain of 0 counts as 1 in Process, so an engine whose setters were never called applies no
    // gain.
    s->drcGain = s->ispGain = s->evValue = 0;
    s->evStep = -1;
    s->orientation = 0;
    *handle = s;
    standin_journal(standin_self(), "engine #%d", s->serial);
    return 0;
}

const void* behave_ARC_LLHDR_GetVersion(void) { return standin_hdr_version_record(3); }

// The six intensities get distinct values, 7 to 12, so a field the caller left at its default, or
// swapped with another, can be told apart in the line Process journals. The call is journalled
// before the null check, so a refused call leaves a trace too.
long behave_ARC_LLHDR_GetDefaultParam(void* params, int iso, int cameraType) {
    standin_journal(standin_self(), "default param iso=%d cameraType=%d", iso, cameraType);
    auto* p = static_cast<StandinLlhdrParam*>(params);
    if (p == nullptr) return kBadParam;
    p->intensity = 7;
    p->lightIntensity = 8;
    p->saturation = 9;
    p->sharpenIntensity = 10;
    p->yReprocIntensity = 11;
    p->uvReprocIntensity = 12;
    p->enableFDInside = 1;
    p->faces.nFace = 1;
    p->faces.reserved4 = 0;
    p->faces.rcFace = gDefaultRects;
    p->faces.lFaceOrient = gDefaultOrients;
    return 0;
}

// Like the setters below, this stores the value and journals nothing. The last value set before
// Process is the one that counts. The handle is dereferenced unchecked, so it must come from a
// successful Init.
long behave_ARC_LLHDR_SetDRCGain(void* handle, float gain) {
    state(handle)->drcGain = gain;
    return 0;
}
long behave_ARC_LLHDR_SetISPGain(void* handle, float gain) {
    state(handle)->ispGain = gain;
    return 0;
}
long behave_ARC_LLHDR_SetEVValue(void* handle, float ev) {
    state(handle)->evValue = ev;
    return 0;
}
long behave_ARC_LLHDR_SetImgOri(void* handle, int degrees) {
    state(handle)->orientation = degrees;
    return 0;
}
long behave_ARC_LLHDR_SetEVStep(void* handle, int step) {
    state(handle)->evStep = step;
    return 0;
}

// Runs in stages: check the records, journal everything handed in, check format and planes, then
// write pixels. A call refused for its format or an unfit image therefore still leaves a full
// journal. The faces, ISO, camera type and intensities are recorded only and do not alter the
// pixels.
long behave_ARC_LLHDR_Process(void* handle, void* inputRecord, void* faces, void* outputRecord, int* resultIndex,
                              void* paramRecord, int iso, int cameraType) {
    standin_lib* lib = standin_self();
    const EngineState* s = state(handle);
    const auto* in = static_cast<const StandinLlhdrInput*>(inputRecord);
    auto* out = static_cast<StandinHdrOffscreen*>(outputRecord);
    const auto* p = static_cast<const StandinLlhdrParam*>(paramRecord);
    if (in == nullptr || out == nullptr || p == nullptr || in->count < 1 || in->count > STANDIN_LLHDR_IMAGES) return kBadParam;
    // Each gain is replaced by 1 on its own: DRC 1.5 with ISP 0 gives 1.5, while DRC 1.5 with ISP
    // 2 gives 3.
    const float gain = (s->drcGain > 0 ? s->drcGain : 1.0f) * (s->ispGain > 0 ? s->ispGain : 1.0f);
    standin_journal(lib, "process engine #%d images=%d format=%u size=%dx%d pitch=%d,%d iso=%d cameraType=%d",
                    s->serial, in->count, out->u32PixelArrayFormat, out->i32Width, out->i32Height, out->pi32Pitch[0],
                    out->pi32Pitch[1], iso, cameraType);
    std::string evs = "ev";
    // The cast drops the fraction toward zero, so -1.5 is journalled as -1 and 0.5 as 0.
    for (int i = 0; i < in->count; ++i) evs += " " + std::to_string(static_cast<int>(in->ev[i]));
    standin_journal(lib, "%s", evs.c_str());
    // Which frame sits at which place: the checksum of each image's first luma row.
    std::string rows = "rows";
    for (int i = 0; i < in->count; ++i) {
        const StandinHdrOffscreen* img = in->images[i];
        // An image without usable luma adds a 0 instead of being skipped, so the nth number always
        // belongs to the nth image. The null checks matter here because the images are not
        // validated until further down.
        const bool row = img != nullptr && img->ppu8Plane[0] != nullptr && img->i32Width > 0;
        rows += " " + std::to_string(row ? standin_hdr_checksum(img->ppu8Plane[0], static_cast<size_t>(img->i32Width)) : 0u);
    }
    standin_journal(lib, "%s", rows.c_str());
    standin_journal(lib, "intensity %d light %d saturation %d sharpen %d y %d uv %d fdInside %lld", p->intensity,
                    p->lightIntensity, p->saturation, p->sharpenIntensity, p->yReprocIntensity, p->uvReprocIntensity,
                    static_cast<long long>(p->enableFDInside));
    // Compares addresses, not contents: "yes" only if the caller passed the faces member of this
    // same parameter record, "no" for a separate copy even with equal values.
    standin_journal(lib, "faces embedded=%s", faces == &p->faces ? "yes" : "no");
    // The word behind the result index as handed in (callers hand a block there).
    if (resultIndex != nullptr) standin_journal(lib, "index word in %d", *resultIndex);
    standin_hdr_journal_faces(static_cast<const StandinHdrFaceInfo*>(faces));
    standin_journal(lib, "settings drc=%g isp=%g ev=%g step=%d ori=%d gain=%g", s->drcGain, s->ispGain, s->evValue,
                    s->evStep, s->orientation, gain);
    const int bytes = bytesOf(out->u32PixelArrayFormat);
    // The output needs both planes, since luma and interleaved chroma are written separately.
    if (bytes == 0 || out->ppu8Plane[0] == nullptr || out->ppu8Plane[1] == nullptr) return kBadParam;
    std::vector<const void*> y, uv;
    std::vector<int> yPitch, uvPitch;
    // Collects plane pointers and pitches into the parallel arrays the mean kernels take. The
    // whole list is checked before the first pixel is written, so one missing or differently sized
    // image fails the call with the output untouched.
    for (int i = 0; i < in->count; ++i) {
        const StandinHdrOffscreen* img = in->images[i];
        if (img == nullptr || img->i32Width != out->i32Width || img->i32Height != out->i32Height ||
            img->ppu8Plane[0] == nullptr || img->ppu8Plane[1] == nullptr)
            return kBadParam;
        y.push_back(img->ppu8Plane[0]);
        uv.push_back(img->ppu8Plane[1]);
        yPitch.push_back(img->pi32Pitch[0]);
        uvPitch.push_back(img->pi32Pitch[1]);
    }
    const int w = out->i32Width, h = out->i32Height;
    if (bytes == 1) {
        standin_px_mean_u8(reinterpret_cast<const uint8_t* const*>(y.data()), yPitch.data(), in->count,
                           out->ppu8Plane[0], out->pi32Pitch[0], w, h);
        // Works in place on the mean just written, so it must follow it. Chroma below is averaged
        // but gets no gain.
        standin_px_gain_u8(out->ppu8Plane[0], out->pi32Pitch[0], out->ppu8Plane[0], out->pi32Pitch[0], w, h, gain);
        // Interleaved 4:2:0 chroma has w / 2 pairs per row, which is w samples again, over half
        // the rows: a 640 x 480 frame has 240 chroma rows of 640 samples.
        standin_px_mean_u8(reinterpret_cast<const uint8_t* const*>(uv.data()), uvPitch.data(), in->count,
                           out->ppu8Plane[1], out->pi32Pitch[1], w, h / 2);
    } else {
        auto* outY = reinterpret_cast<uint16_t*>(out->ppu8Plane[0]);
        standin_px_mean_u16(reinterpret_cast<const uint16_t* const*>(y.data()), yPitch.data(), in->count, outY,
                            out->pi32Pitch[0], w, h);
        // P010 keeps its 10 bits at the top of each 16-bit word, so the upper limit is 1023 << 6 =
        // 0xFFC0 rather than 0xFFFF.
        standin_px_gain_u16(outY, out->pi32Pitch[0], outY, out->pi32Pitch[0], w, h, gain, 0xFFC0);
        standin_px_mean_u16(reinterpret_cast<const uint16_t* const*>(uv.data()), uvPitch.data(), in->count,
                            reinterpret_cast<uint16_t*>(out->ppu8Plane[1]), out->pi32Pitch[1], w, h / 2);
    }
    // The result index is both input and output: the incoming word was journalled above, so it may
    // be overwritten only now. A refused call leaves it unchanged.
    if (resultIndex != nullptr) *resultIndex = 0;
    return 0;
}
