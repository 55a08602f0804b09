#include <algorithm>
#include <string>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZPreviewHost.h"
#include "DizAlgoTraversal.h"
#include "DizTraversalMemory.h"

namespace {

constexpr int kCaptureModeCount = 37;
constexpr const char* kFaceNumKey = "com.qti.stats_control.aec_face_num";
constexpr const char* kFaceNumField = "tavroMeta->com.qti.stats_control.aec_face_num";
constexpr const char* kAeStateField = "meta->ANDROID_CONTROL_AE_STATE";

void appendChild(AlgoTraversalConditionNode* head, AlgoTraversalConditionNode*& tail, AlgoTraversalConditionNode* n) {
    if (tail == nullptr) {
        head->firstChild = n;
    } else {
        tail->nextSibling = n;
    }
    tail = n;
}

// Writes a chosen value into a switch field; numbers convert between the numeric field types.
void writeSwitchField(void* field, ConditionValType fieldType, const ConditionVal& v) {
    if (fieldType == CONDITION_VAL_STRING || v.type == CONDITION_VAL_STRING) {
        if (fieldType == v.type) *static_cast<std::string*>(field) = v.stringVal;
        return;
    }
    double x = 0;
    switch (v.type) {
        case CONDITION_VAL_INT32: x = v.int32Val; break;
        case CONDITION_VAL_INT64: x = static_cast<double>(v.int64Val); break;
        case CONDITION_VAL_FLOAT: x = v.floatVal; break;
        case CONDITION_VAL_BOOL: x = v.boolVal ? 1 : 0; break;
        default: return;
    }
    switch (fieldType) {
        case CONDITION_VAL_INT32:
            *static_cast<int32_t*>(field) = v.type == CONDITION_VAL_INT32 ? v.int32Val
                                                : static_cast<int32_t>(std::clamp(x, -2147483648.0, 2147483647.0));
            break;
        case CONDITION_VAL_INT64:
            *static_cast<int64_t*>(field) = v.type == CONDITION_VAL_INT64 ? v.int64Val
                                                : static_cast<int64_t>(std::clamp(x, -9.2e18, 9.2e18));
            break;
        case CONDITION_VAL_FLOAT: *static_cast<float*>(field) = static_cast<float>(x); break;
        case CONDITION_VAL_BOOL: *static_cast<bool*>(field) = x != 0; break;
        default: break;
    }
}

}  // namespace

AlgoTraversalConditionNode* DizAlgoTraversal::newAndHead() {
    AlgoTraversalConditionNode* head = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode);
    head->data.nodeType = 1;
    head->data.operatorName = "and";
    head->data.logicalSymbol = "&&";
    return head;
}

AlgoTraversalConditionNode* DizAlgoTraversal::newFieldNode(const std::string& field, int32_t value) const {
    AlgoTraversalConditionNode* n = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode);
    n->data.nodeType = 0;
    n->data.operatorName = "eq";
    n->data.op = DizRelOp::Eq;
    n->data.relation.fieldParts = mGetArrayStrBySplitField != nullptr ? mGetArrayStrBySplitField(field)
                                                                      : DizPreviewDecisionJson::getArrayStrBySplitField(field);
    n->data.relation.constant.type = CONDITION_VAL_INT32;
    n->data.relation.constant.int32Val = value;
    return n;
}

void DizAlgoTraversal::getSigleAlgoCase() {
    const int n = mSingleAlgoNum.load();
    if (n < 0) return;
    for (int r = 0; r < n && r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            AlgoTraversalPlan* p = mSingleAlgoPlan[r][c].load();
            if (p == nullptr) break;
            DIZ_LOGI(ALGO_PREVIEWDECISION, "singleNum:%d, i:%d", r, c);
            AlgoTraversalConditionNode* root = p->conditions;
            if (root == nullptr || root->modeName.find("NOLINT") != std::string::npos) continue;
            AlgoTraversalConditionMap map;
            map.max_load_factor(1.0f);
            AlgoTraversalPath path, replay;
            AlgoTraversalGoBackList goBack;
            AlgoTraversalFailList failed;
            std::vector<std::string> keys;
            clearRelyFlag();
            bool ok = getConditionListFromTree(root, map, 0, path, replay, goBack, failed, keys, false);
            clearConditionMap(goBack);
            if (ok) {
                auto mode = map.find("captureMode");
                if (mode == map.end() || mode->second->data.operatorName == "not_eq")
                    ok = getCaptureMode(map, p->algoList);
            }
            if (!ok) {
                clearConditionMap(map);
                continue;
            }
            std::string modeName = root->modeName;
            getFaceNum(map, modeName);
            AlgoTraversalAllResult* record = newCaseRecord(__FILE__, __LINE__);
            getConditionDefaultValueAndSwitch(map, record);
            record->decisionResult.sceneName = root->modeName;
            record->decisionResult.singleAlgoName = root->modeName;
            record->decisionResult.sceneIndex = r;
            mKey2AlgoTraversalResult[mRoadNum.fetch_add(1)] = record;
            // The case tree links the map's nodes; they live until the traversal's memory goes.
            MapVec.push_back(std::move(map));
            break;
        }
    }
}

bool DizAlgoTraversal::getCaptureMode(AlgoTraversalConditionMap& map, const std::vector<int>& algorithms) {
    std::vector<int32_t> excluded;
    auto it = map.find("captureMode");
    if (it != map.end()) {
        const AlgoTraversalConditionNode* d = it->second;
        excluded = !d->int32ValList.empty() ? d->int32ValList
                                            : std::vector<int32_t>{d->data.relation.constant.int32Val};
    }
    for (int m = 0; m < kCaptureModeCount; ++m) {
        if (std::find(excluded.begin(), excluded.end(), m) != excluded.end()) continue;
        int mode = m, camera = 0;
        if (!isSupportAlgo(map, algorithms, mode, camera)) continue;
        addCaptureMode(map, camera, mode);
        return true;
    }
    return false;
}

bool DizAlgoTraversal::isSupportAlgo(AlgoTraversalConditionMap& map, const std::vector<int>& algorithms,
                                     int& captureMode, int& cameraId) {
    const std::string mode = std::string(android::getDIZCapModeString(captureMode)) + "_";
    auto it = map.find("cameraId");
    if (it == map.end()) {
        cameraId = 0;
        if (isSupportAlgo(mode + "0", algorithms)) return true;
        cameraId = 1;
        return isSupportAlgo(mode + "1", algorithms);
    }
    AlgoTraversalConditionNode* e = it->second;
    AlgoTraversalConditionMap none;
    getConditionDefaultValue(e, none);
    cameraId = e != nullptr ? e->defaultVal.int32Val : 0;
    int32_t modeCamera = 0;
    if (capModeCameraId(captureMode, &modeCamera) && modeCamera != 2 && modeCamera != cameraId) return false;
    return isSupportAlgo(mode + std::to_string(cameraId), algorithms);
}

bool DizAlgoTraversal::isSupportAlgo(const std::string& modeName, const std::vector<int>& algorithms) {
    bool ret = false;
    for (int a : algorithms) {
        const std::string algo = android::algoTypeToString(static_cast<AlgoType>(a));
        ret = algoSwitchResearchTest(modeName, mAlgoSwitchMap, algo);
        DIZ_LOGD(ALGO_PREVIEWDECISION, "modeId: %s, algoName: %s, ret :%d", modeName.c_str(), algo.c_str(),
                 ret ? 1 : 0);
    }
    return ret;
}

void DizAlgoTraversal::addCaptureMode(AlgoTraversalConditionMap& map, int cameraId, int captureMode) {
    if (map.find("cameraId") == map.end()) addEqConditionNode(map, "cameraId", cameraId);
    addEqConditionNode(map, "captureMode", captureMode);
}

void DizAlgoTraversal::addEqConditionNode(AlgoTraversalConditionMap& map, const std::string& variable, int value) {
    AlgoTraversalConditionNode*& slot = map[variable];
    DIZ_TRAVERSAL_DELETE(slot);
    slot = newFieldNode(variable, value);
}

void DizAlgoTraversal::getFaceNum(AlgoTraversalConditionMap& map, std::string& modeName) {
    if (modeName.find("FACE") == std::string::npos || map.count(kFaceNumKey) != 0) return;
    map[kFaceNumKey] = newFieldNode(kFaceNumField, 1);
}

bool DizAlgoTraversal::getConditionDefaultValueAndSwitch(AlgoTraversalConditionMap& map,
                                                         AlgoTraversalAllResult* result) {
    if (result == nullptr) return true;
    AlgoTraversalConditionNode* head = newAndHead();
    result->conditions = head;
    recordMemory(head);
    std::vector<std::string> keys;
    keys.reserve(map.size());
    for (const auto& e : map) keys.push_back(e.first);
    for (const std::string& k : keys) {
        auto it = map.find(k);
        if (it == map.end()) continue;
        AlgoTraversalConditionNode* node = it->second;
        getConditionDefaultValue(node, map);
        if (map.empty()) return false;
    }
    AlgoTraversalConditionNode* tail = nullptr;
    for (auto& [key, n] : map) {
        AlgoTraversalConditionNode* node = n;
        getSwitchCondition(key, node, result, map);
        const bool tokens = std::any_of(node->stringValList.begin(), node->stringValList.end(), [](const std::string& s) {
            return s.size() < 2 || s.find("eq") == std::string::npos;
        });
        if (tokens) {
            linkStringConditionNode(node, head, tail);
        } else {
            node->nextSibling = nullptr;
            appendChild(head, tail, node);
        }
    }
    return true;
}

void DizAlgoTraversal::getSwitchCondition(const std::string& key, AlgoTraversalConditionNode* node,
                                          AlgoTraversalAllResult*& result, AlgoTraversalConditionMap& map) {
    const char* name = switchNameOfVariable(key);
    if (name == nullptr || node == nullptr || result == nullptr) return;
    const std::string t = name;
    if (t == "rawValue") {
        std::string& text = node->defaultVal.stringVal;
        if (text.find("nonenot_eq") != std::string::npos) {
            text = "raw";
        } else if (text.find("not_eq") != std::string::npos) {
            text = "none";
        }
    }
    if (t == "judgeFlash") {
        getFlashState(map, node, result);
        return;
    }
    const AlgoTraversalSwitchField* f = getInfoOffsetByName(t);
    if (f == nullptr) return;
    const ConditionValType type = node->data.relation.constant.type;
    result->algoSwitch.switchTypes.emplace_back(t, type);
    if (type == CONDITION_VAL_DOUBLE) return;
    ConditionVal chosen = node->defaultVal;
    chosen.type = type;
    writeSwitchField(f->field(result->algoSwitch), f->type, chosen);
}

void DizAlgoTraversal::getFlashState(AlgoTraversalConditionMap& map, AlgoTraversalConditionNode* node,
                                     AlgoTraversalAllResult*& result) {
    if (node == nullptr || result == nullptr) return;
    const int32_t aeMode = node->defaultVal.int32Val;
    if (aeMode == 3) {
        result->algoSwitch.flashState = 1;
        result->algoSwitch.switchTypes.emplace_back("flashState", node->data.relation.constant.type);
        return;
    }
    if (aeMode != 2) return;
    // Auto flash fires when the exposure state chosen for the case asks for it.
    ConditionData probe;
    probe.relation.fieldParts = mGetArrayStrBySplitField != nullptr
                                    ? mGetArrayStrBySplitField(kAeStateField)
                                    : DizPreviewDecisionJson::getArrayStrBySplitField(kAeStateField);
    auto it = map.find(conditionKey(probe));
    if (it == map.end() || it->second->defaultVal.type != CONDITION_VAL_INT32 || it->second->defaultVal.int32Val != 4)
        return;
    result->algoSwitch.flashState = 1;
    result->algoSwitch.switchTypes.emplace_back("flashState", it->second->data.relation.constant.type);
}

void DizAlgoTraversal::linkStringConditionNode(AlgoTraversalConditionNode*& node, AlgoTraversalConditionNode*& head,
                                               AlgoTraversalConditionNode*& tail) {
    if (node == nullptr || head == nullptr) return;
    for (const std::string& s : node->stringValList) {
        const size_t cut = s.find('_');
        const std::string op = cut == std::string::npos ? std::string() : s.substr(0, cut);
        const std::string value = cut == std::string::npos ? std::string() : s.substr(cut + 1);
        AlgoTraversalConditionNode* n = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode, node->data, ConditionVal{});
        n->data.operatorName = op;
        n->data.op = dizRelOpOf(op);
        n->data.relation.constant.stringVal = value;
        n->defaultVal.type = CONDITION_VAL_STRING;
        n->defaultVal.stringVal = value;
        appendChild(head, tail, n);
        recordMemory(n);
    }
}

void DizAlgoTraversal::createSecondVariableNode(AlgoTraversalConditionNode*& node,
                                                std::vector<AlgoTraversalConditionNode*>& list) {
    if (node == nullptr) return;
    AlgoTraversalConditionMap none;
    getConditionDefaultValue(node, none);
    if (node == nullptr) return;
    AlgoTraversalConditionNode* m = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode, node->data, node->defaultVal);
    m->data.operatorName = "eq";
    m->data.op = DizRelOp::Eq;
    const std::string& second = node->data.relation.constant.stringVal;
    m->data.relation.fieldParts = mGetArrayStrBySplitField != nullptr
                                      ? mGetArrayStrBySplitField(second)
                                      : DizPreviewDecisionJson::getArrayStrBySplitField(second);
    mSecondVariableNodes.push_back(m);
    list.push_back(m);
}

bool DizAlgoTraversal::insertStringCondition2List(std::vector<AlgoTraversalConditionNode*>& list,
                                                  AlgoTraversalConditionMap& map) {
    auto release = [this](AlgoTraversalConditionNode* p) {
        auto made = std::find(mSecondVariableNodes.begin(), mSecondVariableNodes.end(), p);
        if (made == mSecondVariableNodes.end()) return;
        mSecondVariableNodes.erase(made);
        DIZ_TRAVERSAL_DELETE(p);
    };
    for (size_t i = 0; i < list.size(); ++i) {
        AlgoTraversalConditionNode* p = list[i];
        const int r = compareConditionMap(p, map);
        // Freed at once rather than held to the traversal's end: no one reads them after a contradiction.
        if (r == 0) {
            mCaseSelected = 0;
            // The made nodes still in the list are released as well.
            for (size_t j = i; j < list.size(); ++j) release(list[j]);
            list.clear();
            return false;
        }
        if (r != 1 && p != nullptr) {
            AlgoTraversalConditionNode*& entry = map[conditionKey(p->data)];
            if (entry == nullptr) entry = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode, p->data, ConditionVal{});
            AlgoTraversalConditionMap none;
            AlgoTraversalConditionNode* chosen = entry;
            getConditionDefaultValue(chosen, none);
        }
        release(p);
    }
    list.clear();
    AlgoTraversalConditionNode* head = newAndHead();
    recordMemory(head);
    AlgoTraversalConditionNode* tail = nullptr;
    for (auto& e : map) {
        e.second->nextSibling = nullptr;
        appendChild(head, tail, e.second);
    }
    if (AlgoTraversalAllResult* cur = currentResult()) cur->conditions = head;
    return true;
}
