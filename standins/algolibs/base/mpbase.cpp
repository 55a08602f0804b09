// libmpbase.so: a malloc-backed allocator with size bookkeeping. Every block
// carries a 16-byte header (tag and size), so frees are checked and the live
// count is known. Calls are journalled only when the control file sets
// "journal": true; "fail_alloc_min": N makes allocations of N bytes or more
// answer null. Counters "live_blocks", "live_bytes" and "bad_free".
#include "mpbase.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "standin_rt.h"

// Each entry point gets an unmangled C name and default visibility, so it stays exported even when
// the rest of the library is built with hidden symbols.
#define MPBASE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr uint64_t kLiveTag = 0x4d4d454d4c495645ull;  // "MMEMLIVE"
constexpr uint64_t kDeadTag = 0x4d4d454d44454144ull;  // "MMEMDEAD"

// Sits directly in front of the memory handed out. Its size must stay a multiple of 16, or the
// caller's pointer would lose the alignment of the block itself.
struct alignas(16) Header {
    uint64_t tag;
    uint64_t size;
};
static_assert(sizeof(Header) == 16, "blocks stay 16-byte aligned");

struct Stats {
    standin_counter* blocks;
    standin_counter* bytes;
    standin_counter* badFree;
};

// The three counters are looked up once, on the first allocation or free that touches them, and
// the references are kept for the life of the process.
const Stats& stats() {
    static const Stats s = {standin_counter_ref(standin_self(), "live_blocks"),
                            standin_counter_ref(standin_self(), "live_bytes"),
                            standin_counter_ref(standin_self(), "bad_free")};
    return s;
}

}  // namespace

standin_lib* standin_self(void) {
    static standin_lib* L = standin_lib_open("libmpbase", "mpbase 1.0.0", -1, STANDIN_LIB_HOT);
    return L;
}

MPBASE_EXPORT void* MMemAlloc(void* hContext, long size) {
    standin_lib* L = standin_self();
    // The enabled test comes first so that a call with journalling off does not pay for formatting
    // its pointers.
    if (standin_journal_enabled(L)) standin_journal(L, "MMemAlloc(%s, %ld)", standin_ptr(hContext), size);
    if (size <= 0) return nullptr;
    // The default of -1 turns the forced failure off. With fail_alloc_min at 1024, a request of
    // 1023 bytes goes through and one of 1024 answers null.
    long long failMin = standin_control_int(L, "fail_alloc_min", -1);
    if (failMin >= 0 && size >= failMin) return nullptr;
    Header* h = static_cast<Header*>(malloc(sizeof(Header) + static_cast<size_t>(size)));
    if (h == nullptr) return nullptr;
    h->tag = kLiveTag;
    h->size = static_cast<uint64_t>(size);
    standin_counter_add(stats().blocks, 1);
    // Counts the caller's bytes only, not the header's 16; MMemFree must subtract the same figure.
    standin_counter_add(stats().bytes, size);
    return h + 1;
}

MPBASE_EXPORT void MMemFree(void* hContext, void* p) {
    standin_lib* L = standin_self();
    if (standin_journal_enabled(L)) standin_journal(L, "MMemFree(%s, %s)", standin_ptr(hContext), standin_ptr(p));
    if (p == nullptr) return;
    // The header is found by stepping back 16 bytes, so p must be exactly the pointer MMemAlloc
    // returned, not one inside the block.
    Header* h = static_cast<Header*>(p) - 1;
    if (h->tag != kLiveTag) {
        standin_counter_add(stats().badFree, 1);
        standin_log(L, "MMemFree: %p is not a live MMemAlloc block%s", p,
                    h->tag == kDeadTag ? " (freed twice)" : "");
        return;
    }
    h->tag = kDeadTag;
    standin_counter_add(stats().blocks, -1);
    // The size has to be read before the header is freed. It is cast to a signed type before the
    // minus, since negating the unsigned value would wrap.
    standin_counter_add(stats().bytes, -static_cast<long long>(h->size));
    free(h);
}

MPBASE_EXPORT void MMemCpy(void* dst, const void* src, long size) {
    standin_lib* L = standin_self();
    if (standin_journal_enabled(L))
        standin_journal(L, "MMemCpy(%s, %s, %ld)", standin_ptr(dst), standin_ptr(src), size);
    // Zero and negative sizes are dropped here because the cast to size_t below would turn a
    // negative one into a huge count.
    if (dst == nullptr || src == nullptr || size <= 0) return;
    memcpy(dst, src, static_cast<size_t>(size));
}

MPBASE_EXPORT void MMemSet(void* p, int value, long size) {
    standin_lib* L = standin_self();
    if (standin_journal_enabled(L)) standin_journal(L, "MMemSet(%s, %d, %ld)", standin_ptr(p), value, size);
    if (p == nullptr || size <= 0) return;
    memset(p, value, static_cast<size_t>(size));
}

MPBASE_EXPORT void MMemMove(void* dst, const void* src, long size) {
    standin_lib* L = standin_self();
    if (standin_journal_enabled(L))
        standin_journal(L, "MMemMove(%s, %s, %ld)", standin_ptr(dst), standin_ptr(src), size);
    if (dst == nullptr || src == nullptr || size <= 0) return;
    // Unlike MMemCpy, the two ranges may overlap.
    memmove(dst, src, static_cast<size_t>(size));
}
