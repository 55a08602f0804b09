// Readers of the rectify paths' metadata blocks, bounded by the entries' sizes.
#pragma once

#include <cstddef>
#include <cstdint>

struct camera_metadata;

namespace android {
namespace rectifymeta {

// The optical-zoom parameter block: u32 frame id, u8 number of inputs, then 136-byte entries
// from byte 12 (camera id at 0, master camera id at 8, crop left/top/width/height at 28, sensor
// full size at 80).
constexpr size_t kZoomHeaderBytes = 12;
constexpr size_t kZoomEntryBytes = 136;

struct ZoomCrop {
    int32_t crop[4] = {};    // left, top, width, height
    int32_t sensor[4] = {};  // the third and fourth are width and height
    bool found = false;      // an entry whose camera is its own master
    int entries = 0;         // entries walked (the number of inputs, bounded by the block)
};

// Walks the block's entries (logging each); the first whose camera id equals its master camera
// id gives the crop and the sensor size. A block shorter than its header gives nothing.
ZoomCrop readZoomCrop(const void* data, size_t bytes);

struct SensorMask {
    bool present = false;     // the tag holds at least one value
    bool firstZero = false;   // its first value is 0
    int32_t sensorCount = 1;  // sum of the values, held to the 32-bit range; 1 without the tag
};
SensorMask readSensorMask(const int32_t* values, size_t count);

// The dual-camera calibration packet: a 128-byte header starting "ruvi" or "tavro", the data
// length (u32) at byte 48, the data from byte 128.
constexpr size_t kPacketHeaderBytes = 128;
enum class PacketStatus {
    NoHeader,  // no known magic (an old calibration file): no stereo data
    Bad,       // a length below 1, or more data than the packet holds
    Ok,
};
struct DualPacket {
    PacketStatus status = PacketStatus::NoHeader;
    uint32_t length = 0;  // data bytes (Ok), or as the header gives it (Bad)
};
DualPacket readDualPacket(const void* data, size_t bytes);

// The first four values of a standard tag; false when it holds fewer.
bool fourInts(camera_metadata* meta, int tag, int32_t out[4]);

// The crop region and the active array size (as floats, their third and fourth values), logged
// (the whole region, or only its size); false, with the missing entry's error line, when either
// is absent.
bool cropAndActive(camera_metadata* cropMeta, camera_metadata* activeMeta, bool wholeRegion, float* cropW,
                   float* cropH, float* sensorW, float* sensorH);

}  // namespace rectifymeta
}  // namespace android
