// Host pipeline runner: a check of the stage set, then the stages on worker threads.
#include "PipelineRunner.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"
#include "PipelineConstructor.h"
#include "pipeline_log.h"

namespace android {
namespace pipeline {

// Checks that a set of stages can finish, then runs it on worker threads in dependency order.
// check refuses duplicate names, unknown dependencies and cycles; run counts the open dependencies
// again and lets workers take stages from a ready queue, where each finished stage releases those
// waiting for it. The queue, the counters and the result are shared under one mutex, while the
// steps run outside it. Resolver, hooks and preset names are read without a lock, so they must be
// set before run.
PipelineRunner::PipelineRunner(int threadCount) : mThreadCount(threadCount), mPreset{kEndCaptureParallelProc} {}

void PipelineRunner::setStepResolver(StepResolver resolver) { mResolver = std::move(resolver); }

void PipelineRunner::setStepHooks(StepHook begin, StepHook end) {
    mBegin = std::move(begin);
    mEnd = std::move(end);
}

// Replaces the whole list, including the name the constructor put in. Preset names count as
// already done: stages may depend on them although no stage has that name.
void PipelineRunner::setPresetDependencies(std::vector<std::string> names) { mPreset = std::move(names); }

PipelineRunResult PipelineRunner::check(const std::vector<ProcPipeline>& pipelines) const {
    PipelineRunResult result;
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < pipelines.size(); ++i) {
        // Dependencies refer to stages by name, so a second stage of the same name would make them
        // ambiguous; the check stops at the first one.
        if (!index.emplace(pipelines[i].pipelineName, i).second) {
            result.status = PIPELINE_RUN_DUPLICATE_STAGE;
            result.error = "two stages named " + pipelines[i].pipelineName;
            result.badStages.push_back(pipelines[i].pipelineName);
            PIPE_LOGE("%s", result.error.c_str());
            return result;
        }
    }
    std::set<std::string> preset(mPreset.begin(), mPreset.end());
    for (const ProcPipeline& p : pipelines) {
        for (const std::string& d : p.dependency) {
            if (index.count(d) || preset.count(d)) continue;
            result.status = PIPELINE_RUN_MISSING_DEPENDENCY;
            result.error = p.pipelineName + " waits for " + d + ", which no stage carries";
            // The loop goes on after a hit, so all missing names are logged; a stage missing two
            // is listed twice, and error keeps the last message.
            result.badStages.push_back(p.pipelineName);
            PIPE_LOGE("%s", result.error.c_str());
        }
    }
    if (result.status != PIPELINE_RUN_OK) return result;
    // Play the set through; what never gets ready lies on or behind a cycle.
    std::vector<int> waiting(pipelines.size(), 0);
    std::vector<std::vector<size_t>> next(pipelines.size());
    std::deque<size_t> ready;
    for (size_t i = 0; i < pipelines.size(); ++i) {
        for (const std::string& d : pipelines[i].dependency) {
            auto it = index.find(d);
            if (it == index.end()) continue;  // a preset name
            ++waiting[i];
            // Counter and list grow together, so a dependency named twice is counted twice and
            // also released twice.
            next[it->second].push_back(i);
        }
        if (waiting[i] == 0) ready.push_back(i);
    }
    size_t done = 0;
    while (!ready.empty()) {
        size_t i = ready.front();
        ready.pop_front();
        ++done;
        for (size_t n : next[i]) {
            // With A free, B behind A, and C behind A and B, the counts start at 0, 1, 2. A brings
            // them to 0, 0, 1 and B then frees C, so done reaches 3.
            if (--waiting[n] == 0) ready.push_back(n);
        }
    }
    if (done != pipelines.size()) {
        result.status = PIPELINE_RUN_CYCLE;
        result.error = "stages wait for each other:";
        for (size_t i = 0; i < pipelines.size(); ++i) {
            if (waiting[i] > 0) {
                result.badStages.push_back(pipelines[i].pipelineName);
                result.error += " " + pipelines[i].pipelineName;
            }
        }
        PIPE_LOGE("%s", result.error.c_str());
    }
    return result;
}

namespace {

int currentTid() { return static_cast<int>(gettid()); }

}  // namespace

// Blocks until all stages are finished. The stages are used in place and the hooks get pointers
// into the vector, so it must not be resized meanwhile.
PipelineRunResult PipelineRunner::run(std::vector<ProcPipeline>* pipelines, AlgoProcessData* request) {
    if (!pipelines || mThreadCount < 1) {
        PipelineRunResult bad;
        bad.status = PIPELINE_RUN_BAD_ARGUMENT;
        bad.error = !pipelines ? "no pipelines" : "no worker thread";
        PIPE_LOGE("%s", bad.error.c_str());
        return bad;
    }
    // With a cycle the finished count would never reach the number of stages, and the workers
    // would wait forever.
    PipelineRunResult result = check(*pipelines);
    if (result.status != PIPELINE_RUN_OK) return result;
    std::vector<ProcPipeline>& stages = *pipelines;
    DIZParamsHolder* holder = request ? request->pParamsHolder : nullptr;
    if (!holder) PIPE_LOGW("request %p has no parameter holder: process_type not stored", static_cast<void*>(request));

    std::map<std::string, size_t> index;
    for (size_t i = 0; i < stages.size(); ++i) index[stages[i].pipelineName] = i;
    std::vector<int> waiting(stages.size(), 0);
    std::vector<std::vector<size_t>> next(stages.size());
    std::deque<size_t> ready;
    for (size_t i = 0; i < stages.size(); ++i) {
        for (const std::string& d : stages[i].dependency) {
            auto it = index.find(d);
            if (it == index.end()) continue;
            ++waiting[i];
            next[it->second].push_back(i);
        }
        if (waiting[i] == 0) ready.push_back(i);
    }

    std::mutex mutex;
    std::condition_variable cv;
    size_t finished = 0;
    bool anyFailed = false;

    auto runStage = [&](size_t si) -> StageRunRecord {
        ProcPipeline& stage = stages[si];
        StageRunRecord rec;
        rec.name = stage.pipelineName;
        rec.threadId = currentTid();
        // The key carries the thread id, so stages running side by side do not overwrite each
        // other's value: thread 1234 uses "process_type1234".
        const std::string key = "process_type" + std::to_string(rec.threadId);
        for (size_t k = 0; k < stage.procAlgoList.size(); ++k) {
            const algolistKeyValueS& step = stage.procAlgoList[k];
            StepRunRecord sr;
            sr.index = static_cast<int>(k);
            sr.subAlgo = step.subAlgo;
            sr.funcType = step.funcType;
            sr.processType = step.processType;
            StepFunc fn = nullptr;
            // The unit's own function comes first; the resolver is asked only when the step has no
            // unit.
            if (AlgoUnit* unit = stage.getAlgoUnit(static_cast<int>(k))) {
                sr.funcName = unit->algoFuncName;
                fn = unit->func;
            } else if (mResolver) {
                fn = mResolver(step.subAlgo, step.funcType);
            }
            // Stored before the begin hook and the step function, so both can already read it.
            if (holder) holder->setValue(key, std::to_string(step.processType));
            if (mBegin) mBegin(&stage, sr.index, request);
            // The clock starts after the begin hook and stops before the end hook, so the time
            // covers the step function alone.
            auto t0 = std::chrono::steady_clock::now();
            if (fn) {
                sr.status = fn(request);
            } else {
                // A step without a function counts as failed with -1, but the end hook still runs
                // for it.
                sr.status = -1;
                PIPE_LOGE("%s step %zu: no function for sub-algorithm %d, function type %d", rec.name.c_str(), k,
                          step.subAlgo, step.funcType);
            }
            sr.timeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (mEnd) mEnd(&stage, sr.index, request);
            if (sr.status != 0) {
                PIPE_LOGW("%s step %zu (%d/%d/%d) returned %d", rec.name.c_str(), k, step.subAlgo, step.funcType,
                          step.processType, sr.status);
                // Keeps the first failure of the stage. Later steps still run, and so do the
                // stages waiting for this one.
                if (rec.status == 0) rec.status = sr.status;
            }
            rec.steps.push_back(std::move(sr));
        }
        return rec;
    };

    auto worker = [&]() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            // The second condition lets idle workers leave at the end, and also ends an empty
            // stage set at once.
            cv.wait(lock, [&] { return !ready.empty() || finished == stages.size(); });
            if (ready.empty()) return;  // everything finished
            size_t si = ready.front();
            ready.pop_front();
            // The place is taken at the start, so results are listed in starting order. The index
            // is kept instead of a reference because another worker may grow the vector meanwhile.
            size_t slot = result.stages.size();
            result.stages.emplace_back();
            result.stages[slot].name = stages[si].pipelineName;
            // Released while the stage runs; otherwise the stages would run one after another.
            lock.unlock();
            PIPE_LOGI("start %s", stages[si].pipelineName.c_str());
            StageRunRecord rec = runStage(si);
            lock.lock();
            if (rec.status != 0) anyFailed = true;
            result.stages[slot] = std::move(rec);
            ++finished;
            for (size_t n : next[si]) {
                if (--waiting[n] == 0) ready.push_back(n);
            }
            // Wakes all workers, since one stage can free several others, and the last one must
            // let everybody leave.
            cv.notify_all();
        }
    };

    std::vector<std::thread> threads;
    for (int i = 0; i < mThreadCount; ++i) {
        try {
            threads.emplace_back(worker);
        } catch (const std::system_error& e) {
            PIPE_LOGE("worker %d not started: %s", i, e.what());
            // Carries on with the threads already started; fewer workers only make the run slower.
            break;
        }
    }
    if (threads.empty()) worker();  // no thread could start: run on the caller's
    // The workers use this function's locals by reference, so they must all end before it returns;
    // after the joins the counters can be read without the lock.
    for (std::thread& t : threads) t.join();
    result.status = anyFailed ? PIPELINE_RUN_STEP_FAILED : PIPELINE_RUN_OK;
    PIPE_LOGI("%zu stages run on %d threads, status %d", finished, mThreadCount, result.status);
    return result;
}

}  // namespace pipeline
}  // namespace android
