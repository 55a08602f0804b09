// The capture trigger manager: ready and executing jobs, the trigger modes of the captures, the
// host's deferred-job callback.
#include "DIZCaptureAlgoTriggerMgr.h"

#include <algorithm>

#include "DIZCaptureAlgoTriggerDecision.h"
#include "DIZCaptureAlgoTriggerMode.h"
#include "DIZCaptureModeManager.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "IAPSDeferJobStatusCallback.h"

using android::AlgoProcessData;

namespace {

// Drops the trace entry before freeing. In the other order another thread could be given the same
// address and trace it, and this call would then remove that newer entry. Null is accepted, so
// callers can pass a member that was never set.
template <typename T>
void deleteTracked(T* p, int line) {
    if (p == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(p, dizBaseName(__FILE__), line));
    delete p;
}

// Only the integer 1 sets a flag: "1" gives true, while "0" and "2" both give false.
bool readFlag(const std::string& value) {
    long long v = 0;
    android::paramtext::parseInteger(value, v);
    return v == 1;
}

// Distinct ids stay distinct after the cast; -1, for instance, becomes 18446744073709551615. The
// request must not be null, which the callers check first.
uint64_t seqKey(const AlgoProcessData* pd) { return static_cast<uint64_t>(pd->captureSequenceId); }

// True when the list holds turbo HDR or hybrid raw, the same two algorithms for which a trigger
// mode is made. An empty list gives false.
bool holdsParallelAlgo(const std::vector<AlgoType>& types) {
    return std::find(types.begin(), types.end(), DIZ_ALGO_TURBO_HDR) != types.end() ||
           std::find(types.begin(), types.end(), DIZ_ALGO_HYBRIDRAW) != types.end();
}

}  // namespace

DIZCaptureAlgoTriggerMgr* DIZCaptureAlgoTriggerMgr::getInstance() {
    // Built on the first call, with the language guaranteeing a single construction even when
    // threads race here. Callers must not delete the pointer.
    static DIZCaptureAlgoTriggerMgr instance;
    return &instance;
}

// The host's memory trace is set up before the manager is complete, so that it outlives the
// manager's destructor at exit.
DIZCaptureAlgoTriggerMgr::DIZCaptureAlgoTriggerMgr() { (void)DIZMemTrace::isAllocated(this); }

DIZCaptureAlgoTriggerMgr::~DIZCaptureAlgoTriggerMgr() {
    deleteTracked(mCaptureAlgoTriggerDecision, __LINE__);
    mCaptureAlgoTriggerDecision = nullptr;
}

// ---------------------------------------------------------------- ready jobs

void DIZCaptureAlgoTriggerMgr::addReadyJob(const std::vector<params_key_value_t>& list,
                                           const std::vector<AlgoType>& algoTypes) {
    // With asynchronous processing off nothing is queued, so the ready list stays as it was.
    if (!android::isAsyncProcessEnable()) return;
    std::lock_guard<std::mutex> g(mMutex);
    DIZCaptureJob* job = dizTrackedNew<DIZCaptureJob>(dizBaseName(__FILE__), __LINE__);
    if (job == nullptr) {
        DIZ_LOGE(LOGIC, "no memory for a ready job");
        return;
    }
    // Keys not named here are skipped, and a field whose key is absent keeps the job's default.
    // When a key is repeated, the later entry is applied over the earlier one.
    for (const params_key_value_t& kv : list) {
        if (kv.key == "identity") {
            android::paramtext::parseInteger(kv.value, job->identity);
        } else if (kv.key == "job_level") {
            android::paramtext::parseInteger(kv.value, job->jobLevel);
        } else if (kv.key == "defer_job_seq_id") {
            android::paramtext::parseInteger(kv.value, job->seqId);
        } else if (kv.key == "adjacent_last_job") {
            job->isLastAdjJob = readFlag(kv.value);
        } else if (kv.key == "defer_job_capture_mode") {
            android::paramtext::parseInteger(kv.value, job->captureMode);
        } else if (kv.key == "defer_job_trigger_by_id") {
            job->isTriggerById = readFlag(kv.value);
        }
    }
    // Kept with the job because doNextDeferJob() tests this list to decide whether the job may run
    // beside the current one.
    job->algoTypeList = algoTypes;
    // Appending matters: getLatestReadyJobLock() takes the back of the list as the newest job.
    mReadyJobList.push_back(job);
    DIZ_LOGI(LOGIC, "add readyJob=%p, seqId=%lld, identity=%lld, jobLevel=%d, captureMode=%d, isTriggerById=%d, isLastAdjJob=%d",
             static_cast<void*>(job), static_cast<long long>(job->seqId), static_cast<long long>(job->identity),
             job->jobLevel, job->captureMode, job->isTriggerById ? 1 : 0, job->isLastAdjJob ? 1 : 0);
}

void DIZCaptureAlgoTriggerMgr::removeReadyJob(int64_t seqId) {
    std::lock_guard<std::mutex> g(mMutex);
    // Stops at the first match, so if two ready jobs share a sequence id, one call removes the
    // older and leaves the other.
    auto it = std::find_if(mReadyJobList.begin(), mReadyJobList.end(),
                           [&](const DIZCaptureJob* j) { return j->seqId == seqId; });
    if (it == mReadyJobList.end()) {
        DIZ_LOGE(LOGIC, "not found readyJob, seqId=%lld", static_cast<long long>(seqId));
        return;
    }
    DIZ_LOGI(LOGIC, "remove readyJob=%p, seqId=%lld", static_cast<void*>(*it), static_cast<long long>(seqId));
    // The list briefly holds a freed pointer. Erasing it does not touch the job, and mMutex keeps
    // other threads from reading the entry in between.
    deleteTracked(*it, __LINE__);
    mReadyJobList.erase(it);
}

void DIZCaptureAlgoTriggerMgr::clearReadyJob() {
    std::lock_guard<std::mutex> g(mMutex);
    DIZ_LOGI(LOGIC, "begin");
    for (DIZCaptureJob* job : mReadyJobList) deleteTracked(job, __LINE__);
    mReadyJobList.clear();
    DIZ_LOGI(LOGIC, "end");
}

// The caller holds mMutex, which is not recursive, so locking here would deadlock. The result may
// be used only while that lock is held, since removeReadyJob() and clearReadyJob() delete the
// jobs.
DIZCaptureJob* DIZCaptureAlgoTriggerMgr::getLatestReadyJobLock() {
    return mReadyJobList.empty() ? nullptr : mReadyJobList.back();
}

// ---------------------------------------------------------------- executing jobs

void DIZCaptureAlgoTriggerMgr::addExecuteJob(AlgoProcessData* pd) {
    if (!android::isAsyncProcessEnable()) return;
    if (pd == nullptr) {
        DIZ_LOGE(LOGIC, "addExecuteJob: request is null");
        return;
    }
    std::lock_guard<std::mutex> g(mMutex);
    DIZCaptureJob* job = dizTrackedNew<DIZCaptureJob>(dizBaseName(__FILE__), __LINE__);
    if (job == nullptr) {
        DIZ_LOGE(LOGIC, "no memory for an executing job");
        return;
    }
    job->identity = pd->identity;
    job->seqId = pd->captureSequenceId;
    job->captureMode = static_cast<int32_t>(pd->capMode);
    // The level is read from the request's parameters; without a parameter holder, or without the
    // key, it is DJ_LEVEL_UNSET.
    job->jobLevel = pd->pParamsHolder != nullptr ? pd->pParamsHolder->get<int>("job_level", DJ_LEVEL_UNSET)
                                                 : static_cast<int>(DJ_LEVEL_UNSET);
    job->algoTypeList.insert(job->algoTypeList.end(), pd->enabledAlgoList.begin(), pd->enabledAlgoList.end());
    // Links to the newest executing job. This has to come before the push_back below, after which
    // back() would be the new job itself and it would become its own predecessor.
    if (!mExecuteJobList.empty()) job->setPreJob(mExecuteJobList.back());
    // May hand ownership of the job to a new mode. When no mode is made, the job is still listed
    // and removeExecuteJob() frees it.
    addCaptureAlgoTriggerModeIfNeed(pd, job);
    mExecuteJobList.push_back(job);
    DIZ_LOGI(LOGIC, "add executeJob=%p, SeqId=%lld", static_cast<void*>(job), static_cast<long long>(pd->captureSequenceId));
}

// Called with mMutex held; it reads and writes the mode map without locking. Both arguments must
// be non-null.
void DIZCaptureAlgoTriggerMgr::addCaptureAlgoTriggerModeIfNeed(AlgoProcessData* pd, DIZCaptureJob* job) {
    if (!android::isAsyncProcessEnable()) {
        DIZ_LOGI(LOGIC, "multi job paralle not Support!");
        return;
    }
    // One mode per capture sequence id. A second job of the same capture leaves the first mode and
    // its job in place, so the second job has no owning mode.
    auto existing = mCaptureAlgoTriggerModeMap.find(seqKey(pd));
    if (existing != mCaptureAlgoTriggerModeMap.end()) {
        DIZ_LOGI(LOGIC, "captureAlgoTriggerMode=%p, AlgoProcessData=%p, captureSequenceId=%lld, had already added",
                 static_cast<void*>(existing->second), static_cast<void*>(pd), static_cast<long long>(pd->captureSequenceId));
        return;
    }
    if (mCaptureAlgoTriggerDecision == nullptr) {
        DIZ_LOGE(LOGIC, "mCaptureAlgoTriggerDecision is nullptr!");
        return;
    }
    // Turbo HDR is tested first and wins when both algorithms are enabled. With neither, the type
    // stays DIZ_ALGO_NONE, no mode is requested and the job runs without policies.
    AlgoType type = DIZ_ALGO_NONE;
    if (android::isAlgoEnabled(pd, DIZ_ALGO_TURBO_HDR)) {
        type = DIZ_ALGO_TURBO_HDR;
    } else if (android::isAlgoEnabled(pd, DIZ_ALGO_HYBRIDRAW)) {
        type = DIZ_ALGO_HYBRIDRAW;
    }
    DIZCaptureAlgoTriggerMode* mode =
        type != DIZ_ALGO_NONE ? mCaptureAlgoTriggerDecision->createCaptureAlgoTriggerMode(type) : nullptr;
    if (mode == nullptr) {
        DIZ_LOGE(LOGIC, "captureAlgoTriggerMode is nullptr!");
        return;
    }
    // From here the mode owns the job and deletes it in its destructor, so nothing else may free
    // it. ownsJobLock() finds the owner through this field.
    mode->mJob = job;
    // Taken over once, at creation: a function registered later reaches only the modes made after
    // that.
    mode->mDeferJobStatusFunc = mDeferJobStatusFunc;
    mCaptureAlgoTriggerModeMap[seqKey(pd)] = mode;
    DIZ_LOGI(LOGIC, "add captureAlgoTriggerMode=%p, AlgoProcessData=%p, captureSequenceId=%lld, executeJob=%p",
             static_cast<void*>(mode), static_cast<void*>(pd), static_cast<long long>(pd->captureSequenceId),
             static_cast<void*>(job));
}

// Takes mMutex itself, so it must not be called with the lock held. The returned mode is used
// after the lock is released and lives until removeCaptureStrategy() deletes it, so a capture's
// steps must be finished before its mode is removed.
DIZCaptureAlgoTriggerMode* DIZCaptureAlgoTriggerMgr::getCaptureAlgoTriggerMode(AlgoProcessData* pd) {
    if (pd == nullptr) return nullptr;
    std::lock_guard<std::mutex> g(mMutex);
    auto it = mCaptureAlgoTriggerModeMap.find(seqKey(pd));
    if (it == mCaptureAlgoTriggerModeMap.end()) {
        DIZ_LOGE(LOGIC, "not found captureAlgoTriggerMode, identity=%lld", static_cast<long long>(pd->identity));
        return nullptr;
    }
    DIZ_LOGD(LOGIC, "found captureAlgoTriggerMode=%p, mAlgoProcessData=%p, identity=%lld", static_cast<void*>(it->second),
             static_cast<void*>(pd), static_cast<long long>(pd->identity));
    return it->second;
}

void DIZCaptureAlgoTriggerMgr::removeCaptureStrategy(AlgoProcessData* pd) {
    if (pd == nullptr) return;
    // This lookup locks and unlocks mMutex on its own, which is why the lock is taken only further
    // down.
    DIZCaptureAlgoTriggerMode* mode = getCaptureAlgoTriggerMode(pd);
    DIZ_LOGI(LOGIC, "captureAlgoTriggerMode=%p, captureSequenceId=%lld, identity=%lld", static_cast<void*>(mode),
             static_cast<long long>(pd->captureSequenceId), static_cast<long long>(pd->identity));
    if (mode == nullptr) {
        DIZ_LOGE(LOGIC, "captureAlgoTriggerMode is nullptr!");
        return;
    }
    std::lock_guard<std::mutex> g(mMutex);
    // The lock was free since the first lookup, so the entry is searched again. Deleting only when
    // it still holds the same pointer prevents a second delete if another thread removed the mode
    // meanwhile. Deleting the mode also deletes the job it owns.
    auto it = mCaptureAlgoTriggerModeMap.find(seqKey(pd));
    if (it != mCaptureAlgoTriggerModeMap.end() && it->second == mode) {
        deleteTracked(mode, __LINE__);
        mCaptureAlgoTriggerModeMap.erase(it);
    }
}

// Scans the modes for one that holds this job; the caller must hold mMutex. The answer decides who
// frees a finished job: its mode if there is one, otherwise removeExecuteJob().
bool DIZCaptureAlgoTriggerMgr::ownsJobLock(const DIZCaptureJob* job) const {
    for (const auto& entry : mCaptureAlgoTriggerModeMap) {
        if (entry.second != nullptr && entry.second->mJob == job) return true;
    }
    return false;
}

// Takes the job off the executing list, then removes the capture's mode. For a turbo-HDR capture
// the job is erased from the list but not freed there, because its mode owns it; the mode's
// destructor frees it in removeCaptureStrategy(). A job without a mode is freed at once.
void DIZCaptureAlgoTriggerMgr::removeExecuteJob(AlgoProcessData* pd) {
    if (pd == nullptr) {
        DIZ_LOGE(LOGIC, "removeExecuteJob: request is null");
        return;
    }
    {
        std::lock_guard<std::mutex> g(mMutex);
        // Matches by sequence id and takes the first hit, so of two jobs of one capture the
        // earlier goes first.
        auto it = std::find_if(mExecuteJobList.begin(), mExecuteJobList.end(),
                               [&](const DIZCaptureJob* j) { return j->seqId == pd->captureSequenceId; });
        if (it == mExecuteJobList.end()) {
            DIZ_LOGE(LOGIC, "not found executeJob, SeqId=%lld, identity=%lld", static_cast<long long>(pd->captureSequenceId),
                     static_cast<long long>(pd->identity));
        } else {
            DIZCaptureJob* job = *it;
            // Must run while the job is still allocated, ahead of both ways of freeing it.
            job->removeJob();
            DIZ_LOGI(LOGIC, "remove execute currentJob=%p, SeqId=%lld, identity=%lld", static_cast<void*>(job),
                     static_cast<long long>(pd->captureSequenceId), static_cast<long long>(pd->identity));
            mExecuteJobList.erase(it);
            // A job no mode owns (no turbo HDR or hybrid raw, or a second job of one capture).
            if (!ownsJobLock(job)) deleteTracked(job, __LINE__);
        }
    }
    // Outside the block above because it locks mMutex again, which would deadlock if the lock were
    // still held. It runs even when no executing job was found, so a leftover mode goes too.
    removeCaptureStrategy(pd);
}

// Updates the first executing job with this identity; without a match the call does nothing and
// logs nothing.
void DIZCaptureAlgoTriggerMgr::updateExecuteJob(int64_t identity, const std::vector<params_key_value_t>& list) {
    std::lock_guard<std::mutex> g(mMutex);
    auto it = std::find_if(mExecuteJobList.begin(), mExecuteJobList.end(),
                           [&](const DIZCaptureJob* j) { return j->identity == identity; });
    if (it != mExecuteJobList.end()) (*it)->updateJobInfo(list);
}

// The count includes the job that is asking while it is still listed. The end policy depends on
// this when it refuses another job at two or more.
int32_t DIZCaptureAlgoTriggerMgr::getExecuteJobAmount() {
    std::lock_guard<std::mutex> g(mMutex);
    return static_cast<int32_t>(mExecuteJobList.size());
}

// Only the newest ready job is examined. If it has neither turbo HDR nor hybrid raw, the host is
// not notified; if the ready list is empty, the host is notified all the same.
void DIZCaptureAlgoTriggerMgr::doNextDeferJob(AlgoProcessData* pd) {
    android::IAPSDeferJobStatusCallback* callback = nullptr;
    {
        std::lock_guard<std::mutex> g(mMutex);
        DIZCaptureJob* next = getLatestReadyJobLock();
        if (next != nullptr) {
            if (!holdsParallelAlgo(next->algoTypeList)) {
                DIZ_LOGI(LOGIC, "ready job algo not support, forbid start next job");
                return;
            }
            DIZ_LOGI(LOGIC, "go to wake up next job, current job identity=%lld, nextJob identity=%lld",
                     static_cast<long long>(pd != nullptr ? pd->identity : 0), static_cast<long long>(next->identity));
        }
        // Copied out so that the host is called with mMutex released. Otherwise a host that
        // answers by adding a job on the same thread would deadlock.
        callback = mDeferJobStatusCallback;
    }
    if (callback == nullptr) {
        DIZ_LOGE(LOGIC, "no defer job callback registered, next job not started");
        return;
    }
    callback->notifyDoNextDeferJob(pd);
}

// ---------------------------------------------------------------- steps

DIZCaptureAlgoTriggerMode* DIZCaptureAlgoTriggerMgr::stepMode(AlgoProcessData* pd) {
    // With asynchronous processing off the hooks return without a log line; the error below is
    // kept for a request that has no mode.
    if (!android::isAsyncProcessEnable()) return nullptr;
    DIZCaptureAlgoTriggerMode* mode = getCaptureAlgoTriggerMode(pd);
    if (mode == nullptr) DIZ_LOGE(LOGIC, "captureAlgoTriggerMode is nullptr!");
    return mode;
}

void DIZCaptureAlgoTriggerMgr::subAlgoProcessBegin(android::pipeline::ProcPipeline* pipeline, int index,
                                                   AlgoProcessData* pd) {
    // The lookup has already released mMutex, so a step that waits inside the mode does not stop
    // other captures from adding or removing jobs.
    if (DIZCaptureAlgoTriggerMode* mode = stepMode(pd)) mode->subAlgoProcessBegin(pipeline, index, pd);
}

void DIZCaptureAlgoTriggerMgr::subAlgoProcessEnd(android::pipeline::ProcPipeline* pipeline, int index,
                                                 AlgoProcessData* pd) {
    if (DIZCaptureAlgoTriggerMode* mode = stepMode(pd)) mode->subAlgoProcessEnd(pipeline, index, pd);
}

// Call this after addExecuteJob(), which creates the mode, and before the first step: the step
// hooks find their nodes among those recorded here.
void DIZCaptureAlgoTriggerMgr::getAllPipelineNodes(android::AlgoCaptureProcessDataInfo* info) {
    DIZCaptureAlgoTriggerMode* mode = info != nullptr ? getCaptureAlgoTriggerMode(info->procData) : nullptr;
    if (mode == nullptr) {
        DIZ_LOGE(LOGIC, "captureAlgoTriggerMode is nullptr!");
        return;
    }
    mode->getAllPipelineNodes(info);
}

// The callback is stored but not deleted by the manager, so the host has to keep it alive while
// captures run. A null callback makes doNextDeferJob() stop with an error, whereas a null function
// makes the mode's access question answer yes.
void DIZCaptureAlgoTriggerMgr::setDeferJobRunningStatusCallback(android::IAPSDeferJobStatusCallback* callback,
                                                                DIZDeferJobStatusFunc func) {
    mDeferJobStatusCallback = callback;
    mDeferJobStatusFunc = func;
}

// The decision replaced is released: the manager is its only holder (called before captures run).
DIZCaptureAlgoTriggerDecision* DIZCaptureAlgoTriggerMgr::createAlgoTriggerDecision() {
    DIZCaptureAlgoTriggerDecision* decision = DIZCaptureAlgoTriggerDecisionFactory::createClient();
    // The comparison covers a factory that returns the decision already held; deleting it then
    // would leave the member pointing at freed memory. A null result still replaces the old
    // decision, and later captures get no mode.
    if (decision != mCaptureAlgoTriggerDecision) deleteTracked(mCaptureAlgoTriggerDecision, __LINE__);
    mCaptureAlgoTriggerDecision = decision;
    return decision;
}

bool DIZCaptureAlgoTriggerMgr::isMultiJobParallelAlgo(const std::vector<AlgoType>& algoTypes) {
    return holdsParallelAlgo(algoTypes);
}

bool DIZCaptureAlgoTriggerMgr::isMainAlgoEnabled(const std::vector<AlgoType>& algoTypes, AlgoType type) {
    // DIZ_ALGO_NONE counts as enabled whatever the list holds, even when it is empty.
    if (type == DIZ_ALGO_NONE) return true;
    return std::find(algoTypes.begin(), algoTypes.end(), type) != algoTypes.end();
}

bool DIZCaptureAlgoTriggerMgr::isMultiJobParallelEnable() { return android::isAsyncProcessEnable(); }
