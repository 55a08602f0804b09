// Records of the star-mode stand-in (nine-entry table filled by "image_algo_get_api"), under the
// interface's own type names, so the entries have the types the step calls them with.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {
struct StarModeInit {
    int32_t video, rawType, width, height;
};
struct StarModeImage {  // 88 bytes
    int32_t width, height, fixed1, fixed3, orientation, rawType, rowStride, pad;
    uint8_t* data;
    uint8_t rest[48];
};
struct inputImage {
    StarModeImage images[20];
    int32_t imageNum;
    int32_t pad;
};
struct StarModeRect {
    int32_t left, top, right, bottom;
};
struct st_starModeParam {
    uint8_t firstPreview, badSensor, deepNet, pad;
    int32_t threads, minFrames, lowLight, slightlyHigher;
};
struct BaseParameters {  // 2072 bytes
    int32_t iso;
    uint8_t r4[1772];
    float shutter;
    uint8_t r1780[20];
    float wb[4];
    float black[4];
    uint8_t r1832[144];
    int32_t sensor;
    uint8_t r1980[84];
    const st_starModeParam* tuning;
};
struct StarModeApi {
    void* slots[9];
};
}  // namespace android
// The instance's user block: the list of the last add call (video modes).
struct StandinStarHandle {
    const android::inputImage* added;
};

static_assert(sizeof(android::StarModeImage) == 88, "image");
static_assert(offsetof(android::inputImage, imageNum) == 1760 && sizeof(android::inputImage) == 1768, "input list");
static_assert(sizeof(android::st_starModeParam) == 20, "tuning");
static_assert(offsetof(android::BaseParameters, shutter) == 1776 && offsetof(android::BaseParameters, wb) == 1800 &&
                  offsetof(android::BaseParameters, sensor) == 1976 && offsetof(android::BaseParameters, tuning) == 2064 &&
                  sizeof(android::BaseParameters) == 2072,
              "parameters");

constexpr int STANDIN_STAR_BAD_PARAM = -2;
