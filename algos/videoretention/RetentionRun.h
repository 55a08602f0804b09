// Portrait colour retention over the Ixo retention libraries: what the two generations share
// (library binding, handle creation from the model, look-up images, the packed working image,
// the time estimate), with the generation's differences in its Generation record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZCommon.h"
#include "DIZInterfaceLog.h"
#include "dizcommon/DIZLayout.h"
#include "singleblur/CaptureBlurCommon.h"

namespace android {
namespace retention {

struct RetentionImage {
    int32_t code0;
    int32_t code1;
    uint8_t reserved8[8];
    uint8_t* image;
    uint64_t size;
    int32_t width;
    int32_t height;
    int32_t orientation;
    uint8_t reserved44[28];
};
DIZ_CHECK_OFFSET(RetentionImage, image, 16);
DIZ_CHECK_OFFSET(RetentionImage, orientation, 40);
DIZ_CHECK_SIZE(RetentionImage, 72);

struct RetentionLutParam {
    int32_t kind;
    int32_t reserved4;
    const char* path;
    uint64_t length;
};
DIZ_CHECK_SIZE(RetentionLutParam, 24);

// The fields the step sets in the library's config (64 bytes in generation 1, 56 in 2).
struct RetentionConfig {
    int32_t mode;
    int32_t flag;
    uint8_t reserved8[8];
    const void* model;
    uint64_t modelSize;
    const char* cacheDir;
    const char* libraryDir;
    uint8_t reserved48[16];
};
DIZ_CHECK_OFFSET(RetentionConfig, cacheDir, 32);
DIZ_CHECK_SIZE(RetentionConfig, 64);

// A generation's library, layout and texts.
struct Generation {
    int number;                  // 1 or 2
    const char* library;
    size_t tableBytes;           // 72 or 80
    int apiPatch;                // n of the get-api and default-config calls
    size_t configBytes;          // 64 or 56
    int versionSlot;             // -1: not read
    int createSlot, setParamSlot, destroySlot, processSlot;
    const char* memoryScope;
    const char* initFailLine;
};
extern const Generation kGeneration1;
extern const Generation kGeneration2;

// One generation's process-wide state.
struct State {
    void* library = nullptr;
    void* initDefaultConfig = nullptr;
    void* getApiImpl = nullptr;
    void* table[10] = {};
    void* handle = nullptr;
    captureblur::Estimate estimate{270, 200, 270, 270};
};

constexpr const char* kEstimateKey = "com.tavro.diz.params.videoretention";

int registerGeneration(const Generation& g, State& s);
int unregisterGeneration(const Generation& g, State& s);
int processGeneration(const Generation& g, State& s, AlgoProcessData* data);
int getInfoGeneration(State& s, AlgoInfoData* info);

// The portrait look-up image for a camera.
const char* portraitLut(int cameraId);

}  // namespace retention
}  // namespace android
