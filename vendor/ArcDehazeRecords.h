// Records of the dehaze library's interface, as it lays them out.
#pragma once

#include <cstdint>

#include "ArcBeautyRecords.h"

namespace arcdehaze {

struct Version {
    int32_t lCodebase, lMajor, lMinor, lBuild;
    const char* Version;
    const char* BuildDate;
    const char* CopyRight;
};

using Offscreen = __tag_ASVL_OFFSCREEN;
static_assert(sizeof(Offscreen) == 64, "an image record is 64 bytes");

}  // namespace arcdehaze
