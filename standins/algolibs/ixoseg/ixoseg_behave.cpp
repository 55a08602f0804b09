// Behaviour of the multi-class segmentation SDK stand-in: a handle per configuration, and a
// 640 x 480 class mask of the input frame's luma (class 1 where the nearest-sampled luma lies in
// the subject band, control keys "subject_low" and "subject_high", default 160..255).
#include <cstdint>
#include <cstring>

#include "IxoSegRecords.h"
#include "standin_rt.h"

namespace {

using Config = android::IxoSegConfig;

// Overlaid on the caller's bytes by memcpy, so field order and size must hold. Height comes before
// width. The six 32-bit fields fill 24 bytes, which puts plane0 at offset 24 with no padding
// before it, and the record ends at 72.
struct Image {
    int32_t height, width, scanline, stride, type, orientation;
    uint8_t* plane0;
    int64_t plane0Size;
    uint8_t* plane1;
    int64_t plane1Size;
    uint64_t reserved[2];
};
static_assert(sizeof(Image) == 72, "image descriptor");

void journalImage(const char* what, const Image& im) {
    standin_journal(standin_self(), "%s %d x %d, scanline %d, stride %d, type %d, orientation %d, size %lld", what,
                    im.width, im.height, im.scanline, im.stride, im.type, im.orientation,
                    static_cast<long long>(im.plane0Size));
}

}  // namespace

// The handle is made with 0 bytes of its own and carries no settings from the config. The config
// is only journalled, and behave_ixoSegSegment ignores both its handle and its mode.
int behave_ixoSegCreate(void* config, void** handle) {
    if (config == nullptr || handle == nullptr) return -1;
    Config c;
    std::memcpy(&c, config, sizeof(c));
    standin_journal(standin_self(), "config classes %d, model %lld bytes%s, dir %s", c.classNum,
                    static_cast<long long>(c.modelSize), c.modelData != nullptr ? "" : " (none)",
                    standin_str(c.modelDir));
    *handle = standin_handle_new(standin_self(), 0);
    return *handle != nullptr ? 0 : -1;
}

int behave_ixoSegSegment(void* handle, void* input, void* output, int mode) {
    (void)handle;
    (void)mode;
    if (input == nullptr || output == nullptr) return -1;
    Image in;
    Image out;
    std::memcpy(&in, input, sizeof(in));
    std::memcpy(&out, output, sizeof(out));
    journalImage("input", in);
    journalImage("output", out);
    // Input rows are reached through stride, so stride must cover width and scanline must cover
    // height. The output is also held to its declared size. The product is formed in 64 bits so
    // large dimensions cannot wrap: 640 x 480 with stride 640 needs plane0Size of at least 307200.
    if (in.plane0 == nullptr || in.width <= 0 || in.height <= 0 || in.stride < in.width || in.scanline < in.height ||
        out.plane0 == nullptr || out.width <= 0 || out.height <= 0 || out.stride < out.width ||
        static_cast<int64_t>(out.stride) * out.height > out.plane0Size) {
        return -1;
    }
    const long long low = standin_control_int(standin_self(), "subject_low", 160);
    const long long high = standin_control_int(standin_self(), "subject_high", 255);
    long long subject = 0;
    for (int64_t y = 0; y < out.height; ++y) {
        // Nearest sampling by integer division, rounding down. With 1080 input rows and 480 output
        // rows, y = 479 gives 479 * 1080 / 480 = 1077. As y stays below out.height, sy stays below
        // in.height.
        const int64_t sy = y * in.height / out.height;
        for (int64_t x = 0; x < out.width; ++x) {
            const int64_t sx = x * in.width / out.width;
            const uint8_t luma = in.plane0[sy * in.stride + sx];
            // Both ends of the band count as subject: by default 160 gives 1 and 159 gives 0. If
            // low is set above high, no sample matches and the mask is all 0.
            const uint8_t cls = luma >= low && luma <= high ? 1 : 0;
            out.plane0[y * out.stride + x] = cls;
            subject += cls;
        }
    }
    standin_journal(standin_self(), "mask subject %lld", subject);
    return 0;
}
