// Records exchanged with the ArcSoft distortion correction library, shared by its caller and its
// stand-in. Little-endian, fixed layouts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace arcdc {

// ARC_DC_SET_MapInfo: the map the engine copies.
struct ArcDCMapInfo {
    int32_t width = 0;
    int32_t height = 0;
    float* mapX = nullptr;
    float* mapY = nullptr;
};
static_assert(offsetof(ArcDCMapInfo, mapX) == 8 && offsetof(ArcDCMapInfo, mapY) == 16, "layout");
static_assert(sizeof(ArcDCMapInfo) == 24, "layout");

// ARC_DC_SET_CropSize, by value: left, top, right, bottom.
struct ArcDCRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
static_assert(sizeof(ArcDCRect) == 16, "layout");

// What ARC_DC_GetVersion returns.
struct ArcDCVersion {
    long lCodebase;
    long lMajor;
    long lMinor;
    long lBuild;
    const char* Version;
    const char* BuildDate;
    const char* CopyRight;
};
static_assert(offsetof(ArcDCVersion, Version) == 32, "layout");
static_assert(sizeof(ArcDCVersion) == 56, "layout");

// ARC_DC_Process's parameters: 16 bytes zero, then the zoom factor or null.
struct ArcDCProcessParam {
    uint8_t reserved[16] = {};
    float* zoomFactor = nullptr;
};
static_assert(offsetof(ArcDCProcessParam, zoomFactor) == 16, "layout");
static_assert(sizeof(ArcDCProcessParam) == 24, "layout");

}  // namespace arcdc
