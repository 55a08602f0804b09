// Records of the face SDK stand-in (libcvface_api.so) as callers see them.
#pragma once

#include <cstdint>

// One tracked face, 4200 bytes.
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
static_assert(sizeof(CvTrackedFace) == 4200, "CvTrackedFace");

// One attribute result, 16 bytes.
struct CvAttributeResult {
    int32_t gender;  // class
    float age;
    int32_t reserved[2];
};
