/*
 * Allocates four zeroed parameter blocks, one each for the two sets and kFbMaxFaces entries for
 * the two per-face arrays, and enters them in the memory trace until the destructor frees them.
 */
#include "FaceBeautyParam.h"

#include <new>

#include "DIZMemTrace.h"

namespace {

template <typename T>
T* newZeroed(size_t count, int line) {
    // The trailing () zeroes the elements, and nothrow turns a failed allocation into a null
    // pointer that is not traced.
    T* p = new (std::nothrow) T[count]();
    if (p != nullptr) DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(p, sizeof(T) * count, __FILE__, line));
    return p;
}

template <typename T>
void deleteArray(T*& p, int line) {
    if (p == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(p, __FILE__, line));
    delete[] p;
    p = nullptr;
}

}  // namespace

FaceBeautyParam::FaceBeautyParam(configParam_t* config) {
    if (config == nullptr) {
        cameraLog::logPrint(kFaceBeautyLogTag, LOG_LEVEL_ERROR, "[%s][%d]: configParam is NULL!!!", __func__, __LINE__);
        return;
    }
    logTag = config->logTag != nullptr ? config->logTag : "";
    logLevel = config->logLevel;
    paramSet = newZeroed<FaceBeautyParamSet_t>(1, __LINE__);
    paramSet3rd = newZeroed<FaceBeautyParamSet3rd>(1, __LINE__);
    faceSubsets = newZeroed<FaceBeautyParamSubset_t>(kFbMaxFaces, __LINE__);
    faceParams = newZeroed<FaceBeautyParam_t>(kFbMaxFaces, __LINE__);
}

FaceBeautyParam::~FaceBeautyParam() {
    deleteArray(paramSet, __LINE__);
    deleteArray(paramSet3rd, __LINE__);
    deleteArray(faceSubsets, __LINE__);
    deleteArray(faceParams, __LINE__);
    unused = false;
    paramSetPending = true;
    paramSet3rdPending = true;
}
