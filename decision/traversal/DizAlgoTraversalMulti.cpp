#include <random>
#include <string>
#include <vector>

#include "DIZInterfaceLog.h"
#include "DIZPreviewHost.h"
#include "DizAlgoTraversal.h"
#include "DizPreviewAccess.h"
#include "DizTraversalMemory.h"

namespace {

constexpr int kSingleAlgoDraws = 200;

// The slot the next level links into: the head's first child while the chain is empty.
AlgoTraversalConditionNode*& chainSlot(AlgoTraversalConditionNode* head, AlgoTraversalConditionNode* tail) {
    return head == tail ? head->firstChild : tail->nextSibling;
}

bool validRow(int row) { return row >= 0 && row < DizAlgoTraversal::kRows; }

void setZoomOperator(AlgoTraversalConditionNode* zoom, const char* op, float value) {
    zoom->data.operatorName = op;
    zoom->data.op = dizRelOpOf(op);
    zoom->data.relation.constant.floatVal = value;
}

}  // namespace

void DizAlgoTraversal::getMultiAlgoCase() {
    int noSingle = 1;
    mDebugNoSingleAlgo = dizpd::debugProperty("persist.vendor.camera.debugNoSingleAlgo", noSingle) ? noSingle : 1;
    AlgoTraversalAllResult* record = DIZ_TRAVERSAL_NEW(AlgoTraversalAllResult);
    readAndParseAlgoSwitchJson();
    AlgoTraversalConditionNode* head = newAndHead();
    allConditionMatch(ALGO_TRAVERSAL_LEVEL_PREREQUISITE, record, head, head);
    head->firstChild = nullptr;
    DIZ_TRAVERSAL_DELETE(head);
    mAlgoResultMap.clear();  // its nodes belong to MapVec
}

void DizAlgoTraversal::allConditionMatch(const DIZAlgoTraversalLevelType& level, AlgoTraversalAllResult* record,
                                         AlgoTraversalConditionNode* head, AlgoTraversalConditionNode* tail) {
    if (record == nullptr) return;
    switch (level) {
        case ALGO_TRAVERSAL_LEVEL_PREREQUISITE: {
            mRoadNum = 0;
            AlgoTraversalAllResult* working = record;
            const int scenes = mSceneNum.load();
            for (int i = 0; i < scenes && i < kRows; ++i) {
                DIZ_TRAVERSAL_DELETE(working);
                working = DIZ_TRAVERSAL_NEW(AlgoTraversalAllResult);
                int row = i;
                conditionMatch(row, mSceneCondition, head, head, working->decisionResult.sceneName,
                               working->decisionResult.sceneIndex, ALGO_TRAVERSAL_LEVEL_PREREQUISITE,
                               ALGO_TRAVERSAL_LEVEL_ALGO_ENTRY, working);
            }
            DIZ_TRAVERSAL_DELETE(working);
            break;
        }
        case ALGO_TRAVERSAL_LEVEL_ALGO_ENTRY: {
            int scene = record->decisionResult.sceneIndex;
            if (!validRow(scene)) return;
            entryConditionMatch(mSceneAlgoIndex, scene, mAlgoCondition, head, tail, record->decisionResult.algoName,
                                record->decisionResult.algoIndex, level, ALGO_TRAVERSAL_LEVEL_ALGO_PLAN, record);
            break;
        }
        case ALGO_TRAVERSAL_LEVEL_ALGO_PLAN:
            conditionMatch(record->decisionResult.algoIndex, mAlgoPlan, head, tail, level,
                           ALGO_TRAVERSAL_LEVEL_PARAM_ENTRY, record);
            break;
        case ALGO_TRAVERSAL_LEVEL_PARAM_ENTRY: {
            int algo = record->decisionResult.algoIndex;
            if (!validRow(algo)) return;
            entryConditionMatch(mAlgoParamIndex, algo, mParamCondition, head, tail,
                                record->decisionResult.algoParamName, record->decisionResult.paramIndex, level,
                                ALGO_TRAVERSAL_LEVEL_PARAM_PLAN, record);
            break;
        }
        case ALGO_TRAVERSAL_LEVEL_PARAM_PLAN:
            conditionMatch(record->decisionResult.paramIndex, mParamPlan, head, tail, level,
                           ALGO_TRAVERSAL_LEVEL_SINGLE_MATCH, record);
            break;
        case ALGO_TRAVERSAL_LEVEL_SINGLE_MATCH:
            multiAlgoMatchSigleAlgo(record, head, tail);
            break;
        default:
            break;
    }
}

void DizAlgoTraversal::entryConditionMatch(IndexArray& list, int& row, RoadArray& roads,
                                           AlgoTraversalConditionNode* head, AlgoTraversalConditionNode* tail,
                                           std::string& name, int& rowOut, const DIZAlgoTraversalLevelType& current,
                                           const DIZAlgoTraversalLevelType& next, AlgoTraversalAllResult* record) {
    if (!validRow(row)) return;
    for (int j = 0; j < kColumns; ++j) {
        int k = list[row][j].load();
        if (j > 0 && k == 0) break;
        conditionMatch(k, roads, head, tail, name, rowOut, current, next, record);
    }
}

void DizAlgoTraversal::conditionMatch(int& row, RoadArray& roads, AlgoTraversalConditionNode* head,
                                      AlgoTraversalConditionNode* tail, std::string& name, int& rowOut,
                                      const DIZAlgoTraversalLevelType& current, const DIZAlgoTraversalLevelType& next,
                                      AlgoTraversalAllResult* record) {
    if (!validRow(row)) return;
    AlgoTraversalConditionNode* first = roads[row][0].load();
    if (first == nullptr || first->modeName.find("NOLINT") != std::string::npos) return;
    AlgoTraversalConditionNode*& link = chainSlot(head, tail);
    for (int j = 0; j < kColumns; ++j) {
        AlgoTraversalConditionNode* n = roads[row][j].load();
        if (n == nullptr) break;
        DIZ_LOGD(ALGO_PREVIEWDECISION, "level:%d, levelNum:%d, j:%d", static_cast<int>(current), row, j);
        AlgoTraversalConditionNode* t = tail;
        if (n->firstChild != nullptr) {
            link = n;
            t = n;
        }
        name = n->modeName;
        rowOut = row;
        allConditionMatch(next, record, head, t);
        link = nullptr;
    }
}

void DizAlgoTraversal::conditionMatch(int& row, PlanArray& plans, AlgoTraversalConditionNode* head,
                                      AlgoTraversalConditionNode* tail, const DIZAlgoTraversalLevelType& current,
                                      const DIZAlgoTraversalLevelType& next, AlgoTraversalAllResult* record) {
    if (!validRow(row) || plans[row][0].load() == nullptr) return;
    AlgoTraversalDecisionResult& r = record->decisionResult;
    for (int j = 0; j < kColumns; ++j) {
        AlgoTraversalPlan* p = plans[row][j].load();
        if (p == nullptr) break;
        DIZ_LOGD(ALGO_PREVIEWDECISION, "level:%d, levelNum:%d, j:%d", static_cast<int>(current), row, j);
        AlgoTraversalConditionNode*& link = chainSlot(head, tail);
        AlgoTraversalConditionNode* t = tail;
        if (p->conditions != nullptr) {
            link = p->conditions;
            t = p->conditions;
        }
        if (current == ALGO_TRAVERSAL_LEVEL_PARAM_PLAN) {
            r.multiFrameCnt = p->multiFrameCnt;
            r.mfsrFrameCnt = p->mfsrParamName;
            r.algoParamPlanNum = p->planIndex;
            r.algoParamPlanConditionNum = p->conditionIndex;
        } else if (current == ALGO_TRAVERSAL_LEVEL_ALGO_PLAN) {
            mAlgoResultMap.clear();
            addAlgoResult2Map(p->level, mAlgoResultMap);
            MapVec.push_back(mAlgoResultMap);  // owns the nodes
            auto bracket = p->level.intResultMap.find("bracketMode");
            if (bracket != p->level.intResultMap.end())
                r.bracketMode = hashInt2String(getHashInt("bracketMode", bracket->second.first));
            auto algos = p->level.intArrResultMap.find("algoList");
            if (algos != p->level.intArrResultMap.end()) r.algoList = algos->second.first;
            r.algoPlanNum = p->planIndex;
            r.algoPlanConditionNum = p->conditionIndex;
        }
        allConditionMatch(next, record, head, t);
        link = nullptr;
    }
}

void DizAlgoTraversal::addAlgoResult2Map(MultiAlgoLevel& level, AlgoTraversalConditionMap& map) {
    for (const auto& [name, value] : level.intResultMap) {
        AlgoTraversalConditionNode*& slot = map[name];
        slot = newFieldNode(name, value.first);
    }
}

void DizAlgoTraversal::multiAlgoMatchSigleAlgo(AlgoTraversalAllResult* record, AlgoTraversalConditionNode* head,
                                               AlgoTraversalConditionNode* tail) {
    if (mDebugNoSingleAlgo != 0) {
        handlerMultiAlgoCase(record, head);
        return;
    }
    const int n = std::min(mSingleAlgoNum.load(), static_cast<int32_t>(kRows));
    if (n <= 0) return;
    AlgoTraversalConditionNode*& link = chainSlot(head, tail);
    for (int draw = 0; draw < kSingleAlgoDraws; ++draw) {
        std::random_device device("/dev/urandom");
        std::mt19937 generator(device());
        const int r = std::uniform_int_distribution<int>(0, n - 1)(generator);
        for (int j = 0; j < kColumns; ++j) {
            AlgoTraversalPlan* p = mSingleAlgoPlan[r][j].load();
            if (p == nullptr) break;
            DIZ_LOGD(ALGO_PREVIEWDECISION, "singleNum:%d, n:%d", r, j);
            link = p->conditions;
            record->decisionResult.singleIndex = r;
            record->decisionResult.singleAlgoName = p->conditions != nullptr ? p->conditions->modeName : std::string();
            handlerMultiAlgoCase(record, head);
        }
    }
    // The shared road and plan nodes keep no link into the single-algorithm plans.
    link = nullptr;
}

void DizAlgoTraversal::handlerMultiAlgoCase(AlgoTraversalAllResult* record, AlgoTraversalConditionNode* head) {
    AlgoTraversalConditionMap map;
    map.max_load_factor(1.0f);
    copyCondition2Map(mAlgoResultMap, map);
    clearRelyFlag();
    AlgoTraversalPath path, replay;
    AlgoTraversalGoBackList goBack;
    AlgoTraversalFailList failed;
    std::vector<std::string> keys;
    if (getConditionListFromTree(head, map, 0, path, replay, goBack, failed, keys, false)) {
        std::vector<AlgoTraversalConditionMap> branches;
        handlerBranch(map, branches);
        if (branches.empty()) {
            mBranchFlag = 1;
            handleFallBackCase(record, map);
            createMultiAlgoCase(record, map);
        } else {
            clearConditionMap(map);  // each branch is a map of its own
            for (auto b = branches.rbegin(); b != branches.rend(); ++b) {
                if (!map.empty()) MapVec.push_back(std::move(map));
                map = std::move(*b);
                mBranchFlag = 0;
                handleFallBackCase(record, map);
                createMultiAlgoCase(record, map);
            }
        }
    }
    MapVec.push_back(std::move(map));
    clearConditionMap(goBack);
}

void DizAlgoTraversal::handleFallBackCase(AlgoTraversalAllResult* record, AlgoTraversalConditionMap& map) {
    const float wide = mFallBackThresholdWide;
    const float tele = mFallBackThresholdTele;
    if (!(wide > 0) && !(tele > 0)) return;
    auto pipeline = map.find("currentPipeline");
    auto zoom = map.find("zoomRatio");
    if (pipeline == map.end() || pipeline->second->data.operatorName != "eq" || zoom == map.end()) return;
    const int32_t p = pipeline->second->data.relation.constant.int32Val;
    if (p == 0 && wide > 0) splitFallBackCase(record, zoom->second, wide, wide, "lt", map);
    if (p == 1 && tele > 0) splitFallBackCase(record, zoom->second, tele, wide, "gt", map);
}

void DizAlgoTraversal::splitFallBackCase(AlgoTraversalAllResult* record, AlgoTraversalConditionNode* zoom,
                                         float threshold, float bound, const std::string& op,
                                         AlgoTraversalConditionMap& map) {
    if (zoom == nullptr) return;
    AlgoTraversalConditionMap other;
    const double a = threshold;
    const double b = bound;
    if (zoom->floatValList.size() == 2) {
        const double lo = zoom->floatValList[0];
        const double hi = zoom->floatValList[1];
        if (a - 0.1 > lo && a + 0.1 < hi) {
            setZoomOperator(zoom, "gt", zoom->floatValList[0]);
            copyCondition2Map(map, other);
            setZoomOperator(zoom, "lt", zoom->floatValList[1]);
        }
    } else if (zoom->data.operatorName == op && b + 0.1 < zoom->data.relation.constant.floatVal) {
        copyCondition2Map(map, other);
        zoom->data.relation.constant.floatVal = threshold;
    }
    if (other.empty()) return;
    createMultiAlgoCase(record, other);
    MapVec.push_back(std::move(other));
}

std::string DizAlgoTraversal::caseKeyOf(const AlgoTraversalAllResult& result) const {
    const AlgoTraversalSwitch& s = result.algoSwitch;
    const AlgoTraversalDecisionResult& d = result.decisionResult;
    std::string key = d.algoName + android::getDIZCapModeString(s.mode) + std::to_string(s.cameraId) +
                      std::to_string(d.multiFrameCnt) + d.bracketMode + std::to_string(s.currentPipeline) +
                      std::to_string(s.multiCameraMode) + d.mfsrFrameCnt;
    if (!mFeatureOpen.empty() && mFeatureOpen != "0" && mFeatureOpen.find('1') != std::string::npos)
        key += std::to_string(static_cast<int32_t>(s.zoomRatio));
    return key;
}

void DizAlgoTraversal::createMultiAlgoCase(AlgoTraversalAllResult* record, AlgoTraversalConditionMap& map) {
    if (record == nullptr) return;
    AlgoTraversalAllResult* a = newCaseRecord(__FILE__, __LINE__);
    a->decisionResult = record->decisionResult;
    auto mode = map.find("captureMode");
    if ((mode == map.end() || mode->second->data.operatorName == "not_eq") &&
        !getCaptureMode(map, record->decisionResult.algoList)) {
        clearConditionMap(map);
        return;
    }
    if (!getConditionDefaultValueAndSwitch(map, a)) return;
    if (a->algoSwitch.currentPipeline >= 4) {
        clearConditionMap(map);
        return;
    }
    const std::string key = caseKeyOf(*a);
    if (mCaseKeyMap.count(key) != 0 && mBranchFlag != 0) {
        DIZ_LOGD(ALGO_PREVIEWDECISION, "CaseId is exit");
        clearConditionMap(map);
        return;
    }
    mCaseKeyMap[key] = key;
    const int32_t k = mRoadNum.fetch_add(1);
    mKey2AlgoTraversalResult[k] = a;
    const AlgoTraversalDecisionResult& d = record->decisionResult;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "key:%d  [sceneName:%s, algoName:%s, algoParamName:%s, singleAlgoName:%s]", k,
             d.sceneName.c_str(), d.algoName.c_str(), d.algoParamName.c_str(), d.singleAlgoName.c_str());
    printConditionTree(a->conditions);
}
