// Engine loading of the generation-0 bokeh context. The in-bokeh engines are not part of this
// build yet: every load answers "not loaded", so captures run without them.
#include "bokeh/v0/bokeh/VimvAridoEngines.h"

#include "DIZInterfaceLog.h"

namespace android {

namespace {

int notLoaded(const char* engine) {
    DIZ_LOGI(ALGO_BOKEH, "%s: not loaded", engine);
    return -1;
}

}  // namespace

int bokehMdLoadLibrary(multiframeDenoiseEngine*) { return notLoaded("denoise engine"); }
int bokehMdInit(multiframeDenoiseEngine*) { return notLoaded("denoise engine"); }
bool isBokehMdLibraryLoaded(const multiframeDenoiseEngine* e) { return e != nullptr && e->libHandle != nullptr; }
int bokehMdUnloadLibrary(multiframeDenoiseEngine*) { return 0; }

int bokehHdrLoadLibrary(hdr_2frame_engine*) { return notLoaded("two-frame HDR engine"); }
int bokehMpbaseLoadLibrary(hdr_2frame_engine*) { return notLoaded("two-frame HDR engine"); }
int bokehHdrInit(hdr_2frame_engine*) { return notLoaded("two-frame HDR engine"); }
bool is_bokeh_hdr_library_loaded(const hdr_2frame_engine* e) { return e != nullptr && e->libHandle != nullptr; }
int bokeh_hdr_unload_library(hdr_2frame_engine*) { return 0; }

int bokehLLHdrLoadLibrary(hdr_5frame_engine*) { return notLoaded("low-light HDR engine"); }
int bokehMpbaseLoadLibraryLL(hdr_5frame_engine*) { return notLoaded("low-light HDR engine"); }
int bokehLLHdrInit(hdr_5frame_engine*) { return notLoaded("low-light HDR engine"); }
bool is_bokeh_llhdr_library_loaded(const hdr_5frame_engine* e) { return e != nullptr && e->libHandle != nullptr; }
int bokehLLHdrUnloadLibrary(hdr_5frame_engine*) { return 0; }

int bokehDepthIxoSegLoadLibraryAndInit(depth_ixo_seg_engine*) { return notLoaded("segmentation engine"); }
int bokehDepthIxoSegUnloadLibraryAndUninit(depth_ixo_seg_engine* e) {
    if (e != nullptr) e->libHandle = nullptr;
    return 0;
}

void bokehEngineSyncDestroy(BokehEngineSync* sync) {
    if (sync == nullptr) return;
    pthread_mutex_destroy(&sync->mutex);
    pthread_cond_destroy(&sync->cond);
}

}  // namespace android
