// Binding of the Turbo RAW SDK ("/odm/lib64/libarcsoft_turbo_raw.so") for both turbo HDR
// generations, and its optional QNN companion library named by the JSON configuration.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

using TRProgressCallback = long (*)(long progress, long status, void* user);
using TRInitFn = int (*)(void** handle, int cameraMode, int normalScene, int width, int height, int reserved,
                         int logLevel);
using TRInitV2Fn = int (*)(void** handle, int cameraMode, int hdrMode, int width, int height, int reserved,
                           int logLevel);
using TRInitV3Fn = int (*)(void** handle, int cameraMode, int hdrMode, int width, int height, int algoMode,
                           int reserved, int logLevel);
using TRInitV4Fn = int (*)(void** handle, int cameraMode, int hdrMode, int width, int height, int bokehSwitch,
                           int algoMode, int reserved, int logLevel);
using TRBokehInitFn = int (*)(void** handle, int cameraMode, int normalScene, int width, int height, int one,
                              int reserved, int logLevel);
using TRUnInitFn = int (*)(void** handle);
using TRHandleFn = int (*)(void* handle);
using TRAddOneInputInfoFn = int (*)(void* handle, void* metaInfo, void* inputInfo);
// The run: face set, colour record, output record, reserved, scene mode, camera state, input mode,
// face luma ratio, reserved, zoom mode, crop rectangle written back (four int32), progress
// callback with its user data, face curve, reserved, exposure composition, orientation, reference
// index. The bokeh run takes the same arguments.
using TRProcessFn = int (*)(void* handle, void* faces, void* colour, void* output, void*, int sceneMode,
                            int cameraState, int inputMode, float faceLumaRatio, float, int zoomMode, int32_t* crop,
                            TRProgressCallback callback, void* user, void* faceCurve, void*, int exposureComposition,
                            int orientation, int refIndex);
using TRBokehProcessFn = TRProcessFn;
using TRCorrectImageFn = int (*)(void* handle, void* metaInfo, void* colour, void* inputInfo, void* output);
using TRGetVersionFn = const void* (*)();
using TRGetAlgVersionFn = const void* (*)(void* handle);
using TRSetParamFn = int (*)(void* handle, int id, void* value);
using TRSetTMCStatusFn = void (*)(void* handle, int tmc, int tmcEv, float fixAeEv);
using TRQnnFn = int (*)();
using TRDcirFn = int (*)(void* handle, ...);

constexpr const char* kTurboRawLibPath = "/odm/lib64/libarcsoft_turbo_raw.so";
constexpr const char* kQnnPathKey = "com.tavro.diz.params.qnn.libpath";

// The first generation's entry-point record: 16 pointer-sized slots.
struct TurboHdrLib {
    void* sdkHandle;
    void* qnnHandle;
    TRInitFn init;
    TRInitV2Fn initV2;
    TRUnInitFn unInit;
    TRHandleFn preProcess;
    TRAddOneInputInfoFn addOneInputInfo;
    TRProcessFn process;
    TRHandleFn postProcess;
    TRCorrectImageFn correctImage;
    TRGetVersionFn getVersion;
    TRGetAlgVersionFn getAlgVersion;
    TRSetParamFn setParam;
    TRSetTMCStatusFn setTMCStatus;
    TRQnnFn initQNN;
    TRQnnFn unInitQNN;
};
static_assert(sizeof(TurboHdrLib) == 16 * sizeof(void*), "16 slots");

// The second generation's table of 30 entry points, in the order the turbo-raw bokeh indexes.
struct TRBokehOps {
    TRBokehInitFn Bokeh_Init;
    TRBokehProcessFn Bokeh_Process;
    TRDcirFn DCIR_SetCameraImageInfo;
    TRDcirFn DCIR_SetCaliDataType;
    TRDcirFn DCIR_SetCaliData;
    TRDcirFn DCIR_SetImages;
    TRDcirFn DCIR_Bokeh;
    TRDcirFn DCIR_DoMatting;
    TRUnInitFn UnInit;
    TRHandleFn PreProcess;
    TRAddOneInputInfoFn AddOneInputInfo;
    TRHandleFn PostProcess;
    TRProcessFn Process;
    TRCorrectImageFn CorrectImage;
    TRGetVersionFn GetVersion;
    TRGetAlgVersionFn GetAlgVersion;
    TRGetVersionFn GetBokehVersion;
    TRSetParamFn SetParam;
    TRSetTMCStatusFn SetTMCStatus;
    TRInitFn Init;
    TRInitV2Fn InitV2;
    TRInitV3Fn Init_V3;
    TRInitV4Fn Init_V4;
    TRDcirFn DCIR_SetEnableControl;
    TRDcirFn DCIR_GetDisparityDataSize;
    TRDcirFn DCIR_GetDisparityData;
    TRDcirFn DCIR_GetShineImgForGallery;
    TRDcirFn DCIR_Reset;
    TRQnnFn InitQNN;
    TRQnnFn UnInitQNN;
};
static_assert(sizeof(TRBokehOps) == 30 * sizeof(void*), "30 entries");

// The SDK library and QNN handles and the entry table of the second generation.
struct TurboRawBinding {
    void* sdkHandle = nullptr;
    void* qnnHandle = nullptr;
    TRBokehOps ops{};
};

extern TurboHdrLib* gTurboHdrLib;

// First generation: fills gTurboHdrLib (allocated by its owner); 0 or -1, nothing left open on -1.
int turboHdrLoadlib();
// Releases what turboHdrLoadlib took and frees the record; 0.
int turboHdrUnloadlib();
// The record, zeroed, from the host's tracked allocator (null on failure); freed by unloading.
TurboHdrLib* turboHdrAllocLib();
void turboHdrFreeLib();

// Second generation: 0 (also when already loaded) or -1 with both handles cleared.
int turboRawLoadLib(TurboRawBinding& binding);
int turboRawUnloadLib(TurboRawBinding& binding);

namespace turbohdr {

// The companion library's file name from the JSON value block (a 32-bit length, then the text),
// read within bytes: 0 when absent or empty, 1 with out = "/odm/lib64/" + name (cut to
// outSize - 1), -1 when the name holds "/" or ".." (refused).
int qnnPathFromBlock(const void* data, size_t count, size_t bytes, char* out, size_t outSize);

// Reads kQnnPathKey through the host's JSON store; as qnnPathFromBlock.
int qnnPath(char* out, size_t outSize);

// The version text of an SDK version record (its fifth pointer-sized field), or null.
const char* versionText(const void* record);

}  // namespace turbohdr
}  // namespace android
