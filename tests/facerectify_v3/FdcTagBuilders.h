// Builders of the host's face and optical-zoom vendor tags for the face-rectify suites.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "DIZMetadata.h"

namespace fdctest {

// The vendor tags the face-rectify generations read, registered once.
inline android::DIZVendorTagMap& fdcTags() {
    static android::DIZVendorTagMap map;
    static bool filled = false;
    if (!filled) {
        android::DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE);
        android::DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
        android::DIZVendorTags::registerTag("com.tavro.InputMetadataOpticalZoomDIZ", TYPE_BYTE);
        android::DIZVendorTags::registerTag("com.qti.chi.statsaec.AecLux", TYPE_FLOAT);
        android::DIZVendorTags::fillVendorTagMap(map);
        filled = true;
    }
    return map;
}

// The optical-zoom record: entries 1 and 3 carry selector 2, entry 1 (the lower) with the sizes.
inline std::vector<uint8_t> zoomRecord(uint32_t sw, uint32_t sh, uint32_t cw, uint32_t ch, size_t bytes = 20 + 4 * 13896) {
    std::vector<uint8_t> out(20 + 4 * 13896, 0);
    auto put = [&out](size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); };
    put(20 + 13896 * 3, 2);
    put(20 + 13896 * 3 + 164, 9);
    put(20 + 13896, 2);
    put(20 + 13896 + 164, sw);
    put(20 + 13896 + 168, sh);
    put(20 + 13896 + 384, cw);
    put(20 + 13896 + 388, ch);
    out.resize(bytes);
    return out;
}

struct FaceBox {
    uint32_t left, top, width, height;
};

// The platform face record of the given size: the count, the boxes and the frame size.
inline std::vector<uint8_t> faceRecord(size_t size, uint32_t count, const std::vector<FaceBox>& boxes = {},
                                       uint32_t frameW = 0, uint32_t frameH = 0) {
    std::vector<uint8_t> out(size < 12072 ? 12072 : size, 0);
    auto put = [&out](size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); };
    put(8, count);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const size_t at = 11468 + 24 * i;
        put(at, boxes[i].left);
        put(at + 4, boxes[i].top);
        put(at + 8, boxes[i].width);
        put(at + 12, boxes[i].height);
    }
    put(11740, frameW);
    put(11744, frameH);
    out.resize(size);
    return out;
}

}  // namespace fdctest
