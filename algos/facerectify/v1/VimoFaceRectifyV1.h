// Face rectify on the correction library's plain entry points. Register binds the library and
// starts the "face_rectify_init" thread that initialises it; the first process call that needs
// a correction, or unregister, joins that thread. Until then requests with nothing to correct
// return at once. The join is the only hand-over of the engine handle between the threads.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoTypes.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "FdcApiRecords.h"

namespace android {

struct FaceRectifyParam {
    void* hRectifySDK;  // the library's engine handle
};

struct DizFaceRectifyLibHandle {
    void* arPtr;  // the library
    fdcapi::GetVersionFn getVersion;
    fdcapi::InitFn init;
    fdcapi::UnusedFn setMapInfo;
    fdcapi::UnusedFn setParamSet;
    fdcapi::UnusedFn setCropSize;
    fdcapi::ProcessFn process;
    fdcapi::UnusedFn reset;
    fdcapi::UninitFn uninit;
    FaceRectifyParam* m_param;
};

// A rectangle of the host's metadata (x, y, width, height).
struct APSRECT {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

extern DizFaceRectifyLibHandle* gFaceRectifyLibHandle;
extern int32_t gFaceRectifyInitCapMode;
// Milliseconds of the last correction (read by get-info).
extern int64_t gFaceRectifyLastProcessTime;
// The estimate get-info reports (the mean of itself and the last process time).
extern int32_t gFaceRectifyTimeEstimate;

int faceRectifyRegisterV1(AlgoProcessData* data);
int faceRectifyUnregisterV1(AlgoProcessData* data);
int faceRectifyProcessV1(AlgoProcessData* data);
int faceRectifyGetInfoFuncV1(AlgoInfoData* info);
int faceRectifyCancelV1(AlgoProcessData* data);
int faceRectifyLoadLib(DizFaceRectifyLibHandle* handle);
void* faceRectifyInitRoutine(void* arg);
int faceRectifyInitArc(DIZCapMode capMode, DizFaceRectifyLibHandle* handle);
void faceRectifyPrepareImage(DizBufferPlanes& planes, fdcapi::FdcImage& image);
void faceRectifyChiRect2ArcRect(const APSRECT& in, fdcapi::FdcRect& out);
// True while an init thread has been started and not joined.
bool faceRectifyInitPending();

}  // namespace android
