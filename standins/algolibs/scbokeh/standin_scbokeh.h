// Records of the single-camera bokeh stand-ins (libarcsoft_singlecambokeh_capture.so,
// libarcsoft_scbokeh_image.so).
#pragma once

#include <cstdint>

#include "SingleBokehRecords.h"

struct StandinScbOffscreen {
    uint32_t format;
    int32_t width;
    int32_t height;
    uint8_t* planes[4];
    int32_t pitch[4];
};

using StandinScbFaces = android::SingleBokehFaceParam;

// The version record: the text pointer at byte 32.
struct StandinScbVersion {
    int32_t codebase, major, minor, build;
    const char* copyright;
    const char* date;
    const char* version;
};
static_assert(sizeof(StandinScbVersion) == 40, "version record");

namespace standin_scbokeh {
// Box radius of the background blur for a level: 1 + level / 25 (level held to 0..100).
inline int radius(int level) { return 1 + (level < 0 ? 0 : (level > 100 ? 100 : level)) / 25; }
}  // namespace standin_scbokeh
