// Vendor-tag names: each line of the input ("<type digit><section.name>") is registered, and a
// tag that is accepted must be found again by every lookup under the name it was given, with its
// type; a refused one must not be found as a vendor tag.
#include <system/camera_metadata.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "DIZMetadata.h"
#include "FuzzSupport.h"

using android::DIZVendorTags;

namespace {

// Registration stops growing the process-wide registry past this many tags; lookups go on.
constexpr size_t kMaxTags = 1000;

void check(const std::string& name, int type) {
    const bool room = DIZVendorTags::tagCount() < kMaxTags;
    uint32_t known = 0;
    const bool before = DIZVendorTags::findTag(name, &known) == 0;
    const uint32_t tag = room || before ? DIZVendorTags::registerTag(name, type) : 0;
    if (tag == 0) {
        uint32_t found = 0;
        if (!before && DIZVendorTags::findTag(name, &found) == 0) std::abort();
        return;
    }
    if (tag < CAMERA_METADATA_VENDOR_TAG_BOUNDARY) std::abort();
    if (before && tag != known) std::abort();
    const char* section = get_camera_metadata_section_name(tag);
    const char* tagName = get_camera_metadata_tag_name(tag);
    if (section == nullptr || tagName == nullptr) std::abort();
    if (std::string(section) + "." + tagName != name) std::abort();
    if (get_camera_metadata_tag_type(tag) != type) std::abort();
    uint32_t byName = 0;
    if (get_camera_metadata_tag_id(section, tagName, &byName) != OK || byName != tag) std::abort();
    if (get_camera_metadata_tag_id_by_full_name(name.c_str(), &byName) != OK) std::abort();
    uint32_t found = 0;
    if (DIZVendorTags::findTag(name, &found) != 0 || found != tag) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    DIZVendorTags::install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(begin, end - begin);
        begin = end + 1;
        if (line.size() < 2 || line[0] < '0' || line[0] > '9') continue;
        check(line.substr(1), line[0] - '0');
    }
    android::DIZVendorTagMap map;
    DIZVendorTags::fillVendorTagMap(map);
    return 0;
}
