// Edits the project builders share.
#include "DizStageGroups.h"

#include <cstdlib>
#include <cstring>

#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZJsonValue.h"
#include "DIZParamsHolder.h"
#include "DizRearNormalTables.h"

namespace dizstage {

// Helpers that edit a stage list in place: they remove stages singly or in groups, change the
// waits between stages and put in the group-photo records. The list is a caller-owned array with
// its count kept beside it, so an edit that takes count by reference must hand the updated value
// on to the next edit. Removing a stage loops over its spellings until no record carries one or a
// removal fails. When none was there, the first spelling supplies the error status, so names must
// hold at least one entry.
int removeStage(DizCapDecisionMode& mode, ProcPipelineC* pipelines, int& count, Spellings names, const char* lineName) {
    bool found = false;
    for (const char* name : names) {
        while (findStage(pipelines, count, name) >= 0) {
            found = true;
            // A removal that fails may leave the name in the list, and without this exit the loop
            // could then run forever.
            if (mode.removePipeline(name, pipelines, count) != 0) break;
        }
    }
    if (found) return 0;
    // The removal itself logs that it finds none.
    const int result = mode.removePipeline(*names.begin(), pipelines, count);
    DIZ_LOGE(ALGO_CAPTUREDECISION, "remove %s pipeline failed !!!, ret: %d ", lineName, result);
    return result;
}

// Each inner list holds the spellings of one stage, the first of which is used in the error line.
// The result is the status of the last stage; those of earlier stages are overwritten.
int removeGroup(DizCapDecisionMode& mode, ProcPipelineC* pipelines, int& count, const char* line,
                std::initializer_list<Spellings> stages) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "%s", line);
    int result = 0;
    for (const Spellings& s : stages) result = removeStage(mode, pipelines, count, s, *s.begin());
    return result;
}

// Overwrites the third wait of the last record and leaves slots 0 and 1 alone, so the stage to be
// changed must already be the last one.
void setSlot2Dependency(ProcPipelineC* pipelines, int count, const char* stage) {
    if (pipelines == nullptr || count <= 0 || count > ProcPipelineC::kMaxStages) return;
    setName(pipelines[count - 1].dependency[2], stage);
}

bool turboBokehAllowed(android::AlgoProcessData* pd) {
    int support[2] = {0, 0};
    const void* value = nullptr;
    size_t size = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.turbvarido.support", &value, &size, "");
    // The size counts 32-bit words, not bytes: 2 copies 8 bytes, which just fills the array. A
    // single word leaves support[1] at 0, and that refuses scenes 2 and 3.
    if (value != nullptr && (size == 1 || size == 2)) std::memcpy(support, value, size * sizeof(int32_t));
    const int scene = pd != nullptr && pd->pParamsHolder != nullptr ? pd->pParamsHolder->get<int>("turbo_raw_sence", 0) : 0;
    int enable = 1;
    char prop[PROPERTY_VALUE_MAX] = {};
    if (g_PropEnableFlag && property_get("persist.vendor.tavro.turbvarido.enable", prop, nullptr) > 0) {
        // Text that does not start with a number parses as 0 and switches the feature off, while
        // an unset property keeps the default 1.
        enable = static_cast<int>(std::strtol(prop, nullptr, 10));
    }
    const int word = (scene == 2 || scene == 3) ? support[1] : support[0];
    return enable != 0 && word != 0;
}

bool dropDependency(ProcPipelineC* pipelines, int count, const char* stage, const char* dep) {
    const int index = findStage(pipelines, count, stage);
    if (index < 0) return false;
    ProcPipelineC& r = pipelines[index];
    for (int d = 0; d < ProcPipelineC::kMaxDependencies; ++d) {
        if (std::strncmp(r.dependency[d], dep, ProcPipelineC::kNameLen) != 0) continue;
        // Closes the gap so that the waits stay packed from slot 0: dropping B from A, B, C leaves
        // A, C. For the last slot the move is zero bytes long and the clearing below does the
        // work.
        std::memmove(r.dependency[d], r.dependency[d + 1],
                     static_cast<size_t>(ProcPipelineC::kMaxDependencies - 1 - d) * ProcPipelineC::kNameLen);
        std::memset(r.dependency[ProcPipelineC::kMaxDependencies - 1], 0, ProcPipelineC::kNameLen);
        return true;
    }
    return false;
}

// True tells the builder to stop before it touches either pointer.
bool badBuilderArguments(android::AlgoProcessData* pd, const ProcPipelineC* pipelines) {
    if (pd != nullptr && pipelines != nullptr) return false;
    DIZ_LOGE(ALGO_CAPTUREDECISION, "request %p or stage array %p is null", static_cast<void*>(pd),
             static_cast<const void*>(pipelines));
    return true;
}

void setRequestFlag(android::AlgoProcessData* pd, const char* key) {
    if (pd == nullptr || pd->pParamsHolder == nullptr) return;
    pd->pParamsHolder->set<bool>(key, true);
}

bool groupPhotoOn(android::AlgoProcessData* pd, bool needSupport) {
    if (pd == nullptr || pd->pParamsHolder == nullptr) return false;
    if (!pd->pParamsHolder->get<bool>("group_photo_on_off", false)) return false;
    if (needSupport && pd->pParamsHolder->get<int>("group_photo_support", 0) == 0) return false;
    // Without the key the version is 1.0, which keeps the feature off even when the request
    // switches it on; 1.5 itself passes.
    const float version = DIZJsonParser::getJsonValue<float>("com.tavro.diz.group.photo.version", 1.0f, "");
    DIZ_LOGI(ALGO_CAPTUREDECISION, "feature group_photo version %f", static_cast<double>(version));
    return version >= 1.5f;
}

}  // namespace dizstage

namespace dizrearnormal {

void applyGroupRecords(DizCapDecisionMode& mode, dizstage::ProcPipelineC* pipelines, int& count, const GroupRecords& records) {
    using namespace dizstage;
    ProcPipelineC record;
    for (size_t i = 0; i < records.replace.size; ++i) {
        // One record can serve all the replacements because writeStage clears it before filling
        // it.
        writeStage(records.replace.rows[i], record, 0);
        mode.updatePipeline(pipelines, count, record);
    }
    placeTable(records.pair, pipelines, count, 0);
}

void applyGroupEdits(DizCapDecisionMode& mode, dizstage::ProcPipelineC* pipelines, int& count, GroupKind kind,
                     bool waitsFaceInfo) {
    using namespace dizstage;
    const int first = count;
    applyGroupRecords(mode, pipelines, count, groupRecords(kind));
    // The edit relies on the pair being the two newest records: with first = 5, count must be 7
    // and index 6 is edited. Any other growth skips it.
    if (!waitsFaceInfo && count == first + 2) {
        ProcPipelineC& proc = pipelines[first + 1];
        const int last = firstEmptyDependency(proc) - 1;
        if (last >= 0 && std::strcmp(proc.dependency[last], "faceInfoModule") == 0) {
            // Only the final wait is cleared, so no gap opens among the names before it.
            std::memset(proc.dependency[last], 0, sizeof(proc.dependency[last]));
        }
    }
}

}  // namespace dizrearnormal

namespace dizstage {

// Looks before removing because an absent stage is normal here, and the removal would log it.
void removeIfPresent(DizCapDecisionMode& mode, ProcPipelineC* pipelines, int& count, const char* name) {
    if (findStage(pipelines, count, name) >= 0) mode.removePipeline(name, pipelines, count);
}

}  // namespace dizstage
