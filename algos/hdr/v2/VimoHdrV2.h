// YUV multi-frame HDR, version 2, over the version-4 HDR-and-denoise library (entries in
// hdr/VimoHdrInterface.h): four-frame NV21, NV12 or P010 bursts, the engine kept from register to
// unregister, the merged frame delivered by replacing the first input slot's buffer.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "dizcommon/DIZLayout.h"
#include "hdr/VimoHdrRecords.h"

namespace android {

// The bound version-4 library: one per process, from register to unregister (tracked native
// memory), with the engine initialised at register.
struct HdrLibV2 {
    void* handle = nullptr;  // set only when every function was bound
    void* engine = nullptr;
    long (*hdrApiInit)(void** engine, unsigned char denoise, int cameraMode, int inputMode) = nullptr;
    long (*hdrApiGetHDRVersion)(void* engine, void** block) = nullptr;
    long (*hdrApiGetDenoiseVersion)(void* engine, void** version) = nullptr;
    long (*hdrApiUninit)(void** engine) = nullptr;
    // (engine, HdrEngineInputV4*, HdrOffscreen* result, the block's second slot)
    long (*hdrApiProcess)(void* engine, void* input, void* result, void** params) = nullptr;
    void* hdrApiSetCallback = nullptr;
    int (*isSupportFormat)(int format) = nullptr;  // not bound by the load
};

extern HdrLibV2* g_diz_hdr_lib_v2;

// The module settings of "com.tavro.diz.params.hdr.v2".
struct HdrV2Settings {
    int32_t estimateTime = 270;  // ms, logged only
    int32_t runTimeMemSize = 160;  // MB, reported by get-info
    int32_t bufferReuse = 0;  // non-zero: the merged frame goes into the last input buffer
};
const HdrV2Settings& hdrV2Settings();

// Opens the version-4 library and binds its six functions into the record; 0 or -1.
int hdrLoadlib_v2();
// Closes the library and frees the record, without uninitialising the engine; always 0.
DIZ_EXPORT int hdrUnloadlib_v2();

}  // namespace android
