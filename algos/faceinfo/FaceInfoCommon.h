// What the two face-information generations share: the module statics of each generation, the
// debug switch file, the register-time settings (CPU masks, group face
// count), the face-information mode, and the info report.
#pragma once

#include <cstdint>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string>

#include "DIZCommon.h"
#include "FaceShared.h"
#include "faceinfo/v0/ffd/TzFaceInfo.h"
#include "dizcommon/DIZSaturate.h"

namespace faceinfo {

// Float to int32 as the device converts: saturated, NaN to 0. A plain cast of a value out of
// range is undefined, and coordinates scaled by host values can be anything.
inline int32_t saturatedInt(float v) {
    return dizcommon::saturatedInt32(v);
}

// Most faces the group records hold.
constexpr int kGroupMaxFaces = 30;

// Statics of one generation (0 or 1).
struct ModuleStatics {
    int32_t lastCpuMask = 0xFF;
    int32_t bindCpuMask = 0xFF;
    int32_t groupFaceNum = kGroupMaxFaces;
    int32_t processTimeEstimate = 480;
    uint64_t lastProcessTimeUs = 480;
    int32_t lastCameraId = -1;
    int32_t lastGroupPhoto = -1;
    uint8_t preGenderAvailable = 0;
    // Serialises the generation's entries: the handle, its factory and these statics are shared by
    // every request.
    std::recursive_mutex entryMutex;
    // Generation 1: init and uninit run under it.
    std::mutex moduleMutex;
};
ModuleStatics& statics(int generation);
// Back to the values at library load (tests).
void resetStatics(int generation);

// The debug switch file "/odm/etc/camera/config/fbparam.txt".
constexpr const char* kSwitchFile = "/odm/etc/camera/config/fbparam.txt";
constexpr int kSwitchValues = 9;
// Reads the values after the line beginning "FaceInfoParams:" (a name line, then a value line,
// at most nine times, until a name line beginning "FbParams:"); values start at 0, the ninth at
// -1. Returns the number of values read.
int readSwitchValues(FILE* file, int32_t values[kSwitchValues]);
// Resets the switches of a debug record and fills them from the file: 0, or -1 when it is missing.
int loadDebugSwitches(FaceInfoDebug_t* debug);

// Register steps after init: the calling thread's core set, the core set to bind to
// ("com.tavro.diz.params.faceInfo.bindCpuMask") and the group face count
// ("com.tavro.diz.params.faceInfo.groupfacenum", held to 0..30).
void readRegisterSettings(ModuleStatics& s, const char* groupFailText);

// The face-information mode: 18 for face-info version 1 or 2 (new detector), else 3, with the skin
// bits (10 parallel, else 4) when the feature flag holds skin detection (bit 30).
int32_t faceInfoModeV0(int32_t faceInfoVersion, int32_t sdParallel, int32_t featureEnable, int32_t featureValue);
// Generation 1: 3, 7 (serial skin) or 11 (parallel skin).
int32_t faceInfoModeV1(int32_t sdParallel, int32_t featureEnable, int32_t featureValue);

// The info report: the running time estimate and, up to 16,777,215 pixels, the memory estimate.
int fillInfoReport(android::AlgoInfoData* info, ModuleStatics& s);

}  // namespace faceinfo
