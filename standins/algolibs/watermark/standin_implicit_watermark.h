// libImplicitWatermark.so: the image record addTextWatermarkColorImage takes, and the mark the
// stand-in leaves in the luma plane: the least significant bit of each luma byte, in row-major
// order over the first width bytes of each row (rows tightly packed), carries the bytes
// [length, text..., flag (4 bytes, little-endian)], most significant bit first.
#pragma once

#include <cstdint>
#include <string>

#include "ImplicitWatermarkRecords.h"

using StandinImplicitImage = android::ImplicitWaterMarkImage;

// Reads the mark back from a tightly packed luma plane; false when none fits or it is cut short.
inline bool standin_implicit_decode(const uint8_t* luma, uint64_t pixels, std::string* text, int32_t* flag) {
    uint64_t at = 0;
    auto byte = [&](uint8_t* out) {
        if (at + 8 > pixels) return false;
        uint8_t v = 0;
        for (int b = 0; b < 8; ++b) v = static_cast<uint8_t>((v << 1) | (luma[at++] & 1u));
        *out = v;
        return true;
    };
    uint8_t length = 0;
    if (!byte(&length)) return false;
    text->clear();
    for (uint8_t i = 0; i < length; ++i) {
        uint8_t c = 0;
        if (!byte(&c)) return false;
        text->push_back(static_cast<char>(c));
    }
    uint32_t f = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t c = 0;
        if (!byte(&c)) return false;
        f |= static_cast<uint32_t>(c) << (8 * i);
    }
    *flag = static_cast<int32_t>(f);
    return true;
}
