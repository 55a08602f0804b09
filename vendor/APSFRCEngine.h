// The frame-rate conversion library's records and entry points, as the node binds them by name
// and the stand-in library implements them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

constexpr uint32_t kFrcFormatYv12 = 0x605;  // the buffer's fourcc is "YV12"
constexpr uint32_t kFrcFormatNv = 0x801;    // every other buffer
constexpr int32_t kFrcMovingObject = 2;     // detection result: something moves
constexpr int kFrcOutputFrames = 3;         // frames one interpolation writes

// The library's off-screen image.
struct FrcOffscreen {
    uint32_t pixelFormat;
    int32_t width;
    int32_t height;
    uint32_t reserved12;
    uint8_t* planes[4];
    int32_t pitch[4];
};
static_assert(sizeof(FrcOffscreen) == 64, "FrcOffscreen");
static_assert(offsetof(FrcOffscreen, planes) == 16, "FrcOffscreen planes");
static_assert(offsetof(FrcOffscreen, pitch) == 48, "FrcOffscreen pitch");

struct FrcInitRecord {
    uint32_t pixelFormat;
    uint32_t width;
    uint32_t height;
    uint32_t fpsRange;
    uint32_t frameNum;
};
static_assert(sizeof(FrcInitRecord) == 20, "FrcInitRecord");

struct FrcDetectParams {
    float sensitivity;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(FrcDetectParams) == 20, "FrcDetectParams");

struct FrcVersion {
    int64_t word0;
    int64_t word8;
    const char* buildDate;  // byte 16
    const char* version;    // byte 24
    int64_t word32;
};
static_assert(sizeof(FrcVersion) == 40, "FrcVersion");
static_assert(offsetof(FrcVersion, buildDate) == 16 && offsetof(FrcVersion, version) == 24, "FrcVersion texts");

using PFN_AFRC_Init = int (*)(FrcInitRecord* init, void** handle);
using PFN_AFRC_FeedSensorData = int (*)(void* handle, int type, float* data, void* extra);
using PFN_AFRC_GetSensorStatus = int (*)(void* handle, int32_t* status);
using PFN_AFRC_DetectMovingObject = int (*)(void* handle, FrcOffscreen* image, FrcDetectParams* params,
                                            int32_t* result);
using PFN_AFRC_Deflicker = int (*)(void* handle, FrcOffscreen* input, FrcOffscreen* output);
using PFN_AFRC_Interpolation = int (*)(void* handle, FrcOffscreen* input, FrcOffscreen** outputs, int flag);
using PFN_AFRC_UnInit = int (*)(void* handle);
using PFN_AFRC_GetVersion = FrcVersion (*)();
using PFN_AFRC_SetThresholdForSensor = int (*)(void* handle, int type, float delay);
using PFN_AFRC_Reset = int (*)(void* handle);

// One loaded library: its handle, then the entries.
struct FrcLibrary {
    void* handle;
    PFN_AFRC_Init init;
    PFN_AFRC_FeedSensorData feedSensorData;
    PFN_AFRC_GetSensorStatus getSensorStatus;
    PFN_AFRC_DetectMovingObject detectMovingObject;
    PFN_AFRC_Deflicker deflicker;
    PFN_AFRC_Interpolation interpolation;
    PFN_AFRC_UnInit unInit;
    PFN_AFRC_GetVersion getVersion;
    PFN_AFRC_SetThresholdForSensor setThresholdForSensor;
    PFN_AFRC_Reset reset;
};

}  // namespace android
