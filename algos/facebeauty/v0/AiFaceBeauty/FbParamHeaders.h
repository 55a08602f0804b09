// Readers of one header value of a face-beauty parameter file (format of BeautyParamsParse),
// used before any full parse: 0 and the value, or -1 with *out untouched (file unreadable or not
// JSON, key missing). The document is released on every path. Integers follow json-c's integer
// conversion.
#pragma once

#include "DIZExport.h"

class FbChooserLog;

// The integer at the dotted key of the file, its failure line at level 1 through log: for the
// library flag (named false) "json file open parse failed!!!" or "json_object '<key>' is null !!!",
// for the others "json file '<path>' open parse failed!!!" or "json_object is null !!!".
int readFbHeader(const char* path, const char* key, bool named, int* out, const FbChooserLog& log);

extern "C" {
// "facebeauty_version_id", "facebeauty_platform", "facebeauty_algo_lib_flag" at the top level.
DIZ_EXPORT int getFbVersionID(char* path, int* out);
DIZ_EXPORT int getFbPlatform(char* path, int* out);
DIZ_EXPORT int getFbAlgoLibFlag(char* path, int* out);
// "wechat_platform" of the object "wechat".
DIZ_EXPORT int getWechatPlatform(char* path, int* out);
}
