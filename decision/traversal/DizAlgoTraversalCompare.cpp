#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "DIZInterfaceLog.h"
#include "DizAlgoTraversal.h"
#include "DizTraversalMemory.h"
#include "DizTraversalValues.h"

namespace {

bool isLess(const std::string& op) { return op == "lt" || op == "elt"; }
bool isGreater(const std::string& op) { return op == "gt" || op == "egt"; }
bool isBound(const std::string& op) { return isLess(op) || isGreater(op); }
bool isListed(const std::string& op) { return isBound(op) || op == "eq" || op == "not_eq"; }

void setOperator(AlgoTraversalConditionNode* node, const char* op) {
    node->data.operatorName = op;
    node->data.op = dizRelOpOf(node->data.operatorName);
}

using traversal::excludedForm;
using traversal::listOf;
using traversal::slotOf;

template <typename T>
bool close(T a, T b) {
    return std::fabs(static_cast<double>(a - b)) < 0.1;
}

template <typename T>
bool sameValue(T a, T b) {
    if constexpr (std::is_floating_point_v<T>) return close(a, b);
    return a == b;
}

bool excludes(const AlgoTraversalConditionNode& n, int32_t v) {
    for (int32_t e : n.excludeValList)
        if (e == v) return true;
    return false;
}

// Whether a bound condition (operator op, value a, optional range) admits x.
template <typename T>
bool admits(const std::string& op, T a, const std::vector<T>& range, T x) {
    if (range.size() == 2) {
        const T lo = range[0], hi = range[1];
        if (op == "elt") return lo < x && x <= hi;
        if (op == "egt") return lo <= x && x < hi;
        return lo < x && x < hi;
    }
    if (op == "lt") return x < a;
    if (op == "gt") return x > a;
    if (op == "elt") return x <= a;
    return x >= a;
}

template <typename T>
int compareNumeric(AlgoTraversalConditionNode* first, AlgoTraversalConditionNode* second) {
    constexpr bool kFloating = std::is_floating_point_v<T>;
    const std::string op1 = first->data.operatorName;
    const std::string& op2 = second->data.operatorName;
    const T a = slotOf<T>(first->data.relation.constant);
    const T b = slotOf<T>(second->data.relation.constant);
    std::vector<T>& v = listOf<T>(*first);
    const bool range = v.size() == 2;

    const bool sameKind = isListed(op1) && (op1 == op2 || (isLess(op1) && isLess(op2)) || (isGreater(op1) && isGreater(op2)));
    if (sameKind) {
        if (op1 == "eq") return sameValue(a, b) ? 1 : 0;
        if (op1 == "not_eq") {
            if (kFloating) return 0;
            if (v.empty()) v.push_back(a);
            v.push_back(b);
            return 1;
        }
        int r;
        if (isLess(op1)) {
            if (range) {
                r = b <= v[0] ? 0 : (b < v[1] ? 3 : 1);
                if (r == 3) v[1] = b;
            } else {
                r = a > b ? 2 : 1;
            }
        } else {
            if (range) {
                r = b >= v[1] ? 0 : (b > v[0] ? 3 : 1);
                if (r == 3) v[0] = b;
            } else {
                r = a < b ? 2 : 1;
            }
        }
        if (a == b && op1 == "elt" && op2 == "lt") setOperator(first, "lt");
        if (a == b && op1 == "egt" && op2 == "gt") setOperator(first, "gt");
        return r;
    }
    if (op1 == "not_eq" && op2 == "eq") {
        if (kFloating || a == b) return 0;
        for (T e : v)
            if (e == b) return 0;
        return 2;
    }
    if (op1 == "not_eq" && isBound(op2)) {
        std::vector<int32_t>& ex = second->excludeValList;
        if (!kFloating && !v.empty()) {
            ex.clear();
            for (T e : v) ex.push_back(excludedForm(e));
        } else {
            ex.push_back(excludedForm(a));
        }
        return 2;
    }
    if (op1 == "eq" && op2 == "not_eq") return !kFloating && a != b ? 1 : 0;
    if (op1 == "eq" && isBound(op2)) {
        if (op2 == "lt") return a < b ? 1 : 0;
        if (op2 == "gt") return a > b ? 1 : 0;
        if (op2 == "elt") return a <= b ? 1 : 0;
        return a >= b ? 1 : 0;
    }
    if (isBound(op1) && op2 == "not_eq") {
        first->excludeValList.push_back(excludedForm(b));
        return 1;
    }
    if (isBound(op1) && op2 == "eq") return admits(op1, a, v, b) && !excludes(*first, excludedForm(b)) ? 2 : 0;
    if (isLess(op1) && isGreater(op2)) {
        if (range) {
            if (b >= v[1]) return 0;
            if (b > v[0]) v[0] = b;
            return 1;
        }
        if (!(b < a) || (kFloating && close(a, b))) return 0;
        v.push_back(b);
        v.push_back(a);
        return 1;
    }
    if (isGreater(op1) && isLess(op2)) {
        if (range) {
            if (b <= v[0]) return 0;
            if (b < v[1]) v[1] = b;
            return 1;
        }
        if (!(a < b) || (kFloating && close(a, b))) return 0;
        v.push_back(a);
        v.push_back(b);
        return 1;
    }
    return 0;
}

std::string token(const std::string& op, const std::string& value) { return op + "_" + value; }

}  // namespace

const std::string& DizAlgoTraversal::conditionKey(const ConditionData& condition) {
    const DizFieldParts& parts = condition.relation.fieldParts;
    return parts[1].empty() ? parts[4] : parts[1];
}

int DizAlgoTraversal::compareRelationCondition(AlgoTraversalConditionNode* first, AlgoTraversalConditionNode* second) {
    if (first == nullptr || second == nullptr) return 0;
    switch (first->data.relation.constant.type) {
        case CONDITION_VAL_INT32:
            return compareNumeric<int32_t>(first, second);
        case CONDITION_VAL_INT64:
            return compareNumeric<int64_t>(first, second);
        case CONDITION_VAL_FLOAT:
            return compareNumeric<float>(first, second);
        case CONDITION_VAL_DOUBLE:
            return compareNumeric<double>(first, second);
        case CONDITION_VAL_BOOL: {
            const bool sameOp = first->data.operatorName == second->data.operatorName;
            const bool sameVal = first->data.relation.constant.boolVal == second->data.relation.constant.boolVal;
            return sameOp == sameVal ? 1 : 0;
        }
        case CONDITION_VAL_STRING:
            return compareRelation_String(first, second);
        default:
            return 0;
    }
}

int DizAlgoTraversal::compareRelation_String(AlgoTraversalConditionNode* first, AlgoTraversalConditionNode* second) {
    const std::string& op1 = first->data.operatorName;
    const std::string& op2 = second->data.operatorName;
    const std::string s1 = first->data.relation.constant.stringVal;
    const std::string s2 = second->data.relation.constant.stringVal;
    std::vector<std::string>& list = first->stringValList;
    if (mCaseSelected == 1) {
        if (op1 == op2) {
            if (op1 != "not_eq") return s1 == s2 ? 1 : 0;
            if (list.empty()) list.push_back(s1);
            list.push_back(s2);
            return 1;
        }
        if (op1 == "not_eq" && op2 == "eq") {
            if (s2 == s1) return 0;
            for (const std::string& e : list)
                if (e == s2) return 0;
            return 2;
        }
        return s1 != s2 ? 1 : 0;
    }
    const std::string t1 = token(op1, s1);
    const std::string t2 = token(op2, s2);
    const std::string o2 = token(operatorOpposite(op2, second->data.relation.constant.type), s2);
    if (list.empty()) {
        if (op1 == "eq" && op2 == "eq") {
            if (s1 != s2) return 0;
        } else if (t1 == o2) {
            return 0;
        }
        list.push_back(t1);
        list.push_back(t2);
        return 1;
    }
    const bool secondEq = op2 == "eq";
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string& tok = list[i];
        if (tok == o2) return 0;
        if (!secondEq) continue;
        const bool isEquality = tok.find("eq") != std::string::npos && tok.find("not_eq") == std::string::npos;
        if (isEquality && tok != t2) return 0;
        setOperator(first, "eq");
        first->data.relation.constant.stringVal = s2;
    }
    list.push_back(t2);
    return 1;
}

int DizAlgoTraversal::compareConditionMap(AlgoTraversalConditionNode* condition, AlgoTraversalConditionMap& map) {
    if (condition == nullptr) return 1;
    AlgoTraversalConditionNode* n = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode);
    n->data = condition->data;
    const std::string key = conditionKey(n->data);
    auto it = map.find(key);
    if (it == map.end()) {
        map.emplace(key, n);
        return 4;
    }
    const int r = compareRelationCondition(it->second, n);
    if (r == 3) {
        it->second->data.relation.constant = n->data.relation.constant;
        DIZ_TRAVERSAL_DELETE(n);
    } else if (r == 2) {
        DIZ_TRAVERSAL_DELETE(it->second);
        it->second = n;
    } else {
        DIZ_TRAVERSAL_DELETE(n);
    }
    return r;
}

int DizAlgoTraversal::compareConditionMap(AlgoTraversalConditionNode* condition, AlgoTraversalConditionMap& map,
                                          std::vector<std::string>& keys, bool record) {
    const int r = compareConditionMap(condition, map);
    if (record && r >= 2 && condition != nullptr) keys.push_back(conditionKey(condition->data));
    return r;
}

bool DizAlgoTraversal::handleConditionByRetOpt(AlgoTraversalConditionMap& map, ConditionTreeNode* condition) {
    if (condition == nullptr) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "current decisionNode is null");
        return false;
    }
    auto it = map.find(conditionKey(condition->data));
    if (it == map.end()) return false;
    AlgoTraversalConditionNode* e = it->second;
    const bool noLists = e->int32ValList.empty() && e->int64ValList.empty() && e->floatValList.empty() &&
                         e->doubleValList.empty() && e->stringValList.empty() && e->excludeValList.empty();
    if (e->data.operatorName != condition->data.operatorName && noLists) return false;
    if (e->data.operatorName == "not_eq" && condition->data.operatorName == "not_eq") {
        const ConditionVal& x = e->data.relation.constant;
        const ConditionVal& y = condition->data.relation.constant;
        switch (x.type) {
            case CONDITION_VAL_INT32:
                return x.int32Val == y.int32Val;
            case CONDITION_VAL_INT64:
                return x.int64Val == y.int64Val;
            case CONDITION_VAL_BOOL:
                return x.boolVal == y.boolVal;
            case CONDITION_VAL_STRING:
                return x.stringVal == y.stringVal;
            default:
                return true;
        }
    }
    AlgoTraversalConditionNode* x = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode);
    x->data = condition->data;
    AlgoTraversalConditionNode* y = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode);
    copyAlgoTraversalConditionNode(e, y);
    const int r = compareRelationCondition(y, x);
    DIZ_TRAVERSAL_DELETE(x);
    DIZ_TRAVERSAL_DELETE(y);
    return r == 1;
}

bool DizAlgoTraversal::conditionListCompare(AlgoTraversalConditionNode* node, AlgoTraversalConditionNode* subtree,
                                            int negate) {
    if (node == nullptr || subtree == nullptr) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "current decisionNode is null");
        return false;
    }
    if (subtree->data.nodeType == 0) return handleConditionByRetOpt(node, subtree, negate);
    if (subtree->data.nodeType == 1 && subtree->firstChild != nullptr) return handleConditionByLogOpt(node, subtree, negate);
    return false;
}

bool DizAlgoTraversal::handleConditionByRetOpt(AlgoTraversalConditionNode* node, AlgoTraversalConditionNode* subtree,
                                               int negate) {
    if (node == nullptr || subtree == nullptr) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "current decisionNode is null");
        return false;
    }
    if (node->data.relation.fieldParts[4] != subtree->data.relation.fieldParts[4]) return true;
    AlgoTraversalConditionNode* x = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode);
    x->data = subtree->data;
    if (negate) conditionOpposite(x);
    const int r = compareRelationCondition(node, x);
    DIZ_TRAVERSAL_DELETE(x);
    return r == 1;
}

bool DizAlgoTraversal::handleConditionByLogOpt(AlgoTraversalConditionNode* node, AlgoTraversalConditionNode* group,
                                               int negate) {
    if (node == nullptr || group == nullptr) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "current decisionNode is null");
        return false;
    }
    const std::string& name = group->data.operatorName;
    bool r = false;
    for (AlgoTraversalConditionNode* c = group->firstChild; c != nullptr; c = c->nextSibling) {
        const int flag = name == "not" ? !negate : negate;
        r = conditionListCompare(node, c, flag);
        if (name == "not") return r;
        if ((name == "and" || name == "or") && !r) return false;
    }
    return r;
}

void DizAlgoTraversal::copyAlgoTraversalConditionNode(const AlgoTraversalConditionNode* source,
                                                      AlgoTraversalConditionNode* target) {
    if (source == nullptr || target == nullptr) return;
    target->data = source->data;
    target->int32ValList = source->int32ValList;
    target->int64ValList = source->int64ValList;
    target->floatValList = source->floatValList;
    target->doubleValList = source->doubleValList;
    target->stringValList = source->stringValList;
}
