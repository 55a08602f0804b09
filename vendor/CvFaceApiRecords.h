// Records of the preview face tracker library (libcvface_api.so). Little-endian, LP64.
#pragma once

#include <cstddef>
#include <cstdint>

// One tracked face, 4200 bytes; only the named fields are read.
struct CvTrackedFace {
    int32_t left, top, right, bottom;
    int32_t reserved16;
    float yaw, pitch, roll;   // 20, 24, 28
    int32_t reserved32;
    int32_t id;               // 36
    int32_t reserved40[2];
    const uint8_t* occlusion; // 48: one byte per point
    uint8_t reserved56[40];
    float points[137][2];     // 96
    uint8_t reserved1192[3008];
};
static_assert(offsetof(CvTrackedFace, yaw) == 20, "layout");
static_assert(offsetof(CvTrackedFace, id) == 36, "layout");
static_assert(offsetof(CvTrackedFace, occlusion) == 48, "layout");
static_assert(offsetof(CvTrackedFace, points) == 96, "layout");
static_assert(sizeof(CvTrackedFace) == 4200, "layout");
