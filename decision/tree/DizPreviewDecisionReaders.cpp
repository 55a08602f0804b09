// Readers of the frame's Android and vendor tags and of the sensor and global tuning. Every read
// copies no more than the entry holds; a missing value leaves the caller's default.
#include <cstring>
#include <string>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DizPreviewDecisionTree.h"
#include "DizPreviewText.h"

namespace {

// Gates the log of successful and failed reads, which would otherwise be written for each tag of
// each frame.
bool debugMode1() { return g_debugPreviewDecisionJsonTreeMode == 1; }

// Drops const only to fit the parameter of getMetadata; the readers here copy from the entry and
// do not write to it.
camera_metadata* metaOf(const void* meta) { return const_cast<camera_metadata*>(static_cast<const camera_metadata*>(meta)); }

// The first value of an entry when it holds at least bytes bytes.
const void* firstValue(void* data, size_t count, size_t elementSize, size_t bytes) {
    // Only the total size is compared, not the element type: four one-byte elements satisfy a
    // request for 4 bytes, two do not. A request for 0 bytes accepts any non-null pointer.
    return data != nullptr && count * elementSize >= bytes ? data : nullptr;
}

// Tag ids of vendor names as the vendor-tag map of init gives them, kept by the name's address
// (the names are literals and configuration texts) and checked against the name itself, so that
// a frame finds its tags without building key texts.
struct TagId {
    std::string name;
    int64_t id;
    bool constant;  // a literal of the library, compared once when kept
};
// Holds for one state of the vendor-tag map only; gTagGeneration remembers which one.
DizAddressMap<TagId> gTagIds;
uint32_t gTagGeneration = 0;

// Looks in the address cache first and searches the tag map by name only on a miss. The result is
// -1 for a name the map does not have.
int64_t vendorTagId(const char* name) {
    const uint32_t g = DizPreviewDecisionTree::sVendorTagGeneration.load(std::memory_order_relaxed);
    // A new generation means that the ids may have changed, so the whole cache goes, including the
    // names remembered as absent.
    if (g != gTagGeneration) {
        gTagIds.clear();
        gTagGeneration = g;
    }
    // An equal address is not enough, since the memory of a configuration text can be reused for
    // another name. One character more than the length is compared so that the terminator counts:
    // with "abc" kept, "abcd" differs at the fourth character.
    const TagId* known = gTagIds.find(name);
    // Compared up to the kept name's terminator, never past the given text's.
    if (known != nullptr &&
        (known->constant || std::strncmp(name, known->name.c_str(), known->name.size() + 1) == 0))
        return known->id;
    const auto& tags = DizPreviewDecisionTree::mCommonParam.vendorTagMap;
    auto m = tags.find(name);
    // Absent names are kept as well, so a tag the device lacks costs one map search per generation
    // and not one per frame.
    const int64_t id = m != tags.end() ? static_cast<int64_t>(m->second) : -1;
    // Assignment replaces an entry whose address now belongs to a different name.
    gTagIds[name] = TagId{name, id, dizpdLibraryConstant(name)};
    return id;
}

// A vendor entry by name: its data, element count and element size (data null when absent).
void* vendorEntry(const void* meta, const char* name, size_t* n, size_t* es) {
    *n = 0;
    *es = 0;
    if (meta == nullptr || name == nullptr) return nullptr;
    const int64_t id = vendorTagId(name);
    // An absent name ends here without a call to the host, with count and size already zero.
    if (id < 0) return nullptr;
    void* data = nullptr;
    android::DIZMetadata::getMetadata(metaOf(meta), static_cast<int>(id), &data, n, es);
    return data;
}

// total receives the full byte size of the entry even when it is smaller than bytes and the result
// is null.
const void* vendorValue(const void* meta, const char* name, size_t bytes, size_t* total = nullptr) {
    size_t n = 0;
    size_t es = 0;
    void* data = vendorEntry(meta, name, &n, &es);
    if (total != nullptr) *total = data != nullptr ? n * es : 0;
    return firstValue(data, n, es, bytes);
}

void logTag(bool ok, uint32_t tag) {
    if (!debugMode1()) return;
    if (ok)
        DIZ_LOGI(ALGO_PREVIEWDECISION, "get %d from camera_metadata_tag successfully", static_cast<int>(tag));
    else
        DIZ_LOGW(ALGO_PREVIEWDECISION, "get [ %d type: camera_metadata_tag] from metadata failed", static_cast<int>(tag));
}

void logVendor(bool ok, const char* name) {
    if (!debugMode1()) return;
    if (ok)
        DIZ_LOGI(ALGO_PREVIEWDECISION, "get %s successfully", name);
    else
        DIZ_LOGW(ALGO_PREVIEWDECISION, "get %s from metadata failed", name);
}

// v starts as null, so a key that the parser does not find is reported as null with count 0.
const void* jsonValue(const char* key, const char* section, size_t* count) {
    const void* v = nullptr;
    *count = 0;
    DIZJsonParser::getJsonMetadata(key, &v, count, section);
    return v;
}

}  // namespace

// Reads the first element and converts by element size. An equal size is copied as it is. Integral
// targets also accept 1-byte elements, read as unsigned, and 4-byte elements, read as signed: a
// byte 200 gives 200 in an int32_t, and an int32 of -1 stays -1 in an int64_t. Any other
// combination, such as a double entry read as float, returns false and leaves out unchanged.
template <typename T>
bool DizPreviewDecisionTree::getMetaData(const void* meta, uint32_t tag, T& out) {
    void* data = nullptr;
    size_t n = 0;
    size_t es = 0;
    if (meta != nullptr) android::DIZMetadata::getMetadata(metaOf(meta), static_cast<int>(tag), &data, &n, &es);
    bool ok = data != nullptr && n != 0;
    if (ok && es == sizeof(T)) {
        std::memcpy(&out, data, sizeof(T));
    } else if (ok && std::is_integral_v<T> && es == 1) {
        out = static_cast<T>(*static_cast<const uint8_t*>(data));  // an enumeration tag
    } else if (ok && std::is_integral_v<T> && es == 4) {
        int32_t v;
        // memcpy avoids assuming that the entry is aligned for the type.
        std::memcpy(&v, data, 4);
        out = static_cast<T>(v);
    } else {
        ok = false;  // an entry of another size is not read as T
    }
    logTag(ok, tag);
    return ok;
}

template bool DizPreviewDecisionTree::getMetaData<int32_t>(const void*, uint32_t, int32_t&);
template bool DizPreviewDecisionTree::getMetaData<int64_t>(const void*, uint32_t, int64_t&);
template bool DizPreviewDecisionTree::getMetaData<float>(const void*, uint32_t, float&);
template bool DizPreviewDecisionTree::getMetaData<double>(const void*, uint32_t, double&);
template bool DizPreviewDecisionTree::getMetaData<bool>(const void*, uint32_t, bool&);
template bool DizPreviewDecisionTree::getMetaData<uint8_t>(const void*, uint32_t, uint8_t&);

// A missing tag gives 0, the same as a stored 0; callers that must tell them apart need
// getMetaData.
int DizPreviewDecisionTree::getMetaDataInt(const void* meta, uint32_t tag) {
    int32_t v = 0;
    getMetaData(meta, tag, v);
    return v;
}

// Asks only for enough bytes in total, so T must be the type the tag is written with: two int32
// elements would be read as one int64_t.
template <typename T>
bool DizPreviewDecisionTree::getTavroMetaData(const void* meta, const char* name, T& out) {
    const void* v = vendorValue(meta, name, sizeof(T));
    if (v != nullptr) {
        // A bool is made from the first byte by comparison, since copying a byte other than 0 or 1
        // into a bool is undefined.
        if constexpr (std::is_same_v<T, bool>)
            out = *static_cast<const uint8_t*>(v) != 0;
        else
            std::memcpy(&out, v, sizeof(T));
    }
    logVendor(v != nullptr, name);
    return v != nullptr;
}

template bool DizPreviewDecisionTree::getTavroMetaData<int32_t>(const void*, const char*, int32_t&);
template bool DizPreviewDecisionTree::getTavroMetaData<int64_t>(const void*, const char*, int64_t&);
template bool DizPreviewDecisionTree::getTavroMetaData<float>(const void*, const char*, float&);
template bool DizPreviewDecisionTree::getTavroMetaData<double>(const void*, const char*, double&);
template bool DizPreviewDecisionTree::getTavroMetaData<bool>(const void*, const char*, bool&);

int DizPreviewDecisionTree::getTavroMetaDataInt(const void* meta, const char* name) {
    int32_t v = 0;
    getTavroMetaData(meta, name, v);
    return v;
}

float DizPreviewDecisionTree::getTavroMetaDataFloat(const void* meta, const char* name) {
    float v = 0.0f;
    getTavroMetaData(meta, name, v);
    return v;
}

// All or nothing: with count 4 the entry needs 16 bytes, and one of 12 bytes returns false with
// out untouched.
bool DizPreviewDecisionTree::getTavroMetaData(const void* meta, const char* name, int count, float* out) {
    if (out == nullptr || count <= 0) return false;
    const void* v = vendorValue(meta, name, static_cast<size_t>(count) * sizeof(float));
    if (v != nullptr) std::memcpy(out, v, static_cast<size_t>(count) * sizeof(float));
    logVendor(v != nullptr, name);
    return v != nullptr;
}

// Takes what fits, in contrast to the float array reader. The result says only that the entry
// exists; count says how many integers were copied and may be 0 with a true result.
bool DizPreviewDecisionTree::getTavroMetaData(const void* meta, const char* name, int* out, int capacity, int* count) {
    size_t n = 0;
    size_t es = 0;
    void* data = vendorEntry(meta, name, &n, &es);
    const size_t total = data != nullptr ? n * es : 0;
    int copied = 0;
    if (data != nullptr && out != nullptr && capacity > 0) {
        // The division drops an incomplete last integer: 10 bytes give 2, and 5 integers with
        // capacity 3 give 3.
        const size_t n = std::min(total / sizeof(int32_t), static_cast<size_t>(capacity));
        std::memcpy(out, data, n * sizeof(int32_t));
        copied = static_cast<int>(n);
    }
    if (count != nullptr) *count = copied;
    logVendor(data != nullptr, name);
    return data != nullptr;
}

// The view points into the metadata and must not be used after that buffer is gone. A missing
// entry gives a view with null data, an empty text one with a non-null pointer and length 0.
std::string_view DizPreviewDecisionTree::getTavroStringMetaDataView(const void* meta, const char* name) {
    size_t total = 0;
    // Present whenever the host gives a pointer, an entry without bytes too (read up to total only).
    const void* v = vendorValue(meta, name, 0, &total);
    if (v == nullptr) {
        if (debugMode1()) DIZ_LOGI(ALGO_PREVIEWDECISION, "get %s failed", name);
        return {};
    }
    const char* text = static_cast<const char*>(v);
    // strnlen ends at the first zero or at total, so a text stored without a terminator is not
    // read past its entry.
    return std::string_view(text, strnlen(text, total));
}

// Unlike the string view, this keeps the full entry length, so zero bytes inside the data do not
// end it. The same lifetime applies.
std::string_view DizPreviewDecisionTree::getTavroMetaDataBytes(const void* meta, const char* name) {
    size_t n = 0;
    size_t es = 0;
    const void* data = vendorEntry(meta, name, &n, &es);
    logVendor(data != nullptr, name);
    return data != nullptr ? std::string_view(static_cast<const char*>(data), n * es) : std::string_view();
}

// Copies the text, for callers that keep it longer than the metadata.
std::string DizPreviewDecisionTree::getTavroStringMetaData(const void* meta, const char* name) {
    return std::string(getTavroStringMetaDataView(meta, name));
}

template <typename T>
bool DizPreviewDecisionTree::getSensorConfigData(const char* key, T& out) {
    return getSensorConfigData(key, 1, &out);
}

// Copies the smaller of the stored and the requested count. With count 4 and two stored values,
// out[2] and out[3] keep the caller's defaults and the result is still true. The parser returns no
// element type, so T must match how the values were stored.
template <typename T>
bool DizPreviewDecisionTree::getSensorConfigData(const char* key, int count, T* out) {
    const std::string& section = mCommonParam.sensorName;
    size_t n = 0;
    const void* v = jsonValue(key, section.c_str(), &n);
    const bool ok = v != nullptr;
    if (ok && out != nullptr && count > 0)
        std::memcpy(out, v, std::min(n, static_cast<size_t>(count)) * sizeof(T));
    if (debugMode1()) {
        if (ok)
            DIZ_LOGI(ALGO_PREVIEWDECISION, "get %s from %s successfully", key, section.c_str());
        else
            DIZ_LOGW(ALGO_PREVIEWDECISION, "get %s from %s failed", key, section.c_str());
    }
    return ok;
}

template bool DizPreviewDecisionTree::getSensorConfigData<int>(const char*, int&);
template bool DizPreviewDecisionTree::getSensorConfigData<float>(const char*, float&);
template bool DizPreviewDecisionTree::getSensorConfigData<int>(const char*, int, int*);
template bool DizPreviewDecisionTree::getSensorConfigData<float>(const char*, int, float*);

// Same copying rule as getSensorConfigData, but for the global section instead of that of the
// current sensor.
bool DizPreviewDecisionTree::getDizConfigData(const char* key, int count, int* out) {
    size_t n = 0;
    const void* v = jsonValue(key, "", &n);
    const bool ok = v != nullptr;
    if (ok && out != nullptr && count > 0) std::memcpy(out, v, std::min(n, static_cast<size_t>(count)) * sizeof(int));
    if (debugMode1()) {
        if (ok)
            DIZ_LOGI(ALGO_PREVIEWDECISION, "get %s from diz config successfully", key);
        else
            DIZ_LOGW(ALGO_PREVIEWDECISION, "get %s from diz config failed", key);
    }
    return ok;
}

// Finds the first occurrence of key and returns the number between the second and third semicolon
// after it. In "gain;int;12;" the semicolons stand at 4, 8 and 11, so the field is "12". A missing
// key, a missing semicolon or an empty field gives 0.
int DizPreviewDecisionTree::getStringValue(std::string_view text, std::string_view key) {
    std::string_view field;
    const size_t at = text.find(key);
    if (at != std::string_view::npos) {
        const size_t s1 = text.find(';', at);
        // Once a semicolon is not found, npos is carried on; otherwise s1 + 1 would wrap to 0 and
        // the search would start again at the beginning.
        const size_t s2 = s1 == std::string_view::npos ? s1 : text.find(';', s1 + 1);
        const size_t s3 = s2 == std::string_view::npos ? s2 : text.find(';', s2 + 1);
        if (s3 != std::string_view::npos && s3 > s2 + 1) field = text.substr(s2 + 1, s3 - s2 - 1);
    }
    // Views have no terminator, so the length is passed along with the pointer.
    if (debugMode1())
        DIZ_LOGI(ALGO_PREVIEWDECISION, "%.*s: %.*s", static_cast<int>(key.size()), key.data(),
                 static_cast<int>(field.size()), field.data());
    if (text.empty() || field.empty()) return 0;
    return dizpdtext::decimalInt(field);
}
