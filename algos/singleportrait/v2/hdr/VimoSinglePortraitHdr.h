// Couple-HDR and low-light HDR engines of the dependency-driven single portrait: the engine
// records the context holds, and the binding of both libraries (open, bind by name, close).
#pragma once

#include <cstdint>

#include "DIZExport.h"

namespace android {

struct SinglePortrait;

// Couple HDR, "/odm/lib64/libarcsoft_hdr_couple_api.so".
struct CHdrEngine {
    void* libHandle = nullptr;   // non-null: loaded
    void* pAlgoHandle = nullptr; // engine instance of a run
    int32_t outputSize = 0;
    // The library's functions answer a long status.
    long (*hdrApiInit)(void** handle, uint8_t denoise, int32_t cameraMode) = nullptr;
    long (*hdrApiProcess)(void* handle, void* input, void* output, void* params) = nullptr;
    long (*hdrApiUninit)(void** handle) = nullptr;
    long (*hdrApiGetHDRVersion)(void* handle, void** version) = nullptr;
    long (*hdrApiGetCropInfo)(void* handle, int32_t* rect) = nullptr;  // optional
};

// Low-light HDR, "/odm/lib64/libarcsoft_low_light_hdr_for_neon.so" or
// "/odm/lib64/libarcsoft_low_light_hdr.so".
struct LLHdrEngine {
    void* libHandle = nullptr;
    void* pAlgoHandle = nullptr;
    int32_t outputSize = 0;
    void* ARC_LLHDR_Init = nullptr;
    void* ARC_LLHDR_Process = nullptr;
    void* ARC_LLHDR_Uninit = nullptr;
    void* ARC_LLHDR_GetVersion = nullptr;
    void* ARC_LLHDR_GetDefaultParam = nullptr;
    void* ARC_LLHDR_SetDRCGain = nullptr;
    void* ARC_LLHDR_SetCallback = nullptr;
    void* ARC_LLHDR_SetImgOri = nullptr;
    void* ARC_LLHDR_SetEVStep = nullptr;  // optional: absent on older libraries
    void* ARC_LLHDR_SetISPGain = nullptr;
    void* ARC_LLHDR_SetEVValue = nullptr;
};

// 0 when bound; -1 for a null engine, a library that does not open or a missing required symbol.
DIZ_EXPORT int singlePortraitCHdrLoadLibrary_V2(CHdrEngine* engine);
DIZ_EXPORT int singlePortraitCHdrUnloadLibrary_V2(CHdrEngine* engine);
DIZ_EXPORT bool isSinglePortraitCHdrLibraryLoaded_V2(CHdrEngine* engine);
DIZ_EXPORT int singlePortraitLLHdrLoadLibrary_V2(LLHdrEngine* engine);
DIZ_EXPORT int singlePortraitLLHdrUnloadLibrary_V2(LLHdrEngine* engine);
DIZ_EXPORT bool isSinglePortraitLLHdrLibraryLoaded_V2(LLHdrEngine* engine);

// Set by the low-light load when the library lacks ARC_LLHDR_SetEVStep.
bool llhdrUseOldVersionV2();

// Sets the routine-done flag and wakes its waiters.
DIZ_EXPORT void singlePortraitProcessDoneSignal_V2(SinglePortrait* context);

}  // namespace android
