#include <json.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "DIZInterfaceLog.h"
#include "DizAlgoTraversal.h"
#include "DizTraversalMemory.h"

namespace {

// A decimal number text (leading blanks and a sign allowed, text after the digits ignored)
// within the 32-bit range.
bool decimal32(const char* text, int32_t* out) {
    if (text == nullptr) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || v < std::numeric_limits<int32_t>::min() ||
        v > std::numeric_limits<int32_t>::max())
        return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// The number a result member gives a numeric field; false when it gives none.
bool numberOf(json_object* value, double* out) {
    switch (json_object_get_type(value)) {
        case json_type_int:
            *out = static_cast<double>(json_object_get_int64(value));
            return true;
        case json_type_double:
            *out = json_object_get_double(value);
            return true;
        case json_type_boolean:
            *out = json_object_get_boolean(value) ? 1.0 : 0.0;
            return true;
        case json_type_string: {
            const char* s = json_object_get_string(value);
            if (s == nullptr || *s == '\0' || std::strspn(s, "-0123456789") != std::strlen(s)) return false;
            *out = static_cast<double>(std::strtoll(s, nullptr, 10));
            return true;
        }
        default:
            return false;
    }
}

template <typename T>
T clampedTo(double v) {
    if (!(v == v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

// Sets a field of the given type from a result member; other JSON types leave it alone.
void setField(void* field, ConditionValType type, json_object* value) {
    if (type == CONDITION_VAL_STRING) {
        if (json_object_get_type(value) == json_type_string) *static_cast<std::string*>(field) = json_object_get_string(value);
        return;
    }
    double v = 0;
    if (!numberOf(value, &v)) return;
    switch (type) {
        case CONDITION_VAL_BOOL:
            *static_cast<bool*>(field) = v != 0;
            break;
        case CONDITION_VAL_INT32:
            *static_cast<int32_t*>(field) = clampedTo<int32_t>(v);
            break;
        case CONDITION_VAL_INT64:
            *static_cast<int64_t*>(field) = clampedTo<int64_t>(v);
            break;
        case CONDITION_VAL_FLOAT:
            *static_cast<float*>(field) = static_cast<float>(v);
            break;
        default:
            break;
    }
}

bool typedElement(json_object* array, size_t i, json_type type, json_object** out) {
    json_object* e = json_object_array_get_idx(array, i);
    if (e == nullptr || json_object_get_type(e) != type) return false;
    *out = e;
    return true;
}

}  // namespace

bool DizAlgoTraversal::parseAlgoListData(json_object* root) {
    if (root == nullptr) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "invalid json object : %p", static_cast<void*>(root));
        return false;
    }
    DIZ_LOGE(ALGO_PREVIEWDECISION, "parseAlgoListData");
    json_object* group = nullptr;
    const bool multi = getJsonObjectByNameJsonType(&group, root, "multi_algo", json_type_object) &&
                       parseAlgoListJsonArray("multi_algo", group);
    if (!getJsonObjectByNameJsonType(&group, root, "single_algo", json_type_object)) return false;
    const bool single = parseAlgoListJsonArray("single_algo", group);
    return multi && single;
}

bool DizAlgoTraversal::parseAlgoListJsonArray(std::string group, json_object* object) {
    if (object == nullptr) return false;
    json_object_object_foreach(object, name, value) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "PREREQUISITES name:%s", name);
        if (json_object_get_type(value) != json_type_array) continue;
        const size_t n = json_object_array_length(value);
        for (size_t i = 0; i < n; ++i) {
            json_object* element = json_object_array_get_idx(value, i);
            if (json_object_get_type(element) == json_type_object)
                parseSingleCaseJson(element, name);
            else
                DIZ_LOGE(ALGO_PREVIEWDECISION, "%s has empty object", group.c_str());
        }
    }
    return true;
}

void DizAlgoTraversal::parseSingleCaseJson(json_object* caseObject, std::string name) {
    int32_t number = 0;
    json_object* value = nullptr;
    if (getJsonObjectByNameJsonType(&value, caseObject, "caseId", json_type_string) &&
        !decimal32(json_object_get_string(value), &number)) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "caseId %s is not a 32-bit decimal, case skipped", json_object_get_string(value));
        return;
    }
    AlgoTraversalAllResult* record = newCaseRecord(__FILE__, __LINE__);
    record->decisionResult.sceneName = name;
    if (getJsonObjectByNameJsonType(&value, caseObject, "result", json_type_object)) parseResultJson(value, record);
    if (getJsonObjectByNameJsonType(&value, caseObject, "condition", json_type_object)) parseConditionJson(value, record);
    mKey2AlgoTraversalResult[number] = record;
}

void DizAlgoTraversal::parseResultJson(json_object* result, AlgoTraversalAllResult* record) {
    if (result == nullptr || record == nullptr) return;
    json_object_object_foreach(result, name, value) {
        void* field = nullptr;
        ConditionValType type = CONDITION_VAL_OTHER;
        if (const char* switchName = switchNameOfVariable(name)) {
            const AlgoTraversalSwitchField* f = getInfoOffsetByName(switchName);
            if (f == nullptr) continue;
            field = f->field(record->algoSwitch);
            type = f->type;
        } else {
            for (const AlgoTraversalDecisionField& f : decisionResultFieldTable()) {
                if (std::strcmp(f.name, name) != 0) continue;
                field = f.field(record->decisionResult);
                type = f.type;
                break;
            }
            if (field == nullptr) continue;
        }
        setField(field, type, value);
        DIZ_LOGD(ALGO_PREVIEWDECISION, "keyName:%s, value:%s", name, json_object_to_json_string(value));
    }
}

void DizAlgoTraversal::parseConditionJson(json_object* condition, AlgoTraversalAllResult* record) {
    if (condition == nullptr || record == nullptr) return;
    AlgoTraversalConditionNode* head = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode);
    head->data.nodeType = 1;
    head->data.operatorName = "and";
    head->data.logicalSymbol = "&&";
    recordMemory(head);
    record->conditions = head;
    AlgoTraversalConditionNode* previous = nullptr;
    json_object_object_foreach(condition, name, value) {
        std::string op(name);
        const size_t digit = op.find_first_of("0123456789");
        if (digit != std::string::npos) op.resize(digit);
        if (json_object_get_type(value) == json_type_array && json_object_array_length(value) == 4)
            parseSingleConditionJson(value, record, previous, op);
    }
}

void DizAlgoTraversal::parseSingleConditionJson(json_object* array, AlgoTraversalAllResult* record,
                                                AlgoTraversalConditionNode*& previous, std::string op) {
    if (array == nullptr || record == nullptr || record->conditions == nullptr) return;
    json_object* e = nullptr;
    std::string field;
    if (typedElement(array, 0, json_type_string, &e)) field = json_object_get_string(e);
    if (!typedElement(array, 3, json_type_string, &e)) return;
    int32_t code = 0;
    if (!decimal32(json_object_get_string(e), &code)) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "condition type %s of %s is not a 32-bit decimal, condition skipped",
                 json_object_get_string(e), field.c_str());
        return;
    }
    ConditionVal value, fallback;
    static const json_type kTypes[] = {json_type_string, json_type_string, json_type_double,
                                       json_type_double, json_type_boolean, json_type_string};
    json_object *v = nullptr, *d = nullptr;
    if (code >= 0 && code <= 5 && typedElement(array, 1, kTypes[code], &v) && typedElement(array, 2, kTypes[code], &d)) {
        for (auto [target, source] : {std::pair<ConditionVal*, json_object*>{&value, v}, {&fallback, d}}) {
            target->type = static_cast<ConditionValType>(code);
            switch (code) {
                case 0:
                    target->int32Val = static_cast<int32_t>(std::strtol(json_object_get_string(source), nullptr, 10));
                    break;
                case 1:
                    target->int64Val = std::strtoll(json_object_get_string(source), nullptr, 10);
                    break;
                case 2:
                    target->floatVal = static_cast<float>(json_object_get_double(source));
                    break;
                case 3:
                    target->doubleVal = json_object_get_double(source);
                    break;
                case 4:
                    target->boolVal = json_object_get_boolean(source);
                    break;
                default:
                    target->stringVal = json_object_get_string(source);
                    break;
            }
        }
    }
    ConditionData data;
    data.nodeType = 0;
    data.operatorName = op;
    data.op = dizRelOpOf(op);
    data.relation.fieldParts = mGetArrayStrBySplitField != nullptr ? mGetArrayStrBySplitField(field)
                                                                   : DizPreviewDecisionJson::getArrayStrBySplitField(field);
    data.relation.constant = value;
    AlgoTraversalConditionNode* node = newConditionNode(data, fallback, __FILE__, __LINE__);
    if (record->conditions->firstChild == nullptr || previous == nullptr)
        record->conditions->firstChild = node;
    else
        previous->nextSibling = node;
    previous = node;
    recordMemory(node);
    DIZ_LOGD(ALGO_PREVIEWDECISION, "fieldName:%s, fieldSource:%s, conditionValType:%d, val:%s, defualtval:%s",
             field.c_str(), "key-value", code, value.getConditionValStr().c_str(), fallback.getConditionValStr().c_str());
}
