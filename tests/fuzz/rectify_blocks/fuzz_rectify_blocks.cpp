// The rectify paths' metadata readers on blocks of any length: the optical-zoom parameter block
// (its entries bounded by the block, not by its number of inputs), the sensor mask, the
// dual-camera calibration packet and the optical-zoom metadata record.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "FusionRecords.h"
#include "rectify/RectifyMeta.h"

using namespace android::rectifymeta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy: a read past the block is a sanitizer report.
    std::vector<uint8_t> block(data, data + size);
    const uint8_t* p = block.empty() ? nullptr : block.data();

    const ZoomCrop z = readZoomCrop(p, size);
    const size_t room = size < kZoomHeaderBytes ? 0 : (size - kZoomHeaderBytes) / kZoomEntryBytes;
    if (z.entries < 0 || static_cast<size_t>(z.entries) > room) std::abort();
    if (size >= kZoomHeaderBytes && static_cast<size_t>(z.entries) != (block[4] < room ? block[4] : room)) std::abort();
    if (z.found) {
        // The crop is some walked entry's own, and that entry is its own master.
        bool match = false;
        for (int i = 0; i < z.entries && !match; ++i) {
            const uint8_t* e = p + kZoomHeaderBytes + static_cast<size_t>(i) * kZoomEntryBytes;
            match = std::memcmp(e, e + 8, 4) == 0 && std::memcmp(e + 28, z.crop, 16) == 0 &&
                    std::memcmp(e + 80, z.sensor, 16) == 0;
        }
        if (!match) std::abort();
    } else {
        for (int k = 0; k < 4; ++k)
            if (z.crop[k] != 0 || z.sensor[k] != 0) std::abort();
    }

    const size_t count = size / sizeof(int32_t);
    std::vector<int32_t> values(count);
    if (count > 0) std::memcpy(values.data(), data, count * sizeof(int32_t));
    const SensorMask m = readSensorMask(count > 0 ? values.data() : nullptr, count);
    if (m.present != (count > 0)) std::abort();
    if (!m.present && (m.sensorCount != 1 || m.firstZero)) std::abort();
    if (m.present && m.firstZero != (values[0] == 0)) std::abort();

    const DualPacket d = readDualPacket(p, size);
    if (d.status == PacketStatus::Ok &&
        (size < kPacketHeaderBytes || d.length < 1 || d.length > size - kPacketHeaderBytes))
        std::abort();
    if (d.status == PacketStatus::NoHeader && d.length != 0) std::abort();

    // The record counts only when whole; the ultra-wide entry is the lowest-index one of id 2.
    android::fusion::InputMetadataOpticalZoom* record = new android::fusion::InputMetadataOpticalZoom;
    const bool whole = android::fusion::readOpticalZoom(p, size, record);
    if (whole != (size >= sizeof(*record))) std::abort();
    if (whole) {
        const android::fusion::OpticalZoomCamera* e = android::fusion::entryOf(*record, 2);
        for (int i = 0; i < 4; ++i) {
            const bool uw = record->cameraMetadata[i].cameraId == 2;
            if (uw && (e == nullptr || e > &record->cameraMetadata[i])) std::abort();
        }
        if (e != nullptr && e->cameraId != 2) std::abort();
    }
    delete record;
    return 0;
}
