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

constexpr int kHdrV4Frames = 4;  // frames the version-4 input record describes

// The version-4 tuning record: the chosen row's ISO threshold in front.
struct HdrEngineParamV4 {
    int32_t reserved0 = 0;
    int32_t i32IsoThreshold = 0;
    int32_t i32ToneLength = 0;
    int32_t i32Brightness = 0;
    int32_t i32Saturation = 0;
    int32_t i32EnableFD = 0;
    HdrFaceInfo* pFaceInfo = nullptr;
    int32_t i32SceneType = 0;
    int32_t i32SceneRatio = 0;
    int32_t i32Contrast = 0;
    int32_t reserved44 = 0;
};

// The version-4 input record: the frames with their exposure values and buffer descriptors, and
// the output buffer's descriptor.
struct HdrEngineInputV4 {
    int32_t i32ImgNum = 0;
    int32_t reserved4 = 0;
    HdrOffscreen* pInputImages = nullptr;
    float fEV[kHdrV4Frames] = {};
    int32_t i32InputFd[kHdrV4Frames] = {};
    int32_t i32OutputFd = 0;
    int32_t reserved52 = 0;
};

DIZ_CHECK_OFFSET(HdrEngineParamV4, i32IsoThreshold, 4);
DIZ_CHECK_OFFSET(HdrEngineParamV4, i32ToneLength, 8);
DIZ_CHECK_OFFSET(HdrEngineParamV4, i32Brightness, 12);
DIZ_CHECK_OFFSET(HdrEngineParamV4, i32Saturation, 16);
DIZ_CHECK_OFFSET(HdrEngineParamV4, i32EnableFD, 20);
DIZ_CHECK_OFFSET(HdrEngineParamV4, pFaceInfo, 24);
DIZ_CHECK_OFFSET(HdrEngineParamV4, i32SceneType, 32);
DIZ_CHECK_OFFSET(HdrEngineParamV4, i32SceneRatio, 36);
DIZ_CHECK_OFFSET(HdrEngineParamV4, i32Contrast, 40);
DIZ_CHECK_OFFSET(HdrEngineInputV4, pInputImages, 8);
DIZ_CHECK_OFFSET(HdrEngineInputV4, fEV, 16);
DIZ_CHECK_OFFSET(HdrEngineInputV4, i32InputFd, 32);
DIZ_CHECK_OFFSET(HdrEngineInputV4, i32OutputFd, 48);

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
