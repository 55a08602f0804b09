// Records of the stand-in watermark and colour-selection libraries (libwatermark_photo.so,
// libColorMark.so), written from what the watermark hands them (little-endian, LP64).
#pragma once

#include <cstddef>
#include <cstdint>

#include "standin_algobase.h"

// Per-slogan parameters of processImage (56 bytes).
struct StandinWmParam {
    uint8_t reserved0[8];
    uint32_t imageWidth;
    uint32_t imageHeight;
    uint32_t displayWidth;
    uint32_t displayHeight;
    uint8_t reserved24[4];
    int32_t borderX;
    int32_t borderY;
    uint32_t refWidth;
    algov1::Image* sloganImage;
    uint8_t reserved48[8];
};

// Colour selection: colorNum on entry (8) and on return, a dump switch, then RGBL colours.
struct StandinColorParam {
    int32_t colorNum;
    uint8_t dumpEnable;
    uint8_t reserved5[11];
    float colors[8][4];
};

static_assert(offsetof(StandinWmParam, borderX) == 28 && offsetof(StandinWmParam, sloganImage) == 40 &&
                  sizeof(StandinWmParam) == 56,
              "watermark parameters");
static_assert(offsetof(StandinColorParam, colors) == 16 && sizeof(StandinColorParam) == 144, "colour parameters");
