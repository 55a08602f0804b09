// Every entry function of the interface glue, exported by name: the ones the wrapper and
// gallery-edit records name (generated from algos/wrapper_table.tsv) and the ones that only
// sub-algorithm rows, unit factories, other subsystems or the host call.
#pragma once

#include "DIZAlgoEntries.h"
#include "DIZExport.h"
#include "dizcommon/DIZAlgoWrapper.h"

namespace android {

// Blurless: the family's wrapper record, for callers that drive blurless themselves.
DIZ_EXPORT AlgoWrapper getBlurlessFunc();

// Bokeh init steps (parallel, turbo-raw and dual-portrait rows).
DIZ_EXPORT int bokehRegisterParal(AlgoProcessData* data);
DIZ_EXPORT int turbvAridoRegister(AlgoProcessData* data);
DIZ_EXPORT int tavrvAridoRegisterParal(AlgoProcessData* data);

// Single portrait per-stage steps, and the face-beauty and couple-HDR steps of its pipelines.
DIZ_EXPORT int singlePortraitInitItf(AlgoProcessData* data);
DIZ_EXPORT int singlePortraitProcessItf(AlgoProcessData* data);
DIZ_EXPORT int singlePortraitUninitItf(AlgoProcessData* data);
DIZ_EXPORT int doCopyNegEvFrameItf(AlgoProcessData* data);
DIZ_EXPORT int doChdrInitItf_sp(AlgoProcessData* data);
DIZ_EXPORT int doChdrProcessItf_sp(AlgoProcessData* data);
DIZ_EXPORT int doChdrUninitItf_sp(AlgoProcessData* data);
DIZ_EXPORT int doFacebeautyInitItf(AlgoProcessData* data);
DIZ_EXPORT int doFacebeautyUninitItf(AlgoProcessData* data);
DIZ_EXPORT int doFacebeautyNoMorphInitItf(AlgoProcessData* data);
DIZ_EXPORT int doFacebeautyNoMorphUninitItf(AlgoProcessData* data);
DIZ_EXPORT int doFacebeautyPreprocessItf(AlgoProcessData* data);
DIZ_EXPORT int doFacebeautyProcessitf(AlgoProcessData* data);

// Face rectify steps of the staged form.
DIZ_EXPORT int faceRectifyPreProcess(AlgoProcessData* data);
DIZ_EXPORT int faceRectifyLineDetectProcess(AlgoProcessData* data);
DIZ_EXPORT int faceRectifyFaceDetectRegister(AlgoProcessData* data);
DIZ_EXPORT int faceRectifyFaceDetectUnregister(AlgoProcessData* data);
DIZ_EXPORT int faceRectifyFaceDetectProcess(AlgoProcessData* data);
DIZ_EXPORT int faceRectifySegmentRegister(AlgoProcessData* data);
DIZ_EXPORT int faceRectifySegmentUnregister(AlgoProcessData* data);
DIZ_EXPORT int faceRectifySegmentProcess(AlgoProcessData* data);

// Pre-process and staged steps of other families.
DIZ_EXPORT int turbohdrPreSendFrame(AlgoProcessData* data);
DIZ_EXPORT int faceRestorePreProcess(AlgoProcessData* data);
DIZ_EXPORT int hybridRawPreProcessItf(AlgoProcessData* data);
DIZ_EXPORT int hybridRawProcessAllItf(AlgoProcessData* data);
DIZ_EXPORT int tavroSegmentItfPreProcess(AlgoProcessData* data);

}  // namespace android
