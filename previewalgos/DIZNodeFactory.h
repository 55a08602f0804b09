// The preview node factory: the host asks for every node of this library by name through the
// exported createNode; the factory maps the name to a node type, fills the creation record the
// node class expects and calls the class's create. It keeps no state.
#pragma once

#include <string>

#include "DIZExport.h"
#include "dizcommon/DIZNodeCreateInfo.h"

namespace android {

class DIZAlgoNode;
class DIZAlgoPipeline;
struct AlgoPreviewProcessData;

// Node types by name (nodeNameToType); 7, 9 and 26 belong to no name.
enum DIZNodeType : int {
    DIZ_NODE_UNKNOWN = 0,
    DIZ_NODE_SAT = 1,
    DIZ_NODE_OFFLINE_IPE = 2,
    DIZ_NODE_RTB = 3,
    DIZ_NODE_ASD = 4,
    DIZ_NODE_EIS = 5,
    DIZ_NODE_VIDEO_EIS = 6,
    DIZ_NODE_RECTIFY = 8,
    DIZ_NODE_DEFAULT = 10,
    DIZ_NODE_SUPEREIS = 11,
    DIZ_NODE_VIDEO_SUPEREIS = 12,
    DIZ_NODE_PF = 13,
    DIZ_NODE_FB = 14,
    DIZ_NODE_WATERMARK_ON_INPUT = 15,
    DIZ_NODE_WATERMARK_ON_OUTPUT = 16,
    DIZ_NODE_HYPERLAPSE = 17,
    DIZ_NODE_VIDEO_HYPERLAPSE = 18,
    DIZ_NODE_LSD = 19,
    DIZ_NODE_FAD = 20,
    DIZ_NODE_AICOLOR = 21,
    DIZ_NODE_ANTIBANDING = 22,
    DIZ_NODE_VIDEO_ANTIBANDING = 23,
    DIZ_NODE_FLOWING_WATER = 24,
    DIZ_NODE_VIDEO_FRC = 25,
    DIZ_NODE_EYE_ENHANCE = 27,
    DIZ_NODE_NIGHT_VISION = 28,
    DIZ_NODE_AVATOON = 29,
    DIZ_NODE_STARBURST = 30,
    DIZ_NODE_EDGE_FILTER = 31,
    DIZ_NODE_LONG_EXPOSURE = 32,
    DIZ_NODE_GESTURE = 33,
    DIZ_NODE_FISHEYE = 34,
    DIZ_NODE_SKIN_UNIFORMITY = 35,
    DIZ_NODE_VIDEO_AICOLOR = 36,
    DIZ_NODE_CENTER_STAGE = 37,
    DIZ_NODE_VIDEO_CENTER_STAGE = 38,
    DIZ_NODE_AUTO_COMPOSITION = 39,
    DIZ_NODE_AI_COMPOSITION = 40,
    DIZ_NODE_AI_RECTIFY = 41,
};

class DIZNodeFactory {
public:
    // The new node (owned by the caller) or null.
    static DIZAlgoNode* createNodeObject(std::string nodeName, DIZAlgoPipeline* pipeline,
                                         AlgoPreviewProcessData* processData);
    // The node type of a name (whole name, case-sensitive); 0 for any other name.
    static int nodeNameToType(std::string nodeName);
    // The creation record createNodeObject hands the class of a type (tests).
    static DIZNodeCreateInfo makeCreateInfo(int type, std::string nodeName, DIZAlgoPipeline* pipeline,
                                            AlgoPreviewProcessData* processData);
};

}  // namespace android

// The host's entry: a copy of the name, then DIZNodeFactory::createNodeObject.
extern "C" DIZ_EXPORT android::DIZAlgoNode* createNode(const std::string& nodeName, android::DIZAlgoPipeline* pipeline,
                                                       android::AlgoPreviewProcessData* processData);
