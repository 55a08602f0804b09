// Front night, first generation: a RAW16 burst of the front camera merged in place into the
// first frame by the ArcSoft portrait super night RAW engine, created and destroyed per run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "frontnight/VimoFrontNightInterface.h"
#include "FrontNightRecords.h"
#include "SuperNightRecords.h"

// The image set and the faces take the super night engines' layouts.
typedef SNImageInfo PSNImages;
typedef SNFaceInfo PSNFaceInfo;

namespace android {

constexpr int kFrontSkelBlockBytes = 4100;

struct FrontNightParams {
    int32_t cameraId;
    int32_t frameNum;
    int32_t width;
    int32_t height;
    int32_t srcFormat;
    int32_t pitch;
    int32_t cameraMode;
    int32_t cameraState;
    char skelName[kFrontSkelBlockBytes];  // the JSON text, or "null"
    int32_t sceneMode;
};

// The bound portrait engine (the engine's widest call forms; this generation passes zero or
// null for what it lacks).
struct FrontNightLib {
    void* handle;
    ArcSnInitFn ARC_PSN_Init;
    ArcSnUninitFn ARC_PSN_Uninit;
    ArcSnPreProcessFn ARC_PSN_PreProcess;
    ArcSnAddOneInputInfoFn ARC_PSN_AddOneInputInfo;
    ArcSnProcessFn ARC_PSN_Process;
    ArcSnPostProcessFn ARC_PSN_PostProcess;
    ArcSnGetVersionFn ARC_PSN_GetVersion;
};

extern FrontNightLib* g_diz_front_night_lib;
extern void* g_phHandle;
extern FrontNightParams g_global_front_params;
extern _tag_ARC_PSN_RawInfo g_PSNRAWInfo;
extern PSNImages g_PSNInputImages;
extern PSNImages g_PSNOutputImages;
extern PSNFaceInfo g_PFaceInfo;
extern int64_t g_beginTime;
extern int64_t g_endTime;

DIZ_EXPORT int frontNightCancelV1(AlgoProcessData* data);

int frontNightLoadlib();
int frontNightUnloadlib();
int vimo_PSN_dumraw(const void* data, const char* path, int lineBytes, int lines);

int prepareFrontParaInfo(AlgoProcessData* data);
int prepareFrontInputInfo(AlgoProcessData* data, std::vector<DizBufferPlanes>& frames);
int saveParametes(int frameIndex, _tag_ARC_PSN_RawInfo& raw);

namespace fnv1 {
constexpr int kMaxFrames = 24;    // frames handed over and dumped (indices 0..23)
constexpr int kEvEntries = 20;    // EVs the raw record holds
// Engine format code of the JSON Bayer value (3337 when absent).
int32_t bayerCode(bool present, int32_t value);
}  // namespace fnv1

}  // namespace android
