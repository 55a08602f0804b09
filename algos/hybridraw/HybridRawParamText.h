// The frame block and the capture block of the parameter text file of the second and staged
// versions (the staged version adds its own lines to both).
#pragma once

#include <cstdint>

#include "hybridraw/HybridRawDump.h"
#include "hybridraw/HybridRawRecords.h"

namespace android {

struct HybridRawMetadataV3;

namespace hybridraw {

// What the staged version's blocks read beside the frame record.
struct StagedText {
    const HybridRawMetadataV3* frame = nullptr;         // the frame's staged record
    const HybridRawProcess_InputParamsV3* record = nullptr;
    const void* localLsc = nullptr;  // the last local gain-to-LSC blob read (1780 bytes), or null
    bool lastFrame = false;
};

// What both blocks read of the version's process-wide or request records.
struct TextSource {
    const HybridRawMetadata* frame = nullptr;
    int32_t presetAiScene = 0;
    const float* colorLux = nullptr;  // the second version's colour-lux table, or null
    int32_t sensorInfo = 0;
    int32_t baseFrameIndex = 0;
    const uint8_t* switches = nullptr;  // fusiomImageEnable, rgbRawToBayerRawEnable, grayImageEnable; or null
    const int32_t* motionCrop = nullptr;  // four values
    const float* sharpness = nullptr;     // one per input frame
    const int32_t* lscPointInfo = nullptr;  // four values
    const StagedText* staged = nullptr;     // null: the second version
};

void writeFrameBlock(TextDump& f, int frameIndex, const TextSource& s);
void writeCaptureBlock(TextDump& f, AlgoProcessData* data, const TextSource& s);

}  // namespace hybridraw
}  // namespace android
