// Star mode (algorithm type 49): a burst of RAW16 frames handed to the star-mode library, whose
// result is written over frame 0's first plane in place. Video runs (capture modes 18 and 21)
// keep one library instance from the request with "frame_flag" 0 to the one with -1; capture
// mode 17 makes one per request of at least 15 frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "StarModeRecords.h"

struct camera_metadata;

namespace android {

constexpr const char* kStarModeLibPath = "/odm/lib64/libStarMode.so";
struct ImageAlgoStaticLib {
    void* libHandle;
    void* instance;
    StarModeApi api;
};

// The step's record; null while not registered.
extern ImageAlgoStaticLib* gStarModeLib;
// The library's Bayer-order code (13 to 16) and orientation code, set by each parameter preparation.
extern int32_t rawImageType;
extern int32_t gOrientation;

int starModeRegister(AlgoProcessData* data);
int starModeUnregister(AlgoProcessData* data);
int starModeProcess(AlgoProcessData* data);
int starModeGetInfoFunc(AlgoInfoData* info);
int starModeLoadLib();
int starModeUnloadLib();
int initImageAlgo(AlgoProcessData* data);
int uninitImageAlgo();
// 13 to 16 from the sensor's "NIGHT_SCENE_SENSOR_BAYER_PATTERN"; 13 without it, 0 without metadata.
int getRawImageType(AlgoProcessData* data, camera_metadata* meta);
// Runs the library over the locked frames (frame 0 first); its status, or -1 without an output.
int process(AlgoProcessData* data, std::vector<DizBufferPlanes>& frames);

// Fills BaseParameters from frame 0 and the sensor's tuning and sends it to the instance; 0, or -1
// when frame 0's or the static metadata is missing.
int prepareInputParametersInfo(AlgoProcessData* data);
int starDizDumpParams(const char* path, const BaseParameters* params);
// The orientation code of a preview orientation in degrees.
int32_t starModeOrientationCode(int32_t degrees);
// Raw image type of a Bayer pattern value.
int32_t starModeRawTypeOfPattern(uint32_t pattern);

}  // namespace android
