// Single portrait on the capture's reference image, on the caller's GLES context: the preview
// segmentation library's mask and the preview render library's blur or colour retention into
// the request's spare texture.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "singleportrait/ref/TavroBlurPreviewRecords.h"

namespace android {

int singlePortraitRefRegister(AlgoProcessData* request);
int singlePortraitRefProcess(AlgoProcessData* request);
int singlePortraitRefUnregister(AlgoProcessData* request);

void prepareBlurPreviewFaceInfo(AlgoProcessData* request, TZ_BLUR_PREVIEW_FACEINFO* info);
void onSegment(AlgoProcessData* request, void* pixels, int width, int height, uint8_t* mask, int faceNum,
               int orientation, const uint32_t (*faceRects)[4]);
int getMaskTextureBySegment(uint8_t* mask, int faceNum);

// The mask side the segmentation library reported at register (192 until then).
int32_t singlePortraitRefMaskSide();

}  // namespace android
