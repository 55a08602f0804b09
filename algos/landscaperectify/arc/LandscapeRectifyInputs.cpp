#include "landscaperectify/arc/LandscapeRectifyInputs.h"

#include <algorithm>
#include <cstdlib>

#include "DIZInterfaceLog.h"

namespace android {

uint32_t getBufferFormat(int format) {
    uint32_t out = 0x802;
    if (format == 35) {
        out = 0x801;
    } else if (format != 17) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "unknown format:%d, set to default nv21", format);
    }
    DIZ_LOGI(ALGO_AI_RECTIFY, "inFormat:%d outFormat:%d", format, int(out));
    return out;
}

namespace landscape {

int parseGravity(std::string& text, double (&out)[kGravityValues]) {
    text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    std::replace(text.begin(), text.end(), ',', ' ');
    int n = 0;
    const char* p = text.c_str();
    while (n < kGravityValues) {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p) break;
        out[n++] = v;
        p = end;
    }
    return n;
}

float fieldOfView(int physicalCameraId) {
    switch (physicalCameraId) {
        case 2: return 95.9f;
        case 0: return 71.8f;
        default: return 40.3f;
    }
}

}  // namespace landscape
}  // namespace android
