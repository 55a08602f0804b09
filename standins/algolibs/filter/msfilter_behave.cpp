// Behaviour of the stand-in native filter library: a LUT effect that blends an 8-bit plane with
// its 3 x 3 box blur (rounded mean of the two; edges repeated), in place when input and output
// share the plane.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ProMistRecords.h"
#include "standin_rt.h"

void* behave_MsCreateLutEffect(void* core) {
    if (!standin_handle_valid(standin_self(), core)) return nullptr;
    return standin_handle_new(standin_self(), 8);
}

void behave_MsDestoryEffect(void* /*core*/, void* effect) { standin_handle_free(standin_self(), effect); }

void behave_MsDestroyRenderCore(void* core) { standin_handle_free(standin_self(), core); }

int behave_MsRender(void* core, void* effect, msfilter::Image* input, msfilter::Image* output, int /*yuvType*/,
                    int /*matrix*/, int /*range*/, msfilter::RenderParams* params, int width, int height, int /*flag*/) {
    standin_lib* self = standin_self();
    if (!standin_handle_valid(self, core) || !standin_handle_valid(self, effect) || input == nullptr ||
        output == nullptr || params == nullptr || input->planes[0] == nullptr || output->planes[0] == nullptr ||
        width < 1 || height < 1 || input->lineSize[0] < width || output->lineSize[0] < width)
        return -2;
    standin_journal_record(self, "RenderParams", params, sizeof(*params));
    const int is = input->lineSize[0], os = output->lineSize[0];
    std::vector<uint8_t> src(size_t(height) * size_t(width));
    for (int y = 0; y < height; ++y) std::memcpy(&src[size_t(y) * width], input->planes[0] + size_t(y) * is, size_t(width));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += src[size_t(std::clamp(y + dy, 0, height - 1)) * width + std::clamp(x + dx, 0, width - 1)];
            const int blur = (sum + 4) / 9;
            output->planes[0][size_t(y) * os + x] = uint8_t((src[size_t(y) * width + x] + blur + 1) / 2);
        }
    return 0;
}
