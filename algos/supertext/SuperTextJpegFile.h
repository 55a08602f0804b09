// The combined document JPEG file: the result JPEG, an 86-byte tagged block (corner points, one
// integer, the place of the origin JPEG), the origin JPEG and an 8-byte trailer; big-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZJpegRecord.h"

namespace android {

// Write value big-endian at buffer + offset; return offset + 4.
int addIntToCharArray(char* buffer, int offset, int value);
int addFloatToCharArray(char* buffer, int offset, float value);
uint32_t float_to_bits(float value);

namespace supertext {

constexpr size_t kBlockBytes = 86;
constexpr size_t kTrailerBytes = 8;
constexpr size_t kExtraBytes = kBlockBytes + kTrailerBytes;  // 94
constexpr int kCornerValues = 8;

// Writes the block for an origin JPEG of originLength bytes at block.
void writeBlock(char* block, const float* corners, int value, uint32_t originLength);
// Writes the trailer for an origin JPEG of originLength bytes at trailer.
void writeTrailer(char* trailer, uint32_t originLength);

// A combined file taken apart; the JPEG pointers point into the file.
struct JoinedJpeg {
    const uint8_t* result = nullptr;
    uint32_t resultLength = 0;
    const uint8_t* origin = nullptr;
    uint32_t originLength = 0;
    float corners[kCornerValues] = {};
    int32_t value = 0;
};

// Finds the block from the trailer and checks every fixed field; 0, or -1 for a file that is
// not a combined document JPEG.
int readJoinedJpeg(const uint8_t* file, size_t size, JoinedJpeg* out);

}  // namespace supertext
}  // namespace android

// Packs result, block, origin and trailer into output; the origin record then names output with
// the combined length and the result record holds no buffer. 0, or -1 with nothing released when
// a record, buffer or corners pointer is missing, two buffers are one, a length is negative or
// beyond its buffer, the output is too small, or a buffer does not lock.
extern "C" int joinJpeg(android::DIZJpegRecord* origin, android::DIZJpegRecord* result, const float* corners,
                        int value, void* output);
