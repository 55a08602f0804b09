// Dark sight: a RAW16 night burst registered into frame 1, then denoised into frame 0 by the
// night-vision engine (algorithm type 21).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DIZBufferAccess.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZLayout.h"

namespace android {

struct DarkSightInitConfig {
    const char* mainModel;
    const char* wideModel;
    const char* runtimeLib;
    int64_t reserved;
    int32_t* noiseMode;  // 0 addition, 1 subtraction
};
DIZ_CHECK_OFFSET(DarkSightInitConfig, noiseMode, 32);
DIZ_CHECK_SIZE(DarkSightInitConfig, 40);

struct DarkSightImage {
    int32_t width, height;
    void* plane;
    int64_t pixels;
};
DIZ_CHECK_OFFSET(DarkSightImage, plane, 8);
DIZ_CHECK_SIZE(DarkSightImage, 24);

struct DarkSightRunParam {
    int32_t cameraId, zero, bayerPattern;
    float one, denoiseLevel;
};
DIZ_CHECK_SIZE(DarkSightRunParam, 20);

struct DarkSightLib {
    using VersionFn = int (*)();
    // The library's own call form: records travel as untyped pointers.
    using InitFn = int (*)(void*, void**);
    using ProcessFn = int (*)(void*, void*, void*, void*);
    using ReleaseFn = int (*)(void**);

    void* libHandle;
    void* algoHandle;
    VersionFn getVersion;
    InitFn initHandle;
    ProcessFn processImages;
    void* fourth;  // never called
    ReleaseFn releaseHandle;
    DarkSightInitConfig* config;
};
DIZ_CHECK_OFFSET(DarkSightLib, getVersion, 16);
DIZ_CHECK_OFFSET(DarkSightLib, releaseHandle, 48);
DIZ_CHECK_OFFSET(DarkSightLib, config, 56);
DIZ_CHECK_SIZE(DarkSightLib, 64);

struct FrameRegistrationLib {
    void* libHandle;
    void* preProcess;  // tzNoxviewPreProcess
};
DIZ_CHECK_SIZE(FrameRegistrationLib, 16);

struct DARKSIGHTRECT {
    int32_t left, top, right, bottom;
};

constexpr int kDarkSightFrames = 12;
constexpr int kDarkSightFaces = 5;

struct DarkSightParam {
    int32_t iWidth, iHeight, stride, iCameraId, orientation;
    char captureTime[128];
    int64_t iShutter[kDarkSightFrames];
    float sensorGain[kDarkSightFrames];
    float ispDigitalGain[kDarkSightFrames];
    float fLuxIndex[kDarkSightFrames];
    float fDRCGain[kDarkSightFrames];
    float WBGain[4];
    float ccm[9];
    float colorTemperature;
    float scale;
    int32_t blackLevel[4];
    int32_t totalIso[kDarkSightFrames];
    int32_t iExpValues[kDarkSightFrames];
    int32_t frameCount;
    int32_t framesUsed;
    DARKSIGHTRECT faces[kDarkSightFaces];
    int32_t faceOrientation;
    int32_t faceCount;
    char sensorName[64];
    int32_t bayerPattern;
};

struct DarkSightDenoiseRow {
    float lux, denoise, intensity, kick;
};

// The denoise table the process step rewrites and the registration reads.
struct DarkSightDenoiseTable {
    static constexpr int kRows = 10;
    DarkSightDenoiseRow rows[kRows];
    bool full;
    int32_t cameraId;
};

extern DarkSightLib* g_diz_darksight_lib;
extern FrameRegistrationLib* g_diz_frame_registration_lib_ptr;

int darkSightRegister(AlgoProcessData* data);
int darkSightUnregister(AlgoProcessData* data);
int darkSightProcess(AlgoProcessData* data);
int darkSightGetInfoFunc(AlgoInfoData* info);
int darkSightLoadlib();
int darkSightUnloadlib();
int initDarkSightAlgo();
int unInitDarkSightAlgo();

void getDarkSightAlgoMetaData(DarkSightParam* param, void* request);
int mult_image_registration(AlgoProcessData* data, DarkSightParam* param, std::vector<DizBufferPlanes>& planes);

// Debug output, switched by properties: the burst's RAW planes and parameter text, a plane of the
// result, and face rectangles painted as 2 x 2 blocks of colour[0] into 16-bit pixels.
void dump_ds_rawandparam(AlgoProcessData* data, DarkSightParam param, float denoise,
                         std::vector<DizBufferPlanes>& planes);
int vimo_ds_dumraw(const void* buffer, const char* path, int a, int b);
void drawRect(uint16_t* pixels, DARKSIGHTRECT rect, int stride, int scanline, int thickness, const int* colour);

namespace darksight {
DarkSightDenoiseTable& denoiseTable();
// Fills the table from a JSON value (groups of 4 with full, else 2; a partial last group is
// dropped) and returns the denoise level for the lux index (0.5 when no row is below it).
float chooseDenoise(const float* values, size_t count, bool full, float lux);
// Writes the first plane under the night folder as "<time>_rawhdr_dump_w[..]_h[..]_<tail>".
void dumpPlane(const DarkSightParam& param, const DizBufferPlanes& plane, const char* tail);
// Paints the record's faces into the output, or a default square that becomes face 0.
void drawFaces(DarkSightParam& param, const DizBufferPlanes& output);
}  // namespace darksight

}  // namespace android
