// First generation of turbo HDR: free functions over file-level state.
#pragma once

#include <signal.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "DIZCommon.h"
#include "turbohdr/TurboCaptureOwner.h"
#include "turbohdr/TurboHdrShared.h"
#include "turbohdr/VimoTurboHdrInterface.h"
#include "turbohdr/v1/VimoTurboHdrSettingRows.h"

namespace android {


// Engine initialisation: 0, -1, or the SDK's failure status.
int turboHdrPreProcess(AlgoProcessData* data);
bool isTbrV1BypassInnerQmvWhenDeferJob(AlgoProcessData* data);
void turboHdrTimerFunc(sigval value);
long processCallback(long progress, long status, void* userData);

namespace turbohdr1 {

// Settings read at every register.
struct Settings {
    bool vrmsEnable = false;
    // Read by get-info at any time.
    turbohdr::SharedValue<int32_t> runTimeMemSize = settingRow(Setting::RunTimeMemSize).def;
    turbohdr::SharedValue<int32_t> izoomMemSize = settingRow(Setting::IzoomMemSize).def;
    turbohdr::SharedValue<int32_t> nightMemSize = 500;
    int64_t canceltime = settingRow(Setting::CancelTime).def;
    int32_t logicCameraId = settingRow(Setting::SatLogicCameraId).def;
    turbohdr::SensorNameTable sensorNames;
    int32_t spotlightEnable = settingRow(Setting::Spotlight).def;
    int32_t singlePortraitSpotlightEnable = settingRow(Setting::SinglePortraitSpotlight).def;
    int32_t separateLpnr = settingRow(Setting::SeparateLpnr).def;
    int32_t threadPriority = settingRow(Setting::ThreadPriority).def;
    int32_t lowMemoryThreshold = settingRow(Setting::LowMemoryThreshold).def;
    int32_t initThreadPriority = settingRow(Setting::InitThreadPriority).def;  // gTurboHdrInitThreadPriority
    int32_t rearVrms[2] = {};
    int32_t frontVrms[2] = {};
    bool preInit = false;
    bool raw2raw = false;
};

struct State {
    bool loadedAtContextInit = false;
    void* engine = nullptr;
    bool engineInited[turbohdr::kCameraSlots] = {};
    int32_t cameraIndex = 1;
    int32_t lastCameraIndex = -1;
    int32_t lastInitWidth = 0;
    int32_t lastInitHeight = 0;
    int32_t lastCameraMode = 0;
    int32_t lastTurboRawMode = 1;
    bool lastIZoomMode = false;
    std::atomic<int32_t> captureMode{0};
    // The capture that owns the generation, the registered ones, each capture's cancel and the
    // capture whose SDK run is under way.
    turbohdr::CaptureOwner owner{"turbo HDR"};
    std::atomic<bool> timedOut{false};
    std::atomic<int64_t> processStart{0};
    // Get-info reads them while a capture runs.
    std::atomic<int32_t> timeEstimate{2500};
    std::atomic<int32_t> lastProcessTime{2500};
    int32_t lastCpuMask = 255;
    int32_t bindCpuMask = 255;
    // The single-camera 50M size and its differ flag, as the last initialisation read them.
    int32_t singleWidth = 0;
    int32_t singleHeight = 0;
    int32_t singleDiffer = 0;
    Settings settings;
};

State& state();
// The size a frame is described at to the SDK: the single-camera 50M size when it is configured
// and not marked as differing, else the snapshot size.
void inputRecordSize(int32_t* width, int32_t* height);
// Held by the lifecycle entries: captures that overlap never load, unload or re-create the engine
// under each other.
std::recursive_mutex& lifecycleLock();
// Back to the state at load (tests of one process).
void resetState();

}  // namespace turbohdr1
}  // namespace android
