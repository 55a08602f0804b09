// Interface glue of single-camera portrait (algorithm type 48): V1 the serial form, V2 the
// dependency-driven form and V3 the per-stage form on the in-house library, chosen at every
// wrapper register; and the step functions of the per-stage pipelines (init and process
// dispatchers, copy and uninit units, face-beauty and couple-HDR steps). The dispatchers find
// their stage from the process type the host stores for the calling thread.
#pragma once

#include "DIZExport.h"
#include "glue/DIZGlueEntries.h"

namespace android {

DIZ_EXPORT int doFacebeautyProcessFB(AlgoProcessData* data);
DIZ_EXPORT int doFacebeautyProcessMakeup(AlgoProcessData* data);
DIZ_EXPORT int doFacebeautyProcessWithoutMorph(AlgoProcessData* data);
DIZ_EXPORT int doFacebeautyProcessMorph(AlgoProcessData* data);

int singlePortraitRegister_V1(AlgoProcessData* data);
int singlePortraitUnregister_V1(AlgoProcessData* data);
int singlePortraitProcess_V1(AlgoProcessData* data);
int singlePortraitGetInfoFunc_V1(AlgoInfoData* info);
int singlePortraitReleaseResource_V1(AlgoProcessData* data);
int singlePortraitRegister_V2(AlgoProcessData* data);
int singlePortraitUnregister_V2(AlgoProcessData* data);
int singlePortraitProcess_V2(AlgoProcessData* data);
int singlePortraitGetInfoFunc_V2(AlgoInfoData* info);
int singlePortraitReleaseResource_V2(AlgoProcessData* data);
int singlePortraitRegister_V3(AlgoProcessData* data);
int singlePortraitUnregister_V3(AlgoProcessData* data);
int singlePortraitProcess_V3(AlgoProcessData* data);
int singlePortraitCancel_V3(AlgoProcessData* data);
int singlePortraitGetInfoFunc_V3(AlgoInfoData* info);
int singlePortraitReleaseResource_V3(AlgoProcessData* data);

// Stages of the per-stage form.
int dvAridoCommonInit(AlgoProcessData* data);
int dvAridoSegInit(AlgoProcessData* data);
int dvAridoDepthInit(AlgoProcessData* data);
int dvAridoMattingInit(AlgoProcessData* data);
int dvAridoSegmentProcess(AlgoProcessData* data);
int dvAridoBlurmapProcess(AlgoProcessData* data);
int dvAridoDofmaskProcess(AlgoProcessData* data);
int dvAridoRenderProcess(AlgoProcessData* data);
int dvAridoRefineProcess(AlgoProcessData* data);
int dvAridoUninit(AlgoProcessData* data);
int doCopyNegtiveEvFrame(AlgoProcessData* data);
int doChdrInit(AlgoProcessData* data);
int doChdrProcess(AlgoProcessData* data);
int doChdrUninit(AlgoProcessData* data);
int doFacebeautyProcess(AlgoProcessData* data);
int doFBMakeupProcess(AlgoProcessData* data);
int doFBWithoutMorphProcess(AlgoProcessData* data);
int doFMorphProcess(AlgoProcessData* data);

}  // namespace android
