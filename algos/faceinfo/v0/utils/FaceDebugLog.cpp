#include "FaceDebugLog.h"

#include <android/log.h>

#include <cstdio>

namespace faceinfo {

void logPrintV(const char* tag, int level, const char* format, va_list args) {
    if (level == LOG_LEVEL_OFF || format == nullptr) return;
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, args);
    int priority = 0;
    switch (level) {
        case LOG_LEVEL_ERROR: priority = ANDROID_LOG_ERROR; break;
        case LOG_LEVEL_INFO: priority = ANDROID_LOG_INFO; break;
        case LOG_LEVEL_DEBUG: priority = ANDROID_LOG_DEBUG; break;
        case LOG_LEVEL_VERBOSE: priority = ANDROID_LOG_VERBOSE; break;
        default: break;
    }
    __android_log_print(priority, tag != nullptr ? tag : "", "%s", text);
}

}  // namespace faceinfo

#define FACE_LOG_BODY                              \
    va_list args;                                  \
    va_start(args, format);                        \
    faceinfo::logPrintV(tag, level, format, args); \
    va_end(args)

void cameraLogFd::logPrint(const char* tag, log_level_t level, const char* format, ...) { FACE_LOG_BODY; }
void cameraLogFd::logPrintV1(const char* tag, log_level_t level, const char* format, ...) { FACE_LOG_BODY; }
void cameraLog::logPrint(const char* tag, log_level_t level, const char* format, ...) { FACE_LOG_BODY; }
void cameraLogV1::logPrint(const char* tag, log_level_t level, const char* format, ...) { FACE_LOG_BODY; }
void cameraLogRef::logPrint(const char* tag, log_level_t level, const char* format, ...) { FACE_LOG_BODY; }
