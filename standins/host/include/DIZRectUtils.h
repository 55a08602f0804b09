// Host rectangle record of the framing nodes, and the host's joining of value texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace android {

// A rectangle in image pixels.
struct RectCoordinate_t {
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The texts joined with "," between them ("" for none).
std::string convertVector2String(const std::vector<std::string>& values);

}  // namespace android
