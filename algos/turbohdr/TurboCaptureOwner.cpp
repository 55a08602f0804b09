/*
 * Serialises captures with one owner pointer and a list of registered captures, both under mMutex,
 * and a condition variable that wakes waiters when the owner goes. A capture enters, ends its
 * register step, may pre-send, takes and releases its process step, then leaves. Cancels and the
 * running capture sit in atomics outside that mutex, so a callback can read them while another
 * thread holds it.
 */
#include "turbohdr/TurboCaptureOwner.h"

#include <algorithm>

#include "DIZInterfaceLog.h"
#include "dizcommon/AlgoProcessData.h"

namespace android {
namespace turbohdr {

CaptureOwner::CaptureOwner(const char* name) : mName(name), mLink(std::make_shared<Link>()) { mLink->owner = this; }

// Taking the link's mutex lets a release callback already inside forget finish first; later
// callbacks find a null owner and do nothing.
CaptureOwner::~CaptureOwner() {
    std::lock_guard<std::mutex> lock(mLink->mutex);
    mLink->owner = nullptr;
}

// Call with mMutex held through lock; the wait drops it and holds it again on return. Success only
// means the generation is free or already this capture's, so the caller must set mOwner before
// unlocking.
bool CaptureOwner::waitFor(const void* capture, const char* entry, std::unique_lock<std::mutex>& lock) {
    if (capture == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "%s: no capture", entry);
        return false;
    }
    if (mOwner == nullptr || mOwner == capture) return true;
    const int64_t limit = mWaitMs.load();
    DIZ_LOGI(ALGO_TURBO_HDR, "%s: %s capture %p waits for capture %p", entry, mName, capture, mOwner);
    const bool free = mFree.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(limit, 0)),
                                     [this, capture] { return mOwner == nullptr || mOwner == capture; });
    if (!free) {
        DIZ_LOGE(ALGO_TURBO_HDR, "%s: %s busy with capture %p for %lld ms, capture %p refused", entry, mName, mOwner,
                 static_cast<long long>(limit), capture);
        return false;
    }
    return true;
}

std::vector<CaptureOwner::Entry>::iterator CaptureOwner::find(const void* capture) {
    return std::find_if(mRegistered.begin(), mRegistered.end(), [capture](const Entry& e) { return e.capture == capture; });
}

bool CaptureOwner::enter(const void* capture, const char* entry, bool* added) {
    std::unique_lock<std::mutex> lock(mMutex);
    if (!waitFor(capture, entry, lock)) return false;
    mOwner = capture;
    const auto at = find(capture);
    *added = at == mRegistered.end();
    // Registering again reuses the entry and resets both flags, so an earlier processed or refused
    // state does not carry over to the new round.
    if (*added) {
        mRegistered.push_back({capture, false, false});
    } else {
        *at = {capture, false, false};
    }
    return true;
}

bool CaptureOwner::enter(const void* capture, const char* entry) {
    bool added = false;
    return enter(capture, entry, &added);
}

bool CaptureOwner::enterRequest(AlgoProcessData* request, const char* entry) {
    bool added = false;
    if (!enter(request, entry, &added)) return false;
    // Only a new entry adds a callback, so repeated register steps of one request do not pile them
    // up. The callback holds the link by shared pointer and therefore never touches a destroyed
    // owner.
    if (added) {
        request->addReleaseCallback([link = mLink](AlgoProcessData* gone) {
            std::lock_guard<std::mutex> lock(link->mutex);
            if (link->owner != nullptr) link->owner->forget(gone);
        });
    }
    return true;
}

void CaptureOwner::forget(const void* capture) {
    cancel(capture, false);
    bool wasOwner = false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto at = find(capture);
        const bool wasRegistered = at != mRegistered.end();
        if (wasRegistered) mRegistered.erase(at);
        wasOwner = mOwner == capture;
        if (wasOwner) mOwner = nullptr;
        // A capture that left normally is found in neither place, so its release callback ends
        // here without a warning.
        if (!wasRegistered && !wasOwner) return;
        DIZ_LOGW(ALGO_TURBO_HDR, "%s: capture %p destroyed without unregister, forgotten (%zu registered)", mName,
                 capture, mRegistered.size());
    }
    if (wasOwner) mFree.notify_all();
}

void CaptureOwner::endRegister(const void* capture) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // A caller that is not the owner changes nothing, so a late call cannot free another
        // capture's hold.
        if (mOwner != capture) return;
        mOwner = nullptr;
    }
    mFree.notify_all();
}

bool CaptureOwner::take(const void* capture, const char* entry) {
    std::unique_lock<std::mutex> lock(mMutex);
    if (!waitFor(capture, entry, lock)) return false;
    mOwner = capture;
    return true;
}

void CaptureOwner::release(const void* capture) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mOwner != capture) return;
        mOwner = nullptr;
        // After a leave that returned true the capture has no entry any more; this call then only
        // gives up the ownership.
        const auto at = find(capture);
        if (at != mRegistered.end()) at->processed = true;
    }
    mFree.notify_all();
}

bool CaptureOwner::owns(const void* capture) const {
    std::lock_guard<std::mutex> lock(mMutex);
    return capture != nullptr && mOwner == capture;
}

bool CaptureOwner::mayPreSend(const void* capture, const char* entry) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (capture != nullptr && mOwner == capture) return true;
    const auto at = find(capture);
    // With A and B registered and neither processed, a pre-send of A is refused. The refusal
    // sticks: even once B is processed, A stays refused until it registers again or becomes owner
    // through take.
    const bool othersBefore = std::any_of(mRegistered.begin(), mRegistered.end(), [capture](const Entry& e) {
        return e.capture != capture && !e.processed;
    });
    if (at == mRegistered.end()) {
        DIZ_LOGE(ALGO_TURBO_HDR, "%s: capture %p not registered with %s, frame left to its process step", entry,
                 capture, mName);
        return false;
    }
    if (mOwner == nullptr && !at->processed && !at->refused && !othersBefore) {
        mOwner = capture;
        return true;
    }
    at->refused = true;
    if (mOwner != nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "%s: %s owned by capture %p, frame of capture %p left to its process step", entry,
                 mName, mOwner, capture);
    } else {
        DIZ_LOGE(ALGO_TURBO_HDR, "%s: %s shared by %zu registered captures, frame of capture %p left to its process step",
                 entry, mName, mRegistered.size(), capture);
    }
    return false;
}

bool CaptureOwner::leave(const void* capture, const char* entry) {
    cancel(capture, false);
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto at = find(capture);
        if (at != mRegistered.end()) mRegistered.erase(at);
        if (mOwner == capture) mOwner = nullptr;
        // The last capture becomes owner again, so a new register step waits while the caller ends
        // the engine. Waiters are not notified in that case; the caller's release does it.
        if (mRegistered.empty() && mOwner == nullptr) {
            mOwner = capture;
            last = true;
        } else {
            // A note of ours for the log reader; no host reads it.
            DIZ_LOGI(ALGO_TURBO_HDR, "%s: %s still used by %zu registered captures, engine kept", entry, mName,
                     mRegistered.size());
        }
    }
    if (!last) mFree.notify_all();
    return last;
}

void CaptureOwner::cancel(const void* capture, bool on) {
    if (capture == nullptr) return;
    if (!on) {
        for (auto& slot : mCancelled) {
            // Set anew for each slot because a failed exchange overwrites it with the slot's
            // value. All slots are visited, since two simultaneous cancels of one capture can each
            // have claimed one.
            const void* expected = capture;
            slot.compare_exchange_strong(expected, nullptr);
        }
        return;
    }
    if (cancelled(capture)) return;
    for (auto& slot : mCancelled) {
        const void* expected = nullptr;
        // The exchange claims a slot only if it is still empty, so two threads cancelling
        // different captures cannot overwrite each other here.
        if (slot.compare_exchange_strong(expected, capture)) return;
    }
    // Every slot holds a cancel: the oldest captures' ones go first.
    DIZ_LOGW(ALGO_TURBO_HDR, "%s: %d cancels pending, the first one replaced", mName, kCancelSlots);
    mCancelled[0].store(capture);
}

bool CaptureOwner::cancelled(const void* capture) const {
    if (capture == nullptr) return false;
    for (const auto& slot : mCancelled) {
        if (slot.load() == capture) return true;
    }
    return false;
}

void CaptureOwner::beginRun(const void* capture, bool dropEarlierCancel) {
    // Cleared before the run is published, so a cancel that arrives after this line is kept and
    // stops the run.
    if (dropEarlierCancel) cancel(capture, false);
    mRunning.store(capture);
}

void CaptureOwner::endRun(const void* capture) {
    const void* expected = capture;
    // Clears the mark only if it is still this capture's, leaving a run begun since by another
    // capture marked.
    mRunning.compare_exchange_strong(expected, nullptr);
}

bool CaptureOwner::stopRequested() const {
    const void* run = mRunning.load();
    // While A runs, a pending cancel of B gives false here; with no run marked, the same cancel
    // gives true.
    if (run != nullptr) return cancelled(run);
    for (const auto& slot : mCancelled) {
        if (slot.load() != nullptr) return true;
    }
    return false;
}

size_t CaptureOwner::registeredCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRegistered.size();
}

void CaptureOwner::reset() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mOwner = nullptr;
        mRegistered.clear();
    }
    for (auto& slot : mCancelled) slot.store(nullptr);
    mRunning.store(nullptr);
    mWaitMs.store(kDefaultWaitMs);
    mFree.notify_all();
}

}  // namespace turbohdr
}  // namespace android
