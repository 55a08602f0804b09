// Names of the parameter files' nodes, groups and keys, shared by the readers of BeautyParamsParse.
#pragma once

#include <cstddef>
#include <iterator>

#include "FaceBeautyParamSet.h"

#include "DIZEnumRows.h"

namespace fbparse {

inline constexpr const char* kCapModeNames[] = {"commonMode", "videoMode", "portraitMode", "nightMode", "stickerMode",
                                     "dualViewVideoMode"};
inline constexpr const char* kCameraNames[] = {"front", "back", "back_portrait", "wechat"};
inline constexpr const char* kStreamNames[] = {"preview", "snapshot"};

inline constexpr const char* kGroupNames[] = {"default_params",        "adjust_params",    "other_params",
                                   "iso",                   "feature_flag",     "softenType_flag",
                                   "whitenType_flag",       "skinwhiten_colortemperature_flag",
                                   "aiDeblemishRatio_flag", "aiDeblemishFunction_flag"};
inline constexpr int kParamTypeMax = 10;

inline constexpr const char* kDefaultKeys[kFbFeatures] = {
    "Deblemish",  "ProtectTilak", "Depouch",     "PupilContrast", "PupilBright",   "EyeWhiten", "EyeSharpening",
    "SkinSoften", "SkinWhiten",   "NeckSoften",  "HigherNose",    "NarrowNose",    "EnlargeEyes", "SlimFace",
    "SmallFace",  "CheekBone",    "DragChin",    "Shadow",        "MakeUp",        "EyeBrown",  "LipsPink",
    "TeethWhite", "SoftenSharp",  "EyeSharpenOwn", "Defolds",     "BeardSharp",    "UnifyColor", "AiMakeUp"};
inline constexpr const char* kAdjustKeys[12] = {"softenMin",  "softenMax",  "skinTypeT1", "skinTypeT2",
                                     "skinTypeT3", "skinTypeT4", "whitenMin",  "whitenMax",
                                     "skinLumaT1", "skinLumaT2", "skinLumaT3", "skinLumaT4"};
inline constexpr const char* kOtherKeys[5] = {"outdoorIsoThreshold", "outdoorFemaleBrightThreshold",
                                   "outdoorMaleBrightThreshold", "genderFaceLumaRatioThreshold",
                                   "genderIsoThreshold"};
inline constexpr const char* kIsoKeys[15] = {"IsoRange",     "Depouch",     "SkinSoften",  "NeckSoften",  "SoftenSharp",
                                  "SkinWhiten",   "EyeWhiten",   "EyeSharpenOwn", "Shadow",    "MakeUp",
                                  "LipsPink",     "soften_p1_x", "soften_p1_y", "soften_p2_x", "soften_p2_y"};
inline constexpr const char* kBackPortraitKeys[4] = {"ISO", "SkinSoften", "SkinWhiten", "SkinStyle"};

inline constexpr int kDefaultMax = 28;
inline constexpr int kAdjustMax = 12;
inline constexpr int kOtherMax = 5;
inline constexpr int kIsoGroupLimit = 17;   // this many members or more: the ISO group is refused
inline constexpr int kBackPortraitMax = 5;

// The integers at the top of a file and the value each takes while missing.
using HeaderRow = android::KeyDefault<int>;

enum class Header : unsigned char {
    VersionId,
    PlatformId,
    ModeParamFlag,
    VideoAllfeatureFlag,
    ContourOptimizeFlag,
    UseAiDeblemishFlagIn,
    UseBeautyBodyLibIn,
    GpuCacheFrameNum,
    AiMakeUpVersion,
    FaceInfoVersion,
    FaceInfoSdParallel,
    Count
};

// Indexed by Header.
inline constexpr HeaderRow kHeaderRows[] = {
    {"facebeauty_version_id", 0},
    {"facebeauty_platform", 0},
    {"support_mode_param_flag", 0},
    {"support_video_allfeature_flag", 0},
    {"contour_optimize_flag", 0},
    {"use_aiDeblemishFlag_IN", 0},
    {"use_beautyBodyLib_IN", 0},
    {"gpu_cache_frame_num", 2},
    {"ai_make_up_version", 0},
    {"face_info_version", 0},
    {"face_info_sd_parallel", 0},
};
static_assert(std::size(kHeaderRows) == static_cast<size_t>(Header::Count));

constexpr const HeaderRow& headerRow(Header h) { return android::rowAt(kHeaderRows, h); }

template <typename T, size_t N>
const char* nameAt(const T (&names)[N], int index) {
    return index >= 0 && static_cast<size_t>(index) < N ? names[index] : "";
}


inline constexpr const char* k3rdKeys[kFb3rdFeatures] = {"Depouch",  "SkinSoften", "SkinWhiten", "NarrowNose",
                                                        "EnlargeEyes", "SlimFace", "SmallFace", "CheekBone",
                                                        "DragChin", "Shadow",     "MakeUp"};
inline constexpr const char* kPreviewKeys[3] = {"SkinSoften", "SkinWhiten", "SoftenSharp"};
inline constexpr int kPreviewSlots[3] = {7, 8, 22};

// Stores the 20 columns of a feature's list at slot s of the set's vectors.
inline void storeFeatureColumns(FaceBeautyParamSet_t* set, int s, const float* col) {
    set->originFbParam.value[s] = col[0];
    set->inputFbParamScale[s] = col[1];
    for (int r = 0; r < 4; ++r) set->inputMappingCurve[r].value[s] = col[2 + r];
    for (int r = 0; r < 3; ++r) set->countryRegionRatio[r][s] = col[6 + r];
    for (int r = 0; r < 4; ++r) set->raceAdjustRatio[r][s] = col[9 + r];
    for (int r = 0; r < 7; ++r) set->ageGenderRegionAdjustRatio[r][s] = col[13 + r];
}

// Column k of the 15 ISO keys is row k of the set's ISO table.
inline void storeIsoRows(FaceBeautyParamSet_t* set, const float (&iso)[15][10]) {
    for (int k = 0; k < 10; ++k) {
        float* row = &set->isoAdjustRatio[k].iso;
        for (int i = 0; i < 15; ++i) row[i] = iso[i][k];
    }
}

}  // namespace fbparse
