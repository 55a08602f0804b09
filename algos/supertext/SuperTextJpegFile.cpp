// The combined document JPEG file: byte writers, block layout and the reader.
#include "supertext/SuperTextJpegFile.h"

#include <cstring>

namespace android {

namespace {

constexpr uint8_t kEntryMark = 0xAA;
constexpr uint8_t kTrailerTag[4] = {0x65, 0x6E, 0x74, 0x78};  // "entx"
constexpr uint32_t kEntryCount = 3;
constexpr int kEntriesAt = 6;
constexpr int kEntryBytes = 14;
constexpr int kCornersAt = 50;
constexpr int kValueAt = 82;

struct Entry {
    uint8_t kind;
    uint32_t offset;
    uint32_t length;  // 0: the origin JPEG's length
};
constexpr Entry kEntries[kEntryCount] = {{0x04, 50, 32}, {0x05, 82, 4}, {0x06, 86, 0}};

uint32_t readWord(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

uint32_t float_to_bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

int addIntToCharArray(char* buffer, int offset, int value) {
    const auto v = static_cast<uint32_t>(value);
    char* p = buffer + offset;
    p[0] = static_cast<char>(v >> 24);
    p[1] = static_cast<char>(v >> 16);
    p[2] = static_cast<char>(v >> 8);
    p[3] = static_cast<char>(v);
    return offset + 4;
}

int addFloatToCharArray(char* buffer, int offset, float value) {
    return addIntToCharArray(buffer, offset, static_cast<int>(float_to_bits(value)));
}

namespace supertext {

void writeBlock(char* block, const float* corners, int value, uint32_t originLength) {
    block[0] = static_cast<char>(0xFF);
    block[1] = static_cast<char>(0xF0);
    int at = addIntToCharArray(block, 2, int(kEntryCount));
    for (const Entry& e : kEntries) {
        block[at] = static_cast<char>(kEntryMark);
        block[at + 1] = static_cast<char>(e.kind);
        at = addIntToCharArray(block, at + 2, int(e.offset));
        at = addIntToCharArray(block, at, int(e.length != 0 ? e.length : originLength));
        at = addIntToCharArray(block, at, 1);
    }
    block[at] = static_cast<char>(0xFF);
    block[at + 1] = static_cast<char>(0xF1);
    at = kCornersAt;
    for (int i = 0; i < kCornerValues; ++i) at = addFloatToCharArray(block, at, corners[i]);
    addIntToCharArray(block, kValueAt, value);
}

void writeTrailer(char* trailer, uint32_t originLength) {
    std::memcpy(trailer, kTrailerTag, sizeof(kTrailerTag));
    addIntToCharArray(trailer, 4, static_cast<int>(originLength + kExtraBytes));
}

int readJoinedJpeg(const uint8_t* file, size_t size, JoinedJpeg* out) {
    if (file == nullptr || out == nullptr || size < kExtraBytes) return -1;
    const uint8_t* trailer = file + size - kTrailerBytes;
    if (std::memcmp(trailer, kTrailerTag, sizeof(kTrailerTag)) != 0) return -1;
    const uint32_t tail = readWord(trailer + 4);
    if (tail < kExtraBytes || tail > size) return -1;
    const size_t start = size - tail;
    const uint32_t originLength = tail - uint32_t(kExtraBytes);
    const uint8_t* block = file + start;
    if (block[0] != 0xFF || block[1] != 0xF0 || readWord(block + 2) != kEntryCount) return -1;
    for (uint32_t i = 0; i < kEntryCount; ++i) {
        const uint8_t* e = block + kEntriesAt + i * kEntryBytes;
        const Entry& want = kEntries[i];
        if (e[0] != kEntryMark || e[1] != want.kind || readWord(e + 2) != want.offset ||
            readWord(e + 6) != (want.length != 0 ? want.length : originLength) || readWord(e + 10) != 1)
            return -1;
    }
    if (block[kEntriesAt + kEntryCount * kEntryBytes] != 0xFF || block[kEntriesAt + kEntryCount * kEntryBytes + 1] != 0xF1)
        return -1;
    for (int i = 0; i < kCornerValues; ++i) {
        const uint32_t bits = readWord(block + kCornersAt + 4 * i);
        std::memcpy(&out->corners[i], &bits, sizeof(bits));
    }
    out->value = static_cast<int32_t>(readWord(block + kValueAt));
    out->result = file;
    out->resultLength = uint32_t(start);
    out->origin = block + kBlockBytes;
    out->originLength = originLength;
    return 0;
}

}  // namespace supertext
}  // namespace android
