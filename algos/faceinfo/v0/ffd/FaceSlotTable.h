// The landmark slot table of the face detectors: which SDK landmark point (0..284) fills which
// slot (0..295) of a face record, in runs, and whether the slot's occlusion flag follows the
// point's visibility. Shared by the SenseTime detector and the Vega detector, which order their
// 285 points alike.
#pragma once

#include <cstdint>

#include "dizcommon/DIZFaceRecords.h"

namespace faceinfo {

struct LandmarkRun {
    int16_t firstSlot;
    int16_t count;
    int16_t firstPoint;   // -1: the slots get x = y = 0
    int8_t step;          // +1 ascending points, -1 descending
    int8_t visibility;    // 1: flag = 1 when the point is not visible; 0: flag stays 0
};

// Runs in slot order. Slots no run names (68-70, 254, 255, 296-511) are not written.
extern const LandmarkRun kLandmarkRuns[];
extern const int kLandmarkRunCount;

constexpr int kSdkLandmarks = 285;

// Fills slots 0..295 of points from the SDK's 285 (x, y) pairs (truncated) and visibility values
// (0 = not visible) by the table. Flags of written slots without visibility are cleared.
void fillLandmarkSlots(const float (*xy)[2], const uint8_t* visibility, FfdPoint* points);

// The SDK point that fills a slot, or -1 (for tests and dumps).
int landmarkPointOfSlot(int slot);

}  // namespace faceinfo
