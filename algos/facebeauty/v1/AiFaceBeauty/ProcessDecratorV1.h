// The capture stages of the second generation and their calls into the in-house beauty library
// (one adapter, gTzRiveDezoduZur, shared by every stage).
#pragma once

#include <cstdint>

#include "DIZAlgoBase_V2.h"
#include "FbRecordsV1.h"
#include "TzBeautyRecords.h"

class SceneDump;

// The adapter of the in-house beauty library; null while it is not loaded.
extern android::DIZAlgoBase_V2* gTzRiveDezoduZur;

namespace fbv1 {

class ProcessDecratorV1 {
public:
    explicit ProcessDecratorV1(const configParam_t* config) {
        if (config != nullptr) mConfig = *config;
    }
    virtual void init(snapshotInitParam_t*) {}
    virtual void getParameters(FaceBeautyParam_t*) {}
    virtual void process(snapshotProcessParam_t* p) = 0;
    virtual ~ProcessDecratorV1() = default;
    ProcessDecratorV1(const ProcessDecratorV1&) = delete;
    ProcessDecratorV1& operator=(const ProcessDecratorV1&) = delete;

protected:
    // The configured log tag, or "".
    const char* logTag() const { return mConfig.logTag != nullptr ? mConfig.logTag : ""; }

    configParam_t mConfig{nullptr, 0, 0};
};

// The full-feature stage: every face with the levels its feature bits allow.
class DIZBeautyAllProcessV1 : public ProcessDecratorV1 {
public:
    explicit DIZBeautyAllProcessV1(const configParam_t* config) : ProcessDecratorV1(config) {}
    ~DIZBeautyAllProcessV1() override;
    void init(snapshotInitParam_t* p) override;
    void getParameters(FaceBeautyParam_t* p) override;
    void process(snapshotProcessParam_t* p) override;
    void uninit();

    // What the last init decided (tests).
    uint32_t featureFlag() const { return mFeatureFlag; }
    bool initialised() const { return mDIZHandle != nullptr; }

private:
    struct PerCall;
    // The library run on one frame; true when it returned 0.
    bool run(snapshotProcessParam_t* p, tz_image_data_t* image, tz_param_data_t* param);
    void blurEditPass(snapshotProcessParam_t* p, tz_param_data_t* param);

    android::DIZAlgoBase_V2* mDIZHandle = nullptr;
    bool mInitTried = false;
    int32_t mLastWidth = 0, mLastHeight = 0, mLastStride = 0, mLastScanline = 0, mLastModeKey = 0;
    int32_t mVersionId = 10;
    uint32_t mFeatureFlag = 0;
    snapshotInitParam_t mInitParam{};
    int32_t mFaceNum = 0;
    FbFaceParams mFbParam{};
    FbFaceShapeParams mShapeParam{};
    FbFaceParams* mFbParams = nullptr;
    FbFaceShapeParams* mShapeParams = nullptr;
};

// Feature bits of an init record (soften and whiten kinds beside them).
struct StageFeatures {
    int32_t softenType;
    int32_t whitenType;
    uint32_t featureFlag;
};
StageFeatures stageFeatures(const snapshotInitParam_t& p);
// Whether an init with p may keep the library as initialised with the last key.
bool keepInitialisation(const snapshotInitParam_t& p, int lastWidth, int lastHeight, int lastStride,
                        int lastScanline, int lastModeKey);
// The map of a rear depth block (its last width x height bytes), or false when the block cannot
// hold it.
bool rearDepthMap(const FbRearDepthInfo* info, FbBokehData* out);

// The scene dump of the library calls (folder "/sdcard/Android/data/com.tavro.camera/algodebug").
SceneDump& stageSceneDump();

android::DIZAlgoBase_V2* fbAlgoInit(tz_init_data_t* init);
int fbAlgoSetMask(android::DIZAlgoBase_V2* handle, tz_AIMask_data_t* mask);
int fbAlgoProcess(android::DIZAlgoBase_V2* handle, tz_image_data_t* image, tz_param_data_t* param);
int numOfFileInDir();

}  // namespace fbv1
