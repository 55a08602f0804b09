// The configuration reader: the four node lists into decision nodes, and condition objects
// into condition trees.
#include "DizPreviewDecisionJson.h"

#include <fcntl.h>
#include <json.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DecisionTrace.h"
#include "TimeCostStatistics.h"

namespace {

// The match is exact, so modes don't stack: mode 4 turns on timing but not the mode 1 dumps, and
// code that wants timing in two modes has to test both.
bool debugMode(int m) { return g_debugPreviewDecisionJsonTreeMode == m; }

// Indexed directly by DizDecisionJsonKeyType, so the order of the words must follow the enum:
// inserting a word in the middle without the matching enum entry shifts every later lookup to the
// wrong JSON key.
constexpr const char* kKeyWords[DIZ_JSON_KEY_COUNT] = {
    "multiAlgo",     "singleAlgo",    "prerequisites", "algo",       "algoParam",          "mode",
    "condition",     "nextMode",      "childMode",     "plan",       "planCondition",      "planResult",
    "defaultResult", "prerequisiteResult", "algoResult", "algoParamsResult", "singleAlgoResult",
    "conditionParams",
};

// The match is exact and case-sensitive, and an unrecognised word gives None instead of an error.
// Callers holding a raw JSON key must cut off its digits first, since "gt1" doesn't match "gt".
DizRelOp opOf(const std::string& w) {
    if (w == "eq") return DizRelOp::Eq;
    if (w == "not_eq") return DizRelOp::NotEq;
    if (w == "gt") return DizRelOp::Gt;
    if (w == "lt") return DizRelOp::Lt;
    if (w == "egt") return DizRelOp::Egt;
    if (w == "elt") return DizRelOp::Elt;
    return DizRelOp::None;
}

}  // namespace

DizRelOp dizRelOpOf(const std::string& word) { return opOf(word); }

const char* dizDecisionJsonKeyWord(int key) {
    // Key 18 has no word (the table ends at 17): it fails like the keys above it.
    return key >= 0 && key < DIZ_JSON_KEY_COUNT ? kKeyWords[key] : nullptr;
}

// The position in the name list is cast straight to the enum, so the list and the first six values
// of ConditionValType must keep the same order. For example "double" is found at i = 3 and becomes
// the type with value 3. Any other spelling gives CONDITION_VAL_OTHER.
ConditionValType ConditionVal::str2ConditionValType(const std::string& name) {
    static const char* const names[] = {"int32", "int64", "float", "double", "bool", "string"};
    for (int i = 0; i < 6; ++i)
        if (name == names[i]) return static_cast<ConditionValType>(i);
    return CONDITION_VAL_OTHER;
}

std::string ConditionVal::getConditionValStr() const {
    switch (type) {
        case CONDITION_VAL_INT64: return std::to_string(int64Val);
        case CONDITION_VAL_FLOAT: return std::to_string(floatVal);
        case CONDITION_VAL_DOUBLE: return std::to_string(doubleVal);
        case CONDITION_VAL_BOOL: return boolVal ? "1" : "0";
        case CONDITION_VAL_STRING: return stringVal;
        default: return std::to_string(int32Val);
    }
}

// Uses the same numbering as the name list in str2ConditionValType. A number outside 0 to 5 gives
// "I32", in line with getConditionValStr, which also treats an unknown type as a 32-bit integer.
const char* conditionTypeLetters(int type) {
    static const char* const letters[] = {"I32", "I64", "F", "D", "B", "S"};
    return type >= 0 && type < 6 ? letters[type] : "I32";
}

DizPreviewDecisionJson::DizPreviewDecisionJson() = default;

// mAllJsonNodes is the list through which the nodes are released. Each node's condition tree and
// result plans are separate allocations reached through the node, so they must be freed before the
// node itself is deleted.
DizPreviewDecisionJson::~DizPreviewDecisionJson() {
    for (PreviewDecisionJsonNode* node : mAllJsonNodes) {
        freeConditionTree(&node->conditionTree);
        freeResultPlan(&node->resultPlans);
        dizUntraced(node);
        delete node;
    }
    mAllJsonNodes.clear();
    mModeIdMap.clear();
    clearParamTables();
    multiAlgoResMapIndex.clear();
    algoParamResMapIndex.clear();
    singleAlgoResMapIndex.clear();
}

bool DizPreviewDecisionJson::readAndParseJson() { return readAndParseJson(kConfigFilePath); }

// Returns true only if the file opens, parses as JSON and contains all four node lists. A
// malformed condition or a node without a mode doesn't turn the result to false; those are only
// logged, and malformed conditions are also counted.
bool DizPreviewDecisionJson::readAndParseJson(const char* path) {
    const int fd = dizfs::open(path, O_RDONLY);
    if (fd < 0) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "unable to open %s: %s, not support json preview decision", path,
                 strerror(errno));
        return false;
    }
    const bool timed = debugMode(3) || debugMode(4);
    // The clock is read only when timing is on; t0 stays 0 otherwise, and is then never used.
    const uint64_t t0 = timed ? TimeCostStatistics::getTimeMicro() : 0;
    bool ret = false;
    json_object* root = json_object_from_fd(fd);
    if (root == nullptr) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "unable to parse contents of %s: %s", path, json_util_get_last_err());
    } else {
        ret = parseJsonData(root);
        // Dropping this reference frees the whole JSON tree, and the objects handed out by the
        // lookup helpers are borrowed pointers into it. Whatever a node has to keep must therefore
        // be copied while parseJsonData runs, as the mode names are.
        json_object_put(root);
    }
    close(fd);
    if (timed)
        DIZ_LOGI(ALGO_PREVIEWDECISION, "[time stat]: %llu us",
                 static_cast<unsigned long long>(TimeCostStatistics::getTimeMicro() - t0));
    DIZ_LOGI(ALGO_PREVIEWDECISION, "X readRet: %d", ret ? 1 : 0);
    return ret;
}

// Walks the four lists in a fixed order, which is also the order in which nodes enter
// mAllJsonNodes and mode ids are handed out. Reordering the table therefore changes the ids.
bool DizPreviewDecisionJson::parseJsonData(json_object* root) {
    if (root == nullptr) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "invalid json object : %p", static_cast<void*>(root));
        return false;
    }
    // One row per node list: the two keys that form its path in the file, the member that receives
    // its length, and the kind given to its nodes.
    struct List {
        DizDecisionJsonKeyType outer, inner;
        uint64_t* count;
        DIZPreviewDecisionType kind;
    };
    const List lists[] = {
        {DIZ_JSON_KEY_MULTI_ALGO, DIZ_JSON_KEY_PREREQUISITES, &mPrerequisiteNodeNum,
         DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES},
        {DIZ_JSON_KEY_MULTI_ALGO, DIZ_JSON_KEY_ALGO, &mMultiAlgoNodeNum, DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO},
        {DIZ_JSON_KEY_MULTI_ALGO, DIZ_JSON_KEY_ALGO_PARAM, &mAlgoParamNodeNum, DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS},
        {DIZ_JSON_KEY_SINGLE_ALGO, DIZ_JSON_KEY_ALGO, &mSingleAlgoNodeNum, DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO},
    };
    const bool timed = debugMode(4);
    uint64_t times[4] = {};
    const uint64_t start = timed ? TimeCostStatistics::getTimeMicro() : 0;
    for (int i = 0; i < 4; ++i) {
        const List& l = lists[i];
        // The two words are joined into a path that the lookup resolves in one go, such as
        // "multiAlgo/algoParam". The inner word "algo" occurs under both outer keys, so it can't
        // identify a list by itself.
        const std::string path = std::string(kKeyWords[l.outer]) + "/" + kKeyWords[l.inner];
        json_object* array = nullptr;
        // A missing list, or one that isn't an array, ends the load here, but nodes and mode ids
        // from earlier lists stay in place. With no "multiAlgo/algoParam", for instance, the
        // prerequisite and multi-algo nodes are already stored when false is returned. An empty
        // array is accepted and gives a count of 0.
        if (!getJsonObjectByNameJsonType(&array, root, path, json_type_array)) return false;
        const uint64_t t = timed ? TimeCostStatistics::getTimeMicro() : 0;
        parseSinglePreviewDecisionJson(path.c_str(), l.count, array, l.kind);
        if (timed) times[i] = TimeCostStatistics::getTimeMicro() - t;
    }
    if (timed)
        DIZ_LOGI(ALGO_PREVIEWDECISION,
                 "[time stat]: %llu us, multiAlgo {prerequisites: %llu us, algo: %llu us, AlgoParams: %llu us}, "
                 "singleAlgo {singleAlgo: %llu us}",
                 static_cast<unsigned long long>(TimeCostStatistics::getTimeMicro() - start),
                 static_cast<unsigned long long>(times[0]), static_cast<unsigned long long>(times[1]),
                 static_cast<unsigned long long>(times[2]), static_cast<unsigned long long>(times[3]));
    // The log level is tested as well as the debug mode so that the index dumps aren't built as
    // strings when nothing would print them.
    if (debugMode(1) && dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_PREVIEWDECISION.id)) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "multiAlgoResMapIndex: size-%d, %s", static_cast<int>(multiAlgoResMapIndex.size()),
                 printParamResMapIndex(multiAlgoResMapIndex).str().c_str());
        DIZ_LOGI(ALGO_PREVIEWDECISION, "algoParamResMapIndex: size-%d, %s", static_cast<int>(algoParamResMapIndex.size()),
                 printParamResMapIndex(algoParamResMapIndex).str().c_str());
        DIZ_LOGI(ALGO_PREVIEWDECISION, "singleAlgoResMapIndex: size-%d, %s",
                 static_cast<int>(singleAlgoResMapIndex.size()), printParamResMapIndex(singleAlgoResMapIndex).str().c_str());
    }
    return true;
}

// Turns one array into nodes, one for each element. The return value only tells whether there was
// an array to read; problems inside elements don't affect it.
bool DizPreviewDecisionJson::parseSinglePreviewDecisionJson(const char* path, uint64_t* count, json_object* array,
                                                           DIZPreviewDecisionType kind) {
    if (array == nullptr) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "json object from %s is null, please check!!!", path);
        return false;
    }
    const size_t length = json_object_array_length(array);
    *count = length;
    if (debugMode(1))
        DIZ_LOGI(ALGO_PREVIEWDECISION, "[previewDecisionType: %d, mode: %s, length: %d]", kind, path,
                 static_cast<int>(length));
    for (size_t i = 0; i < length; ++i) {
        const bool timed = debugMode(4);
        const uint64_t t0 = timed ? TimeCostStatistics::getTimeMicro() : 0;
        uint64_t tCond = 0;
        uint64_t tRes = 0;
        json_object* elem = json_object_array_get_idx(array, i);
        // A node is created before the element is inspected and is stored even when the element is
        // null or not an object. The list thus contributes exactly *count nodes, and array
        // position i keeps its place within the list's stretch of mAllJsonNodes.
        PreviewDecisionJsonNode* node = DIZ_TRACED(new PreviewDecisionJsonNode());
        if (elem != nullptr && json_object_is_type(elem, json_type_object)) {
            if (debugMode(1))
                DIZ_LOGI(ALGO_PREVIEWDECISION, "[traverse index: %zu jso: %s]", i, json_object_to_json_string(elem));
            json_object* cond = nullptr;
            // The condition is optional: without one, conditionTree isn't assigned and the check
            // further down is skipped when it is null.
            if (getJsonObjectByNameJsonType(&cond, elem, DIZ_JSON_KEY_CONDITION, json_type_object))
                parseConditionJson2ConditionTree(cond, &node);
            if (timed) tCond = TimeCostStatistics::getTimeMicro() - t0;
            parseJsonParamsByMode(elem, &node, kind);
            // Elapsed time since t0 minus the condition share. If 50 us have passed and tCond is
            // 30, the result share is 20.
            if (timed) tRes = TimeCostStatistics::getTimeMicro() - t0 - tCond;
            // This has to come after parseJsonParamsByMode, which fills in the mode used in the
            // messages and sets the type. An element without a usable mode never gets its type set
            // there.
            if (node->previewDecisionType != DIZ_PREVIEW_DECISION_TYPE_NONE && node->conditionTree != nullptr)
                checkCondition(node->conditionTree, node->mode);
        } else {
            DIZ_LOGE(ALGO_PREVIEWDECISION, "%s has empty object", path);
        }
        mAllJsonNodes.push_back(node);
        if (timed)
            DIZ_LOGI(ALGO_PREVIEWDECISION,
                     "[i: %zu length: %d] [time stat]: %llu us, parseConditionJson: %llu us, parseResultJson: %llu us",
                     i, static_cast<int>(length),
                     static_cast<unsigned long long>(TimeCostStatistics::getTimeMicro() - t0),
                     static_cast<unsigned long long>(tCond), static_cast<unsigned long long>(tRes));
    }
    return true;
}

// Fills in the names, the kind and the results of a node. The mode is mandatory: without it the
// function returns before touching the node, so no id is assigned and no result is read. nextMode
// and childMode are optional links to other modes, stored by name without checking that such a
// mode exists.
void DizPreviewDecisionJson::parseJsonParamsByMode(json_object* obj, PreviewDecisionJsonNode** nodePtr,
                                                   DIZPreviewDecisionType kind) {
    PreviewDecisionJsonNode* node = nodePtr != nullptr ? *nodePtr : nullptr;
    json_object* mode = nullptr;
    if (obj == nullptr || node == nullptr ||
        !getJsonObjectByNameJsonType(&mode, obj, DIZ_JSON_KEY_MODE, json_type_string)) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "maybe get mode error, please check json config");
        return;
    }
    node->mode = json_object_get_string(mode);
    json_object* link = nullptr;
    if (getJsonObjectByNameJsonType(&link, obj, DIZ_JSON_KEY_NEXT_MODE, json_type_string))
        node->nextMode = json_object_get_string(link);
    if (getJsonObjectByNameJsonType(&link, obj, DIZ_JSON_KEY_CHILD_MODE, json_type_string))
        node->childMode = json_object_get_string(link);
    // emplace keeps the first entry for a repeated name, while the counter moves on regardless.
    // With the counter at 5, the modes A, A, B give A id 5 and B id 7, so ids can have gaps and
    // the counter isn't the number of distinct modes.
    mModeIdMap.emplace(node->mode, mModeIdCounter);
    ++mModeIdCounter;
    node->previewDecisionType = kind;

    // DIZ_JSON_KEY_COUNT serves as the "no results" marker. Prerequisite nodes keep it, so their
    // results are not looked up. A new kind that carries results needs its own line here.
    DizDecisionJsonKeyType resultKey = DIZ_JSON_KEY_COUNT;
    if (kind == DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO) resultKey = DIZ_JSON_KEY_ALGO_RESULT;
    if (kind == DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS) resultKey = DIZ_JSON_KEY_ALGO_PARAMS_RESULT;
    if (kind == DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO) resultKey = DIZ_JSON_KEY_SINGLE_ALGO_RESULT;
    if (resultKey == DIZ_JSON_KEY_COUNT) {
        if (debugMode(1)) {
            if (kind == DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES)
                DIZ_LOGD(ALGO_PREVIEWDECISION, "DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES not support result");
            else
                DIZ_LOGD(ALGO_PREVIEWDECISION, "previewDecisionType not support result");
        }
    } else {
        json_object* results = nullptr;
        if (getJsonObjectByNameJsonType(&results, obj, resultKey, json_type_array)) {
            const size_t n = json_object_array_length(results);
            for (size_t i = 0; i < n; ++i) {
                json_object* entry = json_object_array_get_idx(results, i);
                // A null or non-object entry is skipped, and the remaining entries are still read.
                if (entry == nullptr || !json_object_is_type(entry, json_type_object)) continue;
                json_object* def = nullptr;
                // An entry may hold a default result, a plan, or both. Default results from all
                // entries go into the same decisionResult, whereas each plan array gets its own
                // chain in resultPlans.
                if (getJsonObjectByNameJsonType(&def, entry, DIZ_JSON_KEY_DEFAULT_RESULT, json_type_object))
                    parseDecisionResultJso(&node->decisionResult, kind, def);
                json_object* plans = nullptr;
                if (getJsonObjectByNameJsonType(&plans, entry, DIZ_JSON_KEY_PLAN, json_type_array)) {
                    // The head is allocated before parsing and stored whatever the array contains,
                    // so an empty plan array still adds an element to resultPlans. The destructor
                    // hands that list to freeResultPlan.
                    DecisionConditionResultNode* head = DIZ_TRACED(new DecisionConditionResultNode());
                    parseDefaultResultPlan(plans, kind, &head);
                    node->resultPlans.push_back(head);
                }
            }
        }
    }
    if (debugMode(1))
        DIZ_LOGI(ALGO_PREVIEWDECISION, "PrerequisiteLevel currentNode:[%s], nextNode:[%s], childNode:[%s]",
                 node->mode.c_str(), node->nextMode.c_str(), node->childMode.c_str());
}

// The name is resolved as a JSON pointer, so a slash in it steps into a nested object:
// "multiAlgo/algo" becomes "/multiAlgo/algo". The type must match exactly; an integer doesn't pass
// as a double. *out is written only on success and is borrowed from src, so the caller must not
// release it.
bool DizPreviewDecisionJson::getJsonObjectByNameJsonType(json_object** out, json_object* src,
                                                         const std::string& name, int type) {
    if (src == nullptr || name.empty() || out == nullptr) return false;
    const std::string pointer = "/" + name;
    json_object* found = nullptr;
    // json-c represents a JSON null as a null pointer, so an explicit null is treated like an
    // absent key and causes no error message.
    if (json_pointer_get(src, pointer.c_str(), &found) != 0 || found == nullptr) return false;
    const json_type t = json_object_get_type(found);
    if (t != static_cast<json_type>(type)) {
        if (t != json_type_null)
            DIZ_LOGE(ALGO_PREVIEWDECISION, "get [%s] failed, the type [%s, %s] is inconsistent, please check!!!",
                     name.c_str(), json_type_to_name(static_cast<json_type>(type)), json_type_to_name(t));
        return false;
    }
    if (debugMode(1))
        DIZ_LOGI(ALGO_PREVIEWDECISION, "get [%s] successfully, type: [%s] destJso: %s", name.c_str(),
                 json_type_to_name(t), json_object_to_json_string(found));
    *out = found;
    return true;
}

// No caller keeps the keys it looked up, so the key form takes no list to append copies of them to.
bool DizPreviewDecisionJson::getJsonObjectByNameJsonType(json_object** out, json_object* src,
                                                         DizDecisionJsonKeyType key, int type) {
    const char* word = dizDecisionJsonKeyWord(key);
    if (word == nullptr) return false;
    return getJsonObjectByNameJsonType(out, src, std::string(word), type);
}

// Differs from the lookup by name in its logging: a missing key or a wrong type is reported only
// in debug mode 1. On failure out keeps its previous value, so callers must go by the return
// value.
bool DizPreviewDecisionJson::getJsonObjectByJsonKey(json_object*& out, json_object* src, const std::string& key,
                                                    int type) {
    // json-c refuses a null source, and the level tables never hold an empty name (skipped at load).
    if (src != nullptr && !key.empty()) {
        const std::string pointer = "/" + key;
        json_object* found = nullptr;
        if (json_pointer_get(src, pointer.c_str(), &found) == 0 && found != nullptr &&
            json_object_is_type(found, static_cast<json_type>(type))) {
            if (debugMode(1)) DIZ_LOGI(ALGO_PREVIEWDECISION, "srcJso: %s", json_object_to_json_string(found));
            out = found;
            return true;
        }
    }
    if (debugMode(1))
        DIZ_LOGE(ALGO_PREVIEWDECISION, "get jsonObj failed, jsonKeyStr: %s, jsonType: %s, srcJso: %s", key.c_str(),
                 json_type_to_name(static_cast<json_type>(type)),
                 src != nullptr ? json_object_to_json_string(src) : "null");
    return false;
}

// Returns -1 for a name that was never registered. For a name used by several nodes it returns the
// id of the first.
int32_t DizPreviewDecisionJson::findModeIdByName(const std::string& mode) const {
    auto it = mModeIdMap.find(mode);
    return it == mModeIdMap.end() ? -1 : static_cast<int32_t>(it->second);
}

// Puts an artificial root (nodeType 2) above the terms of the condition object. The root carries
// no operator; it gives constructConditionTree a parent to hang the first level on, and its
// childNum later tells checkCondition how many top-level terms there were.
void DizPreviewDecisionJson::parseConditionJson2ConditionTree(json_object* obj, PreviewDecisionJsonNode** node) {
    if (obj == nullptr || node == nullptr || *node == nullptr) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "invalid condition json object");
        return;
    }
    if (debugMode(1)) DIZ_LOGI(ALGO_PREVIEWDECISION, "condition: %s", json_object_to_json_string(obj));
    ConditionData rootData;
    rootData.nodeType = 2;
    ConditionTreeNode* root = DIZ_TRACED(new ConditionTreeNode(rootData, nullptr));
    constructConditionTree(obj, &root);
    (*node)->conditionTree = root;
}

// Adds one child per key of obj below the parent, recursing for nested objects. Children form a
// first-child/next-sibling chain in the order of the keys. For {"and": {"gt1": [..], "lt2": [..]}}
// the root gets one child, "and", which gets the children "gt" with index 1 and "lt" with index 2,
// one level deeper.
void DizPreviewDecisionJson::constructConditionTree(json_object* obj, ConditionTreeNode** parentPtr) {
    ConditionTreeNode* parent = parentPtr != nullptr ? *parentPtr : nullptr;
    if (parent == nullptr || obj == nullptr || !json_object_is_type(obj, json_type_object)) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "maybe the json object type is wrong");
        return;
    }
    if (debugMode(1)) DIZ_LOGI(ALGO_PREVIEWDECISION, "condition: %s", json_object_to_json_string(obj));
    uint32_t index = 0;
    ConditionTreeNode* prev = nullptr;
    json_object_object_foreach(obj, key, value) {
        ++index;
        // Keys within a JSON object must be unique, so repeated operators are told apart by
        // digits, as in "eq1" and "eq2". The word is cut at the first digit, which gives "eq" for
        // both; anything after the digits is dropped too.
        std::string word(key, strcspn(key, "0123456789"));
        ConditionData d;
        d.operatorName = word;
        d.depth = parent->data.depth + 1;
        d.index = index;
        ConditionTreeNode* made = nullptr;
        // An object is a group of further terms; any other value becomes a leaf (nodeType 0). If
        // the value isn't a usable array, getVarConstantTuple gives the leaf an empty relation,
        // but the leaf still takes its place in the chain and in the index.
        if (value == nullptr || !json_object_is_type(value, json_type_object)) {
            d.nodeType = 0;
            d.relation = getVarConstantTuple(value);
            d.op = opOf(word);
            made = DIZ_TRACED(new ConditionTreeNode(d, parent));
        } else {
            // A group word other than the ones handled below leaves logicalSymbol empty.
            // checkCondition relies on that to detect an unknown group, so a new word must set a
            // symbol here.
            d.nodeType = 1;
            if (word == "and") d.logicalSymbol = "&&";
            // "not" may hold several terms: they are joined with && and the joined result is
            // marked as inverted.
            if (word == "not") {
                d.logicalSymbol = "&&";
                d.isInverse = true;
            }
            if (word == "or") {
                d.logicalSymbol = "||";
                d.isInverse = true;
            }
            made = DIZ_TRACED(new ConditionTreeNode(d, parent));
            // The group node must exist before the recursion, because its children take their
            // depth from it and the recursive call writes childNum into it.
            constructConditionTree(value, &made);
        }
        if (prev == nullptr)
            parent->firstChild = made;
        else
            prev->nextSibling = made;
        prev = made;
    }
    // index has counted every key, leaves and groups alike. An empty object leaves it at 0 and
    // firstChild unset.
    parent->data.childNum = index;
}

// Reads a leaf of the form [field, constant] or [field, constant, type]. Any other length, an
// unknown type or a string type without a string constant gives back a default relation, with
// neither the field nor the constant filled in.
RelationalOperationStruct DizPreviewDecisionJson::getVarConstantTuple(json_object* value) {
    RelationalOperationStruct rel;
    if (value == nullptr || !json_object_is_type(value, json_type_array)) return rel;
    const size_t n = json_object_array_length(value);
    if (n != 2 && n != 3) return rel;
    json_object* field = json_object_array_get_idx(value, 0);
    json_object* constant = json_object_array_get_idx(value, 1);
    DizFieldParts parts;
    if (field != nullptr && json_object_is_type(field, json_type_string))
        parts = getArrayStrBySplitField(json_object_get_string(field));
    std::string explicitType;
    if (n == 3) {
        json_object* t = json_object_array_get_idx(value, 2);
        if (t != nullptr && json_object_is_type(t, json_type_string)) explicitType = json_object_get_string(t);
    }
    ConditionValType type = CONDITION_VAL_OTHER;
    // The type is taken from the first source that names one: the fourth part of the field, then
    // the third array element, then the JSON type of the constant. ["s->w->0->int64", 7, "float"]
    // is therefore an int64. A misspelt name in the field doesn't fall through to the next source;
    // it ends in CONDITION_VAL_OTHER and an empty relation.
    if (!parts[3].empty()) {
        type = ConditionVal::str2ConditionValType(parts[3]);
    } else if (!explicitType.empty()) {
        type = ConditionVal::str2ConditionValType(explicitType);
    } else if (constant != nullptr) {
        switch (json_object_get_type(constant)) {
            case json_type_boolean: type = CONDITION_VAL_BOOL; break;
            // Without a named type a fractional constant is kept as float and an integer as int32.
            // Double precision or a 64-bit range has to be requested by name.
            case json_type_double: type = CONDITION_VAL_FLOAT; break;
            case json_type_int: type = CONDITION_VAL_INT32; break;
            case json_type_string: type = CONDITION_VAL_STRING; break;
            default: type = CONDITION_VAL_OTHER; break;
        }
    }
    ConditionVal c;
    c.type = type;
    switch (type) {
        // json-c's number getters convert instead of failing: a null constant reads as 0, and an
        // integer beyond the 32-bit range is clamped to its limit. [field, null, "int32"]
        // therefore compares with 0.
        case CONDITION_VAL_INT32: c.int32Val = json_object_get_int(constant); break;
        case CONDITION_VAL_INT64: c.int64Val = json_object_get_int64(constant); break;
        case CONDITION_VAL_FLOAT: c.floatVal = static_cast<float>(json_object_get_double(constant)); break;
        case CONDITION_VAL_DOUBLE: c.doubleVal = json_object_get_double(constant); break;
        case CONDITION_VAL_BOOL: c.boolVal = json_object_get_boolean(constant) != 0; break;
        case CONDITION_VAL_STRING: {
            // Unlike the numeric cases, a string needs an actual JSON string, because text is
            // hashed and copied below and must not be null.
            if (constant == nullptr || !json_object_is_type(constant, json_type_string)) return rel;
            const char* text = json_object_get_string(constant);
            int32_t number = 0;
            const int32_t h = static_cast<int32_t>(bkdrHash(text, 0));
            // A string can be the name of an enum value of the variable in parts[1]. If the lookup
            // by hash succeeds, the constant is stored as its number and its type changes to
            // int32, even though a string was declared; otherwise the text itself is kept.
            if (isEnumParamByKey(parts[1], h, number)) {
                c.type = CONDITION_VAL_INT32;
                c.int32Val = number;
            } else {
                c.stringVal = text;
            }
            break;
        }
        default: return rel;
    }
    rel.fieldParts = std::move(parts);
    rel.constant = std::move(c);
    return rel;
}

// Splits at "->" into source, variable, default value and value type, and keeps the whole text in
// slot 4. "s->w->0->int32" fills slots 0 to 3 with s, w, 0 and int32; "s->w" fills only the first
// two. An invalid field returns with all slots empty, including slot 4.
DizFieldParts DizPreviewDecisionJson::getArrayStrBySplitField(const std::string& field) {
    DizFieldParts parts;
    std::vector<size_t> seps;
    size_t pos = 0;
    while (pos + 1 < field.size()) {
        const size_t at = field.find("->", pos);
        if (at == std::string::npos) break;
        seps.push_back(at);
        pos = at + 2;
    }
    // Three separators make four pieces, the most that fit in slots 0 to 3. A fifth piece would
    // land in slot 4, which is reserved for the full text.
    if (seps.size() > 3) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "invalid field name from %s, please check config", field.c_str());
        return parts;
    }
    std::vector<std::string> pieces;
    size_t begin = 0;
    for (size_t s : seps) {
        pieces.push_back(field.substr(begin, s - begin));
        begin = s + 2;
    }
    // After a trailing separator begin equals the length of the field, for which substr returns an
    // empty piece. "s->" thus gives the source s and an empty variable.
    pieces.push_back(field.substr(begin));
    if (pieces.size() == 1) {
        // A name without a separator is the variable, not the source, so it goes to slot 1 and
        // slot 0 stays empty.
        parts[1] = pieces[0];
    } else {
        for (size_t i = 0; i < pieces.size(); ++i) parts[i] = pieces[i];
    }
    parts[4] = field;
    if (debugMode(1))
        DIZ_LOGI(ALGO_PREVIEWDECISION,
                 "[source: %s, variable: %s, default value: %s, default valueType: %s, str: %s]", parts[0].c_str(),
                 parts[1].c_str(), parts[2].c_str(), parts[3].c_str(), parts[4].c_str());
    return parts;
}

// Works through the tree with a queue instead of recursion, so long sibling chains don't use up
// the call stack. *root isn't reset, so the caller must not use it afterwards; the destructor
// deletes the owning node right away.
void DizPreviewDecisionJson::freeConditionTree(ConditionTreeNode** root) {
    if (root == nullptr || *root == nullptr) return;
    std::deque<ConditionTreeNode*> queue{*root};
    while (!queue.empty()) {
        ConditionTreeNode* n = queue.front();
        queue.pop_front();
        // Both links must be read before the node is deleted. Each node is linked from exactly one
        // place, its parent's firstChild or the preceding sibling, so none is queued twice.
        if (n->nextSibling != nullptr) queue.push_back(n->nextSibling);
        if (n->firstChild != nullptr) queue.push_back(n->firstChild);
        dizUntraced(n);
        delete n;
    }
}

// Logs and counts structural mistakes without changing or discarding the tree. root must not be
// null, which the caller checks. One condition can add several to mMalformedConditions: two
// top-level terms, one of them an unknown group, add 2.
void DizPreviewDecisionJson::checkCondition(const ConditionTreeNode* root, const std::string& owner) {
    if (root->data.childNum > 1) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "condition of %s has %u top-level terms, only one is allowed", owner.c_str(),
                 root->data.childNum);
        ++mMalformedConditions;
    }
    std::vector<const ConditionTreeNode*> stack{root->firstChild};
    while (!stack.empty()) {
        const ConditionTreeNode* n = stack.back();
        stack.pop_back();
        // Links are pushed without a test, so the ends of chains and childless nodes show up here
        // as null.
        if (n == nullptr) continue;
        if (n->data.nodeType == 1 && n->data.logicalSymbol.empty()) {
            DIZ_LOGE(ALGO_PREVIEWDECISION, "condition of %s has the unknown group word %s", owner.c_str(),
                     n->data.operatorName.c_str());
            ++mMalformedConditions;
        }
        // The sibling goes on the stack first so that the child is popped first; messages
        // therefore follow the order of the terms in the configuration.
        stack.push_back(n->nextSibling);
        stack.push_back(n->firstChild);
    }
}
