#include <algorithm>
#include <cmath>
#include <type_traits>

#include "DizAlgoTraversal.h"
#include "DizTraversalValues.h"

namespace {

// The candidate type isDefaultValueTrue is instantiated for.
template <typename T>
using CandidateOf = std::conditional_t<std::is_same_v<T, int32_t>, int,
                                       std::conditional_t<std::is_same_v<T, int64_t>, long long, T>>;

template <typename T>
constexpr ConditionValType candidateType() {
    if constexpr (std::is_same_v<T, int>) return CONDITION_VAL_INT32;
    if constexpr (std::is_same_v<T, long long>) return CONDITION_VAL_INT64;
    if constexpr (std::is_same_v<T, float>) return CONDITION_VAL_FLOAT;
    return CONDITION_VAL_DOUBLE;
}

template <typename T>
void setSlot(ConditionVal& v, T x) {
    if constexpr (std::is_same_v<T, int>) v.int32Val = x;
    if constexpr (std::is_same_v<T, long long>) v.int64Val = x;
    if constexpr (std::is_same_v<T, float>) v.floatVal = x;
    if constexpr (std::is_same_v<T, double>) v.doubleVal = x;
}

bool isAnEntry(const AlgoTraversalConditionMap& map, const AlgoTraversalConditionNode* node) {
    return std::any_of(map.begin(), map.end(), [node](const auto& e) { return e.second == node; });
}

}  // namespace

template <typename T>
bool DizAlgoTraversal::isDefaultValueTrue(AlgoTraversalConditionMap& map, AlgoTraversalConditionNode*& node,
                                          T& candidate) {
    const std::string keptOp = node->data.operatorName;
    const DizRelOp keptRelOp = node->data.op;
    const ConditionVal keptVal = node->data.relation.constant;
    node->data.operatorName = "eq";
    node->data.op = DizRelOp::Eq;
    node->data.relation.constant.type = candidateType<T>();
    setSlot(node->data.relation.constant, candidate);
    std::vector<std::string> keys;
    const bool ok = handlerRely(map, keys, false, 1) && handlerFilter(map);
    node->data.operatorName = keptOp;
    node->data.op = keptRelOp;
    node->data.relation.constant = keptVal;
    return ok;
}

template bool DizAlgoTraversal::isDefaultValueTrue<int>(AlgoTraversalConditionMap&, AlgoTraversalConditionNode*&, int&);
template bool DizAlgoTraversal::isDefaultValueTrue<long long>(AlgoTraversalConditionMap&, AlgoTraversalConditionNode*&,
                                                              long long&);
template bool DizAlgoTraversal::isDefaultValueTrue<float>(AlgoTraversalConditionMap&, AlgoTraversalConditionNode*&,
                                                          float&);
template bool DizAlgoTraversal::isDefaultValueTrue<double>(AlgoTraversalConditionMap&, AlgoTraversalConditionNode*&,
                                                           double&);

namespace {

// The search of one numeric type: the value a node takes, or the map given up.
template <typename T>
struct DefaultSearch {
    using C = CandidateOf<T>;
    DizAlgoTraversal& traversal;
    AlgoTraversalConditionNode*& node;
    AlgoTraversalConditionMap& map;

    // Empties the map; a node that was one of its entries goes with it.
    void giveUp() {
        const bool owned = isAnEntry(map, node);
        DizAlgoTraversal::clearConditionMap(map);
        if (owned) node = nullptr;
    }
    bool holds(C x) {
        traversal::slotOf<T>(node->defaultVal) = static_cast<T>(x);
        return traversal.isDefaultValueTrue(map, node, x);
    }

    void notEqual(T a) {
        std::vector<T> excluded = traversal::listOf<T>(*node);
        if (excluded.empty()) excluded.push_back(a);
        for (C x = 0;; x += 1) {
            traversal::slotOf<T>(node->defaultVal) = static_cast<T>(x);
            const bool isExcluded = std::find(excluded.begin(), excluded.end(), static_cast<T>(x)) != excluded.end();
            if (isExcluded) {
                if (x + 1 >= 20) {
                    traversal::slotOf<T>(node->defaultVal) = static_cast<T>(20);
                    giveUp();
                    return;
                }
                continue;
            }
            if (holds(x)) return;
            if (x + 1 >= 20) {
                traversal::slotOf<T>(node->defaultVal) = static_cast<T>(20);
                return;
            }
        }
    }

    void bound(C start, C step) {
        C x = start;
        traversal::slotOf<T>(node->defaultVal) = static_cast<T>(x);
        const std::vector<int32_t>& ex = node->excludeValList;
        if (!ex.empty()) {
            for (int pass = 0; pass < 20; ++pass) {
                if (std::find(ex.begin(), ex.end(), traversal::excludedForm<C>(x)) != ex.end()) {
                    x += step;
                    traversal::slotOf<T>(node->defaultVal) = static_cast<T>(x);
                } else if (holds(x)) {
                    break;
                }
            }
        }
        if (!holds(x)) giveUp();
    }

    void run() {
        const std::string& op = node->data.operatorName;
        const T a = traversal::slotOf<T>(node->data.relation.constant);
        constexpr bool kFloating = std::is_floating_point_v<T>;
        const C delta = kFloating ? static_cast<C>(0.1) : static_cast<C>(1);
        const C step = static_cast<C>(1);
        if (op == "not_eq") {
            notEqual(a);
        } else if (op == "gt" || op == "egt") {
            bound(static_cast<C>(a) + delta, step);
        } else if (op == "lt" || op == "elt") {
            bound(static_cast<C>(a) - delta, -step);
        }
        if constexpr (kFloating) {
            if (!map.empty() && node != nullptr) {
                T& v = traversal::slotOf<T>(node->defaultVal);
                v = static_cast<T>(std::round(v * static_cast<T>(10)) / static_cast<T>(10));
            }
        }
    }
};

}  // namespace

void DizAlgoTraversal::getConditionDefaultValue(AlgoTraversalConditionNode*& node, AlgoTraversalConditionMap& map) {
    if (node == nullptr) return;
    node->defaultVal = node->data.relation.constant;
    const ConditionVal& a = node->data.relation.constant;
    switch (a.type) {
        case CONDITION_VAL_INT32:
            DefaultSearch<int32_t>{*this, node, map}.run();
            break;
        case CONDITION_VAL_INT64:
            DefaultSearch<int64_t>{*this, node, map}.run();
            break;
        case CONDITION_VAL_FLOAT:
            DefaultSearch<float>{*this, node, map}.run();
            break;
        case CONDITION_VAL_DOUBLE:
            DefaultSearch<double>{*this, node, map}.run();
            break;
        case CONDITION_VAL_BOOL:
            if (node->data.operatorName == "not_eq") node->defaultVal.boolVal = !a.boolVal;
            break;
        case CONDITION_VAL_STRING:
            if (node->data.operatorName == "not_eq") node->defaultVal.stringVal = a.stringVal + "not_eq";
            break;
        default:
            break;
    }
}
