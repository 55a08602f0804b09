/*
 * Answers the clock_gettime calls that the linker's wrap option redirects here: a monotonic
 * reading is taken from the front of the shared list while one is left, and other calls get the
 * real clock.
 */
#include "ScriptedClock.h"

extern "C" int __real_clock_gettime(clockid_t id, timespec* ts);

namespace scriptedclock {
std::vector<timespec>& readings() {
    static auto* list = new std::vector<timespec>();  // never destroyed: read until the process ends
    return *list;
}
}  // namespace scriptedclock

extern "C" int __wrap_clock_gettime(clockid_t id, timespec* ts) {
    std::vector<timespec>& list = scriptedclock::readings();
    if (list.empty() || id != CLOCK_MONOTONIC) return __real_clock_gettime(id, ts);
    *ts = list.front();
    list.erase(list.begin());
    return 0;
}
