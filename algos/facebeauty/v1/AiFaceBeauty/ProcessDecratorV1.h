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

protected:
    struct PerCall;
    // Hooks of the parallel stage (the full stage's own behaviour by default).
    virtual bool parallelStage() const { return false; }
    virtual const char* dumpTag(const snapshotProcessParam_t&) const { return "DIZ"; }
    // The masks handed to the library before the run.
    virtual void handMasks(snapshotProcessParam_t* p);
    // What the run's parameter record carries beyond the common fields.
    virtual void shapeRun(snapshotProcessParam_t* p, tz_param_data_t& param, PerCall& call);
    // The library run, the blur-edit pass and the output dump.
    virtual void runAndFinish(snapshotProcessParam_t* p, tz_image_data_t* image, tz_param_data_t* param);
    // The AI soften mask of the request into the call's record, with its dump.
    void fillSoftenMask(snapshotProcessParam_t* p, PerCall& call);
    // The source image locked into *image; false (logged) when it cannot be.
    bool lockSource(snapshotProcessParam_t* p, tz_image_data_t* image);
    // Re-initialises the library for the source image of a blur-edit pass.
    void reinitFor(const tz_image_data_t& image, uint8_t blurEditEnable);

    android::DIZAlgoBase_V2* mDIZHandle = nullptr;
    uint32_t mFeatureFlag = 0;
    int32_t mFaceNum = 0;
    FbFaceParams mFbParam{};
    FbFaceShapeParams mShapeParam{};
    FbFaceShapeParams* mShapeParams = nullptr;

private:
    // The library run on one frame; true when it returned 0.
    bool run(snapshotProcessParam_t* p, tz_image_data_t* image, tz_param_data_t* param);
    void blurEditPass(snapshotProcessParam_t* p, tz_param_data_t* param);

    bool mInitTried = false;
    int32_t mLastWidth = 0, mLastHeight = 0, mLastStride = 0, mLastScanline = 0, mLastModeKey = 0;
    int32_t mVersionId = 10;
    snapshotInitParam_t mInitParam{};
    FbFaceParams* mFbParams = nullptr;
};

// The parallel stage: one run of the portrait pipeline's beauty steps (parallelStrategy 1 to 5),
// each with its subset of the feature bits, the skin and depth-of-field masks handed over first.
class DIZBeautyParallelProcessV1 : public DIZBeautyAllProcessV1 {
public:
    explicit DIZBeautyParallelProcessV1(const configParam_t* config) : DIZBeautyAllProcessV1(config) {}
    void getParameters(FaceBeautyParam_t* p) override;
    void setMask(snapshotProcessParam_t* p);
    // A mask image of width x height bytes to the dump folder (debug property switch).
    void dump(const uint8_t* maskImage, const tz_AIMask_data_t& mask, int width, int height);

protected:
    bool parallelStage() const override { return true; }
    const char* dumpTag(const snapshotProcessParam_t& p) const override;
    void handMasks(snapshotProcessParam_t* p) override { setMask(p); }
    void shapeRun(snapshotProcessParam_t* p, tz_param_data_t& param, PerCall& call) override;
    void runAndFinish(snapshotProcessParam_t* p, tz_image_data_t* image, tz_param_data_t* param) override;

private:
    void frontDepthPass(snapshotProcessParam_t* p, tz_param_data_t* param);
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
