// Level-4 printing of the parameter sets.
#include <cstdio>
#include <string>

#include "BeautyParamsParse.h"

namespace {

// Entry i names the value at index i of the arrays passed to row, so the order must follow those
// arrays. Initialising fewer entries than kFbFeatures would still compile and leave null pointers,
// which %s must not be given.
const char* const kCamelNames[kFbFeatures] = {
    "deblemish",  "protectTilak", "depouch",   "pupilContrast", "pupilBright", "eyeWhiten",     "eyeSharpening",
    "skinSoften", "skinWhiten",   "neckSoften", "higherNose",   "narrowNose",  "enlargeEyes",   "slimFace",
    "smallFace",  "cheekBone",    "dragChin",  "shadow",        "makeUp",      "eyeBrown",      "lipsPink",
    "teethWhite", "softenSharp",  "eyeSharpenOwn", "defolds",   "beardSharp",  "unifyColor",    "aiMakeUp"};
// The 3rd set has its own numbering: skinSoften is index 1 here but index 7 in kCamelNames, so a
// value array must be printed with the table that belongs to it.
const char* const k3rdCamelNames[kFb3rdFeatures] = {"depouch",  "skinSoften", "skinWhiten", "narrowNose",
                                                    "enlargeEyes", "slimFace", "smallFace", "cheekBone",
                                                    "dragChin", "shadow",     "makeUp"};

// "<title>, name:value, ..." over names[first..last), values as "%.0f" or "%.2f" with "Ratio".
std::string row(const char* title, const char* const* names, const float* values, int first, int last,
                bool ratio) {
    // The title stays even when first equals last, because the loop then adds nothing. With ratio
    // set, values 0.5 and 1 for the first two camel names append ", deblemishRatio:0.50,
    // protectTilakRatio:1.00".
    std::string text = title;
    // ", " + a name of at most 13 characters + "Ratio:" + -FLT_MAX as "%.2f" (43) and the NUL: 65;
    // 64 bytes cut the widest ratio's last digit.
    char buf[65];
    for (int i = first; i < last; ++i) {
        // The size argument makes an overlong item come out cut instead of running past buf, so a
        // name longer than 13 characters in either table calls for a larger buffer.
        std::snprintf(buf, sizeof(buf), ratio ? ", %sRatio:%.2f" : ", %s:%.0f", names[i], static_cast<double>(values[i]));
        text += buf;
    }
    return text;
}

}  // namespace

void BeautyParamsParse::printBeautyParam(const FaceBeautyParamSet_t* set) const {
    // Returning below level 4 also spares the string building for the rows, which happens before
    // log is called.
    if (set == nullptr || mLogLevel < 4) return;
    // The name is spelled out because __func__ inside a lambda names the lambda's own function,
    // not the method. __LINE__ is fixed at this place, so the texts sent through line all carry
    // the same number. The text goes in as a %s argument, so a percent sign in it is not read as a
    // format.
    auto line = [this](const std::string& text) { log(4, "[%s][%d]: %s\n", "printBeautyParam", __LINE__, text.c_str()); };
    // For camera type 2 just the ten bp_params entries are printed; the return keeps the tables
    // below out of the log.
    if (mFileParseInfo.camera_type == 2) {
        for (int j = 0; j < 10; ++j)
            log(4, "[%s][%d]: bp_params[%d], iso: %d, skinSoften:%d, skinWhiten: %d\n", __func__, __LINE__, j,
                set->bp_params[j].iso, set->bp_params[j].skinSoften, set->bp_params[j].skinWhiten);
        return;
    }
    // Both halves repeat the title. A split of 7 puts indexes 0 to 6, deblemish to eyeSharpening,
    // on the first line and skinSoften onwards on the second.
    auto twoLines = [&](const std::string& title, const float* values, bool ratio, int split) {
        line(row(title.c_str(), kCamelNames, values, 0, split, ratio));
        line(row(title.c_str(), kCamelNames, values, split, kFbFeatures, ratio));
    };
    // The base levels' second line ends with the skin table type (it had a third line of its own).
    line(row("originFbParam", kCamelNames, set->originFbParam.value, 0, 7, false));
    line(row("originFbParam", kCamelNames, set->originFbParam.value, 7, kFbFeatures, false) +
         ", skinLutType:" + std::to_string(set->originFbParam.skinLutType));
    twoLines("inputFbParamScale", set->inputFbParamScale, true, 7);
    for (int r = 0; r < 4; ++r) twoLines("raceAdjustRatio[" + std::to_string(r) + "]", set->raceAdjustRatio[r], true, 7);
    for (int r = 0; r < 7; ++r)
        twoLines("ageGenderRegionAdjustRatio[" + std::to_string(r) + "]", set->ageGenderRegionAdjustRatio[r], true, 7);
    for (int r = 0; r < 3; ++r)
        twoLines("countryRegionRatio[" + std::to_string(r) + "]", set->countryRegionRatio[r], true, 7);
    for (int k = 0; k < 7; ++k)
        for (int c = 0; c < 2; ++c) {
            const FbAttrAdjustCurve& a = set->attrAdjustCurve[k][c];
            log(4,
                "[%s][%d]: attrAdjustCurve[%d][%d], minParamRatio:%.2f, maxParamRatio:%.2f, paramT1:%.2f, "
                "paramT2:%.2f, paramT3:%.2f, paramT4:%.2f\n",
                __func__, __LINE__, k, c, a.minParamRatio, a.maxParamRatio, a.paramT1, a.paramT2, a.paramT3,
                a.paramT4);
        }
    const FbOtherParam& o = set->otherFbParam;
    log(4,
        "[%s][%d]: otherFbParam, outdoorIsoThreshold:%.2f, outdoorFemaleWihtenThreshold:%.2f,  "
        "outdoorMaleWhitenThreshold:%.2f, genderFaceLumaRatioThreshold:%.2f, genderIsoThreshold:%.2f\n",
        __func__, __LINE__, o.outdoorIsoThreshold, o.outdoorFemaleWihtenThreshold, o.outdoorMaleWhitenThreshold,
        o.genderFaceLumaRatioThreshold, o.genderIsoThreshold);
    for (int r = 0; r < 4; ++r) {
        const std::string title = "inputMappingCurve[" + std::to_string(r) + "]";
        line(row(title.c_str(), kCamelNames, set->inputMappingCurve[r].value, 0, 7, false));
        // The range ends at kFbFeatures - 1, so the last feature of a mapping curve is not
        // printed, unlike in the rows above.
        line(row(title.c_str(), kCamelNames, set->inputMappingCurve[r].value, 7, kFbFeatures - 1, false));
    }
    for (int k = 0; k < 10; ++k) {
        const FbIsoAdjustRatio& i = set->isoAdjustRatio[k];
        log(4,
            "[%s][%d]: isoAdjustRatio[%d], iso:%.0f, depouchRatio:%.2f, softenRatio:%.2f, neckSoftenRatio:%.2f, "
            "softenSharpenRatio:%.2f, skinWhitenRatio:%.2f, eyeWhiteningRatio:%.2f, eyeSharpenOwnRatio:%.2f, "
            "shadowRatio:%.2f, makeUpRatio:%.2f, lipsPinkRatio:%.2f, softenPoint1X:%.2f, softenPoint1Y:%.2f, "
            "softenPoint2X:%.2f, softenPoint2Y:%.2f\n",
            __func__, __LINE__, k, i.iso, i.depouchRatio, i.softenRatio, i.neckSoftenRatio, i.softenSharpenRatio,
            i.skinWhitenRatio, i.eyeWhiteningRatio, i.eyeSharpenOwnRatio, i.shadowRatio, i.makeUpRatio,
            i.lipsPinkRatio, i.softenPoint1X, i.softenPoint1Y, i.softenPoint2X, i.softenPoint2Y);
    }
    log(4,
        "[%s][%d]: versionId: %d, platFormId: %d, video_allfeature_flag: %d, contourOptiFlag: %d, "
        "useAiDeblemishFlagIN: %d, useBeautyBodyLibIN: %d, gpuCacheFrameNum: %d, faceInfoVersion: %d, featureFlag: "
        "{%d, %d}, softenType_flage: {%d, %d}, whitenType_flag: {%d, %d}",
        __func__, __LINE__, set->versionId, set->platFormId, set->video_allfeature_flag, set->contourOptiFlag,
        set->useAiDeblemishFlagIN, set->useBeautyBodyLibIN, set->gpuCacheFrameNum, set->faceInfoVersion,
        set->featureFlag.enable, set->featureFlag.value, set->softenType_flag.enable, set->softenType_flag.value,
        set->whitenType_flag.enable, set->whitenType_flag.value);
}

void BeautyParamsParse::printBeautyParam3rd(const FaceBeautyParamSet3rd* set) const {
    if (set == nullptr || mLogLevel < 4) return;
    auto twoLines = [this](const std::string& title, const float* values, bool ratio, int split) {
        // row returns a temporary string whose c_str() is valid only until this full expression
        // ends, so the row call has to stay inside the log call. Keeping the pointer in a variable
        // for later use would leave it dangling.
        log(4, "[%s][%d]: %s\n", "printBeautyParam3rd", __LINE__,
            row(title.c_str(), k3rdCamelNames, values, 0, split, ratio).c_str());
        log(4, "[%s][%d]: %s\n", "printBeautyParam3rd", __LINE__,
            row(title.c_str(), k3rdCamelNames, values, split, kFb3rdFeatures, ratio).c_str());
    };
    // The levels split at 6 and the ratios at 5, so slimFace, index 5, ends the first line here
    // but starts the second line in the rows below.
    twoLines("originFbParam", set->originFbParam, false, 6);
    twoLines("inputFbParamScale", set->inputFbParamScale, true, 5);
    for (int r = 0; r < 2; ++r) twoLines("GenderAdjustRatio[" + std::to_string(r) + "]", set->GenderAdjustRatio[r], true, 5);
    for (int r = 0; r < 3; ++r)
        twoLines("countryRegionRatio[" + std::to_string(r) + "]", set->countryRegionRatio[r], true, 5);
    for (int r = 0; r < 4; ++r)
        twoLines("inputMappingCurve[" + std::to_string(r) + "]", set->inputMappingCurve[r], false, 5);
    log(4, "[%s][%d]: wechatPlatformId:%d\n", __func__, __LINE__, set->wechatPlatformId);
}
