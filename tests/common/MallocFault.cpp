// The binary's own calloc and free, which hand every call on to the C library's.
#include "MallocFault.h"

#include <atomic>
#include <cerrno>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define MALLOCFAULT_RUNTIME_OWNS_MALLOC 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define MALLOCFAULT_RUNTIME_OWNS_MALLOC 1
#endif

namespace {
std::atomic<std::size_t> gRefused{0};
std::atomic<std::size_t> gWatched{0};
std::atomic<void*> gLive[8];
}  // namespace

namespace mallocfault {
void failNextOfSize(std::size_t bytes) { gRefused = bytes; }
bool armed() { return gRefused.load() != 0; }
void watchSize(std::size_t bytes) {
    gWatched = 0;
    for (std::atomic<void*>& slot : gLive) slot = nullptr;
    gWatched = bytes;
}
std::size_t liveWatched() {
    std::size_t n = 0;
    for (const std::atomic<void*>& slot : gLive) n += slot.load() != nullptr;
    return n;
}
#ifdef MALLOCFAULT_RUNTIME_OWNS_MALLOC
bool available() { return false; }
#else
bool available() { return true; }
#endif
}  // namespace mallocfault

#ifndef MALLOCFAULT_RUNTIME_OWNS_MALLOC
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void __libc_free(void* block);

namespace {
// Takes the armed refusal when the request is of its size.
bool refused(std::size_t bytes) {
    std::size_t armedSize = bytes;
    if (bytes == 0 || !gRefused.compare_exchange_strong(armedSize, 0)) return false;
    errno = ENOMEM;
    return true;
}
}  // namespace

extern "C" void* calloc(std::size_t count, std::size_t size) noexcept {
    std::size_t bytes = 0;
    if (!__builtin_mul_overflow(count, size, &bytes) && refused(bytes)) return nullptr;
    void* block = __libc_calloc(count, size);
    if (block != nullptr && bytes != 0 && bytes == gWatched.load()) {
        for (std::atomic<void*>& slot : gLive) {
            void* empty = nullptr;
            if (slot.compare_exchange_strong(empty, block)) break;
        }
    }
    return block;
}

extern "C" void free(void* block) noexcept {
    if (block != nullptr && gWatched.load() != 0) {
        for (std::atomic<void*>& slot : gLive) {
            void* kept = block;
            if (slot.compare_exchange_strong(kept, nullptr)) break;
        }
    }
    __libc_free(block);
}
#endif
