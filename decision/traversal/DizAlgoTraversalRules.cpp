#include "DIZInterfaceLog.h"
#include "DizAlgoTraversal.h"
#include "DizTraversalMemory.h"

namespace {

ConditionTreeNode* properOf(ConditionTreeNode* root) { return root != nullptr ? root->firstChild : nullptr; }

}  // namespace

bool DizAlgoTraversal::relyCompare(AlgoTraversalConditionMap& map, ConditionTreeNode* node) {
    if (node == nullptr) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "current decisionNode is null");
        return false;
    }
    if (node->data.isInverse) return true;
    if (node->data.nodeType == 0) return handleConditionByRetOpt(map, node);
    if (node->data.nodeType == 1) return handleConditionByLogOpt(map, node);
    return false;
}

bool DizAlgoTraversal::handleConditionByLogOpt(AlgoTraversalConditionMap& map, ConditionTreeNode* group) {
    if (group == nullptr) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "current decisionNode is null");
        return false;
    }
    if (group->data.isInverse) return true;
    if (group->firstChild == nullptr) return false;
    const std::string& name = group->data.operatorName;
    bool result = false;
    for (ConditionTreeNode* c = group->firstChild; c != nullptr; c = c->nextSibling) {
        const bool r = relyCompare(map, c);
        if (name == "not") {
            result = !r;
        } else if (name == "and") {
            if (!r) return false;
            result = true;
        } else if (name == "or") {
            result = r;
            if (r) break;
        } else {
            result = r;
        }
    }
    if (!result) return false;
    group->data.isInverse = true;
    return true;
}

void DizAlgoTraversal::clearRelyFlag(ConditionTreeNode* node) {
    if (node == nullptr) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "current decisionNode is null");
        return;
    }
    for (ConditionTreeNode* n = node; n != nullptr; n = n->nextSibling) {
        n->data.isInverse = false;
        if (n->firstChild != nullptr) clearRelyFlag(n->firstChild);
    }
}

void DizAlgoTraversal::clearRelyFlag() {
    for (AlgoTraversalRelyNode* e = mRelyHead != nullptr ? mRelyHead->next : nullptr; e != nullptr; e = e->next) {
        if (e->condition != nullptr) clearRelyFlag(e->condition);
        e->relyFlag = false;
    }
    for (AlgoTraversalRelyNode* e = mFilterHead != nullptr ? mFilterHead->next : nullptr; e != nullptr; e = e->next) {
        if (e->condition != nullptr) clearRelyFlag(e->condition);
    }
}

bool DizAlgoTraversal::addRelyResult(AlgoTraversalConditionMap& map, ConditionTreeNode* result,
                                     std::vector<std::string>& keys, bool record, int32_t /*relyId*/) {
    if (result == nullptr) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "current decisionNode is null");
        return false;
    }
    ConditionTreeNode* first = nullptr;
    if (result->data.nodeType == 1) {
        if (result->data.operatorName != "and" || result->firstChild == nullptr) return true;
        first = result->firstChild;
    } else if (result->data.nodeType == 0) {
        first = result;
    } else {
        return true;
    }
    for (ConditionTreeNode* n = first; n != nullptr; n = n->nextSibling) {
        const std::string key = conditionKey(n->data);
        AlgoTraversalConditionNode* temporary = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode);
        temporary->data = n->data;
        const int r = compareConditionMap(temporary, map, keys, record);
        DIZ_TRAVERSAL_DELETE(temporary);
        if (r == 0) return false;
        auto it = map.find(key);
        if (it != map.end()) {
            AlgoTraversalConditionMap none;
            getConditionDefaultValue(it->second, none);
            clearConditionMap(none);
        }
        DIZ_LOGD(ALGO_PREVIEWDECISION, "addRelyResult name :%s, value:%s", n->data.relation.fieldParts[4].c_str(),
                 n->data.relation.constant.getConditionValStr().c_str());
    }
    return true;
}

bool DizAlgoTraversal::handlerRely(AlgoTraversalConditionMap& map, std::vector<std::string>& keys, bool record,
                                   int32_t relyId) {
    if (mRelyHead == nullptr) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "current decisionNode is null");
        return true;
    }
    for (AlgoTraversalRelyNode* e = mRelyHead->next; e != nullptr; e = e->next) {
        if (e->relyId != relyId || e->relyFlag || !relyCompare(map, properOf(e->condition))) continue;
        if (!addRelyResult(map, properOf(e->relyResult), keys, record, relyId)) return false;
        e->relyFlag = true;
    }
    return true;
}

bool DizAlgoTraversal::handlerFilter(AlgoTraversalConditionMap& map) {
    if (mFilterHead == nullptr) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "current decisionNode is null");
        return true;
    }
    for (AlgoTraversalRelyNode* e = mFilterHead->next; e != nullptr; e = e->next) {
        if (!relyCompare(map, properOf(e->condition)) || e->filterResult) continue;
        for (AlgoTraversalRelyNode* f = mFilterHead->next; f != nullptr; f = f->next) {
            if (f->condition != nullptr) clearRelyFlag(f->condition);
        }
        DIZ_LOGD(ALGO_PREVIEWDECISION, "conditionList is conflict with tavro_camera_algo_traversal_config.json");
        return false;
    }
    return true;
}

bool DizAlgoTraversal::handlerRelyAndFilter(AlgoTraversalConditionMap& map, std::vector<std::string>& keys,
                                            bool record, int32_t relyId) {
    return handlerRely(map, keys, record, relyId) && handlerFilter(map);
}

bool DizAlgoTraversal::handlerBranch(AlgoTraversalConditionMap& map, std::vector<AlgoTraversalConditionMap>& out) {
    if (mBranchHead == nullptr) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "current decisionNode is null");
        return true;
    }
    bool status = true;
    for (AlgoTraversalRelyNode* e = mBranchHead->next; e != nullptr; e = e->next) {
        if (!relyCompare(map, properOf(e->condition))) {
            status = false;
            continue;
        }
        ConditionTreeNode* result = properOf(e->branchResult);
        status = true;
        for (ConditionTreeNode* a = result != nullptr ? result->firstChild : nullptr; a != nullptr; a = a->nextSibling) {
            AlgoTraversalConditionMap copy;
            copy.max_load_factor(1.0f);
            copyCondition2Map(map, copy);
            ConditionTreeNode* following = a->nextSibling;
            a->nextSibling = nullptr;
            std::vector<std::string> keys;
            const bool ok = addRelyResult(copy, a, keys, false, 1);
            a->nextSibling = following;
            status = ok;
            if (ok && handlerFilter(copy)) {
                out.push_back(std::move(copy));
            } else {
                clearConditionMap(copy);
            }
        }
    }
    return status;
}

void DizAlgoTraversal::copyCondition2Map(const AlgoTraversalConditionMap& source,
                                         AlgoTraversalConditionMap& destination) {
    for (const auto& entry : source) {
        AlgoTraversalConditionNode* n = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode);
        copyAlgoTraversalConditionNode(entry.second, n);
        auto it = destination.find(entry.first);
        if (it != destination.end()) {
            DIZ_TRAVERSAL_DELETE(it->second);
            it->second = n;
        } else {
            destination.emplace(entry.first, n);
        }
    }
}
