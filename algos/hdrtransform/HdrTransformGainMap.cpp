/*
 * Turns the gain mask of a transform run into a gain map owned by the request's Ultra HDR record.
 * handOverGainMap drops the old map, creates the three linked records, copies the mask through
 * packRows without its row padding and, on request, fills in the values of fixedGainMapMetadata.
 * The mask must still be mapped during the call, because its pixels are read directly.
 */
#include "hdrtransform/HdrTransformGainMap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "hdrtransform/VimoHdrTransform.h"

namespace android {
namespace hdrtrans {

GainMapMetadata fixedGainMapMetadata() {
    // About 4.926. It serves as the upper ratio, the HDR display ratio and the scale, so these
    // three stay consistent, while the SDR side stays at 1.
    const float peak = 1000.0f / 203.0f;
    GainMapMetadata m{};
    m.version = std::strtof("1.0", nullptr);
    for (int c = 0; c < 3; ++c) {
        m.ratioMin[c] = 1.0f;
        m.ratioMax[c] = peak;
        m.gamma[c] = 1.0f;
        m.epsilonSdr[c] = 0.0f;
        m.epsilonHdr[c] = 0.0f;
    }
    m.displayRatioSdr = 1.0f;
    m.displayRatioHdr = peak;
    m.scale = peak;
    m.baseImageType = 0;
    return m;
}

void packRows(uint8_t* dst, const uint8_t* src, size_t rowBytes, size_t stride, size_t height) {
    // Without padding one copy covers the whole plane. Otherwise, with rowBytes 300 and stride
    // 320, row 2 is read at offset 640 and written at 600. The stride must not be below rowBytes,
    // and dst must hold rowBytes x height bytes.
    if (stride == rowBytes) {
        std::memcpy(dst, src, rowBytes * height);
        return;
    }
    for (size_t row = 0; row < height; ++row) std::memcpy(dst + row * rowBytes, src + row * stride, rowBytes);
}

bool handOverGainMap(UltraHDRInfo& info, const Image& mask, bool fixedMetadata, bool dump, const std::string& name,
                     const char* kind) {
    // Released before the allocations, so a failure leaves no map at all instead of one from an
    // earlier run.
    info.releaseGainMap();
    GainMapInfo* map = newTracked<GainMapInfo>(__FILE__, __LINE__);
    GainMapImage* image = newTracked<GainMapImage>(__FILE__, __LINE__);
    GainMapMetadata* meta = newTracked<GainMapMetadata>(__FILE__, __LINE__);
    if (map == nullptr || image == nullptr || meta == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "gain map records allocate failed!");
        // Some of the three may exist, and none is linked to info yet, so they have to be deleted
        // one by one here.
        deleteTracked(map, __FILE__, __LINE__);
        deleteTracked(image, __FILE__, __LINE__);
        deleteTracked(meta, __FILE__, __LINE__);
        return false;
    }
    map->image = image;
    map->metadata = meta;
    info.gainMap = map;
    // Negative sizes become 0 before the cast; -1 would otherwise turn into a huge size_t and
    // defeat the bounds check below.
    const size_t width = mask.imageWidth > 0 ? static_cast<size_t>(mask.imageWidth) : 0;
    const size_t height = mask.imageHeight > 0 ? static_cast<size_t>(mask.imageHeight) : 0;
    const size_t total = mask.imageBufferSize > 0 ? static_cast<size_t>(mask.imageBufferSize) : 0;
    const size_t stride = mask.planes[0].stride > 0 ? static_cast<size_t>(mask.planes[0].stride) : 0;
    if (total != 0) {
        // The block is zero-filled, so it holds zeros if the bounds check rejects the copy. If
        // this allocation fails, the map stays in the record without pixels and the function still
        // returns true.
        image->data = DIZMemTrace::Native::calloc(1, total, __FILE__, __LINE__);
        if (image->data == nullptr) {
            DIZ_LOGE(ALGO_HDR_TRANSFORM, "gain map data allocate failed!");
        } else {
            image->format = 3;
            image->width = static_cast<uint32_t>(width);
            image->height = static_cast<uint32_t>(height);
            // The stride describes the packed copy, not the mask's plane: a width of 100 gives
            // 300.
            image->stride = static_cast<uint32_t>(width * 3);
            // Exactly the image's rows, each within the plane's stride.
            if (mask.planes[0].data != nullptr && stride >= width * 3 && width * 3 * height <= total)
                packRows(static_cast<uint8_t*>(image->data), mask.planes[0].data, width * 3, stride, height);
            if (dump) {
                char path[512];
                std::snprintf(path, sizeof(path), "%sJPEG/%s_DIZ_JpegR_GainMAP_%s_dump_%zux%zu.rgb",
                              DIZDump::getDumpPath().c_str(), name.c_str(), kind, width, height);
                DIZDump::dumpImage(path, image->data, width * height * 3);
            }
        }
    }
    if (fixedMetadata) {
        *meta = fixedGainMapMetadata();
        DIZ_LOGI(LOGIC,
                 "version %f ratioMax %f ratioMin %f gamma %f epsilonSdr %f epsilonHdr %f displayRatioSdr %f "
                 "displayRatioHdr %f scale %f baseImageType %d",
                 static_cast<double>(meta->version), static_cast<double>(meta->ratioMax[0]),
                 static_cast<double>(meta->ratioMin[0]), static_cast<double>(meta->gamma[0]),
                 static_cast<double>(meta->epsilonSdr[0]), static_cast<double>(meta->epsilonHdr[0]),
                 static_cast<double>(meta->displayRatioSdr), static_cast<double>(meta->displayRatioHdr),
                 static_cast<double>(meta->scale), meta->baseImageType);
    }
    return true;
}

}  // namespace hdrtrans
}  // namespace android
