#include "standin_rt.h"

#include <dlfcn.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <json-c/json.h>

#include "DIZFileSystem.h"

// Callers keep a pointer to this and add without a lock; the library's table owns it and never
// erases it.
struct standin_counter {
    std::atomic<long long> value{0};
};

namespace {

// The control file in parsed form. The "has" flags tell an absent or rejected key from one set to
// 0, which is a valid status. Copying a Control copies only the root pointer, so loadControl and
// standin_rt_reset release root before they assign a new one.
struct Control {
    bool hasJournal = false;
    bool journal = false;
    bool hasVersion = false;
    std::string version;
    std::vector<std::string> versionCalls;  // "version" as a list: one text a call, the last kept
    size_t versionCall = 0;
    bool hasFailInit = false;
    long long failInit = 0;
    bool hasFailProcess = false;
    long long failProcess = 0;
    std::map<std::string, long long> status;
    std::map<std::string, long long> sleepMs;
    bool honourCancel = true;
    bool hasCancelStatus = false;
    long long cancelStatus = 0;
    // Owns one json-c reference; values looked up in it are valid only while it is held, hence
    // only under the library's mutex.
    json_object* root = nullptr;
};

struct JournalEntry {
    unsigned long long seq;
    std::string line;
};

int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

struct standin_lib {
    std::string name;
    std::string defaultVersion;
    long long defaultCancelStatus = -1;
    unsigned flags = 0;

    std::mutex m;  // guards the members below that are not atomic
    Control ctl;
    // False makes the next refresh that gets past its time check load the control file again, even
    // if it is unchanged.
    bool statKnown = false;
    bool fileExists = false;
    struct stat fileStat {};
    std::string ctlPath;
    std::string pathRoot;  // the device root pathNow was made for
    std::string pathNow;
    std::atomic<int64_t> nextCheckNs{0};
    // A cached answer, so that a hot library can test it without the mutex; updateJournalSwitch
    // must run after each change of ctl or flags.
    std::atomic<bool> journalOn{true};
    std::vector<JournalEntry> journal;
    std::set<const void*> handles;
    std::map<const void*, void (*)(void*)> handleStates;  // what frees a handle's own state
    std::map<std::string, std::unique_ptr<standin_counter>> counters;
    std::atomic<bool> cancel{false};
    int (*poll)(void*) = nullptr;
    void* pollCtx = nullptr;
    std::condition_variable cv;

    bool hot() const { return (flags & STANDIN_LIB_HOT) != 0; }
    ~standin_lib() {
        if (ctl.root != nullptr) json_object_put(ctl.root);
    }
};

namespace {

struct Registry {
    std::mutex m;
    std::map<std::string, std::unique_ptr<standin_lib>> libs;
    std::set<std::string> texts;  // interned version texts, never erased
    // Atomic because journalLine raises it while holding a library's mutex, where taking the
    // registry mutex would reverse the lock order.
    std::atomic<unsigned long long> seq{0};
};

Registry& registry() {
    static Registry r;
    return r;
}

standin_lib* findLib(const char* name) {
    if (name == nullptr) return nullptr;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.m);
    auto it = r.libs.find(name);
    return it == r.libs.end() ? nullptr : it->second.get();
}

// std::set never moves its nodes, so the c_str() pointer holds for as long as the registry exists,
// and equal texts share one entry. It takes the registry mutex, so call it without a library's
// mutex.
const char* intern(const std::string& text) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.m);
    return r.texts.insert(text).first->c_str();
}

// Takes no lock, so it can be used while lib->m is held. Text beyond 1023 characters is cut.
void logLine(const char* lib, const char* fmt, va_list ap) {
    char buf[1024];
    vsnprintf(buf, sizeof(buf), fmt, ap);
    fprintf(stderr, "standin[%s]: %s\n", lib, buf);
}

void logf(const standin_lib* lib, const char* fmt, ...) STANDIN_PRINTF(2, 3);
void logf(const standin_lib* lib, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    logLine(lib != nullptr ? lib->name.c_str() : "?", fmt, ap);
    va_end(ap);
}

std::string rootDir() { return dizfs::deviceRoot(); }

// Hot libraries need "journal": true to be journaled; the others are journaled unless the key is
// there and false. Reads ctl, so lib->m must be held.
void updateJournalSwitch(standin_lib* lib) {
    bool on = lib->hot() ? (lib->ctl.hasJournal && lib->ctl.journal)
                         : (!lib->ctl.hasJournal || lib->ctl.journal);
    lib->journalOn.store(on);
}

// Accepts JSON integers only. On any other type, a quoted number or a boolean included, it logs,
// leaves *out alone and returns false, so the caller's "has" flag stays unset.
bool getInt(const standin_lib* lib, json_object* v, const char* key, long long* out) {
    if (!json_object_is_type(v, json_type_int)) {
        logf(lib, "control key \"%s\" is not an integer: ignored", key);
        return false;
    }
    *out = json_object_get_int64(v);
    return true;
}

// A bad entry is skipped and the rest are kept. The joined name, such as status.foo, appears only
// in the log message.
void readIntMap(const standin_lib* lib, json_object* v, const char* key,
                std::map<std::string, long long>* out) {
    if (!json_object_is_type(v, json_type_object)) {
        logf(lib, "control key \"%s\" is not an object: ignored", key);
        return;
    }
    json_object_object_foreach(v, sym, val) {
        long long n = 0;
        if (getInt(lib, val, (std::string(key) + "." + sym).c_str(), &n)) (*out)[sym] = n;
    }
}

// Parses the control file; lib->m held.
void loadControl(standin_lib* lib) {
    // The old tree is released before the assignment, which would otherwise drop the last pointer
    // to it. Starting from a fresh Control means that a key deleted from the file goes back to its
    // default.
    if (lib->ctl.root != nullptr) json_object_put(lib->ctl.root);
    lib->ctl = Control();
    if (lib->fileExists) {
        json_object* root = json_object_from_file(lib->ctlPath.c_str());
        // A file that does not parse leaves the defaults in force, not the earlier settings, until
        // the file changes again.
        if (root == nullptr) {
            logf(lib, "control file %s unreadable: %s", lib->ctlPath.c_str(),
                 json_util_get_last_err() ? json_util_get_last_err() : "?");
        } else if (!json_object_is_type(root, json_type_object)) {
            logf(lib, "control file %s is not a JSON object: ignored", lib->ctlPath.c_str());
            json_object_put(root);
        } else {
            Control& c = lib->ctl;
            c.root = root;
            json_object* v = nullptr;
            if (json_object_object_get_ex(root, "journal", &v)) {
                c.hasJournal = true;
                c.journal = json_object_get_boolean(v) != 0;
            }
            if (json_object_object_get_ex(root, "version", &v)) {
                if (json_object_is_type(v, json_type_string)) {
                    c.hasVersion = true;
                    c.version = json_object_get_string(v);
                } else if (json_object_is_type(v, json_type_array) && json_object_array_length(v) > 0) {
                    c.hasVersion = true;
                    for (size_t i = 0; i < json_object_array_length(v); ++i)
                        c.versionCalls.push_back(json_object_get_string(json_object_array_get_idx(v, i)));
                    c.version = c.versionCalls.back();
                } else {
                    logf(lib, "control key \"version\" is not a string: ignored");
                }
            }
            if (json_object_object_get_ex(root, "fail_init", &v))
                c.hasFailInit = getInt(lib, v, "fail_init", &c.failInit);
            if (json_object_object_get_ex(root, "fail_process", &v))
                c.hasFailProcess = getInt(lib, v, "fail_process", &c.failProcess);
            if (json_object_object_get_ex(root, "cancel_status", &v))
                c.hasCancelStatus = getInt(lib, v, "cancel_status", &c.cancelStatus);
            if (json_object_object_get_ex(root, "honour_cancel", &v))
                c.honourCancel = json_object_get_boolean(v) != 0;
            if (json_object_object_get_ex(root, "status", &v)) readIntMap(lib, v, "status", &c.status);
            if (json_object_object_get_ex(root, "sleep_ms", &v)) readIntMap(lib, v, "sleep_ms", &c.sleepMs);
        }
    }
    updateJournalSwitch(lib);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Re-reads the control file when it appeared, vanished or changed.
void refresh(standin_lib* lib, bool force) {
    // A hot library reads only the clock and one atomic until 100 ms (100000000 ns) have passed.
    // Relaxed order is enough because the value only limits how often the file is checked; the
    // settings themselves are read under the mutex.
    if (lib->hot() && !force) {
        int64_t now = nowNs();
        if (now < lib->nextCheckNs.load(std::memory_order_relaxed)) return;
        lib->nextCheckNs.store(now + 100000000, std::memory_order_relaxed);
    }
    std::lock_guard<std::mutex> lock(lib->m);
    // The control file's name is made again only when the device root changed.
    const std::string& root = dizfs::deviceRoot();
    if (root != lib->pathRoot || (lib->pathNow.empty() && !root.empty())) {
        lib->pathRoot = root;
        lib->pathNow = root.empty() ? std::string() : root + "/standin/" + lib->name + ".json";
    }
    const std::string& path = lib->pathNow;
    struct stat st {};
    bool exists = !path.empty() && ::stat(path.c_str(), &st) == 0;
    // Nothing to do if the path is the same and the file is still missing, or still there with the
    // same identity. A new device root changes the path and so forces a load.
    if (lib->statKnown && path == lib->ctlPath && exists == lib->fileExists &&
        (!exists || sameFile(st, lib->fileStat)))
        return;
    lib->statKnown = true;
    lib->ctlPath = path;
    lib->fileExists = exists;
    lib->fileStat = st;
    loadControl(lib);
}

void mkdirs(const std::string& dir) {
    // Creates each parent in turn: /a/b makes /a, then /a/b. Starting at 1 skips the empty prefix
    // before the leading slash. The result of mkdir is ignored because some of the directories may
    // exist already.
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') ::mkdir(dir.substr(0, i).c_str(), 0755);
    }
}

// Appends one journal line; lib->m not held.
void journalLine(standin_lib* lib, const std::string& line) {
    std::lock_guard<std::mutex> lock(lib->m);
    // Numbered and stored under one lock, so that within a library the memory copy and the file
    // both run in rising seq order.
    unsigned long long seq = ++registry().seq;
    lib->journal.push_back({seq, line});
    std::string root = rootDir();
    if (root.empty()) return;
    std::string dir = root + "/standin/journal";
    std::string file = dir + "/" + lib->name + ".log";
    // Opened and closed for each line, so the text has left the stdio buffer when the call
    // returns. The folders are made only when the open reports ENOENT.
    FILE* f = ::fopen(file.c_str(), "a");
    if (f == nullptr && errno == ENOENT) {
        mkdirs(dir);
        f = ::fopen(file.c_str(), "a");
    }
    // The entry is already in memory, so a file that cannot be opened costs only the copy on disk.
    if (f == nullptr) {
        logf(lib, "cannot append to %s: %s", file.c_str(), strerror(errno));
        return;
    }
    fprintf(f, "%llu %s\n", seq, line.c_str());
    fclose(f);
}

// The first pass formats from a copy, because vsnprintf uses up its va_list and a long text needs
// a second pass. 511 characters still fit the local buffer with the NUL; 512 take the string path.
std::string vformat(const char* fmt, va_list ap) {
    char small[512];
    va_list copy;
    va_copy(copy, ap);
    int n = vsnprintf(small, sizeof(small), fmt, copy);
    va_end(copy);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof(small)) return std::string(small, n);
    std::string big(static_cast<size_t>(n) + 1, '\0');
    vsnprintf(&big[0], big.size(), fmt, ap);
    big.resize(n);
    return big;
}

// The poll function is fetched under the mutex but called without it, so it may itself call the
// runtime for this library; std::mutex cannot be locked twice by one thread. Callers must not hold
// lib->m.
bool cancelledNow(standin_lib* lib) {
    if (lib->cancel.load()) return true;
    int (*poll)(void*) = nullptr;
    void* ctx = nullptr;
    {
        std::lock_guard<std::mutex> lock(lib->m);
        poll = lib->poll;
        ctx = lib->pollCtx;
    }
    return poll != nullptr && poll(ctx) != 0;
}

long long cancelStatusOf(standin_lib* lib) {
    std::lock_guard<std::mutex> lock(lib->m);
    return lib->ctl.hasCancelStatus ? lib->ctl.cancelStatus : lib->defaultCancelStatus;
}

}  // namespace

namespace {

// The layers that follow standin_rt_reset's root.
struct RootListeners {
    std::mutex m;
    std::vector<void (*)(const char*)> list;
};

// Allocated once and never deleted, so the list is still there while static objects are destroyed
// at exit.
RootListeners& rootListeners() {
    static RootListeners* l = new RootListeners();
    return *l;
}

}  // namespace

extern "C" {

standin_lib* standin_lib_open(const char* name, const char* version, long long cancel_status,
                              unsigned flags) {
    if (name == nullptr || *name == '\0') return nullptr;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.m);
    // operator[] makes an empty slot for a new name. Opening a known name again keeps its journal,
    // handles and counters but replaces the default version, cancel status and flags.
    std::unique_ptr<standin_lib>& slot = r.libs[name];
    if (!slot) {
        slot.reset(new standin_lib);
        slot->name = name;
    }
    standin_lib* lib = slot.get();
    std::lock_guard<std::mutex> libLock(lib->m);
    lib->defaultVersion = version != nullptr ? version : "";
    lib->defaultCancelStatus = cancel_status;
    lib->flags = flags;
    // Makes the next refresh load the control file at once, even for a hot library; until then the
    // journal switch follows the new flags and the settings held so far.
    lib->statKnown = false;
    lib->nextCheckNs.store(0);
    updateJournalSwitch(lib);
    return lib;
}

standin_lib* standin_lib_find(const char* name) { return findLib(name); }

const char* standin_lib_name(const standin_lib* lib) { return lib != nullptr ? lib->name.c_str() : ""; }

int standin_enter(standin_lib* lib, const char* symbol, int role, long long* status,
                  const char* fmt, ...) {
    long long dummy = 0;
    if (status == nullptr) status = &dummy;
    if (lib == nullptr || symbol == nullptr) return 0;
    refresh(lib, false);
    // Cleared before the journal and the sleep, so a cancel sent before this call is dropped and
    // only one that arrives during it counts. A poll function is not affected and may still
    // cancel.
    if (role == STANDIN_ROLE_PROCESS || role == STANDIN_ROLE_INIT) lib->cancel.store(false);
    if (lib->journalOn.load() && fmt != nullptr) {
        va_list ap;
        va_start(ap, fmt);
        std::string line = vformat(fmt, ap);
        va_end(ap);
        journalLine(lib, line);
    }
    long long sleepMs = 0;
    bool hasStatus = false, honour = true;
    long long forced = 0;
    {
        std::lock_guard<std::mutex> lock(lib->m);
        const Control& c = lib->ctl;
        // Empty tables are not searched: a per-frame call makes no key string.
        auto s = c.sleepMs.empty() ? c.sleepMs.end() : c.sleepMs.find(symbol);
        if (s != c.sleepMs.end()) sleepMs = s->second;
        // The symbol's own status wins over fail_init and fail_process, which are looked at only
        // when it has none.
        auto st = c.status.empty() ? c.status.end() : c.status.find(symbol);
        if (st != c.status.end()) {
            hasStatus = true;
            forced = st->second;
        } else if (role == STANDIN_ROLE_INIT && c.hasFailInit) {
            hasStatus = true;
            forced = c.failInit;
        } else if (role == STANDIN_ROLE_PROCESS && c.hasFailProcess) {
            hasStatus = true;
            forced = c.failProcess;
        }
        honour = c.honourCancel;
    }
    bool cancellable = role == STANDIN_ROLE_PROCESS && honour;
    // A cancel during the sleep of a process call beats a forced status. With no sleep set, the
    // forced status is returned first and cancel is not checked at all.
    if (sleepMs > 0 && standin_sleep_ms(lib, static_cast<long>(sleepMs), cancellable)) {
        *status = cancelStatusOf(lib);
        // This cancel has been answered; leaving the flag set would show in a later
        // standin_cancelled call.
        lib->cancel.store(false);
        return 1;
    }
    if (hasStatus) {
        *status = forced;
        return 1;
    }
    // Reached without a forced status. This also catches a poll function that answers non-zero
    // when no sleep is set.
    if (cancellable && cancelledNow(lib)) {
        *status = cancelStatusOf(lib);
        lib->cancel.store(false);
        return 1;
    }
    return 0;
}

void standin_journal(standin_lib* lib, const char* fmt, ...) {
    if (lib == nullptr || fmt == nullptr || !standin_journal_enabled(lib)) return;
    va_list ap;
    va_start(ap, fmt);
    std::string line = vformat(fmt, ap);
    va_end(ap);
    journalLine(lib, line);
}

void standin_journal_record(standin_lib* lib, const char* name, const void* data, size_t size) {
    if (lib == nullptr || name == nullptr || !standin_journal_enabled(lib)) return;
    if (data == nullptr) {
        journalLine(lib, std::string("record ") + name + " null");
        return;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string line = std::string("record ") + name + " " + std::to_string(size) + " ";
    // Two digits a byte, high half first: bytes 0x0a 0xff under the name x give the line "record x
    // 2 0aff".
    line.reserve(line.size() + size * 2);
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        line += kHex[p[i] >> 4];
        line += kHex[p[i] & 15];
    }
    journalLine(lib, line);
}

// This refreshes too, so code that checks it first sees an edited journal switch without passing
// through standin_enter.
int standin_journal_enabled(standin_lib* lib) {
    if (lib == nullptr) return 0;
    refresh(lib, false);
    return lib->journalOn.load(std::memory_order_relaxed) ? 1 : 0;
}

const char* standin_ptr(const void* p) { return p != nullptr ? "ptr" : "null"; }
const char* standin_str(const char* s) { return s != nullptr ? s : "null"; }

// The host's memory trace, found at run time; declared here with its own types so the call
// through the looked-up pointer has the function's exact type.
namespace DIZMemTrace {
enum class Kind : int;
bool isAllocated(const void* ptr, Kind kind);
}  // namespace DIZMemTrace

int standin_host_entered(const void* p) {
    using IsAllocated = decltype(&DIZMemTrace::isAllocated);
    // Looked up once, on the first call, and the result is kept, also when nothing was found. The
    // string is the mangled C++ name, so it must match the function's namespace, name and
    // parameter types.
    static const auto isAllocated =
        reinterpret_cast<IsAllocated>(dlsym(RTLD_DEFAULT, "_ZN11DIZMemTrace11isAllocatedEPKvNS_4KindE"));
    const auto kObject = static_cast<DIZMemTrace::Kind>(2);  // DIZMemTrace::Kind::Object
    return isAllocated == nullptr ? -1 : isAllocated(p, kObject) ? 1 : 0;
}

void standin_cancel(standin_lib* lib) {
    if (lib == nullptr) return;
    // The flag is set under the mutex so that a sleeper cannot check it, miss the change and then
    // block: it either sees true or is already waiting when notify_all comes.
    std::lock_guard<std::mutex> lock(lib->m);
    lib->cancel.store(true);
    lib->cv.notify_all();
}

int standin_cancelled(standin_lib* lib) {
    if (lib == nullptr) return 0;
    {
        std::lock_guard<std::mutex> lock(lib->m);
        // With honour_cancel false the answer is 0 and the poll function is not asked. The lock is
        // released before cancelledNow, which takes it again.
        if (!lib->ctl.honourCancel) return 0;
    }
    return cancelledNow(lib) ? 1 : 0;
}

void standin_set_cancel_poll(standin_lib* lib, int (*poll)(void*), void* ctx) {
    if (lib == nullptr) return;
    std::lock_guard<std::mutex> lock(lib->m);
    lib->poll = poll;
    lib->pollCtx = ctx;
}

long long standin_cancel_status(standin_lib* lib) { return lib != nullptr ? cancelStatusOf(lib) : -1; }

int standin_sleep_ms(standin_lib* lib, long ms, int honour_cancel) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    if (lib == nullptr) {
        std::this_thread::sleep_until(deadline);
        return 0;
    }
    // Slices of at most 5 ms so that a poll function is asked regularly.
    for (;;) {
        // Cancel is tested before the deadline, so one that arrives in the last slice still
        // counts, as it does with ms at 0. A 12 ms sleep waits about 5, 5 and 2 ms.
        if (honour_cancel && cancelledNow(lib)) return 1;
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return 0;
        auto slice = std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(5));
        std::unique_lock<std::mutex> lock(lib->m);
        lib->cv.wait_for(lock, slice, [&] { return honour_cancel && lib->cancel.load(); });
    }
}

const char* standin_version(standin_lib* lib) {
    if (lib == nullptr) return "";
    refresh(lib, false);
    std::string text;
    {
        std::lock_guard<std::mutex> lock(lib->m);
        Control& c = lib->ctl;
        if (!c.versionCalls.empty()) {
            // A list of two texts gives the first, then the second, then the second again: the
            // index is clamped to the last element while versionCall goes on counting.
            text = c.versionCalls[std::min(c.versionCall, c.versionCalls.size() - 1)];
            ++c.versionCall;
        } else {
            text = c.hasVersion ? c.version : lib->defaultVersion;
        }
    }
    // Interned after lib->m is released, to keep to the lock order. The caller's pointer then
    // survives a later change of version.
    return intern(text);
}

void* standin_handle_new(standin_lib* lib, size_t user_bytes) {
    if (lib == nullptr) return nullptr;
    // A request for 0 bytes still gets 16, so that each live handle has an address of its own.
    void* h = calloc(1, user_bytes < 16 ? 16 : user_bytes);
    if (h == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(lib->m);
    lib->handles.insert(h);
    return h;
}

// Only compares the address with the table and never reads through it, so a pointer that is no
// longer live can be asked about.
int standin_handle_valid(standin_lib* lib, const void* handle) {
    if (lib == nullptr || handle == nullptr) return 0;
    std::lock_guard<std::mutex> lock(lib->m);
    return lib->handles.count(handle) != 0 ? 1 : 0;
}

void standin_handle_on_release(standin_lib* lib, void* handle, void (*freeState)(void* handle)) {
    if (lib == nullptr || handle == nullptr) return;
    std::lock_guard<std::mutex> lock(lib->m);
    if (lib->handles.count(handle) != 0) lib->handleStates[handle] = freeState;
}

// The entry is erased under the mutex before free, so of two calls with the same handle only one
// frees it, and an address that calloc hands out again finds no old entry. The on-release function
// is dropped without being called: on this path the caller clears the handle's state itself.
int standin_handle_free(standin_lib* lib, void* handle) {
    if (lib == nullptr || handle == nullptr) return 0;
    {
        std::lock_guard<std::mutex> lock(lib->m);
        if (lib->handles.erase(handle) == 0) return 0;
        lib->handleStates.erase(handle);
        if (lib->pollCtx == handle) {  // a poll wrapped in the handle dies with it
            lib->poll = nullptr;
            lib->pollCtx = nullptr;
        }
    }
    free(handle);
    return 1;
}

long standin_handle_count(const char* name) {
    standin_lib* lib = findLib(name);
    if (lib == nullptr) return 0;
    std::lock_guard<std::mutex> lock(lib->m);
    return static_cast<long>(lib->handles.size());
}

long standin_handles_release(const char* name) {
    standin_lib* lib = findLib(name);
    if (lib == nullptr) return 0;
    std::set<const void*> held;
    std::map<const void*, void (*)(void*)> states;
    {
        std::lock_guard<std::mutex> lock(lib->m);
        // Both tables are taken out under the mutex and worked through without it, so a release
        // function may call the runtime. By then its handle no longer counts as valid.
        held.swap(lib->handles);
        states.swap(lib->handleStates);
        if (held.count(lib->pollCtx) != 0) {  // as in standin_handle_free
            lib->poll = nullptr;
            lib->pollCtx = nullptr;
        }
    }
    for (const void* h : held) {
        const auto state = states.find(h);
        // The state goes first, since its release function receives the handle and may read it.
        if (state != states.end()) state->second(const_cast<void*>(h));
        free(const_cast<void*>(h));
    }
    return static_cast<long>(held.size());
}

long long standin_control_int(standin_lib* lib, const char* key, long long def) {
    if (lib == nullptr || key == nullptr) return def;
    refresh(lib, false);
    std::lock_guard<std::mutex> lock(lib->m);
    json_object* v = nullptr;
    if (lib->ctl.root == nullptr || !json_object_object_get_ex(lib->ctl.root, key, &v)) return def;
    // true and false read as 1 and 0; a string or a fraction gives def.
    if (!json_object_is_type(v, json_type_int) && !json_object_is_type(v, json_type_boolean)) return def;
    return json_object_get_int64(v);
}

double standin_control_double(standin_lib* lib, const char* key, double def) {
    if (lib == nullptr || key == nullptr) return def;
    refresh(lib, false);
    std::lock_guard<std::mutex> lock(lib->m);
    json_object* v = nullptr;
    if (lib->ctl.root == nullptr || !json_object_object_get_ex(lib->ctl.root, key, &v)) return def;
    if (!json_object_is_type(v, json_type_int) && !json_object_is_type(v, json_type_double)) return def;
    return json_object_get_double(v);
}

int standin_control_string(standin_lib* lib, const char* key, char* buf, size_t len) {
    if (lib == nullptr || key == nullptr) return -1;
    refresh(lib, false);
    std::lock_guard<std::mutex> lock(lib->m);
    json_object* v = nullptr;
    if (lib->ctl.root == nullptr || !json_object_object_get_ex(lib->ctl.root, key, &v) ||
        !json_object_is_type(v, json_type_string))
        return -1;
    const char* s = json_object_get_string(v);
    size_t n = strlen(s);
    if (buf != nullptr && len > 0) snprintf(buf, len, "%s", s);
    // The full length, even when the copy was cut: a result of len or more means truncation, and a
    // null buf just asks for the length.
    return static_cast<int>(n);
}

json_object* standin_control_copy(standin_lib* lib, const char* key) {
    if (lib == nullptr || key == nullptr) return nullptr;
    refresh(lib, false);
    std::lock_guard<std::mutex> lock(lib->m);
    json_object* v = nullptr;
    if (lib->ctl.root == nullptr || !json_object_object_get_ex(lib->ctl.root, key, &v)) return nullptr;
    json_object* copy = nullptr;
    // A reload may free the original tree as soon as the mutex is released, so the caller gets a
    // tree of its own.
    if (json_object_deep_copy(v, &copy, nullptr) != 0) return nullptr;
    return copy;
}

namespace {

// Element index (clamped to the last) of the array under key, then its field; null when absent.
// Called with lib->m held.
json_object* controlItem(standin_lib* lib, const char* key, int index, const char* field) {
    json_object* v = nullptr;
    if (lib->ctl.root == nullptr || !json_object_object_get_ex(lib->ctl.root, key, &v) ||
        !json_object_is_type(v, json_type_array))
        return nullptr;
    const size_t n = json_object_array_length(v);
    if (n == 0) return nullptr;
    // With three elements, index 1 takes the second, 7 the third and -1 the first.
    const size_t i = index < 0 ? 0 : (static_cast<size_t>(index) < n ? static_cast<size_t>(index) : n - 1);
    json_object* item = json_object_array_get_idx(v, i);
    if (field == nullptr) return item;
    json_object* member = nullptr;
    if (!json_object_is_type(item, json_type_object) || !json_object_object_get_ex(item, field, &member)) return nullptr;
    // Borrowed from ctl.root: not to be released, and to be read before the mutex is.
    return member;
}

}  // namespace

int standin_control_array_len(standin_lib* lib, const char* key) {
    if (lib == nullptr || key == nullptr) return -1;
    refresh(lib, false);
    std::lock_guard<std::mutex> lock(lib->m);
    json_object* v = nullptr;
    if (lib->ctl.root == nullptr || !json_object_object_get_ex(lib->ctl.root, key, &v) ||
        !json_object_is_type(v, json_type_array))
        return -1;
    return static_cast<int>(json_object_array_length(v));
}

double standin_control_item_double(standin_lib* lib, const char* key, int index, const char* field, double def) {
    if (lib == nullptr || key == nullptr) return def;
    refresh(lib, false);
    std::lock_guard<std::mutex> lock(lib->m);
    json_object* v = controlItem(lib, key, index, field);
    if (v == nullptr || (!json_object_is_type(v, json_type_int) && !json_object_is_type(v, json_type_double) &&
                         !json_object_is_type(v, json_type_boolean)))
        return def;
    return json_object_get_double(v);
}

int standin_control_item_string(standin_lib* lib, const char* key, int index, const char* field, char* buf,
                                size_t len) {
    if (lib == nullptr || key == nullptr) return -1;
    refresh(lib, false);
    std::lock_guard<std::mutex> lock(lib->m);
    json_object* v = controlItem(lib, key, index, field);
    if (v == nullptr || !json_object_is_type(v, json_type_string)) return -1;
    const char* text = json_object_get_string(v);
    if (buf != nullptr && len > 0) snprintf(buf, len, "%s", text);
    return static_cast<int>(strlen(text));
}

void standin_control_reload(const char* name) {
    standin_lib* lib = findLib(name);
    if (lib == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(lib->m);
        // The load then happens even if the file is unchanged, which also starts a version list
        // from its first text again.
        lib->statKnown = false;
    }
    refresh(lib, true);
}

standin_counter* standin_counter_ref(standin_lib* lib, const char* name) {
    if (lib == nullptr || name == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(lib->m);
    std::unique_ptr<standin_counter>& c = lib->counters[name];
    if (!c) c.reset(new standin_counter);
    return c.get();
}

void standin_counter_add(standin_counter* counter, long long delta) {
    if (counter != nullptr) counter->value.fetch_add(delta, std::memory_order_relaxed);
}

// Reading does not create the counter; an unknown library or name gives 0.
long long standin_counter_get(const char* name, const char* counter) {
    standin_lib* lib = findLib(name);
    if (lib == nullptr || counter == nullptr) return 0;
    std::lock_guard<std::mutex> lock(lib->m);
    auto it = lib->counters.find(counter);
    return it == lib->counters.end() ? 0 : it->second->value.load();
}

size_t standin_journal_count(const char* name) {
    standin_lib* lib = findLib(name);
    if (lib == nullptr) return 0;
    std::lock_guard<std::mutex> lock(lib->m);
    return lib->journal.size();
}

int standin_journal_line(const char* name, size_t index, char* buf, size_t len) {
    standin_lib* lib = findLib(name);
    if (lib == nullptr) return -1;
    std::lock_guard<std::mutex> lock(lib->m);
    if (index >= lib->journal.size()) return -1;
    const std::string& line = lib->journal[index].line;
    if (buf != nullptr && len > 0) snprintf(buf, len, "%s", line.c_str());
    return static_cast<int>(line.size());
}

unsigned long long standin_journal_seq(const char* name, size_t index) {
    standin_lib* lib = findLib(name);
    if (lib == nullptr) return 0;
    std::lock_guard<std::mutex> lock(lib->m);
    // 0 cannot be a real number, because journalLine raises seq before using it and so starts at
    // 1.
    return index < lib->journal.size() ? lib->journal[index].seq : 0;
}

char* standin_journal_text(const char* name) {
    std::string text;
    if (standin_lib* lib = findLib(name)) {
        std::lock_guard<std::mutex> lock(lib->m);
        for (const JournalEntry& e : lib->journal) text += e.line + "\n";
    }
    return strdup(text.c_str());
}

// Only the memory copy is emptied; the log file keeps its lines and seq goes on.
void standin_journal_clear(const char* name) {
    standin_lib* lib = findLib(name);
    if (lib == nullptr) return;
    std::lock_guard<std::mutex> lock(lib->m);
    lib->journal.clear();
}

void standin_rt_on_root(void (*listener)(const char* root)) {
    if (listener == nullptr) return;
    RootListeners& l = rootListeners();
    std::lock_guard<std::mutex> lock(l.m);
    l.list.push_back(listener);
}

// The root is set first, so the listeners and the next refresh of each library see the new one.
// Handles are kept; standin_handles_release frees those.
void standin_rt_reset(const char* root) {
    if (root != nullptr) {
        dizfs::setDeviceRoot(root);
    } else {
        const char* env = getenv("QUORVEL_DEVICE_ROOT");
        dizfs::setDeviceRoot(env != nullptr ? env : "");
    }
    {
        RootListeners& l = rootListeners();
        // Held while the listeners run, so a listener must not call standin_rt_on_root. The text
        // belongs to this call; a listener that needs it longer has to copy it.
        std::lock_guard<std::mutex> lock(l.m);
        const std::string now = dizfs::deviceRoot();
        for (auto* listener : l.list) listener(now.c_str());
    }
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.m);
    for (auto& entry : r.libs) {
        standin_lib* lib = entry.second.get();
        std::lock_guard<std::mutex> libLock(lib->m);
        lib->journal.clear();
        // Zeroed, not erased, because callers may hold pointers from standin_counter_ref.
        for (auto& c : lib->counters) c.second->value.store(0);
        lib->cancel.store(false);
        lib->poll = nullptr;
        lib->pollCtx = nullptr;
        if (lib->ctl.root != nullptr) json_object_put(lib->ctl.root);
        lib->ctl = Control();
        lib->statKnown = false;
        lib->nextCheckNs.store(0);
        updateJournalSwitch(lib);
    }
}

int standin_device_path(const char* path, char* out, size_t len) {
    if (path == nullptr || out == nullptr || len == 0) return -1;
    std::string mapped = dizfs::devicePath(path);
    // A path that does not fit is refused, not cut, since a cut path would name another file: 9
    // characters need a len of 10.
    if (mapped.size() >= len) return -1;
    memcpy(out, mapped.c_str(), mapped.size() + 1);
    return static_cast<int>(mapped.size());
}

FILE* standin_fopen(const char* path, const char* mode) { return dizfs::fopen(path, mode); }

int standin_access(const char* path, int mode) { return dizfs::access(path, mode); }

// Goes to stderr only, not to the journal; a null lib is shown as "?".
void standin_log(standin_lib* lib, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    logLine(lib != nullptr ? lib->name.c_str() : "?", fmt, ap);
    va_end(ap);
}

}  // extern "C"
