// Tracked memory of the host: native blocks, hardware image buffers and objects entered by
// their owners (mapInsert / mapDelete). Every allocation is kept with its source file and line,
// so what is still outstanding can be listed; frees of unknown pointers and double frees are
// logged and counted, never acted on. All functions are thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace DIZMemTrace {

// Tracked native memory (malloc-like). A failed allocation, and a request of 0 bytes, give null.
namespace Native {
void* malloc(size_t size, const char* file = nullptr, int line = 0);
void* calloc(size_t count, size_t size, const char* file = nullptr, int line = 0);
// Frees a block from malloc/calloc; null is ignored; an unknown pointer is logged and kept.
void free(void* ptr, const char* file = nullptr, int line = 0);
// A tracked memory mapping (the arguments of ::mmap); MAP_FAILED on failure or an injected
// fault. Only munmap releases it.
void* mmap(void* addr, size_t length, int prot, int flags, int fd, long offset, const char* file = nullptr,
           int line = 0);
// Releases a tracked mapping: 0, or -1 for an unknown pointer (logged) or a failed unmap.
int munmap(void* ptr, size_t length, const char* file = nullptr, int line = 0);
}  // namespace Native

// Tracked hardware image buffers. The handle is a DizHostBuffer* (DIZBufferAccess.h) passed
// as void*, the type the request slots hold.
namespace HardwareBuff {
// New buffer of the given geometry; 0 and *out set on success, non-zero and *out null on
// failure (zero size, unknown format, injected failure). The buffer holds one reference.
int allocate(uint32_t width, uint32_t height, uint32_t format, void** out, uint64_t usage,
             const char* file = nullptr, int line = 0);
// Same, with a name shown in the outstanding report.
int allocate(uint32_t width, uint32_t height, uint32_t format, void** out, uint64_t usage,
             const char* name, const char* file, int line);
// Drops one reference; the last one frees the buffer. 0, or -1 for an unknown handle.
int release(void* buffer, const char* file = nullptr, int line = 0);
// Adds one reference. 0, or -1 for an unknown handle.
int acquire(void* buffer, const char* file = nullptr, int line = 0);
}  // namespace HardwareBuff

// Enters an object made by its owner (new) with its size; returns the size, which the caller
// hands to nativeMemAdd. Null gives 0; an object already entered is refused with an error and
// gives 0 (it counts once).
size_t mapInsert(void* ptr, size_t size, const char* file = nullptr, int line = 0);
// Removes an entered object; returns its size (0 for a pointer never entered), which the caller
// hands to nativeMemDec.
size_t mapDelete(void* ptr, const char* file = nullptr, int line = 0);
// Running total of bytes of entered objects as their owners report them.
void nativeMemAdd(size_t size);
void nativeMemDec(size_t size);

// ---- Inspection and fault injection (tests and the simulator) ----

enum class Kind : int { Native = 0, HardwareBuff = 1, Object = 2, Any = 3 };

struct Allocation {
    const void* ptr = nullptr;
    Kind kind = Kind::Native;
    size_t size = 0;       // bytes (a hardware buffer's allocated size)
    std::string file;      // source file as the caller gave it ("" when none)
    int line = 0;
    std::string name;      // hardware buffer name ("" when none)
    int refs = 1;          // references held (hardware buffers)
    uint64_t serial = 0;   // allocation order
};

struct Usage {
    size_t count = 0;  // allocations outstanding
    size_t bytes = 0;  // bytes outstanding
};

// True when ptr is a live allocation (of the given kind, or of any kind).
bool isAllocated(const void* ptr, Kind kind = Kind::Any);
// Size of a live allocation, 0 when unknown.
size_t allocationSize(const void* ptr);
Usage outstanding(Kind kind = Kind::Any);
// Live allocations in allocation order.
std::vector<Allocation> outstandingList(Kind kind = Kind::Any);
// One line per live allocation: kind, pointer, size, file:line, name.
std::string report(Kind kind = Kind::Any);
// Writes the report to the log (info level), headed by the given text.
void logReport(const char* title);

// Frees of unknown pointers, double frees, kind mismatches and repeated mapInsert.
size_t errorCount();
// Sum of nativeMemAdd minus nativeMemDec.
int64_t nativeMemTotal();

// Fails the n-th allocation from now (1 = the next one) of the kind (Any: native and hardware
// buffers both count). n <= 0 cancels.
void failNthAllocation(int n, Kind kind = Kind::Any);
// Fails every allocation of the kind until cleared.
void failAllAllocations(bool on, Kind kind = Kind::Any);
void clearFaults();
// Fails every hardware-buffer allocation with this name until cleared (clearFaults also clears
// it); an empty name cancels.
void failAllocationsNamed(const std::string& name);
// Fills every later Native::malloc block with the byte (calloc stays zero); a negative byte
// cancels, so does clearFaults.
void fillNativeAllocations(int byte);

// Clears the error counter and the nativeMem total; live allocations stay tracked.
void resetCounters();

}  // namespace DIZMemTrace
