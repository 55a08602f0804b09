// Objects of the face-information graphs in the host's memory trace: recorded on creation,
// removed on destruction.
#pragma once

#include "DIZMemTrace.h"

namespace faceinfo {

template <typename T>
T* track(T* object) {
    if (object != nullptr) DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(object, sizeof(T), __FILE__, __LINE__));
    return object;
}

template <typename T>
void untrackAndDelete(T*& object) {
    if (object == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(object, __FILE__, __LINE__));
    delete object;
    object = nullptr;
}

}  // namespace faceinfo
