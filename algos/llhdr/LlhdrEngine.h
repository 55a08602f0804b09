// Records of the low-light HDR engine interface (byte offsets are the library's), the bound
// library, and what each version keeps for the process.
#pragma once

#include <cstdint>

#include "dizcommon/DIZLayout.h"
#include "hdr/VimoHdrRecords.h"

namespace android {

constexpr int kLlhdrMaxImages = 8;  // images the input record holds

// The input record: the images and each one's exposure value.
struct LlhdrSrcInput {
    int32_t i32ImgNum = 0;
    int32_t reserved4 = 0;
    HdrOffscreen* pImage[kLlhdrMaxImages] = {};
    float fEV[kLlhdrMaxImages] = {};
};

// The engine parameters; the engine reads the faces from the embedded record (orientations in
// degrees: 0, 90, 180, 270).
struct LlhdrEngineParam {
    int32_t i32Intensity = 0;
    int32_t i32LightIntensity = 0;
    int32_t i32Saturation = 0;
    int32_t i32SharpenIntensity = 0;
    int32_t i32YReprocIntensity = 0;
    int32_t i32UVReprocIntensity = 0;
    int64_t bEnableFDInside = 0;  // as the engine's defaults set it
    HdrFaceInfo faceInfo;
};

DIZ_CHECK_SIZE(LlhdrSrcInput, 104);
DIZ_CHECK_OFFSET(LlhdrSrcInput, pImage, 8);
DIZ_CHECK_OFFSET(LlhdrSrcInput, fEV, 72);
DIZ_CHECK_SIZE(LlhdrEngineParam, 56);
DIZ_CHECK_OFFSET(LlhdrEngineParam, i32UVReprocIntensity, 20);
DIZ_CHECK_OFFSET(LlhdrEngineParam, bEnableFDInside, 24);
DIZ_CHECK_OFFSET(LlhdrEngineParam, faceInfo, 32);
DIZ_CHECK_SIZE(HdrFaceInfo, 24);

// The bound library (tracked native memory, from register to unregister). The handle is set only
// when every required function was bound; SetEVStep is optional, and the format test is never
// bound.
struct LlhdrLib {
    void* handle = nullptr;
    void* engine = nullptr;  // the engine of the run in progress
    long (*ARC_LLHDR_Init)(void** engine) = nullptr;
    const void* (*ARC_LLHDR_GetVersion)() = nullptr;  // version record: its text at offset 32
    long (*ARC_LLHDR_Uninit)(void** engine) = nullptr;
    // (engine, LlhdrSrcInput*, HdrFaceInfo*, HdrOffscreen* output, result index, LlhdrEngineParam*, ISO, camera type)
    long (*ARC_LLHDR_Process)(void* engine, void* input, void* faces, void* output, int32_t* resultIndex, void* params,
                              int32_t iso, int32_t cameraType) = nullptr;
    long (*ARC_LLHDR_GetDefaultParam)(void* params, int32_t iso, int32_t cameraType) = nullptr;
    long (*ARC_LLHDR_SetDRCGain)(void* engine, float gain) = nullptr;
    long (*ARC_LLHDR_SetISPGain)(void* engine, float gain) = nullptr;
    long (*ARC_LLHDR_SetEVValue)(void* engine, float ev) = nullptr;
    long (*ARC_LLHDR_SetImgOri)(void* engine, int32_t degrees) = nullptr;
    void* ARC_LLHDR_SetCallback = nullptr;
    long (*ARC_LLHDR_SetEVStep)(void* engine, int32_t step) = nullptr;
    int (*isSupportFormat)(int format) = nullptr;
};

// One version's process-wide state: the library record, the old-engine flag (the library has no
// SetEVStep) and the time estimate.
struct LlhdrState {
    int version = 1;          // 1 or 2
    LlhdrLib* lib = nullptr;
    bool oldEngine = false;
    int32_t timeEstimate = 18;    // ms
    uint64_t lastProcessUs = 18;  // µs
};

}  // namespace android
