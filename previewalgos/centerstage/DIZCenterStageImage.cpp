// The centre stage node's image work: the copy of an image into the output buffer (with the
// chroma conversions between NV21, NV12 and YV12), the debug dump and the region drawing.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "DIZCenterStageNode.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {

namespace {

constexpr uint32_t kNv21 = 17;
constexpr uint32_t kNv12 = 35;
constexpr uint32_t kYv12 = 0x32315659;

uint8_t* planeOf(DizBufferPlanes* p, int i) { return static_cast<uint8_t*>(p->planes[i].data); }

// The chroma of src into dst for the format pairs the node converts; rows is the number of
// chroma rows, width the source's pixel width, both already held to the destination's.
void copyChroma(DizBufferPlanes* src, DizBufferPlanes* dst, uint32_t rows, uint32_t width) {
    const uint32_t sf = src->format, df = dst->format;
    uint8_t* s = planeOf(src, 1);
    if (s == nullptr) return;
    const size_t ss = src->planes[1].rowStride;
    if ((df == kNv21 && sf == kNv12) || (df == kNv12 && sf == kNv21)) {
        uint8_t* d = planeOf(dst, 1);
        if (d == nullptr) return;
        const size_t ds = dst->planes[1].rowStride;
        const uint32_t n = std::min<uint32_t>({width, uint32_t(ss), uint32_t(ds)}) & ~1u;
        for (uint32_t y = 0; y < rows; ++y, s += ss, d += ds) {
            for (uint32_t k = 0; k < n; k += 2) {
                d[k] = s[k + 1];
                d[k + 1] = s[k];
            }
        }
    } else if (df == kYv12 && (sf == kNv12 || sf == kNv21)) {
        uint8_t* v = planeOf(dst, 1);
        uint8_t* u = planeOf(dst, 2);
        if (v == nullptr || u == nullptr) return;
        const size_t vs = dst->planes[1].rowStride, us = dst->planes[2].rowStride;
        const uint32_t n = std::min<uint32_t>({width / 2, uint32_t(ss / 2), uint32_t(vs), uint32_t(us)});
        uint8_t* first = sf == kNv12 ? u : v;   // what the even bytes go to
        uint8_t* second = sf == kNv12 ? v : u;
        const size_t fs = sf == kNv12 ? us : vs, ns = sf == kNv12 ? vs : us;
        for (uint32_t y = 0; y < rows; ++y, s += ss, first += fs, second += ns) {
            for (uint32_t k = 0; k < n; ++k) {
                first[k] = s[2 * k];
                second[k] = s[2 * k + 1];
            }
        }
    }
}

}  // namespace

void DIZCenterStageNode::copyBufferToOutput(DizBufferPlanes* src, DizBufferPlanes* dst) {
    AutoTimeCalculater timer("DIZCenterStageNode::copyBufferToOutput", 0, 0);
    if (src == nullptr || dst == nullptr || planeOf(src, 0) == nullptr || planeOf(dst, 0) == nullptr) {
        DIZ_LOGE(ALGO_CENTER_STAGE, "invalid input param!");
        return;
    }
    const size_t S = src->planes[0].rowStride, L = src->planes[0].scanline;
    const size_t D = dst->planes[0].rowStride, M = dst->planes[0].scanline;
    // Never more than both views hold: rows of the smaller height, bytes of the smaller stride.
    const uint32_t h = std::min(src->height, dst->height);
    const uint32_t rows = std::min<uint32_t>(h, uint32_t(std::min(L, M)));
    const bool same = src->format == dst->format && (src->format == kNv21 || src->format == kNv12);
    if (S == D && L == M) {
        std::memcpy(planeOf(dst, 0), planeOf(src, 0), S * L);
    } else {
        const size_t n = std::min(S, D);
        for (uint32_t y = 0; y < rows; ++y) std::memcpy(planeOf(dst, 0) + y * D, planeOf(src, 0) + y * S, n);
    }
    if (h < 2) return;
    const uint32_t chromaRows = rows / 2;
    // The chroma is taken from each view's second plane, which is right after the luma only when packed.
    if (same) {
        uint8_t* s = planeOf(src, 1);
        uint8_t* d = planeOf(dst, 1);
        if (s == nullptr || d == nullptr) return;
        const size_t ss = src->planes[1].rowStride, ds = dst->planes[1].rowStride;
        if (S == D && L == M && ss == ds && ss == S) {
            std::memcpy(d, s, S * L / 2);
        } else {
            const size_t n = std::min(ss, ds);
            for (uint32_t y = 0; y < chromaRows; ++y) std::memcpy(d + y * ds, s + y * ss, n);
        }
        return;
    }
    copyChroma(src, dst, chromaRows, std::min(src->width, dst->width));
}

int DIZCenterStageNode::dumpImage(su_image_data* image, int index, std::string name) {
    char time[128] = {};
    getFormatTime(time, sizeof(time));
    const std::string folder = DIZDump::getDumpPath();
    char file[256] = {};
    std::snprintf(file, sizeof(file), "%sIMG%s_%dx%d_idx_%d_%s.yuv", folder.c_str(), time, image->stride,
                  image->scanline, index, name.c_str());
    DIZ_LOGI(ALGO_CENTER_STAGE, "dump file name: %s", file);
    if (image->plane0 != nullptr && image->stride > 0 && image->scanline > 0)
        DIZDump::dumpImage(file, image->plane0, size_t(3) * size_t(image->stride) * size_t(image->scanline) / 2);
    return 0;
}

void DIZCenterStageNode::drawRoi(unsigned char* luma, int stride, int width, int height, bool isInput) {
    if (luma == nullptr || width <= 0 || height <= 0) return;
    struct Box {
        int l, t, r, b;
    };
    Box boxes[5];
    int count = 0;
    // Right and bottom edges held to the picture (and to int, so a far-off edge cannot wrap).
    const auto hold = [](int64_t v, int64_t high) { return int(std::clamp<int64_t>(v, INT32_MIN, high)); };
    const auto clipped = [width, height, &hold](int64_t l, int64_t t, int64_t r, int64_t b) {
        return Box{int(std::clamp<int64_t>(l, 0, INT32_MAX)), int(std::clamp<int64_t>(t, 0, INT32_MAX)),
                   hold(r, width - 1), hold(b, height - 1)};
    };
    const auto clamped = [&clipped](const CenterStageRect& s) {
        return clipped(s.x, s.y, int64_t(s.x) + s.width, int64_t(s.y) + s.height);
    };
    const CenterStageMappingState& m = mMap;
    if (mDrawFace != 0 && m.faceCount > 0) {
        boxes[count] = clamped(isInput ? m.faces[0] : m.mappedFaces[0]);
        DIZ_LOGD(ALGO_CENTER_STAGE, "faceRect l %d, t %d, r %d, b %d", boxes[count].l, boxes[count].t, boxes[count].r,
                 boxes[count].b);
        ++count;
    }
    if (mDrawBody != 0 && m.bodyCount > 0) {
        boxes[count] = clamped(isInput ? m.bodies[0] : m.mappedBodies[0]);
        DIZ_LOGD(ALGO_CENTER_STAGE, "bodyRect l %d, t %d, r %d, b %d", boxes[count].l, boxes[count].t, boxes[count].r,
                 boxes[count].b);
        ++count;
    }
    if (m.touch.x != 0 && m.touch.y != 0)
        boxes[count++] = clipped(int64_t(m.touch.x) - 50, int64_t(m.touch.y) - 50, int64_t(m.touch.x) + 50,
                                 int64_t(m.touch.y) + 50);
    if (m.mappedTouch.x != 0 && m.mappedTouch.y != 0)
        boxes[count++] = clipped(int64_t(m.mappedTouch.x) - 100, int64_t(m.mappedTouch.y) - 100,
                                 int64_t(m.mappedTouch.x) + 100, int64_t(m.mappedTouch.y) + 100);
    if (m.trackFlag >= 1) boxes[count++] = clamped(isInput ? m.track : m.mappedTrack);
    DIZ_LOGD(ALGO_CENTER_STAGE, "drawCount %d", count);
    const unsigned char value = isInput ? 255 : 0;
    // Rows held inside the picture (a box wholly above it would otherwise draw before the plane).
    const auto row = [stride, height, luma](int64_t y) {
        return luma + size_t(std::clamp<int64_t>(y, 0, height - 1)) * size_t(stride);
    };
    for (int i = 0; i < count; ++i) {
        const Box& b = boxes[i];
        for (int k = 0; k < 5; ++k) {
            if (int64_t(b.r) - b.l <= 0) {
                DIZ_LOGE(ALGO_CENTER_STAGE, "draw roi width smaller than 0");
                continue;
            }
            std::memset(row(int64_t(b.t) + k) + b.l, value, size_t(b.r - b.l));
            std::memset(row(int64_t(b.b) + k) + b.l, value, size_t(b.r - b.l));
            if (b.b >= b.t) {
                for (int y = b.t; y <= b.b; ++y) {
                    row(y)[std::min<int64_t>(int64_t(b.l) + k, width - 1)] = value;
                    row(y)[std::min<int64_t>(int64_t(b.r) + k, width - 1)] = value;
                }
            }
        }
    }
}

}  // namespace android
