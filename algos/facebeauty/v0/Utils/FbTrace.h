// Markers of the face-beauty trace, written to the kernel's trace-marker file
// "/sys/kernel/debug/tracing/trace_marker" through a descriptor the caller keeps. Descriptor -1
// means tracing is off: nothing is written. A line is at most 255 characters, the process id
// first: "B|pid|name", "E|pid|name", "S|pid|name|value", "F|pid|name|value", "C|pid|name|value".
#pragma once

#include <cstdint>

#include "DIZExport.h"

extern "C" {
// Opens the marker file for writing into *fd: 1, or -1 (and *fd -1) when it cannot be opened.
DIZ_EXPORT int trace_init(int32_t* fd);
// Closes a descriptor other than -1.
DIZ_EXPORT void trace_uninit(int32_t fd);
DIZ_EXPORT void trace_begin(int32_t fd, const char* name);
DIZ_EXPORT void trace_end(int32_t fd, const char* name);
DIZ_EXPORT void trace_async_begin(int32_t fd, const char* name, int32_t value);
DIZ_EXPORT void trace_async_end(int32_t fd, const char* name, int32_t value);
DIZ_EXPORT void trace_counter(int32_t fd, const char* name, int32_t value);

// The switchable forms: init only when enable >= 1 (0 otherwise); uninit, begin and end only when
// fd >= 1 and enable >= 1.
DIZ_EXPORT int vimo_trace_init(int32_t* fd, int32_t enable);
DIZ_EXPORT void vimo_trace_uninit(int32_t fd, int32_t enable);
DIZ_EXPORT void vimo_trace_begin(int32_t fd, const char* name, int32_t enable);
DIZ_EXPORT void vimo_trace_end(int32_t fd, const char* name, int32_t enable);
}
