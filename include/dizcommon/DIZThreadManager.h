// Thread manager of the dependency-driven single portrait (one per context; the request points at
// it while a capture runs): the processing mutex
// (scheduling, and frame locking by concurrent stages and face information), the command-thread
// mutex (the list of launched threads), the command semaphore (one count per launched thread)
// and the FFD semaphore (face detection done; awaited by the HDR engines). No wait times out.
#pragma once

#include <pthread.h>

#include <cstdint>

namespace android {

class ThreadManager {
public:
    ThreadManager() {
        pthread_mutex_init(&mProcMutex, nullptr);
        pthread_mutex_init(&mCmdThreadMutex, nullptr);
        pthread_mutex_init(&mCmdMutex, nullptr);
        pthread_cond_init(&mCmdCond, nullptr);
        pthread_mutex_init(&mFFDMutex, nullptr);
        pthread_cond_init(&mFFDCond, nullptr);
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
    int waitFFDSem() { return wait(&mFFDMutex, &mFFDCond, &mFFDCount); }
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
