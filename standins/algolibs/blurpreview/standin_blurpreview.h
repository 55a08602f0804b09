// Records of the preview segmentation and render stand-ins (their own copies of the layouts).
#pragma once

#include <cstdint>

struct StandinSegInit {
    const char* modelPath;
    int32_t width, height;
    const char* configPath;
    int32_t* maskSize;
};

struct StandinSegFaces {
    int32_t marker[10], left[10], top[10], width[10], height[10];
    int32_t count;
};

struct StandinSegProcess {
    void* data;
    int32_t format, width, height, orientation, switchMode, reserved;
    StandinSegFaces* faces;
    void* mask;
};

static_assert(sizeof(StandinSegInit) == 32, "init record");
static_assert(sizeof(StandinSegFaces) == 204, "face block");
static_assert(sizeof(StandinSegProcess) == 48, "process record");

// Mask value of the segmentation stand-in inside its ellipse (outside: 0).
constexpr uint8_t kStandinSegPerson = 255;
