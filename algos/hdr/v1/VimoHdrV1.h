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
    // The engine's C interface: records are passed as untyped addresses.
    long (*hdrApiInit)(void** engine, unsigned char denoise, int cameraMode) = nullptr;
    long (*hdrApiGetHDRVersion)(void* engine, void** block) = nullptr;  // the parameter block
    long (*hdrApiGetDenoiseVersion)(void* engine, void** version) = nullptr;
    long (*hdrApiUninit)(void** engine) = nullptr;
    // (engine, HdrEngineInput*, HdrOffscreen* result, the block's second slot)
    long (*hdrApiProcess)(void* engine, void* input, void* result, void** params) = nullptr;
    void* hdrApiParameterDetect = nullptr;
    void* hdrApiSetCallback = nullptr;
};

extern HdrLibV1* g_diz_hdr_lib;

// Opens the library and binds its seven functions into the record; 0 or -1.
int hdrLoadlib_v1();
// Closes the library and frees the record, without logging; always 0.
DIZ_EXPORT int hdrUnloadlib_v1();

}  // namespace android
