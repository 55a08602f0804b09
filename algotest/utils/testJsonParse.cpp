/*
 * Reads typed members from a parsed JSON object, with a default for what is absent. The public
 * getters differ only in the json-c conversion and the log line they hand to one shared template,
 * which does the lookup.
 */
#include "testJsonParse.h"

#include <json.h>

#include "DIZInterfaceLog.h"

namespace android {

namespace {

// The member under key, or null after the error line (null object or key, absent member, or a
// member whose value is JSON null).
json_object* memberOf(json_object* object, const char* key) {
    if (object == nullptr || key == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "jsonObjectPtr or tag is NULL: %p, %p", static_cast<void*>(object),
                 static_cast<const void*>(key));
        return nullptr;
    }
    json_object* member = nullptr;
    if (!json_object_object_get_ex(object, key, &member) || member == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "json_object '%s' is null", key);
        return nullptr;
    }
    return member;
}

// The converted member, logged by show; the default when there is none.
template <typename T, typename Get, typename Show>
T readMember(json_object* object, const char* key, T fallback, Get get, Show show) {
    // The default replaces a missing member only. One of another type goes through json-c's
    // conversion, so getValueInt reads the string "12" as 12.
    json_object* member = memberOf(object, key);
    if (member == nullptr) return fallback;
    const T value = get(member);
    show(value);
    return value;
}

}  // namespace

int getValueInt(json_object* object, const char* key, int defaultValue) {
    return readMember(object, key, defaultValue, json_object_get_int,
                      [key](int v) { DIZ_LOGI(ALGO_CAMTEST, "tag: %s, paramValue: %d", key, v); });
}

double getValueDouble(json_object* object, const char* key, double defaultValue) {
    return readMember(object, key, defaultValue, json_object_get_double,
                      [key](double v) { DIZ_LOGI(ALGO_CAMTEST, "tag: %s, paramValue: %lf", key, v); });
}

// The text is owned by the JSON object and is valid only until that object is released; copy it to
// keep it longer.
const char* getValueString(json_object* object, const char* key, const char* defaultValue) {
    return readMember(object, key, defaultValue, json_object_get_string, [key](const char* v) {
        DIZ_LOGI(ALGO_CAMTEST, "tag: %s, paramValue: %p", key, static_cast<const void*>(v));
    });
}

// A member that is not an array gives null from json-c, not the default, so callers have to test
// the result. The list stays owned by the object.
array_list* getValueArray(json_object* object, const char* key, const array_list* defaultValue) {
    return readMember(object, key, const_cast<array_list*>(defaultValue), json_object_get_array, [key](array_list* v) {
        DIZ_LOGI(ALGO_CAMTEST, "tag: %s, paramValue: %p", key, static_cast<void*>(v));
    });
}

}  // namespace android
