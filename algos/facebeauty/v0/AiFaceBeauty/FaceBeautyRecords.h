// Records the first face-beauty generation hands between its objects: the log configuration every
// object gets, the capture image record the stages beautify in place, and the face records (shared
// with face information). The image record goes unchanged to the vendor beauty libraries, so its
// byte layout is fixed.
#pragma once

#include <cstdint>

#include "ArcBeautyRecords.h"
#include "dizcommon/DIZFaceRecords.h"
#include "dizcommon/DIZLayout.h"
#include "faceinfo/v0/utils/FaceDebugLog.h"

// Log configuration handed to the face-beauty objects: an object writes a line of level L only
// while logLevel >= L (1 error, 2 info, 3 debug, 4 verbose; 0 silent). The objects copy the tag
// pointer and the level; a null record leaves them silent with a null tag.
struct configParam_t {
    const char* logTag;   // "facebeauty_debug" on the capture path
    int32_t logLevel;
    int32_t option;       // the objects keep its first byte; 0 on every path
};

// Tag of the capture path's objects and the level they get unless the debug file sets another.
constexpr const char* kFaceBeautyLogTag = "facebeauty_debug";
constexpr int32_t kFaceBeautyDefaultLogLevel = 2;

// Most faces the capture path beautifies.
constexpr int kFbMaxFaces = 4;

// A line of an object holding logTag and logLevel, written when logLevel reaches the line's level;
// the format follows "[function][line]: ".
#define FB_LOG(tag, objLevel, level, fmt, ...)                                                            \
    do {                                                                                                  \
        if ((objLevel) >= (level))                                                                        \
            cameraLog::logPrint((tag), static_cast<log_level_t>(level), "[%s][%d]: " fmt, __func__, __LINE__, \
                                ##__VA_ARGS__);                                                           \
    } while (0)
