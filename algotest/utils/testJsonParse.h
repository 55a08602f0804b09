// Typed reads of one member of a json-c object with a default. The getters never take
// ownership: a returned string or array lives as long as the object it was read from.
// A member of another type is converted as json-c converts it.
#pragma once

struct json_object;
struct array_list;

namespace android {

int getValueInt(json_object* object, const char* key, int defaultValue);
double getValueDouble(json_object* object, const char* key, double defaultValue);
const char* getValueString(json_object* object, const char* key, const char* defaultValue);
array_list* getValueArray(json_object* object, const char* key, const array_list* defaultValue);

}  // namespace android
