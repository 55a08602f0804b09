// Star mode (algorithm type 49): a burst of RAW16 frames handed to the star-mode library, whose
// result is written over frame 0's first plane in place. Video runs (capture modes 18 and 21)
// keep one library instance from the request with "frame_flag" 0 to the one with -1; capture
// mode 17 makes one per request of at least 15 frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZLayout.h"

struct camera_metadata;

namespace android {

constexpr const char* kStarModeLibPath = "/odm/lib64/libStarMode.so";
constexpr int kStarModeMaxImages = 20;

struct StarModeInit {
    int32_t videoFlag;
    int32_t rawImageType;
    int32_t width;
    int32_t height;
};
DIZ_CHECK_SIZE(StarModeInit, 16);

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
DIZ_CHECK_OFFSET(StarModeImage, data, 32);
DIZ_CHECK_SIZE(StarModeImage, 88);

struct inputImage {
    StarModeImage images[kStarModeMaxImages];
    int32_t imageNum;
    int32_t pad;
};
DIZ_CHECK_OFFSET(inputImage, imageNum, 1760);
DIZ_CHECK_SIZE(inputImage, 1768);

struct StarModeRect {
    int32_t left, top, right, bottom;
};
DIZ_CHECK_SIZE(StarModeRect, 16);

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
DIZ_CHECK_OFFSET(st_starModeParam, multiThread_num, 4);
DIZ_CHECK_SIZE(st_starModeParam, 20);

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
DIZ_CHECK_OFFSET(BaseParameters, fShutter, 1776);
DIZ_CHECK_OFFSET(BaseParameters, fWbGain, 1800);
DIZ_CHECK_OFFSET(BaseParameters, fBlackLevel, 1816);
DIZ_CHECK_OFFSET(BaseParameters, sensor, 1976);
DIZ_CHECK_OFFSET(BaseParameters, starModeParam, 2064);
DIZ_CHECK_SIZE(BaseParameters, 2072);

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
DIZ_CHECK_SIZE(StarModeApi, 72);

struct ImageAlgoStaticLib {
    void* libHandle;
    void* instance;
    StarModeApi api;
};

// The step's record; null while not registered.
extern ImageAlgoStaticLib* gStarModeLib;
// The library's Bayer-order code (13 to 16) and orientation code, set by each parameter preparation.
extern int32_t rawImageType;
extern int32_t gOrientation;

int starModeRegister(AlgoProcessData* data);
int starModeUnregister(AlgoProcessData* data);
int starModeProcess(AlgoProcessData* data);
int starModeGetInfoFunc(AlgoInfoData* info);
int starModeLoadLib();
int starModeUnloadLib();
int initImageAlgo(AlgoProcessData* data);
int uninitImageAlgo();
// 13 to 16 from the sensor's "NIGHT_SCENE_SENSOR_BAYER_PATTERN"; 13 without it, 0 without metadata.
int getRawImageType(AlgoProcessData* data, camera_metadata* meta);
// Runs the library over the locked frames (frame 0 first); its status, or -1 without an output.
int process(AlgoProcessData* data, std::vector<DizBufferPlanes>& frames);

// Fills BaseParameters from frame 0 and the sensor's tuning and sends it to the instance; 0, or -1
// when frame 0's or the static metadata is missing.
int prepareInputParametersInfo(AlgoProcessData* data);
int starDizDumpParams(const char* path, const BaseParameters* params);
// The orientation code of a preview orientation in degrees.
int32_t starModeOrientationCode(int32_t degrees);
// Raw image type of a Bayer pattern value.
int32_t starModeRawTypeOfPattern(uint32_t pattern);

}  // namespace android
