// The capture decision, its project factory and the generic builders' registration.
#include "DizCaptureDecision.h"

#include <cstring>
#include <mutex>
#include <new>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DizCapDecisionGeneric.h"
#include "DizFeatureFactory.h"

using android::AlgoProcessData;
using android::pipeline::ProcPipeline;
using android::pipeline::ProcPipelineC;

namespace {

constexpr const char* kDecisionOverrideKey = "com.tavro.diz.decision.override";

template <typename T>
T* tracked(T* object, int line) {
    if (object != nullptr) DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(object, sizeof(T), dizBaseName(__FILE__), line));
    return object;
}

}  // namespace

// ---------------------------------------------------------------- project table (shared with the trigger)

void dizCopyProjectTable(DecisionProjectTable& table, const void* value, size_t entryCount) {
    std::memset(&table, 0, sizeof(table));
    if (value == nullptr || entryCount == 0) return;
    const size_t entries = entryCount < DecisionProjectTable::kEntries ? entryCount : DecisionProjectTable::kEntries;
    std::memcpy(&table, value, sizeof(uint32_t) + entries * DecisionProjectTable::kEntryLen);
    for (auto& entry : table.entries) entry[DecisionProjectTable::kEntryLen - 1] = '\0';
}

std::string dizReadProjectCode(DecisionProjectTable& table, const char* key) {
    // Decisions may be created on several threads at once; the table is filled by one of them.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    if (table.count == 0) {
        const void* value = nullptr;
        size_t count = 0;
        DIZJsonParser::getJsonMetadata(key, &value, &count, "");
        if (value != nullptr) dizCopyProjectTable(table, value, count);
    }
    return std::string(table.entries[0], strnlen(table.entries[0], DecisionProjectTable::kEntryLen));
}

DecisionProjectTable DizCaptureDecisionFactory::sDecisionProjects;

DizCaptureDecision* DizCaptureDecisionFactory::createClient() {
    return create<DizCaptureDecision>(sDecisionProjects, kDecisionOverrideKey, "DizCaptureDecision");
}

extern "C" DizCaptureDecision* captureCreateClient() { return DizCaptureDecisionFactory::createClient(); }

// ---------------------------------------------------------------- decision

DizCaptureDecision::DizCaptureDecision() {
    constexpr int slot = kFeatureSlotCapDecisionMode;
    static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal>
        sCapDecisionModeDizCapDecisionRearNormalDIZ_CAPMODE_REAR_NORMAL(slot, android::DIZ_CAPMODE_REAR_NORMAL);
    static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal>
        sCapDecisionModeDizCapDecisionRearNormalDIZ_CAPMODE_STREET_PARALLEL(slot, android::DIZ_CAPMODE_STREET_PARALLEL);
    static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontNormal>
        sCapDecisionModeDizCapDecisionFrontNormalDIZ_CAPMODE_FRONT_NORMAL(slot, android::DIZ_CAPMODE_FRONT_NORMAL);
    static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearBokeh>
        sCapDecisionModeDizCapDecisionRearBokehDIZ_CAPMODE_REAR_BOKEH(slot, android::DIZ_CAPMODE_REAR_BOKEH);
    static FeatureRegister<DizCapDecisionMode, DizCapDecisionFrontBokeh>
        sCapDecisionModeDizCapDecisionFrontBokehDIZ_CAPMODE_FRONT_BOKEH(slot, android::DIZ_CAPMODE_FRONT_BOKEH);
    static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearNormal>
        sCapDecisionModeDizCapDecisionRearNormalDIZ_CAPMODE_AI_HIGH_PIXEL(slot, android::DIZ_CAPMODE_AI_HIGH_PIXEL);
    static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearMaster>
        sCapDecisionModeDizCapDecisionRearMasterDIZ_CAPMODE_MASTER(slot, android::DIZ_CAPMODE_MASTER);
    static FeatureRegister<DizCapDecisionMode, DizCapDecisionRearMaster>
        sCapDecisionModeDizCapDecisionRearMasterDIZ_CAPMODE_QPAN_PARALLEL(slot, android::DIZ_CAPMODE_QPAN_PARALLEL);
    // Last, so that a registration that throws leaves no entry (the project classes add no members).
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(this, sizeof(DizCaptureDecision), dizBaseName(__FILE__), __LINE__));
}

// The host deletes the decisions it creates without reporting them, so the entry leaves the
// memory trace here, for every owner alike.
DizCaptureDecision::~DizCaptureDecision() {
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(this, dizBaseName(__FILE__), __LINE__));
}

void DizCaptureDecision::init() { DIZ_LOGI(ALGO_CAPTUREDECISION, "captureDecision init"); }

DizCapDecisionMode* DizCaptureDecision::createMode(AlgoProcessData* pd, bool oneLineList) {
    DizCapDecisionMode* mode = GetFactory<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, static_cast<int>(pd->capMode));
    tracked(mode, __LINE__);
    DIZ_LOGI(LOGIC, "capture framenum: %d", pd->frameNum);
    const auto& algos = pd->enabledAlgoList;
    if (oneLineList) {
        if (dizLogEnabled(DIZ_LOG_INFO, diztag::LOGIC.id)) {
            std::string line = "algoList for capture decision";
            char item[160];
            for (size_t i = 0; i < algos.size(); ++i) {
                if (algos[i] < 1 || algos[i] > 94) continue;
                snprintf(item, sizeof(item), "  [%d/%d] %d: %s", static_cast<int>(i), static_cast<int>(algos.size()),
                         static_cast<int>(algos[i]), android::algoTypeToString(algos[i]).c_str());
                line += item;
            }
            DIZ_LOGI(LOGIC, "%s", line.c_str());
        }
    } else {
        for (size_t i = 0; i < algos.size(); ++i) {
            if (algos[i] < 1 || algos[i] > 94) continue;
            DIZ_LOGI(LOGIC, "algoList for capture decision [%d/%lu] %u: %s", static_cast<int>(i),
                     static_cast<unsigned long>(algos.size()), static_cast<unsigned>(algos[i]),
                     android::algoTypeToString(algos[i]).c_str());
        }
    }
    if (mode == nullptr) DIZ_LOGE(ALGO_CAPTUREDECISION, "pDizCapDecisionMode: %p in nullptr!", static_cast<void*>(mode));
    return mode;
}

void DizCaptureDecision::releaseMode(DizCapDecisionMode* mode) {
    if (mode == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mode, dizBaseName(__FILE__), __LINE__));
    delete mode;
}

int DizCaptureDecision::captureDecision(AlgoProcessData* pd, ProcPipelineC* pipelines) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "captureDecision E");
    if (pd == nullptr || pipelines == nullptr) {
        DIZ_LOGE(ALGO_CAPTUREDECISION, "request %p or stage array %p is null", static_cast<void*>(pd),
                 static_cast<void*>(pipelines));
        return -1;
    }
    DizCapDecisionMode* mode = createMode(pd, false);
    if (mode == nullptr) return -1;
    int count = 0;
    if (mode->updatePipelines(pd, pipelines, count) != 0) DIZ_LOGE(ALGO_CAPTUREDECISION, "update pipeline error !");
    releaseMode(mode);
    // The caller reads count records of its 100: a count outside them is not handed on.
    if (count < 0 || count > ProcPipelineC::kMaxStages) {
        DIZ_LOGE(ALGO_CAPTUREDECISION, "builder left %d stages (0..%d), none used", count, ProcPipelineC::kMaxStages);
        count = 0;
    }
    DIZ_LOGI(ALGO_CAPTUREDECISION, "captureDecision X");
    return count;
}

int DizCaptureDecision::captureDecision(AlgoProcessData* pd, std::vector<ProcPipeline>& pipelines) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "captureDecision E");
    if (pd == nullptr) {
        DIZ_LOGE(ALGO_CAPTUREDECISION, "request is null");
        return -1;
    }
    DIZTraceScope trace("captureDecisionCost");
    DizCapDecisionMode* mode = createMode(pd, true);
    if (mode == nullptr) return -1;
    int count = 0;
    mode->updatePipelines(pd, pipelines, count);
    if (count == 0) DIZ_LOGE(ALGO_CAPTUREDECISION, "update pipeline error !");
    releaseMode(mode);
    DIZ_LOGI(ALGO_CAPTUREDECISION, "captureDecision X");
    return count;
}

ProcPipelineC* DizCaptureDecision::preProcessorCaptureDecision(AlgoProcessData* pd) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "captureDecision E");
    if (pd == nullptr) {
        DIZ_LOGE(ALGO_CAPTUREDECISION, "request is null");
        return nullptr;
    }
    DizCapDecisionMode* mode = createMode(pd, false);
    if (mode == nullptr) return nullptr;
    ProcPipelineC* record = mode->getPreProcessorPipeline(pd);
    releaseMode(mode);
    return record;
}
