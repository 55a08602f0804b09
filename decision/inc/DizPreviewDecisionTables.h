// Name tables of the decision-tree preview decision: the variables it takes from the host's
// input record, the result names it writes into the host's result record (each with the
// member's type, so that nothing is written into a member of another type), the request
// parameter keys results are published under, the Android tags a condition may name, and the
// request parameters and algorithm switches read at init.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dizcommon/DIZAlgoTypes.h"
#include "dizcommon/DIZDecisionRecords.h"

// Value types of record members and variables (as ConditionValType): 0 int32, 1 int64, 2 float,
// 3 double, 4 bool, 5 text, 6 other.
using DizDecisionValType = int32_t;

// What a result member holds.
enum class DizMemberKind : uint8_t {
    Int32,      // one int32
    Bool,       // one byte, 0 or 1
    Text,       // std::string
    Int32List,  // a fixed array of int32
    Int64List,  // a fixed array of int64
    NameList,   // std::vector<std::string>
    ParamList,  // std::vector<params_key_value_t>
};

struct DizResultMember {
    const char* name;
    size_t offset;
    DizMemberKind kind;

    int32_t* int32At(decisionResult_info_t& r) const {
        return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(&r) + offset);
    }
    bool* boolAt(decisionResult_info_t& r) const { return reinterpret_cast<bool*>(reinterpret_cast<char*>(&r) + offset); }
    std::string* textAt(decisionResult_info_t& r) const {
        return reinterpret_cast<std::string*>(reinterpret_cast<char*>(&r) + offset);
    }
};

struct DizInputMember {
    DizDecisionValType type;
    size_t offset;
};

// A request parameter read at init into a variable of its type (life cycle 1).
struct ParamHolderTypeGroup {
    const char* variable;
    const char* key;
    DizDecisionValType type;
    int32_t int32Default;
    int64_t int64Default;
    float floatDefault;
    double doubleDefault;
    bool boolDefault;
};

namespace dizpdtables {

// Android tag name -> tag id, for variables of source "meta".
const std::unordered_map<std::string, int32_t>& androidTagNameMap();
// Common result block member -> its index in the block.
const std::unordered_map<std::string, int32_t>& commonResultOffsetMap();
// Input record member -> (type, byte offset).
const std::unordered_map<std::string, DizInputMember>& inputInfoMemberMap();
// Per-frame input variables in order: (variable, member).
const std::vector<std::pair<std::string, std::string>>& inputVarMemberMap();
// Result record member -> the member (the members up to mTurboRawShutterWaitTime).
const std::unordered_map<std::string, DizResultMember>& resultInfoOffsetMap();
// Result name of the configuration -> result record member name.
const std::unordered_map<std::string, std::string>& resultVarMemberMap();
// Result name -> request parameter key.
const std::unordered_map<std::string, std::string>& resultParamsKeyMap();
// Request parameters read at init, in order.
const std::vector<ParamHolderTypeGroup>& initParamGroupMap();
// Algorithm-enable variables read at init, in order.
const std::vector<std::pair<std::string, AlgoType>>& algoEnableVarMap();

// The member name a result name is routed to by resultVarMemberMap (the name itself when it has
// no route), whether or not that member has a place.
const std::string& resultRouteOf(const std::string& name);
// The result member a result name is written into (name routed through resultVarMemberMap,
// then found in resultInfoOffsetMap); null when the name is not a result member.
const DizResultMember* resultMemberOf(const std::string& name);

}  // namespace dizpdtables
