// Test creates of the node classes the factory reaches through placeholders: each makes a
// RecordingNode the way a node class's create does (traced, null when init fails).
#include "DIZNodeCreate.h"
#include "aicolor/APSAIColorNode.h"
#include "videoaicolor/DIZVideoAIColorNode.h"
#include "rtb/APSRTBNodeInterface.h"
#include "standin_creates.h"

namespace {

android::DIZAlgoNode* record(const char* creator, android::DIZNodeCreateInfo* info) {
    RecordingNode* node = android::createTrackedNode<RecordingNode>(info, __FILE__, __LINE__);
    if (node != nullptr) {
        node->creator = creator;
        node->seen = *info;
    }
    return node;
}

}  // namespace

namespace android {

DIZAlgoNode* APSRTBNodeInterface::create(DIZNodeCreateInfo* info) { return record("APSRTBNodeInterface", info); }
DIZAlgoNode* APSAIColorNode::create(DIZNodeCreateInfo* info) { return record("APSAIColorNode", info); }
DIZAlgoNode* DIZVideoAIColorNode::create(DIZNodeCreateInfo* info) { return record("DIZVideoAIColorNode", info); }
}  // namespace android
