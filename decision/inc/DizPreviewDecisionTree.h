// The decision-tree preview decision: per preview frame it fills its variable tables from the
// host's input record, the metadata, the request parameters and computed rules, walks the
// configuration's decision lists (conditions, plans), and writes the chosen levels' values into
// the host's result record and result parameters. Project decisions derive from it.
//
// Its class-wide values are shared with the capture code of other subsystems (the turbo-raw and
// hybrid-raw engines read and write mAlgoTuneloRequest and mIsQuickShot from capture threads).
// The variable tables are process-wide and used by the preview thread only; the capture hooks
// touch only atomic values.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "DIZExport.h"
#include "DizPreviewDecisionBase.h"
#include "DizPreviewDecisionJson.h"
#include "DizPreviewDecisionVariables.h"

class TimeCostStatistics;
class DizAlgoTraversal;
struct AlgoTraversalConditionNode;
struct camera_metadata;
struct json_object;

namespace android {
struct PlatformFaceROIInfo;
}

// The levels chosen in the current frame, in the order they were chosen.
struct AllDecisionResult {
    std::vector<PreviewDecisionLevel*> prerequisiteLevelList;
    std::vector<MultiAlgoLevel*> multiAlgoLevelList;
    std::vector<AlgoParamsLevel*> algoParamsLevelList;
    std::vector<SingleAlgoLevel*> singleAlgoLevelList;
    void updateResult(const DIZPreviewDecisionType& kind, DecisionResult& result);
    void clear();
};

// A text being appended to in a fixed buffer (condition texts of the logs).
struct charArrayPtrAddress {
    char* start = nullptr;
    char* cursor = nullptr;
    uint64_t length = 0;
    uint64_t capacity = 0;
    void reset(char* buffer, uint64_t size);
};

class DizPreviewDecisionTree : public DizPreviewDecisionBase, public PreviewDecisionLevel {
public:
    // Handle of the performance hint a capture algorithm holds now; -1 when none.
    DIZ_EXPORT static std::atomic<int64_t> mAlgoTuneloRequest;
    // A quick shot is in progress: capture engines apply no hint while it is set.
    DIZ_EXPORT static std::atomic<bool> mIsQuickShot;

    DizPreviewDecisionTree();
    ~DizPreviewDecisionTree() override;
    DizPreviewDecisionTree(const DizPreviewDecisionTree&) = delete;
    DizPreviewDecisionTree& operator=(const DizPreviewDecisionTree&) = delete;

    // Slots 2 to 12, driven by the host.
    void init(android::AlgoProcessData* data, android::DIZCapMode mode,
              std::map<std::string, unsigned>& vendorTags) override;
    int handlerPreviewMetaArrived(decisionResult_info_t& result, const void* metadata,
                                  android::decisionInput_info_t& input) override;
    int onStartCapture(android::AlgoProcessData* data) override;
    int beforeCapture(android::DIZParamsHolder* params) override;
    int afterCapture(android::AlgoProcessData* data) override;
    int64_t beforeProcess(android::AlgoProcessData* data) override;
    int afterProcess(android::AlgoProcessData* data) override;
    void remapInputImages(android::AlgoProcessData* data) override;
    int updateAlgoRefs(android::DIZParamsHolder* params) override;
    bool isPreSendFrame2Algo(android::AlgoProcessData* data) override;
    void freeAlgoTraversalMemory() override;

    // Slots 13 to 27, the hooks of project decisions.
    virtual void initExt(const android::AlgoProcessData* data, android::DIZCapMode mode,
                         const std::map<std::string, unsigned>& vendorTags);
    virtual void initSensorConfigParams();
    virtual void initParamsExt(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                               const void* metadata);
    virtual void updateParamByDecisionResult(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                                             const void* metadata);
    virtual void updateResultVectorParams(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                                          const void* metadata);
    virtual bool needSwitchToMFNR(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                                  const void* metadata);
    virtual bool switchToMFNR(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                              const void* metadata);
    virtual int getMfnrReqMem(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                              const void* metadata);
    virtual bool isOtherMode(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                             const void* metadata);
    virtual void updateOtherParams(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                                   const void* metadata);
    virtual void updateExpandOtherParams(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                                         const void* metadata);
    virtual void debugParams(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                             const void* metadata);
    virtual void updateAlgoRefs(android::AlgoProcessData* data, int delta);
    virtual bool gyroscopeParameters(const android::decisionInput_info_t& input, const void* metadata);
    virtual void captureIntervalDecision(decisionResult_info_t& result, const void* metadata,
                                         const android::decisionInput_info_t& input);

    void insertInitParam(android::AlgoProcessData* data, android::DIZCapMode mode);

    // The frame.
    void traverseRunAlgo(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                         const void* metadata, PreviewDecisionJsonNode* node);
    void setDecisionResultInfoByPrerequisites(const android::decisionInput_info_t& input,
                                              decisionResult_info_t& result, const void* metadata,
                                              PreviewDecisionJsonNode* node);
    void setDecisionResultInfoByMultiAlgo(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                                          const void* metadata, PreviewDecisionJsonNode* node);
    void setDecisionResultInfoByMultiAlgoParam(const android::decisionInput_info_t& input,
                                               decisionResult_info_t& result, const void* metadata,
                                               PreviewDecisionJsonNode* node);
    void setDecisionResultInfoBySingleAlgo(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                                           const void* metadata, PreviewDecisionJsonNode* node);
    void handlePlanConditions(AllDecisionResult* all, const std::vector<DecisionConditionResultNode*>& plans,
                              const DIZPreviewDecisionType& kind, const android::decisionInput_info_t& input,
                              const void* metadata);
    void insertAlgoListCache(const std::pair<std::vector<int32_t>, DizIntAllowed>& algoList);
    void updateCommonParam(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                           const void* metadata);

    // Conditions.
    bool handleCondition(const android::decisionInput_info_t& input, const void* metadata,
                         const ConditionTreeNode* node, charArrayPtrAddress* text);
    bool handleConditionByLogOpt(const android::decisionInput_info_t& input, const void* metadata,
                                 const ConditionTreeNode* group, charArrayPtrAddress* text);
    bool handleConditionByRetOpt(const android::decisionInput_info_t& input, const void* metadata,
                                 const ConditionData& comparison, charArrayPtrAddress* text);
    static void strcatS(charArrayPtrAddress* text, const char* piece);

    // Expressions and dynamic EV lists.
    static char getOperatorPrecedence(char top, char in);
    static bool isArithmetic(const std::string& token);
    static int32_t calculate(int32_t right, int32_t left, const std::string& operatorText);
    static void infix2postfix(const std::string& infix, std::vector<std::string>* postfix, std::string* postfixText);
    // The value of an expression; false (out unchanged) when it cannot be evaluated.
    static bool evaluateExpression(const char* text, int32_t& out);
    void parseDynamicEvVar(const android::decisionInput_info_t& input, const void* metadata,
                           const DynamicEvList& entry, int32_t* outEv);
    void handleEvlist(const android::decisionInput_info_t& input, const void* metadata, const AlgoParamsLevel& level,
                      decisionResult_info_t& result);

    // Result application.
    void updateArrParamByMap(const MultiAlgoLevel& level, const android::decisionInput_info_t& input,
                             decisionResult_info_t& result, const void* metadata);
    void updateArrParamByMap(const AlgoParamsLevel& level, const android::decisionInput_info_t& input,
                             decisionResult_info_t& result, const void* metadata);
    void updateArrParamByMap(const SingleAlgoLevel& level, const android::decisionInput_info_t& input,
                             decisionResult_info_t& result, const void* metadata);
    static void updateResVector(const std::string& name, const std::string& value, decisionResult_info_t& result);
    void handleExposureCompenstation(decisionResult_info_t& result, const void* metadata);
    // The sensor masks of a fusion capture (feature type 3 with fusion on), set by the zoom;
    // false, nothing set, for any other capture.
    static bool fusionSensorMask(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                                 const void* metadata);

    // Per-frame variables.
    void initParams(android::decisionInput_info_t& input, decisionResult_info_t& result, const void* metadata);
    void initInputResultParams(android::decisionInput_info_t& input, decisionResult_info_t& result,
                               const void* metadata);
    void insertInputResParams(android::decisionInput_info_t& input);
    void initCommonParams(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                          const void* metadata);
    int cameraModeParameters(const android::decisionInput_info_t& input);
    void updateQuickShotParams(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                               const void* metadata);
    bool updateBatteryPower(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                            const void* metadata);

    // Computed variables.
    static void isPfEnable(const android::decisionInput_info_t& input, const void* metadata);
    static void nightParameters(const android::decisionInput_info_t& input, const void* metadata);
    static void faceRectifyParameters(const android::decisionInput_info_t& input, const void* metadata);
    static void isoRelatedParameters(const android::decisionInput_info_t& input, const void* metadata);
    static void isRemosaicMFNR(const android::decisionInput_info_t& input, const void* metadata);
    static float getGyroValueAvg(float value);
    static int getMfsrFrameCount(const android::decisionInput_info_t& input, const void* metadata,
                                 const std::array<int, 100>& table);

    // Variable tables.
    static void insertKeyValuePairTable(const std::string& key, const std::string& value, const int& lifeCycle);
    static void insertKeyValuePairTable(const std::string& key, const ComplexParams& params, const int& flag);
    template <typename T>
    static bool findValueByKeyInKeyValuePairTable(const std::string& key, T& out,
                                                  const android::decisionInput_info_t& input, const void* metadata);
    template <typename T>
    static bool findValueByKeyInKeyValuePairTable(const std::string& key, T& out);
    // The same lookups by a name of static storage (a literal): its key text is made once.
    template <typename T>
    static bool findValueByKeyInKeyValuePairTable(const char* key, T& out, const android::decisionInput_info_t& input,
                                                  const void* metadata);
    template <typename T>
    static bool findValueByKeyInKeyValuePairTable(const char* key, T& out) {
        return findValueByKeyInKeyValuePairTable<T>(keyText(key), out);
    }
    // The key text of a name of static storage, made on its first use and kept in place (a lookup
    // that runs a computed variable, which looks up further names, keeps its own key).
    static const std::string& keyText(const char* name);
    static bool findValueByKeyInKeyValuePairTable(const std::string& key, ConditionVal* out);
    // keptName: the name stays in place (the configuration's, or a key text), so that its entry is
    // found by the name's address once known.
    static bool findValueByKeyInComplexParamsTable(const std::string& key, const android::decisionInput_info_t& input,
                                                   const void* metadata, bool keptName = false);
    static void clearAllValueInKeyValuePairTable();
    static void clearValueInKeyValuePairTableFlag(const KeyValueVariableLifeCycle& lifeCycle);
    static void clearValueInKeyValuePairTableFlag(DizComplexParamsTable* table);
    bool getParseVar(const android::decisionInput_info_t& input, const void* metadata, const DizFieldParts& parts,
                     ConditionVal& value);
    bool getParseVar(const android::decisionInput_info_t& input, const void* metadata, const DizFieldParts& parts,
                     std::string& value);
    template <typename T>
    bool getParseVarTyped(const android::decisionInput_info_t& input, const void* metadata,
                          const DizFieldParts& parts, T& value, const char* typeName);
    bool getParseConstants(const android::decisionInput_info_t& input, const void* metadata, ConditionVal* constant);
    static void debugAllKeyValuePairTable(const std::string& title);

    // Readers of metadata and tuning.
    template <typename T>
    static bool getMetaData(const void* meta, uint32_t tag, T& out);
    static int getMetaDataInt(const void* meta, uint32_t tag);
    template <typename T>
    static bool getTavroMetaData(const void* meta, const char* name, T& out);
    static int getTavroMetaDataInt(const void* meta, const char* name);
    static float getTavroMetaDataFloat(const void* meta, const char* name);
    static bool getTavroMetaData(const void* meta, const char* name, int count, float* out);
    // The counted vendor int array: at most capacity values copied; count gets the number copied.
    static bool getTavroMetaData(const void* meta, const char* name, int* out, int capacity, int* count);
    static std::string getTavroStringMetaData(const void* meta, const char* name);
    // The bytes of a vendor entry, in place in the metadata block (empty when absent).
    static std::string_view getTavroMetaDataBytes(const void* meta, const char* name);
    // The same text as a view into the metadata block (empty when absent).
    static std::string_view getTavroStringMetaDataView(const void* meta, const char* name);
    template <typename T>
    static bool getSensorConfigData(const char* key, T& out);
    template <typename T>
    static bool getSensorConfigData(const char* key, int count, T* out);
    // A list into a fixed array: never more values than the array holds.
    template <typename T, std::size_t N>
    static bool getSensorConfigData(const char* key, T (&out)[N]) {
        return getSensorConfigData<T>(key, static_cast<int>(N), out);
    }
    static bool getDizConfigData(const char* key, int count, int* out);
    static int getStringValue(std::string_view text, std::string_view key);

    // Traversal mode: the host's case hook and the traversal entry of a frame; the selected case's
    // chosen values written by their sources (key "<text>_<case number>").
    // Whether the frame asks for traversal (flag 3); the traversal is then initialised.
    bool enterTraversal(android::decisionInput_info_t& input);
    void replaceParams(const std::string& caseKey, const void* metadata, android::decisionInput_info_t& input);
    // One value of a case by its source: "" the variable tables (until the next init), "meta" an
    // Android tag, "tavroMeta" a vendor tag, "paramsHolder" the request parameter; false only
    // when a metadata write fails.
    bool replaceParamsByType(const std::string& fieldSource, const std::string& fieldName, const std::string& tagKey,
                             const ConditionVal& val, const void* metadata, const android::decisionInput_info_t& input);

    // Simulation dump: every variable and the result record of the frame into
    // "<dump path>simulationParames/json<n>.json".
    void dumpSimulationParameters(const android::decisionInput_info_t& input, const decisionResult_info_t& result,
                                  const void* metadata);
    static void setKeyValueToJsonObject(const DizVarTable<std::string>& table, json_object* root);
    // The result record under its 43 keys, into root's "resultParams" object (made when absent).
    static void setResultInfoToJsonObject(const decisionResult_info_t& result, json_object* root);

    // Test and tool support: the configuration the objects use from now on (both files are read
    // again), and the process-wide state back to load state.
    static void reloadConfiguration(const char* paramPath, const char* configPath);
    static void resetProcessState();
    // Held while a decision is constructed (the variable tables are emptied and registered) and
    // while a frame is decided, so that a construction never runs beside another object's frame.
    static std::recursive_mutex& processLock();

    // Object members.
    int mIsNeedDumpSimulationParameters = 0;
    int mTimeCostEnable = 1;
    QuickShotThresholdInfo mQuickShotInfo;
    std::atomic<bool> mIsDeferJob{false};
    int mTurboHdrLimitThreshold = 5;
    int mDeferJobMainAlgoMax = 200;
    AllDecisionResult mAllDecisionResult;
    std::shared_ptr<TimeCostStatistics> mTimeCost;
    PreviewDecisionJsonNode* mMultiAlgoHeadNode = nullptr;
    PreviewDecisionJsonNode* mSingleAlgoHeadNode = nullptr;
    std::shared_ptr<DizAlgoTraversal> mAlgoTraversal;
    int mBurstToMfnrState = 0;
    // The case replaceParams applied last, and the tree its strings were merged into.
    int32_t mReplacedCaseNumber = -1;
    const AlgoTraversalConditionNode* mReplacedTree = nullptr;

    // Class-wide values.
    static DizVarTable<bool> mBoolVar;
    static DizVarTable<int32_t> mInt32Var;
    static DizVarTable<int64_t> mInt64Var;
    static DizVarTable<float> mFloatVar;
    static DizVarTable<double> mDoubleVar;
    static DizVarTable<std::string> mStringVar;
    static DizComplexParamsTable mComplexParams;
    static CommonParam mCommonParam;
    static std::atomic<int32_t> mBurstCaptureNums;
    static std::atomic<int32_t> mTurboRawBurstCaptureNums;
    static std::atomic<int32_t> mRawMaxMultiFrameCacheCaptureNums;
    static std::atomic<int32_t> mMFNRBurstCaptureNums;
    static constexpr int kAlgoTypeCount = 95;
    static std::atomic<int32_t> mAlgoFlagCnt[kAlgoTypeCount];
    static std::atomic<int32_t> mExposureCompensation;
    static std::atomic<bool> notNeedFindComplexParams;
    static std::atomic<bool> mIsUseAheadZoomRatio;
    static std::atomic<int32_t> mQuickShotNumWithFullQBC;
    static std::atomic<int32_t> mLastThermalLevel;
    static std::atomic<int32_t> mCurAddMainImageIdx;
    // The int variable captureMode as the last init or frame entered it, for the capture threads.
    static std::atomic<int32_t> sCaptureModeCopy;
    // Changes whenever the vendor-tag map or the configuration is replaced (cached tag ids drop).
    static std::atomic<uint32_t> sVendorTagGeneration;

private:
    bool textWanted() const;
};

// The physical camera of the current frame (-1 before the host reported one).
extern int g_physicalId;
