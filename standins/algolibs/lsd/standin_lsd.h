// Records of the lens stain stand-in (libarcsoft_lensstaindetection.so).
#pragma once

#include <cstdint>

#include "LsdRecords.h"

using LsdOffscreen = android::LSDOffscreen;

struct LsdResult {
    int32_t isDirty;
    float confidence;
};

// The version record: the text is its fifth pointer-sized field.
struct LsdVersion {
    const void* reserved[4];
    const char* version;
};
