// One capture at a time per turbo HDR generation: the capture that registers owns the generation
// until its process step (or its unregister) returns. Others' register and process wait, bounded;
// their pre-sends are refused (the process step adds those frames). Cancels are kept per capture,
// so one capture's cancel never stops another's run. Cancel, get-info, the timer and the SDK's
// callbacks only read or write atomics here and never wait.
// Known stall, not yet mended: when a later capture registers first and one of its steps then
// waits for the earlier capture's steps, the earlier capture's register and process each wait out
// the limit and are refused.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace android {
struct AlgoProcessData;

namespace turbohdr {

class CaptureOwner {
public:
    static constexpr int kCancelSlots = 8;
    static constexpr int64_t kDefaultWaitMs = 20000;

    explicit CaptureOwner(const char* name);
    ~CaptureOwner();
    CaptureOwner(const CaptureOwner&) = delete;
    CaptureOwner& operator=(const CaptureOwner&) = delete;

    // Register: waits until no other capture owns the generation, then owns it and counts as
    // registered. False (logged) when the wait ran out or the capture is null.
    bool enter(const void* capture, const char* entry);
    // Register of a request: as enter; a request destroyed while still registered is forgotten
    // by its release callback (no longer registered, owner or cancelled), so that it neither
    // keeps the engine alive nor holds the generation, and its address may serve a new request.
    bool enterRequest(AlgoProcessData* request, const char* entry);
    // Process: the same wait; the owner stays until release.
    bool take(const void* capture, const char* entry);
    // End of the process step: the capture no longer owns the generation (it stays registered).
    void release(const void* capture);
    // Pre-send: true only for the owner; others are logged and refused. Never waits.
    bool mayPreSend(const void* capture, const char* entry) const;
    bool owns(const void* capture) const;

    // Unregister: the capture is no longer registered nor owner. True when it was the last
    // registered capture and nobody owns the generation: the caller then holds it to end the
    // engine or unload, and calls release(capture) after. False: leave the engine alone (logged).
    bool leave(const void* capture, const char* entry);

    // Cancel of a capture: on keeps its identity, off clears it. Never waits.
    void cancel(const void* capture, bool on);
    bool cancelled(const void* capture) const;
    // The SDK run under way (null outside a run).
    void beginRun(const void* capture, bool dropEarlierCancel);
    void endRun(const void* capture);
    const void* running() const { return mRunning.load(); }
    // The progress callback's test: the running capture's own cancel; outside a run any cancel.
    bool stopRequested() const;

    void setWaitLimit(std::chrono::milliseconds limit) { mWaitMs.store(limit.count()); }
    int64_t waitLimitMs() const { return mWaitMs.load(); }
    size_t registeredCount() const;
    // Back to the state at load (tests of one process).
    void reset();

private:
    // What a request's release callback reaches; cut when the owner goes first.
    struct Link {
        std::mutex mutex;
        CaptureOwner* owner;
    };

    bool waitFor(const void* capture, const char* entry, std::unique_lock<std::mutex>& lock);
    bool enter(const void* capture, const char* entry, bool* added);
    void forget(const void* capture);

    const char* mName;
    std::shared_ptr<Link> mLink;
    mutable std::mutex mMutex;
    std::condition_variable mFree;
    const void* mOwner = nullptr;
    std::vector<const void*> mRegistered;
    std::atomic<const void*> mCancelled[kCancelSlots] = {};
    std::atomic<const void*> mRunning{nullptr};
    std::atomic<int64_t> mWaitMs{kDefaultWaitMs};
};

// Owns the generation for one process step; released by the destructor.
class CaptureHold {
public:
    CaptureHold(CaptureOwner& owner, const void* capture, const char* entry)
        : mOwner(owner), mCapture(capture), mHeld(owner.take(capture, entry)) {}
    ~CaptureHold() {
        if (mHeld) mOwner.release(mCapture);
    }
    CaptureHold(const CaptureHold&) = delete;
    CaptureHold& operator=(const CaptureHold&) = delete;
    explicit operator bool() const { return mHeld; }

private:
    CaptureOwner& mOwner;
    const void* mCapture;
    bool mHeld;
};

// Marks the SDK run of a capture for the progress callback; ended by the destructor.
class RunMark {
public:
    RunMark(CaptureOwner& owner, const void* capture, bool dropEarlierCancel) : mOwner(owner), mCapture(capture) {
        owner.beginRun(capture, dropEarlierCancel);
    }
    ~RunMark() { mOwner.endRun(mCapture); }
    RunMark(const RunMark&) = delete;
    RunMark& operator=(const RunMark&) = delete;

private:
    CaptureOwner& mOwner;
    const void* mCapture;
};

}  // namespace turbohdr
}  // namespace android
