// The edge filter node ("preview_edge_filter"): marks strong luma edges of every preview frame in
// the application's colour, in place in the first input buffer, with its own Sobel kernels.
#pragma once

#include <cstdint>

#include "DIZAlgoNode.h"

namespace android {

class feature_Edge;

class DIZEdgeFilterNode : public DIZAlgoNode {
public:
    static DIZEdgeFilterNode* create(DIZNodeCreateInfo* info);
    static void destroy() {}
    ~DIZEdgeFilterNode() override;

    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override;

    const feature_Edge* kernel() const { return mEdge; }
    int32_t strength() const { return mStrength; }

private:
    void releaseKernel();

    feature_Edge* mEdge = nullptr;
    int32_t mStrength = 0;
};

DIZAlgoNode* DIZEdgeFilterNodeCreate(DIZNodeCreateInfo* info);

}  // namespace android
