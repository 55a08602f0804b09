// Result levels and plan lists of the configuration: result objects read into the level of their
// node's kind against the parameter definitions, dynamic EV texts, and the parameter-key indexes.
#include <json.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DecisionTrace.h"
#include "DizPreviewDecisionJson.h"

// Each index pairs the address of a level with the names whose values the configuration gave it,
// grouped into one list per value type. readLevel fills it through updateMapIndex, so a level that
// accepted no value has no entry, and printParamResMapIndex writes it out. The key is the bare
// address, so an entry has meaning only while its level stays where it was when it was read.
DizParamKeyIndex<MultiAlgoLevel> multiAlgoResMapIndex;
DizParamKeyIndex<AlgoParamsLevel> algoParamResMapIndex;
DizParamKeyIndex<SingleAlgoLevel> singleAlgoResMapIndex;

namespace {

bool debugMode1() { return g_debugPreviewDecisionJsonTreeMode == 1; }

// The definition tables must be filled before a level is built. With an empty table initStructVal
// is not called and only the log tells of it. Since readLevel walks the level's own maps and not
// the JSON, names that were never laid there are not read later either.
template <typename Level>
void layLevel(Level& level, const DizParamResultMap& table, const char* levelName, const char* className) {
    if (table.empty()) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "init %s %s failed! please check parse process and param json", levelName,
                 className);
        return;
    }
    level.initStructVal(table, levelName);
}

// json-c gives a number written without fraction or exponent the integer type, so 1.0 passes here
// and 1 does not. A JSON null arrives as a null pointer, hence the first test.
bool isFloatJson(json_object* o) { return o != nullptr && json_object_is_type(o, json_type_double); }

// Both bounds are themselves possible results: with the pair (-24, 0), -30 becomes -24, 5 becomes
// 0 and -10 stays. This relies on first not being above second, which is not checked here.
int32_t clampTo(int32_t v, const std::pair<int32_t, int32_t>& r) {
    if (v <= r.first) return r.first;
    if (v > r.second) return r.second;
    return v;
}

// A decimal integer with optional blanks and sign and nothing else.
bool readBound(const std::string& text, int32_t& out) {
    const char* s = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so a value left by an
    // earlier call would make a good number look out of range.
    errno = 0;
    const long v = std::strtol(s, &end, 10);
    // end equal to s means that no digit was read. The INT32 limits are tested separately because
    // long may have 64 bits: 3000000000 then raises no ERANGE and would be cut by the cast below.
    if (end == s || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    while (*end == ' ' || *end == '\t') ++end;
    // Anything left after the trailing blanks refuses the text, so "12 " gives 12 while "12a"
    // fails and leaves out untouched.
    if (*end != '\0') return false;
    out = static_cast<int32_t>(v);
    return true;
}

template <typename Level>
void printLevel(const Level& level, const char* name) {
    if (debugMode1()) level.printDecisionParamsForDebug(name);
}

}  // namespace

MultiAlgoLevel::MultiAlgoLevel() { layLevel(*this, multiAlgoResultMap, "multiAlgo", "MultiAlgoLevel"); }
AlgoParamsLevel::AlgoParamsLevel() { layLevel(*this, algoParamResultMap, "algoParam", "AlgoParamsLevel"); }
SingleAlgoLevel::SingleAlgoLevel() { layLevel(*this, singleAlgoResultMap, "singleAlgo", "SingleAlgoLevel"); }

// The numbers are a contract with readLevel, which passes 0 to 5 in this order. Any other number
// ends in the string array list, so a new value type needs its own case here. The reference lets
// the caller append to the list in place.
std::vector<std::string>& ParamKeyVec::byType(int type) {
    switch (type) {
        case 0: return intKeyVec;
        case 1: return floatKeyVec;
        case 2: return strKeyVec;
        case 3: return intArrKeyVec;
        case 4: return floatArrKeyVec;
        default: return strArrKeyVec;
    }
}

// Finds the entry of this level by a linear search and creates it with the first accepted name. A
// level that took an int "a" and a float "b" ends with one entry holding "a" in intKeyVec and "b"
// in floatKeyVec.
template <typename Level>
void DizPreviewDecisionJson::updateMapIndex(const std::string& name, const Level* level, int valueType,
                                            DizParamKeyIndex<Level>& index) {
    for (auto& e : index) {
        // Addresses are compared, not contents: two levels with equal values still have separate
        // entries.
        if (e.first == level) {
            updateSingleMapIndex(name, e.second.byType(valueType));
            return;
        }
    }
    index.emplace_back(level, ParamKeyVec());
    updateSingleMapIndex(name, index.back().second.byType(valueType));
}

// Keeps the names unique and in the order of their first acceptance, so reading the same level a
// second time does not list a parameter twice.
void DizPreviewDecisionJson::updateSingleMapIndex(const std::string& name, std::vector<std::string>& names) {
    for (const std::string& n : names) {
        if (n == name) {
            if (debugMode1()) DIZ_LOGI(ALGO_PREVIEWDECISION, "key:%s has been added, ignore", name.c_str());
            return;
        }
    }
    names.push_back(name);
}

namespace {

// Reads the members of a result object that the level defines; a name is recorded in the index
// only when its value was taken (a refused value kept at its default would otherwise hand the
// parameter of an override level to the variable of that name).
template <typename Level>
void readLevel(Level& level, json_object* obj, DizParamKeyIndex<Level>& index) {
    using J = DizPreviewDecisionJson;
    // The loop runs over the parameters the level defines, so JSON members unknown to the level
    // are passed over without a log, and defined parameters missing from the JSON keep their
    // default and stay out of the index.
    for (auto& kv : level.intResultMap) {
        json_object* v = nullptr;
        bool taken = false;
        // An integer parameter may also be written as text. The integer form is tried first; only
        // when the key does not give an integer is it looked up again as a string.
        if (J::getJsonObjectByJsonKey(v, obj, kv.first, json_type_int)) {
            // json_object_get_int limits larger numbers to the int32 range, so 3000000000 is
            // checked against the allowed values as 2147483647.
            taken = J::updateIntValByJsonVal(json_object_get_int(v), kv.first, kv.second);
        } else if (J::getJsonObjectByJsonKey(v, obj, kv.first, json_type_string)) {
            // Text is compared by its hash, so the allowed values must contain the hash in this
            // same int32 form, and the log of a refusal shows the hash number instead of the text.
            const int32_t h = static_cast<int32_t>(PreviewDecisionLevel::bkdrHash(json_object_get_string(v), 0));
            taken = J::updateIntValByJsonVal(h, kv.first, kv.second);
        }
        if (taken) J::updateMapIndex(kv.first, &level, 0, index);
    }
    for (auto& kv : level.floatResultMap) {
        json_object* v = nullptr;
        // The number is narrowed to float before the check, because the allowed set holds floats
        // and is searched for an exact match. The && order matters: v is set only when the lookup
        // succeeded.
        if (J::getJsonObjectByJsonKey(v, obj, kv.first, json_type_double) &&
            J::updateValByJsonVal(static_cast<float>(json_object_get_double(v)), kv.first, kv.second))
            J::updateMapIndex(kv.first, &level, 1, index);
    }
    for (auto& kv : level.strResultMap) {
        json_object* v = nullptr;
        // The text is copied into a std::string because the pointer from json_object_get_string
        // belongs to the JSON object and lasts no longer than it.
        if (J::getJsonObjectByJsonKey(v, obj, kv.first, json_type_string) &&
            J::updateValByJsonVal(std::string(json_object_get_string(v)), kv.first, kv.second))
            J::updateMapIndex(kv.first, &level, 2, index);
    }
    // This is the one array reader that also receives the level, since captureEVList fills
    // dynamicEvLists beside the integer array.
    for (auto& kv : level.intArrResultMap) {
        json_object* v = nullptr;
        // The array readers append and do not clear the vector first. If an element is refused,
        // those before it remain in the vector, but the false result keeps the name out of the
        // index.
        if (J::getJsonObjectByJsonKey(v, obj, kv.first, json_type_array) &&
            J::updateIntArrayByJso(v, kv.first, kv.second, level))
            J::updateMapIndex(kv.first, &level, 3, index);
    }
    for (auto& kv : level.floatArrResultMap) {
        json_object* v = nullptr;
        if (J::getJsonObjectByJsonKey(v, obj, kv.first, json_type_array) && J::updateArrayByJso(v, kv.first, kv.second))
            J::updateMapIndex(kv.first, &level, 4, index);
    }
    for (auto& kv : level.strArrResultMap) {
        json_object* v = nullptr;
        if (J::getJsonObjectByJsonKey(v, obj, kv.first, json_type_array) && J::updateArrayByJso(v, kv.first, kv.second))
            J::updateMapIndex(kv.first, &level, 5, index);
    }
}

}  // namespace

// A DecisionResult carries one level of each kind, and the kind of the node decides which one is
// read; the other two keep what their constructors gave them. Each kind has its own index, so the
// level and the index of a case must be changed together.
void DizPreviewDecisionJson::parseDecisionResultJso(DecisionResult* result, DIZPreviewDecisionType kind,
                                                    json_object* obj) {
    if (result == nullptr || obj == nullptr) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "maybe invalid json object");
        return;
    }
    switch (kind) {
        case DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO:
            readLevel(result->multiAlgoLevel, obj, multiAlgoResMapIndex);
            printLevel(result->multiAlgoLevel, "multiAlgo");
            break;
        case DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS:
            readLevel(result->algoParamsLevel, obj, algoParamResMapIndex);
            printLevel(result->algoParamsLevel, "algoParam");
            break;
        case DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO:
            readLevel(result->singleAlgoLevel, obj, singleAlgoResMapIndex);
            printLevel(result->singleAlgoLevel, "singleAlgo");
            break;
        // Kinds without a result level read nothing, which is not treated as an error.
        default: break;
    }
    if (debugMode1()) DIZ_LOGI(ALGO_PREVIEWDECISION, "result json: %s", json_object_to_json_string(obj));
}

// lookup decides two things: whether the value is allowed and which number is kept for it. The
// number stored can therefore differ from the one in the JSON. On refusal p.first keeps its
// default and the caller must not index the name.
bool DizPreviewDecisionJson::updateIntValByJsonVal(int32_t value, const std::string& name,
                                                   std::pair<int32_t, DizIntAllowed>& p) {
    int32_t stored = 0;
    if (!p.second.lookup(value, stored)) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "error json value! unsupport paramName:%s, val: %s", name.c_str(),
                 std::to_string(value).c_str());
        return false;
    }
    p.first = stored;
    return true;
}

// An empty set means that the parameter has no restriction and takes any float. With a set, the
// value must equal a member exactly, as no tolerance is applied.
bool DizPreviewDecisionJson::updateValByJsonVal(float value, const std::string& name,
                                                std::pair<float, std::set<float>>& p) {
    if (!p.second.empty() && p.second.count(value) == 0) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "error json value! unsupport paramName:%s, val: %s", name.c_str(),
                 std::to_string(value).c_str());
        return false;
    }
    p.first = value;
    return true;
}

// The same rule as for floats: an empty set admits any text, otherwise the text must match a
// member in full, including case.
bool DizPreviewDecisionJson::updateValByJsonVal(const std::string& value, const std::string& name,
                                                std::pair<std::string, std::set<std::string>>& p) {
    if (!p.second.empty() && p.second.count(value) == 0) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "error json value! unsupport paramName:%s, val: %s", name.c_str(),
                 value.c_str());
        return false;
    }
    p.first = value;
    return true;
}

// Handles two forms. captureEVList of an AlgoParamsLevel may mix numbers with EV texts and skips
// elements it cannot use, while any other array stops at the first unusable element. An empty
// array counts as a failure in both, so its name is not indexed.
template <typename Level>
bool DizPreviewDecisionJson::updateIntArrayByJso(json_object* array, const std::string& name,
                                                 std::pair<std::vector<int32_t>, DizIntAllowed>& p, Level& level) {
    const size_t n = array != nullptr ? json_object_array_length(array) : 0;
    if (n == 0) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "jsonArray is null! jsonArray: %s",
                 array != nullptr ? json_object_to_json_string(array) : "null");
        return false;
    }
    // The compile-time test keeps this block out of the other instantiations, so their level types
    // need no dynamicEvLists member.
    if constexpr (std::is_same_v<Level, AlgoParamsLevel>) {
        if (name == "captureEVList") {
            // Each accepted element adds one entry to the integer array and one to dynamicEvLists,
            // so index i means the same element in both; printing depends on that. A text adds 0
            // as a placeholder and a parsed entry, a number adds itself and a blank entry. From
            // ["{ev:[-24,0]}", 6] come the integers 0, 6 and two entries, the second blank.
            // Elements skipped here are skipped in both lists.
            for (size_t i = 0; i < n; ++i) {
                json_object* e = json_object_array_get_idx(array, i);
                if (e != nullptr && json_object_is_type(e, json_type_string)) {
                    level.dynamicEvLists.emplace_back();
                    parseDynamicEvList(json_object_get_string(e), &level.dynamicEvLists.back());
                    p.first.push_back(0);
                } else if (e != nullptr && json_object_is_type(e, json_type_int) && p.second.empty()) {
                    p.first.push_back(json_object_get_int(e));
                    level.dynamicEvLists.emplace_back();
                }
            }
            // Success is reported even if no element was usable, so the name is indexed in that
            // case too.
            return true;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        json_object* e = json_object_array_get_idx(array, i);
        // json-c hands back a JSON null element as a null pointer, so [1, null] ends here after
        // the 1 was appended.
        if (e == nullptr) {
            DIZ_LOGE(ALGO_PREVIEWDECISION, "get json array object failed, jsonArray: %s",
                     json_object_to_json_string(array));
            return false;
        }
        int32_t stored = 0;
        if (json_object_is_type(e, json_type_int)) {
            if (!p.second.lookup(json_object_get_int(e), stored)) {
                DIZ_LOGE(ALGO_PREVIEWDECISION, "error json value! unsupport, paramName:%s", name.c_str());
                return false;
            }
        } else if (json_object_is_type(e, json_type_string)) {
            const int32_t h = static_cast<int32_t>(bkdrHash(json_object_get_string(e), 0));
            // A text element is accepted only against a table of allowed values. For another kind
            // of restriction the hash is not looked up at all. The scalar path in readLevel has no
            // such test.
            if (p.second.kind != DizIntAllowed::Kind::Table || !p.second.lookup(h, stored)) {
                DIZ_LOGE(ALGO_PREVIEWDECISION, "error json value! unsupport, paramName:%s", name.c_str());
                return false;
            }
        } else {
            DIZ_LOGE(ALGO_PREVIEWDECISION, "unsupport array type:%s, jsonArray: %s",
                     json_type_to_name(json_object_get_type(e)), json_object_to_json_string(array));
            return false;
        }
        p.first.push_back(stored);
    }
    return true;
}

namespace {

// Reads one element strictly by type: float wants a JSON double, the other instantiation wants a
// string. For null or another type it returns false and leaves out unchanged.
template <typename T>
bool elementOf(json_object* e, T& out) {
    if constexpr (std::is_same_v<T, float>) {
        if (!isFloatJson(e)) return false;
        out = static_cast<float>(json_object_get_double(e));
    } else {
        if (e == nullptr || !json_object_is_type(e, json_type_string)) return false;
        out = json_object_get_string(e);
    }
    return true;
}

std::string valueText(float v) { return std::to_string(v); }
const std::string& valueText(const std::string& v) { return v; }

// Shared body of both updateArrayByJso overloads. It works element by element, so [0.5, 1] stops
// at the 1, which is a JSON integer, with 0.5 already appended.
template <typename T>
bool appendArray(json_object* array, const std::string& name, std::pair<std::vector<T>, std::set<T>>& p) {
    const size_t n = array != nullptr ? json_object_array_length(array) : 0;
    if (n == 0) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "jsonArray is null! jsonArray: %s",
                 array != nullptr ? json_object_to_json_string(array) : "null");
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        T v{};
        if (!elementOf(json_object_array_get_idx(array, i), v)) {
            DIZ_LOGE(ALGO_PREVIEWDECISION, "get json array object failed, paramName:%s, jsonArray: %s", name.c_str(),
                     json_object_to_json_string(array));
            return false;
        }
        // Each element must be a member of the set. Unlike in the scalar setters, an empty set
        // admits no element here.
        if (p.second.count(v) == 0) {
            DIZ_LOGE(ALGO_PREVIEWDECISION, "error json value! unsupport paramName:%s, val: %s", name.c_str(),
                     valueText(v).c_str());
            return false;
        }
        p.first.push_back(v);
    }
    return true;
}

}  // namespace

bool DizPreviewDecisionJson::updateArrayByJso(json_object* array, const std::string& name,
                                              std::pair<std::vector<float>, std::set<float>>& p) {
    return appendArray(array, name, p);
}

bool DizPreviewDecisionJson::updateArrayByJso(json_object* array, const std::string& name,
                                              std::pair<std::vector<std::string>, std::set<std::string>>& p) {
    return appendArray(array, name, p);
}

// Takes a text such as "{ev:[-24,0]}" apart by the first brace pair, colon and comma in the whole
// text. Here they stand at 0, 11, 3 and 8, which gives lower -24, upper 0, brackets at 4 and 10,
// and a brace part that starts at 0 and is 12 long. The entry is written only after all checks
// have passed, so a text that does not match leaves it as it was.
void DizPreviewDecisionJson::parseDynamicEvList(const std::string& text, DynamicEvList* entry) {
    if (entry == nullptr) return;
    const size_t open = text.find('{');
    const size_t close = text.find('}');
    const size_t colon = text.find(':');
    const size_t comma = text.find(',');
    int32_t lower = 0;
    int32_t upper = 0;
    // These comparisons keep the unsigned subtractions below from wrapping around. They also
    // refuse a text with a colon or comma before the opening brace, because find returns the first
    // one.
    const bool ordered = !text.empty() && open != std::string::npos && close != std::string::npos &&
                         colon != std::string::npos && comma != std::string::npos && open < colon &&
                         colon + 1 < comma && comma < close && close >= 1 && comma + 1 <= close - 1;
    // Evaluation stops at a failed order test, so substr never sees positions that were not found.
    if (!ordered || !readBound(text.substr(colon + 2, comma - colon - 2), lower) ||
        !readBound(text.substr(comma + 1, close - 1 - comma - 1), upper)) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "can't match normal EV list");
        return;
    }
    const char left = text[colon + 1];
    const char right = text[close - 1];
    // Any other bracket pair leaves the function null while the entry still becomes valid;
    // printTree marks such an entry with "noclamp".
    entry->truncateFunc = nullptr;
    if (left == '(' && right == ')') entry->truncateFunc = truncateValByLeftOpenRightOpen;
    if (left == '(' && right == ']') entry->truncateFunc = truncateValByLeftOpenRightClose;
    if (left == '[' && right == ')') entry->truncateFunc = truncateValByLeftCloseRightOpen;
    if (left == '[' && right == ']') entry->truncateFunc = truncateValByLeftCloseRightClose;
    entry->isValid = true;
    entry->range = {lower, upper};
    // Start and length count characters of evText, with both braces included, so the brace part
    // can be located in the stored text again.
    entry->braceStart = static_cast<int32_t>(open);
    entry->braceLength = static_cast<int32_t>(close - open + 1);
    entry->fieldParts = getArrayStrBySplitField(text.substr(open + 1, colon - open - 1));
    entry->evText = text;
}

// The four truncate functions share one signature so that parseDynamicEvList can keep the address
// of the chosen one in truncateFunc.
int32_t DizPreviewDecisionJson::truncateValByLeftOpenRightOpen(int32_t v, const std::pair<int32_t, int32_t>& r) {
    return clampTo(v, r);
}
int32_t DizPreviewDecisionJson::truncateValByLeftOpenRightClose(int32_t v, const std::pair<int32_t, int32_t>& r) {
    return clampTo(v, r);
}
int32_t DizPreviewDecisionJson::truncateValByLeftCloseRightOpen(int32_t v, const std::pair<int32_t, int32_t>& r) {
    return clampTo(v, r);
}
int32_t DizPreviewDecisionJson::truncateValByLeftCloseRightClose(int32_t v, const std::pair<int32_t, int32_t>& r) {
    return clampTo(v, r);
}

// Appends one node per array element behind a head that the caller has created. The head only
// carries planNum and the chain, so readers of the list start at head->next. The head should not
// have a chain yet, because its next pointer is overwritten. An empty array gives planNum 0 and no
// nodes.
void DizPreviewDecisionJson::parseDefaultResultPlan(json_object* plans, DIZPreviewDecisionType kind,
                                                    DecisionConditionResultNode** headPtr) {
    DecisionConditionResultNode* head = headPtr != nullptr ? *headPtr : nullptr;
    if (head == nullptr || plans == nullptr || !json_object_is_type(plans, json_type_array)) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "maybe the json object type is wrong");
        return;
    }
    const size_t n = json_object_array_length(plans);
    head->planNum = static_cast<uint32_t>(n);
    DecisionConditionResultNode* prev = head;
    for (size_t i = 0; i < n; ++i) {
        json_object* entry = json_object_array_get_idx(plans, i);
        // Nodes are allocated one by one and do not move, which keeps the level addresses recorded
        // in the indexes steady while the node lives.
        auto* plan = DIZ_TRACED(new DecisionConditionResultNode());
        json_object* cond = nullptr;
        if (getJsonObjectByNameJsonType(&cond, entry, DIZ_JSON_KEY_PLAN_CONDITION, json_type_object)) {
            ConditionData rootData;
            // Type 2 marks the root of a tree, a holder without an operator of its own;
            // printCondition prints only its children.
            rootData.nodeType = 2;
            plan->planCondition = DIZ_TRACED(new ConditionTreeNode(rootData, nullptr));
            constructConditionTree(cond, &plan->planCondition);
            checkCondition(plan->planCondition, "a plan");
        }
        json_object* res = nullptr;
        // An entry without a result object still gets its node, so planNum agrees with the chain,
        // and its levels keep their defaults.
        if (getJsonObjectByNameJsonType(&res, entry, DIZ_JSON_KEY_PLAN_RESULT, json_type_object))
            parseDecisionResultJso(&plan->planResult, kind, res);
        prev->next = plan;
        prev = plan;
    }
}

// Each label closes the bracket of the list before it, so labels and lists must stay in the same
// order and number. A level with the ints a and b begins as "[ptr:<address>, (int: a, b, ),
// (float: " and ends with ")]".
template <typename Level>
std::stringstream DizPreviewDecisionJson::printParamResMapIndex(const DizParamKeyIndex<Level>& index) {
    std::stringstream ss;
    const char* labels[] = {", (int: ", "), (float: ", "), (str: ", "), (intArr: ", "), (floatArr: ", "), (strArr: "};
    for (const auto& e : index) {
        ss << "[ptr:" << static_cast<const void*>(e.first);
        const std::vector<std::string>* lists[] = {&e.second.intKeyVec,    &e.second.floatKeyVec,
                                                   &e.second.strKeyVec,    &e.second.intArrKeyVec,
                                                   &e.second.floatArrKeyVec, &e.second.strArrKeyVec};
        for (int i = 0; i < 6; ++i) {
            ss << labels[i];
            for (const std::string& n : *lists[i]) ss << n << ", ";
        }
        ss << ")]";
    }
    return ss;
}

// The template body is in a source file, so these instantiations provide the code that callers
// elsewhere link to.
template std::stringstream DizPreviewDecisionJson::printParamResMapIndex(const DizParamKeyIndex<MultiAlgoLevel>&);
template std::stringstream DizPreviewDecisionJson::printParamResMapIndex(const DizParamKeyIndex<AlgoParamsLevel>&);
template std::stringstream DizPreviewDecisionJson::printParamResMapIndex(const DizParamKeyIndex<SingleAlgoLevel>&);

// Frees each head together with its chain. A null head is passed over, and afterwards the vector
// is empty, so no pointer to a deleted node stays in it.
void DizPreviewDecisionJson::freeResultPlan(std::vector<DecisionConditionResultNode*>* plans) {
    if (plans == nullptr) return;
    for (DecisionConditionResultNode* head : *plans) {
        DecisionConditionResultNode* n = head;
        while (n != nullptr) {
            // next has to be read before the node is deleted. The condition tree goes first
            // because the node holds the pointer to it, and dizUntraced undoes the tracing made at
            // creation while the node still exists.
            DecisionConditionResultNode* next = n->next;
            freeConditionTree(&n->planCondition);
            dizUntraced(n);
            delete n;
            n = next;
        }
    }
    plans->clear();
    plans->shrink_to_fit();
}
