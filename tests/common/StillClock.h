// The host's present time held at one reading while the object lives, so that a logged duration
// (the difference of two readings) is 0 ms.
#pragma once

#include <cstdint>

#include "DIZTimeCalculater.h"

class StillClock {
public:
    explicit StillClock(int64_t ms = 1500000000) {
        reading() = ms;
        android::setPresentTimeClock([]() -> int64_t { return reading(); });
    }
    ~StillClock() { android::setPresentTimeClock(nullptr); }
    StillClock(const StillClock&) = delete;
    StillClock& operator=(const StillClock&) = delete;

private:
    static int64_t& reading() {
        static int64_t ms = 0;
        return ms;
    }
};
