// Level records: the definitions of a parameter section laid into a record's six typed tables,
// the allowed values of integer parameters, and the records' debug texts.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "DIZInterfaceLog.h"
#include "PreviewDecisionLevel.h"

// Turns parameter definitions into typed result tables and renders those tables as log text. Each
// entry pairs a current value with its allowed values; initStructVal fills both from a definition,
// and the text functions read only the value. Integer rules are built by allowedOf and then
// queried in both directions: lookup goes from a written number to the stored one, findWritten
// goes back. A failed query returns false and leaves its output argument untouched, so callers
// must test the result first. Texts list entries by name, table by table.
bool DizIntAllowed::lookup(int32_t written, int32_t& stored) const {
    switch (kind) {
        case Kind::Any:
            stored = written;
            return true;
        case Kind::Interval:
            if (written < low || written > high) return false;
            stored = written;
            return true;
        case Kind::Table: {
            auto it = table.find(written);
            if (it == table.end()) return false;
            stored = it->second;
            return true;
        }
    }
    return false;
}

// Inverse of lookup. An interval stores numbers unchanged, so a range test is enough; a table is
// keyed by the written form and has to be scanned by value. If several names share one number, the
// first one met in the table's iteration order is returned.
bool DizIntAllowed::findWritten(int32_t number, int32_t& written) const {
    if (kind == Kind::Interval) {
        if (number < low || number > high) return false;
        written = number;
        return true;
    }
    for (const auto& kv : table) {
        if (kv.second == number) {
            written = kv.first;
            return true;
        }
    }
    return false;
}

size_t DizIntAllowed::size() const {
    // Both bounds count, so 1..5 gives 5. Widening to 64 bits before subtracting keeps a range
    // such as -2147483648..2147483647 from overflowing int32_t.
    if (kind == Kind::Interval) return static_cast<size_t>(static_cast<int64_t>(high) - low + 1);
    return table.size();
}

namespace {

// Allowed values of an integer definition. Two ascending plain numbers are a closed interval
// (kept as its bounds); plain numbers stand for themselves; hashed names map to their numbers
// (two names stay an enumeration whatever their numbers).
DizIntAllowed allowedOf(const DizIntRange& r) {
    DizIntAllowed a;
    if (r.empty()) return a;
    // Only the first entry decides between plain numbers and hashed names, so a list is expected
    // not to mix them.
    const bool plain = r[0].first < kDizParamHashKeyMin;
    // Numbers are kept as (n, n); names as (hash, number).
    const bool twoNumbers = r.size() == 2 && r[0].first == r[0].second && r[1].first == r[1].second;
    // The order of the two numbers matters: (1,1),(5,5) becomes the interval 1..5 and accepts 3,
    // while (5,5),(1,1) fails this test and becomes a table that accepts just 5 and 1.
    if (twoNumbers && r[0].second < r[1].second) {
        a.kind = DizIntAllowed::Kind::Interval;
        a.low = r[0].second;
        a.high = r[1].second;
        return a;
    }
    a.kind = DizIntAllowed::Kind::Table;
    // A repeated key keeps its last number.
    for (const auto& e : r) a.table[plain ? e.second : e.first] = e.second;
    return a;
}

template <typename T>
std::set<T> setOf(const std::vector<T>& v) {
    return std::set<T>(v.begin(), v.end());
}

// Entries of a table in name order, so that debug texts do not depend on hashing.
template <typename Table>
std::map<std::string, const typename Table::mapped_type*> sorted(const Table& t) {
    // The map holds pointers into t, so it must not outlive the table or be used after entries are
    // erased.
    std::map<std::string, const typename Table::mapped_type*> out;
    for (const auto& kv : t) out.emplace(kv.first, &kv.second);
    return out;
}

}  // namespace

// The markers in the definition's first members select the table, tested in the order integer,
// float, mixture, string array, plain string; the float branch is reached only when neither the
// integer nor the string part is set. Entries are keyed by paramName rather than by the map key,
// and an existing entry of the same name in that table is replaced, value included.
void PreviewDecisionLevel::initStructVal(const DizParamResultMap& table, const char* levelName) {
    if (table.empty()) return;
    for (const auto& kv : table) {
        const JsonParamResult& d = kv.second;
        const std::string& n = d.paramName;
        if (n.empty()) {
            DIZ_LOGW(ALGO_PREVIEWDECISION, "get paramName: %s error, skip", kv.first.c_str());
            continue;
        }
        if (d.intParam.first != kDizParamIntStart) {
            DizIntAllowed allowed = allowedOf(d.intParam.second);
            if (d.intParam.first == kDizParamIntArray)
                intArrResultMap[n] = {{}, std::move(allowed)};
            else
                intResultMap[n] = {d.intParam.first, std::move(allowed)};
        } else if (d.strParam.first == kDizParamStrStart) {
            // Float arrays get an array entry, so that results can set them (a float entry holding
            // -990.123 would take no array and write the marker into the result).
            if (d.floatParam.first == kDizParamFloatArray)
                floatArrResultMap[n] = {{}, setOf(d.floatParam.second)};
            else
                floatResultMap[n] = {d.floatParam.first, setOf(d.floatParam.second)};
        } else if (d.strParam.first == kDizParamMixtureArray) {
            // One mixture definition yields two entries under different names, an integer array
            // and a string array. The definition's own value lists are not used; the integer entry
            // gets the same default rule allowedOf returns for an empty list.
            if (n == "captureEVList") {
                intArrResultMap["captureEVList"] = {{}, {}};
                strArrResultMap["captureDynamicEVList"] = {{}, {}};
            } else {
                DIZ_LOGE(ALGO_PREVIEWDECISION, "get paramName: %s error, only captureEVList can be mixture array",
                         n.c_str());
            }
        } else if (d.strParam.first == kDizParamStrArray) {
            strArrResultMap[n] = {{}, setOf(d.strParam.second)};
        } else {
            // What remains is a single string, whose first member is itself the initial value.
            strResultMap[n] = {d.strParam.first, setOf(d.strParam.second)};
        }
    }
    if (g_debugPreviewDecisionJsonTreeMode == 1) printDecisionParamsForDebug(levelName);
}

std::stringstream PreviewDecisionLevel::printIntParamForDebug(const DizIntResultMap& table) {
    std::stringstream ss;
    for (const auto& kv : sorted(table)) ss << kv.first << ": " << kv.second->first << ", ";
    return ss;
}

template <typename Table>
std::stringstream PreviewDecisionLevel::printParamForDebug(const Table& table) {
    std::stringstream ss;
    for (const auto& kv : sorted(table)) ss << kv.first << ": " << kv.second->first << ", ";
    return ss;
}

std::stringstream PreviewDecisionLevel::printIntArrParamForDebug(const DizIntArrResultMap& table) {
    return printArrParamForDebug(table);
}

template <typename Table>
std::stringstream PreviewDecisionLevel::printArrParamForDebug(const Table& table) {
    std::stringstream ss;
    for (const auto& kv : sorted(table)) {
        ss << kv.first << ": (";
        for (const auto& v : kv.second->first) ss << v << ", ";
        ss << ")";
    }
    return ss;
}

// The template bodies live in this source file, so other translation units can link only to the
// instantiations named here. The integer tables go through non-template functions and need no
// line.
template std::stringstream PreviewDecisionLevel::printParamForDebug(const DizFloatResultMap&);
template std::stringstream PreviewDecisionLevel::printParamForDebug(const DizStrResultMap&);
template std::stringstream PreviewDecisionLevel::printArrParamForDebug(const DizFloatArrResultMap&);
template std::stringstream PreviewDecisionLevel::printArrParamForDebug(const DizStrArrResultMap&);

void PreviewDecisionLevel::printDecisionParamsForDebug(const char* levelName) const {
    // Tested up front because the array below builds all six texts before anything is logged.
    if (!dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_PREVIEWDECISION.id)) return;
    const std::pair<const char*, std::pair<size_t, std::string>> lines[] = {
        {"intResultMap", {intResultMap.size(), printIntParamForDebug(intResultMap).str()}},
        {"floatResultMap", {floatResultMap.size(), printParamForDebug(floatResultMap).str()}},
        {"strResultMap", {strResultMap.size(), printParamForDebug(strResultMap).str()}},
        {"intArrResultMap", {intArrResultMap.size(), printIntArrParamForDebug(intArrResultMap).str()}},
        {"floatArrResultMap", {floatArrResultMap.size(), printArrParamForDebug(floatArrResultMap).str()}},
        {"strArrResultMap", {strArrResultMap.size(), printArrParamForDebug(strArrResultMap).str()}},
    };
    for (const auto& l : lines)
        DIZ_LOGI(ALGO_PREVIEWDECISION, "key-value: %s-%s %d: %s", levelName, l.first,
                 static_cast<int>(l.second.first), l.second.second.c_str());
}

namespace {

std::string fixed(int32_t v) { return std::to_string(v); }
// std::to_string writes six decimals, so 0.5 appears as 0.500000 here but as 0.5 in the
// stream-based texts.
std::string fixed(float v) { return std::to_string(v); }
const std::string& fixed(const std::string& v) { return v; }

template <typename Table>
void appendScalars(std::string& out, const Table& t) {
    for (const auto& kv : sorted(t)) out += kv.first + ":" + fixed(kv.second->first) + ", ";
}

template <typename Table>
void appendArrays(std::string& out, const Table& t) {
    for (const auto& kv : sorted(t)) {
        out += kv.first + ":[";
        for (const auto& v : kv.second->first) out += fixed(v) + ", ";
        out += "], ";
    }
}

}  // namespace

// Every element is followed by a separator, the last included: level "L" with integer a=1 and
// integer array b={2,3} gives "L: [a:1, b:[2, 3, ], ]".
std::string PreviewDecisionLevel::paramValText(const char* levelName) const {
    std::string out = std::string(levelName) + ": [";
    appendScalars(out, intResultMap);
    appendScalars(out, floatResultMap);
    appendScalars(out, strResultMap);
    appendArrays(out, intArrResultMap);
    appendArrays(out, floatArrResultMap);
    appendArrays(out, strArrResultMap);
    out += "]";
    return out;
}

void PreviewDecisionLevel::printParamValForDebug(const char* levelName) const {
    const std::string text = paramValText(levelName);
    // The text is passed as an argument, not as the format, so a percent sign in a string value is
    // printed literally.
    DIZ_LOGI(ALGO_PREVIEWDECISION, "%s", text.c_str());
}
