// Behaviour of the dual-camera bokeh stand-in: the version record with its text at byte 512
// (or, with control "version_unterminated", filling the record unterminated),
// journal lines of the calibration (with control "journal_calib_sum" 1 also its checksum; control
// "calib_status" is the answer) and camera image info the library is handed, the depth map and
// the blur effect; with control "release_keeps_handle" the release frees the engine but leaves the
// caller's handle as it was.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BokehLibRecords.h"
#include "standin_rt.h"

namespace {

constexpr size_t kVersionTextOffset = 512;
constexpr size_t kVersionRecordSize = 768;

struct Calib {
    const uint8_t* data;
    uint32_t size;
};

}  // namespace

int behave_bokehGetVersion(void* h, void* record) {
    (void)h;
    if (record == nullptr) return -1;
    auto* bytes = static_cast<char*>(record);
    std::memset(bytes, 0, kVersionRecordSize);
    const char* text = standin_version(standin_self());
    // Control "version_unterminated" 1: the text repeated to the record's end, with no NUL.
    if (standin_control_int(standin_self(), "version_unterminated", 0) != 0 && text[0] != '\0') {
        const size_t n = std::strlen(text);
        for (size_t i = kVersionTextOffset; i < kVersionRecordSize; ++i) bytes[i] = text[(i - kVersionTextOffset) % n];
        return 0;
    }
    std::strncpy(bytes + kVersionTextOffset, text, kVersionRecordSize - kVersionTextOffset - 1);
    return 0;
}

int behave_bokehSetCalibData(void* h, void* calib) {
    (void)h;
    if (calib == nullptr) return -1;
    const auto* c = static_cast<const Calib*>(calib);
    unsigned first = c->size > 0 && c->data != nullptr ? c->data[0] : 0;
    unsigned last = c->size > 0 && c->data != nullptr ? c->data[c->size - 1] : 0;
    if (standin_control_int(standin_self(), "journal_calib_sum", 0) != 0) {
        uint32_t sum = 0;
        for (uint32_t i = 0; c->data != nullptr && i < c->size; ++i) sum = sum * 31 + c->data[i];
        standin_journal(standin_self(), "calibration %u bytes, first %u, last %u, checksum %u", c->size, first, last,
                        sum);
    } else {
        standin_journal(standin_self(), "calibration %u bytes, first %u, last %u", c->size, first, last);
    }
    return standin_control_int(standin_self(), "calib_status", 0);
}

int behave_bokehSetCameraImageInfo(void* h, void* info) {
    (void)h;
    if (info == nullptr) return -1;
    const auto* v = static_cast<const int32_t*>(info);
    std::string line = "camera image info";
    for (int i = 0; i < 20; ++i) line += " " + std::to_string(v[i]);
    standin_journal(standin_self(), "%s", line.c_str());
    return 0;
}

// ---- Depth and effect ----
//
// Depth: per block of the main luma, the horizontal shift of the auxiliary luma with the least
// absolute difference (0..max_disparity), scaled to 0..255, at the size set (by default 900 x
// 1200); the control key "depth_fill" (0..255) scripts a flat map instead. Effect: a box blur of
// every plane whose radius grows with the distance of a pixel's depth from the focus depth (the
// median inside focus_rect) and with blur_intensity; pixels within "focus_tolerance" of the
// focus depth are copied. With control "journal_records" 1 the effect journals the refocus
// record and the main image's faces.

namespace {

constexpr int kMaxFaces = 10;

using ImageMeta = android::image_metadata_t;

using Image = android::image_data_t;

using DepthMap = android::depth_map_data_t;

using Refocus = android::BokehRefocusParam;

// The instance's user block (64 bytes).
struct State {
    int32_t width;   // depth size set; 0 until set
    int32_t height;
    int32_t valid;   // a depth map was computed
    int32_t pad;
    uint8_t* depth;  // width * height bytes, malloc'ed
    int32_t saturation;     // generation 1: the last background saturation, the effect's strength
    int32_t saturationSet;
};
static_assert(sizeof(State) <= 64, "user block");

State* state(void* h) { return static_cast<State*>(h); }

// Control "journal_images" 1: each image record a call receives is journalled as
// "image <call> <role> width W height H stride S scanline L"; 2 adds " luma V", its first luma byte
// (-1 without a luma plane).
void journalImage(const char* call, const char* role, const Image* im) {
    const long long mode = standin_control_int(standin_self(), "journal_images", 0);
    if (im == nullptr || mode == 0) return;
    const std::string luma = mode < 2 ? "" : " luma " + std::to_string(im->Y != nullptr ? im->Y[0] : -1);
    standin_journal(standin_self(), "image %s %s width %d height %d stride %d scanline %d%s", call, role, im->width,
                    im->height, im->stride, im->scanline, luma.c_str());
}

bool usable(const Image* im) {
    return im != nullptr && im->Y != nullptr && im->width > 0 && im->height > 0 && im->stride >= im->width &&
           im->scanline >= im->height;
}

// The interleaved chroma plane of a 4:2:0 image (the lower of U and V), or null.
uint8_t* chroma(const Image* im) {
    if (im->U == nullptr) return im->V;
    if (im->V == nullptr) return im->U;
    return im->U < im->V ? im->U : im->V;
}

uint8_t lumaAt(const Image* im, int x, int y) {
    x = std::clamp(x, 0, im->width - 1);
    y = std::clamp(y, 0, im->height - 1);
    return im->Y[static_cast<size_t>(y) * im->stride + x];
}

int computeDepth(State* s, const Image* main, const Image* aux) {
    if (!usable(main) || !usable(aux)) return -1;
    if (s->width <= 0 || s->height <= 0) {
        s->width = 900;
        s->height = 1200;
    }
    const size_t n = static_cast<size_t>(s->width) * s->height;
    if (s->depth == nullptr) s->depth = static_cast<uint8_t*>(std::malloc(n));
    if (s->depth == nullptr) return -1;
    const long long fill = standin_control_int(standin_self(), "depth_fill", -1);
    if (fill >= 0) {
        std::memset(s->depth, static_cast<int>(std::min(fill, 255LL)), n);
        s->valid = 1;
        return 0;
    }
    const int maxD = static_cast<int>(std::clamp(standin_control_int(standin_self(), "max_disparity", 16), 1LL, 64LL));
    const int block = 8;
    const int bw = (main->width + block - 1) / block;
    const int bh = (main->height + block - 1) / block;
    std::vector<uint8_t> blocks(static_cast<size_t>(bw) * bh);
    for (int by = 0; by < bh; ++by) {
        for (int bx = 0; bx < bw; ++bx) {
            long best = -1;
            int bestD = 0;
            for (int d = 0; d <= maxD; ++d) {
                long sad = 0;
                for (int y = by * block; y < by * block + block; y += 2) {
                    for (int x = bx * block; x < bx * block + block; x += 2) {
                        sad += std::abs(static_cast<int>(lumaAt(main, x, y)) - lumaAt(aux, x - d, y));
                    }
                }
                if (best < 0 || sad < best) {
                    best = sad;
                    bestD = d;
                }
            }
            blocks[static_cast<size_t>(by) * bw + bx] = static_cast<uint8_t>(bestD * 255 / maxD);
        }
    }
    for (int y = 0; y < s->height; ++y) {
        const int by = std::min(bh - 1, static_cast<int>(static_cast<long long>(y) * main->height / s->height) / block);
        for (int x = 0; x < s->width; ++x) {
            const int bx = std::min(bw - 1, static_cast<int>(static_cast<long long>(x) * main->width / s->width) / block);
            s->depth[static_cast<size_t>(y) * s->width + x] = blocks[static_cast<size_t>(by) * bw + bx];
        }
    }
    s->valid = 1;
    return 0;
}

// Depth of image pixel (x, y) of a w x h image.
uint8_t depthAt(const DepthMap* dm, int x, int y, int w, int h) {
    const int dx = std::min(dm->width - 1, static_cast<int>(static_cast<long long>(x) * dm->width / w));
    const int dy = std::min(dm->height - 1, static_cast<int>(static_cast<long long>(y) * dm->height / h));
    return dm->buffer[static_cast<size_t>(dy) * dm->width + dx];
}

int focusDepth(const DepthMap* dm, const int32_t* rect, int w, int h) {
    int l = 0, t = 0, r = w, b = h;
    if (rect != nullptr && rect[2] > 0 && rect[3] > 0) {
        l = std::clamp(rect[0], 0, w - 1);
        t = std::clamp(rect[1], 0, h - 1);
        r = static_cast<int>(std::clamp(static_cast<long long>(rect[0]) + rect[2], static_cast<long long>(l + 1),
                                        static_cast<long long>(w)));
        b = static_cast<int>(std::clamp(static_cast<long long>(rect[1]) + rect[3], static_cast<long long>(t + 1),
                                        static_cast<long long>(h)));
    }
    long hist[256] = {};
    long total = 0;
    const int step = std::max(1, std::min(r - l, b - t) / 64);
    for (int y = t; y < b; y += step) {
        for (int x = l; x < r; x += step) {
            ++hist[depthAt(dm, x, y, w, h)];
            ++total;
        }
    }
    long seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += hist[v];
        if (seen * 2 >= total) return v;
    }
    return 0;
}

// Box blur of one plane (channels interleaved) with a radius per pixel; src and dst may not alias.
void blurPlane(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int w, int h, int channels,
               const std::vector<uint8_t>& radius, int rw) {
    if (std::all_of(radius.begin(), radius.end(), [](uint8_t r) { return r == 0; })) {
        for (int y = 0; y < h; ++y) {
            std::memcpy(dst + static_cast<size_t>(y) * dstStride, src + static_cast<size_t>(y) * srcStride,
                        static_cast<size_t>(w) * channels);
        }
        return;
    }
    std::vector<uint32_t> integral(static_cast<size_t>(w + 1) * (h + 1));
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < h; ++y) {
            uint32_t row = 0;
            for (int x = 0; x < w; ++x) {
                row += src[static_cast<size_t>(y) * srcStride + x * channels + c];
                integral[static_cast<size_t>(y + 1) * (w + 1) + x + 1] =
                    integral[static_cast<size_t>(y) * (w + 1) + x + 1] + row;
            }
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int r = radius[static_cast<size_t>(y) * rw + x];
                uint8_t& out = dst[static_cast<size_t>(y) * dstStride + x * channels + c];
                if (r == 0) {
                    out = src[static_cast<size_t>(y) * srcStride + x * channels + c];
                    continue;
                }
                const int x0 = std::max(0, x - r), x1 = std::min(w, x + r + 1);
                const int y0 = std::max(0, y - r), y1 = std::min(h, y + r + 1);
                const uint32_t sum = integral[static_cast<size_t>(y1) * (w + 1) + x1] -
                                     integral[static_cast<size_t>(y0) * (w + 1) + x1] -
                                     integral[static_cast<size_t>(y1) * (w + 1) + x0] +
                                     integral[static_cast<size_t>(y0) * (w + 1) + x0];
                out = static_cast<uint8_t>(sum / static_cast<uint32_t>((x1 - x0) * (y1 - y0)));
            }
        }
    }
}

// The depth-driven blur of main into out; rect is the focus rectangle (left, top, width,
// height) or null for the whole frame.
int renderEffect(const Image* main, Image* out, const DepthMap* dm, const int32_t* rect, int blurIntensity) {
    if (!usable(main) || !usable(out) || dm == nullptr || dm->buffer == nullptr || dm->width <= 0 ||
        dm->height <= 0 || static_cast<long long>(dm->width) * dm->height > dm->bufferLen ||
        main->width != out->width || main->height != out->height || main->Y == out->Y) {
        return -1;
    }
    const int w = main->width, hgt = main->height;
    const int fd = focusDepth(dm, rect, w, hgt);
    const int tolerance = static_cast<int>(standin_control_int(standin_self(), "focus_tolerance", 24));
    const int blur = std::clamp(blurIntensity, 0, 1000);  // keeps the radius sum in range
    std::vector<uint8_t> radius(static_cast<size_t>(w) * hgt);
    for (int y = 0; y < hgt; ++y) {
        for (int x = 0; x < w; ++x) {
            const int diff = std::abs(depthAt(dm, x, y, w, hgt) - fd);
            radius[static_cast<size_t>(y) * w + x] =
                diff <= tolerance ? 0 : static_cast<uint8_t>(std::min(16, 2 + diff * (blur + 20) / 1000));
        }
    }
    blurPlane(main->Y, main->stride, out->Y, out->stride, w, hgt, 1, radius, w);
    uint8_t* srcC = chroma(main);
    uint8_t* dstC = chroma(out);
    if (srcC != nullptr && dstC != nullptr) {
        const int cw = w / 2, ch = hgt / 2;
        std::vector<uint8_t> half(static_cast<size_t>(cw) * ch);
        for (int y = 0; y < ch; ++y) {
            for (int x = 0; x < cw; ++x) half[static_cast<size_t>(y) * cw + x] = radius[static_cast<size_t>(2 * y) * w + 2 * x] / 2;
        }
        blurPlane(srcC, main->stride, dstC, out->stride, cw, ch, 2, half, cw);
    }
    return 0;
}

}  // namespace

int behave_bokehdeInitialize(void** handle) {
    State* s = state(*handle);
    std::free(s->depth);
    s->depth = nullptr;
    standin_handle_free(standin_self(), *handle);
    if (standin_control_int(standin_self(), "release_keeps_handle", 0) == 0) *handle = nullptr;
    return 0;
}

int behave_bokehSetDepthMapSize(void* h, int width, int height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return -1;
    State* s = state(h);
    if (s->width != width || s->height != height) {
        std::free(s->depth);
        s->depth = nullptr;
        s->valid = 0;
    }
    s->width = width;
    s->height = height;
    return 0;
}

// Control "parallel" 1 (the parallel generation): depth 0 inside the ellipse inscribed in the
// refocus record's focus rectangle (image coordinates of main), 255 elsewhere, at the size set;
// a call polls the abort callback first and answers the cancel status when it asks to stop.
namespace {

bool parallelMode() { return standin_control_int(standin_self(), "parallel", 0) != 0; }

int ellipseDepth(State* s, const Image* main, const Refocus* rf) {
    if (!usable(main) || rf == nullptr) return -1;
    if (standin_cancelled(standin_self())) return static_cast<int>(standin_cancel_status(standin_self()));
    if (s->width <= 0 || s->height <= 0) {
        s->width = 900;
        s->height = 1200;
    }
    const size_t n = static_cast<size_t>(s->width) * s->height;
    if (s->depth == nullptr) s->depth = static_cast<uint8_t*>(std::malloc(n));
    if (s->depth == nullptr) return -1;
    const double cx = rf->focus_rect[0] + rf->focus_rect[2] / 2.0, cy = rf->focus_rect[1] + rf->focus_rect[3] / 2.0;
    const double rx = std::max(1.0, rf->focus_rect[2] / 2.0), ry = std::max(1.0, rf->focus_rect[3] / 2.0);
    for (int y = 0; y < s->height; ++y) {
        const double iy = (y + 0.5) * main->height / s->height;
        for (int x = 0; x < s->width; ++x) {
            const double ix = (x + 0.5) * main->width / s->width;
            const double dx = (ix - cx) / rx, dy = (iy - cy) / ry;
            s->depth[static_cast<size_t>(y) * s->width + x] = dx * dx + dy * dy <= 1.0 ? 0 : 255;
        }
    }
    s->valid = 1;
    return 0;
}

}  // namespace

int behave_bokehCalcDepthMap(void* h, void* mainImage, void* auxImage, void* refocus) {
    journalImage("bokehCalcDepthMap", "main", static_cast<const Image*>(mainImage));
    journalImage("bokehCalcDepthMap", "aux", static_cast<const Image*>(auxImage));
    if (parallelMode()) return ellipseDepth(state(h), static_cast<const Image*>(mainImage), static_cast<const Refocus*>(refocus));
    return computeDepth(state(h), static_cast<const Image*>(mainImage), static_cast<const Image*>(auxImage));
}

int behave_bokehCalcDepthMapEx(void* h, void* mainImage, void* auxImage, void* mask, void* refocus) {
    journalImage("bokehCalcDepthMapEx", "main", static_cast<const Image*>(mainImage));
    journalImage("bokehCalcDepthMapEx", "aux", static_cast<const Image*>(auxImage));
    if (const auto* m = static_cast<const Image*>(mask); m != nullptr) {
        standin_journal(standin_self(), "mask %dx%d stride %d format %d", m->width, m->height, m->stride, m->imageFormat);
    }
    if (parallelMode()) return ellipseDepth(state(h), static_cast<const Image*>(mainImage), static_cast<const Refocus*>(refocus));
    return computeDepth(state(h), static_cast<const Image*>(mainImage), static_cast<const Image*>(auxImage));
}

// Control "depth_buffer_len": the length reported instead of the map's; the data then fills at
// most that many bytes while the map's own size is reported.
namespace {
long long scriptedDepthLength() { return standin_control_int(standin_self(), "depth_buffer_len", -1); }
}  // namespace

int behave_bokehGetDepthMapBufLen(void* h, int* length) {
    const State* s = state(h);
    if (length == nullptr || s->valid == 0) return -1;
    const long long scripted = scriptedDepthLength();
    *length = scripted >= 0 ? static_cast<int>(std::min<long long>(scripted, 1 << 30)) : s->width * s->height;
    return 0;
}

int behave_bokehGetDepthData(void* h, unsigned char* buffer, int* headerLength, int* width, int* height, int* stride) {
    const State* s = state(h);
    if (buffer == nullptr || s->valid == 0) return -1;
    const long long scripted = scriptedDepthLength();
    const size_t bytes = static_cast<size_t>(s->width) * s->height;
    std::memcpy(buffer, s->depth, scripted >= 0 ? std::min(bytes, static_cast<size_t>(scripted)) : bytes);
    if (headerLength != nullptr) *headerLength = 0;
    if (width != nullptr) *width = s->width;
    if (height != nullptr) *height = s->height;
    if (stride != nullptr) *stride = s->width;
    return 0;
}

namespace {

// Control "journal_records" 1: the effect journals the focus record and the main image's faces.
bool journalRecords() { return standin_control_int(standin_self(), "journal_records", 0) != 0; }

std::string rectText(const int32_t* r) {
    return std::to_string(r[0]) + "," + std::to_string(r[1]) + " " + std::to_string(r[2]) + "x" + std::to_string(r[3]);
}

std::string facesText(int32_t count, const int32_t (*faces)[4]) {
    const int n = std::clamp(count, 0, kMaxFaces);
    std::string text = "faces " + std::to_string(count);
    for (int i = 0; i < n; ++i) text += std::string(i == 0 ? ": " : "; ") + rectText(faces[i]);
    return text;
}

}  // namespace

int behave_bokehdvAridoEffect(void* h, void* mainImage, void* outImage, void* depth, void* refocus) {
    (void)h;
    if (parallelMode() && standin_cancelled(standin_self())) return static_cast<int>(standin_cancel_status(standin_self()));
    const auto* rf = static_cast<const Refocus*>(refocus);
    const auto* im = static_cast<const Image*>(mainImage);
    journalImage("bokehdvAridoEffect", "main", im);
    journalImage("bokehdvAridoEffect", "out", static_cast<const Image*>(outImage));
    if (rf != nullptr && im != nullptr && journalRecords()) {
        standin_journal(standin_self(), "refocus rect %s valid %d scene %d mode %d blur %d, %s",
                        rectText(rf->focus_rect).c_str(), rf->focus_rect_valid, rf->scene, rf->refocus_mode,
                        rf->blur_intensity, facesText(im->meta.face_num, im->meta.faces).c_str());
        // The word after the ten faces shows a face count not clamped at 10.
        const auto* dm = static_cast<const DepthMap*>(depth);
        const auto* out = static_cast<const Image*>(outImage);
        if (dm != nullptr && out != nullptr)
            standin_journal(standin_self(), "depth %dx%d len %d, out format %d %dx%d, V-U %td,%td, angle0 %d",
                            dm->width, dm->height, dm->bufferLen, out->imageFormat, out->width, out->height,
                            im->V - im->U, out->V - out->U, im->meta.faceAngles[0]);
    }
    return renderEffect(static_cast<const Image*>(mainImage), static_cast<Image*>(outImage),
                        static_cast<const DepthMap*>(depth), rf != nullptr ? rf->focus_rect : nullptr,
                        rf != nullptr ? rf->blur_intensity : 0);
}

// With "journal_records" 1: "spotlight format F WxH" and "spotlight first byte B" (the plane's first sample).
int behave_bokehSetSpotLightImgs(void* h, void* spotLight) {
    (void)h;
    const auto* im = static_cast<const Image*>(spotLight);
    if (im == nullptr) return -1;
    if (journalRecords()) standin_journal(standin_self(), "spotlight format %d %dx%d", im->imageFormat, im->width, im->height);
    if (journalRecords() && im->Y != nullptr) standin_journal(standin_self(), "spotlight first byte %u", unsigned(im->Y[0]));
    return 0;
}

namespace {

// A table's checksum in which the row order shows: the sum over rows of (row + 1) x row sum.
uint32_t tableChecksum(const uint8_t* table) {
    if (table == nullptr) return 0;
    uint32_t sum = 0;
    for (uint32_t r = 0; r < 512; ++r) {
        uint32_t row = 0;
        for (uint32_t c = 0; c < 1536; ++c) row += table[r * 1536 + c];
        sum += (r + 1) * row;
    }
    return sum;
}

// The table address of an image record whose first plane lies at offset.
const uint8_t* tableOf(const void* image, size_t offset) {
    if (image == nullptr) return nullptr;
    const uint8_t* p = nullptr;
    std::memcpy(&p, static_cast<const uint8_t*>(image) + offset, sizeof(p));
    return p;
}

int journalTables(const void* background, const void* portrait, size_t offset) {
    if (background == nullptr || portrait == nullptr) return -1;
    standin_journal(standin_self(), "tables background %u, portrait %u", tableChecksum(tableOf(background, offset)),
                    tableChecksum(tableOf(portrait, offset)));
    return 0;
}

}  // namespace

// Generation 0's image record holds its first plane at byte 240, generation 1's at 224.
int behave_bokehSetAIColorLUPTable(void* h, void* background, void* portrait) {
    (void)h;
    return journalTables(background, portrait, 240);
}

int behave_bokehSetAIColorLUPTableV1(void* h, void* background, void* portrait) {
    (void)h;
    return journalTables(background, portrait, 224);
}

int behave_bokehSetCalibDataV1(void* h, int type, void* calib) {
    (void)type;
    return behave_bokehSetCalibData(h, calib);
}

// ---- Generation 1 ----
//
// The 248-byte image record; the depth map at the stand-in's own size (half the main frame's),
// reported by bokehGetDepthData; the focus rectangle alone; the blur strength is the last
// background saturation (control "blur", default 50, without one). Control "depth_status"
// makes bokehCalcDepthMap answer that status after computing the map. With "journal_records"
// the effect journals its focus rectangle and the main image's faces.

namespace {

using ImageV1 = android::bokehv1::image_data_t;

// The generation-0 view of a generation-1 record (the kernels read sizes and planes only).
bool view(const void* record, Image* out) {
    if (record == nullptr) return false;
    const auto* in = static_cast<const ImageV1*>(record);
    std::memset(out, 0, sizeof(*out));
    out->imageFormat = in->imageFormat;
    out->width = in->width;
    out->height = in->height;
    out->stride = in->stride;
    out->scanline = in->scanline;
    out->Y = in->Y;
    out->U = in->U;
    out->V = in->V;
    return true;
}

}  // namespace

int behave_bokehCalcDepthMapV1(void* h, void* mainImage, void* auxImage, void* focus) {
    (void)focus;
    Image main;
    Image aux;
    if (!view(mainImage, &main) || !view(auxImage, &aux) || !usable(&main)) return -1;
    journalImage("bokehCalcDepthMap", "main", &main);
    journalImage("bokehCalcDepthMap", "aux", &aux);
    State* s = state(h);
    const int32_t w = std::max(1, main.width / 2);
    const int32_t hh = std::max(1, main.height / 2);
    if (s->width != w || s->height != hh) {
        std::free(s->depth);
        s->depth = nullptr;
        s->valid = 0;
        s->width = w;
        s->height = hh;
    }
    const int rc = computeDepth(s, &main, &aux);
    const long long scripted = standin_control_int(standin_self(), "depth_status", 0);
    return rc != 0 ? rc : static_cast<int>(scripted);
}

int behave_bokehSetBackgroundSaturationV1(void* h, int saturation) {
    State* s = state(h);
    s->saturation = saturation;
    s->saturationSet = 1;
    return 0;
}

int behave_bokehdvAridoEffectV1(void* h, void* mainImage, void* outImage, void* depth, void* focus) {
    Image main;
    Image out;
    if (!view(mainImage, &main) || !view(outImage, &out)) return -1;
    journalImage("bokehdvAridoEffect", "main", &main);
    journalImage("bokehdvAridoEffect", "out", &out);
    const auto* focus32 = static_cast<const int32_t*>(focus);
    if (focus32 != nullptr && journalRecords()) {
        const auto* in = static_cast<const ImageV1*>(mainImage);
        standin_journal(standin_self(), "focus rect %s, %s", rectText(focus32).c_str(),
                        facesText(in->meta.face_num, in->meta.faces).c_str());
    }
    const State* s = state(h);
    const int blur = s->saturationSet != 0
                         ? s->saturation
                         : static_cast<int>(std::clamp(standin_control_int(standin_self(), "blur", 50), 0LL, 1000LL));
    return renderEffect(&main, &out, static_cast<const DepthMap*>(depth), static_cast<const int32_t*>(focus), blur);
}

// ---- The parallel generation's entries ----

int behave_bokehSetOISValue(void* h, void* ois) {
    (void)h;
    standin_journal_record(standin_self(), "ois", ois, ois != nullptr ? 64 : 0);
    return 0;
}

int behave_bokehSetMultiOISValue(void* h, void* ois) {
    (void)h;
    standin_journal_record(standin_self(), "multi_ois", ois, ois != nullptr ? 72 : 0);
    return 0;
}

// The spotlight of the gallery: width x height bytes of the value of control "spotlight_fill"
// (default 128).
int behave_bokehGetSpotLightDataForGallery(void* h, int width, int height, long* size, unsigned char* buffer) {
    (void)h;
    if (size == nullptr || buffer == nullptr || width <= 0 || height <= 0) return -1;
    const long n = static_cast<long>(width) * height;
    std::memset(buffer, static_cast<int>(standin_control_int(standin_self(), "spotlight_fill", 128)), static_cast<size_t>(n));
    *size = n;
    return 0;
}

// Extra parameters: 6 answers the status (control "status_word", default 0) into an int; 8
// (device id, an int) and 9 (the calibration crop, 36 bytes) are journalled.
int behave_bokehSetGetExtraParam(void* h, int id, void* value) {
    (void)h;
    if (value == nullptr) return -1;
    if (id == 6) {
        *static_cast<int*>(value) = static_cast<int>(standin_control_int(standin_self(), "status_word", 0));
    } else if (id == 8) {
        standin_journal_record(standin_self(), "device_id", value, 4);
    } else if (id == 9) {
        standin_journal_record(standin_self(), "cali_crop", value, 36);
    }
    return 0;
}

// The caller's abort callback: asked while a depth or effect call runs; non-zero stops it.
int behave_bokehSetAbortCallback(void* h, void* callback, void* userData) {
    (void)h;
    standin_set_cancel_poll(standin_self(), reinterpret_cast<int (*)(void*)>(callback), userData);
    return 0;
}
