// The preview decision configuration: decision nodes of four kinds with condition trees and
// result plans, read once per process from the configuration file against the parameter
// definitions, and the process-wide holder of the parsed and linked nodes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "PreviewDecisionLevel.h"

struct json_object;

enum DIZPreviewDecisionType : int32_t {
    DIZ_PREVIEW_DECISION_TYPE_NONE = 0,
    DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES = 1,
    DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO = 2,
    DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS = 3,
    DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO = 4,
};

enum DizDecisionJsonKeyType : int32_t {
    DIZ_JSON_KEY_MULTI_ALGO = 0,
    DIZ_JSON_KEY_SINGLE_ALGO,
    DIZ_JSON_KEY_PREREQUISITES,
    DIZ_JSON_KEY_ALGO,
    DIZ_JSON_KEY_ALGO_PARAM,
    DIZ_JSON_KEY_MODE,
    DIZ_JSON_KEY_CONDITION,
    DIZ_JSON_KEY_NEXT_MODE,
    DIZ_JSON_KEY_CHILD_MODE,
    DIZ_JSON_KEY_PLAN,
    DIZ_JSON_KEY_PLAN_CONDITION,
    DIZ_JSON_KEY_PLAN_RESULT,
    DIZ_JSON_KEY_DEFAULT_RESULT,
    DIZ_JSON_KEY_PREREQUISITE_RESULT,
    DIZ_JSON_KEY_ALGO_RESULT,
    DIZ_JSON_KEY_ALGO_PARAMS_RESULT,
    DIZ_JSON_KEY_SINGLE_ALGO_RESULT,
    DIZ_JSON_KEY_CONDITION_PARAMS,
    DIZ_JSON_KEY_COUNT,
};

// The word of a key of the configuration format; null outside the table.
const char* dizDecisionJsonKeyWord(int key);

enum ConditionValType : int32_t {
    CONDITION_VAL_INT32 = 0,
    CONDITION_VAL_INT64 = 1,
    CONDITION_VAL_FLOAT = 2,
    CONDITION_VAL_DOUBLE = 3,
    CONDITION_VAL_BOOL = 4,
    CONDITION_VAL_STRING = 5,
    CONDITION_VAL_OTHER = 6,
};

struct ConditionVal {
    ConditionValType type = CONDITION_VAL_INT32;
    int32_t int32Val = 0;
    int64_t int64Val = 0;
    float floatVal = 0.0f;
    double doubleVal = 0.0;
    bool boolVal = false;
    std::string stringVal;

    // 6 for anything but "int32", "int64", "float", "double", "bool", "string".
    static ConditionValType str2ConditionValType(const std::string& name);
    // The value of the type as text (six decimals for floating values, "1"/"0" for bools).
    std::string getConditionValStr() const;
};

// Short type names of the condition texts: "I32", "I64", "F", "D", "B", "S".
const char* conditionTypeLetters(int type);

// source, variable, default value, default value type, the whole field text.
using DizFieldParts = std::array<std::string, 5>;

enum class DizRelOp : uint8_t { None, Eq, NotEq, Gt, Lt, Egt, Elt };
// The operator of a comparison word ("eq", "not_eq", "gt", "lt", "egt", "elt"); None otherwise.
DizRelOp dizRelOpOf(const std::string& word);

struct RelationalOperationStruct {
    DizFieldParts fieldParts;
    ConditionVal constant;
};

struct ConditionData {
    uint32_t nodeType = 0;  // 0 comparison, 1 group, 2 root
    std::string operatorName;
    std::string logicalSymbol;
    bool isInverse = false;
    uint32_t childNum = 0;
    RelationalOperationStruct relation;
    uint32_t depth = 0;
    uint32_t index = 0;
    DizRelOp op = DizRelOp::None;  // the comparison's operator word, resolved once
};

struct ConditionTreeNode {
    ConditionTreeNode(const ConditionData& d, ConditionTreeNode* p) : data(d), parent(p) {}
    ConditionData data;
    ConditionTreeNode* firstChild = nullptr;
    ConditionTreeNode* nextSibling = nullptr;
    ConditionTreeNode* parent = nullptr;
};

// One dynamic element of "captureEVList": an expression with one braced, clamped variable.
struct DynamicEvList {
    using Truncate = int32_t (*)(int32_t, const std::pair<int32_t, int32_t>&);
    bool isValid = false;
    std::string evText;
    Truncate truncateFunc = nullptr;
    DizFieldParts fieldParts;
    int32_t braceStart = -1;
    int32_t braceLength = -1;
    std::pair<int32_t, int32_t> range{-36, 36};
};

// Names a result level sets, by value type.
struct ParamKeyVec {
    std::vector<std::string> intKeyVec;
    std::vector<std::string> floatKeyVec;
    std::vector<std::string> strKeyVec;
    std::vector<std::string> intArrKeyVec;
    std::vector<std::string> floatArrKeyVec;
    std::vector<std::string> strArrKeyVec;
    std::vector<std::string>& byType(int type);
};

// The level records: a record per result of a node or plan, laid from its section's definitions.
class MultiAlgoLevel : public PreviewDecisionLevel {
public:
    MultiAlgoLevel();
    const ParamKeyVec* keys = nullptr;  // this level's index entry once the configuration is linked
};

class AlgoParamsLevel : public PreviewDecisionLevel {
public:
    AlgoParamsLevel();
    std::vector<DynamicEvList> dynamicEvLists;
    const ParamKeyVec* keys = nullptr;
};

class SingleAlgoLevel : public PreviewDecisionLevel {
public:
    SingleAlgoLevel();
    const ParamKeyVec* keys = nullptr;
};

struct DecisionResult {
    PreviewDecisionLevel prerequisiteLevel;
    MultiAlgoLevel multiAlgoLevel;
    AlgoParamsLevel algoParamsLevel;
    SingleAlgoLevel singleAlgoLevel;
};

// A plan (condition and result), or the head of a plan list (planNum set, no condition).
struct DecisionConditionResultNode {
    ConditionTreeNode* planCondition = nullptr;
    DecisionResult planResult;
    uint32_t planNum = 0;
    DecisionConditionResultNode* next = nullptr;
};

struct PreviewDecisionJsonNode {
    DIZPreviewDecisionType previewDecisionType = DIZ_PREVIEW_DECISION_TYPE_NONE;
    DecisionResult decisionResult;
    std::vector<DecisionConditionResultNode*> resultPlans;
    std::string mode;
    std::string nextMode = "null";
    std::string childMode = "null";
    ConditionTreeNode* conditionTree = nullptr;
    PreviewDecisionJsonNode* nextNode = nullptr;
    PreviewDecisionJsonNode* childNode = nullptr;
};

template <typename Level>
using DizParamKeyIndex = std::vector<std::pair<const Level*, ParamKeyVec>>;

// Which parameters each result level of the configuration set.
extern DizParamKeyIndex<MultiAlgoLevel> multiAlgoResMapIndex;
extern DizParamKeyIndex<AlgoParamsLevel> algoParamResMapIndex;
extern DizParamKeyIndex<SingleAlgoLevel> singleAlgoResMapIndex;

class DizPreviewDecisionJson : public PreviewDecisionLevel {
public:
    static constexpr const char* kConfigFilePath =
        "/odm/etc/camera/config/tavro_camera_preview_decision_config.json";

    DizPreviewDecisionJson();
    ~DizPreviewDecisionJson() override;
    DizPreviewDecisionJson(const DizPreviewDecisionJson&) = delete;
    DizPreviewDecisionJson& operator=(const DizPreviewDecisionJson&) = delete;

    bool readAndParseJson();
    bool readAndParseJson(const char* path);
    bool parseJsonData(json_object* root);
    bool parseSinglePreviewDecisionJson(const char* path, uint64_t* count, json_object* array,
                                        DIZPreviewDecisionType kind);
    void parseJsonParamsByMode(json_object* obj, PreviewDecisionJsonNode** node, DIZPreviewDecisionType kind);
    static bool getJsonObjectByNameJsonType(json_object** out, json_object* src, const std::string& name, int type);
    static bool getJsonObjectByNameJsonType(json_object** out, json_object* src, DizDecisionJsonKeyType key,
                                            int type);
    static bool getJsonObjectByJsonKey(json_object*& out, json_object* src, const std::string& key, int type);
    int32_t findModeIdByName(const std::string& mode) const;

    // Condition trees.
    void parseConditionJson2ConditionTree(json_object* obj, PreviewDecisionJsonNode** node);
    static void constructConditionTree(json_object* obj, ConditionTreeNode** parent);
    static RelationalOperationStruct getVarConstantTuple(json_object* value);
    static DizFieldParts getArrayStrBySplitField(const std::string& field);
    static void freeConditionTree(ConditionTreeNode** root);

    // Result plans.
    void parseDecisionResultJso(DecisionResult* result, DIZPreviewDecisionType kind, json_object* obj);
    void parseDefaultResultPlan(json_object* plans, DIZPreviewDecisionType kind, DecisionConditionResultNode** head);
    static bool updateIntValByJsonVal(int32_t value, const std::string& name, std::pair<int32_t, DizIntAllowed>& p);
    static bool updateValByJsonVal(float value, const std::string& name, std::pair<float, std::set<float>>& p);
    static bool updateValByJsonVal(const std::string& value, const std::string& name,
                                   std::pair<std::string, std::set<std::string>>& p);
    template <typename Level>
    static bool updateIntArrayByJso(json_object* array, const std::string& name,
                                    std::pair<std::vector<int32_t>, DizIntAllowed>& p, Level& level);
    static bool updateArrayByJso(json_object* array, const std::string& name,
                                 std::pair<std::vector<float>, std::set<float>>& p);
    static bool updateArrayByJso(json_object* array, const std::string& name,
                                 std::pair<std::vector<std::string>, std::set<std::string>>& p);
    static void parseDynamicEvList(const std::string& text, DynamicEvList* entry);
    static int32_t truncateValByLeftOpenRightOpen(int32_t v, const std::pair<int32_t, int32_t>& r);
    static int32_t truncateValByLeftOpenRightClose(int32_t v, const std::pair<int32_t, int32_t>& r);
    static int32_t truncateValByLeftCloseRightOpen(int32_t v, const std::pair<int32_t, int32_t>& r);
    static int32_t truncateValByLeftCloseRightClose(int32_t v, const std::pair<int32_t, int32_t>& r);
    template <typename Level>
    static void updateMapIndex(const std::string& name, const Level* level, int valueType,
                               DizParamKeyIndex<Level>& index);
    static void updateSingleMapIndex(const std::string& name, std::vector<std::string>& names);
    template <typename Level>
    static std::stringstream printParamResMapIndex(const DizParamKeyIndex<Level>& index);
    static void freeResultPlan(std::vector<DecisionConditionResultNode*>* plans);

    // The parsed configuration as text: every node with its links, condition, the values its
    // results set and its plans (for reviews and tests).
    std::string printTree() const;
    static std::string printCondition(const ConditionTreeNode* node);

    // Conditions that cannot be evaluated as written (two top-level terms, an unknown group
    // word), found while parsing; the holder refuses a configuration with any.
    uint32_t mMalformedConditions = 0;

    uint64_t mModeIdCounter = 0;
    uint64_t mPrerequisiteNodeNum = 0;
    uint64_t mMultiAlgoNodeNum = 0;
    uint64_t mAlgoParamNodeNum = 0;
    uint64_t mSingleAlgoNodeNum = 0;
    std::vector<PreviewDecisionJsonNode*> mAllJsonNodes;
    std::unordered_map<std::string, uint64_t> mModeIdMap;

private:
    // Checks a built condition root; logs and counts what cannot be evaluated.
    void checkCondition(const ConditionTreeNode* root, const std::string& owner);
};

// The process-wide parsed configuration.
class DizPreviewDecisionTreeInstance {
public:
    static DizPreviewDecisionTreeInstance& getInstance();
    DizPreviewDecisionTreeInstance();
    ~DizPreviewDecisionTreeInstance();
    DizPreviewDecisionTreeInstance(const DizPreviewDecisionTreeInstance&) = delete;
    DizPreviewDecisionTreeInstance& operator=(const DizPreviewDecisionTreeInstance&) = delete;

    void initPreviewDecisionJson();
    void initPreviewDecisionJson(const char* path);
    PreviewDecisionJsonNode* getMultiHeadNode() const { return multiAlgoHeadNode; }
    PreviewDecisionJsonNode* getSingleHeadNode() const { return singleAlgoHeadNode; }
    const DizPreviewDecisionJson* parser() const { return mPreviewDecisionJson; }

    // Drops the parsed configuration and the parameter tables, then reads both files again
    // (the parameter file first). For tests and tools that replace the files in one process.
    static void reload(const char* paramPath, const char* configPath);

    PreviewDecisionJsonNode* multiAlgoHeadNode = nullptr;
    PreviewDecisionJsonNode* singleAlgoHeadNode = nullptr;
    DizPreviewDecisionJson* mPreviewDecisionJson = nullptr;

private:
    void release();
    bool linkNodes();
};
