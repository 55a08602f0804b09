// Thin file-system layer of the library. Every file or library the library
// touches goes through these calls. Device paths stay device paths in the
// callers; only here are they mapped under a device root, which is the
// setting QUORVEL_DEVICE_ROOT (unset or empty on a device: identity).
#pragma once

#include <cstdio>
#include <string>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

struct json_object;

namespace dizfs {

// The device root in force ("" on a device). Read from the environment on
// first use; tests may replace it with setDeviceRoot.
const std::string& deviceRoot();
void setDeviceRoot(const std::string& root);

// Maps a device path under the device root. Absolute paths under the device
// folders, the fuse id and the trace-marker file are prefixed; a relative
// "odm/..." is taken as "/odm/..."; anything else is returned as it is.
std::string devicePath(const char* path);
inline std::string devicePath(const std::string& path) { return devicePath(path.c_str()); }

int open(const char* path, int flags, mode_t mode = 0);
FILE* fopen(const char* path, const char* mode);
int access(const char* path, int mode);
int stat(const char* path, struct ::stat* st);
DIR* opendir(const char* path);
int mkdir(const char* path, mode_t mode);
int rename(const char* from, const char* to);
int remove(const char* path);

// json-c file access.
json_object* jsonFromFile(const char* path);
int jsonToFile(const char* path, json_object* obj, int flags);

// Whole-file read (for the RapidJSON readers and small text files).
bool readFile(const char* path, std::string* out);

// dlopen with the path mapped. A bare library name is looked up under
// "/odm/lib64/" of the device root first. A mode without RTLD_LAZY or
// RTLD_NOW gets RTLD_NOW (accepted by bionic, refused by glibc).
void* dlopen(const char* path, int mode);

// dlsym. With a device root set, a stand-in library that exports the loader hooks hears of its
// opens (with the mode) and of every symbol looked up in it through this call (found or not).
void* dlsym(void* handle, const char* name);

// dlclose, its status passed up. With a device root set, a stand-in that exports the close hook
// hears of it first.
int dlclose(void* handle);

}  // namespace dizfs
