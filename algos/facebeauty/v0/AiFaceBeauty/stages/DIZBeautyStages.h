// The capture stages over the 3D beauty engine: all faces, their landmarks and 27 levels each go
// to one engine call per capture. One design, told by a table of what each class hands over.
#pragma once

#include "ProcessDecrator.h"
#include "ArcBeautyRecords.h"

// What distinguishes the classes.
struct Beauty3DTraits {
    const char* name;
    bool flagRule;            // feature flag from camera, stream and version (else front/rear words)
    uint32_t frontFlag;
    uint32_t rearFlag;
    bool overrides;           // the parameter set's soften, whiten and feature overrides apply
    bool makeupState;         // the AI make-up state joins the cache and may keep bit 22
    bool shader;              // the shader folder goes to the engine
    bool fixedTypes;          // soften type 2, whiten type 1
    bool allFaceRule;         // face_num = faces unless video without all features (else front only)
    bool extras;              // cover ratios, the x9 make-up rule, make-up type, face luma ratio
    bool lutContour;          // skin LUT type and contour flag
    uint8_t withoutSoften;
    bool skinMask;            // the skin mask with bit 16 or 17
    bool msTiming;            // timing lines in milliseconds of the host clock
    int levelMode;            // 0 fixed masks, 1 by flag, 2 by flag without neck and make-up, 3 without neck
    uint32_t facesLevels;     // fixed masks over Slender3DLevel
    uint32_t noFaceLevels;
    const char* pointsName = "ffd_points";  // the landmark array as its allocation failure names it
    const char* initScope = nullptr;        // host timing scope of a re-initialisation after the engine's init
};

class DIZBeauty3DStage : public ProcessDecrator {
public:
    DIZBeauty3DStage(const configParam_t* config, const Beauty3DTraits& traits);
    ~DIZBeauty3DStage() override;
    void init(snapshotInitParam_t* p) override;
    void getParameters(FaceBeautyParam_t* f) override;
    void process(snapshotProcessParam_t* p) override;
    void uninit();

    uint32_t featureFlag() const { return mFeatureFlag; }
    void* handle() const { return mDIZHandle; }

protected:
    // Masks handed before the engine call.
    virtual void handMasks(snapshotProcessParam_t* p);
    // The per-call feature set of the process record.
    virtual uint32_t passFeatureFlag(snapshotProcessParam_t*) { return 0; }
    // After the engine call on the image.
    virtual void afterProcess(int, snapshotProcessParam_t*, Slender3DProcessParam*) {}
    void setMask(const Slender3DMask& mask, bool hostLines);

    const Beauty3DTraits& mTraits;
    int32_t mWidth = 0, mHeight = 0, mStride = 0, mScanline = 0, mMakeupState = 0;
    void* mDIZHandle = nullptr;
    Slender3DFaceParam* mDIZFbParams = nullptr;
    Slender3DFaceParam mDIZFbParam{};
    int32_t mFaceNum = 0;
    int32_t mVersionId = 10;
    uint32_t mFeatureFlag = 0;
};

class DIZBeautyAllProcess : public DIZBeauty3DStage {
public:
    explicit DIZBeautyAllProcess(const configParam_t* c);
};
class DIZBeautyWithoutSoften : public DIZBeauty3DStage {
public:
    explicit DIZBeautyWithoutSoften(const configParam_t* c);
};
class DIZBeautyWithoutSoftenWhiten : public DIZBeauty3DStage {
public:
    explicit DIZBeautyWithoutSoftenWhiten(const configParam_t* c);
};
class DIZBeautyWithoutDeblemishDepouchEyeEnhance : public DIZBeauty3DStage {
public:
    explicit DIZBeautyWithoutDeblemishDepouchEyeEnhance(const configParam_t* c);
};
class DIZBeautyWithoutDeblemishDepouch : public DIZBeauty3DStage {
public:
    explicit DIZBeautyWithoutDeblemishDepouch(const configParam_t* c);
};
class DIZBeautySoftenWhiten : public DIZBeauty3DStage {
public:
    explicit DIZBeautySoftenWhiten(const configParam_t* c);
};

// The split portrait beauty: a feature set per pass, the depth-of-field mask, and a second engine
// call over the request's depth map.
class DIZBeautyParallelProcess : public DIZBeauty3DStage {
public:
    explicit DIZBeautyParallelProcess(const configParam_t* c);

protected:
    void handMasks(snapshotProcessParam_t* p) override;
    uint32_t passFeatureFlag(snapshotProcessParam_t* p) override;
    void afterProcess(int result, snapshotProcessParam_t* p, Slender3DProcessParam* param) override;

private:
    void depthPass(snapshotProcessParam_t* p, Slender3DProcessParam* param);
};

namespace facebeauty {
// Levels (bits over Slender3DLevel) that the groups of a feature flag enable.
uint32_t levelsOfFlag(uint32_t flag);
// The feature flag of the computed rule, before overrides.
uint32_t ruleFeatureFlag(const snapshotInitParam_t& p);
}  // namespace facebeauty
