// Traversal mode driven by preview frames of a decision-tree decision: the host's case hook, the
// list built on the first traversal frame, and the selected case's values over the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZPreviewHost.h"
#include "DIZSimulation.h"
#include "DizAlgoTraversal.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "TreeRig.h"
#include "traversal_fixture.h"

using namespace traversal_test;

namespace {

const std::vector<AlgoType> kFrameAlgos = {DIZ_ALGO_HDR, DIZ_ALGO_MERGE_HDR, DIZ_ALGO_MFNR, DIZ_ALGO_WATERMARK};

class TraversalFrames : public ::testing::Test {
protected:
    void SetUp() override {
        DIZSimulation::resetJournal();
        DizAlgoTraversal::resetProcessState();
    }
    void TearDown() override {
        rig.reset();
        DizAlgoTraversal::resetProcessState();
        // The traversal's objects and the copies the parameter replacement made.
        for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Object))
            if (a.file.find("traversal/") != std::string::npos || a.file.find("DecisionReplace") != std::string::npos)
                ADD_FAILURE() << "outstanding " << a.file << ":" << a.line;
        DIZSimulation::resetJournal();
    }
    void makeRig() {
        rig = std::make_unique<TreeRig>("params_sample.json", "config_sample.json");
        rig->init(android::DIZ_CAPMODE_REAR_NORMAL, kFrameAlgos);
    }
    decisionResult_info_t& frame(const std::map<std::string, std::string>& params) {
        return rig->frame(defaultScene(), params);
    }
    DizAlgoTraversal& traversal() { return *rig->decision->mAlgoTraversal; }

    ScratchDeviceRoot root;
    std::unique_ptr<TreeRig> rig;
};

TEST_F(TraversalFrames, FlagsReachTheHostAndTheEntry) {
    struct Case {
        const char* name;
        const char* state;  // simulationStateFlag (null: absent)
        const char* flag;   // algoTraversalFlag
        int scriptState, scriptFlag;
        std::vector<int> handed;  // flags the host saw (empty: no call)
        bool entered;
    } cases[] = {
        {"no flags", nullptr, nullptr, -1, -1, {}, false},
        {"traversal without simulation", nullptr, "3", -1, -1, {}, true},
        {"other traversal flag", nullptr, "2", -1, -1, {}, false},
        {"traversal flag above 3", nullptr, "4", -1, -1, {}, false},
        {"negative simulation state", "-1", "3", -1, -1, {-1, 3}, true},
        {"simulation hands both flags", "1", "3", -1, -1, {1, 3}, true},
        {"host switches traversal on", "2", "0", -1, 3, {2, 0}, true},
        {"host switches traversal off", "1", "3", -1, 0, {1, 3}, false},
    };
    writeSwitchFile(kFrameAlgos);
    for (const Case& c : cases) {
        DizAlgoTraversal::resetProcessState();
        DIZSimulation::resetJournal();
        DIZSimulation::scriptCaseIdChange(c.scriptState, c.scriptFlag);
        makeRig();
        std::map<std::string, std::string> params;
        if (c.state != nullptr) params["simulationStateFlag"] = c.state;
        if (c.flag != nullptr) params["algoTraversalFlag"] = c.flag;
        frame(params);
        std::vector<int> handed;
        for (const DIZSimulation::CaseIdCall& call : DIZSimulation::caseIdCalls())
            handed.insert(handed.end(), {call.simulationState, call.traversalFlag});
        EXPECT_EQ(c.handed, handed) << c.name;
        EXPECT_EQ(c.entered, DizAlgoTraversal::algoListChecked()) << c.name;
        rig.reset();
    }
}

// A case record whose conditions are an and-group over the parts, each chosen at its own value.
AlgoTraversalAllResult* caseOf(int32_t key, const std::vector<ConditionData>& parts) {
    AlgoTraversalAllResult* r = DizAlgoTraversal::newCaseRecord(__FILE__, __LINE__);
    AlgoTraversalConditionNode* head = DizAlgoTraversal::newConditionNode(group("and"), {}, __FILE__, __LINE__);
    DizAlgoTraversal::recordMemory(head);
    AlgoTraversalConditionNode** link = &head->firstChild;
    for (const ConditionData& d : parts) {
        *link = DizAlgoTraversal::newConditionNode(d, d.relation.constant, __FILE__, __LINE__);
        DizAlgoTraversal::recordMemory(*link);
        link = &(*link)->nextSibling;
    }
    r->conditions = head;
    DizAlgoTraversal::mKey2AlgoTraversalResult[key] = r;
    return r;
}

ConditionData relationS(const std::string& field, const std::string& op, const std::string& value) {
    ConditionData d = relation(field, op, 0);
    d.relation.constant.type = CONDITION_VAL_STRING;
    d.relation.constant.stringVal = value;
    return d;
}

TEST_F(TraversalFrames, SelectedCaseValuesOverTheFrameVariables) {
    makeRig();
    caseOf(4, {relation("isoForced", "eq", 800), relationF("zoomForced", "eq", 2.0f),
               relationS("sceneForced", "eq", "night")});
    DizPreviewDecisionTree& d = *rig->decision;
    LogMasksOn masks;
    LogCapture cap;
    d.replaceParams("case_4", nullptr, rig->input);
    const size_t traced = outstandingTraversalObjects();
    d.replaceParams("case_4", nullptr, rig->input);  // the second call of the frame
    EXPECT_EQ(traced, outstandingTraversalObjects()) << "a call per frame leaves no node behind";
    // Only the newly selected case is resolved and reported.
    EXPECT_EQ(1u, linesAt(cap.take(), "INFO", "replaceParams keyNum:4"));
    int32_t iso = 0;
    float zoom = 0;
    std::string scene;
    EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable("isoForced", iso));
    EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable("zoomForced", zoom));
    EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable("sceneForced", scene));
    EXPECT_EQ(800, iso);
    EXPECT_FLOAT_EQ(2.0f, zoom);
    EXPECT_EQ("night", scene);
    EXPECT_EQ(traversal().mKey2AlgoTraversalResult[4], traversal().currentResult());

    // The case's own condition values stay as recorded.
    const std::string tree = render(traversal().currentResult()->conditions);
    EXPECT_NE(std::string::npos, tree.find("sceneForced eq night")) << tree;
}

// A case whose texts contradict each other is dropped whole: the copies made for its other
// entries go with it (the fixture's tear-down finds any left) and nothing is written.
TEST_F(TraversalFrames, ContradictoryCaseReleasesItsCopies) {
    makeRig();
    caseOf(8, {relation("isoForced", "eq", 800), relationS("sceneForced", "eq", "night"),
               relationS("sceneForced", "eq", "day")});
    LogMasksOn masks;
    LogCapture cap;
    rig->decision->replaceParams("case_8", nullptr, rig->input);
    const std::vector<LogLine> lines = cap.take();
    EXPECT_EQ(1u, linesAt(lines, "INFO", "replaceParams keyNum:8"));
    EXPECT_EQ(0u, linesAt(lines, "INFO", "fieldName:", false));
    int32_t iso = 0;
    EXPECT_FALSE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable("isoForced", iso));
}

// A key whose case holds no result replaces nothing.
TEST_F(TraversalFrames, CaseWithoutResultIsReported) {
    makeRig();
    DizAlgoTraversal::mKey2AlgoTraversalResult[7] = nullptr;
    LogMasksOn masks;
    LogCapture cap;
    rig->decision->replaceParams("case_7", nullptr, rig->input);
    const std::vector<LogLine> lines = cap.take();
    EXPECT_EQ(1u, linesAt(lines, "INFO", "algoTraversalAllResult is null"));
    EXPECT_EQ(0u, linesAt(lines, "INFO", "replaceParams keyNum:", false));
    DizAlgoTraversal::mKey2AlgoTraversalResult.erase(7);
}

TEST_F(TraversalFrames, KeyValueReplacementLastsUntilTheNextInit) {
    makeRig();
    caseOf(5, {relation("isoForced", "eq", 1600)});
    rig->decision->replaceParams("case_5", nullptr, rig->input);
    for (int n = 0; n < 2; ++n) {
        frame({});  // a frame without traversal drops its own per-frame variables only
        int32_t iso = 0;
        EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable("isoForced", iso)) << "frame " << n;
        EXPECT_EQ(1600, iso) << "frame " << n;
    }
    rig->init(android::DIZ_CAPMODE_REAR_NORMAL, kFrameAlgos);
    int32_t iso = 0;
    EXPECT_FALSE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable("isoForced", iso));
}

// A frame that does not ask for traversal while a case is still selected replaces the values once,
// after the input initialisation.
TEST_F(TraversalFrames, ActiveCaseWithoutTheFlagReplacesOncePerFrame) {
    makeRig();
    caseOf(5, {relation("isoForced", "eq", 1600)});
    traversal().mCaseKey = "case_5";
    traversal().mCaseSelected = 1;
    LogMasksOn masks;
    LogCapture cap;
    frame({});
    traversal().mCaseSelected = 0;
    EXPECT_EQ(1u, linesAt(cap.take(), "INFO", "fieldName:isoForced, fieldSource:key-value, conditionValType:0, val:1600, "
                                              "ret :1, opt:eq"));
    int32_t iso = 0;
    EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable("isoForced", iso));
    EXPECT_EQ(1600, iso);
}

// Each source writes its own target, and every entry leaves its line.
TEST_F(TraversalFrames, CaseValuesGoWhereTheirSourceSays) {
    makeRig();
    const uint32_t vendor = android::DIZVendorTags::registerTag("com.tavro.traversal.forcedLux", TYPE_INT32);
    ASSERT_NE(0u, vendor);
    DizPreviewDecisionTree::mCommonParam.vendorTagMap["com.tavro.traversal.forcedLux"] = vendor;
    caseOf(6, {relation("meta->ANDROID_SENSOR_SENSITIVITY", "eq", 640), relation("meta->NO_SUCH_TAG", "gt", 2),
               relation("tavroMeta->com.tavro.traversal.forcedLux", "eq", 77),
               relation("paramsHolder->hdr_forced_level", "eq", 7), relation("sceneLevel", "lt", 3),
               relation("other->ignored", "eq", 9), relationS("paramsHolder->scene_name", "eq", "night")});
    frame({});  // the request parameters of a frame
    camera_metadata_t* meta = allocate_camera_metadata(8, 256);
    LogMasksOn masks;
    LogCapture cap;
    rig->decision->replaceParams("case_6", meta, rig->input);

    struct Row {
        uint32_t tag;
        uint8_t bytes;  // read back as one byte (tag 0) or one int32
        int32_t value;
    } rows[] = {{ANDROID_SENSOR_SENSITIVITY, 4, 640}, {0, 1, 2}, {vendor, 4, 77}};
    for (const Row& r : rows) {
        void* data = nullptr;
        size_t count = 0;
        ASSERT_EQ(0, android::DIZMetadata::getMetadata(meta, static_cast<int>(r.tag), &data, &count)) << r.tag;
        const int32_t got = r.bytes == 1 ? *static_cast<uint8_t*>(data) : *static_cast<int32_t*>(data);
        EXPECT_EQ(r.value, got) << r.tag;
        EXPECT_EQ(1u, count) << r.tag;
    }
    EXPECT_EQ(7, rig->input.mParamsHolder->get<int>("hdr_forced_level", -1));
    EXPECT_EQ("night", rig->input.mParamsHolder->getValue("scene_name"));
    EXPECT_FALSE(rig->input.mParamsHolder->hasValue("night"));
    int32_t v = 0;
    EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable("sceneLevel", v));
    EXPECT_EQ(3, v);
    for (const char* name : {"hdr_forced_level", "ignored"})
        EXPECT_FALSE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable(name, v)) << name;

    // The message of each entry's line, and of the missing tag's (the merged case holds no fixed order).
    std::vector<std::string> lines;
    for (const LogLine& l : cap.take())
        for (const char* start : {"fieldName:", "can't find :"})
            if (size_t at = l.text.find(start); at != std::string::npos) lines.push_back(l.text.substr(at));
    std::sort(lines.begin(), lines.end());
    const std::vector<std::string> expected = {
        "can't find :NO_SUCH_TAG in MetadataTagMap",
        "fieldName:ANDROID_SENSOR_SENSITIVITY, fieldSource:meta, conditionValType:0, val:640, ret :1, opt:eq",
        "fieldName:NO_SUCH_TAG, fieldSource:meta, conditionValType:0, val:2, ret :1, opt:gt",
        "fieldName:com.tavro.traversal.forcedLux, fieldSource:tavroMeta, conditionValType:0, val:77, ret :1, opt:eq",
        "fieldName:hdr_forced_level, fieldSource:paramsHolder, conditionValType:0, val:7, ret :1, opt:eq",
        "fieldName:ignored, fieldSource:other, conditionValType:0, val:9, ret :1, opt:eq",
        "fieldName:sceneLevel, fieldSource:key-value, conditionValType:0, val:3, ret :1, opt:lt",
        "fieldName:scene_name, fieldSource:paramsHolder, conditionValType:5, val:night, ret :1, opt:eq",
    };
    EXPECT_EQ(expected, lines);

    // A write the host refuses (no metadata) reports false.
    LogCapture again;
    rig->decision->replaceParams("case_6", nullptr, rig->input);
    bool refused = false;
    for (const LogLine& l : again.take())
        refused |= l.text.find("fieldName:ANDROID_SENSOR_SENSITIVITY, fieldSource:meta, conditionValType:0, val:640, "
                             "ret :0, opt:eq") != std::string::npos;
    EXPECT_TRUE(refused);
    free_camera_metadata(meta);
    DizPreviewDecisionTree::mCommonParam.vendorTagMap.erase("com.tavro.traversal.forcedLux");
}

// A request parameter takes a case value of every kind under its own name.
TEST_F(TraversalFrames, RequestParametersTakeEachKindOfValue) {
    makeRig();
    ConditionData wide = relation("paramsHolder->forced_wide", "eq", 0);
    wide.relation.constant.type = CONDITION_VAL_INT64;
    wide.relation.constant.int64Val = 5000000000LL;
    ConditionData gain = relation("paramsHolder->forced_gain", "eq", 0);
    gain.relation.constant.type = CONDITION_VAL_DOUBLE;
    gain.relation.constant.doubleVal = 2.5;
    ConditionData flag = relation("paramsHolder->forced_flag", "eq", 0);
    flag.relation.constant.type = CONDITION_VAL_BOOL;
    flag.relation.constant.boolVal = true;
    caseOf(9, {wide, gain, flag, relationF("paramsHolder->forced_zoom", "eq", 1.5f)});
    frame({});
    rig->decision->replaceParams("case_9", nullptr, rig->input);
    android::DIZParamsHolder& h = *rig->input.mParamsHolder;
    EXPECT_EQ(5000000000LL, h.get<long long>("forced_wide", -1));
    EXPECT_DOUBLE_EQ(2.5, h.get<double>("forced_gain", -1.0));
    EXPECT_TRUE(h.get<bool>("forced_flag", false));
    EXPECT_FLOAT_EQ(1.5f, h.get<float>("forced_zoom", -1.0f));
}

// A double value goes under its tag as one element, as the other kinds do.
TEST_F(TraversalFrames, DoubleCaseValueIsOneElementOfItsTag) {
    makeRig();
    const uint32_t vendor = android::DIZVendorTags::registerTag("com.tavro.traversal.forcedGain", TYPE_DOUBLE);
    ASSERT_NE(0u, vendor);
    DizPreviewDecisionTree::mCommonParam.vendorTagMap["com.tavro.traversal.forcedGain"] = vendor;
    ConditionData gain = relation("tavroMeta->com.tavro.traversal.forcedGain", "eq", 0);
    gain.relation.constant.type = CONDITION_VAL_DOUBLE;
    gain.relation.constant.doubleVal = 2.5;
    caseOf(7, {gain});
    frame({});
    camera_metadata_t* meta = allocate_camera_metadata(4, 64);
    rig->decision->replaceParams("case_7", meta, rig->input);
    void* data = nullptr;
    size_t count = 0;
    ASSERT_EQ(0, android::DIZMetadata::getMetadata(meta, static_cast<int>(vendor), &data, &count));
    EXPECT_EQ(1u, count);
    EXPECT_EQ(2.5, *static_cast<double*>(data));
    free_camera_metadata(meta);
    DizPreviewDecisionTree::mCommonParam.vendorTagMap.erase("com.tavro.traversal.forcedGain");
}

TEST_F(TraversalFrames, CaseKeysWithoutACaseChangeNothing) {
    struct Case {
        const char* key;
        bool illegal;
        const char* missing;
    } cases[] = {{"case", true, "can't find params of keyNum:0"},
                 {"case_", true, "can't find params of keyNum:0"},
                 {"case_x", true, "can't find params of keyNum:0"},
                 {"case_99999999999", true, "can't find params of keyNum:0"},
                 {"case_-3000000000", true, "can't find params of keyNum:0"},
                 {"case_9", false, "can't find params of keyNum:9"}};
    makeRig();
    LogMasksOn masks;
    for (const Case& c : cases) {
        LogCapture cap;
        rig->decision->replaceParams(c.key, nullptr, rig->input);
        bool illegal = false, missing = false;
        for (const LogLine& l : cap.take()) {
            illegal |= l.text.find("keyNum illegal !!!") != std::string::npos;
            missing |= l.text.find(c.missing) != std::string::npos;
        }
        EXPECT_EQ(c.illegal, illegal) << c.key;
        EXPECT_TRUE(missing) << c.key;
        EXPECT_EQ(nullptr, traversal().currentResult()) << c.key;
    }
    // A key with no case after a held one applies nothing, on its first frame and on the next.
    caseOf(5, {relation("isoForced", "eq", 1600)});
    rig->decision->replaceParams("case_5", nullptr, rig->input);
    rig->init(android::DIZ_CAPMODE_REAR_NORMAL, kFrameAlgos);
    for (int n = 0; n < 2; ++n) {
        LogCapture cap;
        rig->decision->replaceParams("case_6", nullptr, rig->input);
        int32_t iso = 0;
        EXPECT_FALSE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable("isoForced", iso)) << "frame " << n;
        bool missing = false;
        for (const LogLine& l : cap.take()) missing |= l.text.find("can't find params of keyNum:6") != std::string::npos;
        EXPECT_TRUE(missing) << "frame " << n;
    }
}

}  // namespace
