/*
 * Looks up metadata entries by tag and copies text ones into a caller's fixed buffer; a missing
 * entry gives null or false and leaves the text buffer untouched.
 */
#include "DizPreviewTags.h"

#include <cstring>

#include "DIZMetadata.h"

namespace dizpdtags {

const uint8_t* entryBytes(camera_metadata* meta, uint32_t tag, size_t* bytes, size_t* elem) {
    *bytes = 0;
    if (elem != nullptr) *elem = 0;
    if (tag == kNoTag || meta == nullptr) return nullptr;
    void* data = nullptr;
    size_t count = 0;
    size_t elementSize = 0;
    if (android::DIZMetadata::getMetadata(meta, static_cast<int>(tag), &data, &count, &elementSize) != 0 ||
        data == nullptr) {
        return nullptr;
    }
    *bytes = count * elementSize;
    if (elem != nullptr) *elem = elementSize;
    return static_cast<const uint8_t*>(data);
}

bool readText(camera_metadata* meta, uint32_t tag, char* out, size_t size) {
    size_t bytes = 0;
    const uint8_t* p = entryBytes(meta, tag, &bytes);
    if (p == nullptr || size == 0) return false;
    // Stops at a NUL, at the entry's end or one short of size, so 40 characters into 32 bytes give
    // 31 plus the terminator.
    size_t n = 0;
    while (n + 1 < size && n < bytes && p[n] != '\0') ++n;
    std::memcpy(out, p, n);
    out[n] = '\0';
    return true;
}

}  // namespace dizpdtags
