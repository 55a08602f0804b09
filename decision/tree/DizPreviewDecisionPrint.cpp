// The parsed configuration as text.
#include <sstream>

#include "DizPreviewDecisionJson.h"

namespace {

// The position is the kind number of a node, and resultText switches on the same numbers 2 to 4,
// so the order must not change alone.
const char* kKinds[] = {"none", "prerequisites", "algo", "algoParam", "singleAlgo"};

// Joins up to four parts: ("", "x", "", "") gives "x", ("a", "b", "c", "") gives "a:b|c" and ("a",
// "b", "c", "d") gives "a:b|c:d".
std::string fieldText(const RelationalOperationStruct& r) {
    const DizFieldParts& p = r.fieldParts;
    std::string s = p[0].empty() ? p[1] : p[0] + ":" + p[1];
    if (!p[2].empty() || !p[3].empty()) s += "|" + p[2] + (p[3].empty() ? "" : ":" + p[3]);
    return s;
}

// Prints only the parameters listed in the level's keys, not those left at their defaults. at() is
// used because the level is const, and it throws if a listed name is not in the map of its type.
template <typename Level>
std::string setValues(const Level& level) {
    std::stringstream ss;
    const ParamKeyVec* k = level.keys;
    if (k == nullptr) return "(none)";
    for (const std::string& n : k->intKeyVec) ss << n << "=" << level.intResultMap.at(n).first << " ";
    for (const std::string& n : k->floatKeyVec) ss << n << "=" << level.floatResultMap.at(n).first << " ";
    for (const std::string& n : k->strKeyVec) ss << n << "=\"" << level.strResultMap.at(n).first << "\" ";
    for (const std::string& n : k->intArrKeyVec) {
        ss << n << "=[";
        const auto& v = level.intArrResultMap.at(n).first;
        for (size_t i = 0; i < v.size(); ++i) {
            ss << (i ? "," : "") << v[i];
            if constexpr (std::is_same_v<Level, AlgoParamsLevel>) {
                // Position i links the number with its EV entry. The text "{ev:[-24,0]}" stored
                // under the placeholder 0 prints as "0{{ev:[-24,0]} @0+12 [-24,0]}", that is text,
                // start, length and range.
                if (n == "captureEVList" && i < level.dynamicEvLists.size() && level.dynamicEvLists[i].isValid) {
                    const DynamicEvList& d = level.dynamicEvLists[i];
                    ss << "{" << d.evText << " @" << d.braceStart << "+" << d.braceLength << " [" << d.range.first
                       << "," << d.range.second << "]" << (d.truncateFunc != nullptr ? "" : " noclamp") << "}";
                }
            }
        }
        ss << "] ";
    }
    for (const std::string& n : k->floatArrKeyVec) {
        ss << n << "=[";
        for (float f : level.floatArrResultMap.at(n).first) ss << f << ",";
        ss << "] ";
    }
    for (const std::string& n : k->strArrKeyVec) {
        ss << n << "=[";
        for (const std::string& t : level.strArrResultMap.at(n).first) ss << t << ",";
        ss << "] ";
    }
    std::string out = ss.str();
    // Each value was followed by a blank, so the last one is removed; the test covers keys with no
    // names in them.
    if (!out.empty()) out.pop_back();
    return out;
}

std::string resultText(const DecisionResult& r, int kind) {
    switch (kind) {
        case 2: return setValues(r.multiAlgoLevel);
        case 3: return setValues(r.algoParamsLevel);
        case 4: return setValues(r.singleAlgoLevel);
        default: return "-";
    }
}

}  // namespace

// Recursive: type 0 is a leaf with field and constant, type 2 the root that adds nothing of its
// own, and other types wrap their children in the operator name. A root above "and" with two
// leaves prints as and(leaf, leaf).
std::string DizPreviewDecisionJson::printCondition(const ConditionTreeNode* node) {
    if (node == nullptr) return "";
    const ConditionData& d = node->data;
    if (d.nodeType == 0) {
        const ConditionVal& c = d.relation.constant;
        return d.operatorName + "(" + fieldText(d.relation) + ", " + conditionTypeLetters(c.type) + " " +
               c.getConditionValStr() + ")";
    }
    std::string s = d.nodeType == 2 ? "" : d.operatorName + "(";
    for (const ConditionTreeNode* c = node->firstChild; c != nullptr; c = c->nextSibling)
        s += printCondition(c) + (c->nextSibling != nullptr ? ", " : "");
    return d.nodeType == 2 ? s : s + ")";
}

std::string DizPreviewDecisionJson::printTree() const {
    std::stringstream ss;
    for (size_t i = 0; i < mAllJsonNodes.size(); ++i) {
        const PreviewDecisionJsonNode* n = mAllJsonNodes[i];
        const int kind = n->previewDecisionType;
        // A kind outside 0 to 4 prints as "none" instead of reading past the array.
        ss << i << " " << kKinds[kind >= 0 && kind <= 4 ? kind : 0] << " " << n->mode << " next=" << n->nextMode << "("
           << findModeIdByName(n->nextMode) << ") child=" << n->childMode << "(" << findModeIdByName(n->childMode)
           << ")\n";
        if (n->conditionTree != nullptr) ss << "  if " << printCondition(n->conditionTree) << "\n";
        // Kinds below 2 have no result level, so they get no "set" line.
        if (kind >= 2) ss << "  set " << resultText(n->decisionResult, kind) << "\n";
        for (size_t p = 0; p < n->resultPlans.size(); ++p) {
            size_t j = 0;
            // The list starts behind its head, which holds only the count. "plan 1.2/3" is the
            // second of three plans in the first list. A plan without a condition tree is shown as
            // "(never)".
            for (const DecisionConditionResultNode* plan = n->resultPlans[p]->next; plan != nullptr; plan = plan->next) {
                ss << "  plan " << p + 1 << "." << ++j << "/" << n->resultPlans[p]->planNum << " if "
                   << (plan->planCondition != nullptr ? printCondition(plan->planCondition) : "(never)") << " set "
                   << resultText(plan->planResult, kind) << "\n";
            }
        }
    }
    return ss.str();
}
