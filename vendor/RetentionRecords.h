// Records of the colour-retention effects library: the look-up table record (24 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android::retention {

struct RetentionLutParam {
    int32_t kind;
    int32_t reserved4;
    const char* path;
    uint64_t length;
};
static_assert(sizeof(RetentionLutParam) == 24, "layout");

}  // namespace android::retention
