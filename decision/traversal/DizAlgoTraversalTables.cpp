#include <cstring>

#include "DizAlgoTraversal.h"

namespace {

struct SwitchVarRow {
    const char* variable;
    const char* switchName;
};

constexpr SwitchVarRow kSwitchVars[] = {
#define DIZ_SWITCH_VAR(variable, name) {variable, name},
#include "DizAlgoTraversalTables.def"
#undef DIZ_SWITCH_VAR
};

const AlgoTraversalSwitchField kSwitchFields[] = {
#define DIZ_SWITCH_FIELD(name, member, ctype, type, init) \
    {name, static_cast<ConditionValType>(type), [](AlgoTraversalSwitch& s) -> void* { return &s.member; }},
#include "DizAlgoTraversalTables.def"
#undef DIZ_SWITCH_FIELD
};

constexpr const char* kRelyKeys[] = {
#define DIZ_RELY_KEY(id, key) key,
#include "DizAlgoTraversalTables.def"
#undef DIZ_RELY_KEY
};

}  // namespace

const AlgoTraversalSwitchField* DizAlgoTraversal::getInfoOffsetByName(const std::string& switchName) {
    for (const AlgoTraversalSwitchField& f : kSwitchFields) {
        if (switchName == f.name) return &f;
    }
    return nullptr;
}

const char* DizAlgoTraversal::switchNameOfVariable(const std::string& variable) {
    for (const SwitchVarRow& r : kSwitchVars) {
        if (variable == r.variable) return r.switchName;
    }
    return nullptr;
}

const std::vector<AlgoTraversalDecisionField>& DizAlgoTraversal::decisionResultFieldTable() {
    static const std::vector<AlgoTraversalDecisionField> table = {
#define DIZ_DECISION_FIELD(name, member, type)        \
    {name, static_cast<ConditionValType>(type),       \
     [](AlgoTraversalDecisionResult& r) -> void* { return &r.member; }},
#include "DizAlgoTraversalTables.def"
#undef DIZ_DECISION_FIELD
    };
    return table;
}

const char* DizAlgoTraversal::relyKeyName(AlgoTraversalRelyKeyType key) {
    if (key < 0 || key >= ALGO_TRAVERSAL_KEY_COUNT) return nullptr;
    return kRelyKeys[key];
}
