// Thread manager of the dependency-driven single portrait (one per context; the request points at
// it while a capture runs): the processing mutex
// (scheduling, and frame locking by concurrent stages and face information), the command-thread
// mutex (the list of launched threads), the command semaphore (one count per launched thread)
// and the FFD semaphore (face detection done; awaited by the HDR engines). The command wait has
// its post from the launch itself; the FFD wait gives up after the wait limit (ETIMEDOUT), so an
// HDR routine whose face detection never ends fails instead of holding the capture for good.
#pragma once

#include <pthread.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace android {

class ThreadManager {
public:
    // How long an HDR routine waits for face detection, in milliseconds.
    static constexpr int kDefaultFFDWaitMs = 5000;

    ThreadManager() {
        pthread_mutex_init(&mProcMutex, nullptr);
        pthread_mutex_init(&mCmdThreadMutex, nullptr);
        pthread_mutex_init(&mCmdMutex, nullptr);
        pthread_cond_init(&mCmdCond, nullptr);
        pthread_mutex_init(&mFFDMutex, nullptr);
        pthread_condattr_t attr;
        pthread_condattr_init(&attr);
        pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
        pthread_cond_init(&mFFDCond, &attr);
        pthread_condattr_destroy(&attr);
    }
    ~ThreadManager() {
        pthread_mutex_destroy(&mProcMutex);
        pthread_mutex_destroy(&mCmdThreadMutex);
        pthread_mutex_destroy(&mCmdMutex);
        pthread_cond_destroy(&mCmdCond);
        pthread_mutex_destroy(&mFFDMutex);
        pthread_cond_destroy(&mFFDCond);
        mCmdCount = 0;
        mFFDCount = 0;
    }
    ThreadManager(const ThreadManager&) = delete;
    ThreadManager& operator=(const ThreadManager&) = delete;

    int init() { return 0; }
    int lockProcThread() { return pthread_mutex_lock(&mProcMutex), 0; }
    int unlockProcThread() { return pthread_mutex_unlock(&mProcMutex), 0; }
    int lockCmdThread() { return pthread_mutex_lock(&mCmdThreadMutex), 0; }
    int unlockCmdThread() { return pthread_mutex_unlock(&mCmdThreadMutex), 0; }
    int postCmdSem() { return post(&mCmdMutex, &mCmdCond, &mCmdCount); }
    int waitCmdSem() { return wait(&mCmdMutex, &mCmdCond, &mCmdCount); }
    int postFFDSem() { return post(&mFFDMutex, &mFFDCond, &mFFDCount); }
    // 0 after a post, ETIMEDOUT when none came within the wait limit.
    int waitFFDSem() {
        timespec until{};
        clock_gettime(CLOCK_MONOTONIC, &until);
        const int ms = ffdWaitMs();
        until.tv_sec += ms / 1000;
        until.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
        if (until.tv_nsec >= 1000000000L) {
            until.tv_sec += 1;
            until.tv_nsec -= 1000000000L;
        }
        pthread_mutex_lock(&mFFDMutex);
        int rc = 0;
        while (mFFDCount == 0 && rc != ETIMEDOUT) rc = pthread_cond_timedwait(&mFFDCond, &mFFDMutex, &until);
        const bool posted = mFFDCount != 0;
        if (posted) --mFFDCount;
        pthread_mutex_unlock(&mFFDMutex);
        return posted ? 0 : ETIMEDOUT;
    }
    void setFFDWaitMs(int ms) {
        pthread_mutex_lock(&mFFDMutex);
        mFFDWaitMs = ms < 0 ? 0 : ms;
        pthread_mutex_unlock(&mFFDMutex);
    }
    int ffdWaitMs() {
        pthread_mutex_lock(&mFFDMutex);
        const int ms = mFFDWaitMs;
        pthread_mutex_unlock(&mFFDMutex);
        return ms;
    }
    // Forgets posts that no waiter took: a capture starts with none.
    void resetFFDSem() {
        pthread_mutex_lock(&mFFDMutex);
        mFFDCount = 0;
        pthread_mutex_unlock(&mFFDMutex);
    }
    uint32_t ffdCount() {
        pthread_mutex_lock(&mFFDMutex);
        const uint32_t n = mFFDCount;
        pthread_mutex_unlock(&mFFDMutex);
        return n;
    }

private:
    static int post(pthread_mutex_t* mutex, pthread_cond_t* cond, uint32_t* count) {
        pthread_mutex_lock(mutex);
        ++*count;
        pthread_cond_signal(cond);
        pthread_mutex_unlock(mutex);
        return 0;
    }
    static int wait(pthread_mutex_t* mutex, pthread_cond_t* cond, uint32_t* count) {
        pthread_mutex_lock(mutex);
        while (*count == 0) pthread_cond_wait(cond, mutex);
        --*count;
        pthread_mutex_unlock(mutex);
        return 0;
    }

    pthread_mutex_t mProcMutex;
    pthread_mutex_t mCmdThreadMutex;
    uint32_t mCmdCount = 0;
    pthread_mutex_t mCmdMutex;
    pthread_cond_t mCmdCond;
    uint32_t mFFDCount = 0;
    pthread_mutex_t mFFDMutex;
    pthread_cond_t mFFDCond;
    int mFFDWaitMs = kDefaultFFDWaitMs;
};

// Holds the processing mutex for a scope.
class ProcThreadLock {
public:
    explicit ProcThreadLock(ThreadManager* m) : m_(m) {
        if (m_ != nullptr) m_->lockProcThread();
    }
    ~ProcThreadLock() {
        if (m_ != nullptr) m_->unlockProcThread();
    }
    ProcThreadLock(const ProcThreadLock&) = delete;
    ProcThreadLock& operator=(const ProcThreadLock&) = delete;

private:
    ThreadManager* m_;
};

}  // namespace android
