#include "hdrtransform/DIZThreadPoolA.h"

#include <sys/prctl.h>
#include <unistd.h>

namespace android {

DIZThreadPoolA::DIZThreadPoolA(unsigned short threads, bool autoGrow, std::string name)
    : mThreads(threads), mAutoGrow(autoGrow), mName(std::move(name)), mOwnerPid(getpid()) {
    addThread(threads);
}

DIZThreadPoolA::~DIZThreadPoolA() {
    mRunning.store(false, std::memory_order_release);
    if (getpid() != mOwnerPid) {
        // A forked child (a death test, a child that exits): its copies of the workers, and of
        // their waits on the signal, never ran here. Nothing is signalled or joined, and the
        // thread records are not destroyed while joinable.
        static auto* kept = new std::vector<std::thread>();
        for (std::thread& t : mWorkers) kept->push_back(std::move(t));
        return;
    }
    // Running is read by the workers' wait under the task lock: passing through that lock after
    // the store means no worker is between its test and its wait when the wake goes out (else it
    // would sleep through it and the join below would never end).
    { std::lock_guard<std::mutex> lock(mTaskMutex); }
    mTaskSignal->notify_all();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(mGrowMutex);
        workers.swap(mWorkers);
    }
    for (std::thread& t : workers)
        if (t.joinable()) t.join();
    delete mTaskSignal;
}

size_t DIZThreadPoolA::startedThreads() {
    std::lock_guard<std::mutex> lock(mGrowMutex);
    return mWorkers.size();
}

void DIZThreadPoolA::addThread(unsigned short count) {
    if (!mRunning.load()) return;
    std::lock_guard<std::mutex> grow(mGrowMutex);
    for (; count > 0 && mWorkers.size() < kMaxThreads; --count) {
        const size_t index = mWorkers.size();
        mWorkers.emplace_back([this, index] { workerLoop(index); });
        std::lock_guard<std::mutex> lock(mTaskMutex);
        ++mIdle;
    }
}

void DIZThreadPoolA::workerLoop(size_t index) {
    const std::string name = mThreads < 2 ? mName : mName + "." + std::to_string(index);
    prctl(PR_SET_NAME, name.substr(0, 15).c_str(), 0, 0, 0);
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mTaskMutex);
            mTaskSignal->wait(lock, [this] { return !mRunning.load() || !mTasks.empty(); });
            if (!mRunning.load() && mTasks.empty()) return;
            --mIdle;
            task = std::move(mTasks.front());
            mTasks.pop_front();
        }
        task();
        if (mAutoGrow && mIdle.load() >= 1 && startedThreads() > mThreads) return;
        std::lock_guard<std::mutex> lock(mTaskMutex);
        ++mIdle;
    }
}

}  // namespace android
