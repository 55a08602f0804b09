// Raw-to-YUV step: decides which slots, metadata slot, crop and frame count the host's
// Bayer-to-YUV service converts (algorithm types 22 and 92, sub-algorithm rows 26 and 36).
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZGeometry.h"

namespace android {

// Bayer order as the per-sensor tuning gives it, and as the DNG writer stores it.
enum BAYER_PATTERN : int32_t {};
enum SensorPatternType : int32_t {};

int rtoyRegister(AlgoProcessData* data);
int rtoyUnregister(AlgoProcessData* data);
int rtoyProcess(AlgoProcessData* data);
int rtoyGroupProcess(AlgoProcessData* data);
int rtoyGetInfo(AlgoInfoData* info);

int rtoyProcessParallel(AlgoProcessData* data);
int rtoyProcessParallelAll(AlgoProcessData* data);
int rtoyRefPreProcess(AlgoProcessData* data);
int rtoyRefProcess(AlgoProcessData* data);
int rtoyRefUninit(AlgoProcessData* data);

// True when the request metadata holds the SAT snapshot master-pipeline tag.
bool isSATMode(AlgoProcessData* data);
// The sensor's pattern for the DNG writer; pattern is written only on success.
bool getSensorPattern(const char* sensorName, SensorPatternType& pattern);
// Stores "dng_bayer_pattern_type" when the sensor's pattern is known.
void setRawPatternType(AlgoProcessData* data);

namespace rtoy {
// Whether slot's buffer is RAW16 or RAW10; width and height when asked. False for slots outside 0..23.
bool slotIsRaw(AlgoProcessData* data, int slot, uint32_t* width = nullptr, uint32_t* height = nullptr);
// The conversion call with its failure line.
int convert(AlgoProcessData* data, int slot, int metaSlot, int third, bool flag, APSRECT* crop, int frames);
// A raw image (2 bytes a pixel, stride 2 x width) over a buffer it holds one reference to,
// entered in the memory trace; deleteRawImage leaves the trace, then deletes (null ignored).
RawImage* newRawImage(void* buffer, uint32_t width, uint32_t height);
void deleteRawImage(RawImage* image);
// The DNG path's zoom crop of frame "ref_frame_index", logged; adjusted receives it fitted to the
// output ratio.
APSRECT dngCrop(AlgoProcessData* data, APSRECT* adjusted);
// Scales slot 0's width x height raw through inCrop into a new RAW16 image of outW x outH that
// becomes the request's raw output image (an earlier one deleted); a failed allocation or scale
// leaves the request's raw output image as it was.
void scaleToRawOutput(AlgoProcessData* data, uint32_t width, uint32_t height, uint32_t outW, uint32_t outH,
                      const APSRECT& inCrop);
// The DNG path's input crop: rect divided by factor, each value rounded up to even, then held
// inside the width x height input.
APSRECT inputCrop(const APSRECT& rect, uint32_t factor, uint32_t width, uint32_t height);
}  // namespace rtoy

}  // namespace android
