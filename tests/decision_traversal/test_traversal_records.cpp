// Traversal records: the questions asked while a case is selected, the release of the list
// memory, and the name tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "AllocFault.h"
#include "DIZMemTrace.h"
#include "DizAlgoTraversal.h"
#include "DizTraversalMemory.h"
#include "traversal_fixture.h"

using namespace traversal_test;

namespace {

// The traced traversal objects alive now.
std::vector<const void*> tracedTraversalObjects() {
    std::vector<const void*> out;
    // The match is on the path of the allocation site. The directory decision_traversal/ contains
    // the text too, so objects the tests create with __FILE__ are counted along with those of the
    // traversal code.
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Object))
        if (a.file.find("traversal/") != std::string::npos) out.push_back(a.ptr);
    return out;
}

// Runs the release and expects every traced traversal object it drops from the trace deleted.
template <typename Release>
void expectDeleted(Release release) {
    // The addresses are noted before the release, because afterwards the trace no longer lists
    // what was dropped.
    const std::vector<const void*> before = tracedTraversalObjects();
    std::vector<const void*> dropped;
    // Recording is on just for the release, so a deletion before or after it cannot stand in for
    // one the release should have made.
    allocfault::recordFrees(true);
    release();
    allocfault::recordFrees(false);
    const std::vector<const void*> after = tracedTraversalObjects();
    for (const void* p : before) {
        // An object still in the trace was not released. That is no failure here; callers check
        // the remaining count themselves.
        if (std::find(after.begin(), after.end(), p) != after.end()) continue;
        dropped.push_back(p);
        // Leaving the trace and being deleted are separate events, and this catches an object that
        // was struck off without its memory being freed. Where free recording is not available,
        // the check comes down to the trace alone.
        if (allocfault::available()) EXPECT_TRUE(allocfault::freed(p)) << p << " left the trace but was not deleted";
    }
    // A release that drops nothing would pass the loop without a single check, so at least one
    // object has to go.
    EXPECT_FALSE(dropped.empty());
}

// Fixture for the selection and release tests. selectCase gives the traversal a current case to
// answer questions about, and fillLists fills the lists that are static members of
// DizAlgoTraversal and so shared by its objects. A release test uses both, since it has to cover
// the lists and the selection that points to a record.
class TraversalRecords : public ::testing::Test, public TraversalTest {
protected:
    // Selects a new case with the given algorithm and parameter names. The scene name and the plan
    // numbers are fixed, and the tables in the tests below are written against them.
    AlgoTraversalAllResult* selectCase(const std::string& algo, const std::string& param) {
        AlgoTraversalAllResult* r = DizAlgoTraversal::newCaseRecord(__FILE__, __LINE__);
        r->decisionResult.sceneName = "scene";
        r->decisionResult.algoName = algo;
        r->decisionResult.algoParamName = param;
        // The multi-algorithm level has plan 2, condition 3, the parameter level plan 1, condition
        // 1. As the pairs differ, a question answered from the wrong level gives another result.
        r->decisionResult.algoPlanNum = 2;
        r->decisionResult.algoPlanConditionNum = 3;
        r->decisionResult.algoParamPlanNum = 1;
        r->decisionResult.algoParamPlanConditionNum = 1;
        // From here on isRightNode and isRightPlan answer for this record. A further call selects
        // a new record in its place.
        t().setCurResult(r);
        return r;
    }
    // A build's leftovers: a registered node, a case record and a condition map.
    void fillLists() {
        AlgoTraversalConditionNode* n = DizAlgoTraversal::newConditionNode(__FILE__, __LINE__);
        DizAlgoTraversal::recordMemory(n);
        // The slot for key 0 is overwritten whatever it held, so the lists should be empty when
        // this is called.
        DizAlgoTraversal::mKey2AlgoTraversalResult[0] = DizAlgoTraversal::newCaseRecord(__FILE__, __LINE__);
        DizAlgoTraversal::MapVec.push_back(
            {{"zoomRatio", DizAlgoTraversal::newConditionNode(relationF("zoomRatio", "gt", 2.0f), {}, __FILE__, __LINE__)}});
        // This flag is what marks the lists as a build. Without it freeMemory leaves them alone,
        // as the release test shows with a record stored after the flag was cleared.
        DizAlgoTraversal::needDoFree = true;
    }
    static const char kCaptureMode[];
};

// The tests need a pointer that is not null and stays valid as long as a traversal holds it, which
// a static array gives; the text itself is not checked.
const char TraversalRecords::kCaptureMode[] = "photo";

// A new traversal object: every array slot, counter, list head and text at its starting value.
TEST_F(TraversalRecords, NewTraversalStartsEmpty) {
    const DizAlgoTraversal& x = t();
    // Counts deviations over all slots and checks once after the loops, instead of one expectation
    // for each slot. A line adds at most one per slot, so the total is no exact count, but it is
    // zero exactly when every slot is at its starting value.
    size_t set = 0;
    for (int i = 0; i < DizAlgoTraversal::kRows; ++i) {
        for (int j = 0; j < DizAlgoTraversal::kColumns; ++j) {
            set += x.mSceneAlgoIndex[i][j] != 0 || x.mAlgoParamIndex[i][j] != 0;
            set += x.mSceneCondition[i][j] != nullptr || x.mAlgoCondition[i][j] != nullptr ||
                   x.mParamCondition[i][j] != nullptr;
            set += x.mAlgoPlan[i][j] != nullptr || x.mParamPlan[i][j] != nullptr || x.mSingleAlgoPlan[i][j] != nullptr;
        }
    }
    EXPECT_EQ(0u, set);
    // Comparing whole lists puts all the values in one failure message; the position in the list
    // tells which member is off.
    EXPECT_EQ((std::vector<int32_t>(8, 0)),
              (std::vector<int32_t>{x.mSceneNum, x.mAlgoNum, x.mParamNum, x.mSingleAlgoNum, x.mRoadNum, x.mBranchKey,
                                    x.mDebugNoSingleAlgo, x.mCaseSelected}));
    EXPECT_EQ(1, x.mBranchFlag);  // the only member that starts non-zero
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f}), (std::vector<float>{x.mFallBackThresholdWide, x.mFallBackThresholdTele}));
    EXPECT_EQ((std::vector<std::string>(5, "")),
              (std::vector<std::string>{x.mDecisionJsonCreateTime, x.mInterfaceCreateTime,
                                        x.mTraversalConfigCreateTime, x.mFeatureOpen, x.mCaseKey}));
    EXPECT_TRUE(x.mAlgoResultMap.empty() && x.mHashInt2StrMap.empty() && x.mAlgoSwitchMap.empty() &&
                x.mCaseKeyMap.empty());
    EXPECT_TRUE(x.mMultiAlgoResMapIndex.empty() && x.mAlgoParamResMapIndex.empty() &&
                x.mSingleAlgoResMapIndex.empty());
    EXPECT_TRUE(x.mRelyHead == nullptr && x.mFilterHead == nullptr && x.mBranchHead == nullptr);
    EXPECT_TRUE(x.mConstructConditionTree == nullptr && x.mGetArrayStrBySplitField == nullptr);
    EXPECT_TRUE(x.mCurResult == nullptr && x.mCaptureMode == nullptr);
}

TEST_F(TraversalRecords, NodesOfTheSelectedCase) {
    // Each row gives the algorithm and parameter names of the selected case, then the type and
    // mode of the node asked about. The scene name is "scene" throughout. A prerequisite is
    // compared with the scene name, a multi-algorithm node with the algorithm name and a parameter
    // node with the parameter name.
    struct Case {
        const char* algo;
        const char* param;
        DIZPreviewDecisionType type;
        const char* mode;
        bool expected;
    } cases[] = {
        {"multi", "param", DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES, "scene", true},
        {"multi", "param", DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES, "other", false},
        {"multi", "param", DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, "multi", true},
        {"multi", "param", DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, "param", false},
        {"multi", "param", DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS, "param", true},
        {"multi", "param", DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS, "multi", false},
        {"multi", "param", DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO, "anything", true},
        {"multi", "param", DIZ_PREVIEW_DECISION_TYPE_NONE, "scene", false},
        {"multi", "", DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, "other", true},
        {"", "param", DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES, "other", true},
    };
    PreviewDecisionJsonNode node;
    // Without a selection every node has to pass, otherwise a walk that is not about one case
    // would lose nodes. The node is still as constructed here.
    EXPECT_TRUE(t().isRightNode(&node));  // nothing selected
    for (const Case& c : cases) {
        // The last two rows leave one name empty. Such a selection does not restrict nodes: mode
        // "other" passes although it matches neither the scene nor the algorithm name.
        selectCase(c.algo, c.param);
        node.previewDecisionType = c.type;
        node.mode = c.mode;
        EXPECT_EQ(c.expected, t().isRightNode(&node)) << c.algo << "/" << c.param << " " << c.type << " " << c.mode;
    }
    // The last row's selection, with its empty algorithm name, is still in force and lets other
    // nodes through, so the refusal comes from the null pointer alone.
    EXPECT_FALSE(t().isRightNode(nullptr));
}

TEST_F(TraversalRecords, PlansOfTheSelectedCase) {
    // A row asks about plan and condition numbers against the fixed 2-3 of the multi-algorithm
    // level and 1-1 of the parameter level. The condition number counts just inside the selected
    // plan: 2-1 is refused because condition 3 of plan 2 is selected, while 1-1 names another plan
    // and passes. A single-algorithm plan is refused, and an empty parameter name lifts the
    // restriction.
    struct Case {
        const char* param;
        DIZPreviewDecisionType type;
        int32_t plan;
        int32_t condition;
        bool expected;
    } cases[] = {
        {"param", DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, 2, 3, true},
        {"param", DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, 2, 1, false},
        {"param", DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, 1, 1, true},
        {"param", DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS, 1, 1, true},
        {"param", DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS, 1, 2, false},
        {"param", DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS, 2, 3, true},
        {"param", DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO, 1, 1, false},
        {"", DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, 2, 1, true},
    };
    // The same question, 2-1 for the multi-algorithm type, is refused in the second row once a
    // case is selected.
    EXPECT_TRUE(t().isRightPlan(2, 1, cases[0].type));  // nothing selected
    for (const Case& c : cases) {
        selectCase("multi", c.param);
        EXPECT_EQ(c.expected, t().isRightPlan(c.plan, c.condition, c.type))
            << c.param << " " << c.type << " " << c.plan << "-" << c.condition;
    }
}

TEST_F(TraversalRecords, FreeMemoryReleasesABuildOnce) {
    fillLists();
    // Three objects: the registered node, the case record and the node inside the condition map.
    const size_t held = outstandingTraversalObjects();
    EXPECT_EQ(3u, held);

    t().freeMemory();  // no capture mode recorded yet: nothing released
    EXPECT_EQ(held, outstandingTraversalObjects());
    // The flag has to survive the call that did nothing, or the later call with a capture mode
    // would take the lists for something that is no build.
    EXPECT_TRUE(DizAlgoTraversal::needDoFree);

    t().mCaptureMode = kCaptureMode;
    // This adds a fourth traced object, the selected record. The count of zero after the release
    // means that it goes with the lists.
    selectCase("multi", "param");
    expectDeleted([&] { t().freeMemory(); });
    EXPECT_EQ(0u, outstandingTraversalObjects());
    EXPECT_FALSE(DizAlgoTraversal::needDoFree);
    EXPECT_TRUE(DizAlgoTraversal::mKey2AlgoTraversalResult.empty());
    EXPECT_TRUE(DizAlgoTraversal::memMap.empty() && DizAlgoTraversal::MapVec.empty());
    // The record is deleted, so the selection must be cleared with it; a pointer kept here would
    // lead to freed memory.
    EXPECT_EQ(nullptr, t().currentResult());
    t().freeMemory();  // twice: nothing more
    EXPECT_EQ(0u, outstandingTraversalObjects());

    // Lists read back from the file are not a build: freeMemory keeps them.
    DizAlgoTraversal::mKey2AlgoTraversalResult[0] = DizAlgoTraversal::newCaseRecord(__FILE__, __LINE__);
    t().freeMemory();
    EXPECT_EQ(1u, outstandingTraversalObjects());

    // A build flag with nothing held is cleared.
    DizAlgoTraversal::resetProcessState();
    // The capture mode set earlier in this test is still recorded, so the call gets as far as the
    // lists and finds them empty.
    DizAlgoTraversal::needDoFree = true;
    t().freeMemory();
    EXPECT_FALSE(DizAlgoTraversal::needDoFree);
}

// Another decision object's release leaves this object's selection pointing nowhere.
TEST_F(TraversalRecords, ReleaseByAnotherDecisionDropsTheSelection) {
    // The lists are filled through static members, so it does not matter which traversal object
    // later releases them.
    fillLists();
    selectCase("multi", "param");
    DizAlgoTraversal other;
    // The capture mode is set on the releasing object alone; the one that holds the selection has
    // none.
    other.mCaptureMode = kCaptureMode;
    other.freeMemory();
    EXPECT_EQ(nullptr, t().currentResult());
    PreviewDecisionJsonNode node;
    node.previewDecisionType = DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO;
    // This mode matches nothing in the selected case and 2-1 is a refused plan of it, so both
    // answers can be true just because the selection is gone.
    node.mode = "unrelated";
    EXPECT_TRUE(t().isRightNode(&node));
    EXPECT_TRUE(t().isRightPlan(2, 1, node.previewDecisionType));
}

TEST_F(TraversalRecords, RelyListsAndTreesAreReleased) {
    // The head comes from plain new and stays out of the trace. The release takes the nodes behind
    // it, and the caller keeps and deletes the head.
    AlgoTraversalRelyNode* head = new AlgoTraversalRelyNode;
    // Points at the link to fill next, so the first node and the later ones are appended by the
    // same statement.
    AlgoTraversalRelyNode** tail = &head->next;
    // Each round makes four traced objects: the list node, a condition with one child, and a
    // result. After three rounds twelve have to be released, including those reachable just
    // through the trees.
    for (int i = 0; i < 3; ++i) {
        *tail = DIZ_TRAVERSAL_NEW(AlgoTraversalRelyNode);
        (*tail)->condition = DIZ_TRAVERSAL_NEW(ConditionTreeNode, ConditionData{}, nullptr);
        (*tail)->condition->firstChild = DIZ_TRAVERSAL_NEW(ConditionTreeNode, relation("cameraId", "eq", 1), nullptr);
        (*tail)->relyResult = DIZ_TRAVERSAL_NEW(ConditionTreeNode, ConditionData{}, nullptr);
        tail = &(*tail)->next;
    }
    expectDeleted([&] { DizAlgoTraversal::freeAlgoTraversalConditionTree(&head); });
    // The head outlives the call, so its link must not keep the address of a deleted node.
    EXPECT_EQ(nullptr, head->next);
    EXPECT_EQ(0u, outstandingTraversalObjects());
    delete head;

    // A tree with siblings at the root: all of it goes.
    AlgoTraversalConditionNode* root = DizAlgoTraversal::newConditionNode(__FILE__, __LINE__);
    // Four nodes in all: the root, its sibling, its child and the child's sibling. A release that
    // went down from the root alone would miss the second one.
    root->nextSibling = DizAlgoTraversal::newConditionNode(__FILE__, __LINE__);
    root->firstChild = DizAlgoTraversal::newConditionNode(__FILE__, __LINE__);
    root->firstChild->nextSibling = DizAlgoTraversal::newConditionNode(__FILE__, __LINE__);
    expectDeleted([&] { DizAlgoTraversal::freeAlgoTraversalConditionTree(&root); });
    EXPECT_EQ(0u, outstandingTraversalObjects());

    // A null pointer or a null head or root: nothing to release, nothing touched.
    AlgoTraversalConditionNode* noRoot = nullptr;
    // The three null variables differ in type because each picks another overload of the release
    // function.
    ConditionTreeNode* noTree = nullptr;
    AlgoTraversalRelyNode* noHead = nullptr;
    DizAlgoTraversal::freeAlgoTraversalConditionTree(&noRoot);
    // A bare nullptr would fit all three overloads and not compile, so the cast names the one that
    // is meant.
    DizAlgoTraversal::freeAlgoTraversalConditionTree(static_cast<AlgoTraversalConditionNode**>(nullptr));
    DizAlgoTraversal::freeAlgoTraversalConditionTree(&noTree);
    DizAlgoTraversal::freeAlgoTraversalConditionTree(static_cast<ConditionTreeNode**>(nullptr));
    DizAlgoTraversal::freeAlgoTraversalConditionTree(&noHead);
    DizAlgoTraversal::freeAlgoTraversalConditionTree(static_cast<AlgoTraversalRelyNode**>(nullptr));
    EXPECT_EQ(nullptr, noRoot);
    EXPECT_EQ(0u, outstandingTraversalObjects());
}

TEST(TraversalTables, SwitchVariablesAsConfigured) {
    // The left name is the variable as conditions spell it, the right one the switch it feeds.
    // Several variables may share a switch: four different ones lead to isHdrDetected. When a
    // variable is added, its row belongs here, and its switch also in the field table of the next
    // test if it has a member.
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"captureMode", "mode"},
        {"multiCameraMode", "multiCameraMode"},
        {"cameraId", "cameraId"},
        {"com.qti.stats_control.is_flash_snapshot", "flashState"},
        {"ANDROID_FLASH_MODE", "flashState"},
        {"ANDROID_CONTROL_AE_MODE", "judgeFlash"},
        {"com.qti.stats_control.aec_face_num", "faceCount"},
        {"zoomRatio", "zoomRatio"},
        {"tripodEnable", "tripodEnable"},
        {"com.tavro.auto.hdr.enable", "hdrState"},
        {"superRawEnable", "superRawEnable"},
        {"faceBeautyEnable", "faceBeautyEnable"},
        {"face_beauty_enable", "faceBeautyEnable"},
        {"piEnable", "piEnable"},
        {"facerectify_open", "faceRectifyOpen"},
        {"videoblur_open", "videoBlurOpen"},
        {"videoretention_open", "videoRetentionOpen"},
        {"filter_open", "filterOpen"},
        {"watermark_enable", "waterMarkEnable"},
        {"recordingCapture", "recordingCapture"},
        {"highPicSizeEnable", "highPicSizeEnable"},
        {"isHdrDetected", "isHdrDetected"},
        {"com.qti.stats_control.hdr_detected", "isHdrDetected"},
        {"com.qti.stats_control.couple_hdr_detected", "isHdrDetected"},
        {"com.qti.stats_control.qbc_hdr_detected", "isHdrDetected"},
        {"currentPipeline", "currentPipeline"},
        {"motionCaptureEnable", "motionCaptureEnable"},
        {"motion_capture_enable", "motionCaptureEnable"},
        {"rawValue", "rawValue"},
        {"raw_value", "rawValue"},
        {"iso_value_from_app", "appIso"},
        {"exposure_time_from_app", "appExposureTime"},
        {"com.qti.stats_control.motion_detected", "motionStatusQcom"},
        {"full_bining_qbc_open", "full_bining_qbc_open"},
        {"livephoto_enable", "livephoto_enable"},
    };
    for (const auto& r : rows) {
        const char* name = DizAlgoTraversal::switchNameOfVariable(r.first);
        // A missing name ends the test here, since the lines below use the pointer as text.
        ASSERT_NE(nullptr, name) << r.first;
        EXPECT_STREQ(r.second, name) << r.first;
        // These four switches have no member in AlgoTraversalSwitch, so the field lookup must
        // return null for them and must find an entry for all the others in the table.
        const bool special = std::set<std::string>{"judgeFlash", "motionStatusQcom", "full_bining_qbc_open",
                                                   "livephoto_enable"}
                                 .count(r.second) != 0;
        EXPECT_EQ(special, DizAlgoTraversal::getInfoOffsetByName(r.second) == nullptr) << r.second;
    }
    // The lookup is case-sensitive: "captureMode" is known, "CaptureMode" is not.
    EXPECT_EQ(nullptr, DizAlgoTraversal::switchNameOfVariable("CaptureMode"));
}

TEST(TraversalTables, SwitchFieldsReachTheirMembers) {
    const std::vector<std::pair<const char*, ConditionValType>> fields = {
        {"mode", CONDITION_VAL_INT32},           {"multiCameraMode", CONDITION_VAL_INT32},
        {"cameraId", CONDITION_VAL_INT32},       {"flashState", CONDITION_VAL_INT32},
        {"faceCount", CONDITION_VAL_INT32},      {"zoomRatio", CONDITION_VAL_FLOAT},
        {"tripodEnable", CONDITION_VAL_INT32},   {"hdrState", CONDITION_VAL_INT32},
        {"superRawEnable", CONDITION_VAL_BOOL},  {"faceBeautyEnable", CONDITION_VAL_BOOL},
        {"piEnable", CONDITION_VAL_BOOL},        {"faceRectifyOpen", CONDITION_VAL_BOOL},
        {"videoBlurOpen", CONDITION_VAL_BOOL},   {"videoRetentionOpen", CONDITION_VAL_BOOL},
        {"filterOpen", CONDITION_VAL_BOOL},      {"waterMarkEnable", CONDITION_VAL_BOOL},
        {"recordingCapture", CONDITION_VAL_INT32}, {"highPicSizeEnable", CONDITION_VAL_INT32},
        {"isHdrDetected", CONDITION_VAL_BOOL},   {"currentPipeline", CONDITION_VAL_INT32},
        {"motionCaptureEnable", CONDITION_VAL_INT32}, {"rawValue", CONDITION_VAL_STRING},
        {"appIso", CONDITION_VAL_INT32},         {"appExposureTime", CONDITION_VAL_INT64},
    };
    // One object is enough, as the accessors are used to obtain member addresses in it and no
    // value is read through them.
    AlgoTraversalSwitch s;
    std::set<void*> seen;
    for (const auto& f : fields) {
        const AlgoTraversalSwitchField* field = DizAlgoTraversal::getInfoOffsetByName(f.first);
        ASSERT_NE(nullptr, field) << f.first;
        EXPECT_EQ(f.second, field->type) << f.first;
        // insert reports false for an address already in the set, so two names that lead to the
        // same member fail here.
        EXPECT_TRUE(seen.insert(field->field(s)).second) << f.first;
    }
    // Distinct addresses alone would still allow two names to be swapped. These checks tie a
    // float, a 64-bit and a text field to their exact members.
    EXPECT_EQ(&s.zoomRatio, DizAlgoTraversal::getInfoOffsetByName("zoomRatio")->field(s));
    EXPECT_EQ(&s.appExposureTime, DizAlgoTraversal::getInfoOffsetByName("appExposureTime")->field(s));
    EXPECT_EQ(&s.rawValue, DizAlgoTraversal::getInfoOffsetByName("rawValue")->field(s));

    // A new case record's starting values.
    AlgoTraversalAllResult r;
    // A new record does not start with zeros throughout: zoom is 1, the pipeline is 1, and ISO and
    // exposure time are -1, which keeps them apart from a real value of 0.
    EXPECT_EQ(1.0f, r.algoSwitch.zoomRatio);
    EXPECT_EQ(1, r.algoSwitch.currentPipeline);
    EXPECT_EQ(-1, r.algoSwitch.appIso);
    EXPECT_EQ(-1, r.algoSwitch.appExposureTime);
    // Every other field zero, false or empty.
    const AlgoTraversalSwitch& w = r.algoSwitch;
    EXPECT_EQ((std::vector<int64_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
              (std::vector<int64_t>{w.mode, w.multiCameraMode, w.cameraId, w.flashState, w.faceCount, w.tripodEnable,
                                    w.hdrState, w.recordingCapture, w.highPicSizeEnable, w.motionCaptureEnable}));
    EXPECT_EQ((std::vector<bool>(9, false)),
              (std::vector<bool>{w.superRawEnable, w.faceBeautyEnable, w.piEnable, w.faceRectifyOpen, w.videoBlurOpen,
                                 w.videoRetentionOpen, w.filterOpen, w.waterMarkEnable, w.isHdrDetected}));
    EXPECT_EQ("", w.rawValue);
    EXPECT_TRUE(w.switchTypes.empty());
    // bracketMode starts with this text and not empty, unlike the other texts of the decision
    // result checked below. The comparison is letter by letter, spelling included.
    EXPECT_EQ("INT_DEFAULT_VAULE", r.decisionResult.bracketMode);
    EXPECT_EQ(nullptr, r.conditions);
    // Every other decision result zero or empty.
    const AlgoTraversalDecisionResult& d = r.decisionResult;
    // The tenth value is the length of algoList, cast so that it fits the list of counters.
    EXPECT_EQ((std::vector<int32_t>(10, 0)),
              (std::vector<int32_t>{d.multiFrameCnt, d.sceneIndex, d.algoIndex, d.paramIndex, d.singleIndex,
                                    d.algoPlanNum, d.algoParamPlanNum, d.algoPlanConditionNum,
                                    d.algoParamPlanConditionNum, static_cast<int32_t>(d.algoList.size())}));
    EXPECT_EQ((std::vector<std::string>(5, "")),
              (std::vector<std::string>{d.mfsrFrameCnt, d.sceneName, d.algoName, d.algoParamName, d.singleAlgoName}));
}

TEST(TraversalTables, DecisionResultsInListOrderAndConfigurationKeys) {
    const std::vector<std::pair<std::string, ConditionValType>> expected = {
        {"bracketMode", CONDITION_VAL_STRING},     {"multiFrameCnt", CONDITION_VAL_INT32},
        {"mfsrFrameCnt", CONDITION_VAL_STRING},    {"algoName", CONDITION_VAL_STRING},
        {"algoPlanNum", CONDITION_VAL_INT32},      {"algoPlanConditionNum", CONDITION_VAL_INT32},
        {"algoParamName", CONDITION_VAL_STRING},   {"algoParamPlanNum", CONDITION_VAL_INT32},
        {"algoParamPlanConditionNum", CONDITION_VAL_INT32},
    };
    std::vector<std::pair<std::string, ConditionValType>> got;
    // Needed just as the object in which the last field's accessor is resolved.
    AlgoTraversalDecisionResult r;
    for (const AlgoTraversalDecisionField& f : DizAlgoTraversal::decisionResultFieldTable()) {
        got.emplace_back(f.name, f.type);
    }
    // Order counts as well as content, because code that walks the table meets the fields in this
    // sequence.
    EXPECT_EQ(expected, got);
    // The table's last entry is algoParamPlanConditionNum, so its accessor has to yield that very
    // member; this ties one name to its address.
    EXPECT_EQ(&r.algoParamPlanConditionNum, DizAlgoTraversal::decisionResultFieldTable().back().field(r));

    const std::vector<std::string> keys = {"algoTraversalRely", "rely", "relyId", "condition",
                                           "relyResult", "conditionalFilter", "filterResult",
                                           "conditionalBranch", "branchResult", "fallBackThreshold",
                                           "wide", "tele"};
    // The loop indexes keys by the enumeration, so a count larger than the list would read past
    // its end. A mismatch therefore stops the test first.
    ASSERT_EQ(static_cast<int>(keys.size()), ALGO_TRAVERSAL_KEY_COUNT);
    for (int k = 0; k < ALGO_TRAVERSAL_KEY_COUNT; ++k)
        EXPECT_EQ(keys[k], DizAlgoTraversal::relyKeyName(static_cast<AlgoTraversalRelyKeyType>(k)));
    // The count is one past the last key, and the lookup has to answer null there instead of
    // reading beyond its names.
    EXPECT_EQ(nullptr, DizAlgoTraversal::relyKeyName(ALGO_TRAVERSAL_KEY_COUNT));
}

}  // namespace
