// The system trace counters a test program's code sets. A program that compiles
// TraceCounters.cpp answers the trace's tag query and takes its counter calls itself (the
// program's definitions come before the trace library's): while a TraceCounters lives the camera
// tag is enabled and every counter set and section opened or closed is recorded, in order;
// otherwise tracing is off.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DIZInterfaceLog.h"

class TraceCounters {
public:
    TraceCounters();
    ~TraceCounters();
    TraceCounters(const TraceCounters&) = delete;
    TraceCounters& operator=(const TraceCounters&) = delete;

    // The values the counter of this name was set to, comma-separated ("-" when never set).
    std::string values(const std::string& name) const;
    // The trace sections opened and closed while it lives, in order: the name when one opens,
    // ")" when one closes, comma-separated ("a,b,),)": b inside a; "-" when none).
    std::string sections() const;
};

// The trace sections `body` opens and closes with the library's trace switch on.
template <typename Body>
std::string sectionsOf(Body body) {
    TraceCounters trace;
    const uint64_t saved = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    body();
    g_dizInterfaceLogInfo.traceSwitch = saved;
    return trace.sections();
}
