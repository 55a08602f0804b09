// The binary's own fseek, fread and fwrite, which hand every call on to the C library's.
#include "StdioFault.h"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {
// Calls left up to and including the failing one, indexed by the Call value; 0 means that kind is
// not armed.
std::atomic<int> gCountdown[3];

// Counts the call down; true for the one that fails.
bool fails(stdiofault::Call call) {
    std::atomic<int>& n = gCountdown[int(call)];
    int left = n.load();
    // A failed exchange reloads left, so calls racing on two threads each take a different count,
    // and the loop stops at 0 instead of going negative.
    while (left > 0 && !n.compare_exchange_weak(left, left - 1)) {
    }
    // left is the count before this call: after failNth(call, 2) the first call sees 2 and passes,
    // the second sees 1 and fails, later ones see 0.
    if (left != 1) return false;
    errno = EIO;
    return true;
}

template <typename F>
F real(const char* name) {
    // RTLD_NEXT skips this binary's own definition, which would otherwise call itself.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

namespace stdiofault {
void failNth(Call call, int n) { gCountdown[int(call)] = n > 0 ? n : 0; }
void clear() {
    for (std::atomic<int>& n : gCountdown) n = 0;
}
bool armed(Call call) { return gCountdown[int(call)].load() > 0; }
}  // namespace stdiofault

extern "C" int fseek(FILE* stream, long offset, int whence) {
    using Fn = int (*)(FILE*, long, int);
    static const Fn next = real<Fn>("fseek");
    return fails(stdiofault::Call::Seek) ? -1 : next(stream, offset, whence);
}

extern "C" size_t fread(void* ptr, size_t size, size_t count, FILE* stream) {
    using Fn = size_t (*)(void*, size_t, size_t, FILE*);
    static const Fn next = real<Fn>("fread");
    return fails(stdiofault::Call::Read) ? 0 : next(ptr, size, count, stream);
}

extern "C" size_t fwrite(const void* ptr, size_t size, size_t count, FILE* stream) {
    using Fn = size_t (*)(const void*, size_t, size_t, FILE*);
    static const Fn next = real<Fn>("fwrite");
    return fails(stdiofault::Call::Write) ? 0 : next(ptr, size, count, stream);
}
