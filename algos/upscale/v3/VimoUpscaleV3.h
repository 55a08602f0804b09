// Crop and upscale, third generation: the maker's upscale library "/odm/lib64/libUpScale.so".
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "UpscaleRecords.h"

namespace android {

using UpScaleImageFn = _ErrorType (*)(_YUVMultiPlaneImage*, _YUVMultiPlaneImage*, _UpScaleRuntimeParams*);
using UpScaleImageFromROIFn = _ErrorType (*)(_YUVMultiPlaneImage*, _YUVMultiPlaneImage*, _Rect*,
                                             _UpScaleRuntimeParams*);
using UpScaleGetVersionFn = const char* (*)();

// The bound library (tracked native memory, 32 bytes); null while not registered.
struct UpScaleV3Lib {
    void* handle;
    UpScaleImageFn upScaleImage;
    UpScaleImageFromROIFn upScaleImageFromROI;
    UpScaleGetVersionFn getVersion;
};
DIZ_EXPORT extern UpScaleV3Lib* g_diz_upscalev3_lib;

// Tuning (load-time defaults, replaced by register from JSON).
extern int32_t g_upscalev3_params[9];             // estimateTime, runTimeMemSize, numThreads, sharpen,
                                                  // memPixelLimit, sharpenSize1, sharpenSize2,
                                                  // scaleMethod, p010ScaleMethod
extern int32_t g_upscalev3_ultrawide_params[10];  // logicCameraId, then as above to sharpenSize2,
                                                  // sharpenSize3, sharpenSize4
extern int32_t g_upscalev3_front_params[8];
extern int32_t g_upscalev3_tele_params[8];
extern int32_t g_upscalev3_frontzoomsupport;
extern int32_t g_upscalev3_portraitratiosupport;
extern int32_t g_upscalev3_estimate_time;
extern int64_t g_upscalev3_last_time;

DIZ_EXPORT int upScaleRegisterV3(AlgoProcessData* data);
DIZ_EXPORT int upScaleUnregisterV3(AlgoProcessData* data);
DIZ_EXPORT int upScaleGetInfoFuncV3(AlgoInfoData* info);
DIZ_EXPORT int upScaleProcessV3(AlgoProcessData* data);
DIZ_EXPORT int upScaleProcessP010V3(AlgoProcessData* data);
DIZ_EXPORT int upScaleLoadlibV3();
DIZ_EXPORT int upScaleUnLoadlibV3();
DIZ_EXPORT void dumpUpScaleProcessParameters(_YUVMultiPlaneImage* in, _YUVMultiPlaneImage* out,
                                             _UpScaleRuntimeParams* params, bool chdrCropEnable,
                                             AlgoProcessData* data, _ErrorType result);

// The runtime parameters of a request: block by capture mode 14 or logical camera id, sharpen
// only for the block's sharpen widths.
_UpScaleRuntimeParams upScaleRuntimeParamsV3(const AlgoProcessData* data, int32_t outputWidth, bool p010);

// Windows (each _Rect is left, top, right, bottom unless said otherwise).
DIZ_EXPORT void getCropInfoV3(void* request, const DizBufferPlanes& planes, _Rect& rect);
DIZ_EXPORT void adjustCropRect(AlgoProcessData* data, int width, int height, _Rect& rect,
                               _UpScaleRuntimeParams& params);
// Offsets in left/top, size in right/bottom of out.
DIZ_EXPORT void evaluateCropSize(const _Rect& size, const _Rect& ratio, _Rect& out);
DIZ_EXPORT bool checkCropRectValid(_Rect rect, int width, int height);
DIZ_EXPORT void updatePictureSize(void* request, const DizBufferDesc& desc, PictureSize& size, _Rect& roi);
DIZ_EXPORT void getRotateMirrorInfo(AlgoProcessData* data, int& angle, int& mirror);
DIZ_EXPORT _Rect rect2SrcRectV3(int angle, int mirror, _Rect rect, int srcWidth, int srcHeight);

}  // namespace android
