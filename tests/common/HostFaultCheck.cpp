// The per-test check of the host stand-in's fault journal, buffer locks and memory trace,
// installed in every suite as a GoogleTest event listener at load.
#include "HostFaultCheck.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

namespace quorvel_test {
namespace {

// Takes a baseline of fault count, outstanding locks and live allocations when a test starts,
// compares it with the values when the test ends, and turns undeclared differences into test
// failures. The host is reached through entry points resolved by name at run time, so a program
// without it still links and the checks are skipped. ExpectHostFaults scopes pass their
// declarations to the listener through one mutex-guarded State, which is reset at each test start.
// A scope claims its faults only on destruction, so it must end before the test does.
struct HostApi {
    uint64_t (*faultCount)() = nullptr;
    int (*faultLine)(uint64_t, int*, char*, size_t) = nullptr;
    long (*locksOutstanding)() = nullptr;
    size_t (*lockedBuffers)(char*, size_t) = nullptr;
    size_t (*memReport)(char*, size_t) = nullptr;
    // memReport is left out on purpose of the condition: without it the fault and lock checks
    // still run, and liveAllocations returns an empty map.
    bool present() const { return faultCount && faultLine && locksOutstanding && lockedBuffers; }
};

// Searches the global scope first, then a host library loaded with local visibility. RTLD_NOLOAD
// keeps the lookup from loading the host itself, and dlclose only gives back the reference dlopen
// took, so the pointer stays valid while another holder keeps the library loaded.
void* findSymbol(const char* name) {
    if (void* p = dlsym(RTLD_DEFAULT, name)) return p;
    void* h = dlopen("libdizhost.so", RTLD_LAZY | RTLD_NOLOAD);
    if (h == nullptr) return nullptr;
    void* p = dlsym(h, name);
    dlclose(h);
    return p;
}

// Looked up afresh each time: a test may load the host with the library it opens.
HostApi hostApi() {
    HostApi a;
    a.faultCount = reinterpret_cast<uint64_t (*)()>(findSymbol("dizhost_fault_count"));
    a.faultLine = reinterpret_cast<int (*)(uint64_t, int*, char*, size_t)>(findSymbol("dizhost_fault_line"));
    a.locksOutstanding = reinterpret_cast<long (*)()>(findSymbol("dizhost_locks_outstanding"));
    a.lockedBuffers = reinterpret_cast<size_t (*)(char*, size_t)>(findSymbol("dizhost_locked_buffers"));
    a.memReport = reinterpret_cast<size_t (*)(char*, size_t)>(findSymbol("dizhost_memtrace_report"));
    return a;
}

struct State {
    std::mutex mutex;
    std::set<uint64_t> claimed;  // faults a guard of the running test accounted for
    long locksAllowed = 0;
};

// A function-local static is built on first use, so it does not depend on static initialisation
// order.
State& state() {
    static State s;
    return s;
}

const char* kindName(int kind) { return kind == 0 ? "buffer" : "memory"; }

// Sites that hold memory for the life of the process by design: the per-request record pools, the
// capture decision and capture trigger decision instances, and the preview decision tree's
// configuration (loaded once).
bool processLifetime(const std::string& line) {
    for (const char* site : {"AlgoObjectManager.h:", "DizCaptureDecision.cpp:", "DizProjectFactory.h:",
                             "DizPreviewDecisionTreeInstance.cpp:", "DizPreviewDecisionJson.cpp:",
                             "DizPreviewDecisionPlans.cpp:"})
        if (line.find(site) != std::string::npos) return true;
    return false;
}

// The memory trace's live allocations: each report line by its pointer.
std::map<std::string, std::string> liveAllocations(const HostApi& api) {
    std::map<std::string, std::string> live;
    if (api.memReport == nullptr) return live;
    // The first call asks only for the size, the second fills the buffer. Reading through c_str()
    // then stops at the first null, keeping trailing bytes out of the last line.
    std::string text(api.memReport(nullptr, 0), '\0');
    api.memReport(&text[0], text.size());
    std::istringstream in(text.c_str());
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind, pointer;
        if (line.rfind("  ", 0) == 0 || !(words >> kind >> pointer)) continue;  // "  refs n" follows its buffer
        live[pointer] = line;
    }
    return live;
}

// Covers the half-open range from..to; a null skip lists every fault. A fault whose text is gone
// still yields a line, so an undeclared one fails the test all the same.
std::string faultLines(const HostApi& api, uint64_t from, uint64_t to, const std::set<uint64_t>* skip) {
    std::string out;
    for (uint64_t i = from; i < to; ++i) {
        if (skip && skip->count(i)) continue;
        int kind = 0;
        char text[1024];
        if (api.faultLine(i, &kind, text, sizeof(text)) != 0) {
            out += "  (fault " + std::to_string(i) + ": no longer kept)\n";
            continue;
        }
        out += std::string("  [") + kindName(kind) + "] " + text + "\n";
    }
    return out;
}

class HostFaultListener : public testing::EmptyTestEventListener {
public:
    // GoogleTest calls this before the fixture is constructed and OnTestEnd after it is destroyed,
    // so what the fixture acquires and releases falls inside the measured window.
    void OnTestStart(const testing::TestInfo&) override {
        {
            std::lock_guard<std::mutex> g(state().mutex);
            state().claimed.clear();
            state().locksAllowed = 0;
        }
        HostApi api = hostApi();
        hadHost_ = api.present();
        faults_ = hadHost_ ? api.faultCount() : 0;
        locks_ = hadHost_ ? api.locksOutstanding() : 0;
        live_ = hadHost_ ? liveAllocations(api) : std::map<std::string, std::string>();
    }

    void OnTestEnd(const testing::TestInfo&) override {
        HostApi api = hostApi();
        if (!api.present()) return;  // no host in this program, or it was unloaded
        // A host loaded during the test counts from its load.
        const uint64_t from = hadHost_ ? faults_ : 0;
        const long locksBefore = hadHost_ ? locks_ : 0;
        const uint64_t to = api.faultCount();
        std::set<uint64_t> claimed;
        long allowed;
        {
            std::lock_guard<std::mutex> g(state().mutex);
            claimed = state().claimed;
            allowed = state().locksAllowed;
        }
        std::string lines = faultLines(api, from, to, &claimed);
        if (!lines.empty()) {
            ADD_FAILURE() << "the host recorded faults this test did not declare (ExpectHostFaults):\n" << lines;
        }
        std::string kept;
        for (const auto& [pointer, line] : liveAllocations(api))
            if (live_.count(pointer) == 0 && !processLifetime(line)) kept += "  " + line + "\n";
        if (!kept.empty()) {
            ADD_FAILURE() << "the test leaves allocations in the memory trace that it made:\n" << kept;
        }
        // The difference must match exactly. With 2 locks before and 3 now, left is 1 and passes
        // only if 1 was declared; a test that releases an earlier lock gets -1 and fails too.
        const long left = api.locksOutstanding() - locksBefore;
        if (left != allowed) {
            std::string text(api.lockedBuffers(nullptr, 0), '\0');
            api.lockedBuffers(&text[0], text.size());
            text.resize(text.size() - 1);
            ADD_FAILURE() << "the test leaves " << left << " lock(s) on live buffers (declared: " << allowed
                          << "); locked now:\n"
                          << text;
        }
    }

private:
    bool hadHost_ = false;
    uint64_t faults_ = 0;
    long locks_ = 0;
    std::map<std::string, std::string> live_;
};

// GoogleTest takes ownership of the listener. End events run in reverse order of registration, so
// failures added here land before the default printer reports the test's result.
const bool kInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new HostFaultListener);
    return true;
}();

}  // namespace

ExpectHostFaults::ExpectHostFaults(HostFaults expected) : expected_(expected) {
    HostApi api = hostApi();
    first_ = api.present() ? api.faultCount() : 0;
    std::lock_guard<std::mutex> g(state().mutex);
    // Allowances of several scopes add up and outlast them, because locks are compared only at
    // test end.
    state().locksAllowed += expected.locksLeft;
}

// Counts the faults since construction that no other scope has claimed. If faults 5 and 6 occur
// and an inner scope opened at 6, the inner one claims 6 first and the outer one counts only 5.
ExpectHostFaults::~ExpectHostFaults() {
    HostApi api = hostApi();
    if (!api.present()) {
        if (expected_.buffer != 0 || expected_.memory != 0) {
            ADD_FAILURE() << "ExpectHostFaults: no host stand-in is loaded to record the faults declared";
        }
        return;
    }
    const uint64_t to = api.faultCount();
    int seen[2] = {0, 0};
    std::lock_guard<std::mutex> g(state().mutex);
    for (uint64_t i = first_; i < to; ++i) {
        if (state().claimed.count(i)) continue;
        int kind = 0;
        if (api.faultLine(i, &kind, nullptr, 0) == 0 && (kind == 0 || kind == 1)) ++seen[kind];
        // Claimed even when uncounted or when the totals below mismatch, so the listener does not
        // report the same fault again.
        state().claimed.insert(i);
    }
    // Too few faults fail as well as too many. The listing passes no skip set, so it also shows
    // faults claimed by inner scopes.
    if (seen[0] != expected_.buffer || seen[1] != expected_.memory) {
        ADD_FAILURE() << "ExpectHostFaults: the scope declared " << expected_.buffer << " buffer and "
                      << expected_.memory << " memory fault(s), the host recorded " << seen[0] << " and "
                      << seen[1] << ":\n"
                      << faultLines(api, first_, to, nullptr);
    }
}

}  // namespace quorvel_test
