// Records of the star-mode stand-in (nine-entry table filled by "image_algo_get_api").
#pragma once

#include <cstddef>
#include <cstdint>

struct StandinStarInit {
    int32_t video, rawType, width, height;
};
struct StandinStarImage {  // 88 bytes
    int32_t width, height, fixed1, fixed3, orientation, rawType, rowStride, pad;
    uint8_t* data;
    uint8_t rest[48];
};
struct StandinStarInput {
    StandinStarImage images[20];
    int32_t imageNum;
    int32_t pad;
};
struct StandinStarRect {
    int32_t left, top, right, bottom;
};
struct StandinStarTuning {
    uint8_t firstPreview, badSensor, deepNet, pad;
    int32_t threads, minFrames, lowLight, slightlyHigher;
};
struct StandinStarParams {  // 2072 bytes
    int32_t iso;
    uint8_t r4[1772];
    float shutter;
    uint8_t r1780[20];
    float wb[4];
    float black[4];
    uint8_t r1832[144];
    int32_t sensor;
    uint8_t r1980[84];
    const StandinStarTuning* tuning;
};
struct StandinStarApi {
    void* slots[9];
};
// The instance's user block: the list of the last add call (video modes).
struct StandinStarHandle {
    const StandinStarInput* added;
};

static_assert(sizeof(StandinStarImage) == 88, "image");
static_assert(offsetof(StandinStarInput, imageNum) == 1760 && sizeof(StandinStarInput) == 1768, "input list");
static_assert(sizeof(StandinStarTuning) == 20, "tuning");
static_assert(offsetof(StandinStarParams, shutter) == 1776 && offsetof(StandinStarParams, wb) == 1800 &&
                  offsetof(StandinStarParams, sensor) == 1976 && offsetof(StandinStarParams, tuning) == 2064 &&
                  sizeof(StandinStarParams) == 2072,
              "parameters");

constexpr int STANDIN_STAR_BAD_PARAM = -2;
