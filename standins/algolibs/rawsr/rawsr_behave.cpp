// Quad raw super-resolution stand-in: keeps the frames it is given and writes their rounded
// RAW16 mean as the luma of a P010 output (ten data bits high for format 3841, low otherwise),
// chroma at mid grey; the frames, the image records and the face and camera blocks go to the
// journal.
#include <cstdint>
#include <cstring>

#include "standin_rt.h"

namespace {

// Averages a burst of raw frames into a two-plane image. Initialisation fixes the largest output
// size, each input call stores a plane pointer with its pitch, and processing averages the planes
// sample by sample and then empties the list. The planes are borrowed, so they have to stay
// readable until processing has returned. Emptying the list lets the same engine take another
// burst, while a call refused by the checks leaves the collected frames in place.
struct Frame {
    const uint16_t* plane;
    // In bytes, hence halved before it indexes the 16-bit plane.
    int32_t pitch;
};
struct Engine {
    int32_t width, height, count;
    Frame frames[20];
};

// The library's records, as far as the stand-in reads them.
struct Image {
    uint32_t cameraState;
    int32_t frameIndex, inputCount, reserved12;
    uint32_t format;
    int32_t width, height, reserved28;
    uint8_t* planes[4];
    int32_t pitch[4];
};
struct Faces {
    int32_t faceNum, reserved4;
    int32_t* rects;
    int32_t rotation;
};
struct Camera {
    float* ccm;
    int32_t gammaLength;
};
struct Version {
    int32_t codebase, major, minor, build;
    uint8_t reserved16[16];
    const char* version;
};
const Version kVersion = {1, 3, 0, 2, {}, "StandinQuadRawSR 3.0.2"};

}  // namespace

// The record has static lifetime, so the caller has nothing to free.
const void* behave_ARC_QSRR_GetVersion(void) { return &kVersion; }

long long behave_ARC_QSRR_Init(void** engine, int mode, int state, int width, int height) {
    if (engine == nullptr || width < 2 || height < 2) return -2;
    auto* e = static_cast<Engine*>(standin_handle_new(standin_self(), sizeof(Engine)));
    if (e == nullptr) return -3;
    e->width = width;
    e->height = height;
    standin_journal(standin_self(), "init mode %d state %d %dx%d", mode, state, width, height);
    *engine = e;
    return 0;
}

long long behave_ARC_QSRR_AddOneInputInfo(void* engine, void* rawInfo, void* input) {
    auto* e = static_cast<Engine*>(engine);
    const auto* img = static_cast<const Image*>(input);
    // Twenty is the length of the engine's frame array, so a twenty-first frame is refused.
    if (rawInfo == nullptr || img == nullptr || img->planes[0] == nullptr || e->count >= 20) return -2;
    int32_t rawFormat = 0;
    // Only the first four bytes of the raw info are read, copied out so that its alignment does
    // not matter.
    std::memcpy(&rawFormat, rawInfo, sizeof(rawFormat));
    e->frames[e->count++] = {reinterpret_cast<const uint16_t*>(img->planes[0]), img->pitch[0]};
    standin_journal_record(standin_self(), "input", img, sizeof(Image));
    standin_journal(standin_self(), "add frame %d of %d format %u raw %d", img->frameIndex, img->inputCount,
                    img->format, rawFormat);
    return 0;
}

long long behave_ARC_QSRR_Process(void* engine, void* faces, void* output, void* camera, int scene, void* reserved,
                                  long long size, int* rect, int a, int b) {
    (void)reserved;
    (void)a;
    (void)b;
    auto* e = static_cast<Engine*>(engine);
    const auto* out = static_cast<const Image*>(output);
    const auto* f = static_cast<const Faces*>(faces);
    const auto* c = static_cast<const Camera*>(camera);
    // The size arrives packed, width in the low 32 bits and height in the high ones: 4000x3000 is
    // passed as 3000 x 2^32 + 4000.
    const int w = int(size & 0xFFFFFFFF), h = int(size >> 32);
    if (out == nullptr || f == nullptr || c == nullptr || rect == nullptr || e->count < 1 || out->planes[0] == nullptr ||
        out->planes[1] == nullptr || w > e->width || h > e->height)
        return -2;
    standin_journal_record(standin_self(), "output", out, sizeof(Image));
    const int shift = out->format == 3841 ? 6 : 0;
    for (int y = 0; y < h; ++y) {
        // The pitch counts bytes, so the row is found on the byte pointer before the cast to
        // 16-bit samples.
        auto* dst = reinterpret_cast<uint16_t*>(out->planes[0] + size_t(y) * out->pitch[0]);
        for (int x = 0; x < w; ++x) {
            long sum = 0;
            for (int i = 0; i < e->count; ++i)
                sum += e->frames[i].plane[size_t(y) * (e->frames[i].pitch / 2) + x];
            // Adding half the count rounds to nearest: 100, 101 and 101 sum to 302, and (302 + 1)
            // / 3 gives 101 where plain division gives 100. With a shift of 6 it is stored as
            // 6464.
            dst[x] = uint16_t(((sum + e->count / 2) / e->count) << shift);
        }
    }
    // Half the rows but w samples in each, because the two chroma components alternate within one
    // plane. The middle value 512 becomes 32768 when shifted by 6.
    for (int y = 0; y < h / 2; ++y) {
        auto* dst = reinterpret_cast<uint16_t*>(out->planes[1] + size_t(y) * out->pitch[1]);
        for (int x = 0; x < w; ++x) dst[x] = uint16_t(512 << shift);
    }
    standin_journal(standin_self(), "process frames %d scene %d %dx%d format %u faces %d rotation %d gamma %d", e->count,
                    scene, w, h, out->format, f->faceNum, f->rotation, c->gammaLength);
    // Each rectangle is four consecutive integers, so the array has to hold 4 x faceNum of them. A
    // null array lists no face.
    for (int k = 0; k < f->faceNum && f->rects != nullptr; ++k)
        standin_journal(standin_self(), "face %d rect %d,%d,%d,%d", k, f->rects[4 * k], f->rects[4 * k + 1],
                        f->rects[4 * k + 2], f->rects[4 * k + 3]);
    e->count = 0;
    return 0;
}
