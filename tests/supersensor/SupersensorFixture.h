// Optical-zoom blobs and tag names shared by the super sensor tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "supersensor/VimoSupersensor.h"

namespace sstest {

struct Entry {
    int k;
    uint32_t inUse;
    int32_t cameraId, masterId;
    uint32_t active[2];
    uint32_t snapshot[4];
    uint32_t pipeline[4];
};

inline void put(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// A blob of the given size with the shifts and entries written at their offsets.
inline std::vector<uint8_t> blob(const std::vector<Entry>& entries, int32_t hShift = 0, int32_t vShift = 0,
                                 size_t bytes = 4 * android::OpticalZoomInfo::kEntryBytes) {
    std::vector<uint8_t> b(bytes, 0);
    if (bytes >= 16) {
        put(b, 8, uint32_t(hShift));
        put(b, 12, uint32_t(vShift));
    }
    for (const Entry& e : entries) {
        const size_t base = android::OpticalZoomInfo::kEntryBytes * size_t(e.k);
        if (base + 412 > bytes) continue;
        put(b, base + 16, e.inUse);
        put(b, base + 20, uint32_t(e.cameraId));
        put(b, base + 24, uint32_t(e.masterId));
        for (int i = 0; i < 4; ++i) put(b, base + 44 + 4 * i, e.pipeline[i]);
        for (int i = 0; i < 2; ++i) put(b, base + 184 + 4 * i, e.active[i]);
        for (int i = 0; i < 4; ++i) put(b, base + 396 + 4 * i, e.snapshot[i]);
    }
    return b;
}

constexpr const char* kBlobTag = "com.tavro.InputMetadataOpticalZoomDIZ";

}  // namespace sstest
