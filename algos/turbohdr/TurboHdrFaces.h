// The face-ROI metadata record (12072 bytes) turned into the SDK's face set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "TurboHdrRecords.h"

namespace android {
namespace turbohdr {

constexpr size_t kFaceRoiBytes = 12072;

enum class FaceLayout {
    Hal,       // first tag: int32 x, y, width, height at 260 + 24 i, unscaled
    Platform,  // second tag: uint32 at 11468 + 24 i, scaled from the detection space to the snapshot
};

// Frees the set's rectangles and empties it.
void clearFaces(TRFaceParam& faces);

// Replaces faces with those of a record of `bytes` bytes (fewer than 12072: false, set emptied).
// At most 10 faces; a failed allocation empties the set. Coordinates saturate to int32. A frame
// index of 0 or more names a per-frame set in each face's log line.
bool facesFromRoiRecord(const uint8_t* record, size_t bytes, FaceLayout layout, int32_t snapshotWidth,
                        int32_t snapshotHeight, TRFaceParam& faces, int frame = -1);

}  // namespace turbohdr
}  // namespace android
