// Behaviour of the stand-in macro-focus library: the engine keeps the images of SetImages and the
// run writes, for each 2 x 2 block of the output, the block of the input whose luma there has the
// largest local contrast (the sum of absolute differences to the right and lower neighbours;
// ties keep the earlier image), chroma of the block included. 8-bit (codes 10, 11) and 16-bit
// (code 18) samples alike. Records are journalled: the init word pair, each input's luma mean.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "EdofRecords.h"
#include "standin_rt.h"

namespace {

using android::edof::VDImage_s;

constexpr int kMaxImages = 16;

struct Engine {
    int32_t format;
    int count;
    VDImage_s images[kMaxImages];
    VDImage_s output;
    int haveOutput;
};

int sampleAt(const VDImage_s& im, int plane, int x, int y) {
    const uint8_t* p = im.planes[plane] + size_t(y) * im.rowStride[plane] + size_t(x) * im.sampleStep[plane];
    if (im.sampleStep[0] == 1) return *p;
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void copySample(const VDImage_s& from, VDImage_s& to, int plane, int x, int y) {
    const size_t bytes = from.sampleStep[0] == 1 ? 1 : 2;
    std::memcpy(to.planes[plane] + size_t(y) * to.rowStride[plane] + size_t(x) * to.sampleStep[plane],
                from.planes[plane] + size_t(y) * from.rowStride[plane] + size_t(x) * from.sampleStep[plane], bytes);
}

int contrast(const VDImage_s& im, int bx, int by) {
    int sum = 0;
    for (int y = by; y < by + 2; ++y)
        for (int x = bx; x < bx + 2; ++x) {
            const int v = sampleAt(im, 0, x, y);
            if (x + 1 < im.width) sum += std::abs(v - sampleAt(im, 0, x + 1, y));
            if (y + 1 < im.height) sum += std::abs(v - sampleAt(im, 0, x, y + 1));
        }
    return sum;
}

}  // namespace

android::edof::VDMacroFocusInitParameters behave_VDMacroFocus_DefaultInitParameters(void) { return {7, 0}; }

int behave_VDMacroFocus_Initialize(android::edof::VDMacroFocusInitParameters params, void** engine) {
    if (engine == nullptr) return -1;
    const int32_t words[2] = {params.word0, params.imageFormat};
    standin_journal(standin_self(), "init word0=%d format=%d", words[0], words[1]);
    auto* e = static_cast<Engine*>(standin_handle_new(standin_self(), sizeof(Engine)));
    e->format = words[1];
    *engine = e;
    return 0;
}

int behave_VDMacroFocus_SetImages(void* engine, int count, VDImage_s* inputs, VDImage_s* output) {
    auto* e = static_cast<Engine*>(engine);
    if (count < 1 || count > kMaxImages || inputs == nullptr || output == nullptr) return -2;
    e->count = count;
    std::memcpy(e->images, inputs, sizeof(VDImage_s) * size_t(count));
    e->output = *output;
    e->haveOutput = 1;
    standin_journal_record(standin_self(), "output", output, sizeof(*output));
    for (int i = 0; i < count; ++i) {
        const VDImage_s& im = inputs[i];
        if (im.planes[0] == nullptr || im.format != e->format || im.width != output->width ||
            im.height != output->height)
            return -2;
        long long sum = 0;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x) sum += sampleAt(im, 0, x, y);
        standin_journal_record(standin_self(), "input", &im, sizeof(im));
        standin_journal(standin_self(), "input %d luma %lld", i, sum / (long long)(im.width * im.height));
    }
    return 0;
}

int behave_VDMacroFocus_Process(void* engine, int* used) {
    auto* e = static_cast<Engine*>(engine);
    if (!e->haveOutput || used == nullptr) return -2;
    VDImage_s& out = e->output;
    for (int by = 0; by + 1 < out.height; by += 2)
        for (int bx = 0; bx + 1 < out.width; bx += 2) {
            int best = 0, bestContrast = -1;
            for (int i = 0; i < e->count; ++i) {
                const int c = contrast(e->images[i], bx, by);
                if (c > bestContrast) best = i, bestContrast = c;
            }
            const VDImage_s& from = e->images[best];
            for (int y = by; y < by + 2; ++y)
                for (int x = bx; x < bx + 2; ++x) copySample(from, out, 0, x, y);
            copySample(from, out, 1, bx / 2, by / 2);
            copySample(from, out, 2, bx / 2, by / 2);
        }
    *used = e->count;
    return 0;
}
