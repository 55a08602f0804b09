// The bound engine interface of the SuperPhoto library (one record per process) and the scene
// dump of its calls.
#pragma once

#include "SceneDump.h"
#include "superphoto/v3/SuperphotoV3.h"

namespace android {

// Gathers the C entry points of the SuperPhoto library as typed function pointers, with the
// library handle and a scratch pointer, so that callers go through one record. Each pointer starts
// null and bound starts false, so bound has to be true before a required entry is called. The
// engine pointer that VDSuperPhoto_Initialize writes through its second argument is the first
// argument of the VDSuperPhotoEngine_ calls.
struct SuperPhotoLibTableV3 {
    void* handle = nullptr;
    void* word8 = nullptr;  // never set
    void* scratch = nullptr;  // 260 zero bytes
    int (*VDSuperPhoto_Initialize)(superphotov3::VDSuperPhotoInitParameters_s* init, void** engine) = nullptr;
    int (*VDSuperPhoto_GetDefaultInitParameters)(superphotov3::VDSuperPhotoInitParameters_s* init) = nullptr;
    int (*VDSuperPhotoEngine_GetDefaultProcessParametersForFrontCamera)(
        void* engine, superphotov3::VDSuperPhotoProcessParameters_s* process) = nullptr;
    int (*VDSuperPhotoEngine_GetDefaultProcessParametersForRearCamera)(
        void* engine, superphotov3::VDSuperPhotoProcessParameters_s* process) = nullptr;
    int (*VDSuperPhotoEngine_SetImages)(void* engine, int count, superphotov3::VDImage_s* inputs,
                                        superphotov3::VDImage_s* output) = nullptr;
    int (*VDSuperPhotoEngine_SetImageFaces)(void* engine, int count, void* faces) = nullptr;
    int (*VDSuperPhotoEngine_Process)(void* engine, superphotov3::VDSuperPhotoProcessParameters_s* process) = nullptr;
    int (*VDSuperPhotoEngine_CancelRequest)(void* engine) = nullptr;
    // An untyped slot; it has no signature, so it cannot be called as it stands.
    void* unbound0 = nullptr;
    int (*VDSuperPhotoEngine_GetReferenceFrameIndex)(void* engine, int* index) = nullptr;
    int (*VDSuperPhotoEngine_Release)(void* engine) = nullptr;
    const char* (*VDSuperPhoto_ErrorString)(int code) = nullptr;
    const char* (*VDSuperPhoto_GetVersion)() = nullptr;
    void* unbound1 = nullptr;
    void* unbound2 = nullptr;
    // Can still be null when bound is true, so test this pointer itself before calling it.
    int (*VDSuperPhotoEngine_GetOutputImage)(void* engine, superphotov3::VDImage_s* output) = nullptr;  // optional
    int (*VDSuperPhotoEngine_GetMotionFilteringMask)(void* engine, superphotov3::VDImage_s* mask) = nullptr;  // optional
    bool bound = false;  // every required function found
};

extern DIZ_EXPORT SuperPhotoLibTableV3* g_diz_superphoto_lib_v3;

namespace superphotov3 {
SceneDump& sceneDump();
}  // namespace superphotov3

}  // namespace android
