// Crop and upscale, first generation: the Visidon library "/odm/lib64/libVDUpScale.so", older
// interface (a whole-image scale and a scale from a window).
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "UpscaleRecords.h"

namespace android {
using VDScaleImageV1Fn = _VDErrorType (*)(const _VDYUVMultiPlaneImage*, _VDYUVMultiPlaneImage*,
                                          _VDUpScaleRuntimeParamsV1);
using VDScaleImageFromROIV1Fn = _VDErrorType (*)(const _VDYUVMultiPlaneImage*, _VDYUVMultiPlaneImage*, _VDRect,
                                                 _VDUpScaleRuntimeParamsV1);

struct UpScaleLib {
    void* handle;
    VDScaleImageV1Fn scaleImage;
    VDScaleImageFromROIV1Fn scaleImageFromROI;
};
DIZ_EXPORT extern UpScaleLib* g_diz_upscale_lib;

extern int32_t g_upscale_params[7];  // estimateTime, runTimeMemSize, threads, sharpen, memPixelLimit,
                                     // sharpenSize1, sharpenSize2
extern int32_t g_upscale_frontzoomsupport;
extern int32_t g_upscale_preventdownscale;
extern int32_t g_upscale_outputWidthHpic;
extern int32_t g_upscale_estimate_time;
extern int64_t g_upscale_last_time;

DIZ_EXPORT int upScaleRegisterV1(AlgoProcessData* data);
DIZ_EXPORT int upScaleUnregisterV1(AlgoProcessData* data);
DIZ_EXPORT int upScaleGetInfoFuncV1(AlgoInfoData* info);
DIZ_EXPORT int upScaleProcessV1(AlgoProcessData* data);
DIZ_EXPORT int upScaleLoadlibV1();
DIZ_EXPORT int upScaleUnLoadlibV1();
// The zoom window of "zoom_ratio", or the request's cropRect when a crop size of another aspect
// is given.
DIZ_EXPORT void getCropInfo(void* request, DizBufferPlanes planes, _VDRect& rect);

}  // namespace android
