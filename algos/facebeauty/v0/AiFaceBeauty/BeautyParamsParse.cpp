/*
 * Turns a parameter JSON file into a caller's parameter set in stages: pick the file, clear a
 * parse record, fill it from the document, convert it into the set. getWith drives these stages
 * for the three public getters and converts only after a successful parse, so a failure leaves the
 * caller's set as it was. Header integers have to be read before the groups, because modeParamFlag
 * decides how group paths are built. The getters write the chosen path and the records into
 * members without locking, so calls on one object must not overlap.
 */
#include "BeautyParamsParse.h"

#include <json.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BeautyParamsNames.h"
#include "DIZFileSystem.h"
#include "faceinfo/v0/utils/FaceDebugLog.h"

using namespace fbparse;

// Walks down from root one name at a time: for "front.snapshot" it steps to front, then to
// snapshot. The result is borrowed, with no reference added, so it lives only as long as the
// document does. A missing member and a step through something that is not an object both give 0.
// A path without any name takes no step and yields root itself.
extern "C" DIZ_EXPORT int JsonGetObj(json_object* root, const char* path, json_object** out) {
    if (out != nullptr) *out = nullptr;
    if (root == nullptr || path == nullptr || out == nullptr) return 0;
    // strtok_r overwrites the separators it finds, so it works on a copy and the caller's path
    // stays intact.
    char buf[256];
    std::snprintf(buf, sizeof(buf), "%s", path);
    json_object* node = root;
    char* save = nullptr;
    for (char* name = strtok_r(buf, ".", &save); name != nullptr; name = strtok_r(nullptr, ".", &save)) {
        json_object* next = nullptr;
        // json-c represents a JSON null as a null pointer, so a lookup can succeed and still give
        // nothing; that case counts as missing.
        if (!json_object_is_type(node, json_type_object) || !json_object_object_get_ex(node, name, &next) ||
            next == nullptr)
            return 0;
        node = next;
    }
    *out = node;
    return 1;
}

// For a value that is not a string json-c returns its JSON text, so the number 5 reads "5". The
// text belongs to the object: the caller must not free it, nor use it once the document is
// released.
extern "C" DIZ_EXPORT const char* JsonGetStr(json_object* root, const char* path) {
    json_object* obj = nullptr;
    if (!JsonGetObj(root, path, &obj)) return nullptr;
    return json_object_get_string(obj);
}

extern "C" DIZ_EXPORT int JsonGetObjLength(json_object* root, const char* path) {
    json_object* obj = nullptr;
    // A string, number or array at the path also counts 0, so a caller cannot tell it from an
    // empty or missing object.
    if (!JsonGetObj(root, path, &obj) || !json_object_is_type(obj, json_type_object)) return 0;
    return json_object_object_length(obj);
}

// The log members are set in the initializer list because the body already logs. A null config
// gives level 0, below the lowest level used here, so log returns before it touches the null tag.
BeautyParamsParse::BeautyParamsParse(fileParseInfo_t* fileParseInfo, configParam_t* config)
    : mLogTag(config != nullptr ? config->logTag : nullptr),
      mLogLevel(config != nullptr ? config->logLevel : 0),
      mOption(config != nullptr ? static_cast<uint8_t>(config->option) : 0) {
    // Clearing comes before the null check, so an object built without a file choice still holds
    // defined values: empty names and type numbers of 0.
    std::memset(&mFileParseInfo, 0, sizeof(mFileParseInfo));
    std::memset(&mFbParamData, 0, sizeof(mFbParamData));
    std::memset(&mCpuPfbParamData, 0, sizeof(mCpuPfbParamData));
    std::memset(&mWechatData, 0, sizeof(mWechatData));
    std::memset(mParamFilePath, 0, sizeof(mParamFilePath));
    if (fileParseInfo == nullptr) {
        log(1, "[%s][%d]: fileParseInfo_ptr is NULL!!!", __func__, __LINE__);
        return;
    }
    mFileParseInfo = *fileParseInfo;
    // The copied arrays may be filled to the last byte, and later code reads them as C strings, so
    // each one is terminated here.
    mFileParseInfo.fb_param_xml_path[sizeof(mFileParseInfo.fb_param_xml_path) - 1] = '\0';
    mFileParseInfo.project_name[sizeof(mFileParseInfo.project_name) - 1] = '\0';
    mFileParseInfo.sensor_name[sizeof(mFileParseInfo.sensor_name) - 1] = '\0';
    log(2,
        "[%s][%d]: construct BeautyParamsParse, fb_param_xml_path: %s, project_name: %s, sensor_name: %s, "
        "capmode_type: %d, camera_type: %d, stream_type: %d, region_type: %d",
        __func__, __LINE__, mFileParseInfo.fb_param_xml_path, mFileParseInfo.project_name,
        mFileParseInfo.sensor_name, mFileParseInfo.capmode_type, mFileParseInfo.camera_type,
        mFileParseInfo.stream_type, mFileParseInfo.region_type);
}

BeautyParamsParse::~BeautyParamsParse() { log(2, "[%s][%d]: destroy BeautyParamsParse", __func__, __LINE__); }

void BeautyParamsParse::log(int level, const char* format, ...) const {
    // Lower numbers are more severe: with mLogLevel 2, levels 1 and 2 are written while 3 and 4
    // are dropped.
    if (mLogLevel < level) return;
    va_list args;
    va_start(args, format);
    faceinfo::logPrintV(mLogTag, level, format, args);
    va_end(args);
}

// Steps from comma to comma and stops at maxCount. With maxCount 3, "1.5,,2,7,9" stores 1.5, 2 and
// 7 and returns 3. A field that is not empty but holds no number still takes a slot, as 0: "x,4"
// stores 0 and 4.
int BeautyParamsParse::str2nums(const char* text, float* out, int maxCount) {
    if (text == nullptr || out == nullptr) return 0;
    int count = 0;
    const char* p = text;
    while (*p != '\0' && count < maxCount) {
        const char* end = std::strchr(p, ',');
        const size_t len = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
        if (len > 0) {
            // The field's leading number, read in place whatever its length; a conversion that
            // ran over the comma (a locale's decimal comma) reads the field on its own.
            char* stop = nullptr;
            double value = std::strtod(p, &stop);
            if (stop > p + len) value = std::strtod(std::string(p, len).c_str(), nullptr);
            out[count++] = static_cast<float>(value);
        }
        if (end == nullptr) break;
        p = end + 1;
    }
    return count;
}

// Bridges the variadic call to the sink's virtual method, which takes a va_list.
void fbSinkLine(const FbChooserLog& log, int level, const char* file, int sourceLine, const char* format, ...) {
    va_list args;
    va_start(args, format);
    log.line(level, file, sourceLine, format, args);
    va_end(args);
}

void TaggedChooserLog::line(int level, const char*, int sourceLine, const char* format, va_list args) const {
    if (level_ < level) return;
    char message[1024];
    // vsnprintf cuts a longer message to 1023 characters and still terminates it.
    std::vsnprintf(message, sizeof(message), format, args);
    // The finished message goes in as a "%s" argument, so percent signs from a path or sensor name
    // are not read as conversions.
    cameraLog::logPrint(tag_, static_cast<log_level_t>(level), "[%s][%d]: %s", function_, sourceLine, message);
}

int chooseFbParamFile(const fileParseInfo_t& info, const char* fallback, char* out, size_t size, const char* logTag,
                      int logLevel) {
    // The temporary sink lives until the whole call expression ends, so the reference the other
    // overload receives stays valid throughout.
    return chooseFbParamFile(info, fallback, out, size, TaggedChooserLog(logTag, logLevel));
}

// Tries the sensor's own file first and falls back to the default one. Folder and name are joined
// without a separator, so the folder must end in its own slash: "cfg/" and "s1" give "cfg/fb_s1".
// On failure out is not written.
int chooseFbParamFile(const fileParseInfo_t& info, const char* fallback, char* out, size_t size,
                      const FbChooserLog& logTo) {
// A macro rather than a function, so that __LINE__ is the place of each message. It hides the
// member function of the same name and therefore has to be undefined again before the methods
// below.
#define log(level, ...) fbSinkLine(logTo, level, __FILE__, __LINE__, __VA_ARGS__)
    const char* folder = info.fb_param_xml_path;
    log(4, "paramsFileDir: %s, sensor_name: %s", folder, info.sensor_name);
    if (dizfs::access(folder, F_OK) != 0) {
        log(1, "access path '%s' failed!!!", folder);
        return -3;
    }
    char path[256];
    // The sensor name comes from the request: one that could leave the folder names no file.
    const char* sensor = info.sensor_name;
    const bool safeName = std::strchr(sensor, '/') == nullptr && std::strstr(sensor, "..") == nullptr;
    if (!safeName) log(1, "sensor name '%s' refused, using %s", sensor, fallback);
    // A path that does not fit would name another file: refused.
    if (safeName && std::snprintf(path, sizeof(path), "%sfb_%s", folder, sensor) >= static_cast<int>(sizeof(path))) {
        log(1, "parameter file path too long");
        return -3;
    }
    if (safeName) log(4, "paramFilePath: %s", path);
    // The name test has to come first: for a refused name path was never filled in and must not be
    // read.
    if (!safeName || dizfs::access(path, F_OK) != 0) {
        if (std::snprintf(path, sizeof(path), "%s%s", folder, fallback) >= static_cast<int>(sizeof(path))) {
            log(1, "parameter file path too long");
            return -3;
        }
        // Whether the fallback exists is not checked here. The choice still returns 0, and a
        // missing file shows up later, when openDocument fails.
        log(2, "paramFilePath not exist, using default paramFilePath: %s", path);
    }
    std::snprintf(out, size, "%s", path);
    return 0;
#undef log
}

int BeautyParamsParse::getFbFilePath() {
    // mParamFilePath has the same 256 bytes as the chooser's own buffer, so the copy is not cut.
    // When the choice fails, the member keeps the path of the previous call.
    const int ret = chooseFbParamFile(mFileParseInfo, "fb_default", mParamFilePath, sizeof(mParamFilePath), mLogTag,
                                      mLogLevel);
    if (ret == 0) log(2, "[%s][%d]: mParamFilePath: %s", __func__, __LINE__, mParamFilePath);
    return ret;
}

// The default stands in only for a missing or null member. A member that is present is converted
// by json-c, so the string "3" reads 3, and text that is no number reads 0 rather than the
// default.
int BeautyParamsParse::getValueInt(json_object* root, const char* key, int defaultValue) {
    if (root == nullptr || key == nullptr) {
        log(1, "[%s][%d]: jsonObjectPtr or tag is NULL: %p, %p", __func__, __LINE__, static_cast<void*>(root),
            static_cast<const void*>(key));
        return defaultValue;
    }
    json_object* v = nullptr;
    if (!json_object_object_get_ex(root, key, &v) || v == nullptr) {
        log(3, "[%s][%d]: json_object '%s' is null", __func__, __LINE__, key);
        return defaultValue;
    }
    const int value = json_object_get_int(v);
    log(4, "[%s][%d]: tag: %s, paramValue: %d", __func__, __LINE__, key, value);
    return value;
}

int BeautyParamsParse::headerInt(json_object* root, Header h) {
    return getValueInt(root, headerRow(h).key, headerRow(h).def);
}

// A missing key leaves out exactly as it was, so the caller's preset decides what a missing list
// means: 0 for cleared records, 1.0 for the ISO rows. A bare JSON number works as a list of one,
// because json-c hands out its text.
void BeautyParamsParse::readList(json_object* group, const char* key, float* out, int maxCount) {
    json_object* v = nullptr;
    const char* text = nullptr;
    if (group != nullptr && json_object_object_get_ex(group, key, &v) && v != nullptr) text = json_object_get_string(v);
    if (text == nullptr) {
        log(3, "[%s][%d]:  fb json str is null, return", "str2nums", __LINE__);
        return;
    }
    str2nums(text, out, maxCount);
}

// Shared reader for the groups of number lists. The keys' order in spec fixes which row each list
// lands in, not the order in the file. A missing group is no error: each key is then logged as
// absent, the rows keep their preset values and the result is 0.
int BeautyParamsParse::readGroup(json_object* root, char* nodePath, const GroupSpec& spec, float* rows,
                                 int rowStride) {
    if (root == nullptr || nodePath == nullptr) {
        log(1, spec.nullFormat, spec.reader, __LINE__, static_cast<void*>(root), static_cast<void*>(nodePath));
        return -2;
    }
    json_object* group = nullptr;
    // The return value can be ignored, because group is null whenever the lookup fails and
    // readList accepts null.
    JsonGetObj(root, nodePath, &group);
    log(4, spec.lengthFormat, spec.reader, __LINE__, JsonGetObjLength(root, nodePath), spec.maxMembers);
    for (int k = 0; k < spec.keyCount; ++k) {
        log(4, "[%s][%d]: defaultParamName: %s", spec.reader, __LINE__, spec.keys[k]);
        // Key k starts at k * rowStride: with a stride of 7, key 2 fills cells 14 onwards.
        // maxNumbers must not exceed rowStride, or a long list would run into the next key's row.
        readList(group, spec.keys[k], rows + static_cast<ptrdiff_t>(k) * rowStride, spec.maxNumbers);
    }
    return 0;
}

int BeautyParamsParse::getDefaultParams(json_object* root, char* nodePath) {
    static const GroupSpec spec{__func__, "[%s][%d]: jsonObjectPtr or nodePath is NULL: %p, %p",
                                "[%s][%d]: defaultParamLength: %d, FB_PARAM_DEFAULT_MAX_LENGTH: %d", kDefaultKeys,
                                kFbFeatures, 20, kDefaultMax};
    return readGroup(root, nodePath, spec, &mFbParamData.defaultParams[0][0], 20);
}

// Twelve keys with seven numbers each. convertBeautyParam splits the rows into two blocks of six,
// so the order of the keys matters there.
int BeautyParamsParse::getAdjustParams(json_object* root, char* nodePath) {
    static const GroupSpec spec{__func__, "[%s][%d]: jsonObjectPtr or nodePath is NULL: %p,%p",
                                "[%s][%d]: adjustParamLength: %d, FB_PARAM_ADJUST_MAX_LENGTH: %d", kAdjustKeys, 12, 7,
                                kAdjustMax};
    return readGroup(root, nodePath, spec, &mFbParamData.adjustParams[0][0], 7);
}

int BeautyParamsParse::getOtherParams(json_object* root, char* nodePath) {
    static const GroupSpec spec{__func__, "[%s][%d]: jsonObjectPtr or nodePath is NULL: %p,%p",
                                "[%s][%d]: otherParamLength: %d, FB_PARAM_OTHER_MAX_LENGTH: %d", kOtherKeys, 5, 1,
                                kOtherMax};
    // Each key holds a single number, so a stride of 1 packs the five values side by side.
    return readGroup(root, nodePath, spec, mFbParamData.otherParams, 1);
}

// Unlike the other list groups this one can refuse a document, and it does so before any row is
// touched. A missing group has length 0, passes the check and leaves all rows at 1.0.
int BeautyParamsParse::getIsoParams(json_object* root, char* nodePath) {
    static const GroupSpec spec{__func__, "[%s][%d]: jsonObjectPtr or nodePath is NULL: %p, %p",
                                "[%s][%d]: isoParamLength: %d, FB_PARAM_ISO_MAX_LENGTH: %d", kIsoKeys, 15, 10,
                                kIsoGroupLimit - 1};
    const int length = root != nullptr && nodePath != nullptr ? JsonGetObjLength(root, nodePath) : 0;
    if (length >= kIsoGroupLimit) {
        log(1, "[%s][%d]: isoParamLength more than FB_PARAM_ADJUST_MAX_LENGTH: %d", __func__, __LINE__, length);
        return -2;
    }
    // Numbers a key lacks read 1.0.
    for (auto& row : mFbParamData.isoParams)
        for (float& v : row) v = 1.0f;
    return readGroup(root, nodePath, spec, &mFbParamData.isoParams[0][0], 10);
}

// A missing group or member gives 0, so an absent flag reads as disabled. Both fields are assigned
// whenever the arguments are valid.
int BeautyParamsParse::getFlagData(json_object* root, char* nodePath, FlagData_t* flag) {
    if (root == nullptr || nodePath == nullptr || flag == nullptr) {
        log(1, "[%s][%d]: input param is NULL: %p, %p, %p", __func__, __LINE__, static_cast<void*>(root),
            static_cast<void*>(nodePath), static_cast<void*>(flag));
        return -2;
    }
    json_object* group = nullptr;
    JsonGetObj(root, nodePath, &group);
    json_object* v = nullptr;
    flag->enable = group != nullptr && json_object_object_get_ex(group, "enable", &v) ? json_object_get_int(v) : 0;
    flag->value = group != nullptr && json_object_object_get_ex(group, "value", &v) ? json_object_get_int(v) : 0;
    return 0;
}

// Builds one path per group and passes it to that group's reader. The request's mode, camera and
// stream choose the node, and the mode is part of the path only when the file's modeParamFlag is
// set.
int BeautyParamsParse::parseParams(json_object* root) {
    if (root == nullptr) {
        log(1, "[%s][%d]: jsonObjectPtr: %p", __func__, __LINE__, static_cast<void*>(root));
        return -2;
    }
    const char* mode = nameAt(kCapModeNames, mFileParseInfo.capmode_type);
    const char* camera = nameAt(kCameraNames, mFileParseInfo.camera_type);
    const char* stream = nameAt(kStreamNames, mFileParseInfo.stream_type);
    const bool modeLevel = mFbParamData.modeParamFlag != 0;
    char node[256];
    if (modeLevel)
        std::snprintf(node, sizeof(node), "%s.%s.%s", mode, camera, stream);
    else
        std::snprintf(node, sizeof(node), "%s.%s", camera, stream);
    // The fallback is decided once for the whole node, not per group. A mode node with a single
    // member is kept, and the groups it lacks stay at their preset values.
    const int count = JsonGetObjLength(root, node);
    log(4, "[%s][%d]: nodePath: %s, paramTypeLength: %d, PARAM_TYPE_MAX: %d", __func__, __LINE__, node, count,
        kParamTypeMax);
    if (count == 0) {
        log(4, "[%s][%d]: %s params not exist, use commonMode params", __func__, __LINE__, mode);
        mode = kCapModeNames[0];
    }
    // Entry i belongs to group 4 + i, so this order has to match kGroupNames from index 4 on, and
    // a new flag group needs an entry here.
    FlagData_t* flags[] = {&mFbParamData.featureFlag,
                           &mFbParamData.softenType_flag,
                           &mFbParamData.whitenType_flag,
                           &mFbParamData.skinwhiten_colortemperature_flag,
                           &mFbParamData.aiDeblemishRatio_flag,
                           &mFbParamData.aiDeblemishFunction_flag};
    int result = 0;
    for (int g = 0; g < kParamTypeMax; ++g) {
        char path[256];
        if (modeLevel)
            std::snprintf(path, sizeof(path), "%s.%s.%s.%s", mode, camera, stream, kGroupNames[g]);
        else
            std::snprintf(path, sizeof(path), "%s.%s.%s", camera, stream, kGroupNames[g]);
        log(4, "[%s][%d]: nodePath: %s", __func__, __LINE__, path);
        switch (g) {
            // These results can be dropped: the readers fail only on null arguments, and root and
            // path are not null here.
            case 0: getDefaultParams(root, path); break;
            case 1: getAdjustParams(root, path); break;
            case 2: getOtherParams(root, path); break;
            // A refused ISO group would zero every ISO-corrected strength: the parse fails.
            case 3: result = getIsoParams(root, path); break;
            default: getFlagData(root, path, flags[g - 4]); break;
        }
    }
    // Only the ISO group sets the result, and the loop still reads the groups after it.
    return result;
}

// This layout has no mode level and no groups: the four lists sit directly under the camera and
// stream node. A missing node counts 0 members, passes the limit and leaves the rows at zero.
int BeautyParamsParse::parseBackPortraitParams(json_object* root) {
    if (root == nullptr) {
        log(1, "[%s][%d]: jsonObjectPtr: %p, is NULL!!!", __func__, __LINE__, static_cast<void*>(root));
        return -2;
    }
    char node[256];
    std::snprintf(node, sizeof(node), "%s.%s", nameAt(kCameraNames, mFileParseInfo.camera_type),
                  nameAt(kStreamNames, mFileParseInfo.stream_type));
    const int count = JsonGetObjLength(root, node);
    if (count > kBackPortraitMax) {
        log(1, "[%s][%d]: paramTypeLength more than BP_FB_PARAM_DEFAULT_MAX_LENGTH: %d", __func__, __LINE__, count);
        return -2;
    }
    json_object* group = nullptr;
    JsonGetObj(root, node, &group);
    for (int k = 0; k < 4; ++k) {
        log(4, "[%s][%d]: defaultParamName:%s", __func__, __LINE__, kBackPortraitKeys[k]);
        readList(group, kBackPortraitKeys[k], mFbParamData.backPortraitParams[k], 10);
    }
    return 0;
}

// Owns the document from opening to release. Everything kept is copied into mFbParamData, so no
// pointer into the document outlives the call.
int BeautyParamsParse::parseFbParams() {
    json_object* root = openDocument(__func__);
    if (root == nullptr) return -1;
    file_data_t& d = mFbParamData;
    d.versionId = headerInt(root, Header::VersionId);
    d.platFormId = headerInt(root, Header::PlatformId);
    d.modeParamFlag = headerInt(root, Header::ModeParamFlag);
    d.video_allfeature_flag = headerInt(root, Header::VideoAllfeatureFlag);
    d.contourOptiFlag = headerInt(root, Header::ContourOptimizeFlag);
    d.useAiDeblemishFlagIN = headerInt(root, Header::UseAiDeblemishFlagIn);
    d.useBeautyBodyLibIN = headerInt(root, Header::UseBeautyBodyLibIn);
    d.gpuCacheFrameNum = headerInt(root, Header::GpuCacheFrameNum);
    d.aiMakeUpVersion = headerInt(root, Header::AiMakeUpVersion);
    d.faceInfoVersion = headerInt(root, Header::FaceInfoVersion);
    d.faceInfoSdParallel = headerInt(root, Header::FaceInfoSdParallel);
    log(2,
        "[%s][%d]: mFbParamData versionId: %d, platFormId: %d, mode_param_flag: %d, video_allfeature_flag: %d, "
        "contourOptiFlag: %d, useAiDeblemishFlagIN: %d, useBeautyBodyLibIN: %d, cacheFrameNum: %d, "
        "aiMakeUpVersion:%d, faceInfoVersion:%d, faceInfoSdParallel:%d",
        __func__, __LINE__, d.versionId, d.platFormId, d.modeParamFlag, d.video_allfeature_flag, d.contourOptiFlag,
        d.useAiDeblemishFlagIN, d.useBeautyBodyLibIN, d.gpuCacheFrameNum, d.aiMakeUpVersion, d.faceInfoVersion,
        d.faceInfoSdParallel);
    // Camera type 2 reads only the back-portrait lists, so the other lists and the flag pairs keep
    // the zeros from getWith's clearing.
    const int ret = mFileParseInfo.camera_type == 2 ? parseBackPortraitParams(root) : parseParams(root);
    if (ret != 0) log(1, "[%s][%d]: parseParams failed!", __func__, __LINE__);
    // Drops the one reference openDocument gave; every path after a successful open has to reach
    // this line.
    json_object_put(root);
    return ret;
}

// modeParamFlag is not passed on, since it only steers the path building during the parse.
void BeautyParamsParse::convertBeautyParam(const file_data_t* d, FaceBeautyParamSet_t* set) const {
    for (int s = 0; s < kFbFeatures; ++s) storeFeatureColumns(set, s, d->defaultParams[s]);
    for (int k = 0; k < 7; ++k) {
        for (int c = 0; c < 2; ++c) {
            // Rows become columns: block c starts at row 6 * c, and each entry takes one number
            // from six keys. For k = 2 and c = 1 the third value is adjustParams[8][2], the third
            // number of the ninth key.
            const float(*rows)[7] = d->adjustParams + 6 * c;
            set->attrAdjustCurve[k][c] = {rows[0][k], rows[1][k], rows[2][k], rows[3][k], rows[4][k], rows[5][k]};
        }
    }
    const float* o = d->otherParams;
    set->otherFbParam = {o[0], o[1], o[2], o[3], o[4]};
    // Only the back-portrait node holds these rows: other cameras keep the caller's.
    for (int j = 0; j < 10 && mFileParseInfo.camera_type == 2; ++j) {
        set->bp_params[j] = {fbTruncate(d->backPortraitParams[0][j]), fbTruncate(d->backPortraitParams[1][j]),
                             fbTruncate(d->backPortraitParams[2][j]), fbTruncate(d->backPortraitParams[3][j])};
    }
    storeIsoRows(set, d->isoParams);
    set->versionId = d->versionId;
    set->platFormId = d->platFormId;
    set->video_allfeature_flag = d->video_allfeature_flag;
    set->contourOptiFlag = d->contourOptiFlag;
    set->gpuCacheFrameNum = d->gpuCacheFrameNum;
    set->aiMakeUpVersion = d->aiMakeUpVersion;
    set->featureFlag = d->featureFlag;
    set->softenType_flag = d->softenType_flag;
    set->whitenType_flag = d->whitenType_flag;
    set->skinwhiten_colortemperature_flag = d->skinwhiten_colortemperature_flag;
    set->aiDeblemishRatio_flag = d->aiDeblemishRatio_flag;
    set->aiDeblemishFunction_flag = d->aiDeblemishFunction_flag;
    set->useAiDeblemishFlagIN = d->useAiDeblemishFlagIN;
    set->useBeautyBodyLibIN = d->useBeautyBodyLibIN;
    set->faceInfoVersion = d->faceInfoVersion;
    set->faceInfoSdParallel = d->faceInfoSdParallel;
}

// The caller owns the returned document and has to release it with json_object_put. The operation
// name is passed in so the log line names the caller.
json_object* BeautyParamsParse::openDocument(const char* operation) {
    json_object* root = dizfs::jsonFromFile(mParamFilePath);
    if (root == nullptr) log(1, "[%s][%d]: json file open parse failed!!!", operation, __LINE__);
    return root;
}

// The template is defined in this source file, so the getters that use it have to stay here too;
// the parse steps may live elsewhere because they arrive as member pointers.
template <typename Record, typename Convert>
int BeautyParamsParse::getWith(const char* operation, Record* record, int (BeautyParamsParse::*parse)(),
                               bool haveSet, Convert convert) {
    log(2, "[%s][%d]: E", operation, __LINE__);
    int ret = getFbFilePath();
    if (ret != 0) {
        log(1, "[%s][%d]: getFbFilePath failed!!! ret = %d", operation, __LINE__, ret);
        return -1;
    }
    // Clearing the record on each call keeps values of an earlier parse from showing through where
    // the new file lacks a key.
    std::memset(record, 0, sizeof(*record));
    ret = (this->*parse)();
    // A null set is noticed only after the parse, so the record is filled even then. convert is
    // skipped, which is why the lambdas below can use set without a check.
    if (ret != 0 || !haveSet) {
        log(1, "[%s][%d]: parse_fb_params failed!!! ret = %d", operation, __LINE__, ret);
        return -1;
    }
    convert();
    log(2, "[%s][%d]: X", operation, __LINE__);
    return 0;
}

int BeautyParamsParse::getFacebeautyParam(FaceBeautyParamSet_t* set) {
    return getWith(__func__, &mFbParamData, &BeautyParamsParse::parseFbParams, set != nullptr,
                   [&] { convertBeautyParam(&mFbParamData, set); });
}

int BeautyParamsParse::getPreFaceBeautyParam(FaceBeautyParamSet_t* set) {
    return getWith(__func__, &mCpuPfbParamData, &BeautyParamsParse::parseCpuPfbParams, set != nullptr,
                   [&] { convertPfbParam(&mCpuPfbParamData, set); });
}

int BeautyParamsParse::getPreFaceBeautyParam3rd(FaceBeautyParamSet3rd* set) {
    return getWith(__func__, &mWechatData, &BeautyParamsParse::parseCpuPfbParams3rd, set != nullptr,
                   [&] { convertPfbParam3rd(&mWechatData, set); });
}
