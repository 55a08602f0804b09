// The product's dlclose calls, counted (the libraries are never unmapped, so a missing close
// shows nowhere else).
#include <atomic>

#include "algobase_test_util.h"

extern "C" int __real_dlclose(void* handle);

namespace {
std::atomic<int> gCloses{0};
}  // namespace

extern "C" int __wrap_dlclose(void* handle) {
    ++gCloses;
    return __real_dlclose(handle);
}

int algobase_test::productCloses() { return gCloses.load(); }
