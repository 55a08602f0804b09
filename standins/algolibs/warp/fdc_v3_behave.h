// The staged face-rectify generation's side of the correction stand-in.
#pragma once

#include <cstdint>

#include "standin_algobase.h"

// Handles made for an init record of that generation carry this first word.
constexpr uint32_t kFdcV3HandleMark = 0x46444333;  // "FDC3"

// True for the generation's init record (its image format word, 6 or 9, at offset 4).
inline bool isFdcV3Init(const void* param) {
    int32_t format = 0;
    __builtin_memcpy(&format, static_cast<const uint8_t*>(param) + 4, sizeof(format));
    return format == 6 || format == 9;
}

int fdcV3Process(InputImage* in, Image* out, void* record);
