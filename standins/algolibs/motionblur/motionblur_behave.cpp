// Behaviour of the motion-blur stand-in.
#include <cstdio>
#include <cstring>

#include "standin_motionblur.h"
#include "standin_rt.h"

// The caller's buffer must hold three 256-byte slots, 768 bytes in all, starting at 0, 256 and
// 512. snprintf cuts each text to 255 characters and always ends it with a zero byte.
int behave_mbGetVersion(void* engine, char* texts) {
    (void)engine;
    if (texts == nullptr) return -1;
    const char* parts[3] = {standin_version(standin_self()), "model 7", "build 2026"};
    for (int i = 0; i < 3; ++i) snprintf(texts + 256 * i, 256, "%s", parts[i]);
    return 0;
}

// Reads five 32-bit words, 20 bytes, from the parameter block for the journal; nothing of them is
// kept in the handle.
int behave_mbInitialize(void** engine, void* param) {
    if (engine == nullptr || param == nullptr) return -1;
    int32_t p[5];
    std::memcpy(p, param, sizeof(p));
    standin_journal(standin_self(), "MbInitParam %d, %d x %d, stride %d, scanline %d", p[0], p[1], p[2], p[3], p[4]);
    *engine = standin_handle_new(standin_self(), 0);
    // Control "init_status": the engine is made, then this status is answered.
    const long long status = standin_control_int(standin_self(), "init_status", 0);
    // With a non-zero control status the caller gets an error together with a live handle already
    // stored in *engine. If no handle could be made, the answer is -1 whatever the control says.
    if (status != 0 && *engine != nullptr) return int(status);
    return *engine != nullptr ? 0 : -1;
}

int behave_mbDoMotionBlur(void* engine, void* input, void* mask, void* output, void* param) {
    (void)engine;
    if (input == nullptr || mask == nullptr || output == nullptr || param == nullptr) return -1;
    StandinMbImage in, out;
    StandinMbMask m;
    StandinMbParam p;
    std::memcpy(&in, input, sizeof(in));
    std::memcpy(&out, output, sizeof(out));
    std::memcpy(&m, mask, sizeof(m));
    std::memcpy(&p, param, sizeof(p));
    standin_journal(standin_self(), "gMbParam %d %g %d %d %d %d %d %d %d orientation %d %g", p.v0, double(p.v1), p.v2,
                    p.v3, p.v4, p.v5, p.v6, p.v7, p.v8, p.orientation, double(p.v9));
    standin_journal(standin_self(), "input %d x %d, stride %d, scanline %d, chroma %s; mask %d x %d", in.width,
                    in.height, in.stride, in.scanline, in.chroma == in.chroma2 ? "shared" : "split", m.width,
                    m.height);
    // The output chroma must start right after stride x scanline bytes of output luma. The mask
    // must match the input's stride and scanline, not its visible size, because the blur indexes
    // mask and luma with the same offset.
    if (in.luma == nullptr || in.chroma == nullptr || out.luma == nullptr || out.chroma == nullptr ||
        m.data == nullptr || in.width <= 0 || in.height <= 0 || in.stride < in.width || in.scanline < in.height ||
        out.chroma != out.luma + size_t(out.stride) * size_t(out.scanline) || m.width != in.stride ||
        m.height != in.scanline)
        return -1;
    // The radius is v4, the field at offset 16. With radius 2, the pixel at x = 0 averages only
    // columns 0 to 2, so it divides by 3 rather than 5.
    standin_motionblur::blur(in.luma, m.data, out.luma, in.width, in.height, in.stride, p.v4);
    // 4:2:0 chroma takes half the luma's bytes, padding included: stride 64 and scanline 48 give
    // 1536.
    std::memcpy(out.chroma, in.chroma, size_t(in.stride) * size_t(in.scanline) / 2);
    return 0;
}
