// Readers of the metadata the rectify node takes per frame.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {
namespace rectifypreview {

// The optical-zoom block: four per-camera records of 13896 bytes from byte 20; in each, the
// camera id at 0, the applied crop (left, top, width, height) at 104, the sensor size at 164 and
// the crop size at 384.
constexpr size_t kZoomFirstRecord = 20;
constexpr size_t kZoomRecordBytes = 13896;
constexpr int kZoomRecords = 4;
constexpr int32_t kUltraWideCameraId = 2;

struct UltraWideZoom {
    bool found = false;
    int32_t appliedCrop[4] = {};
    float sensorWidth = 1.0f, sensorHeight = 1.0f;
    float cropWidth = 1.0f, cropHeight = 1.0f;
    int visited = 0;  // records wholly inside the block
};

// Visits the records from the fourth down to the first (only those the block holds whole,
// logging each camera id); the lowest-numbered ultra-wide record gives the sizes.
UltraWideZoom readUltraWideZoom(const void* data, size_t bytes);

}  // namespace rectifypreview
}  // namespace android
