// The binary's own pthread_create, which hands every call on to the next one in the link order.
#include "ThreadFault.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
// Clang reports the sanitizer through __has_feature, GCC through __SANITIZE_THREAD__.
#define THREADFAULT_RUNTIME_OWNS_THREADS 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define THREADFAULT_RUNTIME_OWNS_THREADS 1
#endif

namespace {
// The first refused generation plus one; 0: nothing is refused.
std::atomic<int> gRefusedPlusOne{0};
thread_local int tGeneration = 0;
}  // namespace

namespace threadfault {
void refuseFrom(int generation) { gRefusedPlusOne = generation + 1; }
void clear() { gRefusedPlusOne = 0; }
#ifdef THREADFAULT_RUNTIME_OWNS_THREADS
bool available() { return false; }
#else
bool available() { return true; }
#endif
}  // namespace threadfault

#ifndef THREADFAULT_RUNTIME_OWNS_THREADS
namespace {
struct Spawn {
    void* (*start)(void*);
    void* arg;
    int generation;
};

// Runs first in the new thread. The record is copied and freed before start, which may leave
// through pthread_exit, and the generation is set by then so that threads start makes count from
// it.
void* spawned(void* p) {
    const Spawn s = *static_cast<Spawn*>(p);
    std::free(p);
    tGeneration = s.generation;
    return s.start(s.arg);
}
}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
    const int refused = gRefusedPlusOne;
    // After refuseFrom(1) refused is 2: generation 0 fails 0 >= 1 and may still make threads,
    // while those, at generation 1, get EAGAIN.
    if (refused > 0 && tGeneration >= refused - 1) return EAGAIN;
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    // On the heap, since the creator may return before the new thread reads it.
    auto* s = static_cast<Spawn*>(std::malloc(sizeof(Spawn)));
    if (s == nullptr) return EAGAIN;
    *s = Spawn{start, arg, tGeneration + 1};
    const int rc = real(thread, attr, spawned, s);
    // spawned never ran, so the record is still owned here.
    if (rc != 0) std::free(s);
    return rc;
}
#endif
