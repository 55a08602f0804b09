// The host's JSON parameter store: a parameter text loaded, each of its keys looked up and read
// as far as its stored form reaches, and the same value set under keys of every known type.
#include <json.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZJsonValue.h"
#include "FuzzSupport.h"

namespace {

// Reads what a lookup points at, as its stored form allows: a text block's length word and
// text, or count 32-bit elements.
void readBack(const std::string& key, json_object* value, const std::string& sensor) {
    const void* data = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(key, &data, &count, sensor) != 0) {
        if (data != nullptr || count != 0) std::abort();
        return;
    }
    if (data == nullptr || count == 0) std::abort();
    // The block's own size: a key of the library's table stores a text converted to its type.
    size_t bytes = 0;
    if (DIZJsonParser::getJsonMetadata(key.c_str(), &data, &count, &bytes, sensor.c_str()) != 0) std::abort();
    std::vector<uint8_t> copy;
    if (json_object_is_type(value, json_type_string) && bytes >= DIZJsonParser::kTextBlockSize) {
        uint32_t length;
        std::memcpy(&length, data, 4);
        if (length + 1 != count) std::abort();
        copy.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + 4 + count);
        if (copy.back() != 0) std::abort();
    } else if (json_object_is_type(value, json_type_array) && json_object_array_length(value) > 0 &&
               json_object_is_type(json_object_array_get_idx(value, 0), json_type_string)) {
        if (count > DIZJsonParser::kTextSlots) std::abort();
        copy.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + DIZJsonParser::kTextBlockSize);
    } else {
        copy.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + std::min(bytes, count * 4));
    }
    (void)DIZJsonParser::getJsonValue<int>(key, 0, sensor);
    (void)DIZJsonParser::getJsonValue<float>(key, 0.0f, sensor);
    (void)DIZJsonParser::getJsonValue<bool>(key, false, sensor);
}

// A key named again in the same section ("global", the top level, or a sensor) keeps whichever
// of its values the store took last; only keys named once are read back against their value.
using Names = std::map<std::pair<std::string, std::string>, int>;

template <typename Visit>
void eachEntry(json_object* root, Visit&& visit) {
    json_object_object_foreach(root, key, value) {
        if (std::strcmp(key, "global") == 0 && json_object_is_type(value, json_type_object)) {
            json_object_object_foreach(value, gkey, gvalue) { visit(std::string(), gkey, gvalue); }
        } else if (std::strcmp(key, "sensors") == 0 && json_object_is_type(value, json_type_object)) {
            json_object_object_foreach(value, sensor, section) {
                if (!json_object_is_type(section, json_type_object)) continue;
                json_object_object_foreach(section, skey, svalue) { visit(std::string(sensor), skey, svalue); }
            }
        } else {
            visit(std::string(), key, value);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    DIZJsonParser::clearJsonValues();
    if (DIZJsonParser::loadJsonString(text) == 0) {
        json_object* root = json_tokener_parse(text.c_str());
        if (root != nullptr && json_object_is_type(root, json_type_object)) {
            Names names;
            eachEntry(root, [&](const std::string& sensor, const char* key, json_object*) { ++names[{sensor, key}]; });
            eachEntry(root, [&](const std::string& sensor, const char* key, json_object* value) {
                if (names[{sensor, key}] == 1) readBack(key, value, sensor);
            });
        }
        json_object_put(root);
    }
    // The whole input as one value under an integer key, a float key, an untyped key and a text key.
    for (const char* key : {"com.tavro.diz.group.photo.maxsize", "com.tavro.diz.group.photo.version",
                            "com.tavro.diz.fuzz.untyped"}) {
        if (DIZJsonParser::setJsonValue(key, text) == 0) {
            json_object* value = json_tokener_parse(text.c_str());
            readBack(key, value, "");
            json_object_put(value);
        }
    }
    // Under a text key only a text form is stored: its readers may read the whole text block.
    if (DIZJsonParser::setJsonValue("com.tavro.diz.decision.override", text) == 0) {
        const void* block = nullptr;
        size_t count = 0;
        if (DIZJsonParser::getJsonMetadata("com.tavro.diz.decision.override", &block, &count, "") != 0) std::abort();
        std::vector<uint8_t> whole(static_cast<const uint8_t*>(block),
                                   static_cast<const uint8_t*>(block) + DIZJsonParser::kTextBlockSize);
    }
    DIZJsonParser::setJsonText("com.tavro.diz.fuzz.text", text);
    return 0;
}
