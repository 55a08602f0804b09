// The trigger mode of one capture that enables turbo HDR or hybrid raw: it owns the capture's
// job and, around every algorithm step, applies the ordering policy its class names (policy
// rows of ActiveNode): wait for the previous capture before a step, pause after one until the
// previous capture has passed a given step, wake the next capture's waiting steps, and ask the
// host whether the next deferred capture may start.
//
// Locks: mMutex serialises the node set-up; a step start holds the job's jobMutex from the pause
// wait through the start policy; the end policy holds it only around the pause. The job's own
// operations take DIZCaptureJob::sGlobalJobMutex inside. The host is called with no lock held.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "DIZCaptureAlgoTriggerInterface.h"
#include "DIZCaptureJob.h"
#include "DIZCommon.h"
#include "ProcPipeline.h"

namespace android {
struct AlgoCaptureProcessDataInfo;
}

// A reference to one step: stage name, sub-algorithm, function type, process type.
struct AlgoNodelistKeyValue {
    char pipelineName[64] = {};
    int32_t subAlgoType = 0;
    int32_t funcType = 0;
    int32_t processType = 0;
};

// One policy row: a step and what it waits for, wakes and pauses on.
struct ActiveNode {
    char pipelineName[64] = {};
    int32_t subAlgoType = 0;
    int32_t funcType = 0;
    int32_t processType = 0;
    int32_t startWaitType = 0;
    std::vector<AlgoNodelistKeyValue> wakeUpByNodes;  // previous capture's steps this step waits for
    int32_t wakeUpType = 0;
    int32_t pauseJob = 0;
    std::vector<AlgoNodelistKeyValue> resumeByNodes;  // previous capture's steps whose end resumes
};

class DIZCaptureAlgoTriggerMode {
public:
    DIZCaptureAlgoTriggerMode();
    // Deletes the job (entered in the memory trace).
    virtual ~DIZCaptureAlgoTriggerMode();

    virtual void subAlgoProcessBegin(android::pipeline::ProcPipeline* pipeline, int index, android::AlgoProcessData* pd);
    virtual void subAlgoProcessEnd(android::pipeline::ProcPipeline* pipeline, int index, android::AlgoProcessData* pd);
    virtual void getActiveNodeListLock(android::AlgoProcessData* pd, std::vector<AlgoNode>& list);
    // The class's policy rows for the request's capture mode. Base: none.
    virtual std::vector<ActiveNode> updateActiveNodesLock(android::AlgoProcessData* pd);
    // Node set-up: one node per step of every pipeline, policies from the rows.
    virtual void getAllPipelineNodes(android::AlgoCaptureProcessDataInfo* info);
    virtual void updateAllNodeStateLock(std::vector<AlgoNode>& list);
    virtual void printAlgoNodeInfoLock(std::vector<AlgoNode>& list);
    virtual void algoNodeStartPolicy(AlgoNode* node, android::AlgoProcessData* pd);
    virtual void algoNodeEndPolicy(AlgoNode* node, android::AlgoProcessData* pd);
    virtual bool isSameNode(const AlgoNode& a, const AlgoNode& b);
    // The status-19 question to the host; true when the next deferred capture may start.
    virtual bool isAccessDoNextJob(android::AlgoProcessData* pd);

    DIZCaptureAlgoTriggerMode(const DIZCaptureAlgoTriggerMode&) = delete;
    DIZCaptureAlgoTriggerMode& operator=(const DIZCaptureAlgoTriggerMode&) = delete;

    std::mutex mMutex;
    DIZCaptureJob* mJob = nullptr;  // owned
    DIZDeferJobStatusFunc mDeferJobStatusFunc = nullptr;

protected:
    // The key of step index of pipeline: a reset node with its name, sub-algorithm, function and
    // process type.
    static AlgoNode stepKey(android::pipeline::ProcPipeline* pipeline, int index);

private:
    void logStep(const char* what, const AlgoNode& key, android::AlgoProcessData* pd);
    // The job's node of the key, stamped with the request's ids; null (with a line) when none.
    AlgoNode* findStepNode(const AlgoNode& key, android::AlgoProcessData* pd);
};

// Policy rows of the turbo-HDR and hybrid-raw modes.
namespace dizpolicy {
ActiveNode row(const char* pipeline, int subAlgo, int funcType, int processType, int startWaitType,
               std::vector<AlgoNodelistKeyValue> wakeUpBy, int wakeUpType, int pauseJob,
               std::vector<AlgoNodelistKeyValue> resumeBy);
AlgoNodelistKeyValue ref(const char* pipeline, int subAlgo, int funcType, int processType);
// The shared rows R1..R7.
ActiveNode turboHdrPause();           // R1: "turboHDRProc" pauses behind the previous "postprocess"
ActiveNode postProcessResume();       // R2: "postprocess" resumes the next capture
ActiveNode faceRestorePreWait();      // R3
ActiveNode faceRestoreWake();         // R4
ActiveNode notifyNextJobPause();      // R5
ActiveNode faceBeautyWithoutMorphWait();  // R6
ActiveNode faceBeautyMorphWake();     // R7
}  // namespace dizpolicy

// The default project's modes.
class DizCaptureAlgoTriggerTr : public DIZCaptureAlgoTriggerMode {
public:
    std::vector<ActiveNode> updateActiveNodesLock(android::AlgoProcessData* pd) override;
};
class DizCaptureAlgoTriggerHr : public DIZCaptureAlgoTriggerMode {
public:
    std::vector<ActiveNode> updateActiveNodesLock(android::AlgoProcessData* pd) override;
};
