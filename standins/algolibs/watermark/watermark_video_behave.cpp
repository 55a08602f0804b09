// Behaviour of the video watermark stand-in (libWaterMark.so): the bitmap's luma, scaled by the
// configuration's luminance factor, replaces the frame's luma at the border offsets (columns
// reversed when mirrored); 16-bit formats get it in the high byte. The CPU path draws into the
// input; the OpenCL and OpenGL paths copy the input into the output and draw there. The init and
// process records are journalled with their addresses zeroed.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "DIZWaterMarkRecords.h"
#include "standin_algobase.h"
#include "standin_rt.h"

namespace {

using android::WaterMarkConfig;
using android::WaterMarkInit;

// What a handle keeps of its initialisation.
struct WmHandle {
    // A copy of the Image struct, not of its pixels: the plane pointers still refer to the host's
    // bitmap, which must stay alive while the handle is used for processing.
    Image bitmap;
    // Zero draws into the input; any other value copies the input to the output and draws there.
    uint32_t path;
};

bool wmWide(int32_t format) { return format == 9 || format == 10 || (format >= 42 && format <= 46); }

// Copies the part both planes have room for and skips a plane missing on either side. Strides 1920
// and 2048 give 1920 bytes a row, leaving the last 128 of each destination row as they were.
void wmCopyPlane(const StandinAlgoPlane& s, const StandinAlgoPlane& d) {
    if (s.data == nullptr || d.data == nullptr) return;
    // The destination's scanline, when set, is its row limit; otherwise its height is.
    const int rows = std::min(s.height, d.scanline > 0 ? d.scanline : d.height);
    const int bytes = std::min(s.stride, d.stride);
    for (int y = 0; y < rows; ++y) std::memcpy(d.data + size_t(y) * d.stride, s.data + size_t(y) * s.stride, size_t(bytes));
}

// Overwrites luma without blending, and leaves chroma alone. Bitmap size comes from its plane 0,
// while clipping uses the frame's image size.
void wmDraw(Image* dst, const Image& bitmap, const WaterMarkConfig& cfg) {
    const StandinAlgoPlane& b = bitmap.planes[0];
    const StandinAlgoPlane& p = dst->planes[0];
    if (b.data == nullptr || p.data == nullptr) return;
    const bool wide = wmWide(dst->format);
    for (int y = 0; y < b.height; ++y) {
        const int ty = cfg.borderY + y;
        // Rows off the frame are skipped rather than shifted in: with borderY = -2, bitmap row 2
        // lands on frame row 0. Columns follow the same rule.
        if (ty < 0 || ty >= dst->imageHeight) continue;
        for (int x = 0; x < b.width; ++x) {
            const int tx = cfg.borderX + x;
            if (tx < 0 || tx >= dst->imageWidth) continue;
            // Mirroring reverses the column read, not the place drawn: in a bitmap 4 wide, column
            // 0 takes the value of column 3.
            const int sx = cfg.mirrored != 0 ? b.width - 1 - x : x;
            // Rounded, then clamped before narrowing to a byte: 101 at factor 0.5 gives 51, and
            // 200 at 1.5 gives 300, stored as 255.
            const long v = std::lround(double(b.data[size_t(y) * b.stride + sx]) * double(cfg.luminanceFactor));
            const uint8_t value = uint8_t(std::clamp(v, 0L, 255L));
            uint8_t* row = p.data + size_t(ty) * p.stride;
            if (wide) {
                // A little-endian sample has its low byte first, so 200 is stored as 0xC800.
                // Stride is in bytes, so only the column is doubled.
                row[2 * tx] = 0;
                row[2 * tx + 1] = value;
            } else {
                row[tx] = value;
            }
        }
    }
}

}  // namespace

int behave_wmInitHandle(void** handle, void* param) {
    if (handle == nullptr || param == nullptr) return STANDIN_ALGO_BAD_PARAM;
    WaterMarkInit init;
    std::memcpy(&init, param, sizeof(init));
    if (init.config == nullptr || init.watermark == nullptr) return STANDIN_ALGO_BAD_PARAM;
    WmHandle kept{};
    std::memcpy(&kept.bitmap, init.watermark, sizeof(Image));
    kept.path = init.path;
    // The addresses are cleared in a copy because init.config is still read below.
    WaterMarkInit seen = init;
    seen.config = nullptr;
    seen.watermark = nullptr;
    standin_journal_record(standin_self(), "WaterMarkInit", &seen, sizeof(seen));
    // The configuration given here serves only the journal; drawing uses the one passed with each
    // process call.
    WaterMarkConfig config;
    std::memcpy(&config, init.config, sizeof(config));
    standin_journal(standin_self(), "init path %u format %d bitmap %dx%d word %u dolby %u orientation %u", init.path,
                    kept.bitmap.format, kept.bitmap.imageWidth, kept.bitmap.imageHeight, init.bitmapWord, init.dolby,
                    config.orientation);
    *handle = standin_handle_new(standin_self(), sizeof(WmHandle));
    if (*handle == nullptr) return -1;
    // The handle receives the struct byte for byte, and behave_wmProcessImage copies it out the
    // same way, so both must agree on WmHandle's layout.
    std::memcpy(*handle, &kept, sizeof(kept));
    return 0;
}

int behave_wmProcessImage(void* h, InputImage* in, Image* out, void* extra1, void* extra2) {
    (void)extra2;
    if (in == nullptr || in->image == nullptr || in->imageNum != 1 || extra1 == nullptr) return STANDIN_ALGO_BAD_PARAM;
    WmHandle kept;
    std::memcpy(&kept, h, sizeof(kept));
    WaterMarkConfig cfg;
    std::memcpy(&cfg, extra1, sizeof(cfg));
    standin_journal_record(standin_self(), "WaterMarkConfig", &cfg, sizeof(cfg));
    Image* src = in->image;
    standin_journal(standin_self(), "process orientation %u format %d planes %d %dx%d stride %d fd %s out %s out fd %s",
                    cfg.orientation, src->format, src->numPlane, src->imageWidth, src->imageHeight,
                    src->planes[0].stride, src->planes[0].fd > 0 ? "yes" : "no", standin_ptr(out),
                    out == nullptr ? "-" : out->planes[0].fd > 0 ? "yes" : "no");
    // The host buffer handles the images carry in their last eight bytes.
    void* inHandle = nullptr;
    // Stays null when there is no output, which is allowed on the path that draws into the input.
    void* outHandle = nullptr;
    std::memcpy(&inHandle, src->reserved160, sizeof(inHandle));
    if (out != nullptr) std::memcpy(&outHandle, out->reserved160, sizeof(outHandle));
    if (out != nullptr)
        standin_journal(standin_self(), "process handles in %p out %p", inHandle, outHandle);
    else
        standin_journal(standin_self(), "process handles in %p out -", inHandle);
    if (kept.path != 0) {
        if (out == nullptr) return STANDIN_ALGO_BAD_PARAM;
        // The copy must come before the drawing, or it would wipe the mark from the output. Planes
        // 0 and 1 are copied, and the input stays unmarked.
        for (int i = 0; i < 2; ++i) wmCopyPlane(src->planes[i], out->planes[i]);
        wmDraw(out, kept.bitmap, cfg);
        return 0;
    }
    wmDraw(src, kept.bitmap, cfg);
    return 0;
}
