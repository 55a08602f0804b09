// The face-avatar wrapper library record: one loaded instance per process, shared with the
// avatar preview node.
#pragma once

#include <cstdint>

namespace android {

struct DizAvatoonLibHandle {
    void* library;
    int32_t (*fuWrapperInit)(const char* folder, int32_t value);
    void (*fuWrapperPreprocess)(void* input);             // a FuWrapperInput
    int32_t (*fuWrapperDoprocess)(void* frame, int32_t n);  // a FuWrapperFrame
    int32_t (*fuWrapperUnint)();
    int32_t (*fuWrapperReturnInitState)();
    void* reserved48;
};
static_assert(sizeof(DizAvatoonLibHandle) == 56, "avatar library record");

namespace avatoon {

constexpr const char* kWrapperLibrary = "/odm/lib64/libNamaWrapper.so";
constexpr const char* kResourceFolder = "/odm/etc/camera/avatoon/";
constexpr int32_t kInitValue = 65793;
constexpr int32_t kInitialised = 2;  // fuWrapperReturnInitState: another user initialised it

// Tracked, zero-filled record, or null; freed by releaseLib.
DizAvatoonLibHandle* newLib();
// Closes the library when open and frees the record.
void releaseLib(DizAvatoonLibHandle* lib);
// True when every entry the effect calls is bound.
bool bound(const DizAvatoonLibHandle* lib);

}  // namespace avatoon

int avatoonLoadLib(DizAvatoonLibHandle* lib);

}  // namespace android
