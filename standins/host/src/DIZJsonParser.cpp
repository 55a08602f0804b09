// JSON parameter store behind DIZJsonParser::getJsonMetadata.
#include "DIZJsonParser.h"

#include <json.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <type_traits>
#include <utility>

#include "DIZFileSystem.h"
#include "HostCoreLog.h"

namespace {

// One stored value: 32-bit words (so numbers are aligned) and its element count.
struct Block {
    std::vector<uint32_t> words;
    size_t count = 0;
    size_t tailWords = 0;  // fill words after the value (setTrailingFill), not part of it
};

// Shared: a reader keeps the block it was handed after a writer replaced the key.
using BlockRef = std::shared_ptr<const Block>;

// Transparent comparators: look-ups by a plain text build no key.
using Section = std::map<std::string, BlockRef, std::less<>>;
using Sections = std::map<std::string, Section, std::less<>>;  // "" is the global section

enum class KeyType { Int, Float, Text };

const char* typeName(KeyType t) {
    switch (t) {
        case KeyType::Int: return "integer";
        case KeyType::Float: return "float";
        default: return "text";
    }
}

// The type a key is read as, or null for a key the library does not read by type.
const KeyType* keyTypeOf(std::string_view key) {
    static const std::map<std::string, KeyType, std::less<>> kTypes = {
#define DIZ_JSON_KEY(name, type) {name, KeyType::type},
#include "DIZJsonKeyTypes.def"
#undef DIZ_JSON_KEY
    };
    auto it = kTypes.find(key);
    return it == kTypes.end() ? nullptr : &it->second;
}

// A number as int32: truncated toward zero and clamped; *exact is false when that changed it.
int32_t toInt32(double v, bool* exact) {
    double t = std::isfinite(v) ? std::trunc(v) : 0.0;
    if (t > INT32_MAX) t = INT32_MAX;
    if (t < INT32_MIN) t = INT32_MIN;
    *exact = t == v;
    return static_cast<int32_t>(t);
}

struct Store {
    std::mutex lock;
    Sections sections;
    std::atomic<size_t> lookups{0};
    std::atomic<bool> keepOnMiss{false};
    std::atomic<int> trailingFill{-1};
};

Store& store() {
    static Store s;
    return s;
}

// Numbers of a value, arrays flattened; false when something else is met.
bool collectNumbers(json_object* v, std::vector<json_object*>& out, bool& anyDouble, int depth) {
    switch (json_object_get_type(v)) {
        case json_type_int:
        case json_type_boolean:
            out.push_back(v);
            return true;
        case json_type_double:
            anyDouble = true;
            out.push_back(v);
            return true;
        case json_type_array: {
            if (depth > 8) return false;
            size_t n = json_object_array_length(v);
            for (size_t i = 0; i < n; ++i) {
                if (!collectNumbers(json_object_array_get_idx(v, i), out, anyDouble, depth + 1)) {
                    return false;
                }
            }
            return true;
        }
        default:
            return false;
    }
}

void makeText(Block& b, const char* text, size_t len) {
    size_t bytes = 4 + len + 1;
    if (bytes < DIZJsonParser::kTextBlockSize) bytes = DIZJsonParser::kTextBlockSize;
    b.words.assign((bytes + 3) / 4, 0);
    auto* p = reinterpret_cast<uint8_t*>(b.words.data());
    uint32_t l = static_cast<uint32_t>(len);
    std::memcpy(p, &l, 4);
    std::memcpy(p + 4, text, len);
    b.count = len + 1;
}

bool makeTextTable(Block& b, json_object* arr) {
    size_t n = json_object_array_length(arr);
    for (size_t i = 0; i < n; ++i) {
        if (!json_object_is_type(json_object_array_get_idx(arr, i), json_type_string)) return false;
    }
    if (n > DIZJsonParser::kTextSlots) {
        HOST_LOGW("json: text list of %zu items cut to %zu", n, DIZJsonParser::kTextSlots);
        n = DIZJsonParser::kTextSlots;
    }
    b.words.assign(DIZJsonParser::kTextBlockSize / 4, 0);
    auto* p = reinterpret_cast<uint8_t*>(b.words.data());
    uint32_t num = static_cast<uint32_t>(n);
    std::memcpy(p, &num, 4);
    for (size_t i = 0; i < n; ++i) {
        json_object* s = json_object_array_get_idx(arr, i);
        size_t len = static_cast<size_t>(json_object_get_string_len(s));
        if (len > DIZJsonParser::kTextSlotSize - 1) len = DIZJsonParser::kTextSlotSize - 1;
        std::memcpy(p + 4 + i * DIZJsonParser::kTextSlotSize, json_object_get_string(s), len);
    }
    b.count = n;
    return true;
}

// The stored form of one JSON value as written; false when it has none.
bool convertAsWritten(json_object* v, Block& b) {
    if (v == nullptr) return false;
    if (json_object_is_type(v, json_type_string)) {
        makeText(b, json_object_get_string(v), static_cast<size_t>(json_object_get_string_len(v)));
        return true;
    }
    if (json_object_is_type(v, json_type_array) && json_object_array_length(v) > 0 &&
        json_object_is_type(json_object_array_get_idx(v, 0), json_type_string)) {
        return makeTextTable(b, v);
    }
    std::vector<json_object*> items;
    bool anyDouble = false;
    if (!collectNumbers(v, items, anyDouble, 0) || items.empty()) return false;
    b.words.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        uint32_t w;
        if (anyDouble) {
            float f = static_cast<float>(json_object_get_double(items[i]));
            std::memcpy(&w, &f, 4);
        } else if (json_object_is_type(items[i], json_type_boolean)) {
            w = json_object_get_boolean(items[i]) ? 1u : 0u;
        } else {
            w = static_cast<uint32_t>(static_cast<uint64_t>(json_object_get_int64(items[i])));
        }
        b.words[i] = w;
    }
    b.count = items.size();
    return true;
}

bool isText(json_object* v) {
    return json_object_is_type(v, json_type_string) ||
           (json_object_is_type(v, json_type_array) && json_object_array_length(v) > 0 &&
            json_object_is_type(json_object_array_get_idx(v, 0), json_type_string));
}

// The stored form of a value under a key of known type: numbers converted to the key's type
// (*converted tells whether any was written as another type), text only under a text key.
bool convertTyped(json_object* v, KeyType type, Block& b, bool* converted) {
    *converted = false;
    if (v == nullptr) return false;
    if (type == KeyType::Text) return isText(v) && convertAsWritten(v, b);
    if (isText(v)) return false;
    std::vector<json_object*> items;
    bool anyDouble = false;
    if (!collectNumbers(v, items, anyDouble, 0) || items.empty()) return false;
    b.words.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        json_object* item = items[i];
        const bool boolean = json_object_is_type(item, json_type_boolean);
        const bool isDouble = json_object_is_type(item, json_type_double);
        uint32_t w;
        if (type == KeyType::Int) {
            int32_t n = json_object_get_boolean(item) ? 1 : 0;
            if (!boolean) {
                bool exact = true;
                n = isDouble ? toInt32(json_object_get_double(item), &exact)
                             : toInt32(static_cast<double>(json_object_get_int64(item)), &exact);
                if (isDouble || !exact) *converted = true;
            }
            std::memcpy(&w, &n, 4);
        } else {
            const float f = static_cast<float>(json_object_get_double(item));  // booleans read 0 and 1
            if (!isDouble) *converted = true;
            std::memcpy(&w, &f, 4);
        }
        b.words[i] = w;
    }
    b.count = items.size();
    return true;
}

// The stored form of one JSON value under a key; false (logged) when it has none.
bool convert(json_object* v, const std::string& key, const std::string& sensor, Block& b) {
    const KeyType* type = keyTypeOf(key);
    if (type == nullptr) {
        if (convertAsWritten(v, b)) return true;
        HOST_LOGW("json: key %s (sensor '%s') has no stored form, skipped", key.c_str(), sensor.c_str());
        return false;
    }
    bool converted = false;
    const char* literal = v != nullptr ? json_object_to_json_string_ext(v, JSON_C_TO_STRING_PLAIN) : "null";
    if (!convertTyped(v, *type, b, &converted)) {
        HOST_LOGE("json: key %s (sensor '%s') takes %s values, %s refused", key.c_str(), sensor.c_str(),
                  typeName(*type), literal);
        return false;
    }
    if (converted) {
        HOST_LOGW("json: key %s (sensor '%s') takes %s values, %s converted", key.c_str(), sensor.c_str(),
                  typeName(*type), literal);
    }
    return true;
}

void addValue(Sections& out, const std::string& sensor, const char* key, json_object* v) {
    Block b;
    if (!convert(v, key, sensor, b)) return;
    out[sensor][key] = std::make_shared<const Block>(std::move(b));
}

void addObject(Sections& out, const std::string& sensor, json_object* obj) {
    json_object_object_foreach(obj, key, val) { addValue(out, sensor, key, val); }
}

int mergeRoot(json_object* root, const char* what) {
    if (root == nullptr) {
        HOST_LOGE("json: %s does not parse", what);
        return -1;
    }
    if (!json_object_is_type(root, json_type_object)) {
        HOST_LOGE("json: %s is not an object", what);
        json_object_put(root);
        return -1;
    }
    Sections parsed;
    json_object_object_foreach(root, key, val) {
        if (std::strcmp(key, "global") == 0 && json_object_is_type(val, json_type_object)) {
            addObject(parsed, "", val);
        } else if (std::strcmp(key, "sensors") == 0 && json_object_is_type(val, json_type_object)) {
            json_object_object_foreach(val, sensor, sval) {
                if (json_object_is_type(sval, json_type_object)) {
                    addObject(parsed, sensor, sval);
                } else {
                    HOST_LOGW("json: sensor section %s is not an object, skipped", sensor);
                }
            }
        } else {
            addValue(parsed, "", key, val);
        }
    }
    json_object_put(root);
    Store& s = store();
    std::lock_guard<std::mutex> g(s.lock);
    size_t n = 0;
    for (auto& sec : parsed) {
        for (auto& kv : sec.second) {
            s.sections[sec.first][kv.first] = std::move(kv.second);
            ++n;
        }
    }
    HOST_LOGI("json: %s loaded, %zu values", what, n);
    return 0;
}

int putBlock(const std::string& key, const std::string& sensor, Block&& b) {
    if (key.empty()) return -1;
    const int fill = store().trailingFill.load(std::memory_order_relaxed);
    if (fill >= 0) {
        b.tailWords = DIZJsonParser::kTextBlockSize / 4;
        b.words.resize(b.words.size() + b.tailWords, 0x01010101u * static_cast<uint8_t>(fill));
    }
    BlockRef ref = std::make_shared<const Block>(std::move(b));
    Store& s = store();
    std::lock_guard<std::mutex> g(s.lock);
    s.sections[sensor][key] = std::move(ref);
    return 0;
}

// The blocks this thread was last handed, by (sensor, key): each stays alive until the same
// thread looks the same key up again and is handed another block. Only a key this thread never
// looked up before allocates.
struct HandedKeyLess {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
        return std::string_view(a.first) < std::string_view(b.first) ||
               (std::string_view(a.first) == std::string_view(b.first) &&
                std::string_view(a.second) < std::string_view(b.second));
    }
};

void keepHandedOut(std::string_view sensor, std::string_view key, BlockRef&& block) {
    thread_local std::map<std::pair<std::string, std::string>, BlockRef, HandedKeyLess> handed;
    const std::pair<std::string_view, std::string_view> id(sensor, key);
    auto it = handed.find(id);
    if (it == handed.end()) {
        handed.emplace(std::make_pair(std::string(sensor), std::string(key)), std::move(block));
    } else if (it->second != block) {
        it->second = std::move(block);
    }
}

}  // namespace

namespace DIZJsonParser {

float satUltraWideZoomRange[2] = {0.6f, 1.0f};
float satSuperPhotoZoomRatioRange[2] = {1.0f, 3.0f};
float superNightRangeMaxZoomRatio = 4.0f;
float satSupernightFrameZoomRatio = 6.0f;

void resetZoomValues() {
    satUltraWideZoomRange[0] = 0.6f;
    satUltraWideZoomRange[1] = 1.0f;
    satSuperPhotoZoomRatioRange[0] = 1.0f;
    satSuperPhotoZoomRatioRange[1] = 3.0f;
    superNightRangeMaxZoomRatio = 4.0f;
    satSupernightFrameZoomRatio = 6.0f;
}

int getJsonMetadata(std::string key, const void** value, size_t* count, std::string sensorName) {
    return getJsonMetadata(key.c_str(), value, count, sensorName.c_str());
}

int getJsonMetadata(const char* key, const void** value, size_t* count, const char* sensorName) {
    return getJsonMetadata(key, value, count, nullptr, sensorName);
}

int getJsonMetadata(const char* key, const void** value, size_t* count, size_t* bytes, const char* sensorName) {
    if (bytes != nullptr) *bytes = 0;
    Store& s = store();
    s.lookups.fetch_add(1, std::memory_order_relaxed);
    if (value == nullptr || count == nullptr || key == nullptr) {
        HOST_LOGE("json: getJsonMetadata(%s) with null argument", key != nullptr ? key : "(null)");
        if (value != nullptr) *value = nullptr;
        if (count != nullptr) *count = 0;
        return -1;
    }
    const void* const keptValue = *value;
    const size_t keptCount = *count;
    *value = nullptr;
    *count = 0;
    const std::string_view sensor = sensorName != nullptr ? sensorName : "";
    BlockRef found;
    {
        std::lock_guard<std::mutex> g(s.lock);
        auto lookIn = [&](std::string_view sec) {
            auto it = s.sections.find(sec);
            if (it == s.sections.end()) return;
            auto kv = it->second.find(std::string_view(key));
            if (kv != it->second.end()) found = kv->second;
        };
        if (!sensor.empty()) lookIn(sensor);
        if (found == nullptr) lookIn(std::string_view());
    }
    if (found == nullptr) {
        if (s.keepOnMiss.load(std::memory_order_relaxed)) {
            *value = keptValue;
            *count = keptCount;
        }
        return -1;
    }
    *value = found->words.data();
    *count = found->count;
    if (bytes != nullptr) *bytes = (found->words.size() - found->tailWords) * sizeof(uint32_t);
    keepHandedOut(sensor, key, std::move(found));
    return 0;
}

void setKeepOutputsOnMiss(bool keep) { store().keepOnMiss.store(keep, std::memory_order_relaxed); }

void setTrailingFill(int fill) { store().trailingFill.store(fill < 0 ? -1 : fill & 0xFF, std::memory_order_relaxed); }

int loadJsonFile(const char* path) {
    if (path == nullptr) return -1;
    std::string what = std::string("file ") + path;
    return mergeRoot(dizfs::jsonFromFile(path), what.c_str());
}

int loadJsonString(const std::string& text) { return mergeRoot(json_tokener_parse(text.c_str()), "text"); }

int loadDefaultFile() { return loadJsonFile(kDefaultParamFile); }

int initJsonParser(int) { return 0; }
int unInitJsonParser() { return 0; }

int getJsonFileParam(json_file_info* info, int type) {
    if (info == nullptr || info->folder == nullptr || info->name == nullptr || type != 1) {
        HOST_LOGE("json: getJsonFileParam with a null description or type %d", type);
        return -1;
    }
    const std::string path = std::string(info->folder) + info->name;
    for (const std::string& file : {path, path + ".json"})
        if (dizfs::access(file.c_str(), F_OK) == 0) return loadJsonFile(file.c_str());
    HOST_LOGE("json: no parameter file %s", path.c_str());
    return -1;
}

int setJsonValue(const std::string& key, const std::string& jsonValue, const std::string& sensorName) {
    json_object* v = json_tokener_parse(jsonValue.c_str());
    Block b;
    bool ok = convert(v, key, sensorName, b);
    json_object_put(v);
    if (!ok) {
        HOST_LOGE("json: value '%s' for key %s has no stored form", jsonValue.c_str(), key.c_str());
        return -1;
    }
    return putBlock(key, sensorName, std::move(b));
}

namespace {

// Stores 32-bit elements (ints or floats) under a key, converted to the key's type when it has one.
template <typename T>
int putWords(const std::string& key, const std::vector<T>& values, const std::string& sensorName) {
    static_assert(sizeof(T) == 4, "the store holds 32-bit elements");
    if (values.empty()) return -1;
    const KeyType written = std::is_floating_point_v<T> ? KeyType::Float : KeyType::Int;
    const KeyType* type = keyTypeOf(key);
    if (type != nullptr && *type == KeyType::Text) {
        HOST_LOGE("json: key %s (sensor '%s') takes text values, %s values refused", key.c_str(), sensorName.c_str(),
                  typeName(written));
        return -1;
    }
    Block b;
    b.words.resize(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        if (type == nullptr || *type == written) {
            std::memcpy(&b.words[i], &values[i], 4);
        } else if (*type == KeyType::Int) {
            bool exact = true;
            const int32_t n = toInt32(static_cast<double>(values[i]), &exact);
            std::memcpy(&b.words[i], &n, 4);
        } else {
            const float f = static_cast<float>(values[i]);
            std::memcpy(&b.words[i], &f, 4);
        }
    }
    if (type != nullptr && *type != written) {
        HOST_LOGW("json: key %s (sensor '%s') takes %s values, %s values converted", key.c_str(), sensorName.c_str(),
                  typeName(*type), typeName(written));
    }
    b.count = values.size();
    return putBlock(key, sensorName, std::move(b));
}

}  // namespace

int setJsonInts(const std::string& key, const std::vector<int32_t>& values, const std::string& sensorName) {
    return putWords(key, values, sensorName);
}

int setJsonFloats(const std::string& key, const std::vector<float>& values, const std::string& sensorName) {
    return putWords(key, values, sensorName);
}

int setJsonNoElements(const std::string& key, const std::string& sensorName, uint32_t placeholder) {
    Block b;
    b.words.assign(1, placeholder);  // a valid address to hand out; count 0 says nothing is there
    b.count = 0;
    return putBlock(key, sensorName, std::move(b));
}

int setJsonRawWords(const std::string& key, const std::vector<int32_t>& words, const std::string& sensorName) {
    if (words.empty()) return -1;
    Block b;
    b.words.resize(words.size());
    std::memcpy(b.words.data(), words.data(), words.size() * 4);
    b.count = words.size();
    return putBlock(key, sensorName, std::move(b));
}

int setJsonText(const std::string& key, const std::string& text, const std::string& sensorName) {
    const KeyType* type = keyTypeOf(key);
    if (type != nullptr && *type != KeyType::Text) {
        HOST_LOGE("json: key %s (sensor '%s') takes %s values, text \"%s\" refused", key.c_str(), sensorName.c_str(),
                  typeName(*type), text.c_str());
        return -1;
    }
    Block b;
    makeText(b, text.data(), text.size());
    return putBlock(key, sensorName, std::move(b));
}

int removeJsonValue(const std::string& key, const std::string& sensorName) {
    Store& s = store();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.sections.find(sensorName);
    if (it == s.sections.end()) return -1;
    return it->second.erase(key) == 1 ? 0 : -1;
}

void clearJsonValues() {
    Store& s = store();
    std::lock_guard<std::mutex> g(s.lock);
    s.sections.clear();
}

size_t getLookupCount() { return store().lookups.load(std::memory_order_relaxed); }

void resetLookupCount() { store().lookups.store(0, std::memory_order_relaxed); }

}  // namespace DIZJsonParser
