// The process factory of the second generation and its strategies: which stages run for a
// face-beauty mode, in which order, with the dumps, the offline hook, the pure-scene guard and the
// face-warp buffer around them. Stages a strategy does not run stay empty and are skipped.
#pragma once

#include "DIZParamsHolder.h"
#include "ProcessDecratorV1.h"

namespace fbv1 {

class BeautyProcessStrateryV1 {
public:
    virtual int init(faceBeautyParam_init_t* p) = 0;
    virtual void reset() {}
    virtual void process(faceBeautyParam_process_t* p) = 0;
    virtual void preProcess() {}
    virtual ~BeautyProcessStrateryV1() = default;
};

// The stages of a strategy in run order (any may be empty).
struct StrategyStages {
    ProcessDecratorV1* aiDeblemish = nullptr;
    ProcessDecratorV1* eyeRetouch = nullptr;
    ProcessDecratorV1* beauty = nullptr;
};

class ProcessFactoryV1 {
public:
    ProcessFactoryV1(configParam_t* config, int mode, android::DIZParamsHolder* params);
    ~ProcessFactoryV1();
    ProcessFactoryV1(const ProcessFactoryV1&) = delete;
    ProcessFactoryV1& operator=(const ProcessFactoryV1&) = delete;
    int init(faceBeautyParam_init_t* p);
    void reset();
    void process(faceBeautyParam_process_t* p);
    void preProcess();

    BeautyProcessStrateryV1* strategy() const { return mStrategy; }
    // The strategy's stages (tests); all empty without a strategy.
    StrategyStages stages() const;

private:
    BeautyProcessStrateryV1* mStrategy = nullptr;
    configParam_t mConfig{nullptr, 1, 0};
};

// The face-warp block: 0 and the block in *out, or -1 with *out untouched.
int mallocFaceWarpBuffer(tz_AIfaceWarp_data_t** out);
void releaseFaceWarpBuffer(tz_AIfaceWarp_data_t** data);

}  // namespace fbv1
