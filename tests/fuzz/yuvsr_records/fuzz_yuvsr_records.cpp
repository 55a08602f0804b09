// The YUV super resolution's readers on inputs of any length: the MediaTek zoom record (inputs
// only as far as the bytes hold them, at most its count; a crop region only for an
// input it holds), the shading map (at most 221 points, nothing past the given values), the
// OCR box from any ten values and crop, and the face record's count (only from a whole record).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "yuvsr/VimoYuvsr.h"

namespace ys = android::yuvsr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> block(data, data + size);
    android::InputMetadataOpticalZoomMTK zoom;
    const bool read = android::readZoomRecordMTK(block.empty() ? nullptr : block.data(), size, &zoom);
    if (read != (size >= 12)) std::abort();
    if (read) {
        const size_t fit = (size - 12) / 136;
        if (zoom.count < 0 || size_t(zoom.count) > fit || zoom.count > zoom.numInputs) std::abort();
        for (int i = -1; i <= zoom.count; ++i) {
            APSRECT rect{1, 2, 3, 4};
            android::getSrCropRegion(&zoom, rect, i);
            const bool held = i >= 0 && i < zoom.count;
            if (!held && (rect.left != 1 || rect.width != 3)) std::abort();
        }
    }

    const size_t floats = size / 4;
    std::vector<float> map(floats);
    if (floats > 0) std::memcpy(map.data(), data, floats * 4);
    auto blocks = std::make_unique<ys::YuvsrParamBlocks>();
    ys::lensShadingFrom(floats > 0 ? map.data() : nullptr, floats, blocks.get());
    const size_t points = floats / 4 < 221 ? floats / 4 : 221;
    for (size_t i = points; i < 221; ++i)
        if (blocks->R_lscm[i] != 0.0f || blocks->B_lscm[i] != 0.0f) std::abort();

    fuzz::Input in(data, size);
    int32_t pairs[10];
    for (int32_t& v : pairs) v = in.take<int32_t>();
    int32_t crop[4];
    for (int32_t& v : crop) v = in.take<int32_t>();
    int32_t out[4];
    ys::ocrBox(pairs, in.take<int32_t>(), in.take<int32_t>(), crop, in.range(0, 5), out);

    uint32_t count = 0;
    const bool whole = ys::faceRecordCount(block.empty() ? nullptr : block.data(), size, &count);
    if (whole != (size >= 12072)) std::abort();
    return 0;
}
