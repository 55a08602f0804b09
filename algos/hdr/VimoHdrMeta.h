// A YUV HDR run's capture values from the request's parameters and the reference frame's
// metadata. width and height must be set before; missing data keeps its zero and logs a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "DIZCommon.h"
#include "hdr/VimoHdrRecords.h"

struct camera_metadata;

namespace android {

constexpr int kPlatformFaceBlockBytes = 12072;

// The metadata of the request's reference frame (metaIndex, else frame 0) and its vendor-tag map.
struct HdrMetaSource {
    camera_metadata* meta = nullptr;
    DIZVendorTagMap* tags = nullptr;

    explicit HdrMetaSource(AlgoProcessData* pd);
    // The metadata of input slot index (slot 0 when index names no slot).
    HdrMetaSource(AlgoProcessData* pd, int index);
    // The tag's values, or null when absent or holding fewer than minCount values.
    const void* named(const char* name, size_t minCount = 1, size_t* count = nullptr) const;
    const void* standard(int tag, size_t minCount = 1) const;
};

// The camera position: the first input slot's camera id when the frame carries the optical-zoom
// tag, else the request's logical camera id.
int hdrCameraPosition(const HdrMetaSource& src, AlgoProcessData* pd);
// A text tag into out, cut to size - 1 characters and terminated; false when absent.
bool hdrReadText(const HdrMetaSource& src, const char* tag, char* out, size_t size);
// The first value of a named tag into out; false (out untouched) when absent.
template <typename T>
bool hdrReadFirst(const HdrMetaSource& src, const char* name, T& out) {
    const void* p = src.named(name);
    if (p == nullptr) return false;
    std::memcpy(&out, p, sizeof(T));
    return true;
}
// The first 32-bit value of the sensor's JSON key into out; false (out untouched) when absent.
bool hdrJsonFirstInt(const char* key, const char* sensor, int32_t& out);

// The faces of the platform face block (count at byte 8, rectangles at 11468 + 24 i, the
// coordinate space at 11740, angles at 11952 + 4 i), scaled into a width x height frame by the
// larger of the two ratios (1 when the space has a zero side). Returns the count, bounded to
// 0..kHdrMaxFaces (logged when cut); rects (left, top, width, height) and angles get that many.
int hdrDecodeFaceBlock(const void* block, int width, int height, uint32_t (*rects)[4], int32_t* angles, float* scale,
                       int32_t* declared);

void getHDRAlgoMetaDataV1(hdr_param_t* param, void* procData);
void getHDRAlgoMetaDataV2(hdr_param_v2_t* param, void* procData);
// The per-sensor switch "ENABLE_HDR_2IPE" into the request's 2-IPE field (left as it is when
// the key is absent).
void hdrset2IPEenable_v2(hdr_param_v2_t* param, AlgoProcessData* pd);

}  // namespace android
