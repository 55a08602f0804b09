// Command threads of the host. An object is one worker thread with a queue of tasks (a preview
// node's command thread); the statics act on the calling thread: priority and CPU binding.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace android {

class DIZCmdThread {
public:
    // Starts the thread (named after `name`, at most 15 characters shown).
    explicit DIZCmdThread(std::string name = "DIZCmdThread");
    // Runs what is queued, then ends and joins the thread.
    ~DIZCmdThread();
    DIZCmdThread(const DIZCmdThread&) = delete;
    DIZCmdThread& operator=(const DIZCmdThread&) = delete;

    // Queues a task; returns at once. Tasks run one at a time, in order.
    void post(std::function<void()> task);
    // Runs a task on the thread and waits for it (inline when called on the thread itself).
    void run(const std::function<void()>& task);
    // Waits until the queue is empty and no task runs.
    void waitIdle();

    size_t queueLength() const;  // tasks waiting, the running one not counted
    bool isBusy() const;         // a task runs now
    bool isCurrentThread() const;
    int threadId() const;        // the kernel thread id
    const std::string& name() const { return mName; }

    // The calling thread's scheduling priority (nice value); 0 restores the default.
    // Returns 0, or -1 when the system refuses it.
    static int setPriority(int priority);
    static int getPriority();

    // Binds the calling thread to the CPUs of mask (bit n = CPU n). Returns 0, or -1 when
    // no CPU of the mask is available (the binding is then unchanged).
    static int bindCpuCores(int mask);
    // The calling thread's CPU mask (CPUs 0..30).
    static int getCpuCores();
    // Reports thread threadId to the host as a UX thread of value uxValue (0 releases it)
    // through the node's data callback; only journalled here: "setUxthread(7000,3)". 0.
    static int setUxthread(int threadId, int uxValue, void* dataCallback);

    // Calls made through the statics above, one line each: "bindCpuCores(0x3) tid=1234".
    static std::vector<std::string> journal();
    static void clearJournal();

private:
    void loop();

    std::string mName;
    mutable std::mutex mLock;
    std::condition_variable mWake;
    std::condition_variable mIdle;
    std::deque<std::function<void()>> mTasks;
    bool mRunning = false;
    bool mStop = false;
    int mTid = 0;
    std::thread mThread;
};

}  // namespace android
