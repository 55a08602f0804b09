// Reader of the reference path's parameter files ("fb_<sensor>", else "fb_default" or, for the
// original mode, "fb_original", in the folder of the file choice). Each reading opens, parses and
// releases the file; values a reading does not supply keep what the reader's buffers held (0 at
// first).
#pragma once

#include "DIZExport.h"
#include "FbRecordsRef.h"
#include "facebeauty/v0/AiFaceBeauty/FaceBeautyRecords.h"
#include "faceinfo/v0/utils/FaceDebugLog.h"

struct json_object;

namespace fbref {

// The raw contents of one file as read.
struct file_data_t {
    float defaultParams[kFeatures][20];
    float adjustParams[12][7];
    float otherParams[5];
    float backPortraitParams[4][10];
    float isoParams[kIsoKeys][10];
    int32_t versionId;
    int32_t platFormId;
    FlagData_t featureFlag;
    int32_t modeParamFlag;
    int32_t videoAllfeatureFlag;
    int32_t contourOptiFlag;
    int32_t gpuCacheFrameNum;
    int32_t aiMakeUpVersion;
    FlagData_t softenType_flag;
    FlagData_t whitenType_flag;
    ModelData_t aiDeblemishRatio_flag;
    FlagData_t lightDeblemishRatio_flag;
    FlagData_t morphType_flag;
    int32_t supportBackCameraAllfeatureFlag;
};

// The raw contents of the CPU preview reading.
struct pfb_file_data_t {
    float defaultParams[3][20];  // SkinSoften, SkinWhiten, SoftenSharp
    float isoParams[kIsoKeys][10];
    int32_t versionId;
    int32_t platFormId;
    FlagData_t featureFlag;
    int32_t modeParamFlag;
    FlagData_t softenType_flag;
    FlagData_t whitenType_flag;
    ModelData_t aiDeblemishRatio_flag;
    FlagData_t lightDeblemishRatio_flag;
    FlagData_t morphType_flag;
};

}  // namespace fbref

class DIZ_EXPORT BeautyParamsParseRef {
public:
    // Copies the file choice and the log configuration (null: null tag at level 2).
    BeautyParamsParseRef(fileParseInfo_t* fileParseInfo, configParam_t* config);
    ~BeautyParamsParseRef();
    BeautyParamsParseRef(const BeautyParamsParseRef&) = delete;
    BeautyParamsParseRef& operator=(const BeautyParamsParseRef&) = delete;

    // 0 with the set's written fields replaced; -1 with the set untouched (folder or file missing,
    // not JSON, a back-portrait node of more than five keys); -2 with nothing read when there is no
    // file choice or its mode, camera or stream is outside the name tables.
    int getFacebeautyParam(fbref::FaceBeautyParamSet_t* set);
    int getFacebeautyOriginModeParam(fbref::FaceBeautyParamSet_t* set);
    // The CPU preview reading: columns of SkinSoften, SkinWhiten and SoftenSharp, the ISO rows, the
    // ids and the flag records; other fields keep their values.
    int getPreFaceBeautyParam(fbref::FaceBeautyParamSet_t* set);
    // The set at level 4.
    void printBeautyParam(const fbref::FaceBeautyParamSet_t* set) const;

    const char* paramFilePath() const { return mParamFilePath; }
    const char* originalModeParamFilePath() const { return mOriginalModeParamFilePath; }
    bool traceSwitch() const { return mTrace; }

private:
    // True (logged) without a file choice or with a mode, camera or stream outside the name tables.
    bool refused() const;
    // The file's top-level object, or null (logged).
    json_object* openDocument(const char* path) const;
    int getFbFilePath();
    int getFbOriginalModeFilePath();
    int read(fbref::file_data_t* data, const char* path, int (BeautyParamsParseRef::*choose)(),
             const char* chooseName, const char* parseName, fbref::FaceBeautyParamSet_t* set);
    int parseFbParams(fbref::file_data_t* data, const char* path);
    int parseParams(json_object* root, fbref::file_data_t* data);
    int parseBackPortraitParams(json_object* root, fbref::file_data_t* data);
    // Number lists of a group: keys in order, at most count numbers each into rows of stride floats.
    void readLists(json_object* root, const char* group, const char* const* keys, int keyCount, float* rows,
                   int stride, int count);
    int getIsoParams(json_object* root, const char* nodePath, float (*iso)[10]);
    int getFlagData(json_object* root, const char* nodePath, int32_t* words, int count);
    int getValueInt(json_object* root, const char* key, int defaultValue);
    void convertBeautyParam(const fbref::file_data_t* data, fbref::FaceBeautyParamSet_t* set) const;
    int parseCpuPfbParams();
    void printVector(const char* title, const float* values, const char* format) const;

    fileParseInfo_t mFileParseInfo;
    bool mHaveInfo = false;
    fbref::file_data_t mFbParamData;
    fbref::file_data_t mOriginalModeData;
    fbref::pfb_file_data_t mCpuPfbParamData;
    char mParamFilePath[256];
    char mOriginalModeParamFilePath[256];
    const char* mLogTag = nullptr;
    int32_t mLogLevel = LOG_LEVEL_INFO;
    bool mTrace = false;
};

extern "C" {
// Top-level "facebeauty_version_id", "facebeauty_platform", "facebeauty_algo_lib_flag" of the file at
// path into *out: 0, or -1 with *out unchanged. Lines go to "facebeauty_debug".
DIZ_EXPORT int getFbVersionIDRef(const char* path, int* out, log_level_t level);
DIZ_EXPORT int getFbPlatformRef(const char* path, int* out, log_level_t level);
DIZ_EXPORT int getFbAlgoLibFlagRef(const char* path, int* out, log_level_t level);
}
