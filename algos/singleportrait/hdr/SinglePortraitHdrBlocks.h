// What the two single-portrait forms' HDR engines share: zeroed blocks of the memory trace for
// the engines' records, the frames' plane views and the wait for the routine-done flag.
#pragma once

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <type_traits>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZThreadManager.h"
#include "singleportrait/v1/VimoSinglePortrait_V1.h"
#include "singleportrait/v2/VimoSinglePortrait_V2.h"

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

// The dependency-driven form runs on pipeline threads next to other stages; the serial form has
// no thread manager.
template <class C>
constexpr bool kSpHdrPipelined = std::is_same_v<C, SinglePortrait>;

inline ThreadManager* spHdrManager(SinglePortrait* c) { return c->pThreadManager; }
inline ThreadManager* spHdrManager(SinglePortraitV1*) { return nullptr; }

// Waits for face detection before frame 0 is written; false when it did not finish within the
// manager's wait limit (the routine then fails and leaves frame 0 to face detection).
template <class C>
bool spHdrAwaitFaces(C* c) {
    ThreadManager* manager = spHdrManager(c);
    if (manager == nullptr || manager->waitFFDSem() == 0) return true;
    DIZ_LOGE(ALGO_SINGLEPORTRAIT, "ffd not done within %d ms, frame 0 kept", manager->ffdWaitMs());
    return false;
}

template <class C>
void spHdrSignalDone(C* c) {
    std::lock_guard<std::mutex> lock(c->routineMutex);
    c->routineDone = 1;
    c->routineCond.notify_all();
}

// Ending a run joins the serial form's worker before its buffers go; the pipelined form has none.
inline void spHdrJoin(SinglePortraitV1* c) { singlePortraitJoinRoutine_V1(c); }
inline void spHdrJoin(SinglePortrait*) {}

// The plane views of the first count input frames, each locked and at once unlocked (the request
// keeps its buffers) under the thread manager's processing lock; false when one does not lock.
// The serial form takes them the same way: its records hold only the plane addresses.
template <class C>
bool spHdrFrameViews(C* c, AlgoProcessData* data, int count, std::vector<DizBufferPlanes>& views) {
    views.assign(static_cast<size_t>(count), DizBufferPlanes());
    if constexpr (kSpHdrPipelined<C>)
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "pThreadManager: %p", static_cast<void*>(spHdrManager(c)));
    ProcThreadLock lock(spHdrManager(c));
    for (int i = 0; i < count; ++i) {
        void* buffer = data->dizInputBuff[i].imageBuffer;
        DizBufferPlanes& v = views[static_cast<size_t>(i)];
        if (buffer == nullptr || camDizBufferLockPlanes(buffer, &v, 51, -1) != 0) {
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "lock input frame %d failed", i);
            return false;
        }
        camDizBufferUnlock(buffer);
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "width, height = (%d, %d), stride, scanline = (%d, %d); size = %d", v.width,
                 v.height, v.planes[0].rowStride, v.planes[0].scanline, v.size);
    }
    return true;
}

// The library format of a host format: 17 NV21, 35 NV12, any other NV21 (logged).
uint32_t spHdrLibraryFormat(uint32_t format);

// Dumps a frame view as "IMG<time>_<stride>x<scanline>_<name>.yuv" in the dump folder's
// "selfbokeh/".
template <class C>
int spHdrDumpImage(C* c, DizBufferPlanes& view, const char* name) {
    char file[256];
    std::snprintf(file, sizeof(file), "%sselfbokeh/IMG%s_%ux%u_%s.yuv", DIZDump::getDumpPath().c_str(),
                  c->timeStamp.c_str(), view.planes[0].rowStride, view.planes[0].scanline, name);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "dump file name: %s", file);
    return DIZDump::dumpImage(file, view.planes[0].data, view.size);
}

// Waits without end for the routine-done flag ("waiting for arcsoft hdr proc" before each wait).
// idle() runs under the lock when the routine had already ended, the only moment the worker is
// known not to be writing the engine.
template <class C, class Idle>
void spHdrWaitDone(C* c, Idle idle) {
    std::unique_lock<std::mutex> lock(c->routineMutex);
    if (c->routineDone != 0) idle();
    while (c->routineDone == 0) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "waiting for arcsoft hdr proc");
        c->routineCond.wait(lock);
    }
}

}  // namespace android
