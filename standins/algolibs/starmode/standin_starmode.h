// The star-mode stand-in's own state; the library's records are the vendor header's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "StarModeRecords.h"

// The instance's user block: the list of the last add call (video modes).
struct StandinStarHandle {
    const android::inputImage* added;
};

constexpr int STANDIN_STAR_BAD_PARAM = -2;
