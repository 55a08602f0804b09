// The monotonic clock as the product reads it, for binaries linked with
// -Wl,--wrap=clock_gettime and ScriptedClock.cpp (the product linked in statically): scripted
// readings first, one per call, then the real clock.
#pragma once

#include <ctime>
#include <vector>

namespace scriptedclock {
// Readings still to be handed out, in order.
std::vector<timespec>& readings();
}  // namespace scriptedclock
