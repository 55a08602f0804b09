// Multi-frame denoise engine of a bokeh context (both generations): the dual-camera blurless
// library bound once per registration, the base frame chosen by sharpness (or named by the
// request), the burst merged on a worker of its own into a mapped output frame.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <vector>

#include "DIZCommon.h"
#include "bokeh/v0/hdr/VimvAridoHdr.h"
#include "MdRecords.h"

struct DizBufferPlanes;

namespace android {

struct BokehMetaData;
struct BokehParam;

// One multi-frame denoise tuning row: lowest ISO of the row, then the strengths.
struct BokehDenoiseRow {
    int32_t iso;
    int32_t lnr;
    int32_t cnr;
    float sharpen;
    int32_t brightening;
    int32_t cb;
    int32_t monr;
    int32_t sharpTh;
    int32_t fnrs;
    int32_t snrs;
};
static_assert(sizeof(BokehDenoiseRow) == 40, "ten 32-bit values");
namespace bokehv1 {
struct BokehParam;
}

using BokehMdVersionFn = const char* (*)();
using BokehMdInitFn = int (*)(void* config, int cores, int* useDsp, void** instance);
using BokehMdSharpnessFn = float (*)(unsigned char* frame, int index, float* brightness, int32_t* faces, int faceCount,
                                     void* instance, float sharpnessArg);
using BokehMdProcessFn = int (*)(unsigned char** inputs, unsigned char* output, void* params, void* reserved,
                                 void* instance);
using BokehMdFramesUsedFn = int (*)(void* instance);
using BokehMdReleaseFn = int (*)(void** instance);  // its status is not used

// One burst frame as the engine reads it: format code (0 NV21, 1 NV12), geometry, luma plane.
struct BokehMdFrame {
    int32_t imageFormat;
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    uint8_t* pY;
    int64_t bytes;  // the buffer's size
};

// A capture's denoise parameters (made by the set-up, freed by bokehMdFreeParam).
struct BokehMdParam {
    int32_t frame_count;
    BokehMdFrame* input;
    int32_t sharpnessArg;  // 20
    int32_t iso;
    BokehDenoiseRow tuning;
};

struct multiframeDenoiseEngine {
    bool generation1;  // every frame copied, a 4 s wait
    bool inlineRun;    // the merge on the calling thread; the base frame always inside the burst
    void* libHandle;
    BokehMdVersionFn GetVersion;
    BokehMdInitFn InitializeWithCores;
    BokehMdSharpnessFn GetSharpness;
    BokehMdProcessFn Process;
    BokehMdFramesUsedFn GetNumberOfFramesUsedForOutput;
    BokehMdReleaseFn Release;
    void* algoHandle;  // the library instance of a run
    int32_t outSize;   // stride x scanline x 3 / 2 of the first frame
    uint8_t* outBuffer;
    uint8_t** inputs;  // frameCount entries
    uint8_t** copies;  // frameCount entries: the mappings the engine made (else null)
    int32_t frameCount;
    int32_t refIndex;  // the requested base frame (-1: by sharpness), then the chosen one
    int32_t framesUsed;
    int32_t processResult;
    fusion::dc_blurless_process_param_t block;
    pthread_t worker;
    bool hasWorker;
    BokehEngineSync sync;  // started: a run was started; done: its worker finished
    int32_t debugMode;
    uint64_t captureId;
};

bool isBokehMdLibraryLoaded(const multiframeDenoiseEngine* engine);
int bokehMdLoadLibrary(multiframeDenoiseEngine* engine);
int bokehMdUnloadLibrary(multiframeDenoiseEngine* engine);
int bokehMdInit(multiframeDenoiseEngine* engine);
int bokehMdDeinit(multiframeDenoiseEngine* engine);

// The burst of a capture: (frames, less 2 for the denoise-then-HDR path) / 2 frames from the
// first; null when none or on a failed allocation.
BokehMdParam* bokehMdAllocSetupParam(BokehParam* bokeh, AlgoProcessData* request, BokehMetaData* meta,
                                     std::vector<DizBufferPlanes>& frames);
void bokehMdFreeParam(BokehMdParam* param);
// A parameter record of at most count frames of the list (null when none or on a failed
// allocation).
BokehMdParam* bokehMdMakeParam(int count, int iso, const BokehDenoiseRow& tuning, std::vector<DizBufferPlanes>& frames);
// The denoise with the capture faces: base frame, inputs, library parameters, then the run.
int bokehMdRunDenoise(multiframeDenoiseEngine* engine, BokehMdParam* param, const PlatformFaceROIInfo* faces,
                      AlgoProcessData* request);
void bokehMdPrepareDebug(multiframeDenoiseEngine* engine, int32_t mode, uint64_t id);
void bokehMdDestroyDebug(multiframeDenoiseEngine* engine);
// Chooses the base frame into engine->refIndex and starts the worker: 0, -1, or the
// thread-creation error (the started flag then cleared).
int bokehMdDoDenoise(multiframeDenoiseEngine* engine, BokehMdParam* param, BokehMetaData* meta,
                     AlgoProcessData* request);
void* bokehMultiframeProcessRoutine(void* engine);
// 1 once a started run finished, else 0 ("engine is not started").
int bokehMdWaitForRoutineDone(multiframeDenoiseEngine* engine);
int bokehMdSimulate(multiframeDenoiseEngine* engine, void* image);
void bokehMdDestoryEngine(multiframeDenoiseEngine* engine);

// Generation 1: the same engine with every frame copied before it is measured and a wait of at
// most 4 s on the monotonic clock.
bool isBokehMdLibraryLoadedV1(const multiframeDenoiseEngine* engine);
int bokehMdLoadLibraryV1(multiframeDenoiseEngine* engine);
int bokehMdUnloadLibraryV1(multiframeDenoiseEngine* engine);
int bokehMdInitV1(multiframeDenoiseEngine* engine);
int bokehMdDeinitV1(multiframeDenoiseEngine* engine);
BokehMdParam* bokehMdAllocSetupParamV1(bokehv1::BokehParam* bokeh, AlgoProcessData* request, BokehMetaData* meta,
                                       std::vector<DizBufferPlanes>& frames);
void bokehMdFreeParamV1(BokehMdParam* param);
void bokehMdPrepareDebugV1(multiframeDenoiseEngine* engine, int32_t mode, int32_t id);
void bokehMdDestroyDebugV1(multiframeDenoiseEngine* engine);
int bokehMdDoDenoiseV1(multiframeDenoiseEngine* engine, BokehMdParam* param, BokehMetaData* meta,
                       AlgoProcessData* request);
void* bokehMultiframeProcessRoutineV1(void* engine);
int bokehMdWaitForRoutineDoneV1(multiframeDenoiseEngine* engine);
void bokehMdDestoryEngineV1(multiframeDenoiseEngine* engine);

// A face rectangle (left, top, width, height) of the face frame scaled into an image and cut to it.
void bokehMdScaleFace(const ::PlatformFaceROIInfo::Face& face, int32_t faceFrameW, int32_t faceFrameH, int32_t width,
                      int32_t height, int32_t out[4]);

}  // namespace android
