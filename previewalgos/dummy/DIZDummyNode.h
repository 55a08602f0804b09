// The pass-through node ("preview_default"): when a debug property switches it on, copies each
// frame's input image into the output, optionally loads the input from a file first, shifts the
// chroma for debugging and draws the face landmarks the face nodes published.
#pragma once

#include <cstdint>

#include "DIZAlgoNode.h"

namespace android {

class DIZDummyNode : public DIZAlgoNode {
public:
    static DIZDummyNode* create(DIZNodeCreateInfo* info);

    ~DIZDummyNode() override = default;
    bool getEnable(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override;

private:
    int32_t m_useFile = 0;          // "vendor.diz.algo.dummy.usefile"
    int32_t m_previewCopyType = 0;  // "vendor.diz.algo.dummy.copytype": non-zero enables the node
};

}  // namespace android
