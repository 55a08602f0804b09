// The node-name table and the creation of a node by type.
#include "DIZNodeFactory.h"

#include <cstddef>
#include <cstring>

#include "DIZAlgoNode.h"
#include "DIZInterfaceLog.h"
#include "asd/APSASDNode.h"
#include "autocomposition/DIZAutoCompositionNode.h"
#include "eis/APSEISNode.h"
#include "dummy/DIZDummyNode.h"
#include "edgefilter/DIZEdgeFilterNode.h"
#include "eyeenhance/DIZEyeEnhanceNode.h"
#include "facebeauty/DIZFaceBeautyNode.h"
#include "fad/APSFADNode.h"
#include "frc/APSFRCNode.h"
#include "fisheye/DIZFisheyeNode.h"
#include "flowingwater/DIZFlowingWaterNode.h"
#include "gesture/DIZGestureNode.h"
#include "lsd/APSLSDNode.h"
#include "aicolor/APSAIColorNode.h"
#include "airectify/APSAIRectifyNode.h"
#include "aicomposition/APSAICompositionNode.h"
#include "antibanding/DIZAntiBandingNode.h"
#include "avatoon/DIZAvatoonNode.h"
#include "centerstage/DIZCenterStageNode.h"
#include "longexposure/DIZLongExposureNode.h"
#include "nightvision/DIZNightVisionNode.h"
#include "pf/DIZPfNodeInterface.h"
#include "rectify/DIZRectifyNode.h"
#include "skinuniformity/DIZSkinUniformityNode.h"
#include "starburst/DIZStarburstNode.h"
#include "watermark/DIZWaterMarkNode.h"
#include "videoaicolor/DIZVideoAIColorNode.h"
#include "rtb/APSRTBNodeInterface.h"
#include "supereis/DIZSuperEISNode.h"

namespace android {

namespace {

// Turns a node name from the host into a node object. The name is looked up in one constant table,
// the resulting type picks the values of a creation record, and a switch on the same type calls
// the matching class's create with that record. Several types share one class and differ only in
// what the record carries, so table, settings and switch have to agree on each type. An unknown
// name passes through the same steps and comes out as null with an error in the log.
struct NodeName {
    const char* name;
    int type;
};

// A new node type needs an entry here and a case in createByType, plus one in applyTypeSettings
// when the default record does not suit it. The scan takes the first match, so a second entry with
// the same name would never be reached.
constexpr NodeName kNodeNames[] = {
    {"preview_sat", DIZ_NODE_SAT},
    {"preview_offline_ipe", DIZ_NODE_OFFLINE_IPE},
    {"preview_rtb", DIZ_NODE_RTB},
    {"preview_asd", DIZ_NODE_ASD},
    {"preview_eis", DIZ_NODE_EIS},
    {"preview_video_eis", DIZ_NODE_VIDEO_EIS},
    {"preview_rectify", DIZ_NODE_RECTIFY},
    {"preview_default", DIZ_NODE_DEFAULT},
    {"preview_supereis", DIZ_NODE_SUPEREIS},
    {"preview_video_supereis", DIZ_NODE_VIDEO_SUPEREIS},
    {"preview_pf", DIZ_NODE_PF},
    {"preview_fb", DIZ_NODE_FB},
    {"video_watermark_process_on_input", DIZ_NODE_WATERMARK_ON_INPUT},
    {"video_watermark_process_on_output", DIZ_NODE_WATERMARK_ON_OUTPUT},
    {"preview_hyperlapse", DIZ_NODE_HYPERLAPSE},
    {"preview_video_hyperlapse", DIZ_NODE_VIDEO_HYPERLAPSE},
    {"preview_lsd", DIZ_NODE_LSD},
    {"preview_fad", DIZ_NODE_FAD},
    {"preview_aicolor", DIZ_NODE_AICOLOR},
    {"preview_antibanding", DIZ_NODE_ANTIBANDING},
    {"video_antibanding", DIZ_NODE_VIDEO_ANTIBANDING},
    {"preview_flowing_water", DIZ_NODE_FLOWING_WATER},
    {"preview_video_frc", DIZ_NODE_VIDEO_FRC},
    {"preview_eye_enhance", DIZ_NODE_EYE_ENHANCE},
    {"preview_night_vision", DIZ_NODE_NIGHT_VISION},
    {"preview_avatoon", DIZ_NODE_AVATOON},
    {"preview_starburst", DIZ_NODE_STARBURST},
    {"preview_edge_filter", DIZ_NODE_EDGE_FILTER},
    {"preview_long_exposure", DIZ_NODE_LONG_EXPOSURE},
    {"preview_gesture", DIZ_NODE_GESTURE},
    {"preview_fisheye", DIZ_NODE_FISHEYE},
    {"preview_skin_uniformity", DIZ_NODE_SKIN_UNIFORMITY},
    {"preview_video_aicolor", DIZ_NODE_VIDEO_AICOLOR},
    {"preview_center_stage", DIZ_NODE_CENTER_STAGE},
    {"preview_video_center_stage", DIZ_NODE_VIDEO_CENTER_STAGE},
    {"preview_auto_composition", DIZ_NODE_AUTO_COMPOSITION},
    {"preview_ai_composition", DIZ_NODE_AI_COMPOSITION},
    {"preview_ai_rectify", DIZ_NODE_AI_RECTIFY},
};

// The record's values other than the defaults (stream kind and host word 1, the rest 0).
void applyTypeSettings(int type, DIZNodeCreateInfo& info) {
    // Writes all four fields at once, so a case states its full setting and does not lean on what
    // the record held before.
    auto set = [&info](uint32_t kind, uint32_t host, uint32_t eis, uint32_t wm) {
        info.streamKind = kind;
        info.hostParam = host;
        info.eisMode = eis;
        info.watermarkPosition = wm;
    };
    // Preview and video variants of one feature mostly differ by stream kind: "preview_eis" gets
    // kind 1 with EIS mode 2, "preview_video_eis" gets kind 2 with mode 3.
    switch (type) {
        case DIZ_NODE_RTB:
        case DIZ_NODE_AICOLOR: set(1, 2, 0, 0); break;
        case DIZ_NODE_EIS: set(1, 1, 2, 0); break;
        case DIZ_NODE_VIDEO_EIS: set(2, 1, 3, 0); break;
        case DIZ_NODE_SUPEREIS: set(1, 1, 0, 0); break;
        case DIZ_NODE_VIDEO_SUPEREIS: set(2, 4, 1, 0); break;
        // Both watermark types create the same class, and among these four values only the
        // position, 0 on input and 1 on output, tells them apart.
        case DIZ_NODE_WATERMARK_ON_INPUT: set(2, 1, 0, 0); break;
        case DIZ_NODE_WATERMARK_ON_OUTPUT: set(2, 1, 0, 1); break;
        // Hyperlapse shares DIZSuperEISNode with the two super EIS types; the EIS mode separates
        // the four: 0 and 1 for super EIS, 4 and 5 for hyperlapse.
        case DIZ_NODE_HYPERLAPSE: set(1, 1, 4, 0); break;
        case DIZ_NODE_VIDEO_HYPERLAPSE: set(2, 1, 5, 0); break;
        case DIZ_NODE_ANTIBANDING: set(1, 1, 0, 0); break;
        case DIZ_NODE_VIDEO_ANTIBANDING:
        case DIZ_NODE_VIDEO_FRC:
        case DIZ_NODE_VIDEO_AICOLOR:
        case DIZ_NODE_VIDEO_CENTER_STAGE: set(2, 1, 0, 0); break;
        case DIZ_NODE_FLOWING_WATER: set(3, 1, 0, 0); break;
        case DIZ_NODE_CENTER_STAGE: set(1, 1, 0, 0); break;
        // Types without a case keep the values makeCreateInfo stored before the call.
        default: break;
    }
}

// The class's create for a type; false for a type without a node class here.
bool createByType(int type, DIZNodeCreateInfo* info, DIZAlgoNode** node) {
    switch (type) {
        case DIZ_NODE_SAT:
        // Known names that have no node object: answering true with a null node keeps the caller
        // from logging an unknown type. A true result therefore means that the type has a case,
        // not that a node exists.
        case DIZ_NODE_OFFLINE_IPE: *node = nullptr; return true;
        case DIZ_NODE_RTB: *node = APSRTBNodeInterface::create(info); return true;
        case DIZ_NODE_ASD: *node = APSASDNode::create(info); return true;
        case DIZ_NODE_EIS:
        case DIZ_NODE_VIDEO_EIS: *node = APSEISNode::create(info); return true;
        case DIZ_NODE_RECTIFY: *node = DIZRectifyNode::create(info); return true;
        case DIZ_NODE_DEFAULT: *node = DIZDummyNode::create(info); return true;
        case DIZ_NODE_SUPEREIS:
        case DIZ_NODE_VIDEO_SUPEREIS:
        case DIZ_NODE_HYPERLAPSE:
        case DIZ_NODE_VIDEO_HYPERLAPSE: *node = DIZSuperEISNode::create(info); return true;
        case DIZ_NODE_PF: *node = DIZPfNodeInterface::create(info); return true;
        case DIZ_NODE_FB: *node = DIZFaceBeautyNode::create(info); return true;
        case DIZ_NODE_WATERMARK_ON_INPUT:
        case DIZ_NODE_WATERMARK_ON_OUTPUT: *node = DIZWaterMarkNode::create(info); return true;
        case DIZ_NODE_LSD: *node = APSLSDNode::create(info); return true;
        case DIZ_NODE_FAD: *node = APSFADNode::create(info); return true;
        case DIZ_NODE_AICOLOR: *node = APSAIColorNode::create(info); return true;
        case DIZ_NODE_ANTIBANDING:
        case DIZ_NODE_VIDEO_ANTIBANDING: *node = DIZAntibandingNode::create(info); return true;
        case DIZ_NODE_FLOWING_WATER: *node = DIZFlowingWaterNode::create(info); return true;
        case DIZ_NODE_VIDEO_FRC: *node = APSFRCNode::create(info); return true;
        case DIZ_NODE_EYE_ENHANCE: *node = DIZEyeEnhanceNode::create(info); return true;
        case DIZ_NODE_NIGHT_VISION: *node = DIZNightVisionNode::create(info); return true;
        case DIZ_NODE_AVATOON: *node = DIZAvatoonNode::create(info); return true;
        case DIZ_NODE_STARBURST: *node = DIZStarburstNode::create(info); return true;
        case DIZ_NODE_EDGE_FILTER: *node = DIZEdgeFilterNode::create(info); return true;
        case DIZ_NODE_LONG_EXPOSURE: *node = DIZLongExposureNode::create(info); return true;
        case DIZ_NODE_GESTURE: *node = DIZGestureNode::create(info); return true;
        // Kept whatever its init answers; traced like every node, since the host's release takes
        // each node out of the memory trace (an untraced one reads there as an unknown pointer).
        case DIZ_NODE_FISHEYE: *node = DIZFisheyeNode::create(info); return true;
        case DIZ_NODE_SKIN_UNIFORMITY: *node = DIZSkinUniformityNode::create(info); return true;
        case DIZ_NODE_VIDEO_AICOLOR: *node = DIZVideoAIColorNode::create(info); return true;
        case DIZ_NODE_CENTER_STAGE:
        case DIZ_NODE_VIDEO_CENTER_STAGE: *node = DIZCenterStageNode::create(info); return true;
        case DIZ_NODE_AUTO_COMPOSITION: *node = DIZAutoCompositionNode::create(info); return true;
        case DIZ_NODE_AI_COMPOSITION: *node = APSAICompositionNode::create(info); return true;
        case DIZ_NODE_AI_RECTIFY: *node = APSAIRectifyNode::create(info); return true;
        // DIZ_NODE_UNKNOWN ends here, as does a number without a case, such as 7.
        default: *node = nullptr; return false;
    }
}

}  // namespace

// Compares against the table from the top, so "preview_eis" gives 5 while "preview_eis2" gives
// DIZ_NODE_UNKNOWN.
int DIZNodeFactory::nodeNameToType(std::string nodeName) {
    for (const NodeName& n : kNodeNames) {
        if (nodeName == n.name) return n.type;
    }
    return DIZ_NODE_UNKNOWN;
}

// Type and name are taken as given and not checked against each other; the type alone chooses the
// settings, the name is only stored. The two pointers are stored as they are, null included.
DIZNodeCreateInfo DIZNodeFactory::makeCreateInfo(int type, std::string nodeName, DIZAlgoPipeline* pipeline,
                                                 AlgoPreviewProcessData* processData) {
    DIZNodeCreateInfo info;
    info.nodeName = std::move(nodeName);
    info.processData = processData;
    info.pipeline = pipeline;
    // The defaults must be stored before applyTypeSettings runs; the other way round they would
    // overwrite it, and a video type would end with stream kind 1 in place of 2.
    info.streamKind = 1;
    info.hostParam = 1;
    applyTypeSettings(type, info);
    return info;
}

DIZAlgoNode* DIZNodeFactory::createNodeObject(std::string nodeName, DIZAlgoPipeline* pipeline,
                                              AlgoPreviewProcessData* processData) {
    const int type = nodeNameToType(nodeName);
    DIZ_LOGI(LOGIC, "E nodeType:%d, %s", type, nodeName.c_str());
    // The name is copied into the record, not moved, because the log after the creation still
    // prints it. The record is a local of this call, so a node may not keep the pointer to it and
    // has to copy what it needs later.
    DIZNodeCreateInfo info = makeCreateInfo(type, nodeName, pipeline, processData);
    DIZAlgoNode* node = nullptr;
    // There is no early return for an unknown type: the node stays null, and the closing log and
    // the return serve both outcomes.
    if (!createByType(type, &info, &node)) {
        DIZ_LOGE(LOGIC, "Unkonwn node type: %d", type);
    }
    DIZ_LOGI(LOGIC, "pAlgoNode %p %s", static_cast<void*>(node), nodeName.c_str());
    return node;
}

}  // namespace android

// C linkage comes from the declaration in the header. The parameter list must stay the same as
// there, since a differing one would define a separate C++ overload and leave the exported name
// without a body.
android::DIZAlgoNode* createNode(const std::string& nodeName, android::DIZAlgoPipeline* pipeline,
                                 android::AlgoPreviewProcessData* processData) {
    std::string copy = nodeName;
    return android::DIZNodeFactory::createNodeObject(copy, pipeline, processData);
}
