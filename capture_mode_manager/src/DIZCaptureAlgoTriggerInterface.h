// The host's entry to the capture trigger: a stateless object whose operations forward to the
// trigger manager, which orders concurrent capture jobs and keeps the deferred (ready) jobs.
#pragma once

#include <cstdint>
#include <vector>

#include "DIZCommon.h"
#include "DIZExport.h"

struct callback_data_t;
namespace android {
class IAPSDeferJobStatusCallback;
struct AlgoCaptureProcessDataInfo;
namespace pipeline {
class ProcPipeline;
}  // namespace pipeline
}  // namespace android

using DIZDeferJobStatusFunc = void (*)(int, const std::vector<callback_data_t>&, void*,
                                       const std::vector<params_key_value_t>&);

// The host calls the operations through the virtual table, in declaration order.
class DIZCaptureAlgoTriggerInterface {
public:
    virtual ~DIZCaptureAlgoTriggerInterface();
    virtual void addExecuteJob(android::AlgoProcessData* request);
    virtual void removeExecuteJob(android::AlgoProcessData* request);
    virtual void updateExecuteJob(int64_t identity, const std::vector<params_key_value_t>& list);
    virtual void addReadyJob(const std::vector<params_key_value_t>& list, const std::vector<AlgoType>& algoTypes);
    virtual void removeReadyJob(int64_t seqId);
    virtual void clearReadyJob();
    virtual void setDeferJobRunningStatusCallback(android::IAPSDeferJobStatusCallback* callback,
                                                  DIZDeferJobStatusFunc statusFunc);
    // May block the step's thread while the job ordering requires.
    virtual void subAlgoProcessBegin(android::pipeline::ProcPipeline* pipeline, int index,
                                     android::AlgoProcessData* request);
    virtual void subAlgoProcessEnd(android::pipeline::ProcPipeline* pipeline, int index,
                                   android::AlgoProcessData* request);
    virtual void getAllPipelineNodes(android::AlgoCaptureProcessDataInfo* info);

    // The process-wide facade, built once (it then hands the manager its trigger decision
    // client) and never destroyed.
    static DIZ_EXPORT DIZCaptureAlgoTriggerInterface* getInstance();

    DIZCaptureAlgoTriggerInterface(const DIZCaptureAlgoTriggerInterface&) = delete;
    DIZCaptureAlgoTriggerInterface& operator=(const DIZCaptureAlgoTriggerInterface&) = delete;

private:
    DIZCaptureAlgoTriggerInterface();
};

// Logs "get getAlgoTriggerInstance" and returns the facade.
extern "C" DIZ_EXPORT DIZCaptureAlgoTriggerInterface* getAlgoTriggerInstance();
