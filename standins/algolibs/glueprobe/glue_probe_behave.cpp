// Behaviour of the version functions that the interface glue probes: the ArcSoft night
// libraries' version records and the retention library's version getter.
//
// Control keys: "code_base" (integer, default 7) and "null_record" (non-zero: no record) for
// the night libraries; "no_text" (non-zero: no text) for the retention getter. The texts are
// the library's version text ("version" of the control file, else the description's).
#include <atomic>
#include <cstdint>

#include "standin_rt.h"

standin_lib* standin_self(void);

namespace {

// Version record of the ArcSoft libraries: the code base at offset 0, a text at offset 32.
struct ArcVersionRecord {
    int64_t codeBase;
    int64_t reserved[3];
    const char* text;
};
static_assert(sizeof(ArcVersionRecord) == 40, "text pointer at offset 32");

const void* arcVersion() {
    standin_lib* lib = standin_self();
    if (standin_control_int(lib, "null_record", 0) != 0) return nullptr;
    // A ring of records instead of one per thread: a library with thread-local storage that is
    // unloaded trips LeakSanitizer's scan of the threads' dynamic TLS.
    static ArcVersionRecord records[64];
    static std::atomic<unsigned> next{0};
    ArcVersionRecord* record = &records[next.fetch_add(1, std::memory_order_relaxed) % 64];
    *record = ArcVersionRecord{standin_control_int(lib, "code_base", 7), {0, 0, 0}, standin_version(lib)};
    return record;
}

}  // namespace

const void* behave_ARC_SN_GetVersion(void) { return arcVersion(); }
const void* behave_ARC_PSN_GetVersion(void) { return arcVersion(); }
const void* behave_ARC_TFRSN_GetVersion(void) { return arcVersion(); }
const void* behave_ARC_TFRPSN_GetVersion(void) { return arcVersion(); }
const void* behave_ARC_Turbo_Fusion_MoonLight_GetVersion(void) { return arcVersion(); }

int behave_get_version_text(const char** text) {
    if (text == nullptr) return -1;
    standin_lib* lib = standin_self();
    *text = standin_control_int(lib, "no_text", 0) != 0 ? nullptr : standin_version(lib);
    return 0;
}
