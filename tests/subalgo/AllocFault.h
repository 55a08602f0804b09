// Makes the n-th global operator new from now throw std::bad_alloc (for out-of-memory paths), or
// runs an action at an allocation of a given size.
#pragma once

#include <cstddef>

namespace allocfault {
// n >= 1 fails the n-th allocation from now; 0 disarms. Counting starts at the call.
void failNth(long n);
// Allocations and frees made since the last failNth/resetCount.
long count();
long frees();
void resetCount();
// Runs action once, at the next allocation of exactly size bytes, before the memory is taken; an
// action may throw std::bad_alloc to fail that allocation. Size 0 disarms.
void atSize(std::size_t size, void (*action)());
// Records the addresses given back from now on (the first 4096) until recordFrees(false);
// freed(p) tells whether p is among them.
void recordFrees(bool on);
bool freed(const void* p);
// False under ThreadSanitizer, whose runtime defines the allocation functions itself: there the
// binary keeps them, and no fault fires.
bool available();
}  // namespace allocfault
