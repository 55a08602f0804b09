// The AI deblemish stage: every face's box from its landmarks (grown toward the neck when the
// feature value asks), the per-face levels, up to four models; the in-house library retouches the
// capture in place.
#pragma once

#include "ProcessDecratorV1.h"
#include "RetouchGroupV1.h"

namespace fbv1 {

struct RetouchProcessParam_t {
    float level;
    uint8_t reserved4[4];
    RetouchFaceInfo_t* faceInfo;
    uint8_t reserved16[16];
    float one;
    uint8_t reserved36[12];
    void* ffdPoints;
    float levelFW[4];
    float levelFWMax;
    uint8_t reserved76[20];
};

static_assert(sizeof(RetouchProcessParam_t) == 96 && offsetof(RetouchProcessParam_t, faceInfo) == 8 &&
                  offsetof(RetouchProcessParam_t, one) == 32 && offsetof(RetouchProcessParam_t, ffdPoints) == 48 &&
                  offsetof(RetouchProcessParam_t, levelFW) == 56 && offsetof(RetouchProcessParam_t, levelFWMax) == 72,
              "deblemish process record");

class DIZAiDeblemishProcessCnV1 : public ProcessDecratorV1 {
public:
    explicit DIZAiDeblemishProcessCnV1(const configParam_t* config);
    ~DIZAiDeblemishProcessCnV1() override;
    void init(snapshotInitParam_t* p) override;
    using ProcessDecratorV1::getParameters;  // the interface slot does nothing
    // The overall and per-face levels and the face boxes of a capture.
    void getParameters(snapshotProcessParam_t* p);
    void process(snapshotProcessParam_t* p) override;
    void preProcess();
    void uninit();

    bool loaded() const { return mDIZHandle != nullptr; }
    const RetouchFaceInfo_t& faceInfo() const { return mFaceInfo; }
    float level() const { return mLevel; }
    const float* levelFW() const { return mLevelFW; }
    const RetouchInfoSummary_t* summary() const { return mInfoSummary; }

private:
    bool readModels(snapshotInitParam_t* p, RetouchModelConfig_t* config);
    void faceBox(const FfdFace& face, const FbImageData& img, RetouchBox_t* box) const;
    void groupParameters(snapshotProcessParam_t* p, int n, bool draw);
    // The second record version over the stage's levels (its blocks owned by the record).
    chineseRetouch::TZ_ProcessInputParamNew* secondRecord(snapshotProcessParam_t* p, void* points, int n, bool group);

    android::DIZAlgoBase_V2* mDIZHandle = nullptr;
    RetouchFaceInfo_t mFaceInfo{};
    float mLevel = 0.0f;
    float mLevelFW[5] = {};
    float mLevelShadow[5] = {};
    float mLevelProtectTilak[4] = {};
    float mDualModeLevelDeblemish[5] = {};
    float mDualModeLevelShadow[5] = {};
    float mDualModeLevelDeFacialShine[5] = {};
    RetouchInfoSummary_t* mInfoSummary = nullptr;
    int32_t aiDeblemishRatio = 4;
    int32_t aiDeblemishFunction = 1;
};

}  // namespace fbv1
