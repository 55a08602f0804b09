// The in-bokeh engines of the generation-0 bokeh context: multi-frame denoise, five-frame
// low-light HDR and depth segmentation (the two-frame HDR engine has a file of its own). Each engine keeps its library, its run's
// buffers and the lock and condition its worker signals.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZCommon.h"
#include "bokeh/v0/bokeh/VimvAridoBuffers.h"
#include "bokeh/v0/hdr/VimvAridoHdr.h"

struct DizBufferPlanes;

#include "bokeh/v0/bokeh/VimvAridoSegRecords.h"

namespace android {

struct image_data_t;
struct BokehMetaData;
struct BokehMdParam;

struct multiframeDenoiseEngine {
    void* libHandle;
    void* algoHandle;
    int32_t refIndex;
    int32_t framesUsed;
    uint8_t* outBuffer;
    int32_t outSize;
    int32_t debugMode;
    uint64_t captureId;
    BokehEngineSync sync;
};

struct hdr_5frame_engine {
    void* libHandle;
    void* mpbaseHandle;
    void* algoHandle;
    uint8_t* outBuffer;
    int32_t outSize;
    int32_t debugMode;
    uint64_t captureId;
    BokehEngineSync sync;
};

struct depth_ixo_seg_engine {
    void* libHandle;  // non-null while loaded
    void* getFunctions;
    IxoSegFuncs funcs;
    void* sdkHandle;
    IxoSegConfig config;
    image_data_t* input;  // the frame to segment, set by the caller
    image_data_t* mask;   // the last mask record; its plane belongs to the caller
    int32_t orientation;  // degrees
};

// Loading and release; 0 on success.
int bokehMdLoadLibrary(multiframeDenoiseEngine* engine);
int bokehMdInit(multiframeDenoiseEngine* engine);
bool isBokehMdLibraryLoaded(const multiframeDenoiseEngine* engine);
int bokehMdUnloadLibrary(multiframeDenoiseEngine* engine);

int bokehLLHdrLoadLibrary(hdr_5frame_engine* engine);
int bokehMpbaseLoadLibraryLL(hdr_5frame_engine* engine);
int bokehLLHdrInit(hdr_5frame_engine* engine);
bool is_bokeh_llhdr_library_loaded(const hdr_5frame_engine* engine);
int bokehLLHdrUnloadLibrary(hdr_5frame_engine* engine);

int bokehDepthIxoSegLoadLibraryAndInit(depth_ixo_seg_engine* engine);
int bokehDepthIxoSegUnloadLibraryAndUninit(depth_ixo_seg_engine* engine);
// Segments engine->input into engine->mask (640 x 480, one byte a pixel); 0, or -1.
int bokehDepthIxoSegProcess(depth_ixo_seg_engine* engine);

// Destroys an engine's lock and condition (a loaded engine, at unregister).
void bokehEngineSyncDestroy(BokehEngineSync* sync);

// Runs of a capture. A start answers 0 when the worker runs; a wait answers true only when a
// started run finished; a destroy releases the run's buffers and may be called on an engine
// that was not started.
int bokehMdAllocSetupParam(BokehMdParam** param, AlgoProcessData* request, BokehMetaData* meta,
                           std::vector<DizBufferPlanes>& frames);
int bokehMdDoDenoise(multiframeDenoiseEngine* engine, BokehMdParam* param, BokehMetaData* meta,
                     AlgoProcessData* request);
void bokehMdFreeParam(BokehMdParam* param);
bool bokehMdWaitForRoutineDone(multiframeDenoiseEngine* engine);
void bokehMdDestoryEngine(multiframeDenoiseEngine* engine);

int bokehLLHdrAllocSetupParam(hdr_5frame_engine* engine, AlgoProcessData* request, BokehMetaData* meta,
                              std::vector<DizBufferPlanes>& frames);
int bokehLLHdrProcess(hdr_5frame_engine* engine);
bool bokehLLHdrWaitForRoutineDone(hdr_5frame_engine* engine);
void bokehLLHdrDestoryEngine(hdr_5frame_engine* engine);

// Segmentation of the main image into the engine's mask; 0 on success.
int bokehDepthIxoSegProcess(depth_ixo_seg_engine* engine);

}  // namespace android
