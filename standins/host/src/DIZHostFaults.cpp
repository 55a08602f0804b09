// The fault journal of the host stand-in.
#include "DIZHostFaults.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "HostCoreLog.h"

namespace {

// Formats each fault into one line, logs it and keeps the newest 256 in a journal that the two C
// functions read. Faults are numbered from 0 by a running count that is not lowered when old
// entries fall out, so an index keeps naming the same fault.
constexpr size_t kKept = 256;

struct Entry {
    int kind;
    std::string text;
};

struct Journal {
    std::mutex mutex;
    uint64_t count = 0;
    std::deque<Entry> kept;  // the last kKept entries, the oldest first
};

Journal& journal() {
    static Journal j;
    return j;
}

}  // namespace

namespace dizhost {

void fault(FaultKind kind, const char* fmt, ...) {
    char line[1024];
    va_list ap;
    va_start(ap, fmt);
    // Text beyond 1023 characters is cut, and the line is still terminated.
    vsnprintf(line, sizeof(line), fmt, ap);
    va_end(ap);
    __android_log_write(ANDROID_LOG_ERROR, DIZ_HOST_TAG, line);
    Journal& j = journal();
    std::lock_guard<std::mutex> g(j.mutex);
    ++j.count;
    j.kept.push_back(Entry{static_cast<int>(kind), line});
    if (j.kept.size() > kKept) j.kept.pop_front();
}

}  // namespace dizhost

extern "C" uint64_t dizhost_fault_count(void) {
    Journal& j = journal();
    std::lock_guard<std::mutex> g(j.mutex);
    return j.count;
}

extern "C" int dizhost_fault_line(uint64_t index, int* kind, char* text, size_t size) {
    Journal& j = journal();
    std::lock_guard<std::mutex> g(j.mutex);
    // After 300 faults the queue holds 256, so first is 44: indexes 44 to 299 can be read, while
    // 43 and 300 give -1.
    const uint64_t first = j.count - j.kept.size();
    if (index < first || index >= j.count) return -1;
    const Entry& e = j.kept[static_cast<size_t>(index - first)];
    if (kind != nullptr) *kind = e.kind;
    if (text != nullptr && size > 0) snprintf(text, size, "%s", e.text.c_str());
    return 0;
}
