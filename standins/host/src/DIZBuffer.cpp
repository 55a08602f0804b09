// Host image buffers: layouts, the store of live buffers and the camDizBuffer* calls.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_set>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DIZ_HOST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// Both compiler checks end in the same macro: one asks by feature name, the other by predefined
// macro. The poisoning below depends on this macro alone.
#define DIZ_HOST_ASAN 1
#endif
#ifdef DIZ_HOST_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include "DIZBufferAccess.h"
#include "DIZHostBufferImpl.h"
#include "DIZHostFaults.h"
#include "DIZMemTrace.h"
#include "HostCoreLog.h"

// One live buffer: its layout, its memory and what the last calls on it passed. Two kinds of
// backing exist: with fd >= 0 the bytes lie inside mapping and are unmapped, with fd == -1 they
// come from the heap and are freed. After creation the fields change only under the store mutex,
// and keptLocks stays within 0..locks.
struct DizHostBuffer {
    DizHostBufferLayout layout;
    std::string name;
    uint8_t* bytes = nullptr;
    int fd = -1;                // memory file holding the bytes (-1: plain heap memory)
    uint8_t* mapping = nullptr; // guard page, the bytes' pages, guard page
    size_t mappingBytes = 0;
    int locks = 0;
    int keptLocks = 0;          // of those, the ones the buffer manager holds for the host
    int totalLocks = 0;
    int totalUnlocks = 0;
    // Number drawn from the store-wide unlock counter, so the unlocks of different buffers can be
    // compared. 0 means not unlocked yet, as the first number handed out is 1.
    uint64_t lastUnlockOrder = 0;
    uint64_t lastUsage = 0;
    int lastDescAttrs = -1;     // entries of the last description's attribute list (-1: none)
    int lastLockAttrs = -1;     // the same of the last lock and the last unlock
    int lastUnlockAttrs = -1;
    int lastLockFence = 0;
    // INTPTR_MIN marks that no unlock has come yet, which keeps it apart from real arguments such
    // as 0 or -1.
    intptr_t lastUnlockFence = INTPTR_MIN;
    std::string lastLockKey = "-";  // key of the last lock's first attribute ("-": no entry)
};

namespace {

// Upper limit for a whole allocation, with all its batch frames; exactly 2^31 bytes still passes.
// It also keeps allocSize within the 32-bit fields that views and descriptions use.
constexpr uint64_t kMaxAllocBytes = 1ull << 31;

// State shared by all buffers, guarded by one mutex that is not recursive: a function that takes
// it must not call another that does. The ...Nth members are countdowns, where 0 is off and 1 hits
// the next lock that reaches the check.
struct Store {
    std::mutex mutex;
    // Membership is tested by address alone, so an unknown or already freed pointer can be looked
    // up without being read.
    std::unordered_set<const DizHostBuffer*> live;
    DizHostLayoutConfig config;
    size_t errors = 0;
    uint64_t unlocks = 0;  // every buffer's, for the unlock order
    intptr_t lastUnlockFence = INTPTR_MIN;  // of any buffer
    uint64_t fencedUnlocks = 0;  // unlocks whose second argument was not 0
    uint64_t fencedLocks = 0;    // locks whose fence was not -1
    uint64_t offListCalls = 0;   // locks and unlocks not passing one entry of empty key and value
    int failNth = 0;
    bool failAll = false;
    int misreportNth = 0;  // the n-th plane lock from now shows misreportFormat
    uint32_t misreportFormat = 0;
    int scanlineNth = 0;  // the n-th plane lock from now shows scanlineValue on plane 0
    uint32_t scanlineValue = 0;
    int widthNth = 0;  // the n-th plane lock from now shows widthValue
    uint32_t widthValue = 0;
    int planeCountNth = 0;  // the n-th plane lock from now shows planeCountValue
    uint32_t planeCountValue = 0;
    int nullPlanesNth = 0;  // the n-th plane lock from now shows no pixel memory
    int nullPlaneOnly = -1;  // ... only in this plane (-1: in every plane)
};

// A function-local static is built on first use, and the language makes that thread-safe, so
// callers in other static initialisers also find it ready.
Store& store() {
    static Store s;
    return s;
}

// Rounds up by division, so the alignment need not be a power of two: 1081 at 32 gives 1112 / 32 =
// 34, times 32 = 1088. An alignment of 0 or 1 leaves the value alone, which also avoids a division
// by zero.
uint64_t alignUp(uint64_t v, uint64_t a) { return a <= 1 ? v : (v + a - 1) / a * a; }

bool is420(uint32_t f) {
    return f == DIZ_FMT_NV21 || f == DIZ_FMT_YCBCR_420_888 || f == DIZ_FMT_P010 || f == DIZ_FMT_P010_QC;
}

// Bytes per sample of a plane (0 for packed RAW10 and for the blob).
uint32_t pixelBytes(uint32_t f) {
    switch (f) {
        case DIZ_FMT_NV21:
        case DIZ_FMT_YCBCR_420_888:
        case DIZ_FMT_Y8: return 1;
        case DIZ_FMT_P010:
        case DIZ_FMT_P010_QC:
        case DIZ_FMT_RAW16:
        case DIZ_FMT_Y16: return 2;
        case DIZ_FMT_RGB_888: return 3;
        case DIZ_FMT_RGBA_8888: return 4;
        case DIZ_FMT_RGBA_FP16: return 8;
        default: return 0;
    }
}

// RAW10 and the blob have no whole byte count per sample, so they are named here. Any format given
// a size in pixelBytes counts as known without a change to this line.
bool knownFormat(uint32_t f) { return pixelBytes(f) != 0 || f == DIZ_FMT_RAW10 || f == DIZ_FMT_BLOB; }

// Caller holds the store mutex.
bool liveLocked(const void* buffer) {
    return buffer != nullptr && store().live.count(static_cast<const DizHostBuffer*>(buffer)) != 0;
}

// For callers that do not hold the store mutex yet; code that already holds it raises errors
// directly, since locking twice from one thread would deadlock.
void countError() {
    std::lock_guard<std::mutex> g(store().mutex);
    ++store().errors;
}

void clearPlane(DizBufferPlane& p) {
    p.data = nullptr;
    p.scanline = p.rowStride = p.colStride = p.reserved20 = 0;
}

// Caller holds the store mutex; the buffer is live.
bool lockFaultLocked() {
    Store& s = store();
    // While every lock fails, the countdown below stands still and goes on from where it was once
    // failAll is cleared.
    if (s.failAll) return true;
    // The decrement happens only while the countdown is armed. With failNth 3, two locks pass (3
    // to 2, 2 to 1), the third reaches 0 and fails, and later ones pass again. Plane locks and
    // plain locks share this count.
    if (s.failNth > 0 && --s.failNth == 0) return true;
    return false;
}

// Builds the caller's view from the stored layout. The plane addresses point straight into the
// buffer's bytes, so they hold only as long as the buffer lives. The caller holds the store mutex.
void fillView(const DizHostBuffer* b, DizBufferPlanes* v) {
    const DizHostBufferLayout& l = b->layout;
    v->format = l.format;
    v->width = l.width;
    v->height = l.height;
    v->size = static_cast<uint32_t>(l.size);
    v->planeCount = l.planeCount;
    v->allocSize = static_cast<uint32_t>(l.allocSize);
    // All planes are cleared first because the view belongs to the caller and may hold old values;
    // slots beyond planeCount then read as null.
    for (DizBufferPlane& p : v->planes) clearPlane(p);
    for (uint32_t i = 0; i < l.planeCount; ++i) {
        const DizHostPlaneLayout& pl = l.planes[i];
        DizBufferPlane& p = v->planes[i];
        p.data = b->bytes + pl.offset;
        p.rowStride = pl.rowStride;
        p.scanline = pl.scanline;
        p.colStride = pl.colStride;
    }
    if (is420(l.format)) {
        // Second chroma sample of the interleaved plane: V of NV12/P010, U of NV21.
        DizBufferPlane& p2 = v->planes[2];
        const DizBufferPlane& p1 = v->planes[1];
        // Both chroma samples share plane 1, so this is the same memory one sample further on: 1
        // byte for the 8-bit formats, 2 for P010. planeCount stays 2 although planes[2] is filled,
        // and its scanline of 0 shows that it adds no rows of its own.
        p2.data = static_cast<uint8_t*>(p1.data) + pixelBytes(l.format);
        p2.rowStride = p1.rowStride;
        p2.colStride = p1.colStride;
        p2.scanline = 0;
    }
    // With a single frame extraPlanes is left exactly as the caller passed it, so it has meaning
    // only when the layout's batch is above 1.
    if (l.batch <= 1) return;
    for (DizBufferPlane& p : v->extraPlanes) clearPlane(p);
    // A batch may hold more frames than the view has room for; the frames beyond that are
    // allocated but not listed here.
    const uint32_t frames = std::min<uint32_t>(l.batch, DizBufferPlanes::kExtraPlaneNum / DizBufferPlanes::kPlaneNum);
    for (uint32_t i = 0; i < frames; ++i) {
        for (int p = 0; p < DizBufferPlanes::kPlaneNum; ++p) {
            const DizBufferPlane& src = v->planes[p];
            DizBufferPlane& dst = v->extraPlanes[i * DizBufferPlanes::kPlaneNum + p];
            if (src.data == nullptr) continue;
            // Frames lie frameBytes apart with the same inner layout, so each plane address is the
            // one of frame 0 plus i * frameBytes. Frame 0 therefore appears twice, in planes and
            // at the start of extraPlanes. The size_t cast makes the product wide enough for large
            // batches.
            dst.data = static_cast<uint8_t*>(src.data) + size_t(i) * l.frameBytes;
            dst.rowStride = src.rowStride;
            dst.scanline = src.scanline;
            dst.colStride = src.colStride;
        }
    }
}

// Keeps a missing list (-1) apart from an empty one (0).
int attrCount(const params_list_t* attrs) { return attrs != nullptr ? static_cast<int>(attrs->size()) : -1; }

// Counts a lock or unlock whose list is not exactly one entry with empty key and value.
void noteList(Store& s, const params_list_t* attrs) {
    // The order of the tests matters: entry 0 is read only after the list is known to exist and to
    // hold one entry.
    const bool one = attrs != nullptr && attrs->size() == 1 && (*attrs)[0].key.empty() && (*attrs)[0].value.empty();
    if (!one) ++s.offListCalls;
}

// Common body of the camDizBufferLockPlanes overloads. It checks the arguments, applies an armed
// failure, fills the view, applies armed misreports and only then counts the lock, so a failed
// call leaves the lock counts as they were.
int lockPlanes(void* buffer, DizBufferPlanes* planes, uint64_t usage, int fence, const params_list_t* attrs) {
    if (planes == nullptr) {
        // The store mutex is not held at this point, hence countError rather than a direct
        // increment.
        countError();
        dizhost::fault(dizhost::FaultKind::Buffer, "camDizBufferLockPlanes: null plane view (buffer %p)", buffer);
        return -1;
    }
    Store& s = store();
    std::lock_guard<std::mutex> g(s.mutex);
    // Noted before the buffer is checked, so calls on unknown buffers and calls made to fail count
    // here as well.
    noteList(s, attrs);
    if (!liveLocked(buffer)) {
        // A failed lock clears only plane 0, so a null planes[0].data is the mark of failure in
        // the view; its other fields keep what the caller had.
        clearPlane(planes->planes[0]);
        ++s.errors;
        dizhost::fault(dizhost::FaultKind::Buffer, "camDizBufferLockPlanes: unknown buffer %p", buffer);
        return -1;
    }
    // An injected failure is logged but does not raise the error count, which is kept for wrong
    // calls.
    if (lockFaultLocked()) {
        clearPlane(planes->planes[0]);
        HOST_LOGE("camDizBufferLockPlanes: lock of buffer %p failed (injected)", buffer);
        return -1;
    }
    auto* b = static_cast<DizHostBuffer*>(buffer);
    fillView(b, planes);
    // The misreports alter the caller's view alone; the stored layout stays right and the lock
    // still succeeds and must be unlocked. Each has its own countdown, which moves only on plane
    // locks that got this far, so unknown buffers and injected failures do not use one up.
    if (s.misreportNth > 0 && --s.misreportNth == 0) planes->format = s.misreportFormat;
    if (s.scanlineNth > 0 && --s.scanlineNth == 0) planes->planes[0].scanline = s.scanlineValue;
    if (s.widthNth > 0 && --s.widthNth == 0) planes->width = s.widthValue;
    if (s.planeCountNth > 0 && --s.planeCountNth == 0) planes->planeCount = s.planeCountValue;
    // With nullPlaneOnly at -1 every entry of planes loses its address; otherwise the address
    // comparison picks out the one plane. Strides and scanlines stay filled in either way.
    if (s.nullPlanesNth > 0 && --s.nullPlanesNth == 0)
        for (DizBufferPlane& p : planes->planes)
            if (s.nullPlaneOnly < 0 || &p == &planes->planes[s.nullPlaneOnly]) p.data = nullptr;
    ++b->locks;
    ++b->totalLocks;
    b->lastUsage = usage;
    b->lastLockFence = fence;
    if (fence != -1) ++s.fencedLocks;
    b->lastLockAttrs = attrCount(attrs);
    b->lastLockKey = attrs != nullptr && !attrs->empty() ? (*attrs)[0].key : "-";
    return 0;
}

// Common body of the camDizBufferDesc overloads. It needs no lock on the buffer, is not subject to
// injected failures and does not enter the list statistics; only the attribute count is kept on
// the buffer.
int describe(void* buffer, DizBufferDesc* desc, const params_list_t* attrs) {
    if (desc == nullptr) {
        countError();
        dizhost::fault(dizhost::FaultKind::Buffer, "camDizBufferDesc: null description (buffer %p)", buffer);
        return -1;
    }
    Store& s = store();
    std::lock_guard<std::mutex> g(s.mutex);
    if (!liveLocked(buffer)) {
        ++s.errors;
        dizhost::fault(dizhost::FaultKind::Buffer, "camDizBufferDesc: unknown buffer %p", buffer);
        return -1;
    }
    auto* b = static_cast<DizHostBuffer*>(buffer);
    b->lastDescAttrs = attrCount(attrs);
    const DizHostBufferLayout& l = b->layout;
    desc->usage = l.usage;
    desc->format = l.format;
    desc->width = l.width;
    desc->height = l.height;
    desc->rowStride = l.planes[0].rowStride;
    desc->sizeNoPadding = static_cast<uint32_t>(l.sizeNoPadding);
    desc->allocSize = static_cast<uint32_t>(l.allocSize);
    desc->batchSize = l.batch;
    // The words of planes that do not exist must read as 0, not as what the caller's struct held
    // before.
    std::memset(desc->planeWords, 0, sizeof(desc->planeWords));
    desc->planeWords[0] = l.planeCount;
    for (uint32_t i = 0; i < l.planeCount; ++i) {
        // Word 0 is the plane count and each plane then takes four words, so plane 0 starts at
        // word 1 and plane 1 at word 5. The offsets are those of the first frame; for a batch the
        // caller adds multiples of the frame size.
        uint32_t* w = &desc->planeWords[1 + 4 * i];
        w[0] = static_cast<uint32_t>(l.planes[i].offset);
        w[1] = l.planes[i].rowStride;
        w[2] = l.planes[i].scanline;
        w[3] = l.planes[i].colStride;
    }
    return 0;
}

// Common body of the camDizBufferLock overloads: like a plane lock, but it hands out just the
// start of the bytes. The out address is set to null before any other check, so each later failure
// leaves null there. The misreport countdowns are not touched.
int lockBase(void* buffer, void** addr, uint64_t usage, int fence, const params_list_t* attrs) {
    if (addr == nullptr) {
        countError();
        dizhost::fault(dizhost::FaultKind::Buffer, "camDizBufferLock: null address out (buffer %p)", buffer);
        return -1;
    }
    *addr = nullptr;
    Store& s = store();
    std::lock_guard<std::mutex> g(s.mutex);
    noteList(s, attrs);
    if (!liveLocked(buffer)) {
        ++s.errors;
        dizhost::fault(dizhost::FaultKind::Buffer, "camDizBufferLock: unknown buffer %p", buffer);
        return -1;
    }
    // Same countdown as for plane locks, so the n-th lock is counted over both kinds together.
    if (lockFaultLocked()) {
        HOST_LOGE("camDizBufferLock: lock of buffer %p failed (injected)", buffer);
        return -1;
    }
    auto* b = static_cast<DizHostBuffer*>(buffer);
    *addr = b->bytes;
    ++b->locks;
    ++b->totalLocks;
    b->lastUsage = usage;
    b->lastLockFence = fence;
    if (fence != -1) ++s.fencedLocks;
    b->lastLockAttrs = attrCount(attrs);
    b->lastLockKey = attrs != nullptr && !attrs->empty() ? (*attrs)[0].key : "-";
    return 0;
}

// Takes back one lock of either kind. An unlock without a matching lock is an error and changes
// none of the buffer's own records, so locks cannot drop below zero.
int unlock(void* buffer, DizUnlockArg fence, const params_list_t* attrs) {
    Store& s = store();
    std::lock_guard<std::mutex> g(s.mutex);
    noteList(s, attrs);
    if (!liveLocked(buffer)) {
        ++s.errors;
        dizhost::fault(dizhost::FaultKind::Buffer, "camDizBufferUnlock: unknown buffer %p", buffer);
        return -1;
    }
    auto* b = static_cast<DizHostBuffer*>(buffer);
    if (b->locks <= 0) {
        ++s.errors;
        dizhost::fault(dizhost::FaultKind::Buffer, "camDizBufferUnlock: buffer %p is not locked", buffer);
        return -1;
    }
    --b->locks;
    // Plain locks are used up first, and the kept count shrinks only when it would exceed what is
    // left. With locks 3 and kept 1, an unlock leaves 2 and 1; with locks 2 and kept 2, it leaves
    // 1 and 1.
    if (b->keptLocks > b->locks) b->keptLocks = b->locks;
    ++b->totalUnlocks;
    // Incremented before it is stored, so the first unlock gets 1 and 0 stays free for buffers
    // never unlocked.
    b->lastUnlockOrder = ++s.unlocks;
    b->lastUnlockAttrs = attrCount(attrs);
    b->lastUnlockFence = fence.value;
    s.lastUnlockFence = fence.value;
    // The neutral value here is 0, whereas for locks it is -1, so the two counters test different
    // values.
    if (fence.value != 0) ++s.fencedUnlocks;
    return 0;
}

// Runs fn on a live buffer under the store mutex, or returns the fallback without touching the
// pointer. The result type comes from fn alone and the fallback is converted to it. fn must not
// call anything that takes the store mutex. Results are returned by value, but a pointer result is
// no longer protected once this returns.
template <typename Fn>
auto withBuffer(const void* buffer, Fn fn, decltype(fn(nullptr)) fallback) -> decltype(fn(nullptr)) {
    std::lock_guard<std::mutex> g(store().mutex);
    if (!liveLocked(buffer)) return fallback;
    return fn(static_cast<const DizHostBuffer*>(buffer));
}

}  // namespace

// ---- Host calls ----

int camDizBufferDesc(void* buffer, DizBufferDesc* desc, const params_list_t& attrs) {
    return describe(buffer, desc, &attrs);
}
int camDizBufferDesc(void* buffer, DizBufferDesc* desc, const params_list_t* attrs) {
    return describe(buffer, desc, attrs);
}
int camDizBufferDesc(void* buffer, DizBufferDesc& desc, const params_list_t& attrs) {
    return describe(buffer, &desc, &attrs);
}

int camDizBufferLockPlanes(void* buffer, DizBufferPlanes* planes, uint64_t usage, int fence,
                           const params_list_t& attrs) {
    return lockPlanes(buffer, planes, usage, fence, &attrs);
}
int camDizBufferLockPlanes(void* buffer, DizBufferPlanes* planes, uint64_t usage, int fence,
                           const params_list_t* attrs) {
    return lockPlanes(buffer, planes, usage, fence, attrs);
}
int camDizBufferLockPlanes(void* buffer, DizBufferPlanes& planes, uint64_t usage, int fence,
                           const params_list_t& attrs) {
    return lockPlanes(buffer, &planes, usage, fence, &attrs);
}
int camDizBufferLockPlanes(void* buffer, DizBufferPlanes& planes, uint64_t usage, int fence,
                           const params_list_t* attrs) {
    return lockPlanes(buffer, &planes, usage, fence, attrs);
}

// As with the plane locks, both forms end in one body, so counts and injected failures do not
// depend on the overload chosen.
int camDizBufferLock(void* buffer, void** addr, uint64_t usage, int fence, const params_list_t& attrs) {
    return lockBase(buffer, addr, usage, fence, &attrs);
}
int camDizBufferLock(void* buffer, void** addr, uint64_t usage, int fence, const params_list_t* attrs) {
    return lockBase(buffer, addr, usage, fence, attrs);
}

int camDizBufferUnlock(void* buffer, DizUnlockArg fence, const params_list_t& attrs) {
    return unlock(buffer, fence, &attrs);
}
int camDizBufferUnlock(void* buffer, DizUnlockArg fence, const params_list_t* attrs) {
    return unlock(buffer, fence, attrs);
}

// ---- Store ----

namespace dizhost {

namespace {

// The bytes in a memory file (zero-filled), mapped between two inaccessible pages, so the
// buffer has a real descriptor as a device buffer does and a stray access just outside it
// faults; under AddressSanitizer the rest of the last page is poisoned too.
bool mapMemoryFile(DizHostBuffer* b, size_t size) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Whole pages are needed for the mapping. With 4096-byte pages, 5000 bytes give 8192 bytes of
    // data pages and 16384 in total with both guard pages.
    const size_t dataBytes = (size + page - 1) / page * page;
    const int fd = memfd_create("dizhost-buffer", MFD_CLOEXEC);
    if (fd < 0) return false;
    // The file gets the exact size, not the rounded one, so whoever asks the descriptor for its
    // length sees the layout's allocSize.
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        ::close(fd);
        return false;
    }
    const size_t total = dataBytes + 2 * page;
    // Reserves the whole range without access first. The data pages then replace its middle part,
    // and what remains on both sides becomes the guard pages.
    void* base = mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
        ::close(fd);
        return false;
    }
    // MAP_FIXED is sound here because the target lies wholly inside the range just reserved.
    // MAP_SHARED makes writes through this mapping visible to others that use the descriptor.
    void* data = mmap(static_cast<uint8_t*>(base) + page, dataBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0);
    if (data == MAP_FAILED) {
        munmap(base, total);
        ::close(fd);
        return false;
    }
#ifdef DIZ_HOST_ASAN
    // For 5000 bytes on 4096-byte pages this covers the 3192 bytes after the end, which the guard
    // page cannot catch because they share a page with valid data.
    ASAN_POISON_MEMORY_REGION(static_cast<uint8_t*>(data) + size, dataBytes - size);
#endif
    // The buffer is filled in only after every step has worked. On failure fd stays -1, which lets
    // the caller fall back to heap memory and makes freeBytes choose free.
    b->fd = fd;
    b->mapping = static_cast<uint8_t*>(base);
    b->mappingBytes = total;
    b->bytes = static_cast<uint8_t*>(data);
    return true;
}

void freeBytes(DizHostBuffer* b) {
    if (b->fd < 0) {
        std::free(b->bytes);
        return;
    }
#ifdef DIZ_HOST_ASAN
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // The poison marks belong to the address range, not to the mapping, so they must go before
    // munmap; otherwise a later mapping at the same address could be reported as bad.
    ASAN_UNPOISON_MEMORY_REGION(b->mapping + page, b->mappingBytes - 2 * page);
#endif
    munmap(b->mapping, b->mappingBytes);
    ::close(b->fd);
}

}  // namespace

// Lays out, allocates and registers a buffer, or returns null. The store mutex must not be held by
// the caller, because computeLayout takes it to read the defaults. Insertion into the live set
// comes last, so other threads cannot find a half-built buffer.
DizHostBuffer* bufferNew(const DizHostBufferSpec& spec) {
    DizHostBufferLayout l;
    if (!DizHostBuffers::computeLayout(spec, &l)) return nullptr;
    auto* b = new DizHostBuffer;
    if (!mapMemoryFile(b, l.allocSize)) {
        // Plain memory, without a descriptor.
        void* mem = nullptr;
        if (posix_memalign(&mem, 64, l.allocSize) != 0 || mem == nullptr) {
            HOST_LOGE("buffer %ux%u format 0x%x: out of memory (%zu bytes)", spec.width, spec.height, spec.format,
                      l.allocSize);
            delete b;
            return nullptr;
        }
        // Memory from posix_memalign has no defined content; clearing it gives the same zeroed
        // start as the memory file.
        std::memset(mem, 0, l.allocSize);
        HOST_LOGE("buffer %ux%u format 0x%x: no memory file, the buffer has no descriptor", spec.width, spec.height,
                  spec.format);
        b->bytes = static_cast<uint8_t*>(mem);
    }
    b->layout = l;
    b->name = spec.name;
    std::lock_guard<std::mutex> g(store().mutex);
    store().live.insert(b);
    return b;
}

// Checks, unregisters and frees. Erasing from the live set comes first and doubles as the check: a
// second delete of the same pointer finds nothing and returns before reading it. Once erased, no
// other call can reach the buffer, so the memory is released outside the mutex.
void bufferDelete(DizHostBuffer* buffer) {
    {
        Store& s = store();
        std::lock_guard<std::mutex> g(s.mutex);
        if (s.live.erase(buffer) == 0) {
            ++s.errors;
            dizhost::fault(dizhost::FaultKind::Buffer, "buffer %p: not a live buffer", static_cast<void*>(buffer));
            return;
        }
        // The buffer manager's locks end with the frame.
        buffer->locks -= buffer->keptLocks;
        if (buffer->locks > 0) {
            ++s.errors;
            dizhost::fault(dizhost::FaultKind::Buffer, "buffer %p (%s) released while locked %d time(s)", static_cast<void*>(buffer),
                      buffer->name.c_str(), buffer->locks);
        }
    }
    freeBytes(buffer);
    delete buffer;
}

// The descriptor still belongs to the buffer, which closes it on deletion. -1 stands both for an
// unknown buffer and for one in plain memory.
int bufferFd(const DizHostBuffer* buffer) {
    return withBuffer(buffer, [](const DizHostBuffer* b) { return b->fd; }, -1);
}

size_t bufferAllocSize(const DizHostBuffer* buffer) {
    return withBuffer(buffer, [](const DizHostBuffer* b) { return b->layout.allocSize; }, size_t{0});
}

}  // namespace dizhost

// ---- Host side API ----

namespace DizHostBuffers {

// Affects only layouts computed afterwards; existing buffers keep the layout stored with them.
void setDefaultLayout(const DizHostLayoutConfig& config) {
    std::lock_guard<std::mutex> g(store().mutex);
    store().config = config;
}

DizHostLayoutConfig defaultLayout() {
    std::lock_guard<std::mutex> g(store().mutex);
    return store().config;
}

// Turns a spec into plane offsets, strides and sizes without allocating. Example: NV21 1920x1080
// with stride alignment 64, scanline alignment 32 and no gap gives stride 1920 and scanline 1088,
// chroma at offset 2088960 with 544 lines, and 3133440 bytes in total. out is written only on
// success. It takes the store mutex for the defaults, so the caller must not hold it.
bool computeLayout(const DizHostBufferSpec& spec, DizHostBufferLayout* out) {
    if (out == nullptr) return false;
    const uint32_t f = spec.format;
    if (!knownFormat(f)) {
        HOST_LOGE("buffer: unknown format 0x%x (%u)", f, f);
        return false;
    }
    if (spec.width == 0 || spec.height == 0) {
        HOST_LOGE("buffer: zero size %ux%u (format 0x%x)", spec.width, spec.height, f);
        return false;
    }
    const DizHostLayoutConfig def = defaultLayout();
    // For strides and alignments 0 in the spec means "use the default". A gap of 0 is a valid
    // wish, so there a negative value asks for the default instead.
    const uint64_t strideAlign = spec.strideAlign ? spec.strideAlign : def.strideAlign;
    const uint64_t scanAlign = spec.scanlineAlign ? spec.scanlineAlign : def.scanlineAlign;
    const uint64_t gap = spec.planeGap >= 0 ? static_cast<uint64_t>(spec.planeGap) : def.planeGap;
    const uint64_t w = spec.width, h = spec.height;

    DizHostBufferLayout l;
    l.format = f;
    l.width = spec.width;
    l.height = spec.height;
    l.usage = spec.usage;

    uint64_t rowBytes = 0, rows = h, colStride = pixelBytes(f);
    if (f == DIZ_FMT_BLOB) {
        // A blob one line high takes its width as the byte count; a taller one gets 1.5 bytes per
        // pixel, so 640x480 gives 460800. Either way it becomes one long row, and stride settings
        // are ignored.
        rowBytes = h <= 1 ? w : w * h * 3 / 2;
        rows = 1;
        colStride = 1;
    } else if (f == DIZ_FMT_RAW10) {
        // A started group counts in full: 4001 pixels make 1001 groups and 5005 bytes.
        rowBytes = (w + 3) / 4 * 5;  // whole groups of 4 pixels in 5 bytes
        colStride = 0;
    } else if (is420(f)) {
        // Width 5 in NV21 needs 5 luma bytes but three chroma pairs, or 6 bytes. As chroma shares
        // the luma stride by default, the stride must have room for 6.
        rowBytes = alignUp(w, 2) * colStride;  // the chroma row of an odd width is one sample wider
    } else {
        rowBytes = w * colStride;
    }

    uint64_t stride = 0, scanline = 0;
    if (f == DIZ_FMT_BLOB) {
        stride = rowBytes;
        scanline = 1;
    } else {
        // A stride or scanline given in the spec is used as it is, without alignment, and only has
        // to be large enough. Computed values pass the check by construction.
        stride = spec.rowStride ? spec.rowStride : alignUp(rowBytes, strideAlign);
        scanline = spec.scanline ? spec.scanline : alignUp(rows, scanAlign);
        if (stride < rowBytes || scanline < rows) {
            HOST_LOGE("buffer %ux%u format 0x%x: stride %llu or scanline %llu too small", spec.width, spec.height,
                      f, static_cast<unsigned long long>(stride), static_cast<unsigned long long>(scanline));
            return false;
        }
    }

    DizHostPlaneLayout& y = l.planes[0];
    y.offset = 0;
    y.rowStride = static_cast<uint32_t>(stride);
    y.scanline = static_cast<uint32_t>(scanline);
    // The true luma width, without the extra sample of an odd width, so that sizeNoPadding counts
    // real pixels only.
    y.rowBytes = static_cast<uint32_t>(is420(f) ? w * colStride : rowBytes);
    y.rows = static_cast<uint32_t>(rows);
    y.colStride = static_cast<uint32_t>(colStride);
    l.planeCount = 1;
    uint64_t end = stride * scanline;
    l.size = end;
    l.sizeNoPadding = uint64_t{y.rowBytes} * y.rows;

    if (is420(f)) {
        const uint64_t chromaStride = spec.chromaRowStride ? spec.chromaRowStride : stride;
        if (chromaStride < rowBytes) {
            HOST_LOGE("buffer %ux%u format 0x%x: chroma stride %llu too small", spec.width, spec.height, f,
                      static_cast<unsigned long long>(chromaStride));
            return false;
        }
        DizHostPlaneLayout& c = l.planes[1];
        // The gap sits between luma and chroma. It enters the offset and so the frame size, but
        // not l.size, which sums the planes alone; l.size can therefore be smaller than
        // frameBytes.
        c.offset = end + gap;
        c.rowStride = static_cast<uint32_t>(chromaStride);
        // Rounded up so that an odd last luma row still has its chroma: 5 rows give 3 chroma rows.
        c.scanline = static_cast<uint32_t>((scanline + 1) / 2);
        c.rowBytes = static_cast<uint32_t>(rowBytes);
        c.rows = static_cast<uint32_t>((h + 1) / 2);
        // One step covers a pair of chroma samples: 2 bytes for NV21, 4 for P010.
        c.colStride = static_cast<uint32_t>(colStride * 2);
        l.planeCount = 2;
        end = c.offset + uint64_t{c.rowStride} * c.scanline;
        l.size += uint64_t{c.rowStride} * c.scanline;
        l.sizeNoPadding += uint64_t{c.rowBytes} * c.rows;
    }
    l.batch = spec.batch > 1 ? spec.batch : 1;
    l.frameBytes = end;
    // Dividing the limit instead of multiplying the size keeps the comparison from overflowing.
    // With batch 4 a frame may take at most 536870912 bytes.
    if (end > kMaxAllocBytes / l.batch) {
        HOST_LOGE("buffer %ux%u format 0x%x: %llu bytes is too large", spec.width, spec.height, f,
                  static_cast<unsigned long long>(end) * l.batch);
        return false;
    }
    // Frames follow each other without extra space, so frame i starts at i * frameBytes.
    l.allocSize = end * l.batch;
    *out = l;
    return true;
}

// Allocation goes through trackedAllocate, which is handed the caller's file and line. Any
// non-zero result becomes a null buffer.
void* create(const DizHostBufferSpec& spec, const char* file, int line) {
    void* out = nullptr;
    if (dizhost::trackedAllocate(spec, &out, file, line) != 0) return nullptr;
    return out;
}

bool isBuffer(const void* buffer) {
    std::lock_guard<std::mutex> g(store().mutex);
    return liveLocked(buffer);
}

bool layout(const void* buffer, DizHostBufferLayout* out) {
    if (out == nullptr) return false;
    return withBuffer(buffer, [out](const DizHostBuffer* b) { *out = b->layout; return true; }, false);
}

std::string name(const void* buffer) {
    return withBuffer(buffer, [](const DizHostBuffer* b) { return b->name; }, std::string());
}

// Gives the address without taking a lock or changing a count. It stays valid only until the
// buffer is deleted, which the caller has to rule out.
uint8_t* data(void* buffer) {
    return withBuffer(buffer, [](const DizHostBuffer* b) { return b->bytes; }, static_cast<uint8_t*>(nullptr));
}

// Finds the live buffer that contains the address by walking the whole set, and returns how many
// bytes remain from there to its end. In a 1000-byte buffer, byte 300 gives 700. The address just
// past the end belongs to no buffer and gives 0, unless another one starts there.
size_t bytesFrom(const void* address) {
    Store& st = store();
    std::lock_guard<std::mutex> g(st.mutex);
    const auto* at = static_cast<const uint8_t*>(address);
    for (const DizHostBuffer* b : st.live) {
        if (b->bytes != nullptr && at >= b->bytes && at < b->bytes + b->layout.allocSize)
            return size_t(b->bytes + b->layout.allocSize - at);
    }
    return 0;
}

uint8_t* planeRow(void* buffer, int plane, uint32_t row) {
    return withBuffer(buffer, [plane, row](const DizHostBuffer* b) -> uint8_t* {
        const DizHostBufferLayout& l = b->layout;
        // Rows are limited by the scanline, so padding rows below the image can be reached too.
        // planes[2] of a view is no plane of the layout, so index 2 gives null for the 4:2:0
        // formats.
        if (plane < 0 || static_cast<uint32_t>(plane) >= l.planeCount || row >= l.planes[plane].scanline)
            return nullptr;
        return b->bytes + l.planes[plane].offset + size_t{row} * l.planes[plane].rowStride;
    }, static_cast<uint8_t*>(nullptr));
}

bool write(void* buffer, size_t offset, const void* src, size_t size) {
    if (src == nullptr && size != 0) return false;
    return withBuffer(buffer, [=](const DizHostBuffer* b) {
        // The offset is tested first so that the subtraction cannot wrap. In 100 bytes, offset 90
        // with size 20 fails as 20 > 10, while offset 100 with size 0 passes.
        if (offset > b->layout.allocSize || size > b->layout.allocSize - offset) return false;
        if (size) std::memcpy(b->bytes + offset, src, size);
        return true;
    }, false);
}

// Mirror of write with the same bounds. The copy runs under the store mutex, so the buffer cannot
// be deleted halfway through. No buffer lock is needed or counted.
bool read(const void* buffer, size_t offset, void* dst, size_t size) {
    if (dst == nullptr && size != 0) return false;
    return withBuffer(buffer, [=](const DizHostBuffer* b) {
        if (offset > b->layout.allocSize || size > b->layout.allocSize - offset) return false;
        if (size) std::memcpy(dst, b->bytes + offset, size);
        return true;
    }, false);
}

int lockCount(const void* buffer) {
    return withBuffer(buffer, [](const DizHostBuffer* b) { return b->locks; }, -1);
}
int keptLockCount(const void* buffer) {
    return withBuffer(buffer, [](const DizHostBuffer* b) { return b->keptLocks; }, -1);
}

// Marks one lock already taken as kept by the buffer manager; it does not take a new one. It fails
// when every lock is already kept, which holds keptLocks at or below locks.
bool keepLock(void* buffer) {
    std::lock_guard<std::mutex> g(store().mutex);
    if (!liveLocked(buffer)) return false;
    auto* b = static_cast<DizHostBuffer*>(buffer);
    if (b->keptLocks >= b->locks) return false;
    ++b->keptLocks;
    return true;
}

// Ends all kept locks at once and returns how many there were. With locks 3 and kept 2, locks
// becomes 1 and totalUnlocks grows by 2, but the store-wide order moves by one, since they end
// together. The last unlock's fence and attribute count stay as they were.
int endKeptLocks(void* buffer) {
    std::lock_guard<std::mutex> g(store().mutex);
    if (!liveLocked(buffer)) return 0;
    auto* b = static_cast<DizHostBuffer*>(buffer);
    const int ended = b->keptLocks;
    b->locks -= ended;
    b->totalUnlocks += ended;
    if (ended > 0) b->lastUnlockOrder = ++store().unlocks;
    b->keptLocks = 0;
    return ended;
}

// The counters answer -1 for an unknown buffer, which a real count cannot be.
int totalLocks(const void* buffer) {
    return withBuffer(buffer, [](const DizHostBuffer* b) { return b->totalLocks; }, -1);
}
int totalUnlocks(const void* buffer) {
    return withBuffer(buffer, [](const DizHostBuffer* b) { return b->totalUnlocks; }, -1);
}
uint64_t lastUnlockOrder(const void* buffer) {
    return withBuffer(buffer, [](const DizHostBuffer* b) { return b->lastUnlockOrder; }, uint64_t{0});
}
uint64_t lastLockUsage(const void* buffer) {
    return withBuffer(buffer, [](const DizHostBuffer* b) { return b->lastUsage; }, uint64_t{0});
}
int lastDescAttributes(const void* buffer) {
    return withBuffer(buffer, [](const DizHostBuffer* b) { return b->lastDescAttrs; }, -1);
}
int lastLockAttributes(const void* buffer) {
    return withBuffer(buffer, [](const DizHostBuffer* b) { return b->lastLockAttrs; }, -1);
}
int lastUnlockAttributes(const void* buffer) {
    return withBuffer(buffer, [](const DizHostBuffer* b) { return b->lastUnlockAttrs; }, -1);
}
int lastLockFence(const void* buffer) {
    return withBuffer(buffer, [](const DizHostBuffer* b) { return b->lastLockFence; }, 0);
}
// INTPTR_MIN comes back both for an unknown buffer and for one not unlocked yet; isBuffer tells
// the two apart.
intptr_t lastUnlockFence(const void* buffer) {
    return withBuffer(buffer, [](const DizHostBuffer* b) { return b->lastUnlockFence; }, INTPTR_MIN);
}
intptr_t lastUnlockFence() {
    std::lock_guard<std::mutex> g(store().mutex);
    return store().lastUnlockFence;
}
uint64_t fencedUnlocks() {
    std::lock_guard<std::mutex> g(store().mutex);
    return store().fencedUnlocks;
}
uint64_t fencedLocks() {
    std::lock_guard<std::mutex> g(store().mutex);
    return store().fencedLocks;
}
uint64_t offListLocks() {
    std::lock_guard<std::mutex> g(store().mutex);
    return store().offListCalls;
}
std::string lastLockKey(const void* buffer) {
    return withBuffer(buffer, [](const DizHostBuffer* b) { return b->lastLockKey; }, std::string("-"));
}

size_t errorCount() {
    std::lock_guard<std::mutex> g(store().mutex);
    return store().errors;
}

void resetErrorCount() {
    std::lock_guard<std::mutex> g(store().mutex);
    store().errors = 0;
}

// Arms the countdown anew and replaces a running one: 1 fails the next lock, and 0 or less
// switches it off.
void failNthLock(int n) {
    std::lock_guard<std::mutex> g(store().mutex);
    store().failNth = n > 0 ? n : 0;
}

void failAllLocks(bool on) {
    std::lock_guard<std::mutex> g(store().mutex);
    store().failAll = on;
}

// Zeroing the countdowns is enough. The values to be shown stay stored, but have no effect until a
// setter arms the countdown again and overwrites them.
void clearLockFaults() {
    std::lock_guard<std::mutex> g(store().mutex);
    store().failNth = 0;
    store().failAll = false;
    store().misreportNth = 0;
    store().scanlineNth = 0;
    store().widthNth = 0;
    store().planeCountNth = 0;
    store().nullPlanesNth = 0;
}

void misreportFormatOnNthLock(int n, uint32_t format) {
    std::lock_guard<std::mutex> g(store().mutex);
    store().misreportNth = n > 0 ? n : 0;
    store().misreportFormat = format;
}

void misreportWidthOnNthLock(int n, uint32_t width) {
    std::lock_guard<std::mutex> g(store().mutex);
    store().widthNth = n > 0 ? n : 0;
    store().widthValue = width;
}

void misreportPlaneCountOnNthLock(int n, uint32_t count) {
    std::lock_guard<std::mutex> g(store().mutex);
    store().planeCountNth = n > 0 ? n : 0;
    store().planeCountValue = count;
}

namespace {
// The three functions below share one countdown, so arming one of them replaces what another had
// set.
void nullPlanesAt(int n, int onlyPlane) {
    std::lock_guard<std::mutex> g(store().mutex);
    store().nullPlanesNth = n > 0 ? n : 0;
    store().nullPlaneOnly = onlyPlane;
}
}  // namespace

void nullPlanesOnNthLock(int n) { nullPlanesAt(n, -1); }
void dropLumaOnNthLock(int n) { nullPlanesAt(n, 0); }
void dropChromaOnNthLock(int n) { nullPlanesAt(n, 1); }

}  // namespace DizHostBuffers

extern "C" void dizhost_misreport_scanline_on_nth_lock(int n, uint32_t scanline) {
    std::lock_guard<std::mutex> g(store().mutex);
    store().scanlineNth = n > 0 ? n : 0;
    store().scanlineValue = scanline;
}

// Returns the size needed with the terminating zero, even when the text was cut or text is null,
// so a first call with null can measure. For an unknown buffer the key is "-" and the result 2.
extern "C" size_t dizhost_last_lock_key(const void* buffer, char* text, size_t size) {
    const std::string key = DizHostBuffers::lastLockKey(buffer);
    if (text != nullptr && size > 0) snprintf(text, size, "%s", key.c_str());
    return key.size() + 1;
}

// Sums the locks the host itself still has to give back over all live buffers; kept ones are left
// out because the buffer manager ends those.
extern "C" long dizhost_locks_outstanding(void) {
    Store& s = store();
    std::lock_guard<std::mutex> g(s.mutex);
    long n = 0;
    for (const DizHostBuffer* b : s.live) n += b->locks - b->keptLocks;
    return n;
}

// Lists the buffers that add to the sum above, one line each, in no fixed order. A result of 1
// means an empty list, as the terminating zero is counted.
extern "C" size_t dizhost_locked_buffers(char* text, size_t size) {
    std::string all;
    {
        // The inner scope releases the mutex once the text is built, so the copy to the caller
        // runs without it.
        Store& s = store();
        std::lock_guard<std::mutex> g(s.mutex);
        for (const DizHostBuffer* b : s.live) {
            const int n = b->locks - b->keptLocks;
            if (n <= 0) continue;
            char line[256];
            snprintf(line, sizeof(line), "%p (%s): %d lock(s)\n", static_cast<const void*>(b), b->name.c_str(), n);
            all += line;
        }
    }
    if (text != nullptr && size > 0) snprintf(text, size, "%s", all.c_str());
    return all.size() + 1;
}
