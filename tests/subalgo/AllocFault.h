// Makes the n-th global operator new from now throw std::bad_alloc (for out-of-memory paths).
#pragma once

#include <cstddef>

namespace allocfault {
// n >= 1 fails the n-th allocation from now; 0 disarms. Counting starts at the call.
void failNth(long n);
// Allocations made since the last failNth/resetCount.
long count();
void resetCount();
}  // namespace allocfault
