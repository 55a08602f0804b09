// Per-capture inputs both library forms of single portrait read the same way.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "singleportrait/SinglePortraitRecords.h"

struct camera_metadata;

namespace android {
namespace portrait {

// The metadata that describes the request (that of frame metaIndex), or null.
camera_metadata* requestMeta(AlgoProcessData* data);
// The metadata of the base frame the pipeline chose (frame baseFrameIndex), or null.
camera_metadata* baseFrameMeta(AlgoProcessData* data);

// Copies the face block tag of meta into info (zeroed when the tag is missing or short).
void readFaceBlock(AlgoProcessData* data, camera_metadata* meta, PlatformFaceROIInfo* info);

// Blur strength of input frame 0: d = diagonal / 16000; 2 d for effect parameter 2, else
// d x value / 60, times ratio; or d x level / 60 for a debug level of 1..100 (no ratio); held to
// [0.01, 1].
float blurStrength(AlgoProcessData* data, int effectParam, int value, float ratio = 1.0f);

// The JSON pair (estimated time, run-time memory) of key into the two values; false (values
// untouched, logged) unless the key holds exactly two.
bool readEstimatePair(const char* key, int32_t* estimate, int32_t* memory);

// Base index of a capture: "ref_frame_index" when it names an input frame; else 0 for a
// one-frame capture, the selector's choice (its -1 replaced by selectorFallback) stored back as
// "ref_frame_index", or 2 with lowLight and 0 otherwise without a selector.
int32_t baseIndex(AlgoProcessData* data, bool lowLight, int32_t selectorFallback);

// ISO (sensitivity x post-raw boost / 100, truncated) and lux; missing entries stay 0.
void readExposure(AlgoProcessData* data, int32_t* iso, float* lux);

// The first value of "com.tavro.params.singleportraitEV-" (0 when absent), read afresh.
int32_t evSwitch();

// The segmentation's face arrays (left, top, width, height, yaw), tracked, of `faces` entries;
// each missing one is logged. False (nothing kept) when faces exist and one is missing.
bool allocFaceArrays(int faces, int32_t* arrays[5]);
void freeFaceArrays(int32_t* arrays[5]);

// Fills the segmentation record of a base frame: geometry, rotation of face 0's roll, the faces
// scaled from the face space (scale 1 for an empty space), the effect group, ISO and lux.
void fillSegmentParams(BokehProcessParam& bp, const DizBufferPlanes& base, const PlatformFaceROIInfo& info,
                       int32_t* arrays[5], const SinglePortraitEffect& effect, int32_t iso, float lux);

}  // namespace portrait
}  // namespace android
