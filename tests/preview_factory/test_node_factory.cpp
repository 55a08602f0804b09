// createNode over every node name and near misses: the type, the creation record each class
// receives, null where the library has no node, and the factory's three log lines.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include "DIZAlgoNode.h"
#include "DIZAlgoPipeline.h"
#include "DIZMemTrace.h"
#include "DIZNodeFactory.h"
#include "LogCapture.h"
#include "asd/APSASDNode.h"
#include "autocomposition/DIZAutoCompositionNode.h"
#include "rectify/DIZRectifyNode.h"
#include "centerstage/DIZCenterStageNode.h"
#include "dummy/DIZDummyNode.h"
#include "fad/APSFADNode.h"
#include "fisheye/DIZFisheyeNode.h"
#include "gesture/DIZGestureNode.h"
#include "lsd/APSLSDNode.h"
#include "NodeLogSwitch.h"
#include "standin_creates.h"

namespace {

struct NameCase {
    const char* name;
    int type;
    const char* creator;  // the node's class, or the test create reached; nullptr: no node
    uint32_t kind, host, eis, wm;
    bool recording = false;  // made by a test create (standin_creates.cpp)
};

const NameCase kNames[] = {
    {"preview_sat", 1, nullptr, 1, 1, 0, 0},
    {"preview_offline_ipe", 2, nullptr, 1, 1, 0, 0},
    {"preview_rtb", 3, "APSRTBNodeInterface", 1, 2, 0, 0, true},
    {"preview_asd", 4, "APSASDNode", 1, 1, 0, 0},
    {"preview_eis", 5, "APSEISNode", 1, 1, 2, 0},
    {"preview_video_eis", 6, "APSEISNode", 2, 1, 3, 0},
    {"preview_rectify", 8, "DIZRectifyNode", 1, 1, 0, 0},
    {"preview_default", 10, "DIZDummyNode", 1, 1, 0, 0},
    {"preview_supereis", 11, "DIZSuperEISNode", 1, 1, 0, 0},
    {"preview_video_supereis", 12, "DIZSuperEISNode", 2, 4, 1, 0},
    {"preview_pf", 13, "DIZPfNode", 1, 1, 0, 0},
    {"preview_fb", 14, "DIZFaceBeautyNode", 1, 1, 0, 0},
    {"video_watermark_process_on_input", 15, "DIZWaterMarkNode", 2, 1, 0, 0},
    {"video_watermark_process_on_output", 16, "DIZWaterMarkNode", 2, 1, 0, 1},
    {"preview_hyperlapse", 17, "DIZSuperEISNode", 1, 1, 4, 0},
    {"preview_video_hyperlapse", 18, "DIZSuperEISNode", 2, 1, 5, 0},
    {"preview_lsd", 19, "APSLSDNode", 1, 1, 0, 0},
    {"preview_fad", 20, "APSFADNode", 1, 1, 0, 0},
    {"preview_aicolor", 21, "APSAIColorNode", 1, 2, 0, 0, true},
    {"preview_antibanding", 22, "DIZAntibandingNode", 1, 1, 0, 0},
    {"video_antibanding", 23, "DIZAntibandingNode", 2, 1, 0, 0},
    {"preview_flowing_water", 24, "DIZFlowingWaterNode", 3, 1, 0, 0},
    {"preview_video_frc", 25, "APSFRCNode", 2, 1, 0, 0},
    {"preview_eye_enhance", 27, "DIZEyeEnhanceNode", 1, 1, 0, 0},
    {"preview_night_vision", 28, "DIZNightVisionNode", 1, 1, 0, 0},
    {"preview_avatoon", 29, "DIZAvatoonNode", 1, 1, 0, 0},
    {"preview_starburst", 30, "DIZStarburstNode", 1, 1, 0, 0},
    {"preview_edge_filter", 31, "DIZEdgeFilterNode", 1, 1, 0, 0},
    {"preview_long_exposure", 32, "DIZLongExposureNode", 1, 1, 0, 0},
    {"preview_gesture", 33, "DIZGestureNode", 1, 1, 0, 0},
    {"preview_fisheye", 34, "DIZFisheyeNode", 1, 1, 0, 0},
    {"preview_skin_uniformity", 35, "DIZSkinUniformityNode", 1, 1, 0, 0},
    {"preview_video_aicolor", 36, "DIZVideoAIColorNode", 2, 1, 0, 0, true},
    {"preview_center_stage", 37, "DIZCenterStageNode", 1, 1, 0, 0},
    {"preview_video_center_stage", 38, "DIZCenterStageNode", 2, 1, 0, 0},
    {"preview_auto_composition", 39, "DIZAutoCompositionNode", 1, 1, 0, 0},
    {"preview_ai_composition", 40, "APSAICompositionNode", 1, 1, 0, 0},
    {"preview_ai_rectify", 41, "APSAIRectifyNode", 1, 1, 0, 0},
};

std::string className(android::DIZAlgoNode* node) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    const std::string text = status == 0 ? name : typeid(*node).name();
    std::free(name);
    return text;
}

std::string pointerText(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

class NodeFactory : public ::testing::Test {
protected:
    void SetUp() override {
        before = DIZMemTrace::outstanding().count;
        live = android::DIZAlgoNode::liveNodes();
    }
    void TearDown() override {
        android::DIZAlgoNode::failNextInits(0);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
        EXPECT_EQ(android::DIZAlgoNode::liveNodes(), live);  // a node whose init failed is destroyed too
    }
    size_t before = 0;
    int live = 0;
    android::DIZAlgoPipeline pipeline;
    android::AlgoPreviewProcessData frame;
    NodeLogSwitch logSwitch;
};

TEST_F(NodeFactory, EveryNameGivesItsTypeRecordAndLines) {
    EXPECT_EQ(sizeof(kNames) / sizeof(kNames[0]), 38u);
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(android::DIZNodeFactory::nodeNameToType(c.name), c.type);
        const android::DIZNodeCreateInfo info =
            android::DIZNodeFactory::makeCreateInfo(c.type, c.name, &pipeline, &frame);
        EXPECT_EQ(info.nodeName, c.name);
        EXPECT_EQ(info.pipeline, &pipeline);
        EXPECT_EQ(info.processData, &frame);
        EXPECT_EQ(info.streamKind, c.kind);
        EXPECT_EQ(info.hostParam, c.host);
        EXPECT_EQ(info.eisMode, c.eis);
        EXPECT_EQ(info.watermarkPosition, c.wm);

        LogCapture log;
        android::DIZAlgoNode* node = createNode(c.name, &pipeline, &frame);
        const auto all = log.take();
        // A named type never reads as unknown, with or without a node class.
        EXPECT_EQ(NodeLogSwitch::messages(all, "ERROR", "LOGIC").size(), 0u);
        const auto lines = NodeLogSwitch::messages(all, "INFO", "LOGIC");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "E nodeType:" + std::to_string(c.type) + ", " + c.name);
        EXPECT_EQ(lines[1], "pAlgoNode " + pointerText(node) + " " + c.name);
        if (c.creator == nullptr) {
            EXPECT_EQ(node, nullptr);
            continue;
        }
        if (!c.recording) {
            // The library's own class (either version of the perfect-colour node).
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(className(node).rfind(std::string("android::") + c.creator, 0), 0u) << className(node);
            android::releaseAlgoNode(node);
            continue;
        }
        auto* made = dynamic_cast<RecordingNode*>(node);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->creator, c.creator);
        EXPECT_EQ(made->seen.nodeName, c.name);
        EXPECT_EQ(made->seen.pipeline, &pipeline);
        EXPECT_EQ(made->seen.processData, &frame);
        EXPECT_EQ(made->seen.streamKind, c.kind);
        EXPECT_EQ(made->seen.hostParam, c.host);
        EXPECT_EQ(made->seen.eisMode, c.eis);
        EXPECT_EQ(made->seen.watermarkPosition, c.wm);
        EXPECT_EQ(made->getPipeline(), &pipeline);
        android::releaseAlgoNode(node);
    }
}

TEST_F(NodeFactory, NearMissesAreUnknown) {
    for (const char* name : {"Preview_default", "PREVIEW_DEFAULT", "preview_default ", " preview_default", "preview_",
                             "", "preview_defaul", "preview_default\n", "preview_fbb"}) {
        SCOPED_TRACE(std::string("\"") + name + "\"");
        EXPECT_EQ(android::DIZNodeFactory::nodeNameToType(name), 0);
        LogCapture log;
        EXPECT_EQ(createNode(name, &pipeline, &frame), nullptr);
        const auto lines = log.take();
        const auto errors = NodeLogSwitch::messages(lines, "ERROR", "LOGIC");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "Unkonwn node type: 0");
        const auto infos = NodeLogSwitch::messages(lines, "INFO", "LOGIC");
        ASSERT_EQ(infos.size(), 2u);
        EXPECT_EQ(infos[0], std::string("E nodeType:0, ") + name);
        EXPECT_EQ(infos[1], "pAlgoNode " + pointerText(nullptr) + " " + name);
    }
}

// A class whose initialisation fails leaves nothing behind: the factory answers null and the
// node is out of the memory trace again.
TEST_F(NodeFactory, FailedInitGivesNullAndNothingTraced) {
    for (const NameCase& c : kNames) {
        if (!c.recording) continue;
        SCOPED_TRACE(c.name);
        android::DIZAlgoNode::failNextInits(1);
        EXPECT_EQ(createNode(c.name, &pipeline, &frame), nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before);
    }
}

// The library's own node classes: made, traced, and null when the host's init fails.
TEST_F(NodeFactory, OwnNamesGiveTheLibrarysNodes) {
    struct Case {
        const char* name;
        bool (*isClass)(android::DIZAlgoNode*);
    } const cases[] = {
        {"preview_default", [](android::DIZAlgoNode* n) { return dynamic_cast<android::DIZDummyNode*>(n) != nullptr; }},
        {"preview_asd", [](android::DIZAlgoNode* n) { return dynamic_cast<android::APSASDNode*>(n) != nullptr; }},
        {"preview_fad", [](android::DIZAlgoNode* n) { return dynamic_cast<android::APSFADNode*>(n) != nullptr; }},
        {"preview_lsd", [](android::DIZAlgoNode* n) { return dynamic_cast<android::APSLSDNode*>(n) != nullptr; }},
        {"preview_gesture", [](android::DIZAlgoNode* n) { return dynamic_cast<android::DIZGestureNode*>(n) != nullptr; }},
        {"preview_auto_composition",
         [](android::DIZAlgoNode* n) { return dynamic_cast<android::DIZAutoCompositionNode*>(n) != nullptr; }},
        {"preview_rectify", [](android::DIZAlgoNode* n) { return dynamic_cast<android::DIZRectifyNode*>(n) != nullptr; }},
        {"preview_center_stage",
         [](android::DIZAlgoNode* n) { return dynamic_cast<android::DIZCenterStageNode*>(n) != nullptr; }},
        {"preview_video_center_stage",
         [](android::DIZAlgoNode* n) { return dynamic_cast<android::DIZCenterStageNode*>(n) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        android::DIZAlgoNode* node = createNode(c.name, &pipeline, &frame);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(c.isClass(node));
        EXPECT_EQ(node->getPipeline(), &pipeline);
        EXPECT_TRUE(DIZMemTrace::isAllocated(node, DIZMemTrace::Kind::Object));
        android::releaseAlgoNode(node);
        android::DIZAlgoNode::failNextInits(1);
        EXPECT_EQ(createNode(c.name, &pipeline, &frame), nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before);
    }
}

TEST_F(NodeFactory, TheFisheyeNodeIsKeptWhateverItsInitAnswers) {
    for (int fails : {0, 1}) {
        SCOPED_TRACE(fails);
        android::DIZAlgoNode::failNextInits(fails);
        android::DIZAlgoNode* node = createNode("preview_fisheye", &pipeline, &frame);
        ASSERT_NE(node, nullptr);
        EXPECT_NE(dynamic_cast<android::DIZFisheyeNode*>(node), nullptr);
        android::releaseAlgoNode(node);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before);
    }
}

TEST_F(NodeFactory, ANullPipelineAndFrameAreHandedOnAsGiven) {
    android::DIZAlgoNode* node = createNode("preview_aicolor", nullptr, nullptr);
    auto* made = dynamic_cast<RecordingNode*>(node);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->seen.pipeline, nullptr);
    EXPECT_EQ(made->getPipeline(), nullptr);
    android::releaseAlgoNode(node);
}

}  // namespace
