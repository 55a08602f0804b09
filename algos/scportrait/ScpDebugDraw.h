// Super-clear portrait's debug drawing: white borders around the kept faces before the library
// runs ("persist.camera.superClearPortrait.draw") and the counts and time written into the
// output ("persist.camera.clarity.show" exactly 1); both only with the host's property switch.
#pragma once

#include <cstdint>

#include "ScpRecords.h"

namespace android {

bool scpDrawEnabled();
bool scpShowEnabled();
// About 8 samples of white inside each kept box (edges rounded down to multiples of 4); boxes
// with a negative edge or past inputStride x inputScanline are skipped.
void scpDrawFaceBoxes(uint8_t* luma, const SCP_param_t& param, const SCP_ffd_result_t& kept);
// The four overlay lines into a copy of the frame (luma then chroma), copied back; mirrored for
// camera 1 outside capture mode 16.
void scpShowOverlay(uint8_t* luma, uint8_t* chroma, int32_t stride, int32_t scanline, int32_t cameraId,
                    int32_t capMode, int32_t validFaceNum, const SCP_ffd_result_t& kept, uint64_t lastRunMicros);

}  // namespace android
