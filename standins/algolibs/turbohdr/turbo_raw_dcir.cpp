// Dual-camera depth, matting and blur of libarcsoft_turbo_raw.so on an engine handle.
// SetImages takes the depth from the metadata record's focus rectangle (left, top, right,
// bottom): 0 inside the ellipse inscribed in it, 255 elsewhere, at the master's size (null
// images: no depth). The disparity calls hand that map over; DoMatting keeps the subject mask of
// the image it is given and journals its subject pixels; Bokeh copies subject pixels and box
// blurs the others (radius 1 + blur_intensity / 25, at most 8) into the output;
// GetShineImgForGallery writes the subject mask (255 subject, 0 background) at the size asked.
//
// Control keys: "set_images_rc" (result of SetImages), "disparity_size" (size reported instead),
// "bokeh_rc" (result of Bokeh), "bokeh_rc_scribbles" (a failing Bokeh first overwrites the
// input's first luma row), "shine_size" (size reported by GetShineImgForGallery).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "DcirRecords.h"
#include "standin_rt.h"
#include "standin_turbo_raw.h"

namespace {

using Image = android::TRBImage;

// Turns a focus rectangle into a two-level depth map per engine handle and uses it to tell a sharp
// subject from a blurred background. SetImages builds the map, the disparity, matting, bokeh and
// shine calls read it, and Reset drops it, so SetImages has to come first for a subject to exist.
// The maps sit in one table shared by the handles; the calls that use it hold gLock for their
// whole run. The camera, calibration and enable calls check the handle and journal their input
// without touching the map.
struct Meta {
    int32_t focusX, focusY, valid, left, top, right, bottom, distance;
    float blurShow;
};

// Only blur_intensity affects the picture; the other fields just reach the journal.
struct Refocus {
    int32_t blur_intensity, curve_val, foregroundBlurScale, shine_thres, shine_level, spotSharpenAmount,
        spotSharpenRadius;
};

struct Calib {
    const uint8_t* data;
    uint32_t size;
};

// The map is either empty or exactly width * height bytes with no row padding, which depthAt
// relies on for its indexing. 0 marks the subject and 255 the background.
struct Depth {
    int width = 0, height = 0;
    std::vector<uint8_t> map;
};

// Guards the table and the Depth entries in it. The mutex is not recursive, so the helpers below
// do not lock and expect the caller to hold it.
std::mutex gLock;
// A std::map keeps its entries in place while others are added, so a pointer from depthOf stays
// valid until that handle's entry is erased.
std::map<const void*, Depth>& depths() {
    static std::map<const void*, Depth> all;
    return all;
}

// Checks the luma plane only. An image without chroma still passes, and Bokeh then skips its
// chroma pass.
bool usable(const Image* im) {
    return im != nullptr && im->planes[0] != nullptr && im->width > 0 && im->height > 0 && im->pitch[0] >= im->width;
}

// The interleaved chroma plane (the lower of planes 1 and 2) or null.
uint8_t* chroma(const Image* im) {
    // In an interleaved layout the two chroma pointers are one byte apart, so the lower one is the
    // start of the plane whichever channel comes first. Callers treat both channels alike and need
    // not know the order.
    uint8_t* a = im->planes[1];
    uint8_t* b = im->planes[2];
    if (a == nullptr) return b;
    if (b == nullptr) return a;
    return a < b ? a : b;
}

// Returns the pitch that belongs to the plane chroma() picked.
int chromaPitch(const Image* im) { return chroma(im) == im->planes[1] ? im->pitch[1] : im->pitch[2]; }

// Depth at image pixel (x, y) of a w x h image; 255 without a map.
uint8_t depthAt(const Depth& d, int x, int y, int w, int h) {
    if (d.map.empty()) return 255;
    // Nearest sample by truncation, multiplied in 64 bits before dividing: with a map 100 wide and
    // an image 50 wide, x = 49 reads map column 98.
    const int dx = std::min(d.width - 1, static_cast<int>(static_cast<long long>(x) * d.width / w));
    const int dy = std::min(d.height - 1, static_cast<int>(static_cast<long long>(y) * d.height / h));
    return d.map[static_cast<size_t>(dy) * d.width + dx];
}

// Null means an invalid handle. A valid handle without an entry gets an empty Depth through
// operator[], so callers that need a map must also check that it is not empty.
Depth* depthOf(void* handle) {
    if (!standin_handle_valid(standin_self(), handle)) return nullptr;
    return &depths()[handle];
}

// Box mean of a plane around (x, y), channels interleaved.
uint8_t boxMean(const uint8_t* p, int pitch, int w, int h, int channels, int c, int x, int y, int r) {
    unsigned sum = 0, n = 0;
    // The window is cut at the plane's edges and n counts the samples really read, so borders do
    // not darken: at corner (0, 0) with r = 1 the mean is over 4 samples, not 9.
    for (int yy = std::max(0, y - r); yy <= std::min(h - 1, y + r); ++yy) {
        for (int xx = std::max(0, x - r); xx <= std::min(w - 1, x + r); ++xx) {
            sum += p[static_cast<size_t>(yy) * pitch + xx * channels + c];
            ++n;
        }
    }
    return static_cast<uint8_t>(n > 0 ? sum / n : 0);
}

}  // namespace

int behave_ARC_TRB_DCIR_SetCameraImageInfo(void* handle, void* info) {
    standin_lib* lib = standin_self();
    if (!standin_handle_valid(lib, handle) || info == nullptr) return -1;
    // Five int32 values are read, so info must point to at least 20 bytes.
    const auto* v = static_cast<const int32_t*>(info);
    standin_journal(lib, "camera image info %d %d %d %d rotation %d", v[0], v[1], v[2], v[3], v[4]);
    return 0;
}

int behave_ARC_TRB_DCIR_SetCaliDataType(void* handle, int type) {
    standin_lib* lib = standin_self();
    if (!standin_handle_valid(lib, handle)) return -1;
    standin_journal(lib, "calibration type %d", type);
    return 0;
}

int behave_ARC_TRB_DCIR_SetCaliData(void* handle, void* data) {
    standin_lib* lib = standin_self();
    if (!standin_handle_valid(lib, handle) || data == nullptr) return -1;
    const auto* c = static_cast<const Calib*>(data);
    // The bytes are read only for a non-empty block, since size - 1 would wrap around at size 0.
    // An empty block is journaled as 0 and 0.
    const unsigned first = c->size > 0 && c->data != nullptr ? c->data[0] : 0;
    const unsigned last = c->size > 0 && c->data != nullptr ? c->data[c->size - 1] : 0;
    standin_journal(lib, "calibration %u bytes, first %u, last %u", c->size, first, last);
    return static_cast<int>(standin_control_int(lib, "cali_rc", 0));
}

int behave_ARC_TRB_DCIR_SetEnableControl(void* handle, int control, int value) {
    standin_lib* lib = standin_self();
    if (!standin_handle_valid(lib, handle)) return -1;
    standin_journal(lib, "enable control %d value %d", control, value);
    return 0;
}

int behave_ARC_TRB_DCIR_SetImages(void* handle, void* main, void* secondary, void* meta) {
    standin_lib* lib = standin_self();
    std::lock_guard<std::mutex> lock(gLock);
    Depth* d = depthOf(handle);
    if (d == nullptr) return -1;
    const auto* m = static_cast<const Image*>(main);
    const auto* s = static_cast<const Image*>(secondary);
    const auto* f = static_cast<const Meta*>(meta);
    *d = Depth{};
    // The previous map has already been dropped here, so unusable images leave the handle without
    // depth and later calls see only background.
    if (!usable(m) || !usable(s) || f == nullptr) {
        standin_journal(lib, "set images none");
        return static_cast<int>(standin_control_int(lib, "set_images_rc", 0));
    }
    standin_journal(lib, "set images %dx%d and %dx%d focus %d %d %d %d valid %d distance %d", m->width, m->height,
                    s->width, s->height, f->left, f->top, f->right, f->bottom, f->valid, f->distance);
    d->width = m->width;
    d->height = m->height;
    d->map.assign(static_cast<size_t>(d->width) * d->height, 255);
    const double cx = (f->left + f->right) / 2.0, cy = (f->top + f->bottom) / 2.0;
    // Radii of at least 1 keep the divisions below defined for an empty rectangle. Left 10 and
    // right 30 give centre 20 and radius 10: pixel 10 has its centre at 10.5, so dx is -0.95 and
    // it can be inside, while pixel 9 has -1.05 and stays background.
    const double rx = std::max(1.0, (f->right - f->left) / 2.0), ry = std::max(1.0, (f->bottom - f->top) / 2.0);
    for (int y = 0; y < d->height; ++y) {
        for (int x = 0; x < d->width; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) d->map[static_cast<size_t>(y) * d->width + x] = 0;
        }
    }
    // The control key changes only the answer; the new map is kept even when the result reports
    // failure.
    return static_cast<int>(standin_control_int(lib, "set_images_rc", 0));
}

// The size is in bytes, one per map pixel, and is 0 for a handle without a map unless the control
// key replaces it.
int behave_ARC_TRB_DCIR_GetDisparityDataSize(void* handle, int* size) {
    standin_lib* lib = standin_self();
    std::lock_guard<std::mutex> lock(gLock);
    Depth* d = depthOf(handle);
    if (d == nullptr || size == nullptr) return -1;
    // A failing size call leaves the size unwritten.
    const int rc = static_cast<int>(standin_control_int(lib, "disparity_size_rc", 0));
    if (rc != 0) return rc;
    *size = static_cast<int>(standin_control_int(lib, "disparity_size", static_cast<long long>(d->map.size())));
    standin_journal(lib, "disparity size %d", *size);
    return 0;
}

int behave_ARC_TRB_DCIR_GetDisparityData(void* handle, void* data, int* headerLength, int* width, int* height,
                                         int* stride) {
    std::lock_guard<std::mutex> lock(gLock);
    Depth* d = depthOf(handle);
    if (d == nullptr || data == nullptr || d->map.empty()) return -1;
    const int rc = static_cast<int>(standin_control_int(standin_self(), "disparity_data_rc", 0));
    // A forced failure returns before anything is written to the caller's outputs.
    if (rc != 0) return rc;
    // Copies the whole map whatever size was reported, so data must have room for width * height
    // bytes.
    std::memcpy(data, d->map.data(), d->map.size());
    // Rows start at the first byte and are unpadded, hence a header of 0 and a stride equal to the
    // width. These four outputs are optional.
    if (headerLength != nullptr) *headerLength = 0;
    if (width != nullptr) *width = d->width;
    if (height != nullptr) *height = d->height;
    if (stride != nullptr) *stride = d->width;
    return 0;
}

// Counts the subject pixels for the journal and stores nothing; Bokeh and the shine call work out
// the subject again from the depth map.
int behave_ARC_TRB_DCIR_DoMatting(void* handle, void* image) {
    standin_lib* lib = standin_self();
    std::lock_guard<std::mutex> lock(gLock);
    Depth* d = depthOf(handle);
    const auto* im = static_cast<const Image*>(image);
    if (d == nullptr || im == nullptr) return -1;
    long subject = 0;
    for (int y = 0; y < im->height; ++y) {
        for (int x = 0; x < im->width; ++x) subject += depthAt(*d, x, y, im->width, im->height) == 0 ? 1 : 0;
    }
    standin_journal(lib, "matting %dx%d subject %ld", im->width, im->height, subject);
    return 0;
}

int behave_ARC_TRB_DCIR_Bokeh(void* handle, void* input, void* refocus, void* output) {
    standin_lib* lib = standin_self();
    std::lock_guard<std::mutex> lock(gLock);
    Depth* d = depthOf(handle);
    const auto* in = static_cast<const Image*>(input);
    const auto* out = static_cast<const Image*>(output);
    const auto* rf = static_cast<const Refocus*>(refocus);
    if (d == nullptr || rf == nullptr || out == nullptr) return -1;
    standin_journal(lib, "bokeh refocus %d %d %d %d %d %d %d", rf->blur_intensity, rf->curve_val, rf->foregroundBlurScale,
                    rf->shine_thres, rf->shine_level, rf->spotSharpenAmount, rf->spotSharpenRadius);
    const int rc = static_cast<int>(standin_control_int(lib, "bokeh_rc", 0));
    if (rc != 0) {
        if (standin_control_int(lib, "bokeh_rc_scribbles", 0) != 0 && usable(in)) std::memset(in->planes[0], 0x5A, in->width);
        return rc;
    }
    // Missing or differently sized images still answer 0, with the output left as it was.
    if (!usable(in) || !usable(out) || in->width != out->width || in->height != out->height) {
        standin_journal(lib, "bokeh no input");
        return 0;
    }
    const int w = in->width, h = in->height;
    // The division is in whole steps: intensity 0 gives radius 1, 60 gives 3, 100 gives 5, and 175
    // or more gives 8.
    const int r = std::clamp(1 + rf->blur_intensity / 25, 1, 8);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool subject = depthAt(*d, x, y, w, h) == 0;
            // The blur reads neighbours from the input while the output is being filled, so the
            // two need separate buffers; otherwise finished pixels would leak into later means.
            out->planes[0][static_cast<size_t>(y) * out->pitch[0] + x] =
                subject ? in->planes[0][static_cast<size_t>(y) * in->pitch[0] + x]
                        : boxMean(in->planes[0], in->pitch[0], w, h, 1, 0, x, y, r);
        }
    }
    const uint8_t* ic = chroma(in);
    uint8_t* oc = chroma(out);
    if (ic != nullptr && oc != nullptr) {
        const int ip = chromaPitch(in), op = chromaPitch(out);
        for (int y = 0; y < h / 2; ++y) {
            for (int x = 0; x < w / 2; ++x) {
                // A chroma pair covers a 2x2 luma block and takes the depth of the block's top
                // left pixel.
                const bool subject = depthAt(*d, 2 * x, 2 * y, w, h) == 0;
                // The two channels are averaged separately, with half the luma radius because the
                // plane has half the resolution, but never less than 1.
                for (int c = 0; c < 2; ++c) {
                    oc[static_cast<size_t>(y) * op + 2 * x + c] =
                        subject ? ic[static_cast<size_t>(y) * ip + 2 * x + c]
                                : boxMean(ic, ip, w / 2, h / 2, 2, c, x, y, std::max(1, r / 2));
                }
            }
        }
    }
    return 0;
}

int behave_ARC_TRB_DCIR_GetShineImgForGallery(void* handle, int width, int height, long* size, unsigned char* buffer) {
    standin_lib* lib = standin_self();
    std::lock_guard<std::mutex> lock(gLock);
    Depth* d = depthOf(handle);
    if (d == nullptr || size == nullptr || buffer == nullptr || width <= 0 || height <= 0) return -1;
    // Depth is rescaled to the requested size, which need not match the images. The buffer must
    // hold width * height bytes, and without a map it is filled with 0.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            buffer[static_cast<size_t>(y) * width + x] = depthAt(*d, x, y, width, height) == 0 ? 255 : 0;
    }
    *size = static_cast<long>(standin_control_int(lib, "shine_size", static_cast<long long>(width) * height));
    standin_journal(lib, "shine %dx%d size %ld", width, height, *size);
    return 0;
}

int behave_ARC_TRB_DCIR_Reset(void* handle) {
    standin_lib* lib = standin_self();
    std::lock_guard<std::mutex> lock(gLock);
    if (!standin_handle_valid(lib, handle)) return -1;
    // Releases the map. The handle itself stays valid, and its next use starts from an empty
    // entry.
    depths().erase(handle);
    standin_journal(lib, "dcir reset");
    return 0;
}
