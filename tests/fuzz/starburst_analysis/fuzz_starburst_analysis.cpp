// The starburst light-source analysis: a metadata entry of any length (whole int32 values of
// the input), taken only when it holds the whole block, and the block then read in full.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <system/camera_metadata.h>

#include "DIZMetadata.h"
#include "FuzzSupport.h"
#include "starburst/VimoStarburst.h"

namespace {
android::DIZVendorTagMap gTags;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    android::DIZVendorTags::registerTag("com.tavro.tzx.StarburstInfo", TYPE_INT32);
    android::DIZVendorTags::fillVendorTagMap(gTags);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t values = size / 4;
    std::vector<int32_t> entry(values);
    if (values != 0) std::memcpy(entry.data(), data, values * 4);
    camera_metadata* meta = allocate_camera_metadata(2, values * 4 + 64);
    if (meta == nullptr) return 0;
    if (values != 0)
        android::DIZMetadata::setMetadata(meta, gTags, "com.tavro.tzx.StarburstInfo", entry.data(), int(values));
    const void* analysis = android::starburst::readAnalysis(meta, &gTags);
    if ((analysis != nullptr) != (values * 4 >= android::kStarburstInfoBytes)) std::abort();
    if (analysis != nullptr) {
        std::vector<uint8_t> copy(android::kStarburstInfoBytes);
        std::memcpy(copy.data(), analysis, copy.size());
        if (std::memcmp(copy.data(), data, copy.size()) != 0) std::abort();
    }
    if (android::starburst::readAnalysis(meta, nullptr) != nullptr) std::abort();
    free_camera_metadata(meta);
    return 0;
}
