// Records of the remosaic engine library and the remosaic JSON parameters.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

// The 57 integers of "com.tavro.diz.params.remosaic_init_config"; columns of five are indexed
// by the camera id 0..4.
struct RemosaicJsonParams {
    static constexpr int kCount = 57;
    static constexpr int kCameras = 5;
    int32_t v[kCount] = {};
    RemosaicJsonParams() { v[kCoreSet] = 255; }

    static constexpr int kVendor = 0;
    static constexpr int kFrameSize = 5;   // (width, height) pairs
    static constexpr int kCropSize = 15;   // (width, height) pairs
    static constexpr int kEngineValue = 25;  // four columns of five
    static constexpr int kSelector = 45;
    static constexpr int kAlternative = 50;
    static constexpr int kCoreSet = 55;
    static constexpr int kHwRotate = 56;

    static bool hasColumn(int camera) { return camera >= 0 && camera < kCameras; }
    int32_t vendor(int camera) const { return hasColumn(camera) ? v[kVendor + camera] : 0; }
    int32_t engineValue(int k, int camera) const { return v[kEngineValue + 5 * k + camera]; }
    // Non-zero: the engine writes RAW10.
    int32_t raw10Output(int camera) const {
        return v[kSelector + camera] != 0 ? engineValue(3, camera) : v[kAlternative + camera];
    }
};
static_assert(sizeof(RemosaicJsonParams) == 228, "remosaic parameters are 57 words");

// Argument of initRemosaicLibrary.
struct RemosaicInitParam {
    int32_t useTableSize = 0;  // non-zero: the size comes from the parameters' frame-size column
    int32_t cameraId = 0;
    int32_t width = 0;
    int32_t height = 0;
};

namespace remosaic {

constexpr size_t kCrosstalkBytes = 9216;
constexpr size_t kOtpBytes = 38272;

struct InitRecord {
    int32_t width;
    int32_t height;
    int32_t engineValue[4];
    int32_t raw10Output;
    int32_t cameraId;
    int32_t zero[8];
};
static_assert(sizeof(InitRecord) == 64, "init record is sixteen words");

struct ParamRecord {
    uint16_t awbGain[4];
    uint32_t afPosition;
};
static_assert(sizeof(ParamRecord) == 12, "param record is 12 bytes");

struct GainRecord {
    uint16_t total;
    uint16_t gain0;
    uint16_t gain1;
};
static_assert(sizeof(GainRecord) == 6, "gain record is three half-words");

}  // namespace remosaic
}  // namespace android
