// What the YUV HDR benchmarks give their captures: the frame metadata of a sensor (name, lux
// index, ISO 800 with a 1.5 boost) and the sensor's noise file for one frame size.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "DIZMetadata.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace benchhdr {

// A copy the request's slot owns.
inline camera_metadata* frameMeta(const char* sensor) {
    camera_metadata* meta = allocate_camera_metadata(16, 4096);
    const uint32_t sensorTag = android::DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE);
    const uint32_t luxTag = android::DIZVendorTags::registerTag("com.tavro.rawhdr.isp.luxindex", TYPE_FLOAT);
    const float lux = 240.0f;
    const int32_t iso = 800, boost = 150;
    add_camera_metadata_entry(meta, sensorTag, sensor, std::strlen(sensor) + 1);
    add_camera_metadata_entry(meta, luxTag, &lux, 1);
    add_camera_metadata_entry(meta, ANDROID_SENSOR_SENSITIVITY, &iso, 1);
    add_camera_metadata_entry(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost, 1);
    camera_metadata* copy = android::DIZMetadata::copyMetadata(meta);
    free_camera_metadata(meta);
    return copy;
}

// "<root>/odm/etc/camera/ashdr/ncf_pack_<sensor>.ncf": tables of ISO 100, 800 and 3200 for the size.
inline void writeNoisePack(const std::string& root, const char* sensor, int width, int height) {
    std::vector<uint8_t> pack(256, 0);
    for (int32_t iso : {100, 800, 3200}) {
        const size_t at = pack.size();
        pack.resize(at + 4108, static_cast<uint8_t>(iso / 100));
        const int32_t head[3] = {iso, width, height};
        std::memcpy(&pack[at], head, sizeof head);
    }
    std::ofstream(root + "/odm/etc/camera/ashdr/ncf_pack_" + sensor + ".ncf", std::ios::binary)
        .write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));
}

}  // namespace benchhdr
