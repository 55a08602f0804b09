/*
 * Runs one capture's steps as a graph of pipelines on worker threads. doALLProcess picks a stage
 * table, turns its rows into pipelines, launches those that depend on nothing and blocks until the
 * thread list is empty. A worker runs its steps in order, marks its pipeline done, strikes that
 * name from the waiting pipelines and launches those left without a dependency. The processing
 * mutex guards pipeline states and dependencies, the command-thread mutex guards the list of
 * threads. Workers keep pointers into the pipeline list, so it must neither go away nor be resized
 * while one runs.
 */
#include "singleportrait/v2/SinglePortraitScheduler_V2.h"

#include <pthread.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "DIZCmdThread.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZThreadManager.h"
#include "singleportrait/SinglePortraitCopy.h"
#include "singleportrait/v2/SinglePortraitTables_V2.h"
#include "singleportrait/v2/VimoSinglePortrait_V2.h"

namespace android {

namespace {

std::function<void(const std::string&)>& stepHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

std::function<bool(const std::string&)>& launchFault() {
    static std::function<bool(const std::string&)> fault;
    return fault;
}

template <class T>
T* track(T* p) {
    if (p != nullptr) DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(p, sizeof(T), dizBaseName(__FILE__), __LINE__));
    return p;
}

template <class T>
void untrackDelete(T* p) {
    // The entry is removed before the delete: once freed, the address could be given to another
    // thread and registered again, and the wrong entry would then be struck out.
    if (p == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(p));
    delete p;
}

// A name that is not in kStepNames gives null. parsePipelineInfo reads a null function as the end
// of a row's steps, so such a name drops itself and the steps after it in that row.
sp2::StepFunc stepOf(const char* name) {
    for (const sp2::StepName& s : sp2::kStepNames)
        if (std::strcmp(s.name, name) == 0) return s.func;
    return nullptr;
}

void buildRows(const sp2::Table& table, ProcPipelineS* rows) {
    for (int r = 0; r < table.count && r < kMaxPipelineRows; ++r) {
        const sp2::TableRow& row = table.rows[r];
        ProcPipelineS& out = rows[r];
        out.name = row.name;
        out.needCopy = false;
        for (int i = 0; i < 3 && row.steps[i] != nullptr; ++i) out.steps[i] = {stepOf(row.steps[i]), row.steps[i]};
        for (int i = 0; i < 4 && row.deps[i] != nullptr; ++i) out.dependencies[i] = row.deps[i];
        out.state = row.deps[0] == nullptr ? kPipelineReady : kPipelineWaiting;
    }
}

// Launches every ready pipeline of the record's list (processing mutex held).
void triggerReady(SinglePortraitParallel* record) {
    std::vector<ProcPipeline3_0>& list = *record->pPprocPipelineV;
    for (size_t i = 0; i < list.size(); ++i) {
        DIZ_LOGD(ALGO_SINGLEPORTRAIT, "pipeline[%d: %d]: %s, state: %d", static_cast<int>(i),
                 static_cast<int>(list.size()), list[i].pipelineName.c_str(), list[i].state);
        // A failed launch can call back into this scan. The nested scan moves pipelines out of the
        // ready state, so this loop passes over them and none is launched twice.
        if (list[i].state == kPipelineReady) triggerProcessThread(record, list[i]);
    }
}

}  // namespace

void setSinglePortraitStepHook(std::function<void(const std::string&)> hook) { stepHook() = std::move(hook); }
void setSinglePortraitLaunchFault(std::function<bool(const std::string&)> fault) { launchFault() = std::move(fault); }

// The tests go by precedence: tuning wins, then a capture without mdCHdrEnable or with a single
// frame. With mdCHdrEnable set, tuning off, 4 frames, the EV check true and curHDRScene 0, none of
// the tests holds and the result is 3; curHDRScene 2 would give 1. Without procData, scene and
// frame count are taken as 0.
int singlePortraitTableOf(SinglePortrait* context) {
    const SinglePortraitParam& p = context->algoParam;
    AlgoProcessData* d = context->procData;
    const bool ev = isSinglePortraitNagEvEnable_V2(d);
    const int scene = d != nullptr ? d->curHDRScene : 0;
    const int frames = d != nullptr ? d->frameNum : 0;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "mdCHdrEnable: %d, bNeonEnable: %d, frameNum: %d, asdChdrEnable: %d, curHDRScene: %d",
             p.mdCHdrEnable, p.llhdrTuningEnable, frames, scene == 0 ? 1 : 0, scene);
    if (p.llhdrTuningEnable) return 5;
    if (!p.mdCHdrEnable || frames == 1) return 4;
    if (ev && scene != 0) return 1;
    if (!ev) return 2;
    return 3;
}

void getProcAlgoList(SinglePortraitParallel* record) {
    DIZTraceScope trace("getProcAlgoList");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "E");
    const int table = singlePortraitTableOf(record->pSinglePortrait);
    // Too big for a thread's stack: with 8-byte pointers a row takes 16 + 100 x 16 + 100 x 8 =
    // 2416 bytes, so 100 rows need about 240 KB. Rows not filled keep a null name, which ends the
    // parse. The names are copied into strings, so the array can go afterwards.
    std::unique_ptr<ProcPipelineS[]> rows(new ProcPipelineS[kMaxPipelineRows]());
    buildRows(sp2::kTables[table - 1], rows.get());
    parsePipelineInfo(rows.get(), *record->pPprocPipelineV);
    printPipelineInfo(*record->pPprocPipelineV);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "X");
}

// Appends without clearing, so the caller passes an empty list. The list must be complete before
// the first launch: workers hold pointers to its elements, and a later push_back could move them.
int parsePipelineInfo(const ProcPipelineS* rows, std::vector<ProcPipeline3_0>& pipelines) {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "E");
    for (int r = 0; r < kMaxPipelineRows && rows[r].name != nullptr && rows[r].name[0] != '\0'; ++r) {
        const ProcPipelineS& row = rows[r];
        ProcPipeline3_0 p;
        p.pipelineName = row.name;
        p.state = row.state;
        p.needCopy = row.needCopy;
        for (int i = 0; i < kMaxPipelineSlots && row.steps[i].func != nullptr; ++i)
            p.procAlgoList.emplace_back(row.steps[i].func, row.steps[i].name != nullptr ? row.steps[i].name : "");
        for (int i = 0; i < kMaxPipelineSlots && row.dependencies[i] != nullptr && row.dependencies[i][0] != '\0'; ++i)
            p.dependency.emplace_back(row.dependencies[i]);
        pipelines.push_back(std::move(p));
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "X");
    return 0;
}

void printPipelineInfo(const std::vector<ProcPipeline3_0>& pipelines) {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "proc list test E");
    const size_t n = pipelines.size();
    for (size_t i = 0; i < n; ++i) {
        const ProcPipeline3_0& p = pipelines[i];
        std::string line = "[Parallel PipelineInfo] [" + std::to_string(i) + ": " + std::to_string(n) + "] " +
                           "pipelineName: " + p.pipelineName + ", state: " + std::to_string(p.state) +
                           ", needCopy: " + (p.needCopy ? "1" : "0") + ", procAlgoList: {";
        for (const auto& step : p.procAlgoList) {
            char address[32];
            std::snprintf(address, sizeof(address), "%p", reinterpret_cast<void*>(step.first));
            line += "[ " + step.second + ", " + address + " ], ";
        }
        line += "}, dependency: {";
        for (const std::string& d : p.dependency) line += "[ " + d + " ], ";
        line += "}";
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s", line.c_str());
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "proc list test X");
}

// Strikes one match and tells whether nothing is left to wait for. With dependencies A and B, the
// end of A leaves B and returns false; the end of B then returns true. Only one entry goes per
// call, so a row must not name a dependency twice.
bool checkDependency(ProcPipeline3_0& pipeline, std::string finished) {
    for (auto it = pipeline.dependency.begin(); it != pipeline.dependency.end(); ++it) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s's dependency: %s", pipeline.pipelineName.c_str(), it->c_str());
        if (*it == finished) {
            DIZ_LOGI(ALGO_SINGLEPORTRAIT, "remove dependency %s", it->c_str());
            pipeline.dependency.erase(it);
            break;
        }
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "X vec->size(): %lu", static_cast<unsigned long>(pipeline.dependency.size()));
    return pipeline.dependency.empty();
}

int checkPipelineDependency(SinglePortraitParallel* record, const std::string& finished) {
    std::vector<ProcPipeline3_0>& list = *record->pPprocPipelineV;
    int ready = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "pipelineName: %s is done, procPipeline[%d: %d]: %s", finished.c_str(),
                 static_cast<int>(i), static_cast<int>(list.size()), list[i].pipelineName.c_str());
        // The state is tested first because checkDependency also returns true for a list that is
        // already empty: a running or done pipeline would become ready and be launched again. The
        // caller holds the processing mutex.
        if (list[i].state == kPipelineWaiting && checkDependency(list[i], finished)) {
            list[i].state = kPipelineReady;
            ++ready;
            DIZ_LOGI(ALGO_SINGLEPORTRAIT, "procPipeline: %s is ready, readyNum: %d", list[i].pipelineName.c_str(), ready);
        }
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "X readyNum: %d", ready);
    return ready;
}

void triggerProcessThread(SinglePortraitParallel* record, ProcPipeline3_0& pipeline) {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "trigger new thread, procPipeline: %p, start pipelineName: %s E",
             static_cast<void*>(&pipeline), pipeline.pipelineName.c_str());
    DIZCmdThread* thread = nullptr;
    SinglePortraitParallel* copy = nullptr;
    if (!(launchFault() && launchFault()(pipeline.pipelineName))) {
        try {
            thread = track(new DIZCmdThread(pipeline.pipelineName));
        } catch (const std::exception&) {
            thread = nullptr;
        }
        // Copies the pointers only, so the pipeline and thread lists stay shared. The worker needs
        // a record of its own because procPipeline differs between workers, and it deletes the
        // copy when it ends.
        if (thread != nullptr) copy = track(new (std::nothrow) SinglePortraitParallel(*record));
    }
    if (copy == nullptr) {
        // A pipeline that cannot start counts as done, so that its dependants still run.
        untrackDelete(thread);
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "trigger new thread failed, pipelineName: %s: marked done",
                 pipeline.pipelineName.c_str());
        pipeline.state = kPipelineDone;
        const std::string name = pipeline.pipelineName;
        // No worker will end for this pipeline, so its dependants are released and launched from
        // here. This recurses if their launch fails too, but a failed pipeline is already done,
        // which bounds the depth.
        if (checkPipelineDependency(record, name) > 0) triggerReady(record);
        return;
    }
    ThreadManager* manager = record->pSinglePortrait->pThreadManager;
    manager->lockCmdThread();
    // The entry is added before the post, both under the mutex, so a waiter woken by the post
    // finds a thread to take. One post per entry keeps semaphore and list in step.
    record->cmdThreadV->push_back(thread);
    manager->postCmdSem();
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "cmdThreadV size: %lu, pThread: %p",
             static_cast<unsigned long>(record->cmdThreadV->size()), static_cast<void*>(thread));
    manager->unlockCmdThread();
    record->procPipeline = &pipeline;
    pipeline.state = kPipelineRunning;
    copy->procPipeline = &pipeline;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "test set pParams: %p, procPipeline: %p, pSinglePortrait: %p",
             static_cast<void*>(copy), static_cast<void*>(&pipeline), static_cast<void*>(record->pSinglePortrait));
    thread->post([copy] { procPipelineRoutine(copy); });
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "X");
}

void* procPipelineRoutine(void* argument) {
    DIZTraceScope trace("preprocPipelineRoutine");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "E");
    auto* copy = static_cast<SinglePortraitParallel*>(argument);
    if (copy == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "thread param is null");
        return nullptr;
    }
    // Kept in a local because triggerReady(copy) below stores newly launched pipelines in
    // copy->procPipeline, which then no longer names this one.
    ProcPipeline3_0* pipeline = copy->procPipeline;
    const std::string name = pipeline->pipelineName;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "test get pParams: %p, pSinglePortrait:%p, pPprocPipelineV: %p, size: %d, procPipeline: %p",
             argument, static_cast<void*>(copy->pSinglePortrait), static_cast<void*>(copy->pPprocPipelineV),
             static_cast<int>(copy->pPprocPipelineV->size()), static_cast<void*>(pipeline));
    // A Linux thread name holds 15 characters plus the terminator; pthread_setname_np refuses a
    // longer one with ERANGE, hence the cut.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
    char threadName[16] = {};
    pthread_getname_np(pthread_self(), threadName, sizeof(threadName));
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "pipelineName: %s, procAlgoList size: %d, threadName: %s", name.c_str(),
             static_cast<int>(pipeline->procAlgoList.size()), threadName);
    SinglePortrait* context = copy->pSinglePortrait;
    // Steps run without the processing mutex, which lets pipelines overlap. Their return values
    // are dropped: after a -1 the next step and the dependants still run, so a step has to check
    // its own inputs.
    for (const auto& step : pipeline->procAlgoList) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "pipelineName: %s algoName: %s, pFunc: %p", name.c_str(), step.second.c_str(),
                 reinterpret_cast<void*>(step.first));
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "pSPParam: %p", static_cast<void*>(context));
        if (stepHook()) stepHook()(step.second);
        step.first(context);
    }
    AlgoProcessData* d = context->procData;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "pipelineName: %s process done, skinMaskData: %p", name.c_str(),
             d != nullptr && d->pSnapFaceInfo != nullptr ? static_cast<void*>(d->pSnapFaceInfo->skinMaskData) : nullptr);
    {
        // Marking done, releasing dependants and launching them is one locked stretch. If A and B
        // end together and C waits for both, the second to get the lock empties C's list and
        // launches it once. The new thread is in cmdThreadV before this worker returns, where
        // waitAllProcessDone looks for it.
        ProcThreadLock lock(context->pThreadManager);
        pipeline->state = kPipelineDone;
        checkPipelineDependency(copy, name);
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "test use pParams: %p, pPprocPipelineV: %p, size: %d", argument,
                 static_cast<void*>(copy->pPprocPipelineV), static_cast<int>(copy->pPprocPipelineV->size()));
        triggerReady(copy);
    }
    untrackDelete(copy);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "X");
    return nullptr;
}

void startPipelineProcess(SinglePortraitParallel* record, std::vector<ProcPipeline3_0>&) {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "E");
    {
        ProcThreadLock lock(record->pSinglePortrait->pThreadManager);
        triggerReady(record);
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "X");
}

// Ends when the thread list is empty, not when the pipelines are done: one whose dependencies are
// never met stays waiting and does not hold up the capture.
void waitAllProcessDone(SinglePortraitParallel* record) {
    ThreadManager* manager = record->pSinglePortrait->pThreadManager;
    // Workers append to the list while this waits: it is read under the command-thread mutex only.
    auto size = [&] {
        manager->lockCmdThread();
        const int n = static_cast<int>(record->cmdThreadV->size());
        manager->unlockCmdThread();
        return n;
    };
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "cmdThreadV size: %d", size());
    int deleted = 0;
    for (;;) {
        manager->lockCmdThread();
        const bool empty = record->cmdThreadV->empty();
        manager->unlockCmdThread();
        if (empty) break;
        if (manager->waitCmdSem() != 0) {
            if (errno == EINVAL) continue;
            DIZ_LOGE(LOGIC, "semWait error (%s)", std::strerror(errno));
            return;
        }
        manager->lockCmdThread();
        // Oldest launch first. The delete comes after the unlock, so that workers can go on adding
        // threads while this one is taken down.
        DIZCmdThread* thread = record->cmdThreadV->front();
        record->cmdThreadV->erase(record->cmdThreadV->begin());
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "cmdThreadV size: %d", static_cast<int>(record->cmdThreadV->size()));
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "cmdThreadV size: %d, *iter: %p, pCmd: %p",
                 static_cast<int>(record->cmdThreadV->size()), static_cast<void*>(thread), static_cast<void*>(thread));
        manager->unlockCmdThread();
        untrackDelete(thread);
        ++deleted;
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "delete thread %d, size: %d", deleted, size());
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "X");
}

int doParallelProcess(SinglePortraitParallel* record) {
    AutoTimeCalculater timer("doParallelProcess", 20);
    int result = 0;
    if (record == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "pParams is null");
        result = -1;
    } else {
        startPipelineProcess(record, *record->pPprocPipelineV);
        waitAllProcessDone(record);
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "X, result: %d", result);
    return result;
}

int doALLProcess(SinglePortrait* context) {
    DIZTraceScope trace("doALLProcess");
    // The scope's tag index is not fixed anywhere; 20 as doParallelProcess's, so no row pins it.
    AutoTimeCalculater timer("doALLProcess", 20);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "E");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "do parallel process");
    if (context->pThreadManager == nullptr) return 0;
    // Face detection posts once per capture: posts an earlier capture left are forgotten.
    context->pThreadManager->resetFFDSem();
    // Both lists live on this stack frame and workers reach them through the record, so the
    // function has to wait for the workers before it returns.
    std::vector<ProcPipeline3_0> pipelines;
    std::vector<DIZCmdThread*> threads;
    SinglePortraitParallel* record = track(new (std::nothrow) SinglePortraitParallel());
    if (record == nullptr) return 0;
    record->pSinglePortrait = context;
    record->pPprocPipelineV = &pipelines;
    record->cmdThreadV = &threads;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "do parallel process, pParams: %p", static_cast<void*>(record));
    getProcAlgoList(record);
    doParallelProcess(record);
    SinglePortraitParam& p = context->algoParam;
    AlgoProcessData* d = context->procData;
    if (d != nullptr && d->dofMaskData != nullptr) {
        // The mask was left in procData by dvAridoDofmaskProcess. The pixels go first, as their
        // address is read from the record, and the field is cleared so that nobody follows it
        // later.
        DIZMemTrace::Native::free(d->dofMaskData->Y, dizBaseName(__FILE__), __LINE__);
        DIZMemTrace::Native::free(d->dofMaskData, dizBaseName(__FILE__), __LINE__);
        d->dofMaskData = nullptr;
    }
    DIZMemTrace::Native::free(p.listImage.image, dizBaseName(__FILE__), __LINE__);
    p.listImage.image = nullptr;
    portrait::freeCopy(p.baseCopy, dizBaseName(__FILE__), __LINE__);
    p.baseFrame.planes[0].data = nullptr;
    // doR2YProcess makes this copy and the segmentation frees it on the paths it reaches; this
    // call covers a capture in which it did not get that far.
    portrait::freeCopy(p.evCopy, dizBaseName(__FILE__), __LINE__);
    untrackDelete(record);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "X");
    return 0;
}

}  // namespace android
