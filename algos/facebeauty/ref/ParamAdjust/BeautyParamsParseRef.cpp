/*
 * Turns a phone's face-beauty JSON parameter file into the library's FaceBeautyParamSet_t. The
 * constructor copies the selection (capture mode, camera, stream) and zeroes the file records. An
 * entry call then validates that selection, picks a file path into a member buffer, parses the
 * JSON into a key-by-key record held in the object, and finally transposes that record into the
 * caller's set, where the leading index is the ratio or curve point and the feature is the column.
 * The normal, original-mode and preview reads have separate records; the normal and preview reads
 * share one path buffer. Path choice must precede parsing, because the parsers open whatever that
 * buffer holds.
 */
#include "BeautyParamsParseRef.h"

#include <json.h>

#include <cstdio>
#include <cstring>
#include <iterator>

#include "DIZFileSystem.h"
#include "facebeauty/ref/Utils/FbUtilsRef.h"
#include "facebeauty/v0/AiFaceBeauty/BeautyParamsNames.h"
#include "facebeauty/v0/AiFaceBeauty/BeautyParamsParse.h"
#include "facebeauty/v0/AiFaceBeauty/FbParamHeaders.h"

using RefSet = fbref::FaceBeautyParamSet_t;
using RefFileData = fbref::file_data_t;

namespace {

// Expands to uses of mLogLevel and mLogTag, so it works only where those members are in scope, not
// in the free helpers here. A line is printed when its level is at or below mLogLevel.
#define RLOG(level, fmt, ...)                                                                                  \
    do {                                                                                                       \
        if (mLogLevel >= (level))                                                                              \
            cameraLogRef::logPrint(mLogTag, static_cast<log_level_t>(level), "[%s][%d]: " fmt, __func__, __LINE__, \
                                   ##__VA_ARGS__);                                                             \
    } while (0)

// Indexed directly by capmode_type, so the order is part of the caller's interface. Entry 0 is
// also the fallback when a mode has no node of its own.
constexpr const char* kRefCapModes[] = {"commonMode",  "videoMode",         "portraitMode", "nightMode",
                                        "stickerMode", "dualViewVideoMode", "idPhotoMode"};
// Indexed by camera_type. Index 2 selects a different file layout as well as a different name, see
// parseFbParams.
constexpr const char* kRefCameras[] = {"front", "back", "back_portrait"};
constexpr const char* kRefStreams[] = {"preview", "snapshot"};
constexpr int kRefBackPortrait = 2;
// Bounds how many members the "iso" group may have, not how many numbers one of its lists holds.
constexpr int kRefIsoGroupMax = 15;

// A name's position is the feature's column number throughout the set: Deblemish is 0, SkinSoften
// 7, StretchFace 31. Reordering names silently moves parameters to other features, and a list
// shorter than kFeatures would leave null names for the path formatting in readLists.
constexpr const char* kRefFeatureKeys[fbref::kFeatures] = {
    "Deblemish",  "ProtectTilak", "Depouch",      "PupilContrast", "PupilBright", "EyeWhiten",     "EyeSharpening",
    "SkinSoften", "SkinWhiten",   "HigherNose",   "NarrowNose",    "EnlargeEyes", "SlimFace",      "SmallFace",
    "CheekBone",  "DragChin",     "Shadow",       "MakeUp",        "EyeBrown",    "LipsPink",      "TeethWhite",
    "SoftenSharp", "EyeSharpenOwn", "Defolds",    "BeardSharp",    "UnifyColor",  "AiMakeUp",      "NarrowFace",
    "FullTemple", "SqueezeZygoma", "DragHairline", "StretchFace"};
// Position here is the word offset from the iso member in an ISO step of the set, because
// storeRefIsoRows writes by offset. The order must follow that struct's fields.
constexpr const char* kRefIsoKeys[fbref::kIsoKeys] = {
    "IsoRange", "Depouch",  "SkinSoften", "SoftenSharp", "SkinWhiten",  "EyeWhiten",   "EyeSharpenOwn",
    "Shadow",   "MakeUp",   "LipsPink",   "soften_p1_x", "soften_p1_y", "soften_p2_x", "soften_p2_y"};
// Column for row 0, 1 and 2 of the preview record; the numbers are positions in kRefFeatureKeys
// and must follow it if that list changes.
constexpr int kRefPreviewColumns[3] = {7, 8, 21};  // SkinSoften, SkinWhiten, SoftenSharp

// The flag groups after "iso", in reading order, with the words each holds.
struct RefFlagGroup {
    const char* key;
    // Gives the address of the group's first word. getFlagData writes the following words through
    // the same pointer, so the group's fields must be adjacent int32_t values.
    int32_t* (*field)(RefFileData&);
    // Must not exceed the four names in kRefFlagWords nor the words the group really has, since
    // nothing checks either at run time.
    int words;
};
// Just aiDeblemishRatio_flag takes four words; the others stop after "enable" and "value". A new
// group needs its line here and a matching copy in convertBeautyParam.
const RefFlagGroup kRefFlagGroups[] = {
    {"feature_flag", [](RefFileData& d) { return &d.featureFlag.enable; }, 2},
    {"softenType_flag", [](RefFileData& d) { return &d.softenType_flag.enable; }, 2},
    {"whitenType_flag", [](RefFileData& d) { return &d.whitenType_flag.enable; }, 2},
    {"aiDeblemishRatio_flag", [](RefFileData& d) { return &d.aiDeblemishRatio_flag.enable; }, 4},
    {"lightDeblemishRatio_flag", [](RefFileData& d) { return &d.lightDeblemishRatio_flag.enable; }, 2},
    {"morphType_flag", [](RefFileData& d) { return &d.morphType_flag.enable; }, 2},
};
// In memory order of a flag group, so a group of two words reads the first two names.
constexpr const char* kRefFlagWords[4] = {"enable", "value", "netwidth", "netheight"};

struct RefTopKey {
    const char* key;
    // Pointer to member, which lets parseFbParams fill the differently named fields in one loop.
    int32_t RefFileData::*field;
    int32_t fallback;
};
// The fallback applies when the key is absent or null. gpu_cache_frame_num is the one entry that
// then becomes 2 instead of 0.
constexpr RefTopKey kRefTopKeys[] = {
    {"facebeauty_version_id", &RefFileData::versionId, 0},
    {"facebeauty_platform", &RefFileData::platFormId, 0},
    {"support_mode_param_flag", &RefFileData::modeParamFlag, 0},
    {"support_video_allfeature_flag", &RefFileData::videoAllfeatureFlag, 0},
    {"contour_optimize_flag", &RefFileData::contourOptiFlag, 0},
    {"gpu_cache_frame_num", &RefFileData::gpuCacheFrameNum, 2},
    {"ai_make_up_version", &RefFileData::aiMakeUpVersion, 0},
    {"support_back_camera_allfeature_flag", &RefFileData::supportBackCameraAllfeatureFlag, 0},
};

// Number n of feature k's list goes to column k of the n-th vector of the set.
void storeRefColumns(RefSet* set, int k, const float* col) {
    // One feature's list has 20 numbers: 1 origin value, 1 scale, 4 curve points, 3 country
    // ratios, 4 race ratios and 7 age/gender ratios. For SkinSoften (k = 7), number 14 lands in
    // ageGenderRegionAdjustRatio[1][7], since the last block starts at 13.
    set->originFbParam[k] = col[0];
    set->inputFbParamScale[k] = col[1];
    for (int r = 0; r < 4; ++r) set->inputMappingCurve[r][k] = col[2 + r];
    for (int r = 0; r < 3; ++r) set->countryRegionRatio[r][k] = col[6 + r];
    for (int r = 0; r < 4; ++r) set->raceAdjustRatio[r][k] = col[9 + r];
    for (int r = 0; r < 7; ++r) set->ageGenderRegionAdjustRatio[r][k] = col[13 + r];
}

// Number i of ISO key k is field k of step i.
void storeRefIsoRows(RefSet* set, const float (&iso)[fbref::kIsoKeys][10]) {
    // Transposes the lists: the file groups numbers by key, the set groups them by ISO step. The
    // number at index 3 of "SkinSoften" (key 2) becomes word 2 of isoAdjustRatio[3]. This needs
    // the step's fields to be consecutive floats starting at iso, and kIsoSteps no larger than the
    // 10 numbers of a row.
    for (int i = 0; i < fbref::kIsoSteps; ++i)
        for (int k = 0; k < fbref::kIsoKeys; ++k) (&set->isoAdjustRatio[i].iso)[k] = iso[k][i];
}

// Takes the table only for its length, deduced as N, so the range test follows the table when
// names are added. Negative indexes are rejected before the cast to size_t would turn them into
// huge values.
template <size_t N>
bool within(const char* const (&)[N], int index) {
    return index >= 0 && static_cast<size_t>(index) < N;
}

}  // namespace

BeautyParamsParseRef::BeautyParamsParseRef(fileParseInfo_t* fileParseInfo, configParam_t* config) {
    // Handled before anything can log, so that the null-argument message below already uses the
    // caller's tag and level.
    if (config != nullptr) {
        mLogTag = config->logTag;
        mLogLevel = config->logLevel;
        // Looks at the low byte of option alone: 0x100 leaves tracing off, 0x101 turns it on.
        mTrace = (config->option & 0xff) != 0;
    }
    // Zeroed records give defined values to lists the file does not contain, because readLists
    // leaves the row of a missing key as it was.
    std::memset(&mFileParseInfo, 0, sizeof(mFileParseInfo));
    std::memset(&mFbParamData, 0, sizeof(mFbParamData));
    std::memset(&mOriginalModeData, 0, sizeof(mOriginalModeData));
    std::memset(&mCpuPfbParamData, 0, sizeof(mCpuPfbParamData));
    std::memset(mParamFilePath, 0, sizeof(mParamFilePath));
    std::memset(mOriginalModeParamFilePath, 0, sizeof(mOriginalModeParamFilePath));
    // The object still exists after a null argument, but mHaveInfo is not set here and refused()
    // tests it before an entry goes on.
    if (fileParseInfo == nullptr) {
        RLOG(1, "fileParseInfo_ptr is NULL!!!");
        return;
    }
    mFileParseInfo = *fileParseInfo;
    // Forces an end on the copied strings, so an array the caller filled completely cannot make
    // the log line below, or another string read, run past it.
    mFileParseInfo.fb_param_xml_path[sizeof(mFileParseInfo.fb_param_xml_path) - 1] = '\0';
    mFileParseInfo.project_name[sizeof(mFileParseInfo.project_name) - 1] = '\0';
    mFileParseInfo.sensor_name[sizeof(mFileParseInfo.sensor_name) - 1] = '\0';
    mHaveInfo = true;
    RLOG(2,
         "construct BeautyParamsParseRef, fb_param_xml_path: %s, project_name: %s, sensor_name: %s, capmode_type: %d, "
         "camera_type: %d, stream_type: %d, region_type: %d",
         mFileParseInfo.fb_param_xml_path, mFileParseInfo.project_name, mFileParseInfo.sensor_name,
         mFileParseInfo.capmode_type, mFileParseInfo.camera_type, mFileParseInfo.stream_type,
         mFileParseInfo.region_type);
}

BeautyParamsParseRef::~BeautyParamsParseRef() { RLOG(2, "delete BeautyParamsParse"); }

// True means the entry must stop. The parsers index the three name tables without checks of their
// own, so each public read calls this first. Missing info returns without a message, as the
// constructor has already logged it.
bool BeautyParamsParseRef::refused() const {
    if (!mHaveInfo) return true;
    if (within(kRefCapModes, mFileParseInfo.capmode_type) && within(kRefCameras, mFileParseInfo.camera_type) &&
        within(kRefStreams, mFileParseInfo.stream_type))
        return false;
    RLOG(1, "capmode_type %d, camera_type %d or stream_type %d outside the name tables", mFileParseInfo.capmode_type,
         mFileParseInfo.camera_type, mFileParseInfo.stream_type);
    return true;
}

// The returned root belongs to the caller, who must release it with json_object_put. A file that
// parses to something other than an object, such as an array, is released here and reported like
// an unreadable one.
json_object* BeautyParamsParseRef::openDocument(const char* path) const {
    json_object* root = dizfs::jsonFromFile(path);
    if (root != nullptr && json_object_is_type(root, json_type_object)) return root;
    RLOG(1, "json file open parse failed!!!");
    if (root != nullptr) json_object_put(root);
    return nullptr;
}

int BeautyParamsParseRef::getFbFilePath() {
    return chooseFbParamFile(mFileParseInfo, "fb_default", mParamFilePath, sizeof(mParamFilePath), mLogTag, mLogLevel);
}

// Uses its own path buffer, so choosing the original-mode file does not disturb the path the
// normal and preview reads use.
int BeautyParamsParseRef::getFbOriginalModeFilePath() {
    return chooseFbParamFile(mFileParseInfo, "fb_original", mOriginalModeParamFilePath,
                             sizeof(mOriginalModeParamFilePath), mLogTag, mLogLevel);
}

// Common body of the normal and original-mode reads. path must be the buffer that choose fills: it
// is passed in before being filled and read only afterwards. Returns -2 for a refused selection
// and -1 for a null set or a failed step; the step's own code goes to the log. The set is written
// last, so a failure leaves the caller's values alone.
int BeautyParamsParseRef::read(RefFileData* data, const char* path, int (BeautyParamsParseRef::*choose)(),
                               const char* chooseName, const char* parseName, RefSet* set) {
    // The "E" and "X" lines here and in the preview reading are trace only: no level or text is set for them.
    RLOG(2, "E");
    if (refused()) return -2;
    // Comes after the selection test, so a bad selection together with a null set reports -2.
    if (set == nullptr) return -1;
    int ret = (this->*choose)();
    if (ret != 0) {
        RLOG(1, "%s failed!!! ret = %d", chooseName, ret);
        return -1;
    }
    ret = parseFbParams(data, path);
    if (ret != 0) {
        RLOG(1, "%s failed!!! ret = %d", parseName, ret);
        return -1;
    }
    convertBeautyParam(data, set);
    RLOG(2, "X");
    return 0;
}

int BeautyParamsParseRef::getFacebeautyParam(RefSet* set) {
    return read(&mFbParamData, mParamFilePath, &BeautyParamsParseRef::getFbFilePath, "getFbFilePath",
                "parse_fb_params", set);
}

int BeautyParamsParseRef::getFacebeautyOriginModeParam(RefSet* set) {
    return read(&mOriginalModeData, mOriginalModeParamFilePath, &BeautyParamsParseRef::getFbOriginalModeFilePath,
                "getFbOriginalModeFilePath", "parse_fb_params OriginalMode", set);
}

// Returns the fallback for a missing key and for a JSON null, which json-c represents as a null
// pointer. A value that is present but not convertible is different: json_object_get_int yields 0,
// so "gpu_cache_frame_num": null gives 2 while a word in its place gives 0.
int BeautyParamsParseRef::getValueInt(json_object* root, const char* key, int defaultValue) {
    if (root == nullptr || key == nullptr) {
        RLOG(1, "jsonObjectPtr or tag is NULL: %p, %p", static_cast<void*>(root), static_cast<const void*>(key));
        return defaultValue;
    }
    json_object* v = nullptr;
    if (!json_object_object_get_ex(root, key, &v) || v == nullptr) {
        RLOG(3, "json_object '%s' is null", key);
        return defaultValue;
    }
    return json_object_get_int(v);
}

int BeautyParamsParseRef::parseFbParams(RefFileData* data, const char* path) {
    json_object* root = openDocument(path);
    if (root == nullptr) return -1;
    // The top-level keys must be read first, because modeParamFlag decides the node path that
    // parseParams builds.
    for (const RefTopKey& k : kRefTopKeys) data->*k.field = getValueInt(root, k.key, k.fallback);
    RLOG(2,
         "mFbParamData versionId: %d, platFormId: %d, mode_param_flag: %d, video_allfeature_flag: %d, "
         "contourOptiFlag: %d, cacheFrameNum: %d, aiMakeUpVersion:%d, supportBackCameraAllfeatureFlag:%d",
         data->versionId, data->platFormId, data->modeParamFlag, data->videoAllfeatureFlag, data->contourOptiFlag,
         data->gpuCacheFrameNum, data->aiMakeUpVersion, data->supportBackCameraAllfeatureFlag);
    // The result is kept instead of returned at once, so root is released on both success and
    // failure.
    const int ret = mFileParseInfo.camera_type == kRefBackPortrait ? parseBackPortraitParams(root, data)
                                                                   : parseParams(root, data);
    if (ret != 0) RLOG(1, "parseParams failed!");
    json_object_put(root);
    return ret;
}

// Reads one text list per key, key k going to rows + k * stride. A missing key skips its row,
// which keeps its earlier contents, and the loop goes on with the next key. Callers therefore set
// any default they want beforehand, as getIsoParams does. The stride must be at least count, or
// neighbouring lists would overlap.
void BeautyParamsParseRef::readLists(json_object* root, const char* group, const char* const* keys, int keyCount,
                                     float* rows, int stride, int count) {
    char path[600];
    for (int k = 0; k < keyCount; ++k) {
        // The key is appended to the group's dotted path; for example
        // "front.preview.default_params" with "SkinSoften" asks for
        // "front.preview.default_params.SkinSoften".
        std::snprintf(path, sizeof(path), "%s.%s", group, keys[k]);
        const char* text = JsonGetStrRef(root, path);
        if (text == nullptr) {
            RLOG(3, " fb json str is null, return");
            continue;
        }
        BeautyParamsParse::str2nums(text, rows + k * stride, count);
    }
}

// The length is tested before any write, so an oversized group returns -2 with iso untouched. A
// group of 15 members still passes.
int BeautyParamsParseRef::getIsoParams(json_object* root, const char* nodePath, float (*iso)[10]) {
    const int length = JsonGetObjLengthRef(root, nodePath);
    if (length > kRefIsoGroupMax) {
        RLOG(1, "isoParamLength more than FB_PARAM_ADJUST_MAX_LENGTH: %d", length);
        return -2;
    }
    // Makes 1 the value of a key that is absent, so a missing ratio multiplies by one instead of
    // cancelling the effect with the record's zero.
    for (int k = 0; k < fbref::kIsoKeys; ++k)
        for (float& v : iso[k]) v = 1.0f;
    readLists(root, nodePath, kRefIsoKeys, fbref::kIsoKeys, &iso[0][0], 10, 10);
    return 0;
}

// Unlike readLists, a missing group or word is written as 0, so no flag survives from an earlier
// read. words must have room for count values.
int BeautyParamsParseRef::getFlagData(json_object* root, const char* nodePath, int32_t* words, int count) {
    if (root == nullptr || nodePath == nullptr || words == nullptr) {
        RLOG(1, "input param is NULL: %p, %p, %p", static_cast<void*>(root), static_cast<const void*>(nodePath),
             static_cast<void*>(words));
        return -2;
    }
    // Starts as null because the lookup's result is not examined: a group that is not found is
    // recognised by this pointer alone.
    json_object* group = nullptr;
    JsonGetObjRef(root, nodePath, &group);
    for (int w = 0; w < count; ++w) words[w] = group != nullptr ? getValueInt(group, kRefFlagWords[w], 0) : 0;
    return 0;
}

int BeautyParamsParseRef::parseParams(json_object* root, RefFileData* data) {
    if (root == nullptr) {
        RLOG(1, "jsonObjectPtr: %p", static_cast<void*>(root));
        return -2;
    }
    // These lookups rely on refused() having accepted the indexes earlier in the same read.
    const char* mode = kRefCapModes[mFileParseInfo.capmode_type];
    const char* camera = kRefCameras[mFileParseInfo.camera_type];
    const char* stream = kRefStreams[mFileParseInfo.stream_type];
    const bool modeLevel = data->modeParamFlag != 0;
    char node[256];
    // Captures by reference, so calling it again after mode changes rewrites node with the new
    // name.
    auto build = [&]() {
        if (modeLevel)
            std::snprintf(node, sizeof(node), "%s.%s.%s", mode, camera, stream);
        else
            std::snprintf(node, sizeof(node), "%s.%s", camera, stream);
    };
    build();
    // An absent or empty node falls back to the first mode: with the mode flag set,
    // "nightMode.front.snapshot" becomes "commonMode.front.snapshot". Without the flag the path
    // has no mode part, so the rebuild gives the same node.
    if (JsonGetObjLengthRef(root, node) == 0) {
        RLOG(2, "%s params not exist, use commonMode params", mode);
        mode = kRefCapModes[0];
        build();
    }
    RLOG(2, "nodePath: %s", node);
    char group[400];
    std::snprintf(group, sizeof(group), "%s.default_params", node);
    readLists(root, group, kRefFeatureKeys, fbref::kFeatures, &data->defaultParams[0][0], 20, 20);
    std::snprintf(group, sizeof(group), "%s.adjust_params", node);
    readLists(root, group, fbparse::kAdjustKeys, fbparse::kAdjustMax, &data->adjustParams[0][0], 7, 7);
    std::snprintf(group, sizeof(group), "%s.other_params", node);
    // A stride and count of 1 make each key a single number in a flat array, where the groups
    // above hold one row per key.
    readLists(root, group, fbparse::kOtherKeys, fbparse::kOtherMax, data->otherParams, 1, 1);
    std::snprintf(group, sizeof(group), "%s.iso", node);
    getIsoParams(root, group, data->isoParams);
    // The table supplies both the destination and its size, so the two- and four-word groups share
    // this loop.
    for (const RefFlagGroup& g : kRefFlagGroups) {
        std::snprintf(group, sizeof(group), "%s.%s", node, g.key);
        getFlagData(root, group, g.field(*data), g.words);
    }
    return 0;
}

// This layout has no mode level: the path is "back_portrait" plus the stream, whatever
// modeParamFlag says. Four keys of ten numbers are read, and the other groups of the record are
// not touched.
int BeautyParamsParseRef::parseBackPortraitParams(json_object* root, RefFileData* data) {
    if (root == nullptr) {
        RLOG(1, "jsonObjectPtr: %p, is NULL!!!", static_cast<void*>(root));
        return -2;
    }
    char node[256];
    std::snprintf(node, sizeof(node), "%s.%s", kRefCameras[kRefBackPortrait], kRefStreams[mFileParseInfo.stream_type]);
    const int length = JsonGetObjLengthRef(root, node);
    if (length > fbparse::kBackPortraitMax) {
        RLOG(1, "paramTypeLength more than BP_FB_PARAM_DEFAULT_MAX_LENGTH: %d", length);
        return -2;
    }
    readLists(root, node, fbparse::kBackPortraitKeys, 4, &data->backPortraitParams[0][0], 10, 10);
    return 0;
}

// Rearranges the record into the set without failing. In the adjust group, number 3 of key 8 goes
// to attrAdjustCurve[3][1], word 2, as 8 / 6 = 1 and 8 % 6 = 2. Groups the chosen layout did not
// read are copied too, with whatever the record holds. modeParamFlag is not passed on, since it
// only steers the parsing.
void BeautyParamsParseRef::convertBeautyParam(const RefFileData* data, RefSet* set) const {
    for (int k = 0; k < fbref::kFeatures; ++k) {
        storeRefColumns(set, k, data->defaultParams[k]);
    }
    // Key k of the adjust group is word k % 6 of curve half k / 6.
    for (int k = 0; k < fbparse::kAdjustMax; ++k)
        for (int j = 0; j < 7; ++j) (&set->attrAdjustCurve[j][k / 6].minParamRatio)[k % 6] = data->adjustParams[k][j];
    // Writes by word offset from outdoorIsoThreshold, so the struct's fields must be consecutive
    // floats in the order of kOtherKeys.
    for (int k = 0; k < fbparse::kOtherMax; ++k) (&set->otherFbParam.outdoorIsoThreshold)[k] = data->otherParams[k];
    for (int i = 0; i < fbref::kIsoSteps; ++i) {
        // Transposed like the ISO rows: c is the key and i the step, so number 2 of the first key
        // becomes bp_params[2].iso.
        for (int c = 0; c < 4; ++c) (&set->bp_params[i].iso)[c] = fbTruncate(data->backPortraitParams[c][i]);
    }
    storeRefIsoRows(set, data->isoParams);
    set->versionId = data->versionId;
    set->platFormId = data->platFormId;
    set->video_allfeature_flag = data->videoAllfeatureFlag;
    set->contourOptiFlag = data->contourOptiFlag;
    set->gpuCacheFrameNum = data->gpuCacheFrameNum;
    set->aiMakeUpVersion = data->aiMakeUpVersion;
    set->featureFlag = data->featureFlag;
    set->softenType_flag = data->softenType_flag;
    set->whitenType_flag = data->whitenType_flag;
    set->aiDeblemishRatio_flag = data->aiDeblemishRatio_flag;
    set->lightDeblemishRatio_flag = data->lightDeblemishRatio_flag;
    set->morphType_flag = data->morphType_flag;
    set->supportBackCameraAllfeatureFlag = data->supportBackCameraAllfeatureFlag;
}

// Opens mParamFilePath, so getFbFilePath must have succeeded first. It fills the three version
// words, three feature rows and the feature flag; other groups of the record stay as they were.
int BeautyParamsParseRef::parseCpuPfbParams() {
    json_object* root = openDocument(mParamFilePath);
    if (root == nullptr) return -1;
    fbref::pfb_file_data_t& d = mCpuPfbParamData;
    d.versionId = getValueInt(root, "facebeauty_version_id", 0);
    d.platFormId = getValueInt(root, "facebeauty_platform", 0);
    d.modeParamFlag = getValueInt(root, "support_mode_param_flag", 0);
    RLOG(2, "mCpuPfbParamData versionId: %d, platFormId: %d, mode_param_flag: %d", d.versionId, d.platFormId,
         d.modeParamFlag);
    char node[400];
    // The path goes straight from camera to stream. The mode flag read above is logged but does
    // not add a mode level here.
    std::snprintf(node, sizeof(node), "%s.%s.default_params", kRefCameras[mFileParseInfo.camera_type],
                  kRefStreams[mFileParseInfo.stream_type]);
    readLists(root, node, fbparse::kPreviewKeys, 3, &d.defaultParams[0][0], 20, 20);
    std::snprintf(node, sizeof(node), "%s.%s.feature_flag", kRefCameras[mFileParseInfo.camera_type],
                  kRefStreams[mFileParseInfo.stream_type]);
    // Reads "enable" and "value"; a file without this group gives 0 for both.
    getFlagData(root, node, &d.featureFlag.enable, 2);
    json_object_put(root);
    return 0;
}

// Updates a set partially: of the per-feature vectors it writes columns 7, 8 and 21, and the
// caller's values in the other columns remain. Return codes match those of read().
int BeautyParamsParseRef::getPreFaceBeautyParam(RefSet* set) {
    RLOG(2, "E");
    if (refused()) return -2;
    if (set == nullptr) return -1;
    int ret = getFbFilePath();
    if (ret != 0) {
        RLOG(1, "getFbFilePath failed!!! ret = %d", ret);
        return -1;
    }
    ret = parseCpuPfbParams();
    if (ret != 0) {
        RLOG(1, "parse_fb_params failed!!! ret = %d", ret);
        return -1;
    }
    const fbref::pfb_file_data_t& d = mCpuPfbParamData;
    for (int p = 0; p < 3; ++p) {
        storeRefColumns(set, kRefPreviewColumns[p], d.defaultParams[p]);
    }
    storeRefIsoRows(set, d.isoParams);
    // The video, contour, cache, make-up version and back-camera fields are not assigned on this
    // path, so the set keeps the caller's values there.
    set->versionId = d.versionId;
    set->platFormId = d.platFormId;
    set->featureFlag = d.featureFlag;
    set->softenType_flag = d.softenType_flag;
    set->whitenType_flag = d.whitenType_flag;
    set->aiDeblemishRatio_flag = d.aiDeblemishRatio_flag;
    set->lightDeblemishRatio_flag = d.lightDeblemishRatio_flag;
    set->morphType_flag = d.morphType_flag;
    RLOG(2, "X");
    return 0;
}

// format must take one double, because each float is widened before it is passed.
void BeautyParamsParseRef::printVector(const char* title, const float* values, const char* format) const {
    // Two lines: features 0 to 6, then the rest.
    for (int part = 0; part < 2; ++part) {
        char line[1024];
        int used = std::snprintf(line, sizeof(line), "%s:", title);
        const int from = part == 0 ? 0 : 7, to = part == 0 ? 7 : fbref::kFeatures;
        // snprintf returns the length it wanted, so used can pass the end of line once text is
        // cut. Testing it before each append keeps the pointer inside the buffer and the remaining
        // size from wrapping round.
        for (int k = from; k < to && used > 0 && static_cast<size_t>(used) < sizeof(line); ++k) {
            used += std::snprintf(line + used, sizeof(line) - static_cast<size_t>(used), " %s:", kRefFeatureKeys[k]);
            if (used > 0 && static_cast<size_t>(used) < sizeof(line))
                used += std::snprintf(line + used, sizeof(line) - static_cast<size_t>(used), format,
                                      static_cast<double>(values[k]));
        }
        RLOG(4, "%s", line);
    }
}

void BeautyParamsParseRef::printBeautyParam(const RefSet* set) const {
    // Leaving early below level 4 avoids formatting many lines that RLOG would then drop.
    if (set == nullptr || mLogLevel < 4) return;
    // The back-portrait layout fills none of the feature vectors, so its ISO steps are printed
    // alone.
    if (mFileParseInfo.camera_type == kRefBackPortrait) {
        for (int i = 0; i < fbref::kIsoSteps; ++i)
            RLOG(4, "bp_params[%d], iso: %d, skinSoften:%d, skinWhiten: %d\n", i, set->bp_params[i].iso,
                 set->bp_params[i].skinSoften, set->bp_params[i].skinWhiten);
        return;
    }
    char title[64];
    printVector("originFbParam", set->originFbParam, "%.0f");
    printVector("inputFbParamScale", set->inputFbParamScale, "%.2f");
    for (int r = 0; r < 4; ++r) {
        std::snprintf(title, sizeof(title), "raceAdjustRatio[%d]", r);
        printVector(title, set->raceAdjustRatio[r], "%.2f");
    }
    for (int r = 0; r < 7; ++r) {
        std::snprintf(title, sizeof(title), "ageGenderRegionAdjustRatio[%d]", r);
        printVector(title, set->ageGenderRegionAdjustRatio[r], "%.2f");
    }
    for (int j = 0; j < 7; ++j)
        for (int c = 0; c < 2; ++c) {
            const FbAttrAdjustCurve& a = set->attrAdjustCurve[j][c];
            RLOG(4, "attrAdjustCurve[%d][%d]: %.2f %.2f %.0f %.0f %.0f %.0f", j, c, static_cast<double>(a.minParamRatio),
                 static_cast<double>(a.maxParamRatio), static_cast<double>(a.paramT1), static_cast<double>(a.paramT2),
                 static_cast<double>(a.paramT3), static_cast<double>(a.paramT4));
        }
    const FbOtherParam& o = set->otherFbParam;
    RLOG(4, "otherFbParam: %.0f %.0f %.0f %.2f %.0f", static_cast<double>(o.outdoorIsoThreshold),
         static_cast<double>(o.outdoorFemaleWihtenThreshold), static_cast<double>(o.outdoorMaleWhitenThreshold),
         static_cast<double>(o.genderFaceLumaRatioThreshold), static_cast<double>(o.genderIsoThreshold));
    for (int r = 0; r < 3; ++r) {
        std::snprintf(title, sizeof(title), "countryRegionRatio[%d]", r);
        printVector(title, set->countryRegionRatio[r], "%.2f");
    }
    for (int r = 0; r < 4; ++r) {
        std::snprintf(title, sizeof(title), "inputMappingCurve[%d]", r);
        printVector(title, set->inputMappingCurve[r], "%.0f");
    }
    for (int i = 0; i < fbref::kIsoSteps; ++i) {
        const fbref::IsoAdjustRatio_t& s = set->isoAdjustRatio[i];
        RLOG(4, "isoAdjustRatio[%d]: iso %.0f, depouch %.2f, soften %.2f, softenSharpen %.2f, skinWhiten %.2f", i,
             static_cast<double>(s.iso), static_cast<double>(s.depouchRatio), static_cast<double>(s.softenRatio),
             static_cast<double>(s.softenSharpenRatio), static_cast<double>(s.skinWhitenRatio));
    }
    RLOG(4,
         "versionId:%d, platFormId:%d, video_allfeature_flag:%d, contourOptiFlag:%d, gpuCacheFrameNum:%d, "
         "featureFlag:{%d, %d}, softenType_flag:{%d, %d}, whitenType_flag:{%d, %d}, morphType_flag:{%d, %d}",
         set->versionId, set->platFormId, set->video_allfeature_flag, set->contourOptiFlag, set->gpuCacheFrameNum,
         set->featureFlag.enable, set->featureFlag.value, set->softenType_flag.enable, set->softenType_flag.value,
         set->whitenType_flag.enable, set->whitenType_flag.value, set->morphType_flag.enable,
         set->morphType_flag.value);
}

extern "C" {

// These three C-linkage wrappers ignore the log level and return the called function's result
// unchanged. The const_cast only bridges its char* parameter.
int getFbVersionIDRef(const char* path, int* out, log_level_t) { return getFbVersionID(const_cast<char*>(path), out); }
int getFbPlatformRef(const char* path, int* out, log_level_t) { return getFbPlatform(const_cast<char*>(path), out); }
int getFbAlgoLibFlagRef(const char* path, int* out, log_level_t) {
    return getFbAlgoLibFlag(const_cast<char*>(path), out);
}

}  // extern "C"
