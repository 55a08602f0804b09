// Document-library stand-in: BGR = Y (B = G = R), a page is the box of the pixels brighter than
// 128 (8 when there is none), corners in frame fractions, rectification crops the corners' box,
// enhancement 10 gives 255 - value, and NV21 back has Y = B with neutral chroma.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "SuperTextSdk.h"
#include "standin_rt.h"

namespace {

// Imitates a page scanner on packed three-byte pixels: luma is spread over three equal channels,
// the bright area's box becomes four corner fractions, the corners select a crop, and the crop is
// copied or inverted and turned back into NV21. The corners travel in StandinQuad, which the two
// quadrilateral makers allocate with new and hand to the caller. Calls that take a quad reach it
// through dynamic_cast, so a null or foreign Quadrilateral makes them fail.
struct StandinQuad : xsdk::Quadrilateral {
    ptsPoint pts[4] = {};
    ~StandinQuad() override { standin_journal(standin_self(), "deleted quadrilateral"); }
};

// Rounds a fraction to the nearest pixel edge and clamps it to 0..size. The value size itself is
// allowed because callers use the result as an exclusive bound; 0.5 of 101 gives 51.
int toPixel(float v, int size) {
    long p = std::lround(double(v) * size);
    if (p < 0) p = 0;
    if (p > size) p = size;
    return int(p);
}

}  // namespace

int behave_SuperTextWrapperInit(unsigned char* model, int size, int flag) {
    standin_journal(standin_self(), "init model %d bytes first %d flag %d", size,
                    model != nullptr && size > 0 ? int(model[0]) : -1, flag);
    return model != nullptr && size > 0 ? 0 : -1;
}

int behave_SuperTextWrapperYUV420SP2BGR(unsigned char* nv21, int width, int height, int stride, int scanline,
                                        unsigned char* bgr, int order) {
    standin_journal(standin_self(), "yuv2bgr %dx%d stride %d scanline %d order %d", width, height, stride, scanline,
                    order);
    if (nv21 == nullptr || bgr == nullptr || stride < width) return -1;
    // Output rows are packed at width * 3 bytes, so the stride padding is dropped. Only the luma
    // plane is read.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) std::memset(bgr + (size_t(y) * width + x) * 3, nv21[size_t(y) * stride + x], 3);
    return 0;
}

int behave_SuperTextWrapperFind(SuperTextImage& image, xsdk::Quadrilateral* quad) {
    auto* q = dynamic_cast<StandinQuad*>(quad);
    if (image.empty() || q == nullptr) return -1;
    // The box starts inside out, so the first bright pixel sets all four sides, and a still
    // negative r means that none was found.
    int l = image.cols(), t = image.rows(), r = -1, b = -1;
    for (int y = 0; y < image.rows(); ++y)
        for (int x = 0; x < image.cols(); ++x)
            if (image.data()[(size_t(y) * image.cols() + x) * 3] > 128) {
                if (x < l) l = x;
                if (x > r) r = x;
                if (y < t) t = y;
                if (y > b) b = y;
            }
    standin_journal(standin_self(), "find %dx%d box %d,%d,%d,%d", image.cols(), image.rows(), l, t, r, b);
    // The quad keeps its earlier corners in this case.
    if (r < 0) return 8;
    const float w = float(image.cols()), h = float(image.rows());
    q->pts[0] = {l / w, t / h};
    // The + 1 makes the right and bottom edges exclusive. In a 100-pixel-wide image, bright
    // columns 10 to 19 give 0.1 and 0.2, which toPixel turns back into 10 and 20, a crop of ten
    // columns.
    q->pts[1] = {(r + 1) / w, t / h};
    q->pts[2] = {(r + 1) / w, (b + 1) / h};
    q->pts[3] = {l / w, (b + 1) / h};
    return 0;
}

xsdk::Quadrilateral* behave_SuperTextWrapperQuadrilateral(void) {
    standin_journal(standin_self(), "made quadrilateral");
    return new StandinQuad();
}

// Returns a copy in two separate malloc blocks, the list and its points, so it does not depend on
// the quad staying alive.
ptsArr* behave_SuperTextWrapperVertices(xsdk::Quadrilateral* quad) {
    auto* q = dynamic_cast<StandinQuad*>(quad);
    if (q == nullptr) return nullptr;
    auto* list = static_cast<ptsArr*>(std::malloc(sizeof(ptsArr)));
    list->count = 4;
    list->pts = static_cast<ptsPoint*>(std::malloc(sizeof(ptsPoint) * 4));
    std::memcpy(list->pts, q->pts, sizeof(q->pts));
    return list;
}

xsdk::Quadrilateral* behave_SuperTextWrapperQuadrilateralPara(ptsPoint p0, ptsPoint p1, ptsPoint p2, ptsPoint p3) {
    standin_journal(standin_self(), "quad %g,%g %g,%g %g,%g %g,%g", double(p0.x), double(p0.y), double(p1.x),
                    double(p1.y), double(p2.x), double(p2.y), double(p3.x), double(p3.y));
    auto* q = new StandinQuad();
    q->pts[0] = p0;
    q->pts[1] = p1;
    q->pts[2] = p2;
    q->pts[3] = p3;
    return q;
}

// Only the bounding box of the corners counts, so their order does not matter and a tilted quad is
// cropped, not straightened. Missing input answers -1 and a box without area -2; page is replaced
// only after both checks.
int behave_SuperTextWrapperRectifyQuad(SuperTextImage& image, xsdk::Quadrilateral* quad, SuperTextImage& page) {
    auto* q = dynamic_cast<StandinQuad*>(quad);
    if (image.empty() || q == nullptr) return -1;
    int l = image.cols(), t = image.rows(), r = 0, b = 0;
    for (const ptsPoint& p : q->pts) {
        const int x = toPixel(p.x, image.cols()), y = toPixel(p.y, image.rows());
        if (x < l) l = x;
        if (x > r) r = x;
        if (y < t) t = y;
        if (y > b) b = y;
    }
    standin_journal(standin_self(), "rectify box %d,%d,%d,%d", l, t, r, b);
    if (r <= l || b <= t) return -2;
    page = SuperTextImage(b - t, r - l);
    for (int y = t; y < b; ++y)
        std::memcpy(page.data() + size_t(y - t) * (r - l) * 3, image.data() + (size_t(y) * image.cols() + l) * 3,
                    size_t(r - l) * 3);
    return 0;
}

// The caller must already have given enhanced the same size as page, since it is not resized here.
// Types other than 10 copy the pixels unchanged.
int behave_SuperTextWrapperCreateAndEnhance(int type, SuperTextImage& page, SuperTextImage& enhanced) {
    standin_journal(standin_self(), "enhance type %d %dx%d", type, page.cols(), page.rows());
    if (page.empty() || enhanced.empty() || page.rows() != enhanced.rows() || page.cols() != enhanced.cols())
        return -1;
    const size_t n = size_t(page.rows()) * page.cols() * 3;
    for (size_t i = 0; i < n; ++i) enhanced.data()[i] = type == 10 ? uint8_t(255 - page.data()[i]) : page.data()[i];
    return 0;
}

int behave_SuperTextWrapperBGR2YUV420SP(unsigned char* bgr, int cols, int rows, unsigned char* nv21, int order) {
    standin_journal(standin_self(), "bgr2yuv %dx%d order %d", cols, rows, order);
    if (bgr == nullptr || nv21 == nullptr) return -1;
    // One channel is enough because the forward conversion writes the same value to all three.
    for (size_t i = 0; i < size_t(cols) * rows; ++i) nv21[i] = bgr[i * 3];
    // The chroma plane has half the rows, rounded down: a 4x4 page gets 16 luma bytes followed by
    // 8 bytes of 128.
    std::memset(nv21 + size_t(cols) * rows, 128, size_t(cols) * (rows / 2));
    return 0;
}
