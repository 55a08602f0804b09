#include "nothrow_arrays.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>

namespace {

std::mutex& guard() {
    static std::mutex m;
    return m;
}

// Never destroyed: delete[] may run after static destruction.
std::unordered_set<void*>& live() {
    static auto* set = new std::unordered_set<void*>();
    return *set;
}

}  // namespace

// Both array forms take their memory with malloc, so that delete[] gives it back with free.
void* operator new[](std::size_t size) {
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size != 0 ? size : 1);
    if (p != nullptr) {
        std::lock_guard<std::mutex> lock(guard());
        live().insert(p);
    }
    return p;
}

void operator delete[](void* p) noexcept {
    if (p == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(guard());
        live().erase(p);
    }
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept { operator delete[](p); }

namespace facetest {

size_t liveNothrowArrays() {
    std::lock_guard<std::mutex> lock(guard());
    return live().size();
}

}  // namespace facetest
