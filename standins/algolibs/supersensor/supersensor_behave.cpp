// Super-sensor engine stand-in: the processor keeps its sizes, the images their planes; the run
// writes the mean of the frames over the rectangle, scaled (nearest sample) to the output's size.
#include <cstdint>
#include <cstring>

#include "standin_rt.h"

namespace {
// Averages a burst of NV21 frames over a chosen rectangle and writes the result, resized by
// nearest sample, as one NV21 image. Three init calls pack their arguments into handle-allocated
// records; the run takes those handles back, checks them, and reads sizes from the processor,
// planes from the images and the crop from the rectangle. The image records keep the caller's
// plane pointers rather than copies, so the pixel buffers must stay alive until the run returns.
struct Processor {
    int profile, inW, inH, outW, outH, outStride, outScanline, count, border;
};
struct Image {
    const uint8_t* y;
    const uint8_t* v;
    int stride, scanline, iso;
    long long exposureMs;
};
struct Rect {
    int left, top, width, height;
};
struct NamedParam {
    const char* name;
    void* value;
    long long reserved[2];
};
}  // namespace

void* behave_supersensor_SuperSensorProcessor_custom_bordered_init(int profile, int inW, int inH, int outW, int outH,
                                                                  int outStride, int outScanline, int count,
                                                                  void* profileParam, int border) {
    // The profile text is taken only from a parameter named "profileStr". A null record, a null
    // name or another name leaves it null, which changes nothing but the journal line.
    const auto* named = static_cast<const NamedParam*>(profileParam);
    const char* text = named != nullptr && named->name != nullptr && std::strcmp(named->name, "profileStr") == 0
                           ? static_cast<const char*>(named->value)
                           : nullptr;
    standin_journal(standin_self(), "supersensor profile %d \"%s\"", profile, standin_str(text));
    auto* p = static_cast<Processor*>(standin_handle_new(standin_self(), sizeof(Processor)));
    if (p != nullptr) *p = {profile, inW, inH, outW, outH, outStride, outScanline, count, border};
    return p;
}

// A U pointer that is not exactly one byte after V clears the stored v. The caller still gets a
// handle, and the run refuses the image later.
void* behave_supersensor_YuvImage_init(void* y, void* v, void* u, int stride, int scanline, int iso,
                                       long long exposureMs) {
    auto* img = static_cast<Image*>(standin_handle_new(standin_self(), sizeof(Image)));
    if (img != nullptr) {
        *img = {static_cast<const uint8_t*>(y), static_cast<const uint8_t*>(v), stride, scanline, iso, exposureMs};
        // NV21: U follows V.
        if (u != static_cast<uint8_t*>(v) + 1) img->v = nullptr;
    }
    return img;
}

void* behave_supersensor_Rect_init(int left, int top, int width, int height) {
    auto* r = static_cast<Rect*>(standin_handle_new(standin_self(), sizeof(Rect)));
    if (r != nullptr) *r = {left, top, width, height};
    return r;
}

void behave_supersensor_SuperSensorProcessor_process_from_rect(void* processor, void* output, void** images, int count,
                                                               void* rect, void* params) {
    standin_lib* self = standin_self();
    const auto* p = static_cast<const Processor*>(processor);
    const auto* r = static_cast<const Rect*>(rect);
    auto* out = static_cast<uint8_t*>(output);
    // The handle checks come first because p->count is read at the end of the same condition. A
    // run may use fewer frames than the processor was made for, but not more.
    if (!standin_handle_valid(self, p) || !standin_handle_valid(self, r) || out == nullptr || images == nullptr ||
        count < 1 || count > p->count) {
        standin_journal(self, "supersensor refused");
        return;
    }
    const Image* imgs[32];
    for (int i = 0; i < count && i < 32; ++i) {
        imgs[i] = static_cast<const Image*>(images[i]);
        if (!standin_handle_valid(self, imgs[i]) || imgs[i]->y == nullptr || imgs[i]->v == nullptr) {
            standin_journal(self, "supersensor refused image %d", i);
            return;
        }
    }
    standin_journal(self, "supersensor rect %d,%d,%d,%d count %d out %dx%d stride %d scanline %d iso %d exp %lld",
                    r->left, r->top, r->width, r->height, count, p->outW, p->outH, p->outStride, p->outScanline,
                    imgs[0]->iso, imgs[0]->exposureMs);
    // An empty rectangle, or one reaching outside the input frame, ends the run after the journal
    // line with the output untouched.
    if (r->width <= 0 || r->height <= 0 || r->left < 0 || r->top < 0 || r->left + r->width > p->inW ||
        r->top + r->height > p->inH)
        return;
    // Adding count / 2 rounds to nearest: samples 10, 11 and 11 sum to 32, and (32 + 1) / 3 gives
    // 11 where 32 / 3 would give 10. Each frame is indexed with its own stride.
    auto mean = [&](bool chroma, int row, int col) {
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += (chroma ? imgs[i]->v : imgs[i]->y)[size_t(row) * size_t(imgs[i]->stride) + size_t(col)];
        return uint8_t((sum + count / 2) / count);
    };
    for (int y = 0; y < p->outH; ++y)
        for (int x = 0; x < p->outW; ++x)
            out[size_t(y) * p->outStride + x] =
                mean(false, r->top + int(long(y) * r->height / p->outH), r->left + int(long(x) * r->width / p->outW));
    // Chroma starts after outScanline rows, not outH, so padding rows below the picture are
    // skipped.
    uint8_t* vu = out + size_t(p->outStride) * p->outScanline;
    for (int y = 0; y < p->outH / 2; ++y)
        for (int x = 0; x + 1 < p->outW; x += 2) {
            // One chroma row serves two luma rows, so the even output row is mapped first and then
            // halved.
            const int sy = (r->top + int(long(2 * y) * r->height / p->outH)) / 2;
            // Clearing the low bit lands on the V byte of a pair: a mapped column of 5 becomes 4,
            // and sx + 1 is then the U of the same pair.
            const int sx = (r->left + int(long(x) * r->width / p->outW)) & ~1;
            vu[size_t(y) * p->outStride + x] = mean(true, sy, sx);
            vu[size_t(y) * p->outStride + x + 1] = mean(true, sy, sx + 1);
        }
    const auto* named = static_cast<NamedParam*>(params);
    if (named != nullptr && named->name != nullptr && std::strcmp(named->name, "outImagesUsed") == 0 &&
        named->value != nullptr)
        *static_cast<float*>(named->value) = float(count);
}
