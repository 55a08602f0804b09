// Exported helpers of the reference-frame face beauty: trace markers, dotted-path lookups into a
// json-c tree, the country region and the pure-scene test, over the shared implementations.
#pragma once

#include <cstdint>

#include "DIZExport.h"

struct json_object;

extern "C" {
// Opens the trace-marker file into *fd: 1, or -1 with *fd unchanged.
DIZ_EXPORT int trace_init_Ref(int32_t* fd);
DIZ_EXPORT void trace_uninit_Ref(int32_t fd);
DIZ_EXPORT void trace_begin_Ref(int32_t fd, const char* name);
DIZ_EXPORT void trace_end_Ref(int32_t fd, const char* name);
DIZ_EXPORT void trace_async_begin_Ref(int32_t fd, const char* name, int32_t cookie);
DIZ_EXPORT void trace_async_end_Ref(int32_t fd, const char* name, int32_t cookie);
DIZ_EXPORT void trace_counter_Ref(int32_t fd, const char* name, int32_t value);
// The switchable forms: init only when enable >= 1; the others only when fd >= 1 and enable >= 1.
DIZ_EXPORT void vimo_trace_init_Ref(int32_t* fd, int32_t enable);
DIZ_EXPORT void vimo_trace_uninit_Ref(int32_t fd, int32_t enable);
DIZ_EXPORT void vimo_trace_begin_Ref(int32_t fd, const char* name, int32_t enable);
DIZ_EXPORT void vimo_trace_end_Ref(int32_t fd, const char* name, int32_t enable);

// The node at a dotted path (only its first 255 characters are walked).
DIZ_EXPORT bool JsonGetObjRef(json_object* root, const char* path, json_object** out);
// Its text (the JSON text of a node that is no string), null when missing.
DIZ_EXPORT const char* JsonGetStrRef(json_object* root, const char* path);
// Its number of members, 0 when missing.
DIZ_EXPORT int JsonGetObjLengthRef(json_object* root, const char* path);

// 2 for a region beginning with RU, ES, FR, IT, PL, NL, TR, KZ, NZ, GB, AE, SA or US or a language
// "ru-RU...", 1 for IN, else 0 (also for a null region or language).
DIZ_EXPORT int getCountryRegionRef(const char* version, const char* region, const char* language);
// True for a flat luma plane (the 10 % to 90 % spread of every fourth sample of every fourth row
// below 50); false for a null plane.
DIZ_EXPORT bool detectPureSceneRef(const uint8_t* imageY, uint32_t width, uint32_t height);
}
