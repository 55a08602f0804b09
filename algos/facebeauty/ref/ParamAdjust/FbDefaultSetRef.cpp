// The built-in parameter set both reference sets start from before the files are read.
#include "ParamStrategyRef.h"

#include <cstring>

namespace fbref {

namespace {

// Starts from all zero bytes, so whatever is not assigned below, such as the flag records and
// platFormId, stays 0.
FaceBeautyParamSet_t makeDefaultSet() {
    FaceBeautyParamSet_t s;
    std::memset(&s, 0, sizeof s);
    const float origin[kFeatures] = {70, 1, 50, 40, 30, 50, 40, 30, 30, 0, 30, 30, 30, 30, 0, 0,
                                     30, 30, 0, 30, 0, 0, 0, 0, 0, 0, 30, 1, 30, 30, 30, 30};
    std::memcpy(s.originFbParam, origin, sizeof origin);
    // Slots 32 to 34 are integer words in FaceBeautyParam_t, which has the same 35-word layout, so
    // the integers are copied bit for bit into the float array rather than converted.
    const int32_t tail[3] = {30, 1, 20};
    std::memcpy(&s.originFbParam[kFeatures], tail, sizeof tail);
    for (int k = 0; k < kFeatures; ++k) {
        // A factor of 1 leaves a level unchanged. Eyebrows get 0 in each of these tables, teeth
        // whitening only in the age, gender and region rows.
        const float one = k == kEyeBrown ? 0.0f : 1.0f;
        s.inputFbParamScale[k] = one;
        for (auto& row : s.raceAdjustRatio) row[k] = one;
        for (auto& row : s.countryRegionRatio) row[k] = one;
        for (auto& row : s.ageGenderRegionAdjustRatio) row[k] = (k == kEyeBrown || k == kTeethWhite) ? 0.0f : 1.0f;
    }
    s.countryRegionRatio[0][kProtectTilak] = s.countryRegionRatio[2][kProtectTilak] = 0.0f;
    s.countryRegionRatio[2][kUnifyColor] = 0.0f;
    const float soften[7] = {0.5f, 0.4f, 1.0f, 0.5f, 0.5f, 0.5f, 0.0f};
    for (int h = 0; h < 7; ++h) {
        s.ageGenderRegionAdjustRatio[h][kSkinSoften] = soften[h];
        s.attrAdjustCurve[h][0] = {0.9f, 1.2f, 15, 25, 60, 70};
        s.attrAdjustCurve[h][1] = {0.0f, 1.0f, 65, 75, 75, 75};
    }
    s.otherFbParam = {300, 0.8f, 0.75f, 0.6f, 2400};
    const int iso[kIsoSteps] = {8000, 6000, 4000, 3200, 2400, 1600, 1000, 400, 200, 0};
    const int bpSoften[kIsoSteps] = {25, 30, 35, 35, 35, 35, 30, 25, 25, 25};
    for (int r = 0; r < kIsoSteps; ++r) {
        s.bp_params[r] = {iso[r], bpSoften[r], 0, 50};
        // Walks the row as a flat float array, which relies on the one-float-per-key assertion of
        // IsoAdjustRatio_t. Index 0 is the ISO value itself, so the ratios start at 1.
        float* ratios = &s.isoAdjustRatio[r].iso;
        for (int k = 1; k < kIsoKeys; ++k) ratios[k] = 1.0f;
        s.isoAdjustRatio[r].iso = static_cast<float>(iso[r]);
    }
    for (int k = 0; k < kFeatures; ++k) {
        // Two key points per feature, in the order x1, y1, x2, y2: shadow's {30, 40, 100, 80}
        // pairs input 30 with 40 and input 100 with 80. Slots past the 32 features stay 0.
        float p[4] = {30, 30, 100, 100};
        if (k == kShadow || k == kLipsPink) std::memcpy(p, (const float[4]){30, 40, 100, 80}, sizeof p);
        if (k == kMakeUp) std::memcpy(p, (const float[4]){30, 40, 100, 100}, sizeof p);
        if (k == kEyeBrown) std::memcpy(p, (const float[4]){30, 20, 100, 60}, sizeof p);
        if (k == kDeblemish) std::memcpy(p, (const float[4]){50, 50, 100, 100}, sizeof p);
        if (k == kDepouch) std::memcpy(p, (const float[4]){70, 70, 100, 100}, sizeof p);
        if (k == kHigherNose) std::memcpy(p, (const float[4]){60, 60, 100, 100}, sizeof p);
        for (int j = 0; j < 4; ++j) s.inputMappingCurve[j][k] = p[j];
    }
    s.versionId = 12;
    return s;
}

}  // namespace

const FaceBeautyParamSet_t& defaultParamSet() {
    // Built once, on the first call, and shared by reference; it is const, so a set that is to be
    // changed has to be a copy.
    static const FaceBeautyParamSet_t set = makeDefaultSet();
    return set;
}

}  // namespace fbref
