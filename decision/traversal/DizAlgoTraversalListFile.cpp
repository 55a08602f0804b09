#include <json.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZPreviewHost.h"
#include "DizAlgoTraversal.h"

namespace {

constexpr const char* kTypeNames[] = {"int32", "int64", "float", "double", "bool", "string"};

// A field of the switch record read as number and text, whatever its own type.
struct FieldValue {
    long long integer = 0;
    double real = 0.0;
    std::string text;
};

FieldValue readField(const AlgoTraversalSwitchField& f, AlgoTraversalSwitch& s) {
    FieldValue v;
    void* p = f.field(s);
    switch (f.type) {
        case CONDITION_VAL_INT32:
            v.integer = *static_cast<int32_t*>(p);
            break;
        case CONDITION_VAL_INT64:
            v.integer = *static_cast<int64_t*>(p);
            break;
        case CONDITION_VAL_FLOAT:
            v.real = *static_cast<float*>(p);
            v.integer = static_cast<long long>(v.real);
            break;
        case CONDITION_VAL_BOOL:
            v.integer = *static_cast<bool*>(p) ? 1 : 0;
            break;
        case CONDITION_VAL_STRING:
            v.text = *static_cast<std::string*>(p);
            v.integer = std::strtoll(v.text.c_str(), nullptr, 10);
            v.real = std::strtod(v.text.c_str(), nullptr);
            return v;
        default:
            break;
    }
    if (f.type != CONDITION_VAL_FLOAT) v.real = static_cast<double>(v.integer);
    v.text = f.type == CONDITION_VAL_FLOAT ? std::to_string(v.real) : std::to_string(v.integer);
    return v;
}

void addMember(json_object* object, const std::string& name, json_object* value) {
    if (value == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "new Json Object failed");
        return;
    }
    json_object_object_add(object, name.c_str(), value);
}

// A condition value as the list file holds it; null for a type outside 0 to 5.
json_object* conditionValue(const ConditionVal& v, ConditionValType type) {
    switch (type) {
        case CONDITION_VAL_INT32:
            return json_object_new_string(std::to_string(v.int32Val).c_str());
        case CONDITION_VAL_INT64:
            return json_object_new_string(std::to_string(v.int64Val).c_str());
        case CONDITION_VAL_FLOAT:
            return json_object_new_double(v.floatVal);
        case CONDITION_VAL_DOUBLE:
            return json_object_new_double(v.doubleVal);
        case CONDITION_VAL_BOOL:
            return json_object_new_boolean(v.boolVal);
        case CONDITION_VAL_STRING:
            return json_object_new_string(v.stringVal.c_str());
        default:
            return nullptr;
    }
}

// Creates the folder and its missing parents.
void makeFolders(const std::string& folder) {
    for (size_t p = folder.find('/', 1); ; p = folder.find('/', p + 1)) {
        const std::string part = p == std::string::npos ? folder : folder.substr(0, p);
        if (DIR* d = dizfs::opendir(part.c_str())) {
            closedir(d);
        } else {
            dizfs::mkdir(part.c_str(), 0775);
        }
        if (p == std::string::npos) return;
    }
}

}  // namespace

void DizAlgoTraversal::addValue2Json(json_object* object, const std::string& name, int32_t value) {
    addMember(object, name, json_object_new_string(std::to_string(value).c_str()));
}

void DizAlgoTraversal::addValue2Json(json_object* object, const std::string& name, int64_t value) {
    addMember(object, name, json_object_new_string(std::to_string(value).c_str()));
}

void DizAlgoTraversal::addValue2Json(json_object* object, const std::string& name, float value) {
    addMember(object, name, json_object_new_double(value));
}

void DizAlgoTraversal::addValue2Json(json_object* object, const std::string& name, const char* value) {
    addMember(object, name, json_object_new_string(value != nullptr ? value : ""));
}

void DizAlgoTraversal::addAlgolist2Json(json_object* object, const std::string& name,
                                        const std::vector<int32_t>& algos) {
    json_object* array = json_object_new_array();
    if (array == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "new Json Object failed");
        return;
    }
    for (int32_t a : algos)
        json_object_array_add(array, json_object_new_string(android::algoTypeToString(static_cast<AlgoType>(a)).c_str()));
    json_object_object_add(object, name.c_str(), array);
}

void DizAlgoTraversal::addConditionArray2Json(json_object* object, const std::string& name, const std::string& field,
                                              ConditionValType type, const std::string& value,
                                              const std::string& defaultValue) {
    json_object* array = json_object_new_array();
    if (array == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "new Json Object failed");
        return;
    }
    json_object_array_add(array, json_object_new_string(field.c_str()));
    json_object_array_add(array, json_object_new_string(value.c_str()));
    json_object_array_add(array, json_object_new_string(defaultValue.c_str()));
    json_object_array_add(array, json_object_new_string(std::to_string(static_cast<int>(type)).c_str()));
    json_object_object_add(object, name.c_str(), array);
}

void DizAlgoTraversal::getKey(const std::string& op, int& counter, std::string& key) {
    key = counter == 0 ? op : op + std::to_string(counter);
    ++counter;
}

void DizAlgoTraversal::getTypeKey(const std::string& op, int& eq, int& notEq, int& gt, int& egt, int& lt, int& elt,
                                  std::string& key) {
    if (op == "eq") getKey(op, eq, key);
    else if (op == "not_eq") getKey(op, notEq, key);
    else if (op == "gt") getKey(op, gt, key);
    else if (op == "egt") getKey(op, egt, key);
    else if (op == "lt") getKey(op, lt, key);
    else if (op == "elt") getKey(op, elt, key);
}

int32_t DizAlgoTraversal::getHashInt(const std::string& name, int32_t index) {
    for (const DizParamResultMap* table : {&PreviewDecisionLevel::conditionParamMap, &PreviewDecisionLevel::multiAlgoResultMap,
                                           &PreviewDecisionLevel::algoParamResultMap,
                                           &PreviewDecisionLevel::singleAlgoResultMap}) {
        auto it = table->find(name);
        if (it == table->end()) continue;
        const DizIntRange& values = it->second.intParam.second;
        if (index >= 0 && static_cast<size_t>(index) < values.size()) return values[static_cast<size_t>(index)].first;
        DIZ_LOGW(ALGO_PREVIEWDECISION, "param %s have no range", name.c_str());
        return 0;
    }
    DIZ_LOGW(ALGO_PREVIEWDECISION, "can't find param: %s", name.c_str());
    return 0;
}

std::string DizAlgoTraversal::hashInt2String(int32_t hash) const {
    auto it = mHashInt2StrMap.find(hash);
    return it != mHashInt2StrMap.end() ? it->second : std::string();
}

AlgoTraversalConditionNode* DizAlgoTraversal::getLastNode(AlgoTraversalConditionNode* head) {
    if (head == nullptr) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "headNode is null");
        return nullptr;
    }
    AlgoTraversalConditionNode* last = head;
    for (AlgoTraversalConditionNode* n = head->firstChild; n != nullptr; n = n->nextSibling) last = n;
    return last;
}

void DizAlgoTraversal::writeResult2Json(json_object* object, AlgoTraversalAllResult& result) {
    AlgoTraversalSwitch& s = result.algoSwitch;
    for (const auto& entry : s.switchTypes) {
        const AlgoTraversalSwitchField* f = getInfoOffsetByName(entry.first);
        if (f == nullptr) continue;
        const std::string& name = entry.first;
        if (name == "isHdrDetected") {
            addMember(object, name, json_object_new_boolean(s.isHdrDetected));
        } else if (name == "hdrState") {
            addValue2Json(object, name, hashInt2String(getHashInt("com.tavro.auto.hdr.enable", s.hdrState)).c_str());
        } else if (name == "mode") {
            addValue2Json(object, name, android::getDIZCapModeString(s.mode));
        } else {
            const FieldValue v = readField(*f, s);
            switch (entry.second) {
                case CONDITION_VAL_INT32:
                    addValue2Json(object, name, static_cast<int32_t>(v.integer));
                    break;
                case CONDITION_VAL_INT64:
                    addValue2Json(object, name, static_cast<int64_t>(v.integer));
                    break;
                case CONDITION_VAL_FLOAT:
                    addValue2Json(object, name, static_cast<float>(v.real));
                    break;
                case CONDITION_VAL_BOOL:
                    addValue2Json(object, name, static_cast<int32_t>(v.integer != 0));
                    break;
                case CONDITION_VAL_STRING:
                    addValue2Json(object, name, v.text.c_str());
                    break;
                default:
                    break;
            }
        }
        DIZ_LOGD(ALGO_PREVIEWDECISION, "type:%s", f->type >= 0 && f->type <= 5 ? kTypeNames[f->type] : "");
    }
    AlgoTraversalDecisionResult& r = result.decisionResult;
    if (r.sceneName == r.singleAlgoName) return;
    for (const AlgoTraversalDecisionField& f : decisionResultFieldTable()) {
        void* p = f.field(r);
        if (f.type == CONDITION_VAL_STRING)
            addValue2Json(object, f.name, static_cast<std::string*>(p)->c_str());
        else
            addValue2Json(object, f.name, *static_cast<int32_t*>(p));
    }
    addAlgolist2Json(object, "algoList", r.algoList);
}

void DizAlgoTraversal::writeCondition2Json(json_object* object, AlgoTraversalAllResult& result) {
    if (result.conditions == nullptr) return;
    int eq = 0, notEq = 0, gt = 0, egt = 0, lt = 0, elt = 0;
    std::string key;
    for (AlgoTraversalConditionNode* c = result.conditions->firstChild; c != nullptr; c = c->nextSibling) {
        getTypeKey(c->data.operatorName, eq, notEq, gt, egt, lt, elt, key);
        const ConditionValType type = c->data.relation.constant.type;
        json_object* value = conditionValue(c->data.relation.constant, type);
        if (value == nullptr) continue;
        json_object* array = json_object_new_array();
        if (array == nullptr) {
            json_object_put(value);
            DIZ_LOGE(ALGO_CAMTEST, "new Json Object failed");
            continue;
        }
        json_object_array_add(array, json_object_new_string(c->data.relation.fieldParts[4].c_str()));
        json_object_array_add(array, value);
        json_object_array_add(array, conditionValue(c->defaultVal, type));
        json_object_array_add(array, json_object_new_string(std::to_string(static_cast<int>(type)).c_str()));
        json_object_object_add(object, key.c_str(), array);
    }
}

void DizAlgoTraversal::writeAlgoList2Json() {
    if (mKey2AlgoTraversalResult.empty()) return;
    json_object* root = json_object_new_object();
    json_object* multi = json_object_new_object();
    json_object* single = json_object_new_object();
    json_object* scene = json_object_new_array();
    auto first = mKey2AlgoTraversalResult.find(0);
    if (root == nullptr || multi == nullptr || single == nullptr || scene == nullptr ||
        first == mKey2AlgoTraversalResult.end() || first->second == nullptr) {
        for (json_object* o : {root, multi, single, scene}) json_object_put(o);
        DIZ_LOGE(ALGO_PREVIEWDECISION, "new object fail, please check my_object/multi_object/single_object/arrayObj!");
        return;
    }
    std::string sceneName = first->second->decisionResult.sceneName;
    std::string lastSingle = first->second->decisionResult.singleAlgoName;
    DIZ_LOGD(ALGO_PREVIEWDECISION, "sceneName %s", sceneName.c_str());
    for (int32_t n = 0;; ++n) {
        auto it = mKey2AlgoTraversalResult.find(n);
        if (it == mKey2AlgoTraversalResult.end()) break;
        AlgoTraversalAllResult* c = it->second;
        if (c == nullptr) continue;
        if (c->decisionResult.sceneName != sceneName) {
            json_object_object_add(sceneName == lastSingle ? single : multi, sceneName.c_str(), scene);
            scene = json_object_new_array();
            if (scene == nullptr) {
                json_object_object_add(root, "multi_algo", multi);
                json_object_object_add(root, "single_algo", single);
                json_object_put(root);
                DIZ_LOGE(ALGO_PREVIEWDECISION, "new arrayObj fail!");
                return;
            }
            sceneName = c->decisionResult.sceneName;
            DIZ_LOGD(ALGO_PREVIEWDECISION, "sceneName %s", sceneName.c_str());
        }
        json_object* caseObject = json_object_new_object();
        json_object* resultObject = json_object_new_object();
        json_object* conditionObject = json_object_new_object();
        if (caseObject == nullptr || resultObject == nullptr || conditionObject == nullptr) {
            for (json_object* o : {caseObject, resultObject, conditionObject}) json_object_put(o);
            DIZ_LOGE(ALGO_PREVIEWDECISION,
                     "new object fail, please check graininess_object/result_object/condition_object!");
            continue;
        }
        addValue2Json(caseObject, "caseId", static_cast<int32_t>(n));
        DIZ_LOGD(ALGO_PREVIEWDECISION, "subObj %s", json_object_to_json_string(caseObject));
        writeResult2Json(resultObject, *c);
        json_object_object_add(caseObject, "result", resultObject);
        DIZ_LOGD(ALGO_PREVIEWDECISION, "result_object %s", json_object_to_json_string(resultObject));
        writeCondition2Json(conditionObject, *c);
        json_object_object_add(caseObject, "condition", conditionObject);
        DIZ_LOGD(ALGO_PREVIEWDECISION, "condition_arrayObj %s", json_object_to_json_string(conditionObject));
        lastSingle = c->decisionResult.singleAlgoName;
        if (lastSingle != sceneName) addValue2Json(caseObject, "single_algo", lastSingle.c_str());
        json_object_array_add(scene, caseObject);
        DIZ_LOGD(ALGO_PREVIEWDECISION, "arrayObj %s", json_object_to_json_string(scene));
    }
    json_object_object_add(sceneName == lastSingle ? single : multi, sceneName.c_str(), scene);
    json_object_object_add(root, "multi_algo", multi);
    json_object_object_add(root, "single_algo", single);
    addValue2Json(root, "decisionJsonCreateTime", mDecisionJsonCreateTime.c_str());
    addValue2Json(root, "interfaceCreateTime", mInterfaceCreateTime.c_str());
    addValue2Json(root, "traversalConfigCreateTime", mTraversalConfigCreateTime.c_str());
    addValue2Json(root, "featureOpen", mFeatureOpen.c_str());
    makeFolders(kAlgoListFolder);
    if (dizfs::jsonToFile(kAlgoListFile, root, JSON_C_TO_STRING_PRETTY) < 0)
        DIZ_LOGE(ALGO_PREVIEWDECISION, "resultInfo -> json fail");
    json_object_put(root);
}
