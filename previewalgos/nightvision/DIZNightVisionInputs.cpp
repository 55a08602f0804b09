// The readers of the night vision node: the frame's gyro blob and the dehaze tuning text.
#include <cstring>

#include "DIZNightVisionRecords.h"

namespace android {

// Turns raw inputs into the records the night vision node passes to its libraries: a gyro blob, a
// tuning text, or built-in dehaze values. The blob holds its count in the first 4 bytes and
// 24-byte samples from byte 16, so sample 2 starts at 64. A short blob is padded with zeros, and
// the count is clamped between 0 and kNightVisionGyroMax.
int readNightVisionGyro(const void* blob, size_t bytes, NightVisionGyro* gyro) {
    if (gyro == nullptr) return 0;
    *gyro = NightVisionGyro{};
    if (blob == nullptr) return 0;
    uint8_t raw[kNightVisionGyroBytes] = {};
    std::memcpy(raw, blob, bytes < sizeof(raw) ? bytes : sizeof(raw));
    int32_t count = 0;
    std::memcpy(&count, raw, sizeof(count));
    if (count < 0) count = 0;
    if (count > kNightVisionGyroMax) count = kNightVisionGyroMax;
    for (int i = 0; i < count; ++i) {
        const uint8_t* s = raw + 16 + 24 * size_t(i);
        std::memcpy(&gyro->x[i], s, 4);
        std::memcpy(&gyro->y[i], s + 4, 4);
        std::memcpy(&gyro->z[i], s + 8, 4);
        std::memcpy(&gyro->timestamps[i], s + 16, 8);
    }
    gyro->count = count;
    return count;
}

// Each entry is two skipped words followed by a number. Returns how many were stored, 15 when
// complete (4 + 9 + 2). Reading stops at the first mismatch, and the fields not reached keep their
// earlier values.
int readDehazeTuning(FILE* file, DehazeLibConfig* config) {
    if (file == nullptr || config == nullptr) return 0;
    double* const doubles[] = {&config->inputDeHazeWeight, &config->inputGaussianMean, &config->inputGaussianSdv,
                               &config->inputGaussianScale};
    float* const floats[] = {&config->dehazeList[0],        &config->dehazeList[1],        &config->dehazeList[2],
                             &config->luxIdxList[0],        &config->luxIdxList[1],        &config->luxIdxList[2],
                             &config->gaussianscaleList[0], &config->gaussianscaleList[1], &config->gaussianscaleList[2]};
    double* const last[] = {&config->darkenhancement_gamma, &config->darkenhancement_scale};
    int read = 0;
    // The three loops follow the order of the text; they are separate because %lf needs a double
    // and %f a float.
    for (double* d : doubles) {
        if (std::fscanf(file, "%*s %*s %lf", d) != 1) return read;
        ++read;
    }
    for (float* f : floats) {
        if (std::fscanf(file, "%*s %*s %f", f) != 1) return read;
        ++read;
    }
    for (double* d : last) {
        if (std::fscanf(file, "%*s %*s %lf", d) != 1) return read;
        ++read;
    }
    return read;
}

// Also sets value16 to value32, which readDehazeTuning never touches.
void setDehazeDefaults(DehazeLibConfig* config) {
    config->inputDeHazeWeight = 0.5;
    config->value16 = 2;
    config->value20 = 48;
    config->value24 = 0.001;
    config->value32 = 0.5;
    config->inputGaussianMean = 64.0;
    config->inputGaussianSdv = 32.0;
    config->inputGaussianScale = 800.0;
    config->darkenhancement_gamma = 1.75;
    config->darkenhancement_scale = 30.0;
    const float dehaze[3] = {0.35f, 0.4f, 0.05f};
    const float lux[3] = {473.0f, 349.0f, 203.0f};
    const float scale[3] = {700.0f, 600.0f, 400.0f};
    std::memcpy(config->dehazeList, dehaze, sizeof(dehaze));
    std::memcpy(config->luxIdxList, lux, sizeof(lux));
    std::memcpy(config->gaussianscaleList, scale, sizeof(scale));
}

}  // namespace android
