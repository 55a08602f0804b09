// Shared helpers of the capture job tests: log watching, hang detection, node building and a
// driver that runs a step's start and end the way the trigger manager does.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DIZCaptureJob.h"
#include "DIZCommon.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "LogMasks.h"
#include "PointerText.h"
#include <android/log.h>

namespace jobtest {

// Far beyond any wait of a working run: reaching it means a hang.
constexpr std::chrono::seconds kHangLimit{60};

// Fails the test and ends the process when the future is not ready within the hang limit
// (a hung thread cannot be joined).
template <typename T>
T awaitOrDie(std::future<T>& f, const char* what) {
    if (f.wait_for(kHangLimit) != std::future_status::ready) {
        ADD_FAILURE() << "hang: " << what;
        std::fprintf(stderr, "hang: %s\n", what);
        std::fflush(stderr);
        std::_Exit(2);
    }
    return f.get();
}

struct LogLine {
    int priority;
    std::string text;
};

// Collects every log line of the test; waits for lines to appear. The logger is swapped
// without holding the line mutex, which the sink takes under the log library's lock.
class LogWatch {
public:
    LogWatch() {
        __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
        __android_log_set_logger(&LogWatch::sink);
    }
    ~LogWatch() {
        __android_log_set_logger(__android_log_stderr_logger);
        std::lock_guard<std::mutex> g(mutex());
        pending().clear();
    }
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    // Index of the next line to come.
    size_t mark() {
        drain();
        return lines_.size();
    }
    // Waits until a line at or after from contains every needle; false at the hang limit.
    bool waitFor(const std::vector<std::string>& needles, size_t from = 0) {
        const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            drain();
            for (size_t i = from; i < lines_.size(); ++i) {
                if (containsAll(lines_[i].text, needles)) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    size_t count(const std::vector<std::string>& needles, size_t from = 0) {
        drain();
        size_t n = 0;
        for (size_t i = from; i < lines_.size(); ++i) n += containsAll(lines_[i].text, needles) ? 1 : 0;
        return n;
    }
    bool has(const std::string& needle, int priority = -1, size_t from = 0) {
        drain();
        for (size_t i = from; i < lines_.size(); ++i) {
            if (lines_[i].text.find(needle) != std::string::npos && (priority < 0 || lines_[i].priority == priority))
                return true;
        }
        return false;
    }

    // A line at or after from whose message, after the logger's prefix (up to the function's
    // "()  "), is exactly body.
    bool hasLine(const std::string& body, int priority = -1, size_t from = 0) {
        drain();
        for (size_t i = from; i < lines_.size(); ++i) {
            const std::string& t = lines_[i].text;
            const size_t at = t.find("()  ");
            if (at != std::string::npos && t.compare(at + 4, std::string::npos, body) == 0 &&
                (priority < 0 || lines_[i].priority == priority))
                return true;
        }
        return false;
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<LogLine>& pending() {
        static std::vector<LogLine> l;
        return l;
    }
    static void sink(const struct __android_logger_data* data, const char* message) {
        std::lock_guard<std::mutex> g(mutex());
        pending().push_back({data->priority, message != nullptr ? message : ""});
    }
    static bool containsAll(const std::string& text, const std::vector<std::string>& needles) {
        for (const std::string& n : needles) {
            if (text.find(n) == std::string::npos) return false;
        }
        return true;
    }
    void drain() {
        std::lock_guard<std::mutex> g(mutex());
        for (LogLine& l : pending()) lines_.push_back(std::move(l));
        pending().clear();
    }
    std::vector<LogLine> lines_;
};

// Enables every log mask for the test and restores the record afterwards.
using LogsOn = LogMasksOn;

inline AlgoNode step(const std::string& pipeline, int subAlgo, int funcType = ALGO_FUNC_PROCESS, int processType = 0) {
    AlgoNode n;
    n.pipelineName = pipeline;
    n.subAlgoType = static_cast<SubAlgoType>(subAlgo);
    n.funcType = static_cast<AlgoFuncType>(funcType);
    n.processType = processType;
    return n;
}

// Adds a copy of proto to the job as the manager does (entered in the memory tracker); a
// node with policyActive also gets its wait point. Returns the job's node.
inline AlgoNode* addNode(DIZCaptureJob& job, const AlgoNode& proto) {
    AlgoNode* n = new AlgoNode(proto);
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(n, sizeof(AlgoNode), "test", __LINE__));
    job.addAlgoNode(n);
    if (n->policyActive) {
        ActiveAlgoNode* a = new ActiveAlgoNode;
        a->algoNode = n;
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(a, sizeof(ActiveAlgoNode), "test", __LINE__));
        job.addActiveNode(a);
    }
    return n;
}

// A request with an identity and a sequence id.
inline std::unique_ptr<android::AlgoProcessData> request(int64_t identity) {
    auto r = std::make_unique<android::AlgoProcessData>();
    r->identity = identity;
    r->captureSequenceId = identity;
    return r;
}

// Step start as the manager runs it: under the job's mutex, wait while paused, reset the
// status, find the node, store the request's ids and apply the start policy.
inline void stepBegin(DIZCaptureJob& job, const AlgoNode& probe, android::AlgoProcessData* req) {
    std::lock_guard<std::mutex> jl(job.jobMutex);
    job.waitWhilePaused();
    job.resetJobStatus();
    AlgoNode* n = job.getTargetNode(probe);
    if (n == nullptr) return;
    bool policy = false;
    {
        std::lock_guard<std::mutex> g(DIZCaptureJob::sGlobalJobMutex);
        n->identity = req->identity;
        n->captureSeqId = req->captureSequenceId;
        policy = n->policyActive;
    }
    if (policy) job.nodeStartWaitIfNeed(n, req);
}

// Step end as the manager runs it: pause loop, wake-up, node removal.
inline void stepEnd(DIZCaptureJob& job, const AlgoNode& probe, android::AlgoProcessData* req) {
    AlgoNode* n = job.getTargetNode(probe);
    if (n == nullptr) return;
    int32_t pause = 0;
    int32_t wake = 0;
    {
        std::lock_guard<std::mutex> g(DIZCaptureJob::sGlobalJobMutex);
        pause = n->pauseJob;
        wake = n->wakeUpType;
    }
    if (pause != 0) {
        std::lock_guard<std::mutex> jl(job.jobMutex);
        while (job.pauseJobIfNeed(n, req)) job.waitWhilePaused();
        job.resetJobStatus();
    }
    if (wake != 0) job.wakeUpIfNeed(n, req);
    job.removeAlgoNode(n);
}

// Reads a job field under the global job mutex.
template <typename F>
auto locked(F f) {
    std::lock_guard<std::mutex> g(DIZCaptureJob::sGlobalJobMutex);
    return f();
}

}  // namespace jobtest
