// The fill of the long-exposure engine's input record from the frame's metadata, the per-sensor
// JSON values and the locked image.
#pragma once

#include <cstdint>
#include <string>

#include "LongExposureRecords.h"

struct DizBufferPlanes;

namespace android {

struct AlgoPreviewProcessData;

// What the fill reads and keeps between frames.
struct PtFillState {
    int32_t shakeFrames = 0;  // consecutive shaking frames
    int32_t isPureRaw = 0;
    bool isDynamicOb = false;
};

// The sensor name of the frame's first input ("imx586" when absent).
std::string ptSensorName(AlgoPreviewProcessData* frame);
// Common fields: frame index, shutter, lux index, face block (allocated; free with
// ptFreeFaces), shake counter, and both descriptors from the locked planes.
void ptFillCommon(AlgoPreviewProcessData* frame, const DizBufferPlanes& planes, PtInputInfo* in, PtOutputInfo* out,
                  PtFillState* state);
void ptFillPreview(AlgoPreviewProcessData* frame, const DizBufferPlanes& planes, PtInputInfo* in);
void ptFillCapture(AlgoPreviewProcessData* frame, const std::string& sensor, PtInputInfo* in, PtFillState* state);
// The face block of a platform face record of 12072 bytes for an image of the given size; null
// when the record has no faces or an allocation fails.
PtFaceBlock* ptFacesFromRecord(const void* record, int32_t imageWidth, int32_t imageHeight);
void ptFreeFaces(PtFaceBlock*& faces);

}  // namespace android
