// The product's dlclose calls, counted (the libraries are never unmapped, so a missing close
// shows nowhere else), and its next write calls, made to fail on request.
#include <errno.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "algobase_test_util.h"

extern "C" int __real_dlclose(void* handle);
extern "C" ssize_t __real_write(int fd, const void* buf, size_t count);

namespace {
std::atomic<int> gCloses{0};
std::mutex gWriteMutex;
std::vector<algobase_test::WriteFault> gWriteFaults;  // the next calls' answers, first first
}  // namespace

extern "C" int __wrap_dlclose(void* handle) {
    ++gCloses;
    return __real_dlclose(handle);
}

int algobase_test::productCloses() { return gCloses.load(); }

extern "C" ssize_t __wrap_write(int fd, const void* buf, size_t count) {
    {
        std::lock_guard<std::mutex> g(gWriteMutex);
        if (!gWriteFaults.empty()) {
            const algobase_test::WriteFault f = gWriteFaults.front();
            gWriteFaults.erase(gWriteFaults.begin());
            if (f.partial) {
                const size_t most = f.result > 0 ? static_cast<size_t>(f.result) : 0;
                return __real_write(fd, buf, count < most ? count : most);
            }
            errno = f.error;
            return f.result;
        }
    }
    return __real_write(fd, buf, count);
}

void algobase_test::failNextWrites(const std::vector<WriteFault>& faults) {
    std::lock_guard<std::mutex> g(gWriteMutex);
    gWriteFaults = faults;
}
