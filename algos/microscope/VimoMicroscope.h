// Microscope filter (algorithm type 39): one of eight patterned filters, named in the request,
// drawn in place on frame 0 by the Ixo filter library with its curve and colour images.
#pragma once

#include <sys/time.h>

#include <cstdint>
#include <string>

#include "DIZCommon.h"
#include "dizcommon/DIZLayout.h"

namespace android {

struct IxoMicroscopeLib {
    void* library;
    int (*getApiImpl)(void* table, int size, int major, int minor, int patch);
    int (*initDefaultConfig)(void* config, int size, int major, int minor, int patch);
};
DIZ_CHECK_SIZE(IxoMicroscopeLib, 24);

// The library's table (9 entries; those called are named).
struct IxoMicroscopeApi {
    int (*setLogLevel)(int level);
    void* reserved1;
    int (*create)(void** handle, void* config);
    int (*setConfig)(void* handle, void* config);
    int (*destroy)(void** handle);
    void* reserved5;
    int (*process)(void* handle, void* image);  // an IxoMicroscopeImage
    void* reserved7[2];
};
DIZ_CHECK_SIZE(IxoMicroscopeApi, 72);

struct IxoMicroscopeConfig {
    uint8_t defaults0[40];
    int32_t word40;
    int32_t filterIndex;
    uint8_t zero48[16];
    const char* curveImage;
    int32_t curveWidth;
    int32_t curveHeight;
    uint8_t zero80[16];
    const char* colourImage;
    int32_t colourWidth;
    int32_t colourHeight;
    int32_t word112;
    uint8_t defaults116[4];
};
DIZ_CHECK_OFFSET(IxoMicroscopeConfig, curveImage, 64);
DIZ_CHECK_OFFSET(IxoMicroscopeConfig, colourImage, 96);
DIZ_CHECK_OFFSET(IxoMicroscopeConfig, word112, 112);
DIZ_CHECK_SIZE(IxoMicroscopeConfig, 120);

struct IxoMicroscopeImage {
    uint8_t reserved0[8];
    uint8_t* image;
    int64_t size;  // stride x scanline x 3 / 2
    int32_t width;
    int32_t height;
    int32_t rotation;  // 90
    int32_t stride;
    int32_t scanline;
    uint8_t reserved44[20];
};
DIZ_CHECK_SIZE(IxoMicroscopeImage, 64);

extern IxoMicroscopeApi* microscopeApi;
extern IxoMicroscopeConfig* microscopeConfig;
extern IxoMicroscopeLib* ixo_microscope_filter_lib;
extern void* microscopeHandle;

int microscopeRegister(AlgoProcessData* data);
int microscopeUnregister(AlgoProcessData* data);
int microscopeProcess(AlgoProcessData* data);
int microscopeGetInfoFunc(AlgoInfoData* info);
int microscopeLoadlib();
int microscopeUnloadlib();
int filterTypeToIndex(const std::string& type);

namespace microscope {
// The colour image of a filter index.
const char* colourImage(int index);
void resetEstimates();
// Milliseconds from start to end of the wall clock, each microsecond part truncated to ms.
int64_t elapsedMs(const timeval& start, const timeval& end);
}  // namespace microscope

}  // namespace android
