// The trigger mode of a capture: step hooks, the two policies, the host question and the node
// set-up.
#include "DIZCaptureAlgoTriggerMode.h"

#include <cutils/properties.h>

#include <chrono>
#include <cinttypes>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "DIZCaptureAlgoTriggerMgr.h"
#include "DIZCaptureModeManager.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "IAPSDeferJobStatusCallback.h"

using android::AlgoProcessData;
using android::pipeline::ProcPipeline;

namespace {

constexpr int kDeferJobAccessStatus = 19;
// Both ends are included: references to 1001 and 2119 are kept, while 1000 and 2120 are dropped
// when the policy rows are converted.
constexpr int kMinPolicySubAlgo = 1001;
constexpr int kMaxPolicySubAlgo = 2119;

// Removes the trace entry while the address still belongs to this object; once freed, it could be
// reused and traced by another thread. There is no null check, so the caller has to make sure the
// pointer is set.
template <typename T>
void freeTracked(T* p, int line) {
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(p, dizBaseName(__FILE__), line));
    delete p;
}

template <typename T>
T* newTracked(int line) {
    // Plain new throws when memory runs out instead of returning null, so callers use the result
    // without a check.
    T* p = new T();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(p, sizeof(T), dizBaseName(__FILE__), line));
    return p;
}

// Builds three strings per node, which is why logStep() and logPolicy() test the log level before
// creating one.
struct NodeTexts {
    std::string sub, func, proc;
    explicit NodeTexts(const AlgoNode& n)
        : sub(android::subAlgoType2String(n.subAlgoType)),
          func(android::funcType2String(n.funcType)),
          proc(android::processType2String(n.processType)) {}
};

// The name is read up to the field size, so a full field without a terminator is not overrun. That
// size is the one of AlgoNodelistKeyValue, yet the names of ActiveNode rows come through here too,
// so the two fields have to be resized together.
AlgoNode nodeFrom(const char* name, int32_t subAlgo, int32_t funcType, int32_t processType) {
    AlgoNode n;
    n.reset();
    n.pipelineName.assign(name, strnlen(name, sizeof(AlgoNodelistKeyValue::pipelineName)));
    n.subAlgoType = static_cast<SubAlgoType>(subAlgo);
    n.funcType = static_cast<AlgoFuncType>(funcType);
    n.processType = processType;
    return n;
}

bool inPolicyRange(int32_t subAlgo) { return subAlgo >= kMinPolicySubAlgo && subAlgo <= kMaxPolicySubAlgo; }

int64_t requestIdentity(const AlgoProcessData* pd) { return pd != nullptr ? pd->identity : 0; }
// A missing request reads as capture -1, while its identity reads as 0.
int64_t requestSeqId(const AlgoProcessData* pd) { return pd != nullptr ? pd->captureSequenceId : -1; }

// The default is returned when the request, its parameter holder or the key is missing, so callers
// choose what absence means.
bool requestBool(AlgoProcessData* pd, const char* key, bool def) {
    return pd != nullptr && pd->pParamsHolder != nullptr ? pd->pParamsHolder->get<bool>(key, def) : def;
}

int requestInt(AlgoProcessData* pd, const char* key, int def) {
    return pd != nullptr && pd->pParamsHolder != nullptr ? pd->pParamsHolder->get<int>(key, def) : def;
}

}  // namespace

DIZCaptureAlgoTriggerMode::DIZCaptureAlgoTriggerMode() = default;

// The mode owns its job. The job must be off the manager's executing list by now, or that list
// would keep a freed pointer; removeExecuteJob() erases it before it has the mode deleted.
DIZCaptureAlgoTriggerMode::~DIZCaptureAlgoTriggerMode() {
    if (mJob != nullptr) {
        DIZ_LOGI(LOGIC, "release mJob=%p, this=%p", static_cast<void*>(mJob), static_cast<void*>(this));
        freeTracked(mJob, __LINE__);
        mJob = nullptr;
    }
}

// Name, sub-algorithm, function type and process type together identify a step. The node set-up
// and the step hooks both build their keys here, which is what lets a hook find the node recorded
// earlier. A null pipeline gives a reset key.
AlgoNode DIZCaptureAlgoTriggerMode::stepKey(ProcPipeline* pipeline, int index) {
    AlgoNode key;
    key.reset();
    if (pipeline == nullptr) return key;
    key.pipelineName = pipeline->pipelineName;
    key.subAlgoType = static_cast<SubAlgoType>(pipeline->getAlgoUnitSubAlgoType(index));
    key.funcType = pipeline->getFuncType(index);
    // An index outside the list gives process type 0: with three steps, 0 to 2 are read, while 3
    // and -1 yield 0. The sign is tested before the cast, which would turn -1 into a huge number.
    key.processType = index >= 0 && static_cast<size_t>(index) < pipeline->procAlgoList.size()
                          ? pipeline->procAlgoList[static_cast<size_t>(index)].processType
                          : 0;
    return key;
}

// ---------------------------------------------------------------- step hooks

void DIZCaptureAlgoTriggerMode::logStep(const char* what, const AlgoNode& key, AlgoProcessData* pd) {
    // Returns before the texts are built when info logging is off. The start branch reads mJob, so
    // the hooks check it for null before they call.
    if (!dizLogEnabled(DIZ_LOG_INFO, diztag::LOGIC.id)) return;
    const NodeTexts t(key);
    if (std::strcmp(what, "start") == 0) {
        int status = 0;
        {
            // The status is copied out so that logging runs without the global mutex. The caller
            // must not hold that mutex already.
            std::lock_guard<std::mutex> g(DIZCaptureJob::sGlobalJobMutex);
            status = mJob->jobStatus;
        }
        DIZ_LOGI(LOGIC,
                 "start proc algoNode: pipelineName=%s, subAlgoName=%s, funcType=%s, processType=%s, identity=%lld, "
                 "captureSeqId=%lld, mJob->jobStatus=%d, captureStrategy=%p",
                 key.pipelineName.c_str(), t.sub.c_str(), t.func.c_str(), t.proc.c_str(),
                 static_cast<long long>(requestIdentity(pd)), static_cast<long long>(requestSeqId(pd)), status,
                 static_cast<void*>(this));
    } else {
        DIZ_LOGI(LOGIC,
                 "end proc algoNode: pipelineName=%s, subAlgoName=%s, funcType=%s, processType=%s, identity=%lld, "
                 "captureSeqId=%lld, captureStrategy=%p",
                 key.pipelineName.c_str(), t.sub.c_str(), t.func.c_str(), t.proc.c_str(),
                 static_cast<long long>(requestIdentity(pd)), static_cast<long long>(requestSeqId(pd)),
                 static_cast<void*>(this));
    }
}

// Finds the recorded node of a step and stamps it with the current request's identity and sequence
// id. The pointer belongs to the job and is valid until the end hook removes the node. Null means
// that set-up recorded no matching step.
AlgoNode* DIZCaptureAlgoTriggerMode::findStepNode(const AlgoNode& key, AlgoProcessData* pd) {
    AlgoNode* node = mJob->getTargetNode(key);
    if (node == nullptr) {
        DIZ_LOGE(LOGIC, "not found algoNode in job=%p, identity=%lld", static_cast<void*>(mJob),
                 static_cast<long long>(requestIdentity(pd)));
        return nullptr;
    }
    std::lock_guard<std::mutex> g(DIZCaptureJob::sGlobalJobMutex);
    node->identity = requestIdentity(pd);
    node->captureSeqId = requestSeqId(pd);
    return node;
}

// Runs before each step: it refreshes the job's identity, waits out a pause of the job, then
// applies the step's own start policy. A step without a recorded node proceeds with no start wait.
void DIZCaptureAlgoTriggerMode::subAlgoProcessBegin(ProcPipeline* pipeline, int index, AlgoProcessData* pd) {
    if (mJob == nullptr) {
        DIZ_LOGE(LOGIC, "captureStrategy=%p has no job", static_cast<void*>(this));
        return;
    }
    {
        std::lock_guard<std::mutex> g(DIZCaptureJob::sGlobalJobMutex);
        mJob->identity = requestIdentity(pd);
    }
    const AlgoNode key = stepKey(pipeline, index);
    logStep("start", key, pd);
    // Held until the function returns, so across the start wait as well. The end policy holds the
    // same mutex while it pauses the job, which keeps another step of that job from getting past
    // this line meanwhile.
    std::lock_guard<std::mutex> jobLock(mJob->jobMutex);
    // The pause wait runs under the global job mutex, under which every resume happens.
    mJob->waitWhilePaused();
    mJob->resetJobStatus();
    if (AlgoNode* node = findStepNode(key, pd)) algoNodeStartPolicy(node, pd);
}

// Runs after each step. The policy comes first because it reads the node and passes it to the
// job's pause and wake-up calls; the node is removed last and must not be used afterwards. Without
// a node there is neither a pause nor a wake-up.
void DIZCaptureAlgoTriggerMode::subAlgoProcessEnd(ProcPipeline* pipeline, int index, AlgoProcessData* pd) {
    if (mJob == nullptr) {
        DIZ_LOGE(LOGIC, "captureStrategy=%p has no job", static_cast<void*>(this));
        return;
    }
    const AlgoNode key = stepKey(pipeline, index);
    logStep("end", key, pd);
    AlgoNode* node = findStepNode(key, pd);
    if (node == nullptr) return;
    algoNodeEndPolicy(node, pd);
    mJob->removeAlgoNode(node);
}

namespace {

// The node's policy fields, read under the global job mutex.
struct Policy {
    bool active = false;
    int32_t startWaitType = 0, wakeUpType = 0, pauseJob = 0;
    // Only the number of waking nodes, which the log prints; the nodes themselves stay in the job.
    size_t wakeUpBy = 0;
    std::string name;
    SubAlgoType sub = DIZ_SUB_ALGO_NONE;
    AlgoFuncType func = ALGO_FUNC_INIT;
    int32_t proc = 0;
};

// Returns a copy, so that the policies can log, pause and call into the job without holding the
// global mutex. updateAllNodeStateLock() writes these fields under the same mutex, so a
// half-written policy is not seen. The node must not be null.
Policy readPolicy(const AlgoNode* node) {
    std::lock_guard<std::mutex> g(DIZCaptureJob::sGlobalJobMutex);
    Policy p;
    p.active = node->policyActive;
    p.startWaitType = node->startWaitType;
    p.wakeUpType = node->wakeUpType;
    p.pauseJob = node->pauseJob;
    p.wakeUpBy = node->wakeUpByNodeList.size();
    p.name = node->pipelineName;
    p.sub = node->subAlgoType;
    p.func = node->funcType;
    p.proc = node->processType;
    return p;
}

void logPolicy(const void* mode, const Policy& p, const AlgoProcessData* pd) {
    if (!dizLogEnabled(DIZ_LOG_INFO, diztag::LOGIC.id)) return;
    DIZ_LOGI(LOGIC,
             "captureStrategy=%p: pipelineName=%s, subAlgoName=%s, funcType=%s, processType=%s, startWaitType=%d, "
             "wakeUpType=%d, pauseJob=%d, wakeUpByNodes.size=%zu, identity=%lld, captureSeqId=%lld",
             mode, p.name.c_str(), android::subAlgoType2String(p.sub).c_str(), android::funcType2String(p.func).c_str(),
             android::processType2String(p.proc).c_str(), p.startWaitType, p.wakeUpType, p.pauseJob, p.wakeUpBy,
             static_cast<long long>(requestIdentity(pd)), static_cast<long long>(requestSeqId(pd)));
}

}  // namespace

void DIZCaptureAlgoTriggerMode::algoNodeStartPolicy(AlgoNode* node, AlgoProcessData* pd) {
    if (node == nullptr || mJob == nullptr) return;
    const Policy p = readPolicy(node);
    // A step that matched no policy row ends here, without a wait or a log line.
    if (!p.active) return;
    logPolicy(this, p, pd);
    // Runs with the job mutex held by the begin hook but with the global mutex released, since
    // readPolicy() let it go on return.
    mJob->nodeStartWaitIfNeed(node, pd);
}

// Works in a fixed order: pause the job if the row asks for it, wake the waiting nodes, then
// perhaps let the host start the next job. The later checks go from local facts to the host's own
// answer, and the first that fails ends the call with no job started.
void DIZCaptureAlgoTriggerMode::algoNodeEndPolicy(AlgoNode* node, AlgoProcessData* pd) {
    if (node == nullptr || mJob == nullptr) return;
    const Policy p = readPolicy(node);
    if (!p.active) return;
    logPolicy(this, p, pd);

    if (p.pauseJob != 0) {
        // The end hook does not hold this mutex, so it can be taken here. It is released at the
        // end of the block, which lets the job's other steps begin while the wake-up and the host
        // question are still going on.
        std::lock_guard<std::mutex> jobLock(mJob->jobMutex);
        // A steady clock, so a change of the system time cannot distort the measured pause. The
        // loop below asks pauseJobIfNeed() again after each wait, so waking up alone does not end
        // the pause while its condition still stands.
        const auto start = std::chrono::steady_clock::now();
        while (mJob->pauseJobIfNeed(node, pd)) mJob->waitWhilePaused();
        mJob->resetJobStatus();
        const long long ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
        // The division drops the fraction: a pause of 1,999,999 ns is logged as 1 ms.
        DIZ_LOGI(LOGIC, "job=%lld, wait pause time=%dms", static_cast<long long>(requestIdentity(pd)),
                 static_cast<int>(ns / 1000000));
    }
    if (p.wakeUpType != 0) mJob->wakeUpIfNeed(node, pd);
    // Other wake-up types are finished once their nodes are woken; only this one goes on to ask
    // for the next job.
    if (p.wakeUpType != kAlgoNodeWakeManager) return;

    if (!android::isAsyncProcessEnable()) {
        DIZ_LOGE(LOGIC, "parallel job is disable");
        return;
    }
    // The job type must be present and equal to 1. A missing key reads as -1 and is refused like
    // the other values.
    if (requestInt(pd, "capture_job_type", -1) != 1) {
        DIZ_LOGE(LOGIC, "now job is RT job, forbid start next job");
        return;
    }
    DIZCaptureAlgoTriggerMgr* mgr = DIZCaptureAlgoTriggerMgr::getInstance();
    // The current job is normally still in this count, so 1 lets another job start beside it and 2
    // refuses.
    if (mgr->getExecuteJobAmount() >= 2) {
        DIZ_LOGE(LOGIC, "now execute job >=2, forbid start next job");
        return;
    }
    int32_t level = 0;
    {
        // Held just for the copy, so the host is not called under the global mutex.
        std::lock_guard<std::mutex> g(DIZCaptureJob::sGlobalJobMutex);
        level = mJob->jobLevel;
    }
    if (level == DJ_LEVEL_DF_1) {
        DIZ_LOGE(LOGIC, "now job is LEVEL_DF_1, forbid start next job");
        return;
    }
    if (!isAccessDoNextJob(pd)) {
        DIZ_LOGE(LOGIC, "forbid start next job by decision");
        return;
    }
    mgr->doNextDeferJob(pd);
}

// Asks the host whether another job may start, and answers yes without asking when the bypass
// property is a non-zero integer or no status function was set. Otherwise silence means no: only a
// non-zero "job_proc_access" value in the reply grants access.
bool DIZCaptureAlgoTriggerMode::isAccessDoNextJob(AlgoProcessData* pd) {
    char value[PROPERTY_VALUE_MAX] = {};
    property_get("bypass_decision", value, "0");
    int bypass = 0;
    android::paramtext::parseInteger(std::string(value), bypass);
    if (bypass != 0 || mDeferJobStatusFunc == nullptr) return true;

    // The request's own parameter is read first and the job's flag is consulted only if that is
    // false, so either source can set the value.
    bool triggerById = requestBool(pd, "defer_job_trigger_by_id", false);
    if (!triggerById && mJob != nullptr) triggerById = mJob->isTriggerByJobId();
    bool lastAdjacent = requestBool(pd, "adjacent_last_job", false);
    if (!lastAdjacent && mJob != nullptr) lastAdjacent = mJob->isLastAdjJobId();
    DIZ_LOGI(LOGIC, "current jobId=%lld, isTriggerById=%d, isLastAdjJob=%d", static_cast<long long>(requestIdentity(pd)),
             triggerById ? 1 : 0, lastAdjacent ? 1 : 0);

    // Stays 0 when the host does not reply, or replies without the expected key or with an empty
    // list for it.
    int result = 0;
    // The host receives only the address of this object, so it has to be exactly this
    // std::function type; a lambda held by auto would be a different type at that address. It
    // writes to a local by reference and is therefore valid only during the call below.
    std::function<void(const std::map<std::string, std::vector<std::string>>&)> answer =
        [&result](const std::map<std::string, std::vector<std::string>>& reply) {
            auto it = reply.find("job_proc_access");
            if (it == reply.end() || it->second.empty()) return;
            int access = 0;
            android::paramtext::parseInteger(it->second.front(), access);
            result = access;
            DIZ_LOGI(LOGIC, "do next job access: %d", result);
        };
    // For a job triggered by id that is the last adjacent one, this reads algo_parallel,
    // specified, 1.
    std::vector<params_key_value_t> request = {
        {"decision_type", "algo_parallel"},
        {"trigger_type", triggerById ? "specified" : "unspecified"},
        {"adjacent_last_job", lastAdjacent ? "1" : "0"},
    };
    callback_data_t record;
    // Addresses travel as decimal text: an object at 0x1000 is sent as "4096". This one is printed
    // unsigned, the next as a signed number, so an address with its top bit set would appear there
    // with a minus sign.
    record.params.push_back({"output_params_cb_ptr", std::to_string(reinterpret_cast<uintptr_t>(&answer))});
    record.params.push_back({"cb_result_ptr", std::to_string(static_cast<long long>(reinterpret_cast<intptr_t>(&request)))});
    const std::vector<callback_data_t> data = {record};
    // Both addresses point to locals of this function. The host has to read the request and call
    // the answer before it returns, and must not keep either of them.
    mDeferJobStatusFunc(kDeferJobAccessStatus, data, nullptr, {});
    return result != 0;
}

// ---------------------------------------------------------------- node set-up

std::vector<ActiveNode> DIZCaptureAlgoTriggerMode::updateActiveNodesLock(AlgoProcessData* /*pd*/) { return {}; }

// Records one node per step of the capture's pipelines, then applies the policy rows of the
// concrete mode to the matching nodes. It must finish before the first step starts, because the
// hooks look for these nodes.
void DIZCaptureAlgoTriggerMode::getAllPipelineNodes(android::AlgoCaptureProcessDataInfo* info) {
    if (info == nullptr || mJob == nullptr) {
        DIZ_LOGE(LOGIC, "getAllPipelineNodes: capture record %p, job %p", static_cast<void*>(info), static_cast<void*>(mJob));
        return;
    }
    std::lock_guard<std::mutex> g(mMutex);
    AlgoProcessData* pd = info->procData;
    for (ProcPipeline& p : info->pipelines) {
        for (size_t j = 0; j < p.procAlgoList.size(); ++j) {
            AlgoNode* node = newTracked<AlgoNode>(__LINE__);
            *node = stepKey(&p, static_cast<int>(j));
            node->identity = requestIdentity(pd);
            node->captureSeqId = requestSeqId(pd);
            // The job takes the node over; the mode does not free it.
            mJob->addAlgoNode(node);
        }
    }
    std::vector<AlgoNode> list;
    // The order matters: the rows are collected first, then matched against the nodes just added,
    // then printed. All three helpers expect the mode's mMutex to be held.
    getActiveNodeListLock(pd, list);
    updateAllNodeStateLock(list);
    printAlgoNodeInfoLock(list);
}

// Turns the rows of updateActiveNodesLock(), which the concrete mode supplies, into nodes that can
// be compared with the recorded steps. References outside the policy range are skipped, while the
// row's own sub-algorithm id is not tested.
void DIZCaptureAlgoTriggerMode::getActiveNodeListLock(AlgoProcessData* pd, std::vector<AlgoNode>& list) {
    const std::vector<ActiveNode> rows = updateActiveNodesLock(pd);
    // Read once, so the texts for each reference are built only when debug logging is on.
    const bool debug = dizLogEnabled(DIZ_LOG_DEBUG, diztag::LOGIC.id);
    for (const ActiveNode& row : rows) {
        AlgoNode node = nodeFrom(row.pipelineName, row.subAlgoType, row.funcType, row.processType);
        node.startWaitType = row.startWaitType;
        node.wakeUpType = row.wakeUpType;
        node.pauseJob = row.pauseJob;
        const NodeTexts t(node);
        for (const AlgoNodelistKeyValue& r : row.wakeUpByNodes) {
            // A skipped reference does not drop the row. The row stays in the list with a shorter
            // wake-up list, so its wait and pause settings still apply.
            if (!inPolicyRange(r.subAlgoType)) continue;
            node.wakeUpByNodeList.push_back(nodeFrom(r.pipelineName, r.subAlgoType, r.funcType, r.processType));
            if (debug) {
                const NodeTexts d(node.wakeUpByNodeList.back());
                DIZ_LOGD(LOGIC,
                         "actNode: pipelineName=%s, subAlgoName=%s, funcType=%s, processType=%s, wakeUp by node: "
                         "pipelineName=%s, depAlgoName=%s, depFuncType=%s, depProcessType=%s",
                         node.pipelineName.c_str(), t.sub.c_str(), t.func.c_str(), t.proc.c_str(),
                         node.wakeUpByNodeList.back().pipelineName.c_str(), d.sub.c_str(), d.func.c_str(), d.proc.c_str());
            }
        }
        for (const AlgoNodelistKeyValue& r : row.resumeByNodes) {
            if (!inPolicyRange(r.subAlgoType)) continue;
            node.resumeByNodeList.push_back(nodeFrom(r.pipelineName, r.subAlgoType, r.funcType, r.processType));
            if (debug) {
                const NodeTexts d(node.resumeByNodeList.back());
                DIZ_LOGD(LOGIC,
                         "actNode: pipelineName=%s, subAlgoName=%s, funcType=%s, processType=%s, resume by node: "
                         "pipelineName=%s, depAlgoName=%s, depFuncType=%s, depProcessType=%s",
                         node.pipelineName.c_str(), t.sub.c_str(), t.func.c_str(), t.proc.c_str(),
                         node.resumeByNodeList.back().pipelineName.c_str(), d.sub.c_str(), d.func.c_str(), d.proc.c_str());
            }
        }
        list.push_back(node);
        DIZ_LOGD(LOGIC,
                 "add activeNode: pipelineName=%s, subAlgoName=%s, funcType=%s, processType=%s, startWaitType=%d, "
                 "wakeUpType=%d, pauseJob=%d, wakeUpByNodes.size=%zu, identity=%lld, captureSeqId=%lld",
                 node.pipelineName.c_str(), t.sub.c_str(), t.func.c_str(), t.proc.c_str(), node.startWaitType,
                 node.wakeUpType, node.pauseJob, node.wakeUpByNodeList.size(),
                 static_cast<long long>(requestIdentity(pd)), static_cast<long long>(requestSeqId(pd)));
    }
}

// Compares each recorded step with each row and copies the row's policy into the nodes that match.
// For a rear turbo-HDR capture only the steps matching the turboHDRProc and postprocess rows
// become active; the others keep their state.
void DIZCaptureAlgoTriggerMode::updateAllNodeStateLock(std::vector<AlgoNode>& list) {
    if (mJob == nullptr) return;
    std::vector<AlgoNode*> nodes;
    {
        // The pointers are copied so that the loop can take the mutex briefly for each node.
        // Holding it throughout would deadlock at the inner lock, as it is not recursive.
        std::lock_guard<std::mutex> g(DIZCaptureJob::sGlobalJobMutex);
        nodes = mJob->algoNodeList;
    }
    for (AlgoNode* node : nodes) {
        for (const AlgoNode& entry : list) {
            // The search goes on after a match: if two rows had the same key, the later one would
            // overwrite the policy and the node would be added to the active list twice.
            if (!isSameNode(*node, entry)) continue;
            {
                std::lock_guard<std::mutex> g(DIZCaptureJob::sGlobalJobMutex);
                node->policyActive = true;
                node->startWaitType = entry.startWaitType;
                node->wakeUpType = entry.wakeUpType;
                node->pauseJob = entry.pauseJob;
                node->wakeUpByNodeList = entry.wakeUpByNodeList;
                node->resumeByNodeList = entry.resumeByNodeList;
            }
            ActiveAlgoNode* act = newTracked<ActiveAlgoNode>(__LINE__);
            // Refers to the job's own node and not to a copy, so the entry sees later changes of
            // that node.
            act->algoNode = node;
            mJob->addActiveNode(act);
            if (dizLogEnabled(DIZ_LOG_INFO, diztag::LOGIC.id)) {
                const NodeTexts t(*node);
                DIZ_LOGI(LOGIC,
                         "add activeNode=%p, node=%p, pipelineName=%s, subAlgoName=%s, funcType=%s, processType=%s, "
                         "startWaitType=%d, wakeUpType=%d, pauseJob=%d, wakeUpByNodes.size=%zu, resumeByNodes.size=%zu,  "
                         "identity=%lld, captureSeqId=%lld",
                         static_cast<void*>(act), static_cast<void*>(node), node->pipelineName.c_str(), t.sub.c_str(),
                         t.func.c_str(), t.proc.c_str(), entry.startWaitType, entry.wakeUpType, entry.pauseJob,
                         entry.wakeUpByNodeList.size(), entry.resumeByNodeList.size(),
                         static_cast<long long>(node->identity), static_cast<long long>(node->captureSeqId));
            }
        }
    }
}

namespace {

void appendRefs(std::string& line, const std::vector<AlgoNode>& refs) {
    for (size_t k = 0; k < refs.size(); ++k) {
        const NodeTexts t(refs[k]);
        // The first reference opens with " {" and later ones with ", {", so two of them read " {
        // ... }, { ... }". An empty list adds nothing.
        line += k == 0 ? " {" : ", {";
        line += " 'pipelineName': " + refs[k].pipelineName + ", 'subAlgoName': " + t.sub + ", 'funcType': " + t.func +
                ", 'processType': " + t.proc + " }";
    }
}

}  // namespace

// Prints the policy rows and not the recorded steps, so a row appears here even if no step of the
// capture matched it. The begin and end lines are logged for an empty list too.
void DIZCaptureAlgoTriggerMode::printAlgoNodeInfoLock(std::vector<AlgoNode>& list) {
    DIZ_LOGI(LOGIC, "begin");
    if (dizLogEnabled(DIZ_LOG_INFO, diztag::LOGIC.id)) {
        const size_t n = list.size();
        for (size_t i = 0; i < n; ++i) {
            const AlgoNode& node = list[i];
            const NodeTexts t(node);
            // The position counts from 0 and is followed by the total, so two rows are labelled
            // [0: 2] and [1: 2].
            std::string line = "[Capture AlgoNodeInfo] [" + std::to_string(i) + ": " + std::to_string(n) + "] ";
            line += "{ 'pipelineName': " + node.pipelineName + ", 'subAlgoName': " + t.sub + ", 'funcType': " + t.func +
                    ", 'processType': " + t.proc + ", 'startWaitType': " + std::to_string(node.startWaitType) +
                    ", 'wakeUpByNodeList': {";
            appendRefs(line, node.wakeUpByNodeList);
            line += " }, 'wakeUpType': " + std::to_string(node.wakeUpType) + ", 'pauseJob': " +
                    std::to_string(node.pauseJob) + ", 'resumeByNodeList': {";
            appendRefs(line, node.resumeByNodeList);
            line += "},";
            DIZ_LOGI(LOGIC, "%s", line.c_str());
        }
    }
    DIZ_LOGI(LOGIC, "end");
}

// Forwards to the job class, which keeps the rule for when two steps are the same in one place.
bool DIZCaptureAlgoTriggerMode::isSameNode(const AlgoNode& a, const AlgoNode& b) { return DIZCaptureJob::isSameNode(a, b); }
