// A memory file holding the current fuzz input, reachable by a path (for readers that open files).
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz {

class MemoryFile {
public:
    explicit MemoryFile(const char* name) : mFd(memfd_create(name, 0)) {
        if (mFd < 0) std::abort();
        mPath = "/proc/self/fd/" + std::to_string(mFd);
    }
    // Replaces the content; the path then reads exactly these bytes.
    const std::string& hold(const uint8_t* data, size_t size) {
        if (ftruncate(mFd, 0) != 0 || pwrite(mFd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
        return mPath;
    }
    const std::string& path() const { return mPath; }

private:
    int mFd;
    std::string mPath;
};

}  // namespace fuzz
