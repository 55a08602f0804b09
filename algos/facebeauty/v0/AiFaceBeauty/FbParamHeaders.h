// Readers of one header value of a face-beauty parameter file (format of BeautyParamsParse),
// used before any full parse: 0 and the value, or -1 with *out untouched (file unreadable or not
// JSON, key missing). The document is released on every path. Integers follow json-c's integer
// conversion.
#pragma once

#include "DIZExport.h"

extern "C" {
// "facebeauty_version_id", "facebeauty_platform", "facebeauty_algo_lib_flag" at the top level.
DIZ_EXPORT int getFbVersionID(char* path, int* out);
DIZ_EXPORT int getFbPlatform(char* path, int* out);
DIZ_EXPORT int getFbAlgoLibFlag(char* path, int* out);
// "wechat_platform" of the object "wechat".
DIZ_EXPORT int getWechatPlatform(char* path, int* out);
}
