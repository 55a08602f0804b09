// Order in which tracked memory went back: for tests that check when an owner lets go.
#pragma once

#include <vector>

#include "DIZMemTrace.h"

namespace DIZMemTrace {

// Allocations freed or released for the last time, oldest first (the latest 4096 kept).
std::vector<Allocation> releasedList(Kind kind = Kind::Any);
void clearReleased();

}  // namespace DIZMemTrace
