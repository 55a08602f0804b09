// Parameter definitions of the decision-tree preview decision: what each result level may set
// (name, type, single value or array, allowed values, default), read once per process from the
// parameter file into four process-wide tables, and the enumeration look-ups built on them.
#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct json_object;

// Set by the decision object; 1 turns the parse logs and table prints on. Atomic: the capture
// hooks change it from capture threads.
extern std::atomic<int> g_debugPreviewDecisionJsonTreeMode;

// Start values (not a value of the type) and array markers of a definition's pairs.
constexpr int32_t kDizParamIntStart = -999;
constexpr int32_t kDizParamIntArray = -990;
constexpr float kDizParamFloatStart = -999.123f;
constexpr float kDizParamFloatArray = -990.123f;
inline constexpr const char* kDizParamStrStart = "defaltString";
inline constexpr const char* kDizParamStrArray = "array";
inline constexpr const char* kDizParamMixtureArray = "mixtureArray";
// Integer range keys from here on are hashed names; smaller keys are plain numbers.
constexpr int32_t kDizParamHashKeyMin = 1000000;

using DizIntRange = std::vector<std::pair<int32_t, int32_t>>;  // (key, number)
using DizIntParam = std::pair<int32_t, DizIntRange>;
using DizFloatParam = std::pair<float, std::vector<float>>;
using DizStrParam = std::pair<std::string, std::vector<std::string>>;

struct JsonParamResult {
    std::string paramName;
    DizIntParam intParam{kDizParamIntStart, {}};
    DizFloatParam floatParam{kDizParamFloatStart, {}};
    DizStrParam strParam{kDizParamStrStart, {}};
};

using DizParamResultMap = std::unordered_map<std::string, JsonParamResult>;

// Allowed values of an integer parameter: none (any value), a closed interval of plain numbers
// (each stands for itself), or a table from the written value (a number or a name's hash) to
// the number stored.
struct DizIntAllowed {
    enum class Kind { Any, Interval, Table };
    Kind kind = Kind::Any;
    int32_t low = 0;
    int32_t high = 0;
    std::unordered_map<int32_t, int32_t> table;

    bool empty() const { return kind == Kind::Any; }
    // The number stored for a written value; false when the value is not allowed.
    bool lookup(int32_t written, int32_t& stored) const;
    // A written value that stores number (linear); false when none does.
    bool findWritten(int32_t number, int32_t& written) const;
    size_t size() const;
};

using DizIntResultMap = std::unordered_map<std::string, std::pair<int32_t, DizIntAllowed>>;
using DizFloatResultMap = std::unordered_map<std::string, std::pair<float, std::set<float>>>;
using DizStrResultMap = std::unordered_map<std::string, std::pair<std::string, std::set<std::string>>>;
using DizIntArrResultMap = std::unordered_map<std::string, std::pair<std::vector<int32_t>, DizIntAllowed>>;
using DizFloatArrResultMap = std::unordered_map<std::string, std::pair<std::vector<float>, std::set<float>>>;
using DizStrArrResultMap =
    std::unordered_map<std::string, std::pair<std::vector<std::string>, std::set<std::string>>>;

class PreviewDecisionLevel {
public:
    // Loads the parameter file when the four section tables are all empty.
    PreviewDecisionLevel();
    virtual ~PreviewDecisionLevel() = default;

    // This record's parameters by value type (filled by the level classes and the results).
    DizIntResultMap intResultMap;
    DizFloatResultMap floatResultMap;
    DizStrResultMap strResultMap;
    DizIntArrResultMap intArrResultMap;
    DizFloatArrResultMap floatArrResultMap;
    DizStrArrResultMap strArrResultMap;

    // Lays every definition of a section table into this record's tables with its default.
    void initStructVal(const DizParamResultMap& table, const char* levelName);
    // Six "key-value: <level>-<table> <n>: <text>" lines of this record.
    void printDecisionParamsForDebug(const char* levelName) const;

    static constexpr const char* kParamFilePath = "/odm/etc/camera/config/tavro_preview_decision_params.json";

    static DizParamResultMap multiAlgoResultMap;
    static DizParamResultMap algoParamResultMap;
    static DizParamResultMap singleAlgoResultMap;
    static DizParamResultMap conditionParamMap;
    static std::unordered_map<int32_t, std::string> hashInt2StrMap;

    // Reads the file at the device path into the empty tables (what the constructor does).
    static void loadParamFile(const char* path);
    // Empties the four section tables (the next construction reads the file again).
    static void clearParamTables();

    static bool parseParamResultJson(json_object* root, const char* section, DizParamResultMap& table);
    static bool updateIntValByJsonObj(json_object* item, DizIntParam& param, const std::string& name);
    template <typename T>
    static bool updateValByJsonObj(json_object* item, std::pair<T, std::vector<T>>& param, const std::string& name,
                                   bool isMixture);
    static bool updateIntValRangeByJsonObj(json_object* item, DizIntRange& range, const std::string& name);
    template <typename T>
    static bool updateValRangeByJsonObj(json_object* item, std::vector<T>& range, const std::string& name);
    static bool updateValRangeVec(json_object* elem, DizIntRange& range, const std::string& name, bool unsupported);
    static bool updateValRangeVec(json_object* elem, std::vector<float>& range, const std::string& name,
                                  bool unsupported);
    static bool updateValRangeVec(json_object* elem, std::vector<std::string>& range, const std::string& name,
                                  bool unsupported);
    static bool updateHashValRangeVec(json_object* nameElem, json_object* numberElem, DizIntRange& range,
                                      int32_t index);
    static bool updateInitValByJsonObj(json_object* item, DizIntParam& param, const std::string& name);
    static bool getInitVal(json_object* init, DizIntParam& param);
    static bool getInitVal(json_object* init, DizFloatParam& param);
    static bool getInitVal(json_object* init, DizStrParam& param);
    static bool getInitValByRange(DizIntParam& param, const std::string& name);
    static bool getInitValByRange(DizFloatParam& param, const std::string& name);
    static bool getInitValByRange(DizStrParam& param, const std::string& name);
    static void getInitArrVal(int32_t& value, bool isMixture);
    static void getInitArrVal(float& value, bool isMixture);
    static void getInitArrVal(std::string& value, bool isMixture);

    static uint32_t bkdrHash(const char* text, uint32_t seed);
    static bool isEnumParamByKey(const std::string& name, int32_t raw, int32_t& target);
    // Debug text of a table: [name(int-n-float-n-string-n), ...] in name order.
    static std::stringstream jsonParamMap2stringstream(const DizParamResultMap& table);
    // Record table texts: "name: value, " per entry; arrays as "name: (a, b, )".
    static std::stringstream printIntParamForDebug(const DizIntResultMap& table);
    template <typename Table>
    static std::stringstream printParamForDebug(const Table& table);
    static std::stringstream printIntArrParamForDebug(const DizIntArrResultMap& table);
    template <typename Table>
    static std::stringstream printArrParamForDebug(const Table& table);
    // "<level>: [name:value, ..., name:[a, b, ], ]" with numbers in fixed notation.
    std::string paramValText(const char* levelName) const;
    // Logs paramValText at info level.
    void printParamValForDebug(const char* levelName) const;
};
