// Behaviour of the starburst preview stand-in (lib_tavro_starburst_preview.so): create keeps
// nothing but checks the configuration; process finds the lights (the top-left pixel of each run
// of luma at or above the spotlight threshold), writes them into the result buffer (count, then
// x, y and ray length 3 per light) and, with the effect switch on, draws their rays.
#include <cstring>

#include "standin_rt.h"
#include "standin_starburst.h"

namespace {

constexpr int kPreviewRay = 3;

// The luma address of an image record: the word at offset 56.
uint8_t* previewLuma(const void* image) {
    uint8_t* luma = nullptr;
    std::memcpy(&luma, static_cast<const uint8_t*>(image) + 56, sizeof(luma));
    return luma;
}

}  // namespace

int behave_starburstPreviewCreate(void** handle, void* params) {
    if (handle == nullptr || params == nullptr) return -1;
    StandinStarburstConfig c;
    std::memcpy(&c, params, sizeof(c));
    standin_journal(standin_self(), "create %u x %u, threshold %u, info %s", unsigned(c.width), unsigned(c.height),
                    unsigned(c.spotlightThreshold), c.starburstInfo != nullptr ? "set" : "null");
    if (c.starburstInfo == nullptr) return -1;
    *handle = standin_handle_new(standin_self(), 0);
    return *handle != nullptr ? 0 : -1;
}

int behave_starburstPreviewProcess(void* h, void* in, void* out, void* params) {
    (void)h;
    if (in == nullptr || out == nullptr || params == nullptr) return -1;
    StandinStarburstConfig c;
    std::memcpy(&c, params, sizeof(c));
    int32_t width = 0, height = 0;
    std::memcpy(&width, in, 4);
    std::memcpy(&height, static_cast<const uint8_t*>(in) + 4, 4);
    uint8_t* y = previewLuma(in);
    const bool same = std::memcmp(in, out, 160) == 0;
    standin_journal(standin_self(), "process %d x %d, effect %d, threshold %u, in and out %s", width, height,
                    c.isSuperNight, unsigned(c.spotlightThreshold), same ? "equal" : "differ");
    if (y == nullptr || c.starburstInfo == nullptr || width <= 0 || height <= 0) return -1;
    auto* info = const_cast<int32_t*>(c.starburstInfo);
    int n = 0;
    for (int row = 0; row < height && n < standin_starburst::kMaxLights; ++row) {
        for (int x = 0; x < width && n < standin_starburst::kMaxLights; ++x) {
            const auto at = [&](int cx, int cy) { return y[size_t(cy) * size_t(width) + size_t(cx)]; };
            if (at(x, row) < c.spotlightThreshold) continue;
            if ((x > 0 && at(x - 1, row) >= c.spotlightThreshold) || (row > 0 && at(x, row - 1) >= c.spotlightThreshold))
                continue;
            info[1 + 3 * n] = x;
            info[2 + 3 * n] = row;
            info[3 + 3 * n] = kPreviewRay;
            ++n;
        }
    }
    info[0] = n;
    if (c.isSuperNight != 0) standin_starburst::draw(y, width, height, info, c.spotlightThreshold);
    standin_journal(standin_self(), "lights %d", n);
    return 0;
}
