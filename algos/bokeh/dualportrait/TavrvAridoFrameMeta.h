// Tags of one input frame's metadata, by name through the request's tag map or by standard id.
#pragma once

#include <cstddef>
#include <cstring>

#include "DIZCommon.h"
#include "DIZMetadata.h"
#include "dizcommon/AlgoProcessData.h"

namespace android {
namespace tavrv {

struct FrameMeta {
    AlgoProcessData* data;
    int frame;
    // A vendor tag's values; count gets their number and bytes their size.
    const void* find(const char* name, size_t* count = nullptr, size_t* bytes = nullptr) const {
        void* value = nullptr;
        size_t n = 0, unit = 0;
        camera_metadata* m = data->logicMeta[frame];
        if (m != nullptr && data->vendorTagMap != nullptr)
            DIZMetadata::getMetadata(m, *data->vendorTagMap, name, &value, &n, &unit);
        if (value == nullptr) n = unit = 0;
        if (count != nullptr) *count = n;
        if (bytes != nullptr) *bytes = n * unit;
        return value;
    }
    template <typename T>
    bool standard(int tag, T* out) const {
        void* value = nullptr;
        size_t n = 0, unit = 0;
        camera_metadata* m = data->logicMeta[frame];
        if (m == nullptr || DIZMetadata::getMetadata(m, tag, &value, &n, &unit) != 0 || value == nullptr ||
            n * unit < sizeof(T))
            return false;
        std::memcpy(out, value, sizeof(T));
        return true;
    }
    template <typename T>
    bool vendor(const char* name, T* out) const {
        size_t bytes = 0;
        const void* value = find(name, nullptr, &bytes);
        if (value == nullptr || bytes < sizeof(T)) return false;
        std::memcpy(out, value, sizeof(T));
        return true;
    }
};

}  // namespace tavrv
}  // namespace android
