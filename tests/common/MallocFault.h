// Refuses one zero-filled block of the C allocator (calloc answers null), for the paths a step takes
// when its untracked work memory cannot be had. The block is picked by its size in bytes (count x
// size), so that the allocations of the test harness around it go through.
#pragma once

#include <cstddef>

namespace mallocfault {
// The next calloc of exactly `bytes` bytes answers null; 0 cancels.
void failNextOfSize(std::size_t bytes);
// True while the armed refusal has not happened yet.
bool armed();
// False under the sanitizers, whose runtimes own the allocator: there nothing is refused.
bool available();
// From now on keeps the zero-filled blocks of exactly `bytes` bytes (a few at most) until they are
// freed; 0 stops. liveWatched() counts those not freed yet.
void watchSize(std::size_t bytes);
std::size_t liveWatched();
}  // namespace mallocfault
