// Project 51327's trigger decision and its turbo-HDR and hybrid-raw modes.
#include "DIZCaptureAlgoTriggerDecision.h"
#include "DIZCaptureAlgoTriggerMode.h"
#include "DIZInterfaceLog.h"
#include "DizFeatureFactory.h"

using android::AlgoProcessData;

namespace {

// Chooses which nodes pause, resume, wait or wake around a capture for two algorithms of project
// 51327. Each mode class builds its list from the request's capture mode and logs it through the
// shared helper, even when it is empty. The decision's constructor registers both classes by
// algorithm, and a creator registered at load time makes the decision. The log helper accepts a
// null request and prints -1 and 0 in place of its ids.
void logRows(const void* mode, const AlgoProcessData* pd, size_t rows) {
    DIZ_LOGI(LOGIC, "captureStrategy=%p, AlgoProcessData=%p, captureSequenceId=%lld, identity=%lld, activeNodeNum=%d", mode,
             static_cast<const void*>(pd), static_cast<long long>(pd != nullptr ? pd->captureSequenceId : -1),
             static_cast<long long>(pd != nullptr ? pd->identity : 0), static_cast<int>(rows));
}

// Returns -1 for a null request, so callers can compare modes without a check of their own.
int captureMode(const AlgoProcessData* pd) { return pd != nullptr ? static_cast<int>(pd->capMode) : -1; }

}  // namespace

class DizCaptureAlgoTriggerTr51327 : public DIZCaptureAlgoTriggerMode {
public:
    // Only rear and front normal captures get rows, a pause and its matching resume. Another mode,
    // rear bokeh included, returns an empty list, logged as activeNodeNum=0.
    std::vector<ActiveNode> updateActiveNodesLock(AlgoProcessData* pd) override {
        using namespace dizpolicy;
        DIZ_LOGI(LOGIC, "DizCaptureAlgoTriggerTr 51327");
        std::vector<ActiveNode> rows;
        const int mode = captureMode(pd);
        if (mode == android::DIZ_CAPMODE_REAR_NORMAL || mode == android::DIZ_CAPMODE_FRONT_NORMAL) {
            rows = {turboHdrPause(), postProcessResume()};
        }
        logRows(this, pd, rows.size());
        return rows;
    }
};

class DizCaptureAlgoTriggerHr51327 : public DIZCaptureAlgoTriggerMode {
public:
    // Unlike the turbo-HDR class, this one also serves rear bokeh: that mode gives four rows, the
    // two normal ones give two, and others give none.
    std::vector<ActiveNode> updateActiveNodesLock(AlgoProcessData* pd) override {
        using namespace dizpolicy;
        DIZ_LOGI(LOGIC, "DizCaptureAlgoTriggerHr 51327");
        std::vector<ActiveNode> rows;
        const int mode = captureMode(pd);
        if (mode == android::DIZ_CAPMODE_REAR_NORMAL || mode == android::DIZ_CAPMODE_FRONT_NORMAL) {
            rows = {notifyNextJobPause(), postProcessResume()};
        } else if (mode == android::DIZ_CAPMODE_REAR_BOKEH) {
            // Keeps the pause and resume of the normal case and adds a wait on the beauty pass
            // without morphing and a wake on the morph pass. The two belong together, so change
            // them as a pair.
            rows = {notifyNextJobPause(), postProcessResume(), faceBeautyWithoutMorphWait(), faceBeautyMorphWake()};
        }
        logRows(this, pd, rows.size());
        return rows;
    }
};

class DIZCaptureAlgoTriggerDecision51327 : public DIZCaptureAlgoTriggerDecision {
public:
    DIZCaptureAlgoTriggerDecision51327() {
        constexpr int slot = kFeatureSlotTriggerMode;
        // Static, so the registration happens once, however many decisions are constructed.
        static FeatureRegister<DIZCaptureAlgoTriggerMode, DizCaptureAlgoTriggerTr51327>
            sCapDecisionModeDizCaptureAlgoTriggerTr51327DIZ_ALGO_TURBO_HDR(slot, DIZ_ALGO_TURBO_HDR);
        static FeatureRegister<DIZCaptureAlgoTriggerMode, DizCaptureAlgoTriggerHr51327>
            sCapDecisionModeDizCaptureAlgoTriggerHr51327DIZ_ALGO_HYBRIDRAW(slot, DIZ_ALGO_HYBRIDRAW);
    }
};

DIZCaptureAlgoTriggerDecision* objectCreator51327() {
    // The file name and line go with the allocation, so it can be traced back to this creator.
    return dizTrackedNew<DIZCaptureAlgoTriggerDecision51327>(dizBaseName(__FILE__), __LINE__);
}

namespace {
const bool gRegistered51327 = DIZCaptureAlgoTriggerDecisionFactory::registerProject("51327", objectCreator51327);
}  // namespace
