// Records of the AI noise-reduction stand-in (first-generation adapter table).
#pragma once

#include <cstddef>
#include <cstdint>

#include "standin_algobase.h"

// The per-run record (192 bytes).
struct StandinAinrParam {
    int32_t sensor;
    float noiseBack;
    const char* modelPath;
    uint8_t initReserved[160];
    int32_t exifIso;
    int32_t reserved180;
    int64_t exposureTime;
};
static_assert(offsetof(StandinAinrParam, exifIso) == 176, "iso");
static_assert(offsetof(StandinAinrParam, exposureTime) == 184, "exposure");
static_assert(sizeof(StandinAinrParam) == 192, "noise-reduction parameter");

// The initialisation record: the model path, then 160 zero bytes.
struct StandinAinrInit {
    const char* modelPath;
    uint8_t reserved[160];
};
