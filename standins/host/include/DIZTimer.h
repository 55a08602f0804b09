// One-shot timer of the host: calls back once, on a thread of its own, after the given time,
// unless it is destroyed first (the destructor cancels the wait and joins the thread).
// Every start, firing and cancel is journalled.
#pragma once

#include <signal.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace android {

class DIZTimer {
public:
    using Callback = void (*)(union sigval);

    // type: the host's timer kind (logged only); value: handed to the callback.
    DIZTimer(int type, Callback callback, long seconds, long nanoseconds, int value = 0);
    // A watchdog scope over a third-party library call: fires after kWatchdogSeconds.
    static constexpr long kWatchdogSeconds = 10;
    DIZTimer(int type, Callback callback) : DIZTimer(type, callback, kWatchdogSeconds, 0) {}
    // The watchdog callback of third-party library calls: journals "timeout type=<value>".
    static void thirdPartyAlgoTimerFunc(union sigval value);
    ~DIZTimer();
    DIZTimer(const DIZTimer&) = delete;
    DIZTimer& operator=(const DIZTimer&) = delete;

    // True once the callback has been called.
    bool fired() const;

    // Tests: every later timer waits scale times its given time (1 restores real time).
    static void setTimeScale(double scale);

    // Lines "start type=8 seconds=15 ns=0", "fired type=8", "cancel type=8" in order (tests).
    static std::vector<std::string> journal();
    static void clearJournal();

private:
    void run(long seconds, long nanoseconds);

    int mType;
    Callback mCallback;
    int mValue;
    mutable std::mutex mMutex;
    std::condition_variable mCv;
    bool mCancelled = false;
    bool mFired = false;
    std::thread mThread;
};

}  // namespace android
