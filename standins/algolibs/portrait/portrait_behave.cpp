// Behaviour of libTZAlgoCamSinglePortrait.so. Init journals the record's init type. Processing
// follows the record's process type (offset 112 of the 1024-byte record): segmentation (0, 6,
// 7) thresholds the luma of input image 0 (above "subject_threshold", default 200) into the
// subject mask, calling the record's progress callback (offset 120) once per slice and stopping
// with -7 when it answers 1; the mask stage (3) writes the mask into the output's plane 0; the
// refine stage (5) box-blurs the output's luma outside the subject; the mask run (1) blurs a
// gray mask outside the subject (3 x 3 mean), or answers control "fail_mask_run" when set. Stages out of order
// (segmentation, blur map, mask, render, refine) are refused with -4 and journalled; calls that
// overlap are counted ("overlap") and journalled; "hold_ms_<procType>" in the control file holds that
// stage for as long before it runs. The gallery form: a handle of initType 5 keeps its record's
// depth record (offset 32), and a run of procType 1 without input renders that record's input
// (NV21 at its paddings) into the output, the luma 3 x 3 mean where the depth-output block's
// segment image (scaled to the frame) is below 128, the chroma copied. Every record is journalled byte for byte with its addresses
// zeroed.
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "standin_algobase.h"
#include "standin_gray_blur.h"
#include "standin_rt.h"

namespace {

constexpr int kRefused = -4;
constexpr int kCancelled = -7;
constexpr int kSlices = 4;

struct State {
    std::mutex lock;
    int next = 0;  // 0 segmentation, 1 blur map, 2 mask, 3 render, 4 refine
    std::vector<uint8_t> mask;
    int width = 0;
    int height = 0;
};

State& state() {
    static State s;
    return s;
}

std::atomic<int> gInFlight{0};

struct HandleBlock {
    int32_t initType;
    const uint8_t* depthRecord;  // initType 5: the 168-byte depth record handed at init
};

template <typename T>
T field(const uint8_t* record, size_t at) {
    T v{};
    std::memcpy(&v, record + at, sizeof v);
    return v;
}

// The gallery render of a type-5 handle into out.
int galleryRender(standin_lib* lib, const HandleBlock* h, Image* out) {
    const uint8_t* r = h->depthRecord;
    if (out == nullptr || r == nullptr || h->initType != 5) return STANDIN_ALGO_BAD_PARAM;
    const auto* src = field<const uint8_t*>(r, 0);
    const int w = field<int32_t>(r, 20), ht = field<int32_t>(r, 24);
    const int stride = field<int32_t>(r, 28), scanline = field<int32_t>(r, 32);
    const auto* block = field<const uint8_t*>(r, 160);
    const int segW = block != nullptr ? field<int32_t>(block, 16) : 0;
    const int segH = block != nullptr ? field<int32_t>(block, 20) : 0;
    const auto* seg = block != nullptr ? field<const uint8_t*>(block, 24) : nullptr;
    standin_journal(lib, "gallery render %dx%d stride=%d scanline=%d blur=%g light=%g renderMode=%d segment=%dx%d", w, ht,
                    stride, scanline, static_cast<double>(field<float>(r, 88)), static_cast<double>(field<float>(r, 92)),
                    field<int32_t>(r, 152), segW, segH);
    const StandinAlgoPlane& y = out->planes[0];
    const StandinAlgoPlane& uv = out->planes[1];
    if (src == nullptr || w < 1 || ht < 1 || stride < w || scanline < ht || y.data == nullptr || uv.data == nullptr ||
        out->imageWidth != w || out->imageHeight != ht || y.stride < w)
        return STANDIN_ALGO_BAD_PARAM;
    standin_portrait::blurGray(src, stride, y.data, y.stride, w, ht, [&](int x, int yy) {
        return seg != nullptr && segW > 0 && segH > 0 &&
               seg[static_cast<size_t>(yy * segH / ht) * segW + static_cast<size_t>(x * segW / w)] >= 128;
    });
    const uint8_t* chroma = src + static_cast<size_t>(stride) * scanline;
    for (int row = 0; row < ht / 2; ++row)
        std::memcpy(uv.data + static_cast<size_t>(row) * uv.stride, chroma + static_cast<size_t>(row) * stride, w);
    return 0;
}

int expectedOf(int procType) {
    switch (procType) {
        case 0:
        case 6:
        case 7: return 0;
        case 2: return 1;
        case 3: return 2;
        case 4: return 3;
        case 5: return 4;
        default: return -1;
    }
}

void journalRecords(standin_lib* lib, const InputImage* in, const Image* out, const uint8_t* params) {
    if (params != nullptr) {
        uint8_t copy[1024];
        std::memcpy(copy, params, sizeof(copy));
        for (int off : {32, 40, 48, 56, 64, 88, 96, 120}) std::memset(copy + off, 0, 8);
        standin_journal_record(lib, "params", copy, sizeof(copy));
    }
    auto image = [&](const char* name, const Image* img) {
        Image c = *img;
        for (StandinAlgoPlane& p : c.planes) p.data = nullptr;
        standin_journal_record(lib, name, &c, sizeof(c));
    };
    if (in != nullptr && in->image != nullptr)
        for (uint32_t i = 0; i < in->imageNum && i < 4; ++i) image(i == 0 ? "input0" : "input1", &in->image[i]);
    if (out != nullptr) image("output", out);
    // Control "journal_images" 1: "image procType<N> <role> width W height H stride S scanline L"
    // of each image (its first plane).
    if (standin_control_int(lib, "journal_images", 0) == 0) return;
    int32_t procType = -1;
    if (params != nullptr) std::memcpy(&procType, params + 112, sizeof(procType));
    auto line = [&](const std::string& role, const Image& m) {
        standin_journal(lib, "image procType%d %s width %d height %d stride %d scanline %d", procType, role.c_str(),
                        m.imageWidth, m.imageHeight, m.planes[0].stride, m.planes[0].scanline);
    };
    if (in != nullptr && in->image != nullptr)
        for (uint32_t i = 0; i < in->imageNum && i < 4; ++i) line("in" + std::to_string(i), in->image[i]);
    if (out != nullptr) line("out", *out);
}

int segment(standin_lib* lib, const Image& src, const uint8_t* params) {
    int (*callback)(void*) = nullptr;
    std::memcpy(&callback, params + 120, sizeof(callback));
    const int threshold = static_cast<int>(standin_control_int(lib, "subject_threshold", 200));
    State& s = state();
    const StandinAlgoPlane& y = src.planes[0];
    if (y.data == nullptr || y.width <= 0 || y.height <= 0) return STANDIN_ALGO_BAD_PARAM;
    s.width = y.width;
    s.height = y.height;
    s.mask.assign(static_cast<size_t>(y.width) * y.height, 0);
    for (int slice = 0; slice < kSlices; ++slice) {
        if (callback != nullptr && callback(nullptr) == 1) {
            standin_journal(lib, "segmentation cancelled at slice %d", slice);
            return kCancelled;
        }
        const int r0 = y.height * slice / kSlices, r1 = y.height * (slice + 1) / kSlices;
        for (int r = r0; r < r1; ++r)
            for (int x = 0; x < y.width; ++x)
                s.mask[static_cast<size_t>(r) * y.width + x] = y.data[static_cast<size_t>(r) * y.stride + x] > threshold ? 255 : 0;
    }
    return 0;
}

int writeMask(const Image* out) {
    State& s = state();
    if (out == nullptr || out->planes[0].data == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const StandinAlgoPlane& d = out->planes[0];
    if (d.width != s.width || d.height != s.height) return STANDIN_ALGO_BAD_PARAM;
    for (int r = 0; r < s.height; ++r)
        std::memcpy(d.data + static_cast<size_t>(r) * d.stride, &s.mask[static_cast<size_t>(r) * s.width], s.width);
    return 0;
}

int refine(const Image* out) {
    State& s = state();
    if (out == nullptr || out->planes[0].data == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const StandinAlgoPlane& d = out->planes[0];
    if (d.width != s.width || d.height != s.height) return STANDIN_ALGO_BAD_PARAM;
    std::vector<uint8_t> src(static_cast<size_t>(d.width) * d.height);
    for (int r = 0; r < d.height; ++r) std::memcpy(&src[static_cast<size_t>(r) * d.width], d.data + static_cast<size_t>(r) * d.stride, d.width);
    for (int r = 0; r < d.height; ++r) {
        for (int x = 0; x < d.width; ++x) {
            if (s.mask[static_cast<size_t>(r) * d.width + x] != 0) continue;
            int sum = 0, n = 0;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int rr = r + dr, xx = x + dx;
                    if (rr < 0 || rr >= d.height || xx < 0 || xx >= d.width) continue;
                    sum += src[static_cast<size_t>(rr) * d.width + xx];
                    ++n;
                }
            d.data[static_cast<size_t>(r) * d.stride + x] = static_cast<uint8_t>((sum + n / 2) / n);
        }
    }
    return 0;
}

}  // namespace

// The record's first word and whether a pointer follows at byte 8.
int behave_setInitParameters(void* h, void* params) {
    (void)h;
    if (params == nullptr) return 0;
    int32_t first = 0;
    const void* next = nullptr;
    std::memcpy(&first, params, sizeof(first));
    std::memcpy(&next, static_cast<const uint8_t*>(params) + 8, sizeof(next));
    standin_journal(standin_self(), "set params first=%d pointer=%d", first, next != nullptr ? 1 : 0);
    // The 168-byte results record the pointer names, without its block pointer.
    if (first == 1 && next != nullptr) standin_journal_record(standin_self(), "results", next, 160);
    return 0;
}

const char* behave_statusToString(int status) { return status == 0 ? "PORTRAIT_OK" : "PORTRAIT_FAILED"; }

int behave_algoInitHandle(void** handle, void* param) {
    if (handle == nullptr || param == nullptr) return STANDIN_ALGO_BAD_PARAM;
    standin_lib* lib = standin_self();
    int32_t type = 0;
    std::memcpy(&type, static_cast<const uint8_t*>(param) + 24, sizeof(type));
    const char* path = nullptr;
    std::memcpy(&path, static_cast<const uint8_t*>(param) + 16, sizeof(path));
    standin_journal(lib, "init initType=%d path=%s", type, standin_str(path));
    if (type == 6) {
        // The mask's init: its sizes, the small-front flag and the words of its 168-byte block.
        const auto* p = static_cast<const uint8_t*>(param);
        int32_t head[4] = {}, small = 0, words[5] = {};
        const uint8_t* block = nullptr;
        std::memcpy(head, p, sizeof(head));
        std::memcpy(&small, p + 40, sizeof(small));
        std::memcpy(&block, p + 32, sizeof(block));
        if (block != nullptr) {
            std::memcpy(words, block + 20, 4 * sizeof(int32_t));
            std::memcpy(&words[4], block + 152, sizeof(int32_t));
        }
        standin_journal(lib, "localhdr init %d,%d,%d,%d small=%d block=%d,%d,%d,%d,%d", head[0], head[1], head[2],
                        head[3], small, words[0], words[1], words[2], words[3], words[4]);
    }
    if (standin_control_int(lib, "fail_init_type", -1) == type) return -3;
    auto* h = static_cast<HandleBlock*>(standin_handle_new(lib, sizeof(HandleBlock)));
    if (h == nullptr) return -1;
    h->initType = type;
    std::memcpy(&h->depthRecord, static_cast<const uint8_t*>(param) + 32, sizeof(h->depthRecord));
    *handle = h;
    return 0;
}

// After a segmentation the record is local HDR's image record (below); otherwise it
// fills the 168-byte depth record: the geometry and values of the last segmentation and, in the
// 96-byte block its last field points at, small depth (8 x 6, value 10 + i), segment (8 x 6,
// the subject share of each cell), matte (4 x 3, 200) maps; hair mask and EV- image empty.
int behave_getParameters(void* h, void* params) {
    (void)h;
    if (params == nullptr) return STANDIN_ALGO_BAD_PARAM;
    standin_lib* lib = standin_self();
    auto* p = static_cast<uint8_t*>(params);
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.next == 1) {
        // Right after a segmentation: local HDR's mask, an image record of the subject mask whose
        // last word's block receives the mask's width and height.
        Image* img = static_cast<Image*>(params);
        void* extra = nullptr;
        std::memcpy(&extra, img->reserved160, sizeof(extra));
        img->imageWidth = s.width;
        img->imageHeight = s.height;
        img->numPlane = 1;
        img->format = 0;
        img->imageSize = s.width * s.height;
        img->planes[0] = {s.width, s.height, s.width, s.height, s.width * s.height, 0, s.mask.data()};
        if (extra != nullptr) {
            const int32_t size[2] = {s.width, s.height};
            std::memcpy(extra, size, sizeof(size));
        }
        standin_journal(lib, "localhdr mask %dx%d", s.width, s.height);
        // "localhdr_clear_extra": the library leaves the record's last word cleared.
        if (standin_control_int(lib, "localhdr_clear_extra", 0) != 0) std::memset(img->reserved160, 0, sizeof(extra));
        return 0;
    }
    const int32_t words[6] = {3, s.width, s.height, s.width, s.height, 0};
    std::memcpy(p + 16, words, sizeof(words));
    const int32_t faces = static_cast<int32_t>(standin_control_int(lib, "depth_faces", 0));
    std::memcpy(p + 40, &faces, sizeof(faces));
    const float blur = 0.5f, light = 0.7f;
    std::memcpy(p + 88, &blur, sizeof(blur));
    std::memcpy(p + 92, &light, sizeof(light));
    const int32_t values[3] = {100, 321, 2};
    std::memcpy(p + 96, values, sizeof(values));
    p[128] = 1;
    const int32_t renderMode = 4;
    std::memcpy(p + 152, &renderMode, sizeof(renderMode));
    void* block = nullptr;
    std::memcpy(&block, p + 160, sizeof(block));
    if (block == nullptr) return 0;
    static uint8_t depth[48], segment[48], matte[12];
    for (int i = 0; i < 48; ++i) depth[i] = static_cast<uint8_t>(10 + i);
    for (int i = 0; i < 48; ++i) segment[i] = s.mask.empty() ? 0 : s.mask[s.mask.size() * static_cast<size_t>(i) / 48];
    std::memset(matte, 200, sizeof(matte));
    auto map = [&](size_t at, int32_t w, int32_t hgt, uint8_t* data) {
        std::memcpy(static_cast<uint8_t*>(block) + at, &w, 4);
        std::memcpy(static_cast<uint8_t*>(block) + at + 4, &hgt, 4);
        std::memcpy(static_cast<uint8_t*>(block) + at + 8, &data, 8);
    };
    map(0, 8, 6, depth);
    map(16, 8, 6, segment);
    map(32, 0, 6, nullptr);
    const int32_t matteWords[6] = {1, 2, 60, 40, 4, 3};  // startX, startY, widthSrc, heightSrc, width, height
    std::memcpy(static_cast<uint8_t*>(block) + 48, matteWords, sizeof(matteWords));
    uint8_t* mattePtr = matte;
    std::memcpy(static_cast<uint8_t*>(block) + 72, &mattePtr, 8);
    map(80, 0, 0, nullptr);
    return 0;
}

int behave_processImage(void* h, InputImage* in, Image* out, void* extra1, void* extra2) {
    (void)extra2;
    standin_lib* lib = standin_self();
    const auto* params = static_cast<const uint8_t*>(extra1);
    int32_t procType = -1;
    if (params != nullptr) std::memcpy(&procType, params + 112, sizeof(procType));
    // A scripted hold of one stage ("hold_ms_<procType>"), before the call counts as running.
    const std::string hold = "hold_ms_" + std::to_string(procType);
    const long long holdMs = standin_control_int(lib, hold.c_str(), 0);
    if (holdMs > 0) standin_sleep_ms(lib, static_cast<long>(holdMs), 0);
    if (gInFlight.fetch_add(1) > 0) {
        standin_counter_add(standin_counter_ref(lib, "overlap"), 1);
        standin_journal(lib, "overlap procType=%d", procType);
    }
    struct Leave {
        ~Leave() { gInFlight.fetch_sub(1); }
    } leave;
    if (procType == 1 && in == nullptr && h != nullptr) return galleryRender(lib, static_cast<const HandleBlock*>(h), out);
    journalRecords(lib, in, out, params);
    if (params == nullptr || in == nullptr || in->image == nullptr || in->imageNum < 1) return STANDIN_ALGO_BAD_PARAM;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (procType == 1) {
        // The local-HDR mask run: the gray mask blurred outside the last segmentation's subject.
        const Image& src = in->image[0];
        if (out == nullptr || src.planes[0].data == nullptr || out->planes[0].data == nullptr || src.imageWidth < 1 ||
            src.imageHeight < 1 || src.imageWidth != out->imageWidth || src.imageHeight != out->imageHeight)
            return STANDIN_ALGO_BAD_PARAM;
        standin_journal(lib, "mask run %dx%d", src.imageWidth, src.imageHeight);
        if (const long long fail = standin_control_int(lib, "fail_mask_run", 0)) return static_cast<int>(fail);
        const bool sized = s.width == src.imageWidth && s.height == src.imageHeight && !s.mask.empty();
        standin_portrait::blurGray(src.planes[0].data, src.planes[0].stride, out->planes[0].data, out->planes[0].stride,
                                   src.imageWidth, src.imageHeight, [&](int x, int y) {
                                       return sized && s.mask[static_cast<size_t>(y) * s.width + x] != 0;
                                   });
        return 0;
    }
    const int stage = expectedOf(procType);
    if (stage < 0 || (stage != 0 && stage != s.next)) {
        standin_journal(lib, "refused procType=%d", procType);
        return kRefused;
    }
    standin_journal(lib, "stage procType=%d images=%u", procType, in->imageNum);
    int status = 0;
    if (stage == 0) status = segment(lib, in->image[0], params);
    if (stage == 2) status = writeMask(out);
    if (stage == 4) status = refine(out);
    s.next = status != 0 ? 0 : (stage + 1) % 5;
    return status;
}
