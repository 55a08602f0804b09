/*
 * Builds the built-in parameter set in memory from constant tables. The record is cleared, the
 * ratio tables are filled with the neutral factor 1, and the cells that differ are then written
 * over them. That order matters, because a later fill would wipe the exceptions. Members that are
 * not written afterwards stay 0.
 */
#include "FbDefaultSetsV1.h"

#include <cstring>

namespace fbv1 {

namespace {

// Level order of FaceBeautyParam_t.
enum : int {
    // The values index both the ratio rows and levels(), so they must match the member order of
    // FaceBeautyParam_t. Levels without a special value here have no name, which explains the
    // gaps.
    kAtDeblemish = 0, kAtProtectTilak = 1, kAtDepouch = 2, kAtPupilContrast = 3, kAtPupilBright = 4, kAtEyeWhiten = 5,
    kAtEyeSharpening = 6, kAtSkinSoften = 7, kAtSkinWhiten = 8, kAtNeckSoften = 9, kAtNarrowNose = 11, kAtEnlargeEyes = 12,
    kAtSlimFace = 13, kAtSmallFace = 14, kAtShadow = 17, kAtMakeUp = 18, kAtEyeBrown = 19, kAtTeethWhite = 21, kAtUnifyColor = 26,
};

// One value per level in member order, 38 in all. That is one more than a ratio row holds, so the
// last level, eyeRetouch, has no ratio column.
constexpr float kOriginLevels[kLevels] = {70, 1,  50, 40, 30, 50, 40, 30, 30, 30, 0,  30,  30, 30, 30,  0,  0,   30,  30,
                                    0,  30, 0,  0,  0,  0,  0,  0,  30, 100, 30, 30, 30, 30, 30, 100, 90, 100, 1};

// Human-type rows of the age-gender table that differ from 1.
struct Cells {
    int row;
    float value;
    // Number of valid entries in levels. The unused ones are 0, which is also the index of
    // deblemish, so a loop must stop at count.
    int count;
    int levels[5];
};
// No level occurs twice within a row, so the order of the entries does not affect the result.
constexpr Cells kAgeGenderCells[] = {
    {0, 1.25f, 4, {kAtPupilContrast, kAtPupilBright, kAtEyeSharpening, kAtMakeUp}},
    {0, 0.5f, 2, {kAtSkinSoften, kAtNeckSoften}},
    {0, 0.0f, 2, {kAtEyeBrown, kAtTeethWhite}},
    {1, 1.25f, 4, {kAtPupilContrast, kAtPupilBright, kAtEyeSharpening, kAtMakeUp}},
    {1, 0.8f, 1, {kAtSkinWhiten}},
    {1, 0.75f, 4, {kAtNarrowNose, kAtEnlargeEyes, kAtSlimFace, kAtSmallFace}},
    {1, 0.4f, 2, {kAtSkinSoften, kAtNeckSoften}},
    {1, 0.0f, 3, {kAtEyeBrown, kAtTeethWhite, kAtUnifyColor}},
    {2, 0.0f, 2, {kAtEyeBrown, kAtTeethWhite}},
    {3, 1.25f, 3, {kAtPupilBright, kAtEyeWhiten, kAtEyeSharpening}},
    {3, 0.8f, 3, {kAtDeblemish, kAtDepouch, kAtSkinWhiten}},
    {3, 0.75f, 4, {kAtNarrowNose, kAtEnlargeEyes, kAtSlimFace, kAtSmallFace}},
    {3, 0.5f, 3, {kAtSkinSoften, kAtNeckSoften, kAtMakeUp}},
    {3, 0.0f, 3, {kAtEyeBrown, kAtTeethWhite, kAtUnifyColor}},
    {4, 1.25f, 4, {kAtPupilContrast, kAtPupilBright, kAtEyeWhiten, kAtEyeSharpening}},
    {4, 0.75f, 1, {kAtSlimFace}},
    {4, 0.5f, 3, {kAtSkinSoften, kAtSkinWhiten, kAtNeckSoften}},
    {4, 0.2f, 1, {kAtMakeUp}},
    {4, 0.0f, 4, {kAtDepouch, kAtEyeBrown, kAtTeethWhite, kAtUnifyColor}},
    {5, 1.25f, 4, {kAtPupilContrast, kAtEyeWhiten, kAtEyeSharpening, kAtShadow}},
    {5, 0.5f, 2, {kAtSkinSoften, kAtNeckSoften}},
    {5, 0.0f, 2, {kAtEyeBrown, kAtTeethWhite}},
    {6, 1.25f, 4, {kAtPupilContrast, kAtEyeWhiten, kAtEyeSharpening, kAtShadow}},
    {6, 0.8f, 1, {kAtSkinWhiten}},
    {6, 0.75f, 4, {kAtNarrowNose, kAtEnlargeEyes, kAtSlimFace, kAtSmallFace}},
    {6, 0.5f, 1, {kAtMakeUp}},
    {6, 0.0f, 5, {kAtSkinSoften, kAtNeckSoften, kAtEyeBrown, kAtTeethWhite, kAtUnifyColor}},
};

// The initializers are positional and must follow the member order of FbAttrAdjustCurve.
constexpr FbAttrAdjustCurve kSoftenCurveV1{0.9f, 1.2f, 15, 25, 60, 70};
constexpr FbAttrAdjustCurve kWhitenCurveV1{0, 1, 65, 75, 75, 75};
constexpr FbOtherParam kOtherV1{300, 0.8f, 0.75f, 0.6f, 2400};
// Entry r here and entry r of kBpSoften describe the same ISO step, so both tables must keep the
// same length and order.
constexpr int kIsoThresholds[10] = {8000, 6000, 4000, 3200, 2400, 1600, 1000, 400, 200, 0};
constexpr int kBpSoften[10] = {25, 30, 35, 35, 35, 35, 30, 25, 25, 25};

// The row count is deduced, so one helper serves the tables of 4, 3 and 7 rows.
template <size_t R>
void fillRowsV1(float (&rows)[R][kFileLevels], float v) {
    for (auto& row : rows)
        for (float& x : row) x = v;
}

}  // namespace

void fillDefaultParamSetV1(FaceBeautyParamSet_t* set) {
    if (set == nullptr) return;
    std::memset(set, 0, sizeof(*set));
    // Copies all 38 floats through the address of the first member. This relies on the levels
    // lying without gaps, which the size check on FaceBeautyParam_t guards.
    std::memcpy(set->originFbParam.levels(), kOriginLevels, sizeof(kOriginLevels));
    for (float& v : set->inputFbParamScale) v = 1.0f;
    set->inputFbParamScale[kAtEyeBrown] = 0.0f;
    fillRowsV1(set->raceAdjustRatio, 1.0f);
    fillRowsV1(set->countryRegionRatio, 1.0f);
    // Eyebrow ratios are 0 in these tables as well as in the input scale, so a change to one of
    // them alone does not make the defaults neutral for that level.
    for (auto& row : set->raceAdjustRatio) row[kAtEyeBrown] = 0.0f;
    for (auto& row : set->countryRegionRatio) row[kAtEyeBrown] = 0.0f;
    set->countryRegionRatio[0][kAtProtectTilak] = set->countryRegionRatio[2][kAtProtectTilak] = 0.0f;
    set->countryRegionRatio[2][kAtUnifyColor] = 0.0f;
    fillRowsV1(set->ageGenderRegionAdjustRatio, 1.0f);
    // Writes over the neutral rows. For example, row 1 gets 0.4 for skin and neck soften, while
    // its depouch ratio stays 1.
    for (const Cells& c : kAgeGenderCells)
        for (int n = 0; n < c.count; ++n) set->ageGenderRegionAdjustRatio[c.row][c.levels[n]] = c.value;
    // All seven human types start with the same pair, soften at index 0 and whiten at index 1, the
    // indexes the feature rules read.
    for (auto& pair : set->attrAdjustCurve) {
        pair[0] = kSoftenCurveV1;
        pair[1] = kWhitenCurveV1;
    }
    set->otherFbParam = kOtherV1;
    for (int r = 0; r < 10; ++r) {
        set->bp_params[r] = {kIsoThresholds[r], kBpSoften[r], 0, 50};
        FbIsoAdjustRatio& iso = set->isoAdjustRatio[r];
        // The record is addressed as 15 consecutive floats starting at iso. Element 0 is the
        // threshold itself, so the loop starts at 1 and the threshold is stored separately.
        float* v = &iso.iso;
        for (int k = 1; k < 15; ++k) v[k] = 1.0f;
        iso.iso = static_cast<float>(kIsoThresholds[r]);
    }
    // Identity mapping curves: (50, 50), (100, 100).
    for (int r = 0; r < 4; ++r)
        for (float& x : set->inputMappingCurve[r]) x = r < 2 ? 50.0f : 100.0f;
    set->versionId = 12;
}

}  // namespace fbv1
