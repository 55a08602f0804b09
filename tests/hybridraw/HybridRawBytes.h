// Expected library records written byte by byte at their offsets, beside the record types, and
// the byte copies the stand-in library saves, read back.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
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

// A file's bytes; empty when it does not exist.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The value at offset; zero past the end.
template <class T>
T at(const std::string& bytes, size_t offset) {
    T v{};
    if (offset + sizeof(T) <= bytes.size()) std::memcpy(&v, bytes.data() + offset, sizeof(T));
    return v;
}

}  // namespace hrtest
