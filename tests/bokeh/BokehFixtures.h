// Calibration packets for the bokeh tests and fuzz seeds: a payload of known bytes, optionally
// behind a 128-byte header with a good or bad checksum.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace bokehtest {

constexpr size_t kPayloadSize = 3946;

inline std::string payload(size_t size = kPayloadSize) {
    std::string p(size, '\0');
    for (size_t i = 0; i < size; ++i) p[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return p;
}

// A header naming vendor; checksum good unless broken is set.
inline std::string header(const char* vendor, uint32_t size, bool broken = false) {
    std::string h(128, '\0');
    std::memcpy(&h[0], vendor, std::min<size_t>(std::strlen(vendor), 8));
    std::memcpy(&h[8], "v1", 2);
    std::memcpy(&h[48], &size, 4);
    uint32_t sum = 0;
    for (size_t i = 0; i < 127; ++i) sum += static_cast<uint8_t>(h[i]);
    h[127] = static_cast<char>((~sum & 0xFF) ^ (broken ? 1 : 0));
    return h;
}

inline std::string packet(const char* vendor = "tavro", bool broken = false, size_t size = kPayloadSize) {
    return header(vendor, static_cast<uint32_t>(size), broken) + payload(size);
}

// A 512 x 512 24-bit bitmap (54-byte header) whose file row i holds byte seed + i.
inline std::string bitmap(int seed) {
    std::string bytes(54, 'H');
    for (int i = 0; i < 512; ++i) bytes += std::string(1536, static_cast<char>((seed + i) & 0xFF));
    return bytes;
}

// The same pixels under a full header: "BM", 512 x +512 (bottom-up), 24 bits, no compression,
// pixels at byte 54.
inline std::string bottomUpBitmap(int seed) {
    std::string h(54, '\0');
    auto put = [&h](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) h[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    h[0] = 'B';
    h[1] = 'M';
    put(2, 54 + 786432, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 512, 4);
    put(22, 512, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, 786432, 4);
    return h + bitmap(seed).substr(54);
}

// The two AI-colour table files, portrait then background.
inline std::vector<std::pair<std::string, std::string>> colourTableFiles() {
    return {{"/odm/etc/camera/aicolor/duallut_portrait.bmp", bitmap(1)},
            {"/odm/etc/camera/aicolor/duallut_background.bmp", bitmap(100)}};
}

// The stand-in's checksum of the table read from bitmap(seed), rows flipped: table row r holds
// seed + 511 - r.
inline unsigned checksum(int seed) {
    unsigned sum = 0;
    for (unsigned r = 0; r < 512; ++r) sum += (r + 1) * 1536u * static_cast<unsigned>((seed + 511 - r) & 0xFF);
    return sum;
}

}  // namespace bokehtest
