#include <cstring>
#include <deque>

#include "DIZInterfaceLog.h"
#include "DizAlgoTraversal.h"
#include "DizPreviewDecisionTree.h"
#include "DizTraversalMemory.h"

namespace {

struct NegationRow {
    const char* op;
    const char* floating;  // negation for float and double values
    const char* other;
};

constexpr NegationRow kNegations[] = {
#define DIZ_NEGATION(op, floating, other) {op, floating, other},
#include "DizAlgoTraversalTables.def"
#undef DIZ_NEGATION
};

constexpr const char* kBranchVariables[] = {
#define DIZ_BRANCH_VARIABLE(field, number) field,
#include "DizAlgoTraversalTables.def"
#undef DIZ_BRANCH_VARIABLE
};

struct CapModeCamera {
    int32_t mode;
    int32_t camera;
};

constexpr CapModeCamera kCapModeCameras[] = {
#define DIZ_CAPMODE_CAMERA(mode, camera) {mode, camera},
#include "DizAlgoTraversalTables.def"
#undef DIZ_CAPMODE_CAMERA
};

char conditionPrintBuffer[1024];

const std::string& fieldNameOf(const ConditionData& d) { return d.relation.fieldParts[4]; }

// The condition part of a node of either kind.
const ConditionData& partOf(const ConditionTreeNode* n) { return n->data; }
const ConditionData& partOf(const AlgoTraversalConditionNode* n) { return n->data; }

}  // namespace

bool DizAlgoTraversal::capModeCameraId(int32_t captureMode, int32_t* cameraId) {
    for (const CapModeCamera& row : kCapModeCameras) {
        if (row.mode != captureMode) continue;
        if (cameraId != nullptr) *cameraId = row.camera;
        return true;
    }
    return false;
}

std::string DizAlgoTraversal::operatorOpposite(const std::string& op, ConditionValType type) {
    const bool floating = type == CONDITION_VAL_FLOAT || type == CONDITION_VAL_DOUBLE;
    for (const NegationRow& row : kNegations) {
        if (op == row.op) return floating ? row.floating : row.other;
    }
    return std::string();
}

void DizAlgoTraversal::conditionOpposite(AlgoTraversalConditionNode* node) {
    if (node == nullptr) return;
    ConditionData& d = node->data;
    if (d.nodeType == 1) {
        if (d.operatorName == "and") {
            d.operatorName = "or";
            d.logicalSymbol = "||";
        } else if (d.operatorName == "or" || d.operatorName == "not") {
            d.operatorName = "and";
            d.logicalSymbol = "&&";
        }
        return;
    }
    d.operatorName = operatorOpposite(d.operatorName, d.relation.constant.type);
    d.op = dizRelOpOf(d.operatorName);
}

template <typename Node>
AlgoTraversalConditionNode* DizAlgoTraversal::copyConditionTree(const Node* source, int negate, int depth,
                                                                bool record) {
    if (source == nullptr) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "headNode is null");
        return nullptr;
    }
    AlgoTraversalConditionNode* copy = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode);
    if (record) recordMemory(copy);
    AlgoTraversalConditionNode* child =
        source->firstChild != nullptr ? copyConditionTree(source->firstChild, negate, depth + 1, record) : nullptr;
    AlgoTraversalConditionNode* sibling = depth != 0 && source->nextSibling != nullptr
                                              ? copyConditionTree(source->nextSibling, negate, depth + 1, record)
                                              : nullptr;
    copy->data = partOf(source);
    copy->firstChild = child;
    copy->nextSibling = sibling;
    if (negate) conditionOpposite(copy);
    return copy;
}

template <typename Node>
AlgoTraversalConditionNode* DizAlgoTraversal::copyConditionTree(const Node* source, int negate, int depth) {
    return copyConditionTree(source, negate, depth, true);
}

template AlgoTraversalConditionNode* DizAlgoTraversal::copyConditionTree(const ConditionTreeNode*, int, int);
template AlgoTraversalConditionNode* DizAlgoTraversal::copyConditionTree(const AlgoTraversalConditionNode*, int, int);

LinkedListNode* DizAlgoTraversal::newBranch(AlgoTraversalConditionNode* head) {
    LinkedListNode* branch = DIZ_TRAVERSAL_NEW(LinkedListNode);
    branch->head = head;
    branch->tail = head;
    for (AlgoTraversalConditionNode* n = head->firstChild; n != nullptr; n = n->nextSibling) branch->tail = n;
    return branch;
}

void DizAlgoTraversal::appendToBranch(LinkedListNode* branch, AlgoTraversalConditionNode* node) {
    if (branch == nullptr || node == nullptr) return;
    if (branch->tail == branch->head)
        branch->head->firstChild = node;
    else
        branch->tail->nextSibling = node;
    branch->tail = node;
}

AlgoTraversalBranchMap DizAlgoTraversal::handleConditionTree(ConditionTreeNode* condition) {
    AlgoTraversalConditionNode* head = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode);
    head->data.nodeType = 1;
    head->data.operatorName = "and";
    head->data.logicalSymbol = "&&";
    recordMemory(head);
    AlgoTraversalBranchMap map;
    mBranchKey.store(0);
    map[mBranchKey.load()] = newBranch(head);
    mBranchKey.store(1);
    parseCondition(condition, map, 0);
    return map;
}

void DizAlgoTraversal::parseCondition(ConditionTreeNode* node, AlgoTraversalBranchMap& map, int negate) {
    while (node != nullptr) {
        const ConditionData& d = node->data;
        if (d.nodeType == 0) {
            for (auto& entry : map) {
                AlgoTraversalConditionNode* n = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode);
                recordMemory(n);
                n->data = d;
                if (negate) conditionOpposite(n);
                appendToBranch(entry.second, n);
            }
            return;
        }
        if (d.nodeType != 1) return;
        const bool isAnd = d.operatorName == "and";
        const bool isOr = d.operatorName == "or";
        if ((isAnd && !negate) || (isOr && negate)) {
            for (ConditionTreeNode* c = node->firstChild; c != nullptr; c = c->nextSibling) parseCondition(c, map, negate);
            return;
        }
        if (isOr || isAnd) {
            parseOrCondition(node, map, negate);
            return;
        }
        if (d.operatorName != "not") return;
        node = node->firstChild;
        negate = !negate;
    }
}

void DizAlgoTraversal::parseOrCondition(ConditionTreeNode* group, AlgoTraversalBranchMap& map, int negate) {
    if (group == nullptr) return;
    if (!isNeedBranch(group)) {
        copyOrTree(group, map, negate);
        return;
    }
    AlgoTraversalBranchMap result;
    for (auto& entry : map) {
        AlgoTraversalConditionNode* saved = copyConditionTree(entry.second->head, 0, 0, false);
        bool first = true;
        for (ConditionTreeNode* c = group->firstChild; c != nullptr; c = c->nextSibling) {
            AlgoTraversalBranchMap one;
            if (first) {
                one[entry.first] = entry.second;
                first = false;
            } else {
                one[mBranchKey.load()] = newBranch(copyConditionTree(saved, 0, 0, true));
                mBranchKey.fetch_add(1);
            }
            parseCondition(c, one, negate);
            result.insert(one.begin(), one.end());
        }
        freeAlgoTraversalConditionTree(&saved);
    }
    map = result;
}

bool DizAlgoTraversal::isNeedBranch(const ConditionTreeNode* node) {
    if (node == nullptr) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "current decisionNode is null");
        return false;
    }
    if (node->data.nodeType == 0) {
        for (const char* v : kBranchVariables) {
            if (fieldNameOf(node->data) == v) {
                DIZ_LOGD(ALGO_PREVIEWDECISION, "needBranch");
                return true;
            }
        }
        return false;
    }
    if (node->data.nodeType != 1) return false;
    for (const ConditionTreeNode* c = node->firstChild; c != nullptr; c = c->nextSibling) {
        if (isNeedBranch(c)) return true;
    }
    return false;
}

void DizAlgoTraversal::copyOrTree(ConditionTreeNode* group, AlgoTraversalBranchMap& map, int negate) {
    for (auto& entry : map) appendToBranch(entry.second, copyConditionTree(group, negate, 0));
}

void DizAlgoTraversal::clearConditionMap(AlgoTraversalBranchMap& map) {
    for (auto& entry : map) {
        if (entry.second != nullptr) freeAlgoTraversalConditionTree(&entry.second->head);
    }
    freeBranchRecords(map);
}

void DizAlgoTraversal::freeBranchRecords(AlgoTraversalBranchMap& map) {
    for (auto& entry : map) DIZ_TRAVERSAL_DELETE(entry.second);
    map.clear();
}

void DizAlgoTraversal::addEqConditionNode(AlgoTraversalConditionNode* node, const std::string& field, int32_t value) {
    if (node == nullptr) return;
    AlgoTraversalConditionNode* n = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode);
    recordMemory(n);
    n->data.nodeType = 0;
    n->data.operatorName = "eq";
    n->data.op = DizRelOp::Eq;
    n->data.relation.fieldParts = mGetArrayStrBySplitField != nullptr
                                      ? mGetArrayStrBySplitField(field)
                                      : DizPreviewDecisionJson::getArrayStrBySplitField(field);
    n->data.relation.constant.type = CONDITION_VAL_INT32;
    n->data.relation.constant.int32Val = value;
    n->nextSibling = node->nextSibling;
    node->nextSibling = n;
}

void DizAlgoTraversal::strcatS(charArrayPtrAddress* buffer, const char* text) {
    DizPreviewDecisionTree::strcatS(buffer, text);
}

void DizAlgoTraversal::printConditionTree(const AlgoTraversalConditionNode* node) {
    if (node == nullptr) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "current decisionNode is null");
        return;
    }
    std::memset(conditionPrintBuffer, 0, sizeof(conditionPrintBuffer));
    charArrayPtrAddress text;
    text.reset(conditionPrintBuffer, sizeof(conditionPrintBuffer));
    printConditionTree(node, &text);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "%s", conditionPrintBuffer);
}

void DizAlgoTraversal::printConditionTree(const AlgoTraversalConditionNode* node, charArrayPtrAddress* buffer) {
    if (node == nullptr) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "current decisionNode is null");
        return;
    }
    const ConditionData& d = node->data;
    if (d.nodeType == 1) {
        strcatS(buffer, d.operatorName == "not" ? "!(" : "(");
        for (const AlgoTraversalConditionNode* c = node->firstChild; c != nullptr; c = c->nextSibling) {
            printConditionTree(c, buffer);
            if (c->nextSibling != nullptr) strcatS(buffer, d.logicalSymbol.c_str());
        }
        strcatS(buffer, ")");
    } else if (d.nodeType == 0) {
        strcatS(buffer, ("(" + fieldNameOf(d)).c_str());
        strcatS(buffer, (" " + d.operatorName + " " + d.relation.constant.getConditionValStr() + ")").c_str());
    }
}
