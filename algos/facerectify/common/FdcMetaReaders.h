// Frame-metadata readers shared by the face-rectify generations that fill their own records:
// the sensor's physical id, the platform face record, the optical-zoom sizes, the scene lux and
// the crop region.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dizcommon/AlgoProcessData.h"

namespace android {
namespace fdcmeta {

constexpr size_t kFaceRecordBytes = 12072;
constexpr size_t kFaceCountAt = 8;
constexpr size_t kFaceRectsAt = 11468;
constexpr size_t kFaceRectStride = 24;
constexpr size_t kFaceFrameWidthAt = 11740;
constexpr size_t kFaceFrameHeightAt = 11744;
constexpr int kFaceRecordFaces = 10;
constexpr size_t kZoomEntryBase = 20;
constexpr size_t kZoomEntryBytes = 13896;
constexpr int kZoomEntries = 4;
// The record holds four entries: a shorter tag is taken as absent.
constexpr size_t kZoomRecordBytes = kZoomEntryBase + kZoomEntryBytes * kZoomEntries;

// The frame metadata of the request (frame 0 when its index is out of range), or null.
camera_metadata* frameMeta(AlgoProcessData* data);
// A vendor tag of the frame metadata: its bytes, size in bytes and entry count; false when missing.
bool vendorTag(AlgoProcessData* data, const char* name, const uint8_t** bytes, size_t* size, size_t* count);
uint32_t word(const uint8_t* bytes, size_t offset);
// Reads the sensor name and its "SENSOR_PHYSICAL_ID"; id keeps its value when either is missing.
void sensorPhysicalId(AlgoProcessData* data, int32_t& id);
// The face record copied into a zeroed record of its full size; false (and the failure line)
// when missing, larger than the record or too short to hold its count.
// The failure line's form: a blank after "entryCount:", none (the first generation's), or no line
// (the light generation logs its own).
enum class FaceRecordLine { Spaced, Unspaced, Silent };
bool faceRecord(AlgoProcessData* data, std::vector<uint8_t>& record, FaceRecordLine line = FaceRecordLine::Spaced);
// Sensor width, sensor height, crop width, crop height of the lowest-placed entry with selector 2
// (all 1 without one); false with a warning when the record is missing or short.
bool opticalZoomSizes(AlgoProcessData* data, float sizes[4]);
// "com.qti.chi.statsaec.AecLux", 0 with an error line when missing.
float sceneLux(AlgoProcessData* data);
// "android.scaler.cropRegion" (x, y, width, height); false when missing.
bool cropRegion(AlgoProcessData* data, int32_t crop[4]);

}  // namespace fdcmeta
}  // namespace android
