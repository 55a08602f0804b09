// Traversal objects in the host's memory trace: entered when made, removed before deletion.
#pragma once

#include <new>
#include <utility>

#include "DIZMemTrace.h"

namespace traversal {

template <typename T, typename... Args>
T* makeTraced(const char* file, int line, Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(object, sizeof(T), file, line));
    return object;
}

template <typename T>
void dropTraced(T* object, const char* file, int line) {
    if (object == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(object, file, line));
    delete object;
}

}  // namespace traversal

#define DIZ_TRAVERSAL_NEW(T, ...) traversal::makeTraced<T>(__FILE__, __LINE__, ##__VA_ARGS__)
#define DIZ_TRAVERSAL_DELETE(p) traversal::dropTraced((p), __FILE__, __LINE__)
