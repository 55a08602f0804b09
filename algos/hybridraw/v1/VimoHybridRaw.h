// Hybrid raw, first version: the process-wide algorithm object over the library adapter, its
// registration, initialisation, estimates and thread priority. One mutex (hybridRawLock) guards
// the object and its flags; register, unregister, init and uninit take it, and so must every run
// of the capture flow. Cancel and the library's callbacks never take it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "DIZAlgoBase_V2.h"
#include "DIZAlgoBaseParams.h"
#include "hybridraw/HybridRawLifecycle.h"
#include "hybridraw/HybridRawRecords.h"
#include "hybridraw/VimoHybridRawInterface.h"

namespace android {

class VimoHybridRaw : public DIZAlgoBase_V2 {
public:
    hybridraw::ObjectConfig config;
    int32_t threadPriority = 0;  // worker thread's priority during a run; 0 leaves it alone
};

namespace hybridraw1 {
// The memory map's size of the object.
constexpr size_t kObjectBytes = 488;
extern VimoHybridRaw* gHybridRawObj;
// The run's process record and capture values; one capture at a time.
extern HybridRawProcess_InputParams gProcessParams;
extern HybridRawSensorInfoV1 gSensorInfo;
// Beside the capture values: the lens-shading row count and the face block of frame 0.
extern int32_t gLscRows;
extern PlatformFaceROIInfo gFaceBlock;
// The dump name of the capture (set by the capture flow; the text writer takes the request's
// when empty).
extern std::string gDumpName;
}  // namespace hybridraw1

std::recursive_mutex& hybridRawLock();

int hybridRawInit();
int hybridRawUninit();
int hybridRawSetThreadPriority();
int hybridRawReleaseThreadPriority();

// The sensor's tuning for a capture: the raw type and role into the process record, the rest
// into the capture values. -1 without request, frame 0 metadata or static metadata.
int hybridRawGetSensorJsonData(AlgoProcessData* data);

// Gathers a frame's values into the capture values: gains, exposure and lux of every frame, the
// crop rectangle of the base frame, the rest from frame 0. 0, or -1 without request, static
// metadata or active array size.
int hybridRawGetMetadata(AlgoProcessData* data, int frameIndex, int baseIndex);
// Fills the process record before a run; 0, or -1 without request.
int hybridRawSetProcessParam(AlgoProcessData* data);

// Appends frame frameIndex's values to the capture's parameter text file (the header with frame
// 0, the capture-wide values with the last frame).
void hybridRawSaveParametesV1(AlgoProcessData* data, int frameIndex);
// Image dumps: width x height bytes; the second adds (width x height) / 2 of its second plane.
void hybridRawDumpRaw(const char* data, const char* path, int width, int height);
void hybridRawDumpOutImage(const char* plane0, const void* plane1, const char* path, int width, int height);

// The library's event callback of a first-version run: 1 inputs consumed (every input slot
// unlocked and released), 2 error (unlocked, kept). Acts once, and only while a run waits.
void HRAlgoCallback(int type, void* user);
// The second pass over slot 0's YUV frame into a new frame of the crop size; the library's
// result, or -1 without request, object, input lock or output buffer.
int hybridRawPostProcess(AlgoProcessData* data);

}  // namespace android
