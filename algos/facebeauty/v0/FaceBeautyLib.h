// The bound-library record of the first face-beauty generation: one process-wide record of 37
// pointer-sized entries (library handles and vendor entry points), made and filled at register and
// read by the process stages. Entries the loader does not set stay null: the reserved words, the
// optional Slender3D_setMask when the 3D library lacks it, the libraries the default parameter
// file's library flag leaves out, and the 2D slender entries of the preview stages, which this
// generation never binds.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "dizcommon/DIZLayout.h"

// Entry points of the 3D beauty library "libRiveDezoduZur.so".
using Slender3DInitFn = void* (*)(void* initParam);                        // the engine handle, null on failure
using Slender3DProcessFn = int (*)(void* handle, void* image, void* depth, void* param);
using Slender3DDestroyFn = int (*)(void* handle);
using Slender3DPrintVersionFn = void (*)();
using Slender3DSetMaskFn = int (*)(void* handle, void* mask);
// Entry points of ArcSoft BeautyShot "libarcsoft_beautyshot.so".
using VeridImageInitFn = void* (*)(void* offscreenRecord);                 // the engine handle, null on failure
using VeridImageUnInitFn = int (*)(void* handle);
using VeridImageGetVersionFn = int (*)(char* text);                        // into a zeroed 100-byte buffer
using VeridImageResetFaceFn = int (*)(void* handle, void* faces, void* image, void* reserved, void* record);
// Every feature call: handle, record holding the parameter record's address, face selection or
// null, input image record, output image record, null; 0 on success.
using VeridImageProcessFn = int (*)(void* handle, void* param, void* faces, void* in, void* out, void* reserved);
// Entry points of Visidon eye enhance "libVDEyeEnhance.so".
using VdEyeGetVersionFn = const char* (*)();
using VdEyeProcessFn = int (*)(void* handle, void* param, void* faces, void* in, void* out, int32_t* value);
// Entry points of the preview 2D slender library (1 is success).
using Slender2DInitFn = void* (*)(void* initRecord);                       // the instance, null on failure
using Slender2DProcessFn = int32_t (*)(void* handle, int32_t textureIn, int32_t* textureOut, void* record);
using Slender2DZoomScaleFn = float (*)();
using Slender2DHandleFn = int32_t (*)(void* handle);

struct FaceBeautyLib {
    void* reserved0;
    void* handle3D;             // "/odm/lib64/libRiveDezoduZur.so"
    void* handleBeautyShot;     // "/odm/lib64/libarcsoft_beautyshot.so"
    void* handleVdEye;          // "/odm/lib64/libVDEyeEnhance.so"
    Slender3DInitFn Slender3D_init;
    Slender3DProcessFn Slender3D_process;
    Slender3DDestroyFn Slender3D_destory;
    Slender3DPrintVersionFn Slender3D_printVersion;
    void* reserved8;
    Slender3DSetMaskFn Slender3D_setMask;   // optional
    VeridImageInitFn VERID_IMAGE_Init;
    VeridImageUnInitFn VERID_IMAGE_UnInit;
    VeridImageGetVersionFn VERID_IMAGE_GetVersion;
    VeridImageResetFaceFn VERID_IMAGE_ResetFaceInImage;
    VeridImageProcessFn VERID_IMAGE_ProcessSkinSoften;
    VeridImageProcessFn VERID_IMAGE_ProcessSkinBright;
    VeridImageProcessFn VERID_IMAGE_ProcessEyeEnlargment;
    VeridImageProcessFn VERID_IMAGE_ProcessFaceSlender;
    VeridImageProcessFn VERID_IMAGE_ProcessNoseHighlight;
    VeridImageProcessFn VERID_IMAGE_ProcessEyeBright;
    VeridImageProcessFn VERID_IMAGE_ProcessDeblemish;
    VeridImageProcessFn VERID_IMAGE_ProcessDepouch;
    VeridImageProcessFn VERID_IMAGE_ProcessLipBeauty;
    VeridImageProcessFn VERID_IMAGE_ProcessRelighting;
    VeridImageProcessFn VERID_IMAGE_ProcessTeethBeauty;
    VeridImageProcessFn VERID_IMAGE_ProcessShineRemove;
    VeridImageProcessFn VERID_IMAGE_ProcessBlush;
    VeridImageProcessFn VERID_IMAGE_ProcessFaceContour;
    VdEyeGetVersionFn VDEyeEnhance_GetVersion;
    VdEyeProcessFn VERID_IMAGE_VD_ProcessEyeBright;
    VdEyeProcessFn VERID_IMAGE_VD_ProcessEyeEnlargement;
    Slender2DInitFn Slender2D_init;       // preview 2D slender library: never bound here
    Slender2DProcessFn Slender2D_process;
    Slender2DZoomScaleFn Slender2D_zoomScale;
    Slender2DHandleFn Slender2D_Reset;
    Slender2DHandleFn Slender2D_destory;
    void* reserved36;
};

// Entry n of the record (1-based) is the pointer at byte 8 (n - 1).
DIZ_CHECK_OFFSET(FaceBeautyLib, handle3D, 8 * 1);
DIZ_CHECK_OFFSET(FaceBeautyLib, handleBeautyShot, 8 * 2);
DIZ_CHECK_OFFSET(FaceBeautyLib, handleVdEye, 8 * 3);
DIZ_CHECK_OFFSET(FaceBeautyLib, Slender3D_init, 8 * 4);
DIZ_CHECK_OFFSET(FaceBeautyLib, Slender3D_printVersion, 8 * 7);
DIZ_CHECK_OFFSET(FaceBeautyLib, Slender3D_setMask, 8 * 9);
DIZ_CHECK_OFFSET(FaceBeautyLib, VERID_IMAGE_Init, 8 * 10);
DIZ_CHECK_OFFSET(FaceBeautyLib, VERID_IMAGE_ProcessSkinSoften, 8 * 14);
DIZ_CHECK_OFFSET(FaceBeautyLib, VERID_IMAGE_ProcessDeblemish, 8 * 20);
DIZ_CHECK_OFFSET(FaceBeautyLib, VERID_IMAGE_ProcessFaceContour, 8 * 27);
DIZ_CHECK_OFFSET(FaceBeautyLib, VDEyeEnhance_GetVersion, 8 * 28);
DIZ_CHECK_OFFSET(FaceBeautyLib, VERID_IMAGE_VD_ProcessEyeEnlargement, 8 * 30);
DIZ_CHECK_OFFSET(FaceBeautyLib, Slender2D_init, 8 * 31);
DIZ_CHECK_OFFSET(FaceBeautyLib, Slender2D_destory, 8 * 35);
DIZ_CHECK_SIZE(FaceBeautyLib, 8 * 37);

// The record, made from the host's tracked allocator by faceBeautyLoadlib; null before register
// and after unregister.
extern DIZ_EXPORT FaceBeautyLib* g_ai_face_beauty_lib;

namespace android {

// Library flag bits of the default parameter file's "facebeauty_algo_lib_flag" (7 when absent).
constexpr int32_t kFbLibBeautyShot = 1;
constexpr int32_t kFbLibVdEye = 2;
constexpr int32_t kFbLibSlender3D = 4;

// Binds the libraries the flag names, in the order 3D beauty, BeautyShot, Visidon (RTLD_LAZY |
// RTLD_NODELETE): 0, or -3 when the record cannot be made or a library or required symbol is
// missing (the failing library is closed again; earlier ones stay in the record). A record left
// by an earlier register is unbound first.
int faceBeautyLoadlib();
// Closes every library the record holds and frees it: 0.
int faceBeautyUnLoadlib();

}  // namespace android
