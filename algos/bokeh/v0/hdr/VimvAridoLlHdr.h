// Five-frame low-light HDR engine of a bokeh context (both generations): the low-light HDR
// library and the base memory functions bound once per registration, the capture's metadata
// and per-sensor tuning turned into the library's records, the merge of the burst's first half
// run on a worker (or, by a JSON switch, on the caller's thread).
#pragma once

#include <pthread.h>

#include <cstdint>
#include <vector>

#include "DIZCommon.h"
#include "bokeh/v0/hdr/VimvAridoHdr.h"
#include "llhdr/LlhdrParams.h"

struct DizBufferPlanes;

namespace android {

struct BokehMetaData;

constexpr int kBokehLlhdrInputs = 8;

struct BokehLlhdrInputList {
    int32_t count;
    int32_t reserved;
    BokehOffscreen* images[kBokehLlhdrInputs];
    float ev[kBokehLlhdrInputs];
};
DIZ_CHECK_SIZE(BokehLlhdrInputList, 104);

struct BokehLlhdrParams {
    int32_t i32Intensity;
    int32_t i32LightIntensity;
    int32_t i32Saturation;
    int32_t i32SharpenIntensity;
    int32_t i32YReprocIntensity;
    int32_t i32UVReprocIntensity;
    int64_t bEnableFDInside;  // always 0
};
DIZ_CHECK_SIZE(BokehLlhdrParams, 32);

using BokehLlhdrInitFn = long (*)(void** instance);
using BokehLlhdrVersionFn = const void* (*)();
using BokehLlhdrUninitFn = long (*)(void** instance);
using BokehLlhdrProcessFn = long (*)(void* instance, void* input, void* faces, void* output, int* resultIndex,
                                     void* params, int iso, int cameraType);
using BokehLlhdrDefaultsFn = long (*)(void* params, int iso, int cameraType);
using BokehLlhdrGainFn = long (*)(void* instance, float gain);
using BokehLlhdrCallbackFn = long (*)(void* instance, void* callback, void* user);
using BokehLlhdrIntFn = long (*)(void* instance, int value);

struct hdr_5frame_engine {
    bool generation1;
    void* libHandle;
    void* mpbaseHandle;
    void* algoHandle;   // the library instance of a run
    int32_t outSize;    // byte size of the first input
    pthread_t worker;
    bool hasWorker;
    BokehEngineSync sync;  // started: a worker is recorded; done: the run finished
    int32_t debugMode;
    uint64_t captureId;
    BokehLlhdrInitFn ARC_LLHDR_Init;
    BokehLlhdrVersionFn ARC_LLHDR_GetVersion;
    BokehLlhdrUninitFn ARC_LLHDR_Uninit;
    BokehLlhdrProcessFn ARC_LLHDR_Process;
    BokehLlhdrDefaultsFn ARC_LLHDR_GetDefaultParam;
    BokehLlhdrGainFn ARC_LLHDR_SetDRCGain;
    BokehLlhdrCallbackFn ARC_LLHDR_SetCallback;
    BokehLlhdrIntFn ARC_LLHDR_SetImgOri;
    BokehLlhdrIntFn ARC_LLHDR_SetEVStep;  // null on an old library
    BokehLlhdrGainFn ARC_LLHDR_SetISPGain;
    BokehLlhdrGainFn ARC_LLHDR_SetEVValue;
    BokehMemAllocFn MMemAlloc;
    BokehMemFreeFn MMemFree;
    BokehMemCpyFn MMemCpy;
    llhdr_param_t capture;
    int32_t faceStatus;   // 2 with faces, else 3
    int32_t orientation;  // the capture orientation
    // The faces handed to the library: kept in the engine, so that another context's run does
    // not rewrite them.
    int32_t faceRects[kLlhdrMaxFaces][4];  // left, top, right, bottom
    int32_t faceOrients[kLlhdrMaxFaces];   // degrees
    BokehHdrFaceInfo faceRecord;
    BokehLlhdrInputList inputList;
    BokehOffscreen output;
    uint8_t* outBuffer;  // the output's luma, from the base allocator
    BokehLlhdrParams params;
    uint8_t paramsTail[32];  // room for a library that writes past the 32-byte record
    BokehOffscreen inputs[kBokehLlhdrInputs];
    int32_t processValues[4];  // camera id, ISO, camera type, result index
    uint8_t* luma[kBokehLlhdrInputs];
    int32_t inputCount;
    bool oldLibrary;  // ARC_LLHDR_SetEVStep was missing at binding
};

int bokehLLHdrLoadLibrary(hdr_5frame_engine* engine);
int bokehMpbaseLoadLibraryLL(hdr_5frame_engine* engine);
bool is_bokeh_llhdr_library_loaded(const hdr_5frame_engine* engine);
int bokehLLHdrUnloadLibrary(hdr_5frame_engine* engine);
int bokehLLHdrInit(hdr_5frame_engine* engine);
int bokehLLHdrDeinit(hdr_5frame_engine* engine);
// 17 -> NV21, 35 -> NV12, anything else NV21.
uint32_t formatVimoToLLHdr(uint32_t format);
// The capture's values from the first frame's metadata and the request; status into faceStatus.
void getBOKEHLLHdrAlgoMetaData(llhdr_param_t* param, int32_t* faceStatus, AlgoProcessData* request,
                               std::vector<DizBufferPlanes>& frames);
void bokehLLHdrAllocSetupParam(hdr_5frame_engine* engine, AlgoProcessData* request, BokehMetaData* meta,
                               std::vector<DizBufferPlanes>& frames);
// The same set-up with the capture orientation and the frames offered (held to 8 and the list).
void bokehLLHdrSetupFrames(hdr_5frame_engine* engine, AlgoProcessData* request, int32_t orientation,
                           std::vector<DizBufferPlanes>& frames, int frameCount);
// 0, -1 on an unbound engine, one without input or output, or the thread-creation error.
int bokehLLHdrProcess(hdr_5frame_engine* engine);
void* bokehLLHdrArcsfotRoutine(void* engine);
bool bokehLLHdrWaitForRoutineDone(hdr_5frame_engine* engine);
void bokehLLHdrDestoryEngine(hdr_5frame_engine* engine);
void bokehLLHdrPrepareDebug(hdr_5frame_engine* engine, int32_t mode, uint64_t id);
// In the engine's dump modes: its first five inputs and the parameter text in the dump folder.
void bokehLLHdrDumpInputs(const hdr_5frame_engine* engine);
void bokehLLHdrDestroyDebug(hdr_5frame_engine* engine);
// Degrees of a face angle: 46..135 -> 90, 136..225 -> 180, 226..315 -> 270, else 0.
int32_t bokehLLHdrOrientation(int32_t angle);

int bokehLLHdrLoadLibraryV1(hdr_5frame_engine* engine);
int bokehMpbaseLoadLibraryLLV1(hdr_5frame_engine* engine);
bool is_bokeh_llhdr_library_loaded_V1(const hdr_5frame_engine* engine);
int bokehLLHdrUnloadLibraryV1(hdr_5frame_engine* engine);
int bokehLLHdrInitV1(hdr_5frame_engine* engine);
int bokehLLHdrDeinitV1(hdr_5frame_engine* engine);
uint32_t formatVimoToLLHdrV1(uint32_t format);
void getBOKEHLLHdrAlgoMetaDataV1(llhdr_param_t* param, int32_t* faceStatus, AlgoProcessData* request,
                                 std::vector<DizBufferPlanes>& frames);
void bokehLLHdrAllocSetupParamV1(hdr_5frame_engine* engine, AlgoProcessData* request, BokehMetaData* meta,
                                 std::vector<DizBufferPlanes>& frames);
int bokehLLHdrProcessV1(hdr_5frame_engine* engine);
void* bokehLLHdrArcsfotRoutineV1(void* engine);
// At most 6 s on the monotonic clock.
bool bokehLLHdrWaitForRoutineDoneV1(hdr_5frame_engine* engine);
void bokehLLHdrDestoryEngineV1(hdr_5frame_engine* engine);
void bokehLLHdrPrepareDebugV1(hdr_5frame_engine* engine, int32_t mode, int32_t id);
void bokehLLHdrDestroyDebugV1(hdr_5frame_engine* engine);

}  // namespace android
