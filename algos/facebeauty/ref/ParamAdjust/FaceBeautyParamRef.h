// The reference path's holder of the parameter sets read from the files, the per-face working
// records and levels the adjustment writes, and the request's beauty settings.
#pragma once

#include <cstdint>

#include "FbRecordsRef.h"
#include "facebeauty/v0/AiFaceBeauty/FaceBeautyRecords.h"

namespace fbref {
struct FbCommand;
}

class FaceBeautyParamRef {
public:
    // Without a configuration the object holds no buffers.
    explicit FaceBeautyParamRef(const configParam_t* config);
    ~FaceBeautyParamRef();
    FaceBeautyParamRef(const FaceBeautyParamRef&) = delete;
    FaceBeautyParamRef& operator=(const FaceBeautyParamRef&) = delete;

    fbref::FaceBeautyParam_t* getFaceBeautyPapram() { return faceParams; }

    fbref::FaceBeautyParamSet_t* paramSet = nullptr;          // classic set
    fbref::FaceBeautyParamSet_t* originalParamSet = nullptr;  // original-mode set
    fbref::FaceBeautyParamSubset_t* faceParamSubsets = nullptr;  // four
    fbref::FaceBeautyParam_t* faceParams = nullptr;              // four
    int32_t countryRegion = 0;
    fbref::FbCommand* fbCommand = nullptr;  // the caller's
    uint8_t flag0 = 0;
    uint8_t needParse = 1;  // until the parameter files are read
    const char* logTag = nullptr;
    int32_t logLevel = 2;
    int32_t faceBeautyEnable = 0;
    int32_t makeUpType = 0;
    int32_t makeUpEnable = 0;
    int32_t isFrontCamera = 0;

private:
    void log(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));
};
