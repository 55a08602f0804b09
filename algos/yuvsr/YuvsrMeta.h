// Look-ups the YUV super resolution's steps share: a global tuning value, a vendor or standard
// tag of frame metadata, a four-value region.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "dizcommon/AlgoProcessData.h"

namespace android {
namespace yuvsr {

// The first stored value of a global key; false (out unchanged) when absent.
template <typename T>
bool globalFirst(const char* key, T* out) {
    const void* v = nullptr;
    size_t n = 0;
    if (DIZJsonParser::getJsonMetadata(key, &v, &n, "") != 0 || v == nullptr || n == 0) return false;
    std::memcpy(out, v, sizeof(T));
    return true;
}

// A vendor tag's values (bytes and element count); null when absent.
inline const void* vendorTag(AlgoProcessData* data, camera_metadata* meta, const char* name, size_t* bytes,
                             size_t* count = nullptr) {
    void* v = nullptr;
    size_t n = 0, size = 0;
    if (meta == nullptr || data->vendorTagMap == nullptr ||
        DIZMetadata::getMetadata(meta, *data->vendorTagMap, name, &v, &n, &size) != 0 || v == nullptr || n == 0)
        return nullptr;
    *bytes = n * (size > 0 ? size : 1);
    if (count != nullptr) *count = n;
    return v;
}

// A standard tag's values and element count; null when absent.
inline const void* standardTag(camera_metadata* meta, uint32_t id, size_t* count) {
    void* v = nullptr;
    size_t n = 0;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, int(id), &v, &n) != 0 || v == nullptr || n == 0) return nullptr;
    *count = n;
    return v;
}

// A region tag of four int32.
inline bool regionTag(camera_metadata* meta, uint32_t id, int32_t out[4]) {
    size_t n = 0;
    const void* v = standardTag(meta, id, &n);
    if (v == nullptr || n < 4) return false;
    std::memcpy(out, v, 16);
    return true;
}

}  // namespace yuvsr
}  // namespace android
