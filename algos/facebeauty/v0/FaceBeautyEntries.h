// Entry functions of the first face-beauty generation, which the face-beauty glue forwards to
// when the newer beauty library lacks get_algo_api, and their process-wide state.
#pragma once

#include <cstdint>
#include <mutex>

#include "DIZCommon.h"
#include "facebeauty/VimoFaceBeautyInterface.h"

namespace facebeauty {

// Process-wide state of the entries, guarded by entryMutex().
struct EntryState {
    bool registered = false;         // between a successful register and the next unregister
    int32_t lastCapMode = 37;        // capture mode the beauty handle was built for
    int32_t lastCameraId = -1;
    char lastSensor[64] = {};        // sensor whose parameter file the handle holds
    int32_t lastCpuMask = 0xFF;      // the process thread's CPU mask at register
    int32_t bindCpuMask = 0xFF;      // the mask a run binds the thread to
    uint64_t lastProcessTimeUs = 480;
    int32_t timeEstimate = 480;      // ms, reported by get-info
    int32_t traceFd = -1;            // the beauty trace's marker descriptor
    int32_t traceEnable = 0;
};
EntryState& entryState();
// One lock over the entries: the host may run two requests at once.
std::recursive_mutex& entryMutex();
// Back to the values at library load (tests).
void resetEntryState();

}  // namespace facebeauty

namespace android {

// 0; -2 for a null request; -3 when a library or required symbol is missing.
int faceBeautyRegisterV0(AlgoProcessData* data);
// 0 always: the beauty handle, then the libraries; the request is not read.
int faceBeautyUnregisterV0(AlgoProcessData* data);
// 0 always: the running time estimate and the memory estimate.
int faceBeautyGetInfoFuncV0(AlgoInfoData* info);
// 0 always: a run cannot be cancelled.
int faceBeautyCancelV0(AlgoProcessData* data);
bool hasRegisteredV0();
// Destroys the beauty handle (logs when there is none), closes the beauty trace and resets the
// remembered capture mode, camera id and sensor: 0.
int faceBeauty_uninit();

}  // namespace android
