#include "ArrayFrees.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<const void*> gWatched{nullptr};
std::atomic<bool> gFreed{false};
}  // namespace

// Both array forms take their memory with malloc, so that delete[] gives it back with free.
void* operator new[](std::size_t size) {
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size != 0 ? size : 1); }

void operator delete[](void* p) noexcept {
    if (p == nullptr) return;
    if (p == gWatched.load()) gFreed = true;
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept { operator delete[](p); }

namespace frv3test {

bool arrayFreesSeen() { return true; }

void watchArrayFree(const void* block) {
    gFreed = false;
    gWatched = block;
}

bool watchedArrayFreed() { return gFreed.load(); }

}  // namespace frv3test
