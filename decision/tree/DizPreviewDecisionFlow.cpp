// The per-frame decision: the walk of the two decision lists, plan choice, the publication of the
// chosen levels as variables, and condition evaluation.
#include <cinttypes>
#include <cstring>
#include <string>

#include "DIZInterfaceLog.h"
#include "DizAlgoTraversal.h"
#include "DizPreviewAccess.h"
#include "DizPreviewDecisionTree.h"
#include "TimeCostStatistics.h"

using dizpd::param;

namespace {

// Read afresh on every call, so the mode can change in the middle of a frame. Steps that must
// agree on it keep the answer in a local, as timed does in handlerPreviewMetaArrived.
int debugMode() { return g_debugPreviewDecisionJsonTreeMode.load(std::memory_order_relaxed); }

// Condition texts of the logs: one buffer for node conditions, one for plans, one per comparison.
char gNodeText[1024];
char gPlanText[1024];
// Holds one comparison of a group at a time: 127 characters and the NUL, beyond which strcatS
// drops the piece. The three text buffers are shared by all calls, so the evaluation relies on the
// lock that handlerPreviewMetaArrived holds.
char gCompareText[128];

// Gives 0 without reading the clock when timing is off, so a difference of two stamps means
// something only if both were taken with timing on.
uint64_t stamp(bool on) { return on ? TimeCostStatistics::getTimeMicro() : 0; }

// Indent of the walk's log lines, used from an offset of 4 minus the node type: type 1 starts at
// offset 3 and prints one underscore, type 4 prints all four. A type above 4 would point before
// the string, which the type check in traverseRunAlgo rules out.
const char* kUnderscores = "____";

// Turns chosen levels into variables that later conditions can look up. A key without an entry in
// the level's result map is skipped rather than written with a default. Levels are written in list
// order, so of two levels with the same key the later one writes last.
template <typename Level>
void publishLevels(const std::vector<Level*>& levels, DizPreviewDecisionTree& d, const char* levelName) {
    // Values go in with flag 0, the group that initInputResultParams clears at the start of the
    // next frame, so a published decision does not outlive its frame.
    for (const Level* level : levels) {
        const ParamKeyVec* keys = level->keys;
        if (keys == nullptr) continue;
        for (const std::string& n : keys->intKeyVec) {
            auto it = level->intResultMap.find(n);
            if (it != level->intResultMap.end()) DizPreviewDecisionTree::mInt32Var.set(n, it->second.first, 0);
        }
        for (const std::string& n : keys->floatKeyVec) {
            auto it = level->floatResultMap.find(n);
            if (it != level->floatResultMap.end()) DizPreviewDecisionTree::mFloatVar.set(n, it->second.first, 0);
        }
        for (const std::string& n : keys->strKeyVec) {
            auto it = level->strResultMap.find(n);
            if (it != level->strResultMap.end()) DizPreviewDecisionTree::mStringVar.set(n, it->second.first, 0);
        }
        // Of the integer arrays only algoList is published, and not as an array:
        // insertAlgoListCache turns its entries into one boolean variable per algorithm name.
        for (const std::string& n : keys->intArrKeyVec) {
            if (n != "algoList") continue;
            auto it = level->intArrResultMap.find(n);
            if (it != level->intArrResultMap.end()) d.insertAlgoListCache(it->second);
        }
        if (debugMode() == 1) level->printDecisionParamsForDebug(levelName);
    }
}

}  // namespace

// Decides whether condition text is built at all. Callers pass a null text pointer when this is
// false, and strcatS returns at once on null, so the evaluation code needs no second path for the
// silent case.
bool DizPreviewDecisionTree::textWanted() const {
    const int m = debugMode();
    return m == 1 || m == 2 || mIsNeedDumpSimulationParameters != 0;
}

// Runs one frame under the lock: variables are reset and filled, the multi list is walked, then
// the single list, and last the result record is updated. The order matters because each walk
// reads variables that initParams wrote and publishes its own choices. The return value is 0 on
// every path.
int DizPreviewDecisionTree::handlerPreviewMetaArrived(decisionResult_info_t& result, const void* metadata,
                                                      android::decisionInput_info_t& input) {
    // Kept until return, because the variable tables, mAllDecisionResult and the text buffers are
    // shared state. The mutex is recursive, so a callee on the same thread may take it again.
    std::lock_guard<std::recursive_mutex> hold(processLock());
    if (debugMode() == 1) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "E");
        debugAllKeyValuePairTable("handlerPreviewMetaArrived begin");
    }
    // Must come before initParams, which copies members of the input record into variables; a
    // later change would not reach them. A request without the target sets the ratio to 0.0.
    if (mIsUseAheadZoomRatio.load()) input.mZoomRatio = param<float>(input.mParamsHolder, "zoom_ratio_target", 0.0f);
    const bool entered = enterTraversal(input);
    // This replacement runs only on a frame where enterTraversal returned true, and before
    // initParams reads the input. The one after initParams runs on every frame with an active
    // traversal.
    if (entered && mAlgoTraversal->isActive()) replaceParams(mAlgoTraversal->mCaseKey, metadata, input);
    // Kept in a local so that all five stamps are taken or none is. With a fresh test at each
    // stamp, a mode change in between could subtract a real time from 0.
    const bool timed = debugMode() == 3 || debugMode() == 4;
    const uint64_t t0 = stamp(timed);
    initParams(input, result, metadata);
    // Repeated because initParams clears the flag 0 variables and writes them again from the real
    // frame, which would undo a replacement made earlier.
    if (mAlgoTraversal->isActive()) replaceParams(mAlgoTraversal->mCaseKey, metadata, input);
    const uint64_t t1 = stamp(timed);
    traverseRunAlgo(input, result, metadata, mMultiAlgoHeadNode);
    const uint64_t t2 = stamp(timed);
    // Runs after the multi list so that single algorithm conditions can refer to variables
    // published by the first walk. Both walks add to the same mAllDecisionResult.
    traverseRunAlgo(input, result, metadata, mSingleAlgoHeadNode);
    const uint64_t t3 = stamp(timed);
    updateCommonParam(input, result, metadata);
    const uint64_t t4 = stamp(timed);
    if (timed) {
        mTimeCost->statistics(t4 - t0);
        DIZ_LOGI(ALGO_PREVIEWDECISION,
                 "[time stat]: %llu us, initParams:%llu us, multiAlgo:%llu us, singleAlgo:%llu us, updateParam:%llu us",
                 static_cast<unsigned long long>(t4 - t0), static_cast<unsigned long long>(t1 - t0),
                 static_cast<unsigned long long>(t2 - t1), static_cast<unsigned long long>(t3 - t2),
                 static_cast<unsigned long long>(t4 - t3));
    }
    if (mIsNeedDumpSimulationParameters != 0) dumpSimulationParameters(input, result, metadata);
    if (debugMode() == 1) {
        debugAllKeyValuePairTable("handlerPreviewMetaArrived end");
        DIZ_LOGI(ALGO_PREVIEWDECISION, "X");
    }
    return 0;
}

// Walks one list without recursion or a way back up. A failed node leads to its next sibling. A
// passed node of type 1 to 3 leads to its child, so its later siblings are not tested: if A fails
// and B passes, C after B is never looked at. A passed node of type 4 goes on to its sibling, so
// several single algorithms can be chosen in one frame. The walk ends at a null link or at an
// invalid type.
void DizPreviewDecisionTree::traverseRunAlgo(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                                             const void* metadata, PreviewDecisionJsonNode* node) {
    if (node == nullptr) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "header node does not exist!!!");
        return;
    }
    charArrayPtrAddress text;
    charArrayPtrAddress* textPtr = textWanted() ? &text : nullptr;
    while (node != nullptr) {
        const int kind = node->previewDecisionType;
        if (kind < 1 || kind > 4) {
            DIZ_LOGE(ALGO_PREVIEWDECISION, "decision node type is invalid!!!");
            return;
        }
        // While a traversal is active, a node it did not select is passed over like a failed one,
        // without evaluating its condition. The flag is stored before that test, so it follows the
        // type of the node at hand even when the node is skipped.
        if (mAlgoTraversal->isActive()) {
            notNeedFindComplexParams.store(kind != 4, std::memory_order_release);
            if (!mAlgoTraversal->isRightNode(node)) {
                node = node->nextNode;
                continue;
            }
        }
        // Cleared for each node because the log below prints the whole buffer, and the previous
        // node's text must not show up under this one.
        if (textPtr != nullptr) {
            std::memset(gNodeText, 0, sizeof gNodeText);
            text.reset(gNodeText, sizeof gNodeText);
        }
        const uint64_t t = stamp(debugMode() == 4);
        bool pass = true;
        // A node without a condition passes. Plans are treated the other way round: in
        // handlePlanConditions a plan without a condition fails.
        if (node->conditionTree != nullptr && node->conditionTree->firstChild != nullptr)
            pass = handleCondition(input, metadata, node->conditionTree->firstChild, textPtr);
        else
            strcatS(textPtr, "true<null>");
        if (debugMode() == 1 || debugMode() == 2)
            DIZ_LOGI(ALGO_PREVIEWDECISION, "[%s] |%s%s, %s", pass ? "pass" : "fail", kUnderscores + (4 - kind),
                     node->mode.c_str(), gNodeText);
        // The sibling is the default for failed nodes and for type 4; the first three cases
        // replace it with the child.
        PreviewDecisionJsonNode* next = node->nextNode;
        if (pass) {
            switch (kind) {
                case 1:
                    setDecisionResultInfoByPrerequisites(input, result, metadata, node);
                    next = node->childNode;
                    break;
                case 2:
                    setDecisionResultInfoByMultiAlgo(input, result, metadata, node);
                    next = node->childNode;
                    break;
                case 3:
                    setDecisionResultInfoByMultiAlgoParam(input, result, metadata, node);
                    next = node->childNode;
                    break;
                default: setDecisionResultInfoBySingleAlgo(input, result, metadata, node); break;
            }
        }
        if (debugMode() == 4)
            DIZ_LOGI(ALGO_PREVIEWDECISION, "[time stat]: %llu us, %s",
                     static_cast<unsigned long long>(stamp(true) - t), node->mode.c_str());
        node = next;
    }
}

namespace {

// Merges the node's own result first, then those of the passing plans, and publishes last, so that
// the variables include what the plans contributed. The levels argument refers to the list inside
// mAllDecisionResult, so it shows the additions made by updateResult here. The own argument is the
// node's level alone and serves just the debug print.
template <typename Level>
void applyNode(DizPreviewDecisionTree& d, DIZPreviewDecisionType kind, PreviewDecisionJsonNode* node,
               const std::vector<Level*>& levels, const Level& own, const char* levelName,
               const android::decisionInput_info_t& input, const void* metadata) {
    const uint64_t t = stamp(debugMode() == 4);
    d.mAllDecisionResult.updateResult(kind, node->decisionResult);
    // Single algorithm nodes never take plans, and handlePlanConditions would reject that kind as
    // well.
    if (kind != DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO && !node->resultPlans.empty())
        d.handlePlanConditions(&d.mAllDecisionResult, node->resultPlans, kind, input, metadata);
    publishLevels(levels, d, levelName);
    if (debugMode() == 1) own.printParamValForDebug(levelName);
    if (debugMode() == 4)
        DIZ_LOGI(ALGO_PREVIEWDECISION, "[time stat]: %llu us", static_cast<unsigned long long>(stamp(true) - t));
}

}  // namespace

void DizPreviewDecisionTree::setDecisionResultInfoByPrerequisites(const android::decisionInput_info_t&,
                                                                  decisionResult_info_t&, const void*,
                                                                  PreviewDecisionJsonNode* node) {
    // Unlike the other three setters, this one neither chooses plans nor publishes variables; it
    // only merges the node's result.
    if (node != nullptr) mAllDecisionResult.updateResult(DIZ_PREVIEW_DECISION_TYPE_PREREQUISITES, node->decisionResult);
}

void DizPreviewDecisionTree::setDecisionResultInfoByMultiAlgo(const android::decisionInput_info_t& input,
                                                              decisionResult_info_t&, const void* metadata,
                                                              PreviewDecisionJsonNode* node) {
    if (node == nullptr) return;
    applyNode(*this, DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO, node, mAllDecisionResult.multiAlgoLevelList,
              node->decisionResult.multiAlgoLevel, "multiAlgo", input, metadata);
}

void DizPreviewDecisionTree::setDecisionResultInfoByMultiAlgoParam(const android::decisionInput_info_t& input,
                                                                   decisionResult_info_t&, const void* metadata,
                                                                   PreviewDecisionJsonNode* node) {
    if (node == nullptr) return;
    applyNode(*this, DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS, node, mAllDecisionResult.algoParamsLevelList,
              node->decisionResult.algoParamsLevel, "algoParam", input, metadata);
}

void DizPreviewDecisionTree::setDecisionResultInfoBySingleAlgo(const android::decisionInput_info_t& input,
                                                               decisionResult_info_t&, const void* metadata,
                                                               PreviewDecisionJsonNode* node) {
    if (node == nullptr) return;
    applyNode(*this, DIZ_PREVIEW_DECISION_TYPE_SINGLE_ALGO, node, mAllDecisionResult.singleAlgoLevelList,
              node->decisionResult.singleAlgoLevel, "singleAlgo", input, metadata);
}

// Each entry of plans is the head of a chain. The head carries the plan count for the log, and the
// candidates start at its next link. Each chain is decided by itself, so one frame can take a plan
// from several chains. Heads are used without a null test, so the vector must not hold null.
void DizPreviewDecisionTree::handlePlanConditions(AllDecisionResult* all,
                                                  const std::vector<DecisionConditionResultNode*>& plans,
                                                  const DIZPreviewDecisionType& kind,
                                                  const android::decisionInput_info_t& input, const void* metadata) {
    if (all == nullptr || plans.empty() ||
        (kind != DIZ_PREVIEW_DECISION_TYPE_MULTI_ALGO && kind != DIZ_PREVIEW_DECISION_TYPE_ALGO_PARAMS))
        return;
    const uint64_t t = stamp(debugMode() == 4);
    charArrayPtrAddress text;
    charArrayPtrAddress* textPtr = textWanted() ? &text : nullptr;
    if (textPtr != nullptr) std::memset(gPlanText, 0, sizeof gPlanText);
    const size_t n = plans.size();
    // Both indexes count from 1, the numbering passed to isRightPlan. The inner one grows before
    // the skip, so it stays the position in the chain: the third plan of the second chain is (2,
    // 3) even if the first two were skipped.
    for (size_t i = 1; i <= n; ++i) {
        const DecisionConditionResultNode* head = plans[i - 1];
        if (debugMode() == 1 || debugMode() == 2) DIZ_LOGI(ALGO_PREVIEWDECISION, "outIndex: [%zu-%zu]", i, n);
        size_t j = 0;
        for (DecisionConditionResultNode* plan = head->next; plan != nullptr; plan = plan->next) {
            ++j;
            if (mAlgoTraversal->isActive() &&
                !mAlgoTraversal->isRightPlan(static_cast<int>(i), static_cast<int>(j), kind))
                continue;
            if (textPtr != nullptr) text.reset(gPlanText, sizeof gPlanText);
            const bool pass = plan->planCondition != nullptr && plan->planCondition->firstChild != nullptr &&
                              handleCondition(input, metadata, plan->planCondition->firstChild, textPtr);
            if (debugMode() == 1 || debugMode() == 2)
                DIZ_LOGI(ALGO_PREVIEWDECISION, "|__[%s], innIndex: [%zu-%u], path: %s", pass ? "pass" : "fail", j,
                         head->planNum, gPlanText);
            if (pass) {
                all->updateResult(kind, plan->planResult);
                // Normally the first passing plan ends its chain, so the order of plans is their
                // priority. With a parameter dump requested, the rest of the chain is evaluated
                // too.
                if (mIsNeedDumpSimulationParameters == 0) break;
            }
        }
    }
    if (debugMode() == 4)
        DIZ_LOGI(ALGO_PREVIEWDECISION, "[time stat]: %llu us", static_cast<unsigned long long>(stamp(true) - t));
}

// Makes conditions such as "is this algorithm chosen" possible: every value is mapped to its
// written hash, the hash to a name, and the boolean variable of that name becomes true. Nothing is
// set to false here; a name that was not chosen simply has no value from this method.
void DizPreviewDecisionTree::insertAlgoListCache(const std::pair<std::vector<int32_t>, DizIntAllowed>& algoList) {
    for (int32_t e : algoList.first) {
        int32_t hash = 0;
        // The value must come from a table of allowed values, since only then is there a hash to
        // look up. Others are logged and skipped, and the rest of the list is still handled.
        if (!algoList.second.findWritten(e, hash) || algoList.second.kind != DizIntAllowed::Kind::Table) {
            DIZ_LOGE(ALGO_PREVIEWDECISION,
                     "enumInt:%d in not in hashInt2EnumIntMap, please check hashInt2EnumIntMap", e);
            continue;
        }
        // A hash without a name is skipped silently.
        auto it = hashInt2StrMap.find(hash);
        if (it != hashInt2StrMap.end()) mBoolVar.set(it->second, true, 0);
    }
}

// The update steps come first and in this order; everything after debugParams only logs the
// finished result and mCommonParam.
void DizPreviewDecisionTree::updateCommonParam(const android::decisionInput_info_t& input,
                                               decisionResult_info_t& result, const void* metadata) {
    updateParamByDecisionResult(input, result, metadata);
    updateOtherParams(input, result, metadata);
    updateExpandOtherParams(input, result, metadata);
    updateResultVectorParams(input, result, metadata);
    debugParams(input, result, metadata);
    const int m = debugMode();
    // Leaves before the long argument lists are built when the mode or the log level would discard
    // them anyway.
    if ((m != 1 && m != 2) || !dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_PREVIEWDECISION.id)) return;
    for (size_t i = 0; i < result.mDizAlgoFlag.size(); ++i)
        DIZ_LOGI(ALGO_PREVIEWDECISION, "[allAlgoListTestAssist]: [%d/%zu] algo is %s", static_cast<int>(i),
                 result.mDizAlgoFlag.size(), result.mDizAlgoFlag[i].c_str());
    for (size_t i = 0; i < result.mDizBurstAlgoFlag.size(); ++i)
        DIZ_LOGI(ALGO_PREVIEWDECISION, "[burstAlgoListTestAssist]: [%d/%zu] algo is %s", static_cast<int>(i),
                 result.mDizBurstAlgoFlag.size(), result.mDizBurstAlgoFlag[i].c_str());
    const decisionResult_info_t& r = result;
    DIZ_LOGI(ALGO_PREVIEWDECISION,
             "[CameraTestAssist] sceneMode: %d, featureType: %d, bracketMode: %d, multiFrameCnt: %d, MFSRFrameCount:%d, "
             "metaIndex: %d, thumbnailIndex: %d, brightenFrameIndex: %d, hdrExtendtionType: %d, "
             "supportCaptureZoomFeature: %d, captureNoNeedMatchMeta: %d, nightTotalExpTime: %d, "
             "turboFusionNightTotalExpTime: %d, preCollectFrameCount: %d, aiShutterEnable: %d, "
             "highDynamicRangeScene: %d, isNeedFlash: %d, portraitHDRType: %s, superNightScene: %d, superNightHdr: %d, "
             "superNightBlurless: %d, superNightMode: %d, superNightSuperPhoto: %d, turboRwScene: %d, "
             "turboRawShutterWaitTime: %d, brackeMode: %d, decisionSceneMode: %d bokehDecision: %d, ",
             r.mDizDecisionSceneMode, r.mDizDecisionFeatureType, r.mDizBracketMode, r.mMultiFrameCount,
             r.mMFSRFrameCount, r.mMetaIndex, r.mThumbnailIndex, r.mBrightenFrameIndex, r.mHdrExtendtionType,
             r.mSupportCaptureZoomFeature, r.mCaptureNoNeedMatchMeta, r.mNightTotalExpTime,
             r.mTurboFusionNightTotalExpTime, r.mPreCollectFrameCount, r.mAiShutterEnable, r.mHighDynamicRangeScene,
             r.mIsNeedFlash, r.portraitHDRType.c_str(), r.mSuperNightScene, r.superNightHdr, r.superNightBlurless,
             r.superNightMode, r.superNightSuperPhoto, r.mTurboRwScene, r.mTurboRawShutterWaitTime, r.brackeMode,
             r.decisionSceneMode, r.bokehDecision);
    // The log reads entries 0 to 9 of these lists, so they must keep at least ten entries.
    const int32_t* ev = r.mCaptureEVList;
    const int64_t* et = r.mCaptureETList;
    const int32_t* fl = r.mRequestFormatList;
    DIZ_LOGI(ALGO_PREVIEWDECISION,
             "[CameraTestAssist array] masterPipeline: %d sensorMask: [%d, %d, %d], aeEVList:[%d, %d, %d, %d, %d, %d, "
             "%d, %d, %d, %d], captureETList: [%" PRId64 ", %" PRId64 ", %" PRId64 ", %" PRId64 ", %" PRId64
             ", %" PRId64 ", %" PRId64 ", %" PRId64 ", %" PRId64 ", %" PRId64
             "], requestMixedFormat: %d, requestFormat: %d, formatlist:[%d, %d, %d, %d, %d, %d, %d, %d, %d, %d]",
             r.mMasterPipeline, r.mSensorMask[0], r.mSensorMask[1], r.mSensorMask[2], ev[0], ev[1], ev[2], ev[3], ev[4],
             ev[5], ev[6], ev[7], ev[8], ev[9], et[0], et[1], et[2], et[3], et[4], et[5], et[6], et[7], et[8], et[9],
             r.mRequestMixedFormat ? 1 : 0, r.mRequestFormat, fl[0], fl[1], fl[2], fl[3], fl[4], fl[5], fl[6], fl[7],
             fl[8], fl[9]);
    const CommonParam& c = mCommonParam;
    DIZ_LOGI(ALGO_PREVIEWDECISION,
             "[CameraTestAssist remapping] isRemapped: %d isCounterRest: %d, remapCause: %d, originalType: %d, "
             "remapType:%d, burstCaptureCnt: %d, captureMFNRCnt: %d, isHdrFusion:%d, motionScene:%d, thermalLevel: %d, "
             "isPortraitFallback: %d, isPortraitPreFallback:%d",
             c[kCpIsRemapped], c[kCpTurboRawCntCounterReset], c[kCpRemapCause], c[kCpOriginalType], c[kCpRemapType],
             c[kCpCaptureTurboRawCnt], c[kCpCaptureMFNRCnt], c[kCpIsHdrFusion], c[kCpMotionScene],
             param<int>(input.mParamsHolder, "thermal_level", -1), c[kCpIsPortraitFallback],
             c[kCpIsPortraitPreFallback]);
    const int32_t* sm = r.mRequestSensorModeList;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "current decision requestSensorModeList:[%d, %d, %d, %d, %d, %d, %d, %d, %d, %d]",
             sm[0], sm[1], sm[2], sm[3], sm[4], sm[5], sm[6], sm[7], sm[8], sm[9]);
}

// Conditions.

void DizPreviewDecisionTree::strcatS(charArrayPtrAddress* text, const char* piece) {
    // Appends a piece whole or not at all, which keeps the buffer terminated. Length does not
    // count the NUL, hence n + 1: with capacity 1024 and length 1020, a piece of 3 characters fits
    // and one of 4 is dropped. A shorter piece may still be added after a dropped one.
    if (text == nullptr || piece == nullptr || text->start == nullptr) return;
    const size_t n = std::strlen(piece);
    if (n == 0 || text->capacity < text->length || text->capacity - text->length < n + 1) return;
    std::memcpy(text->cursor, piece, n);
    text->cursor[n] = '\0';
    text->cursor += n;
    text->length += n;
}

// Entry for a whole condition; callers pass the first child of the condition root. Type 0 is a
// comparison, type 1 a group; null, type 2 and unknown types answer false.
bool DizPreviewDecisionTree::handleCondition(const android::decisionInput_info_t& input, const void* metadata,
                                             const ConditionTreeNode* node, charArrayPtrAddress* text) {
    if (node == nullptr || node->data.nodeType == 2) return false;
    // A forced traversal takes the condition as passed without evaluating it, unless results are
    // being replaced. The test stands after the null and type checks, so those still fail.
    if (mAlgoTraversal->mForcePass && !mAlgoTraversal->mReplaceResult) return true;
    const uint64_t t = stamp(debugMode() == 4);
    bool ret = false;
    if (node->data.nodeType == 0) {
        // A comparison directly under the root must stand alone. With a sibling there is no
        // operator to join the two, and the answer stays false.
        if (node->nextSibling == nullptr) {
            ret = handleConditionByRetOpt(input, metadata, node->data, text);
            if ((debugMode() == 1 || debugMode() == 2) && text != nullptr)
                DIZ_LOGI(ALGO_PREVIEWDECISION, "%s: %s", "condition exp", text->start);
        }
    } else if (node->data.nodeType == 1) {
        ret = node->firstChild != nullptr && handleConditionByLogOpt(input, metadata, node, text);
    }
    if (debugMode() == 4)
        DIZ_LOGI(ALGO_PREVIEWDECISION, "[time stat]: %llu us %d operation",
                 static_cast<unsigned long long>(stamp(true) - t), static_cast<int>(node->data.nodeType));
    return ret;
}

namespace {

// The operator word is the literal (compared in place, without a call).
template <size_t N>
bool isWord(const std::string& word, const char (&literal)[N]) {
    return word.size() == N - 1 && std::memcmp(word.data(), literal, N - 1) == 0;
}

// A comparison's display line: the symbol joining it to the term before it, the brackets of the
// groups it opens, its text, and a ")" for each group it closes.
std::string groupedComparison(const ConditionTreeNode* node, const char* comparison) {
    // Climbing stops at a parent that is not of type 1, so the root above the outermost group adds
    // no bracket.
    auto inGroup = [](const ConditionTreeNode* n) { return n->parent != nullptr && n->parent->data.nodeType == 1; };
    std::string opens;
    const ConditionTreeNode* n = node;
    // Climbs as long as the node is the first child, putting outer brackets in front of inner
    // ones. It ends at the outermost group this comparison opens, and that node's index tells
    // whether a joining symbol is needed. For a && (b || c), the lines come out as "(a", "&&(b"
    // and "||c))".
    for (; n->data.index == 1 && inGroup(n); n = n->parent)
        opens.insert(0, isWord(n->parent->data.operatorName, "not") ? "!(" : "(");
    std::string line = n->data.index > 1 && inGroup(n) ? n->parent->data.logicalSymbol : std::string();
    line += opens;
    line += comparison;
    for (n = node; inGroup(n) && n->data.index == n->parent->data.childNum; n = n->parent) line += ')';
    return line;
}

}  // namespace

// Evaluates a group and its nested groups by recursion. The word "not" is handled as "and" with
// the answer inverted, so not over a and b means that at least one of them is false. The text
// receives the comparisons in evaluation order, with brackets and symbols around them.
bool DizPreviewDecisionTree::handleConditionByLogOpt(const android::decisionInput_info_t& input, const void* metadata,
                                                     const ConditionTreeNode* group, charArrayPtrAddress* text) {
    if (group == nullptr || group->data.nodeType != 1 || group->firstChild == nullptr) return false;
    const std::string& word = group->data.operatorName;
    const bool isNot = isWord(word, "not");
    const bool isAnd = isNot || isWord(word, "and");
    const bool isOr = isWord(word, "or");
    strcatS(text, isNot ? "!(" : "(");
    bool decided = false;
    charArrayPtrAddress cmp;
    for (const ConditionTreeNode* child = group->firstChild; child != nullptr; child = child->nextSibling) {
        bool outcome = false;
        if (child->data.nodeType == 1) {
            outcome = handleConditionByLogOpt(input, metadata, child, text);
        } else if (child->data.nodeType == 0) {
            charArrayPtrAddress* cmpPtr = nullptr;
            if (text != nullptr) {
                // A comparison that cannot be evaluated returns before writing any text. Clearing
                // first keeps the previous comparison's text from being appended in its place.
                std::memset(gCompareText, 0, sizeof gCompareText);
                cmp.reset(gCompareText, sizeof gCompareText);
                cmpPtr = &cmp;
            }
            outcome = handleConditionByRetOpt(input, metadata, child->data, cmpPtr);
            strcatS(text, gCompareText);
            if (debugMode() == 1 && text != nullptr)
                DIZ_LOGI(ALGO_PREVIEWDECISION, "%s: %*s%s", "condition exp", static_cast<int>(2 * child->data.depth), "",
                         groupedComparison(child, gCompareText).c_str());
        }
        // A false child settles "and" and "not", a true child settles "or".
        const bool decides = (isAnd && !outcome) || (isOr && outcome);
        if (decides) decided = true;
        // Stops at the first deciding child, except when a dump wants the full text. Going on does
        // not change the answer, because decided is never reset.
        if (decides && mIsNeedDumpSimulationParameters == 0) break;
        // Children are numbered from 1, so the last one has index childNum and gets no joining
        // symbol after it.
        if (child->data.index != group->data.childNum) strcatS(text, group->data.logicalSymbol.c_str());
    }
    if (text != nullptr && text->capacity - text->length >= 2) strcatS(text, ")");
    // isInverse has to be set for "or" and "not" and clear for "and". For "or" over false and
    // true, decided is true, so !decided is false, which differs from a set isInverse and gives
    // true. For "and" over true and true, decided stays false, and !decided against a clear
    // isInverse also gives true.
    return (!decided) != group->data.isInverse;
}

namespace {

template <typename T>
bool compareValues(DizRelOp op, const T& l, const T& r, bool& supported) {
    supported = true;
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
        if (op == DizRelOp::Eq) return l == r;
        if (op == DizRelOp::NotEq) return l != r;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (op == DizRelOp::Gt) return l > r;
        if (op == DizRelOp::Lt) return l < r;
    } else {
        switch (op) {
            case DizRelOp::Eq: return l == r;
            case DizRelOp::NotEq: return l != r;
            case DizRelOp::Gt: return l > r;
            case DizRelOp::Lt: return l < r;
            case DizRelOp::Egt: return l >= r;
            case DizRelOp::Elt: return l <= r;
            default: break;
        }
    }
    supported = false;
    return false;
}

// A copy of the constant that builds no text when the constant holds none.
void copyCondition(ConditionVal& to, const ConditionVal& from) {
    to.type = from.type;
    to.int32Val = from.int32Val;
    to.int64Val = from.int64Val;
    to.floatVal = from.floatVal;
    to.doubleVal = from.doubleVal;
    to.boolVal = from.boolVal;
    if (!from.stringVal.empty()) to.stringVal = from.stringVal;
}

const char* symbolOf(DizRelOp op) {
    switch (op) {
        case DizRelOp::Eq: return "==";
        case DizRelOp::NotEq: return "!=";
        case DizRelOp::Gt: return ">";
        case DizRelOp::Lt: return "<";
        case DizRelOp::Egt: return ">=";
        case DizRelOp::Elt: return "<=";
        default: return "";
    }
}

}  // namespace

// Resolves both sides, brings them to one type, compares them and optionally writes the text. In
// fieldParts, entry 1 must not be empty, entry 3 may force a type, and entry 4 is the wording used
// in logs.
bool DizPreviewDecisionTree::handleConditionByRetOpt(const android::decisionInput_info_t& input, const void* metadata,
                                                     const ConditionData& comparison, charArrayPtrAddress* text) {
    const uint64_t t = stamp(debugMode() == 4);
    const RelationalOperationStruct& relation = comparison.relation;
    // A malformed comparison (no variable) would compare its constant with itself and could pass.
    if (relation.fieldParts[1].empty()) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "condition %s has no variable to compare, answered false",
                 comparison.operatorName.c_str());
        return false;
    }
    ConditionVal constant;
    ConditionVal variable;
    copyCondition(constant, relation.constant);
    // The variable starts with the constant's type, because the switch below picks the member to
    // compare by the variable's type and reads that same member on both sides.
    copyCondition(variable, relation.constant);
    // A string constant may itself stand for something to be looked up. If that succeeds, its type
    // may no longer be string, so the variable's type has to follow, or both take the type named
    // in entry 3.
    if (constant.type == CONDITION_VAL_STRING && getParseConstants(input, metadata, &constant)) {
        if (!relation.fieldParts[3].empty()) {
            constant.type = variable.type = ConditionVal::str2ConditionValType(relation.fieldParts[3]);
        } else {
            variable.type = constant.type;
        }
    }
    if (!getParseVar(input, metadata, relation.fieldParts, variable) && (debugMode() == 1 || debugMode() == 2))
        DIZ_LOGW(ALGO_PREVIEWDECISION, "no success parsed %s, Maybe it's a config error", relation.fieldParts[4].c_str());
    if (comparison.op == DizRelOp::None) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "The [%s] logical operator is currently not supported, please adapt",
                 comparison.operatorName.c_str());
        return false;
    }
    bool supported = false;
    bool ret = false;
    // One type chooses the member for both operands, which is why the types were aligned above. A
    // type without a case leaves supported false.
    switch (variable.type) {
        case CONDITION_VAL_INT32: ret = compareValues(comparison.op, variable.int32Val, constant.int32Val, supported); break;
        case CONDITION_VAL_INT64: ret = compareValues(comparison.op, variable.int64Val, constant.int64Val, supported); break;
        case CONDITION_VAL_FLOAT: ret = compareValues(comparison.op, variable.floatVal, constant.floatVal, supported); break;
        case CONDITION_VAL_DOUBLE:
            ret = compareValues(comparison.op, variable.doubleVal, constant.doubleVal, supported);
            break;
        case CONDITION_VAL_BOOL: ret = compareValues(comparison.op, variable.boolVal, constant.boolVal, supported); break;
        case CONDITION_VAL_STRING:
            ret = compareValues(comparison.op, variable.stringVal, constant.stringVal, supported);
            break;
        default: break;
    }
    if (!supported) {
        DIZ_LOGE(ALGO_PREVIEWDECISION, "[%s-%s] does not support [%s] operation", relation.fieldParts[4].c_str(),
                 conditionTypeLetters(variable.type), comparison.operatorName.c_str());
        return false;
    }
    // Reached only by a completed comparison. The form is the outcome, "<", the field text, "-",
    // type letters, ":", the variable's value, the operator symbol, the constant's value and ">".
    // The tail is appended as one piece, so a full buffer drops it as a whole.
    if (text != nullptr) {
        strcatS(text, ret ? "true<" : "false<");
        strcatS(text, relation.fieldParts[4].c_str());
        const std::string piece = std::string("-") + conditionTypeLetters(constant.type) + ":" +
                                  variable.getConditionValStr() + symbolOf(comparison.op) +
                                  constant.getConditionValStr() + ">";
        strcatS(text, piece.c_str());
    }
    if (debugMode() == 4)
        DIZ_LOGI(ALGO_PREVIEWDECISION, "[time stat]: %llu us %s opt", static_cast<unsigned long long>(stamp(true) - t),
                 comparison.operatorName.c_str());
    return ret;
}
