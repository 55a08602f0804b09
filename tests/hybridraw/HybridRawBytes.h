// Expected library records written byte by byte at their offsets, beside the record types.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace hrtest {

using Bytes = std::vector<uint8_t>;

template <typename T>
void put(Bytes& b, size_t offset, T value) {
    std::memcpy(b.data() + offset, &value, sizeof(T));
}

template <typename T>
Bytes bytesOf(const T& record) {
    Bytes b(sizeof(T));
    std::memcpy(b.data(), &record, sizeof(T));
    return b;
}

// The 440-byte initialisation record: zero but for the type at 168 and the two callbacks.
inline Bytes initRecord(int32_t type, const void* eventCallback, const void* processCallback) {
    Bytes b(440, 0);
    put(b, 168, type);
    put(b, 176, eventCallback);
    put(b, 184, processCallback);
    return b;
}

}  // namespace hrtest
