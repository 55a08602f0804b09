// The parameter file reader: four sections of parameter definitions into process-wide tables.
#include "PreviewDecisionLevel.h"

#include <fcntl.h>
#include <json.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <type_traits>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DizPreviewLog.h"

// Only the value 1 turns on the extra logging in this code. Being atomic, it can be switched while
// another thread is parsing or looking up a parameter.
std::atomic<int> g_debugPreviewDecisionJsonTreeMode{0};

// The four tables are static, so all PreviewDecisionLevel objects share one set of definitions,
// keyed by parameter name. The first constructor that finds them empty fills them through
// loadParamFile, and isEnumParamByKey later reads them.
DizParamResultMap PreviewDecisionLevel::multiAlgoResultMap;
DizParamResultMap PreviewDecisionLevel::algoParamResultMap;
DizParamResultMap PreviewDecisionLevel::singleAlgoResultMap;
DizParamResultMap PreviewDecisionLevel::conditionParamMap;
// Reverse of bkdrHash for the enum names met while parsing: key back to text. Int ranges hold only
// the number, so this is where the original name can still be found.
std::unordered_map<int32_t, std::string> PreviewDecisionLevel::hashInt2StrMap;

namespace {

bool debugMode1() { return g_debugPreviewDecisionJsonTreeMode == 1; }

// Returns a borrowed pointer that lives only as long as the root object, so callers must not
// release it. A null object, an absent key and a JSON null all come back as nullptr, which the
// type checks below accept and answer with false.
json_object* member(json_object* obj, const char* key) {
    json_object* out = nullptr;
    if (obj == nullptr || !json_object_object_get_ex(obj, key, &out)) return nullptr;
    return out;
}

bool isArray(json_object* o) { return o != nullptr && json_object_is_type(o, json_type_array); }
bool isString(json_object* o) { return o != nullptr && json_object_is_type(o, json_type_string); }
bool isInt(json_object* o) { return o != nullptr && json_object_is_type(o, json_type_int); }
bool isDouble(json_object* o) { return o != nullptr && json_object_is_type(o, json_type_double); }

// Value means the parameter has a single default, read or derived. Array means its default is
// replaced by a marker constant from getInitArrVal. Bad makes the caller drop the definition.
enum class DataType { Value, Array, Bad };

// "dataType" of a definition; a bad one is logged.
DataType readDataType(json_object* item, const std::string& name) {
    if (item == nullptr) {
        DIZ_LOGW(ALGO_PREVIEWDECISION, "get param %s failed! please check param json", name.c_str());
        return DataType::Bad;
    }
    json_object* dataType = member(item, "dataType");
    if (!isString(dataType)) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "get param %s failed! please check dataType exist", name.c_str());
        return DataType::Bad;
    }
    const char* dt = json_object_get_string(dataType);
    // The match is exact and case-sensitive, so "Value" ends up as Bad.
    if (strcmp(dt, "value") == 0) return DataType::Value;
    if (strcmp(dt, "array") == 0) return DataType::Array;
    DIZ_LOGE(ALGO_PREVIEWDECISION, "get param %s failed! please check dataType value", name.c_str());
    return DataType::Bad;
}

// The default of a "value" definition: "initValue" of the type, else derived from the range.
template <typename Param>
bool readInitValue(json_object* item, Param& param, const std::string& name) {
    json_object* init = nullptr;
    // The lookup is done directly, not through member(), because a present but null initValue must
    // differ from an absent one. Present with the wrong type, null included, fails the definition;
    // only a truly absent key falls through to the range.
    if (json_object_object_get_ex(item, "initValue", &init)) {
        if (PreviewDecisionLevel::getInitVal(init, param)) return true;
        DIZ_LOGE(ALGO_PREVIEWDECISION, "get param %s initVal failed! please check valueType and initValue",
                 name.c_str());
        return false;
    }
    // Deriving a default needs the range, so callers must have filled param.second before coming
    // here. A definition with neither initValue nor valueRange is rejected at this point.
    if (param.second.empty()) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "get param %s failed! initValue not exist, and valRange is null",
                 name.c_str());
        return false;
    }
    return PreviewDecisionLevel::getInitValByRange(param, name);
}

// Ties a top-level key of the parameter file to the table it fills. The table is held by
// reference, so parsing writes straight into the static map. failFmt must contain exactly one %s,
// since the logging call passes one string.
struct Section {
    const char* name;
    DizParamResultMap& table;
    const char* failFmt;
};

}  // namespace

PreviewDecisionLevel::PreviewDecisionLevel() { loadParamFile(kParamFilePath); }

// Empties the tables so that the next loadParamFile reads the file again instead of returning
// early. hashInt2StrMap is left as it is; its keys depend on the text alone, so a reload writes
// the same key for the same name.
void PreviewDecisionLevel::clearParamTables() {
    multiAlgoResultMap.clear();
    algoParamResultMap.clear();
    singleAlgoResultMap.clear();
    conditionParamMap.clear();
}

// Opens and parses the file, then hands the root to parseParamResultJson once per section. When
// the file can't be opened or parsed, the tables stay empty and the constructor still completes,
// so lookups simply find nothing.
void PreviewDecisionLevel::loadParamFile(const char* path) {
    // One non-empty table is enough to count as loaded, which makes constructing further objects
    // cheap. If a load left all four empty, the next constructor tries the file again.
    if (!multiAlgoResultMap.empty() || !algoParamResultMap.empty() || !singleAlgoResultMap.empty() ||
        !conditionParamMap.empty())
        return;
    const int fd = dizfs::open(path, O_RDONLY);
    if (fd < 0) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "unable to open %s: %s, not support json preview decision", path,
                 strerror(errno));
        return;
    }
    json_object* root = json_object_from_fd(fd);
    if (root == nullptr) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "unable to parse contents of %s: %s", path, json_util_get_last_err());
        // json_object_from_fd doesn't close the descriptor, so both this path and the normal one
        // have to.
        close(fd);
        return;
    }
    const Section sections[] = {
        {"algoResult", multiAlgoResultMap, "parse multiAlgo paramResJson %s failed! please check param json"},
        {"algoParamsResult", algoParamResultMap, "parse algoParam paramResJson %s failed! please check param json"},
        {"singleAlgoResult", singleAlgoResultMap,
         "parse singleAlgo paramResJson %s failed! please check param json"},
        {"conditionParams", conditionParamMap,
         "parse conditionParam paramResJson %s failed! please check param json"},
    };
    for (const Section& s : sections) {
        if (!parseParamResultJson(root, s.name, s.table)) {
            DIZPD_LOG_TABLE(DIZ_LOG_ERROR, ALGO_PREVIEWDECISION, "PreviewDecisionLevel", s.failFmt,
                            "PreviewDecisionLevel");
            break;
        }
    }
    // Releases the whole tree, including every pointer obtained through member(). This is fine
    // only because names, defaults and ranges were copied into the tables before this point.
    json_object_put(root);
    close(fd);
}

// Turns one section array into table entries. A section that is absent or not an array leaves the
// table empty and still returns true, and a faulty definition costs only itself, not the load.
bool PreviewDecisionLevel::parseParamResultJson(json_object* root, const char* section, DizParamResultMap& table) {
    if (!table.empty()) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "param json has been saved, skip parse");
        return true;
    }
    if (root == nullptr) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "jsonParamObjectPtr is nullptr, please check parse json");
        return false;
    }
    json_object* arr = member(root, section);
    if (isArray(arr)) {
        for (size_t i = 0; i < json_object_array_length(arr); ++i) {
            json_object* item = json_object_array_get_idx(arr, i);
            // Entries that aren't objects are skipped, but an object without a string paramName
            // stops the section. Definitions stored before it remain in the table.
            if (item == nullptr || !json_object_is_type(item, json_type_object)) continue;
            json_object* nameObj = member(item, "paramName");
            if (!isString(nameObj)) break;
            json_object* typeObj = member(item, "valueType");
            if (!isString(typeObj)) continue;
            const std::string name = json_object_get_string(nameObj);
            const char* type = json_object_get_string(typeObj);
            JsonParamResult def;
            bool ok = false;
            // valueType picks which of the three value/range pairs in def gets filled; the other
            // two keep their initial state. "mixture" shares the string pair with "string" and
            // differs only in the marker used for arrays. An unknown type skips the definition.
            if (strcmp(type, "int") == 0) {
                ok = updateIntValByJsonObj(item, def.intParam, name);
            } else if (strcmp(type, "float") == 0) {
                ok = updateValByJsonObj<float>(item, def.floatParam, name, false);
            } else if (strcmp(type, "string") == 0) {
                ok = updateValByJsonObj<std::string>(item, def.strParam, name, false);
            } else if (strcmp(type, "mixture") == 0) {
                ok = updateValByJsonObj<std::string>(item, def.strParam, name, true);
            } else {
                continue;
            }
            if (!ok) continue;
            // paramName has to be set before def is moved into the table. emplace doesn't
            // overwrite, so when a name occurs twice in a section the first definition is kept.
            def.paramName = name;
            table.emplace(name, std::move(def));
        }
    }
    if (debugMode1()) {
        const std::string text = jsonParamMap2stringstream(table).str();
        DIZ_LOGI(ALGO_PREVIEWDECISION, "key-value: %s-ResultParamMap %d: %s", section, static_cast<int>(table.size()),
                 text.c_str());
    }
    return true;
}

// Int parameters have their own path because their range holds pairs, not plain values. In both
// branches the range is read first, as the default may be derived from it.
bool PreviewDecisionLevel::updateIntValByJsonObj(json_object* item, DizIntParam& param, const std::string& name) {
    const DataType dt = readDataType(item, name);
    if (dt == DataType::Value) {
        if (!updateIntValRangeByJsonObj(item, param.second, name)) return false;
        return updateInitValByJsonObj(item, param, name);
    }
    if (dt == DataType::Array) {
        if (!updateIntValRangeByJsonObj(item, param.second, name)) return false;
        getInitArrVal(param.first, false);
        return true;
    }
    return false;
}

// Float and string counterpart of updateIntValByJsonObj. isMixture has an effect only for arrays,
// where it selects the marker string.
template <typename T>
bool PreviewDecisionLevel::updateValByJsonObj(json_object* item, std::pair<T, std::vector<T>>& param,
                                              const std::string& name, bool isMixture) {
    const DataType dt = readDataType(item, name);
    if (dt == DataType::Value) {
        if (!updateValRangeByJsonObj<T>(item, param.second, name)) return false;
        return readInitValue(item, param, name);
    }
    if (dt == DataType::Array) {
        if (!updateValRangeByJsonObj<T>(item, param.second, name)) return false;
        getInitArrVal(param.first, isMixture);
        return true;
    }
    return false;
}

// The template body is in this source file, so other source files can link only against the types
// instantiated here. A new value type needs its own line.
template bool PreviewDecisionLevel::updateValByJsonObj<float>(json_object*, DizFloatParam&, const std::string&, bool);
template bool PreviewDecisionLevel::updateValByJsonObj<std::string>(json_object*, DizStrParam&, const std::string&,
                                                                    bool);

// Fills the range with (key, value) pairs in one of three ways. With enumIntValueRange, the hashed
// name is paired with the number at the same position. Without it, a string is paired with its
// index, and an integer v becomes (v, v).
bool PreviewDecisionLevel::updateIntValRangeByJsonObj(json_object* item, DizIntRange& range,
                                                      const std::string& name) {
    json_object* values = member(item, "valueRange");
    json_object* numbers = member(item, "enumIntValueRange");
    if (!isArray(values)) {
        DIZ_LOGW(ALGO_PREVIEWDECISION, "get param %s failed! please check valueRange exist", name.c_str());
        // A missing range isn't fatal: an explicit initValue or an "array" dataType can still
        // complete the definition with an empty range.
        return true;
    }
    size_t n = json_object_array_length(values);
    const bool custom = isArray(numbers);
    if (custom) {
        const size_t m = json_object_array_length(numbers);
        if (m != n) {
            DIZ_LOGE(ALGO_PREVIEWDECISION,
                     "please check paramName:%s in param json, valueRange:%zu - enumIntValueRange:%zu have diff "
                     "lengths",
                     name.c_str(), n, m);
            // Only positions present in both arrays can be paired. With 4 names and 3 numbers, the
            // first 3 pairs are stored and the last name is dropped.
            n = std::min(n, m);
        }
    } else if (debugMode1()) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "param:%s is pure enum data", name.c_str());
    }
    for (size_t i = 0; i < n; ++i) {
        json_object* elem = json_object_array_get_idx(values, i);
        if (elem == nullptr) {
            DIZ_LOGE(ALGO_PREVIEWDECISION, "get param %s failed! valueRange index:%d is missing", name.c_str(),
                     static_cast<int>(i));
            // A null element rejects the whole definition, whereas an element of the wrong type
            // further down is logged and left out while the loop goes on.
            return false;
        }
        if (custom) {
            json_object* number = json_object_array_get_idx(numbers, i);
            if (isInt(number)) {
                updateHashValRangeVec(elem, number, range, -1);
            } else {
                DIZ_LOGE(ALGO_PREVIEWDECISION,
                         "get param %s failed! custom enum type error, please check enumIntValueRange in param json",
                         name.c_str());
            }
        } else if (isString(elem)) {
            // The index is the position in the JSON array, not in the range built so far. For
            // ["a", 1.5, "b"] the middle element is skipped, and "b" still gets 2.
            updateHashValRangeVec(elem, nullptr, range, static_cast<int32_t>(i));
        } else if (isInt(elem)) {
            updateValRangeVec(elem, range, name, false);
        } else {
            DIZ_LOGE(ALGO_PREVIEWDECISION,
                     "get param %s failed! int valueRange error, please check valueRange in param json",
                     name.c_str());
        }
    }
    return true;
}

// Stricter than the int version: a single null or mismatched element discards the whole
// definition, since the caller returns false before anything reaches the table.
template <typename T>
bool PreviewDecisionLevel::updateValRangeByJsonObj(json_object* item, std::vector<T>& range,
                                                   const std::string& name) {
    json_object* values = member(item, "valueRange");
    if (!isArray(values)) {
        DIZ_LOGW(ALGO_PREVIEWDECISION, "get param %s failed! please check valueRange exist", name.c_str());
        return true;
    }
    for (size_t i = 0; i < json_object_array_length(values); ++i) {
        json_object* elem = json_object_array_get_idx(values, i);
        if (elem == nullptr) {
            DIZ_LOGE(ALGO_PREVIEWDECISION, "get param %s failed! valueRange index:%d is missing", name.c_str(),
                     static_cast<int>(i));
            return false;
        }
        // There is no int-to-float conversion: 1 is parsed as an integer and fails in a float
        // range, so the file must say 1.0. Every type other than float requires strings here,
        // mixture included.
        const bool match = std::is_same<T, float>::value ? isDouble(elem) : isString(elem);
        if (!match) {
            DIZ_LOGE(ALGO_PREVIEWDECISION, "get param %s failed! valueRange dose not match valueType", name.c_str());
            return false;
        }
        if (!updateValRangeVec(elem, range, name, false)) return false;
    }
    return true;
}

template bool PreviewDecisionLevel::updateValRangeByJsonObj<float>(json_object*, std::vector<float>&,
                                                                   const std::string&);
template bool PreviewDecisionLevel::updateValRangeByJsonObj<std::string>(json_object*, std::vector<std::string>&,
                                                                         const std::string&);

bool PreviewDecisionLevel::updateValRangeVec(json_object* elem, DizIntRange& range, const std::string&, bool) {
    const int32_t v = json_object_get_int(elem);
    // Both halves are equal so that plain integers and hashed enum names share one pair layout;
    // lookup by first and default by second then work for either.
    range.emplace_back(v, v);
    return true;
}

bool PreviewDecisionLevel::updateValRangeVec(json_object* elem, std::vector<float>& range, const std::string&,
                                             bool) {
    range.push_back(static_cast<float>(json_object_get_double(elem)));
    return true;
}

bool PreviewDecisionLevel::updateValRangeVec(json_object* elem, std::vector<std::string>& range,
                                             const std::string& name, bool unsupported) {
    range.emplace_back(json_object_get_string(elem));
    if (unsupported) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "get param %s failed! valueRange exist unsupport type", name.c_str());
        return false;
    }
    return true;
}

// Stores an enum name as its hash, paired with numberElem if given and otherwise with index, which
// is why the caller passes -1 for the index alongside a number. The name is also recorded in
// hashInt2StrMap, where a later text with the same key replaces the earlier one.
bool PreviewDecisionLevel::updateHashValRangeVec(json_object* nameElem, json_object* numberElem, DizIntRange& range,
                                                 int32_t index) {
    const char* text = json_object_get_string(nameElem);
    const int32_t h = static_cast<int32_t>(bkdrHash(text, 0));
    if (numberElem != nullptr) {
        const int32_t number = json_object_get_int(numberElem);
        range.emplace_back(h, number);
        if (debugMode1()) DIZ_LOGE(ALGO_PREVIEWDECISION, "[parseParamJson] enumGroup:[%s, %d, %d]", text, h, number);
    } else {
        range.emplace_back(h, index);
        if (debugMode1()) DIZ_LOGI(ALGO_PREVIEWDECISION, "[parseParamJson] enumGroup:[%s, %d, %d]", text, h, index);
    }
    hashInt2StrMap[h] = text;
    return true;
}

bool PreviewDecisionLevel::updateInitValByJsonObj(json_object* item, DizIntParam& param, const std::string& name) {
    return readInitValue(item, param, name);
}

bool PreviewDecisionLevel::getInitVal(json_object* init, DizIntParam& param) {
    if (!isInt(init)) return false;
    param.first = json_object_get_int(init);
    return true;
}

bool PreviewDecisionLevel::getInitVal(json_object* init, DizFloatParam& param) {
    if (!isDouble(init)) return false;
    param.first = static_cast<float>(json_object_get_double(init));
    return true;
}

bool PreviewDecisionLevel::getInitVal(json_object* init, DizStrParam& param) {
    if (!isString(init)) return false;
    param.first = json_object_get_string(init);
    return true;
}

// Derives a default when initValue is absent. The first key alone decides whether the range counts
// as hashed names, in which case the default is 0.
bool PreviewDecisionLevel::getInitValByRange(DizIntParam& param, const std::string& name) {
    const DizIntRange& r = param.second;
    if (!r.empty() && r.front().first >= kDizParamHashKeyMin) {
        param.first = 0;
        return true;
    }
    if (r.size() >= 2) {
        // Picks the low end of a range sorted either way: 10, 20, 30 gives 10 because 10 < 20, and
        // 30, 20, 10 gives the last entry, 10. At least two entries are needed to see the
        // direction, so a single-entry range fails.
        param.first = r[0].second < r[1].second ? r[0].second : r.back().second;
        return true;
    }
    DIZ_LOGE(ALGO_PREVIEWDECISION, "get param %s failed, when no initVal, initIntVal failed!", name.c_str());
    return false;
}

bool PreviewDecisionLevel::getInitValByRange(DizFloatParam& param, const std::string& name) {
    const std::vector<float>& r = param.second;
    if (r.size() >= 2) {
        param.first = r[0] < r[1] ? r[0] : r.back();
        return true;
    }
    DIZ_LOGE(ALGO_PREVIEWDECISION, "get param %s failed, when no initVal, initFloatVal failed!", name.c_str());
    return false;
}

// Strings have no low end to look for, so the first listed entry becomes the default, and one
// entry is enough.
bool PreviewDecisionLevel::getInitValByRange(DizStrParam& param, const std::string&) {
    if (param.second.empty()) return false;
    param.first = param.second.front();
    return true;
}

// An array parameter has no single default, so these overloads store a marker constant per type in
// its place. Code reading the default must compare against that marker before using it as a value.
void PreviewDecisionLevel::getInitArrVal(int32_t& value, bool) { value = kDizParamIntArray; }
void PreviewDecisionLevel::getInitArrVal(float& value, bool) { value = kDizParamFloatArray; }
void PreviewDecisionLevel::getInitArrVal(std::string& value, bool isMixture) {
    value = isMixture ? kDizParamMixtureArray : kDizParamStrArray;
}

// Multiplies by 131 and adds each byte. With seed 0, "ab" gives 97, then 97 * 131 + 98 = 12805.
// Unsigned arithmetic lets long texts wrap around with a defined result. Null and empty text both
// return the masked seed.
uint32_t PreviewDecisionLevel::bkdrHash(const char* text, uint32_t seed) {
    uint32_t h = seed;
    if (text != nullptr) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) h = h * 131u + *p;
    }
    // Clearing the top bit keeps the key non-negative once it is cast to int32_t, which the
    // comparison with kDizParamHashKeyMin relies on.
    return h & 0x7FFFFFFFu;
}

// Checks whether raw is an allowed key of the named parameter and translates it to its number. On
// every false return, target keeps the caller's value.
bool PreviewDecisionLevel::isEnumParamByKey(const std::string& name, int32_t raw, int32_t& target) {
    const DizParamResultMap* tables[] = {&conditionParamMap, &multiAlgoResultMap, &algoParamResultMap,
                                         &singleAlgoResultMap};
    const JsonParamResult* def = nullptr;
    // The first table containing the name settles the matter, conditionParamMap before the others.
    // If that definition has no int range, as with a float parameter, the search doesn't continue
    // in the later tables.
    for (const DizParamResultMap* t : tables) {
        auto it = t->find(name);
        if (it != t->end()) {
            def = &it->second;
            break;
        }
    }
    if (def == nullptr) {
        DIZ_LOGW(ALGO_PREVIEWDECISION, "can't find param: %s", name.c_str());
        return false;
    }
    const DizIntRange& r = def->intParam.second;
    if (r.empty()) {
        DIZ_LOGW(ALGO_PREVIEWDECISION, "param %s have no range", name.c_str());
        return false;
    }
    auto it = std::find_if(r.begin(), r.end(), [raw](const std::pair<int32_t, int32_t>& e) { return e.first == raw; });
    if (it == r.end()) return false;
    // A hashed name is replaced by the number or index paired with it, while a smaller key is a
    // plain integer and passes through unchanged: 20, stored as (20, 20), yields 20.
    target = raw >= kDizParamHashKeyMin ? it->second : raw;
    if (debugMode1())
        DIZ_LOGI(ALGO_PREVIEWDECISION, "param %s, rawData:%d, targetData:%d", name.c_str(), raw, target);
    return true;
}

// Builds the debug dump. Each entry reads name(default-range size, three times over, for int,
// float and string), so a default of 0 with three int entries starts with "0-3-".
std::stringstream PreviewDecisionLevel::jsonParamMap2stringstream(const DizParamResultMap& table) {
    // Sorting by name makes the dumps of two runs comparable whatever order the table iterates in.
    // The map holds pointers into the table, so no definition is copied and the table must not
    // change until the text is built.
    std::map<std::string, const JsonParamResult*> sorted;
    for (const auto& kv : table) sorted.emplace(kv.first, &kv.second);
    std::stringstream ss;
    ss << "[";
    for (const auto& kv : sorted) {
        const JsonParamResult& d = *kv.second;
        ss << d.paramName << "(" << d.intParam.first << "-" << d.intParam.second.size() << "-" << d.floatParam.first
           << "-" << d.floatParam.second.size() << "-" << d.strParam.first << "-" << d.strParam.second.size()
           << "), ";
    }
    ss << "]";
    return ss;
}
