// The scene nodes' process-wide configuration, filled from the host's JSON parameters by
// every scene node and read by all of them, and the two delay counters of the third scene
// filter. Both are guarded: readers take a copy.
#pragma once

#include <cstdint>

namespace android {

struct ASDFileStatics {
    static constexpr int kSensorNames = 32;
    static constexpr int kNameSize = 128;
    static constexpr int kHdrRows = 13;
    static constexpr int kHdrValues = 12;

    uint32_t sensorCount = 0;                       // sAsdSensorNames
    char sensorNames[kSensorNames][kNameSize] = {};
    float hdrParams[kHdrRows][kHdrValues] = {};     // sAsdSensorHdrParams
    int32_t forceHdrEnable = 0;
    float motionInterval = 0.0f;
    float hdrInterval = 0.0f;
    float isVDNewLib = 0.0f;
    int32_t lowMemSkipFrameNum = 0;
    int64_t lowMemoryThreshold = 0;
    int64_t limitTotalMemory = 10000000000LL;
    float movingObjParams[5] = {};  // enable, very dark, dark, low light, daytime
    bool supportAiMoon = false;
    bool supportMoonLowZoomRatio = false;
    int32_t colorSensorLuxEnable = 0;
    int32_t colorSensorLuxThreshold = 0;
    int32_t noSkipCameraId = -1;
    bool supportVDDetection = true;

    ASDFileStatics();
};

// A copy of the current values.
ASDFileStatics asdFileStatics();
// Runs update on the values under the lock.
template <typename F>
void updateAsdFileStatics(F update);
void lockAsdFileStatics();
void unlockAsdFileStatics();
ASDFileStatics& asdFileStaticsLocked();

template <typename F>
void updateAsdFileStatics(F update) {
    lockAsdFileStatics();
    update(asdFileStaticsLocked());
    unlockAsdFileStatics();
}

// Back to the load-time values (tests).
void resetAsdFileStatics();

// The delay counters of the third filter (frames since the last portrait, since the last beach;
// 200 at load): one step of a counter, 0 when reset, else one more up to limit. Returns the
// new value.
enum class ASDDelayCounter { Portrait, Beach };
int stepAsdDelayCounter(ASDDelayCounter counter, bool reset, int limit);
void resetAsdDelayCounters();

}  // namespace android
