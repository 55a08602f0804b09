// The blurless versions' file-level state and their internal entries (the host-facing entries
// are declared with the glue, blurless/VimoBlurlessInterface.h).
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "blurless/common/BlurlessRecords.h"

class SceneDump;

namespace android {

// Library contexts, null while the version is not registered.
extern blurless_lib_t* g_diz_blurless_lib;
extern blurless_lib_v2_t* g_diz_blurless_lib_v2;
extern blurless_lib_v4_t* g_diz_blurless_lib_v4;
extern blurless_lib_v5_t* g_diz_blurless_lib_v5;
extern diz_blurless_lib_t* g_diz_blurless_lib_v6;

int blurlessLoadlib();
int blurlessUnloadlib();
int blurlessLoadlib_v2();
int blurlessUnloadlib_v2();
int blurlessLoadlib_v4();
int blurlessUnloadlib_v4();
int blurlessLoadlib_v5();
int blurlessUnloadlib_v5();
int blurlessLoadlib_v6();
int blurlessUnloadlib_v6();

// Base-frame callbacks handed to the library's process entry.
void blurlessCallback_v4(int baseFrame);
void blurlessCallback_v5(int baseFrame);
void blurlessCallback_v6(int baseFrame);

// Brightness gains: the first n (at most 64) of one of four built-in tables chosen by ratio
// (above 3.0, above 2.0, above 1.3, otherwise; NaN takes the last).
DIZ_EXPORT void getBrightnessAdj_v4(float* out, float ratio, int n);
DIZ_EXPORT void getBrightnessAdj_v5(float* out, float ratio, int n);
DIZ_EXPORT void getBrightnessAdj_v6(float* out, float ratio, int n);

namespace blurless {

// File-level values of the versions, as the last register left them.
struct VersionState {
    uint32_t lastCpuMask = 0;        // core set of the registering thread
    uint32_t bindCpuMask = 0;        // version 2: the set the process binds to
    BlurlessEngineParams engine;     // versions 4 and 5
    BlurlessEngineSettings engineV6; // version 6
    uint8_t aheadHdrNeedInverse = 0; // versions 4 and 6
    uint8_t blurlessDistinguish = 0; // versions 4 and 6
    uint32_t estimate = 510;         // get-info estimate, ms
    uint64_t lastProcessUs = 510000; // version 6: the last process time
    int32_t callbackBaseFrame = 0;   // the base frame the library last reported
};
// The state of version 1, 2, 4, 5 or 6.
VersionState& versionState(int version);
inline VersionState& state_v1() { return versionState(1); }
inline VersionState& state_v2() { return versionState(2); }
inline VersionState& state_v4() { return versionState(4); }
inline VersionState& state_v5() { return versionState(5); }
inline VersionState& state_v6() { return versionState(6); }

// Version 5's scene dump (folder "/sdcard/Android/data/com.tavro.camera/algodebug"), made at
// its first use.
SceneDump& sceneDump_v5();

}  // namespace blurless
}  // namespace android
