// Records of the horizon-line correction library's interface, as it lays them out.
#pragma once

#include <cstdint>

#include "AsvlOffscreen.h"

namespace archlc {

using Offscreen = ::ASVLOffscreen;  // u32PixelArrayFormat 0x701: 8-bit gray

struct SensorData {
    int32_t type;  // 9
    int64_t timestamp;
    int32_t count;  // 4
    double fData[10];
};
static_assert(sizeof(SensorData) == 104, "the sensor record is 104 bytes");

struct Rect {
    int32_t left, top, right, bottom;
};

struct Meta {
    int32_t i32FrameID;
    int32_t i32CameraMode;
    int32_t i32DeviceOrientation;
    float fFov;
    Rect rectActive;
    Rect rectSecond;
};
static_assert(sizeof(Meta) == 48, "the metadata record is 48 bytes");

struct Result {
    uint8_t bytes[32];
};

}  // namespace archlc
