// Flat RAW16 night bursts for the night benchmarks: frames of one level each (300 + the frame's
// index), every frame with the sensor's name, ISO, exposure, white balance and a shading map,
// and any further tags the benchmark adds.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace benchnight {

// Every library log off.
inline void quietLogs() {
    g_dizInterfaceLogInfo.outputSwitch = 0;
    for (auto& group : g_dizInterfaceLogInfo.mask)
        for (uint64_t& m : group) m = 0;
}

struct BurstShape {
    int width = 4000, height = 3000, frames = 8;
    const char* sensor = "IMX_BENCH_NIGHT";
    size_t shadingValues = 4 * 17 * 13;
    std::function<void(camera_metadata*)> extra;  // further tags of every frame
};

// One frame's metadata, as the request's slot owns it.
inline camera_metadata* frameMeta(const BurstShape& shape) {
    camera_metadata* meta = allocate_camera_metadata(32, 32 * 1024);
    const uint32_t sensorTag = android::DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE);
    add_camera_metadata_entry(meta, sensorTag, shape.sensor, std::strlen(shape.sensor) + 1);
    const int32_t iso = 800;
    const int64_t exposure = 33333333;
    const float gains[4] = {2.0f, 1.0f, 1.0f, 1.5f};
    const std::vector<float> shading(shape.shadingValues, 1.25f);
    add_camera_metadata_entry(meta, ANDROID_SENSOR_SENSITIVITY, &iso, 1);
    add_camera_metadata_entry(meta, ANDROID_SENSOR_EXPOSURE_TIME, &exposure, 1);
    add_camera_metadata_entry(meta, ANDROID_COLOR_CORRECTION_GAINS, gains, 4);
    add_camera_metadata_entry(meta, ANDROID_STATISTICS_LENS_SHADING_MAP, shading.data(), shading.size());
    if (shape.extra) shape.extra(meta);
    camera_metadata* copy = android::DIZMetadata::copyMetadata(meta);
    free_camera_metadata(meta);
    return copy;
}

inline std::unique_ptr<android::AlgoProcessData> burst(const BurstShape& shape) {
    static android::DIZVendorTagMap vendorMap;
    static camera_metadata* statics = allocate_camera_metadata(4, 64);
    auto pd = std::make_unique<android::AlgoProcessData>();
    pd->frameNum = shape.frames;
    pd->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd->pParamsHolder, sizeof(android::DIZParamsHolder), "bench", __LINE__));
    std::string evs = "[0";
    for (int i = 0; i < shape.frames; ++i) {
        void* buffer = nullptr;
        DIZMemTrace::HardwareBuff::allocate(shape.width, shape.height, DIZ_FMT_RAW16, &buffer, 0x20003, "bench", __LINE__);
        const uint16_t level = static_cast<uint16_t>(300 + i);
        for (int y = 0; y < shape.height; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(DizHostBuffers::planeRow(buffer, 0, static_cast<uint32_t>(y)));
            std::fill(row, row + shape.width, level);
        }
        pd->dizInputBuff[i].imageBuffer = buffer;
        pd->logicMeta[i] = frameMeta(shape);
        if (i > 0) evs += ", 0";
    }
    android::DIZVendorTags::fillVendorTagMap(vendorMap);
    pd->vendorTagMap = &vendorMap;
    pd->staticMetadata = statics;
    pd->pParamsHolder->setValue("input_ev_list:", evs + "]");
    return pd;
}

}  // namespace benchnight
