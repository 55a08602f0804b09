// Out-of-memory paths of the non-throwing scalar new: the test binary's operator new(size,
// nothrow) gives null for one armed allocation.
#pragma once

#include <atomic>
#include <cstddef>

namespace facetest {

// A non-zero size: the next non-throwing allocation of exactly that many bytes (any size for
// kAnySize) fails, after gPassBytes of them went through.
constexpr size_t kAnySize = ~size_t{0};
extern std::atomic<size_t> gFailBytes;
extern std::atomic<int> gPassBytes;

}  // namespace facetest
