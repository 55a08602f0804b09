// The trigger decision, its project factory, and the default turbo-HDR and hybrid-raw modes
// with their policy rows.
#include "DIZCaptureAlgoTriggerDecision.h"

#include <cstring>

#include "DIZCaptureAlgoTriggerMode.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DizFeatureFactory.h"

using android::AlgoProcessData;

namespace {

constexpr const char* kTriggerOverrideKey = "com.tavro.diz.algo.trigger.decision.override";

}  // namespace

// ---------------------------------------------------------------- factory

DecisionProjectTable DIZCaptureAlgoTriggerDecisionFactory::sTriggerDecisionProjects;

// The caller takes ownership: the manager keeps the returned decision, deletes it when a different
// one replaces it, and deletes the last one in its destructor.
DIZCaptureAlgoTriggerDecision* DIZCaptureAlgoTriggerDecisionFactory::createClient() {
    return create<DIZCaptureAlgoTriggerDecision>(sTriggerDecisionProjects, kTriggerOverrideKey,
                                                 "DIZCaptureAlgoTriggerDecision");
}

// ---------------------------------------------------------------- decision

DIZCaptureAlgoTriggerDecision::DIZCaptureAlgoTriggerDecision() {
    constexpr int slot = kFeatureSlotTriggerMode;
    // Function-local statics, so the two registrations run once, when the first decision is
    // constructed, however many decisions follow. Since createCaptureAlgoTriggerMode() is a
    // member, they are in place before it can look a mode up.
    static FeatureRegister<DIZCaptureAlgoTriggerMode, DizCaptureAlgoTriggerTr>
        sCapDecisionModeDizCaptureAlgoTriggerTrDIZ_ALGO_TURBO_HDR(slot, DIZ_ALGO_TURBO_HDR);
    static FeatureRegister<DIZCaptureAlgoTriggerMode, DizCaptureAlgoTriggerHr>
        sCapDecisionModeDizCaptureAlgoTriggerHrDIZ_ALGO_HYBRIDRAW(slot, DIZ_ALGO_HYBRIDRAW);
}

DIZCaptureAlgoTriggerDecision::~DIZCaptureAlgoTriggerDecision() = default;

DIZCaptureAlgoTriggerMode* DIZCaptureAlgoTriggerDecision::createCaptureAlgoTriggerMode(AlgoType type) {
    DIZCaptureAlgoTriggerMode* mode = GetFactory<DIZCaptureAlgoTriggerMode>(kFeatureSlotTriggerMode, type);
    if (mode != nullptr) {
        // Enters the new mode in the memory trace under the base type's size. The manager takes
        // the entry out again when it deletes the mode; a null result is passed on untraced, and
        // the manager then logs it and goes on without a mode.
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(mode, sizeof(DIZCaptureAlgoTriggerMode), dizBaseName(__FILE__), __LINE__));
    }
    return mode;
}

// ---------------------------------------------------------------- policy rows

namespace dizpolicy {

AlgoNodelistKeyValue ref(const char* pipeline, int subAlgo, int funcType, int processType) {
    AlgoNodelistKeyValue r;
    // The copy stops one byte short of the field, so the terminator of a name that fills it comes
    // from the record's own initialisation.
    std::strncpy(r.pipelineName, pipeline, sizeof(r.pipelineName) - 1);
    r.subAlgoType = subAlgo;
    r.funcType = funcType;
    r.processType = processType;
    return r;
}

ActiveNode row(const char* pipeline, int subAlgo, int funcType, int processType, int startWaitType,
               std::vector<AlgoNodelistKeyValue> wakeUpBy, int wakeUpType, int pauseJob,
               std::vector<AlgoNodelistKeyValue> resumeBy) {
    ActiveNode n;
    std::strncpy(n.pipelineName, pipeline, sizeof(n.pipelineName) - 1);
    n.subAlgoType = subAlgo;
    n.funcType = funcType;
    n.processType = processType;
    n.startWaitType = startWaitType;
    n.wakeUpByNodes = std::move(wakeUpBy);
    n.wakeUpType = wakeUpType;
    n.pauseJob = pauseJob;
    n.resumeByNodes = std::move(resumeBy);
    return n;
}

// A non-zero pauseJob holds the job at the end of this step. The ref names the step that resumes
// it, so its four values (postprocess, 1047, 3, 0) have to stay equal to those in
// postProcessResume().
ActiveNode turboHdrPause() { return row("turboHDRProc", 1064, 3, 0, 0, {}, 1, 1, {ref("postprocess", 1047, 3, 0)}); }
ActiveNode postProcessResume() { return row("postprocess", 1047, 3, 0, 0, {}, 2, 0, {}); }
// Pairs with faceRestoreWake(): this row waits at its start, and the ref (facerestoreProcess,
// 1070, 3, 0) repeats that row's key. Change both together, or the waiter names a step that no row
// describes.
ActiveNode faceRestorePreWait() {
    return row("facerestorePreProcess", 1070, 2, 0, 1, {ref("facerestoreProcess", 1070, 3, 0)}, 0, 0, {});
}
ActiveNode faceRestoreWake() { return row("facerestoreProcess", 1070, 3, 0, 0, {}, 3, 0, {}); }
ActiveNode notifyNextJobPause() { return row("notifyNextJob", 1095, 3, 90, 0, {}, 1, 1, {ref("postprocess", 1047, 3, 0)}); }
// Waiter and waker share sub-algorithm 1020 and function type 3; the pipeline name and process
// type 32 against 33 tell them apart.
ActiveNode faceBeautyWithoutMorphWait() {
    return row("faceBeautyWithoutMorph", 1020, 3, 32, 1, {ref("faceBeautyMorph", 1020, 3, 33)}, 0, 0, {});
}
ActiveNode faceBeautyMorphWake() { return row("faceBeautyMorph", 1020, 3, 33, 0, {}, 3, 0, {}); }

}  // namespace dizpolicy

std::vector<ActiveNode> DizCaptureAlgoTriggerTr::updateActiveNodesLock(AlgoProcessData* pd) {
    using namespace dizpolicy;
    DIZ_LOGI(LOGIC, "begin");
    std::vector<ActiveNode> rows;
    // A null request becomes mode -1. A front capture gets four rows, a rear one two, and other
    // modes an empty list, which leaves their steps without a policy.
    const int mode = pd != nullptr ? static_cast<int>(pd->capMode) : -1;
    if (mode == android::DIZ_CAPMODE_REAR_NORMAL) {
        rows = {turboHdrPause(), postProcessResume()};
    } else if (mode == android::DIZ_CAPMODE_FRONT_NORMAL) {
        rows = {turboHdrPause(), postProcessResume(), faceRestorePreWait(), faceRestoreWake()};
    }
    DIZ_LOGI(LOGIC, "end: captureStrategy=%p, AlgoProcessData=%p, captureSequenceId=%lld, identity=%lld, activeNodeNum=%d",
             static_cast<void*>(this), static_cast<void*>(pd), static_cast<long long>(pd != nullptr ? pd->captureSequenceId : -1),
             static_cast<long long>(pd != nullptr ? pd->identity : 0), static_cast<int>(rows.size()));
    return rows;
}

// With no rows the steps are still recorded as nodes of the job, but none is given a wait, pause
// or wake-up. The mode still serves as the owner of its job.
std::vector<ActiveNode> DizCaptureAlgoTriggerHr::updateActiveNodesLock(AlgoProcessData* /*pd*/) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "updateActiveNodesLock is blank");
    return {};
}
