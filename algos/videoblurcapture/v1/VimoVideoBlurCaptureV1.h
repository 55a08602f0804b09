// Video-bokeh capture, first generation: background blur by one strength through the bokeh
// post-processing library and its merged model, in place on the locked frame.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZLayout.h"
#include "singleblur/CaptureBlurCommon.h"

namespace android {

// The library's entry table (15 entries).
struct VideoBlurCaptureApi {
    void (*setLogLevel)(int level);
    void* reserved1;
    int (*createHandle)(void** handle, const void* model, uint32_t modelSize, void* config);
    int (*releaseHandle)(void** handle);
    void* reserved4[4];
    int (*process)(void* handle, void* image, float intensity);  // a VideoBlurCaptureImage
    void* reserved9[6];
};
DIZ_CHECK_OFFSET(VideoBlurCaptureApi, process, 64);
DIZ_CHECK_SIZE(VideoBlurCaptureApi, 120);

struct VideoBlurCaptureConfig {
    uint8_t reserved0[8];
    const char* cacheDir;
    const char* libraryDir;
    int32_t reserved24;
    int32_t flag;  // 1
};
DIZ_CHECK_SIZE(VideoBlurCaptureConfig, 32);

struct VideoBlurCaptureImage {
    uint8_t reserved0[8];
    uint8_t* image;
    uint64_t size;
    int32_t width;
    int32_t height;
    int32_t orientation;
    int32_t stride;
    int32_t scanline;
    uint8_t reserved44[20];
};
DIZ_CHECK_OFFSET(VideoBlurCaptureImage, stride, 36);
DIZ_CHECK_SIZE(VideoBlurCaptureImage, 64);

using HumanEffectsTableFn = int (*)(void* record, int size, int major, int minor, int patch);

extern DIZ_EXPORT void* videoblurcapture_handle;
extern DIZ_EXPORT HumanEffectsTableFn human_effects_get_api_impl;
extern DIZ_EXPORT HumanEffectsTableFn human_effects_init_default_config;
extern DIZ_EXPORT VideoBlurCaptureApi VideoBlurCaptureFunctionsApi;
extern DIZ_EXPORT void* algohandle;

int videoBlurCaptureRegisterV1(AlgoProcessData* data);
int videoBlurCaptureUnregisterV1(AlgoProcessData* data);
int videoBlurCaptureProcessV1(AlgoProcessData* data);
int videoBlurCaptureGetInfoFuncV1(AlgoInfoData* info);

namespace videoblur {
captureblur::Estimate& estimateV1();
}  // namespace videoblur

}  // namespace android
