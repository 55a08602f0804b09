// The process-wide bookkeeper of concurrent and deferred captures: the ready (deferred) jobs,
// the executing jobs chained in arrival order, one trigger mode per executing capture that
// enables turbo HDR or hybrid raw, and the host's deferred-job callback. Reached through the
// trigger facade. Almost everything is switched off while the host's asynchronous multi-job
// switch (android::isAsyncProcessEnable) is off.
//
// Lock order: mMutex before DIZCaptureJob::sGlobalJobMutex; mMutex is never taken while a job's
// jobMutex is held, and the host is called with mMutex released.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "DIZCaptureAlgoTriggerInterface.h"
#include "DIZCaptureJob.h"
#include "DIZCommon.h"

class DIZCaptureAlgoTriggerDecision;
class DIZCaptureAlgoTriggerMode;

class DIZCaptureAlgoTriggerMgr {
public:
    static DIZCaptureAlgoTriggerMgr* getInstance();
    virtual ~DIZCaptureAlgoTriggerMgr();

    void addReadyJob(const std::vector<params_key_value_t>& list, const std::vector<AlgoType>& algoTypes);
    void removeReadyJob(int64_t seqId);
    void clearReadyJob();
    // The newest ready job, null when none; the caller holds mMutex.
    DIZCaptureJob* getLatestReadyJobLock();

    void addExecuteJob(android::AlgoProcessData* pd);
    // Takes the capture's job off the list, releases the next capture from it, then removes the
    // capture's mode (which deletes the job); a job without a mode is deleted here.
    void removeExecuteJob(android::AlgoProcessData* pd);
    void updateExecuteJob(int64_t identity, const std::vector<params_key_value_t>& list);
    int32_t getExecuteJobAmount();
    // Asks the host to start its next deferred job unless the newest ready job runs neither
    // turbo HDR nor hybrid raw.
    void doNextDeferJob(android::AlgoProcessData* pd);

    void addCaptureAlgoTriggerModeIfNeed(android::AlgoProcessData* pd, DIZCaptureJob* job);
    DIZCaptureAlgoTriggerMode* getCaptureAlgoTriggerMode(android::AlgoProcessData* pd);
    void removeCaptureStrategy(android::AlgoProcessData* pd);

    void subAlgoProcessBegin(android::pipeline::ProcPipeline* pipeline, int index, android::AlgoProcessData* pd);
    void subAlgoProcessEnd(android::pipeline::ProcPipeline* pipeline, int index, android::AlgoProcessData* pd);
    void getAllPipelineNodes(android::AlgoCaptureProcessDataInfo* info);
    void setDeferJobRunningStatusCallback(android::IAPSDeferJobStatusCallback* callback, DIZDeferJobStatusFunc func);
    // Replaces the trigger decision with a new one (the previous one is deleted).
    DIZCaptureAlgoTriggerDecision* createAlgoTriggerDecision();

    bool isMultiJobParallelAlgo(const std::vector<AlgoType>& algoTypes);
    static bool isMainAlgoEnabled(const std::vector<AlgoType>& algoTypes, AlgoType type);
    static bool isMultiJobParallelEnable();

    std::mutex mMutex;
    std::map<uint64_t, DIZCaptureAlgoTriggerMode*> mCaptureAlgoTriggerModeMap;
    android::IAPSDeferJobStatusCallback* mDeferJobStatusCallback = nullptr;
    std::vector<DIZCaptureJob*> mReadyJobList;    // owned
    std::vector<DIZCaptureJob*> mExecuteJobList;  // owned by the capture's mode, or here when it has none
    DIZDeferJobStatusFunc mDeferJobStatusFunc = nullptr;
    DIZCaptureAlgoTriggerDecision* mCaptureAlgoTriggerDecision = nullptr;  // owned

    DIZCaptureAlgoTriggerMgr(const DIZCaptureAlgoTriggerMgr&) = delete;
    DIZCaptureAlgoTriggerMgr& operator=(const DIZCaptureAlgoTriggerMgr&) = delete;

private:
    DIZCaptureAlgoTriggerMgr();
    bool ownsJobLock(const DIZCaptureJob* job) const;
    // The request's mode for a step hook (null, with a line, when none; null when switched off).
    DIZCaptureAlgoTriggerMode* stepMode(android::AlgoProcessData* pd);
};
