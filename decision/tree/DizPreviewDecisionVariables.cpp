// Variable tables of the decision tree: look-ups (running a computed variable on first use),
// life-cycle sweeps, the variable and constant sides of comparisons, and the table dump.
#include <link.h>

#include <sstream>

#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "DizAlgoTraversal.h"
#include "DizPreviewDecisionTables.h"
#include "DizPreviewDecisionTree.h"
#include "TimeCostStatistics.h"

namespace {

// Mode 1 logs look-ups, and the address shortcuts below step aside for it; mode 4 logs the time
// each parse takes.
bool debugMode(int m) { return g_debugPreviewDecisionJsonTreeMode == m; }

// Picks the variable table from the value type at compile time. The general form has no body, so a
// type without a specialisation fails to link.
template <typename T>
DizVarTable<T>& tableOf();
template <>
DizVarTable<bool>& tableOf<bool>() { return DizPreviewDecisionTree::mBoolVar; }
template <>
DizVarTable<int32_t>& tableOf<int32_t>() { return DizPreviewDecisionTree::mInt32Var; }
template <>
DizVarTable<int64_t>& tableOf<int64_t>() { return DizPreviewDecisionTree::mInt64Var; }
template <>
DizVarTable<float>& tableOf<float>() { return DizPreviewDecisionTree::mFloatVar; }
template <>
DizVarTable<double>& tableOf<double>() { return DizPreviewDecisionTree::mDoubleVar; }
template <>
DizVarTable<std::string>& tableOf<std::string>() { return DizPreviewDecisionTree::mStringVar; }

template <typename T>
const char* typeName();
template <>
const char* typeName<bool>() { return "B"; }
template <>
const char* typeName<int32_t>() { return "I32"; }
template <>
const char* typeName<int64_t>() { return "I64"; }
template <>
const char* typeName<float>() { return "F"; }
template <>
const char* typeName<double>() { return "D"; }
template <>
const char* typeName<std::string>() { return "S"; }

// A default value text read as the type; anything that is not a number reads as 0.
template <typename T>
T defaultOf(const std::string& text) {
    T v{};
    if constexpr (std::is_same_v<T, bool>) {
        // Only the exact text "true" gives true; "1" and "True" both read as false.
        v = text == "true";
    } else if constexpr (std::is_floating_point_v<T>) {
        // Any status other than Invalid keeps the number the parser stored.
        if (android::paramtext::parseFloating(text, v) == android::paramtext::ReadStatus::Invalid) v = 0;
    } else {
        if (android::paramtext::parseInteger(text, v) == android::paramtext::ReadStatus::Invalid) v = 0;
    }
    return v;
}

// The same for a text kept in place (the configuration's): read once, kept by the text's address
// and checked against the text.
template <typename T>
T keptDefaultOf(const std::string& text) {
    struct Kept {
        std::string text;
        T value{};
        bool known = false;
    };
    // One cache per value type, since each instantiation of the template has its own static.
    static DizAddressMap<Kept> kept;
    Kept& k = kept[text.c_str()];
    // Comparing the text catches an address that has since been given to another string. The known
    // flag separates a new entry, whose text is still empty, from a default that is itself empty.
    if (!k.known || k.text != text) {
        k.text = text;
        k.value = defaultOf<T>(text);
        k.known = true;
    }
    return k.value;
}

// Writes the value member alone; the caller has to set v.type to match.
template <typename T>
void setMember(ConditionVal& v, const T& x) {
    if constexpr (std::is_same_v<T, bool>) v.boolVal = x;
    if constexpr (std::is_same_v<T, int32_t>) v.int32Val = x;
    if constexpr (std::is_same_v<T, int64_t>) v.int64Val = x;
    if constexpr (std::is_same_v<T, float>) v.floatVal = x;
    if constexpr (std::is_same_v<T, double>) v.doubleVal = x;
    if constexpr (std::is_same_v<T, std::string>) v.stringVal = x;
}

// A variable of the frame found by the address of the configuration's name (the condition keeps
// it); anything else, and every look-up that logs, takes the path of the name.
template <typename T>
bool findEntered(const std::string& name, T& out) {
    // Refusing in logging mode sends the look-up down the path that writes the result lines.
    if (name.empty() || debugMode(1)) return false;
    const auto* e = tableOf<T>().find(name.c_str());
    if (e == nullptr) return false;
    out = e->value;
    return true;
}

// The rest of a look-up whose name findEntered missed outside the logging mode (the name is not
// in the table): only its computed variable can enter it. The name stays in place; slot is the
// name's entry when the caller found it dropped (entries stay in place while the table lives).
template <typename T>
bool findAfterMiss(const std::string& name, T& out, const android::decisionInput_info_t& input,
                   const void* metadata, const typename DizVarTable<T>::Entry* slot = nullptr) {
    if (name.empty() || debugMode(1))
        return DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<T>(name, out, input, metadata);
    // The last argument says that the name stays at its address, so the computed variable can come
    // from the address cache. True means such a variable exists, not that its function stored a
    // value.
    if (!DizPreviewDecisionTree::findValueByKeyInComplexParamsTable(name, input, metadata, true)) return false;
    // The function may have filled the name's entry, so it is examined again. A slot found dropped
    // before the call needs just its live flag checked, which saves a second search.
    const auto* e = slot == nullptr ? tableOf<T>().find(name.c_str()) : slot->live ? slot : nullptr;
    if (e != nullptr) out = e->value;
    return e != nullptr;
}

using ComplexEntry = DizComplexParamsTable::value_type;

// Computed-variable entries by the address of a kept name, checked against the name; forgotten
// whenever the table gains, loses or replaces entries.
struct KnownComplex {
    std::string name;
    ComplexEntry* entry = nullptr;  // null: no computed variable of the name
    uint64_t generation = 0;
};
// Kept inside a function so that it is built on first use, whatever the order in which static
// objects are initialised.
DizAddressMap<KnownComplex>& knownComplex() {
    static DizAddressMap<KnownComplex> known;
    return known;
}
// Starts at 1 while a new KnownComplex starts at 0, so a fresh cache entry never passes for a
// current one.
uint64_t gComplexGeneration = 1;
// The table size last seen by keptComplexEntry(), used to notice entries added or removed without
// a call of complexTableChanged().
size_t gComplexSize = 0;

// Must follow any change that keeps the size the same, such as replacing an entry, because the
// size check can't see it. Cached pointers into the table are dropped here as well.
void complexTableChanged() {
    ++gComplexGeneration;
    knownComplex().clear();
}

// Returns the table entry for a key whose text stays in place, or null if there is none. The null
// is cached too, so names without a computed variable cost one table search until the table
// changes.
ComplexEntry* keptComplexEntry(const std::string& key) {
    DizComplexParamsTable& table = DizPreviewDecisionTree::mComplexParams;
    if (table.size() != gComplexSize) {
        gComplexSize = table.size();
        complexTableChanged();
    }
    KnownComplex& k = knownComplex()[key.c_str()];
    // Both tests are needed: the generation rejects pointers from before a table change, and the
    // name rejects an address now holding another text.
    if (k.generation != gComplexGeneration || k.name != key) {
        auto it = table.find(key);
        k.entry = it != table.end() ? &*it : nullptr;
        k.name = key;
        k.generation = gComplexGeneration;
    }
    return k.entry;
}

// Compared with the first part of a configured field. For a number or bool field, a source
// matching none of these three leaves the configured default as the value.
const std::string kSourceMeta = "meta";
const std::string kSourceTavroMeta = "tavroMeta";
const std::string kSourceParams = "paramsHolder";

}  // namespace

namespace {

struct ConstantRanges {
    uintptr_t begin[8] = {};
    uintptr_t end[8] = {};
    int count = 0;
};

// The read-only loadable segments of the object holding this code.
ConstantRanges libraryConstantRanges() {
    ConstantRanges r;
    // The callback is called for one loaded object at a time. Returning 0 moves on to the next
    // object, and returning 1 ends the walk once the right one has been handled.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& out = *static_cast<ConstantRanges*>(data);
            // The address of this very function tells which loaded object is the one wanted.
            const uintptr_t self = reinterpret_cast<uintptr_t>(&libraryConstantRanges);
            bool mine = false;
            for (int i = 0; i < info->dlpi_phnum && !mine; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                const uintptr_t at = info->dlpi_addr + ph.p_vaddr;
                // Segment addresses are relative to the object's load base, hence the addition of
                // dlpi_addr before comparing.
                mine = ph.p_type == PT_LOAD && self >= at && self < at + ph.p_memsz;
            }
            if (!mine) return 0;
            // Stops at the eight slots of ConstantRanges; text in a segment beyond them would be
            // reported as not constant.
            for (int i = 0; i < info->dlpi_phnum && out.count < 8; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                // Without the writable flag a segment can hold code as well as constants, and both
                // kinds are taken.
                if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) != 0) continue;
                out.begin[out.count] = info->dlpi_addr + ph.p_vaddr;
                out.end[out.count] = info->dlpi_addr + ph.p_vaddr + ph.p_memsz;
                ++out.count;
            }
            return 1;
        },
        &r);
    return r;
}

}  // namespace

// Tells whether a text lies in this library's read-only segments, as a string literal normally
// does, and not on the heap or the stack. Nothing is read through the pointer; only its address is
// compared.
bool dizpdLibraryConstant(const char* text) {
    // Collected on the first call and kept, so later calls are just a few comparisons. The ranges
    // are half-open: for 0x1000 to 0x3000, address 0x1000 is inside and 0x3000 is outside.
    static const ConstantRanges ranges = libraryConstantRanges();
    const uintptr_t at = reinterpret_cast<uintptr_t>(text);
    for (int i = 0; i < ranges.count; ++i)
        if (at >= ranges.begin[i] && at < ranges.end[i]) return true;
    return false;
}

void DizPreviewDecisionTree::insertKeyValuePairTable(const std::string& key, const std::string& value,
                                                     const int& lifeCycle) {
    mStringVar.set(key, value, lifeCycle);
}

void DizPreviewDecisionTree::insertKeyValuePairTable(const std::string& key, const ComplexParams& params,
                                                     const int& flag) {
    // The flag is the run state: with 0 the function runs at the next look-up, with 1 it counts as
    // already run. Registering a name again replaces its function and its state.
    mComplexParams[key] = {params, flag};
    // Needed even when the key existed before, since the size is then unchanged and
    // keptComplexEntry() would not notice.
    complexTableChanged();
}

// Gives a std::string for a C text without building one per call. The map's elements do not move,
// so the reference stays usable for the life of the thread, and its characters keep one address
// until the text is reassigned.
const std::string& DizPreviewDecisionTree::keyText(const char* name) {
    static thread_local std::unordered_map<const char*, std::string> keys;
    if (name == nullptr) name = "";
    std::string& text = keys[name];
    // The same address can carry different text later, for example a reused buffer. The kept
    // string is then rewritten, and a reference handed out earlier shows the new text.
    if (text != name) text.assign(name);
    return text;
}

// Tries the table, then runs the computed variable of the name, then tries the table again. On a
// miss, out keeps what the caller put there, so a default can be set beforehand.
template <typename T>
bool DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable(const std::string& key, T& out,
                                                               const android::decisionInput_info_t& input,
                                                               const void* metadata) {
    if (key.empty()) {
        if constexpr (std::is_same_v<T, std::string>)
            DIZ_LOGE(ALGO_PREVIEWDECISION, "key is null, please check!!!");
        else if (debugMode(1))
            DIZ_LOGE(ALGO_PREVIEWDECISION, "key : %s is null, please check!!!", key.c_str());
        return false;
    }
    DizVarTable<T>& table = tableOf<T>();
    const auto* e = table.find(key);
    // A miss runs the computed variable of the name, also while the table is empty (else the
    // computed variables of a type that has no entry yet could never be reached).
    if (e == nullptr && findValueByKeyInComplexParamsTable(key, input, metadata)) e = table.find(key);
    if (e != nullptr) out = e->value;
    if (debugMode(1))
        DIZ_LOGI(ALGO_PREVIEWDECISION, "ret: %d, [key: %s, type: %s]", e != nullptr ? 1 : 0, key.c_str(),
                 typeName<T>());
    return e != nullptr;
}

template <typename T>
bool DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable(const char* key, T& out,
                                                               const android::decisionInput_info_t& input,
                                                               const void* metadata) {
    // A variable entered in this frame is found by the name's address; anything else (a computed
    // variable to run, the logs) takes the path of the key text.
    if (key != nullptr && !debugMode(1)) {
        if (const auto* e = tableOf<T>().find(key)) {
            out = e->value;
            return true;
        }
    }
    // keyText() supplies a string that stays in place, which findAfterMiss() requires because it
    // searches computed variables by the address of the name.
    if (key != nullptr && !debugMode(1)) return findAfterMiss<T>(keyText(key), out, input, metadata);
    return findValueByKeyInKeyValuePairTable<T>(keyText(key), out, input, metadata);
}

// Reads the table alone and never runs a computed variable, which is why it needs neither input
// nor metadata.
template <typename T>
bool DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable(const std::string& key, T& out) {
    if (key.empty()) {
        if constexpr (std::is_same_v<T, std::string>)
            DIZ_LOGW(ALGO_PREVIEWDECISION, "key is null, please check!!!");
        else
            DIZ_LOGE(ALGO_PREVIEWDECISION, "key is null, please check!!!");
        return false;
    }
    const auto* e = tableOf<T>().find(key);
    if (e == nullptr) {
        // The text table reports its miss as a result line; the miss line of the other tables is
        // given for bool and int, and float and double take it too.
        if (debugMode(1)) {
            if constexpr (std::is_same_v<T, std::string>)
                DIZ_LOGI(ALGO_PREVIEWDECISION, "ret: %d, [key: %s, type: %s]", 0, key.c_str(), typeName<T>());
            else
                DIZ_LOGW(ALGO_PREVIEWDECISION, "unsupported type from %s, please check!!!", key.c_str());
        }
        return false;
    }
    out = e->value;
    if (debugMode(1)) DIZ_LOGI(ALGO_PREVIEWDECISION, "ret: %d, [key: %s, type: %s]", 1, key.c_str(), typeName<T>());
    return true;
}

// The member templates are defined in this source, so other sources can link only to the types
// instantiated here. A new value type needs a line below as well as its own tableOf() and
// typeName().
#define DIZ_LOOKUPS(T)                                                                                            \
    template bool DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<T>(                                  \
        const std::string&, T&, const android::decisionInput_info_t&, const void*);                              \
    template bool DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<T>(const std::string&, T&);          \
    template bool DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<T>(                                  \
        const char*, T&, const android::decisionInput_info_t&, const void*);
DIZ_LOOKUPS(bool)
DIZ_LOOKUPS(int32_t)
DIZ_LOOKUPS(int64_t)
DIZ_LOOKUPS(float)
DIZ_LOOKUPS(double)
DIZ_LOOKUPS(std::string)
#undef DIZ_LOOKUPS

bool DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable(const std::string& key, ConditionVal* out) {
    // Searches the tables without knowing the type and lets the table that has the name decide it.
    // On a miss, both the type and the value of out stay as they were.
    if (out == nullptr) return false;
    bool found = false;
    auto take = [&](auto& table, ConditionValType type) {
        // The first hit wins, so the order of the calls below is the priority. A name present in
        // both the int32 and the string table comes back as int32.
        if (found) return;
        const auto* e = table.find(key);
        if (e == nullptr) return;
        out->type = type;
        setMember(*out, e->value);
        found = true;
    };
    take(mInt32Var, CONDITION_VAL_INT32);
    take(mInt64Var, CONDITION_VAL_INT64);
    take(mBoolVar, CONDITION_VAL_BOOL);
    take(mFloatVar, CONDITION_VAL_FLOAT);
    take(mDoubleVar, CONDITION_VAL_DOUBLE);
    take(mStringVar, CONDITION_VAL_STRING);
    if (debugMode(1))
        DIZ_LOGI(ALGO_PREVIEWDECISION, "ret: %d, [key: %s, conditionVal type: %s, conditionVal: %s]", found ? 1 : 0,
                 key.c_str(), conditionTypeLetters(out->type), out->getConditionValStr().c_str());
    return found;
}

// Runs the function of a computed variable at most once until its flag is reset. True means that
// the name is a computed variable, even if nothing ran this time or no value was stored, so
// callers must look in the value tables again.
bool DizPreviewDecisionTree::findValueByKeyInComplexParamsTable(const std::string& key,
                                                               const android::decisionInput_info_t& input,
                                                               const void* metadata, bool keptName) {
    if (key.empty() || mComplexParams.empty()) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "key or complex params table is null, please check!!!");
        return false;
    }
    // While this switch is set no function runs, and each computed variable looks like a miss.
    if (notNeedFindComplexParams.load(std::memory_order_acquire)) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "%s notNeedFind", key.c_str());
        return false;
    }
    ComplexEntry* found = nullptr;
    if (keptName) {
        // Open only to names that stay in place; a temporary string has to take the search by text
        // below.
        found = keptComplexEntry(key);
    } else {
        auto it = mComplexParams.find(key);
        if (it != mComplexParams.end()) found = &*it;
    }
    if (found == nullptr) {
        if (debugMode(1))
            DIZ_LOGI(ALGO_PREVIEWDECISION, "%s not found in complex parameter table, parsing operation not required",
                     key.c_str());
        return false;
    }
    // This reference is used again after the function returns, so the function must not remove its
    // own entry from mComplexParams.
    auto& entry = found->second;
    if (entry.second == 0) {
        // Set before the call, so a function that looks up its own name finds the flag at 1 and
        // does not call itself without end. An entry with a null function is marked as run too.
        entry.second = 1;
        if (entry.first.func != nullptr) entry.first.func(input, metadata);
    }
    if (debugMode(1))
        DIZ_LOGI(ALGO_PREVIEWDECISION, "find %s in the complex parameter table, and successfully execute %s",
                 key.c_str(), entry.first.name.c_str());
    return true;
}

void DizPreviewDecisionTree::clearAllValueInKeyValuePairTable() {
    mBoolVar.clear();
    mInt32Var.clear();
    mInt64Var.clear();
    mFloatVar.clear();
    mDoubleVar.clear();
    mStringVar.clear();
    mComplexParams.clear();
    // The address cache holds pointers to the entries just removed and has to forget them.
    complexTableChanged();
}

// Drops the values of one life cycle but leaves the run flags alone. A computed variable whose
// value is dropped while its flag is still 1 is not run again, so refilling it also takes the
// overload that resets the flags.
void DizPreviewDecisionTree::clearValueInKeyValuePairTableFlag(const KeyValueVariableLifeCycle& lifeCycle) {
    mBoolVar.dropLifeCycle(lifeCycle);
    mInt32Var.dropLifeCycle(lifeCycle);
    mInt64Var.dropLifeCycle(lifeCycle);
    mFloatVar.dropLifeCycle(lifeCycle);
    mDoubleVar.dropLifeCycle(lifeCycle);
    mStringVar.dropLifeCycle(lifeCycle);
}

void DizPreviewDecisionTree::clearValueInKeyValuePairTableFlag(DizComplexParamsTable* table) {
    if (table == nullptr) return;
    // Only 1 goes back to 0. An entry registered with another value, such as 2, keeps it and its
    // function never runs, because the look-up calls it for 0 alone.
    for (auto& kv : *table)
        if (kv.second.second == 1) kv.second.second = 0;
}

// Fills value from the table, a computed variable, or the source named in parts[0], with the
// default text parts[2] as fallback. False can still come with a usable value, the default; only
// an empty parts[1] or parts[4] returns with value untouched.
template <typename T>
bool DizPreviewDecisionTree::getParseVarTyped(const android::decisionInput_info_t& input, const void* metadata,
                                              const DizFieldParts& parts, T& value, const char* typeText) {
    const bool timed = debugMode(4);
    const uint64_t t0 = timed ? TimeCostStatistics::getTimeMicro() : 0;
    if (parts[4].empty() || parts[1].empty()) return false;
    const std::string& name = parts[1];
    DizVarTable<T>& table = tableOf<T>();
    // The name's entry, found once by the name's address outside the logging mode.
    typename DizVarTable<T>::Entry* slot = debugMode(1) ? nullptr : table.entryAt(name.c_str());
    bool ret = slot != nullptr && slot->live;
    if (ret)
        value = slot->value;
    else
        ret = findAfterMiss<T>(name, value, input, metadata, slot);
    if (!ret) {
        // Set before the source is tried, so a failed read can fall back on it.
        value = keptDefaultOf<T>(parts[2]);
        const std::string& source = parts[0];
        if (source == kSourceMeta) {
            const auto& tags = dizpdtables::androidTagNameMap();
            auto it = tags.find(name);
            if (it == tags.end()) {
                if (debugMode(1))
                    DIZ_LOGE(ALGO_PREVIEWDECISION, "%s not configured in the CameraMetadata table, cannot be parsed",
                             parts[4].c_str());
            } else {
                // The name is translated to its numeric tag first; a name missing from the map
                // leaves the default and false.
                ret = getMetaData<T>(metadata, static_cast<uint32_t>(it->second), value);
            }
        } else if (source == kSourceTavroMeta) {
            ret = getTavroMetaData<T>(metadata, name.c_str(), value);
        } else if (source == kSourceParams) {
            // The current value, already the default, is passed as the fallback. Without a holder
            // the default stands, and the result is still true.
            if (input.mParamsHolder != nullptr) value = input.mParamsHolder->get<T>(name, value);
            ret = true;
        }
        // The value is stored even when it is just the default. With default "5" and a failed
        // metadata read, the first call gives 5 and false; the next one finds the entry and gives
        // 5 and true, as long as it has not been dropped.
        table.setAt(slot, name.c_str(), value, 0);  // by the configured name's address
    }
    if (debugMode(1)) {
        // Built for the log alone, to print any type through the one text conversion of
        // ConditionVal.
        ConditionVal shown;
        shown.type = static_cast<ConditionValType>(ConditionVal::str2ConditionValType(typeText));
        setMember(shown, value);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "get [name: %s, resData: %s, dataType: %s, source from %s] %s",
                 parts[4].c_str(), shown.getConditionValStr().c_str(), parts[3].c_str(),
                 parts[0].empty() ? "key-value" : parts[0].c_str(), ret ? "true" : "false");
    }
    if (timed)
        DIZ_LOGI(ALGO_PREVIEWDECISION, "[time stat]: %llu us parse %s",
                 static_cast<unsigned long long>(TimeCostStatistics::getTimeMicro() - t0), parts[4].c_str());
    return ret;
}

// Instantiated explicitly so that code in other sources can call the float form directly, without
// going through getParseVar().
template bool DizPreviewDecisionTree::getParseVarTyped<float>(const android::decisionInput_info_t&, const void*,
                                                              const DizFieldParts&, float&, const char*);

// The caller chooses the type beforehand: it selects both the table searched and the member
// filled, and is not changed here. An unlisted type gives false and leaves value alone.
bool DizPreviewDecisionTree::getParseVar(const android::decisionInput_info_t& input, const void* metadata,
                                         const DizFieldParts& parts, ConditionVal& value) {
    switch (value.type) {
        case CONDITION_VAL_INT32: return getParseVarTyped(input, metadata, parts, value.int32Val, "int32");
        case CONDITION_VAL_INT64: return getParseVarTyped(input, metadata, parts, value.int64Val, "int64");
        case CONDITION_VAL_FLOAT: return getParseVarTyped(input, metadata, parts, value.floatVal, "float");
        case CONDITION_VAL_DOUBLE: return getParseVarTyped(input, metadata, parts, value.doubleVal, "double");
        case CONDITION_VAL_BOOL: return getParseVarTyped(input, metadata, parts, value.boolVal, "bool");
        case CONDITION_VAL_STRING: return getParseVar(input, metadata, parts, value.stringVal);
        default: return false;
    }
}

// The text form knows a single outside source, the parameter holder. Any other source, metadata
// included, gives the default text and false.
bool DizPreviewDecisionTree::getParseVar(const android::decisionInput_info_t& input, const void* metadata,
                                         const DizFieldParts& parts, std::string& value) {
    const bool timed = debugMode(4);
    const uint64_t t0 = timed ? TimeCostStatistics::getTimeMicro() : 0;
    const std::string& name = parts[1];
    bool ret = findEntered<std::string>(name, value) || findAfterMiss<std::string>(name, value, input, metadata);
    if (!ret) {
        if (parts[0] == kSourceParams) {
            // Without a holder the value becomes an empty string, not the default in parts[2],
            // which differs from the number types.
            value = input.mParamsHolder != nullptr ? input.mParamsHolder->getValue(name) : std::string();
            ret = true;
        } else {
            value = parts[2];
        }
        // As with the typed form, the default is stored too, so a repeated look-up finds it and
        // returns true.
        mStringVar.set(name.c_str(), value, 0);
    }
    if (debugMode(1))
        DIZ_LOGI(ALGO_PREVIEWDECISION, "get [name: %s, type: string, resData: %s, source from %s] %s", parts[4].c_str(),
                 value.c_str(), parts[0].empty() ? "key-value" : parts[0].c_str(), ret ? "true" : "false");
    if (timed)
        DIZ_LOGI(ALGO_PREVIEWDECISION, "[time stat]: %llu us parse %s",
                 static_cast<unsigned long long>(TimeCostStatistics::getTimeMicro() - t0), parts[4].c_str());
    return ret;
}

// Replaces a text constant by the value of the variable it names, changing its type as well. For a
// computed variable that stores the int32 value 7, the constant turns from string to int32 7.
// False is the normal answer for a plain text, which stays as it is.
bool DizPreviewDecisionTree::getParseConstants(const android::decisionInput_info_t& input, const void* metadata,
                                               ConditionVal* constant) {
    const bool timed = debugMode(4);
    const uint64_t t0 = timed ? TimeCostStatistics::getTimeMicro() : 0;
    if (constant == nullptr || constant->type != CONDITION_VAL_STRING) return false;
    // A copy is needed because the constant may be overwritten while its original text is still
    // used for look-ups and logs.
    const std::string text = constant->stringVal;
    // During an active traversal any variable already in a table may stand in for the text, and no
    // function is run for it. Otherwise the text must name a computed variable, so one that merely
    // equals an ordinary variable's name remains text.
    if (mAlgoTraversal->isActive() && findValueByKeyInKeyValuePairTable(text, constant)) return true;
    bool ret = false;
    // Searched by text and not by address, because the local copy has no lasting address.
    if (findValueByKeyInComplexParamsTable(text, input, metadata)) {
        ConditionVal found = *constant;
        if (findValueByKeyInKeyValuePairTable(text, &found)) {
            *constant = found;
            ret = true;
            if (debugMode(1))
                DIZ_LOGI(ALGO_PREVIEWDECISION, "[%s] requires secondary parsing, after parsing, [type: %s value: %s]",
                         text.c_str(), conditionTypeLetters(constant->type), constant->getConditionValStr().c_str());
        } else {
            DIZ_LOGE(ALGO_PREVIEWDECISION,
                     "after exec the parsing function of %s, no valid value is obtained; By default, it is parsed "
                     "according to the string type",
                     text.c_str());
        }
    }
    if (!ret && debugMode(1))
        DIZ_LOGI(ALGO_PREVIEWDECISION, "%s do not require secondary parsing, [type: %s value: %s]", text.c_str(),
                 conditionTypeLetters(constant->type), constant->getConditionValStr().c_str());
    if (timed)
        DIZ_LOGI(ALGO_PREVIEWDECISION, "[time stat]: %llu us parse %s",
                 static_cast<unsigned long long>(TimeCostStatistics::getTimeMicro() - t0), text.c_str());
    return ret;
}

void DizPreviewDecisionTree::debugAllKeyValuePairTable(const std::string& title) {
    // Leaves before formatting anything, as walking all the tables is wasted work when the lines
    // would not be printed.
    if (!dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_PREVIEWDECISION.id)) return;
    auto dump = [&](const auto& table, const char* label) {
        std::stringstream ss;
        // Entries are written as name|life cycle:value, so an int32 variable "a" of life cycle 0
        // holding 5 appears as "a|0:5".
        table.forEach([&](const std::string& name, const auto& e) {
            if constexpr (std::is_same_v<std::decay_t<decltype(e.value)>, bool>)
                ss << name << "|" << e.lifeCycle << ":" << (e.value ? 1 : 0) << ", ";
            else
                ss << name << "|" << e.lifeCycle << ":" << e.value << ", ";
        });
        DIZ_LOGI(ALGO_PREVIEWDECISION, "%s %s: %s,", title.c_str(), label, ss.str().c_str());
    };
    dump(mBoolVar, "[boolVar]");
    dump(mInt32Var, "[int32Val]");
    dump(mInt64Var, "[int64Var]");
    dump(mFloatVar, "[floatVar]");
    dump(mDoubleVar, "[doubleVar]");
    dump(mStringVar, "[stringVar]");
    std::stringstream ss;
    // Here the number after the bar is the run flag and the last part is the name given with the
    // function: "a|1:f" means that f has already been run for a.
    for (const auto& kv : mComplexParams) ss << kv.first << "|" << kv.second.second << ":" << kv.second.first.name << ", ";
    DIZ_LOGI(ALGO_PREVIEWDECISION, "%s %s: %s,", title.c_str(), "[complexParams]", ss.str().c_str());
}
