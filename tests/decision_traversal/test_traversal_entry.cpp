// The per-frame entry of traversal mode: list build or reuse once per process, and the case
// selection of each frame.
#include <gtest/gtest.h>
#include <json.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZParamsHolder.h"
#include "DIZSimulation.h"
#include "DizAlgoTraversal.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "dizcommon/DIZDecisionRecords.h"
#include "dizandroid/PropertyTable.h"
#include "traversal_fixture.h"

using namespace traversal_test;

namespace {

// A scene over capture modes 0 or 33, with one multi-algorithm node and one parameter node.
struct ModeRoads {
    const Cond modes = grp("or", {leaf("captureMode", "eq", 0), leaf("captureMode", "eq", 33)});
    PreviewDecisionJsonNode scene, algo, params;
    ModeRoads() {
        scene.previewDecisionType = DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES;
        scene.mode = "SCENE";
        scene.conditionTree = rootOver(&modes);
        algo.previewDecisionType = DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO;
        algo.mode = "HDR";
        scene.childNode = &algo;
        params.previewDecisionType = DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS;
        params.mode = "P";
        algo.childNode = &params;
    }
};

class TraversalEntry : public ::testing::Test, public TraversalTest {
protected:
    void SetUp() override {
        DIZSimulation::resetJournal();
        multi.mode = "SCENE";
        single.previewDecisionType = DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO;
        single.mode = "HDR";
        input.mParamsHolder = &params;
        input.mCaptureMode = "common";
    }
    void TearDown() override {
        DIZSimulation::resetJournal();
    }
    void frame(DizAlgoTraversal& x, int simulationState, const PreviewDecisionJsonNode* multiHead = nullptr) {
        int flag = 3;
        x.algoTraversalInit(input, simulationState, flag, {}, {}, {}, {}, nullptr,
                            &DizPreviewDecisionJson::getArrayStrBySplitField, multiHead != nullptr ? multiHead : &multi,
                            &single);
    }
    std::string stored(const char* key) {
        json_object* file = json_object_from_file(dizfs::devicePath(DizAlgoTraversal::kAlgoListFile).c_str());
        if (file == nullptr) return "<no file>";
        json_object* v = nullptr;
        std::string text = json_object_object_get_ex(file, key, &v) ? json_object_get_string(v) : "<absent>";
        json_object_put(file);
        return text;
    }
    void newProcess() { DizAlgoTraversal::resetProcessState(); }
    // A list file of one HDR case, written with the feature switch off.
    static void writeHdrList() {
        DizAlgoTraversal writer;
        AlgoTraversalAllResult* r = DizAlgoTraversal::newCaseRecord(__FILE__, __LINE__);
        r->decisionResult.sceneName = "HDR";
        r->decisionResult.singleAlgoName = "HDR";
        DizAlgoTraversal::mKey2AlgoTraversalResult[0] = r;
        writer.mFeatureOpen = "0";
        writer.writeAlgoList2Json();
    }
    // A frame's info lines of the list check and build, with the timings as "<n>".
    std::vector<std::string> listLines(DizAlgoTraversal& x, int simulationState) {
        LogMasksOn masks;
        LogCapture cap;
        frame(x, simulationState);
        std::vector<std::string> out;
        static const std::regex timing("^(create|read)AlgoListTotalTime: [0-9]+ us$");
        for (std::string& b : bodiesAt(cap.take(), "INFO")) {
            if (std::regex_match(b, timing)) b = b.substr(0, b.find(':')) + ": <n> us";
            if (b.rfind("needCreateAlgolist", 0) == 0 || b.find("AlgoListTotalTime") != std::string::npos ||
                b == "reparse Algolist")
                out.push_back(b);
        }
        return out;
    }

    ScratchDeviceRoot root;
    PreviewDecisionJsonNode multi, single;
    android::DIZParamsHolder params;
    android::decisionInput_info_t input;
};

TEST_F(TraversalEntry, ListBuiltOnceAndReusedWhileUpToDate) {
    // No list file: the list is built (this configuration yields no case, so no file).
    {
        LogMasksOn masks;
        LogCapture cap;
        frame(t(), 0);
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(1u, linesAt(lines, "ERROR",
                              "read /odm/etc/camera/config/tavro_camera_preview_decision_config.json createTimer fail"));
        EXPECT_EQ(1u, linesAt(lines, "INFO", "needCreateAlgolist: 1"));
        EXPECT_EQ(1u, std::count_if(lines.begin(), lines.end(), [](const LogLine& l) {
                      static const std::regex built("^\\[INFO\\].*\\(\\)  createAlgoListTotalTime: [0-9]+ us$");
                      return std::regex_match(l.text, built);
                  }));
    }
    EXPECT_TRUE(DizAlgoTraversal::needDoFree);
    EXPECT_TRUE(DizAlgoTraversal::algoListChecked());
    EXPECT_EQ("0", t().mFeatureOpen);
    EXPECT_EQ("", t().mDecisionJsonCreateTime);  // no configuration file: empty change time
    // The feature switch from its property, only when properties may be read.
    dizandroid::setProperty("persist.vendor.camera.algoListFeatureOpen", "3");
    for (const bool props : {false, true}) {
        g_PropEnableFlag = props;
        t().isNeedCreateAlgolist();
        EXPECT_EQ(props ? "3" : "0", t().mFeatureOpen) << props;
    }
    g_PropEnableFlag = false;
    dizandroid::setProperty("persist.vendor.camera.algoListFeatureOpen", "");

    // With a traversal configuration: its rule lists live for the build only, and its change
    // time is the ctime text without the newline.
    newProcess();
    std::string folder = root.path();
    for (const char* part : {"/odm", "/etc", "/camera", "/config"}) ::mkdir((folder += part).c_str(), 0755);
    const char* const config = "/odm/etc/camera/config/tavro_camera_algo_traversal_config.json";
    std::ofstream(dizfs::devicePath(config))
        << R"({"algoTraversalRely": {"rely": [{"relyId": 1}], "conditionalFilter": [{"filterResult": true}],
               "conditionalBranch": [{}]}})";
    DizAlgoTraversal configured;
    frame(configured, 0);
    for (AlgoTraversalRelyNode* head : {configured.mRelyHead, configured.mFilterHead, configured.mBranchHead}) {
        ASSERT_NE(nullptr, head);
        EXPECT_EQ(nullptr, head->next);
    }
    EXPECT_EQ(24u, configured.mTraversalConfigCreateTime.size()) << configured.mTraversalConfigCreateTime;
    EXPECT_EQ(std::string::npos, configured.mTraversalConfigCreateTime.find('\n'));
    ASSERT_EQ(0, ::remove(dizfs::devicePath(config).c_str()));
    // The library's change time, from its file.
    EXPECT_EQ("", configured.mInterfaceCreateTime);
    ::mkdir((root.path() + "/odm/lib64").c_str(), 0755);
    const char* const library = "/odm/lib64/libQuorvel.so";
    std::ofstream(dizfs::devicePath(library)) << "x";
    configured.isNeedCreateAlgolist();
    EXPECT_EQ(24u, configured.mInterfaceCreateTime.size()) << configured.mInterfaceCreateTime;
    ASSERT_EQ(0, ::remove(dizfs::devicePath(library).c_str()));

    // A list file written with the current state texts (missing files, switch unset).
    newProcess();
    writeHdrList();
    ASSERT_EQ("0", stored("featureOpen"));
    newProcess();
    DizAlgoTraversal second;
    EXPECT_EQ((std::vector<std::string>{"readAlgoListTotalTime: <n> us", "needCreateAlgolist: 0"}), listLines(second, 0));
    EXPECT_FALSE(DizAlgoTraversal::needDoFree);  // read back, nothing built
    EXPECT_EQ(1u, DizAlgoTraversal::mKey2AlgoTraversalResult.size());

    // Later frames of the process read nothing while the cases are there ...
    ASSERT_EQ(0, dizfs::rename(DizAlgoTraversal::kAlgoListFile, "/list.json"));
    DizAlgoTraversal::mKey2AlgoTraversalResult.clear();
    EXPECT_TRUE(listLines(second, 0).empty());
    EXPECT_TRUE(DizAlgoTraversal::mKey2AlgoTraversalResult.empty());
    ASSERT_EQ(0, dizfs::rename("/list.json", DizAlgoTraversal::kAlgoListFile));
    // ... and read the file back once everything was released.
    DizAlgoTraversal::resetProcessState();
    DizAlgoTraversal::algoListChecked() = true;
    EXPECT_EQ(std::vector<std::string>{"reparse Algolist"}, listLines(second, 0));
    EXPECT_EQ(1u, DizAlgoTraversal::mKey2AlgoTraversalResult.size());
    EXPECT_FALSE(DizAlgoTraversal::needDoFree);

    // A changed state text (here the feature switch) forces a rebuild on the next start.
    json_object* file = json_object_from_file(dizfs::devicePath(DizAlgoTraversal::kAlgoListFile).c_str());
    ASSERT_NE(nullptr, file);
    json_object_object_add(file, "featureOpen", json_object_new_string("1"));
    ASSERT_EQ(0, json_object_to_file(dizfs::devicePath(DizAlgoTraversal::kAlgoListFile).c_str(), file));
    json_object_put(file);
    newProcess();
    DizAlgoTraversal third;
    EXPECT_EQ((std::vector<std::string>{"needCreateAlgolist: 1", "createAlgoListTotalTime: <n> us"}), listLines(third, 0));
    EXPECT_TRUE(DizAlgoTraversal::needDoFree);
    EXPECT_TRUE(DizAlgoTraversal::mKey2AlgoTraversalResult.empty());
}

// Any one of the four stored state texts that differs from the current one, is missing or is
// not a text asks for a rebuild, as does a list file that is not JSON.
TEST_F(TraversalEntry, EachStoredStateTextAloneAsksForARebuild) {
    enum Edit { None, Changed, Removed, Number, NotJson };
    const char* const editNames[] = {"as written", "changed", "removed", "a number", "not JSON"};
    const struct {
        const char* key;
        Edit edit;
    } rows[] = {
        {"", None},
        {"decisionJsonCreateTime", Changed},
        {"interfaceCreateTime", Changed},
        {"traversalConfigCreateTime", Changed},
        {"featureOpen", Changed},
        {"decisionJsonCreateTime", Removed},
        {"featureOpen", Removed},
        {"interfaceCreateTime", Number},
        {"featureOpen", Number},
        {"", NotJson},
    };
    LogMasksOn masks;
    LogCapture cap;
    for (const auto& row : rows) {
        const std::string label = std::string(row.key) + " " + editNames[row.edit];
        newProcess();
        writeHdrList();
        const std::string path = dizfs::devicePath(DizAlgoTraversal::kAlgoListFile);
        if (row.edit == NotJson) {
            std::ofstream(path, std::ios::trunc) << "{\"featureOpen\": \"0\",";
        } else if (row.edit != None) {
            json_object* file = json_object_from_file(path.c_str());
            ASSERT_NE(nullptr, file) << label;
            if (row.edit == Removed) json_object_object_del(file, row.key);
            if (row.edit == Changed) json_object_object_add(file, row.key, json_object_new_string("Mon Jan  1 00:00:00 2024"));
            if (row.edit == Number) json_object_object_add(file, row.key, json_object_new_int(0));
            ASSERT_EQ(0, json_object_to_file(path.c_str(), file)) << label;
            json_object_put(file);
        }
        newProcess();
        DizAlgoTraversal x;
        cap.take();
        EXPECT_EQ(row.edit != None, x.isNeedCreateAlgolist()) << label;
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(1u, linesAt(lines, "INFO", row.edit != None ? "needCreateAlgolist: 1" : "needCreateAlgolist: 0"))
            << label;
        // Only a list found up to date is read back.
        EXPECT_EQ(row.edit != None ? 0u : 1u, DizAlgoTraversal::mKey2AlgoTraversalResult.size()) << label;
    }
}

// The list file is closed after each read, also when it got descriptor 0 (standard input closed).
TEST_F(TraversalEntry, ListFileClosedOnDescriptorZero) {
    writeHdrList();
    newProcess();
    const int saved = ::fcntl(0, F_GETFD) != -1 ? ::dup(0) : -1;  // -1: standard input already closed
    const auto readsOnZero = [&](auto read) {
        ::close(0);
        read();
        const bool open = ::fcntl(0, F_GETFD) != -1;
        if (saved >= 0) {
            ::dup2(saved, 0);
        } else {
            ::close(0);
        }
        return open;
    };
    DizAlgoTraversal x;
    bool need = true;
    EXPECT_FALSE(readsOnZero([&] { need = x.isNeedCreateAlgolist(); }));
    EXPECT_FALSE(need);  // up to date: read back
    DizAlgoTraversal::resetProcessState();
    DizAlgoTraversal::algoListChecked() = true;
    EXPECT_FALSE(readsOnZero([&] { frame(x, 0); }));
    EXPECT_EQ(1u, DizAlgoTraversal::mKey2AlgoTraversalResult.size());
    if (saved >= 0) ::close(saved);
}

// A test's new process builds the list again on the same object: the roads and plans of the
// first build, whose nodes went with the lists, are not read or kept.
TEST_F(TraversalEntry, ASecondBuildAfterANewProcessStartsFromEmptyRoads) {
    ModeRoads roads;
    PreviewDecisionJsonNode& scene = roads.scene;
    std::string firstRoad;
    for (int build = 0; build < 2; ++build) {
        if (build == 1) {
            newProcess();
            std::remove(dizfs::devicePath(DizAlgoTraversal::kAlgoListFile).c_str());  // so it is built again
        }
        frame(t(), 0, &scene);
        EXPECT_TRUE(DizAlgoTraversal::needDoFree) << build;
        EXPECT_EQ(1, t().mSceneNum) << build;
        EXPECT_EQ(1, t().mAlgoNum) << build;
        EXPECT_EQ(1, t().mParamNum) << build;
        ASSERT_NE(nullptr, t().mSceneCondition[0][1].load()) << build;
        // The build makes real conditions of the roads: the second road less the first.
        if (build == 0) firstRoad = render(t().mSceneCondition[0][1].load());
        // Mode 0 is filed with its camera; mode 33 has none.
        EXPECT_EQ("((((captureMode eq 0)&&(cameraId eq 0))))", render(t().mSceneCondition[0][0].load())) << build;
        EXPECT_EQ("((((captureMode eq 33)))&&!(((captureMode eq 0)&&(cameraId eq 0))))", firstRoad);
        EXPECT_EQ(firstRoad, render(t().mSceneCondition[0][1].load())) << build;
        EXPECT_EQ(nullptr, t().mSceneCondition[1][0].load()) << build;
        EXPECT_NE(nullptr, t().mAlgoPlan[0][0].load()) << build;
        EXPECT_EQ(nullptr, t().mAlgoPlan[1][0].load()) << build;
    }
    DizPreviewDecisionJson::freeConditionTree(&scene.conditionTree);
    // A build with one road fewer leaves the first build's second road unfiled.
    const Cond one = leaf("captureMode", "eq", 0);
    scene.conditionTree = rootOver(&one);
    newProcess();
    std::remove(dizfs::devicePath(DizAlgoTraversal::kAlgoListFile).c_str());
    frame(t(), 0, &scene);
    EXPECT_EQ(1, t().mSceneNum);
    EXPECT_NE(nullptr, t().mSceneCondition[0][0].load());
    EXPECT_EQ(nullptr, t().mSceneCondition[0][1].load());
    DizPreviewDecisionJson::freeConditionTree(&scene.conditionTree);
}

// A build turns every road and plan into its real condition: the prerequisite roads, the
// multi-algorithm roads of one prerequisite and the plans of the three plan arrays each exclude
// the alternatives filed before them.
TEST_F(TraversalEntry, ABuildGivesEveryRoadAndPlanItsRealCondition) {
    const Cond modes = grp("or", {leaf("captureMode", "eq", 0), leaf("captureMode", "eq", 33)});
    const Cond hdr = leaf("hdr", "eq", 1);
    const Cond bokeh = leaf("bokeh", "eq", 1);
    // Split by a branch variable into two single-algorithm plans.
    const Cond singles = grp("or", {leaf("zoomRatio", "lt", 2), leaf("zoomRatio", "gt", 5)});
    const Cond mode33 = leaf("captureMode", "eq", 33);
    PreviewDecisionJsonNode scene, m0, m1, only, second;
    scene.previewDecisionType = DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES;
    scene.mode = "SCENE";
    scene.conditionTree = rootOver(&modes);
    m0.previewDecisionType = m1.previewDecisionType = DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO;
    m0.mode = "HDR";
    m0.conditionTree = rootOver(&hdr);
    m1.mode = "BOKEH";
    m1.conditionTree = rootOver(&bokeh);
    scene.childNode = &m0;
    m0.nextNode = &m1;
    only.previewDecisionType = DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO;
    only.mode = "ONLY";
    only.conditionTree = rootOver(&singles);
    second.previewDecisionType = DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO;
    second.mode = "SECOND";
    second.conditionTree = rootOver(&mode33);
    only.nextNode = &second;
    PreviewDecisionJsonNode params;
    params.previewDecisionType = DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS;
    params.mode = "P";
    m0.childNode = &params;
    // One plan of m0 and one of its parameter node, each with two condition results that both
    // set the varied key.
    DizParamKeyIndex<MultiAlgoLevel> multiIndex;
    DizParamKeyIndex<AlgoParamsLevel> paramIndex;
    auto plan = [&](PreviewDecisionJsonNode& n, const char* field) {
        auto* header = new DecisionConditionResultNode;
        DecisionConditionResultNode** link = &header->next;
        for (int v : {2, 3}) {
            const Cond c = leaf(field, "eq", v);
            auto* r = new DecisionConditionResultNode;
            r->planCondition = rootOver(&c);
            if (n.previewDecisionType == DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO) {
                r->planResult.multiAlgoLevel.intResultMap["bracketMode"].first = 7;
                multiIndex.push_back({&r->planResult.multiAlgoLevel, ParamKeyVec{{"bracketMode"}}});
            } else {
                paramIndex.push_back({&r->planResult.algoParamsLevel, ParamKeyVec{{"mfsrFrametable"}}});
            }
            *link = r;
            link = &r->next;
        }
        n.resultPlans.push_back(header);
    };
    plan(m0, "a");
    plan(params, "b");
    t().createAlgoList(multiIndex, paramIndex, {}, {}, &scene, &only);

    auto conditionOf = [](AlgoTraversalPlan* p) { return p != nullptr && p->conditions != nullptr ? render(p->conditions) : "-"; };
    EXPECT_EQ("((((captureMode eq 0)&&(cameraId eq 0))))", render(t().mSceneCondition[0][0].load()));
    EXPECT_EQ("((((captureMode eq 33)))&&!(((captureMode eq 0)&&(cameraId eq 0))))", render(t().mSceneCondition[0][1].load()));
    EXPECT_EQ("((((hdr eq 1))))", render(t().mAlgoCondition[0][0].load()));
    EXPECT_EQ("((((bokeh eq 1)))&&!(((hdr eq 1))))", render(t().mAlgoCondition[1][0].load()));
    // The default plan excludes every plan of its row; the second plan excludes the first.
    EXPECT_EQ("(!(((a eq 2)))&&!(((a eq 3))))", conditionOf(t().mAlgoPlan[0][0].load()));
    EXPECT_EQ("((a eq 2))", conditionOf(t().mAlgoPlan[0][1].load()));
    EXPECT_EQ("((((a eq 3)))&&!(((a eq 2))))", conditionOf(t().mAlgoPlan[0][2].load()));
    EXPECT_EQ("(!(((b eq 2)))&&!(((b eq 3))))", conditionOf(t().mParamPlan[0][0].load()));
    EXPECT_EQ("((b eq 2))", conditionOf(t().mParamPlan[0][1].load()));
    EXPECT_EQ("((((b eq 3)))&&!(((b eq 2))))", conditionOf(t().mParamPlan[0][2].load()));
    EXPECT_EQ("((zoomRatio lt 2))", conditionOf(t().mSingleAlgoPlan[0][0].load()));
    EXPECT_EQ("((((zoomRatio gt 5)))&&!(((zoomRatio lt 2))))", conditionOf(t().mSingleAlgoPlan[0][1].load()));
    EXPECT_EQ("((captureMode eq 33))", conditionOf(t().mSingleAlgoPlan[1][0].load()));  // a first plan keeps its own
    // The single-algorithm row of capture mode 33 is a case of its own name, after the
    // multi-algorithm cases; the list is written with the unset feature switch.
    std::vector<std::pair<int32_t, int32_t>> seconds;  // key, row
    int32_t lastKey = -1;
    for (const auto& [key, record] : DizAlgoTraversal::mKey2AlgoTraversalResult) {
        lastKey = std::max(lastKey, key);
        if (record->decisionResult.sceneName != "SECOND") continue;
        EXPECT_EQ("SECOND", record->decisionResult.singleAlgoName);
        seconds.emplace_back(key, record->decisionResult.sceneIndex);
    }
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{lastKey, 1}}), seconds);
    EXPECT_EQ(DizAlgoTraversal::mKey2AlgoTraversalResult.size(), static_cast<size_t>(lastKey) + 1);
    EXPECT_EQ("0", stored("featureOpen"));
    EXPECT_TRUE(DizAlgoTraversal::needDoFree);
    EXPECT_TRUE(DizAlgoTraversal::algoListChecked());

    for (PreviewDecisionJsonNode* n : {&scene, &m0, &m1, &params, &only, &second}) {
        DizPreviewDecisionJson::freeConditionTree(&n->conditionTree);
        for (DecisionConditionResultNode* c = n->resultPlans.empty() ? nullptr : n->resultPlans[0]; c != nullptr;) {
            DecisionConditionResultNode* next = c->next;
            DizPreviewDecisionJson::freeConditionTree(&c->planCondition);
            delete c;
            c = next;
        }
    }
}

// A test's new process starts with no case keys: the second build on the same object lists the
// same cases again instead of rejecting them as already listed.
TEST_F(TraversalEntry, ASecondBuildAfterANewProcessListsItsCasesAgain) {
    ModeRoads roads;
    PreviewDecisionJsonNode& scene = roads.scene;
    int32_t firstCases = -1;
    for (int build = 0; build < 2; ++build) {
        if (build == 1) {
            newProcess();
            std::remove(dizfs::devicePath(DizAlgoTraversal::kAlgoListFile).c_str());  // so it is built again
        }
        LogMasksOn masks;
        LogCapture cap;
        frame(t(), 0, &scene);
        EXPECT_EQ(0u, linesAt(cap.take(), "DEBUG", "CaseId is exit")) << build;
        if (build == 0) firstCases = t().mRoadNum;
        EXPECT_GT(firstCases, 0);
        EXPECT_EQ(firstCases, t().mRoadNum) << build;
    }
    DizPreviewDecisionJson::freeConditionTree(&scene.conditionTree);
}

TEST_F(TraversalEntry, CaseSelectionOfEachFrame) {
    static int objects[2];
    struct Case {
        const char* name;
        int simulationState;
        const char* caseText;
        int selected;
        const char* key;
        size_t queueLeft;
    } cases[] = {
        {"state 2 clears even with a case", 2, "case_3", 0, "old_1", 2},
        {"state 1 selects without draining", 1, "case_3", 1, "case_3", 2},
        {"state 0 selects and drains", 0, "case_3", 1, "case_3", 0},
        {"no case text keeps the selection", 0, "", 1, "old_1", 2},
    };
    for (const Case& c : cases) {
        DIZSimulation::resetJournal();
        for (int& o : objects) DIZSimulation::smultObjQueue.push(&o);
        t().mCaseSelected = 1;
        t().mCaseKey = "old_1";
        if (*c.caseText != '\0') {
            params.setValue("algoTraversalCaseId", c.caseText);
        } else {
            params.removeValue("algoTraversalCaseId");
        }
        {
            LogMasksOn masks;
            LogCapture cap;
            frame(t(), c.simulationState);
            EXPECT_EQ(1u, linesAt(cap.take(), "INFO", std::string("algoTraversalFlag:3, algoTraversalKey:") + c.caseText))
                << c.name;
        }
        EXPECT_EQ(c.selected, t().mCaseSelected) << c.name;
        EXPECT_EQ(c.key, t().mCaseKey) << c.name;
        EXPECT_EQ(c.queueLeft, DIZSimulation::smultObjQueue.size()) << c.name;
        EXPECT_STREQ("common", t().mCaptureMode) << c.name;
    }

    // Without a decision head nothing happens at all.
    newProcess();
    DizAlgoTraversal other;
    int state = 2, flag = 3;
    other.mCaseSelected = 1;
    other.algoTraversalInit(input, state, flag, {}, {}, {}, {}, nullptr, nullptr, nullptr, &single);
    EXPECT_EQ(1, other.mCaseSelected);
    EXPECT_EQ(nullptr, other.mCaptureMode);
    EXPECT_FALSE(DizAlgoTraversal::algoListChecked());
}

TEST_F(TraversalEntry, ConcurrentFramesBuildOneList) {
    std::vector<std::unique_ptr<DizAlgoTraversal>> decisions;
    for (int i = 0; i < 4; ++i) decisions.push_back(std::make_unique<DizAlgoTraversal>());
    std::vector<std::thread> threads;
    for (auto& d : decisions) {
        threads.emplace_back([this, &d] {
            for (int i = 0; i < 3; ++i) {
                frame(*d, 1);
                d->freeMemory();
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_TRUE(DizAlgoTraversal::algoListChecked());
}

}  // namespace
