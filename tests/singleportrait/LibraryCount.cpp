/*
 * Keeps a running balance of successful library opens minus successful closes, by taking the
 * linker's --wrap names for both loader calls and forwarding to the real ones.
 */
#include "LibraryCount.h"

#include <atomic>

extern "C" void* __real_dlopen(const char* path, int mode);
extern "C" int __real_dlclose(void* handle);

namespace {
std::atomic<int> gOpen{0};
}  // namespace

extern "C" void* __wrap_dlopen(const char* path, int mode) {
    void* handle = __real_dlopen(path, mode);
    if (handle != nullptr) ++gOpen;
    return handle;
}

extern "C" int __wrap_dlclose(void* handle) {
    const int result = __real_dlclose(handle);
    if (result == 0) --gOpen;
    return result;
}

int sptest::librariesOpen() { return gOpen.load(); }
