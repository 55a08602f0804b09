// The long exposure node ("preview_long_exposure"): in the capture pipeline it accumulates a
// long-exposure capture's frames and takes the engine's result on the last one; in a preview
// pipeline it shows the engine's running preview. Between sequences it estimates from the gyro
// whether the phone is hand-held.
#pragma once

#include <atomic>
#include <cstdint>

#include "DIZAlgoNode.h"
#include "LongExposureFill.h"

namespace android {

class LongExposure;

class DIZLongExposureNode : public DIZAlgoNode {
public:
    static constexpr int32_t kHandHeldFrames = 12;

    static DIZLongExposureNode* create(DIZNodeCreateInfo* info);
    DIZLongExposureNode();
    ~DIZLongExposureNode() override;

    bool isProcessOnInputMem() override { return true; }
    bool tryProcess(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override { return frame == nullptr ? -22 : 0; }

    // Shared by every long exposure node; above 6 means hand-held.
    static std::atomic<int32_t> mIsHandFramesWhilePreview;

    bool isCaptureNode() const { return mIsCaptureNode; }
    bool instanceOpen() const { return mInstanceOpen; }
    const PtInputInfo& inputInfo() const { return mInputInfo; }

private:
    float hdrPlusStrength(const std::string& sensor, int32_t faces, int32_t scene);
    int32_t subMode(AlgoPreviewProcessData* frame, int32_t luxThreshold) const;

    bool mIsCaptureNode = false;
    bool mInstanceOpen = false;
    PtFillState mFill;
    int32_t mCustomParam = 0;
    LongExposure* mEngine = nullptr;
    PtInputInfo mInputInfo{};
    PtOutputInfo mOutputInfo{};
    PtImage* mInDesc = nullptr;
    PtImage* mOutDesc = nullptr;
    int32_t* mCrop = nullptr;
    float mHdrPlusTable[11] = {0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
};

}  // namespace android
