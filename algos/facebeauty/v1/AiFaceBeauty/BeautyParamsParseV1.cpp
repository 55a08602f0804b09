#include "BeautyParamsParseV1.h"

#include <json.h>

#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "facebeauty/v0/AiFaceBeauty/BeautyParamsNames.h"
#include "facebeauty/v0/AiFaceBeauty/BeautyParamsParse.h"
#include "facebeauty/v0/AiFaceBeauty/FbParamHeaders.h"

using SetV1 = fbv1::FaceBeautyParamSet_t;

// The groups are read value by value in their field order.
static_assert(sizeof(FbAttrAdjustCurve) == 6 * sizeof(float), "six curve values");
static_assert(sizeof(FbOtherParam) == 5 * sizeof(float), "five other values");
static_assert(sizeof(FbIsoAdjustRatio) == 15 * sizeof(float), "fifteen ISO values");

namespace {

#define PLOG(level, fmt, ...)                                                                                 \
    do {                                                                                                      \
        if (mLogLevel >= (level))                                                                             \
            cameraLogV1::logPrint(mLogTag, static_cast<log_level_t>(level), "[%s][%d]: " fmt, __func__, __LINE__, \
                                  ##__VA_ARGS__);                                                             \
    } while (0)

constexpr const char* kCapModes[] = {"commonMode",  "videoMode",         "portraitMode", "nightMode",
                                     "stickerMode", "dualViewVideoMode", "idPhotoMode"};
constexpr const char* kCameras[] = {"front", "back", "back_portrait", "wechat", "rear_self"};
constexpr const char* kStreams[] = {"preview", "snapshot"};
constexpr int kRearSelf = 4;

constexpr const char* kLevelKeys[fbv1::kFileLevels] = {
    "Deblemish",  "ProtectTilak", "Depouch",       "PupilContrast", "PupilBright",   "EyeWhiten",    "EyeSharpening",
    "SkinSoften", "SkinWhiten",   "NeckSoften",    "HigherNose",    "NarrowNose",    "EnlargeEyes",  "SlimFace",
    "SmallFace",  "CheekBone",    "DragChin",      "Shadow",        "MakeUp",        "EyeBrown",     "LipsPink",
    "TeethWhite", "SoftenSharp",  "EyeSharpenOwn", "Defolds",       "BeardSharp",    "UnifyColor",   "AiMakeUp",
    "AiFaceWarp", "NarrowFace",   "FullTemple",    "SqueezeZygoma", "DragHairline",  "StretchFace",  "AiFaceShadow",
    "AiFaceRetouch", "AiDeFacialShine"};

struct TopKey {
    const char* key;
    int32_t SetV1::*field;
};
constexpr TopKey kTopKeys[] = {
    {"facebeauty_version_id", &SetV1::versionId},
    {"facebeauty_platform", &SetV1::platFormId},
    {"support_mode_param_flag", &SetV1::supportModeParamFlag},
    {"support_video_allfeature_flag", &SetV1::video_allfeature_flag},
    {"contour_optimize_flag", &SetV1::contourOptiFlag},
    {"use_aiDeblemishFlag_IN", &SetV1::useAiDeblemishFlagIN},
    {"use_eyeRetouchFlag_IN", &SetV1::useEyeRetouchFlagIN},
    {"use_beautyBodyLib_IN", &SetV1::useBeautyBodyLibIN},
    {"gpu_cache_frame_num", &SetV1::gpuCacheFrameNum},
    {"ai_make_up_version", &SetV1::aiMakeUpVersion},
    {"face_info_version", &SetV1::faceInfoVersion},
    {"aideblemish_sdk_version", &SetV1::aiDeblemishSDKVersion},
    {"face_info_sd_parallel", &SetV1::faceInfoSdParallel},
    {"support_back_camera_allfeature_flag", &SetV1::support_back_camera_allfeature_flag},
};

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
    return index >= 0 && static_cast<size_t>(index) < N ? names[index] : "";
}

// An integer member: a number, or a text that starts with one.
bool intAt(json_object* root, const char* path, int32_t* out) {
    json_object* v = nullptr;
    if (!JsonGetObj(root, path, &v)) return false;
    *out = json_object_get_int(v);
    return true;
}

}  // namespace

BeautyParamsParseV1::BeautyParamsParseV1(fileParseInfo_t* fileParseInfo, configParam_t* config)
    : mLogTag(config != nullptr ? config->logTag : nullptr), mLogLevel(config != nullptr ? config->logLevel : 0) {
    std::memset(&mInfo, 0, sizeof(mInfo));
    if (fileParseInfo == nullptr) {
        PLOG(1, "fileParseInfo_ptr is NULL!!!");
        return;
    }
    mInfo = *fileParseInfo;
    mInfo.fb_param_xml_path[sizeof(mInfo.fb_param_xml_path) - 1] = '\0';
    mInfo.project_name[sizeof(mInfo.project_name) - 1] = '\0';
    mInfo.sensor_name[sizeof(mInfo.sensor_name) - 1] = '\0';
    mHaveInfo = true;
}

BeautyParamsParseV1::~BeautyParamsParseV1() { PLOG(2, "destroy BeautyParamsParseV1"); }

void BeautyParamsParseV1::nodeName(const fileParseInfo_t& info, bool modeParams, char* out, size_t size) {
    const char* camera = nameAt(kCameras, info.camera_type);
    const char* stream = nameAt(kStreams, info.stream_type);
    if (modeParams)
        std::snprintf(out, size, "%s.%s.%s", nameAt(kCapModes, info.capmode_type), camera, stream);
    else
        std::snprintf(out, size, "%s.%s", camera, stream);
}

void BeautyParamsParseV1::parse(json_object* root, SetV1* out) {
    for (const TopKey& k : kTopKeys) intAt(root, k.key, &(out->*k.field));
    fileParseInfo_t info = mInfo;
    const bool modeParams = out->supportModeParamFlag != 0;
    char node[256];
    nodeName(info, modeParams, node, sizeof(node));
    json_object* obj = nullptr;
    if (!JsonGetObj(root, node, &obj) && info.camera_type == kRearSelf) {
        info.camera_type = 0;
        nodeName(info, modeParams, node, sizeof(node));
    }
    if (!JsonGetObj(root, node, &obj) && modeParams) {
        PLOG(1, "%s params not exist!!!", node);
        info.capmode_type = 0;
        nodeName(info, modeParams, node, sizeof(node));
    }
    char path[512];
    for (int i = 0; i < fbv1::kFileLevels; ++i) {
        std::snprintf(path, sizeof(path), "%s.default_params.%s", node, kLevelKeys[i]);
        float col[20] = {};
        if (BeautyParamsParse::str2nums(JsonGetStr(root, path), col, 20) == 0) continue;
        out->originFbParam.levels()[i] = col[0];
        out->inputFbParamScale[i] = col[1];
        for (int r = 0; r < 4; ++r) out->inputMappingCurve[r][i] = col[2 + r];
        for (int r = 0; r < 3; ++r) out->countryRegionRatio[r][i] = col[6 + r];
        for (int r = 0; r < 4; ++r) out->raceAdjustRatio[r][i] = col[9 + r];
        for (int r = 0; r < 7; ++r) out->ageGenderRegionAdjustRatio[r][i] = col[13 + r];
    }
    // Seven values per key, one per human type.
    for (int key = 0; key < fbparse::kAdjustMax; ++key) {
        std::snprintf(path, sizeof(path), "%s.adjust_params.%s", node, fbparse::kAdjustKeys[key]);
        float v[7] = {};
        if (BeautyParamsParse::str2nums(JsonGetStr(root, path), v, 7) == 0) continue;
        for (int h = 0; h < 7; ++h) (&out->attrAdjustCurve[h][key / 6].minParamRatio)[key % 6] = v[h];
    }
    for (int key = 0; key < fbparse::kOtherMax; ++key) {
        std::snprintf(path, sizeof(path), "%s.other_params.%s", node, fbparse::kOtherKeys[key]);
        float v = 0;
        if (BeautyParamsParse::str2nums(JsonGetStr(root, path), &v, 1) != 0) (&out->otherFbParam.outdoorIsoThreshold)[key] = v;
    }
    for (int key = 0; key < 15; ++key) {
        std::snprintf(path, sizeof(path), "%s.iso.%s", node, fbparse::kIsoKeys[key]);
        float v[10] = {};
        if (BeautyParamsParse::str2nums(JsonGetStr(root, path), v, 10) == 0) continue;
        for (int r = 0; r < 10; ++r) (&out->isoAdjustRatio[r].iso)[key] = v[r];
    }
    for (const FlagKey& k : kFlagKeys) {
        FlagData_t& flag = out->*k.field;
        std::snprintf(path, sizeof(path), "%s.%s.enable", node, k.key);
        intAt(root, path, &flag.enable);
        std::snprintf(path, sizeof(path), "%s.%s.value", node, k.key);
        intAt(root, path, &flag.value);
    }
    PLOG(3, "node %s: versionId %d, platFormId %d, featureFlag {%d, %d}", node, out->versionId, out->platFormId,
         out->featureFlag.enable, out->featureFlag.value);
}

int BeautyParamsParseV1::read(const char* fallback, const char* pathFailure, SetV1* set) {
    char file[256] = {};
    int ret = mHaveInfo ? chooseFbParamFile(mInfo, fallback, file, sizeof(file), mLogTag, mLogLevel) : -3;
    if (ret != 0) {
        PLOG(1, "%s failed!!! ret = %d", pathFailure, ret);
        return -1;
    }
    json_object* root = set != nullptr ? dizfs::jsonFromFile(file) : nullptr;
    if (root == nullptr || !json_object_is_type(root, json_type_object)) {
        ret = -2;
        PLOG(1, "parse_fb_params failed!!! ret = %d", ret);
        if (root != nullptr) json_object_put(root);
        return -1;
    }
    SetV1 parsed;
    std::memset(&parsed, 0, sizeof(parsed));
    parse(root, &parsed);
    json_object_put(root);
    *set = parsed;
    return 0;
}

int BeautyParamsParseV1::getFacebeautyParam(SetV1* set) {
    return read("fb_default", "getFbFilePath", set);
}

int BeautyParamsParseV1::getFacebeautyOriginModeParam(SetV1* set) {
    return read("fb_original", "getFbOriginalModeFilePath", set);
}

int BeautyParamsParseV1::getPreFaceBeautyParam3rd(FaceBeautyParamSet3rd* set) {
    if (!mHaveInfo || set == nullptr) return -1;
    // The file choice and the other-application format are the first generation's.
    configParam_t log{mLogTag, mLogLevel, 0};
    BeautyParamsParse reader(&mInfo, &log);
    return reader.getPreFaceBeautyParam3rd(set) == 0 ? 0 : -1;
}

extern "C" int getFbAlgoLibFlagV1(const char* path, int* flag) {
    return getFbAlgoLibFlag(const_cast<char*>(path), flag);
}
