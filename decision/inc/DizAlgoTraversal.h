// The algorithm-traversal test mode of the decision tree: the records of the enumerated cases,
// their ownership, and the questions the decision asks while one case is forced on the frames.
//
// The class statics are process-wide. Every entry into the traversal (the per-frame entry and
// the host's release) holds traversalMutex(), so two decision objects never touch them at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <json_types.h>

#include "DizPreviewDecisionJson.h"

struct charArrayPtrAddress;
namespace android {
struct decisionInput_info_t;
}

// Condition node of the traversal: a condition part, the value chosen for a case and the value
// lists of merged conditions.
struct AlgoTraversalConditionNode {
    AlgoTraversalConditionNode();  // empty condition (type 2)
    AlgoTraversalConditionNode(const ConditionData& condition, const ConditionVal& value);

    ConditionData data;
    ConditionVal defaultVal;
    std::vector<int32_t> int32ValList;
    std::vector<int64_t> int64ValList;
    std::vector<float> floatValList;
    std::vector<double> doubleValList;
    std::vector<std::string> stringValList;
    std::vector<int32_t> excludeValList;
    std::string modeName;
    AlgoTraversalConditionNode* firstChild = nullptr;
    AlgoTraversalConditionNode* nextSibling = nullptr;
};

using AlgoTraversalConditionMap = std::unordered_map<std::string, AlgoTraversalConditionNode*>;

// One branch of a split: an and-group head and the last node appended to it.
struct LinkedListNode {
    AlgoTraversalConditionNode* head = nullptr;
    AlgoTraversalConditionNode* tail = nullptr;
};

using AlgoTraversalBranchMap = std::map<int32_t, LinkedListNode*>;

// An or-decision of a condition walk that still has untried alternatives: the path down to the
// alternative taken, the negation it was walked under and the map from before it (owned here).
struct AlgoTraversalGoBack {
    std::vector<AlgoTraversalConditionNode*> path;
    int negate = 0;
    AlgoTraversalConditionMap map;
};
using AlgoTraversalGoBackList = std::vector<AlgoTraversalGoBack>;
using AlgoTraversalFailList = std::vector<std::pair<AlgoTraversalConditionNode*, int>>;
using AlgoTraversalPath = std::vector<AlgoTraversalConditionNode*>;

// One plan of a decision node.
struct AlgoTraversalPlan {
    AlgoTraversalConditionNode* conditions = nullptr;
    int32_t planIndex = 0;       // 1-based; 0 for a default plan
    int32_t conditionIndex = 0;  // 1-based within the plan; 0 for a default plan
    MultiAlgoLevel level;
    int32_t multiFrameCnt = 0;
    std::string mfsrParamName;
    std::vector<int32_t> algoList;
};

// Switch values of a case; the fields come from the traversal's name tables.
struct AlgoTraversalSwitch {
#define DIZ_SWITCH_FIELD(name, member, ctype, type, init) ctype member = init;
#include "DizAlgoTraversalTables.def"
#undef DIZ_SWITCH_FIELD
    std::vector<std::pair<std::string, ConditionValType>> switchTypes;  // the fields the case sets
};

struct AlgoTraversalDecisionResult {
    std::string bracketMode = "INT_DEFAULT_VAULE";
    int32_t multiFrameCnt = 0;
    std::string mfsrFrameCnt;
    std::string sceneName;
    std::string algoName;
    std::string algoParamName;
    std::string singleAlgoName;
    int32_t sceneIndex = 0;
    int32_t algoIndex = 0;
    int32_t paramIndex = 0;
    int32_t singleIndex = 0;
    int32_t algoPlanNum = 0;
    int32_t algoParamPlanNum = 0;
    int32_t algoPlanConditionNum = 0;
    int32_t algoParamPlanConditionNum = 0;
    std::vector<int32_t> algoList;
};

// One algorithm case.
struct AlgoTraversalAllResult {
    AlgoTraversalConditionNode* conditions = nullptr;  // and-group head of the case's conditions
    AlgoTraversalSwitch algoSwitch;
    AlgoTraversalDecisionResult decisionResult;
};

// Levels of the multi-algorithm walk.
enum DIZAlgoTraversalLevelType : int32_t {
    ALGO_TRAVERSAL_LEVEL_PREREQUISITE = 0,
    ALGO_TRAVERSAL_LEVEL_ALGO_ENTRY = 1,
    ALGO_TRAVERSAL_LEVEL_ALGO_PLAN = 2,
    ALGO_TRAVERSAL_LEVEL_PARAM_ENTRY = 3,
    ALGO_TRAVERSAL_LEVEL_PARAM_PLAN = 4,
    ALGO_TRAVERSAL_LEVEL_SINGLE_MATCH = 5,
};

enum AlgoTraversalRelyType : int32_t { ALGO_TRAVERSAL_RELY = 0, ALGO_TRAVERSAL_FILTER = 1, ALGO_TRAVERSAL_BRANCH = 2 };

enum AlgoTraversalRelyKeyType : int32_t {
#define DIZ_RELY_KEY(id, key) ALGO_TRAVERSAL_KEY_##id,
#include "DizAlgoTraversalTables.def"
#undef DIZ_RELY_KEY
    ALGO_TRAVERSAL_KEY_COUNT
};

// One entry of a rely, filter or branch list (a chain after a dummy head).
struct AlgoTraversalRelyNode {
    bool relyFlag = false;
    int32_t relyId = 0;
    ConditionTreeNode* condition = nullptr;
    ConditionTreeNode* relyResult = nullptr;
    ConditionTreeNode* branchResult = nullptr;
    bool filterResult = false;
    AlgoTraversalRelyNode* next = nullptr;
};

// Where a switch name lands in a case's switch record.
struct AlgoTraversalSwitchField {
    const char* name;
    ConditionValType type;
    void* (*field)(AlgoTraversalSwitch&);
};

// Where a decision-result parameter lands in a case's decision result.
struct AlgoTraversalDecisionField {
    const char* name;
    ConditionValType type;
    void* (*field)(AlgoTraversalDecisionResult&);
};

class DizAlgoTraversal {
public:
    static constexpr int kRows = 100;
    static constexpr int kColumns = 200;

    DizAlgoTraversal() = default;
    ~DizAlgoTraversal();
    DizAlgoTraversal(const DizAlgoTraversal&) = delete;
    DizAlgoTraversal& operator=(const DizAlgoTraversal&) = delete;

    // Held by every entry into the traversal (the statics are process-wide).
    static std::mutex& traversalMutex();

    bool isActive() const { return mCaseSelected == 1; }
    // While a case is selected: whether the decision evaluates this node, this plan condition.
    bool isRightNode(PreviewDecisionJsonNode* node);
    bool isRightPlan(int32_t planNum, int32_t conditionNum, const DIZPreviewDecisionType& type);
    // Releases what a list build left (the host's release of the test memory).
    void freeMemory();
    // The selected case record; a record released since it was selected reads as none.
    void setCurResult(AlgoTraversalAllResult* result);
    AlgoTraversalAllResult* currentResult() const;

    // Ownership of condition nodes.
    static AlgoTraversalConditionNode* newConditionNode(const char* file, int line);
    static AlgoTraversalConditionNode* newConditionNode(const ConditionData& condition, const ConditionVal& value,
                                                        const char* file, int line);
    static void deleteConditionNode(AlgoTraversalConditionNode* node, const char* file, int line);
    static void recordMemory(AlgoTraversalConditionNode* node);
    static void clearConditionMap(AlgoTraversalConditionMap& map);
    static void freeAlgoTraversalConditionTree(AlgoTraversalRelyNode** head);
    template <typename Node>
    static void freeAlgoTraversalConditionTree(Node** root);

    // Condition trees: the split of a decision condition into branches (conjunctions under one
    // and-group head; or-groups over a branch variable become branches of their own), negation,
    // copies, release and rendering. Nodes that end in a branch are in the node record.
    AlgoTraversalBranchMap handleConditionTree(ConditionTreeNode* condition);
    void parseCondition(ConditionTreeNode* node, AlgoTraversalBranchMap& map, int negate);
    void parseOrCondition(ConditionTreeNode* group, AlgoTraversalBranchMap& map, int negate);
    static bool isNeedBranch(const ConditionTreeNode* node);
    static void copyOrTree(ConditionTreeNode* group, AlgoTraversalBranchMap& map, int negate);
    // Deep copy: the root without its siblings, every node below it with theirs; each node
    // negated when negate is set. Null (after an error line) for a null source.
    template <typename Node>
    static AlgoTraversalConditionNode* copyConditionTree(const Node* source, int negate, int depth);
    static void conditionOpposite(AlgoTraversalConditionNode* node);
    static std::string operatorOpposite(const std::string& op, ConditionValType type);
    // Releases every branch's tree and record (for maps whose trees nobody else holds).
    static void clearConditionMap(AlgoTraversalBranchMap& map);
    // Releases the branch records only; the trees stay with the node record.
    static void freeBranchRecords(AlgoTraversalBranchMap& map);
    static void appendToBranch(LinkedListNode* branch, AlgoTraversalConditionNode* node);
    // Inserts "field eq value" (int32) right after node.
    void addEqConditionNode(AlgoTraversalConditionNode* node, const std::string& field, int32_t value);
    static void printConditionTree(const AlgoTraversalConditionNode* node);
    static void printConditionTree(const AlgoTraversalConditionNode* node, charArrayPtrAddress* buffer);
    static void strcatS(charArrayPtrAddress* buffer, const char* text);
    // Camera of a capture mode (0 rear, 1 front, 2 either); false for a mode without one.
    static bool capModeCameraId(int32_t captureMode, int32_t* cameraId);

    // Comparison and merging of two relational conditions on one variable. Codes: 0 they
    // contradict, 1 the first already implies the second (it may have been narrowed in place),
    // 2 the second is stricter, 3 the first's range was narrowed (it takes the second's value),
    // 4 (map merge) a new entry.
    int compareRelationCondition(AlgoTraversalConditionNode* first, AlgoTraversalConditionNode* second);
    int compareRelation_String(AlgoTraversalConditionNode* first, AlgoTraversalConditionNode* second);
    int compareConditionMap(AlgoTraversalConditionNode* condition, AlgoTraversalConditionMap& map);
    int compareConditionMap(AlgoTraversalConditionNode* condition, AlgoTraversalConditionMap& map,
                            std::vector<std::string>& keys, bool record);
    // Whether the map's entry for the condition's variable satisfies it.
    bool handleConditionByRetOpt(AlgoTraversalConditionMap& map, ConditionTreeNode* condition);
    // Whether a node satisfies a condition subtree (negated when negate is set).
    bool conditionListCompare(AlgoTraversalConditionNode* node, AlgoTraversalConditionNode* subtree, int negate);
    bool handleConditionByRetOpt(AlgoTraversalConditionNode* node, AlgoTraversalConditionNode* subtree, int negate);
    bool handleConditionByLogOpt(AlgoTraversalConditionNode* node, AlgoTraversalConditionNode* group, int negate);
    // Copies the condition part and the value lists (not the chosen value, exclusions or links).
    static void copyAlgoTraversalConditionNode(const AlgoTraversalConditionNode* source,
                                               AlgoTraversalConditionNode* target);
    // The key of a condition in a condition map: its variable, else its field text.
    static const std::string& conditionKey(const ConditionData& condition);

    // Rules of the traversal configuration on a condition map. The matched mark of a rule node is
    // its condition part's isInverse byte.
    bool relyCompare(AlgoTraversalConditionMap& map, ConditionTreeNode* node);
    bool handleConditionByLogOpt(AlgoTraversalConditionMap& map, ConditionTreeNode* group);
    static void clearRelyFlag(ConditionTreeNode* node);
    // Clears the marks of every rely and filter rule, and the rely rules' applied flags.
    void clearRelyFlag();
    bool addRelyResult(AlgoTraversalConditionMap& map, ConditionTreeNode* result, std::vector<std::string>& keys,
                       bool record, int32_t relyId);
    bool handlerRely(AlgoTraversalConditionMap& map, std::vector<std::string>& keys, bool record, int32_t relyId);
    bool handlerFilter(AlgoTraversalConditionMap& map);
    bool handlerRelyAndFilter(AlgoTraversalConditionMap& map, std::vector<std::string>& keys, bool record,
                              int32_t relyId);
    // Appends one map per surviving alternative of every matching branch rule.
    bool handlerBranch(AlgoTraversalConditionMap& map, std::vector<AlgoTraversalConditionMap>& out);
    static void copyCondition2Map(const AlgoTraversalConditionMap& source, AlgoTraversalConditionMap& destination);

    // Chooses the node's value for a case (its defaultVal); empties the map when none fits (the
    // node is then released with it when it was one of the map's entries, and set to null).
    void getConditionDefaultValue(AlgoTraversalConditionNode*& node, AlgoTraversalConditionMap& map);
    // Whether the rely and filter rules hold with the node pinned to the candidate.
    template <typename T>
    bool isDefaultValueTrue(AlgoTraversalConditionMap& map, AlgoTraversalConditionNode*& node, T& candidate);

    // The algorithm-list file: every case of mKey2AlgoTraversalResult by scene, with its switch
    // values, decision results and conditions.
    static constexpr const char* kAlgoListFolder = "/sdcard/Download/com.tavro.camera";
    static constexpr const char* kAlgoListFile = "/sdcard/Download/com.tavro.camera/camera_previewdecision_algo_list.json";
    void writeAlgoList2Json();
    void writeResult2Json(json_object* object, AlgoTraversalAllResult& result);
    void writeCondition2Json(json_object* object, AlgoTraversalAllResult& result);
    static void getTypeKey(const std::string& op, int& eq, int& notEq, int& gt, int& egt, int& lt, int& elt,
                           std::string& key);
    static void getKey(const std::string& op, int& counter, std::string& key);
    static void addConditionArray2Json(json_object* object, const std::string& name, const std::string& field,
                                       ConditionValType type, const std::string& value, const std::string& defaultValue);
    static void addAlgolist2Json(json_object* object, const std::string& name, const std::vector<int32_t>& algos);
    static void addValue2Json(json_object* object, const std::string& name, int32_t value);
    static void addValue2Json(json_object* object, const std::string& name, int64_t value);
    static void addValue2Json(json_object* object, const std::string& name, float value);
    static void addValue2Json(json_object* object, const std::string& name, const char* value);
    // Hash number of entry index of a decision parameter's value list; 0 when there is none.
    static int32_t getHashInt(const std::string& name, int32_t index);
    // The value text of a hash number; empty when unknown.
    std::string hashInt2String(int32_t hash) const;
    static bool isMultiAlgo(const std::string& a, const std::string& b) { return a != b; }
    static AlgoTraversalConditionNode* getLastNode(AlgoTraversalConditionNode* head);

    // Roads and plans of the decision nodes, filed level by level in the 100 x 200 arrays. An
    // entry that would fall outside the arrays (or a child without a parent row) is refused
    // with an error line.
    void parseJsonTree(const PreviewDecisionJsonNode* first);
    void handleEntryConditionTree(const PreviewDecisionJsonNode* node);
    void addNode(AlgoTraversalConditionNode* head, const DIZPreviewDecisionType& type);
    void handlePlanConditions(const PreviewDecisionJsonNode* node, const DIZPreviewDecisionType& type);
    bool handleAlgoPlan(const DecisionResult& nodeResult, DecisionConditionResultNode* first, int& planIndex,
                        const DIZPreviewDecisionType& type);
    bool handleParamPlan(const DecisionResult& nodeResult, DecisionConditionResultNode* first, int& planIndex,
                         const DIZPreviewDecisionType& type);
    bool findResult(DecisionResult& result, const DIZPreviewDecisionType& type);
    template <typename Level>
    static bool findResult(const Level& level, std::string name, DizParamKeyIndex<Level>& index);
    void updateResult(MultiAlgoLevel& target, MultiAlgoLevel& source);
    static int32_t getMultiFrameCnt(const DecisionResult& result);
    void findCaptureMode(AlgoTraversalConditionNode* root, AlgoTraversalConditionNode* first,
                         DIZPreviewDecisionType type);
    void getCameraId(AlgoTraversalConditionNode* root, AlgoTraversalConditionNode* node, int32_t captureMode,
                     DIZPreviewDecisionType type);

    // Real conditions: each road or plan conjoined with the negations of the alternatives filed
    // before it, so the cases built from one group of alternatives never overlap. The filed
    // trees are linked, not copied.
    using RoadArray = std::atomic<AlgoTraversalConditionNode*>[kRows][kColumns];
    using PlanArray = std::atomic<AlgoTraversalPlan*>[kRows][kColumns];
    void getPrerequistiesEntryRealCondition(RoadArray& roads);
    void getAlgoEntryRealCondition(RoadArray& roads);
    void getPlanRealCondition(PlanArray& plans, int firstPlanColumn);
    static void linkThisNodeCondition(AlgoTraversalConditionNode* target, AlgoTraversalConditionNode* tree);
    static void linkHeadNodeCondition(RoadArray& roads, AlgoTraversalConditionNode* target, int endRow, int startRow);

    // The traversal configuration: rely, filter and branch rules and the zoom fall-back
    // thresholds. A list read again replaces (and releases) the one read before.
    static constexpr const char* kTraversalConfigPath =
        "/odm/etc/camera/config/tavro_camera_algo_traversal_config.json";
    // The member at a "/"-separated path, when it has exactly the given type.
    static bool getJsonObjectByNameJsonType(json_object** out, json_object* source, const std::string& path,
                                            const json_type& type);
    bool readAndParseAlgoTraversalJson();
    bool parseAlgoTraversalJsonData(json_object* root);
    bool parseSingleRelyJson(std::string path, size_t& length, json_object* array, const AlgoTraversalRelyType& kind);

    // The algorithm switch file: per capture mode and camera ("<mode>_<id>"), the algorithms that
    // may run. The current key lives across members, entities and calls (sModeCameraId).
    static constexpr const char* kAlgoSwitchPath = "/odm/etc/camera/config/tavro_camera_algo_switch_config";
    bool readAndParseAlgoSwitchJson();
    bool parseSwitchJsonData(json_object* root);
    bool parseSingleAlgoSwitchJson(std::string mode, size_t& length, json_object* array, const int& kind);
    bool parseJsonEntity(json_object* entities, std::string mode);
    bool getJsonAlgoSwitchVal(json_object* ignored, json_object* entity, const std::string& name, int& value,
                              const std::string& mode);
    // The switch reader's current key (process-wide; emptied by resetProcessState).
    static std::string& modeCameraId();
    static bool algoSwitchResearchTest(const std::string& key,
                                       std::unordered_map<std::string, std::vector<std::string>>& map,
                                       const std::string& name);

    // Reading the algorithm-list file back into case records (owned by memRecorder_Results,
    // their nodes by the node record). A case or condition whose number text is not a decimal
    // in the 32-bit range is skipped with an error line.
    bool parseAlgoListData(json_object* root);
    bool parseAlgoListJsonArray(std::string group, json_object* object);
    void parseSingleCaseJson(json_object* caseObject, std::string name);
    void parseResultJson(json_object* result, AlgoTraversalAllResult* record);
    void parseConditionJson(json_object* condition, AlgoTraversalAllResult* record);
    void parseSingleConditionJson(json_object* array, AlgoTraversalAllResult* record,
                                  AlgoTraversalConditionNode*& previous, std::string op);

    // The condition walk: gathers one consistent map from a tree, trying or-alternatives on a
    // copy of the map and going back to an earlier or-decision when a later condition fails.
    bool getConditionListFromTree(AlgoTraversalConditionNode* node, AlgoTraversalConditionMap& map, int negate,
                                  AlgoTraversalPath& path, AlgoTraversalPath& replay, AlgoTraversalGoBackList& goBack,
                                  AlgoTraversalFailList& failed, std::vector<std::string>& keys, bool record);
    bool getRightReturnNode(AlgoTraversalConditionNode* node, AlgoTraversalConditionNode*& current,
                            AlgoTraversalPath& replay, AlgoTraversalPath& path, const std::string& group);
    bool needGoBack(AlgoTraversalConditionMap& map, AlgoTraversalPath& path, AlgoTraversalPath& replay,
                    AlgoTraversalGoBackList& goBack, AlgoTraversalFailList& failed);
    // Releases every go-back entry's map and empties the list.
    static void clearConditionMap(AlgoTraversalGoBackList& goBack);

    // Cases: one per single-algorithm row (its first plan that holds and has a capture mode).
    void getSigleAlgoCase();
    bool getCaptureMode(AlgoTraversalConditionMap& map, const std::vector<int>& algorithms);
    bool isSupportAlgo(AlgoTraversalConditionMap& map, const std::vector<int>& algorithms, int& captureMode,
                       int& cameraId);
    // Whether the switch table lists the last algorithm of the list for the mode name.
    bool isSupportAlgo(const std::string& modeName, const std::vector<int>& algorithms);
    void addCaptureMode(AlgoTraversalConditionMap& map, int cameraId, int captureMode);
    // Sets map[variable] to "variable eq value" (int32); an entry it replaces is released.
    void addEqConditionNode(AlgoTraversalConditionMap& map, const std::string& variable, int value);
    void getFaceNum(AlgoTraversalConditionMap& map, std::string& modeName);
    // Chooses every entry's value and builds the case tree and switch values; false when no
    // value fits (the map is then empty).
    bool getConditionDefaultValueAndSwitch(AlgoTraversalConditionMap& map, AlgoTraversalAllResult* result);
    void getSwitchCondition(const std::string& key, AlgoTraversalConditionNode* node, AlgoTraversalAllResult*& result,
                            AlgoTraversalConditionMap& map);
    void getFlashState(AlgoTraversalConditionMap& map, AlgoTraversalConditionNode* node,
                       AlgoTraversalAllResult*& result);
    static void linkStringConditionNode(AlgoTraversalConditionNode*& node, AlgoTraversalConditionNode*& head,
                                        AlgoTraversalConditionNode*& tail);
    // Parameter replacement while a case is selected: the node naming a second variable, and the
    // merge of the string conditions into the case's map (whose nodes the map owns; the merged
    // map becomes the selected case's tree). A contradiction clears mCaseSelected.
    void createSecondVariableNode(AlgoTraversalConditionNode*& node, std::vector<AlgoTraversalConditionNode*>& list);
    bool insertStringCondition2List(std::vector<AlgoTraversalConditionNode*>& list, AlgoTraversalConditionMap& map);

    // The per-frame entry of traversal mode (holds traversalMutex()): builds the list once per
    // process or reads the list file back, then selects or clears the forced case.
    static constexpr const char* kDecisionConfigPath = "/odm/etc/camera/config/tavro_camera_preview_decision_config.json";
    static constexpr const char* kLibraryPath = "/odm/lib64/libQuorvel.so";
    void algoTraversalInit(android::decisionInput_info_t& input, int& simulationState, int& traversalFlag,
                           const DizParamKeyIndex<MultiAlgoLevel>& multiIndex,
                           const DizParamKeyIndex<AlgoParamsLevel>& paramIndex,
                           const DizParamKeyIndex<SingleAlgoLevel>& singleIndex,
                           const std::unordered_map<int32_t, std::string>& hashInt2Str,
                           void (*constructConditionTree)(json_object*, ConditionTreeNode**),
                           DizFieldParts (*getArrayStrBySplitField)(const std::string&),
                           const PreviewDecisionJsonNode* multiHead, const PreviewDecisionJsonNode* singleHead);
    void createAlgoList(const DizParamKeyIndex<MultiAlgoLevel>& multiIndex,
                        const DizParamKeyIndex<AlgoParamsLevel>& paramIndex,
                        const DizParamKeyIndex<SingleAlgoLevel>& singleIndex,
                        const std::unordered_map<int32_t, std::string>& hashInt2Str,
                        const PreviewDecisionJsonNode* multiHead, const PreviewDecisionJsonNode* singleHead);
    bool isNeedCreateAlgolist();
    static std::string getFileCreateTime(std::string path);
    static bool stateChange(json_object* list, const std::string& key, std::string value);
    void setResMapIndex(const DizParamKeyIndex<MultiAlgoLevel>& multiIndex,
                        const DizParamKeyIndex<AlgoParamsLevel>& paramIndex,
                        const DizParamKeyIndex<SingleAlgoLevel>& singleIndex,
                        const std::unordered_map<int32_t, std::string>& hashInt2Str);
    // Whether this process has checked the list (emptied by resetProcessState).
    static bool& algoListChecked();

    // Multi-algorithm cases: one road or plan per level chained under an and-head, optionally
    // paired with a drawn single-algorithm plan, split by branch rules and zoom fall-back.
    using IndexArray = std::atomic<int32_t>[kRows][kColumns];
    void getMultiAlgoCase();
    // Level 0 takes over the record and releases it (and its successors) itself.
    void allConditionMatch(const DIZAlgoTraversalLevelType& level, AlgoTraversalAllResult* record,
                           AlgoTraversalConditionNode* head, AlgoTraversalConditionNode* tail);
    void conditionMatch(int& row, RoadArray& roads, AlgoTraversalConditionNode* head, AlgoTraversalConditionNode* tail,
                        std::string& name, int& rowOut, const DIZAlgoTraversalLevelType& current,
                        const DIZAlgoTraversalLevelType& next, AlgoTraversalAllResult* record);
    void entryConditionMatch(IndexArray& list, int& row, RoadArray& roads, AlgoTraversalConditionNode* head,
                             AlgoTraversalConditionNode* tail, std::string& name, int& rowOut,
                             const DIZAlgoTraversalLevelType& current, const DIZAlgoTraversalLevelType& next,
                             AlgoTraversalAllResult* record);
    void conditionMatch(int& row, PlanArray& plans, AlgoTraversalConditionNode* head, AlgoTraversalConditionNode* tail,
                        const DIZAlgoTraversalLevelType& current, const DIZAlgoTraversalLevelType& next,
                        AlgoTraversalAllResult* record);
    void multiAlgoMatchSigleAlgo(AlgoTraversalAllResult* record, AlgoTraversalConditionNode* head,
                                 AlgoTraversalConditionNode* tail);
    void handlerMultiAlgoCase(AlgoTraversalAllResult* record, AlgoTraversalConditionNode* head);
    void handleFallBackCase(AlgoTraversalAllResult* record, AlgoTraversalConditionMap& map);
    void splitFallBackCase(AlgoTraversalAllResult* record, AlgoTraversalConditionNode* zoom, float threshold,
                           float bound, const std::string& op, AlgoTraversalConditionMap& map);
    void createMultiAlgoCase(AlgoTraversalAllResult* record, AlgoTraversalConditionMap& map);
    void addAlgoResult2Map(MultiAlgoLevel& level, AlgoTraversalConditionMap& map);
    // The key that tells repeated cases apart.
    std::string caseKeyOf(const AlgoTraversalAllResult& result) const;

    // Case records: made, traced and owned by memRecorder_Results.
    static AlgoTraversalAllResult* newCaseRecord(const char* file, int line);

    // Name tables.
    static const AlgoTraversalSwitchField* getInfoOffsetByName(const std::string& switchName);
    static const char* switchNameOfVariable(const std::string& variable);
    static const std::vector<AlgoTraversalDecisionField>& decisionResultFieldTable();
    static const char* relyKeyName(AlgoTraversalRelyKeyType key);

    // Releases and empties the statics whatever freeMemory's conditions (tests share a process).
    static void resetProcessState();

private:
    // Releases the node record, the case records and the condition maps; empties the case table.
    static void releaseLists();
    void releasePlans();
    // Empties the roads, plans and counts before a build; nodes an earlier build left were released
    // with the lists.
    void clearRoadsAndPlans();
    template <typename Node>
    static AlgoTraversalConditionNode* copyConditionTree(const Node* source, int negate, int depth, bool record);
    LinkedListNode* newBranch(AlgoTraversalConditionNode* head);
    // Files a plan in a plan row at column mRoadNum (advancing it), then the camera-id
    // conditions of its road; a road doubled for the two cameras becomes a further plan.
    void filePlan(std::atomic<AlgoTraversalPlan*> (&row)[kColumns], AlgoTraversalPlan* plan,
                  DIZPreviewDecisionType type);
    std::atomic<AlgoTraversalPlan*>* mPlanRow = nullptr;          // while a plan's road is completed
    const AlgoTraversalPlan* mPlanTemplate = nullptr;
    uint64_t mCurResultGeneration = 0;
    std::vector<AlgoTraversalConditionNode*> mSecondVariableNodes;  // made by createSecondVariableNode
    AlgoTraversalConditionNode* newFieldNode(const std::string& field, int32_t value) const;
    static AlgoTraversalConditionNode* newAndHead();  // an empty "and" group

public:

    // Roads and plans of the decision nodes.
    std::atomic<int32_t> mSceneAlgoIndex[kRows][kColumns] = {};
    std::atomic<int32_t> mAlgoParamIndex[kRows][kColumns] = {};
    AlgoTraversalConditionMap mAlgoResultMap;
    std::atomic<AlgoTraversalConditionNode*> mSceneCondition[kRows][kColumns] = {};
    std::atomic<AlgoTraversalConditionNode*> mAlgoCondition[kRows][kColumns] = {};
    std::atomic<AlgoTraversalPlan*> mAlgoPlan[kRows][kColumns] = {};
    std::atomic<AlgoTraversalConditionNode*> mParamCondition[kRows][kColumns] = {};
    std::atomic<AlgoTraversalPlan*> mParamPlan[kRows][kColumns] = {};
    std::atomic<AlgoTraversalPlan*> mSingleAlgoPlan[kRows][kColumns] = {};
    std::atomic<int32_t> mSceneNum{0};
    std::atomic<int32_t> mAlgoNum{0};
    std::atomic<int32_t> mParamNum{0};
    std::atomic<int32_t> mSingleAlgoNum{0};
    std::atomic<int32_t> mRoadNum{0};

    DizParamKeyIndex<MultiAlgoLevel> mMultiAlgoResMapIndex;
    DizParamKeyIndex<AlgoParamsLevel> mAlgoParamResMapIndex;
    DizParamKeyIndex<SingleAlgoLevel> mSingleAlgoResMapIndex;
    std::unordered_map<int32_t, std::string> mHashInt2StrMap;
    std::unordered_map<std::string, std::vector<std::string>> mAlgoSwitchMap;
    std::atomic<int32_t> mBranchKey{0};
    int32_t mDebugNoSingleAlgo = 0;
    std::unordered_map<std::string, std::string> mCaseKeyMap;
    AlgoTraversalRelyNode* mRelyHead = nullptr;
    AlgoTraversalRelyNode* mFilterHead = nullptr;
    AlgoTraversalRelyNode* mBranchHead = nullptr;
    void (*mConstructConditionTree)(json_object*, ConditionTreeNode**) = nullptr;
    DizFieldParts (*mGetArrayStrBySplitField)(const std::string&) = nullptr;
    float mFallBackThresholdWide = 0.0f;
    float mFallBackThresholdTele = 0.0f;
    std::string mDecisionJsonCreateTime;
    std::string mInterfaceCreateTime;
    std::string mTraversalConfigCreateTime;
    std::string mFeatureOpen;
    int32_t mBranchFlag = 1;
    int32_t mCaseSelected = 0;
    std::string mCaseKey;
    AlgoTraversalAllResult* mCurResult = nullptr;  // set through setCurResult
    const char* mCaptureMode = nullptr;  // the host's text; only tested for null, never read

    // Flags the decision's condition walk reads; the traversal leaves them false.
    bool mReplaceResult = false;
    bool mForcePass = false;

    // Process-wide records of the current list.
    static std::unordered_map<int32_t, AlgoTraversalAllResult*> mKey2AlgoTraversalResult;
    static std::vector<AlgoTraversalAllResult*> memRecorder_Results;
    static std::vector<AlgoTraversalConditionMap> MapVec;
    static AlgoTraversalConditionMap memMap;
    static bool needDoFree;
};


template <>
void DizAlgoTraversal::freeAlgoTraversalConditionTree<ConditionTreeNode>(ConditionTreeNode** root);
template <>
void DizAlgoTraversal::freeAlgoTraversalConditionTree<AlgoTraversalConditionNode>(AlgoTraversalConditionNode** root);
