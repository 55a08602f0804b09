#include "singleportrait/SinglePortraitCopy.h"

#include <cstring>

#include "DIZMemTrace.h"

namespace android {
namespace portrait {

namespace {

uint32_t planesOf(const DizBufferPlanes& view) {
    if (view.planeCount == 0 || view.planes[0].data == nullptr) return 0;
    return view.planeCount >= 2 && view.planes[1].data != nullptr ? 2 : 1;
}

}  // namespace

uint8_t* copyLockedPlanes(DizBufferPlanes& view, const char* file, int line) {
    const uint32_t planes = planesOf(view);
    size_t bytes[2] = {0, 0};
    size_t total = 0;
    for (uint32_t p = 0; p < planes; ++p) {
        bytes[p] = static_cast<size_t>(view.planes[p].rowStride) * view.planes[p].scanline;
        total += bytes[p];
    }
    if (planes == 0 || bytes[0] == 0) return nullptr;
    auto* copy = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(total, file, line));
    if (copy == nullptr) return nullptr;
    size_t offset = 0;
    for (uint32_t p = 0; p < planes; ++p) {
        std::memcpy(copy + offset, view.planes[p].data, bytes[p]);
        view.planes[p].data = copy + offset;
        offset += bytes[p];
    }
    for (int p = 0; p < DizBufferPlanes::kPlaneNum; ++p) {
        DizBufferPlane& extra = view.extraPlanes[p];
        extra.data = view.planes[p].data;
        extra.scanline = view.planes[p].scanline;
        extra.rowStride = view.planes[p].rowStride;
        extra.colStride = view.planes[p].colStride;
    }
    return copy;
}

void freeCopy(uint8_t*& copy, const char* file, int line) {
    if (copy == nullptr) return;
    DIZMemTrace::Native::free(copy, file, line);
    copy = nullptr;
}

int copyImageRows(const DizBufferPlanes& src, DizBufferPlanes& dst, uint32_t width, uint32_t height) {
    const uint32_t rows[2] = {height, height / 2};
    for (int p = 0; p < 2; ++p) {
        const DizBufferPlane& s = src.planes[p];
        const DizBufferPlane& d = dst.planes[p];
        if (s.data == nullptr || d.data == nullptr || s.rowStride < width || d.rowStride < width ||
            s.scanline < rows[p] || d.scanline < rows[p])
            return -1;
    }
    for (int p = 0; p < 2; ++p) {
        const auto* from = static_cast<const uint8_t*>(src.planes[p].data);
        auto* to = static_cast<uint8_t*>(dst.planes[p].data);
        for (uint32_t r = 0; r < rows[p]; ++r)
            std::memcpy(to + static_cast<size_t>(r) * dst.planes[p].rowStride,
                        from + static_cast<size_t>(r) * src.planes[p].rowStride, width);
    }
    return 0;
}

}  // namespace portrait
}  // namespace android
