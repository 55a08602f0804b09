// Strengths of the preview face beauty node: the outside-app text parameters, the parameter sets
// and their files, the mapping curves, the skin look-up-table vote and the two adjustments.
#include <json-c/json.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "DIZFaceBeautyNode.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "facebeauty/v0/AiFaceBeauty/BeautyParamsParse.h"
#include "facebeauty/v0/AiFaceBeauty/FbDefaultSets.h"

namespace android {

namespace {

// Turns the user's and the configuration's beauty settings into the strengths handed to the beauty
// library for a frame. Two parameter sets are first filled with defaults, then overwritten by the
// parser and published in one process-wide record; the getters return copies of them under its
// lock. The two adjust functions take such a set plus the frame's metadata and run each strength
// through a mapping curve and several ratios. One of them also asks the look-up-table vote, whose
// counters live in the same record and carry over from frame to frame.
constexpr const char* kPfbParamsFile = "DIZFaceBeautyParams.cpp";

// Entries of a feature group of the preview set.
constexpr int kPfbSoftenEntry = 7;
constexpr int kPfbWhitenEntry = 8;
constexpr int kPfbSharpEntry = 22;
// Rows of ageGenderRegionAdjustRatio in the preview set. The other set uses row 0 for female and 1
// for male, so these two must not index it.
constexpr int kPfbFemaleRow = 2;
constexpr int kPfbMaleRow = 3;
// Bits of the set's featureFlag that decide which results adjustPfbParam() writes back.
constexpr int32_t kPfbApplySoften = 0x10;
constexpr int32_t kPfbApplyWhiten = 0x40;

// Shared by every face beauty node of the process; two nodes run on two command threads, so the
// sets and the vote are taken under one lock.
struct PfbShared {
    // Not recursive: code that holds it must not call the getters, adjustSkinLutType() or
    // resetPfbLutVote(), which lock it themselves.
    std::mutex mutex;
    FaceBeautyParamSet_t set{};
    FaceBeautyParamSet3rd set3rd{};
    uint32_t sceneCount[4] = {};  // neutral, dark face, high and low colour temperature
    int64_t lutFrameCount = 0;
    // Index of the sceneCount slot that last won the vote; it holds between decisions, so the
    // table does not flicker with single frames.
    int32_t skinLutType = 0;
};

// Created on first use and never deleted, so no destructor runs at process exit while a command
// thread may still use the record.
PfbShared& pfbShared() {
    static PfbShared* s = new PfbShared();
    return *s;
}

// Looks at the first four faces at most; gender 0 counts as female. One such face is enough, so a
// mixed group gets the female ratios, and without faces the answer is false.
bool existFemale(const pre_face_beauty_meta_t* meta, const fb_process_param_t* param) {
    const int n = param->faceNum < 4 ? param->faceNum : 4;
    for (int i = 0; i < n; ++i)
        if (meta->faceROI.gender[i] == 0) return true;
    return false;
}

bool curveArgsOk(const float* value, const PfbCurvePoint* curve, int n) {
    if (value == nullptr || curve == nullptr) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "pParamValue or adjustCurve is NULL!!!");
        return false;
    }
    if (n < 1) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "curve need two points or more!");
        return false;
    }
    return true;
}

// Reads points 1 and 2, so the caller must have checked for three points first. Point 0 is not
// compared.
bool identityCurve(const PfbCurvePoint* c) { return c[1].in == c[1].out && c[2].in == c[2].out; }

}  // namespace

// atoi() stops at the comma, and the search for the next comma moves on to the next number.
// "12,40" sets two entries and leaves the rest as they were, while an empty field as in "30,,5"
// gives 30, 0, 5.
void DIZFaceBeautyNode::str2nums(const char* text, int32_t* numbers, int n) {
    if (text == nullptr || numbers == nullptr || n < 1) return;
    const char* p = text;
    for (int i = 0; i < n; ++i) {
        numbers[i] = std::atoi(p);
        const char* comma = std::strchr(p, ',');
        if (comma == nullptr) return;
        p = comma + 1;
    }
}

// Either key may be missing; its output then keeps the value the caller put there. numbers needs
// room for nine entries.
void DIZFaceBeautyNode::parseFbParam(const char* text, bool* isOpen, int32_t* numbers) {
    json_object* root = text != nullptr ? json_tokener_parse(text) : nullptr;
    if (root == nullptr || !json_object_is_type(root, json_type_object)) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "jsonObjectPtr is null!");
        // Valid JSON that is not an object, such as an array, still has to be released here.
        if (root != nullptr) json_object_put(root);
        return;
    }
    json_object* v = nullptr;
    // A key holding JSON null is found but yields a null pointer, hence the second test.
    if (json_object_object_get_ex(root, "isOpen", &v) && v != nullptr) {
        *isOpen = json_object_get_int(v) != 0;
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "isFbOpen: %d", *isOpen ? 1 : 0);
    }
    if (json_object_object_get_ex(root, "fbParam", &v) && v != nullptr && json_object_is_type(v, json_type_string)) {
        const char* list = json_object_get_string(v);
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "paramStr: %s", list);
        str2nums(list, numbers, 9);
    }
    // v and the list text are borrowed from root, so root may only be released after str2nums()
    // has read the text.
    json_object_put(root);
}

// Linear interpolation between the two points around the value, whose fraction is dropped first.
// With points (0,0), (30,40), (100,100) an input of 65 becomes 40 + 35 * 60 / 70 = 70. Zero stays
// zero, so a feature that is off is not switched on, and a value beyond the last point is left
// unchanged.
void updateParamByCurve(float* value, const PfbCurvePoint* curve, int n) {
    if (!curveArgsOk(value, curve, n)) return;
    // Below three points the identity test would read past the curve: such a curve maps nothing.
    if (*value == 0.0f || n < 3 || curve[1].in == 0.0f || curve[1].out == 0.0f || identityCurve(curve)) return;
    const float v = float(int32_t(*value));
    for (int i = 1; i < n; ++i) {
        if (curve[i].in < v) continue;
        // Two points with the same input would make the division below divide by zero.
        if (curve[i].in == curve[i - 1].in) return;
        *value = curve[i - 1].out + (v - curve[i - 1].in) * (curve[i].out - curve[i - 1].out) / (curve[i].in - curve[i - 1].in);
        DIZ_LOGD(ALGO_PREFACEBEAUTY, "mapping curve input adjust: %f", double(*value));
        return;
    }
}

// Spreads 0 to 100 over the output range between points 1 and 2; the inputs only help decide
// whether the curve applies. With outputs 20 and 60, an input of 50 gives 20 + 40 * 50 / 100 = 40.
// Unlike updateParamByCurve(), zero is mapped too and becomes 20. Outputs that do not rise leave
// the value alone.
void updateMorphParamByCurve(float* value, const PfbCurvePoint* curve, int n) {
    if (!curveArgsOk(value, curve, n)) return;
    if (n < 3 || curve[1].in == 0.0f || curve[1].out == 0.0f || identityCurve(curve) || !(curve[1].out < curve[2].out))
        return;
    *value = curve[1].out + (curve[2].out - curve[1].out) * *value / 100.0f;
    DIZ_LOGD(ALGO_PREFACEBEAUTY, "face mapping curve input adjust:%.2f", double(*value));
}

// Clears the vote for every node of the process, since the counters are shared.
void resetPfbLutVote() {
    PfbShared& s = pfbShared();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::memset(s.sceneCount, 0, sizeof(s.sceneCount));
    s.lutFrameCount = 0;
    s.skinLutType = 0;
}

// Casts one vote per call and changes the table only when a window closes. A dark face outranks
// colour temperature: ratio 0.3 at 5000 counts as dark. Temperatures from 3200 to 4500 inclusive
// are neutral.
void adjustSkinLutType(float faceLumaRatio, int32_t colorTemperature, int32_t* lutType) {
    PfbShared& s = pfbShared();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (double(faceLumaRatio) < 0.4)
        ++s.sceneCount[1];
    else if (colorTemperature > 4500)
        ++s.sceneCount[2];
    else if (colorTemperature < 3200)
        ++s.sceneCount[3];
    else
        ++s.sceneCount[0];
    // Counting from 0, the first window closes on the 22nd call; later ones start from 1 and close
    // after 21 calls.
    if (s.lutFrameCount >= 21) {
        // Eleven votes win. If several slots have reached that, the earlier test takes it, so
        // neutral comes first.
        int decided = -1;
        if (s.sceneCount[0] >= 11)
            decided = 0;
        else if (s.sceneCount[1] >= 11)
            decided = 1;
        else if (s.sceneCount[2] > 10)
            decided = 2;
        else if (s.sceneCount[3] >= 11)
            decided = 3;
        // Without a winner the old type stays and the counts are kept, so the next window adds to
        // them.
        if (decided >= 0) {
            s.skinLutType = decided;
            std::memset(s.sceneCount, 0, sizeof(s.sceneCount));
        }
        s.lutFrameCount = 1;
    } else {
        ++s.lutFrameCount;
    }
    // Both values zero force the neutral table at once, without waiting for the window to close.
    if (faceLumaRatio == 0.0f && colorTemperature == 0) {
        s.skinLutType = 0;
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "faceLumaRatio and colorTemperature is 0!");
    }
    if (lutType != nullptr) {
        *lutType = s.skinLutType >= 1 && s.skinLutType <= 3 ? s.skinLutType : 0;
        DIZ_LOGD(ALGO_PREFACEBEAUTY, "*paramValue: %d", *lutType);
    }
}

// Everything not set below stays zero, including featureFlag and the curves of other entries; a
// curve whose first input is zero maps nothing.
void fillDefaultPfbParamSet(FaceBeautyParamSet_t* set) {
    std::memset(set, 0, sizeof(*set));
    set->originFbParam.value[kPfbWhitenEntry] = 30.0f;
    for (float& v : set->inputFbParamScale) v = 1.0f;
    for (auto& row : set->countryRegionRatio)
        for (float& v : row) v = 1.0f;
    for (float& v : set->ageGenderRegionAdjustRatio[kPfbFemaleRow]) v = 1.0f;
    for (float& v : set->ageGenderRegionAdjustRatio[kPfbMaleRow]) v = 1.0f;
    set->ageGenderRegionAdjustRatio[kPfbMaleRow][kPfbSoftenEntry] = 0.5f;
    set->ageGenderRegionAdjustRatio[kPfbMaleRow][kPfbWhitenEntry] = 0.8f;
    // The four values are input and output of point 1, then input and output of point 2. Equal
    // pairs form an identity curve, so soften and whiten pass unchanged by default.
    const float curve[4] = {30.0f, 30.0f, 100.0f, 100.0f};
    for (int k = 0; k < 4; ++k) {
        set->inputMappingCurve[k].value[kPfbSoftenEntry] = curve[k];
        set->inputMappingCurve[k].value[kPfbWhitenEntry] = curve[k];
    }
}

// Parses into a private set and takes the lock only for the final copy, so frames do not wait for
// the parsing. If the set cannot be allocated the shared one stays as it was; if only the parser
// cannot, the defaults are published.
int getFbParamFromFile(fileParseInfo_t* info) {
    auto* set = new (std::nothrow) FaceBeautyParamSet_t();
    if (set == nullptr) return 0;
    fillDefaultPfbParamSet(set);
    configParam_t config{"pfb_debug", 2, 0};
    auto* parser = new (std::nothrow) BeautyParamsParse(info, &config);
    if (parser != nullptr) {
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(parser, sizeof(BeautyParamsParse), kPfbParamsFile, __LINE__));
        parser->getPreFaceBeautyParam(set);
        parser->printBeautyParam(set);
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(parser, kPfbParamsFile, __LINE__));
        delete parser;
    }
    PfbShared& s = pfbShared();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.set = *set;
    }
    delete set;
    return 0;
}

// Same sequence for the other set: defaults, then parser, then publication under the lock.
int getFbParamFromFile3rd(fileParseInfo_t* info) {
    FaceBeautyParamSet3rd set{};
    facebeauty::fillDefaultParamSet3rd(&set);
    configParam_t config{"pfb_wechat_debug", 2, 0};
    BeautyParamsParse parser(info, &config);
    parser.getPreFaceBeautyParam3rd(&set);
    parser.printBeautyParam3rd(&set);
    PfbShared& s = pfbShared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.set3rd = set;
    return 0;
}

// Returns a copy, so a frame works with one consistent set even if a new one is published
// meanwhile.
FaceBeautyParamSet_t pfbParamSet() {
    PfbShared& s = pfbShared();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.set;
}

FaceBeautyParamSet3rd pfbParamSet3rd() {
    PfbShared& s = pfbShared();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.set3rd;
}

// Soften comes from the frame's customParam, while whiten and sharpness start from the set. For
// soften 50, scale 1.5 gives 75, a curve through (50,60) and (100,100) gives 80, and a male ratio
// of 0.5 leaves 40 when the region ratio is 1.
int adjustPfbParam(const pre_face_beauty_meta_t* meta, const FaceBeautyParamSet_t* set, fb_process_param_t* param) {
    if (meta == nullptr || set == nullptr || param == nullptr) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "input param invalid!");
        return -22;
    }
    // A region outside 0 to 2 falls back to row 0, which keeps the table index in range.
    const int region = meta->countryRegion >= 0 && meta->countryRegion <= 2 ? meta->countryRegion : 0;
    const bool female = existFemale(meta, param);
    const bool front = meta->isBackCamera == 0;
    DIZ_LOGI(ALGO_PREFACEBEAUTY,
             "versionId: %d, countryRegion: %d, colorTemperature: %d, faceLumaRatio: %.2f, isFrontCamera: %d, "
             "existFemale: %d",
             meta->versionId, meta->countryRegion, meta->colorTemperature, double(meta->faceLumaRatio), front ? 1 : 0,
             female ? 1 : 0);
    float soften = float(meta->customParam[0]);
    float sharp = set->originFbParam.value[kPfbSharpEntry];
    float whiten = set->originFbParam.value[kPfbWhitenEntry];
    int32_t lut = 0;
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "before adjust, soften:%.0f, softenSharpness:%.0f, skinWhiten:%.0f, skinLutType: %d",
             double(soften), double(sharp), double(whiten), lut);
    auto curveOf = [set](int entry) {
        return std::array<PfbCurvePoint, 3>{PfbCurvePoint{0.0f, 0.0f},
                                            {set->inputMappingCurve[0].value[entry], set->inputMappingCurve[1].value[entry]},
                                            {set->inputMappingCurve[2].value[entry], set->inputMappingCurve[3].value[entry]}};
    };
    const int genderRow = female ? kPfbFemaleRow : kPfbMaleRow;
    // The scale has to come before the curve, which bends the value: scaling afterwards would give
    // another result.
    soften *= set->inputFbParamScale[kPfbSoftenEntry];
    updateParamByCurve(&soften, curveOf(kPfbSoftenEntry).data(), 3);
    soften *= set->countryRegionRatio[region][kPfbSoftenEntry];
    // Without faces the ratio is skipped; existFemale() would answer false and the male reduction
    // would hit an empty scene.
    if (param->faceNum != 0) soften *= set->ageGenderRegionAdjustRatio[genderRow][kPfbSoftenEntry];
    whiten *= set->inputFbParamScale[kPfbWhitenEntry];
    updateParamByCurve(&whiten, curveOf(kPfbWhitenEntry).data(), 3);
    whiten *= set->countryRegionRatio[region][kPfbWhitenEntry];
    if (param->faceNum != 0) whiten *= set->ageGenderRegionAdjustRatio[genderRow][kPfbWhitenEntry];
    // Rear cameras and versions below 12 cast no vote and keep table 0.
    if (front && meta->versionId >= 12) adjustSkinLutType(meta->faceLumaRatio, meta->colorTemperature, &lut);
    // Sharpness gets only its scale: no curve, region or gender ratio.
    sharp = set->originFbParam.value[kPfbSharpEntry] * set->inputFbParamScale[kPfbSharpEntry];
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "after adjust, soften:%.0f, softenSharpness:%.0f, skinWhiten:%.0f, skinLutType: %d",
             double(soften), double(sharp), double(whiten), lut);
    // Soften travels with its sharpness and whiten with its table. A cleared bit leaves the
    // caller's values in param.
    const int32_t flags = set->featureFlag.value;
    if ((flags & kPfbApplySoften) != 0) {
        param->softenSharpness = fbTruncate(sharp);
        param->strength[kPfbSkinSoften] = fbTruncate(soften);
    }
    if ((flags & kPfbApplyWhiten) != 0) {
        param->strength[kPfbSkinWhiten] = fbTruncate(whiten);
        param->skinLutType = lut;
    }
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "fbParam, soften: %d, softenSharpness: %d, skinWhiten: %d, skinLutType: %d",
             param->strength[kPfbSkinSoften], param->softenSharpness, param->strength[kPfbSkinWhiten],
             param->skinLutType);
    return 0;
}

// Fills every strength slot without consulting feature flags, and leaves softenSharpness and
// skinLutType alone. Here the curve comes before the scale, the reverse of adjustPfbParam().
int adjustPfbParam3rd(const pre_face_beauty_meta_t* meta, const FaceBeautyParamSet3rd* set, fb_process_param_t* param) {
    if (meta == nullptr || set == nullptr || param == nullptr) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "input param invalid!");
        return -22;
    }
    const int region = meta->countryRegion >= 0 && meta->countryRegion <= 2 ? meta->countryRegion : 0;
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "countryRegion:%d", meta->countryRegion);
    const bool female = existFemale(meta, param);
    for (int k = 0; k < kPfbFeatures; ++k) {
        float value = set->originFbParam[k];
        // Three features share the single input fbParam[0]; each then goes through its own curve
        // and ratios.
        if (k == kPfbSkinSoften || k == kPfbSlimFace || k == kPfbSmallFace) value = float(meta->fbParam[0]);
        if (k == kPfbSkinWhiten) value = float(meta->fbParam[8]);
        const PfbCurvePoint curve[3] = {{0.0f, 0.0f},
                                        {set->inputMappingCurve[0][k], set->inputMappingCurve[1][k]},
                                        {set->inputMappingCurve[2][k], set->inputMappingCurve[3][k]}};
        if (k == kPfbSlimFace || k == kPfbSmallFace)
            updateMorphParamByCurve(&value, curve, 3);
        else
            updateParamByCurve(&value, curve, 3);
        DIZ_LOGD(ALGO_PREFACEBEAUTY, "after adjust by mapping curve[%d] is: %.2f", k, double(value));
        value *= set->inputFbParamScale[k];
        DIZ_LOGD(ALGO_PREFACEBEAUTY, "after adjust by ration[%d] is: %.2f", k, double(value));
        DIZ_LOGD(ALGO_PREFACEBEAUTY, "countryRegionRatioTmp:%.0f", double(set->countryRegionRatio[region][k]));
        value *= set->countryRegionRatio[region][k];
        DIZ_LOGD(ALGO_PREFACEBEAUTY, "after adjust by country region[%d] is: %.2f", k, double(value));
        if (param->faceNum != 0) {
            value *= set->GenderAdjustRatio[female ? 0 : 1][k];
            DIZ_LOGD(ALGO_PREFACEBEAUTY, "after adjust by gender[%d] is: %.2f", k, double(value));
        }
        param->strength[k] = fbTruncate(value);
        DIZ_LOGD(ALGO_PREFACEBEAUTY, "after adjust,fbParam[%d] is %d", k, param->strength[k]);
    }
    return 0;
}

}  // namespace android
