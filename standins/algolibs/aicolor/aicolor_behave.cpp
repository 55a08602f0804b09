// Behaviour of the dual-camera AI colour stand-in: the output keeps the master's luma everywhere
// and its colour inside the faces (left, top, right, bottom in master pixels) and within 32
// pixels of the focus point; elsewhere the chroma is 128. The calibration and both look-up
// tables are journalled with their checksums; the quick view does the same on a capture frame
// (whole frame coloured around its centre, no faces). The single-camera video library does the
// same on its one input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "AiColorRecords.h"
#include "standin_rt.h"

namespace {

// The host passes its images as untyped pointers that are cast to this layout, so field order and
// sizes must match the caller's. Plane 0 is luma, plane 1 interleaved chroma, and pitches count
// bytes.
struct Offscreen {
    uint32_t format;
    int32_t width;
    int32_t height;
    uint8_t* planes[4];
    int32_t pitches[4];
};

using Param = android::aicolor::ProcessParam;

// Depends on byte order: 1, 2 gives 33, while 2, 1 gives 63. The sum wraps at 32 bits, and a null
// pointer gives 0.
uint32_t checksum(const uint8_t* p, size_t n) {
    uint32_t sum = 0;
    for (size_t i = 0; p != nullptr && i < n; ++i) sum = sum * 31u + p[i];
    return sum;
}

// The pitch checks keep the row copies in render inside each row. Both formats are handled alike,
// because render keeps or replaces the two chroma bytes together.
bool nv(const Offscreen* o) {
    return o != nullptr && (o->format == 2049 || o->format == 2050) && o->width > 0 && o->height > 0 &&
           o->planes[0] != nullptr && o->planes[1] != nullptr && o->pitches[0] >= o->width && o->pitches[1] >= o->width;
}

bool coloured(int x, int y, const Param* p) {
    // The focus square includes both edges: a focus at x = 100 covers 68 to 132. Face rectangles
    // leave out their right and bottom edges.
    if (std::abs(x - p->focusX) <= 32 && std::abs(y - p->focusY) <= 32) return true;
    // The clamp stops a negative or oversized count from reading past ten rectangles.
    for (int i = 0; p->faceRects != nullptr && i < std::clamp(p->faceCount, 0, 10); ++i) {
        const int32_t* r = p->faceRects + 4 * i;
        if (x >= r[0] && x < r[2] && y >= r[1] && y < r[3]) return true;
    }
    return false;
}

int render(const Offscreen* m, const Param* p, Offscreen* o) {
    // All checks come before the first write, so a refused call leaves the output untouched.
    if (!nv(m) || !nv(o) || p == nullptr || m->width != o->width || m->height != o->height) return -1;
    for (int y = 0; y < m->height; ++y)
        std::memcpy(o->planes[0] + size_t(y) * o->pitches[0], m->planes[0] + size_t(y) * m->pitches[0], size_t(m->width));
    for (int y = 0; y < m->height / 2; ++y) {
        for (int x = 0; x < m->width / 2; ++x) {
            // Each chroma pair covers a 2x2 block and is judged by the block's top left pixel:
            // pair 50, 10 tests pixel 100, 20.
            const bool keep = coloured(2 * x, 2 * y, p);
            for (int c = 0; c < 2; ++c) {
                const size_t at = size_t(y) * o->pitches[1] + 2 * size_t(x) + c;
                // 128 is the neutral chroma value, so these pixels turn grey while their luma
                // stays.
                o->planes[1][at] = keep ? m->planes[1][size_t(y) * m->pitches[1] + 2 * size_t(x) + c] : 128;
            }
        }
    }
    return 0;
}

struct Version {
    void* fields[4];
    const char* text;
};

}  // namespace

void* behave_ARC_DCPLV_GetVersion() {
    // Static, so the returned pointer stays valid after the call; the caller must not free it.
    static Version v{{nullptr, nullptr, nullptr, nullptr}, "aicolor stand-in 1.0.0"};
    return &v;
}

int behave_ARC_DCPLV_SetCameraImageInfo(void* h, void* info) {
    (void)h;
    if (info == nullptr) return -1;
    // The journal takes 20 bytes from info, so the caller's record must be at least that long.
    standin_journal_record(standin_self(), "camera_image_info", info, 20);
    return 0;
}

int behave_ARC_DCPLV_SetCaliData(void* h, void* calib) {
    (void)h;
    // Mirrors the start of the caller's record: the data pointer, then a 32-bit size.
    struct Calib {
        const uint8_t* data;
        uint32_t size;
    };
    const auto* c = static_cast<const Calib*>(calib);
    if (c == nullptr || c->data == nullptr || c->size == 0) return -1;
    standin_journal(standin_self(), "calibration %u bytes, checksum %u", c->size, checksum(c->data, c->size));
    return 0;
}

int behave_ARC_DCPLV_SetLookUpTable(void* h, void* background, void* portrait) {
    (void)h;
    const auto* b = static_cast<const Offscreen*>(background);
    const auto* p = static_cast<const Offscreen*>(portrait);
    if (b == nullptr || p == nullptr || b->planes[0] == nullptr || p->planes[0] == nullptr) return -1;
    // Format, width and pitch are the background's; the portrait table appears only through its
    // checksum. Padding within the pitch counts in both sums.
    standin_journal(standin_self(), "tables %ux%d pitch %d background %u portrait %u", b->format, b->width,
                    b->pitches[0], checksum(b->planes[0], size_t(b->pitches[0]) * b->height),
                    checksum(p->planes[0], size_t(p->pitches[0]) * p->height));
    return 0;
}

int behave_ARC_DCPLV_Process(void* h, void* master, void* slave, void* param, void* level, void* output) {
    (void)h;
    (void)slave;
    const auto* p = static_cast<const Param*>(param);
    // A null param skips this entry, and render then returns -1. A given level must hold three
    // integers, since the next entry prints them all.
    if (p != nullptr)
        standin_journal(standin_self(), "focus %d %d ori %d faces %d level %d", p->focusX, p->focusY, p->faceOri,
                        p->faceCount, level != nullptr ? static_cast<const int32_t*>(level)[1] : -1);
    if (const auto* l = static_cast<const int32_t*>(level))
        standin_journal(standin_self(), "level record %d %d %d", l[0], l[1], l[2]);
    return render(static_cast<const Offscreen*>(master), p, static_cast<Offscreen*>(output));
}

int behave_ARC_DCPLV_ProcessEX(void* h, void* master, void* slave, long long timestamp, void* param, void* level,
                               void* output) {
    // Journalled before the shared call, so the timestamp precedes the focus and level entries of
    // its frame.
    standin_journal(standin_self(), "timestamp %lld", timestamp);
    return behave_ARC_DCPLV_Process(h, master, slave, param, level, output);
}

int behave_ARC_DCPLV_GetQuickViewImage(void* h, void* input, long long timestamp, void* output) {
    (void)h;
    standin_journal(standin_self(), "quick timestamp %lld", timestamp);
    const auto* in = static_cast<const Offscreen*>(input);
    // Needed before render's own check, because the next line already reads the size.
    if (in == nullptr) return -1;
    // The focus is the middle of the frame and there are no faces. At 1280x720 it lies at 640,
    // 360, so colour survives from 608 to 672 across.
    Param centre{in->width / 2, in->height / 2, 1, 0.0f, nullptr, nullptr, 0, 0};
    return render(in, &centre, static_cast<Offscreen*>(output));
}

// ---- The single-camera video library: the same rule on one frame, faces in input pixels ----

void* behave_ARC_SCPLV_GetVersion() { return behave_ARC_DCPLV_GetVersion(); }

int behave_ARC_SCPLV_Process(void* h, void* input, void* param, void* effect, void* output) {
    (void)h;
    const auto* p = static_cast<const Param*>(param);
    const auto* e = static_cast<const int32_t*>(effect);
    // Unlike the dual-camera call, a missing param or effect returns before anything is
    // journalled.
    if (p == nullptr || e == nullptr) return -1;
    standin_journal(standin_self(), "effect %d %d focus %d %d ori %d faces %d", e[0], e[1], p->focusX, p->focusY,
                    p->faceOri, p->faceCount);
    // The same clamp as in coloured, so the journal lists exactly the faces that the drawing uses.
    for (int i = 0; p->faceRects != nullptr && i < std::clamp(p->faceCount, 0, 10); ++i)
        standin_journal(standin_self(), "face %d %d %d %d", p->faceRects[4 * i], p->faceRects[4 * i + 1],
                        p->faceRects[4 * i + 2], p->faceRects[4 * i + 3]);
    return render(static_cast<const Offscreen*>(input), p, static_cast<Offscreen*>(output));
}
