// The loaded auto-focus-crop library of an auto composition node: its handle, entry points and
// instance.
#pragma once

#include "DIZAutoCompositionGeometry.h"

namespace android {

struct AutoFocusCropLib {
    void* handle;
    int (*create)(void** instance);
    int (*destroy)(void* instance);
    int (*init)(void* instance, const char* cropModel, const char* detectModel, int threads);
    int (*run)(void* instance, const unsigned char* rgb, int height, int width, AutoCropRect* box, double x, double y);
    int (*release)(void* instance);
    void* instance;
};

// First int32 of a JSON parameter; false when the key has no value.
bool autoCompositionJsonInt(const char* key, int32_t* value);

}  // namespace android
