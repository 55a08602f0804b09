// Camera metadata access of the host and its vendor-tag registry.
#include "DIZMetadata.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "DIZMemTrace.h"
#include "HostCoreLog.h"

namespace android {

namespace {

std::atomic<int> gFailNthSet{0};

// True when the set now made is the one the fault switch names.
bool setFaultDue() {
    int n = gFailNthSet.load();
    while (n > 0 && !gFailNthSet.compare_exchange_weak(n, n - 1)) {
    }
    return n == 1;
}

struct TagInfo {
    std::string name;
    int type;
};

struct SectionInfo {
    std::string name;
    std::deque<TagInfo> tags;  // deque: names stay put while tags are added
};

class Registry {
public:
    static Registry& get() {
        static Registry r;
        return r;
    }

    uint32_t add(const std::string& fullName, int type) {
        size_t dot = fullName.rfind('.');
        // A NUL inside the name would cut it short in every C lookup.
        if (dot == std::string::npos || dot == 0 || dot + 1 == fullName.size() || type < 0 ||
            type >= NUM_TYPES || fullName.find('\0') != std::string::npos) {
            HOST_LOGE("vendor tag '%s' type %d rejected", fullName.c_str(), type);
            return 0;
        }
        // A tag under a standard section is never looked for among the vendor tags, and a
        // standard tag's name finds the standard tag.
        const std::string section = fullName.substr(0, dot);
        const bool standardName = isStandardName(fullName);
        if (standardName || isStandardSection(section)) {
            HOST_LOGE("vendor tag '%s' rejected: %s", fullName.c_str(),
                      standardName ? "it is a standard tag's name" : "its section is a standard section");
            return 0;
        }
        std::lock_guard<std::mutex> g(mLock);
        auto it = mByName.find(fullName);
        if (it != mByName.end()) {
            if (typeLocked(it->second) != type) {
                HOST_LOGE("vendor tag '%s' already registered with type %d", fullName.c_str(),
                          typeLocked(it->second));
                return 0;
            }
            return it->second;
        }
        size_t s = 0;
        while (s < mSections.size() && mSections[s].name != section) ++s;
        if (s == mSections.size()) {
            if (s >= 0x8000) return 0;
            mSections.push_back(SectionInfo{section, {}});
        }
        SectionInfo& sec = mSections[s];
        if (sec.tags.size() >= 0xFFFF) return 0;
        uint32_t tag = ((0x8000u + static_cast<uint32_t>(s)) << 16) | static_cast<uint32_t>(sec.tags.size());
        sec.tags.push_back(TagInfo{fullName.substr(dot + 1), type});
        mByName[fullName] = tag;
        mCount++;
        return tag;
    }

    int find(const std::string& fullName, uint32_t* tag) {
        std::lock_guard<std::mutex> g(mLock);
        auto it = mByName.find(fullName);
        if (it == mByName.end()) return -1;
        if (tag != nullptr) *tag = it->second;
        return 0;
    }

    void fill(DIZVendorTagMap& out) {
        std::lock_guard<std::mutex> g(mLock);
        for (const auto& kv : mByName) out[kv.first] = kv.second;
    }

    size_t count() {
        std::lock_guard<std::mutex> g(mLock);
        return mCount;
    }

    static bool isStandardSection(const std::string& section) {
        for (uint32_t s = 0; s < ANDROID_SECTION_COUNT; ++s) {
            const char* name = get_camera_metadata_section_name(s << 16);
            if (name != nullptr && section == name) return true;
        }
        return false;
    }

    // A standard tag's full name, split at any dot. Only the standard sections are searched: a
    // look-up through the metadata library would walk every vendor tag as well.
    static bool isStandardName(const std::string& fullName) {
        for (size_t dot = fullName.find('.'); dot != std::string::npos; dot = fullName.find('.', dot + 1)) {
            const std::string section = fullName.substr(0, dot);
            uint32_t tag = 0;
            if (isStandardSection(section) &&
                get_camera_metadata_tag_id(section.c_str(), fullName.c_str() + dot + 1, &tag) == OK)
                return true;
        }
        return false;
    }

    int install() { return set_camera_metadata_vendor_ops(&mOps); }

private:
    Registry() {
        // The callbacks reach the registry through sSelf: the metadata library may call
        // them while this constructor is still running (from install).
        sSelf = this;
        // The metadata library sizes the tag list from the count, then has it filled: the count
        // takes a copy of the list for the calling thread, and the fill writes exactly that copy,
        // whatever is registered in between.
        mOps.get_tag_count = [](const vendor_tag_ops_t*) { return static_cast<int>(sSelf->snapshot()); };
        mOps.get_all_tags = [](const vendor_tag_ops_t*, uint32_t* out) { sSelf->allTags(out); };
        mOps.get_section_name = [](const vendor_tag_ops_t*, uint32_t tag) { return sSelf->sectionName(tag); };
        mOps.get_tag_name = [](const vendor_tag_ops_t*, uint32_t tag) { return sSelf->tagName(tag); };
        mOps.get_tag_type = [](const vendor_tag_ops_t*, uint32_t tag) { return sSelf->tagType(tag); };
        // The host's own tags.
        add("com.tavro.SensorName", TYPE_BYTE);
        install();
    }

    const TagInfo* infoLocked(uint32_t tag) const {
        if (tag < CAMERA_METADATA_VENDOR_TAG_BOUNDARY) return nullptr;
        size_t s = (tag >> 16) - 0x8000u;
        size_t i = tag & 0xFFFFu;
        if (s >= mSections.size() || i >= mSections[s].tags.size()) return nullptr;
        return &mSections[s].tags[i];
    }
    int typeLocked(uint32_t tag) const {
        const TagInfo* t = infoLocked(tag);
        return t == nullptr ? -1 : t->type;
    }
    static std::vector<uint32_t>& threadSnapshot() {
        thread_local std::vector<uint32_t> tags;
        return tags;
    }
    // Copies every tag id for this thread; returns how many.
    size_t snapshot() {
        std::vector<uint32_t>& tags = threadSnapshot();
        std::lock_guard<std::mutex> g(mLock);
        tags.clear();
        tags.reserve(mCount);
        for (size_t s = 0; s < mSections.size(); ++s) {
            for (size_t i = 0; i < mSections[s].tags.size(); ++i) {
                tags.push_back(((0x8000u + static_cast<uint32_t>(s)) << 16) | static_cast<uint32_t>(i));
            }
        }
        return tags.size();
    }
    // Writes the tags this thread last counted; nothing (with an error line) when it counted none.
    void allTags(uint32_t* out) {
        if (out == nullptr) return;
        std::vector<uint32_t>& tags = threadSnapshot();
        if (tags.empty()) {
            HOST_LOGE("vendor tags: list asked for without a count on this thread, nothing written");
            return;
        }
        std::copy(tags.begin(), tags.end(), out);
        tags.clear();
    }
    const char* sectionName(uint32_t tag) {
        std::lock_guard<std::mutex> g(mLock);
        if (infoLocked(tag) == nullptr) return nullptr;
        return mSections[(tag >> 16) - 0x8000u].name.c_str();
    }
    const char* tagName(uint32_t tag) {
        std::lock_guard<std::mutex> g(mLock);
        const TagInfo* t = infoLocked(tag);
        return t == nullptr ? nullptr : t->name.c_str();
    }
    int tagType(uint32_t tag) {
        std::lock_guard<std::mutex> g(mLock);
        return typeLocked(tag);
    }

    static Registry* sSelf;
    std::mutex mLock;
    std::deque<SectionInfo> mSections;
    std::map<std::string, uint32_t> mByName;
    size_t mCount = 0;
    vendor_tag_ops_t mOps{};
};

Registry* Registry::sSelf = nullptr;

// The host's vendor tags are known from load on.
[[maybe_unused]] const bool kRegistryReady = (Registry::get(), true);

int findEntry(camera_metadata* meta, uint32_t tag, void** data, size_t* count, size_t* elementSize) {
    if (data != nullptr) *data = nullptr;
    if (count != nullptr) *count = 0;
    if (elementSize != nullptr) *elementSize = 0;
    if (meta == nullptr || data == nullptr) return -1;
    camera_metadata_entry_t entry{};
    if (find_camera_metadata_entry(meta, tag, &entry) != OK) return -1;
    *data = entry.data.u8;
    if (count != nullptr) *count = entry.count;
    if (elementSize != nullptr && entry.type < NUM_TYPES) *elementSize = camera_metadata_type_size[entry.type];
    return 0;
}

// The map's key type wants a string: one per thread, reused, so a lookup allocates nothing.
bool tagOf(const DIZVendorTagMap* tags, const char* name, uint32_t* tag) {
    thread_local std::string key;
    key.assign(name);
    auto it = tags->find(key);
    if (it == tags->end()) return false;
    *tag = it->second;
    return true;
}

int findNamed(camera_metadata* meta, const DIZVendorTagMap* tags, const char* name, void** data,
              size_t* count, size_t* elementSize) {
    if (data != nullptr) *data = nullptr;
    if (count != nullptr) *count = 0;
    if (elementSize != nullptr) *elementSize = 0;
    if (tags == nullptr || name == nullptr) return -1;
    uint32_t tag = 0;
    if (!tagOf(tags, name, &tag)) {
        HOST_LOGD("metadata: vendor tag %s not in the tag map", name);
        return -1;
    }
    return findEntry(meta, tag, data, count, elementSize);
}

std::string joinName(const char* section, const char* name) {
    if (section == nullptr || name == nullptr) return std::string();
    return std::string(section) + "." + name;
}

}  // namespace

int DIZMetadata::getMetadata(camera_metadata* meta, int tag, void** data) {
    return findEntry(meta, static_cast<uint32_t>(tag), data, nullptr, nullptr);
}

int DIZMetadata::getMetadata(camera_metadata* meta, int tag, void** data, size_t* count) {
    return findEntry(meta, static_cast<uint32_t>(tag), data, count, nullptr);
}

int DIZMetadata::getMetadata(camera_metadata* meta, int tag, void** data, size_t* count,
                             size_t* elementSize) {
    return findEntry(meta, static_cast<uint32_t>(tag), data, count, elementSize);
}

int DIZMetadata::getMetadata(camera_metadata* meta, DIZVendorTagMap& tags, const char* name, void** data) {
    return findNamed(meta, &tags, name, data, nullptr, nullptr);
}

int DIZMetadata::getMetadata(camera_metadata* meta, DIZVendorTagMap& tags, const char* name, void** data,
                             size_t* count) {
    return findNamed(meta, &tags, name, data, count, nullptr);
}

int DIZMetadata::getMetadata(camera_metadata* meta, DIZVendorTagMap& tags, const char* name, void** data,
                             size_t* count, size_t* elementSize) {
    return findNamed(meta, &tags, name, data, count, elementSize);
}

int DIZMetadata::getMetadata(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, void** data) {
    return findNamed(meta, tags, name, data, nullptr, nullptr);
}

int DIZMetadata::getMetadata(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, void** data,
                             size_t* count) {
    return findNamed(meta, tags, name, data, count, nullptr);
}

int DIZMetadata::getMetadata(camera_metadata* meta, DIZVendorTagMap& tags, const char* section,
                             const char* name, void** data) {
    std::string full = joinName(section, name);
    return findNamed(meta, &tags, full.empty() ? nullptr : full.c_str(), data, nullptr, nullptr);
}

int DIZMetadata::getMetadata(camera_metadata* meta, DIZVendorTagMap& tags, const char* section,
                             const char* name, void** data, size_t* count) {
    std::string full = joinName(section, name);
    return findNamed(meta, &tags, full.empty() ? nullptr : full.c_str(), data, count, nullptr);
}

int DIZMetadata::setMetadata(camera_metadata* meta, uint32_t tag, const void* data, int count) {
    if (setFaultDue()) {
        HOST_LOGE("metadata: setMetadata tag 0x%x failed (injected)", tag);
        return -1;
    }
    if (meta == nullptr || count < 0 || (data == nullptr && count > 0)) {
        HOST_LOGE("metadata: setMetadata(%p, 0x%x, %p, %d) bad argument", static_cast<void*>(meta), tag, data,
                  count);
        return -1;
    }
    camera_metadata_entry_t entry{};
    int rc;
    if (find_camera_metadata_entry(meta, tag, &entry) == OK) {
        rc = update_camera_metadata_entry(meta, entry.index, data, static_cast<size_t>(count), nullptr);
    } else {
        rc = add_camera_metadata_entry(meta, tag, data, static_cast<size_t>(count));
    }
    if (rc != OK) {
        HOST_LOGE("metadata: setMetadata tag 0x%x count %d failed (%d)", tag, count, rc);
        return -1;
    }
    return 0;
}

int DIZMetadata::setMetadata(camera_metadata* meta, DIZVendorTagMap& tags, const char* name, const void* data,
                             int count) {
    return setMetadata(meta, &tags, name, data, count);
}

int DIZMetadata::setMetadata(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, const void* data,
                             int count) {
    uint32_t tag = 0;
    if (tags == nullptr || name == nullptr) return -1;
    if (!tagOf(tags, name, &tag)) {
        HOST_LOGE("metadata: setMetadata vendor tag %s not in the tag map", name);
        return -1;
    }
    return setMetadata(meta, tag, data, count);
}

camera_metadata* DIZMetadata::copyMetadata(const camera_metadata* meta) {
    if (meta == nullptr) return nullptr;
    if (validate_camera_metadata_structure(meta, nullptr) != OK) {
        HOST_LOGE("metadata: copyMetadata of an invalid block %p", static_cast<const void*>(meta));
        return nullptr;
    }
    size_t entries = get_camera_metadata_entry_capacity(meta);
    size_t dataBytes = get_camera_metadata_data_capacity(meta);
    size_t size = calculate_camera_metadata_size(entries, dataBytes);
    void* block = DIZMemTrace::Native::malloc(size, "DIZMetadata", __LINE__);
    if (block == nullptr) {
        HOST_LOGE("metadata: copyMetadata could not allocate %zu bytes", size);
        return nullptr;
    }
    camera_metadata* copy = place_camera_metadata(block, size, entries, dataBytes);
    if (copy == nullptr || append_camera_metadata(copy, meta) != OK) {
        HOST_LOGE("metadata: copyMetadata could not copy %p", static_cast<const void*>(meta));
        DIZMemTrace::Native::free(block, "DIZMetadata", __LINE__);
        return nullptr;
    }
    set_camera_metadata_vendor_id(copy, get_camera_metadata_vendor_id(meta));
    return copy;
}

uint32_t DIZVendorTags::registerTag(const std::string& fullName, int type) {
    Registry& r = Registry::get();
    uint32_t tag = r.add(fullName, type);
    return tag;
}

int DIZVendorTags::findTag(const std::string& fullName, uint32_t* tag) { return Registry::get().find(fullName, tag); }

void DIZVendorTags::fillVendorTagMap(DIZVendorTagMap& tags) { Registry::get().fill(tags); }

size_t DIZVendorTags::tagCount() { return Registry::get().count(); }

int DIZVendorTags::install() { return Registry::get().install(); }

}  // namespace android

void DizHostMetadata::failNthSet(int n) { android::gFailNthSet.store(n > 0 ? n : 0); }
