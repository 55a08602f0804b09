/*
 * Builds two complete parameter sets from constant tables. Tables that are mostly uniform are
 * stored sparsely: fillRows writes a base value into each cell, then apply overwrites the cells
 * listed as exceptions, so the two must run in that order. The capture set is put together step by
 * step on zeroed memory, while the other-application set is one constant that is copied whole.
 * Nothing here keeps state between calls.
 */
#include "FbDefaultSets.h"

#include <cstring>

#include "FaceBeautyParam.h"

namespace facebeauty {

namespace {

// One value that differs from a table's base value: row, slot, value.
struct Cell {
    // Zero-based and used as an array index without a check, so it must be below the row count of
    // the table that the cell list is applied to; the same holds for slot and kFbFeatures.
    int row;
    int slot;
    float value;
};

// One strength per feature slot, by position: inserting or reordering a kFb slot means moving the
// numbers here as well.
const float kOrigin[kFbFeatures] = {70, 1, 50, 40, 30, 50, 40, 30, 30, 30, 0,  30, 30, 30,
                                    30, 0, 0,  30, 30, 0,  30, 0,  0,  0,  0,  0,  0,  30};

// Base 1.0 in every table of ratios.
const Cell kRegionCells[] = {
    {0, kFbEyeBrown, 0}, {1, kFbEyeBrown, 0}, {2, kFbEyeBrown, 0},
    {0, kFbProtectTilak, 0}, {2, kFbProtectTilak, 0}, {2, kFbUnifyColor, 0},
};

// Rows 0..6; EyeBrown and TeethWhite are 0 in every row (added below).
const Cell kAgeGenderCells[] = {
    {0, kFbPupilContrast, 1.25f}, {0, kFbPupilBright, 1.25f}, {0, kFbEyeSharpening, 1.25f}, {0, kFbMakeUp, 1.25f},
    {0, kFbSkinSoften, 0.5f}, {0, kFbNeckSoften, 0.5f},

    {1, kFbPupilContrast, 1.25f}, {1, kFbPupilBright, 1.25f}, {1, kFbEyeSharpening, 1.25f}, {1, kFbMakeUp, 1.25f},
    {1, kFbSkinSoften, 0.4f}, {1, kFbNeckSoften, 0.4f}, {1, kFbSkinWhiten, 0.8f}, {1, kFbNarrowNose, 0.75f},
    {1, kFbEnlargeEyes, 0.75f}, {1, kFbSlimFace, 0.75f}, {1, kFbSmallFace, 0.75f}, {1, kFbUnifyColor, 0},

    {3, kFbDeblemish, 0.8f}, {3, kFbDepouch, 0.8f}, {3, kFbSkinWhiten, 0.8f}, {3, kFbPupilBright, 1.25f},
    {3, kFbEyeWhiten, 1.25f}, {3, kFbEyeSharpening, 1.25f}, {3, kFbSkinSoften, 0.5f}, {3, kFbNeckSoften, 0.5f},
    {3, kFbMakeUp, 0.5f}, {3, kFbNarrowNose, 0.75f}, {3, kFbEnlargeEyes, 0.75f}, {3, kFbSlimFace, 0.75f},
    {3, kFbSmallFace, 0.75f}, {3, kFbUnifyColor, 0},

    {4, kFbDepouch, 0}, {4, kFbPupilContrast, 1.25f}, {4, kFbPupilBright, 1.25f}, {4, kFbEyeWhiten, 1.25f},
    {4, kFbEyeSharpening, 1.25f}, {4, kFbSkinSoften, 0.5f}, {4, kFbSkinWhiten, 0.5f}, {4, kFbNeckSoften, 0.5f},
    {4, kFbSlimFace, 0.75f}, {4, kFbMakeUp, 0.2f}, {4, kFbUnifyColor, 0},

    {5, kFbPupilContrast, 1.25f}, {5, kFbEyeWhiten, 1.25f}, {5, kFbEyeSharpening, 1.25f}, {5, kFbShadow, 1.25f},
    {5, kFbSkinSoften, 0.5f}, {5, kFbNeckSoften, 0.5f},

    {6, kFbPupilContrast, 1.25f}, {6, kFbEyeWhiten, 1.25f}, {6, kFbEyeSharpening, 1.25f}, {6, kFbShadow, 1.25f},
    {6, kFbSkinSoften, 0}, {6, kFbNeckSoften, 0}, {6, kFbSkinWhiten, 0.8f}, {6, kFbNarrowNose, 0.75f},
    {6, kFbEnlargeEyes, 0.75f}, {6, kFbSlimFace, 0.75f}, {6, kFbSmallFace, 0.75f}, {6, kFbMakeUp, 0.5f},
    {6, kFbUnifyColor, 0},
};

// Mapping curve rows x1, y1, x2, y2 (0 elsewhere).
const Cell kCurveCells[] = {
    {0, kFbDeblemish, 50},   {1, kFbDeblemish, 50},   {2, kFbDeblemish, 100},   {3, kFbDeblemish, 100},
    {0, kFbDepouch, 70},     {1, kFbDepouch, 70},     {2, kFbDepouch, 100},     {3, kFbDepouch, 100},
    {0, kFbSkinSoften, 30},  {1, kFbSkinSoften, 30},  {2, kFbSkinSoften, 100},  {3, kFbSkinSoften, 100},
    {0, kFbSkinWhiten, 30},  {1, kFbSkinWhiten, 30},  {2, kFbSkinWhiten, 100},  {3, kFbSkinWhiten, 100},
    {0, kFbNeckSoften, 30},  {1, kFbNeckSoften, 30},  {2, kFbNeckSoften, 100},  {3, kFbNeckSoften, 100},
    {0, kFbHigherNose, 60},  {1, kFbHigherNose, 60},  {2, kFbHigherNose, 100},  {3, kFbHigherNose, 100},
    {0, kFbNarrowNose, 30},  {1, kFbNarrowNose, 30},  {2, kFbNarrowNose, 100},  {3, kFbNarrowNose, 100},
    {0, kFbEnlargeEyes, 30}, {1, kFbEnlargeEyes, 30}, {2, kFbEnlargeEyes, 100}, {3, kFbEnlargeEyes, 100},
    {0, kFbSlimFace, 30},    {1, kFbSlimFace, 30},    {2, kFbSlimFace, 100},    {3, kFbSlimFace, 100},
    {0, kFbSmallFace, 30},   {1, kFbSmallFace, 30},   {2, kFbSmallFace, 100},   {3, kFbSmallFace, 100},
    {0, kFbShadow, 30},      {1, kFbShadow, 40},      {2, kFbShadow, 100},      {3, kFbShadow, 80},
    {0, kFbMakeUp, 30},      {1, kFbMakeUp, 40},      {2, kFbMakeUp, 100},      {3, kFbMakeUp, 100},
    {0, kFbLipsPink, 30},    {1, kFbLipsPink, 40},    {2, kFbLipsPink, 100},    {3, kFbLipsPink, 80},
    {0, kFbEyeBrown, 30},    {1, kFbEyeBrown, 20},    {2, kFbEyeBrown, 100},    {3, kFbEyeBrown, 60},
};

// The first column falls strictly from 8000 to 0 and holds the same ten steps as kIsoThresholds; a
// changed step belongs in both tables.
const FbBackPortraitParam kBackPortrait[10] = {
    {8000, 25, 0, 50}, {6000, 30, 0, 50}, {4000, 35, 0, 50}, {3200, 35, 0, 50}, {2400, 35, 0, 50},
    {1600, 35, 0, 50}, {1000, 30, 0, 50}, {400, 25, 0, 50},  {200, 25, 0, 50},  {0, 25, 0, 50},
};
// Entry k becomes the iso of isoAdjustRatio[k], so the rows end up in descending order with 0 as
// the last one.
const float kIsoThresholds[10] = {8000, 6000, 4000, 3200, 2400, 1600, 1000, 400, 200, 0};
const FbAttrAdjustCurve kSoftenCurve = {0.9f, 1.2f, 15, 25, 60, 70};
const FbAttrAdjustCurve kWhitenCurve = {0.0f, 1.0f, 65, 75, 75, 75};
const FbOtherParam kOther = {300, 0.8f, 0.75f, 0.6f, 2400};

// The row count is deduced from the array argument, so the same helper fills the race, region and
// age-gender tables whatever their number of rows.
template <size_t Rows>
void fillRows(float (&rows)[Rows][kFbFeatures], float base) {
    for (auto& row : rows)
        for (float& v : row) v = base;
}

// Touches the listed cells and leaves the rest at their base. If a cell were listed twice, the
// later entry would win.
template <size_t Rows, size_t N>
void apply(float (&rows)[Rows][kFbFeatures], const Cell (&cells)[N]) {
    for (const Cell& c : cells) rows[c.row][c.slot] = c.value;
}

// Other-application set, eleven features.
const FaceBeautyParamSet3rd kDefault3rd = {
    {50, 30, 30, 30, 30, 30, 30, 0, 0, 30, 30},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1.25f}, {1, 1, 0.8f, 0.75f, 0.75f, 0.75f, 0.75f, 1, 1, 1, 1.25f}},
    {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 0.5f, 0.5f, 1, 1, 0.7f, 0.7f, 1, 1, 1, 1}},
    {{70, 30, 30, 30, 30, 30, 30, 0, 0, 30, 30},
     {70, 40, 10, 30, 30, 30, 30, 0, 0, 40, 40},
     {100, 100, 100, 100, 100, 100, 100, 0, 0, 100, 100},
     {100, 70, 30, 100, 100, 50, 50, 0, 0, 80, 100}},
    1,
};

}  // namespace

void fillDefaultParamSet(FaceBeautyParamSet_t* set) {
    if (set == nullptr) return;
    // Whatever the steps below do not set stays 0, which is why this comes first.
    std::memset(set, 0, sizeof(*set));
    // Copies as many bytes as kOrigin has, so value must hold at least kFbFeatures floats.
    std::memcpy(set->originFbParam.value, kOrigin, sizeof(kOrigin));
    set->originFbParam.skinLutType = 1;
    for (float& v : set->inputFbParamScale) v = 1.0f;
    // The brow feature starts switched off: its slot is 0 here and in each row of the race, region
    // and age-gender tables.
    set->inputFbParamScale[kFbEyeBrown] = 0.0f;
    fillRows(set->raceAdjustRatio, 1.0f);
    for (auto& row : set->raceAdjustRatio) row[kFbEyeBrown] = 0.0f;
    fillRows(set->countryRegionRatio, 1.0f);
    apply(set->countryRegionRatio, kRegionCells);
    fillRows(set->ageGenderRegionAdjustRatio, 1.0f);
    // No entry of kAgeGenderCells names these two slots, so the zeros survive the apply below. Row
    // 2 has no entry at all and stays at 1.0 in its other slots.
    for (auto& row : set->ageGenderRegionAdjustRatio) row[kFbEyeBrown] = row[kFbTeethWhite] = 0.0f;
    apply(set->ageGenderRegionAdjustRatio, kAgeGenderCells);
    // The order matters to the readers: ParamAdjust takes entry 0 of attrAdjustCurve for softening
    // and entry 1 for whitening.
    for (auto& pair : set->attrAdjustCurve) {
        pair[0] = kSoftenCurve;
        pair[1] = kWhitenCurve;
    }
    set->otherFbParam = kOther;
    std::memcpy(set->bp_params, kBackPortrait, sizeof(kBackPortrait));
    // Collected in a plain float table first, because apply cannot write into inputMappingCurve,
    // whose elements are records with a skinLutType beside the values. Per slot the four rows give
    // two points: kFbShadow gets (30, 40) and (100, 80), kFbSkinSoften (30, 30) and (100, 100).
    float curves[4][kFbFeatures] = {};
    apply(curves, kCurveCells);
    for (int r = 0; r < 4; ++r) {
        std::memcpy(set->inputMappingCurve[r].value, curves[r], sizeof(curves[r]));
        set->inputMappingCurve[r].skinLutType = 1;
    }
    for (int k = 0; k < 10; ++k) {
        // Treats the record as fifteen consecutive floats that begin with iso: row[0] is the
        // threshold and row[1] to row[14] are ratios. A member added before or between them would
        // shift this.
        float* row = &set->isoAdjustRatio[k].iso;
        for (int i = 1; i < 15; ++i) row[i] = 1.0f;
        row[0] = kIsoThresholds[k];
    }
    // The same number that adjustLipPink and adjustSkinLutType in ParamAdjust compare
    // cfg->versionId with.
    set->versionId = 12;
}

// A plain assignment replaces each member, so no earlier content of *set survives; a null pointer
// is ignored.
void fillDefaultParamSet3rd(FaceBeautyParamSet3rd* set) {
    if (set != nullptr) *set = kDefault3rd;
}

}  // namespace facebeauty
