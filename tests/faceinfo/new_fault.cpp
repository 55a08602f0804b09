/*
 * Replaces the non-throwing scalar new so that a test can make one chosen allocation return null.
 */
#include "new_fault.h"

#include <new>

namespace facetest {
std::atomic<size_t> gFailBytes{0};
std::atomic<int> gPassBytes{0};
}  // namespace facetest

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    using facetest::gFailBytes;
    size_t armed = gFailBytes.load();
    // The pass count drops just for matching sizes: with gPassBytes at 2, two matches go through
    // and the third fails. The exchange disarms the fault, so one thread alone gets the null.
    if (armed != 0 && (size == armed || armed == facetest::kAnySize) && facetest::gPassBytes.fetch_sub(1) <= 0 &&
        gFailBytes.compare_exchange_strong(armed, 0))
        return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
