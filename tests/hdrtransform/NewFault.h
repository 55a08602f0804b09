// Out-of-memory paths of the nothrow news (the test binary's operator new is AllocFault's).
#pragma once

#include <cstddef>

namespace hdrtranstest {

// Fails the nth operator new of exactly size bytes from now (a nothrow new then gives null).
void failNewOfSize(size_t size, int nth = 1);
// Disarms a fault that has not fired.
void clearNewFault();
// Whether this binary can fail a new (not under ThreadSanitizer, whose runtime owns operator new).
bool newFaultsAvailable();

}  // namespace hdrtranstest
