// Analysis of one face of the reference frame: the capture and preview analysis with this path's
// thresholds, plus the wear-mask cover and the fade ratios of the mouth and mask effects.
#pragma once

#include <cstdint>

#include "facebeauty/v0/AiFaceBeauty/FaceInfoAnalyse.h"

class FaceInfoAnalyseRef : public ::FaceInfoAnalyse {
public:
    FaceInfoAnalyseRef();

    // faceRecord is an FfdFace (points outside the image lose their occlusion flag), attributes
    // its 32-word attribute record; stream 0 preview, 1 capture, other values only count the frame.
    void process(void* faceRecord, int* attributes, int width, int height, CountryRegion_t region,
                 StreamType stream, int pointCount);

    // The fade of an effect: out over 5 frames once its region is covered, back in over 15 once
    // it is free. Null counts: 1.
    float computeGradientIntensityRatio(int* exitCount, int* enterCount, bool covered);

    bool isWearMaskCover() const { return mWearMaskCover != 0; }
    float getMouthGradientIntensityRatio() const { return mMouthGradientIntensityRatio; }
    float getMaskGradientIntensityRatio() const { return mMaskGradientIntensityRatio; }
    int getCountryRegionRef() const { return getCountryRegion(); }

private:
    // The temporal rule on flag and counter for this frame's value x (first: the object's first frame).
    static void temporal(uint8_t& flag, uint64_t& counter, bool x, bool first);
    // After the preview covers: the mouth and wear-mask flags' fades and their lines.
    void fades(int pointCount, bool mouthBefore, bool first);
    // One effect's fade: the counts set when the rule changed its flag, then the ratio.
    float fade(bool changed, bool covered, int* exitCount, int* enterCount);

    uint8_t mWearMaskCover = 0;
    uint64_t mWearMaskCoverCount = 0;
    uint64_t mMouthCoverCount = 0;  // the base's mouth counter, kept alike for the line
    int32_t mMouthEnterOcclusionCount = 0;
    int32_t mMouthExitOcclusionCount = 0;
    int32_t mMaskEnterOcclusionCount = 0;
    int32_t mMaskExitOcclusionCount = 0;
    float mMouthGradientIntensityRatio = 0.0f;
    float mMaskGradientIntensityRatio = 0.0f;
};

