// Zeroed blocks of the memory trace for the HDR engines' records, and their release.
#pragma once

#include <cstddef>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {

template <typename T>
T* spHdrAlloc(size_t n) {
    return static_cast<T*>(DIZMemTrace::Native::calloc(n, sizeof(T), dizBaseName(__FILE__), __LINE__));
}

// Frees a block of spHdrAlloc (nothing for null) and clears the pointer.
template <typename T>
void spHdrFree(T*& p) {
    if (p == nullptr) return;
    DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__);
    p = nullptr;
}

struct SinglePortrait;

// The plane views of the first count input frames, each locked and at once unlocked (the request
// keeps its buffers) under the thread manager's processing lock; false when one does not lock.
bool spHdrFrameViews(SinglePortrait* context, AlgoProcessData* data, int count, std::vector<DizBufferPlanes>& views);

// Waits without end for the routine-done flag ("waiting for arcsoft hdr proc" before each wait).
void spHdrWaitDone(SinglePortrait* context);

}  // namespace android
