// In-place mirrors of locked 4:2:0 semi-planar images.
#include "NeonImageMirror.h"

#include <cstdint>

#include "DIZInterfaceLog.h"
#include "NeonKernels.h"

namespace {

// stride is a ptrdiff_t so that row offsets are multiplied in pointer width instead of int.
struct MirrorPlanes {
    uint8_t* luma = nullptr;
    uint8_t* chroma = nullptr;
    ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
};

// The planes of a view, or false (logged) when the view cannot be mirrored safely: no luma,
// or a stride shorter than a row, which would make neighbouring rows overlap.
bool mirrorPlanes(DizBufferPlanes& p, int sampleBytes, const char* who, MirrorPlanes* out) {
    out->width = static_cast<int>(p.width);
    out->height = static_cast<int>(p.height);
    out->luma = static_cast<uint8_t*>(p.planes[0].data);
    out->chroma = static_cast<uint8_t*>(p.planes[1].data);
    out->stride = static_cast<int32_t>(p.planes[0].rowStride);
    // An empty image is refused without a log, as there is nothing to mirror.
    if (out->width < 1 || out->height < 1) return false;
    if (out->luma == nullptr) {
        DIZ_LOGE(ALGO_ROTATEMIRROR, "%s: no luma plane", who);
        return false;
    }
    if (out->stride < ptrdiff_t(out->width) * sampleBytes) {
        DIZ_LOGE(ALGO_ROTATEMIRROR, "%s: stride %td below the row of %d x %d bytes", who, out->stride, out->width,
                 sampleBytes);
        return false;
    }
    if (out->width & 1) {
        DIZ_LOGW(ALGO_ROTATEMIRROR, "%s: odd width %d, the last chroma sample stays", who, out->width);
    }
    return true;
}

template <int S>  // bytes per sample
void mirrorLeftRight(DizBufferPlanes& planes, const char* who) {
    MirrorPlanes m;
    if (!mirrorPlanes(planes, S, who, &m)) return;
    // Reverses whole S-byte samples, so the two bytes of a 16-bit sample keep their order.
    for (int r = 0; r < m.height; ++r) rmkernel::reverseRow<S>(m.luma + m.stride * r, m.width);
    // A view without chroma ends here with its luma already mirrored.
    if (m.chroma == nullptr) return;
    const int pairs = m.width / 2;
    // The unit is a pair of 2 * S bytes: with width 6, pairs 0 and 2 change places and pair 1
    // stays.
    for (int r = 0; r < m.height / 2; ++r) rmkernel::reverseRow<2 * S>(m.chroma + m.stride * r, pairs);
}

template <int S>
void mirrorTopBottom(DizBufferPlanes& planes, const char* who) {
    MirrorPlanes m;
    if (!mirrorPlanes(planes, S, who, &m)) return;
    const int rowBytes = m.width * S;
    // Each step swaps two rows, so half the height is enough; a full pass would undo the mirror.
    // With 5 rows, 0 swaps with 4 and 1 with 3, while row 2 stays.
    for (int r = 0; r < m.height / 2; ++r) {
        rmkernel::swapBytes(m.luma + m.stride * r, m.luma + m.stride * (m.height - 1 - r), rowBytes);
    }
    if (m.chroma == nullptr) return;
    const int chromaRows = m.height / 2;
    // Rounds down to whole pairs: width 7 gives 6 bytes for 8-bit samples and 12 for 16-bit ones.
    const int chromaBytes = (m.width / 2) * 2 * S;
    // Chroma is halved twice, once for its row count and once for swapping: 10 luma rows have 5
    // chroma rows and need 2 swaps.
    for (int r = 0; r < chromaRows / 2; ++r) {
        rmkernel::swapBytes(m.chroma + m.stride * r, m.chroma + m.stride * (chromaRows - 1 - r), chromaBytes);
    }
}

}  // namespace

void horMirror_neon(DizBufferPlanes& planes) { mirrorLeftRight<1>(planes, "horMirror_neon"); }
void horMirror_neon_p010(DizBufferPlanes& planes) { mirrorLeftRight<2>(planes, "horMirror_neon_p010"); }
void verMirror_neon(DizBufferPlanes& planes) { mirrorTopBottom<1>(planes, "verMirror_neon"); }
void verMirror_neon_p010(DizBufferPlanes& planes) { mirrorTopBottom<2>(planes, "verMirror_neon_p010"); }
