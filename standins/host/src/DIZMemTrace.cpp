// The host's memory tracker: native blocks, hardware buffers and entered objects by pointer.
#include "DIZMemTrace.h"
#include "DIZMemTraceJournal.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include <sys/mman.h>

#include "DIZBufferAccess.h"
#include "DIZHostBufferImpl.h"
#include "DIZHostFaults.h"
#include "HostCoreLog.h"

namespace DIZMemTrace {
namespace {

constexpr size_t kFreedHistory = 4096;

struct Entry {
    Kind kind = Kind::Native;
    size_t size = 0;
    std::string file;
    int line = 0;
    std::string name;
    int refs = 1;
    uint64_t serial = 0;
    bool mapped = false;  // a Native::mmap mapping
};

struct Tracker {
    std::mutex mutex;
    std::unordered_map<const void*, Entry> live;
    // Recently freed pointers, to tell a double free from an unknown pointer.
    std::unordered_set<const void*> freed;
    std::deque<const void*> freedOrder;
    // The last frees and last-reference releases, oldest first.
    std::deque<Allocation> released;
    uint64_t serial = 0;
    size_t errors = 0;
    int failNth = 0;
    Kind failNthKind = Kind::Any;
    bool failAll[2] = {false, false};
    std::string failName;
    int fillByte = -1;
};

Tracker& tracker() {
    static Tracker t;
    return t;
}

std::atomic<int64_t> gNativeMemTotal{0};

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Native: return "native";
        case Kind::HardwareBuff: return "hwbuffer";
        case Kind::Object: return "object";
        default: return "any";
    }
}

const char* fileOr(const char* file) { return file ? file : "?"; }

bool matches(Kind want, Kind k) { return want == Kind::Any || want == k; }

// Caller holds the mutex. True when this allocation of kind k must fail.
bool faultLocked(Tracker& t, Kind k) {
    if (t.failAll[static_cast<int>(k)]) return true;
    if (t.failNth > 0 && matches(t.failNthKind, k) && --t.failNth == 0) return true;
    return false;
}

// Caller holds the mutex.
void insertLocked(Tracker& t, const void* ptr, Kind kind, size_t size, const char* file, int line,
                  const char* name) {
    t.freed.erase(ptr);  // its stale place in freedOrder ages out
    Entry e;
    e.kind = kind;
    e.size = size;
    e.file = file ? file : "";
    e.line = line;
    e.name = name ? name : "";
    e.serial = ++t.serial;
    t.live[ptr] = std::move(e);
}

// Caller holds the mutex.
void rememberFreedLocked(Tracker& t, const void* ptr) {
    if (t.freed.insert(ptr).second) {
        t.freedOrder.push_back(ptr);
        if (t.freedOrder.size() > kFreedHistory) {
            t.freed.erase(t.freedOrder.front());
            t.freedOrder.pop_front();
        }
    }
}

// An entry as the inspection calls give it.
Allocation allocationOf(const void* ptr, const Entry& e) {
    Allocation a;
    a.ptr = ptr;
    a.kind = e.kind;
    a.size = e.size;
    a.file = e.file;
    a.line = e.line;
    a.name = e.name;
    a.refs = e.refs;
    a.serial = e.serial;
    return a;
}

// Caller holds the mutex; ptr is live. Drops it and notes it as freed.
void dropLocked(Tracker& t, const void* ptr) {
    t.released.push_back(allocationOf(ptr, t.live[ptr]));
    if (t.released.size() > kFreedHistory) t.released.pop_front();
    t.live.erase(ptr);
    rememberFreedLocked(t, ptr);
}

// Caller holds the mutex. Finds a live entry of the kind, else logs and counts the error.
Entry* findLocked(Tracker& t, const void* ptr, Kind kind, const char* op, const char* file, int line) {
    auto it = t.live.find(ptr);
    if (it != t.live.end() && it->second.kind == kind) return &it->second;
    ++t.errors;
    if (it != t.live.end()) {
        dizhost::fault(dizhost::FaultKind::Memory, "%s(%p) from %s:%d: pointer is a %s allocation (%s:%d)", op, ptr, fileOr(file), line,
                  kindName(it->second.kind), it->second.file.c_str(), it->second.line);
    } else if (t.freed.count(ptr)) {
        dizhost::fault(dizhost::FaultKind::Memory, "%s(%p) from %s:%d: double free", op, ptr, fileOr(file), line);
    } else {
        dizhost::fault(dizhost::FaultKind::Memory, "%s(%p) from %s:%d: unknown pointer", op, ptr, fileOr(file), line);
    }
    return nullptr;
}

void* nativeAlloc(size_t size, bool zero, const char* file, int line) {
    Tracker& t = tracker();
    {
        std::lock_guard<std::mutex> g(t.mutex);
        if (faultLocked(t, Kind::Native)) {
            HOST_LOGE("Native::malloc(%zu) from %s:%d failed (injected)", size, fileOr(file), line);
            return nullptr;
        }
    }
    if (size == 0) {
        HOST_LOGW("Native::malloc(0) from %s:%d gives null", fileOr(file), line);
        return nullptr;
    }
    void* p = zero ? std::calloc(1, size) : std::malloc(size);
    if (p == nullptr) {
        HOST_LOGE("Native::malloc(%zu) from %s:%d: out of memory", size, fileOr(file), line);
        return nullptr;
    }
    std::lock_guard<std::mutex> g(t.mutex);
    if (!zero && t.fillByte >= 0) std::memset(p, t.fillByte, size);
    insertLocked(t, p, Kind::Native, size, file, line, nullptr);
    return p;
}

int hwAllocate(const DizHostBufferSpec& spec, void** out, const char* file, int line) {
    if (out == nullptr) {
        HOST_LOGE("HardwareBuff::allocate from %s:%d: null handle out", fileOr(file), line);
        return -1;
    }
    *out = nullptr;
    Tracker& t = tracker();
    {
        std::lock_guard<std::mutex> g(t.mutex);
        if (faultLocked(t, Kind::HardwareBuff) || (!t.failName.empty() && spec.name == t.failName)) {
            HOST_LOGE("HardwareBuff::allocate(%ux%u, 0x%x, %s) from %s:%d failed (injected)", spec.width,
                      spec.height, spec.format, spec.name.empty() ? "-" : spec.name.c_str(), fileOr(file), line);
            return -1;
        }
    }
    DizHostBuffer* b = dizhost::bufferNew(spec);
    if (b == nullptr) {
        HOST_LOGE("HardwareBuff::allocate(%ux%u, 0x%x, %s) from %s:%d failed", spec.width, spec.height,
                  spec.format, spec.name.empty() ? "-" : spec.name.c_str(), fileOr(file), line);
        return -1;
    }
    const size_t size = dizhost::bufferAllocSize(b);
    std::lock_guard<std::mutex> g(t.mutex);
    insertLocked(t, b, Kind::HardwareBuff, size, file, line, spec.name.c_str());
    *out = b;
    return 0;
}

}  // namespace

// ---- Native ----

namespace Native {

void* malloc(size_t size, const char* file, int line) { return nativeAlloc(size, false, file, line); }

void* calloc(size_t count, size_t size, const char* file, int line) {
    if (size != 0 && count > SIZE_MAX / size) {
        HOST_LOGE("Native::calloc(%zu, %zu) from %s:%d: size overflows", count, size, fileOr(file), line);
        return nullptr;
    }
    return nativeAlloc(count * size, true, file, line);
}

void free(void* ptr, const char* file, int line) {
    if (ptr == nullptr) return;
    Tracker& t = tracker();
    {
        std::lock_guard<std::mutex> g(t.mutex);
        Entry* e = findLocked(t, ptr, Kind::Native, "Native::free", file, line);
        if (e == nullptr) return;
        if (e->mapped) {
            ++t.errors;
            dizhost::fault(dizhost::FaultKind::Memory, "Native::free(%p) from %s:%d: pointer is a mapping (%s:%d)", ptr, fileOr(file), line,
                      e->file.c_str(), e->line);
            return;
        }
        dropLocked(t, ptr);
    }
    std::free(ptr);
}

void* mmap(void* addr, size_t length, int prot, int flags, int fd, long offset, const char* file, int line) {
    Tracker& t = tracker();
    {
        std::lock_guard<std::mutex> g(t.mutex);
        if (faultLocked(t, Kind::Native)) {
            HOST_LOGE("Native::mmap(%zu) from %s:%d failed (injected)", length, fileOr(file), line);
            return MAP_FAILED;
        }
    }
    void* p = ::mmap(addr, length, prot, flags, fd, static_cast<off_t>(offset));
    if (p == MAP_FAILED) {
        HOST_LOGE("Native::mmap(%zu) from %s:%d failed", length, fileOr(file), line);
        return MAP_FAILED;
    }
    std::lock_guard<std::mutex> g(t.mutex);
    insertLocked(t, p, Kind::Native, length, file, line, nullptr);
    t.live[p].mapped = true;
    return p;
}

int munmap(void* ptr, size_t length, const char* file, int line) {
    Tracker& t = tracker();
    {
        std::lock_guard<std::mutex> g(t.mutex);
        Entry* e = findLocked(t, ptr, Kind::Native, "Native::munmap", file, line);
        if (e == nullptr) return -1;
        if (!e->mapped) {
            ++t.errors;
            dizhost::fault(dizhost::FaultKind::Memory, "Native::munmap(%p) from %s:%d: pointer is not a mapping", ptr, fileOr(file), line);
            return -1;
        }
        dropLocked(t, ptr);
    }
    return ::munmap(ptr, length) == 0 ? 0 : -1;
}

}  // namespace Native

// ---- HardwareBuff ----

namespace HardwareBuff {

int allocate(uint32_t width, uint32_t height, uint32_t format, void** out, uint64_t usage, const char* file,
             int line) {
    return allocate(width, height, format, out, usage, nullptr, file, line);
}

int allocate(uint32_t width, uint32_t height, uint32_t format, void** out, uint64_t usage, const char* name,
             const char* file, int line) {
    DizHostBufferSpec spec;
    spec.width = width;
    spec.height = height;
    spec.format = format;
    spec.usage = usage;
    spec.name = name ? name : "";
    return hwAllocate(spec, out, file, line);
}

int release(void* buffer, const char* file, int line) {
    if (buffer == nullptr) {
        HOST_LOGW("HardwareBuff::release(null) from %s:%d", fileOr(file), line);
        return -1;
    }
    Tracker& t = tracker();
    {
        std::lock_guard<std::mutex> g(t.mutex);
        Entry* e = findLocked(t, buffer, Kind::HardwareBuff, "HardwareBuff::release", file, line);
        if (e == nullptr) return -1;
        if (--e->refs > 0) return 0;
        dropLocked(t, buffer);
    }
    dizhost::bufferDelete(static_cast<DizHostBuffer*>(buffer));
    return 0;
}

int acquire(void* buffer, const char* file, int line) {
    if (buffer == nullptr) {
        HOST_LOGW("HardwareBuff::acquire(null) from %s:%d", fileOr(file), line);
        return -1;
    }
    Tracker& t = tracker();
    std::lock_guard<std::mutex> g(t.mutex);
    Entry* e = findLocked(t, buffer, Kind::HardwareBuff, "HardwareBuff::acquire", file, line);
    if (e == nullptr) return -1;
    ++e->refs;
    return 0;
}

}  // namespace HardwareBuff

// ---- Entered objects ----

size_t mapInsert(void* ptr, size_t size, const char* file, int line) {
    if (ptr == nullptr) {
        HOST_LOGW("mapInsert(null, %zu) from %s:%d", size, fileOr(file), line);
        return 0;
    }
    Tracker& t = tracker();
    std::lock_guard<std::mutex> g(t.mutex);
    auto it = t.live.find(ptr);
    if (it != t.live.end()) {
        // Refused: the entry stays as it was and nothing is counted, so one removal balances.
        ++t.errors;
        dizhost::fault(dizhost::FaultKind::Memory, "mapInsert(%p) from %s:%d: already entered as %s from %s:%d, refused", ptr, fileOr(file), line,
                  kindName(it->second.kind), it->second.file.c_str(), it->second.line);
        return 0;
    }
    insertLocked(t, ptr, Kind::Object, size, file, line, nullptr);
    return size;
}

size_t mapDelete(void* ptr, const char* file, int line) {
    if (ptr == nullptr) return 0;
    Tracker& t = tracker();
    std::lock_guard<std::mutex> g(t.mutex);
    Entry* e = findLocked(t, ptr, Kind::Object, "mapDelete", file, line);
    if (e == nullptr) return 0;
    const size_t size = e->size;
    dropLocked(t, ptr);
    return size;
}

void nativeMemAdd(size_t size) { gNativeMemTotal += static_cast<int64_t>(size); }
void nativeMemDec(size_t size) { gNativeMemTotal -= static_cast<int64_t>(size); }

// ---- Inspection ----

bool isAllocated(const void* ptr, Kind kind) {
    Tracker& t = tracker();
    std::lock_guard<std::mutex> g(t.mutex);
    auto it = t.live.find(ptr);
    return it != t.live.end() && matches(kind, it->second.kind);
}

size_t allocationSize(const void* ptr) {
    Tracker& t = tracker();
    std::lock_guard<std::mutex> g(t.mutex);
    auto it = t.live.find(ptr);
    return it == t.live.end() ? 0 : it->second.size;
}

Usage outstanding(Kind kind) {
    Usage u;
    Tracker& t = tracker();
    std::lock_guard<std::mutex> g(t.mutex);
    for (const auto& kv : t.live) {
        if (!matches(kind, kv.second.kind)) continue;
        ++u.count;
        u.bytes += kv.second.size;
    }
    return u;
}

std::vector<Allocation> outstandingList(Kind kind) {
    std::vector<Allocation> out;
    {
        Tracker& t = tracker();
        std::lock_guard<std::mutex> g(t.mutex);
        for (const auto& kv : t.live) {
            if (!matches(kind, kv.second.kind)) continue;
            out.push_back(allocationOf(kv.first, kv.second));
        }
    }
    std::sort(out.begin(), out.end(), [](const Allocation& a, const Allocation& b) { return a.serial < b.serial; });
    return out;
}

std::string report(Kind kind) {
    std::string text;
    char line[512];
    for (const Allocation& a : outstandingList(kind)) {
        snprintf(line, sizeof(line), "%s %p %zu bytes %s:%d%s%s%s\n", kindName(a.kind), a.ptr, a.size,
                 a.file.empty() ? "?" : a.file.c_str(), a.line, a.name.empty() ? "" : " \"",
                 a.name.c_str(), a.name.empty() ? "" : "\"");
        text += line;
        if (a.kind == Kind::HardwareBuff && a.refs != 1) {
            snprintf(line, sizeof(line), "  refs %d\n", a.refs);
            text += line;
        }
    }
    return text;
}

void logReport(const char* title) {
    const Usage u = outstanding();
    HOST_LOGI("%s: %zu allocation(s), %zu bytes outstanding", title ? title : "memtrace", u.count, u.bytes);
    const std::string text = report();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        HOST_LOGI("  %.*s", static_cast<int>(end - start), text.c_str() + start);
        start = end + 1;
    }
}

size_t errorCount() {
    Tracker& t = tracker();
    std::lock_guard<std::mutex> g(t.mutex);
    return t.errors;
}

int64_t nativeMemTotal() { return gNativeMemTotal.load(); }

void failNthAllocation(int n, Kind kind) {
    Tracker& t = tracker();
    std::lock_guard<std::mutex> g(t.mutex);
    t.failNth = n > 0 ? n : 0;
    t.failNthKind = kind;
}

void failAllAllocations(bool on, Kind kind) {
    Tracker& t = tracker();
    std::lock_guard<std::mutex> g(t.mutex);
    if (matches(kind, Kind::Native)) t.failAll[0] = on;
    if (matches(kind, Kind::HardwareBuff)) t.failAll[1] = on;
}

void clearFaults() {
    Tracker& t = tracker();
    std::lock_guard<std::mutex> g(t.mutex);
    t.failNth = 0;
    t.failAll[0] = t.failAll[1] = false;
    t.failName.clear();
    t.fillByte = -1;
}

void fillNativeAllocations(int byte) {
    Tracker& t = tracker();
    std::lock_guard<std::mutex> g(t.mutex);
    t.fillByte = byte < 0 ? -1 : (byte & 0xFF);
}

void failAllocationsNamed(const std::string& name) {
    Tracker& t = tracker();
    std::lock_guard<std::mutex> g(t.mutex);
    t.failName = name;
}

std::vector<Allocation> releasedList(Kind kind) {
    Tracker& t = tracker();
    std::lock_guard<std::mutex> g(t.mutex);
    std::vector<Allocation> out;
    for (const Allocation& a : t.released)
        if (matches(kind, a.kind)) out.push_back(a);
    return out;
}

void clearReleased() {
    Tracker& t = tracker();
    std::lock_guard<std::mutex> g(t.mutex);
    t.released.clear();
}

void resetCounters() {
    {
        Tracker& t = tracker();
        std::lock_guard<std::mutex> g(t.mutex);
        t.errors = 0;
    }
    gNativeMemTotal = 0;
}

}  // namespace DIZMemTrace

namespace dizhost {

int trackedAllocate(const DizHostBufferSpec& spec, void** out, const char* file, int line) {
    return DIZMemTrace::hwAllocate(spec, out, file, line);
}

}  // namespace dizhost

// The outstanding report (one line per live allocation) into text, cut to size; the bytes it
// needs, with its NUL. For the suites' per-test check.
extern "C" size_t dizhost_memtrace_report(char* text, size_t size) {
    const std::string r = DIZMemTrace::report();
    if (text != nullptr && size > 0) {
        const size_t n = std::min(r.size(), size - 1);
        std::memcpy(text, r.data(), n);
        text[n] = '\0';
    }
    return r.size() + 1;
}
