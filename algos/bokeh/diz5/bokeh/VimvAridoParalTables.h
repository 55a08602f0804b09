// Tables both dual-camera bokeh generations read the same way: the camera block of the JSON
// parameter block, the JSON entry of a tuning key, and the multi-calibration ranges with their
// vendor-tag names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace android {
namespace paral {

constexpr int kCameraBlockWords = 27;
constexpr int kCameraBlocks = 10;

struct CameraBlock {
    int32_t rotation, portraitMode, dualCaliType, isTeleMaster, isAppSetBlurintensity, foregroundBlurScale,
        runTimeMemSize;
    int32_t master[10];
    int32_t slave[10];
};
static_assert(sizeof(CameraBlock) == kCameraBlockWords * 4, "27 words");

constexpr CameraBlock kDefaultCameraBlock = {0, 2, 1, 0, 0, 8, 800,
                                             {4608, 3456, 4608, 3456, 4608, 3456, 4608, 3456, 1, 1},
                                             {2592, 1940, 2592, 1940, 2592, 1940, 2592, 1940, 1, 0}};

// A JSON key's value as the host's store gives it.
struct JsonEntry {
    const void* data = nullptr;
    size_t count = 0;
    bool found() const { return data != nullptr && count > 0; }
    const int32_t* ints() const { return static_cast<const int32_t*>(data); }
    const float* floats() const { return static_cast<const float*>(data); }
};
JsonEntry jsonEntry(const std::string& key, const char* sensor = "");

// The chosen camera block with the JSON entry it came from (pointer and count), at info level or
// at debug level.
void logCameraBlock(const JsonEntry& json, const CameraBlock& b, bool info);
// The rear self-portrait's half-portrait byte: the low byte of the first value of
// "com.tavro.diz.rearself.halfportrait.configportraitmode", 0 when absent (both logged at debug).
uint8_t readHalfPortraitConfig();

constexpr int kCalibTagNames = 32;
constexpr size_t kCalibTagNameSize = 128;
constexpr size_t kCalibVendorTagTableSize = 4 + kCalibTagNames * kCalibTagNameSize;  // 4100

struct MultiCalibrationParams {
    int32_t enable;
    int32_t defaultRange;
    int32_t bounds[6];
};
static_assert(sizeof(MultiCalibrationParams) == 32, "eight words");

// Clears both records and refills them from "com.tavro.diz.bokeh.multicalibration.param" when it
// holds exactly 16 ints; then the name table from "com.tavro.diz.bokeh.calibration.vendortag"
// (at most 4100 bytes, every name ended inside its slot; absent: first name "null" and a warning).
void readMultiCalibTables(MultiCalibrationParams (&records)[2], char (&names)[kCalibVendorTagTableSize]);

}  // namespace paral
}  // namespace android
