// The CFR engine record shared by both generations: library row, bound entries, tuning data and
// the instance; binding, tuning file, unregister and get-info; the image and face records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZLayout.h"
#include "CfrRecords.h"

struct PlatformFaceROIInfo;

namespace android {

using ::alCFR_FACE_T;
using ::alCFR_WOI_T;
using ::CFRInImgInfo;

struct CfrLibInfo {
    int32_t libId;
    const char* pLibPath;
    const char* pTuningDir;
};

using CfrVersionFn = int (*)(char*, int);
using CfrTuningVersionFn = int (*)(uint32_t*, void*);
using CfrExposureFn = int (*)(void*, void*);
using CfrFaceFn = int (*)(void*, alCFR_FACE_T*);
using CfrZoomFn = int (*)(void*, alCFR_WOI_T, uint32_t, uint32_t);
using CfrInitFn = int (*)(void**, uint32_t, uint32_t, void*);
using CfrRunFn = int (*)(CFRInImgInfo*, void*, uint32_t, uint32_t, void*);
using CfrCloseFn = int (*)(void**);
using CfrPathFn = int (*)(const char*, int);

struct VcfrEngine {
    static constexpr size_t kSensorName = 32;
    static constexpr size_t kCachedPath = 256;
    void* hLib;
    const CfrLibInfo* pLibInfo;
    CfrVersionFn alCFR_VersionInfo_Get;
    CfrTuningVersionFn alCFR_TuningData_VersionInfo_Get;
    CfrExposureFn alCFR_Instance_ExposureInfo_Set;
    CfrFaceFn alCFR_Instance_FaceInfo_Set;
    CfrZoomFn alCFR_Instance_ZoomInfo_Set;
    CfrInitFn alCFR_Instance_Init;
    CfrRunFn alCFR_Instance_Run;
    CfrRunFn alCFR_Instance_PreRun;
    CfrRunFn alCFR_Instance_PostRun;
    CfrCloseFn alCFR_Instance_Close;
    CfrPathFn alCFR_Instance_Set_Working_Path;
    void* pCFRTuningData;
    void* hInstance;
    uint32_t imgWidth;
    uint32_t imgHeight;
    char sensorName[kSensorName];
    char cachedPath[kCachedPath];
};

namespace cfr {

constexpr size_t kMaxTuningBytes = 8128;
constexpr const char* kDefaultTuning = "CFR_Tavro_QK482_UW_snapshot.bin";

// One generation's file statics.
struct Statics {
    VcfrEngine* engine = nullptr;
    int32_t timeEstimateMs = 250;
    int64_t lastProcessUs = 250;
};

// The Altek row (a set "persist.camera.cfr.selectc" is logged and ignored).
void selectLib(VcfrEngine* engine);
// Opens the library and binds its entries (the pre- and post-run ones with prerun); 0 or -1.
int loadLib(VcfrEngine* engine, bool prerun);
// Reads the tuning file for the engine's sensor name into pCFRTuningData: 0, -1 (no file),
// -2 (empty or over kMaxTuningBytes), -3 (short read).
int loadTuningFile(VcfrEngine* engine);
// The tuning file and its version check: 0 or the failing status.
int loadTuningData(VcfrEngine* engine);
// Closes the instance, the library and frees the record; never fails.
int unregisterEngine(Statics& s);
int getInfo(Statics& s, AlgoInfoData* info);

// Register's first steps: the working folder from "package_name", the zeroed record, the row,
// the binding and the version query. 0, or the failing status with everything released.
int registerEngine(Statics& s, AlgoProcessData* data, bool prerun);
// A failed register: releases what was acquired and logs the status.
int failRegister(Statics& s, int status);

// The engine image description of a locked buffer; false (logged) for another format.
bool fillImage(const DizBufferPlanes& planes, CFRInImgInfo& info);
void logImage(bool needInit, const CFRInImgInfo& info, uint32_t width, uint32_t height);
// The sensor name of frame 0 into the engine; false (logged) when the tag is absent. A new name
// sets needInit.
bool takeSensorName(VcfrEngine* engine, AlgoProcessData* data, bool& needInit);
// (Re)creates the instance for the engine's size: tuning data, working path, init. 0 or the status.
int initInstance(VcfrEngine* engine);
void closeInstance(VcfrEngine* engine);
// The platform faces of frame 0's record scaled to the engine's size (at most ten); false when
// the record is absent. Each face entry is checked against width x height when valid is given.
bool platformFaces(AlgoProcessData* data, const VcfrEngine* engine, alCFR_FACE_T& faces, bool* valid);
// Hands the faces over (when bound and count is non-zero); a failure is only logged.
void setFaces(VcfrEngine* engine, const alCFR_FACE_T& faces);
// Hands the crop window over; a failure is only logged.
void setZoomWindow(VcfrEngine* engine, const alCFR_WOI_T& window);
// A timed step on one locked input buffer: locks it (usage 0x33), runs step, keeps the run time
// since start, unlocks it and logs the end line. -1 when the buffer cannot be locked.
int timedOnLocked(Statics& s, void* buffer, const struct timespec& start, int (*step)(AlgoProcessData*, DizBufferPlanes&, void*),
                  AlgoProcessData* data, void* ctx);
const params_list_t& attrs();

}  // namespace cfr
}  // namespace android
