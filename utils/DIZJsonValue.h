// One number from the host's JSON parameter store, with a default.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "DIZJsonParser.h"

namespace DIZJsonParser {

// The first 32-bit item of the key's value (sensorName "" for a global key): int32 for
// int, non-zero int32 for bool, float32 for float. The default when the key is absent, and
// also for a value without items, which has no first item to read.
template <typename T>
T getJsonValue(std::string key, T defaultValue, std::string sensorName = "") {
    static_assert(std::is_same_v<T, bool> || (std::is_arithmetic_v<T> && sizeof(T) == 4),
                  "the store holds 32-bit items");
    const void* data = nullptr;
    size_t count = 0;
    getJsonMetadata(std::move(key), &data, &count, std::move(sensorName));
    if (data == nullptr || count == 0) return defaultValue;
    if constexpr (std::is_same_v<T, bool>) {
        int32_t v;
        std::memcpy(&v, data, sizeof(v));
        return v != 0;
    } else {
        T v;
        std::memcpy(&v, data, sizeof(v));
        return v;
    }
}

}  // namespace DIZJsonParser
