// AI moon: the moon enhancement library finds the moon in input frame 0 and enhances it into a
// new buffer of the same size and format, which takes frame 0's place. One process-wide object.
#pragma once

#include <cstdint>
#include <string>

#include "AIMoonRecords.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"

namespace android {

int aimoonRegister(AlgoProcessData* data);
int aimoonUnregister(AlgoProcessData* data);
int aimoonProcess(AlgoProcessData* data);
int aimoonGetInfoFunc(AlgoInfoData* info);

struct AIMoonEngine;

class AIMoon {
public:
    static AIMoon& getInstance();

    int init(AlgoProcessData* data);
    int uninit(AlgoProcessData* data);
    int process(AlgoProcessData* data);
    int getInfoFunc(AlgoInfoData* info);
    int loadLib();
    int unloadLib();
    int getDebugType();
    uint32_t convertAIMoonFormat(int format);

    // Tuning values read from the JSON parameters at construction.
    int32_t estimateTime = 270;
    int32_t runTimeMemSize = 160;
    int32_t bufferReuseFlag = 0;
    // The running estimate (ms) and the last run's time (us); tests set them.
    int32_t mTimeEstimate = 470;
    int64_t mLastRunMicros = 470;

private:
    AIMoon();
    // The run between the lock of frame 0 and its unlock; the status.
    int run(AlgoProcessData* data, const DizBufferPlanes& in, void** output, const std::string& stem);

    std::string mDumpPath;
    AIMoonEngine* mAIMoonEngine = nullptr;
    const arcaim::Version* mVersion = nullptr;
};

}  // namespace android
