// Behaviour of the stand-in Visidon blurless library of the zoom fusion: sharpness is the mean
// absolute Laplacian of luma; a merge writes per sample the rounded mean of the base frame and
// every frame within a threshold of it (control key "merge_threshold", default 40). Records
// handed over are journalled byte for byte; "null_handle" makes the initialiser give none.
#include <cstdlib>
#include <cstring>
#include <string>

#include "FusionBlurlessRecords.h"
#include "standin_rt.h"

namespace {

using android::fusion::BlurlessInitConfig;
using android::fusion::bRuntimeParameters;

standin_lib* self() { return standin_self(); }

const BlurlessInitConfig& configOf(void* handle) { return *static_cast<const BlurlessInitConfig*>(handle); }

int strideOf(const BlurlessInitConfig& c) { return c.width + c.extraBytes; }

// One plane of `rows` rows of c.width bytes: the base-anchored mean.
void mergePlane(unsigned char** src, int frames, int base, unsigned char* dst, int stride, int width, int rows,
                int threshold) {
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * stride + x;
            const int b = src[base][at];
            int sum = b, count = 1;
            for (int f = 0; f < frames; ++f) {
                if (f == base) continue;
                const int v = src[f][at];
                if (std::abs(v - b) <= threshold) {
                    sum += v;
                    ++count;
                }
            }
            dst[at] = static_cast<unsigned char>((sum + count / 2) / count);
        }
    }
}

int merge(unsigned char** luma, unsigned char** chroma, unsigned char* outLuma, unsigned char* outChroma, void* params,
          void* handle) {
    auto* p = static_cast<const bRuntimeParameters*>(params);
    standin_journal_record(self(), "bRuntimeParameters", p, p != nullptr ? sizeof(*p) : 0);
    const BlurlessInitConfig& c = configOf(handle);
    const int frames = c.frames;
    if (p == nullptr || luma == nullptr || chroma == nullptr || outLuma == nullptr || outChroma == nullptr ||
        frames < 1 || frames > android::fusion::kBlurlessMaxFrames || c.width <= 0 || c.height <= 0)
        return 0;
    for (int f = 0; f < frames; ++f) {
        if (luma[f] == nullptr || chroma[f] == nullptr) return 0;
    }
    const int base = p->baseFrame >= 0 && p->baseFrame < frames ? p->baseFrame : 0;
    const int threshold = static_cast<int>(standin_control_int(self(), "merge_threshold", 40));
    mergePlane(luma, frames, base, outLuma, strideOf(c), c.width, c.height, threshold);
    mergePlane(chroma, frames, base, outChroma, strideOf(c), c.width, c.height / 2, threshold);
    return frames;
}

}  // namespace

int behave_VDInitializeBlurlessWithCores(void* config, int /*cores*/, int* useDsp, void** handle) {
    standin_journal_record(self(), "BlurlessInitConfig", config, config != nullptr ? sizeof(BlurlessInitConfig) : 0);
    if (handle == nullptr || config == nullptr) return -1;
    if (useDsp != nullptr) standin_journal(self(), "useDsp %d", *useDsp);
    if (standin_control_int(self(), "null_handle", 0) != 0) {
        *handle = nullptr;
        return 0;
    }
    void* h = standin_handle_new(self(), sizeof(BlurlessInitConfig));
    if (h == nullptr) return -1;
    std::memcpy(h, config, sizeof(BlurlessInitConfig));
    *handle = h;
    return 0;
}

int behave_VDBlurless_ProcessFront_YUVPlanar(unsigned char** luma, unsigned char** chroma, unsigned char* outLuma,
                                             unsigned char* outChroma, void* params, void* /*reserved*/, int /*zero*/,
                                             void* handle) {
    return merge(luma, chroma, outLuma, outChroma, params, handle);
}

int behave_VDBlurless_ProcessRear_YUVPlanar(unsigned char** luma, unsigned char** chroma, unsigned char* outLuma,
                                            unsigned char* outChroma, void* params, void* /*reserved*/, int /*zero*/,
                                            void* handle) {
    return merge(luma, chroma, outLuma, outChroma, params, handle);
}

float behave_VDBlurless_GetSharpness(unsigned char* luma, int index, int* out, void* reserved, int zero, void* handle,
                                     float level) {
    standin_journal(self(), "sharpness index=%d out=%s reserved=%s zero=%d level=%g", index,
                    out == nullptr ? "null" : std::to_string(*out).c_str(), reserved == nullptr ? "null" : "ptr", zero,
                    static_cast<double>(level));
    const BlurlessInitConfig& c = configOf(handle);
    if (luma == nullptr || c.width < 3 || c.height < 3) return 0.0f;
    const int stride = strideOf(c);
    double sum = 0;
    for (int y = 1; y + 1 < c.height; ++y) {
        const unsigned char* row = luma + static_cast<size_t>(y) * stride;
        for (int x = 1; x + 1 < c.width; ++x) {
            const int lap = 4 * row[x] - row[x - 1] - row[x + 1] - row[x - stride] - row[x + stride];
            sum += std::abs(lap);
        }
    }
    return static_cast<float>(sum / (static_cast<double>(c.width - 2) * (c.height - 2)));
}
