// The decision-tree configuration: the input is the configuration file's bytes, read against a
// fixed parameter file, checked and linked; then one frame is decided on an empty metadata block.
// A configuration that was accepted must have one node per name, every node of a known kind, and
// links the walk cannot loop on (the frame must end).
#include <system/camera_metadata.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>

#include "DizPreviewDecisionTree.h"
#include "FuzzSupport.h"
#include "MemoryFile.h"

namespace {

// The lists valueRange and enumIntValueRange run in parallel and have equal lengths, so
// diz_algo_hdr, second in the first list, stands beside 4 in the second. An added name needs its
// integer at the same position.
const char kParams[] = R"({
  "algoResult": [
    {"paramName": "algoList", "valueType": "int", "dataType": "array",
     "valueRange": ["diz_algo_none", "diz_algo_hdr", "diz_algo_rectify", "diz_algo_merge_hdr", "diz_algo_mfnr"],
     "enumIntValueRange": [0, 4, 10, 59, 74]},
    {"paramName": "sceneMode", "valueType": "int", "dataType": "value", "valueRange": [0, 50], "initValue": 0},
    {"paramName": "portraitHDRType", "valueType": "string", "dataType": "value", "initValue": "none"},
    {"paramName": "featureType", "valueType": "int", "dataType": "value", "initValue": 1}
  ],
  "algoParamsResult": [
    {"paramName": "multiFrameCnt", "valueType": "int", "dataType": "value", "valueRange": [1, 20], "initValue": 1},
    {"paramName": "captureEVList", "valueType": "mixture", "dataType": "array"},
    {"paramName": "requestSensorModeList", "valueType": "int", "dataType": "array"},
    {"paramName": "mfsrFrametable", "valueType": "int", "dataType": "array"},
    {"paramName": "isECEnable", "valueType": "int", "dataType": "value", "initValue": 1},
    {"paramName": "captureInterval", "valueType": "float", "dataType": "value", "initValue": 500.0},
    {"paramName": "mNightTotalExpTime", "valueType": "string", "dataType": "value", "initValue": "nightTotalExpTime"}
  ],
  "singleAlgoResult": [
    {"paramName": "algoList", "valueType": "int", "dataType": "array",
     "valueRange": ["diz_algo_watermark", "diz_algo_rotate_mirror", "diz_algo_upscale"],
     "enumIntValueRange": [14, 16, 19]}
  ],
  "conditionParams": [
    {"paramName": "captureMode", "valueType": "int", "dataType": "value",
     "valueRange": ["rear_normal", "front_normal", "rear_bokeh"], "enumIntValueRange": [0, 1, 2]}
  ]
})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both memory files are static, so they are created once and reused; each input only replaces
    // the bytes held in config.
    static fuzz::MemoryFile params("params");
    static fuzz::MemoryFile config("config");
    // The static string makes hold run once for the parameters. Subtracting 1 from sizeof leaves
    // out the literal's closing NUL, which would otherwise be a stray byte after the JSON.
    static const std::string paramsPath =
        params.hold(reinterpret_cast<const uint8_t*>(kParams), sizeof kParams - 1);
    // The tree state belongs to the process and outlives a run, so it is reset before loading;
    // otherwise a result could depend on an earlier input.
    DizPreviewDecisionTree::resetProcessState();
    DizPreviewDecisionTree::reloadConfiguration(paramsPath.c_str(), config.hold(data, size).c_str());
    const DizPreviewDecisionTreeInstance& inst = DizPreviewDecisionTreeInstance::getInstance();
    // A multi head node is the sign that the configuration was accepted. The node checks run only
    // then, since a refused configuration promises nothing about its nodes.
    if (inst.getMultiHeadNode() != nullptr) {
        const DizPreviewDecisionJson* p = inst.parser();
        std::set<std::string> names;
        for (const PreviewDecisionJsonNode* n : p->mAllJsonNodes) {
            // Kinds 1 to 4 are the known ones; 0 or 5 aborts.
            if (n->previewDecisionType < 1 || n->previewDecisionType > 4) std::abort();
            // insert reports false in second when the mode is already in the set, so two nodes
            // sharing a name abort here.
            if (!names.insert(n->mode).second) std::abort();
        }
        (void)p->printTree();
    } else if (inst.getSingleHeadNode() != nullptr) {
        // A single head without a multi head means that only part of a configuration was kept.
        std::abort();
    }
    // The decision runs for refused configurations too, so the path without a tree is also
    // exercised.
    DizPreviewDecisionTree decision;
    std::map<std::string, unsigned> tags;
    decision.init(nullptr, android::DIZ_CAPMODE_REAR_NORMAL, tags);
    camera_metadata* meta = allocate_camera_metadata(4, 64);
    android::decisionInput_info_t input;
    decisionResult_info_t result;
    // Both passes share one decision and one result, so the second starts from whatever the first
    // left in them.
    for (int frame = 0; frame < 2; ++frame) decision.handlerPreviewMetaArrived(result, meta, input);
    free_camera_metadata(meta);
    // The bound is checked after both passes, so it also catches a list that keeps growing from
    // frame to frame.
    if (result.mDizAlgoFlag.size() > 1024) std::abort();
    return 0;
}
