// The reduced beauty stages: the in-house library with a fixed subset of the full stage's
// features, no masks, depth or face warp. One family; the members differ by their row.
#pragma once

#include <cstdint>

#include "ProcessDecratorV1.h"

namespace fbv1 {

// What sets a member apart.
struct ReducedStageRow {
    const char* name;
    uint32_t frontMask;       // default feature mask with the front camera
    uint32_t rearMask;        // and without
    uint32_t faceWords;       // FbFaceParams words (bit = word index) set with faces
    uint32_t noFaceWords;     // and without
    bool faceNumNeedsSelfie;
    uint8_t withoutSoftenFlag;
    bool softenWhiten;        // fixed kinds and mask, shader folder, contour switch, words by mask
};

class DIZBeautyReducedV1 : public ProcessDecratorV1 {
public:
    DIZBeautyReducedV1(const ReducedStageRow& row, const configParam_t* config);
    ~DIZBeautyReducedV1() override;
    void init(snapshotInitParam_t* p) override;
    void getParameters(FaceBeautyParam_t* p) override;
    void process(snapshotProcessParam_t* p) override;
    void uninit();

    bool initialised() const { return mDIZHandle != nullptr; }
    uint32_t featureFlag() const { return mFeatureFlag; }
    // The words of the face getParameters prepared last (tests).
    const FbFaceParams& faceParams() const { return mDIZFbParam; }

private:
    const ReducedStageRow& mRow;
    int32_t mLastWidth = 0, mLastHeight = 0, mLastStride = 0, mLastScanline = 0;
    android::DIZAlgoBase_V2* mDIZHandle = nullptr;
    FbFaceParams* mDIZFbParams = nullptr;
    FbFaceParams mDIZFbParam{};
    int32_t mFaceNum = 0;
    int32_t mVersionId = 10;
    uint32_t mFeatureFlag = 0;
};

// The words of FbFaceParams the feature groups of a mask enable (TeethWhite with faces).
uint32_t reducedWordsOfMask(uint32_t mask, bool faces);

const ReducedStageRow& withoutSoftenRow();
const ReducedStageRow& withoutSoftenWhitenRow();
const ReducedStageRow& withoutDeblemishDepouchEyeEnhanceRow();
const ReducedStageRow& withoutDeblemishDepouchRow();
const ReducedStageRow& softenWhitenRow();

#define FBV1_REDUCED_STAGE(Name, row)                                                   \
    class Name : public DIZBeautyReducedV1 {                                            \
    public:                                                                             \
        explicit Name(const configParam_t* config) : DIZBeautyReducedV1(row(), config) {} \
    };
FBV1_REDUCED_STAGE(DIZBeautyWithoutSoftenV1, withoutSoftenRow)
FBV1_REDUCED_STAGE(DIZBeautyWithoutSoftenWhitenV1, withoutSoftenWhitenRow)
FBV1_REDUCED_STAGE(DIZBeautyWithoutDeblemishDepouchEyeEnhanceV1, withoutDeblemishDepouchEyeEnhanceRow)
FBV1_REDUCED_STAGE(DIZBeautyWithoutDeblemishDepouchV1, withoutDeblemishDepouchRow)
FBV1_REDUCED_STAGE(DIZBeautySoftenWhitenV1, softenWhitenRow)
#undef FBV1_REDUCED_STAGE

}  // namespace fbv1
