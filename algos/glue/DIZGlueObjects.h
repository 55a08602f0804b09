// Implementation objects that a glue family creates per path: entered in the host's memory
// trace when made, removed before they are deleted.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "DIZMemTrace.h"

namespace android {
namespace glue {

template <typename T, typename... Args>
T* newTracked(const char* file, int line, Args&&... args) {
    T* object = new (std::nothrow) T(std::forward<Args>(args)...);
    if (object != nullptr) DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(object, sizeof(T), file, line));
    return object;
}

template <typename T>
void deleteTracked(T*& object, const char* file, int line) {
    if (object == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(object, file, line));
    delete object;
    object = nullptr;
}

// Tracked, zero-filled arrays (null on failure).
template <typename T>
T* newTrackedArray(size_t count, const char* file, int line) {
    T* array = new (std::nothrow) T[count]();
    if (array != nullptr) DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(array, sizeof(T) * count, file, line));
    return array;
}

template <typename T>
void deleteTrackedArray(T*& array, const char* file, int line) {
    if (array == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(array, file, line));
    delete[] array;
    array = nullptr;
}

}  // namespace glue
}  // namespace android
