// Reader of the face-beauty JSON parameter files ("fb_<sensor>", else "fb_default", in the folder
// the caller names): one object per parse. Used by face beauty, face information and skin
// detection: the capture parse here, the preview and other-app parses in BeautyParamsPreview.cpp,
// the printing in BeautyParamsPrint.cpp.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "FaceBeautyParamSet.h"

struct json_object;

namespace fbparse {
enum class Header : unsigned char;
}

// Dotted member paths through a parsed document ("front.snapshot.feature_flag"), at most 255
// characters. JsonGetObj: 1 and the object, or 0 and null. JsonGetStr: the value's text or null.
// JsonGetObjLength: members of the object at the path, 0 when none.
extern "C" int JsonGetObj(json_object* root, const char* path, json_object** out);
extern "C" const char* JsonGetStr(json_object* root, const char* path);
extern "C" int JsonGetObjLength(json_object* root, const char* path);

// Where the file chooser's lines go: level 1 error, 2 info, 4 verbose; the chooser's source file
// and line, and the message's printf format.
class FbChooserLog {
public:
    virtual void line(int level, const char* file, int sourceLine, const char* format, va_list args) const = 0;

protected:
    ~FbChooserLog() = default;
};

// Lines of level <= level to the tag as "[<function>][<line>]: message" (the first generation's
// readers: their configured tag and level).
class TaggedChooserLog final : public FbChooserLog {
public:
    TaggedChooserLog(const char* tag, int level, const char* function = "chooseFbParamFile")
        : tag_(tag), level_(level), function_(function) {}
    void line(int level, const char* file, int sourceLine, const char* format, va_list args) const override;

private:
    const char* tag_;
    int level_;
    const char* function_;
};

// One line through a sink, from the caller's source place.
void fbSinkLine(const FbChooserLog& log, int level, const char* file, int sourceLine, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// The parameter file of a choice: "<folder>fb_<sensor>", else "<folder><fallback>" (also for a
// sensor name holding "/" or ".."), into out: 0, or -3 when the folder is missing or a path does
// not fit.
int chooseFbParamFile(const fileParseInfo_t& info, const char* fallback, char* out, size_t size,
                      const FbChooserLog& log);
// The same, lines of level <= logLevel going to logTag as "[chooseFbParamFile][line]: message".
int chooseFbParamFile(const fileParseInfo_t& info, const char* fallback, char* out, size_t size, const char* logTag,
                      int logLevel);

class BeautyParamsParse {
public:
    // Copies the file choice and the log configuration (null: silent).
    BeautyParamsParse(fileParseInfo_t* fileParseInfo, configParam_t* config);
    ~BeautyParamsParse();
    BeautyParamsParse(const BeautyParamsParse&) = delete;
    BeautyParamsParse& operator=(const BeautyParamsParse&) = delete;

    // Locates and parses the capture file and converts it into the set: 0, or -1 with the set
    // untouched (folder or file missing, not JSON, a back-portrait node of more than 5 keys, an
    // "iso" group of 17 or more keys).
    int getFacebeautyParam(FaceBeautyParamSet_t* set);
    // The preview parse: only SkinSoften, SkinWhiten and SoftenSharp of every column, the ISO rows
    // (zero), versionId, platFormId and the flag pairs are written. 0 or -1 (set untouched).
    int getPreFaceBeautyParam(FaceBeautyParamSet_t* set);
    // The other-application parse: 0 or -1 (set untouched; also when the camera object or its
    // stream node is missing).
    int getPreFaceBeautyParam3rd(FaceBeautyParamSet3rd* set);
    // Log the set at level 4.
    void printBeautyParam(const FaceBeautyParamSet_t* set) const;
    void printBeautyParam3rd(const FaceBeautyParamSet3rd* set) const;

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

    // Parse record of the preview file.
    struct pfb_file_data_t {
        float defaultParams[3][20];  // SkinSoften, SkinWhiten, SoftenSharp
        float isoParams[15][10];
        int32_t versionId;
        int32_t platFormId;
        FlagData_t featureFlag;
        int32_t modeParamFlag;
        FlagData_t softenType_flag;
        FlagData_t whitenType_flag;
        FlagData_t skinwhiten_colortemperature_flag;
        FlagData_t aiDeblemishRatio_flag;
        FlagData_t aiDeblemishFunction_flag;
    };
    // Parse record of the other-application file.
    struct PfbWechatFileData {
        float params[kFb3rdFeatures][11];
        int32_t wechatPlatformId;
    };

    int getFbFilePath();
    // The steps every get operation shares: choose the file, clear the record, parse, and on
    // success let convert write the caller's set. 0 or -1.
    template <typename Record, typename Convert>
    int getWith(const char* operation, Record* record, int (BeautyParamsParse::*parse)(), bool haveSet,
                Convert convert);
    // The chosen file as a document, or null (logged) when it cannot be read as JSON.
    json_object* openDocument(const char* operation);
    int parseCpuPfbParams();
    int parseCpuParams(json_object* root);
    void convertPfbParam(const pfb_file_data_t* data, FaceBeautyParamSet_t* set) const;
    int parseCpuPfbParams3rd();
    int getFaceBeautyPlatFormId3rd(json_object* root);
    int parseCpuParams3rd(json_object* root);
    void convertPfbParam3rd(const PfbWechatFileData* data, FaceBeautyParamSet3rd* set) const;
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
    // The header integer of row h, its default while missing.
    int headerInt(json_object* root, fbparse::Header h);
    // Reads the number list under group.key into out (at most maxCount).
    void readList(json_object* group, const char* key, float* out, int maxCount);
    void convertBeautyParam(const file_data_t* data, FaceBeautyParamSet_t* set) const;
    void log(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));

    fileParseInfo_t mFileParseInfo;
    file_data_t mFbParamData;
    pfb_file_data_t mCpuPfbParamData;
    PfbWechatFileData mWechatData;
    char mParamFilePath[256];
    const char* mLogTag;
    int32_t mLogLevel;
    uint8_t mOption;
};
