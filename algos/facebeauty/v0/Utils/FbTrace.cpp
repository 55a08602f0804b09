/*
 * Writes begin, end, asynchronous and counter records as short text lines to the kernel's trace
 * marker file. trace_init opens the file and hands the descriptor to the caller, who passes it to
 * each later call and finally to trace_uninit. No state is kept here; a descriptor of -1 turns the
 * calls into no-ops. The vimo_ functions add an enable switch, which must be at least 1, in front
 * of the plain ones.
 */
#include "FbTrace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "DIZFileSystem.h"

namespace {

constexpr const char* kMarkerFile = "/sys/kernel/debug/tracing/trace_marker";

void writeMarker(int32_t fd, const char* format, ...) __attribute__((format(printf, 2, 3)));
void writeMarker(int32_t fd, const char* format, ...) {
    if (fd == -1) return;
    char line[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    if (n <= 0) return;
    // vsnprintf returns the length the full text would need: for 300 the line holds 255
    // characters, and that many are written, without the terminator.
    const size_t len = static_cast<size_t>(n) < sizeof(line) ? static_cast<size_t>(n) : sizeof(line) - 1;
    // A marker that cannot be written is lost; the traced work goes on.
    [[maybe_unused]] const ssize_t written = ::write(fd, line, len);
}

const char* text(const char* name) { return name != nullptr ? name : ""; }

}  // namespace

extern "C" {

int trace_init(int32_t* fd) {
    if (fd == nullptr) return -1;
    *fd = dizfs::open(kMarkerFile, O_WRONLY);
    // Any negative result is stored as -1, the one value writeMarker and trace_uninit test for.
    return *fd < 0 ? (*fd = -1, -1) : 1;
}

void trace_uninit(int32_t fd) {
    if (fd != -1) ::close(fd);
}

void trace_begin(int32_t fd, const char* name) { writeMarker(fd, "B|%d|%s", getpid(), text(name)); }
void trace_end(int32_t fd, const char* name) { writeMarker(fd, "E|%d|%s", getpid(), text(name)); }
void trace_async_begin(int32_t fd, const char* name, int32_t value) {
    writeMarker(fd, "S|%d|%s|%i", getpid(), text(name), value);
}
void trace_async_end(int32_t fd, const char* name, int32_t value) {
    writeMarker(fd, "F|%d|%s|%i", getpid(), text(name), value);
}
void trace_counter(int32_t fd, const char* name, int32_t value) {
    writeMarker(fd, "C|%d|%s|%i", getpid(), text(name), value);
}

// When disabled it returns 0 and leaves *fd untouched, so the caller should give it a value
// beforehand.
int vimo_trace_init(int32_t* fd, int32_t enable) { return enable >= 1 ? trace_init(fd) : 0; }

void vimo_trace_uninit(int32_t fd, int32_t enable) {
    if (fd >= 1 && enable >= 1) trace_uninit(fd);
}

void vimo_trace_begin(int32_t fd, const char* name, int32_t enable) {
    if (fd >= 1 && enable >= 1) trace_begin(fd, name);
}

void vimo_trace_end(int32_t fd, const char* name, int32_t enable) {
    if (fd >= 1 && enable >= 1) trace_end(fd, name);
}

}  // extern "C"
