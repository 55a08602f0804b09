// Debug outputs of the generation-1 image object and face detection: the input dump, the
// simulation input, the result text files, the drawings into the frame and the frame dump.
#pragma once

#include <cstdint>

class TzFaceInfoV1;

namespace faceinfo {

// The frame with the call's parameters in its name; with drawFaceRect 1 the preview rectangles
// are then drawn into the frame.
void dumpInputV1(TzFaceInfoV1* f);
// Replaces the frame by the first ".yuv" file of "/data/fbdump/" (8-bit, or P010 read into NV21
// with "persist.camera.faceinfo.simu_10bit"), taking the parameters back from its name; the
// frame's copy goes into a new locked hardware buffer left in the parameters' hardwareBuffer.
void simulateInputV1(TzFaceInfoV1* f);
// The per-face lines and the text files of a detection (they only read the frame).
void logAndWriteResultsV1(TzFaceInfoV1* f, int32_t level);
// The attribute texts, rectangles and points drawn into the frame, and the frame dump.
void drawDetectionV1(TzFaceInfoV1* f, int32_t level);

}  // namespace faceinfo
