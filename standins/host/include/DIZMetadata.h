// The host's camera metadata access and its vendor-tag registry.
//
// getMetadata forms return 0 when the tag is present, with *data at its first value;
// otherwise -1 with *data = nullptr (and *count = 0). Vendor tags are found by their
// full dotted name ("com.tavro.SensorName") through a request's vendor-tag map; the
// section form joins section and name with a dot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include <system/camera_metadata.h>

namespace android {

// A request's vendor-tag map: full tag name to tag id.
using DIZVendorTagMap = std::map<std::string, uint32_t>;

class DIZMetadata {
public:
    // By tag id (standard or vendor).
    static int getMetadata(camera_metadata* meta, int tag, void** data);
    static int getMetadata(camera_metadata* meta, int tag, void** data, size_t* count);
    // count: number of values; elementSize: bytes per value.
    static int getMetadata(camera_metadata* meta, int tag, void** data, size_t* count,
                           size_t* elementSize);

    // By vendor-tag name through the request's map.
    static int getMetadata(camera_metadata* meta, DIZVendorTagMap& tags, const char* name,
                           void** data);
    static int getMetadata(camera_metadata* meta, DIZVendorTagMap& tags, const char* name,
                           void** data, size_t* count);
    static int getMetadata(camera_metadata* meta, DIZVendorTagMap& tags, const char* name,
                           void** data, size_t* count, size_t* elementSize);
    // The map as the request record holds it (a null map finds nothing).
    static int getMetadata(camera_metadata* meta, DIZVendorTagMap* tags, const char* name,
                           void** data);
    static int getMetadata(camera_metadata* meta, DIZVendorTagMap* tags, const char* name,
                           void** data, size_t* count);

    // By section and name ("com.tavro", "SensorName").
    static int getMetadata(camera_metadata* meta, DIZVendorTagMap& tags, const char* section,
                           const char* name, void** data);
    static int getMetadata(camera_metadata* meta, DIZVendorTagMap& tags, const char* section,
                           const char* name, void** data, size_t* count);

    // Creates or updates an entry with count values of the tag's type; 0 on success,
    // -1 on a bad argument, an unknown tag or no room left in the block.
    static int setMetadata(camera_metadata* meta, uint32_t tag, const void* data, int count);
    static int setMetadata(camera_metadata* meta, DIZVendorTagMap& tags, const char* name,
                           const void* data, int count);
    static int setMetadata(camera_metadata* meta, DIZVendorTagMap* tags, const char* name,
                           const void* data, int count);

    // A copy of meta (same entry and data capacity) in one block from
    // DIZMemTrace::Native::malloc; the caller releases it with DIZMemTrace::Native::free.
    // Null for a null or invalid source or a failed allocation.
    static camera_metadata* copyMetadata(const camera_metadata* meta);
};

// Vendor tags known to the host. Ids are ((0x8000 + section index) << 16) | tag index.
// The registry installs itself as the metadata library's vendor ops on first use; it
// starts with the host's own tags (such as "com.tavro.SensorName", bytes).
class DIZVendorTags {
public:
    // Registers "section.name" with a TYPE_* type and returns its id; an already
    // registered name with the same type gives its id again. 0 on a bad name or type,
    // a name registered with another type, or a name no lookup would find (a standard
    // section's, or a standard tag's own name).
    static uint32_t registerTag(const std::string& fullName, int type);
    // 0 and *tag when known, -1 otherwise.
    static int findTag(const std::string& fullName, uint32_t* tag);
    // Adds every registered tag to a request's map (existing names are overwritten).
    static void fillVendorTagMap(DIZVendorTagMap& tags);
    static size_t tagCount();
    // Installs the registry as the metadata library's vendor ops again (after a test
    // installed other ops); 0 on success.
    static int install();
};

}  // namespace android

// Fault switch of the stand-in: the n-th setMetadata from now (by tag id, 1-based) fails
// with -1; 0 clears it.
namespace DizHostMetadata {
void failNthSet(int n);
}  // namespace DizHostMetadata
