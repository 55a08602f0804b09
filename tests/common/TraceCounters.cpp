/*
 * Takes the place of the atrace entry points and keeps what they are given in two process-wide
 * lists, one for counters and one for section events. A living TraceCounters switches recording
 * on, and its query methods join the recorded entries into text. Both its constructor and its
 * destructor empty the lists, so results must be read while it lives, and two objects must not
 * overlap.
 */
#include "TraceCounters.h"

#include <cutils/trace.h>

#include <atomic>
#include <mutex>

namespace {

// Atomic because the tag query reads it without the lock. The recording calls test it under the
// lock, so none can append after the destructor has cleared the lists.
std::atomic<bool> gRecording{false};

// Built on first use, so a trace call made during static initialisation finds it ready.
std::mutex& lock() {
    static std::mutex m;
    return m;
}

std::vector<std::pair<std::string, int32_t>>& counters() {
    static std::vector<std::pair<std::string, int32_t>> c;
    return c;
}

std::vector<std::string>& sectionEvents() {
    static std::vector<std::string> e;
    return e;
}

}  // namespace

extern "C" uint64_t atrace_get_enabled_tags() { return gRecording.load() ? ATRACE_TAG_CAMERA : 0; }

extern "C" void atrace_int_body(const char* name, int32_t value) {
    std::lock_guard<std::mutex> hold(lock());
    if (gRecording.load()) counters().emplace_back(name != nullptr ? name : "", value);
}

extern "C" void atrace_begin_body(const char* name) {
    std::lock_guard<std::mutex> hold(lock());
    if (gRecording.load()) sectionEvents().emplace_back(name != nullptr ? name : "");
}

extern "C" void atrace_end_body() {
    std::lock_guard<std::mutex> hold(lock());
    if (gRecording.load()) sectionEvents().emplace_back(")");
}

TraceCounters::TraceCounters() {
    std::lock_guard<std::mutex> hold(lock());
    counters().clear();
    sectionEvents().clear();
    gRecording.store(true);
}

TraceCounters::~TraceCounters() {
    std::lock_guard<std::mutex> hold(lock());
    gRecording.store(false);
    counters().clear();
    sectionEvents().clear();
}

std::string TraceCounters::sections() const {
    std::lock_guard<std::mutex> hold(lock());
    std::string out;
    for (const std::string& e : sectionEvents()) out += (out.empty() ? "" : ",") + e;
    return out.empty() ? "-" : out;
}

std::string TraceCounters::values(const std::string& name) const {
    std::lock_guard<std::mutex> hold(lock());
    std::string out;
    for (const auto& [n, v] : counters())
        if (n == name) out += (out.empty() ? "" : ",") + std::to_string(v);
    return out.empty() ? "-" : out;
}
