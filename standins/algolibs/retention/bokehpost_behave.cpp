// The bokeh post-processing stand-in (libIxoHumBokehPost.so): the luma outside the drawn person
// (standin_retention::inPerson) box-blurred with radius round(intensity x 4) over the row
// stride; intensity 0 leaves the frame. Create refuses without a model unless the control
// file's "accept_no_model" is set.
#include <cmath>
#include <cstring>
#include <vector>

#include "standin_retention.h"
#include "standin_rt.h"
#include "standin_stblur.h"

namespace {

struct Config {
    uint8_t reserved0[8];
    const char* cacheDir;
    const char* libraryDir;
    int32_t reserved24, flag;
};

// Process works on a copy of this record, but the copied image pointer still addresses the
// caller's pixels, so the blur changes the caller's frame.
struct Image {
    uint8_t reserved0[8];
    uint8_t* image;
    uint64_t size;
    int32_t width, height, orientation, stride, scanline;
    uint8_t reserved44[20];
};
static_assert(sizeof(Image) == 64, "image record");

}  // namespace

int behave_bokehpost_default_config(void* config, int size, int major, int minor, int patch) {
    if (config == nullptr || size <= 0) return -1;
    // Until the caller sets them, pointer fields hold this pattern too and are not null.
    std::memset(config, 0x5a, size_t(size));
    standin_journal(standin_self(), "default config size=%d version=%d.%d.%d", size, major, minor, patch);
    return 0;
}

// Every refusal returns 3. The config is journalled before the model check, so a create refused
// for its model still leaves a record. The handle slot is written only once that check has passed.
int behave_bokehpost_create(void** handle, const void* model, uint32_t modelSize, void* config) {
    if (handle == nullptr || config == nullptr) return 3;
    Config c;
    std::memcpy(&c, config, sizeof(c));
    standin_journal(standin_self(), "config cache=%s lib=%s flag=%d model=%s size=%u", standin_str(c.cacheDir),
                    standin_str(c.libraryDir), c.flag, model != nullptr ? "set" : "null", modelSize);
    if ((model == nullptr || modelSize == 0) && standin_control_int(standin_self(), "accept_no_model", 0) == 0) return 3;
    *handle = standin_handle_new(standin_self(), 0);
    return *handle != nullptr ? 0 : 3;
}

int behave_bokehpost_process(void* handle, void* record, float intensity) {
    (void)handle;
    if (record == nullptr) return 4;
    Image in;
    std::memcpy(&in, record, sizeof(in));
    standin_journal(standin_self(), "image %dx%d stride=%d scanline=%d size=%llu orientation=%d intensity=%.2f",
                    in.width, in.height, in.stride, in.scanline, static_cast<unsigned long long>(in.size),
                    in.orientation, double(intensity));
    if (in.image == nullptr || in.width < 2 || in.height < 2 || in.stride < in.width) return 4;
    // Halves round away from zero: intensity 0.3 gives 1.2 and radius 1, 0.125 gives 0.5 and also
    // radius 1, while 0.1 gives 0.4 and radius 0. A radius of zero or less returns success with
    // the frame untouched.
    const int r = int(std::lround(double(intensity) * 4.0));
    if (r <= 0) return 0;
    // The means are taken from this snapshot, so pixels already blurred do not feed into their
    // neighbours. It spans stride x height bytes, which the image must hold, including the padding
    // of the last row.
    const std::vector<uint8_t> src(in.image, in.image + size_t(in.stride) * size_t(in.height));
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x)
            if (!standin_retention::inPerson(x, y, in.width, in.height))
                in.image[size_t(y) * size_t(in.stride) + size_t(x)] =
                    standin_stblur::boxMean(src.data(), in.stride, in.width, in.height, x, y, r);
    return 0;
}
