// Behaviour of the starburst capture stand-in.
#include <cstring>

#include "standin_algobase.h"
#include "standin_rt.h"
#include "standin_starburst.h"

// Draws light rays into a captured frame and logs the configuration it was given. The init call
// checks the configuration and creates a handle, but keeps no copy; processImage reads the
// configuration again from extra1 and ignores the handle. The rays go straight into the first
// plane of the input image, while the output record is only compared with it.
int behave_algoInitHandle(void** handle, void* param) {
    if (handle == nullptr || param == nullptr) return -1;
    StandinStarburstConfig c;
    std::memcpy(&c, param, sizeof(c));
    size_t nonZero = 0;
    const auto* bytes = static_cast<const uint8_t*>(param);
    // Counts stray non-zero bytes before the pointer at offset 104. Skipped are width and height
    // (4 to 7), the low byte of isSuperNight (88) and the threshold (96); isSuperNight = 1 thus
    // adds nothing, while 256 would count as one.
    for (size_t i = 0; i < 104; ++i)
        if (i != 4 && i != 5 && i != 6 && i != 7 && i != 88 && i != 96) nonZero += bytes[i] != 0;
    standin_journal(standin_self(), "StarburstConfig %u x %u, isSuperNight %d, threshold %u, info %s, other bytes %zu",
                    unsigned(c.width), unsigned(c.height), c.isSuperNight, unsigned(c.spotlightThreshold),
                    c.starburstInfo != nullptr ? "set" : "null", nonZero);
    if (c.starburstInfo == nullptr) return -1;
    *handle = standin_handle_new(standin_self(), 0);
    return *handle != nullptr ? 0 : -1;
}

int behave_processImage(void* h, algov1::Image* in, algov1::Image* out, void* extra1, void* extra2) {
    (void)h;
    if (in == nullptr || out == nullptr || extra1 == nullptr) return -1;
    StandinStarburstConfig c;
    std::memcpy(&c, extra1, sizeof(c));
    // Compares the whole records, so "equal" means the same geometry and the same plane pointers.
    const bool same = std::memcmp(in, out, sizeof(*in)) == 0;
    standin_journal(standin_self(), "image %d x %d, pixels %s, in and out %s, extra %s", in->imageWidth,
                    in->imageHeight, in->planes[0].data != nullptr ? "set" : "null", same ? "equal" : "differ",
                    extra2 == nullptr ? "null" : "set");
    if (in->planes[0].data == nullptr || c.starburstInfo == nullptr || in->imageWidth <= 0 || in->imageHeight <= 0)
        return -1;
    // Rows are stepped by imageWidth and the plane's stride is not used, so the luma must be
    // packed without row padding.
    const int drawn = standin_starburst::draw(in->planes[0].data, in->imageWidth, in->imageHeight, c.starburstInfo,
                                              c.spotlightThreshold);
    standin_journal(standin_self(), "lights drawn %d", drawn);
    return 0;
}
