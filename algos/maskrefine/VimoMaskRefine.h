// Local-HDR mask refinement (algorithm type 72): keeps the capture's gain mask aligned with the
// processed picture, finishes its local-HDR values and hands it to the host's gain-map step.
#pragma once

#include "DIZCommon.h"
#include "maskrefine/MaskRefineRecords.h"

namespace android {

int refineRegister(AlgoProcessData* data);
int refineUnregister(AlgoProcessData* data);
int refineProcess(AlgoProcessData* data);
int refineProcessitf(AlgoProcessData* data);
int maskDvAridoProcess(AlgoProcessData* data);
int maskAfterBokehProcess(AlgoProcessData* data);
int refineGetInfoFunc(AlgoInfoData* info);

// Steps of the flow.
int getMaskBasicParams(AlgoProcessData* data, MaskInfo* info, DizBufferPlanes* maskPlanes);
void getMaskFaceParams(AlgoProcessData* data, MaskInfo* info);
void putMaskParams(AlgoProcessData* data, MaskInfo* info, DizBufferPlanes* maskPlanes);
int fillLocalHDRData(AlgoProcessData* data);
int refineProcessExit(AlgoProcessData* data, MaskInfo* info);
void refineBasicProcess(AlgoProcessData* data, MaskInfo* info);
void faceRelatedProcess(AlgoProcessData* data, MaskInfo* info);
// The rectify check, its calibration and crop, and the distortion restore of the mask.
void distortionRestoreSteps(AlgoProcessData* data, MaskInfo* info);
// Crop derivation of getMaskBasicParams: 0, or 22 when its source lacks its data.
struct MaskCropInputs {
    int32_t cropWidth = 0, cropHeight = 0;
    int32_t qpan[4] = {};  // left, top, width, height; width 0: none
    int32_t qpanWatermark = 0;
    int32_t adjustCrop = 0;
    int32_t ratio = 2;
};
int deriveMaskCrop(AlgoProcessData* data, MaskInfo* info, const MaskCropInputs& in);
void qpanWatermarkCrop(AlgoProcessData* data, MaskInfo* info, const MaskCropInputs& in);

// Whether the pro-mist renderer was initialised by the registration.
bool renderInitiated();

// Test side: the half-size final image table by physical camera id.
void resetHalfFinalImg();
// Non-zero when the final image of the physical camera is delivered at half size (0 for ids
// outside 0..5).
int32_t halfFinalImgOf(int camera);

}  // namespace android
