// Camera metadata block: header, entry array and data area in one allocation.
#include <system/camera_metadata.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <log/log.h>

#include "TagInfo.h"

#define CM_LOGE(...) __android_log_print(ANDROID_LOG_ERROR, "CameraMetadata", __VA_ARGS__)
#define CM_LOGD(...) __android_log_print(ANDROID_LOG_DEBUG, "CameraMetadata", __VA_ARGS__)

struct camera_metadata {
    uint32_t size;            // bytes of the whole block
    uint32_t version;
    uint32_t flags;
    uint32_t entry_count;
    uint32_t entry_capacity;
    uint32_t entries_start;   // offset of the entry array
    uint32_t data_count;      // bytes of data area in use
    uint32_t data_capacity;
    uint32_t data_start;      // offset of the data area
    uint32_t reserved;
    uint64_t vendor_id;
};

namespace {

using dizandroid::kSections;

struct Entry {
    uint32_t tag;
    uint32_t count;
    union {
        uint32_t offset;      // into the data area, when the values do not fit here
        uint8_t value[4];
    } data;
    uint8_t type;
    uint8_t pad[3];
};

constexpr uint32_t kVersion = 1;
constexpr uint32_t kFlagSorted = 1;
constexpr size_t kAlign = 8;
constexpr size_t kHeaderSize = (sizeof(camera_metadata) + kAlign - 1) & ~(kAlign - 1);

static_assert(sizeof(camera_metadata) == 48, "header layout");
static_assert(sizeof(Entry) == 16 && sizeof(Entry) % 4 == 0, "entry layout");

std::atomic<const vendor_tag_ops_t*> gVendorOps{nullptr};

constexpr size_t alignUp(size_t v) { return (v + kAlign - 1) & ~(kAlign - 1); }

// Value bytes of count values of type; false on an unknown type or overflow.
bool valueBytes(uint8_t type, size_t count, size_t* out) {
    if (type >= NUM_TYPES) return false;
    size_t sz = camera_metadata_type_size[type];
    if (count > (SIZE_MAX - kAlign) / sz) return false;
    *out = count * sz;
    return true;
}

// Data-area bytes of count values of type (0 when stored inline).
bool dataBytes(uint8_t type, size_t count, size_t* out) {
    size_t bytes;
    if (!valueBytes(type, count, &bytes)) return false;
    *out = bytes <= 4 ? 0 : alignUp(bytes);
    return true;
}

// Block size, saturating at SIZE_MAX.
size_t blockSize(size_t entries, size_t data) {
    if (entries > (SIZE_MAX - kHeaderSize - kAlign) / sizeof(Entry)) return SIZE_MAX;
    size_t s = alignUp(kHeaderSize + entries * sizeof(Entry));
    if (data > SIZE_MAX - s) return SIZE_MAX;
    return s + data;
}

Entry* entriesOf(camera_metadata_t* m) {
    return reinterpret_cast<Entry*>(reinterpret_cast<uint8_t*>(m) + m->entries_start);
}
const Entry* entriesOf(const camera_metadata_t* m) {
    return reinterpret_cast<const Entry*>(reinterpret_cast<const uint8_t*>(m) + m->entries_start);
}
uint8_t* dataOf(camera_metadata_t* m) { return reinterpret_cast<uint8_t*>(m) + m->data_start; }
const uint8_t* dataOf(const camera_metadata_t* m) {
    return reinterpret_cast<const uint8_t*>(m) + m->data_start;
}

// Data-area bytes of an entry already in a block (its type and count were checked on entry).
size_t entryDataBytes(const Entry& e) {
    size_t n = 0;
    dataBytes(e.type, e.count, &n);
    return n;
}

uint8_t* entryValues(camera_metadata_t* m, Entry& e) {
    return entryDataBytes(e) == 0 ? e.data.value : dataOf(m) + e.data.offset;
}
const uint8_t* entryValues(const camera_metadata_t* m, const Entry& e) {
    return entryDataBytes(e) == 0 ? e.data.value : dataOf(m) + e.data.offset;
}

// Removes bytes [offset, offset + bytes) from the data area and shifts the later values.
void removeData(camera_metadata_t* m, uint32_t offset, size_t bytes) {
    if (bytes == 0) return;
    uint8_t* d = dataOf(m);
    size_t tail = m->data_count - (offset + bytes);
    memmove(d + offset, d + offset + bytes, tail);
    Entry* es = entriesOf(m);
    for (uint32_t i = 0; i < m->entry_count; ++i) {
        if (entryDataBytes(es[i]) > 0 && es[i].data.offset > offset) {
            es[i].data.offset -= static_cast<uint32_t>(bytes);
        }
    }
    m->data_count -= static_cast<uint32_t>(bytes);
}

// Stores values of an entry whose type and count are set: inline or at the data area's end
// (the caller made sure of the room).
void storeValues(camera_metadata_t* m, Entry& e, const void* src, size_t valueLen) {
    size_t bytes = entryDataBytes(e);
    if (bytes == 0) {
        memset(e.data.value, 0, sizeof(e.data.value));
        if (valueLen > 0) memmove(e.data.value, src, valueLen);
        return;
    }
    e.data.offset = m->data_count;
    uint8_t* dst = dataOf(m) + m->data_count;
    memmove(dst, src, valueLen);
    memset(dst + valueLen, 0, bytes - valueLen);
    m->data_count += static_cast<uint32_t>(bytes);
}

template <typename E>
void fillEntry(E* out, size_t index, const Entry& e, decltype(out->data.u8) values) {
    out->index = index;
    out->tag = e.tag;
    out->type = e.type;
    out->count = e.count;
    out->data.u8 = values;
}

bool isVendorTag(uint32_t tag) { return tag >= CAMERA_METADATA_VENDOR_TAG_BOUNDARY; }

const dizandroid::TagInfo* standardTag(uint32_t tag) {
    uint32_t section = tag >> 16;
    uint32_t index = tag & 0xFFFF;
    if (section >= ANDROID_SECTION_COUNT || index >= kSections[section].count) return nullptr;
    return &kSections[section].tags[index];
}

std::vector<uint32_t> vendorTags(const vendor_tag_ops_t* ops) {
    std::vector<uint32_t> tags;
    if (ops == nullptr || ops->get_tag_count == nullptr || ops->get_all_tags == nullptr) return tags;
    int n = ops->get_tag_count(ops);
    if (n <= 0) return tags;
    tags.resize(static_cast<size_t>(n));
    ops->get_all_tags(ops, tags.data());
    return tags;
}

bool same(const char* a, const char* b) { return a != nullptr && b != nullptr && strcmp(a, b) == 0; }

// Does the range [p, p + n) overlap the block?
bool insideBlock(const camera_metadata_t* m, const void* p, size_t n) {
    auto b = reinterpret_cast<uintptr_t>(m);
    auto q = reinterpret_cast<uintptr_t>(p);
    return q < b + m->size && b < q + n;
}

}  // namespace

extern "C" {

const char* camera_metadata_type_names[NUM_TYPES] = {"byte", "int32", "float",
                                                     "int64", "double", "rational"};
const size_t camera_metadata_type_size[NUM_TYPES] = {
    sizeof(uint8_t), sizeof(int32_t), sizeof(float),
    sizeof(int64_t), sizeof(double), sizeof(camera_metadata_rational_t)};

size_t calculate_camera_metadata_size(size_t entry_count, size_t data_count) {
    return blockSize(entry_count, data_count);
}

size_t calculate_camera_metadata_entry_data_size(uint8_t type, size_t data_count) {
    if (type >= NUM_TYPES) return 0;
    size_t n;
    return dataBytes(type, data_count, &n) ? n : SIZE_MAX;
}

camera_metadata_t* place_camera_metadata(void* dst, size_t dst_size, size_t entry_capacity,
                                         size_t data_capacity) {
    if (dst == nullptr) return nullptr;
    if (reinterpret_cast<uintptr_t>(dst) % kAlign != 0) {
        CM_LOGE("place_camera_metadata: buffer %p is not %zu-byte aligned", dst, kAlign);
        return nullptr;
    }
    size_t size = blockSize(entry_capacity, data_capacity);
    if (size > UINT32_MAX || size > dst_size) return nullptr;
    auto* m = static_cast<camera_metadata_t*>(dst);
    memset(m, 0, kHeaderSize);
    m->size = static_cast<uint32_t>(size);
    m->version = kVersion;
    m->flags = 0;
    m->entry_count = 0;
    m->entry_capacity = static_cast<uint32_t>(entry_capacity);
    m->entries_start = static_cast<uint32_t>(kHeaderSize);
    m->data_count = 0;
    m->data_capacity = static_cast<uint32_t>(data_capacity);
    m->data_start = static_cast<uint32_t>(alignUp(kHeaderSize + entry_capacity * sizeof(Entry)));
    m->vendor_id = CAMERA_METADATA_INVALID_VENDOR_ID;
    return m;
}

camera_metadata_t* allocate_camera_metadata(size_t entry_capacity, size_t data_capacity) {
    size_t size = blockSize(entry_capacity, data_capacity);
    if (size > UINT32_MAX) {
        CM_LOGE("allocate_camera_metadata: %zu entries / %zu bytes is too large", entry_capacity,
                data_capacity);
        return nullptr;
    }
    void* buf = calloc(1, size);
    if (buf == nullptr) return nullptr;
    return place_camera_metadata(buf, size, entry_capacity, data_capacity);
}

camera_metadata_t* allocate_copy_camera_metadata_checked(const camera_metadata_t* src,
                                                         size_t src_size) {
    if (src == nullptr || src_size < kHeaderSize) return nullptr;
    void* buf = malloc(src_size);
    if (buf == nullptr) return nullptr;
    memcpy(buf, src, src_size);
    auto* m = static_cast<camera_metadata_t*>(buf);
    if (validate_camera_metadata_structure(m, &src_size) != OK) {
        free(buf);
        return nullptr;
    }
    return m;
}

void free_camera_metadata(camera_metadata_t* metadata) { free(metadata); }

size_t get_camera_metadata_size(const camera_metadata_t* m) { return m ? m->size : 0; }

size_t get_camera_metadata_compact_size(const camera_metadata_t* m) {
    return m ? blockSize(m->entry_count, m->data_count) : 0;
}

size_t get_camera_metadata_entry_count(const camera_metadata_t* m) {
    return m ? m->entry_count : 0;
}
size_t get_camera_metadata_entry_capacity(const camera_metadata_t* m) {
    return m ? m->entry_capacity : 0;
}
size_t get_camera_metadata_data_count(const camera_metadata_t* m) { return m ? m->data_count : 0; }
size_t get_camera_metadata_data_capacity(const camera_metadata_t* m) {
    return m ? m->data_capacity : 0;
}

camera_metadata_t* copy_camera_metadata(void* dst, size_t dst_size, const camera_metadata_t* src) {
    if (dst == nullptr || src == nullptr) return nullptr;
    size_t need = get_camera_metadata_compact_size(src);
    if (dst_size < need) return nullptr;
    if (insideBlock(src, dst, need)) {
        CM_LOGE("copy_camera_metadata: destination overlaps the source");
        return nullptr;
    }
    camera_metadata_t* m = place_camera_metadata(dst, dst_size, src->entry_count, src->data_count);
    if (m == nullptr) return nullptr;
    if (append_camera_metadata(m, src) != OK) return nullptr;
    return m;
}

camera_metadata_t* clone_camera_metadata(const camera_metadata_t* src) {
    if (src == nullptr) return nullptr;
    camera_metadata_t* m = allocate_camera_metadata(src->entry_count, src->data_count);
    if (m == nullptr) return nullptr;
    if (append_camera_metadata(m, src) != OK) {
        free_camera_metadata(m);
        return nullptr;
    }
    return m;
}

int validate_camera_metadata_structure(const camera_metadata_t* m, const size_t* expected_size) {
    if (m == nullptr) {
        CM_LOGE("validate: null metadata");
        return ERROR;
    }
    if (reinterpret_cast<uintptr_t>(m) % kAlign != 0) {
        CM_LOGE("validate: metadata %p is not %zu-byte aligned", static_cast<const void*>(m), kAlign);
        return ERROR;
    }
    if (expected_size != nullptr && *expected_size < kHeaderSize) {
        CM_LOGE("validate: buffer of %zu bytes is smaller than the header", *expected_size);
        return ERROR;
    }
    if (expected_size != nullptr && m->size > *expected_size) {
        CM_LOGE("validate: size %u exceeds the buffer's %zu bytes", m->size, *expected_size);
        return ERROR;
    }
    if (m->version != kVersion || (m->flags & ~kFlagSorted) != 0) {
        CM_LOGE("validate: unknown version %u or flags 0x%x", m->version, m->flags);
        return ERROR;
    }
    if (m->entry_count > m->entry_capacity || m->data_count > m->data_capacity) {
        CM_LOGE("validate: counts %u/%u entries, %u/%u data bytes out of range", m->entry_count,
                m->entry_capacity, m->data_count, m->data_capacity);
        return ERROR;
    }
    uint64_t entriesEnd = uint64_t(m->entries_start) + uint64_t(m->entry_capacity) * sizeof(Entry);
    uint64_t dataEnd = uint64_t(m->data_start) + m->data_capacity;
    if (m->size < kHeaderSize || m->entries_start < kHeaderSize || m->entries_start % kAlign != 0 ||
        m->data_start % kAlign != 0 || m->data_start < entriesEnd || dataEnd > m->size) {
        CM_LOGE("validate: bad layout (size %u, entries at %u, data at %u)", m->size,
                m->entries_start, m->data_start);
        return ERROR;
    }
    // Values are placed from data_count on: it must keep them aligned.
    if (m->data_count % kAlign != 0) {
        CM_LOGE("validate: %u data bytes in use, not a multiple of %zu", m->data_count, kAlign);
        return ERROR;
    }
    const Entry* es = entriesOf(m);
    std::vector<std::pair<uint32_t, size_t>> ranges;  // values in the data area: offset, bytes
    for (uint32_t i = 0; i < m->entry_count; ++i) {
        const Entry& e = es[i];
        size_t bytes;
        if (!dataBytes(e.type, e.count, &bytes)) {
            CM_LOGE("validate: entry %u (tag 0x%x) has bad type %u or count %u", i, e.tag, e.type,
                    e.count);
            return ERROR;
        }
        int tagType = get_local_camera_metadata_tag_type(e.tag, m);
        if (tagType != e.type && !(tagType == -1 && isVendorTag(e.tag))) {
            CM_LOGE("validate: entry %u (tag 0x%x) has type %u, the tag's type is %d", i, e.tag,
                    e.type, tagType);
            return ERROR;
        }
        if (bytes > 0 &&
            (e.data.offset % kAlign != 0 || uint64_t(e.data.offset) + bytes > m->data_count)) {
            CM_LOGE("validate: entry %u (tag 0x%x) data at %u+%zu outside %u used bytes", i, e.tag,
                    e.data.offset, bytes, m->data_count);
            return ERROR;
        }
        if ((m->flags & kFlagSorted) && i > 0 && es[i - 1].tag > e.tag) {
            CM_LOGE("validate: marked sorted but entry %u is out of order", i);
            return ERROR;
        }
        if (bytes > 0) ranges.emplace_back(e.data.offset, bytes);
    }
    // Each entry owns its bytes: a delete or update moves the others by exactly them.
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); ++i) {
        if (uint64_t(ranges[i - 1].first) + ranges[i - 1].second > ranges[i].first) {
            CM_LOGE("validate: entries share data bytes at %u", ranges[i].first);
            return ERROR;
        }
    }
    return OK;
}

int append_camera_metadata(camera_metadata_t* dst, const camera_metadata_t* src) {
    if (dst == nullptr || src == nullptr) return ERROR;
    // Read src first: dst may be src.
    const uint32_t srcEntries = src->entry_count;
    const uint32_t srcData = src->data_count;
    if (dst->entry_capacity - dst->entry_count < srcEntries ||
        dst->data_capacity - dst->data_count < srcData) {
        CM_LOGD("append: no room for %u entries / %u bytes", srcEntries, srcData);
        return ERROR;
    }
    const uint32_t base = dst->data_count;
    const bool wasEmpty = dst->entry_count == 0;
    Entry* out = entriesOf(dst) + dst->entry_count;
    memmove(out, entriesOf(src), srcEntries * sizeof(Entry));
    memmove(dataOf(dst) + base, dataOf(src), srcData);
    for (uint32_t i = 0; i < srcEntries; ++i) {
        if (entryDataBytes(out[i]) > 0) out[i].data.offset += base;
    }
    dst->entry_count += srcEntries;
    dst->data_count += srcData;
    if (wasEmpty) {
        dst->flags = (dst->flags & ~kFlagSorted) | (src->flags & kFlagSorted);
    } else if (srcEntries > 0) {
        dst->flags &= ~kFlagSorted;
    }
    if (dst->vendor_id == CAMERA_METADATA_INVALID_VENDOR_ID) dst->vendor_id = src->vendor_id;
    return OK;
}

int add_camera_metadata_entry(camera_metadata_t* dst, uint32_t tag, const void* data,
                              size_t data_count) {
    if (dst == nullptr) return ERROR;
    int type = get_local_camera_metadata_tag_type(tag, dst);
    if (type < 0 || type >= NUM_TYPES) {
        CM_LOGE("add: unknown tag 0x%x", tag);
        return ERROR;
    }
    if (data == nullptr && data_count > 0) {
        CM_LOGE("add: null data for tag 0x%x", tag);
        return ERROR;
    }
    size_t len, bytes;
    if (data_count > UINT32_MAX || !valueBytes(type, data_count, &len) ||
        !dataBytes(type, data_count, &bytes)) {
        CM_LOGE("add: %zu values for tag 0x%x is too many", data_count, tag);
        return ERROR;
    }
    if (dst->entry_count == dst->entry_capacity || bytes > dst->data_capacity - dst->data_count) {
        CM_LOGD("add: no room for tag 0x%x (%zu data bytes)", tag, bytes);
        return ERROR;
    }
    Entry& e = entriesOf(dst)[dst->entry_count];
    e = Entry{};
    e.tag = tag;
    e.type = static_cast<uint8_t>(type);
    e.count = static_cast<uint32_t>(data_count);
    storeValues(dst, e, data, len);
    dst->entry_count++;
    dst->flags &= ~kFlagSorted;
    return OK;
}

int sort_camera_metadata(camera_metadata_t* dst) {
    if (dst == nullptr) return ERROR;
    Entry* es = entriesOf(dst);
    std::stable_sort(es, es + dst->entry_count,
                     [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    dst->flags |= kFlagSorted;
    return OK;
}

int get_camera_metadata_entry(camera_metadata_t* src, size_t index,
                              camera_metadata_entry_t* entry) {
    if (src == nullptr || entry == nullptr || index >= src->entry_count) return ERROR;
    Entry& e = entriesOf(src)[index];
    fillEntry(entry, index, e, entryValues(src, e));
    return OK;
}

int get_camera_metadata_ro_entry(const camera_metadata_t* src, size_t index,
                                 camera_metadata_ro_entry_t* entry) {
    if (src == nullptr || entry == nullptr || index >= src->entry_count) return ERROR;
    const Entry& e = entriesOf(src)[index];
    fillEntry(entry, index, e, entryValues(src, e));
    return OK;
}

static int findIndex(const camera_metadata_t* src, uint32_t tag, size_t* index) {
    const Entry* es = entriesOf(src);
    const Entry* end = es + src->entry_count;
    const Entry* it;
    if (src->flags & kFlagSorted) {
        it = std::lower_bound(es, end, tag, [](const Entry& e, uint32_t t) { return e.tag < t; });
        if (it != end && it->tag != tag) it = end;
    } else {
        it = std::find_if(es, end, [tag](const Entry& e) { return e.tag == tag; });
    }
    if (it == end) return NOT_FOUND;
    *index = static_cast<size_t>(it - es);
    return OK;
}

int find_camera_metadata_entry(camera_metadata_t* src, uint32_t tag,
                               camera_metadata_entry_t* entry) {
    if (src == nullptr || entry == nullptr) return ERROR;
    size_t index;
    int res = findIndex(src, tag, &index);
    return res != OK ? res : get_camera_metadata_entry(src, index, entry);
}

int find_camera_metadata_ro_entry(const camera_metadata_t* src, uint32_t tag,
                                  camera_metadata_ro_entry_t* entry) {
    if (src == nullptr || entry == nullptr) return ERROR;
    size_t index;
    int res = findIndex(src, tag, &index);
    return res != OK ? res : get_camera_metadata_ro_entry(src, index, entry);
}

int delete_camera_metadata_entry(camera_metadata_t* dst, size_t index) {
    if (dst == nullptr || index >= dst->entry_count) return ERROR;
    Entry* es = entriesOf(dst);
    size_t bytes = entryDataBytes(es[index]);
    uint32_t offset = es[index].data.offset;
    // Take the entry out first so that removeData does not shift its offset.
    memmove(es + index, es + index + 1, (dst->entry_count - index - 1) * sizeof(Entry));
    dst->entry_count--;
    removeData(dst, offset, bytes);
    return OK;
}

int update_camera_metadata_entry(camera_metadata_t* dst, size_t index, const void* data,
                                 size_t data_count, camera_metadata_entry_t* updated_entry) {
    if (dst == nullptr || index >= dst->entry_count) return ERROR;
    if (data == nullptr && data_count > 0) {
        CM_LOGE("update: null data for entry %zu", index);
        return ERROR;
    }
    Entry* es = entriesOf(dst);
    Entry& e = es[index];
    size_t len, bytes;
    if (data_count > UINT32_MAX || !valueBytes(e.type, data_count, &len) ||
        !dataBytes(e.type, data_count, &bytes)) {
        CM_LOGE("update: %zu values for entry %zu is too many", data_count, index);
        return ERROR;
    }
    size_t oldBytes = entryDataBytes(e);
    if (bytes == oldBytes) {
        e.count = static_cast<uint32_t>(data_count);
        uint8_t* dstValues = entryValues(dst, e);
        if (len > 0) memmove(dstValues, data, len);
        memset(dstValues + len, 0, (bytes == 0 ? sizeof(e.data.value) : bytes) - len);
    } else {
        if (bytes > size_t(dst->data_capacity) - dst->data_count + oldBytes) {
            CM_LOGD("update: no room for %zu data bytes in entry %zu", bytes, index);
            return ERROR;
        }
        // The values may come from this block's data area, which is about to move.
        std::vector<uint8_t> copy;
        if (len > 0 && insideBlock(dst, data, len)) {
            copy.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + len);
            data = copy.data();
        }
        // removeData shifts only offsets above this entry's own.
        if (oldBytes > 0) removeData(dst, e.data.offset, oldBytes);
        e.count = static_cast<uint32_t>(data_count);
        storeValues(dst, e, data, len);
    }
    if (updated_entry != nullptr) get_camera_metadata_entry(dst, index, updated_entry);
    return OK;
}

metadata_vendor_id_t get_camera_metadata_vendor_id(const camera_metadata_t* m) {
    return m ? m->vendor_id : CAMERA_METADATA_INVALID_VENDOR_ID;
}

void set_camera_metadata_vendor_id(camera_metadata_t* m, metadata_vendor_id_t id) {
    if (m) m->vendor_id = id;
}

const char* get_camera_metadata_section_name(uint32_t tag) {
    if (isVendorTag(tag)) {
        const vendor_tag_ops_t* ops = gVendorOps.load();
        return ops && ops->get_section_name ? ops->get_section_name(ops, tag) : nullptr;
    }
    uint32_t section = tag >> 16;
    return section < ANDROID_SECTION_COUNT ? kSections[section].name : nullptr;
}

const char* get_camera_metadata_tag_name(uint32_t tag) {
    if (isVendorTag(tag)) {
        const vendor_tag_ops_t* ops = gVendorOps.load();
        return ops && ops->get_tag_name ? ops->get_tag_name(ops, tag) : nullptr;
    }
    const dizandroid::TagInfo* info = standardTag(tag);
    return info ? info->name : nullptr;
}

int get_camera_metadata_tag_type(uint32_t tag) {
    if (isVendorTag(tag)) {
        const vendor_tag_ops_t* ops = gVendorOps.load();
        if (ops == nullptr || ops->get_tag_type == nullptr) return -1;
        int type = ops->get_tag_type(ops, tag);
        return type >= 0 && type < NUM_TYPES ? type : -1;
    }
    const dizandroid::TagInfo* info = standardTag(tag);
    return info ? info->type : -1;
}

const char* get_local_camera_metadata_section_name(uint32_t tag, const camera_metadata_t*) {
    return get_camera_metadata_section_name(tag);
}
const char* get_local_camera_metadata_tag_name(uint32_t tag, const camera_metadata_t*) {
    return get_camera_metadata_tag_name(tag);
}
int get_local_camera_metadata_tag_type(uint32_t tag, const camera_metadata_t*) {
    return get_camera_metadata_tag_type(tag);
}

int set_camera_metadata_vendor_ops(const vendor_tag_ops_t* query_ops) {
    gVendorOps.store(query_ops);
    return OK;
}

int get_camera_metadata_vendor_tag_id(const char* section_name, const char* tag_name,
                                      uint32_t* tag) {
    if (section_name == nullptr || tag_name == nullptr || tag == nullptr) return ERROR;
    const vendor_tag_ops_t* ops = gVendorOps.load();
    for (uint32_t t : vendorTags(ops)) {
        if (ops->get_section_name && ops->get_tag_name &&
            same(ops->get_section_name(ops, t), section_name) &&
            same(ops->get_tag_name(ops, t), tag_name)) {
            *tag = t;
            return OK;
        }
    }
    return NOT_FOUND;
}

int get_camera_metadata_tag_id(const char* section_name, const char* tag_name, uint32_t* tag) {
    if (section_name == nullptr || tag_name == nullptr || tag == nullptr) return ERROR;
    for (const dizandroid::SectionInfo& s : kSections) {
        if (strcmp(s.name, section_name) != 0) continue;
        for (size_t i = 0; i < s.count; ++i) {
            if (strcmp(s.tags[i].name, tag_name) == 0) {
                *tag = s.tags[i].tag;
                return OK;
            }
        }
        return NOT_FOUND;
    }
    return get_camera_metadata_vendor_tag_id(section_name, tag_name, tag);
}

int get_camera_metadata_tag_id_by_full_name(const char* full_name, uint32_t* tag) {
    if (full_name == nullptr || tag == nullptr) return ERROR;
    // A section name may itself hold dots, so try every split point.
    std::string full(full_name);
    for (size_t dot = full.find('.'); dot != std::string::npos; dot = full.find('.', dot + 1)) {
        std::string section = full.substr(0, dot);
        std::string name = full.substr(dot + 1);
        if (get_camera_metadata_tag_id(section.c_str(), name.c_str(), tag) == OK) return OK;
    }
    return NOT_FOUND;
}

int camera_metadata_enum_snprint(uint32_t tag, uint32_t value, char* dst, size_t size) {
    if (dst == nullptr || size == 0) return ERROR;
    for (size_t i = 0; i < dizandroid::kEnumNameCount; ++i) {
        const dizandroid::EnumName& n = dizandroid::kEnumNames[i];
        if (n.tag == tag && n.value == value) {
            snprintf(dst, size, "%s", n.name);
            return OK;
        }
    }
    snprintf(dst, size, "%u", value);
    return ERROR;
}

static void dumpValues(int fd, const camera_metadata_ro_entry_t& e, size_t shown, int indent) {
    constexpr size_t kPerLine = 8;
    std::string line;
    char buf[96];
    for (size_t i = 0; i < shown; ++i) {
        switch (e.type) {
            case TYPE_BYTE:
                if (camera_metadata_enum_snprint(e.tag, e.data.u8[i], buf, sizeof(buf)) != OK) {
                    snprintf(buf, sizeof(buf), "%u", e.data.u8[i]);
                }
                break;
            case TYPE_INT32:
                if (camera_metadata_enum_snprint(e.tag, static_cast<uint32_t>(e.data.i32[i]), buf,
                                                 sizeof(buf)) != OK) {
                    snprintf(buf, sizeof(buf), "%" PRId32, e.data.i32[i]);
                }
                break;
            case TYPE_FLOAT: snprintf(buf, sizeof(buf), "%.8g", e.data.f[i]); break;
            case TYPE_INT64: snprintf(buf, sizeof(buf), "%" PRId64, e.data.i64[i]); break;
            case TYPE_DOUBLE: snprintf(buf, sizeof(buf), "%.15g", e.data.d[i]); break;
            default:
                snprintf(buf, sizeof(buf), "(%" PRId32 " / %" PRId32 ")", e.data.r[i].numerator,
                         e.data.r[i].denominator);
                break;
        }
        line += buf;
        line += ' ';
        if ((i + 1) % kPerLine == 0 || i + 1 == shown) {
            dprintf(fd, "%*s[ %s]\n", indent + 4, "", line.c_str());
            line.clear();
        }
    }
    if (shown < e.count) dprintf(fd, "%*s... %zu more values\n", indent + 4, "", e.count - shown);
}

void dump_indented_camera_metadata(const camera_metadata_t* m, int fd, int verbosity,
                                   int indentation) {
    if (m == nullptr) {
        dprintf(fd, "%*sDumping camera metadata array: none\n", indentation, "");
        return;
    }
    dprintf(fd, "%*sDumping camera metadata array: %u / %u entries, %u / %u bytes of extra data.\n",
            indentation, "", m->entry_count, m->entry_capacity, m->data_count, m->data_capacity);
    dprintf(fd, "%*sVersion: %u, Flags: %08x\n", indentation + 2, "", m->version, m->flags);
    for (uint32_t i = 0; i < m->entry_count; ++i) {
        camera_metadata_ro_entry_t e;
        get_camera_metadata_ro_entry(m, i, &e);
        const char* section = get_local_camera_metadata_section_name(e.tag, m);
        const char* name = get_local_camera_metadata_tag_name(e.tag, m);
        const char* type = e.type < NUM_TYPES ? camera_metadata_type_names[e.type] : "unknown";
        dprintf(fd, "%*s%s.%s (%05x): %s[%zu]\n", indentation + 2, "",
                section ? section : "unknownSection", name ? name : "unknownTag", e.tag, type,
                e.count);
        if (verbosity < 1 || e.type >= NUM_TYPES) continue;
        size_t shown = verbosity >= 2 ? e.count : std::min<size_t>(e.count, 16);
        dumpValues(fd, e, shown, indentation + 2);
    }
}

void dump_camera_metadata(const camera_metadata_t* m, int fd, int verbosity) {
    dump_indented_camera_metadata(m, fd, verbosity, 0);
}

}  // extern "C"
