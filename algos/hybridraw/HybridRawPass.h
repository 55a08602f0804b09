// One library pass as the capture flow and the library's callbacks share it. The run sets the
// current request, waits a bounded time for the completion post and clears the request when it
// ends; callbacks reach the request only under the pass lock and only while a pass waits, so a
// late, second or missing callback can neither touch a finished request nor post a pass that no
// longer waits. A pass that gave up waiting owes its completion: a completion that comes within
// the grace period after it (the library cannot say which pass it means) is taken as that late one
// and touches nothing, so it cannot release the inputs of the pass running by then. The object
// lives as long as the process, so every post finds it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "DIZCommon.h"

namespace android {
namespace hybridraw {

// How long a run waits for the library's completion post (ms); settable for tests.
constexpr int kDefaultPassTimeoutMs = 10000;
int passTimeoutMs();
void setPassTimeoutMs(int ms);
// How long after a pass gave up waiting a completion is still taken as its late one:
// twice the bound, at least a second.
int owedGraceMs();

class PassState {
public:
    // Starts a pass of request: it becomes the current request and no post is counted.
    void begin(AlgoProcessData* request);
    // Waits up to timeoutMs for the post; true when it came. A wait that gives up makes the pass
    // owe its completion unless one comes before it ends.
    bool wait(int timeoutMs);
    // Ends the pass: the current request is cleared; later callbacks find none. True when a
    // completion came (also one that raced the end of the wait).
    bool end();

    // A completion callback: runs fn(request) under the lock and posts, once per pass. False
    // (fn not run) when no pass waits or the pass was already completed.
    template <class Fn>
    bool complete(Fn fn) {
        std::lock_guard<std::mutex> lock(mMutex);
        if (takeOwedLocked()) return false;
        if (mRequest == nullptr || mCompleted) return false;
        fn(mRequest);
        mCompleted = true;
        ++mCount;
        mCond.notify_all();
        return true;
    }

    // Runs fn(request) under the lock with the current request (null when none).
    template <class Fn>
    auto withRequest(Fn fn) -> decltype(fn(static_cast<AlgoProcessData*>(nullptr))) {
        std::lock_guard<std::mutex> lock(mMutex);
        return fn(mRequest);
    }

    AlgoProcessData* current();

private:
    // True (logged) when a completion is owed to an ended pass within its grace period: this one
    // is taken as it. An owed completion past the period is forgotten.
    bool takeOwedLocked();

    std::mutex mMutex;
    std::condition_variable mCond;
    AlgoProcessData* mRequest = nullptr;
    bool mCompleted = false;
    bool mGaveUp = false;
    int32_t mCount = 0;
    int32_t mOwed = 0;  // ended passes still owed a completion (at most kMaxOwed)
    std::chrono::steady_clock::time_point mOwedUntil{};
    static constexpr int32_t kMaxOwed = 4;
};

// Ends the pass when it leaves scope (early returns included).
class PassScope {
public:
    PassScope(PassState& pass, AlgoProcessData* request) : mPass(pass) { mPass.begin(request); }
    ~PassScope() { mPass.end(); }
    // Ends the pass now; true when a completion came.
    bool finish() { return mPass.end(); }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

private:
    PassState& mPass;
};

// The pass state of each version.
PassState& passStateV1();
PassState& passStateV2();

// The frame a completion keeps: base when 0 <= base < count, count - 1 when base >= count, else 0.
int keptFrame(int base, int count);
// Input slots a callback walks: max(1, frameNum), at most 24.
int callbackSlots(const AlgoProcessData* request);

}  // namespace hybridraw
}  // namespace android
