// libmsnativefilter.so: effects keep the grain settings and the interpolation factor in their
// handle; the render calls journal the parameter record and the image views, load the look
// file(s) named in the record and shade the luma plane in place (standin_msfilter::shade).
#include <cstdio>
#include <cstring>
#include <string>

#include "standin_msfilter.h"
#include "standin_rt.h"

namespace {

using standin_msfilter::EffectState;
using standin_msfilter::kLookBytes;

// The effect handle is the state block itself and is dereferenced unchecked, so a valid effect is
// required by the setters and by both render calls.
EffectState& state(void* effect) { return *static_cast<EffectState*>(effect); }

// Maps each value to itself, which stands for "no look".
void identity(uint8_t* map) {
    for (int i = 0; i < kLookBytes; ++i) map[i] = uint8_t(i);
}

// The map is usable on every path: it starts as the identity and is replaced only after a complete
// read. A missing or short file is journalled and leaves the identity.
void loadLook(const std::string& path, uint8_t* map) {
    identity(map);
    FILE* f = standin_fopen(path.c_str(), "rb");
    // Read into a side buffer so that a short file cannot leave the map half overwritten. Of a
    // longer file, only the first kLookBytes are used.
    uint8_t buf[kLookBytes];
    const size_t got = f != nullptr ? std::fread(buf, 1, sizeof(buf), f) : 0;
    if (f != nullptr) std::fclose(f);
    if (got != sizeof(buf)) {
        standin_journal(standin_self(), "look %s missing", path.c_str());
        return;
    }
    std::memcpy(map, buf, sizeof(buf));
    standin_journal(standin_self(), "look %s loaded", path.c_str());
}

// The looks of the record: one file, or two joined by a comma.
void looks(const MsLutEffectParam& p, uint8_t* first, uint8_t* second) {
    // Filled before the enable check, so with the look switched off both maps still hold defined
    // values for the shading loops.
    identity(first);
    identity(second);
    if (!p.lutEnable) return;
    // Splits at the first comma: "a.bin,b.bin" gives "a.bin" and "b.bin". Without a comma, find
    // returns npos and substr takes the whole path.
    const size_t comma = p.lutFilePath.find(',');
    loadLook(p.lutFilePath.substr(0, comma), first);
    // With a single file both maps are equal, so the shading can always take two looks. Copying
    // also avoids a second read and a second journal line.
    if (comma == std::string::npos)
        std::memcpy(second, first, kLookBytes);
    else
        loadLook(p.lutFilePath.substr(comma + 1), second);
}

void journalParam(const MsLutEffectParam& p) {
    standin_journal(standin_self(),
                    "param lut=%d path=\"%s\" intensity=%g vignette=%d %g %g %g %g %g %g grain=%d %g promist=%d %d",
                    int(p.lutEnable), p.lutFilePath.c_str(), double(p.lutIntensity), int(p.vignetteEnable),
                    double(p.vignetteAmount), double(p.vignetteFeather), double(p.vignetteHighlight),
                    double(p.vignetteExposure), double(p.vignetteRoundness), double(p.vignetteSize),
                    int(p.grainEnable), double(p.grainAmount), int(p.proMistEnable), int(p.proMistType));
}

// Planes appear as "ptr" or "null" rather than as addresses, which would differ from run to run.
void journalImage(const char* which, const MsImageBuffer& b) {
    standin_journal(standin_self(), "%s planes=%s,%s,%s,%s strides=%d,%d,%d,%d", which, b.planes[0] ? "ptr" : "null",
                    b.planes[1] ? "ptr" : "null", b.planes[2] ? "ptr" : "null", b.planes[3] ? "ptr" : "null",
                    b.strides[0], b.strides[1], b.strides[2], b.strides[3]);
}

}  // namespace

// The setters only store into the handle; the values take effect at the next render with that
// effect.
void behave_MsSetGrainHighlight(void* effect, float v) { state(effect).highlight = v; }
void behave_MsSetGrainSize(void* effect, float v) { state(effect).size = v; }
void behave_MsSetGrainRoughness(void* effect, float v) { state(effect).roughness = v; }
void behave_MsSetEffectBooleanValue(void* effect, const char* name, bool value) {
    // The name must match exactly, including case and spaces. Other names, and a null one, are
    // ignored without a journal line.
    if (name != nullptr && std::strcmp(name, "Grain Is Colored") == 0) state(effect).colored = value ? 1 : 0;
}
void behave_MsSetLutIntpFactor(void* effect, float v) {
    state(effect).intp = v;
    // Tells a factor explicitly set to 0 from one that was never set.
    state(effect).intpSet = 1;
}

// Returns 1 when the frame was rendered and 0 when it was refused. All checks come before the
// journalling, so a refused call leaves no line here. Only plane 0 is written; the other planes
// are just journalled.
int behave_MsRender(void*, void* effect, MsImageBuffer* in, MsImageBuffer* out, int yuvType, int, int,
                    MsLutEffectParam* param, int width, int height, int) {
    if (in == nullptr || out == nullptr || param == nullptr || in->planes[0] == nullptr || out->planes[0] == nullptr ||
        width <= 0 || height <= 0 || in->strides[0] < width || out->strides[0] < width)
        return 0;
    if (yuvType != kMsYuvNv21 && yuvType != kMsYuvOther420 && yuvType != kMsYuvMask) return 0;
    journalParam(*param);
    journalImage("in", *in);
    journalImage("out", *out);
    uint8_t first[kLookBytes], second[kLookBytes];
    // The look files are read again on every render, so a changed file or path applies to the next
    // frame with nothing cached in the effect.
    looks(*param, first, second);
    const EffectState& e = state(effect);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = static_cast<const uint8_t*>(in->planes[0]) + size_t(y) * size_t(in->strides[0]);
        uint8_t* dst = static_cast<uint8_t*>(out->planes[0]) + size_t(y) * size_t(out->strides[0]);
        for (int x = 0; x < width; ++x) {
            // The sample is read before its place is written, so input and output may be the same
            // plane. Each map is looked up with the original value, not one through the other.
            const uint8_t v = src[x];
            dst[x] = standin_msfilter::shade(v, first[v], second[v], x, y, width, height, *param, e);
        }
    }
    return 1;
}

// The 10-bit counterpart of behave_MsRender. Size and format come from the input record instead of
// arguments. Exactly one image is accepted, and block must be non-null although its contents are
// not read.
int behave_MsRenderHDRHostBuffer(void*, void* effect, MsHdrImageBuffer* in, int count, MsHdrImageBuffer* out,
                                 MsLutEffectParam* param, void* block, int) {
    if (in == nullptr || out == nullptr || param == nullptr || block == nullptr || count != 1) return 0;
    const int width = in->width, height = in->height;
    // Strides are in bytes and a P010 sample takes two, so a width of 1920 needs a stride of at
    // least 3840.
    if (in->image.planes[0] == nullptr || out->image.planes[0] == nullptr || width <= 0 || height <= 0 ||
        in->image.strides[0] < 2 * width || out->image.strides[0] < 2 * width || in->yuvType != kMsYuvP010)
        return 0;
    journalParam(*param);
    journalImage("in", in->image);
    standin_journal(standin_self(), "hdr %dx%d type=%d words=%d,%d,%d range=%d,%d", width, height, in->yuvType,
                    in->word60, in->word64, in->word68, in->yuvRange, in->word76);
    uint8_t first[kLookBytes], second[kLookBytes];
    looks(*param, first, second);
    const EffectState& e = state(effect);
    for (int y = 0; y < height; ++y) {
        // The row offset is added to a byte pointer before the cast. Adding it to a uint16_t
        // pointer would step twice as far.
        const auto* src = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(in->image.planes[0]) +
                                                            size_t(y) * size_t(in->image.strides[0]));
        auto* dst = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(out->image.planes[0]) +
                                                size_t(y) * size_t(out->image.strides[0]));
        // shade10 receives the raw 16-bit sample and both whole maps, whereas behave_MsRender
        // looks the two entries up itself.
        for (int x = 0; x < width; ++x)
            dst[x] = standin_msfilter::shade10(src[x], first, second, x, y, width, height, *param, e);
    }
    return 1;
}
