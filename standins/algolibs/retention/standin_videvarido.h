// Records of the figure-fusion stand-in's video-bokeh entries (third and fourth generations).
#pragma once

#include <cstdint>

struct StandinVbDesc {
    int32_t code0, code1, code2, code3;
    uint8_t* image;
    uint64_t size;
    int32_t width, height, orientation, stride, scanline;
    uint8_t reserved52[52];
    uint64_t timestamp;
    uint8_t reserved112[32];
};
static_assert(sizeof(StandinVbDesc) == 144, "image record");

struct StandinVbBlockV3 {
    StandinVbDesc input;
    uint8_t pad144[8];
    StandinVbDesc output;
    StandinVbDesc mono;
    int32_t orientation, featureType;
};
static_assert(sizeof(StandinVbBlockV3) == 448, "third-generation block");

struct StandinVbBlockV4 {
    StandinVbDesc input;
    uint8_t pad144[16];
    StandinVbDesc output;
    uint8_t pad304[16];
    int32_t orientation, reserved324;
};
static_assert(sizeof(StandinVbBlockV4) == 328, "fourth-generation block");

struct StandinVbConfig {  // 56 (third) or 64 (fourth) bytes
    int32_t mode, featureType, flag, reserved12;
    const char* cacheDir;
    const char* libraryDir;
    const void* model;
    uint64_t modelSize;
};

namespace standin_videvarido {

// Fourth generation: a pixel inside the focus region (normalised left, top, width, height) stays.
inline bool inRegion(const float (&r)[4], int x, int y, int w, int h) {
    const float fx = (x + 0.5f) / float(w), fy = (y + 0.5f) / float(h);
    return fx >= r[0] && fx <= r[0] + r[2] && fy >= r[1] && fy <= r[1] + r[3];
}

}  // namespace standin_videvarido
