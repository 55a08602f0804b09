// Private tables behind the tag name and type look-ups.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <system/camera_metadata.h>

namespace dizandroid {

struct TagInfo {
    uint32_t tag;
    const char* name;
    uint8_t type;
};

struct SectionInfo {
    const char* name;
    const TagInfo* tags;
    size_t count;
};

struct EnumName {
    uint32_t tag;
    uint32_t value;
    const char* name;
};

// True when entry i of the table holds tag start + i.
template <size_t N>
constexpr bool sequential(const TagInfo (&tags)[N], uint32_t start) {
    for (size_t i = 0; i < N; ++i) {
        if (tags[i].tag != start + i) return false;
    }
    return true;
}

__attribute__((visibility("hidden"))) extern const SectionInfo kSections[ANDROID_SECTION_COUNT];
__attribute__((visibility("hidden"))) extern const EnumName kEnumNames[];
__attribute__((visibility("hidden"))) extern const size_t kEnumNameCount;

}  // namespace dizandroid
