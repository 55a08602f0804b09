// The preview eye enhancement node ("preview_eye_enhance"): frames with faces get the library's
// eye enhancement in place, from the frame's 296-point landmarks; every frame is delivered.
#pragma once

#include "DIZAlgoNode.h"
#include "EyeEnhancePreview.h"

namespace android {

class DIZEyeEnhanceNode : public DIZAlgoNode {
public:
    static DIZEyeEnhanceNode* create(DIZNodeCreateInfo* info);
    int initialize(DIZNodeCreateInfo* info) { return DIZAlgoNode::init(info); }
    ~DIZEyeEnhanceNode() override;

    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData*) override { return 0; }

    // Fills the face count, face slots (allocated here, freed by the caller) and frame index; -1
    // without a whole 296-point record.
    int getInputMetadata(AlgoPreviewProcessData* frame, eyeTunePreviewParams* params);
    bool hasWrapper() const { return m_pEyeEnhancePreview != nullptr; }

private:
    void releaseWrapper();

    EyeEnhancePreview* m_pEyeEnhancePreview = nullptr;
};

}  // namespace android
