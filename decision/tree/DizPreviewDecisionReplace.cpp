// Traversal mode on the frame: the host's case hook, the traversal entry, and the selected case's
// values written over the frame's variables before and after their initialisation.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "DIZInterfaceLog.h"
#include "DIZSimulation.h"
#include "DizAlgoTraversal.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecisionTree.h"

namespace {

// The number after the first "_" of a case key; -1 when there is none.
int32_t caseNumberOf(const std::string& key) {
    const size_t cut = key.find('_');
    if (cut == std::string::npos || cut + 1 >= key.size()) return -1;
    const char* text = key.c_str() + cut + 1;
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || n < INT32_MIN || n > INT32_MAX) return -1;
    return static_cast<int32_t>(n);
}

// The chosen value of a case condition as the frame's variable of its type.
void forceVariable(const std::string& name, const ConditionVal& v) {
    if (name.empty()) return;
    switch (v.type) {
        case CONDITION_VAL_INT32: DizPreviewDecisionTree::mInt32Var.set(name, v.int32Val, 0); break;
        case CONDITION_VAL_INT64: DizPreviewDecisionTree::mInt64Var.set(name, v.int64Val, 0); break;
        case CONDITION_VAL_FLOAT: DizPreviewDecisionTree::mFloatVar.set(name, v.floatVal, 0); break;
        case CONDITION_VAL_DOUBLE: DizPreviewDecisionTree::mDoubleVar.set(name, v.doubleVal, 0); break;
        case CONDITION_VAL_BOOL: DizPreviewDecisionTree::mBoolVar.set(name, v.boolVal, 0); break;
        case CONDITION_VAL_STRING: DizPreviewDecisionTree::mStringVar.set(name, v.stringVal, 0); break;
        default: break;
    }
}

}  // namespace

void DizPreviewDecisionTree::enterTraversal(android::decisionInput_info_t& input) {
    int traversalFlag = dizpd::param<int>(input.mParamsHolder, "algoTraversalFlag", 0);
    int simulationState = dizpd::param<int>(input.mParamsHolder, "simulationStateFlag", 0);
    if (simulationState != 0) DIZSimulation::DIZSimulationCaseIdChange(input, simulationState, traversalFlag);
    if (traversalFlag != 3) return;
    mAlgoTraversal->algoTraversalInit(input, simulationState, traversalFlag, multiAlgoResMapIndex,
                                      algoParamResMapIndex, singleAlgoResMapIndex, PreviewDecisionLevel::hashInt2StrMap,
                                      &DizPreviewDecisionJson::constructConditionTree,
                                      &DizPreviewDecisionJson::getArrayStrBySplitField, mMultiAlgoHeadNode,
                                      mSingleAlgoHeadNode);
}

void DizPreviewDecisionTree::replaceParams(const std::string& caseKey, const void* metadata,
                                           android::decisionInput_info_t& input) {
    std::lock_guard<std::mutex> lock(DizAlgoTraversal::traversalMutex());
    DizAlgoTraversal& t = *mAlgoTraversal;
    int32_t number = caseNumberOf(caseKey);
    if (number < 0) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "keyNum illegal !!!");
        number = 0;
    }
    if (number != mReplacedCaseNumber || t.currentResult() == nullptr) {
        auto it = DizAlgoTraversal::mKey2AlgoTraversalResult.find(number);
        if (it != DizAlgoTraversal::mKey2AlgoTraversalResult.end()) t.setCurResult(it->second);
        mReplacedCaseNumber = number;
        mReplacedTree = nullptr;
    }
    AlgoTraversalAllResult* cur = t.currentResult();
    if (cur == nullptr || cur->conditions == nullptr) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "algoTraversalAllResult is null");
        return;
    }
    // The record's strings were merged by an earlier call: only its values are applied again.
    if (cur->conditions == mReplacedTree) {
        for (const AlgoTraversalConditionNode* c = cur->conditions->firstChild; c != nullptr; c = c->nextSibling)
            forceVariable(c->data.relation.fieldParts[1], c->defaultVal);
        return;
    }
    AlgoTraversalConditionMap map;
    map.max_load_factor(1.0f);
    std::vector<AlgoTraversalConditionNode*> strings;
    for (AlgoTraversalConditionNode* c = cur->conditions->firstChild; c != nullptr; c = c->nextSibling) {
        if (c->data.relation.constant.type != CONDITION_VAL_STRING) {
            // The map owns copies: the merge may replace or release its entries, while the case's
            // own nodes stay with their owner.
            AlgoTraversalConditionNode*& entry = map[DizAlgoTraversal::conditionKey(c->data)];
            if (entry == nullptr) entry = DizAlgoTraversal::newConditionNode(__FILE__, __LINE__);
            DizAlgoTraversal::copyAlgoTraversalConditionNode(c, entry);
            entry->defaultVal = c->defaultVal;
            continue;
        }
        ConditionVal probe = c->data.relation.constant;  // the case's own value stays as recorded
        if (getParseConstants(input, metadata, &probe)) {
            AlgoTraversalConditionNode* n = c;
            t.createSecondVariableNode(n, strings);
        }
        strings.push_back(c);
    }
    if (!t.insertStringCondition2List(strings, map)) {
        DizAlgoTraversal::clearConditionMap(map);
        return;
    }
    mReplacedTree = cur->conditions;
    for (const auto& e : map) {
        if (e.second == nullptr) continue;
        DizAlgoTraversal::recordMemory(e.second);  // now children of the case's tree
        forceVariable(e.second->data.relation.fieldParts[1], e.second->defaultVal);
    }
}
