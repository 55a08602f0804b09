// Capture jobs: one per capture, chained by arrival. Around every algorithm step the trigger
// manager asks the job whether the step waits for the previous capture, whether the job pauses
// after it, and which steps of the next capture its end wakes or resumes.
//
// Lock order: a job's jobMutex (held by the manager around a step's start and a pause) before
// sGlobalJobMutex; a wait point's mutex after sGlobalJobMutex, or alone while a step waits.
// Everything reachable from a job (lists, policies, status, chain links) is guarded by
// sGlobalJobMutex; a node's wakeUpByNodeList is changed only while its wait point's mutex is
// held as well, so a waiting step can test it under that mutex alone.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "DIZCommon.h"
#include "DIZExport.h"

// startWaitType
constexpr int32_t kAlgoNodeNoWait = 0;
constexpr int32_t kAlgoNodeWaitAll = 1;  // until every node of the wake-up list is gone
constexpr int32_t kAlgoNodeWaitAny = 2;  // until one of them has woken it
// wakeUpType
constexpr int32_t kAlgoNodeWakeNone = 0;
constexpr int32_t kAlgoNodeWakeManager = 1;  // handled by the manager alone
constexpr int32_t kAlgoNodeWakeResume = 2;   // resume the next job
constexpr int32_t kAlgoNodeWakeWaiters = 3;  // wake the next job's waiting steps
// jobStatus
constexpr int32_t kCaptureJobRunning = 0;
constexpr int32_t kCaptureJobPaused = 1;
constexpr int32_t kCaptureJobResumed = 2;

// One algorithm step of a job with its wait and wake-up policy. Two nodes are the same step
// when pipeline name, sub-algorithm, function type and process type are equal.
struct AlgoNode {
    int64_t identity = 0;         // request identity, stored by the manager at begin and end
    int64_t captureSeqId = -1;    // capture sequence id, likewise
    std::string pipelineName;     // the stage the step belongs to
    SubAlgoType subAlgoType = static_cast<SubAlgoType>(-1);
    AlgoFuncType funcType = static_cast<AlgoFuncType>(-1);
    int32_t processType = -1;
    bool policyActive = false;    // carries a policy and has a wait point
    int32_t startWaitType = kAlgoNodeNoWait;
    int32_t wakeUpType = kAlgoNodeWakeNone;
    int32_t pauseJob = 0;         // 1: the job pauses after this step while resumeByNodeList is pending
    std::vector<AlgoNode> wakeUpByNodeList;  // steps of the previous job this step waits for
    std::vector<AlgoNode> resumeByNodeList;  // steps of the previous job whose end resumes this job
    std::vector<params_key_value_t> keyValueList;  // kept for the manager

    void reset() { *this = AlgoNode(); }
};

// The wait point of one policy node: the node (not owned), a mutex and a condition variable.
struct ActiveAlgoNode {
    AlgoNode* algoNode = nullptr;
    std::mutex mutex;
    std::condition_variable cond;
};

class DIZCaptureJob {
public:
    DIZCaptureJob() = default;
    // Frees the job's own storage. A job still linked or holding nodes (removeJob never ran) is
    // unlinked first, its neighbours released, and its nodes freed.
    virtual ~DIZCaptureJob();
    DIZCaptureJob(const DIZCaptureJob&) = delete;
    DIZCaptureJob& operator=(const DIZCaptureJob&) = delete;

    int64_t identity = 0;
    int64_t seqId = -1;
    int32_t captureMode = 0;
    int32_t jobLevel = DJ_LEVEL_UNSET;
    bool isTriggerById = false;
    bool isLastAdjJob = false;
    std::vector<AlgoType> algoTypeList;
    int32_t jobStatus = kCaptureJobRunning;
    int32_t pauseType = 0;
    std::vector<ActiveAlgoNode*> activeNodeList;  // owned
    std::vector<AlgoNode*> algoNodeList;          // owned; the steps not yet finished
    std::mutex jobMutex;
    std::condition_variable jobCond;  // signalled on resume; waited on only through waitWhilePaused
    DIZCaptureJob* pPreJob = nullptr;   // not owned
    DIZCaptureJob* pNextJob = nullptr;  // not owned

    // The process-wide lock of every job and node.
    static DIZ_EXPORT std::mutex sGlobalJobMutex;

    void setPreJob(DIZCaptureJob* pre);
    void updateJobInfo(const std::vector<params_key_value_t>& list);
    bool isTriggerByJobId();
    bool isLastAdjJobId();
    void addAlgoNode(AlgoNode* node);
    void addActiveNode(ActiveAlgoNode* node);
    AlgoNode* getTargetNode(const AlgoNode& probe);
    static bool isSameNode(const AlgoNode& a, const AlgoNode& b);

    bool isAlgoNodeExistLock(const AlgoNode& probe, DIZCaptureJob* job);
    ActiveAlgoNode* getActiveNodesLock(AlgoNode* node, DIZCaptureJob* job);
    std::vector<AlgoNode*> getStartWaitNodesLock(AlgoNode* finished, DIZCaptureJob* job);
    std::vector<AlgoNode*> getPauseNodesLock(AlgoNode* finished, DIZCaptureJob* job);
    // Plain list edits: callers that may race with a waiting step hold its wait point's mutex.
    static void removeWakeUpByNode(AlgoNode* target, AlgoNode* finished);
    static void removeResumeByNode(AlgoNode* target, AlgoNode* finished);
    // Whether an entry of node's list is still held by job's previous job.
    bool isWakeUpNodeExistLock(AlgoNode* node, DIZCaptureJob* job);
    bool isResumeNodeExistLock(AlgoNode* node, DIZCaptureJob* job);

    // Step start: blocks while the previous job still holds a step the node waits for.
    void nodeStartWaitIfNeed(AlgoNode* node, android::AlgoProcessData* request);
    // Step end: true when the job pauses now (the caller then waits with waitWhilePaused).
    bool pauseJobIfNeed(AlgoNode* node, android::AlgoProcessData* request);
    // Step end: resumes or wakes the next job's steps that waited for this step.
    void wakeUpIfNeed(AlgoNode* node, android::AlgoProcessData* request);
    // Step end: frees the node and its wait point and releases the next job's steps that waited
    // for it; a paused next job stays paused.
    void removeAlgoNode(AlgoNode* node);
    // Capture end: frees every node, unlinks the job and releases the next job.
    void removeJob();
    void resumeJobLock();

    // Blocks while the job is paused. The wait is on jobCond with sGlobalJobMutex, so a resume,
    // which runs under that mutex, cannot be lost; the caller may hold jobMutex.
    void waitWhilePaused();
    // Sets jobStatus back to running (the manager, at every step start and after a pause).
    void resetJobStatus();

    // Debug watchdog: a wait that lasts longer than this logs a warning every period, and goes
    // on waiting. 0 turns it off; a negative value (the default) defers to the property
    // "vendor.camera.debug.capturejob.watchdog" (milliseconds, read while g_PropEnableFlag is set).
    static void setWaitWatchdogMs(int ms);
    static int waitWatchdogMs();

private:
    static AlgoNode* findNodeLock(const AlgoNode& probe, DIZCaptureJob* job);
    bool isListPendingLock(const std::vector<AlgoNode>& list, DIZCaptureJob* job);
    void resumeNextLock(DIZCaptureJob* next);
    void purgeFromNextLock(const AlgoNode& finished);
    void releaseNextLock();
    void freeNodesLock();
    void unlinkLock();

    bool removed = false;            // removeJob ran
};
