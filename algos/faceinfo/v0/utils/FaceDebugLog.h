// The level-mapping loggers of the face algorithms: one implementation, exported under each name
// its users call. A message is formatted into 1024 bytes (longer text is cut) and written to the
// system log under the caller's tag: level 1 error, 2 info, 3 debug, 4 verbose; level 0 writes
// nothing, any other level writes at priority 0. Filtering by an object's own level is the
// caller's (FD_LOG).
#pragma once

#include <cstdarg>

#include "DIZExport.h"

enum log_level_t : int {
    LOG_LEVEL_OFF = 0,
    LOG_LEVEL_ERROR = 1,
    LOG_LEVEL_INFO = 2,
    LOG_LEVEL_DEBUG = 3,
    LOG_LEVEL_VERBOSE = 4,
};

class DIZ_EXPORT cameraLogFd {
public:
    // Face information, generation 0 and generation 1.
    static void logPrint(const char* tag, log_level_t level, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    static void logPrintV1(const char* tag, log_level_t level, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
};

class DIZ_EXPORT cameraLog {
public:
    // Face beauty.
    static void logPrint(const char* tag, log_level_t level, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
};

class DIZ_EXPORT cameraLogV1 {
public:
    // Face beauty, second generation.
    static void logPrint(const char* tag, log_level_t level, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
};

class DIZ_EXPORT cameraLogRef {
public:
    // Reference-frame face beauty.
    static void logPrint(const char* tag, log_level_t level, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
};

namespace faceinfo {
void logPrintV(const char* tag, int level, const char* format, va_list args);
}  // namespace faceinfo

// Tag of the face-information objects.
#define FACEINFO_DEBUG_TAG "faceinfo_debug"

// An object's line of the given level, written when the object's debug level reaches it; the
// format follows "[function][line]: ".
#define FD_LOG(objLevel, level, fmt, ...)                                                          \
    do {                                                                                           \
        if ((objLevel) >= (level))                                                                 \
            cameraLogFd::logPrint(FACEINFO_DEBUG_TAG, static_cast<log_level_t>(level), "[%s][%d]: " fmt, \
                                  __func__, __LINE__, ##__VA_ARGS__);                              \
    } while (0)
#define FD_LOGE(objLevel, fmt, ...) FD_LOG(objLevel, LOG_LEVEL_ERROR, fmt, ##__VA_ARGS__)
#define FD_LOGI(objLevel, fmt, ...) FD_LOG(objLevel, LOG_LEVEL_INFO, fmt, ##__VA_ARGS__)
#define FD_LOGD(objLevel, fmt, ...) FD_LOG(objLevel, LOG_LEVEL_DEBUG, fmt, ##__VA_ARGS__)
#define FD_LOGV(objLevel, fmt, ...) FD_LOG(objLevel, LOG_LEVEL_VERBOSE, fmt, ##__VA_ARGS__)
