// The fisheye preview node ("preview_fisheye"): the capture side's fisheye algorithm object in
// its preview mode, in place on the first input buffer of every enabled frame.
#pragma once

#include "DIZAlgoNode.h"

namespace android {

class AlgoFisheye;

class DIZFisheyeNode : public DIZAlgoNode {
public:
    // Allocates, constructs and initialises the node, keeping it whatever init answers.
    static DIZFisheyeNode* create(DIZNodeCreateInfo* info);
    int initialize(DIZNodeCreateInfo* info) { return init(info); }
    ~DIZFisheyeNode() override;

    bool getEnable(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override;

    const AlgoFisheye* algorithm() const { return mFisheye; }

private:
    void releaseAlgorithm();

    AlgoFisheye* mFisheye = nullptr;
};

}  // namespace android
