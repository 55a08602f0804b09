// YUV super night stand-in (both sides): Process writes the EV-weighted mean of the NV12/NV21
// input frames (weight 1 / (1 + |EV|), rounded) into the output planes. It runs in "slices"
// (default 10) over "process_ms" (default 0); after each slice it asks the progress callback set
// by SetCallback and stops with status 5 on the answer 6. The tuning words and EVs go to the
// journal.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "standin_hdr.h"
#include "standin_rt.h"

namespace {

constexpr long kBadParam = -2;
constexpr long kStopped = 5;
constexpr int kMaxFrames = 20;

using Offscreen = StandinHdrOffscreen;

struct Inputs {
    int32_t cameraState;
    int32_t frameIndex;
    int32_t inputNum;
    int32_t reserved;
    Offscreen images[kMaxFrames];
    float ev[kMaxFrames];
};
static_assert(sizeof(Inputs) == 1376, "input record");

struct Tuning {
    int32_t brightness, contrast, sharpness;
    float totalGain, sensorGain, ispGain;
};

using Progress = int (*)(long progress, long status, void* user);
std::atomic<Progress> g_progress{nullptr};
std::atomic<void*> g_user{nullptr};

bool fits(const Offscreen& f, const Offscreen& out) {
    return f.ppu8Plane[0] != nullptr && f.ppu8Plane[1] != nullptr && f.i32Width == out.i32Width &&
           f.i32Height == out.i32Height && f.pi32Pitch[0] >= f.i32Width && f.pi32Pitch[1] >= f.i32Width;
}

// Weighted mean of one plane's rows [y0, y1).
void mergeRows(const Inputs& in, const Offscreen& out, int plane, int y0, int y1) {
    const int n = in.inputNum;
    double total = 0;
    for (int i = 0; i < n; ++i) total += 1.0 / (1.0 + std::fabs(double(in.ev[i])));
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < out.i32Width; ++x) {
            double sum = 0;
            for (int i = 0; i < n; ++i)
                sum += in.images[i].ppu8Plane[plane][size_t(y) * size_t(in.images[i].pi32Pitch[plane]) + size_t(x)] /
                       (1.0 + std::fabs(double(in.ev[i])));
            out.ppu8Plane[plane][size_t(y) * size_t(out.pi32Pitch[plane]) + size_t(x)] =
                uint8_t(std::lround(sum / total));
        }
}

}  // namespace

long behave_yuvsn_setCallback(void* handle, void* callback, void* user) {
    (void)handle;
    g_progress = reinterpret_cast<Progress>(callback);
    g_user = user;
    return 0;
}

long behave_yuvsn_process(void* handle, void* input, void* output, void* param, void* reserved, float totalGain) {
    (void)handle;
    (void)reserved;
    standin_lib* lib = standin_self();
    auto* in = static_cast<Inputs*>(input);
    auto* out = static_cast<Offscreen*>(output);
    if (in == nullptr || out == nullptr || out->ppu8Plane[0] == nullptr || out->ppu8Plane[1] == nullptr ||
        in->inputNum < 1 || in->inputNum > kMaxFrames)
        return kBadParam;
    for (int i = 0; i < in->inputNum; ++i)
        if (!fits(in->images[i], *out) || in->images[i].u32PixelArrayFormat != out->u32PixelArrayFormat)
            return kBadParam;
    if (param != nullptr) {
        const auto* t = static_cast<const Tuning*>(param);
        standin_journal(lib, "yuvsn tuning %d,%d,%d gain %g sensor %g isp %g", t->brightness, t->contrast, t->sharpness,
                        double(t->totalGain), double(t->sensorGain), double(t->ispGain));
    }
    standin_journal(lib, "yuvsn frames %d %dx%d format 0x%x state %d gain %g", in->inputNum, out->i32Width,
                    out->i32Height, out->u32PixelArrayFormat, in->cameraState, double(totalGain));
    for (int i = 0; i < in->inputNum; ++i) standin_journal(lib, "yuvsn ev %d %g", i, double(in->ev[i]));
    const long slices = std::max(1LL, standin_control_int(lib, "slices", 10));
    const long ms = long(standin_control_int(lib, "process_ms", 0));
    const int rows = out->i32Height, chromaRows = out->i32Height / 2;
    for (long s = 0; s < slices; ++s) {
        mergeRows(*in, *out, 0, int(rows * s / slices), int(rows * (s + 1) / slices));
        mergeRows(*in, *out, 1, int(chromaRows * s / slices), int(chromaRows * (s + 1) / slices));
        if (ms > 0) standin_sleep_ms(lib, ms / slices, 0);
        const Progress progress = g_progress.load();
        if (progress != nullptr && progress(long(100 * (s + 1) / slices), 0, g_user.load()) == 6) {
            standin_journal(lib, "yuvsn stopped after slice %ld", s + 1);
            return kStopped;
        }
    }
    return 0;
}
