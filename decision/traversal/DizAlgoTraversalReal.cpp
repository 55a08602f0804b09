#include <algorithm>

#include "DIZInterfaceLog.h"
#include "DizAlgoTraversal.h"
#include "DizTraversalMemory.h"

namespace {

constexpr int kColumns = DizAlgoTraversal::kColumns;

AlgoTraversalConditionNode* groupNode(const char* name, const char* symbol) {
    AlgoTraversalConditionNode* n = DIZ_TRAVERSAL_NEW(AlgoTraversalConditionNode);
    n->data.nodeType = 1;
    n->data.operatorName = name;
    n->data.logicalSymbol = symbol;
    DizAlgoTraversal::recordMemory(n);
    return n;
}

AlgoTraversalConditionNode* wrapper() { return groupNode("and", "&&"); }

void appendChild(AlgoTraversalConditionNode* target, AlgoTraversalConditionNode* child) {
    if (target->firstChild == nullptr) {
        target->firstChild = child;
        return;
    }
    AlgoTraversalConditionNode* last = target->firstChild;
    while (last->nextSibling != nullptr) last = last->nextSibling;
    last->nextSibling = child;
}

// A road's real condition starts as a wrapper holding a wrapper holding the road (a road
// without child: an empty wrapper).
AlgoTraversalConditionNode* wrapRoad(AlgoTraversalConditionNode* road) {
    AlgoTraversalConditionNode* a = wrapper();
    a->modeName = road->modeName;
    if (road->firstChild != nullptr) {
        AlgoTraversalConditionNode* b = wrapper();
        a->firstChild = b;
        b->firstChild = road;
    }
    return a;
}

template <typename Slot>
int filledColumns(const Slot (&row)[kColumns]) {
    int n = 0;
    while (n < kColumns && row[n].load() != nullptr) ++n;
    return n;
}

}  // namespace

void DizAlgoTraversal::linkThisNodeCondition(AlgoTraversalConditionNode* target, AlgoTraversalConditionNode* tree) {
    if (target == nullptr || tree == nullptr) return;
    AlgoTraversalConditionNode* negation = groupNode("not", "!");
    negation->firstChild = tree;
    appendChild(target, negation);
}

void DizAlgoTraversal::linkHeadNodeCondition(RoadArray& roads, AlgoTraversalConditionNode* target, int endRow,
                                             int startRow) {
    if (startRow < 0) startRow = 0;
    if (endRow > kRows) endRow = kRows;
    for (int row = startRow; row < endRow; ++row) {
        if (roads[row][0].load() == nullptr) continue;
        for (int column = 0; column < kColumns && roads[row][column].load() != nullptr; ++column) {
            DIZ_LOGI(ALGO_PREVIEWDECISION, "num:%d, brachNum:%d", row, column);
            linkThisNodeCondition(target, roads[row][column].load());
        }
    }
}

void DizAlgoTraversal::getPrerequistiesEntryRealCondition(RoadArray& roads) {
    for (int s = kRows - 1; s >= 0; --s) {
        AlgoTraversalConditionNode* buffer[kColumns] = {};
        const int n = filledColumns(roads[s]);
        for (int j = 0; j < n; ++j) {
            DIZ_LOGD(ALGO_PREVIEWDECISION, "sceneNum:%d, j:%d", s, j);
            AlgoTraversalConditionNode* a = wrapRoad(roads[s][j].load());
            buffer[j] = a;
            for (int k = 0; k < j; ++k) linkThisNodeCondition(a, roads[s][k].load());
            DIZ_LOGD(ALGO_PREVIEWDECISION, "num:%d", 0);
            linkHeadNodeCondition(roads, a, s, 0);
        }
        for (int j = 0; j < n; ++j) roads[s][j].store(buffer[j]);
    }
}

void DizAlgoTraversal::getAlgoEntryRealCondition(RoadArray& roads) {
    const int scenes = std::min(mSceneNum.load(), kRows);
    for (int s = 0; s < scenes; ++s) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "sceneNum:%d", s);
        const int first = mSceneAlgoIndex[s][0].load();
        for (int position = kRows - 1; position >= 0; --position) {
            const int a = mSceneAlgoIndex[s][position].load();
            if ((position > 0 && a == 0) || a < 0 || a >= kRows || roads[a][0].load() == nullptr) continue;
            AlgoTraversalConditionNode* buffer[kColumns] = {};
            const int n = filledColumns(roads[a]);
            for (int j = 0; j < n; ++j) {
                DIZ_LOGD(ALGO_PREVIEWDECISION, "levelNum:%d, j:%d", a, j);
                AlgoTraversalConditionNode* road = roads[a][j].load();
                AlgoTraversalConditionNode* wrapped = wrapRoad(road);
                for (int k = 0; k < j; ++k) linkThisNodeCondition(wrapped, roads[a][k].load());
                DIZ_LOGD(ALGO_PREVIEWDECISION, "num:%d", first);
                linkHeadNodeCondition(roads, wrapped, a, first);
                buffer[j] = wrapped->firstChild != nullptr ? wrapped : road;
            }
            for (int j = 0; j < n; ++j) {
                DIZ_LOGD(ALGO_PREVIEWDECISION, "j:%d", j);
                roads[a][j].store(buffer[j]);
            }
        }
    }
}

void DizAlgoTraversal::getPlanRealCondition(PlanArray& plans, int firstPlanColumn) {
    for (int r = 0; r < kRows; ++r) {
        AlgoTraversalConditionNode* buffer[kColumns] = {};
        const int n = filledColumns(plans[r]);
        for (int j = firstPlanColumn; j < n; ++j) {
            AlgoTraversalPlan* plan = plans[r][j].load();
            AlgoTraversalConditionNode* a = wrapper();
            AlgoTraversalConditionNode* b = wrapper();
            a->firstChild = b;
            b->firstChild = plan->conditions;
            if (plan->conditions != nullptr) a->modeName = plan->conditions->modeName;
            buffer[j] = a;
            for (int k = firstPlanColumn - 1; k < j; ++k) linkThisNodeCondition(a, plans[r][k].load()->conditions);
        }
        if (firstPlanColumn == 2 && n >= 2) {
            AlgoTraversalConditionNode* d = wrapper();
            plans[r][0].load()->conditions = d;
            for (int k = 1; k < n; ++k) linkThisNodeCondition(d, plans[r][k].load()->conditions);
        }
        for (int j = firstPlanColumn; j < n; ++j) plans[r][j].load()->conditions = buffer[j];
    }
}
