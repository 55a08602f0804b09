// A small task pool: commit hands a function and its arguments (bound by value) to a worker and
// returns the future of its result. With no initial thread the task runs on the committing thread;
// with auto-grow, commits add workers on demand (at most 8 ever started) and idle extra workers end.
// After destruction has begun a commit queues nothing and its future reports a broken promise;
// tasks queued before still run before the destructor returns. In a process forked from the one
// that built the pool (whose workers do not exist there) the destructor joins nothing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace android {

class DIZThreadPoolA {
public:
    static constexpr size_t kMaxThreads = 8;

    DIZThreadPoolA(unsigned short threads, bool autoGrow, std::string name);
    ~DIZThreadPoolA();
    DIZThreadPoolA(const DIZThreadPoolA&) = delete;
    DIZThreadPoolA& operator=(const DIZThreadPoolA&) = delete;

    template <typename F, typename... Args>
    auto commit(F&& f, Args&&... args) -> std::future<std::invoke_result_t<F, Args...>> {
        using R = std::invoke_result_t<F, Args...>;
        auto task = std::make_shared<std::packaged_task<R()>>(
            std::bind(std::forward<F>(f), std::forward<Args>(args)...));
        std::future<R> future = task->get_future();
        if (mThreads == 0) {
            (*task)();
            return future;
        }
        if (!mRunning.load()) return future;
        {
            std::lock_guard<std::mutex> lock(mTaskMutex);
            mTasks.emplace_back([task] { (*task)(); });
        }
        if (mAutoGrow && mIdle.load() < 1 && startedThreads() < kMaxThreads) addThread(1);
        mTaskSignal->notify_one();
        return future;
    }

    // Starts up to count further workers (none once stopping, none past the limit).
    void addThread(unsigned short count);
    // False from the start of destruction.
    bool running() const { return mRunning.load(); }
    size_t startedThreads();

private:
    void workerLoop(size_t index);

    unsigned short mThreads;
    bool mAutoGrow;
    std::string mName;
    std::vector<std::thread> mWorkers;
    std::deque<std::function<void()>> mTasks;
    std::mutex mTaskMutex;
    std::mutex mGrowMutex;
    // Owned; left alone in a forked child, where destroying it would wait for the parent's waiters.
    std::condition_variable* mTaskSignal = new std::condition_variable();
    std::atomic<bool> mRunning{true};
    std::atomic<int> mIdle{0};
    int mOwnerPid;
};

}  // namespace android
