// Two-frame (couple) HDR engine of a generation-0 bokeh context: the couple HDR library and the
// base memory functions bound once per registration, the two master frames and the capture's
// faces turned into the library's records, the merge run on a worker of its own and written
// over the second frame.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "DIZAlgoBaseParams.h"
#include "dizcommon/DIZLayout.h"

namespace android {

struct p_buffer_construct_t;

// The base library's offscreen image.
struct BokehOffscreen {
    uint32_t u32PixelArrayFormat;
    int32_t i32Width;
    int32_t i32Height;
    int32_t reserved;
    uint8_t* ppu8Plane[4];
    int32_t pi32Pitch[4];
};
DIZ_CHECK_SIZE(BokehOffscreen, 64);

struct BokehHdrFaceInfo {
    int32_t faceNum;
    int32_t reserved;
    int32_t (*rcFace)[4];   // 10 rectangles: left, top, right, bottom
    int32_t* faceOrient;    // 10 orientation codes
};
DIZ_CHECK_SIZE(BokehHdrFaceInfo, 24);

struct BokehHdrParams {
    int32_t i32ToneLength;
    int32_t i32Brightness;
    int32_t i32Saturation;
    int32_t reserved0;
    BokehHdrFaceInfo* pFaceInfo;
    int32_t reserved1;
    int32_t reserved2;
};
DIZ_CHECK_SIZE(BokehHdrParams, 32);

struct HDR_DENOISE_PARAM {
    BokehHdrParams* pHDRParams;
};

struct BokehHdrInputList {
    int32_t count;
    int32_t reserved;
    BokehOffscreen* images;  // two descriptors
};

struct BokehArcsoftHdrParam {
    BokehHdrInputList input;
    BokehOffscreen output;
    HDR_DENOISE_PARAM hdr_param;
};

struct BokehEngineSync {
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    int32_t done;     // the worker finished the run
    int32_t started;  // a worker is recorded (joined by destroy or the next start)
};

using BokehHdrVersionFn = long (*)(void* engine, void** version);
using BokehHdrInitFn = long (*)(void** engine, uint8_t mode, int32_t flags);
using BokehHdrUninitFn = long (*)(void** engine);
using BokehHdrProcessFn = long (*)(void* engine, void* input, void* output, void* param);
using BokehHdrCropFn = long (*)(void* engine, int32_t* rect);
using BokehMemAllocFn = void* (*)(void* context, long size);
using BokehMemFreeFn = void (*)(void* context, void* p);
using BokehMemCpyFn = void (*)(void* dst, const void* src, long size);

struct hdr_2frame_engine {
    bool generation1;  // the generation-1 form (own output buffer, bounded wait)
    bool inlineRun;    // the merge on the calling thread; a short tuning entry gives the words it has
    bool halFaceRoi;   // the faces are the capture tag's, in image pixels
    const char* tuningKey;  // JSON key of the tuning words (null: the plain key)
    void* libHandle;
    void* mpbaseHandle;
    BokehHdrVersionFn hdrApiGetHDRVersion;
    BokehHdrInitFn hdrApiInit;
    BokehHdrUninitFn hdrApiUninit;
    BokehHdrProcessFn hdrApiProcess;
    BokehHdrCropFn hdrApiGetCropInfo;  // may be null
    BokehMemAllocFn MMemAlloc;
    BokehMemFreeFn MMemFree;
    BokehMemCpyFn MMemCpy;
    void* algoHandle;
    int32_t outSize;      // byte size of the first input
    int32_t secondSize;   // byte size of the second input (the output)
    uint8_t* outBuffer;   // the output's luma: the second input, or generation 1's own buffer
    uint8_t* inputs[2];
    BokehArcsoftHdrParam arcsoft_hdr_Param;
    uint8_t initMode;
    int32_t initFlags;
    bool incomplete;  // a block of the set-up could not be allocated: the run is not started
    int32_t validArea[4];  // left, top, right, bottom; right 0 when none was reported
    pthread_t worker;
    BokehEngineSync sync;
    int32_t debugMode;
    uint64_t captureId;
    char version[256];
};

int bokehHdrLoadLibrary(hdr_2frame_engine* engine);
int bokehMpbaseLoadLibrary(hdr_2frame_engine* engine);
bool is_bokeh_hdr_library_loaded(const hdr_2frame_engine* engine);
int bokeh_hdr_unload_library(hdr_2frame_engine* engine);
int bokehHdrInit(hdr_2frame_engine* engine);
int bokeh_hdr_deinit(hdr_2frame_engine* engine);

// The inputs, output and library parameters of a run from the construct's first two slots.
void bokeh_hdr_init_arcsoft_param(hdr_2frame_engine* engine, p_buffer_construct_t* buffers,
                                  PlatformFaceROIInfo* faces, int cameraMode);
void bokeh_hdr_alloc_setup_param(hdr_2frame_engine* engine, p_buffer_construct_t* buffers,
                                 PlatformFaceROIInfo* faces, int cameraMode);
void bokeh_hdr_setup_hdr_denoise_param(hdr_2frame_engine* engine, HDR_DENOISE_PARAM* param,
                                       PlatformFaceROIInfo* faces);
// Starts the worker: 0, -1 on an unbound engine or an incomplete set-up, or the thread-creation
// error.
int bokehHdrProcess(hdr_2frame_engine* engine);
void* bokeh_hdr_arcsfot_routine(void* engine);
int bokeh_hdr_visidon_routine(void* engine);
// True once a started run finished; false at once when no worker runs and none finished.
bool bokeh_hdr_wait_for_routine_done(hdr_2frame_engine* engine);
void bokeh_hdr_destory_engine(hdr_2frame_engine* engine);
void bokehHdrPrepareDebug(hdr_2frame_engine* engine, int32_t mode, uint64_t id);
void bokeh_hdr_destroy_debug(hdr_2frame_engine* engine);

// Generation 1: no crop information, the merge into a buffer of the engine's own (freed by
// destroy), library blocks released by the worker, a wait of at most 4 s.
int bokehHdrLoadLibraryV1(hdr_2frame_engine* engine);
int bokehMpbaseLoadLibraryV1(hdr_2frame_engine* engine);
bool is_bokeh_hdr_library_loaded_V1(const hdr_2frame_engine* engine);
int bokeh_hdr_unload_library_V1(hdr_2frame_engine* engine);
int bokehHdrInitV1(hdr_2frame_engine* engine);
int bokeh_hdr_deinit_V1(hdr_2frame_engine* engine);
void bokeh_hdr_init_arcsoft_param_V1(hdr_2frame_engine* engine, p_buffer_construct_t* buffers,
                                     PlatformFaceROIInfo* faces, int cameraMode);
void bokeh_hdr_alloc_setup_param_V1(hdr_2frame_engine* engine, p_buffer_construct_t* buffers,
                                    PlatformFaceROIInfo* faces, int cameraMode);
void bokeh_hdr_setup_hdr_denoise_param_V1(hdr_2frame_engine* engine, HDR_DENOISE_PARAM* param,
                                          PlatformFaceROIInfo* faces);
int bokehHdrProcessV1(hdr_2frame_engine* engine);
void* bokeh_hdr_arcsfot_routine_V1(void* engine);
int bokeh_hdr_visidon_routine_V1(void* engine);
bool bokeh_hdr_wait_for_routine_done_V1(hdr_2frame_engine* engine);
void bokeh_hdr_destory_engine_V1(hdr_2frame_engine* engine);
void bokehHdrPrepareDebugV1(hdr_2frame_engine* engine, int32_t mode, int32_t id);
void bokeh_hdr_destroy_debug_V1(hdr_2frame_engine* engine);

// Shared by the bokeh engines: a symbol of a library ("can not find function %s" when missing),
// an engine's lock and condition (on the monotonic clock or the default one), the monotonic
// time, and the wait for the done flag under the lock: unbounded (seconds < 1) or up to a
// monotonic deadline, waking again until then; waitLine logged before each wait, timeoutLine
// and the error number at the deadline (error or info level). Gives the done flag.
void* bokehFindSymbol(void* lib, const char* name);
void bokehEngineSyncInit(BokehEngineSync* sync, bool monotonic);
void bokehEngineSyncDestroy(BokehEngineSync* sync);
// Opens "/odm/lib64/libmpbase.so" and binds its three memory functions (all or none); 0 or -1.
int bokehBindMpbase(void** handle, BokehMemAllocFn* alloc, BokehMemFreeFn* free, BokehMemCpyFn* copy, int flags);
// Closes a library handle if set and clears it.
void bokehCloseLibrary(void** handle);
int64_t bokehNowMs();
bool bokehWaitDone(BokehEngineSync* sync, int seconds, const char* waitLine, const char* timeoutLine,
                   bool timeoutIsError);

// Orientation code of a roll angle in degrees (truncated): 46..135 -> 2, 136..225 -> 4,
// 226..315 -> 3, else 1.
int32_t bokehHdrOrientation(float roll);

}  // namespace android
