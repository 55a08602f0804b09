// Engines of the generation-0 bokeh context. The in-bokeh engines are not part of this build
// yet: every load and every start answers "not loaded", so captures run without them; waits
// answer "not done" and destroys release what a run holds.
#include "bokeh/v0/bokeh/VimvAridoEngines.h"

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

namespace android {

namespace {

// The -1 given here is the shared failure status of the loaders, the inits and the starts that
// find no library; the name passed in only tells the log lines apart.
int notLoaded(const char* engine) {
    DIZ_LOGI(ALGO_BOKEH, "%s: not loaded", engine);
    return -1;
}

}  // namespace

int bokehMdLoadLibrary(multiframeDenoiseEngine*) { return notLoaded("denoise engine"); }
int bokehMdInit(multiframeDenoiseEngine*) { return notLoaded("denoise engine"); }
// A null engine counts as not loaded, so callers may ask before checking the pointer. The loaders
// above ignore their argument, so they never set libHandle.
bool isBokehMdLibraryLoaded(const multiframeDenoiseEngine* e) { return e != nullptr && e->libHandle != nullptr; }
int bokehMdUnloadLibrary(multiframeDenoiseEngine*) { return 0; }

int bokehLLHdrLoadLibrary(hdr_5frame_engine*) { return notLoaded("low-light HDR engine"); }
int bokehMpbaseLoadLibraryLL(hdr_5frame_engine*) { return notLoaded("low-light HDR engine"); }
int bokehLLHdrInit(hdr_5frame_engine*) { return notLoaded("low-light HDR engine"); }
bool is_bokeh_llhdr_library_loaded(const hdr_5frame_engine* e) { return e != nullptr && e->libHandle != nullptr; }
int bokehLLHdrUnloadLibrary(hdr_5frame_engine*) { return 0; }

namespace {

// Both arguments are references so that the owner's fields are cleared together with the memory. A
// second destroy then finds null and frees nothing.
void freeOutput(uint8_t*& buffer, int32_t& size) {
    if (buffer != nullptr) DIZMemTrace::Native::free(buffer, dizBaseName(__FILE__), __LINE__);
    buffer = nullptr;
    size = 0;
}

}  // namespace

// The caller's pointer is cleared before the failure is returned, so it cannot go on to use or
// free a stale parameter block.
int bokehMdAllocSetupParam(BokehMdParam** param, AlgoProcessData*, BokehMetaData*, std::vector<DizBufferPlanes>&) {
    if (param != nullptr) *param = nullptr;
    return notLoaded("denoise engine");
}
int bokehMdDoDenoise(multiframeDenoiseEngine* e, BokehMdParam*, BokehMetaData*, AlgoProcessData*) {
    if (e == nullptr || !isBokehMdLibraryLoaded(e)) return notLoaded("denoise engine");
    return -1;
}
void bokehMdFreeParam(BokehMdParam*) {}
// Tests the two flags once and returns without blocking. A done flag without a start does not
// count.
bool bokehMdWaitForRoutineDone(multiframeDenoiseEngine* e) { return e != nullptr && e->sync.started && e->sync.done; }
// The result must be copied out before this call, since it frees outBuffer. Resetting both flags
// makes a later wait answer false. The library handle, mutex and condition variable are left as
// they are.
void bokehMdDestoryEngine(multiframeDenoiseEngine* e) {
    if (e == nullptr) return;
    freeOutput(e->outBuffer, e->outSize);
    e->sync.started = e->sync.done = 0;
}

int bokehLLHdrAllocSetupParam(hdr_5frame_engine* e, AlgoProcessData*, BokehMetaData*, std::vector<DizBufferPlanes>&) {
    if (e == nullptr || !is_bokeh_llhdr_library_loaded(e)) return notLoaded("low-light HDR engine");
    return -1;
}
int bokehLLHdrProcess(hdr_5frame_engine* e) {
    if (e == nullptr || !is_bokeh_llhdr_library_loaded(e)) return notLoaded("low-light HDR engine");
    return -1;
}
bool bokehLLHdrWaitForRoutineDone(hdr_5frame_engine* e) { return e != nullptr && e->sync.started && e->sync.done; }
void bokehLLHdrDestoryEngine(hdr_5frame_engine* e) {
    if (e == nullptr) return;
    freeOutput(e->outBuffer, e->outSize);
    e->sync.started = e->sync.done = 0;
}

// Neither object may still be in use: POSIX leaves destroying a locked mutex, or a condition
// variable with waiters, undefined.
void bokehEngineSyncDestroy(BokehEngineSync* sync) {
    if (sync == nullptr) return;
    pthread_mutex_destroy(&sync->mutex);
    pthread_cond_destroy(&sync->cond);
}

}  // namespace android
