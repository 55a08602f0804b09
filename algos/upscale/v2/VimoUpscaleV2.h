// Crop and upscale, second generation: the Visidon library "/odm/lib64/libVDUpScale.so",
// newer interface.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "UpscaleRecords.h"

namespace android {

using VDScaleImageV2Fn = _VDErrorType (*)(const _VDYUVMultiPlaneImage*, _VDYUVMultiPlaneImage*, _VDUpScaleRuntimeParams);
using VDScaleImageFromROIV2Fn = _VDErrorType (*)(const _VDYUVMultiPlaneImage*, _VDYUVMultiPlaneImage*, _VDRect,
                                                 _VDUpScaleRuntimeParams);
using VDGetVersionFn = const char* (*)();

struct UpScaleV2Lib {
    void* handle;
    VDScaleImageV2Fn scaleImage;
    VDScaleImageFromROIV2Fn scaleImageFromROI;
    VDGetVersionFn getVersion;
};
DIZ_EXPORT extern UpScaleV2Lib* g_diz_upscalev2_lib;

extern int32_t g_upscalev2_params[7];             // estimateTime, runTimeMemSize, threads, sharpen,
                                                  // memPixelLimit, sharpenSize1, sharpenSize2
extern int32_t g_upscalev2_ultrawide_params[10];  // logicCameraId, the seven, sharpenSize3, sharpenSize4
extern int32_t g_upscalev2_front_params[8];
extern int32_t g_upscalev2_tele_params[8];
extern int32_t g_upscalev2_frontzoomsupport;
extern int32_t g_upscalev2_estimate_time;
extern int64_t g_upscalev2_last_time;

DIZ_EXPORT int upScaleRegisterV2(AlgoProcessData* data);
DIZ_EXPORT int upScaleUnregisterV2(AlgoProcessData* data);
DIZ_EXPORT int upScaleGetInfoFuncV2(AlgoInfoData* info);
DIZ_EXPORT int upScaleProcessV2(AlgoProcessData* data);
DIZ_EXPORT int upScaleProcessP010V2(AlgoProcessData* data);
DIZ_EXPORT int upScaleLoadlibV2();
DIZ_EXPORT int upScaleUnLoadlibV2();

DIZ_EXPORT void getCropInfoV2(void* request, DizBufferPlanes planes, _VDRect& rect);
DIZ_EXPORT void updatePictureSize(void* request, const DizBufferDesc& desc, PictureSize& size, _VDRect& roi);
// Offsets in left/top, size in right/bottom of out.
DIZ_EXPORT void evaluateCropSize(const _VDRect& source, const _VDRect& target, _VDRect& out);
DIZ_EXPORT void dumpVDUpScaleProcessParameters(_VDYUVMultiPlaneImage* in, _VDYUVMultiPlaneImage* out,
                                               _VDUpScaleRuntimeParams* params, bool chdrCropEnable,
                                               AlgoProcessData* data, _VDErrorType result);

}  // namespace android
