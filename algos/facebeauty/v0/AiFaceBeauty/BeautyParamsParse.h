// Reader of the face-beauty JSON parameter files ("fb_<sensor>", else "fb_default", in the folder
// the caller names): one object per parse. Used by face beauty, face information and skin
// detection; the capture parse is here, the preview and other-app parses come with face beauty.
#pragma once

#include <cstdint>

#include "FaceBeautyParamSet.h"

struct json_object;

// Dotted member paths through a parsed document ("front.snapshot.feature_flag"), at most 255
// characters. JsonGetObj: 1 and the object, or 0 and null. JsonGetStr: the value's text or null.
// JsonGetObjLength: members of the object at the path, 0 when none.
extern "C" int JsonGetObj(json_object* root, const char* path, json_object** out);
extern "C" const char* JsonGetStr(json_object* root, const char* path);
extern "C" int JsonGetObjLength(json_object* root, const char* path);

class BeautyParamsParse {
public:
    // Copies the file choice and the log configuration (null: silent).
    BeautyParamsParse(fileParseInfo_t* fileParseInfo, configParam_t* config);
    ~BeautyParamsParse();
    BeautyParamsParse(const BeautyParamsParse&) = delete;
    BeautyParamsParse& operator=(const BeautyParamsParse&) = delete;

    // Locates and parses the capture file and converts it into the set: 0, or -1 with the set
    // untouched (folder or file missing, not JSON, a back-portrait node of more than 5 keys).
    int getFacebeautyParam(FaceBeautyParamSet_t* set);

    // The file the last parse chose ("" before).
    const char* paramFilePath() const { return mParamFilePath; }
    // The option byte of the log configuration.
    uint8_t option() const { return mOption; }

    // Number lists: decimal numbers separated by commas, empty fields skipped; at most maxCount
    // stored into out, the rest of out untouched. Returns the count stored. The text is not changed.
    static int str2nums(const char* text, float* out, int maxCount);

private:
    // Parse record of the capture file.
    struct file_data_t {
        float defaultParams[kFbFeatures][20];
        float adjustParams[12][7];
        float otherParams[5];
        float backPortraitParams[4][10];
        float isoParams[15][10];
        int32_t versionId;
        int32_t platFormId;
        FlagData_t featureFlag;
        int32_t modeParamFlag;
        int32_t video_allfeature_flag;
        int32_t contourOptiFlag;
        int32_t gpuCacheFrameNum;
        int32_t aiMakeUpVersion;
        FlagData_t softenType_flag;
        FlagData_t whitenType_flag;
        FlagData_t skinwhiten_colortemperature_flag;
        FlagData_t aiDeblemishRatio_flag;
        FlagData_t aiDeblemishFunction_flag;
        int32_t useAiDeblemishFlagIN;
        int32_t useBeautyBodyLibIN;
        int32_t faceInfoVersion;
        int32_t faceInfoSdParallel;
    };

    int getFbFilePath();
    int parseFbParams();
    int parseParams(json_object* root);
    int parseBackPortraitParams(json_object* root);
    // A group of number lists: keys in row order, at most maxNumbers per key.
    struct GroupSpec {
        const char* reader;        // the reader's name in its log lines
        const char* nullFormat;
        const char* lengthFormat;
        const char* const* keys;
        int keyCount;
        int maxNumbers;
        int maxMembers;            // only logged
    };
    int readGroup(json_object* root, char* nodePath, const GroupSpec& spec, float* rows, int rowStride);
    int getDefaultParams(json_object* root, char* nodePath);
    int getAdjustParams(json_object* root, char* nodePath);
    int getOtherParams(json_object* root, char* nodePath);
    int getIsoParams(json_object* root, char* nodePath);
    int getFlagData(json_object* root, char* nodePath, FlagData_t* flag);
    int getValueInt(json_object* root, const char* key, int defaultValue);
    // Reads the number list under group.key into out (at most maxCount).
    void readList(json_object* group, const char* key, float* out, int maxCount);
    void convertBeautyParam(const file_data_t* data, FaceBeautyParamSet_t* set) const;
    void log(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));

    fileParseInfo_t mFileParseInfo;
    file_data_t mFbParamData;
    char mParamFilePath[256];
    const char* mLogTag;
    int32_t mLogLevel;
    uint8_t mOption;
};
