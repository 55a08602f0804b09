// Captures as the host drives them through the trigger facade: a request, its stages, and step
// begin/end calls by stage name.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "DIZCaptureAlgoTriggerInterface.h"
#include "DIZCaptureAlgoTriggerMgr.h"
#include "DIZCaptureModeManager.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "DIZParamsHolder.h"
#include "IAPSDeferJobStatusCallback.h"
#include "JobTestUtil.h"
#include "ProcPipeline.h"

namespace trigtest {

using android::AlgoProcessData;
using android::pipeline::ProcPipeline;

// Builds a capture request with its pipeline stages and drives it through the trigger facade as a
// host would. Short stage tables are expanded into the facade's own pipeline structures, and the
// request is linked to them. The usual order is add, then begin and end of the steps by stage
// name, then remove. A set-up object, alive for the length of a test, keeps asynchronous
// processing on and the host's callback registered.
struct StepDef {
    int sub;
    int func;
    int processType = 0;
};
struct StageDef {
    std::string name;
    std::vector<StepDef> steps;
};

// The stages of a rear-normal turbo-HDR capture that the policies name, plus one more.
inline std::vector<StageDef> turboHdrStages() {
    return {{"turboHDRinit", {{1064, 0}}},
            {"turboHDRProc", {{1064, 3}}},
            {"faceBeauty", {{1020, 3}}},
            {"postprocess", {{1047, 3}}}};
}

// Do not copy or move one: info.procData holds the address of this object's own request and would
// still point into the source object.
class Capture {
public:
    // One id serves as both identity and captureSequenceId; a test that must tell them apart
    // changes request.identity afterwards.
    Capture(int64_t id, std::vector<AlgoType> algos, int capMode = 0, std::vector<StageDef> stages = turboHdrStages()) {
        request.identity = id;
        request.captureSequenceId = id;
        request.capMode = static_cast<android::DIZCapMode>(capMode);
        request.enabledAlgoList = std::move(algos);
        request.pParamsHolder = new android::DIZParamsHolder();  // released by the record through the trace
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request.pParamsHolder, sizeof(android::DIZParamsHolder), "test", __LINE__));
        for (const StageDef& s : stages) {
            ProcPipeline p;
            p.pipelineName = s.name;
            for (const StepDef& st : s.steps) {
                android::algolistKeyValueS k;
                k.subAlgo = static_cast<SubAlgoType>(st.sub);
                k.funcType = static_cast<AlgoFuncType>(st.func);
                k.processType = st.processType;
                p.procAlgoList.push_back(k);
            }
            info.pipelines.push_back(p);
        }
        info.procData = &request;
    }
    void param(const std::string& key, const std::string& value) { request.pParamsHolder->setValue(key, value); }

    DIZCaptureAlgoTriggerInterface* trigger() { return DIZCaptureAlgoTriggerInterface::getInstance(); }
    // The order matters: the job has to be listed with its mode before the stages are handed over,
    // because the nodes are put into that mode's job.
    void add() {
        trigger()->addExecuteJob(&request);
        trigger()->getAllPipelineNodes(&info);
    }
    void remove() { trigger()->removeExecuteJob(&request); }
    // Returns the first stage of that name, so a second stage with the same name cannot be
    // reached. An unknown name fails the test but does not stop it, and the caller gets null.
    ProcPipeline* stage(const std::string& name) {
        for (ProcPipeline& p : info.pipelines)
            if (p.pipelineName == name) return &p;
        ADD_FAILURE() << "no stage " << name;
        return nullptr;
    }
    void begin(const std::string& name, int i = 0) { trigger()->subAlgoProcessBegin(stage(name), i, &request); }
    void end(const std::string& name, int i = 0) { trigger()->subAlgoProcessEnd(stage(name), i, &request); }
    void run(const std::string& name) {
        begin(name);
        end(name);
    }

    AlgoProcessData request;
    android::AlgoCaptureProcessDataInfo info;
};

using jobtest::awaitOrDie;

// The host's callback and status function registered, asynchronous processing on.
class HostSetup {
public:
    HostSetup() {
        android::setAsyncProcessEnable(true);
        android::DIZDeferJobHost::reset();
        DIZCaptureAlgoTriggerInterface::getInstance()->setDeferJobRunningStatusCallback(
            android::DIZDeferJobHost::callback(), &android::DIZDeferJobHost::statusFunction);
    }
    // The trigger is one object for the whole process, so ready jobs left here would show up in
    // the next test.
    ~HostSetup() {
        DIZCaptureAlgoTriggerInterface::getInstance()->clearReadyJob();
        android::setAsyncProcessEnable(false);
        android::DIZDeferJobHost::reset();
    }
};

}  // namespace trigtest
