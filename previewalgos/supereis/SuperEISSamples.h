// The motion sample blobs of the frame metadata (gyro, OIS, dual OIS) and their bounded readers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

#pragma pack(push, 4)
struct EisGyroSample {
    float x;
    float y;
    float z;
    uint32_t reserved12;
    uint64_t timestamp;
};
struct EisGyroBlob {
    uint32_t count;
    uint32_t reserved4;
    uint64_t frameTime;
    EisGyroSample samples[120];
};
struct EisOisSample {
    uint32_t hallX;
    uint32_t hallY;
    uint64_t timestamp;
};
struct EisOisBlob {
    uint32_t activeNum;
    uint32_t reserved4;
    EisOisSample samples[100];
};
struct EisDualOisSample {
    uint32_t values[5];
    uint32_t reserved20;
    uint64_t timestamp;
};
struct EisDualOisBlob {
    uint32_t activeNum;
    uint32_t reserved4;
    EisDualOisSample samples[100];
};
#pragma pack(pop)
static_assert(sizeof(EisGyroSample) == 24, "EisGyroSample");
static_assert(sizeof(EisGyroBlob) == 2896, "EisGyroBlob");
static_assert(sizeof(EisOisBlob) == 1608, "EisOisBlob");
static_assert(sizeof(EisDualOisBlob) == 3208, "EisDualOisBlob");

// Copies at most the blob's own bytes into the zeroed record and returns the samples to read:
// the blob's count, at most the record's capacity and at most the samples the bytes hold (samples
// past a short blob's end would reach the engine as zeros with a zero timestamp).
uint32_t readEisGyroBlob(const void* data, size_t bytes, EisGyroBlob* out);
uint32_t readEisOisBlob(const void* data, size_t bytes, EisOisBlob* out);
uint32_t readEisDualOisBlob(const void* data, size_t bytes, EisDualOisBlob* out);

// A 16-bit two's-complement hall word as a float.
float eisHallValue(uint32_t word);

}  // namespace android
