// One capture at a time per turbo HDR generation. A capture owns the generation during its
// register step, and from its first accepted pre-send, or from the start of its process step,
// until that process step (or its unregister) returns. Register and process wait, bounded, while
// another capture owns it; the end of a register step frees it, so overlapping captures whose
// steps wait for each other do not stall on it. A pre-send is accepted only while no other registered capture is still before its process
// step and none of the capture's earlier pre-sends was refused: the others' frames are added by
// their process steps. Cancels are kept per capture, so one capture's cancel never stops another's
// run. Cancel, get-info, the timer and the SDK's callbacks only read or write atomics here and
// never wait.
// A later capture that pre-sent while it was the only one registered still makes the register of
// an earlier one wait for its process step (bounded): its frames are in the engine.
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

    // Register: waits until no other capture owns the generation, then owns it until endRegister
    // and counts as registered (and as before its process step). False (logged) when the wait ran
    // out or the capture is null.
    bool enter(const void* capture, const char* entry);
    // Register of a request: as enter; a request destroyed while still registered is forgotten
    // by its release callback (no longer registered, owner or cancelled), so that it neither
    // keeps the engine alive nor holds the generation, and its address may serve a new request.
    bool enterRequest(AlgoProcessData* request, const char* entry);
    // End of the register step: the capture no longer owns the generation.
    void endRegister(const void* capture);
    // Process: the same wait, then owns the generation until release.
    bool take(const void* capture, const char* entry);
    // End of the process step: the capture no longer owns the generation; it stays registered,
    // past its process step.
    void release(const void* capture);
    // Pre-send: true for the owner, and for a capture none of whose pre-sends was refused when
    // nobody owns the generation and every other registered capture is past its process step (it
    // then owns it). Others are logged and refused. Never waits.
    bool mayPreSend(const void* capture, const char* entry);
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

    struct Entry {
        const void* capture;
        bool processed;  // its process step has returned
        bool refused;    // a pre-send was refused: its process step adds every frame
    };

    bool waitFor(const void* capture, const char* entry, std::unique_lock<std::mutex>& lock);
    bool enter(const void* capture, const char* entry, bool* added);
    std::vector<Entry>::iterator find(const void* capture);
    void forget(const void* capture);

    const char* mName;
    std::shared_ptr<Link> mLink;
    mutable std::mutex mMutex;
    std::condition_variable mFree;
    const void* mOwner = nullptr;
    std::vector<Entry> mRegistered;
    std::atomic<const void*> mCancelled[kCancelSlots] = {};
    std::atomic<const void*> mRunning{nullptr};
    std::atomic<int64_t> mWaitMs{kDefaultWaitMs};
};

// Owns the generation for one register step of a request; freed by the destructor.
class RegisterTurn {
public:
    RegisterTurn(CaptureOwner& owner, AlgoProcessData* request, const char* entry)
        : mOwner(owner), mCapture(request), mHeld(owner.enterRequest(request, entry)) {}
    ~RegisterTurn() {
        if (mHeld) mOwner.endRegister(mCapture);
    }
    RegisterTurn(const RegisterTurn&) = delete;
    RegisterTurn& operator=(const RegisterTurn&) = delete;
    explicit operator bool() const { return mHeld; }

private:
    CaptureOwner& mOwner;
    const void* mCapture;
    bool mHeld;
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
