#include <memory>

#include "DIZInterfaceLog.h"
#include "DizAlgoTraversal.h"
#include "DizTraversalMemory.h"

namespace {

bool inArrays(int32_t row, int32_t column, const char* what) {
    if (row >= 0 && row < DizAlgoTraversal::kRows && column >= 0 && column < DizAlgoTraversal::kColumns) return true;
    DIZ_LOGE(ALGO_PREVIEWDECISION, "%s [%d][%d] is outside the traversal arrays, not filed", what, row, column);
    return false;
}

bool listsKey(const ParamKeyVec& keys, const std::string& name) {
    for (const std::vector<std::string>* list : {&keys.intKeyVec, &keys.intArrKeyVec}) {
        for (const std::string& k : *list)
            if (k == name) return true;
    }
    return false;
}

int32_t intResult(const PreviewDecisionLevel& level, const char* name) {
    auto it = level.intResultMap.find(name);
    return it != level.intResultMap.end() ? it->second.first : 0;
}

}  // namespace

template <typename Level>
bool DizAlgoTraversal::findResult(const Level& level, std::string name, DizParamKeyIndex<Level>& index) {
    for (const auto& record : index) {
        if (record.first == &level && listsKey(record.second, name)) return true;
    }
    return false;
}

template bool DizAlgoTraversal::findResult<AlgoParamsLevel>(const AlgoParamsLevel&, std::string,
                                                            DizParamKeyIndex<AlgoParamsLevel>&);
template bool DizAlgoTraversal::findResult<MultiAlgoLevel>(const MultiAlgoLevel&, std::string,
                                                           DizParamKeyIndex<MultiAlgoLevel>&);

bool DizAlgoTraversal::findResult(DecisionResult& result, const DIZPreviewDecisionType& type) {
    if (type == DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO)
        return findResult(result.multiAlgoLevel, "bracketMode", mMultiAlgoResMapIndex);
    if (type == DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS)
        return findResult(result.algoParamsLevel, "multiFrameCnt", mAlgoParamResMapIndex) ||
               findResult(result.algoParamsLevel, "mfsrFrametable", mAlgoParamResMapIndex);
    return false;
}

void DizAlgoTraversal::updateResult(MultiAlgoLevel& target, MultiAlgoLevel& source) {
    for (const auto& record : mMultiAlgoResMapIndex) {
        if (record.first != &source) continue;
        for (const std::string& key : record.second.intKeyVec) {
            auto t = target.intResultMap.find(key);
            auto s = source.intResultMap.find(key);
            if (t != target.intResultMap.end() && s != source.intResultMap.end()) t->second.first = s->second.first;
        }
    }
}

int32_t DizAlgoTraversal::getMultiFrameCnt(const DecisionResult& result) {
    return intResult(result.algoParamsLevel, "multiFrameCnt");
}

void DizAlgoTraversal::addNode(AlgoTraversalConditionNode* head, const DIZPreviewDecisionType& type) {
    if (head == nullptr) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "current decisionNode is null");
        return;
    }
    const int32_t column = mRoadNum.load();
    switch (type) {
        case DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES:
            DIZ_LOGD(ALGO_PREVIEWDECISION, "mRoadNum %d ,mSceneNum %d", column, mSceneNum.load());
            if (inArrays(mSceneNum, column, "road")) mSceneCondition[mSceneNum][column].store(head);
            break;
        case DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO:
            DIZ_LOGD(ALGO_PREVIEWDECISION, "mRoadNum %d ,mAlgoNum %d", column, mAlgoNum.load());
            if (inArrays(mAlgoNum, column, "road")) mAlgoCondition[mAlgoNum][column].store(head);
            break;
        case DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS:
            DIZ_LOGD(ALGO_PREVIEWDECISION, "mRoadNum %d ,mParamNum %d", column, mParamNum.load());
            if (inArrays(mParamNum, column, "road")) mParamCondition[mParamNum][column].store(head);
            break;
        default:
            break;
    }
    mRoadNum.fetch_add(1);
}

void DizAlgoTraversal::filePlan(std::atomic<AlgoTraversalPlan*> (&row)[kColumns], AlgoTraversalPlan* plan,
                                DIZPreviewDecisionType type) {
    const int32_t column = mRoadNum.load();
    if (column < 0 || column >= kColumns) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "plan column %d is outside the traversal arrays, not filed", column);
        DIZ_TRAVERSAL_DELETE(plan);
        return;
    }
    row[column].store(plan);
    mRoadNum.fetch_add(1);
    mPlanRow = row;
    mPlanTemplate = plan;
    findCaptureMode(plan->conditions, plan->conditions, type);
    mPlanRow = nullptr;
    mPlanTemplate = nullptr;
}

void DizAlgoTraversal::getCameraId(AlgoTraversalConditionNode* root, AlgoTraversalConditionNode* node,
                                   int32_t captureMode, DIZPreviewDecisionType type) {
    int32_t camera = 0;
    if (root == nullptr || node == nullptr || !capModeCameraId(captureMode, &camera)) return;
    if (camera != 2) {
        addEqConditionNode(node, "cameraId", camera);
        return;
    }
    addEqConditionNode(node, "cameraId", 1);
    AlgoTraversalConditionNode* duplicate = copyConditionTree(root, 0, 0);
    duplicate->modeName = root->modeName;
    std::atomic<AlgoTraversalPlan*>* planRow = mPlanRow;
    const AlgoTraversalPlan* planTemplate = mPlanTemplate;
    mPlanRow = nullptr;
    mPlanTemplate = nullptr;
    findCaptureMode(duplicate, duplicate, type);
    if (planRow == nullptr) {
        addNode(duplicate, type);
    } else {
        // The camera-1 road of a plan: a further plan of the same row with the same fields.
        const int32_t column = mRoadNum.load();
        if (column >= 0 && column < kColumns) {
            AlgoTraversalPlan* copy = DIZ_TRAVERSAL_NEW(AlgoTraversalPlan, *planTemplate);
            copy->conditions = duplicate;
            planRow[column].store(copy);
            mRoadNum.fetch_add(1);
        } else {
            DIZ_LOGE(ALGO_PREVIEWDECISION, "plan column %d is outside the traversal arrays, not filed", column);
        }
    }
    mPlanRow = planRow;
    mPlanTemplate = planTemplate;
    node->nextSibling->data.relation.constant.int32Val = 0;
}

void DizAlgoTraversal::findCaptureMode(AlgoTraversalConditionNode* root, AlgoTraversalConditionNode* first,
                                       DIZPreviewDecisionType type) {
    if (root == nullptr) return;
    for (AlgoTraversalConditionNode* n = first; n != nullptr; n = n->nextSibling) {
        const ConditionData& d = n->data;
        const AlgoTraversalConditionNode* next = n->nextSibling;
        const bool followedByCamera =
            next != nullptr && next->data.nodeType == 0 && next->data.relation.fieldParts[4] == "cameraId";
        if (d.nodeType == 0 && d.relation.fieldParts[4] == "captureMode" && d.operatorName == "eq" && !followedByCamera)
            getCameraId(root, n, d.relation.constant.int32Val, type);
        if (n->firstChild != nullptr) findCaptureMode(root, n->firstChild, type);
    }
}

void DizAlgoTraversal::handleEntryConditionTree(const PreviewDecisionJsonNode* node) {
    if (node == nullptr || node->conditionTree == nullptr || node->conditionTree->firstChild == nullptr) return;
    AlgoTraversalBranchMap branches = handleConditionTree(node->conditionTree->firstChild);
    const DIZPreviewDecisionType type = node->previewDecisionType;
    for (auto& entry : branches) {
        AlgoTraversalConditionNode* head = entry.second->head;
        head->modeName = node->mode;
        if (type == DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO) {
            if (!inArrays(mSingleAlgoNum, 0, "single-algorithm plan")) continue;
            AlgoTraversalPlan* plan = DIZ_TRAVERSAL_NEW(AlgoTraversalPlan);
            plan->conditions = head;
            auto it = node->decisionResult.singleAlgoLevel.intArrResultMap.find("algoList");
            if (it != node->decisionResult.singleAlgoLevel.intArrResultMap.end()) plan->algoList = it->second.first;
            filePlan(mSingleAlgoPlan[mSingleAlgoNum], plan, type);
        } else {
            addNode(head, type);
            findCaptureMode(head, head, type);
        }
    }
    freeBranchRecords(branches);
}

namespace {

// The walk both plan kinds share: every condition result up to the first without condition;
// those that set the varied parameter file one plan per branch (made by makePlan) in the row,
// and the row's default plan takes the plan index.
template <typename MakePlan>
bool walkPlanChain(DizAlgoTraversal& t, DecisionConditionResultNode* first, int planIndex,
                   const DIZPreviewDecisionType& type, std::atomic<AlgoTraversalPlan*> (&row)[DizAlgoTraversal::kColumns],
                   MakePlan makePlan, void (DizAlgoTraversal::*file)(std::atomic<AlgoTraversalPlan*> (&)[DizAlgoTraversal::kColumns],
                                                                     AlgoTraversalPlan*, DIZPreviewDecisionType)) {
    bool filed = false;
    t.mRoadNum.store(1);
    int conditionIndex = 1;
    for (DecisionConditionResultNode* c = first; c != nullptr; c = c->next, ++conditionIndex) {
        if (c->planCondition == nullptr || c->planCondition->firstChild == nullptr) break;
        if (!t.findResult(c->planResult, type)) continue;
        auto fill = makePlan(*c);
        AlgoTraversalBranchMap branches = t.handleConditionTree(c->planCondition->firstChild);
        for (auto& entry : branches) {
            AlgoTraversalPlan* plan = fill();
            plan->conditions = entry.second->head;
            plan->planIndex = planIndex;
            plan->conditionIndex = conditionIndex;
            (t.*file)(row, plan, type);
        }
        if (AlgoTraversalPlan* defaultPlan = row[0].load()) defaultPlan->planIndex = planIndex;
        DizAlgoTraversal::freeBranchRecords(branches);
        filed = true;
    }
    return filed;
}

}  // namespace

bool DizAlgoTraversal::handleAlgoPlan(const DecisionResult& nodeResult, DecisionConditionResultNode* first,
                                      int& planIndex, const DIZPreviewDecisionType& type) {
    if (first == nullptr || !inArrays(mAlgoNum, 0, "multi-algorithm plan")) return false;
    auto makePlan = [this, &nodeResult](DecisionConditionResultNode& c) {
        auto level = std::make_shared<MultiAlgoLevel>(nodeResult.multiAlgoLevel);
        updateResult(*level, c.planResult.multiAlgoLevel);
        return [level] {
            AlgoTraversalPlan* plan = DIZ_TRAVERSAL_NEW(AlgoTraversalPlan);
            plan->level = *level;
            return plan;
        };
    };
    return walkPlanChain(*this, first, planIndex, type, mAlgoPlan[mAlgoNum], makePlan, &DizAlgoTraversal::filePlan);
}

bool DizAlgoTraversal::handleParamPlan(const DecisionResult& nodeResult, DecisionConditionResultNode* first,
                                       int& planIndex, const DIZPreviewDecisionType& type) {
    if (first == nullptr || !inArrays(mParamNum, 0, "parameter plan")) return false;
    int mfsrCounter = 1;
    auto makePlan = [this, &nodeResult, &mfsrCounter](DecisionConditionResultNode& c) {
        const AlgoParamsLevel& own = c.planResult.algoParamsLevel;
        const int32_t frames = findResult(own, "multiFrameCnt", mAlgoParamResMapIndex)
                                   ? intResult(own, "multiFrameCnt")
                                   : intResult(nodeResult.algoParamsLevel, "multiFrameCnt");
        std::string mfsr;
        if (findResult(own, "mfsrFrametable", mAlgoParamResMapIndex)) mfsr = "mMfsrFrameCnt" + std::to_string(mfsrCounter++);
        return [frames, mfsr] {
            AlgoTraversalPlan* plan = DIZ_TRAVERSAL_NEW(AlgoTraversalPlan);
            plan->multiFrameCnt = frames;
            plan->mfsrParamName = mfsr;
            return plan;
        };
    };
    return walkPlanChain(*this, first, planIndex, type, mParamPlan[mParamNum], makePlan, &DizAlgoTraversal::filePlan);
}

void DizAlgoTraversal::handlePlanConditions(const PreviewDecisionJsonNode* node, const DIZPreviewDecisionType& type) {
    if (node == nullptr || node->resultPlans.empty()) return;
    if (type != DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO && type != DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS) return;
    const size_t n = node->resultPlans.size();
    for (size_t i = 0; i < n; ++i) {
        int planIndex = static_cast<int>(i + 1);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "[outer index:%d, outer length:%lu]", planIndex, static_cast<unsigned long>(n));
        DecisionConditionResultNode* header = node->resultPlans[i];
        DecisionConditionResultNode* first = header != nullptr ? header->next : nullptr;
        const bool filed = type == DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS
                               ? handleParamPlan(node->decisionResult, first, planIndex, type)
                               : handleAlgoPlan(node->decisionResult, first, planIndex, type);
        if (filed) return;
    }
}

void DizAlgoTraversal::parseJsonTree(const PreviewDecisionJsonNode* first) {
    int32_t algoPosition = 0;
    int32_t paramPosition = 0;
    for (const PreviewDecisionJsonNode* node = first; node != nullptr; node = node->nextNode) {
        const DIZPreviewDecisionType type = node->previewDecisionType;
        mRoadNum.store(0);
        if (node->conditionTree != nullptr && node->conditionTree->firstChild != nullptr) {
            handleEntryConditionTree(node);
        } else {
            if (type != DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO) {
                AlgoTraversalConditionNode* empty = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode);
                recordMemory(empty);
                empty->modeName = node->mode;
                addNode(empty, type);
            }
            DIZ_LOGI(ALGO_PREVIEWDECISION, "Condition is null");
        }
        if (type == DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS && inArrays(mParamNum, 0, "default plan")) {
            AlgoTraversalPlan* plan = DIZ_TRAVERSAL_NEW(AlgoTraversalPlan);
            plan->multiFrameCnt = intResult(node->decisionResult.algoParamsLevel, "multiFrameCnt");
            if (findResult(node->decisionResult.algoParamsLevel, "mfsrFrametable", mAlgoParamResMapIndex))
                plan->mfsrParamName = "mMfsrFrameCnt";
            mParamPlan[mParamNum][0].store(plan);
        } else if (type == DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO && inArrays(mAlgoNum, 0, "default plan")) {
            AlgoTraversalPlan* plan = DIZ_TRAVERSAL_NEW(AlgoTraversalPlan);
            plan->level = node->decisionResult.multiAlgoLevel;
            mAlgoPlan[mAlgoNum][0].store(plan);
        }
        if (!node->resultPlans.empty()) handlePlanConditions(node, type);
        switch (type) {
            case DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES:
                mSceneNum.fetch_add(1);
                break;
            case DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO:
                if (inArrays(mSceneNum - 1, algoPosition, "multi-algorithm entry"))
                    mSceneAlgoIndex[mSceneNum - 1][algoPosition++].store(mAlgoNum);
                mAlgoNum.fetch_add(1);
                break;
            case DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS:
                if (inArrays(mAlgoNum - 1, paramPosition, "parameter entry"))
                    mAlgoParamIndex[mAlgoNum - 1][paramPosition++].store(mParamNum);
                mParamNum.fetch_add(1);
                break;
            case DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO:
                mSingleAlgoNum.fetch_add(1);
                break;
            default:
                break;
        }
        DIZ_LOGI(ALGO_PREVIEWDECISION, "nodeType: %d, currentMode: [%s]", static_cast<int>(type), node->mode.c_str());
        if (node->childNode != nullptr) parseJsonTree(node->childNode);
    }
}
