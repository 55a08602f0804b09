// Replaces the global operator new/delete of the test binary with a counting version.
#include "AllocFault.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gCountdown{0};
std::atomic<long> gCount{0};
}  // namespace

namespace allocfault {
void failNth(long n) {
    gCount = 0;
    gCountdown = n;
}
long count() { return gCount.load(); }
void resetCount() { gCount = 0; }
}  // namespace allocfault

void* operator new(std::size_t size) {
    gCount.fetch_add(1);
    if (gCountdown.load() > 0 && gCountdown.fetch_sub(1) == 1) throw std::bad_alloc();
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The non-throwing forms count and fail alike, and pair with the same delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
