// Helpers shared by the staged face-rectify files.
#pragma once

#include <cstdint>
#include <string>

#include "dizcommon/AlgoProcessData.h"
#include "DIZAlgoImageV2.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "FaceRectifyV3Records.h"

namespace android {
namespace fdcv3 {

constexpr uint64_t kLockUsage = 51;
constexpr uint64_t kOutputUsage = 0x20003;

// Integer value of a debug property; fallback when properties are off or it is unset.
int debugProperty(const char* name, int fallback);
// The bypass switch (logs "FDC node bypass" when on).
bool bypassed();
// First integer of a JSON value; *found false (and 0) when missing or empty.
int jsonFirstInt(const char* key, const char* sensor, bool* found);
// The frame metadata of the request (frame 0 when its index is out of range).
camera_metadata* frameMeta(AlgoProcessData* data);
// Reserved slots that name per-request blocks: cleared before a call whose step does not fill them.
void clearSlot(FDCProcessParams& p, int slot);
void setSlot(FDCProcessParams& p, int slot, const char* tag, void* block, int32_t size);
// Frees the local-HDR record's mesh and crop-sensor blocks and clears both pointers. The blocks are
// freed, not only their pointers cleared: the record is their only owner, and a cleared pointer
// would leave them outstanding for the rest of the process.
void freeLocalHdrMesh(LocalHDRData* hdr);
// Locks the buffer's planes, unlocks at once; false when the lock failed.
bool lockedView(void* buffer, DizBufferPlanes& view);
// The input frame of the pre-process and of the input image.
int chosenFrame(AlgoProcessData* data);
// Frees the mask and empties the face texts and the line list.
void clearScene(FDCSceneInfo& scene);
// Appends one face to the three face texts: the box (left, top, width, height) to the box and
// landmark texts, the two scores to the confidence text, then the points (x, y) to the landmark
// text; every number followed by one blank.
void appendFaceTexts(std::string& boxes, std::string& confidences, std::string& landmarks, const int32_t box[4],
                     float score, float second, const float* xs, const float* ys, int points);
// Draws an 8-pixel frame (white luma, zero chroma) inside each box of a box text; scale maps
// the 1280 x 960 working image's coordinates to the image.
void drawFaceRect(const std::string& boxes, Image& image, bool scale);
// The lookup-failure line of the process entries.
void logNoHandle(AlgoProcessData* data);

}  // namespace fdcv3
}  // namespace android
