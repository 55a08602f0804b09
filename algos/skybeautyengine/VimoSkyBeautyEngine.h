// Sky beauty (algorithm type 70): the sky-segmentation library enhances the sky of an outdoor
// capture in a new frame 0; indoor scenes (colour-sensor infrared index, preview lux) are left alone.
#pragma once

#include "DIZAlgoImageV2.h"
#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {

DIZ_EXPORT extern float sky_irData;
DIZ_EXPORT extern int pre_lux;
DIZ_EXPORT extern int sky_angle_of_shot;
DIZ_EXPORT extern int sky_ai_state;
DIZ_EXPORT extern float sky_saturation;
DIZ_EXPORT extern float sky_brightness;

int skyBeautyEngineRegister(AlgoProcessData* data);
int skyBeautyEngineUnregister(AlgoProcessData* data);
int skyBeautyEngineProcess(AlgoProcessData* data);
int skyBeautyEngineGetInfoFunc(AlgoInfoData* info);
DIZ_EXPORT void skyPrepareImage(DizBufferPlanes* planes, ::Image* image);

}  // namespace android
