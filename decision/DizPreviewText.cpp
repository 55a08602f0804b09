#include "DizPreviewText.h"

#include <cstdio>
#include <cstring>

namespace dizpdtext {

size_t setParam(std::vector<params_key_value_t>& list, const char* key, const char* value, size_t hint) {
    const size_t n = list.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = (hint + k) % n;
        if (list[i].key == key) {
            list[i].value.assign(value);
            return i + 1;
        }
    }
    list.push_back(params_key_value_t{key, value});
    return list.size();
}

size_t setParamInt(std::vector<params_key_value_t>& list, const char* key, int value, size_t hint) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return setParam(list, key, text, hint);
}

void formatIntArray(char* out, size_t size, const int* values, int count) {
    if (size == 0) return;
    size_t used = static_cast<size_t>(std::snprintf(out, size, "["));
    for (int i = 0; i < count && used < size; ++i) {
        used += static_cast<size_t>(std::snprintf(out + used, size - used, i == 0 ? "%d" : ", %d", values[i]));
    }
    if (used < size) std::snprintf(out + used, size - used, "]");
}

void joinNames(char* out, size_t size, const std::vector<std::string>& names) {
    if (size == 0) return;
    size_t used = 0;
    out[0] = '\0';
    for (const std::string& n : names) {
        if (used + 1 >= size) break;
        used += static_cast<size_t>(std::snprintf(out + used, size - used, "%s ", n.c_str()));
    }
}

}  // namespace dizpdtext
