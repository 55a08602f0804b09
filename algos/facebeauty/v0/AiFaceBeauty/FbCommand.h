// The face-beauty debug command record (176 bytes), filled from the debug switch file's face-beauty
// section; the face-detection dump helpers read its mode, offline size and dump time.
#pragma once

#include <cstdint>

#include "dizcommon/DIZLayout.h"

struct FbCommand {
    int32_t mode;                // 0 off, >= 1 dump images, 2 replace the input by the offline image
    int32_t arcDumpLevel;
    int32_t aiDumpLevel;
    int32_t drawmarks;
    int32_t valueA;
    int32_t processStarted;
    int32_t debugSwitch;
    int32_t arcFbEnable;
    int32_t aiDIZFbEnable;
    int32_t vdDIZFbEnable;
    int32_t simulate;
    int32_t valueB;
    int32_t offlineWidth;        // size of the offline replacement image
    int32_t offlineHeight;
    int32_t fbparamFileExisted;
    int32_t countryRegion;
    int32_t raceType;
    int32_t human_type;
    uint64_t dump_time;          // monotonic microseconds
    int32_t simulatedLevel[23];
    int32_t reserved172;
};

DIZ_CHECK_OFFSET(FbCommand, offlineWidth, 48);
DIZ_CHECK_OFFSET(FbCommand, offlineHeight, 52);
DIZ_CHECK_OFFSET(FbCommand, fbparamFileExisted, 56);
DIZ_CHECK_OFFSET(FbCommand, human_type, 68);
DIZ_CHECK_OFFSET(FbCommand, dump_time, 72);
DIZ_CHECK_OFFSET(FbCommand, simulatedLevel, 80);
DIZ_CHECK_SIZE(FbCommand, 176);
