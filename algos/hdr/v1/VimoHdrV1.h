// YUV multi-frame HDR, version 1, over the HDR-and-denoise library (entries in
// hdr/VimoHdrInterface.h).
#pragma once

#include "DIZCommon.h"
#include "DIZExport.h"
#include "hdr/VimoHdrRecords.h"

namespace android {

// The bound library: one per process, from register to unregister (tracked native memory).
struct HdrLibV1 {
    void* handle = nullptr;  // set only when every function was bound
    void* engine = nullptr;  // the engine of the run in progress
    long (*hdrApiInit)(void** engine, uint8_t denoise, int32_t cameraMode) = nullptr;
    long (*hdrApiGetHDRVersion)(void* engine, HdrApiParams* block) = nullptr;
    long (*hdrApiGetDenoiseVersion)(void* engine, void** version) = nullptr;
    void (*hdrApiUninit)(void** engine) = nullptr;
    long (*hdrApiProcess)(void* engine, HdrEngineInput* input, HdrOffscreen* result, HdrEngineParam** params) = nullptr;
    void* hdrApiParameterDetect = nullptr;
    void* hdrApiSetCallback = nullptr;
};

extern HdrLibV1* g_diz_hdr_lib;

// Opens the library and binds its seven functions into the record; 0 or -1.
int hdrLoadlib_v1();
// Closes the library and frees the record, without logging; always 0.
DIZ_EXPORT int hdrUnloadlib_v1();

}  // namespace android
