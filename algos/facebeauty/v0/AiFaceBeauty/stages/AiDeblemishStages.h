// The AI deblemish capture stages over the AI retouch libraries: the Indian stage (face rectangles,
// landmarks, genders, the skin mask; retouched into a buffer of its own) and the Chinese stage
// (landmark boxes, optionally extended to the neck; retouched in place).
#pragma once

#include "ProcessDecrator.h"

namespace android {
class AIRetouch;
}

struct FbFaceBox {
    int32_t left, top, right, bottom;
};

class DIZAiDeblemishStage : public ProcessDecrator {
public:
    DIZAiDeblemishStage(const configParam_t* config, bool india);
    ~DIZAiDeblemishStage() override;
    void init(snapshotInitParam_t* p) override;
    void process(snapshotProcessParam_t* p) override;
    using ProcessDecrator::getParameters;  // the interface slot stays empty
    // The strength and face boxes of a run.
    void getParameters(snapshotProcessParam_t* p);
    void uninit();

    float level() const { return mLevel; }
    int faceCount() const { return mFaceCount; }
    const FbFaceBox* faces() const { return mFaceInfo; }
    android::AIRetouch* adapter() const { return mDIZHandle; }

private:
    const char* name() const { return mIndia ? "DIZAiDeblemishProcessIn" : "DIZAiDeblemishProcessCn"; }
    void loadModel(snapshotInitParam_t* p);

    bool mIndia;
    android::AIRetouch* mDIZHandle = nullptr;
    FbFaceBox mFaceInfo[5] = {};
    int32_t mGender[5] = {};
    int32_t mFaceCount = 0;
    float mLevel = 0.0f;
    int32_t aiDeblemishRatio = 4;
    int32_t aiDeblemishFunction = 1;
    uint8_t* mLandmarks = nullptr;  // during process (India)
};

class DIZAiDeblemishProcessIn : public DIZAiDeblemishStage {
public:
    explicit DIZAiDeblemishProcessIn(const configParam_t* c) : DIZAiDeblemishStage(c, true) {}
};
class DIZAiDeblemishProcessCn : public DIZAiDeblemishStage {
public:
    explicit DIZAiDeblemishProcessCn(const configParam_t* c) : DIZAiDeblemishStage(c, false) {}
};

namespace facebeauty {
// The Indian (india) or Chinese stage, entered in the memory trace.
ProcessDecrator* createAiDeblemishStage(bool india, const configParam_t* config);
// The box grown by a quarter toward the neck (landmark 18 at px, py), within 0..width and
// 0..height; false (box unchanged) when the two nearest corners are diagonal.
bool extendToNeck(FbFaceBox* box, int px, int py, int width, int height);
}  // namespace facebeauty
