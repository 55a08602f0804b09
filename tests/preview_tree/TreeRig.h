// A decision-tree preview decision made through createClient with a project creator, driven over
// frames: the files it reads, the request of init, each frame's input record, parameters and
// metadata, and the result record it writes.
#pragma once

#include <system/camera_metadata.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DIZParamsHolder.h"
#include "DizPreviewDecisionTree.h"
#include "dizcommon/AlgoProcessData.h"
#include "preview_frames.h"

#ifndef QUORVEL_SOURCE_DIR
#error QUORVEL_SOURCE_DIR
#endif

inline std::string treeFixture(const std::string& name) {
    return std::string(QUORVEL_SOURCE_DIR "/tests/fixtures/preview_tree/") + name;
}

class TreeRig {
public:
    // Reads the two files (fixture names, or paths) and makes the decision of the project code
    // through the factory.
    TreeRig(const std::string& params, const std::string& config, const char* project = "Tree");
    ~TreeRig();
    TreeRig(const TreeRig&) = delete;
    TreeRig& operator=(const TreeRig&) = delete;

    // init with the request's enabled algorithms and parameters.
    void init(android::DIZCapMode mode, const std::vector<AlgoType>& algos,
              const std::map<std::string, std::string>& params = {});
    // One frame; the frame's parameters are set on a fresh holder.
    decisionResult_info_t& frame(const FrameMeta& meta, const std::map<std::string, std::string>& params = {});

    DizPreviewDecisionTree* decision = nullptr;
    android::decisionInput_info_t input;
    decisionResult_info_t result;

private:
    android::AlgoProcessData mRequest;
    android::DIZParamsHolder mHolder;
    android::DIZParamsHolder mFrameHolder;
    std::map<std::string, unsigned> mTags;
};

// The result's value of a result-parameter key ("" when absent); the last entry of the key wins.
std::string resultParam(const decisionResult_info_t& r, const std::string& key);
