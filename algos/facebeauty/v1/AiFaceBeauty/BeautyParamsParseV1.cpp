/*
 * Reads the JSON tuning file that suits a capture mode, camera and stream into flat parameter
 * records. openChosen checks the indices, has the file chosen and returns its root, which the
 * calling reader must release. The full readers go through read and parse, which fill a local set
 * and replace the caller's set on success; the preview and WeChat readers pick fewer keys from the
 * same kind of node. The node depends on mInfo, copied at construction, and falls back to more
 * general ones when it has no members. The C functions at the end read single header numbers
 * without a parser object.
 */
#include "BeautyParamsParseV1.h"

#include <json.h>

#include <cstdio>
#include <cstring>
#include <iterator>

#include "DIZFileSystem.h"
#include "DIZLogTag.h"
#include "DIZInterfaceLog.h"
#include "facebeauty/v0/AiFaceBeauty/BeautyParamsNames.h"
#include "facebeauty/v0/AiFaceBeauty/BeautyParamsParse.h"
#include "facebeauty/v0/AiFaceBeauty/FbParamHeaders.h"

using SetV1 = fbv1::FaceBeautyParamSet_t;

// The groups are read value by value in their field order.
static_assert(sizeof(FbAttrAdjustCurve) == 6 * sizeof(float), "six curve values");
// The readers index these groups from the address of their first float. The size checks rule out
// padding and extra fields, but a changed field order would go unnoticed and has to be matched in
// the key tables.
static_assert(sizeof(FbOtherParam) == 5 * sizeof(float), "five other values");
static_assert(sizeof(FbIsoAdjustRatio) == 15 * sizeof(float), "fifteen ISO values");

namespace {

// The file chooser's lines under the module tag, in the name of the step that chose.
class ModuleChooserLog final : public FbChooserLog {
public:
    // Keeps the pointer and not the text, so the step name must outlive the logger. The callers
    // here use literals or __func__ with a logger that lives for one call.
    explicit ModuleChooserLog(const char* step) : step_(step) {}
    void line(int level, const char* file, int sourceLine, const char* format, va_list args) const override {
        char message[1024];
        // Text beyond 1023 characters is cut. The finished message is later printed through "%s",
        // so a percent sign inside it is not taken for a conversion again.
        std::vsnprintf(message, sizeof(message), format, args);
        const DIZLogModule& tag = diztag::ALGO_FACEBEAUTY;
        // Chooser levels 1 error, 2 info, 3 debug, 4 verbose (printed at debug).
        switch (level) {
            case 0:
            case 1: DIZ_LOG_TAG_FROM(tag, file, sourceLine, step_, DIZ_LOG_ERROR, 0, "ERROR", "%s", message); break;
            case 2: DIZ_LOG_TAG_FROM(tag, file, sourceLine, step_, DIZ_LOG_INFO, 2, "INFO", "%s", message); break;
            case 3: DIZ_LOG_TAG_FROM(tag, file, sourceLine, step_, DIZ_LOG_DEBUG, 3, "DEBUG", "%s", message); break;
            default: DIZ_LOG_TAG_FROM(tag, file, sourceLine, step_, DIZ_LOG_VERBOSE, 3, "VERBOSE", "%s", message); break;
        }
    }

private:
    const char* step_;
};

// Number lists of the file; a member that is missing has no text.
int str2nums(const char* text, float* out, int max) {
    // Returning 0 without touching out lets callers preset their defaults: zeros in most places,
    // 1.0 for the ISO rows.
    if (text == nullptr) {
        DIZ_LOGD(ALGO_FACEBEAUTY, " fb json str is null, return");
        return 0;
    }
    return BeautyParamsParse::str2nums(text, out, max);
}

// The position is the capmode_type, and entry 0 is the mode that chooseNode falls back to, so
// commonMode has to stay first.
constexpr const char* kCapModes[] = {"commonMode",  "videoMode",         "portraitMode", "nightMode",
                                     "stickerMode", "dualViewVideoMode", "idPhotoMode"};
// The position is the camera_type. kRearSelf and kBackPortrait below are positions in this table,
// and 0 must remain the front camera, because rear_self falls back to it.
constexpr const char* kCameras[] = {"front", "back", "back_portrait", "wechat", "rear_self"};
constexpr const char* kStreams[] = {"preview", "snapshot"};
constexpr int kParamTypeMax = 14;  // groups of a node
constexpr int kRearSelf = 4;
constexpr int kBackPortrait = 2;
constexpr int kBackPortraitMembers = 5;
// All sixteen keys are read, but parseWechat copies kFb3rdFeatures of them in this order, so the
// keys with a place in the record have to stand first.
constexpr int kWechatKeys = 16;
constexpr const char* kWechatKeyNames[kWechatKeys] = {
    "Depouch", "SkinSoften", "SkinWhiten", "NarrowNose", "EnlargeEyes", "SlimFace", "SmallFace", "CheekBone",
    "DragChin", "Shadow", "MakeUp", "NarrowFace", "FullTemple", "SqueezeZygoma", "DragHairline", "StretchFace"};

// A key's position is its level index and also its column in the scale, mapping and ratio tables,
// so a moved key moves its data in each of them. Too many entries fail to compile, whereas too few
// would leave null pointers that are then formatted as text.
constexpr const char* kLevelKeys[fbv1::kFileLevels] = {
    "Deblemish",  "ProtectTilak", "Depouch",       "PupilContrast", "PupilBright",   "EyeWhiten",    "EyeSharpening",
    "SkinSoften", "SkinWhiten",   "NeckSoften",    "HigherNose",    "NarrowNose",    "EnlargeEyes",  "SlimFace",
    "SmallFace",  "CheekBone",    "DragChin",      "Shadow",        "MakeUp",        "EyeBrown",     "LipsPink",
    "TeethWhite", "SoftenSharp",  "EyeSharpenOwn", "Defolds",       "BeardSharp",    "UnifyColor",   "AiMakeUp",
    "AiFaceWarp", "NarrowFace",   "FullTemple",    "SqueezeZygoma", "DragHairline",  "StretchFace",  "AiFaceShadow",
    "AiFaceRetouch", "AiDeFacialShine"};

// This generation's files list the gender ISO threshold before the luma ratio; the five values
// fill the set's other thresholds in this key order (the first generation's list swaps the two).
constexpr const char* kOtherKeys[fbparse::kOtherMax] = {"outdoorIsoThreshold", "outdoorFemaleBrightThreshold",
                                                       "outdoorMaleBrightThreshold", "genderIsoThreshold",
                                                       "genderFaceLumaRatioThreshold"};

// Links a key at the root of the document with an integer field, so that one loop in parse handles
// them all. New header numbers need just a row in the table.
struct TopKey {
    const char* key;
    int32_t SetV1::*field;
    int32_t fallback;  // when the key is missing
};
constexpr TopKey kTopKeys[] = {
    {"facebeauty_version_id", &SetV1::versionId, 0},
    {"facebeauty_platform", &SetV1::platFormId, 0},
    {"support_mode_param_flag", &SetV1::supportModeParamFlag, 0},
    {"support_video_allfeature_flag", &SetV1::video_allfeature_flag, 0},
    {"contour_optimize_flag", &SetV1::contourOptiFlag, 0},
    {"use_aiDeblemishFlag_IN", &SetV1::useAiDeblemishFlagIN, 0},
    {"use_eyeRetouchFlag_IN", &SetV1::useEyeRetouchFlagIN, 0},
    {"use_beautyBodyLib_IN", &SetV1::useBeautyBodyLibIN, 0},
    {"gpu_cache_frame_num", &SetV1::gpuCacheFrameNum, 2},
    {"ai_make_up_version", &SetV1::aiMakeUpVersion, 0},
    {"face_info_version", &SetV1::faceInfoVersion, 0},
    {"aideblemish_sdk_version", &SetV1::aiDeblemishSDKVersion, 1},
    {"face_info_sd_parallel", &SetV1::faceInfoSdParallel, 0},
    {"support_back_camera_allfeature_flag", &SetV1::support_back_camera_allfeature_flag, 0},
};

// Links a key below the chosen node with an enable/value pair. There is no fallback column: a
// missing number leaves the zero that read put into the set.
struct FlagKey {
    const char* key;
    FlagData_t SetV1::*field;
};
constexpr FlagKey kFlagKeys[] = {
    {"feature_flag", &SetV1::featureFlag},
    {"softenType_flag", &SetV1::softenType_flag},
    {"whitenType_flag", &SetV1::whitenType_flag},
    {"skinwhiten_colortemperature_flag", &SetV1::skinwhiten_colortemperature_flag},
    {"aiDeblemishRatio_flag", &SetV1::aiDeblemishRatio_flag},
    {"aiDeblemishFunction_flag", &SetV1::aiDeblemishFunction_flag},
    {"eyeRetouchRatio_flag", &SetV1::eyeRetouchRatio_flag},
    {"eyeRetouchFunction_flag", &SetV1::eyeRetouchFunction_flag},
    {"morphType_flag", &SetV1::morphType_flag},
    {"morphRefineType_flag", &SetV1::morphRefineType_flag},
};

template <size_t N>
const char* nameAt(const char* const (&names)[N], int index) {
    // An index outside the table yields an empty name instead of a read past its end. The sign is
    // tested first, since a negative number would turn into a huge one in the cast.
    return index >= 0 && static_cast<size_t>(index) < N ? names[index] : "";
}

// An integer member: a number, or a text that starts with one.
bool intAt(json_object* root, const char* path, int32_t* out) {
    json_object* v = nullptr;
    // A missing member leaves *out as it was, so callers preset their default. A member whose text
    // has no leading number counts as found and gives 0, and an integer beyond 32 bits is limited
    // to the int range by json-c.
    if (!JsonGetObj(root, path, &v)) return false;
    *out = json_object_get_int(v);
    return true;
}

// A group's path and its member count against the most the reader takes (not enforced).
void groupLine(json_object* root, const char* node, const char* group, const char* countName, const char* maxName,
               int most) {
    char path[512];
    std::snprintf(path, sizeof(path), "%s.%s", node, group);
    DIZ_LOGD(ALGO_FACEBEAUTY, "nodePath: %s", path);
    DIZ_LOGD(ALGO_FACEBEAUTY, "%sParamLength: %d, FB_PARAM_%s_MAX_LENGTH: %d", countName, JsonGetObjLength(root, path),
             maxName, most);
}

// The integer at a dotted path of the file, or -1 (logged in the reader's name) with *out unchanged.
int readHeader(const char* fn, const char* path, const char* key, bool named, int* out) {
    // The temporary logger lives until readFbHeader returns, so fn has to be valid for just this
    // call.
    return readFbHeader(path, key, named, out, ModuleChooserLog(fn));
}

bool indexesKnown(const fileParseInfo_t& info) {
    // Tests the sign before the cast for the same reason as nameAt. Passing for all three indices
    // guarantees that the path builders find real names.
    auto within = [](int v, size_t n) { return v >= 0 && static_cast<size_t>(v) < n; };
    return within(info.capmode_type, std::size(kCapModes)) && within(info.camera_type, std::size(kCameras)) &&
           within(info.stream_type, std::size(kStreams));
}

}  // namespace

BeautyParamsParseV1::BeautyParamsParseV1(fileParseInfo_t* fileParseInfo, configParam_t* config) {
    // Gives the indices defined values even when no info is passed. mHaveInfo then stays false and
    // openChosen refuses to work.
    std::memset(&mInfo, 0, sizeof(mInfo));
    if (config != nullptr) mConfig = *config;
    if (fileParseInfo == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "fileParseInfo_ptr is NULL!!!");
        return;
    }
    mInfo = *fileParseInfo;
    // The three texts come from the caller and may fill their arrays completely. Forcing the last
    // byte to zero makes them usable as C strings, at the cost of one character in that case.
    mInfo.fb_param_xml_path[sizeof(mInfo.fb_param_xml_path) - 1] = '\0';
    mInfo.project_name[sizeof(mInfo.project_name) - 1] = '\0';
    mInfo.sensor_name[sizeof(mInfo.sensor_name) - 1] = '\0';
    mHaveInfo = true;
}

BeautyParamsParseV1::~BeautyParamsParseV1() { DIZ_LOGI(ALGO_FACEBEAUTY, "destroy BeautyParamsParseV1"); }

// Builds the dotted path of a parameter node. Mode 2, camera 1 and stream 1 give
// "portraitMode.back.snapshot", or "back.snapshot" for files without mode nodes.
void BeautyParamsParseV1::nodeName(const fileParseInfo_t& info, bool modeParams, char* out, size_t size) {
    const char* camera = nameAt(kCameras, info.camera_type);
    const char* stream = nameAt(kStreams, info.stream_type);
    if (modeParams)
        std::snprintf(out, size, "%s.%s.%s", nameAt(kCapModes, info.capmode_type), camera, stream);
    else
        std::snprintf(out, size, "%s.%s", camera, stream);
}

// A node without members counts as missing: rear_self is read as front, then the common mode.
void BeautyParamsParseV1::chooseNode(json_object* root, bool modeParams, char* node, size_t size) const {
    // Works on a copy, because the fallbacks change the indices and mInfo must keep the caller's
    // choice. With mode nodes, nightMode.rear_self.snapshot is followed by
    // nightMode.front.snapshot and then commonMode.front.snapshot.
    fileParseInfo_t info = mInfo;
    nodeName(info, modeParams, node, size);
    const int members = JsonGetObjLength(root, node);
    DIZ_LOGD(ALGO_FACEBEAUTY, "nodePath: %s, paramTypeLength: %d, PARAM_TYPE_MAX: %d", node, members, kParamTypeMax);
    if (members == 0) {
        DIZ_LOGD(ALGO_FACEBEAUTY, "%s params not exist!!!", node);
        if (info.camera_type == kRearSelf) {
            info.camera_type = 0;
            nodeName(info, modeParams, node, size);
        }
    }
    if (JsonGetObjLength(root, node) == 0) {
        DIZ_LOGD(ALGO_FACEBEAUTY, "%s params not exist!!!", node);
        // The last fallback is taken without another look. If it has no members either, the key
        // lookups that follow find nothing and the defaults stand. Without mode nodes this step
        // builds the same path again.
        info.capmode_type = 0;
        nodeName(info, modeParams, node, size);
    }
}

// Fills *out from the root keys, then from one node. Absent keys are skipped and not written, so
// the caller must pass a zeroed set. Returns 0, or -2 when the back-portrait node has too many
// members.
int BeautyParamsParseV1::parse(json_object* root, SetV1* out) {
    for (const TopKey& k : kTopKeys) {
        if (intAt(root, k.key, &(out->*k.field))) continue;
        DIZ_LOGD(ALGO_FACEBEAUTY, "json_object '%s' is null", k.key);
        out->*k.field = k.fallback;
    }
    char path[512];
    // This camera has a layout of its own and returns before the general groups. Its path never
    // includes a capture mode, whatever supportModeParamFlag says.
    if (mInfo.camera_type == kBackPortrait) {
        // Only the back-portrait rows: ISO threshold, soften, whiten and style, ten each.
        std::snprintf(path, sizeof(path), "%s.%s", nameAt(kCameras, kBackPortrait), nameAt(kStreams, mInfo.stream_type));
        const int members = JsonGetObjLength(root, path);
        if (members > kBackPortraitMembers) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "paramTypeLength more than BP_FB_PARAM_DEFAULT_MAX_LENGTH: %d",
                     kBackPortraitMembers);
            return -2;
        }
        char key[600];
        // The file stores columns and the set stores rows: the third number of the second key goes
        // to bp_params[2].skinSoften. The write steps through the four fields starting at iso, so
        // kBackPortraitKeys has to follow their order. Numbers missing from a list become 0.
        for (int column = 0; column < 4; ++column) {
            std::snprintf(key, sizeof(key), "%s.%s", path, fbparse::kBackPortraitKeys[column]);
            float v[10] = {};
            str2nums(JsonGetStr(root, key), v, 10);
            for (int r = 0; r < 10; ++r) (&out->bp_params[r].iso)[column] = fbTruncate(v[r]);
        }
        return 0;
    }
    char node[256];
    // Comes after the loop over the root keys, because supportModeParamFlag decides whether the
    // path starts with a capture mode.
    chooseNode(root, out->supportModeParamFlag != 0, node, sizeof(node));
    groupLine(root, node, "default_params", "default", "DEFAULT", fbv1::kFileLevels);
    for (int i = 0; i < fbv1::kFileLevels; ++i) {
        std::snprintf(path, sizeof(path), "%s.default_params.%s", node, kLevelKeys[i]);
        // The twenty numbers split as 1 level, 1 scale, 4 mapping points, 3 region, 4 race and 7
        // age and gender ratios. The number at index 7, for example, lands in
        // countryRegionRatio[1][i].
        float col[20] = {};
        // An absent or empty list leaves the whole column as the caller prepared it.
        if (str2nums(JsonGetStr(root, path), col, 20) == 0) continue;
        out->originFbParam.levels()[i] = col[0];
        out->inputFbParamScale[i] = col[1];
        for (int r = 0; r < 4; ++r) out->inputMappingCurve[r][i] = col[2 + r];
        for (int r = 0; r < 3; ++r) out->countryRegionRatio[r][i] = col[6 + r];
        for (int r = 0; r < 4; ++r) out->raceAdjustRatio[r][i] = col[9 + r];
        for (int r = 0; r < 7; ++r) out->ageGenderRegionAdjustRatio[r][i] = col[13 + r];
    }
    // Seven values per key, one per human type.
    groupLine(root, node, "adjust_params", "adjust", "ADJUST", fbparse::kAdjustMax);
    for (int key = 0; key < fbparse::kAdjustMax; ++key) {
        std::snprintf(path, sizeof(path), "%s.adjust_params.%s", node, fbparse::kAdjustKeys[key]);
        float v[7] = {};
        if (str2nums(JsonGetStr(root, path), v, 7) == 0) continue;
        // Consecutive runs of six keys fill one curve each: key 8 goes to curve 8 / 6 = 1, value 8
        // % 6 = 2, and its seven numbers spread over attrAdjustCurve[0..6][1].
        for (int h = 0; h < 7; ++h) (&out->attrAdjustCurve[h][key / 6].minParamRatio)[key % 6] = v[h];
    }
    groupLine(root, node, "other_params", "other", "OTHER", fbparse::kOtherMax);
    for (int key = 0; key < fbparse::kOtherMax; ++key) {
        std::snprintf(path, sizeof(path), "%s.other_params.%s", node, kOtherKeys[key]);
        float v = 0;
        // Key number and field number are the same here, so kOtherKeys has to list its keys in the
        // field order of FbOtherParam.
        if (str2nums(JsonGetStr(root, path), &v, 1) != 0) (&out->otherFbParam.outdoorIsoThreshold)[key] = v;
    }
    // Every ISO number 1.0 unless given; a group of 17 members or more is not read (all 0).
    std::snprintf(path, sizeof(path), "%s.iso", node);
    DIZ_LOGD(ALGO_FACEBEAUTY, "nodePath: %s", path);
    if (JsonGetObjLength(root, path) >= fbparse::kIsoGroupLimit) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "isoParamLength more than FB_PARAM_ADJUST_MAX_LENGTH: %d",
                 fbparse::kIsoGroupLimit - 1);
    } else {
        for (int key = 0; key < 15; ++key) {
            std::snprintf(path, sizeof(path), "%s.iso.%s", node, fbparse::kIsoKeys[key]);
            // Preset to 1.0 for every key, and the count that str2nums returns is ignored, because
            // an absent list is a valid case here and not a reason to skip the column.
            float v[10];
            for (float& x : v) x = 1.0f;
            str2nums(JsonGetStr(root, path), v, 10);
            // Transposes as above: the key picks the field within a row and the position in the
            // list picks the row, so number 4 of key 0 becomes isoAdjustRatio[4].iso.
            for (int r = 0; r < 10; ++r) (&out->isoAdjustRatio[r].iso)[key] = v[r];
        }
    }
    for (const FlagKey& k : kFlagKeys) {
        FlagData_t& flag = out->*k.field;
        DIZ_LOGD(ALGO_FACEBEAUTY, "nodePath: %s.%s", node, k.key);
        std::snprintf(path, sizeof(path), "%s.%s.enable", node, k.key);
        // enable and value are looked up separately and the results are not checked, so a flag
        // with one of them missing keeps 0 for that one.
        intAt(root, path, &flag.enable);
        std::snprintf(path, sizeof(path), "%s.%s.value", node, k.key);
        intAt(root, path, &flag.value);
    }
    return 0;
}

// Common entry of the readers: returns the root object of the chosen file, or null after logging
// the reason. The caller owns the returned reference and must give it back with json_object_put.
// The step name serves the log lines.
json_object* BeautyParamsParseV1::openChosen(const char* fallback, const char* step) {
    if (mHaveInfo && !indexesKnown(mInfo)) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "capmode_type %d, camera_type %d or stream_type %d outside the name tables",
                 mInfo.capmode_type, mInfo.camera_type, mInfo.stream_type);
        return nullptr;
    }
    char file[256] = {};
    // Without a file choice the step fails with a code of our own (-3); callers act only on the failure.
    const int ret = mHaveInfo ? chooseFbParamFile(mInfo, fallback, file, sizeof(file), ModuleChooserLog(step)) : -3;
    if (ret != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "%s failed!!! ret = %d", step, ret);
        return nullptr;
    }
    json_object* root = dizfs::jsonFromFile(file);
    // A document that is not an object is refused like an unreadable one, not read as all defaults.
    if (root == nullptr || !json_object_is_type(root, json_type_object)) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "json file open parse failed!!!");
        DIZ_LOGE(ALGO_FACEBEAUTY, "parse_fb_params failed!!! ret = %d", -1);
        // The reference is still owned here although the document is refused, so it has to be
        // released before returning null.
        if (root != nullptr) json_object_put(root);
        return nullptr;
    }
    return root;
}

// Reads a complete set. Returns 0, -2 for an index outside the name tables, and -1 for the other
// failures, including a -2 from parse. *set changes on success alone, so after a failure the
// caller still has its previous values.
int BeautyParamsParseV1::read(const char* fallback, const char* step, SetV1* set) {
    // openChosen makes the same test but can report just null. Testing here first is what lets
    // this reader answer -2.
    if (mHaveInfo && !indexesKnown(mInfo)) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "capmode_type %d, camera_type %d or stream_type %d outside the name tables",
                 mInfo.capmode_type, mInfo.camera_type, mInfo.stream_type);
        return -2;
    }
    json_object* root = set != nullptr ? openChosen(fallback, step) : nullptr;
    if (root == nullptr) return -1;
    int ret = 0;
    // parse skips absent keys, so the local set starts from zero. Without this, gaps in the file
    // would show up as random numbers.
    SetV1 parsed;
    std::memset(&parsed, 0, sizeof(parsed));
    // The level and mapping column the files do not give keep the caller's values.
    parsed.originFbParam.eyeRetouch = set->originFbParam.eyeRetouch;
    // Column kFileLevels lies directly after the columns read from the file and belongs to the
    // level that has no key. It is carried over, since the final assignment would otherwise
    // replace it with zeros.
    for (int r = 0; r < 4; ++r) parsed.inputMappingCurve[r][fbv1::kFileLevels] = set->inputMappingCurve[r][fbv1::kFileLevels];
    ret = parse(root, &parsed);
    // Nothing in parsed points into the document, so it can go before the result is checked, which
    // covers both outcomes with one call.
    json_object_put(root);
    if (ret != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "parseParams failed!");
        DIZ_LOGE(ALGO_FACEBEAUTY, "parse_fb_params failed!!! ret = %d", ret);
        return -1;
    }
    *set = parsed;
    return 0;
}

int BeautyParamsParseV1::getFacebeautyParam(SetV1* set) {
    return read("fb_default", "getFbFilePath", set);
}

// Differs from getFacebeautyParam in the fallback name given to the file choice and in the step
// name of the log lines.
int BeautyParamsParseV1::getFacebeautyOriginModeParam(SetV1* set) {
    return read("fb_original", "getFbOriginalModeFilePath", set);
}

// A short read for the preview: three header numbers, three lists and one flag. It writes straight
// into the caller's set, so fields not mentioned below keep their old content. An unknown index
// ends as -1 here, not as -2.
int BeautyParamsParseV1::getPreFaceBeautyParam(SetV1* set) {
    json_object* root = set != nullptr ? openChosen("fb_default", "getFbFilePath") : nullptr;
    if (root == nullptr) return -1;
    int32_t version = 0, platform = 0, modeFlag = 0;
    intAt(root, "facebeauty_version_id", &version);
    intAt(root, "facebeauty_platform", &platform);
    intAt(root, "support_mode_param_flag", &modeFlag);
    DIZ_LOGI(ALGO_FACEBEAUTY, "mCpuPfbParamData versionId: %d, platFormId: %d, mode_param_flag: %d", version,
             platform, modeFlag);
    // The node: mode.camera.stream (or camera.stream), rear_self read as front when it has no node,
    // then the common mode.
    char node[256];
    // Needs modeFlag from the header reads above. It goes through the same fallbacks as the full
    // parse, so both take their values from the same node.
    chooseNode(root, modeFlag != 0, node, sizeof(node));
    // Three keys of twenty numbers, packed into the first sixty floats of the set.
    float numbers[3][20] = {};
    char path[512];
    for (int k = 0; k < 3; ++k) {
        std::snprintf(path, sizeof(path), "%s.default_params.%s", node, fbparse::kPreviewKeys[k]);
        str2nums(JsonGetStr(root, path), numbers[k], 20);
    }
    FlagData_t feature{0, 0};
    std::snprintf(path, sizeof(path), "%s.feature_flag.enable", node);
    intAt(root, path, &feature.enable);
    std::snprintf(path, sizeof(path), "%s.feature_flag.value", node);
    intAt(root, path, &feature.value);
    // Everything needed is in locals by now, so the document is released before the set is
    // touched.
    json_object_put(root);
    static_assert(sizeof(numbers) <= sizeof(set->originFbParam) + sizeof(set->inputFbParamScale), "sixty floats");
    // Number j of list k lands at float 20 * k + j, so the fifth number of the third list is at
    // 44. What doesn't fit into originFbParam continues in inputFbParamScale, which has to follow
    // it directly; in this form neither holds its usual meaning.
    std::memcpy(reinterpret_cast<float*>(&set->originFbParam), numbers, sizeof(numbers));
    // A full parse would preset these ratios to 1.0, but this reader leaves them at zero. The
    // flags below are cleared as well, so values from an earlier full read don't mix with the
    // preview numbers.
    std::memset(set->isoAdjustRatio, 0, sizeof(set->isoAdjustRatio));
    set->versionId = version;
    set->platFormId = platform;
    set->featureFlag = feature;
    for (FlagData_t SetV1::*f : {&SetV1::softenType_flag, &SetV1::whitenType_flag,
                                 &SetV1::skinwhiten_colortemperature_flag, &SetV1::aiDeblemishRatio_flag,
                                 &SetV1::aiDeblemishFunction_flag, &SetV1::eyeRetouchRatio_flag,
                                 &SetV1::eyeRetouchFunction_flag})
        set->*f = FlagData_t{0, 0};
    return 0;
}

// Reads the WeChat record. Any failure comes back as -1, including the -2 of parseWechat, and the
// document is released in both outcomes.
int BeautyParamsParseV1::getPreFaceBeautyParam3rd(FaceBeautyParamSet3rd* set) {
    json_object* root = set != nullptr ? openChosen("fb_default", "getFbFilePath") : nullptr;
    if (root == nullptr) return -1;
    const int ret = parseWechat(root, set);
    json_object_put(root);
    return ret == 0 ? 0 : -1;
}

// Returns -2 when the camera's object or its stream node is missing. Both checks come before the
// first write, so *set is then unchanged. The capture mode is not part of the path.
int BeautyParamsParseV1::parseWechat(json_object* root, FaceBeautyParamSet3rd* set) {
    // rear_self reads the front camera's object and node.
    const char* camera = nameAt(kCameras, mInfo.camera_type == kRearSelf ? 0 : mInfo.camera_type);
    json_object* cameraObject = nullptr;
    if (!JsonGetObj(root, camera, &cameraObject) || !json_object_is_type(cameraObject, json_type_object)) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "defaultParamObject is NULL: %p", static_cast<void*>(nullptr));
        DIZ_LOGE(ALGO_FACEBEAUTY, "parse PlatFormId failed!");
        return -2;
    }
    json_object* value = nullptr;
    // An absent wechat_platform gives 0 and is no failure. json_object_object_get_ex lends its
    // reference, so value must not be released.
    const int32_t platform = json_object_object_get_ex(cameraObject, "wechat_platform", &value) ? json_object_get_int(value) : 0;
    char node[256];
    std::snprintf(node, sizeof(node), "%s.%s", camera, nameAt(kStreams, mInfo.stream_type));
    json_object* group = nullptr;
    if (!JsonGetObj(root, node, &group)) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "defaultParamObject: %p", static_cast<void*>(nullptr));
        DIZ_LOGE(ALGO_FACEBEAUTY, "parseParams failed!");
        return -2;
    }
    // Sixteen keys of eleven numbers; the record has places for the first eleven.
    float numbers[kWechatKeys][11] = {};
    char path[512];
    for (int k = 0; k < kWechatKeys; ++k) {
        std::snprintf(path, sizeof(path), "%s.%s", node, kWechatKeyNames[k]);
        str2nums(JsonGetStr(root, path), numbers[k], 11);
    }
    set->wechatPlatformId = platform;
    DIZ_LOGD(ALGO_FACEBEAUTY, "wechat_platFormId: %d", platform);
    for (int f = 0; f < kFb3rdFeatures; ++f) {
        // The first nine numbers are placed as in parse. After them come two gender ratios instead
        // of race and age groups: 1 + 1 + 4 + 3 + 2 = 11.
        const float* col = numbers[f];
        set->originFbParam[f] = col[0];
        set->inputFbParamScale[f] = col[1];
        for (int r = 0; r < 4; ++r) set->inputMappingCurve[r][f] = col[2 + r];
        for (int r = 0; r < 3; ++r) set->countryRegionRatio[r][f] = col[6 + r];
        for (int r = 0; r < 2; ++r) set->GenderAdjustRatio[r][f] = col[9 + r];
    }
    return 0;
}

void BeautyParamsParseV1::printRow(const char* title, const float* values, int count) const {
    char line[1024];
    int used = std::snprintf(line, sizeof(line), "%s:", title);
    // snprintf returns the length it would have needed, so used can pass the end of the buffer. At
    // 1020, six more characters give 1026, and the test ends the loop before the offset is used
    // again. The line is then cut short but still terminated.
    for (int k = 0; k < count && used > 0 && static_cast<size_t>(used) < sizeof(line); ++k)
        used += std::snprintf(line + used, sizeof(line) - static_cast<size_t>(used), " %.2f", static_cast<double>(values[k]));
    DIZ_LOGD(ALGO_FACEBEAUTY, "%s", line);
}

void BeautyParamsParseV1::printBeautyParam(const SetV1* set) const {
    // Leaves before any formatting when debug output is off, as the rows below cost many snprintf
    // calls.
    if (set == nullptr || !dizLogEnabled(DIZ_LOG_DEBUG, diztag::ALGO_FACEBEAUTY.id)) return;
    // For this camera parse fills bp_params and the root keys alone, so the other tables have
    // nothing to show.
    if (mInfo.camera_type == kBackPortrait) {
        for (int r = 0; r < 10; ++r)
            DIZ_LOGD(ALGO_FACEBEAUTY, "bp_params[%d], iso: %d, skinSoften:%d, skinWhiten: %d\n", r,
                     set->bp_params[r].iso, set->bp_params[r].skinSoften, set->bp_params[r].skinWhiten);
        return;
    }
    char title[64];
    // The levels and the mapping curve are printed with kLevels, since they include the column
    // that files don't give; the scale and ratio tables stop at kFileLevels.
    printRow("originFbParam", set->originFbParam.levels(), fbv1::kLevels);
    printRow("inputFbParamScale", set->inputFbParamScale, fbv1::kFileLevels);
    for (int r = 0; r < 4; ++r) {
        std::snprintf(title, sizeof(title), "raceAdjustRatio[%d]", r);
        printRow(title, set->raceAdjustRatio[r], fbv1::kFileLevels);
    }
    for (int r = 0; r < 7; ++r) {
        std::snprintf(title, sizeof(title), "ageGenderRegionAdjustRatio[%d]", r);
        printRow(title, set->ageGenderRegionAdjustRatio[r], fbv1::kFileLevels);
        for (int c = 0; c < 2; ++c) {
            std::snprintf(title, sizeof(title), "attrAdjustCurve[%d][%d]", r, c);
            printRow(title, &set->attrAdjustCurve[r][c].minParamRatio, 6);
        }
    }
    printRow("otherFbParam", &set->otherFbParam.outdoorIsoThreshold, 5);
    for (int r = 0; r < 3; ++r) {
        std::snprintf(title, sizeof(title), "countryRegionRatio[%d]", r);
        printRow(title, set->countryRegionRatio[r], fbv1::kFileLevels);
    }
    for (int r = 0; r < 4; ++r) {
        std::snprintf(title, sizeof(title), "inputMappingCurve[%d]", r);
        printRow(title, set->inputMappingCurve[r], fbv1::kLevels);
    }
    for (int r = 0; r < 10; ++r) {
        std::snprintf(title, sizeof(title), "isoAdjustRatio[%d]", r);
        printRow(title, &set->isoAdjustRatio[r].iso, 15);
    }
    DIZ_LOGD(ALGO_FACEBEAUTY,
             "versionId:%d, platFormId:%d, video_allfeature_flag:%d, featureFlag:{%d, %d}, softenType_flag:{%d, %d}, "
             "whitenType_flag:{%d, %d}, aiDeblemishFunction_flag:{%d, %d}, eyeRetouchFunction_flag:{%d, %d}",
             set->versionId, set->platFormId, set->video_allfeature_flag, set->featureFlag.enable, set->featureFlag.value,
             set->softenType_flag.enable, set->softenType_flag.value, set->whitenType_flag.enable,
             set->whitenType_flag.value, set->aiDeblemishFunction_flag.enable, set->aiDeblemishFunction_flag.value,
             set->eyeRetouchFunction_flag.enable, set->eyeRetouchFunction_flag.value);
}

// Prints all rows of the WeChat record, with one column per feature and the same early exit as
// printBeautyParam.
void BeautyParamsParseV1::printBeautyParam3rd(const FaceBeautyParamSet3rd* set) const {
    if (set == nullptr || !dizLogEnabled(DIZ_LOG_DEBUG, diztag::ALGO_FACEBEAUTY.id)) return;
    char title[64];
    printRow("originFbParam", set->originFbParam, kFb3rdFeatures);
    printRow("inputFbParamScale", set->inputFbParamScale, kFb3rdFeatures);
    for (int r = 0; r < 2; ++r) {
        std::snprintf(title, sizeof(title), "GenderAdjustRatio[%d]", r);
        printRow(title, set->GenderAdjustRatio[r], kFb3rdFeatures);
    }
    for (int r = 0; r < 3; ++r) {
        std::snprintf(title, sizeof(title), "countryRegionRatio[%d]", r);
        printRow(title, set->countryRegionRatio[r], kFb3rdFeatures);
    }
    for (int r = 0; r < 4; ++r) {
        std::snprintf(title, sizeof(title), "inputMappingCurve[%d]", r);
        printRow(title, set->inputMappingCurve[r], kFb3rdFeatures);
    }
    DIZ_LOGD(ALGO_FACEBEAUTY, "wechatPlatformId:%d\n", set->wechatPlatformId);
}

// Like the three functions after it, works on a file path given by the caller and needs no parser
// object. __func__ puts the exported name into the log lines, so renaming the function changes
// them.
extern "C" int getFbAlgoLibFlagV1(const char* path, int* flag) {
    return readHeader(__func__, path, "facebeauty_algo_lib_flag", false, flag);
}

extern "C" int getFbVersionIDV1(const char* path, int* out) {
    return readHeader(__func__, path, "facebeauty_version_id", true, out);
}

extern "C" int getFbPlatformV1(const char* path, int* out) {
    return readHeader(__func__, path, "facebeauty_platform", true, out);
}

extern "C" int getWechatPlatformV1(const char* path, int* out) {
    char key[64];
    // The dotted key leads into the "wechat" camera object, where parseWechat finds the same
    // member when that camera is selected.
    std::snprintf(key, sizeof(key), "%s.%s", "wechat", "wechat_platform");
    return readHeader(__func__, path, key, true, out);
}
