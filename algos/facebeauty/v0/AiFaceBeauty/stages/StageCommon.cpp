#include <time.h>

#include <cstdio>

#include "DIZDump.h"
#include "ProcessDecrator.h"
#include "facebeauty/v0/Utils/FbDebugHelpers.h"

namespace facebeauty {

MonoStamp monoNow() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return MonoStamp{static_cast<int64_t>(ts.tv_sec), static_cast<int64_t>(ts.tv_nsec)};
}

int64_t elapsedUs(const MonoStamp& start, const MonoStamp& end) {
    return (end.sec - start.sec) * 1000000 + end.nsec / 1000 - start.nsec / 1000;
}

bool recordsPresent(const snapshotProcessParam_t* p, const char* tag, int32_t level, bool analysis) {
    const char* missing = p->pImgOut == nullptr                    ? "pImgOut"
                          : p->beautyParams == nullptr             ? "beautyParams"
                          : analysis && p->faceInfoAnalyse == nullptr ? "faceInfoAnalyse"
                          : analysis && p->fbConfigParam == nullptr   ? "fbConfigParam"
                                                                      : nullptr;
    if (missing == nullptr) return true;
    if (level >= 1) cameraLog::logPrint(tag, LOG_LEVEL_ERROR, "[%s][%d]: %s is NULL!!!", "process", __LINE__, missing);
    return false;
}

void dumpPattern(char* out, size_t size, const char* tail) {
    std::snprintf(out, size, "%sfbdump/%%lld_%%dx%%d__%%d_%%d_%%s_snap_%s.yuv", android::DIZDump::getDumpPath().c_str(),
                  tail);
}

void stageDump(FaceBeautyImage* image, FbCommand* command, int level, const char* tag, const char* tail) {
    char pattern[256] = {};
    dumpPattern(pattern, sizeof(pattern), tail);
    if (level >= 1) fbdump(image, command, tag, pattern);
}

}  // namespace facebeauty
