// Capture pipeline builders: base behaviour and the stage-list operations.
#include "DizCapDecisionMode.h"

#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "DIZSubAlgoTable.h"

using android::AlgoProcessData;
using android::pipeline::ProcPipelineC;

namespace dizstage {

// The field is zeroed first and at most kNameLen - 1 characters are copied, so it ends in a null
// whatever the length of the name; a longer name is cut. A null name leaves the field empty. The
// name must not point into the field itself, since it would be wiped before the copy.
void setName(char (&field)[ProcPipelineC::kNameLen], const char* name) {
    std::memset(field, 0, sizeof(field));
    if (name == nullptr) return;
    std::strncpy(field, name, ProcPipelineC::kNameLen - 1);
}

// Returns the first match or -1. A count above kMaxStages is capped, and a zero or negative count
// finds nothing. Stored names written by setName hold at most kNameLen - 1 characters, so a longer
// search name does not match its own shortened form.
int findStage(const ProcPipelineC* pipelines, int count, const char* name) {
    if (pipelines == nullptr || name == nullptr) return -1;
    const int n = count < ProcPipelineC::kMaxStages ? count : ProcPipelineC::kMaxStages;
    for (int i = 0; i < n; ++i) {
        if (std::strncmp(pipelines[i].pipelineName, name, ProcPipelineC::kNameLen) == 0) return i;
    }
    return -1;
}

// Dependencies are packed from slot 0 and the first empty name ends them. A full record yields
// kMaxDependencies, which is not a valid slot, so callers have to compare before writing.
int firstEmptyDependency(const ProcPipelineC& record) {
    for (int d = 0; d < ProcPipelineC::kMaxDependencies; ++d) {
        if (record.dependency[d][0] == '\0') return d;
    }
    return ProcPipelineC::kMaxDependencies;
}

// A full record is left unchanged and the name is only logged, so the caller gets no sign that the
// link was not made.
void appendDependency(ProcPipelineC& record, const char* name) {
    const int slot = firstEmptyDependency(record);
    if (slot >= ProcPipelineC::kMaxDependencies) {
        DIZ_LOGE(ALGO_CAPTUREDECISION, "pipeline %s has no free dependency slot for %s", record.pipelineName, name);
        return;
    }
    setName(record.dependency[slot], name);
}

// Steps are read up to the first DIZ_SUB_ALGO_NONE entry, so anything stored behind such an entry
// is not counted.
int stepCount(const ProcPipelineC& record) {
    int n = 0;
    while (n < ProcPipelineC::kMaxSteps && record.procAlgoList[n].subAlgo != DIZ_SUB_ALGO_NONE) ++n;
    return n;
}

}  // namespace dizstage

using namespace dizstage;

namespace {

bool sameName(const char* a, const char* b) { return std::strncmp(a, b, ProcPipelineC::kNameLen) == 0; }

void clearRecord(ProcPipelineC& r) { std::memset(static_cast<void*>(&r), 0, sizeof(r)); }

// The index is not checked here; callers pass small constants that must stay below kMaxSteps.
void setStep(ProcPipelineC& r, int index, int subAlgo, AlgoFuncType funcType, int processType) {
    r.procAlgoList[index].subAlgo = static_cast<SubAlgoType>(subAlgo);
    r.procAlgoList[index].funcType = funcType;
    r.procAlgoList[index].processType = processType;
    r.procAlgoList[index].flag = false;
}

}  // namespace

DizCapDecisionMode::~DizCapDecisionMode() = default;

// Default for builders that do not edit a stage list: the count stays as passed in and 0 is
// returned.
int DizCapDecisionMode::updatePipelines(AlgoProcessData* /*pd*/, ProcPipelineC* /*pipelines*/, int& /*count*/) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "updatePipelines is blank");
    return 0;
}

void DizCapDecisionMode::setRemoveAlgoName(PipelineConstructor* /*pc*/, AlgoProcessData* /*pd*/) {
    DIZ_LOGI(ALGO_BLOCK, "E");
    DIZ_LOGI(ALGO_BLOCK, "X");
}

void DizCapDecisionMode::updateSubAlgoFlag(std::vector<std::string>& /*list*/, AlgoProcessData* /*pd*/) {}
void DizCapDecisionMode::modifyPipeline(UnitMap& /*units*/, AlgoProcessData* /*pd*/) {}
void DizCapDecisionMode::setBlackList(AlgoProcessData* /*pd*/) {}
ProcPipelineC* DizCapDecisionMode::getPreProcessorPipeline(AlgoProcessData* /*pd*/) { return nullptr; }

// The default is also what callers get when there is no capture data or no parameter holder, so
// they need not test for either.
bool DizCapDecisionMode::paramBool(AlgoProcessData* pd, const char* key, bool def) {
    if (pd == nullptr || pd->pParamsHolder == nullptr) return def;
    return pd->pParamsHolder->get<bool>(key, def);
}

int DizCapDecisionMode::paramInt(AlgoProcessData* pd, const char* key, int def) {
    if (pd == nullptr || pd->pParamsHolder == nullptr) return def;
    return pd->pParamsHolder->get<int>(key, def);
}

// ---------------------------------------------------------------- removal

int DizCapDecisionMode::removePipeline(std::string name, ProcPipelineC* pipelines, int& count) {
    // Takes a stage out and lets the stages that waited for it wait for its own dependencies
    // instead, so the ordering across the gap survives. Suppose B depends on [A, X] and C on [B,
    // X]: after removing B, C holds [X, A]. Returns -1 with the list unchanged when the arguments
    // are bad or the name is not found.
    DIZ_LOGD(ALGO_CAPTUREDECISION, "removePipeline");
    if (pipelines == nullptr || count < 0 || count > kMaxStages) {
        DIZ_LOGE(ALGO_CAPTUREDECISION, "removePipeline: bad stage list %p, count %d", static_cast<void*>(pipelines), count);
        return -1;
    }
    // Records past count are not stages: the search and the re-linking stay inside the list.
    const int index = findStage(pipelines, count, name.c_str());
    if (index < 0) {
        DIZ_LOGE(ALGO_CAPTUREDECISION, "can't find pipeline: %s", name.c_str());
        return -1;
    }
    DIZ_LOGI(ALGO_CAPTUREDECISION, "remove pipeline %s, index: %d", name.c_str(), index);

    std::vector<std::string> inherited;
    const ProcPipelineC& removed = pipelines[index];
    for (int d = 0; d < kMaxDependencies && removed.dependency[d][0] != '\0'; ++d) {
        // The length is bounded by kNameLen, so reading stops at the end of the field even if it
        // holds no terminator.
        inherited.emplace_back(removed.dependency[d], strnlen(removed.dependency[d], ProcPipelineC::kNameLen));
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove pipeline dependency: %d, pipeline: %s", d, inherited.back().c_str());
    }

    for (int i = 0; i < count; ++i) {
        if (i == index) continue;
        ProcPipelineC& r = pipelines[i];
        int held = -1;
        for (int d = 0; d < kMaxDependencies; ++d) {
            if (r.dependency[d][0] != '\0' && sameName(r.dependency[d], name.c_str())) {
                held = d;
                break;
            }
        }
        if (held < 0) continue;
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove current pipeline dependency, pipeline name: %s, dependency: %s",
                 r.pipelineName, name.c_str());
        // Closes the gap left by the dropped name, because an empty slot in the middle would end
        // the dependency list early for firstEmptyDependency and the loops that stop at an empty
        // name. When the last slot held the name, zero bytes move and only the clearing below has
        // an effect.
        std::memmove(r.dependency[held], r.dependency[held + 1],
                     static_cast<size_t>(kMaxDependencies - 1 - held) * ProcPipelineC::kNameLen);
        std::memset(r.dependency[kMaxDependencies - 1], 0, ProcPipelineC::kNameLen);
        // A maskrefine stage loses the link but takes over nothing from the removed stage.
        if (inherited.empty() || sameName(r.pipelineName, "maskrefine")) continue;
        int k = firstEmptyDependency(r);
        for (const std::string& dep : inherited) {
            bool present = false;
            // Only the k filled slots are compared. Since k grows with each name added, a name
            // that occurs twice among the inherited ones is also taken over once.
            for (int d = 0; d < k && !present; ++d) present = sameName(r.dependency[d], dep.c_str());
            if (present || dep.empty()) continue;
            if (k >= kMaxDependencies) {
                DIZ_LOGE(ALGO_CAPTUREDECISION, "pipeline %s has no free dependency slot, %s not inherited", r.pipelineName,
                         dep.c_str());
                // Goes on rather than stopping, so every further name that finds no slot is logged
                // as well.
                continue;
            }
            setName(r.dependency[k++], dep.c_str());
            DIZ_LOGI(ALGO_CAPTUREDECISION, "copy remove pipeline's dependency to pipeline: %s, dependency: %s",
                     r.pipelineName, dep.c_str());
        }
    }

    // With 5 stages and index 1, the records 2 to 4 move down to 1 to 3, the count becomes 4 and
    // record 4 is cleared.
    std::memmove(static_cast<void*>(&pipelines[index]), &pipelines[index + 1],
                 static_cast<size_t>(count - 1 - index) * sizeof(ProcPipelineC));
    --count;
    // modifyDependency searches all kMaxStages records without a count, so a name left behind here
    // could still be matched.
    clearRecord(pipelines[count]);  // the vacated record is empty again
    return 0;
}

// Removes one step from a stage and closes the gap in its step list. Taking index 1 from init,
// process, uninit leaves init, uninit. The stage itself stays in the list and the count does not
// change, even when its last step goes.
int DizCapDecisionMode::removeAlgo(std::string name, int stepIndex, ProcPipelineC* pipelines, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "removeAlgo");
    int result = -1;
    const int index = count >= 1 ? findStage(pipelines, count, name.c_str()) : -1;
    // The unsigned cast turns a negative index into a very large number, so one comparison rejects
    // both ends of the range.
    if (index >= 0 && static_cast<unsigned>(stepIndex) >= static_cast<unsigned>(kMaxSteps)) {
        DIZ_LOGE(ALGO_CAPTUREDECISION, "algoIndex is invaild, cur pipelineName:%s, algoIndex:%d", name.c_str(), stepIndex);
    } else if (index >= 0) {
        ProcPipelineC& r = pipelines[index];
        const android::algolistKeyValueS& s = r.procAlgoList[stepIndex];
        DIZ_LOGI(ALGO_CAPTUREDECISION, "remove subAlgoIndex:%d, funcType:%d, processType:%d, ", static_cast<int>(s.subAlgo),
                 static_cast<int>(s.funcType), s.processType);
        std::memmove(&r.procAlgoList[stepIndex], &r.procAlgoList[stepIndex + 1],
                     static_cast<size_t>(kMaxSteps - 1 - stepIndex) * sizeof(android::algolistKeyValueS));
        // The shift leaves the old last step in place twice, so the final slot is reset to a
        // default step.
        r.procAlgoList[kMaxSteps - 1] = android::algolistKeyValueS();
        result = 0;
    }
    if (result != 0) {
        DIZ_LOGI(ALGO_CAPTUREDECISION, "can't find algo, cur pipelineName: %s, algoIndex: %d", name.c_str(), stepIndex);
    }
    DIZ_LOGI(ALGO_CAPTUREDECISION, "after remove common algos pipeline number %d", count);
    return result;
}

// ---------------------------------------------------------------- appending

bool DizCapDecisionMode::addDefinitePipeline(ProcPipelineC* pipelines, AlgoProcessData* /*pd*/, int& count,
                                             SubAlgoType subAlgo) {
    // Fills the record at pipelines[count] but does not raise the count; the caller has to do that
    // when true is returned, or the next append will overwrite the stage. On false nothing was
    // written.
    DIZ_LOGI(ALGO_CAPTUREDECISION, "add a definite pipeline");
    if (pipelines == nullptr || count < 0 || count >= kMaxStages) {
        DIZ_LOGE(ALGO_CAPTUREDECISION, "stage list full (%d of %d), sub algo %d not added", count, kMaxStages,
                 static_cast<int>(subAlgo));
        return false;
    }
    android::SubAlgoInfo* row = getSubAlgoInfoById(subAlgo);
    if (row == nullptr) {
        DIZ_LOGE(ALGO_CAPTUREDECISION, "no sub algo row %d, stage not added", static_cast<int>(subAlgo));
        return false;
    }
    ProcPipelineC& r = pipelines[count];
    clearRecord(r);
    setStep(r, 0, subAlgo, ALGO_FUNC_INIT, 0);
    setStep(r, 1, subAlgo, ALGO_FUNC_PROCESS, 0);
    setStep(r, 2, subAlgo, ALGO_FUNC_UNINIT, 0);
    setName(r.pipelineName, row->algoName.c_str());
    DIZ_LOGI(ALGO_CAPTUREDECISION, "pAlgo->algoName: %s, size: %lu, pipelineName: %s", row->algoName.c_str(),
             static_cast<unsigned long>(row->algoName.size()), r.pipelineName);
    // Slot 0 is the end of the capture work. The remaining slots name earlier stages, which makes
    // the new stage wait for them as well.
    setName(r.dependency[0], kEndCaptureParallelProc);
    int slot = 1;
    // At most kMaxDependencies - 1 earlier stages are visited, since slot 0 is taken; this keeps
    // slot within the array even when none of them is skipped.
    const int existing = count < kMaxDependencies - 1 ? count : kMaxDependencies - 1;
    for (int i = 0; i < existing; ++i) {
        const char* n = pipelines[i].pipelineName;
        if (sameName(n, "jpegrSrcCodec")) continue;
        // Only the watermark stage waits for maskrefine; the other stages added here run without
        // that link.
        if (sameName(n, "maskrefine") && !sameName(r.pipelineName, "watermark")) continue;
        setName(r.dependency[slot++], n);
    }
    return true;
}

// Appends one stage for each rule that holds and then postprocess. With 3 stages on entry and only
// tilt shift and watermark enabled, they land at 3 and 4, postprocess at 5, and the count ends at
// 6. Without capture data no rule holds, so postprocess alone is added.
void DizCapDecisionMode::addCommonPipelines(ProcPipelineC* pipelines, AlgoProcessData* pd, int& count) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "add common pipelines");
    const std::vector<AlgoType>* algos = pd != nullptr ? &pd->enabledAlgoList : nullptr;
    auto enabled = [&](AlgoType t) { return algoEnable(t, algos); };
    struct Rule {
        bool on;
        int subAlgo;
    };
    // Both parameters default to true, so the filter stage is held back only when both are
    // switched off.
    const bool filterOn = paramBool(pd, "filter_enable", true) || paramBool(pd, "blacksoft_enable", true);
    // The order of the rows matters: addDefinitePipeline links a new stage to those already in the
    // list, so a row placed higher runs ahead of the ones below it.
    const Rule rules[] = {
        {enabled(DIZ_ALGO_RECTIFY) && paramBool(pd, "burst_shot", false), 1027},
        {enabled(DIZ_ALGO_TILT_SHIFT), 1065},
        {enabled(DIZ_ALGO_AI_DE_HAZY), 1097},
        {enabled(DIZ_ALGO_AI_RECTIFY), 1098},
        {enabled(DIZ_ALGO_FILTER) && filterOn, 1021},
        {enabled(DIZ_ALGO_SINGLE_BOKEH), 1069},
        {enabled(DIZ_ALGO_ROTATE_MIRROR), 1001},
        {enabled(DIZ_ALGO_UPSCALE), 1002},
        {enabled(DIZ_ALGO_WATERMARK), 1022},
        {enabled(DIZ_ALGO_AICUT), 1077},
    };
    for (const Rule& rule : rules) {
        // The count goes up only for a stage that was really written. A failed one leaves its
        // record free for the next rule.
        if (rule.on && addDefinitePipeline(pipelines, pd, count, static_cast<SubAlgoType>(rule.subAlgo))) ++count;
    }
    if (pipelines == nullptr || count < 0 || count >= kMaxStages) {
        DIZ_LOGE(ALGO_CAPTUREDECISION, "stage list full (%d of %d), postprocess not added", count, kMaxStages);
    } else {
        ProcPipelineC& r = pipelines[count];
        clearRecord(r);
        setName(r.pipelineName, "postprocess");
        setStep(r, 0, 1047, ALGO_FUNC_PROCESS, 0);
        setName(r.dependency[0], kEndCaptureParallelProc);
        // Linking to the stage right before it is enough to place postprocess behind that stage;
        // in an empty list it waits for the end of capture alone.
        if (count != 0) setName(r.dependency[1], pipelines[count - 1].pipelineName);
        ++count;
    }
    DIZ_LOGI(ALGO_CAPTUREDECISION, "after add common algos pipeline number %d", count);
}

void DizCapDecisionMode::addPreSendFramePipeline(ProcPipelineC* pipelines, AlgoProcessData* /*pd*/, int& count,
                                                 const int& frameNum, const char* dependName, const char* targetName,
                                                 SubAlgoType subAlgo, bool withUnpack) {
    // Adds one stage per frame, chained so that frames are handled in order. With frameNum 3, the
    // last stage is preUnpackAndSendFrame2; it waits for receivePreSendFrameNo2, for dependName
    // and for preUnpackAndSendFrame1, and its steps carry processType 3.
    if (frameNum < 1) return;
    // The room is checked for all frames up front, so either the whole chain is added or none of
    // it. Subtracting from kMaxStages also avoids the overflow that count + frameNum could cause.
    if (pipelines == nullptr || count < 0 || frameNum > kMaxStages - count) {
        DIZ_LOGE(ALGO_CAPTUREDECISION, "stage list of %d cannot take %d pre-send stages (at most %d)", count, frameNum,
                 kMaxStages);
        return;
    }
    char name[ProcPipelineC::kNameLen];
    char prev[ProcPipelineC::kNameLen] = {};
    char arrival[ProcPipelineC::kNameLen];
    for (int i = 0; i < frameNum; ++i) {
        ProcPipelineC& r = pipelines[count + i];
        clearRecord(r);
        snprintf(name, sizeof(name), "preUnpackAndSendFrame%d", i);
        setName(r.pipelineName, name);
        if (withUnpack) {
            // The frame number in processType starts at 1, while the stage and arrival names start
            // at 0.
            setStep(r, 0, 1085, ALGO_FUNC_PROCESS, i + 1);
            setStep(r, 1, subAlgo, ALGO_FUNC_PREPROCESS, i + 1);
        } else {
            setStep(r, 0, subAlgo, ALGO_FUNC_PREPROCESS, i + 1);
        }
        snprintf(arrival, sizeof(arrival), "receivePreSendFrameNo%d", i);
        setName(r.dependency[0], arrival);
        setName(r.dependency[1], dependName);
        DIZ_LOGI(ALGO_CAPTUREDECISION, "pipeline:%s add dependency:%s %s", r.pipelineName, r.dependency[0], r.dependency[1]);
        if (i > 0) {
            setName(r.dependency[2], prev);
            DIZ_LOGI(ALGO_CAPTUREDECISION, "pipeline:%s add dependency:%s", r.pipelineName, r.dependency[2]);
        }
        std::memcpy(prev, r.pipelineName, sizeof(prev));
    }
    // The count has not been raised yet, so the target is looked for among the earlier stages
    // only. It needs just the last name of the chain, because each frame already waits for the one
    // before it.
    const int target = findStage(pipelines, count, targetName);
    if (target >= 0) {
        const int slot = firstEmptyDependency(pipelines[target]);
        if (slot < kMaxDependencies) setName(pipelines[target].dependency[slot], prev);
    }
    count += frameNum;
}

// ---------------------------------------------------------------- editing

void DizCapDecisionMode::modifyDependency(std::string name, ProcPipelineC* pipelines, DataDependencyC* dependency) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "modifyDependency");
    if (pipelines == nullptr || dependency == nullptr) return;
    // There is no count to go by, so the array must really hold kMaxStages records, and the unused
    // ones must be cleared for the search to be reliable.
    const int index = findStage(pipelines, kMaxStages, name.c_str());
    if (index >= 0) std::memcpy(&pipelines[index].dataDependency, dependency, sizeof(DataDependencyC));
}

// Makes each stage that waits for the existing one wait for the added one too; the old link is
// kept. If C depends on [A], then adding B next to A gives C [A, B].
void DizCapDecisionMode::addPipelineDep(ProcPipelineC* pipelines, std::string existing, std::string added, int& count) {
    if (pipelines == nullptr) return;
    const int n = count < kMaxStages ? count : kMaxStages;
    std::vector<int> marked;
    for (int i = 0; i < n; ++i) {
        const ProcPipelineC& r = pipelines[i];
        bool holds = false;
        for (int d = 0; d < kMaxDependencies && r.dependency[d][0] != '\0' && !holds; ++d) {
            holds = sameName(r.dependency[d], existing.c_str());
        }
        // The added stage often depends on the existing one itself, and without this test it would
        // end up waiting for its own completion.
        if (holds && !sameName(r.pipelineName, added.c_str())) marked.push_back(i);
    }
    for (int i : marked) appendDependency(pipelines[i], added.c_str());
}

// Puts a copy of the record right behind the named stage. With 4 stages and a match at 1, records
// 2 and 3 move to 3 and 4, the copy goes to 2 and the count becomes 5. No dependencies are
// changed, so links to the new stage have to come from the record or from addPipelineDep.
bool DizCapDecisionMode::insertPipeline(ProcPipelineC* pipelines, std::string after, int& count,
                                        const ProcPipelineC& record) {
    // The limit keeps at least one record unused after the insert: the count can reach kMaxStages
    // - 1 here, not kMaxStages.
    if (pipelines == nullptr || count < 1 || count > kMaxStages - 2) return false;
    int index = -1;
    // Searches from the back, so with duplicate names the last one is chosen, whereas findStage
    // picks the first.
    for (int i = count - 1; i >= 0 && index < 0; --i) {
        if (sameName(pipelines[i].pipelineName, after.c_str())) index = i;
    }
    if (index < 0) return false;
    std::memmove(static_cast<void*>(&pipelines[index + 2]), &pipelines[index + 1],
                 static_cast<size_t>(count - 1 - index) * sizeof(ProcPipelineC));
    // The record must not lie among the records shifted just above, as its contents would have
    // changed by the time it is copied.
    std::memcpy(static_cast<void*>(&pipelines[index + 1]), &record, sizeof(ProcPipelineC));
    ++count;
    return true;
}

// Overwrites every entry of the same name, dependencies and steps included. No match means no
// change.
void DizCapDecisionMode::updatePipeline(std::vector<ProcPipelineC>& records, const ProcPipelineC& record) {
    for (ProcPipelineC& r : records) {
        // The record may be an element of the same list; it is skipped because memcpy must not be
        // given overlapping memory.
        if (&r == &record || !sameName(r.pipelineName, record.pipelineName)) continue;
        std::memcpy(static_cast<void*>(&r), &record, sizeof(ProcPipelineC));
        DIZ_LOGI(ALGO_CAPTUREDECISION, "update pipeline_%s", record.pipelineName);
    }
}

// Same replacement for a plain array, limited to the first count records and to kMaxStages at
// most.
void DizCapDecisionMode::updatePipeline(ProcPipelineC* pipelines, int count, const ProcPipelineC& record) {
    if (pipelines == nullptr) return;
    const int n = count < kMaxStages ? count : kMaxStages;
    for (int i = 0; i < n; ++i) {
        ProcPipelineC& r = pipelines[i];
        if (&r == &record || !sameName(r.pipelineName, record.pipelineName)) continue;
        std::memcpy(static_cast<void*>(&r), &record, sizeof(ProcPipelineC));
        DIZ_LOGI(ALGO_CAPTUREDECISION, "update pipeline_%s", record.pipelineName);
    }
}
