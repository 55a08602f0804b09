// Small exported helpers of the second face-beauty generation: trace markers (over the first
// generation's writers), dotted-path lookups into a json-c tree, and the retouch image type of an
// image record.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "facebeauty/v1/AiFaceBeauty/FbRecordsV1.h"

struct json_object;

namespace fbv1 {
// The node at a dotted path, its text and its member count (0 when missing). The path is walked
// in a 256-byte copy: with wholePath a path of 256 characters or more is refused, otherwise only
// its first 255 characters are walked.
bool jsonNodeAt(json_object* root, const char* path, json_object** out, bool wholePath);
const char* jsonTextAt(json_object* root, const char* path, bool wholePath);
int jsonLengthAt(json_object* root, const char* path, bool wholePath);
}  // namespace fbv1

extern "C" {
// Opens the trace-marker file into *fd: 1, or -1 with *fd unchanged.
DIZ_EXPORT int trace_init_V1(int32_t* fd);
DIZ_EXPORT void trace_uninit_V1(int32_t fd);
DIZ_EXPORT void trace_begin_V1(int32_t fd, const char* name);
DIZ_EXPORT void trace_end_V1(int32_t fd, const char* name);
DIZ_EXPORT void trace_async_begin_V1(int32_t fd, const char* name, int32_t cookie);
DIZ_EXPORT void trace_async_end_V1(int32_t fd, const char* name, int32_t cookie);
DIZ_EXPORT void trace_counter_V1(int32_t fd, const char* name, int32_t value);
// The switchable forms: init only when enable >= 1; the others only when fd >= 1 and enable >= 1.
DIZ_EXPORT void vimo_trace_init_V1(int32_t* fd, int32_t enable);
DIZ_EXPORT void vimo_trace_uninit_V1(int32_t fd, int32_t enable);
DIZ_EXPORT void vimo_trace_begin_V1(int32_t fd, const char* name, int32_t enable);
DIZ_EXPORT void vimo_trace_end_V1(int32_t fd, const char* name, int32_t enable);

// The node at a dotted path (at most 255 characters, a longer path is refused; an empty component
// is the empty key).
DIZ_EXPORT bool JsonGetObjV1(json_object* root, const char* path, json_object** out);
// Its text (the JSON text of a node that is no string), null when missing.
DIZ_EXPORT const char* JsonGetStrV1(json_object* root, const char* path);
// Its number of members, 0 when missing.
DIZ_EXPORT int JsonGetObjLengthV1(json_object* root, const char* path);

// The retouch library's image type of the record's format: 2 -> 6, 3 -> 5, 10 and 11 -> 9 (with an
// error line); others leave *type.
DIZ_EXPORT void imageFormatTransferVERIDToImageType(const fbv1::FbImageData* image, uint32_t* type);
}
