// Traversal mode on the frame: the host's case hook, the traversal entry, and the selected case's
// values written by their sources (variables, frame metadata, request parameters) before and after
// the frame's initialisation.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZSimulation.h"
#include "DizAlgoTraversal.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecisionTables.h"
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

camera_metadata* frameMetaOf(const void* meta) {
    return const_cast<camera_metadata*>(static_cast<const camera_metadata*>(meta));
}

// One element of the value under a tag (the whole text, terminator included, for a text value).
template <typename Write>
int writeOneElement(const ConditionVal& v, Write write) {
    switch (v.type) {
        case CONDITION_VAL_INT32: return write(&v.int32Val, 1);
        case CONDITION_VAL_INT64: return write(&v.int64Val, 1);
        case CONDITION_VAL_FLOAT: return write(&v.floatVal, 1);
        case CONDITION_VAL_DOUBLE: return write(&v.doubleVal, 1);
        case CONDITION_VAL_BOOL: {
            const uint8_t b = v.boolVal ? 1 : 0;
            return write(&b, 1);
        }
        case CONDITION_VAL_STRING: return write(v.stringVal.c_str(), static_cast<int>(v.stringVal.size() + 1));
        default: return 0;
    }
}

// Each entry of a case: source, variable (also the tag key), the chosen value and its operator.
void applyCase(DizPreviewDecisionTree& d, const AlgoTraversalConditionNode* tree, const void* metadata,
               const android::decisionInput_info_t& input) {
    for (const AlgoTraversalConditionNode* c = tree->firstChild; c != nullptr; c = c->nextSibling) {
        const DizFieldParts& parts = c->data.relation.fieldParts;
        const bool ret = d.replaceParamsByType(parts[0], parts[1], parts[1], c->defaultVal, metadata, input);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "fieldName:%s, fieldSource:%s, conditionValType:%d, val:%s, ret :%d, opt:%s",
                 parts[1].c_str(), parts[0].empty() ? "key-value" : parts[0].c_str(),
                 static_cast<int>(c->defaultVal.type), c->defaultVal.getConditionValStr().c_str(), ret ? 1 : 0,
                 c->data.operatorName.c_str());
    }
}

}  // namespace

bool DizPreviewDecisionTree::enterTraversal(android::decisionInput_info_t& input) {
    int traversalFlag = dizpd::param<int>(input.mParamsHolder, "algoTraversalFlag", 0);
    int simulationState = dizpd::param<int>(input.mParamsHolder, "simulationStateFlag", 0);
    if (simulationState != 0) DIZSimulation::DIZSimulationCaseIdChange(input, simulationState, traversalFlag);
    if (traversalFlag != 3) return false;
    mAlgoTraversal->algoTraversalInit(input, simulationState, traversalFlag, multiAlgoResMapIndex,
                                      algoParamResMapIndex, singleAlgoResMapIndex, PreviewDecisionLevel::hashInt2StrMap,
                                      &DizPreviewDecisionJson::constructConditionTree,
                                      &DizPreviewDecisionJson::getArrayStrBySplitField, mMultiAlgoHeadNode,
                                      mSingleAlgoHeadNode);
    return true;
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
        if (it == DizAlgoTraversal::mKey2AlgoTraversalResult.end()) {
            DIZ_LOGE(ALGO_PREVIEWDECISION, "can't find params of keyNum:%d", number);
            // Not remembered: the same key on the next frame must not reuse the case held before.
            mReplacedCaseNumber = -1;
            mReplacedTree = nullptr;
            return;
        }
        t.setCurResult(it->second);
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
        applyCase(*this, cur->conditions, metadata, input);
        return;
    }
    DIZ_LOGI(ALGO_PREVIEWDECISION, "replaceParams keyNum:%d", number);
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
    for (const auto& e : map)
        if (e.second != nullptr) DizAlgoTraversal::recordMemory(e.second);  // now children of the case's tree
    applyCase(*this, cur->conditions, metadata, input);
}

bool DizPreviewDecisionTree::replaceParamsByType(const std::string& fieldSource, const std::string& fieldName,
                                                 const std::string& tagKey, const ConditionVal& val,
                                                 const void* metadata, const android::decisionInput_info_t& input) {
    if (fieldSource.empty()) {
        if (fieldName.empty()) return true;
        switch (val.type) {
            case CONDITION_VAL_INT32: mInt32Var.set(fieldName, val.int32Val, 1); break;
            case CONDITION_VAL_INT64: mInt64Var.set(fieldName, val.int64Val, 1); break;
            case CONDITION_VAL_FLOAT: mFloatVar.set(fieldName, val.floatVal, 1); break;
            case CONDITION_VAL_DOUBLE: mDoubleVar.set(fieldName, val.doubleVal, 1); break;
            case CONDITION_VAL_BOOL: mBoolVar.set(fieldName, val.boolVal, 1); break;
            case CONDITION_VAL_STRING: mStringVar.set(fieldName, val.stringVal, 1); break;
            default: break;
        }
        return true;
    }
    if (fieldSource == "meta") {
        const auto& tags = dizpdtables::androidTagNameMap();
        auto it = tags.find(tagKey);
        uint32_t tag = 0;
        if (it == tags.end())
            DIZ_LOGE(ALGO_PREVIEWDECISION, "can't find :%s in MetadataTagMap", tagKey.c_str());
        else
            tag = static_cast<uint32_t>(it->second);
        return writeOneElement(val, [&](const void* data, int count) {
                   return android::DIZMetadata::setMetadata(frameMetaOf(metadata), tag, data, count);
               }) == 0;
    }
    if (fieldSource == "tavroMeta") {
        return writeOneElement(val, [&](const void* data, int count) {
                   return android::DIZMetadata::setMetadata(frameMetaOf(metadata), mCommonParam.vendorTagMap,
                                                            tagKey.c_str(), data, count);
               }) == 0;
    }
    if (fieldSource == "paramsHolder" && input.mParamsHolder != nullptr) {
        switch (val.type) {
            case CONDITION_VAL_INT32: input.mParamsHolder->set<int32_t>(tagKey, val.int32Val); break;
            case CONDITION_VAL_INT64: input.mParamsHolder->set<long long>(tagKey, val.int64Val); break;
            case CONDITION_VAL_FLOAT: input.mParamsHolder->set<float>(tagKey, val.floatVal); break;
            case CONDITION_VAL_DOUBLE: input.mParamsHolder->setValue(tagKey, val.getConditionValStr()); break;
            case CONDITION_VAL_BOOL: input.mParamsHolder->set<bool>(tagKey, val.boolVal); break;
            case CONDITION_VAL_STRING: input.mParamsHolder->setValue(tagKey, val.stringVal); break;
            default: break;
        }
    }
    return true;
}
