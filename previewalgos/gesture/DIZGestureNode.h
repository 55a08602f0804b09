// The hand gesture node ("preview_gesture"): runs a hand detector from an outside library on
// each enabled frame and writes "GESTURE_TYPE" into the frame's result list. The library and
// its models are loaded on an init thread started by the first processed frame; until then
// frames pass with their first input and output entries exchanged.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "DIZAlgoNode.h"

namespace android {

class DIZGestureNode : public DIZAlgoNode {
public:
    static DIZGestureNode* create(DIZNodeCreateInfo* info);
    ~DIZGestureNode() override;

    bool isProcessOnInputMem() override { return true; }
    bool getEnable(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override;

    int getOrientation(AlgoPreviewProcessData* frame);
    bool loadLibrary();
    int doGestureInit(AlgoPreviewProcessData* frame);
    static void* gestureInitThreadRoutine(void* node);

    // The seven detector parameters, in this order (the JSON parameter overwrites them).
    struct Params {
        float maxHandNum = 2.0f;
        float clsSmoothFactor = 0.75f;
        float narutoGesture = 1.0f;
        float detectionFreq = 2.0f;
        float delayFrameCount = 4.0f;
        float scaling = 3.0f;
        float detectionMaxSide = 0.0f;
    };
    const Params& params() const { return mParams; }
    int skipFrameNum() const { return mSkipFrameNum.load(); }
    int luxThreshold() const { return mLuxThreshold.load(); }

private:
    void* mHandle = nullptr;
    void* mLibrary = nullptr;
    std::atomic<bool> mInitStatus{false};
    bool mKeyPointModels = false;
    bool mShouxinbeiModel = false;
    std::thread mInitThread;
    int32_t mOrientation = 1;
    int32_t mImageFmt = 7;
    Params mParams;
    int (*mFuncDetectCreate)(void** handle, unsigned flag) = nullptr;
    int (*mFuncDetectSetmodel)(void* handle, int type, const char* path) = nullptr;
    int (*mFuncDetectSetparam)(void* handle, int type, float value) = nullptr;
    int (*mFuncDetect)(void* handle, const unsigned char* image, int format, int width, int height, int stride,
                       int orientation, unsigned long long config, void* result, int delay, int scaling) = nullptr;
    int (*mFuncDetectDestroy)(void* handle) = nullptr;
    std::atomic<int32_t> mSkipFrameNum{0};
    std::atomic<int32_t> mLuxThreshold{350};
    void* mNv21Buffer = nullptr;
};

}  // namespace android
