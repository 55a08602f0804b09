// Command threads: one worker with a task queue per object; priority and CPU binding of the
// calling thread.
#include "DIZCmdThread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "HostCoreLog.h"

namespace android {

namespace {

constexpr int kMaxCpus = 31;

std::mutex gJournalMutex;
std::vector<std::string>& journalLines() {
    static std::vector<std::string> lines;
    return lines;
}

pid_t currentTid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

void record(const char* op, const char* shown) {
    char text[96];
    snprintf(text, sizeof(text), "%s(%s) tid=%d", op, shown, static_cast<int>(currentTid()));
    std::lock_guard<std::mutex> lock(gJournalMutex);
    journalLines().emplace_back(text);
}

void record(const char* op, const char* valueFormat, int value) {
    char shown[32];
    snprintf(shown, sizeof(shown), valueFormat, value);
    record(op, shown);
}

}  // namespace

DIZCmdThread::DIZCmdThread(std::string name) : mName(std::move(name)) {
    std::unique_lock<std::mutex> lock(mLock);
    mThread = std::thread([this] { loop(); });
    mIdle.wait(lock, [this] { return mTid != 0; });
}

DIZCmdThread::~DIZCmdThread() {
    {
        std::lock_guard<std::mutex> lock(mLock);
        mStop = true;
    }
    mWake.notify_all();
    if (mThread.joinable()) mThread.join();
}

void DIZCmdThread::loop() {
    pthread_setname_np(pthread_self(), mName.substr(0, 15).c_str());
    std::unique_lock<std::mutex> lock(mLock);
    mTid = static_cast<int>(currentTid());
    mIdle.notify_all();
    for (;;) {
        mWake.wait(lock, [this] { return mStop || !mTasks.empty(); });
        if (mTasks.empty()) break;  // stopping with nothing left
        std::function<void()> task = std::move(mTasks.front());
        mTasks.pop_front();
        mRunning = true;
        lock.unlock();
        task();
        lock.lock();
        mRunning = false;
        if (mTasks.empty()) mIdle.notify_all();
    }
}

void DIZCmdThread::post(std::function<void()> task) {
    if (!task) return;
    {
        std::lock_guard<std::mutex> lock(mLock);
        mTasks.push_back(std::move(task));
    }
    mWake.notify_one();
}

void DIZCmdThread::run(const std::function<void()>& task) {
    if (!task) return;
    if (isCurrentThread()) {
        task();
        return;
    }
    std::mutex doneLock;
    std::condition_variable doneCv;
    bool done = false;
    post([&] {
        task();
        std::lock_guard<std::mutex> g(doneLock);
        done = true;
        doneCv.notify_all();
    });
    std::unique_lock<std::mutex> g(doneLock);
    doneCv.wait(g, [&] { return done; });
}

void DIZCmdThread::waitIdle() {
    if (isCurrentThread()) return;
    std::unique_lock<std::mutex> lock(mLock);
    mIdle.wait(lock, [this] { return mTasks.empty() && !mRunning; });
}

size_t DIZCmdThread::queueLength() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mTasks.size();
}

bool DIZCmdThread::isBusy() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mRunning;
}

bool DIZCmdThread::isCurrentThread() const { return std::this_thread::get_id() == mThread.get_id(); }

int DIZCmdThread::threadId() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mTid;
}

int DIZCmdThread::setPriority(int priority) {
    record("setPriority", "%d", priority);
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(currentTid()), priority) != 0) {
        HOST_LOGW("setPriority(%d): %s", priority, strerror(errno));
        return -1;
    }
    return 0;
}

int DIZCmdThread::getPriority() {
    errno = 0;
    int value = getpriority(PRIO_PROCESS, static_cast<id_t>(currentTid()));
    return (value == -1 && errno != 0) ? 0 : value;
}

int DIZCmdThread::bindCpuCores(int mask) {
    record("bindCpuCores", "0x%x", mask);
    cpu_set_t available;
    CPU_ZERO(&available);
    if (sched_getaffinity(0, sizeof(available), &available) != 0) return -1;
    cpu_set_t wanted;
    CPU_ZERO(&wanted);
    int count = 0;
    for (int cpu = 0; cpu < kMaxCpus; ++cpu) {
        if ((mask & (1 << cpu)) != 0) {
            CPU_SET(cpu, &wanted);
            ++count;
        }
    }
    if (count == 0 || sched_setaffinity(0, sizeof(wanted), &wanted) != 0) {
        HOST_LOGW("bindCpuCores(0x%x): %s", mask, count == 0 ? "empty mask" : strerror(errno));
        return -1;
    }
    return 0;
}

int DIZCmdThread::setUxthread(int threadId, int uxValue, void* dataCallback) {
    (void)dataCallback;
    char shown[32];
    snprintf(shown, sizeof(shown), "%d,%d", threadId, uxValue);
    record("setUxthread", shown);
    return 0;
}

int DIZCmdThread::getCpuCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return 0;
    int mask = 0;
    for (int cpu = 0; cpu < kMaxCpus; ++cpu) {
        if (CPU_ISSET(cpu, &set)) mask |= 1 << cpu;
    }
    return mask;
}

std::vector<std::string> DIZCmdThread::journal() {
    std::lock_guard<std::mutex> lock(gJournalMutex);
    return journalLines();
}

void DIZCmdThread::clearJournal() {
    std::lock_guard<std::mutex> lock(gJournalMutex);
    journalLines().clear();
}

}  // namespace android
