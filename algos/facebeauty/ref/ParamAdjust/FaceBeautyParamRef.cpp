/*
 * Owns the parameter sets and per-face records the reference path works on, as four separately
 * allocated, zero-filled buffers. The constructor takes over the log tag and level before it
 * allocates, so its own trace lines already follow the configuration, and the destructor returns
 * the buffers through the same tracing allocator.
 */
#include "FaceBeautyParamRef.h"

#include <cstdarg>

#include "DIZMemTrace.h"
#include "faceinfo/v0/utils/FaceDebugLog.h"

namespace {

template <typename T>
T* zeroed(size_t n) {
    return static_cast<T*>(DIZMemTrace::Native::calloc(n, sizeof(T), __FILE__, __LINE__));
}

// Takes the pointer by reference so that it is null afterwards; a second call then does nothing.
template <typename T>
void release(T*& p) {
    if (p != nullptr) DIZMemTrace::Native::free(p, __FILE__, __LINE__);
    p = nullptr;
}

}  // namespace

// Drops lines above the configured level: at the default level 2 the constructor's level 1 error
// appears, under the fallback tag, while level 3 lines do not.
void FaceBeautyParamRef::log(int level, const char* format, ...) const {
    if (logLevel < level) return;
    va_list args;
    va_start(args, format);
    faceinfo::logPrintV(logTag != nullptr ? logTag : "facebeauty_debug", level, format, args);
    va_end(args);
}

FaceBeautyParamRef::FaceBeautyParamRef(const configParam_t* config) {
    if (config == nullptr) {
        log(1, "[%s][%d]: configParam is NULL!!!", __func__, __LINE__);
        return;
    }
    logTag = config->logTag;
    logLevel = config->logLevel;
    log(3, "[%s][%d]: E", __func__, __LINE__);
    paramSet = zeroed<fbref::FaceBeautyParamSet_t>(1);
    originalParamSet = zeroed<fbref::FaceBeautyParamSet_t>(1);
    faceParamSubsets = zeroed<fbref::FaceBeautyParamSubset_t>(4);
    faceParams = zeroed<fbref::FaceBeautyParam_t>(4);
    log(3, "[%s][%d]: X", __func__, __LINE__);
}

FaceBeautyParamRef::~FaceBeautyParamRef() {
    log(3, "[%s][%d]: E", __func__, __LINE__);
    flag0 = 0;
    needParse = 1;
    release(paramSet);
    release(originalParamSet);
    release(faceParamSubsets);
    release(faceParams);
    log(3, "[%s][%d]: X", __func__, __LINE__);
}
