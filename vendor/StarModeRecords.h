// Records of the star-mode library: its init, image, list, tuning and parameter records and the
// nine-entry table "image_algo_get_api" fills.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

constexpr int kStarModeMaxImages = 20;

struct StarModeInit {
    int32_t videoFlag;
    int32_t rawImageType;
    int32_t width;
    int32_t height;
};
static_assert(sizeof(StarModeInit) == 16, "layout");

struct StarModeImage {
    int32_t width;
    int32_t height;
    int32_t fixed1;  // 1
    int32_t fixed3;  // 3
    int32_t orientation;
    int32_t rawImageType;
    int32_t rowStride;
    int32_t pad;
    uint8_t* data;
    uint8_t rest[48];
};
static_assert(offsetof(StarModeImage, data) == 32, "layout");
static_assert(sizeof(StarModeImage) == 88, "layout");

struct inputImage {
    StarModeImage images[kStarModeMaxImages];
    int32_t imageNum;
    int32_t pad;
};
static_assert(offsetof(inputImage, imageNum) == 1760, "layout");
static_assert(sizeof(inputImage) == 1768, "layout");

struct StarModeRect {
    int32_t left, top, right, bottom;
};
static_assert(sizeof(StarModeRect) == 16, "layout");

struct st_starModeParam {
    bool hasFirstPreviewFrame = false;
    bool isBadSensor = false;
    bool deepNetInference_enable = false;
    uint8_t pad = 0;
    int32_t multiThread_num = 2;
    int32_t minProcessFrameNum = 6;
    int32_t lowLight_Brightness_referValue = 0;
    int32_t slightlyHigher_Brightness_referValue = 0;
};
static_assert(offsetof(st_starModeParam, multiThread_num) == 4, "layout");
static_assert(sizeof(st_starModeParam) == 20, "layout");

struct BaseParameters {
    int32_t iso;
    uint8_t reserved4[1772];
    float fShutter;  // ms
    uint8_t reserved1780[20];
    float fWbGain[4];
    float fBlackLevel[4];
    uint8_t reserved1832[144];
    int32_t sensor;
    uint8_t reserved1980[84];
    st_starModeParam* starModeParam;
};
static_assert(offsetof(BaseParameters, fShutter) == 1776, "layout");
static_assert(offsetof(BaseParameters, fWbGain) == 1800, "layout");
static_assert(offsetof(BaseParameters, fBlackLevel) == 1816, "layout");
static_assert(offsetof(BaseParameters, sensor) == 1976, "layout");
static_assert(offsetof(BaseParameters, starModeParam) == 2064, "layout");
static_assert(sizeof(BaseParameters) == 2072, "layout");

// The library's table, in the order "image_algo_get_api" fills it.
struct StarModeApi {
    const char* (*version)();
    void* unused;
    void* (*create)(const StarModeInit* init);
    int (*setParameters)(void* instance, BaseParameters* params);
    int (*addImages)(void* instance, inputImage* input);
    int (*processVideo)(void* instance, StarModeImage* output, StarModeRect* rect);
    int (*process)(void* instance, inputImage* input, StarModeImage* output, StarModeRect* rect);
    void (*destroy)(void* instance);
    int (*processVideoOnce)(void* instance, inputImage* input, StarModeImage* output, StarModeRect* rect);  // may be null
};
static_assert(sizeof(StarModeApi) == 72, "layout");

}  // namespace android
