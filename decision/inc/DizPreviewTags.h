// Reads of the preview frame's metadata entries by tag id, bounded by what each entry holds.
#pragma once

#include <cstddef>
#include <cstdint>

struct camera_metadata;

namespace dizpdtags {

constexpr uint32_t kNoTag = 0xFFFFFFFFu;

// Slots of mTagIds beyond the metadata steps (one slot per step row, from 0).
constexpr int kSensorNameSlot = 78;  // "com.tavro.SensorName"
constexpr int kFaceAltSlot = 79;     // "com.tavro.PlatformFaceROIInfoDIZ"

// The entry's first byte, its size in bytes (count x element size) and, when elem is given, the
// bytes of one element; null and 0 when the entry is absent or the tag is kNoTag.
const uint8_t* entryBytes(camera_metadata* meta, uint32_t tag, size_t* bytes, size_t* elem = nullptr);

// A NUL-terminated text entry into out (at most size - 1 characters, read no further than the
// entry's bytes, always terminated). False when absent.
bool readText(camera_metadata* meta, uint32_t tag, char* out, size_t size);

}  // namespace dizpdtags
