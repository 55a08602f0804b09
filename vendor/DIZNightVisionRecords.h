// The records the night vision node hands its two libraries, and the readers of the frame's gyro
// blob and of the dehaze tuning text. Shared with the stand-in libraries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace android {

constexpr int kNightVisionGyroMax = 120;
// The bytes of the gyro blob taken: the count word and its padding, then 120 samples of 24 bytes.
constexpr size_t kNightVisionGyroBytes = 16 + 24 * kNightVisionGyroMax;

// The per-frame record of nvProcessFrame (256 bytes).
struct NightVisionFrame {
    int32_t cameraId;
    int32_t reserved4;
    int64_t exposureUs;
    float focalLength;
    int32_t iso;
    float aecLux;
    float drcGain;
    int32_t gyroCount;
    int32_t reserved36;
    const int64_t* gyroTimestamps;
    const float* gyroX;
    const float* gyroY;
    const float* gyroZ;
    uint8_t reserved72[184];
};
static_assert(sizeof(NightVisionFrame) == 256, "NightVisionFrame");
static_assert(offsetof(NightVisionFrame, gyroTimestamps) == 40, "NightVisionFrame gyro");

// The image of nvProcessFrame: NV12 of the padded size.
struct NightVisionImage {
    uint8_t* luma;
    uint8_t* chroma;
    int32_t reserved16;
    int32_t stride;
    int32_t scanline;
    int32_t reserved28;
};
static_assert(sizeof(NightVisionImage) == 32, "NightVisionImage");

// The record of nvInit.
struct NightVisionInitInfo {
    int32_t width;
    int32_t height;
    uint8_t reserved8[56];
};
static_assert(sizeof(NightVisionInitInfo) == 64, "NightVisionInitInfo");

// The configuration of dhProcessFrame (144 bytes).
struct DehazeLibConfig {
    uint8_t reserved0[8];
    double inputDeHazeWeight;
    int32_t value16;
    int32_t value20;
    double value24;
    double value32;
    double inputGaussianMean;
    double inputGaussianSdv;
    double inputGaussianScale;
    double darkenhancement_gamma;
    double darkenhancement_scale;
    int64_t exposureUs;
    float focalLength;
    int32_t iso;
    float aecLux;
    float drcGain;
    float dehazeList[3];
    float luxIdxList[3];
    float gaussianscaleList[3];
};
static_assert(sizeof(DehazeLibConfig) == 144, "DehazeLibConfig");
static_assert(offsetof(DehazeLibConfig, exposureUs) == 80, "DehazeLibConfig exposure");
static_assert(offsetof(DehazeLibConfig, dehazeList) == 104, "DehazeLibConfig lists");

// The gyro samples of one frame.
struct NightVisionGyro {
    int32_t count = 0;
    int64_t timestamps[kNightVisionGyroMax] = {};
    float x[kNightVisionGyroMax] = {};
    float y[kNightVisionGyroMax] = {};
    float z[kNightVisionGyroMax] = {};
};

// Fills gyro from a blob of the given size (at most kNightVisionGyroBytes are taken; bytes the
// blob lacks read as zero); the count is limited to 0..120. Returns the count.
int readNightVisionGyro(const void* blob, size_t bytes, NightVisionGyro* gyro);

// Reads the 15 tuning entries in their order into config ("name sep value" each); entries after
// a failed read keep their values. Returns the number of entries read (15 when all were).
int readDehazeTuning(FILE* file, DehazeLibConfig* config);

// Writes the built-in tuning into config.
void setDehazeDefaults(DehazeLibConfig* config);

}  // namespace android
