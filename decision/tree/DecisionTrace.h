// Memory-trace records of the configuration's long-lived objects.
#pragma once

#include "DIZMemTrace.h"

template <typename T>
T* dizTraced(T* p, const char* file, int line) {
    DIZMemTrace::mapInsert(p, sizeof(T), file, line);
    DIZMemTrace::nativeMemAdd(sizeof(T));
    return p;
}

template <typename T>
void dizUntraced(T* p) {
    DIZMemTrace::mapDelete(p);
    DIZMemTrace::nativeMemDec(sizeof(T));
}

#define DIZ_TRACED(p) dizTraced((p), __FILE__, __LINE__)
