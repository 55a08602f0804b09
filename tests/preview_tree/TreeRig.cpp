/*
 * Makes a decision through the factory and drives it one frame at a time. The constructor resets
 * the process state, loads the two files and fills the project table before createClient, then
 * collects the vendor tags that init passes on. Call init before the first frame. The input and
 * result records live in the rig and carry over between frames, apart from the result parameters,
 * which are cleared.
 */
#include "TreeRig.h"

#include <cstdio>
#include <cstdlib>

#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DizPreviewDecisionFactory.h"

TreeRig::TreeRig(const std::string& params, const std::string& config, const char* project) {
    DizPreviewDecisionTree::resetProcessState();
    // A name without a slash is a fixture; one with a slash is used as a path.
    auto path = [](const std::string& name) { return name.find('/') == std::string::npos ? treeFixture(name) : name; };
    DizPreviewDecisionTree::reloadConfiguration(path(params).c_str(), path(config).c_str());
    // The project table names the class's own code for every capture mode.
    android::DizPreviewDecisionFactory::sDecisionProjects = {};
    android::DizPreviewDecisionFactory::sDecisionProjects.count = 1;
    std::snprintf(android::DizPreviewDecisionFactory::sDecisionProjects.entries[0], 128, "%s", project);
    auto* base = static_cast<DizPreviewDecisionBase*>(createClient(android::DIZ_CAPMODE_REAR_NORMAL));
    decision = dynamic_cast<DizPreviewDecisionTree*>(base);
    if (decision == nullptr) {
        std::fprintf(stderr, "TreeRig: createClient made no decision-tree decision\n");
        std::abort();
    }
    registerPreviewTags();
    android::DIZVendorTags::fillVendorTagMap(mTags);
}

TreeRig::~TreeRig() { delete static_cast<DizPreviewDecisionBase*>(decision); }

void TreeRig::init(android::DIZCapMode mode, const std::vector<AlgoType>& algos,
                   const std::map<std::string, std::string>& params) {
    mRequest.enabledAlgoList = algos;
    for (const auto& kv : params) mHolder.setValue(kv.first, kv.second);
    mRequest.pParamsHolder = &mHolder;
    decision->init(&mRequest, mode, mTags);
    // The request holds the holder's address for the length of init only.
    mRequest.pParamsHolder = nullptr;
}

decisionResult_info_t& TreeRig::frame(const FrameMeta& meta, const std::map<std::string, std::string>& params) {
    for (const auto& kv : params) mFrameHolder.setValue(kv.first, kv.second);
    input.mParamsHolder = &mFrameHolder;
    result.resultVector.clear();  // the host takes the parameters of every frame
    camera_metadata* m = meta.build();
    decision->handlerPreviewMetaArrived(result, m, input);
    free_camera_metadata(m);
    // Removing the frame's keys keeps them from reaching the next frame through the same holder.
    for (const auto& kv : params) mFrameHolder.removeValue(kv.first);
    // The reference is to the rig's own record, which the next frame overwrites.
    return result;
}

std::string resultParam(const decisionResult_info_t& r, const std::string& key) {
    std::string v;
    for (const params_key_value_t& kv : r.resultVector)
        if (kv.key == key) v = kv.value;
    return v;
}
