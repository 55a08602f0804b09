// Replaces the global operator new/delete of the test binary with a counting version.
#include "AllocFault.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gCountdown{0};
std::atomic<long> gCount{0};
std::atomic<long> gFrees{0};
std::atomic<std::size_t> gAtSize{0};
std::atomic<void (*)()> gAction{nullptr};
constexpr std::size_t kFreedMax = 4096;
std::atomic<bool> gRecording{false};
std::atomic<std::size_t> gFreedCount{0};
const void* gFreed[kFreedMax];

[[maybe_unused]] void release(void* p) {
    if (p != nullptr) gFrees.fetch_add(1);
    if (p != nullptr && gRecording.load(std::memory_order_relaxed)) {
        const std::size_t i = gFreedCount.fetch_add(1);
        if (i < kFreedMax) gFreed[i] = p;
    }
    std::free(p);
}
}  // namespace

namespace allocfault {
void failNth(long n) {
    resetCount();
    gCountdown = n;
}
long count() { return gCount.load(); }
long frees() { return gFrees.load(); }
void resetCount() {
    gCount = 0;
    gFrees = 0;
}
void recordFrees(bool on) {
    if (on) gFreedCount = 0;
    gRecording = on;
}
bool freed(const void* p) {
    const std::size_t n = std::min(gFreedCount.load(), kFreedMax);
    return std::find(gFreed, gFreed + n, p) != gFreed + n;
}
void atSize(std::size_t size, void (*action)()) {
    gAction = action;
    gAtSize = size;
}
}  // namespace allocfault

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ALLOCFAULT_RUNTIME_OWNS_NEW 1
#endif
#endif

#ifdef ALLOCFAULT_RUNTIME_OWNS_NEW
bool allocfault::available() { return false; }
#else
bool allocfault::available() { return true; }


void* operator new(std::size_t size) {
    gCount.fetch_add(1);
    if (gCountdown.load() > 0 && gCountdown.fetch_sub(1) == 1) throw std::bad_alloc();
    std::size_t armed = size;
    if (size != 0 && gAtSize.compare_exchange_strong(armed, 0)) {
        if (void (*action)() = gAction.exchange(nullptr)) action();
    }
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
// The non-throwing forms count and fail alike, and pair with the same delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
#endif
