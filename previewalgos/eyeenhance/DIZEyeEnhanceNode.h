// The preview eye enhancement node ("preview_eye_enhance"): frames with faces get the library's
// eye enhancement in place, from the frame's 296-point landmarks; every frame is delivered.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZAlgoNode.h"
#include "EyeEnhancePreview.h"

namespace android {

// The reader of a frame's face records: the face count of "com.tavro.fb.face.info" (0 to 4, 0
// without a record that holds it) into *faceNum, and the first 296 landmarks of those faces of
// "com.tavro.preview.ffd" into slots (flag 1). -1, slots untouched, without a whole 296-point
// record.
int readEyeFaces(const void* faceInfo, size_t faceInfoBytes, const void* ffd, size_t ffdBytes, int32_t* faceNum,
                 EyeTuneFaceSlot* slots);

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
