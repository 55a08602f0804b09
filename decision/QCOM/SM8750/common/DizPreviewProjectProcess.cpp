// The processing hooks of the project preview decisions: the boost of a realtime job, the
// scheduling events of a deferred one, and their release after processing.
#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZQmv.h"
#include "DIZTunelo.h"
#include "DizPreviewAccess.h"
#include "DizPreviewProject.h"
#include "dizcommon/AlgoProcessData.h"

namespace dizproject {

namespace {

using Tree = DizPreviewDecisionTree;

// v starts at 0, so a lookup that writes nothing yields 0. The mutex is recursive, so a thread
// that already holds it may call this without deadlocking.
int tableIntLocked(const char* name) {
    std::lock_guard<std::recursive_mutex> hold(Tree::processLock());
    int v = 0;
    Tree::findValueByKeyInKeyValuePairTable<int32_t>(name, v);
    return v;
}

// Starts the scheduling event of a deferred job level into handle, as the host returns it (also
// -1); false when the level takes none.
bool deferredEvent(const ProjectRules& rules, int level, int mode, int featureType, int64_t& handle) {
    android::DIZQmv* qmv = android::DIZQmv::getInstance();
    // This case returns before the general rules, so mfnrDeferredEvent has no effect on level 1
    // when processHints is 2.
    if (rules.processHints == 2 && level == 1) {
        const long avail = android::getSystemMemInfo("MemAvailable");
        dizpd::traceCounter("DeferProcMemAvai", static_cast<int32_t>(avail));
        dizpd::traceCounter("DeferProcMemAvai", 0);
        DIZ_LOGI(ALGO_LAO, "before defer process availableMem: %ld", avail);
        // Above the limit two events are started, but only the handle of 217 is kept, so that is
        // the one afterProcess can release. At 2699999 or less, 203 takes the long duration itself
        // and its handle is kept.
        if (avail > 2699999) {
            qmv->acquireQMVEvent(203, 300);
            handle = qmv->acquireQMVEvent(217, 8000);
        } else {
            handle = qmv->acquireQMVEvent(203, 8000);
        }
        return true;
    }
    // The configured MFNR event replaces only the 217 and 218 of the last two cases. With
    // processHints 2, level 2 and mode 0 the event is 421 even if mfnr is true. Levels 3 and 4
    // start nothing and leave handle as it was.
    const bool mfnr = rules.mfnrDeferredEvent != 0 && featureType == 3;
    if (rules.processHints == 2 && level == 2)
        handle = qmv->acquireQMVEvent(mode == 0 || mode == 1 ? 421 : 218, 8000);
    else if (level == 1)
        handle = qmv->acquireQMVEvent(mfnr ? rules.mfnrDeferredEvent : 217, 8000);
    else if (level == 2)
        handle = qmv->acquireQMVEvent(mfnr ? rules.mfnrDeferredEvent : 218, rules.event218Ms);
    else
        return false;
    return true;
}

}  // namespace

// Returns the handle of the hint applied here, or -1 when there is none, and stores the same
// number as text under "capture_request". When no rule picks an action and a client exists, the
// base implementation takes over and its result is returned directly.
int64_t beforeProcess(const ProjectRules& rules, DizPreviewDecisionTree& decision, android::AlgoProcessData* request) {
    android::DIZParamsHolder* h = request != nullptr ? request->pParamsHolder : nullptr;
    android::DIZTunelo* client = tuneloOf(h);
    const int ais = dizpd::param<int>(h, "ais_state", 0);
    const int superNight = dizpd::param<int>(h, "super_night_scene", 0);
    const int cpu = dizpd::param<int>(h, "cpu_loading", -1);
    const int ioHigh = dizpd::param<int>(h, "is_io_pressure_high", -1);
    const long long avail = dizpd::param<long long>(h, "avai_memory", 0);
    const int featureType = dizpd::param<int>(h, "capture_feature_type", 0);
    const int mode = request != nullptr ? static_cast<int>(request->capMode) : 0;
    const int total = tableIntLocked("totalMemory");
    const int triggerMB = total < 14000 ? tableIntLocked("LAvailMemSizeTrigger") : tableIntLocked("HAvailMemSizeTrigger");
    // The table value is in units of 2^20 bytes. It is widened before the multiplication because
    // 2048 would already give 2147483648, one more than a 32-bit int holds.
    const int64_t trigger = static_cast<int64_t>(triggerMB) * (int64_t{1} << 20);
    if (h != nullptr) h->set<bool>("algo_inner_vrms_enable", true);
    const bool turboHdr = inSet(rules.code, ProjectSet::TurboHdr, featureType);
    const bool enough = avail > trigger;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "isUseTHDRAction:%d, availMem %lld, totalMem:%lld, availMemSizeTrigger:%lld",
             enough ? 1 : 0, avail, static_cast<long long>(total) * 1000000, static_cast<long long>(trigger));
    int threshold = mode == 2 || turboHdr ? 95 : 86;
    dizpd::traceCounter("cpuLoading_beforeProcess", cpu);
    int configured = 0;
    // A configured 0 counts as unset and keeps the 95 or 86 chosen above.
    if (dizpd::debugProperty("vendor.camera.beforeProcess.heavy.cpuThreshold", configured) && configured != 0)
        threshold = configured;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "docapture cpuLoading: %d, isIOPressureHigh: %d, cpuThreshold:[%d]", cpu, ioHigh,
             threshold);
    if (h != nullptr) {
        if (mode == 1 && !dizpd::param<bool>(h, "is_from_camera_extension", false))
            h->setValue("crop_type", "1");
        else if (mode == 9 && request->cameraId == 1)
            h->setValue("crop_type", "3");
    }
    // A request that carries no job level gets 5 and so takes the realtime branch.
    const int level = dizpd::param<int>(h, "job_level", 5);
    int64_t result = -1;
    if (level >= 1 && level <= 4) {
        int64_t event = -1;
        if (deferredEvent(rules, level, mode, featureType, event) && h != nullptr) {
            // Only the first slot is used. afterProcess skips the zeros, and also an event of -1,
            // because it releases handles from 1 up.
            long long handles[3] = {event, 0, 0};
            h->setArray<long long>("qmv_dfc_handle", handles, 3);
        }
    } else {
        char action[PROPERTY_VALUE_MAX] = {};
        // property_get returns the length of the value, so an empty property counts as unnamed. A
        // named action overrides every rule below, the base implementation included.
        const bool named = property_get("persist.camera.diz.vrms.action.beforeProcess", action, nullptr) > 0;
        int chosen = -1;
        const bool memoryRule = enough && (superNight == 4 || superNight == 1);
        const int heavyAction = rules.processHints == 2 && mode == 2 ? 8 : 7;
        if (!named) {
            // Load is tested first and wins over the scene. In mode 0 without turbo HDR and with
            // the default threshold of 86, a cpu of 90 gives action 0 even when ais is 3; in mode
            // 2 the threshold is 95, so the same frame gets action 5.
            if (ioHigh == 1 || cpu >= threshold)
                chosen = 0;
            else if (ais == 3)
                chosen = 5;
            else if (rules.processHints == 2 && (memoryRule || turboHdr))
                chosen = heavyAction;
            else if (rules.processHints != 2 && turboHdr)
                chosen = 7;
            else if (rules.processHints != 2 && memoryRule)
                chosen = mode == 2 ? 8 : 7;
        }
        if (!named && chosen == -1) {
            // Without a client the base would hint through nothing: no call at all.
            if (client != nullptr) return decision.DizPreviewDecisionTree::beforeProcess(request);
        } else if (client != nullptr) {
            result = named ? client->applyTunelo(std::string(action), 8000)
                           : client->applyTunelo(static_cast<android::TuneloAction>(chosen), 8000);
        }
    }
    // Deferred levels get here too and store "-1", since their handle travels in "qmv_dfc_handle"
    // instead.
    if (h != nullptr) h->setValue("capture_request", std::to_string(result));
    return result;
}

int afterProcess(DizPreviewDecisionTree& decision, android::AlgoProcessData* request) {
    android::DIZParamsHolder* h = request != nullptr ? request->pParamsHolder : nullptr;
    // Zeros mean nothing to release, which covers a request that stored no handles.
    long long handles[3] = {0, 0, 0};
    if (h != nullptr) h->getArray<long long>("qmv_dfc_handle", handles, 3);
    for (long long handle : handles)
        if (handle >= 1) android::DIZQmv::getInstance()->releaseQMV(handle);
    // Dropping the key keeps a second pass over the same holder from releasing the same handles
    // again.
    if (h != nullptr) h->removeValue("qmv_dfc_handle");
    // The qualified call names the base implementation, so an override that forwards here does not
    // call itself.
    return decision.DizPreviewDecisionTree::afterProcess(request);
}

}  // namespace dizproject
