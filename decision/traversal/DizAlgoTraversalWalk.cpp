#include <algorithm>

#include "DIZInterfaceLog.h"
#include "DizAlgoTraversal.h"
#include "DizTraversalMemory.h"

namespace {

bool isLeafNode(const AlgoTraversalConditionNode* n) { return n->data.nodeType != 1; }

// Releases the nodes of a trial map that are not also the map's own.
void dropTrialMap(AlgoTraversalConditionMap& trial) { DizAlgoTraversal::clearConditionMap(trial); }

}  // namespace

void DizAlgoTraversal::clearConditionMap(AlgoTraversalGoBackList& goBack) {
    for (AlgoTraversalGoBack& e : goBack) clearConditionMap(e.map);
    goBack.clear();
}

bool DizAlgoTraversal::getConditionListFromTree(AlgoTraversalConditionNode* node, AlgoTraversalConditionMap& map,
                                                int negate, AlgoTraversalPath& path, AlgoTraversalPath& replay,
                                                AlgoTraversalGoBackList& goBack, AlgoTraversalFailList& failed,
                                                std::vector<std::string>& keys, bool record) {
    if (node == nullptr) return false;
    const ConditionData& d = node->data;
    if (d.nodeType == 0) {
        AlgoTraversalConditionNode* leaf = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode, d, ConditionVal{});
        if (negate != 0) conditionOpposite(leaf);
        bool ok = compareConditionMap(leaf, map, keys, record) != 0;
        if (ok) ok = handlerRely(map, keys, record, 1);
        if (ok) ok = handlerFilter(map);
        DIZ_LOGD(ALGO_PREVIEWDECISION, "fieldName:%s, conditionValType:%d, val:%s, ret :%d, opt:%s",
                 leaf->data.relation.fieldParts[4].c_str(), static_cast<int>(leaf->data.relation.constant.type),
                 leaf->data.relation.constant.getConditionValStr().c_str(), ok ? 1 : 0,
                 leaf->data.operatorName.c_str());
        if (ok) {
            recordMemory(leaf);
            return true;
        }
        failed.emplace_back(node, negate);
        DIZ_TRAVERSAL_DELETE(leaf);
        return false;
    }
    if (d.nodeType != 1) return false;
    const std::string& name = d.operatorName;
    if (name == "not") {
        if (node->firstChild == nullptr) return false;
        path.push_back(node);
        const bool ok =
            getConditionListFromTree(node->firstChild, map, ~negate, path, replay, goBack, failed, keys, record);
        path.pop_back();
        return ok;
    }
    bool allOf;
    if (name == "and") {
        allOf = negate == 0;
    } else if (name == "or") {
        allOf = negate != 0;
    } else {
        return false;
    }

    path.push_back(node);
    AlgoTraversalConditionNode* x = node->firstChild;
    if (allOf) {
        if (x == nullptr) {
            path.pop_back();
            return false;
        }
        for (;;) {
            if (!replay.empty() && !getRightReturnNode(node, x, replay, path, "and")) return false;
            if (getConditionListFromTree(x, map, negate, path, replay, goBack, failed, keys, record)) {
                x = x->nextSibling;
                if (x == nullptr) {
                    path.pop_back();
                    return true;
                }
                continue;
            }
            if (path.size() == 1 && !goBack.empty() && needGoBack(map, path, replay, goBack, failed)) continue;
            path.pop_back();
            return false;
        }
    }

    AlgoTraversalConditionMap trial;
    trial.max_load_factor(1.0f);
    while (x != nullptr) {
        if (!replay.empty() && !getRightReturnNode(node, x, replay, path, "or")) {
            dropTrialMap(trial);
            return false;
        }
        const bool leaf = isLeafNode(x);
        if (leaf) path.push_back(x);
        if (x->nextSibling != nullptr) {
            AlgoTraversalPath saved = path;
            if (trial.empty()) copyCondition2Map(map, trial);
            std::vector<std::string> trialKeys;
            const bool ok = getConditionListFromTree(x, trial, negate, path, replay, goBack, failed, trialKeys, true);
            if (leaf) path.pop_back();
            if (ok) {
                goBack.push_back({std::move(saved), negate, map});
                map.clear();
                map.max_load_factor(trial.max_load_factor());
                map.swap(trial);
                failed.clear();
                path.pop_back();
                return true;
            }
            for (const std::string& s : trialKeys) {
                auto fromMap = map.find(s);
                auto inTrial = trial.find(s);
                if (fromMap != map.end()) {
                    if (inTrial == trial.end())
                        inTrial = trial.emplace(s, DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode)).first;
                    copyAlgoTraversalConditionNode(fromMap->second, inTrial->second);
                } else if (inTrial != trial.end()) {
                    DIZ_TRAVERSAL_DELETE(inTrial->second);
                    trial.erase(inTrial);
                }
            }
            x = x->nextSibling;
            continue;
        }
        const bool ok = getConditionListFromTree(x, map, negate, path, replay, goBack, failed, keys, record);
        if (leaf) path.pop_back();
        if (ok) {
            failed.clear();
            dropTrialMap(trial);
            path.pop_back();
            return true;
        }
        break;
    }
    dropTrialMap(trial);
    path.pop_back();
    return false;
}

bool DizAlgoTraversal::getRightReturnNode(AlgoTraversalConditionNode* node, AlgoTraversalConditionNode*& current,
                                          AlgoTraversalPath& replay, AlgoTraversalPath& path,
                                          const std::string& group) {
    if (replay.empty()) return true;
    auto at = std::find(replay.begin(), replay.end(), node);
    if (at == replay.end() || at + 1 == replay.end()) {
        // The replay is over: kept, an or-group above would restart it with every alternative.
        replay.clear();
        path.pop_back();
        return false;
    }
    AlgoTraversalConditionNode* taken = *(at + 1);
    if (group == "or" && at + 2 == replay.end()) {
        replay.clear();
        if (taken->nextSibling == nullptr) {
            path.pop_back();
            return false;
        }
        current = taken->nextSibling;
        return true;
    }
    current = taken;
    return true;
}

bool DizAlgoTraversal::needGoBack(AlgoTraversalConditionMap& map, AlgoTraversalPath& /*path*/,
                                  AlgoTraversalPath& replay, AlgoTraversalGoBackList& goBack,
                                  AlgoTraversalFailList& failed) {
    for (size_t i = 0; i < goBack.size(); ++i) {
        AlgoTraversalGoBack& e = goBack[i];
        replay = e.path;
        if (failed.empty() || replay.empty()) {
            replay.clear();
            continue;
        }
        AlgoTraversalConditionNode* last = replay.back();
        bool selected = false;
        for (const auto& [n, negated] : failed) {
            AlgoTraversalConditionNode* m = n;
            if (negated != 0) {
                m = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode, n->data, ConditionVal{});
                conditionOpposite(m);
            }
            if (!conditionListCompare(m, last, e.negate)) {
                for (AlgoTraversalConditionNode* s = last->nextSibling; s != nullptr && !selected; s = s->nextSibling)
                    selected = conditionListCompare(m, s, e.negate);
                if (selected)
                    DIZ_LOGD(ALGO_PREVIEWDECISION, "needGoBack, orNodeLsitVec:%d", static_cast<int>(goBack.size()));
            }
            if (m != n) DIZ_TRAVERSAL_DELETE(m);
            if (selected) break;
        }
        if (!selected) {
            replay.clear();
            continue;
        }
        clearConditionMap(map);
        map.max_load_factor(e.map.max_load_factor());
        map.swap(e.map);
        for (size_t j = i + 1; j < goBack.size(); ++j) clearConditionMap(goBack[j].map);
        goBack.erase(goBack.begin() + static_cast<std::ptrdiff_t>(i), goBack.end());
        break;
    }
    if (!replay.empty()) {
        clearRelyFlag();
        failed.clear();
    }
    return !replay.empty();
}
