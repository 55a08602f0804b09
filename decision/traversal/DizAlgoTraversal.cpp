#include "DizAlgoTraversal.h"

#include <deque>
#include <sstream>

#include "DIZInterfaceLog.h"
#include "DizTraversalMemory.h"

std::unordered_map<int32_t, AlgoTraversalAllResult*> DizAlgoTraversal::mKey2AlgoTraversalResult;
std::vector<AlgoTraversalAllResult*> DizAlgoTraversal::memRecorder_Results;
std::vector<AlgoTraversalConditionMap> DizAlgoTraversal::MapVec;
AlgoTraversalConditionMap DizAlgoTraversal::memMap;
bool DizAlgoTraversal::needDoFree = false;

namespace {

// Bumped whenever the case records are released: a selection made before it is stale.
uint64_t sListGeneration = 1;

}  // namespace

AlgoTraversalConditionNode::AlgoTraversalConditionNode() { data.nodeType = 2; }

AlgoTraversalConditionNode::AlgoTraversalConditionNode(const ConditionData& condition, const ConditionVal& value)
    : data(condition), defaultVal(value) {}

DizAlgoTraversal::~DizAlgoTraversal() {
    releasePlans();
    for (AlgoTraversalRelyNode** head : {&mRelyHead, &mFilterHead, &mBranchHead}) {
        freeAlgoTraversalConditionTree(head);
        DIZ_TRAVERSAL_DELETE(*head);
        *head = nullptr;
    }
    for (AlgoTraversalConditionNode* n : mSecondVariableNodes) DIZ_TRAVERSAL_DELETE(n);
}

std::mutex& DizAlgoTraversal::traversalMutex() {
    static std::mutex m;
    return m;
}

void DizAlgoTraversal::setCurResult(AlgoTraversalAllResult* result) {
    mCurResult = result;
    mCurResultGeneration = sListGeneration;
}

AlgoTraversalAllResult* DizAlgoTraversal::currentResult() const {
    return mCurResultGeneration == sListGeneration ? mCurResult : nullptr;
}

bool DizAlgoTraversal::isRightNode(PreviewDecisionJsonNode* node) {
    if (node == nullptr) return false;
    const AlgoTraversalAllResult* cur = currentResult();
    if (cur == nullptr) return true;
    const AlgoTraversalDecisionResult& r = cur->decisionResult;
    switch (node->previewDecisionType) {
        case DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES:
            if (node->mode == r.sceneName) return true;
            break;
        case DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO:
            if (node->mode == r.algoName) return true;
            break;
        case DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS:
            if (node->mode == r.algoParamName) return true;
            break;
        case DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO:
            return true;
        default:
            break;
    }
    return r.algoName.empty() || r.algoParamName.empty();
}

bool DizAlgoTraversal::isRightPlan(int32_t planNum, int32_t conditionNum, const DIZPreviewDecisionType& type) {
    const AlgoTraversalAllResult* cur = currentResult();
    if (cur == nullptr) return true;
    const AlgoTraversalDecisionResult& r = cur->decisionResult;
    if (r.algoName.empty() || r.algoParamName.empty()) return true;
    if (type == DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO)
        return planNum != r.algoPlanNum || conditionNum == r.algoPlanConditionNum;
    if (type == DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS)
        return planNum != r.algoParamPlanNum || conditionNum == r.algoParamPlanConditionNum;
    return false;
}

void DizAlgoTraversal::freeMemory() {
    std::lock_guard<std::mutex> lock(traversalMutex());
    if (!needDoFree) return;
    if (MapVec.empty() && memRecorder_Results.empty() && memMap.empty()) {
        needDoFree = false;
        return;
    }
    if (mCaptureMode == nullptr) return;
    releaseLists();
    mCurResult = nullptr;
    needDoFree = false;
}

void DizAlgoTraversal::releaseLists() {
    clearConditionMap(memMap);
    for (AlgoTraversalAllResult* r : memRecorder_Results) DIZ_TRAVERSAL_DELETE(r);
    memRecorder_Results.clear();
    for (AlgoTraversalConditionMap& m : MapVec) clearConditionMap(m);
    MapVec.clear();
    mKey2AlgoTraversalResult.clear();
    ++sListGeneration;
}

void DizAlgoTraversal::releasePlans() {
    // The plans belong to this object; their condition trees to the node record.
    for (auto* table : {&mAlgoPlan, &mParamPlan, &mSingleAlgoPlan}) {
        for (auto& row : *table) {
            for (auto& slot : row) DIZ_TRAVERSAL_DELETE(slot.exchange(nullptr));
        }
    }
}

void DizAlgoTraversal::clearRoadsAndPlans() {
    releasePlans();
    for (auto* table : {&mSceneCondition, &mAlgoCondition, &mParamCondition}) {
        for (auto& row : *table) {
            for (auto& slot : row) slot.store(nullptr);
        }
    }
    for (auto* table : {&mSceneAlgoIndex, &mAlgoParamIndex}) {
        for (auto& row : *table) {
            for (auto& slot : row) slot.store(0);
        }
    }
    for (auto* n : {&mSceneNum, &mAlgoNum, &mParamNum, &mSingleAlgoNum, &mRoadNum}) n->store(0);
    mAlgoResultMap.clear();
    mCaseKeyMap.clear();
}

void DizAlgoTraversal::resetProcessState() {
    std::lock_guard<std::mutex> lock(traversalMutex());
    releaseLists();
    needDoFree = false;
    modeCameraId().clear();
    algoListChecked() = false;
}

AlgoTraversalConditionNode* DizAlgoTraversal::newConditionNode(const char* file, int line) {
    return traversal::makeTraced<AlgoTraversalConditionNode>(file, line);
}

AlgoTraversalConditionNode* DizAlgoTraversal::newConditionNode(const ConditionData& condition,
                                                               const ConditionVal& value, const char* file,
                                                               int line) {
    return traversal::makeTraced<AlgoTraversalConditionNode>(file, line, condition, value);
}

void DizAlgoTraversal::deleteConditionNode(AlgoTraversalConditionNode* node, const char* file, int line) {
    traversal::dropTraced(node, file, line);
}

AlgoTraversalAllResult* DizAlgoTraversal::newCaseRecord(const char* file, int line) {
    AlgoTraversalAllResult* r = traversal::makeTraced<AlgoTraversalAllResult>(file, line);
    memRecorder_Results.push_back(r);
    return r;
}

void DizAlgoTraversal::recordMemory(AlgoTraversalConditionNode* node) {
    std::ostringstream key;
    key << static_cast<const void*>(node);
    memMap[key.str()] = node;
}

void DizAlgoTraversal::clearConditionMap(AlgoTraversalConditionMap& map) {
    for (auto& entry : map) DIZ_TRAVERSAL_DELETE(entry.second);
    map.clear();
}

void DizAlgoTraversal::freeAlgoTraversalConditionTree(AlgoTraversalRelyNode** head) {
    if (head == nullptr || *head == nullptr) return;
    AlgoTraversalRelyNode* entry = (*head)->next;
    while (entry != nullptr) {
        AlgoTraversalRelyNode* next = entry->next;
        freeAlgoTraversalConditionTree(&entry->condition);
        freeAlgoTraversalConditionTree(&entry->relyResult);
        freeAlgoTraversalConditionTree(&entry->branchResult);
        DIZ_TRAVERSAL_DELETE(entry);
        entry = next;
    }
    (*head)->next = nullptr;
}

template <>
void DizAlgoTraversal::freeAlgoTraversalConditionTree<ConditionTreeNode>(ConditionTreeNode** root) {
    // The decision's own breadth-first release; its trace removals name no release site, which
    // the memory trace keeps nowhere, so one walk serves both.
    DizPreviewDecisionJson::freeConditionTree(root);
}

template <>
void DizAlgoTraversal::freeAlgoTraversalConditionTree<AlgoTraversalConditionNode>(AlgoTraversalConditionNode** root) {
    if (root == nullptr || *root == nullptr) return;
    std::deque<AlgoTraversalConditionNode*> queue{*root};
    while (!queue.empty()) {
        AlgoTraversalConditionNode* n = queue.front();
        queue.pop_front();
        if (n->nextSibling != nullptr) queue.push_back(n->nextSibling);
        if (n->firstChild != nullptr) queue.push_back(n->firstChild);
        DIZ_TRAVERSAL_DELETE(n);
    }
}
