/*
 * Orders the steps of capture jobs that are linked in a chain, so that a step or a whole job can
 * be held back until steps of the previous job have ended. A starting step may sleep on its own
 * wait point, and an ending step may pause its own job and wake or resume the next one; removing a
 * step or a job releases whoever still waited for it. One global mutex guards the links, lists and
 * states of all jobs, and each wait point adds a mutex of its own, taken after the global one.
 * Functions whose names end in Lock leave the global locking to the caller.
 */
#include "DIZCaptureJob.h"

#include <cutils/properties.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"

// Shared by all jobs because one operation may touch a job and both its neighbours; with a mutex
// per job, two neighbours locking each other could deadlock.
std::mutex DIZCaptureJob::sGlobalJobMutex;

namespace {

constexpr const char* kWatchdogProperty = "vendor.camera.debug.capturejob.watchdog";
// A negative value means that no period was set and the property decides; 0 is a real setting that
// turns the watchdog off.
std::atomic<int> gWatchdogMs{-1};

using Clock = std::chrono::steady_clock;

// Rounds down to whole milliseconds: 1999999 ns gives 1.
long long elapsedMs(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count() / 1000000;
}

// Waits until done() holds. With the watchdog on, a stalled wait logs every period and goes on.
template <typename Done, typename Report>
void watchedWait(std::condition_variable& cond, std::unique_lock<std::mutex>& lock, Done done, Report report) {
    // Read once per wait, so a changed period takes effect from the next wait on.
    const int period = DIZCaptureJob::waitWatchdogMs();
    if (period <= 0) {
        // The condition is tested before the first sleep and after each wake-up, so an earlier
        // notification is not missed and a spurious one does no harm.
        cond.wait(lock, done);
        return;
    }
    // wait_for returns the value of done() at the timeout. With a period of 500, a wait of 1200 ms
    // reports after about 500 and 1000 ms and then returns. The report runs with the lock held.
    const Clock::time_point start = Clock::now();
    while (!cond.wait_for(lock, std::chrono::milliseconds(period), done)) report(elapsedMs(start));
}

// The caller passes its own line number, so the record names the place that frees the object
// rather than this helper.
template <typename T>
void freeTracked(T* p, int line) {
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(p, dizBaseName(__FILE__), line));
    delete p;
}

// Removes all entries equal to finished by value. finished must not be an element of list itself,
// because remove_if may overwrite it midway.
void eraseSame(std::vector<AlgoNode>& list, const AlgoNode& finished) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const AlgoNode& n) { return DIZCaptureJob::isSameNode(n, finished); }),
               list.end());
}

bool listHolds(const std::vector<AlgoNode>& list, const AlgoNode& probe) {
    return std::any_of(list.begin(), list.end(), [&](const AlgoNode& n) { return DIZCaptureJob::isSameNode(n, probe); });
}

bool readFlag(const std::string& value) {
    long long v = 0;
    android::paramtext::parseInteger(value, v);  // no leading digits reads as 0
    // Only 1 turns a flag on; 2 counts as off, just like 0.
    return v == 1;
}

}  // namespace

// ---- Watchdog ----

void DIZCaptureJob::setWaitWatchdogMs(int ms) { gWatchdogMs.store(ms); }

// A period set by setWaitWatchdogMs wins, 0 included. Otherwise the property counts, and only
// while g_PropEnableFlag is on. The result is not negative; 0 means plain waiting.
int DIZCaptureJob::waitWatchdogMs() {
    const int set = gWatchdogMs.load();
    if (set >= 0) return set;
    if (!g_PropEnableFlag) return 0;
    char value[PROPERTY_VALUE_MAX] = {};
    // An unset property yields the default "0", which parses to 0 and keeps the watchdog off.
    if (property_get(kWatchdogProperty, value, "0") <= 0) return 0;
    int ms = 0;
    android::paramtext::parseInteger(std::string(value), ms);
    return ms > 0 ? ms : 0;
}

// ---- Lifecycle and plain accessors ----

DIZCaptureJob::~DIZCaptureJob() {
    // removeJob has already freed the nodes, and the links may point to jobs that are gone, so
    // they must not be followed here.
    if (removed) return;
    if (pPreJob != nullptr || pNextJob != nullptr) {
        std::lock_guard<std::mutex> g(sGlobalJobMutex);
        DIZ_LOGW(LOGIC, "job=%p destroyed without removeJob, identity=%lld", this, static_cast<long long>(identity));
        unlinkLock();
    }
    freeNodesLock();  // nothing links to the job any more
}

void DIZCaptureJob::setPreJob(DIZCaptureJob* pre) {
    std::lock_guard<std::mutex> g(sGlobalJobMutex);
    if (pre == this) {  // a self-link would make the job's steps wait for themselves
        DIZ_LOGE(LOGIC, "job=%p cannot follow itself", this);
        return;
    }
    // A null pre just drops this job's back link. The job that was in front before keeps its
    // pNextJob, which is why releaseNextLock checks the back link before clearing it.
    pPreJob = pre;
    if (pre != nullptr) pre->pNextJob = this;
    DIZ_LOGI(LOGIC, "this=%p, preJob=%p", this, pre);
}

void DIZCaptureJob::updateJobInfo(const std::vector<params_key_value_t>& list) {
    std::lock_guard<std::mutex> g(sGlobalJobMutex);
    // Other keys are skipped, a flag without a key in the list keeps its value, and the last of
    // several equal keys wins.
    for (const params_key_value_t& kv : list) {
        if (kv.key == "adjacent_last_job") {
            isLastAdjJob = readFlag(kv.value);
        } else if (kv.key == "defer_job_trigger_by_id") {
            isTriggerById = readFlag(kv.value);
        }
    }
    DIZ_LOGI(LOGIC, "jobId=%lld, isTriggerById=%d, isLastAdjJob=%d", static_cast<long long>(identity), isTriggerById,
             isLastAdjJob);
}

bool DIZCaptureJob::isTriggerByJobId() {
    std::lock_guard<std::mutex> g(sGlobalJobMutex);
    return isTriggerById;
}

bool DIZCaptureJob::isLastAdjJobId() {
    std::lock_guard<std::mutex> g(sGlobalJobMutex);
    return isLastAdjJob;
}

void DIZCaptureJob::addAlgoNode(AlgoNode* node) {
    if (node == nullptr) {
        DIZ_LOGE(LOGIC, "algoNode is null");
        return;
    }
    std::lock_guard<std::mutex> g(sGlobalJobMutex);
    // The job owns the node from here on: removeAlgoNode or freeNodesLock deletes it, so the
    // caller must not.
    algoNodeList.push_back(node);
}

void DIZCaptureJob::addActiveNode(ActiveAlgoNode* node) {
    if (node == nullptr) {
        DIZ_LOGE(LOGIC, "activeAlgoNode is null");
        return;
    }
    std::lock_guard<std::mutex> g(sGlobalJobMutex);
    // Owned by the job like the nodes. A step without such a wait point does not wait in
    // nodeStartWaitIfNeed.
    activeNodeList.push_back(node);
}

// The mutex is released on return, so the pointer is good only until the node is removed from the
// job.
AlgoNode* DIZCaptureJob::getTargetNode(const AlgoNode& probe) {
    std::lock_guard<std::mutex> g(sGlobalJobMutex);
    return findNodeLock(probe, this);
}

// Steps of different jobs are separate objects, so they are matched by these four fields. The wait
// lists and wake-up settings play no part.
bool DIZCaptureJob::isSameNode(const AlgoNode& a, const AlgoNode& b) {
    return a.pipelineName == b.pipelineName && a.subAlgoType == b.subAlgoType && a.funcType == b.funcType &&
           a.processType == b.processType;
}

// ---- Lookups (caller holds sGlobalJobMutex) ----

AlgoNode* DIZCaptureJob::findNodeLock(const AlgoNode& probe, DIZCaptureJob* job) {
    if (job == nullptr) return nullptr;
    for (AlgoNode* n : job->algoNodeList) {
        if (n != nullptr && isSameNode(*n, probe)) return n;
    }
    return nullptr;
}

bool DIZCaptureJob::isAlgoNodeExistLock(const AlgoNode& probe, DIZCaptureJob* job) {
    if (job == nullptr) return false;
    if (findNodeLock(probe, job) != nullptr) return true;
    DIZ_LOGI(LOGIC, "not found algoNode in job=%p, identity=%lld", job, static_cast<long long>(job->identity));
    return false;
}

ActiveAlgoNode* DIZCaptureJob::getActiveNodesLock(AlgoNode* node, DIZCaptureJob* job) {
    if (node == nullptr || job == nullptr) {
        DIZ_LOGI(LOGIC, "algoNode=%p, job=%p", node, job);
        return nullptr;
    }
    for (ActiveAlgoNode* a : job->activeNodeList) {
        // Compared by address, unlike the other lookups: two equal steps in one job each have
        // their own wait point.
        if (a != nullptr && a->algoNode == node) return a;
    }
    return nullptr;
}

std::vector<AlgoNode*> DIZCaptureJob::getStartWaitNodesLock(AlgoNode* finished, DIZCaptureJob* job) {
    std::vector<AlgoNode*> out;
    if (finished == nullptr || job == nullptr) return out;
    for (ActiveAlgoNode* a : job->activeNodeList) {
        if (a == nullptr || a->algoNode == nullptr) continue;
        for (const AlgoNode& n : a->algoNode->wakeUpByNodeList) {
            // A node whose list holds two matching entries is returned twice. wakeUpIfNeed removes
            // both entries on the first turn, and the second finds nothing more to remove.
            if (isSameNode(n, *finished)) out.push_back(a->algoNode);
        }
    }
    return out;
}

std::vector<AlgoNode*> DIZCaptureJob::getPauseNodesLock(AlgoNode* finished, DIZCaptureJob* job) {
    std::vector<AlgoNode*> out;
    if (finished == nullptr || job == nullptr) return out;
    for (ActiveAlgoNode* a : job->activeNodeList) {
        if (a == nullptr || a->algoNode == nullptr) continue;
        // Only nodes with a wait point are looked at, so a resume list on any other node is not
        // found here.
        for (const AlgoNode& n : a->algoNode->resumeByNodeList) {
            if (isSameNode(n, *finished)) out.push_back(a->algoNode);
        }
    }
    return out;
}

// When the target has a wait point, the caller must hold its mutex, because the sleeping thread
// reads this list under that mutex.
void DIZCaptureJob::removeWakeUpByNode(AlgoNode* target, AlgoNode* finished) {
    if (target == nullptr || finished == nullptr) return;
    eraseSame(target->wakeUpByNodeList, *finished);
}

// The global mutex is enough for this list: a paused job waits on its status, not on the list.
void DIZCaptureJob::removeResumeByNode(AlgoNode* target, AlgoNode* finished) {
    if (target == nullptr || finished == nullptr) return;
    eraseSame(target->resumeByNodeList, *finished);
}

bool DIZCaptureJob::isListPendingLock(const std::vector<AlgoNode>& list, DIZCaptureJob* job) {
    if (job == nullptr) return false;
    // An entry is pending as long as job still lists an equal step, so an empty list gives false.
    return std::any_of(list.begin(), list.end(), [&](const AlgoNode& n) { return findNodeLock(n, job) != nullptr; });
}

bool DIZCaptureJob::isWakeUpNodeExistLock(AlgoNode* node, DIZCaptureJob* job) {
    if (node == nullptr || job == nullptr || job->algoNodeList.empty()) return false;
    // The entries name steps of the previous job, so that is where they are looked up.
    return isListPendingLock(node->wakeUpByNodeList, job->pPreJob);
}

bool DIZCaptureJob::isResumeNodeExistLock(AlgoNode* node, DIZCaptureJob* job) {
    if (node == nullptr || job == nullptr || job->algoNodeList.empty()) return false;
    return isListPendingLock(node->resumeByNodeList, job->pPreJob);
}

// ---- Step start ----

void DIZCaptureJob::nodeStartWaitIfNeed(AlgoNode* node, android::AlgoProcessData* request) {
    if (node == nullptr) {
        DIZ_LOGE(LOGIC, "startNode is null");
        return;
    }
    ActiveAlgoNode* act = nullptr;
    {
        // The checks and the pruning share one hold of the global mutex, so no step of the
        // previous job can be removed between them.
        std::lock_guard<std::mutex> g(sGlobalJobMutex);
        if (node->startWaitType == kAlgoNodeNoWait) {
            DIZ_LOGI(LOGIC, "startNode not need to wait");
            return;
        }
        DIZ_LOGI(LOGIC, "this=%p, identity=%lld, pPreJob=%p, pNextJob=%p", this,
                 static_cast<long long>(request != nullptr ? request->identity : 0), pPreJob, pNextJob);
        act = getActiveNodesLock(node, this);
        if (act == nullptr) {
            DIZ_LOGI(LOGIC, "activeAlgoNode is null");
            return;
        }
        if (pPreJob == nullptr) return;
        bool mustWait = false;
        if (!pPreJob->algoNodeList.empty()) {
            // The call stands left of ||, so it runs for each entry and logs each one that is
            // missing, even once mustWait is true.
            for (const AlgoNode& n : node->wakeUpByNodeList) mustWait = isAlgoNodeExistLock(n, pPreJob) || mustWait;
        }
        if (!mustWait) {
            DIZ_LOGI(LOGIC, "wake up node had done");
            return;
        }
        // Entries the previous job no longer holds would never be removed: drop them before waiting.
        std::lock_guard<std::mutex> w(act->mutex);
        std::vector<AlgoNode>& list = node->wakeUpByNodeList;
        // With entries A and B and only B left in the previous job, A is dropped and the wait is
        // for B alone.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const AlgoNode& n) { return findNodeLock(n, pPreJob) == nullptr; }),
                   list.end());
    }
    // The global mutex has been released by now. Held during the sleep, it would keep the previous
    // job's steps from ending, and the wake-up could not come. The step must not be removed while
    // it waits, since that would free both act and node.
    std::unique_lock<std::mutex> w(act->mutex);
    const Clock::time_point start = Clock::now();
    // If the awaited step ended between the two locks, the list is already empty and the first
    // test returns at once.
    watchedWait(
        act->cond, w, [&] { return node->wakeUpByNodeList.empty(); },
        [&](long long ms) {
            DIZ_LOGW(LOGIC, "startNode=%p of job=%p still waiting after %lldms, pending=%zu", node, this, ms,
                     node->wakeUpByNodeList.size());
        });
    DIZ_LOGI(LOGIC, "startNode=%p, wait time=%dms", node, static_cast<int>(elapsedMs(start)));
}

// ---- Step end ----

bool DIZCaptureJob::pauseJobIfNeed(AlgoNode* node, android::AlgoProcessData* /*request*/) {
    std::lock_guard<std::mutex> g(sGlobalJobMutex);
    DIZ_LOGI(LOGIC, "this=%p, pPreJob=%p, pNextJob=%p", this, pPreJob, pNextJob);
    // A job in state kCaptureJobResumed is not paused again until resetJobStatus sets it back to
    // running.
    if (node == nullptr || node->pauseJob != 1 || jobStatus != kCaptureJobRunning || pPreJob == nullptr) return false;
    // The check and the state change below happen under one lock, so the step meant to resume this
    // job cannot end unnoticed between them.
    if (pPreJob->algoNodeList.empty() || !isResumeNodeExistLock(node, this)) {
        DIZ_LOGI(LOGIC, "wake up node had done");
        return false;
    }
    // Only the state changes here; the thread sleeps later, in waitWhilePaused. A true result
    // reports that the job is now paused.
    jobStatus = kCaptureJobPaused;
    pauseType = node->pauseJob;
    DIZ_LOGI(LOGIC, "pause job: pauseType=%d, identity=%lld, by subAlgoName=%s, funcType=%s, processType=%s", pauseType,
             static_cast<long long>(identity), android::subAlgoType2String(node->subAlgoType).c_str(),
             android::funcType2String(node->funcType).c_str(), android::processType2String(node->processType).c_str());
    return true;
}

void DIZCaptureJob::resumeNextLock(DIZCaptureJob* next) {
    next->pauseType = 0;
    // The state must change before the notification, because waitWhilePaused tests it after waking
    // and would otherwise go back to sleep.
    next->jobStatus = kCaptureJobResumed;
    next->jobCond.notify_all();
}

void DIZCaptureJob::wakeUpIfNeed(AlgoNode* node, android::AlgoProcessData* /*request*/) {
    std::lock_guard<std::mutex> g(sGlobalJobMutex);
    DIZ_LOGI(LOGIC, "this=%p, pPreJob=%p, pNextJob=%p", this, pPreJob, pNextJob);
    DIZCaptureJob* next = pNextJob;
    if (next == nullptr || node == nullptr) return;
    const std::string subName = android::subAlgoType2String(node->subAlgoType);
    const std::string funcName = android::funcType2String(node->funcType);
    const std::string procName = android::processType2String(node->processType);

    const std::vector<AlgoNode*> pauseNodes = getPauseNodesLock(node, next);
    DIZ_LOGI(LOGIC, "pauseNodes.size=%zu", pauseNodes.size());
    for (AlgoNode* t : pauseNodes) {
        // The entry goes whatever the wake-up type. If t lists X and Y, the end of X leaves Y and
        // the job stays paused; the end of Y empties the list and resumes it, given the resume
        // type. pauseType is then 0, so further nodes in the loop do not resume it again.
        removeResumeByNode(t, node);
        if (node->wakeUpType == kAlgoNodeWakeResume && next->pauseType == 1 && t->resumeByNodeList.empty()) {
            resumeNextLock(next);
            DIZ_LOGI(LOGIC, "resume nextJob=%lld, wakeUpNode=%p, wakeUp by job=%lld, subAlgoName=%s, funcType=%s, processType=%s",
                     static_cast<long long>(next->identity), node, static_cast<long long>(identity), subName.c_str(),
                     funcName.c_str(), procName.c_str());
        }
    }

    const std::vector<AlgoNode*> waitingNodes = getStartWaitNodesLock(node, next);
    DIZ_LOGI(LOGIC, "waitingNodes.size=%zu", waitingNodes.size());
    for (AlgoNode* w : waitingNodes) {
        ActiveAlgoNode* act = getActiveNodesLock(w, next);
        if (act == nullptr) {
            DIZ_LOGI(LOGIC, "activeAlgoNode is null");
            removeWakeUpByNode(w, node);  // nobody can wait without a wait point
            continue;
        }
        // The waiter tests its list under this mutex, so the change cannot fall between its test
        // and its sleep, where the notification would be lost.
        std::lock_guard<std::mutex> wl(act->mutex);
        removeWakeUpByNode(w, node);
        bool wake = false;
        if (node->wakeUpType == kAlgoNodeWakeWaiters) {
            // Suppose w waits for X and Y, and X ends. Wait-any clears Y as well, since the
            // sleeper leaves only when the list is empty; wait-all keeps Y and sleeps on.
            if (w->startWaitType == kAlgoNodeWaitAny) {
                w->wakeUpByNodeList.clear();
                wake = true;
            } else if (w->startWaitType == kAlgoNodeWaitAll) {
                wake = w->wakeUpByNodeList.empty();
            }
        }
        // Whatever the finisher's type, a step left with nothing to wait for is woken.
        if (w->startWaitType != kAlgoNodeNoWait && w->wakeUpByNodeList.empty()) wake = true;
        if (wake) {
            DIZ_LOGI(LOGIC, "wakeUp waitNode=%p, wakeUpNode=%p, wakeUp by job=%lld, subAlgoName=%s, funcType=%s, processType=%s",
                     w, node, static_cast<long long>(identity), subName.c_str(), funcName.c_str(), procName.c_str());
            act->cond.notify_all();
        }
    }
}

// A removed step no longer holds anyone of the next job: a waiting step left with nothing to wait
// for is woken, whatever the step's wake-up type. A paused next job is resumed only by a type-2
// end, the removal of this job or the manager.
void DIZCaptureJob::purgeFromNextLock(const AlgoNode& finished) {
    DIZCaptureJob* next = pNextJob;
    if (next == nullptr) return;
    for (ActiveAlgoNode* act : next->activeNodeList) {
        AlgoNode* w = act != nullptr ? act->algoNode : nullptr;
        // The list is changed only under the global mutex, which makes this read possible without
        // the wait point's mutex. The change below needs both, because the waiter reads the list
        // under its own mutex alone.
        if (w == nullptr || !listHolds(w->wakeUpByNodeList, finished)) continue;
        std::lock_guard<std::mutex> wl(act->mutex);
        eraseSame(w->wakeUpByNodeList, finished);
        if (w->startWaitType != kAlgoNodeNoWait && w->wakeUpByNodeList.empty()) {
            DIZ_LOGI(LOGIC, "wakeUp waitNode=%p, actNode=%p, wakeUp by removed node of job=%lld", w, act,
                     static_cast<long long>(identity));
            act->cond.notify_all();
        }
    }
}

void DIZCaptureJob::removeAlgoNode(AlgoNode* node) {
    std::lock_guard<std::mutex> g(sGlobalJobMutex);
    if (node == nullptr) return;
    if (node->policyActive) {
        ActiveAlgoNode* act = getActiveNodesLock(node, this);
        if (act != nullptr) {
            // The wait point is taken out and freed before the node it refers to.
            activeNodeList.erase(std::remove(activeNodeList.begin(), activeNodeList.end(), act), activeNodeList.end());
            DIZ_LOGI(LOGIC, "release activeNode=%p, algoNode=%p", act, node);
            act->algoNode = nullptr;
            freeTracked(act, __LINE__);
        } else {
            // Still remove the node: a node left listed makes the next job wait for nothing.
            DIZ_LOGE(LOGIC, "actNode is null");
        }
    }
    auto it = std::find(algoNodeList.begin(), algoNodeList.end(), node);
    // A node missing from the list is not this job's to free.
    if (it == algoNodeList.end()) return;
    algoNodeList.erase(it);
    // While an equal step is still listed, the next job goes on waiting for that one. The purge
    // compares by the node's fields, so it has to come before the node is freed.
    if (findNodeLock(*node, this) == nullptr) purgeFromNextLock(*node);
    freeTracked(node, __LINE__);
}

// ---- Capture end ----

void DIZCaptureJob::freeNodesLock() {
    // Wait points go first, as they refer to the nodes. No thread may still be sleeping on one of
    // them.
    for (ActiveAlgoNode* a : activeNodeList) {
        if (a == nullptr) continue;
        a->algoNode = nullptr;
        freeTracked(a, __LINE__);
    }
    activeNodeList.clear();
    for (AlgoNode* n : algoNodeList) {
        if (n != nullptr) freeTracked(n, __LINE__);
    }
    algoNodeList.clear();
}

void DIZCaptureJob::releaseNextLock() {
    DIZCaptureJob* next = pNextJob;
    if (next == nullptr) return;
    // Done under the same lock as the removal, since no step of this job will end later to resume
    // the next one.
    if (next->jobStatus == kCaptureJobPaused && next->pauseType == 1) {
        resumeNextLock(next);
        DIZ_LOGI(LOGIC, "resume nextJob=%lld, by currentJob=%lld", static_cast<long long>(next->identity),
                 static_cast<long long>(identity));
    }
    for (ActiveAlgoNode* act : next->activeNodeList) {
        AlgoNode* w = act != nullptr ? act->algoNode : nullptr;
        if (w == nullptr || w->startWaitType == kAlgoNodeNoWait) continue;
        std::lock_guard<std::mutex> wl(act->mutex);
        if (w->wakeUpByNodeList.empty()) continue;
        // Clearing the whole list satisfies wait-any and wait-all alike; a list that is already
        // empty needs no notification.
        w->wakeUpByNodeList.clear();
        DIZ_LOGI(LOGIC, "wakeUp waitNode=%p, actNode=%p, wakeUp by remove preJob=%lld", w, act,
                 static_cast<long long>(identity));
        act->cond.notify_all();
    }
    // Only a link to this job is cleared: a next job linked to another job since keeps that link.
    if (next->pPreJob == this) next->pPreJob = nullptr;
}

void DIZCaptureJob::unlinkLock() {
    // The previous job is changed only if it still points here; it may have been given another
    // follower since.
    if (pPreJob != nullptr && pPreJob->pNextJob == this) pPreJob->pNextJob = nullptr;
    // Must run before pNextJob is cleared, because it reaches the next job through that link.
    releaseNextLock();
    pPreJob = nullptr;
    pNextJob = nullptr;
}

void DIZCaptureJob::removeJob() {
    std::lock_guard<std::mutex> g(sGlobalJobMutex);
    DIZ_LOGI(LOGIC, "this=%p, pPreJob=%p, pNextJob=%p", this, pPreJob, pNextJob);
    if (removed) return;  // the links may dangle after the first removal
    freeNodesLock();
    // The two neighbours are not joined to each other: the next job is left without a previous one
    // and does not wait for steps of the job before this one.
    if (pPreJob != nullptr && pPreJob->pNextJob == this) pPreJob->pNextJob = nullptr;
    releaseNextLock();
    removed = true;  // the own links stay as they were; they may dangle from now on
}

void DIZCaptureJob::resumeJobLock() {
    // The state of the next job is not checked, so a running one also becomes kCaptureJobResumed
    // and cannot be paused until it is reset.
    if (pNextJob != nullptr) resumeNextLock(pNextJob);
}

void DIZCaptureJob::waitWhilePaused() {
    // The wait uses the global mutex itself, which is released while sleeping, so other jobs can
    // go on and resume this one. A job that is not paused returns at once.
    std::unique_lock<std::mutex> g(sGlobalJobMutex);
    watchedWait(
        jobCond, g, [&] { return jobStatus != kCaptureJobPaused; },
        [&](long long ms) {
            DIZ_LOGW(LOGIC, "job=%p, identity=%lld still paused after %lldms, pPreJob=%p", this,
                     static_cast<long long>(identity), ms, pPreJob);
        });
}

void DIZCaptureJob::resetJobStatus() {
    std::lock_guard<std::mutex> g(sGlobalJobMutex);
    // Makes a resumed job pausable again. It notifies nobody; waking a paused job is the task of
    // resumeNextLock.
    jobStatus = kCaptureJobRunning;
}
