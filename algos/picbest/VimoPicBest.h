// Best-frame selection: the best-picture library picks the best frame of a YUV burst, its pixels
// go to input frame 0 and an ordered frame list to the blurless step (algorithm type 41).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "ArcBeautyRecords.h"
#include "PicBestRecords.h"

namespace android {

int picBestRegister(AlgoProcessData* data);
int picBestUnregister(AlgoProcessData* data);
int picBestProcess(AlgoProcessData* data);
int picBestGetInfoFunc(AlgoInfoData* info);

// Locks at most ten inputs (planes kept in frame order) and builds their off-screen records.
void fillInputImgInfo(std::vector<DizBufferPlanes>& planes, AlgoProcessData* data, PicBestParam& param);
// The face part from each frame's platform face record (at most ten faces a frame).
void fillInputFaceInfo(AlgoProcessData* data, PicBestParam& param);
// Copies the library's output image into frame 0.
void fillOutputImgInfo(std::vector<DizBufferPlanes>& planes, AlgoProcessData* data, PicBestParam& param);
// The hand-off to blurless: chosen index or -1.
void setSelectedInputFrameToBlurless(int index, AlgoProcessData* data);
int picBestDump(void* data, int width, int height, const char* name);
// ArcSoft orientation code of a roll angle in degrees.
int convertToArcsoftOrientation(float roll);

namespace picbest {
int32_t& timeEstimate();
int64_t& lastRunMs();
}  // namespace picbest

}  // namespace android
