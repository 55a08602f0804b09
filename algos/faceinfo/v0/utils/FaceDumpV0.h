// Debug outputs of the generation-0 image object and handles: the input dump, the simulation
// input, the detection result text, and the attribute, rectangle and point overlays with the
// frame dump.
#pragma once

class TzFaceInfo;

namespace faceinfo {

// The frame with the capture's parameters in its name; with drawRectFlag 1 the preview
// rectangles are drawn into the frame and the frame is dumped again.
void dumpInputV0(TzFaceInfo* f);
// Replaces the frame by the first ".yuv" file of "/data/fbdump/", taking the parameters back from
// its name; the frame's copy goes into a new locked hardware buffer left in the parameters.
void simulateInputV0(TzFaceInfo* f);
// The detection result text (snapOutFlag), after a successful detection.
void writeDetectionTextV0(TzFaceInfo* f);
// The attribute text file (drawAttrFlag), after the attributes of every face.
void writeAttributeTextV0(TzFaceInfo* f);
// The attribute texts (drawAttrFlag) and the rectangles and points (drawRectFlag) drawn into the
// frame, then the frame dump (dumpFlag). Runs when no other thread reads the frame.
void drawDetectionV0(TzFaceInfo* f);

}  // namespace faceinfo
